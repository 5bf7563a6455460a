/*
 * Paints preview pages one after another with a single QPainter into a QPdfWriter, which writes
 * through a QSaveFile; the painter must end before the file is committed or cancelled.
 */
#include "PdfExport.h"
#include "OwnFile.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

QString PdfFileName(const QString& chosen)
{
    // Looking at the last path part alone keeps a dot in a folder name from counting: "a.b/list"
    // has no extension and becomes "a.b/list.pdf".
    const QString last = QFileInfo(chosen).fileName();
    const int dot = int(last.lastIndexOf(QLatin1Char('.')));
    const QString ext = dot < 0 ? QString() : last.mid(dot).toUpper();
    return ext == QLatin1String(".PDF") ? chosen : chosen + QStringLiteral(".pdf");
}

Result SavePagesAsPdf(const TPreviewPages& pages, const QString& fileName, const TPageProgress& progress, bool& stopped)
{
    stopped = false;
    const QString failed = QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden.").arg(fileName);
    const QSize paper = pages.Paper();
    if (pages.PageCount() == 0 || paper.isEmpty())
        return Result::Fail(WithReason(failed, QStringLiteral("Die Vorschau enthält keine Seiten.")));
    QSaveFile file(fileName);
    if (!OpenOwnFile(file))
        return Result::Fail(WithReason(failed, file.errorString()));
    const bool landscape = paper.width() > paper.height();
    // Paper is in hundredths of a millimetre. The page size is given upright because the landscape
    // orientation turns it: 29700 x 21000 becomes 210 x 297 mm, landscape.
    const QSizeF upright = landscape ? QSizeF(paper.height() / 100.0, paper.width() / 100.0)
                                     : QSizeF(paper.width() / 100.0, paper.height() / 100.0);
    QPdfWriter writer(&file);
    writer.setCreator(QString());
    writer.setTitle(QString());
    writer.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return Result::Fail(failed);
    bool written = true;
    const int count = pages.PageCount();
    for (int i = 0; i < count && written; ++i) {
        if (progress && !progress(i, count)) {
            stopped = true;
            break;
        }
        // The writer already starts with a page, so newPage() is needed from the second page on.
        if (i > 0 && !writer.newPage())
            written = false;
        else
            pages.DrawPage(painter, i, QRectF(0, 0, writer.width(), writer.height()));
    }
    // end() stands first so that it runs even after a failed page; it completes the PDF data
    // before the file is committed.
    written = painter.end() && written;
    if (stopped || !written) {
        file.cancelWriting();
        return stopped ? Result::Ok() : Result::Fail(failed);
    }
    if (!file.commit())
        return Result::Fail(WithReason(failed, file.errorString()));
    return Result::Ok();
}
