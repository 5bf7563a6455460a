#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

// The installed printers and the one printer object that every print job of
// the run goes through. Settings changed on it (paper, orientation, driver
// options) stay in force for the rest of the run.

// How the installed printers are listed, in the platform's order; tests
// replace it. An empty function restores the platform's list.
using PrinterListProbe = std::function<QStringList()>;
void SetPrinterListProbe(PrinterListProbe probe);
QStringList InstalledPrinters();
bool PrinterInstalled();

QPrinter& KalvoPrinter();

// Makes the printer at `index` of the installed list the printer object's
// current printer; false (nothing changed) when the index lies outside.
bool SetCurrentPrinter(int index);

// " Drucker: <name> " with the printer at `index`, or "[Unbekannt]" when the
// index lies outside the installed list.
QString PrinterStatusText(int index);
