/*
 * Lists, loads, saves, activates and deletes the rows of the Stations table. kStationColumns sets
 * the column order for the update and the insert, and boundValues delivers the values in that same
 * order. Database errors are thrown inside GuardDb and come back as a failed Result. A statement
 * that matches no row throws nothing, so SetStationActive and SaveStation check the affected count
 * themselves. SaveStation takes an empty identifier as a new station and hands the new one back
 * after the insert.
 */
#include "StationRecord.h"

#include "Database.h"
#include "Ids.h"

#include <iterator>

// LoadStationList uses the enum value as index and StationsSortAt goes by position, so each entry
// has to stand at the place of its enum value. The clauses are joined into the SQL as they are.
const StationsSortInfo kStationsSorts[5] = {
    {StationsSort::None, "-", ""},
    {StationsSort::Station, "Station", "ORDER BY Station"},
    {StationsSort::Kanal, "Kanal", "ORDER BY Kanal"},
    {StationsSort::QTH, "QTH", "ORDER BY QTH"},
    {StationsSort::Aktiv, "Aktiv", "ORDER BY Aktiv"},
};

namespace {
// Aktiv is a bool and can't be reached through a QString member pointer. Its null entry keeps the
// column in its place in the order, and loops over the table must test for it before using the
// pointer.
struct StationColumn {
    const char* name;
    QString StationRecord::*field; // null for Aktiv
};
// Column order of the update and of the insert after the key.
const StationColumn kStationColumns[] = {
    {"Station", &StationRecord::Station},
    {"Operator", &StationRecord::Operator},
    {"QTH", &StationRecord::QTH},
    {"Position", &StationRecord::Position},
    {"NN", &StationRecord::NN},
    {"Breite", &StationRecord::Breite},
    {"Laenge", &StationRecord::Laenge},
    {"RST", &StationRecord::RST},
    {"Kanal", &StationRecord::Kanal},
    {"Frequenz", &StationRecord::Frequenz},
    {"Aktiv", nullptr},
    {"Funkgeraet", &StationRecord::Funkgeraet},
    {"Mikrofon", &StationRecord::Mikrofon},
    {"Antenne", &StationRecord::Antenne},
    {"Power", &StationRecord::Power},
    {"Bemerkungen", &StationRecord::Bemerkungen},
};

QString activeText(bool active)
{
    return active ? QStringLiteral("1") : QStringLiteral("0");
}

QString columnList(const char* suffix)
{
    QStringList parts;
    for (const StationColumn& c : kStationColumns)
        parts << QLatin1String(c.name) + QLatin1String(suffix);
    return parts.join(QLatin1Char(','));
}

// One value per column, in the order of columnList; the null entry yields "1" or "0" for Aktiv.
QVariantList boundValues(const StationRecord& record)
{
    QVariantList values;
    for (const StationColumn& c : kStationColumns)
        values << (c.field ? record.*c.field : activeText(record.Aktiv));
    return values;
}

const QString kSaveFailed = QStringLiteral("Die Daten konnten nicht gespeichert werden!");
} // namespace

// An index outside the table, such as -1 or 5, means no sorting.
StationsSort StationsSortAt(int index)
{
    if (index < 0 || index >= int(std::size(kStationsSorts)))
        return StationsSort::None;
    return kStationsSorts[index].sort;
}

// "1" and " 1 " count as active; 0, 2, empty text and NULL don't.
bool IsActiveValue(const QVariant& value)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok && number == 1;
}

Result LoadStationList(Logbook& db, StationsSort sort, QList<StationListRow>& rows)
{
    rows.clear();
    return GuardDb(QStringLiteral("Die Stationen konnten nicht gelesen werden!"), [&] {
        QString sql = QStringLiteral("SELECT * FROM Stations");
        const char* clause = kStationsSorts[int(sort)].clause;
        // The clause of None is empty; the statement then has no ORDER BY, and the order of the
        // rows is up to the engine.
        if (*clause)
            sql += QLatin1Char('\n') + QLatin1String(clause);
        Query q(db, sql);
        q.exec();
        while (q.next()) {
            StationListRow row;
            row.StationsID = q.text("Stations_ID");
            row.Station = q.text("Station");
            row.Operator = q.text("Operator");
            row.Kanal = q.text("Kanal");
            row.Frequenz = q.text("Frequenz");
            row.QTH = q.text("QTH");
            row.Aktiv = IsActiveValue(q.value("Aktiv"));
            // Appended straight to the caller's list, so after an error in a later row the list
            // holds the rows read until then.
            rows << row;
        }
    });
}

