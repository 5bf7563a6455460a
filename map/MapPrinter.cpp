#include "MapPrinter.h"

#include "Settings.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace {
// The printer choice of the system's print dialog, remembered in PrinterIndex.
class SystemMapPrinter : public MapPrinter {
public:
    Result Print(QWidget* owner, const QImage& map) override;
};

SystemMapPrinter g_systemPrinter;
MapPrinter* g_printer = nullptr;

// n / d rounded to the nearest whole number, an exact half to the even one.
int roundHalfEven(qint64 n, qint64 d)
{
    qint64 q = n / d;
    const qint64 twice = 2 * (n % d);
    if (twice > d || (twice == d && (q % 2) != 0))
        ++q;
    return int(q);
}

// Sets the orientation back when printing ends, whichever way it ends.
class OrientationKeeper {
public:
    explicit OrientationKeeper(QPrinter& printer)
        : m_printer(printer)
        , m_saved(printer.pageLayout().orientation())
    {
    }
    ~OrientationKeeper() { m_printer.setPageOrientation(m_saved); }
    OrientationKeeper(const OrientationKeeper&) = delete;
    OrientationKeeper& operator=(const OrientationKeeper&) = delete;

private:
    QPrinter& m_printer;
    QPageLayout::Orientation m_saved;
};

Result SystemMapPrinter::Print(QWidget* owner, const QImage& map)
{
    QPrinter printer(QPrinter::HighResolution);
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (PrinterIndex >= 0 && PrinterIndex < printers.size())
        printer.setPrinterName(printers[PrinterIndex].printerName());
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return Result::Ok();
    for (int i = 0; i < printers.size(); ++i) {
        if (printers[i].printerName() == printer.printerName())
            PrinterIndex = i;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenDpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    return PrintPortraitScaled(printer, map, kMapPrintSize, screenDpi);
}
} // namespace

void SetMapPrinter(MapPrinter* printer)
{
    g_printer = printer;
}

MapPrinter& CurrentMapPrinter()
{
    return g_printer ? *g_printer : g_systemPrinter;
}

QSize ScaledPrintSize(const QSize& picture, int target)
{
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0)
        return QSize(0, 0);
    if (w > h)
        return QSize(target, roundHalfEven(h * target, w));
    return QSize(roundHalfEven(w * target, h), target);
}

QRect ScaledPrintRect(const QSize& picture, int target, int printerDpiX, int printerDpiY, int screenDpi)
{
    const QSize size = ScaledPrintSize(picture, target);
    const int fx = screenDpi > 0 ? printerDpiX / screenDpi : 0;
    const int fy = screenDpi > 0 ? printerDpiY / screenDpi : 0;
    return QRect(0, 0, size.width() * fx, size.height() * fy);
}

Result PrintPortraitScaled(QPrinter& printer, const QImage& picture, int target, int screenDpi)
{
    OrientationKeeper keeper(printer);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return Result::Fail(printer.printerName().isEmpty()
                                ? QStringLiteral("Die Karte konnte nicht gedruckt werden.")
                                : QStringLiteral("Die Karte konnte nicht auf dem Drucker \"%1\" gedruckt werden.")
                                      .arg(printer.printerName()));
    }
    const QRect targetRect =
        ScaledPrintRect(picture.size(), target, printer.logicalDpiX(), printer.logicalDpiY(), screenDpi);
    painter.drawImage(targetRect, picture);
    painter.end();
    return Result::Ok();
}
