#pragma once
#include "PrintCompose.h"

#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TPagination;

// Told before each page of a run with the page's index and the page count;
// false stops the run.
using TPageProgress = std::function<bool(int page, int count)>;

// The preview's pages of one document. The pages are counted first, without
// drawing them (a million contacts make more than 60,000 pages); a page is
// composed when the view, a thumbnail, the printer or the PDF writer asks
// for it, and the last kCachedPages composed pages are kept.
class TPreviewPages {
public:
    static constexpr int kCachedPages = 32;

    TPreviewPages();
    ~TPreviewPages();
    TPreviewPages(const TPreviewPages&) = delete;
    TPreviewPages& operator=(const TPreviewPages&) = delete;

    // Takes the document (the grid form's cells stay where they are) and
    // the paper it is composed on; nothing is counted yet.
    void SetDocument(const TPrintDocument& document, const QSize& paper);
    void Clear();
    // Counts further pages for that long (a negative time: to the end);
    // true when every page is known.
    bool Paginate(int milliseconds);
    bool Paginated() const;

    // The pages known so far.
    int PageCount() const { return int(FStarts.size()); }
    QSize Paper() const { return FPaper; }
    const TPrintDocument& Document() const { return FDoc; }

    // The page recorded as a picture; composed now unless it is kept.
    QPicture Page(int index) const;
    // Replays a page into `target` (a rectangle on any paint device).
    void DrawPage(QPainter& painter, int index, const QRectF& target) const;
    // A page as a white picture of that pixel size (thumbnails, tests).
    QImage RenderPage(int index, const QSize& size) const;
    // How many composed pages are kept now.
    int CachedPages() const { return int(FCache.size()); }

private:
    QPicture Compose(int index) const;

    struct Cached {
        int index;
        QPicture page;
        std::uint64_t used;
    };
    TPrintDocument FDoc;
    QSize FPaper;
    std::unique_ptr<TPagination> FPagination;
    std::vector<int> FStarts;
    mutable std::vector<Cached> FCache;
    mutable std::uint64_t FClock = 0;
};

// Prints the pages as one job on the printer, page by page in the
// document's orientation. A stop aborts the job, so that nothing reaches the
// queue; `stopped` tells it from a finished run.
Result PrintPages(const TPreviewPages& pages, QPrinter& printer, const TPageProgress& progress, bool& stopped);
