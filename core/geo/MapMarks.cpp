/*
 * Stores the map window's markers as rows of the Maps table and works out the pixels where the own
 * station and the contacts belong. A position goes from a locator or the station's record to a
 * GeoPoint, then through MapPixelOf to a pixel, which the insert functions can store. Database
 * work runs inside GuardDb, which turns a DbError into a failed Result. What is read or created is
 * collected in locals first and reaches the caller's variables on success alone.
 */
#include "MapMarks.h"

#include "Database.h"
#include "Ids.h"
#include "Maidenhead.h"
#include "MapProjection.h"
#include "OwnStation.h"

#include <QSet>

namespace {
// A position whose text is not an integer counts as 0.
int positionValue(const QVariant& value)
{
    bool ok = false;
    const int n = value.toString().toInt(&ok);
    return ok ? n : 0;
}

// Does the work of both public inserts; `home` chooses the Home flag and the error text. Fetching
// the identifier and writing the row are guarded separately, so that each failure gets its own
// message.
Result insertMarker(Logbook& db, const QPoint& at, bool home, QString& mapId)
{
    QString id;
    Result made = GuardDb(QStringLiteral("Fehler beim Erstellen der \"Map_ID\"!"), [&] {
        id = GetNextID(db, QStringLiteral("MP"), QStringLiteral("Maps"), QStringLiteral("Map_ID"));
    });
    if (!made)
        return made;
    // GetNextID may come back empty without a database error; stopping here keeps a row without an
    // identifier out of the table.
    if (id.isEmpty())
        return Result::Fail(QStringLiteral("Fehler beim Erstellen der \"Map_ID\"!"));
    const QString what = home ? QStringLiteral("Der eigene Standort konnte nicht gespeichert werden.")
                              : QStringLiteral("Die Verbindung konnte nicht gespeichert werden.");
    Result stored = GuardDb(what, [&] {
        Execute(db, QStringLiteral("INSERT INTO Maps (Map_ID, PosX, PosY, Home) VALUES (?, ?, ?, ?)"),
                {id, at.x(), at.y(), home ? QStringLiteral("1") : QStringLiteral("0")});
    });
    if (stored)
        mapId = id;
    return stored;
}
} // namespace

// `found` starts as invisible (0, 0), so a table without an own location is a success that hides
// the marker. After a database error `home` keeps its former value.
Result LoadHomePoint(Logbook& db, THomePoint& home)
{
    THomePoint found;
    Result r = GuardDb(QStringLiteral("Der eigene Standort konnte nicht gelesen werden."), [&] {
        Query q(db, QStringLiteral("SELECT PosX, PosY FROM Maps WHERE Home = ?"));
        q.bind(1);
        q.exec();
        if (q.next()) {
            found.X = positionValue(q.value(0));
            found.Y = positionValue(q.value(1));
            found.Visible = true;
        }
    });
    if (r)
        home = found;
    return r;
}

// A success replaces the former content of `points` instead of adding to it; an error halfway
// through the rows leaves the list as it was.
Result LoadContactPoints(Logbook& db, QList<QPoint>& points)
{
    QList<QPoint> found;
    Result r = GuardDb(QStringLiteral("Die Verbindungen der Karte konnten nicht gelesen werden."), [&] {
        Query q(db, QStringLiteral("SELECT PosX, PosY FROM Maps WHERE Home = ?"));
        q.bind(0);
        q.exec();
        while (q.next())
            found << QPoint(positionValue(q.value(0)), positionValue(q.value(1)));
    });
    if (r)
        points = found;
    return r;
}

Result InsertHomeMarker(Logbook& db, const QPoint& at, QString& mapId)
{
    return insertMarker(db, at, true, mapId);
}

Result InsertContactMarker(Logbook& db, const QPoint& at, QString& mapId)
{
    return insertMarker(db, at, false, mapId);
}