Result SetStationActive(Logbook& db, const QString& stationsId, bool active)
{
    const QString what = QStringLiteral("Die Station konnte nicht geändert werden!");
    int changed = 0;
    Result result = GuardDb(what, [&] {
        Query q(db, QStringLiteral("UPDATE Stations SET Aktiv=? WHERE Stations_ID=?"));
        q.bind(activeText(active)).bind(stationsId);
        q.exec();
        changed = q.numRowsAffected();
    });
    // An update that matches nothing is no engine error, so the count is carried out of the lambda
    // and checked here. Setting the value a station already has still counts as one row in SQLite.
    if (result && changed == 0)
        return Result::Fail(WithReason(what, QStringLiteral("Die Station ist nicht mehr vorhanden.")));
    return result;
}

Result DeleteStation(Logbook& db, const QString& stationsId)
{
    return GuardDb(QStringLiteral("Die Station konnte nicht gelöscht werden!"), [&] {
        Transaction transaction(db);
        // The number of deleted rows isn't looked at here, unlike in SetStationActive.
        Execute(db, QStringLiteral("DELETE FROM Stations WHERE Stations_ID=?"), {stationsId});
        transaction.commit();
    });
}

Result LoadStation(Logbook& db, const QString& stationsId, StationRecord& out, bool& found)
{
    out = StationRecord();
    found = false;
    return GuardDb(QStringLiteral("Die Station konnte nicht gelesen werden!"), [&] {
        Query q(db, QStringLiteral("SELECT * FROM Stations WHERE Stations_ID=?"));
        q.bind(stationsId);
        q.exec();
        if (!q.next())
            return;
        found = true;
        // Aktiv has no member pointer and is skipped here; the line after the loop converts it.
        for (const StationColumn& c : kStationColumns)
            if (c.field)
                out.*c.field = q.text(c.name);
        out.Aktiv = IsActiveValue(q.value("Aktiv"));
    });
}

// The values are prepared once for both ways: the update appends the key for its WHERE clause, the
// insert puts the new key in front.
Result SaveStation(Logbook& db, QString& stationsId, const StationRecord& record)
{
    const QVariantList values = boundValues(record);
    if (!stationsId.isEmpty()) {
        int changed = 0;
        Result result = GuardDb(kSaveFailed, [&] {
            Transaction transaction(db);
            {
                // Lives in a block of its own, so that the query object is destroyed before the
                // commit.
                Query q(db, QStringLiteral("UPDATE Stations SET ") + columnList("=?") +
                                QStringLiteral(" WHERE Stations_ID=?"));
                for (const QVariant& v : values)
                    q.bind(v);
                q.bind(stationsId);
                q.exec();
                changed = q.numRowsAffected();
            }
            // Otherwise the transaction ends without a commit. Nothing was thrown in that case, so
            // the Result still looks good, and the check behind the lambda turns it into a
            // failure.
            if (changed == 1)
                transaction.commit();
        });
        if (result && changed != 1)
            return Result::Fail(WithReason(kSaveFailed, QStringLiteral("Die Station ist nicht mehr vorhanden.")));
        return result;
    }
    QString newId;
    // Leaving the lambda early counts as success for GuardDb, so this flag carries the failure to
    // the check below.
    bool noId = false;
    Result result = GuardDb(kSaveFailed, [&] {
        Transaction transaction(db);
        newId = GetNextID(db, QStringLiteral("ST"), QStringLiteral("Stations"), QStringLiteral("Stations_ID"));
        if (newId.isEmpty()) {
            noId = true;
            return;
        }
        // One mark for the key and one for each column: 1 + 16 = 17.
        QString placeholders = QStringLiteral("?");
        for (size_t i = 0; i < std::size(kStationColumns); ++i)
            placeholders += QStringLiteral(",?");
        Execute(db,
                QStringLiteral("INSERT INTO Stations (Stations_ID,") + columnList("") + QStringLiteral(") VALUES (") +
                    placeholders + QLatin1Char(')'),
                QVariantList{newId} + values);
        transaction.commit();
    });
    if (noId)
        return Result::Fail(QStringLiteral("Fehler beim Erstellen der \"Stations_ID\"!\n") + kSaveFailed);
    if (result)
        stationsId = newId; // only once the row exists
    return result;
}
