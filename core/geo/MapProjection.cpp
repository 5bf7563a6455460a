/*
 * Turns a latitude and longitude into a pixel of the map picture. MapProjectKm moves the latitude
 * onto a sphere of the ellipsoid's surface area and projects to kilometres around the centre;
 * MapPixelOf scales these and turns the y axis round. The constants must match the picture, or the
 * markers land beside their places.
 */
#include "MapProjection.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kCentreLon = 15.0;
constexpr double kCentreLat = 53.0;
constexpr double kHalfExtentKm = 2500.0;
constexpr int kMapSize = 1500;

// WGS 84.
constexpr double kSemiMajorKm = 6378.137;
constexpr double kFlattening = 1 / 298.257223563;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// q of Snyder's equal-area formulas for the geodetic latitude phi.
double authalicQ(double phi, double e)
{
    const double s = std::sin(phi);
    const double es = e * s;
    return (1 - e * e) * (s / (1 - es * es) - std::log((1 - es) / (1 + es)) / (2 * e));
}

struct Authalic {
    double e = 0;
    double qp = 0;     // q at the pole
    double radius = 0; // the sphere of the same surface, km
};

Authalic authalic()
{
    Authalic a;
    a.e = std::sqrt(kFlattening * (2 - kFlattening));
    a.qp = authalicQ(kPi / 2, a.e);
    a.radius = kSemiMajorKm * std::sqrt(a.qp / 2);
    return a;
}

// The latitude on the authalic sphere, radians.
double authalicLatitude(double phi, const Authalic& a)
{
    // Rounding can push the quotient just past 1 near a pole, where asin would give NaN.
    return std::asin(qBound(-1.0, authalicQ(phi, a.e) / a.qp, 1.0));
}
} // namespace

bool MapProjectKm(const GeoPoint& point, QPointF& km)
{
    static const Authalic a = authalic();
    static const double beta0 = authalicLatitude(radians(kCentreLat), a);
    const double beta = authalicLatitude(radians(point.lat), a);
    const double dLon = radians(point.lon - kCentreLon);
    const double cosC = std::sin(beta0) * std::sin(beta) + std::cos(beta0) * std::cos(beta) * std::cos(dLon);
    // cosC is the cosine of the angle from the centre; at -1 the division below would be by zero.
    if (1 + cosC < 1e-12)
        return false;
    const double k = a.radius * std::sqrt(2 / (1 + cosC));
    km = QPointF(k * std::cos(beta) * std::sin(dLon),
                 k * (std::cos(beta0) * std::sin(beta) - std::sin(beta0) * std::cos(beta) * std::cos(dLon)));
    return true;
}

bool MapPixelOf(const GeoPoint& point, QPoint& pixel)
{
    QPointF km;
    if (!MapProjectKm(point, km))
        return false;
    const double perKm = kMapPixelsPer100Km / 100.0;
    const double column = (km.x() + kHalfExtentKm) * perKm;
    // Rows count downwards: 500 km east and 1000 km north give column 3000 * 0.3 = 900 and row
    // 1500 - 3500 * 0.3 = 450.
    const double row = kMapSize - (km.y() + kHalfExtentKm) * perKm;
    if (column < 0 || row < 0 || column >= kMapSize || row >= kMapSize)
        return false;
    pixel = QPoint(int(std::floor(column)), int(std::floor(row)));
    return true;
}
