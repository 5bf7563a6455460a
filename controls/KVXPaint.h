#pragma once
#include <QColor>
#include <QImage>

class QPainter;
class QRect;

// Small drawing helpers shared by the controls of this library.

// Fills the rectangle with a vertical gradient, top colour to bottom colour.
void FillVerticalGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom);

// Every pixel set to (77 red + 151 green + 28 blue) / 256 in all three channels.
QImage GrayImage(const QImage& image);

// The picture with every pixel of the colour of its top-left pixel made
// transparent (the way the control pictures mark their background).
QImage TopLeftTransparent(const QImage& image);

// Lightens (positive) or darkens (negative) a colour by luminance steps on a
// 0..240 scale.
QColor AdjustLuma(const QColor& color, int steps);

class QFont;
class QString;
// Breaks every line of a plain text that is wider than maxWidth pixels in
// the font: at blanks where it can, inside a long word where it must. The
// continued parts are indented by two blanks.
QString WrapTextLines(const QString& text, const QFont& font, int maxWidth);
