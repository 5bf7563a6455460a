/*
 * Paints the five snap line styles as labelled rows of strips on one canvas, then trims and
 * doubles the picture. A single paint state and a running x position are shared by the strips of a
 * row, so the order of the draw calls is their order from left to right. The registrar object at
 * the end carries the title and the render function; it is constructed before main runs, while the
 * painting happens only when the function is called.
 */
#include "Gallery.h"

#include "TKVXSnapLine.h"

#include <QPainter>

namespace {

// Each style in a row: left, right, top and bottom strips expanded and
// collapsed, a hovered one and strips with caption; drawn twice the size so
// that the arrows can be seen.
QImage RenderSnapLine()
{
    constexpr int kLong = 64;
    constexpr int kRow = 110;
    const char* names[] = {"slStandard", "slWindows7", "slFlat", "slFlatBlue", "slModern"};
    // The width is provisional: 520 must hold the longest row, and the copy at the end cuts off
    // what was not used.
    QImage img(520, 5 * kRow, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont label(QStringLiteral("Roboto"));
    label.setPixelSize(11);
    const QFont font(QStringLiteral("Arial"), 10);
    const int captionExtent = QFontMetrics(font).height() + 4;
    int used = 0;

    // The style serves as index into the names and as row number, so the enumerators have to run
    // from 0 to 4 in the order of that array.
    for (int style = slStandard; style <= slModern; ++style) {
        const int top = style * kRow;
        p.setFont(label);
        p.setPen(Qt::black);
        p.drawText(4, top + 12, QLatin1String(names[style]));

        TKVXSnapLine::TPaintState s;
        s.Colors = TSnapLinePalette::Preset(TSnapLineStyle(style));
        s.Font = font;
        int x = 4;
        // Sets every field that varies between strips on each call, so nothing carries over from
        // the strip before.
        const auto draw = [&](TKVXSnapLine::TAlign align, bool snapped, bool hover, bool caption) {
            s.AlignSnap = align;
            s.IsSnapped = snapped;
            s.Hover = hover;
            s.ShowCaption = caption;
            s.Caption = QStringLiteral("Bibliothek");
            s.ShowRightLine = style == slModern && align == TKVXSnapLine::alLeft;
            const bool vertical = align == TKVXSnapLine::alLeft || align == TKVXSnapLine::alRight;
            const int thick = s.SnapSize + (caption ? captionExtent : 0);
            // A strip is 64 + 16 = 80 pixels long: a vertical one ends at top + 100 and leaves 10
            // pixels before the next row.
            const QRect r = vertical ? QRect(x, top + 20, thick, kLong + 16) : QRect(x, top + 20, kLong + 16, thick);
            TKVXSnapLine::Paint(p, r, s);
            x += r.width() + 8;
            used = qMax(used, x);
        };
        draw(TKVXSnapLine::alLeft, false, false, false);
        draw(TKVXSnapLine::alLeft, true, false, false);
        draw(TKVXSnapLine::alLeft, false, true, false);
        draw(TKVXSnapLine::alRight, false, false, false);
        draw(TKVXSnapLine::alRight, true, false, false);
        draw(TKVXSnapLine::alTop, false, false, false);
        draw(TKVXSnapLine::alBottom, false, true, false);
        draw(TKVXSnapLine::alLeft, false, false, true);
        draw(TKVXSnapLine::alRight, true, false, true);
        draw(TKVXSnapLine::alTop, true, false, true);
    }
    p.end();
    return img.copy(0, 0, used + 4, img.height());
}

QImage RenderMagnified()
{
    const QImage img = RenderSnapLine();
    // The fast transformation turns each pixel into a hard 2 x 2 block instead of blurring the
    // edges.
    return img.scaled(img.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

GalleryRegistrar reg(QStringLiteral("Snap line (left, right, top, bottom; collapsed, hovered, with caption)"),
                     RenderMagnified);

} // namespace
