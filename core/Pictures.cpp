/*
 * Loads pictures from the resources and from disk, scales them to a given box and helps with
 * colours and lines for painting. The functions that take a bitmap by reference replace it only
 * once the new picture is complete, so a load that fails leaves the caller's bitmap as it was.
 */
#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <stdexcept>

// 0x0000FF gives red and 0xFF0000 gives blue; bits above the lowest 24 are ignored.
QColor TColor(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QImage LoadJPGResource(int number)
{
    const QString name = QStringLiteral(":/jpg/%1.jpg").arg(number);
    QImageReader reader(name, "jpg");
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(QStringLiteral("Bildressource %1 nicht gefunden").arg(number).toStdString());
    return image.convertToFormat(QImage::Format_RGB888);
}

namespace {
// The reader's failure in German.
QString readerReason(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        return QStringLiteral("Die Datei wurde nicht gefunden.");
    case QImageReader::DeviceError:
        return QStringLiteral("Die Datei konnte nicht geöffnet werden.");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("Die Datei ist kein Bild in einem lesbaren Format.");
    case QImageReader::InvalidDataError:
        return QStringLiteral("Die Bilddaten sind ungültig oder beschädigt.");
    default:
        return QStringLiteral("Die Bilddaten konnten nicht gelesen werden.");
    }
}
} // namespace

// A missing file counts as success and leaves the bitmap alone, so the result by itself does not
// tell whether a picture was loaded.
Result LoadImageFile(const QString& fileName, QImage& bitmap, const QString& subject)
{
    if (!QFileInfo::exists(fileName))
        return Result::Ok();
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    const bool jpeg = ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
    // The empty format leaves it to the reader to find out what the file holds.
    QImageReader reader(fileName, jpeg ? QByteArray("jpg") : QByteArray());
    // The pixels stay as stored; an orientation noted in the file is not applied.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        return Result::Fail(WithReason(subject + QStringLiteral(" \"") + QDir::toNativeSeparators(fileName) +
                                           QStringLiteral("\" konnte nicht gelesen werden."),
                                       readerReason(reader)));
    if (jpeg) {
        bitmap = image;
        return Result::Ok();
    }
    // Drawn at the top left of a 24-bit bitmap of the picture's size.
    QImage flat(image.size(), QImage::Format_RGB888);
    // The 24-bit format has no alpha, so transparent parts show this white.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // Painting has to be finished before the image is handed on.
    painter.end();
    bitmap = flat;
    return Result::Ok();
}

// 400 x 300 in a box of 200 x 200 gives 200 x 150, and 300 x 400 gives 150 x 200. Fractions are
// cut off. The products are taken in 64 bits so that large sizes do not overflow an int. A size
// without area comes back unchanged.
QSize ScaledSizeToFit(const QSize& size, int width, int height)
{
    if (size.width() <= 0 || size.height() <= 0)
        return size;
    if (size.height() >= size.width())
        return QSize(int(qint64(height) * size.width() / size.height()), height);
    return QSize(width, int(qint64(width) * size.height() / size.width()));
}

void ScaleBitmapToFit(QImage& bitmap, int width, int height)
{
    if (bitmap.isNull())
        return;
    const QSize target = ScaledSizeToFit(bitmap.size(), width, height);
    // The target already has the right proportions, so the ratio is not worked out a second time.
    bitmap = bitmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Only the low byte of alpha counts: red 255, green 128, blue 0 with alpha 255 gives 0xFFFF8000.
quint32 ColorToARGB(const QColor& color, int alpha)
{
    return (quint32(alpha & 0xFF) << 24) | (quint32(color.red()) << 16) | (quint32(color.green()) << 8) |
           quint32(color.blue());
}

// The line is drawn opaque whatever the pen's alpha, and the painter gets its old pen and hints
// back. As the position moves to the end point, repeated calls draw a connected path.
void SmoothLineTo(QPainter& painter, QPointF& penPosition, const QPointF& to)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen = painter.pen();
    QColor c = pen.color();
    c.setAlpha(255);
    pen.setColor(QColor::fromRgba(ColorToARGB(c, 255)));
    painter.setPen(pen);
    painter.drawLine(penPosition, to);
    painter.restore();
    penPosition = to;
}
