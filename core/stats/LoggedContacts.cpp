/*
 * Finds contacts by the call key of their counter station and words the worked-before line.
 * LoadContactsByKeys does the list look-ups: LoadWorkedBefore passes it one key, other callers
 * several keys with a test on the station text. LoadWorkedSummary asks SQLite for the count and
 * the newest contact instead of loading the list, and its order (date key, time, id) has to stay
 * the same as the list's sort. WorkedBeforeText and WorkedBeforeTexts then format that summary
 * through workedText without touching the database.
 */
#include "LoggedContacts.h"

#include "Database.h"
#include "Divisions.h"
#include "Formats.h"
#include "Ids.h"
#include "Maidenhead.h"
#include "OwnStation.h"

#include <algorithm>

namespace {

QString displayDate(const QString& stored)
{
    QDate date;
    return TryParseDate(stored, date) ? date.toString(QStringLiteral("dd.MM.yyyy")) : stored;
}

// The sort key of a contact: its date key, then its stored time.
struct Keyed {
    QString dateKey;
    QString zeit;
    LoggedContact contact;
};

} // namespace

QByteArray DateKey(const QByteArray& stored)
{
    auto digit = [&stored](int i) { return stored[i] >= '0' && stored[i] <= '9'; };
    // The length test comes first because the digit tests index up to position 9. Text after the
    // date is dropped: "05.03.2024 18:30" gives "2024-03-05". Digits are checked but not their
    // range, so the result is good for ordering, not proof of a real date.
    if (stored.size() >= 10 && digit(0) && digit(1) && stored[2] == '.' && digit(3) && digit(4) && stored[5] == '.' &&
        digit(6) && digit(7) && digit(8) && digit(9))
        return stored.mid(6, 4) + '-' + stored.mid(3, 2) + '-' + stored.mid(0, 2);
    return stored;
}

QString DateKeySql()
{
    // Has to give the same result as DateKey above, so change both together. `Datum` is
    // unqualified, so a statement using this may read only one table with such a column. The outer
    // brackets let callers append operators such as || or GLOB.
    return QStringLiteral("(CASE WHEN Datum GLOB '[0-9][0-9].[0-9][0-9].[0-9][0-9][0-9][0-9]*' "
                          "THEN substr(Datum,7,4)||'-'||substr(Datum,4,2)||'-'||substr(Datum,1,2) "
                          "ELSE Datum END)");
}

Result LoadContactsByKeys(Logbook& db, const QStringList& keys, const QString& excludeQsoId,
                          const std::function<bool(const QString& station)>& accept, QList<LoggedContact>& out)
{
    // Cleared before the read, so a failure leaves an empty list rather than old contacts.
    out.clear();
    QList<Keyed> found;
    Result result = GuardDb(QStringLiteral("Die früheren Verbindungen konnten nicht gelesen werden."), [&] {
        // The key expression names the counter station's column as the
        // index does, so that the index serves the look-up.
        const QString sql = QStringLiteral("SELECT Q.QSO_ID AS QSO_ID,Q.Datum AS Datum,Q.Zeit AS Zeit,Q.Kanal AS Kanal,"
                                           "Q.QSL AS QSL,T.Station AS Station,T.Operator AS Operator,T.QTH AS QTH,"
                                           "T.Land AS Land,T.Position AS Position,C.Front AS Front,C.Back AS Back,") +
                            DateKeySql() +
                            QStringLiteral(" AS DateKey FROM Transmitter T JOIN QSO Q ON Q.QSO_ID=T.QSO_ID "
                                           "LEFT JOIN Cards C ON C.QSO_ID=Q.QSO_ID WHERE ") +
                            CallKeySql() + QStringLiteral("=? AND T.QSO_ID<>?");
        for (const QString& key : keys) {
            // An empty key would match stations without a usable call, so it is skipped.
            if (key.isEmpty())
                continue;
            Query q(db, sql);
            q.bind(key).bind(excludeQsoId);
            q.exec();
            while (q.next()) {
                Keyed k;
                LoggedContact& c = k.contact;
                c.Station = q.text("Station");
                // Tested before the other columns are read, so a rejected row costs little.
                if (accept && !accept(c.Station))
                    continue;
                k.dateKey = q.text("DateKey");
                k.zeit = q.text("Zeit");
                c.qsoId = q.text("QSO_ID");
                c.datum = displayDate(q.text("Datum"));
                c.zeit = DBTimeToDisplay(k.zeit);
                c.kanal = q.text("Kanal");
                c.Operator = q.text("Operator");
                c.QTH = q.text("QTH");
                c.Land = q.text("Land");
                c.Position = q.text("Position");
                // Without a card row the LEFT JOIN gives NULL for Front and Back, which reads as
                // empty text here.
                c.confirmed =
                    q.text("QSL") == QLatin1String("1") || !q.text("Front").isEmpty() || !q.text("Back").isEmpty();
                found << k;
            }
        }
    });
    if (!result)
        return result;
    // Sorted after all keys are read, since each look-up brings its own rows. Date and time
    // compare as text, largest first; the id settles ties so the order is the same on each load.
    std::stable_sort(found.begin(), found.end(), [](const Keyed& a, const Keyed& b) {
        if (a.dateKey != b.dateKey)
            return a.dateKey > b.dateKey;
        if (a.zeit != b.zeit)
            return a.zeit > b.zeit;
        return a.contact.qsoId > b.contact.qsoId;
    });
    out.reserve(found.size());
    for (const Keyed& k : found)
        out << k.contact;
    return Result::Ok();
}

