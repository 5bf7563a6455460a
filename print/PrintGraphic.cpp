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

Result PrintGraphicScaled(QPrinter& printer, const QImage& picture, int size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenDpi = screen ? qMax(1, qRound(screen->logicalDotsPerInch())) : 96;
    QPainter painter;
    if (!painter.begin(&printer))
        return Result::Fail(QStringLiteral("Der Druckauftrag konnte nicht gestartet werden."));
    const int fx = printer.logicalDpiX() / screenDpi;
    const int fy = printer.logicalDpiY() / screenDpi;
    const QSize s = PrintGraphicSize(picture.size(), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, s.width() * fx, s.height() * fy), picture);
    painter.end();
    return Result::Ok();
}
