#pragma once
#include "MapMarks.h"
#include "MapProjection.h"
#include "Result.h"

#include <QImage>
#include <QPoint>
#include <QString>

// The map of Europe with the markers drawn into it: 1500 x 1500 pixels,
// kMapPixelsPer100Km (MapProjection.h).

// The map picture alone, 24 bits per pixel.
QImage LoadMapImage();

// "<km> Km" for the straight line between two map pixels; the pixel distance
// and the kilometres are both cut to whole numbers (30 px -> "100 Km").
QString GetDistanceText(const QPoint& from, const QPoint& to);

// The 16 x 16 marker pictures on a transparent ground: 0 the red house of the
// own location, 1 the green flag of a contact (its pole's foot is the bottom
// left pixel), 2 a green dot in a white ring.
enum MapMarker { MarkerHome = 0, MarkerContact = 1, MarkerDot = 2 };
QImage MarkerImage(int index);

// The house centred on the own location; nothing when there is none.
void DrawHomeMarker(QImage& map, const THomePoint& home);
// A red antialiased line from the own location to the point, then the flag
// with its foot on the point.
void DrawContact(QImage& map, const THomePoint& home, const QPoint& at);
// Many contacts in one go, in their order.
void DrawContacts(QImage& map, const THomePoint& home, const QList<QPoint>& contacts);
// The map picture with every contact and, on top of the lines, the house.
// Contacts need an own location to be drawn.
QImage DrawMap(const THomePoint& home, const QList<QPoint>& contacts);

// The picture file kinds of the save dialog, in the order of its filters.
enum class MapFileType { Jpeg = 1, Bitmap = 2 };
// A name without any extension gets the filter's; any other name stays.
QString MapFileName(const QString& chosen, MapFileType type);
// The kind the name's extension names (".jpg", ".jpeg", ".bmp" in any letter
// case); the chosen filter's kind for any other extension or none.
MapFileType MapFileTypeFor(const QString& fileName, MapFileType chosen);
// JPEG of quality 90 or a 24-bit Windows bitmap, whatever the extension says.
Result SaveMapPicture(const QImage& map, const QString& fileName, MapFileType type);