Result LoadWorkedBefore(Logbook& db, const QString& call, const QString& excludeQsoId, QList<LoggedContact>& out)
{
    out.clear();
    const QString key = CallKey(call);
    if (key.isEmpty())
        return Result::Ok();
    // The null function means no test on the station text: all spellings that share the key are
    // accepted.
    return LoadContactsByKeys(db, {key}, excludeQsoId, nullptr, out);
}

Result LoadWorkedSummary(Logbook& db, const QString& call, const QString& excludeQsoId, WorkedSummary& out)
{
    out = WorkedSummary();
    const QString key = CallKey(call);
    if (key.isEmpty())
        return Result::Ok();
    return GuardDb(QStringLiteral("Die früheren Verbindungen konnten nicht gelesen werden."), [&] {
        // With a single max() SQLite takes the other columns from the row
        // that holds the maximum: the newest contact (as the list orders).
        Query q(db, QStringLiteral("SELECT count(*) AS N,max(") + DateKeySql() +
                        QStringLiteral(
                            "||' '||Q.Zeit||' '||Q.QSO_ID) AS Newest,Q.Datum AS Datum,Q.Kanal AS Kanal"
                            ",T.Position AS Position FROM Transmitter T JOIN QSO Q ON Q.QSO_ID=T.QSO_ID WHERE ") +
                        CallKeySql() + QStringLiteral("=? AND T.QSO_ID<>?"));
        q.bind(key).bind(excludeQsoId);
        q.exec();
        if (!q.next())
            return;
        out.count = q.value("N").toInt();
        // The aggregate returns a row even when nothing matches, with a count of 0 and NULL in the
        // plain columns, so those are read only for a positive count.
        if (out.count > 0) {
            out.lastDatum = displayDate(q.text("Datum"));
            out.lastKanal = q.text("Kanal");
            const QString locator = q.text("Position").trimmed().toUpper();
            GeoPoint contact;
            GeoPoint home;
            // The own station is looked up only once the locator has proved valid. If either point
            // fails, lastLocator and distanceKm keep their defaults together.
            if (LocatorToPoint(locator, contact) && ReadOwnStationPoint(db, home)) {
                out.lastLocator = locator;
                out.distanceKm = DistanceKm(home, contact);
            }
        }
    });
}

namespace {
// Each step keeps the cuts of the one before it: Short abbreviates the words, NoDivisionName also
// drops the name, NoLocator also drops locator and distance.
enum class Words { Whole, Short, NoDivisionName, NoLocator };

QString workedText(const WorkedSummary& summary, const QString& call, Words words)
{
    const bool whole = words == Words::Whole;
    // Null when the call names no division; the division part then stays empty and its separator
    // is left out below.
    const Division* d = FindDivision(DivisionOfCall(call));
    QString division;
    if (d)
        division = whole                   ? QStringLiteral("Division %1 %2").arg(d->number).arg(DivisionCaption(*d))
                   : words == Words::Short ? QStringLiteral("Div. %1 %2").arg(d->number).arg(DivisionCaption(*d))
                                           : QStringLiteral("Div. %1").arg(d->number);
    // A summary that was never filled has a count of 0 and so also reads as a new station.
    if (summary.count <= 0)
        return division.isEmpty() ? QString() : QStringLiteral("Neu · ") + division;
    QString text =
        whole ? QStringLiteral("%1 × gearbeitet").arg(summary.count) : QStringLiteral("%1 ×").arg(summary.count);
    if (!summary.lastDatum.isEmpty())
        text += QStringLiteral(", zuletzt ") + summary.lastDatum;
    if (!summary.lastKanal.isEmpty())
        text += (whole ? QStringLiteral(", Kanal ") : QStringLiteral(", K. ")) + summary.lastKanal;
    if (!summary.lastLocator.isEmpty() && summary.distanceKm >= 0 && words != Words::NoLocator)
        text += QStringLiteral(", %1 %2").arg(summary.lastLocator, KmText(summary.distanceKm));
    if (!division.isEmpty())
        text += QStringLiteral(" · ") + division;
    return text;
}
} // namespace

QString WorkedBeforeText(const WorkedSummary& summary, const QString& call)
{
    return workedText(summary, call, Words::Whole);
}

QStringList WorkedBeforeTexts(const WorkedSummary& summary, const QString& call)
{
    QStringList texts;
    for (Words words : {Words::Whole, Words::Short, Words::NoDivisionName, Words::NoLocator}) {
        const QString text = workedText(summary, call, words);
        // Steps that change nothing are dropped: without a locator the last two texts are equal,
        // and for a new station too. A new station whose call names no division gives a list with
        // one empty text.
        if (!texts.contains(text))
            texts << text;
    }
    return texts;
}
