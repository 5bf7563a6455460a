/*
 * Computes the logbook statistics: months, opening times, channels and modes, rankings, farthest
 * contacts and a summary. Most numbers come through runGrouped, which works out a few named values
 * per contact in scope, groups them in SQLite and hands the result rows to a callback. The
 * callbacks do what SQL cannot, such as deriving divisions from calls and distances from locators.
 * Each loader resets its output, gathers into local data inside GuardDb and copies that over only
 * on success, so a failure leaves default values instead of half a result.
 */
#include "Statistics.h"

#include "Divisions.h"
#include "Domain.h"
#include "Ids.h"
#include "LoggedContacts.h"
#include "Maidenhead.h"
#include "OwnStation.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace {
const QString kReadFailed = QStringLiteral("Die Statistik konnte nicht aus dem Logbuch gelesen werden.");

// A contact is confirmed by its QSL mark or a linked card picture; DX and
// QSL values that are not numbers count as 0. The cards with a picture are
// read once into the engine's own list for the statement, which is much
// quicker than a look-up in the file for every contact.
const QString kConfirmedSql =
    QStringLiteral("(CAST(QSL AS INTEGER)<>0 OR QSO.QSO_ID IN (SELECT QSO_ID FROM Cards WHERE Front<>'' OR Back<>''))");
// Comparisons give 1 or 0 in SQLite, so SUM over this expression counts the DX contacts.
const QString kDxSql = QStringLiteral("(CAST(DX AS INTEGER)<>0)");

// The date as "yyyy-mm-dd" (both stored forms), checked to look like one.
QString dateKeyValid()
{
    // The pattern is looser than a calendar: months 00 and 13 to 19 pass it, so code that uses the
    // month checks for 1 to 12 again. A NULL date gives NULL, which a CASE treats as no match.
    return DateKeySql() + QStringLiteral(" GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'");
}

// Whether a statement reads the counter station: the filter's search looks
// there, and so does every column named "t.…"; the others read QSO alone.
enum class Counter { NotRead, Read };

// Works out `perContact` (named values) for every contact in scope, then
// groups them: "SELECT <grouped> FROM (…) <tail>". The engine sorts only
// the few values worked out, not the rows they come from, which halves the
// time of a grouping over a million contacts ("LIMIT -1" keeps the two
// steps apart). Every row of the result goes to `row`.
template <class Row>
void runGrouped(const Logbook& db, const StatsScope& scope, const QString& perContact, const QString& grouped,
                const QString& tail, Counter counter, Row&& row)
{
    QStringList values;
    // A filter's search text refers to the counter station, so it forces the join even when the
    // caller's own values do not need it. The LEFT JOIN keeps contacts without a Transmitter row;
    // their "t." columns are NULL.
    const bool join = counter == Counter::Read || (scope.useFilter && !scope.filter.searchText.isEmpty());
    QStringList lines{QStringLiteral("SELECT ") + grouped + QStringLiteral(" FROM (SELECT ") + perContact,
                      join ? QStringLiteral("FROM QSO LEFT JOIN Transmitter t USING(QSO_ID)")
                           : QStringLiteral("FROM QSO")};
    if (scope.useFilter)
        lines << BuildQSOFilterCondition(scope.filter, scope.now, values);
    lines << QStringLiteral("LIMIT -1)") << tail;
    Query q(db, lines.join(QLatin1Char('\n')));
    // Only the filter's values are bound, so the SQL pieces passed in by callers must not contain
    // placeholders of their own.
    for (const QString& v : values)
        q.bind(v);
    q.exec();
    while (q.next())
        row(q);
}

int toInt(const QVariant& v)
{
    // SUM gives NULL when there is nothing to add, for example in an empty logbook; that counts as
    // 0.
    return v.isNull() ? 0 : int(v.toLongLong());
}

bool byCount(const CountRow& a, const CountRow& b)
{
    // Largest count first; equal counts go by caption, which therefore has to be set before
    // sorting.
    if (a.count != b.count)
        return a.count > b.count;
    return a.caption < b.caption;
}

