#pragma once
#include "Result.h"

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

// Loads a picture file whole into the bitmap; a missing file leaves it
// unchanged. A file that is no readable picture, or too large to be read
// whole, fails with a German message naming the file: "<subject> "<file>" konnte nicht gelesen werden." and the reason;
// `subject` says what the picture is ("Die QSL-Vorderseite").
Result LoadImageFile(const QString& fileName, QImage& bitmap, const QString& subject = QStringLiteral("Die Bilddatei"));

// Reads a picture file at the size it is shown: scaled to fit width x height
// as ScaleBitmapToFit does (a smaller picture keeps its size). A JPEG is
// decoded at the reduced size, so a photo of any size only takes the memory of
// the shown picture; BMP and PNG files are decoded whole and then scaled, as
// far as the picture reader's memory limit allows. A missing file leaves the
// bitmap unchanged. Three failures are told apart, each naming the file: the
// file is no picture of a readable format, its picture data are damaged, or
// the picture is too large to be read.
Result LoadImageFileToFit(const QString& fileName, QImage& bitmap, int width, int height,
                          const QString& subject = QStringLiteral("Die Bilddatei"));

// Scales proportionally in place so that it fits width x height
// (upright and square pictures by height, wide ones by width).
void ScaleBitmapToFit(QImage& bitmap, int width, int height);
QSize ScaledSizeToFit(const QSize& size, int width, int height);

// 0xAARRGGBB.
quint32 ColorToARGB(const QColor& color, int alpha);

// An antialiased line from the pen position to the point; moves the pen there.
// The map window joins its markers with it.
void SmoothLineTo(QPainter& painter, QPointF& penPosition, const QPointF& to);
