#pragma once
#include <QIcon>
#include <QImage>

class QPainter;
class QRect;

// The symbols of the library's six buttons, one per picture (2 to 7):
// letters A and Z for the spelling alphabet, a channel display, a wave for
// the frequencies, a Q, rising signal bars for the RST system and a
// microphone. A symbol is drawn in grey ink, in the title blue while its
// picture is shown.
struct TLibrarySymbolState {
    int picture = 2; // 2 to 7, as ShowLibraryImage numbers them
    bool shown = false;
};

// Draws the symbol scaled into `rect` (designed for 24 x 24).
void PaintLibrarySymbol(QPainter& painter, const QRect& rect, const TLibrarySymbolState& state);
// The 24 x 24 picture of the symbol on a transparent background.
QImage LibrarySymbolImage(int picture, bool shown, int scale = 1);
// The button's icon: the symbol drawn at 100 % and at 200 %.
QIcon LibrarySymbolIcon(int picture, bool shown);
