#pragma once
#include <QAbstractScrollArea>
#include <QImage>

#include <cstdint>
#include <vector>

class TPreviewPages;

// The strip of small pages beside the preview: one thumbnail per page with
// its number below; the current page is framed in the marker colour, and a
// click on a page raises pageClicked. Only the thumbnails in view are drawn,
// and the last kCachedThumbs drawn ones are kept.
class TThumbnailPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kCachedThumbs = 48;

    explicit TThumbnailPreview(QWidget* parent = nullptr);

    void SetPages(const TPreviewPages* pages);
    // Pages were replaced; thumbnails are drawn again.
    void PagesChanged();
    // More pages were counted; the drawn thumbnails stay.
    void PageCountChanged();
    // How many drawn thumbnails are kept now.
    int CachedThumbs() const { return int(FImages.size()); }
    void SetCurrentPage(int page);
    int CurrentPage() const { return FCurrentPage; }
    // A thumbnail's frame in viewport coordinates.
    QRect ThumbRect(int page) const;

signals:
    void pageClicked(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize ThumbSize() const;
    int Stride() const;
    void UpdateScrollBar();
    const QImage& Thumb(int page, const QSize& size);
    // The pages whose thumbnail or number reaches into the viewport.
    int FirstVisible() const;
    int LastVisible() const;

    const TPreviewPages* FPages = nullptr;
    int FCurrentPage = 0;
    struct Cached {
        int page;
        QImage image;
        std::uint64_t used;
    };
    std::vector<Cached> FImages;
    std::uint64_t FClock = 0;
};