Result DeleteMarker(Logbook& db, const QString& mapId)
{
    const QString what = QStringLiteral("Fehler beim Löschen der letzten Verbindung!");
    int deleted = 0;
    Result r = GuardDb(what, [&] {
        Transaction t(db);
        Query q(db, QStringLiteral("DELETE FROM Maps WHERE Map_ID = ?"));
        q.bind(mapId);
        q.exec();
        deleted = q.numRowsAffected();
        // The commit comes only when exactly one row went. With 0 rows, or more than one, the
        // transaction ends without it, and the check below turns the successful statement into a
        // failure.
        if (deleted == 1)
            t.commit();
    });
    if (r && deleted != 1)
        return Result::Fail(what);
    return r;
}

Result DeleteAllMarkers(Logbook& db, MarkersToDelete which)
{
    return GuardDb(QStringLiteral("Fehler beim Löschen der Verbindungen!"), [&] {
        Transaction t(db);
        if (which == MarkersToDelete::All) {
            Execute(db, QStringLiteral("DELETE FROM Maps"));
        } else {
            Execute(db, QStringLiteral("DELETE FROM Maps WHERE Home = ?"), {0});
        }
        t.commit();
    });
}

// Three failures are kept apart here: the statement failed (`r`), it ran but gave no position
// (`known` is false), or the position lies off the picture. `at` is written after the last of
// these checks.
Result OwnStationMapPixel(Logbook& db, QPoint& at)
{
    GeoPoint home;
    bool known = false;
    Result r = GuardDb(QStringLiteral("Der eigene Standort konnte nicht gelesen werden."),
                       [&] { known = ReadOwnStationPoint(db, home); });
    if (!r)
        return r;
    if (!known)
        return Result::Fail(QStringLiteral("Der eigene Standort hat weder gültige Koordinaten noch einen gültigen "
                                           "QTH-Locator."));
    QPoint pixel;
    if (!MapPixelOf(home, pixel))
        return Result::Fail(QStringLiteral("Der eigene Standort liegt außerhalb der Karte."));
    at = pixel;
    return Result::Ok();
}

Result ContactMapPixel(Logbook& db, const QString& qsoId, QPoint& at)
{
    QString locator;
    // Tells a contact without a Transmitter row from one whose locator is empty; both leave
    // `locator` empty but need different messages.
    bool found = false;
    Result r = GuardDb(QStringLiteral("Die Verbindung konnte nicht gelesen werden."), [&] {
        Query q(db, QStringLiteral("SELECT Position FROM Transmitter WHERE QSO_ID = ?"));
        q.bind(qsoId);
        q.exec();
        if (q.next()) {
            found = true;
            locator = q.text("Position");
        }
    });
    if (!r)
        return r;
    if (!found)
        return Result::Fail(QStringLiteral("Die Verbindung ist nicht mehr im Logbuch."));
    GeoPoint point;
    if (!LocatorToPoint(locator, point))
        return Result::Fail(QStringLiteral("Die Verbindung hat keinen gültigen QTH-Locator."));
    QPoint pixel;
    if (!MapPixelOf(point, pixel))
        return Result::Fail(
            QStringLiteral("Der QTH-Locator %1 der Verbindung liegt außerhalb der Karte.").arg(locator.trimmed()));
    at = pixel;
    return Result::Ok();
}

