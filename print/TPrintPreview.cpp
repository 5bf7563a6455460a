/*
 * Shows one page of a TPreviewPages at a chosen or fitted zoom inside a scroll area. A new zoom
 * mode, a resize or new pages run through ApplyZoomMode, which derives FZoom from the viewport and
 * then sets the scroll ranges. Painting takes the page's place from PageRect, which reads FZoom
 * and the scroll bars, and lets DrawPage replay the page there. The pages are held by plain
 * pointer and must stay alive while they are set.
 */
#include "TPrintPreview.h"

#include "Pictures.h"
#include "PrintTarget.h"
#include "TPreviewPages.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kMargin = 10;
constexpr int kShadow = 4;
const unsigned kBackColor = 15790320;
const unsigned kBorderColor = 14342874;
} // namespace

TPrintPreview::TPrintPreview(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Qt does not clear the viewport before painting, so paintEvent has to fill the whole of it
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

void TPrintPreview::SetPages(const TPreviewPages* pages)
{
    FPages = pages;
    PagesChanged();
}

void TPrintPreview::PagesChanged()
{
    FCurrentPage = 0;
    ApplyZoomMode();
    viewport()->update();
    emit currentPageChanged(FCurrentPage);
}

// Both sides are at least 1 and a missing or empty paper gets a default size, so ApplyZoomMode can
// divide by the result.
QSize TPrintPreview::PagePixels(int zoom) const
{
    const QSize paper = FPages && !FPages->Paper().isEmpty() ? FPages->Paper() : QSize(21000, 29700);
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const double f = dpi / kPageUnitsPerInch * zoom / 100.0;
    return QSize(qMax(1, qRound(paper.width() * f)), qMax(1, qRound(paper.height() * f)));
}

void TPrintPreview::SetZoom(int zoom)
{
    // With zmOther a later resize keeps this number instead of fitting the page again.
    FZoomMode = zmOther;
    FZoom = qBound(10, zoom, 1000);
    UpdateScrollBars();
    viewport()->update();
}

void TPrintPreview::SetZoomMode(TZoomMode mode)
{
    FZoomMode = mode;
    ApplyZoomMode();
}

void TPrintPreview::ApplyZoomMode()
{
    if (FZoomMode != zmOther) {
        const QSize full = PagePixels(100);
        const double w = double(viewport()->width() - 2 * kMargin - kShadow) / full.width();
        const double h = double(viewport()->height() - 2 * kMargin - kShadow) / full.height();
        double f = 1.0;
        if (FZoomMode == zmPageWidth)
            f = w;
        else if (FZoomMode == zmPageHeight)
            f = h;
        else
            f = qMin(w, h);
        // Rounding down keeps the page within the room: for a viewport 800 px wide and a page of
        // 794 px at 100 %, 776 / 794 gives 97 %.
        FZoom = qBound(10, int(f * 100), 1000);
    }
    UpdateScrollBars();
    viewport()->update();
}

void TPrintPreview::UpdateScrollBars()
{
    const QSize page = PagePixels(FZoom);
    const QSize room = viewport()->size();
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setPageStep(room.height());
    horizontalScrollBar()->setRange(0, qMax(0, page.width() + 2 * kMargin + kShadow - room.width()));
    verticalScrollBar()->setRange(0, qMax(0, page.height() + 2 * kMargin + kShadow - room.height()));
}

void TPrintPreview::SetCurrentPage(int page)
{
    if (!FPages || page < 0 || page >= FPages->PageCount() || page == FCurrentPage)
        return;
    FCurrentPage = page;
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(page);
}

// A page that fits is centred, otherwise it follows the scroll bar. In an 800 px viewport a page
// 500 px wide starts at (800 - 500 - 4) / 2 = 148; one 1000 px wide moves from 10 to -214, as the
// bar's range is 224.
QRect TPrintPreview::PageRect() const
{
    const QSize page = PagePixels(FZoom);
    const QSize room = viewport()->size();
    const int x = page.width() + 2 * kMargin + kShadow <= room.width() ? (room.width() - page.width() - kShadow) / 2
                                                                       : kMargin - horizontalScrollBar()->value();
    const int y = page.height() + 2 * kMargin + kShadow <= room.height() ? (room.height() - page.height() - kShadow) / 2
                                                                         : kMargin - verticalScrollBar()->value();
    return QRect(QPoint(x, y), page);
}

void TPrintPreview::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), TColor(kBackColor));
    if (!FPages || FPages->PageCount() == 0)
        return;
    const QRect page = PageRect();
    p.fillRect(page.translated(kShadow, kShadow), TColor(kBorderColor));
    p.fillRect(page, Qt::white);
    p.save();
    p.setClipRect(page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    FPages->DrawPage(p, FCurrentPage, QRectF(page));
    p.restore();
    p.setPen(TColor(kBorderColor));
    // drawRect with a thin pen paints one pixel beyond the width and height, hence the -1.
    p.drawRect(page.adjusted(0, 0, -1, -1));
}

void TPrintPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ApplyZoomMode();
}

void TPrintPreview::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TPrintPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        // SetCurrentPage ignores an index outside the pages, so neither key needs a check at the
        // ends.
        SetCurrentPage(FCurrentPage + 1);
        break;
    case Qt::Key_PageUp:
        SetCurrentPage(FCurrentPage - 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}
