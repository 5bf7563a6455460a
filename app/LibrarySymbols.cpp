/*
 * Paints the library's button symbols as vector strokes and turns them into images and icons.
 * LibrarySymbolIcon asks LibrarySymbolImage for two sizes, which prepares a transparent image and
 * lets PaintLibrarySymbol draw into it. That function picks the colours from the shown state, maps
 * the 24 x 24 design grid onto the target rectangle and hands over to one drawing helper per
 * picture. The helpers work in grid units only and may leave pen and brush changed, because their
 * caller saves and restores the painter.
 */
#include "LibrarySymbols.h"

#include "KVXLook.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
const QColor kInk(0x3C, 0x3C, 0x3C);
const QColor kPaper(Qt::white);
const QColor kShownPaper(0xEA, 0xF3, 0xFB);

// Round caps reach half the pen width beyond the end points, so strokes near the edge of the grid
// need that much room.
QPen Stroke(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// "A" and "Z" side by side.
void Alphabet(QPainter& p, const QColor& ink)
{
    p.setPen(Stroke(ink, 2));
    p.drawPolyline(QPolygonF({{2.5, 19}, {7, 3}, {11.5, 19}}));
    // The crossbar stops just short of the legs' centre lines, which are at about x = 4.05 and
    // 9.95 at this height; the 2 wide strokes close the gap.
    p.drawLine(QPointF(4.3, 13.5), QPointF(9.7, 13.5));
    p.drawPolyline(QPolygonF({{14, 3}, {21.5, 3}, {14, 19}, {21.5, 19}}));
}

// A display showing channel 19 in seven-segment digits.
void Channel(QPainter& p, const QColor& ink, const QColor& paper)
{
    p.setPen(Stroke(ink, 1.4));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(1.5, 3.5, 21, 15), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    // Segments a to g of a digit 4 wide and 8 high with its top left at (x, y).
    auto digit = [&p](qreal x, qreal y, const char* segments) {
        // h is half the digit's height: with y = 7 the middle segment lies at 11 and the bottom
        // one at 15.
        const qreal w = 4;
        const qreal h = 4;
        for (const char* s = segments; *s; ++s) {
            switch (*s) {
            case 'a':
                p.drawLine(QPointF(x, y), QPointF(x + w, y));
                break;
            case 'b':
                p.drawLine(QPointF(x + w, y), QPointF(x + w, y + h));
                break;
            case 'c':
                p.drawLine(QPointF(x + w, y + h), QPointF(x + w, y + 2 * h));
                break;
            case 'd':
                p.drawLine(QPointF(x, y + 2 * h), QPointF(x + w, y + 2 * h));
                break;
            case 'e':
                p.drawLine(QPointF(x, y + h), QPointF(x, y + 2 * h));
                break;
            case 'f':
                p.drawLine(QPointF(x, y), QPointF(x, y + h));
                break;
            case 'g':
                p.drawLine(QPointF(x, y + h), QPointF(x + w, y + h));
                break;
            default:
                break;
            }
        }
    };
    p.setPen(Stroke(ink, 1.7));
    // Segments b and c alone form the 1, so its stroke stands at x = 10.5, the right side of its
    // cell. The 9 leaves out only e.
    digit(6.5, 7, "bc");
    digit(13, 7, "abcdfg");
}

// Two periods of a wave over its axis.
void Frequency(QPainter& p, const QColor& ink)
{
    p.setPen(Stroke(ink, 1));
    p.drawLine(QPointF(2, 11), QPointF(22, 11));
    QPainterPath wave;
    constexpr int kSteps = 40;
    for (int i = 0; i <= kSteps; ++i) {
        const qreal x = 2 + 20.0 * i / kSteps;
        // Minus, because y grows downwards and the wave should start upwards. Step 5 gives the
        // crest at (4.5, 4), step 20 is back on the axis at x = 12 after the first period.
        const qreal y = 11 - 7 * std::sin(2 * M_PI * 2 * i / kSteps);
        if (i == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setPen(Stroke(ink, 2));
    p.drawPath(wave);
}

// The letter Q.
void QGroups(QPainter& p, const QColor& ink)
{
    p.setPen(Stroke(ink, 2.4));
    // No brush is set here: the ring is hollow because the painter comes without one, as the new
    // painter in LibrarySymbolImage does.
    p.drawEllipse(QPointF(11.5, 10.5), 8, 8);
    p.drawLine(QPointF(14, 14), QPointF(20, 20));
}

// Five bars rising to the right: the signal strength.
void Rst(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int i = 0; i < 5; ++i) {
        // Heights run from 3.5 to 17.5. All bars end at y = 20, so the top is 20 - h, which puts
        // the last bar's top at 2.5.
        const qreal h = 3.5 + 3.5 * i;
        p.drawRect(QRectF(2 + 4.2 * i, 20 - h, 3, h));
    }
}

// A microphone capsule in its holder on a stand.
void Microphone(QPainter& p, const QColor& ink, const QColor& paper)
{
    p.setPen(Stroke(ink, 1.6));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(8, 1.5, 8, 12), 4, 4);
    p.drawLine(QPointF(8.5, 5.5), QPointF(15.5, 5.5));
    p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 8.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(ink, 2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 180
    // degrees over another 180 this is the lower half, whose lowest point (12, 16) is where the
    // stand begins.
    p.drawArc(QRectF(4.5, 3, 15, 13), 180 * 16, 180 * 16);
    p.drawLine(QPointF(12, 16), QPointF(12, 19.5));
    p.drawLine(QPointF(8, 19.5), QPointF(16, 19.5));
}
} // namespace

void PaintLibrarySymbol(QPainter& p, const QRect& rect, const TLibrarySymbolState& state)
{
    const QColor ink = state.shown ? KVXLook::TitleColor() : kInk;
    const QColor paper = state.shown ? kShownPaper : kPaper;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Moving comes before scaling, so that the offset itself is not scaled. In a 48 x 48 rectangle
    // at (10, 10) the grid point (12, 12) lands at (34, 34). Pen widths grow with the scale too.
    p.translate(rect.topLeft());
    p.scale(rect.width() / 24.0, rect.height() / 24.0);
    switch (state.picture) {
    case 3:
        Channel(p, ink, paper);
        break;
    case 4:
        Frequency(p, ink);
        break;
    case 5:
        QGroups(p, ink);
        break;
    case 6:
        Rst(p, ink);
        break;
    case 7:
        Microphone(p, ink, paper);
        break;
    // Picture 2, and any number without a case of its own, gets the letters.
    default:
        Alphabet(p, ink);
        break;
    }
    p.restore();
}

QImage LibrarySymbolImage(int picture, bool shown, int scale)
{
    // Drawn at the screen's scale, not enlarged from 24 px.
    QImage image(24 * scale, 24 * scale, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set before the painter starts, the painter works in 24 x 24 logical units at
    // every scale; scale 2 fills 48 x 48 pixels.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    PaintLibrarySymbol(p, QRect(0, 0, 24, 24), {picture, shown});
    return image;
}

QIcon LibrarySymbolIcon(int picture, bool shown)
{
    QIcon icon(QPixmap::fromImage(LibrarySymbolImage(picture, shown, 1)));
    icon.addPixmap(QPixmap::fromImage(LibrarySymbolImage(picture, shown, 2)));
    return icon;
}
