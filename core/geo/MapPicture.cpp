/*
 * Draws the markers and their lines into the map picture, words the distance between two pixels
 * and saves the result as a file. DrawMap loads the picture, lets DrawContacts draw lines and
 * flags, and puts the house on top with DrawHomeMarker. The drawing functions change the image
 * they are given, so their order decides what covers what. For saving, MapFileName and
 * MapFileTypeFor settle name and kind, and SaveMapPicture writes exactly the kind it is told.
 */
#include "MapPicture.h"
#include "OwnFile.h"

#include "Pictures.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

namespace {
// The marker pictures as pixel rows: '.' is transparent.
constexpr const char* kHouse[16] = {
    "................", //
    ".......kk.......", //
    "......kRRk......", //
    ".....kRRRRk.....", //
    "....kRRRRRRk....", //
    "...kRRRRRRRRk...", //
    "..kRRRRRRRRRRk..", //
    ".kkkkkkkkkkkkkk.", //
    "..krrrrrrrrrrk..", //
    "..krwwrrrrwwrk..", //
    "..krwwrrrrwwrk..", //
    "..krrrrxxrrrrk..", //
    "..krrrrxxrrrrk..", //
    "..krrrrxxrrrrk..", //
    "..kkkkkxxkkkkk..", //
    "................", //
};
// The pole fills column 0 down to row 15. drawContacts relies on this when it places the flag, so
// a changed picture must keep its foot in the bottom left pixel.
constexpr const char* kFlag[16] = {
    "dGGGGGGGGGGG....", //
    "dGgggggggggG....", //
    "dGgggggggggG....", //
    "dGgggggggggG....", //
    "dGgggggggggG....", //
    "dGgggggggggG....", //
    "dGGGGGGGGGGG....", //
    "d...............", //
    "d...............", //
    "d...............", //
    "d...............", //
    "d...............", //
    "d...............", //
    "d...............", //
    "d...............", //
    "d...............", //
};
constexpr const char* kDot[16] = {
    "................", //
    ".....wwwwww.....", //
    "...wwwwwwwwww...", //
    "..wwwwggggwwww..", //
    "..wwggggggggww..", //
    ".wwggggggggggww.", //
    ".wwggggggggggww.", //
    ".wwggggggggggww.", //
    ".wwggggggggggww.", //
    ".wwggggggggggww.", //
    ".wwggggggggggww.", //
    "..wwggggggggww..", //
    "..wwwwggggwwww..", //
    "...wwwwwwwwww...", //
    ".....wwwwww.....", //
    "................", //
};

// Every character without a case of its own, such as '.' or the 'x' in the house, becomes fully
// transparent and lets the map show through.
QRgb pixelColour(char c)
{
    switch (c) {
    case 'k':
        return qRgb(90, 20, 20); // outline of the house
    case 'R':
        return qRgb(176, 24, 24); // roof
    case 'r':
        return qRgb(226, 40, 40); // walls
    case 'w':
        return qRgb(255, 255, 255); // windows, ring
    case 'g':
        return qRgb(40, 190, 50); // flag cloth, dot
    case 'G':
        return qRgb(16, 110, 24); // flag hem
    case 'd':
        return qRgb(50, 50, 50); // pole
    default:
        return qRgba(0, 0, 0, 0);
    }
}

// The reference to an array of 16 lets the compiler check the number of rows, but not their
// length: each must have at least 16 characters. The format needs an alpha channel for the
// transparent pixels.
QImage fromRows(const char* const (&rows)[16])
{
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, pixelColour(rows[y][x]));
    return image;
}

// Lines run through pixel centres, so that a line ending at a marked point
// ends on that pixel.
QPointF pixelCentre(int x, int y)
{
    return QPointF(x + 0.5, y + 0.5);
}
} // namespace

QImage LoadMapImage()
{
    return LoadJPGResource(1);
}

// The coordinates are subtracted as doubles, so that far apart values can't overflow an int. From
// (0, 0) to (30, 40) are 50 pixels, and 50 * 100 / 30 gives "166 Km"; dividing before multiplying
// would give only 100.
QString GetDistanceText(const QPoint& from, const QPoint& to)
{
    const double dx = double(to.x()) - from.x();
    const double dy = double(to.y()) - from.y();
    const qint64 pixels = qint64(std::sqrt(dx * dx + dy * dy));
    const qint64 km = pixels * 100 / kMapPixelsPer100Km;
    return QString::number(km) + QStringLiteral(" Km");
}

