#pragma once
#include "Maidenhead.h"

#include <QPoint>
#include <QPointF>

// Where a place on the earth lies on the map picture. The picture
// (tools/mapgen) is a Lambert azimuthal equal-area projection centred on
// 15° E 53° N that covers ±2500 km around the centre on 1500 x 1500 pixels;
// like the drawing program, it works on the WGS 84 ellipsoid through the
// authalic sphere.

// The picture's scale: 30 pixels for 100 km.
constexpr int kMapPixelsPer100Km = 30;

// The point in kilometres east (x) and north (y) of the projection's centre;
// false for the point opposite the centre, which has no place on the plane.
bool MapProjectKm(const GeoPoint& point, QPointF& km);
// The pixel of the map picture (column right, row down) that holds the
// point; false when it lies outside the picture.
bool MapPixelOf(const GeoPoint& point, QPoint& pixel);
