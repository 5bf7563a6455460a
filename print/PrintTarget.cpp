#include "PrintTarget.h"

#include <QPrinter>
#include <stdexcept>

QFont PrintFont(int points, bool bold)
{
    QFont font(QStringLiteral("Roboto"));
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

// --- preview pages -------------------------------------------------------

void TPreviewPages::Clear()
{
    if (FPainter.isActive())
        FPainter.end();
    FPages.clear();
}

void TPreviewPages::BeginDoc(const QSize& paper)
{
    Clear();
    FPaper = paper;
    StartPage();
}

void TPreviewPages::StartPage()
{
    FCurrent = QPicture();
    FCurrent.setBoundingRect(QRect(QPoint(0, 0), FPaper));
    FPainter.begin(&FCurrent);
    RaiseNewPage();
}

void TPreviewPages::FinishPage()
{
    if (!FPainter.isActive())
        return;
    FPainter.end();
    FCurrent.setBoundingRect(QRect(QPoint(0, 0), FPaper));
    FPages.push_back(FCurrent);
    if (OnChange)
        OnChange();
}

void TPreviewPages::NewPage()
{
    FinishPage();
    StartPage();
}

void TPreviewPages::EndDoc()
{
    FinishPage();
}

void TPreviewPages::DrawPage(QPainter& painter, int index, const QRectF& target) const
{
    if (index < 0 || index >= PageCount() || FPaper.isEmpty())
        return;
    const QPicture& page = FPages[size_t(index)];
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
    painter.scale(fx * target.width() / FPaper.width(), fy * target.height() / FPaper.height());
    painter.drawPicture(0, 0, page);
    painter.restore();
}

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

// --- printer -------------------------------------------------------------

void TPrinterTarget::BeginDoc(const QSize& paper)
{
    FPaper = paper;
    FSent = 0;
    FPrinter.setFullPage(true);
    if (!FPainter.begin(&FPrinter))
        throw std::runtime_error("Der Druckauftrag konnte nicht gestartet werden.");
    SetupPage();
    RaiseNewPage();
}

void TPrinterTarget::SetupPage()
{
    FPainter.resetTransform();
    FPainter.scale(FPrinter.logicalDpiX() / double(kPageUnitsPerInch),
                   FPrinter.logicalDpiY() / double(kPageUnitsPerInch));
}

void TPrinterTarget::NewPage()
{
    if (!FPrinter.newPage())
        throw std::runtime_error("Die Seite konnte nicht an den Drucker gesendet werden.");
    ++FSent;
    SetupPage();
    RaiseNewPage();
}

void TPrinterTarget::EndDoc()
{
    if (!FPainter.isActive())
        return;
    FPainter.end();
    ++FSent;
}
