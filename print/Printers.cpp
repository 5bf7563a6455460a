/*
 * Keeps a replaceable list of installed printers and one shared QPrinter, both in function-local
 * statics that come into being at first use. An index refers to the list as read at that call, so
 * it can mean another printer once the list changes.
 */
#include "Printers.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace {
PrinterListProbe& probe()
{
    static PrinterListProbe p;
    return p;
}

std::unique_ptr<QPrinter>& printerObject()
{
    static std::unique_ptr<QPrinter> p;
    return p;
}
} // namespace

void SetPrinterListProbe(PrinterListProbe p)
{
    probe() = std::move(p);
}

QStringList InstalledPrinters()
{
    // A set probe replaces the platform's list completely, even when it returns no names.
    if (probe())
        return probe()();
    return QPrinterInfo::availablePrinterNames();
}

bool PrinterInstalled()
{
    return !InstalledPrinters().isEmpty();
}

QPrinter& KalvoPrinter()
{
    std::unique_ptr<QPrinter>& p = printerObject();
    if (!p) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The printer object goes with the application, before the platform's
        // printing support is unloaded.
        qAddPostRoutine([] { printerObject().reset(); });
    }
    return *p;
}

bool SetCurrentPrinter(int index)
{
    const QStringList names = InstalledPrinters();
    if (index < 0 || index >= names.size())
        return false;
    QPrinter& printer = KalvoPrinter();
    // A name that is already current is not set again, which leaves the object and its settings
    // untouched.
    if (printer.printerName() != names[index])
        printer.setPrinterName(names[index]);
    return true;
}

QString PrinterStatusText(int index)
{
    const QStringList names = InstalledPrinters();
    const QString name = index >= 0 && index < names.size() ? names[index] : QStringLiteral("[Unbekannt]");
    return QStringLiteral(" Drucker: ") + name + QLatin1Char(' ');
}
