#pragma once
#include "Result.h"

#include <QImage>
#include <QRect>
#include <QSize>

class QPrinter;
class QWidget;
class Settings;

// Prints the map on one page: the printer choice first, then the picture in
// portrait, 800 screen pixels high, the printer's orientation restored after.
// The window reaches the printer only through this seam, so tests install a
// recording one.
class MapPrinter {
public:
    virtual ~MapPrinter() = default;
    // A cancelled printer choice is no failure: nothing is printed.
    // The printer choice is stored in `settings`.
    virtual Result Print(Settings& settings, QWidget* owner, const QImage& map) = 0;
};

// Installs the printer (not owned); nullptr brings back the system's one.
void SetMapPrinter(MapPrinter* printer);
MapPrinter& CurrentMapPrinter();

// The size the map is printed at.
constexpr int kMapPrintSize = 800;

// Prints the map on the printer in portrait, kMapPrintSize screen pixels
// high, as the job "Karte Europa"; the printer's orientation is set back
// afterwards, also after a failure.
Result PrintMapPortrait(QPrinter& printer, const QImage& map);