// Builds the picture anew at each call, and an unknown index gives a null image. drawContacts
// therefore fetches the flag once, before its loop.
QImage MarkerImage(int index)
{
    switch (index) {
    case MarkerHome:
        return fromRows(kHouse);
    case MarkerContact:
        return fromRows(kFlag);
    case MarkerDot:
        return fromRows(kDot);
    default:
        return QImage();
    }
}

void DrawHomeMarker(QImage& map, const THomePoint& home)
{
    if (!home.Visible)
        return;
    QPainter painter(&map);
    // Half the picture's size is taken off: a home at (100, 200) gets columns 92 to 107 and rows
    // 192 to 207.
    painter.drawImage(home.X - 8, home.Y - 8, MarkerImage(MarkerHome));
}

void DrawContact(QImage& map, const THomePoint& home, const QPoint& at)
{
    DrawContacts(map, home, {at});
}

namespace {
// The lines first, in one call, then the flags on top of every line.
void drawContacts(QImage& map, const THomePoint& home, const QList<QPoint>& contacts)
{
    QPainter painter(&map);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    const QImage flag = MarkerImage(MarkerContact);
    const QPointF from = pixelCentre(home.X, home.Y);
    if (contacts.size() == 1) {
        painter.drawLine(from, pixelCentre(contacts[0].x(), contacts[0].y()));
    } else {
        QList<QLineF> lines;
        lines.reserve(contacts.size());
        for (const QPoint& at : contacts)
            lines << QLineF(from, pixelCentre(at.x(), at.y()));
        painter.drawLines(lines);
    }
    // The upper left corner lies 15 rows above the point, which brings row 15 of the flag, the
    // pole's foot, onto it: for (200, 300) the flag covers rows 285 to 300.
    for (const QPoint& at : contacts)
        painter.drawImage(at.x(), at.y() - 15, flag);
}
} // namespace

// `home.Visible` is not looked at here: the lines start at X and Y in any case. Callers must check
// it first, as DrawMap does.
void DrawContacts(QImage& map, const THomePoint& home, const QList<QPoint>& contacts)
{
    if (contacts.isEmpty())
        return;
    // One painter, one pen and one flag for all: thousands of contacts draw
    // at once. Many lines are drawn on 32-bit pixels, many times faster than on the
    // picture's own 24-bit ones; the picture keeps its format.
    const QImage::Format format = map.format();
    // Converting there and back touches the whole picture twice, which pays only for many lines:
    // 16 contacts are drawn in the picture's own format, 17 in the wider one.
    const bool widen = contacts.size() > 16 && format != QImage::Format_RGB32;
    if (widen)
        map.convertTo(QImage::Format_RGB32);
    // The painter lives and ends inside this call, so none is still active on the image when
    // convertTo replaces its pixels below.
    drawContacts(map, home, contacts);
    if (widen)
        map.convertTo(format);
}

QImage DrawMap(const THomePoint& home, const QList<QPoint>& contacts)
{
    QImage map = LoadMapImage();
    if (!home.Visible)
        return map;
    DrawContacts(map, home, contacts);
    // Comes last because every line starts at the middle of the house and would otherwise run
    // across it.
    DrawHomeMarker(map, home);
    return map;
}

// Whatever follows the last dot counts as an extension: "karte" becomes "karte.jpg" or
// "karte.bmp", while "karte.v2" stays as it is.
QString MapFileName(const QString& chosen, MapFileType type)
{
    if (!QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + (type == MapFileType::Jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
}

MapFileType MapFileTypeFor(const QString& fileName, MapFileType chosen)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return MapFileType::Jpeg;
    if (suffix == QLatin1String("bmp"))
        return MapFileType::Bitmap;
    return chosen;
}

Result SaveMapPicture(const QImage& map, const QString& fileName, MapFileType type)
{
    const QString failed = QStringLiteral("Die Karte konnte nicht als „%1“ gespeichert werden.").arg(fileName);
    // QSaveFile writes to a temporary file and puts it in place of the named one at commit, so a
    // failed save leaves an existing picture intact.
    QSaveFile file(fileName);
    if (!OpenOwnFile(file))
        return Result::Fail(WithReason(failed, file.errorString()));
    // The format is passed explicitly, so the kind doesn't depend on the file name.
    QImageWriter writer(&file, type == MapFileType::Jpeg ? QByteArray("jpg") : QByteArray("bmp"));
    if (type == MapFileType::Jpeg)
        writer.setQuality(90);
    if (!writer.write(map.convertToFormat(QImage::Format_RGB888))) {
        // Discards the partly written data, so that it can't replace an existing file.
        file.cancelWriting();
        return Result::Fail(WithReason(failed, writer.errorString()));
    }
    if (!file.commit())
        return Result::Fail(WithReason(failed, file.errorString()));
    return Result::Ok();
}