// Contacts and confirmed ones per division of the counter station's call,
// from a count per station text.
QHash<int, CountRow> divisionsOfStations(const Logbook& db, const StatsScope& scope)
{
    QHash<int, CountRow> byDivision;
    runGrouped(db, scope, QStringLiteral("t.Station AS S,") + kConfirmedSql + QStringLiteral(" AS C"),
               QStringLiteral("S,COUNT(*),SUM(C)"), QStringLiteral("GROUP BY S"), Counter::Read, [&](const Query& q) {
                   // Grouping by station text first means a division is worked out once per
                   // distinct text, not once per contact.
                   const int number = DivisionOfCall(q.value(0).toString());
                   if (number == 0)
                       return;
                   CountRow& row = byDivision[number];
                   // Added up rather than assigned, because many station texts lead to the same
                   // division.
                   row.count += toInt(q.value(1));
                   row.confirmed += toInt(q.value(2));
               });
    return byDivision;
}

// The distance of every distinct locator in scope, computed once each.
struct LocatorDistances {
    struct Entry {
        QString locator; // as grouped: trimmed, upper case
        double km;
        int count;
    };
    QList<Entry> valid; // farthest first
    // Both numbers count contacts, not distinct locators.
    int without = 0;
    int invalid = 0;
};

// `home` may be null when the own position is unknown: the contacts without a locator or with an
// invalid one are still counted, but `valid` stays empty.
LocatorDistances locatorDistances(const Logbook& db, const StatsScope& scope, const GeoPoint* home)
{
    LocatorDistances d;
    runGrouped(db, scope, QStringLiteral("upper(trim(t.Position)) AS Loc"), QStringLiteral("Loc,COUNT(*)"),
               QStringLiteral("GROUP BY Loc"), Counter::Read, [&](const Query& q) {
                   const QString loc = q.value(0).toString();
                   const int count = toInt(q.value(1));
                   GeoPoint p;
                   // A missing counter station or a NULL position arrives here as empty text, so
                   // it counts as "without", not as invalid.
                   if (loc.isEmpty())
                       d.without += count;
                   else if (!LocatorToPoint(loc, p))
                       d.invalid += count;
                   else if (home)
                       d.valid.append({loc, DistanceKm(*home, p), count});
               });
    // Callers rely on this order: the ODX list takes locators from the front, and the summary
    // reads the first entry as the longest distance. The locator settles equal distances.
    std::sort(d.valid.begin(), d.valid.end(),
              [](const auto& a, const auto& b) { return a.km != b.km ? a.km > b.km : a.locator < b.locator; });
    return d;
}
} // namespace

int OpeningStats::maxCell(bool dxOnly) const
{
    int m = 0;
    for (const auto& row : dxOnly ? dx : all)
        m = std::max(m, *std::max_element(row.begin(), row.end()));
    return m;
}

Result LoadMonthlyStats(const Logbook& db, const StatsScope& scope, MonthlyStats& out)
{
    out = MonthlyStats();
    MonthlyStats read;
    Result r = GuardDb(kReadFailed, [&] {
        runGrouped(db, scope,
                   QStringLiteral("CASE WHEN ") + dateKeyValid() + QStringLiteral(" THEN substr(") + DateKeySql() +
                       QStringLiteral(",1,7) END AS Ym,") + kDxSql + QStringLiteral(" AS D"),
                   QStringLiteral("Ym,COUNT(*),SUM(D)"), QStringLiteral("GROUP BY Ym ORDER BY Ym"), Counter::NotRead,
                   [&](const Query& q) {
                       const QString ym = q.value(0).toString();
                       if (ym.isEmpty()) {
                           read.undated += toInt(q.value(1));
                           return;
                       }
                       const int year = ym.left(4).toInt();
                       const int month = ym.mid(5, 2).toInt();
                       // Months such as 00 or 13 pass the date pattern. They are counted as
                       // undated before they can upset the month arithmetic.
                       if (month < 1 || month > 12) {
                           read.undated += toInt(q.value(1));
                           return;
                       }
                       // The months between without contacts.
                       while (!read.months.isEmpty()) {
                           const MonthCount& last = read.months.constLast();
                           const int next = last.year * 12 + last.month; // the month after, 0-based
                           // Months are compared as year * 12 + (month - 1). After November 2023,
                           // `next` is 2023 * 12 + 11 = 24287, and February 2024 is 24289. So
                           // 24287 is added as December 2023 and 24288 as January 2024; then
                           // `next` is 24289 and the loop stops.
                           if (next >= year * 12 + month - 1)
                               break;
                           // next / 12 gives the year and next % 12 the month from 0, so December
                           // rolls over into January of the next year: 24288 is 2024 and 0, month
                           // 1.
                           read.months.append({next / 12, next % 12 + 1, 0, 0});
                       }
                       read.months.append({year, month, toInt(q.value(1)), toInt(q.value(2))});
                   });
    });
    if (r)
        out = read;
    return r;
}

