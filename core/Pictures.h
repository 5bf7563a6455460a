#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

// A colour as the window designs store it: decimal 24-bit, red in the low byte.
QColor TColor(unsigned value);

// The JPEG picture resource with that number (1 map, 2 to 7 library); the
// map window and the library panel show them.
// Throws std::runtime_error when it is missing.
QImage LoadJPGResource(int number);

// Loads a picture file into the bitmap; a missing file leaves it unchanged,
// a damaged one throws std::runtime_error with the loader's text.
void LoadImageFile(const QString& fileName, QImage& bitmap);

// Scales proportionally in place so that it fits width x height
// (upright and square pictures by height, wide ones by width).
void ScaleBitmapToFit(QImage& bitmap, int width, int height);
QSize ScaledSizeToFit(const QSize& size, int width, int height);

// 0xAARRGGBB.
quint32 ColorToARGB(const QColor& color, int alpha);

// An antialiased line from the pen position to the point; moves the pen there.
// The map window joins its markers with it.
void SmoothLineTo(QPainter& painter, QPointF& penPosition, const QPointF& to);
