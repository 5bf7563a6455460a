/*
 * Records each page as a QPicture in hundredths of a millimetre and replays it scaled into a
 * rectangle of another device. BeginDoc, NewPage and EndDoc drive one painter: a page is started,
 * the new-page handler draws on it first, and finishing hands it to OnPage. The canvas can be
 * drawn on between BeginDoc and EndDoc.
 */
#include "PrintTarget.h"

#include <QPrinter>

QFont PrintFont(int points, bool bold)
{
    QFont font(QStringLiteral("Roboto"));
    // A point is 1/72 inch: 10 points give 10 * 2540 / 72 = 352.8, so 353 units.
    font.setPixelSize(qRound(points * double(kPageUnitsPerInch) / 72.0));
    font.setBold(bold);
    // Unhinted outlines measure alike on the preview, the printer and in PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QSize PaperSizeOf(const QPrinter& printer)
{
    const QRectF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    if (mm.width() <= 0 || mm.height() <= 0) {
        const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        return landscape ? QSize(29700, 21000) : QSize(21000, 29700);
    }
    return QSize(qRound(mm.width() * 100), qRound(mm.height() * 100));
}

// --- pictures ------------------------------------------------------------

void TPictureTarget::BeginDoc(const QSize& paper)
{
    FPaper = paper;
    FFinished = FirstPage;
    StartPage();
}

void TPictureTarget::StartPage()
{
    FCurrent = QPicture();
    FCurrent.setBoundingRect(QRect(QPoint(0, 0), FPaper));
    FPainter.begin(&FCurrent);
    RaiseNewPage();
}

void TPictureTarget::FinishPage()
{
    // A second EndDoc, or one without BeginDoc, hands out no page.
    if (!FPainter.isActive())
        return;
    FPainter.end();
    FCurrent.setBoundingRect(QRect(QPoint(0, 0), FPaper));
    // The index is the count before this page, so OnPage gets FirstPage for the first one while
    // TotalPages already counts it as finished.
    const int index = FFinished++;
    if (OnPage)
        OnPage(index, FCurrent);
}

void TPictureTarget::NewPage()
{
    FinishPage();
    StartPage();
}

void TPictureTarget::EndDoc()
{
    FinishPage();
}

void DrawPicturePage(QPainter& painter, const QPicture& page, const QSize& paper, const QRectF& target)
{
    if (paper.isEmpty())
        return;
    // A picture replays scaled by the device's resolution over its own;
    // the page is placed by the target rectangle alone.
    double fx = 1.0;
    double fy = 1.0;
    if (const QPaintDevice* device = painter.device()) {
        fx = double(page.logicalDpiX()) / device->logicalDpiX();
        fy = double(page.logicalDpiY()) / device->logicalDpiY();
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(fx * target.width() / paper.width(), fy * target.height() / paper.height());
    painter.drawPicture(0, 0, page);
    painter.restore();
}