Result LoadOpeningStats(const Logbook& db, const StatsScope& scope, OpeningStats& out)
{
    out = OpeningStats();
    OpeningStats read;
    Result r = GuardDb(kReadFailed, [&] {
        runGrouped(db, scope,
                   QStringLiteral("CASE WHEN ") + dateKeyValid() + QStringLiteral(" THEN CAST(substr(") + DateKeySql() +
                       QStringLiteral(",6,2) AS INTEGER) END AS Mo,"
                                      "CASE WHEN Zeit GLOB '[0-2][0-9]:*' THEN CAST(substr(Zeit,1,2) AS INTEGER) "
                                      "END AS Hr,") +
                       kDxSql + QStringLiteral(" AS D"),
                   QStringLiteral("Mo,Hr,COUNT(*),SUM(D)"), QStringLiteral("GROUP BY Mo,Hr"), Counter::NotRead,
                   [&](const Query& q) {
                       const int month = q.value(0).isNull() ? 0 : toInt(q.value(0));
                       const int hour = q.value(1).isNull() ? -1 : toInt(q.value(1));
                       // A contact needs both a usable month and a usable hour. If either is
                       // missing it goes to `untimed`, so the grid and `untimed` together cover
                       // all contacts in scope.
                       if (month < 1 || month > 12 || hour < 0 || hour > 23) {
                           read.untimed += toInt(q.value(2));
                           return;
                       }
                       // Plain assignment is enough, because GROUP BY Mo,Hr returns a pair of
                       // integers once. March at 07 lands in all[2][7].
                       read.all[size_t(month - 1)][size_t(hour)] = toInt(q.value(2));
                       read.dx[size_t(month - 1)][size_t(hour)] = toInt(q.value(3));
                   });
    });
    if (r)
        out = read;
    return r;
}

Result LoadChannelModeStats(const Logbook& db, const StatsScope& scope, ChannelModeStats& out)
{
    out = ChannelModeStats();
    // Indexed by the channel number itself, so slot 0 stays unused.
    std::array<CountRow, 81> channels; // index = channel 1–80
    std::array<CountRow, ModeCount> modes;
    Result r = GuardDb(kReadFailed, [&] {
        runGrouped(db, scope, QStringLiteral("Kanal AS K,Mode AS M,") + kConfirmedSql + QStringLiteral(" AS C"),
                   QStringLiteral("K,M,COUNT(*),SUM(C)"), QStringLiteral("GROUP BY K,M"), Counter::NotRead,
                   [&](const Query& q) {
                       const int count = toInt(q.value(2));
                       const int confirmed = toInt(q.value(3));
                       bool ok = false;
                       const int channel = q.value(0).toString().toInt(&ok);
                       // Channel and mode are judged separately: a contact with an unusable
                       // channel still counts for its mode, and the other way round.
                       if (ok && channel >= 1 && channel <= 80) {
                           // Added up, since a channel comes back once per mode, and texts such as
                           // "7" and "07" are separate groups for the same channel.
                           channels[size_t(channel)].count += count;
                           channels[size_t(channel)].confirmed += confirmed;
                       }
                       const int mode = q.value(1).toString().toInt(&ok);
                       if (ok && mode >= 0 && mode < ModeCount) {
                           modes[size_t(mode)].count += count;
                           modes[size_t(mode)].confirmed += confirmed;
                       }
                   });
    });
    if (!r)
        return r;
    // Going through the array in order lists the channels by number, not by count, and leaves out
    // those without contacts.
    for (int c = 1; c <= 80; ++c) {
        if (channels[size_t(c)].count > 0) {
            channels[size_t(c)].caption = QString::number(c);
            out.channels << channels[size_t(c)];
        }
    }
    for (int m = 0; m < ModeCount; ++m) {
        if (modes[size_t(m)].count > 0) {
            modes[size_t(m)].caption = ItemText(kModeNames, m);
            out.modes << modes[size_t(m)];
        }
    }
    return r;
}

