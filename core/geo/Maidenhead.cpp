/*
 * Converts between Maidenhead locators and coordinates, measures distances on a sphere and parses
 * typed coordinates. Both locator directions walk the same table of pairs from coarse to fine, one
 * adding steps and the other taking them off. The station's position comes from typed coordinates
 * if both parse, else from its locator. The parsing functions return false on bad input and then
 * leave their output untouched.
 */
#include "Maidenhead.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kPi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Each pair of a locator narrows longitude and latitude by its own steps:
// the field (letters A–R, 20° × 10°), the square (digits, 2° × 1°), the
// subsquare (letters A–X, 5' × 2.5') and the extended square (digits,
// 30" × 15").
struct LocatorPair {
    bool letter;
    // Count of valid digits; a pair's values run from 0 to base - 1.
    int base;
    double lonStep;
    double latStep;
};
constexpr LocatorPair kPairs[4] = {
    {true, 18, 20.0, 10.0},
    {false, 10, 2.0, 1.0},
    {true, 24, 2.0 / 24.0, 1.0 / 24.0},
    {false, 10, 2.0 / 240.0, 1.0 / 240.0},
};

// Takes either letter case and returns -1 for a character outside the pair's range: S is 18 and so
// fails in a field, but is valid in a subsquare.
int pairDigit(QChar c, const LocatorPair& pair)
{
    const char16_t u = c.toUpper().unicode();
    const int v = pair.letter ? int(u) - 'A' : int(u) - '0';
    if (pair.letter ? (u < 'A' || u > 'Z') : (u < '0' || u > '9'))
        return -1;
    return v < pair.base ? v : -1;
}
} // namespace

// Sums the south-west corner from -180/-90, then adds half the last pair's step to reach the
// centre. JO62: J is 9 and O is 14, giving 0/50; 6 and 2 add 12/2, and the half step makes 13° E,
// 52.5° N.
bool LocatorToPoint(const QString& locator, GeoPoint& centre)
{
    const QString text = locator.trimmed();
    const int n = int(text.size());
    if (n != 4 && n != 6 && n != 8)
        return false;
    double lon = -180.0;
    double lat = -90.0;
    for (int i = 0; i < n / 2; ++i) {
        const LocatorPair& pair = kPairs[i];
        const qsizetype at = qsizetype(2) * i;
        const int x = pairDigit(text.at(at), pair);
        const int y = pairDigit(text.at(at + 1), pair);
        if (x < 0 || y < 0)
            return false;
        lon += x * pair.lonStep;
        lat += y * pair.latStep;
    }
    const LocatorPair& last = kPairs[n / 2 - 1];
    centre.lon = lon + last.lonStep / 2;
    centre.lat = lat + last.latStep / 2;
    return true;
}

// Lengths other than 4 and 8 give six characters. For 13° E, 52.5° N and length 4, the shifted
// values are 193 and 142.5: the field takes 9 and 14 (JO), leaving 13 and 2.5, and the square
// takes 6 and 2.
QString PointToLocator(const GeoPoint& point, int length)
{
    const int pairs = length == 4 || length == 8 ? length / 2 : 3;
    // Just inside the edges, so that the north pole and 180° E stay in the last field.
    double lon = std::clamp(point.lon, -180.0, 180.0 - 1e-9) + 180.0;
    double lat = std::clamp(point.lat, -90.0, 90.0 - 1e-9) + 90.0;
    QString out;
    for (int i = 0; i < pairs; ++i) {
        const LocatorPair& pair = kPairs[i];
        // The cap keeps a quotient that rounding lifts to the base from giving a character beyond
        // the pair's range.
        const int x = std::min(pair.base - 1, int(std::floor(lon / pair.lonStep)));
        const int y = std::min(pair.base - 1, int(std::floor(lat / pair.latStep)));
        lon -= x * pair.lonStep;
        lat -= y * pair.latStep;
        const char16_t first = pair.letter ? (i == 0 ? u'A' : u'a') : u'0';
        out += QChar(char16_t(first + x));
        out += QChar(char16_t(first + y));
    }
    return out;
}

double DistanceKm(const GeoPoint& a, const GeoPoint& b)
{
    // Haversine: exact on the sphere and steady for short distances.
    const double dLat = radians(b.lat - a.lat);
    const double dLon = radians(b.lon - a.lon);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(a.lat)) * std::cos(radians(b.lat)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

// Reads degrees with optional minutes and seconds, signed or with a hemisphere letter. "52 30 S"
// as a latitude gives 52 + 30/60 = 52.5, then -52.5.
bool ParseCoordinate(const QString& text, bool latitude, double& degrees)
{
    QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return false;
    double sign = 1;
    // The hemisphere letter at either end.
    static const QRegularExpression hemisphere(QStringLiteral("^([NSEOW])\\s*|\\s*([NSEOW])$"));
    QRegularExpressionMatch m = hemisphere.match(t);
    if (m.hasMatch()) {
        const QString letter = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        const bool northSouth = letter == QLatin1String("N") || letter == QLatin1String("S");
        // A letter of the other axis is refused, so a longitude cannot pass as a latitude. E and O
        // both count as east and leave the sign positive.
        if (northSouth != latitude)
            return false;
        if (letter == QLatin1String("S") || letter == QLatin1String("W"))
            sign = -1;
        t.remove(m.capturedStart(), m.capturedLength());
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression parts(
        QStringLiteral("^([+-]?\\d+(?:\\.\\d+)?)\\s*°?\\s*(?:(\\d+(?:\\.\\d+)?)\\s*['′]?\\s*"
                       "(?:(\\d+(?:\\.\\d+)?)\\s*(?:\"|″|'')?)?)?$"));
    m = parts.match(t.trimmed());
    if (!m.hasMatch())
        return false;
    double value = m.captured(1).toDouble();
    // The text is checked too because "-0" parses to a negative zero, which is not below 0; "-0
    // 30" must still become -0.5.
    const bool negative = value < 0 || m.captured(1).startsWith(QLatin1Char('-'));
    const double minutes = m.captured(2).isEmpty() ? 0 : m.captured(2).toDouble();
    const double seconds = m.captured(3).isEmpty() ? 0 : m.captured(3).toDouble();
    if (minutes >= 60 || seconds >= 60)
        return false;
    value = std::fabs(value) + minutes / 60 + seconds / 3600;
    value *= (negative ? -1 : 1) * sign;
    // Checked after minutes and seconds are added, so 90 passes as a latitude but 90 30 does not.
    if (std::fabs(value) > (latitude ? 90.0 : 180.0))
        return false;
    degrees = value;
    return true;
}

bool OwnStationPoint(const QString& breite, const QString& laenge, const QString& locator, GeoPoint& point)
{
    // A local point, so that a valid latitude with a bad longitude never reaches the caller half
    // filled.
    GeoPoint typed;
    if (ParseCoordinate(breite, true, typed.lat) && ParseCoordinate(laenge, false, typed.lon)) {
        point = typed;
        return true;
    }
    return LocatorToPoint(locator, point);
}
