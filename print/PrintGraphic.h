#pragma once
#include "Result.h"

#include <QImage>
#include <QRect>
#include <QSize>

class QPrinter;

// The size a picture is printed in, in screen pixels: its longer side
// becomes `size`, the other side keeps the proportion (an exact half goes
// to the even neighbour).
QSize PrintGraphicSize(const QSize& picture, int size);

// Where PrintGraphicScaled draws, in printer dots from the page's top-left
// corner: the printed size times the whole-number ratio of printer to
// screen resolution.
QRect PrintGraphicRect(const QSize& picture, int size, int printerDpiX, int printerDpiY, int screenDpi);

// Prints the picture alone on one page of the printer, from the page's
// top-left corner, `size` screen pixels on its longer side (the map).
Result PrintGraphicScaled(QPrinter& printer, const QImage& picture, int size);