Result LoadCountryRanking(const Logbook& db, const StatsScope& scope, RankingStats& out)
{
    out = RankingStats();
    RankingStats read;
    Result r = GuardDb(kReadFailed, [&] {
        runGrouped(db, scope, QStringLiteral("trim(t.Land) AS L,") + kConfirmedSql + QStringLiteral(" AS C"),
                   QStringLiteral("L,COUNT(*),SUM(C)"), QStringLiteral("GROUP BY L"), Counter::Read,
                   [&](const Query& q) {
                       const QString land = q.value(0).toString();
                       // Contacts without a country are left out of the ranking and of the number
                       // of countries worked.
                       if (!land.isEmpty())
                           read.rows.append({land, toInt(q.value(1)), toInt(q.value(2))});
                   });
    });
    if (!r)
        return r;
    // Taken before the list is cut to RankingSize, so it counts all countries and not just the
    // ones shown.
    read.worked = int(read.rows.size());
    std::sort(read.rows.begin(), read.rows.end(), byCount);
    // mid() returns what there is when the list is shorter than RankingSize.
    read.rows = read.rows.mid(0, RankingSize);
    out = read;
    return r;
}

Result LoadDivisionRanking(const Logbook& db, const StatsScope& scope, RankingStats& out)
{
    out = RankingStats();
    QHash<int, CountRow> divisions;
    Result r = GuardDb(kReadFailed, [&] { divisions = divisionsOfStations(db, scope); });
    if (!r)
        return r;
    RankingStats read;
    for (auto it = divisions.begin(); it != divisions.end(); ++it) {
        CountRow row = it.value();
        const Division* division = FindDivision(it.key());
        // The caption is also the tie-breaker in byCount and compares as text: with equal counts,
        // a caption starting with "10" comes before one starting with "9". A number without a list
        // entry is shown alone.
        row.caption = QString::number(it.key()) + (division ? QLatin1Char(' ') + division->name : QString());
        read.rows << row;
    }
    read.worked = int(read.rows.size());
    std::sort(read.rows.begin(), read.rows.end(), byCount);
    read.rows = read.rows.mid(0, RankingSize);
    out = read;
    return r;
}

Result LoadOdxStats(const Logbook& db, const StatsScope& scope, OdxStats& out)
{
    out = OdxStats();
    OdxStats read;
    Result r = GuardDb(kReadFailed, [&] {
        GeoPoint home;
        read.homeKnown = ReadOwnStationPoint(db, home);
        // Without an own position the null pointer still yields the two locator counts for the
        // result, while no distances are worked out.
        const LocatorDistances d = locatorDistances(db, scope, read.homeKnown ? &home : nullptr);
        read.withoutLocator = d.without;
        read.invalidLocator = d.invalid;
        // The farthest locators that hold at least OdxSize contacts, then
        // their contacts.
        QHash<QString, double> kmOf;
        int covered = 0;
        // Locators come farthest first, so no contact outside the chosen ones can be farther than
        // those inside. If OdxSize were 10 and the first locators held 4, 5 and 3 contacts,
        // `covered` would go 4, 9, 12 and the fourth locator would be left out.
        for (const auto& e : d.valid) {
            if (covered >= OdxSize)
                break;
            kmOf.insert(e.locator, e.km);
            covered += e.count;
        }
        // Leaves only the lambda, and `read` still carries the locator counts. It also avoids a
        // query with an empty IN list.
        if (kmOf.isEmpty())
            return;
        QStringList marks;
        for (int i = 0; i < kmOf.size(); ++i)
            marks << QStringLiteral("?");
        QStringList values;
        QStringList lines{QStringLiteral("SELECT Datum,Zeit,t.Station,t.Position,upper(trim(t.Position)) AS Loc"),
                          QStringLiteral("FROM QSO LEFT JOIN Transmitter t USING(QSO_ID)")};
        if (scope.useFilter)
            lines << BuildQSOFilterCondition(scope.filter, scope.now, values);
        // With a filter, its condition is the third line and already opens the WHERE, so the
        // locator test joins it with AND; otherwise the test opens the WHERE itself.
        lines << (lines.size() > 2 ? QStringLiteral("AND ") : QStringLiteral("WHERE ")) +
                     QStringLiteral("upper(trim(t.Position)) IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        Query q(db, lines.join(QLatin1Char('\n')));
        for (const QString& v : values)
            q.bind(v);
        // The filter's values are bound first because their placeholders come before the IN list.
        // The hash's own order does not matter, as IN ignores order.
        for (auto it = kmOf.cbegin(); it != kmOf.cend(); ++it)
            q.bind(it.key());
        q.exec();
        QList<std::pair<QString, OdxContact>> found; // sort key: the date as "yyyy-mm-dd"
        while (q.next()) {
            OdxContact c;
            const QByteArray key = DateKey(q.text("Datum").toUtf8());
            c.datum = DBDateToDisplay(QString::fromUtf8(key));
            c.zeit = DBTimeToDisplay(q.text("Zeit"));
            c.station = q.value(2).toString();
            // Trimmed but left in its stored letter case; the distance is looked up by Loc, which
            // is formed the same way as the keys of kmOf.
            c.locator = q.value(3).toString().trimmed();
            c.km = kmOf.value(q.text("Loc"));
            found.append({QString::fromUtf8(key) + c.zeit, c});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            // Equal distances are common, since contacts with one locator share its distance;
            // among them the earliest date and time comes first.
            return a.second.km != b.second.km ? a.second.km > b.second.km : a.first < b.first;
        });
        // The chosen locators can hold more than OdxSize contacts, so the list is cut here after
        // sorting.
        for (int i = 0; i < found.size() && i < OdxSize; ++i)
            read.contacts << found.at(i).second;
    });
    if (r)
        out = read;
    return r;
}

