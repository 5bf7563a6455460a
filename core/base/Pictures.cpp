/*
 * Loads pictures from files and resources, scales them and converts colours. LoadImageFile and
 * LoadImageFileToFit share readPicture, which picks whole or reduced decoding and reports a
 * failure as a Result with a German text. ScaledSizeToFit supplies the size for both the reduced
 * decoding and ScaleBitmapToFit, so the two agree. The caller's bitmap is assigned only after a
 * successful read.
 */
#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <stdexcept>

// The decimal value 16744448 is 0xFF8000 and gives red 0, green 128, blue 255. Bits above the
// lowest 24 are ignored.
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

QString quotedFile(const QString& fileName)
{
    return QStringLiteral(" „") + QDir::toNativeSeparators(fileName) + QStringLiteral("“");
}

Result readFailure(const QString& subject, const QString& fileName, const QString& reason)
{
    return Result::Fail(
        WithReason(subject + quotedFile(fileName) + QStringLiteral(" konnte nicht gelesen werden."), reason));
}

bool isJpegName(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
}

// Bytes of the picture reader's memory limit (0: none).
qint64 readerLimitBytes()
{
    // allocationLimit counts in megabytes. Widening before multiplying matters, since 2048 MB
    // already exceeds an int.
    return qint64(QImageReader::allocationLimit()) * 1024 * 1024;
}

// Whether a picture of that size fits the reader's limit when decoded whole
// (four bytes a pixel).
bool fitsReaderLimit(const QSize& size)
{
    const qint64 limit = readerLimitBytes();
    // With a limit of 256 MB, 8192 × 8192 pixels need 268435456 bytes and just fit.
    return limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit;
}

Result tooLarge(const QString& subject, const QString& fileName, const QSize& size)
{
    // The same four bytes a pixel as in fitsReaderLimit: a limit of 256 MB is reported as 67
    // megapixels.
    const qint64 megapixels = readerLimitBytes() / 4 / 1000000;
    return Result::Fail(
        WithReason(subject + quotedFile(fileName) +
                       QStringLiteral(" kann nicht angezeigt werden, weil das Bild zu groß ist (%1 × %2 Bildpunkte).")
                           .arg(size.width())
                           .arg(size.height()),
                   QStringLiteral("Bilder im Format BMP oder PNG werden bis %1 Megapixel gelesen, Fotos im Format "
                                  "JPEG auch größer. Bitte speichern Sie das Bild verkleinert oder als JPEG.")
                       .arg(megapixels)));
}

// A picture with transparency drawn at the top left of a white 24-bit bitmap
// of its size.
QImage onWhite(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // The painter still exists at the return, so painting is ended before the image is handed out.
    painter.end();
    return flat;
}
} // namespace

namespace {
// Reads the picture whole, or with `fit` at the size it is shown in.
Result readPicture(const QString& fileName, QImage& bitmap, const QSize* fit, const QString& subject)
{
    // Success here looks the same as after a load; a caller that must know whether the file was
    // there has to check for itself.
    if (!QFileInfo::exists(fileName))
        return Result::Ok();
    QImageReader reader(fileName, isJpegName(fileName) ? QByteArray("jpg") : QByteArray());
    // Orientation tags in the file are not applied; the picture appears as its pixels are stored.
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return readFailure(subject, fileName, readerReason(reader));
    // Asks the reader and not the file name, so a JPEG with another extension can be decoded at a
    // reduced size as well.
    const bool jpeg = reader.format() == "jpeg" || reader.format() == "jpg";
    const QSize full = reader.size();
    // A JPEG of 6000 × 4000 pixels for an area of 600 × 600 gives 600 × 400 here and is decoded at
    // that size.
    const QSize shown = fit ? ScaledSizeToFit(full, fit->width(), fit->height()) : full;
    // Only the JPEG reader decodes at a reduced size; the others would take
    // the whole picture's memory first.
    const bool reduced = jpeg && full.isValid() && !shown.isEmpty() && shown.width() < full.width();
    // Checked before reading, so that the message can name the picture's size. A file whose size
    // the reader does not report passes here and is left to read().
    if (full.isValid() && !reduced && !fitsReaderLimit(full))
        return tooLarge(subject, fileName, full);
    if (reduced)
        reader.setScaledSize(shown);
    QImage image = reader.read();
    if (image.isNull()) {
        // A picture whose memory the reader refused is not damaged.
        if (reader.error() == QImageReader::InvalidDataError && full.isValid() && !fitsReaderLimit(full))
            return tooLarge(subject, fileName, full);
        return readFailure(subject, fileName, readerReason(reader));
    }
    // A JPEG decoded at the reduced size already has the target size, and the same size comes out
    // again; other pictures get their scaling here.
    if (fit)
        ScaleBitmapToFit(image, fit->width(), fit->height());
    // JPEG has no transparency, so only the other formats need the white ground.
    bitmap = jpeg ? image : onWhite(image);
    return Result::Ok();
}
} // namespace

Result LoadImageFile(const QString& fileName, QImage& bitmap, const QString& subject)
{
    return readPicture(fileName, bitmap, nullptr, subject);
}

Result LoadImageFileToFit(const QString& fileName, QImage& bitmap, int width, int height, const QString& subject)
{
    const QSize fit(width, height);
    return readPicture(fileName, bitmap, &fit, subject);
}

// One side is set to the given length and the other follows from the proportions, its fraction
// dropped: for 400 × 400, a picture of 4000 × 3000 gives 400 × 300. The products are formed in 64
// bits so that large sizes do not overflow.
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
    // The target already carries the proportions, so the aspect ratio is ignored to get exactly
    // that size.
    bitmap = bitmap.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Alpha 255 with red 255, green 128, blue 0 gives 0xFFFF8000. Only the low eight bits of alpha
// count.
quint32 ColorToARGB(const QColor& color, int alpha)
{
    return (quint32(alpha & 0xFF) << 24) | (quint32(color.red()) << 16) | (quint32(color.green()) << 8) |
           quint32(color.blue());
}

void SmoothLineTo(QPainter& painter, QPointF& penPosition, const QPointF& to)
{
    // Saving and restoring keeps the opaque pen and the antialiasing from affecting what the
    // caller draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen = painter.pen();
    QColor c = pen.color();
    c.setAlpha(255);
    pen.setColor(QColor::fromRgba(ColorToARGB(c, 255)));
    painter.setPen(pen);
    painter.drawLine(penPosition, to);
    painter.restore();
    // Moving the position lets successive calls draw a connected line.
    penPosition = to;
}
