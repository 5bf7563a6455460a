/*
 * Keeps a document together with the starts of its pages and turns single pages into pictures on
 * demand. SetDocument comes first, then Paginate is called until it returns true; pages found so
 * far can be shown in between. Page composes a picture or takes it from a small cache, and
 * DrawPage, RenderPage and the print loop all go through it, so screen and paper show the same
 * composition.
 */
#include "TPreviewPages.h"

#include "PrintJobs.h"
#include "PrintPagination.h"
#include "PrintTarget.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

TPreviewPages::TPreviewPages() = default;
TPreviewPages::~TPreviewPages() = default;

void TPreviewPages::Clear()
{
    FPagination.reset();
    FStarts.clear();
    FCache.clear();
    FDoc = TPrintDocument();
    FPaper = QSize();
}

// Clears first, because cached pictures and page starts belong to the previous document. The
// pagination is built from the members, so FDoc and FPaper must be set before it.
void TPreviewPages::SetDocument(const TPrintDocument& document, const QSize& paper)
{
    Clear();
    FDoc = document;
    FPaper = paper;
    FPagination = std::make_unique<TPagination>(FDoc, FPaper);
    FStarts = FPagination->Starts();
}

// Counts pages until the time is up and returns whether the end was reached. A negative time means
// no limit. Without a document it returns true, so that a caller repeating the call comes to an
// end.
bool TPreviewPages::Paginate(int milliseconds)
{
    if (!FPagination)
        return true;
    const QDeadlineTimer deadline =
        milliseconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(milliseconds);
    const bool done = FPagination->Run(deadline);
    // Taken over even when the count is unfinished, so the pages found so far become available.
    FStarts = FPagination->Starts();
    return done;
}

bool TPreviewPages::Paginated() const
{
    return !FPagination || FPagination->Complete();
}

QPicture TPreviewPages::Page(int index) const
{
    if (index < 0 || index >= PageCount())
        return QPicture();
    // Each request gets a higher stamp, and a hit renews the stamp of its entry; this is what
    // tells old pages from recent ones.
    ++FClock;
    for (Cached& c : FCache) {
        if (c.index == index) {
            c.used = FClock;
            return c.page;
        }
    }
    if (int(FCache.size()) >= kCachedPages) {
        // A full cache gives up the page unused for longest: with stamps 7, 3 and 9 the entry
        // stamped 3 goes.
        const auto oldest = std::min_element(FCache.begin(), FCache.end(),
                                             [](const Cached& a, const Cached& b) { return a.used < b.used; });
        FCache.erase(oldest);
    }
    FCache.push_back(Cached{index, Compose(index), FClock});
    return FCache.back().page;
}

// Needs a valid index, since FStarts is read unchecked; Page tests the range beforehand.
QPicture TPreviewPages::Compose(int index) const
{
    TPictureTarget target;
    target.FirstPage = index;
    if (FDoc.drawPagesCount && FDoc.form != TPrintDocument::Text)
        target.OnNewPage = DrawPageFooter;
    QPicture page;
    // The picture arrives only through this callback, so it must be set before composing begins,
    // and `page` is returned after EndDoc.
    target.OnPage = [&page](int, const QPicture& finished) { page = finished; };
    target.BeginDoc(FPaper);
    int next = FStarts[size_t(index)];
    switch (FDoc.form) {
    case TPrintDocument::Text:
        ComposeTextPage(target, FDoc.title, FDoc.lines);
        break;
    case TPrintDocument::Chart:
        // value(0) yields an empty string when the document has no lines.
        ComposeChartPage(target, FDoc.title, FDoc.picture, FDoc.table, FDoc.lines.value(0), FDoc.paintPicture);
        break;
    case TPrintDocument::ListView:
        ComposeListPage(target, FDoc.list, FDoc.title, FDoc.hasLines ? &FDoc.lines : nullptr, next);
        break;
    case TPrintDocument::Grid:
        ComposeGridPage(target, FDoc.grid, FDoc.title, next);
        break;
    }
    target.EndDoc();
    return page;
}

void TPreviewPages::DrawPage(QPainter& painter, int index, const QRectF& target) const
{
    if (index < 0 || index >= PageCount() || FPaper.isEmpty())
        return;
    DrawPicturePage(painter, Page(index), FPaper, target);
}

// An index out of range gives a plain white image, because DrawPage then draws nothing. The fill
// is needed anyway: a new QImage has undefined content.
QImage TPreviewPages::RenderPage(int index, const QSize& size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawPage(p, index, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// A stop by the user is reported through `stopped` while the result stays Ok; a failure comes back
// as the result. Nothing to print also counts as Ok.
Result PrintPages(const TPreviewPages& pages, QPrinter& printer, const TPageProgress& progress, bool& stopped)
{
    stopped = false;
    const QSize paper = pages.Paper();
    if (pages.PageCount() == 0 || paper.isEmpty())
        return Result::Ok();
    const QPageLayout::Orientation old = printer.pageLayout().orientation();
    // Set before the painter begins, so the job starts with the document's orientation. The old
    // one is put back at the end, also when the start failed.
    printer.setPageOrientation(paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    Result result = Result::Ok();
    QPainter painter;
    if (!painter.begin(&printer)) {
        result = Result::Fail(QStringLiteral("Der Druckauftrag konnte nicht gestartet werden."));
    } else {
        // Converts page units to device dots: a paper two inches wide becomes 1200 dots at 600
        // dpi.
        const QRectF target(0, 0, paper.width() * printer.logicalDpiX() / double(kPageUnitsPerInch),
                            paper.height() * printer.logicalDpiY() / double(kPageUnitsPerInch));
        const int count = pages.PageCount();
        for (int i = 0; i < count; ++i) {
            if (progress && !progress(i, count)) {
                stopped = true;
                break;
            }
            // The painter's begin already opens the first page, so three pages need only two calls
            // of newPage.
            if (i > 0 && !printer.newPage()) {
                result = Result::Fail(QStringLiteral("Die Seite konnte nicht an den Drucker gesendet werden."));
                break;
            }
            pages.DrawPage(painter, i, target);
        }
        // A stopped job is aborted before the painter ends, which would send
        // it; where the printer cannot abort (CUPS), it is sent held and dropped.
        const bool drop = (stopped || !result) && !printer.abort();
        // The hold must be set before end(), which sends the job; only after that is there a job
        // to drop.
        if (drop)
            HoldJobAtEnd(printer);
        painter.end();
        if (drop)
            DropHeldJob(printer);
    }
    printer.setPageOrientation(old);
    return result;
}