// Runs the list's statement again with only the locator selected and turns each row into a pixel.
// The stored contact markers and the pixels already found share one set, which keeps a place from
// being returned twice.
Result LocateListedContacts(Logbook& db, const QSOStatement& listed, LocatedContacts& found)
{
    // The list's own joins, conditions and order, with the locator alone.
    QStringList lines{QStringLiteral("SELECT t.Position")};
    // Everything before the first line that begins with "FROM " is replaced: "SELECT a", "FROM QSO
    // ...", "WHERE b = ?" becomes "SELECT t.Position", "FROM QSO ...", "WHERE b = ?". The lines
    // taken over must therefore name the Transmitter table `t`, as the fallback does.
    qsizetype from = 0;
    while (from < listed.lines.size() && !listed.lines[from].startsWith(QLatin1String("FROM ")))
        ++from;
    if (from < listed.lines.size())
        lines << listed.lines.mid(from);
    else
        lines << QStringLiteral("FROM QSO") << QStringLiteral("LEFT JOIN Transmitter t USING(QSO_ID)");
    // The values belong to placeholders in the lines taken over. The fallback has no placeholders,
    // so nothing may be bound to it.
    const QStringList values = from < listed.lines.size() ? listed.values : QStringList();
    LocatedContacts result;
    QSet<quint64> taken;
    // Packs x into the upper and y into the lower 32 bits. The step through quint32 keeps a
    // negative y from spilling its sign bits into the half of x.
    const auto key = [](const QPoint& p) { return (quint64(quint32(p.x())) << 32) | quint32(p.y()); };
    Result r = GuardDb(QStringLiteral("Die Verbindungen der Liste konnten nicht gelesen werden."), [&] {
        Query marks(db, QStringLiteral("SELECT PosX, PosY FROM Maps WHERE Home = ?"));
        marks.bind(0);
        marks.exec();
        while (marks.next())
            taken.insert(key(QPoint(positionValue(marks.value(0)), positionValue(marks.value(1)))));
        Query q(db, lines.join(QLatin1Char('\n')));
        for (const QString& v : values)
            q.bind(v);
        q.exec();
        while (q.next()) {
            // The three results count different things: four listed contacts, one with an
            // unreadable locator and three on the same free pixel, give listed 4, located 3 and
            // one entry in `pixels`.
            ++result.listed;
            GeoPoint point;
            QPoint pixel;
            if (!LocatorToPoint(q.value(0).toString(), point) || !MapPixelOf(point, pixel))
                continue;
            ++result.located;
            if (!taken.contains(key(pixel))) {
                taken.insert(key(pixel));
                result.pixels << pixel;
            }
        }
    });
    if (r)
        found = result;
    return r;
}

// An empty list is a success that stores nothing and empties `mapIds`.
Result InsertContactMarkers(Logbook& db, const QList<QPoint>& at, QStringList& mapIds)
{
    QStringList ids;
    Result r = GuardDb(QStringLiteral("Die Verbindungen konnten nicht auf der Karte gespeichert werden."), [&] {
        Transaction t(db);
        // Numbers follow the highest one, as GetNextID counts.
        const QString first = GetNextID(db, QStringLiteral("MP"), QStringLiteral("Maps"), QStringLiteral("Map_ID"));
        // Drops the two letters "MP" and goes on counting in memory, so GetNextID is asked once
        // for the whole list. If it gives number 12, three pixels get 12, 13 and 14 in their
        // order.
        qint64 number = first.mid(2).toLongLong();
        for (const QPoint& p : at) {
            const QString id = FormatID(QStringLiteral("MP"), QString::number(number++));
            Execute(db, QStringLiteral("INSERT INTO Maps (Map_ID, PosX, PosY, Home) VALUES (?, ?, ?, ?)"),
                    {id, p.x(), p.y(), QStringLiteral("0")});
            ids << id;
        }
        t.commit();
    });
    if (r)
        mapIds = ids;
    return r;
}

// Unlike DeleteMarker this doesn't look at the number of deleted rows, so an identifier without a
// row doesn't stop the others from being deleted.
Result DeleteMarkers(Logbook& db, const QStringList& mapIds)
{
    return GuardDb(QStringLiteral("Fehler beim Löschen der Verbindungen!"), [&] {
        Transaction t(db);
        for (const QString& id : mapIds)
            Execute(db, QStringLiteral("DELETE FROM Maps WHERE Map_ID = ?"), {id});
        t.commit();
    });
}
