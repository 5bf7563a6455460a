#pragma once
#include <QString>

// Maidenhead locators ("JO31", "JO31ab", "JO31ab12") and distances on the
// earth: the one place where a locator or a typed coordinate becomes a
// position, for the statistics, the map and the worked-before line.

struct GeoPoint {
    double lat = 0; // degrees, north positive
    double lon = 0; // degrees, east positive
};

// The centre of the locator's square. Accepts 4, 6 or 8 characters in any
// letter case, blanks at both ends ignored; false for anything else
// (a field letter beyond R, a subsquare letter beyond X, a wrong length).
bool LocatorToPoint(const QString& locator, GeoPoint& centre);
// The locator of `length` characters (4, 6 or 8) that holds the point, with
// the field in upper case and the subsquare in lower case ("JO31ns").
QString PointToLocator(const GeoPoint& point, int length = 6);
// Great-circle distance in kilometres (mean earth radius 6371 km).
double DistanceKm(const GeoPoint& a, const GeoPoint& b);

// A typed latitude or longitude as the own station's record keeps it, in
// any of the forms an operator writes: "51.5", "51,5", "-7.25", "51.5 N",
// "7°15' O", "51 30 00 N", "N 51°30.5'". South and west (W, S) make it
// negative; the German "O" and the English "E" both mean east. False for an
// empty or unreadable text or one outside ±90° / ±180°.
bool ParseCoordinate(const QString& text, bool latitude, double& degrees);

// The own station's position: its typed latitude and longitude when both
// can be read, else the centre of its locator. False when neither works.
bool OwnStationPoint(const QString& breite, const QString& laenge, const QString& locator, GeoPoint& point);
