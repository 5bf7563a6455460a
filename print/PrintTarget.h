#pragma once
#include <QPainter>
#include <QPicture>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;

// Printed pages are drawn in hundredths of a millimetre with the origin at
// the paper's top-left corner. Fonts are sized in points and turned into
// page units here, so that a page measures the same on every device.
constexpr int kPageUnitsPerInch = 2540;
QFont PrintFont(int points, bool bold = false);

// The paper of the printer in page units (orientation applied); A4 when the
// printer reports nothing usable.
QSize PaperSizeOf(const QPrinter& printer);

// Where a document run draws: the preview's page store or a printer. Each
// page starts with the new-page handler (the footer).
class TPageTarget {
public:
    virtual ~TPageTarget() = default;

    // Starts the document and page 1 on paper of that size.
    virtual void BeginDoc(const QSize& paper) = 0;
    // Finishes the current page and starts the next one.
    virtual void NewPage() = 0;
    // Finishes the last page.
    virtual void EndDoc() = 0;
    virtual QPainter& Canvas() = 0;
    QSize Paper() const { return FPaper; }
    // Pages finished so far in this document (0 while page 1 is drawn).
    virtual int TotalPages() const = 0;

    std::function<void(TPageTarget&)> OnNewPage;

protected:
    void RaiseNewPage()
    {
        if (OnNewPage)
            OnNewPage(*this);
    }
    QSize FPaper;
};

// The preview's page store: every page is kept as a recorded drawing, which
// the view, the thumbnails and the PDF writer replay.
class TPreviewPages : public TPageTarget {
public:
    void BeginDoc(const QSize& paper) override;
    void NewPage() override;
    void EndDoc() override;
    QPainter& Canvas() override { return FPainter; }
    int TotalPages() const override { return int(FPages.size()); }

    int PageCount() const { return int(FPages.size()); }
    const QPicture& Page(int index) const { return FPages[size_t(index)]; }
    void Clear();
    // Replays a page into `target` (a rectangle on any paint device).
    void DrawPage(QPainter& painter, int index, const QRectF& target) const;
    // A page as a white picture of that pixel size (thumbnails, tests).
    QImage RenderPage(int index, const QSize& size) const;
    bool Busy() const { return FPainter.isActive(); }
    // Raised after every finished page (the preview grows page by page).
    std::function<void()> OnChange;

private:
    void StartPage();
    void FinishPage();

    std::vector<QPicture> FPages;
    QPicture FCurrent;
    QPainter FPainter;
};

// Draws straight onto a printer as one print job; the job title is the
// printer's document name.
class TPrinterTarget : public TPageTarget {
public:
    explicit TPrinterTarget(QPrinter& printer)
        : FPrinter(printer)
    {
    }
    void BeginDoc(const QSize& paper) override;
    void NewPage() override;
    void EndDoc() override;
    QPainter& Canvas() override { return FPainter; }
    int TotalPages() const override { return FSent; }

private:
    void SetupPage();

    QPrinter& FPrinter;
    QPainter FPainter;
    int FSent = 0;
};
