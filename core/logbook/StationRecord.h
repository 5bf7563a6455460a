#pragma once
#include "Result.h"

#include "Logbook.h"
#include <QList>
#include <QString>
#include <QVariant>

// The local stations directory: rows of the table Stations.

// Sort orders of the stations list, in the order of its sort box.
enum class StationsSort { None, Station, Kanal, QTH, Aktiv };
struct StationsSortInfo {
    StationsSort sort;
    const char* caption; // item of the sort box
    const char* clause;  // line after the SELECT, empty for the order of insertion
};
extern const StationsSortInfo kStationsSorts[5];
// The order of a sort-box index; an index outside the table means no order.
StationsSort StationsSortAt(int index);

// One row of the stations list.
struct StationListRow {
    QString StationsID;
    QString Station, Operator, Kanal, Frequenz, QTH;
    bool Aktiv = false;
};

// A stored Aktiv value counts as active exactly when its text is the whole
// number 1; 2, an empty value or other text is inactive.
bool IsActiveValue(const QVariant& value);

// Every station in the sort order (ascending; "Aktiv" puts inactive first).
Result LoadStationList(Logbook& db, StationsSort sort, QList<StationListRow>& rows);
// Writes Aktiv "1" or "0"; a station that no longer exists is a failure.
Result SetStationActive(Logbook& db, const QString& stationsId, bool active);
// Deletes the station in one transaction; nothing changes when it fails.
Result DeleteStation(Logbook& db, const QString& stationsId);

// Everything the station editor shows, as texts exactly as stored.
struct StationRecord {
    QString Station, Operator, QTH, Position, NN, Breite, Laenge, RST, Kanal, Frequenz;
    bool Aktiv = true;
    QString Funkgeraet, Mikrofon, Antenne, Power, Bemerkungen;
};

// Reads the station; `found` tells whether the row exists (a new station
// gets the empty record with Aktiv checked).
Result LoadStation(Logbook& db, const QString& stationsId, StationRecord& out, bool& found);
// Updates the station of `stationsId`, or inserts a new one with the next
// "ST" identifier and sets `stationsId` once the row is written. An update
// that finds no row is a failure.
Result SaveStation(Logbook& db, QString& stationsId, const StationRecord& record);
