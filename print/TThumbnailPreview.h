#pragma once
#include <QAbstractScrollArea>
#include <QImage>
#include <vector>

class TPreviewPages;

// The strip of small pages beside the preview: one thumbnail per page with
// its number below; the current page is framed in the marker colour, and a
// click on a page raises pageClicked.
class TThumbnailPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TThumbnailPreview(QWidget* parent = nullptr);

    void SetPages(const TPreviewPages* pages);
    // Pages were added or replaced; thumbnails are drawn again.
    void PagesChanged();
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

    const TPreviewPages* FPages = nullptr;
    int FCurrentPage = 0;
    std::vector<QImage> FImages;
};