Result LoadSummaryStats(const Logbook& db, const StatsScope& scope, SummaryStats& out)
{
    out = SummaryStats();
    SummaryStats read;
    Result r = GuardDb(kReadFailed, [&] {
        runGrouped(db, scope,
                   QStringLiteral("CASE WHEN ") + dateKeyValid() + QStringLiteral(" THEN substr(") + DateKeySql() +
                       QStringLiteral(",1,10) END AS Dk,NULLIF(trim(t.Land),'') AS L,") + kConfirmedSql +
                       QStringLiteral(" AS C"),
                   QStringLiteral("COUNT(*),COUNT(DISTINCT Dk),COUNT(DISTINCT L),SUM(C)"), QString(), Counter::Read,
                   [&](const Query& q) {
                       read.contacts = toInt(q.value(0));
                       read.days = toInt(q.value(1));
                       read.countries = toInt(q.value(2));
                       read.confirmed = toInt(q.value(3));
                   });
        // Each call's division and each locator's distance once: two small
        // groupings are quicker than one by call and locator together,
        // which would be nearly one group per contact.
        QSet<int> divisions;
        runGrouped(db, scope, QStringLiteral("t.Station AS S"), QStringLiteral("S"), QStringLiteral("GROUP BY S"),
                   Counter::Read, [&](const Query& q) {
                       // Zero means that the call names no division; the set merges the different
                       // calls of one division.
                       if (const int number = DivisionOfCall(q.value(0).toString()))
                           divisions.insert(number);
                   });
        read.divisions = int(divisions.size());
        GeoPoint home;
        if (ReadOwnStationPoint(db, home)) {
            const LocatorDistances d = locatorDistances(db, scope, &home);
            // The first entry is the farthest. Without an own position or a valid locator,
            // longestKm keeps its default.
            if (!d.valid.isEmpty())
                read.longestKm = d.valid.constFirst().km;
        }
    });
    if (r)
        out = read;
    return r;
}

QString ShareText(int part, int whole)
{
    if (whole <= 0)
        return QStringLiteral("–");
    // The factor 100.0 makes this a floating-point division: 2 of 3 gives 66.67 and is shown as
    // "67 %". Rounding to whole numbers can also show "0 %" for a few contacts and "100 %" when a
    // few are missing.
    return QString::number(qRound(100.0 * part / whole)) + QStringLiteral(" %");
}

QString SummaryText(const SummaryStats& s)
{
    // The German locale groups thousands with a point, so 1234 contacts read "1.234 Verbindungen".
    const QLocale de(QLocale::German);
    QStringList parts;
    parts << de.toString(s.contacts) +
                 (s.contacts == 1 ? QStringLiteral(" Verbindung") : QStringLiteral(" Verbindungen"))
          << de.toString(s.days) +
                 (s.days == 1 ? QStringLiteral(" Tag in der Luft") : QStringLiteral(" Tage in der Luft"))
          << de.toString(s.countries) + (s.countries == 1 ? QStringLiteral(" Land") : QStringLiteral(" Länder"))
          << de.toString(s.divisions) + (s.divisions == 1 ? QStringLiteral(" Division") : QStringLiteral(" Divisionen"))
          << ShareText(s.confirmed, s.contacts) + QStringLiteral(" bestätigt")
          << (s.longestKm < 0 ? QStringLiteral("ODX –") : QStringLiteral("ODX ") + KmText(s.longestKm));
    return parts.join(QStringLiteral(" · "));
}
