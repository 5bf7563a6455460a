#pragma once
#include <QAbstractScrollArea>

class TPreviewPages;

// The zoomable view of one preview page on the window colour, with a frame
// and a 4-px shadow and 10 px of room around the page. 100 % shows the
// paper in its real size on the screen.
class TPrintPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum TZoomMode { zmPageWidth, zmPageHeight, zmWholePage, zmOther };

    explicit TPrintPreview(QWidget* parent = nullptr);

    void SetPages(const TPreviewPages* pages);
    // The pages changed (a document was composed): the first page is shown.
    void PagesChanged();

    int Zoom() const { return FZoom; }
    // Clamped to 10 to 1000; switches the mode to zmOther.
    void SetZoom(int zoom);
    int ZoomStep() const { return 10; }
    TZoomMode ZoomMode() const { return FZoomMode; }
    void SetZoomMode(TZoomMode mode);

    int CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(int page);
    // The page's rectangle in viewport coordinates.
    QRect PageRect() const;

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize PagePixels(int zoom) const;
    void ApplyZoomMode();
    void UpdateScrollBars();

    const TPreviewPages* FPages = nullptr;
    int FZoom = 100;
    TZoomMode FZoomMode = zmWholePage;
    int FCurrentPage = 0;
};
