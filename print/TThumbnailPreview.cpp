/*
 * Draws a column of page thumbnails with their numbers and reports clicks on them. ThumbSize
 * follows the viewport's width, and Stride, ThumbRect and the scroll range derive from it, so
 * painting, hit testing and scrolling share one geometry. paintEvent asks Thumb for the pages in
 * view, and Thumb renders a missing one through FPages and keeps it in FImages. SetCurrentPage
 * moves the marker without a signal; a click also emits pageClicked.
 */
#include "TThumbnailPreview.h"

#include "KVXLook.h"
#include "Pictures.h"
#include "PrintTarget.h"
#include "TPreviewPages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kSide = 16;  // room left and right of a page
constexpr int kTop = 10;   // room above the first page
constexpr int kLabel = 18; // the page number under a page
constexpr int kGap = 8;
const unsigned kBackColor = 15790320;
const unsigned kMarkerColor = 11377767;
const unsigned kBorderColor = 14342874;
} // namespace

TThumbnailPreview::TThumbnailPreview(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(KVXLook::Font(11));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void TThumbnailPreview::SetPages(const TPreviewPages* pages)
{
    FPages = pages;
    PagesChanged();
}

void TThumbnailPreview::PagesChanged()
{
    FImages.clear();
    // The current page is kept as long as the new set still has it.
    if (FPages && FCurrentPage >= FPages->PageCount())
        FCurrentPage = 0;
    UpdateScrollBar();
    viewport()->update();
}

void TThumbnailPreview::PageCountChanged()
{
    UpdateScrollBar();
    viewport()->update();
}

void TThumbnailPreview::SetCurrentPage(int page)
{
    if (page == FCurrentPage)
        return;
    FCurrentPage = page;
    const QRect r = ThumbRect(page);
    // A thumbnail partly out of view is scrolled to the top: the scroll value cancels its offset
    // and ThumbRect puts it at kTop, unless the scroll range ends sooner.
    if (r.top() < 0 || r.bottom() + kLabel > viewport()->height())
        verticalScrollBar()->setValue(page * Stride());
    viewport()->update();
}

// The height follows the paper's proportions. A viewport 152 px wide gives a width of 120, and
// paper of 21000 x 29700 a height of 169, so Stride is 169 + 18 + 8 = 195. The minimum of 8 also
// keeps Stride above zero, since other methods divide by it.
QSize TThumbnailPreview::ThumbSize() const
{
    const QSize paper = FPages && !FPages->Paper().isEmpty() ? FPages->Paper() : QSize(21000, 29700);
    const int width = qMax(8, viewport()->width() - 2 * kSide);
    return QSize(width, qMax(8, width * paper.height() / paper.width()));
}

int TThumbnailPreview::Stride() const
{
    return ThumbSize().height() + kLabel + kGap;
}

QRect TThumbnailPreview::ThumbRect(int page) const
{
    return QRect(QPoint(kSide, kTop + page * Stride() - verticalScrollBar()->value()), ThumbSize());
}

void TThumbnailPreview::UpdateScrollBar()
{
    const int count = FPages ? FPages->PageCount() : 0;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(Stride() / 4);
    verticalScrollBar()->setRange(0, qMax(0, kTop + count * Stride() - viewport()->height()));
}

// Takes one page more than the division gives, as LastVisible does at the other end; paintEvent
// skips what is out of view. Without pages LastVisible is -1 and the loops do not run.
int TThumbnailPreview::FirstVisible() const
{
    return qMax(0, (verticalScrollBar()->value() - kTop) / Stride() - 1);
}

int TThumbnailPreview::LastVisible() const
{
    const int count = FPages ? FPages->PageCount() : 0;
    return qMin(count - 1, (verticalScrollBar()->value() + viewport()->height()) / Stride() + 1);
}

// The size is part of the match, so after a resize images of the former width are passed over and
// age out as least recently used. The reference holds until the next call, which may move or erase
// entries. FPages must be set.
const QImage& TThumbnailPreview::Thumb(int page, const QSize& size)
{
    ++FClock;
    for (Cached& c : FImages) {
        if (c.page == page && c.image.size() == size) {
            c.used = FClock;
            return c.image;
        }
    }
    if (int(FImages.size()) >= kCachedThumbs) {
        const auto oldest = std::min_element(FImages.begin(), FImages.end(),
                                             [](const Cached& a, const Cached& b) { return a.used < b.used; });
        FImages.erase(oldest);
    }
    FImages.push_back(Cached{page, FPages->RenderPage(page, size), FClock});
    return FImages.back().image;
}

void TThumbnailPreview::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), TColor(kBackColor));
    if (!FPages)
        return;
    const QSize size = ThumbSize();
    p.setFont(font());
    for (int i = FirstVisible(); i <= LastVisible(); ++i) {
        const QRect r = ThumbRect(i);
        if (r.bottom() + kLabel < 0 || r.top() > viewport()->height())
            continue;
        p.fillRect(r.translated(1, 1), TColor(kBorderColor)); // the 1-px shadow
        p.drawImage(r.topLeft(), Thumb(i, size));
        if (i == FCurrentPage) {
            p.setPen(QPen(TColor(kMarkerColor), 3));
            // The 3-px frame lies around the image: for one 120 px wide at x = 16, its upright
            // lines are centred on 14 and 137, while the image covers 16 to 135.
            p.drawRect(r.adjusted(-2, -2, 1, 1));
        } else {
            p.setPen(TColor(kBorderColor));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        p.setPen(TColor(2236962));
        p.drawText(QRect(r.left(), r.bottom() + 3, r.width(), kLabel - 3), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(i + 1));
    }
}

void TThumbnailPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void TThumbnailPreview::mousePressEvent(QMouseEvent* event)
{
    if (!FPages || event->button() != Qt::LeftButton)
        return;
    for (int i = FirstVisible(); i <= LastVisible(); ++i) {
        if (ThumbRect(i).adjusted(-2, -2, 2, kLabel).contains(event->position().toPoint())) {
            // The marker moves first, so a receiver of pageClicked already reads the new
            // CurrentPage. A click on the current page is reported too.
            SetCurrentPage(i);
            emit pageClicked(i);
            return;
        }
    }
}

void TThumbnailPreview::scrollContentsBy(int, int)
{
    viewport()->update();
}
