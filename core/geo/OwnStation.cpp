/*
 * Reads the Home row with the fixed identifier HM000001 and has OwnStationPoint turn its texts
 * into a position.
 */
#include "OwnStation.h"

#include "Database.h"

bool ReadOwnStationPoint(const Logbook& db, GeoPoint& home)
{
    Query q(db, QStringLiteral("SELECT Breite,Laenge,Position FROM Home WHERE Home_ID=?"));
    q.bind(QStringLiteral("HM000001"));
    q.exec();
    if (!q.next())
        return false;
    return OwnStationPoint(q.text("Breite"), q.text("Laenge"), q.text("Position"), home);
}
