#pragma once
#include "Maidenhead.h"

class Logbook;

// The own station's position from its record (table Home): its typed
// latitude and longitude when both can be read, else the centre of its
// locator. False when there is no record or neither gives a position.
// Runs a statement: call it inside GuardDb, which turns a DbError into the
// caller's Result.
bool ReadOwnStationPoint(const Logbook& db, GeoPoint& home);
