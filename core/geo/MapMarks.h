#pragma once
#include "Result.h"

#include "Logbook.h"
#include "QSOList.h"
#include <QList>
#include <QPoint>
#include <QString>

// The markers of the map window, one Maps row each: the own location
// (Home = 1, at most one) and the contacts (Home = 0). Positions are pixels
// of the map picture.

// The own location; Visible is true exactly when one exists.
struct THomePoint {
    int X = 0;
    int Y = 0;
    bool Visible = false;
};

// The first own-location row, or an invisible (0, 0) when there is none.
Result LoadHomePoint(Logbook& db, THomePoint& home);
// Every contact, in the order the table returns them.
Result LoadContactPoints(Logbook& db, QList<QPoint>& points);

// Writes a new row with an "MP" identifier; mapId receives it once the row
// is stored (and stays untouched on failure).
Result InsertHomeMarker(Logbook& db, const QPoint& at, QString& mapId);
Result InsertContactMarker(Logbook& db, const QPoint& at, QString& mapId);

// Deletes the one row; a row that is not there counts as a failure.
Result DeleteMarker(Logbook& db, const QString& mapId);

enum class MarkersToDelete { Contacts, All };
// Deletes the contacts, or every row with the own location.
Result DeleteAllMarkers(Logbook& db, MarkersToDelete which);

// Where the own station and a contact's counter station lie on the map
// picture: the own station by its record (coordinates, else its locator),
// a contact by the locator of its counter station (Transmitter.Position).
// A failed result says why in German: no valid position, a position outside
// the map, or a database error; `at` is left untouched then.
Result OwnStationMapPixel(Logbook& db, QPoint& at);
Result ContactMapPixel(Logbook& db, const QString& qsoId, QPoint& at);

// The contacts of a list (the overview's statement, its filter and order;
// an empty statement means every contact) placed from their locators:
// `pixels` gets one map pixel per place that no contact marker holds yet,
// in the list's order, a place shared by several contacts once.
struct LocatedContacts {
    QList<QPoint> pixels;
    int listed = 0;  // contacts in the list
    int located = 0; // of these, with a valid locator on the map
};
Result LocateListedContacts(Logbook& db, const QSOStatement& listed, LocatedContacts& found);

// Writes a contact marker for every pixel in one transaction: all or none.
// mapIds receives their identifiers, in the pixels' order, once stored.
Result InsertContactMarkers(Logbook& db, const QList<QPoint>& at, QStringList& mapIds);
// Deletes these rows in one transaction; rows already gone are no failure.
Result DeleteMarkers(Logbook& db, const QStringList& mapIds);
