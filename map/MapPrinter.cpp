/*
 * Sends the map picture to a printer through a replaceable object: CurrentMapPrinter() returns the
 * installed printer or, without one, the built-in one. The built-in one shows the printer dialog,
 * makes the chosen printer current and passes it to PrintMapPortrait, which changes the
 * orientation only for the length of the job.
 */
#include "MapPrinter.h"

#include "PrintGraphic.h"
#include "Printers.h"
#include "Settings.h"
#include "TDLG_Printer.h"

#include <QPageLayout>
#include <QPrinter>

namespace {
// The program's printer choice, remembered as the setting PrinterIndex.
class SystemMapPrinter : public MapPrinter {
public:
    Result Print(Settings& settings, QWidget* owner, const QImage& map) override;
};

SystemMapPrinter g_systemPrinter;
MapPrinter* g_printer = nullptr;

// Sets the orientation back when printing ends, whichever way it ends.
class OrientationKeeper {
public:
    explicit OrientationKeeper(QPrinter& printer)
        : m_printer(printer)
        , m_saved(printer.pageLayout().orientation())
    {
    }
    ~OrientationKeeper() { m_printer.setPageOrientation(m_saved); }
    // A copy would set the orientation back a second time, at its own end.
    OrientationKeeper(const OrientationKeeper&) = delete;
    OrientationKeeper& operator=(const OrientationKeeper&) = delete;

private:
    QPrinter& m_printer;
    QPageLayout::Orientation m_saved;
};

Result SystemMapPrinter::Print(Settings& settings, QWidget* owner, const QImage& map)
{
    {
        // The inner block destroys the dialog before printing starts.
        TDLG_Printer dialog(settings, owner);
        if (dialog.exec() != QDialog::Accepted)
            return Result::Ok();
    }
    SetCurrentPrinter(settings.values().PrinterIndex);
    return PrintMapPortrait(KalvoPrinter(), map);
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

Result PrintMapPortrait(QPrinter& printer, const QImage& map)
{
    // Must come before the orientation is changed, because the keeper saves the one it finds.
    OrientationKeeper keeper(printer);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Karte Europa")); // the job's name in the printer queue
    if (PrintGraphicScaled(printer, map, kMapPrintSize))
        return Result::Ok();
    // A printer without a name gets the message that mentions none.
    return Result::Fail(printer.printerName().isEmpty()
                            ? QStringLiteral("Die Karte konnte nicht gedruckt werden.")
                            : QStringLiteral("Die Karte konnte nicht auf dem Drucker „%1“ gedruckt werden.")
                                  .arg(printer.printerName()));
}
