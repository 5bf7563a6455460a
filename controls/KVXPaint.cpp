/*
 * Colour, picture and text helpers that keep no state between calls. The picture functions work on
 * an ARGB32 copy, so the caller's image stays as it was and its pixels can be handled as plain
 * QRgb values.
 */
#include "KVXPaint.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

void FillVerticalGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom)
{
    if (rect.isEmpty())
        return;
    if (top == bottom) {
        painter.fillRect(rect, top);
        return;
    }
    // The gradient ends one past the last row because QRect::bottom() is top + height - 1; a
    // rectangle 10 high with top 0 runs from 0 to 10.
    QLinearGradient g(0, rect.top(), 0, rect.bottom() + 1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    painter.fillRect(rect, g);
}

QImage GrayImage(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to 256, so white stays 255 and the result can't leave the range 0
            // to 255.
            const int g = (77 * qRed(p) + 151 * qGreen(p) + 28 * qBlue(p)) / 256;
            line[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    return out;
}

QImage TopLeftTransparent(const QImage& image)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Only exact matches of this value, alpha included, are cleared. A corner that is already
    // transparent means there is no background to remove.
    const QRgb key = out.pixel(0, 0);
    if (qAlpha(key) == 0)
        return out;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return out;
}

QColor AdjustLuma(const QColor& color, int steps)
{
    const QColor hsl = color.toHsl();
    // Converts the steps to Qt's 0..255 lightness in whole numbers: 20 steps give 20 * 255 / 240 =
    // 21. The bounds hold very light and very dark colours in range.
    const int l = qBound(0, hsl.lightness() + steps * 255 / 240, 255);
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l).toRgb();
}

QString WrapTextLines(const QString& text, const QFont& font, int maxWidth)
{
    const QFontMetrics fm(font);
    const QString indent = QStringLiteral("  ");
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (fm.horizontalAdvance(line) <= maxWidth) {
            out << line;
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool first = true;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // The width must be set before textStart and textLength are read, since it decides
            // where the line breaks. Continued parts get less room to make up for the indent.
            l.setLineWidth(first ? maxWidth : maxWidth - fm.horizontalAdvance(indent));
            const QString part = line.mid(l.textStart(), l.textLength());
            out << (first ? part.trimmed() : indent + part.trimmed());
            first = false;
        }
        layout.endLayout();
    }
    return out.join(QLatin1Char('\n'));
}
