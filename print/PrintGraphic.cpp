/*
 * Prints one picture at the top left of a page: its proportions give a size in screen pixels, the
 * ratio of printer to screen resolution turns that into a rectangle of printer dots, and the image
 * is stretched into it.
 */
#include "PrintGraphic.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <cmath>

QSize PrintGraphicSize(const QSize& picture, int size)
{
    if (picture.isEmpty())
        return {};
    // std::nearbyint rounds halves to the even neighbour.
    if (picture.width() > picture.height())
        return QSize(size, int(std::nearbyint(double(picture.height()) * size / picture.width())));
    return QSize(int(std::nearbyint(double(picture.width()) * size / picture.height())), size);
}

QRect PrintGraphicRect(const QSize& picture, int size, int printerDpiX, int printerDpiY, int screenDpi)
{
    const int dpi = qMax(1, screenDpi);
    const QSize s = PrintGraphicSize(picture, size);
    // The ratio is a whole-number quotient taken before multiplying: 1200 dots per inch over 96
    // gives 12, so 500 pixels become 6000 dots.
    return QRect(0, 0, s.width() * (printerDpiX / dpi), s.height() * (printerDpiY / dpi));
}

Result PrintGraphicScaled(QPrinter& printer, const QImage& picture, int size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenDpi = screen ? qMax(1, qRound(screen->logicalDotsPerInch())) : 96;
    QPainter painter;
    if (!painter.begin(&printer))
        return Result::Fail(QStringLiteral("Der Druckauftrag konnte nicht gestartet werden."));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PrintGraphicRect(picture.size(), size, printer.logicalDpiX(), printer.logicalDpiY(), screenDpi),
                      picture);
    painter.end();
    return Result::Ok();
}
