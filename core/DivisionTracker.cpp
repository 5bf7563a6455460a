/*
 * Counts the logged contacts of each DX division and picks divisions and contacts by those counts.
 * CountDivisions runs one grouped query and assigns each station text to a division with
 * DivisionOfCall. The entries it fills then feed DivisionShown, CountTotals and
 * LoadDivisionContacts. The last of these searches by the station texts gathered during the count,
 * so an entry has to come from CountDivisions first.
 */
#include "DivisionTracker.h"

#include "Database.h"
#include "Divisions.h"
#include "Ids.h"

#include <QSet>

// DivisionFilterAt indexes this table, so the order of the rows decides which filter an index
// means: 2 gives Confirmed.
const DivisionFilterInfo kDivisionFilters[4] = {
    {DivisionFilter::All, "alle"},
    {DivisionFilter::Worked, "gearbeitet"},
    {DivisionFilter::Confirmed, "bestätigt"},
    {DivisionFilter::Missing, "fehlend"},
};

DivisionFilter DivisionFilterAt(int index)
{
    if (index < 0 || index >= int(std::size(kDivisionFilters)))
        return DefaultDivisionFilter;
    return kDivisionFilters[index].filter;
}

// The work goes into a local list that is handed over only at the end, so `out` stays as it was
// when the query fails.
Result CountDivisions(QSqlDatabase db, QList<DivisionCount>& out)
{
    const QList<Division>& list = DivisionList();
    QList<DivisionCount> counts(list.size());
    for (int i = 0; i < list.size(); ++i)
        counts[i].number = list[i].number;
    // Earliest and latest as sortable keys; shown as dates at the end.
    QStringList firstKey(list.size()), lastKey(list.size());
    const Result result = GuardDb(QStringLiteral("Die DX-Divisionen konnten nicht gezählt werden."), [&] {
        // One row per station text: its division depends on nothing else.
        const QString dateKey = DateKeySql();
        // NULLIF turns an empty date into NULL, which min skips; otherwise one undated contact
        // would make the earliest date empty. max needs no such step, since an empty text sorts
        // before any other. The LEFT JOIN keeps contacts that have no row in Cards.
        Query q(db, QStringLiteral("SELECT T.Station AS Station,count(*) AS Worked,"
                                   "sum(CASE WHEN Q.QSL=1 OR coalesce(C.Front,'')<>'' OR coalesce(C.Back,'')<>'' "
                                   "THEN 1 ELSE 0 END) AS Confirmed,min(NULLIF(") +
                        dateKey + QStringLiteral(",'')) AS First,max(") + dateKey +
                        QStringLiteral(") AS Last FROM QSO Q JOIN Transmitter T ON T.QSO_ID=Q.QSO_ID "
                                       "LEFT JOIN Cards C ON C.QSO_ID=Q.QSO_ID GROUP BY T.Station"));
        q.exec();
        while (q.next()) {
            const QString station = q.text("Station");
            const int number = DivisionOfCall(station);
            // The index number - 1 relies on DivisionList holding division n at place n - 1.
            if (number < 1 || number > counts.size())
                continue;
            DivisionCount& c = counts[number - 1];
            c.worked += q.value("Worked").toInt();
            c.confirmed += q.value("Confirmed").toInt();
            c.stations << station;
            const QString first = q.text("First");
            const QString last = q.text("Last");
            QString& f = firstKey[number - 1];
            QString& l = lastKey[number - 1];
            // An empty `f` means that no date has been seen yet; without that test no key would
            // ever sort before it.
            if (!first.isEmpty() && (f.isEmpty() || first < f))
                f = first;
            if (last > l)
                l = last;
        }
    });
    if (!result)
        return result;
    for (int i = 0; i < counts.size(); ++i) {
        counts[i].first = DBDateToDisplay(firstKey[i]);
        counts[i].last = DBDateToDisplay(lastKey[i]);
    }
    out = counts;
    return Result::Ok();
}

bool DivisionShown(const DivisionCount& count, DivisionFilter filter)
{
    switch (filter) {
    case DivisionFilter::All:
        return true;
    case DivisionFilter::Worked:
        return count.worked > 0;
    case DivisionFilter::Confirmed:
        return count.confirmed > 0;
    // A deleted division is not reported as missing, yet Worked and Confirmed still show it when
    // it has contacts.
    case DivisionFilter::Missing: {
        const Division* d = FindDivision(count.number);
        return count.worked == 0 && d && !d->deleted;
    }
    }
    return true;
}

DivisionTotals CountTotals(const QList<DivisionCount>& counts)
{
    DivisionTotals t;
    t.valid = ValidDivisionCount();
    for (const DivisionCount& c : counts) {
        const Division* d = FindDivision(c.number);
        // Deleted divisions enter neither figure: with three divisions worked, one of them
        // deleted, `worked` is 2.
        if (!d || d->deleted)
            continue;
        if (c.worked > 0)
            ++t.worked;
        if (c.confirmed > 0)
            ++t.confirmed;
    }
    return t;
}

QString TotalsText(const DivisionTotals& t)
{
    return QStringLiteral("Gearbeitet: %1 · Bestätigt: %2 · von %3 gültigen Divisionen")
        .arg(t.worked)
        .arg(t.confirmed)
        .arg(t.valid);
}

Result LoadDivisionContacts(QSqlDatabase db, const DivisionCount& count, QList<LoggedContact>& out)
{
    // The same call key can stand for several divisions ("35/13AT101" and
    // "13AT101"), so each station is checked again.
    QStringList keys;
    QSet<QString> seen;
    for (const QString& station : count.stations) {
        const QString key = CallKey(station);
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    // Compares the exact station text, the same text CountDivisions grouped by.
    const QSet<QString> stations(count.stations.begin(), count.stations.end());
    return LoadContactsByKeys(
        db, keys, QString(), [&stations](const QString& station) { return stations.contains(station); }, out);
}
