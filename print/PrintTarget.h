#pragma once
#include <QPainter>
#include <QPicture>
#include <QRectF>
#include <QSize>
#include <functional>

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

// Records pages as pictures, each handed to OnPage when it is finished.
// Page numbers start at FirstPage: the preview composes page k alone, and
// its footer still says "Seite k+1".
class TPictureTarget : public TPageTarget {
public:
    void BeginDoc(const QSize& paper) override;
    void NewPage() override;
    void EndDoc() override;
    QPainter& Canvas() override { return FPainter; }
    int TotalPages() const override { return FFinished; }

    int FirstPage = 0;
    std::function<void(int index, const QPicture& page)> OnPage;

private:
    void StartPage();
    void FinishPage();

    QPicture FCurrent;
    QPainter FPainter;
    int FFinished = 0;
};

// Replays a recorded page of `paper` size into `target` (a rectangle on any
// paint device).
void DrawPicturePage(QPainter& painter, const QPicture& page, const QSize& paper, const QRectF& target);
