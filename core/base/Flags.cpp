/*
 * Gives names and pictures for a stored flag index, with ValidFlagIndex turning an index out of
 * range into 0 before the lookup. Each size is loaded whole on its first request and kept until
 * the program ends.
 */
#include "Flags.h"

#include <QList>

namespace {

QList<QImage> LoadFlagList(int width)
{
    QList<QImage> list;
    list.reserve(FlagCount);
    for (int i = 0; i < FlagCount; ++i) {
        // Width 32 and index 7 give ":/flags/32/07.png".
        QImage image(QStringLiteral(":/flags/%1/%2.png").arg(width).arg(i, 2, 10, QLatin1Char('0')));
        // A missing picture would make every caller check; a blank one is harmless.
        if (image.isNull()) {
            image = QImage(width, width / 2, QImage::Format_RGB32);
            image.fill(Qt::lightGray);
        }
        list.append(image.convertToFormat(QImage::Format_RGB32));
    }
    return list;
}

} // namespace

QString FlagName(int index)
{
    return QString::fromUtf8(FlagNames[ValidFlagIndex(index)]);
}

QImage FlagImage32(int index)
{
    static const QList<QImage> images = LoadFlagList(32);
    return images.at(ValidFlagIndex(index));
}

QImage FlagImage72(int index)
{
    static const QList<QImage> images = LoadFlagList(72);
    return images.at(ValidFlagIndex(index));
}
