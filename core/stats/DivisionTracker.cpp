/*
 * Tallies the logbook's contacts per DX division and derives filters, totals and contact lists
 * from that tally. CountDivisions comes first: it reads the contacts in one pass and keeps, per
 * division, the station texts that led to it. LoadDivisionContacts later uses those texts to find
 * the same contacts again, so its input has to be an entry filled by CountDivisions. DivisionShown
 * and CountTotals work on the tally alone and ask the division list whether a division is deleted.
 */
#include "DivisionTracker.h"

#include "Database.h"
#include "Divisions.h"
#include "Ids.h"
#include "RawStatement.h"

#include <QHash>
#include <QSet>
#include <sqlite3.h>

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

Result CountDivisions(Logbook& db, QList<DivisionCount>& out)
{
    const QList<Division>& list = DivisionList();
    // Entry i is later addressed as number - 1, so the division list has to run from 1 upwards
    // without gaps.
    QList<DivisionCount> counts(list.size());
    for (int i = 0; i < list.size(); ++i)
        counts[i].number = list[i].number;
    // Earliest and latest as sortable keys; shown as dates at the end.
    QList<QByteArray> firstKey(list.size()), lastKey(list.size());
    Result result = GuardDb(QStringLiteral("Die DX-Divisionen konnten nicht gezählt werden."), [&] {
        // Every contact is one step; the division of a station text is
        // worked out once. Contacts with card pictures are few, so they are
        // collected first instead of joining the cards to every contact.
        QSet<QByteArray> withCard;
        {
            RawStatement cards(db, "SELECT QSO_ID FROM Cards WHERE Front<>'' OR Back<>''");
            // Building the array from pointer and size makes a copy of its own, so the stored id
            // does not depend on the row buffer, which changes with the next step.
            while (cards.step())
                withCard.insert(QByteArray(cards.bytes(0).constData(), cards.bytes(0).size()));
        }
        RawStatement st(db, "SELECT T.Station,Q.QSO_ID,Q.QSL,Q.Datum FROM Transmitter T "
                            "JOIN QSO Q ON Q.QSO_ID=T.QSO_ID");
        QHash<QByteArray, int> divisionOf;
        while (st.step()) {
            const QByteArray station = st.bytes(0);
            int number = 0;
            const auto known = divisionOf.constFind(station);
            if (known != divisionOf.constEnd()) {
                number = known.value();
            } else {
                number = DivisionOfCall(QString::fromUtf8(station));
                // A result outside the list is cached too, so a text that names no division is
                // also worked out once.
                divisionOf.insert(QByteArray(station.constData(), station.size()), number);
            }
            // This check protects the number - 1 indexing below and drops contacts whose call
            // names no listed division.
            if (number < 1 || number > counts.size())
                continue;
            DivisionCount& c = counts[number - 1];
            ++c.worked;
            if (st.integer(2) == 1 || (!withCard.isEmpty() && withCard.contains(st.bytes(1))))
                ++c.confirmed;
            const QByteArray key = DateKey(st.bytes(3));
            // A contact without a date still counts as worked; it just has no say in the first and
            // last date.
            if (key.isEmpty())
                continue;
            QByteArray& f = firstKey[number - 1];
            QByteArray& l = lastKey[number - 1];
            // An empty key sorts before all others, so the minimum needs the test for "not set
            // yet", while the maximum below works without it.
            if (f.isEmpty() || key < f)
                f = QByteArray(key.constData(), key.size());
            if (key > l)
                l = QByteArray(key.constData(), key.size());
        }
        // The cache holds a station text once however many contacts share it, so the stations
        // lists get no duplicates.
        for (auto it = divisionOf.constBegin(); it != divisionOf.constEnd(); ++it)
            if (it.value() >= 1 && it.value() <= counts.size())
                counts[it.value() - 1].stations << QString::fromUtf8(it.key());
    });
    if (!result)
        return result;
    for (int i = 0; i < counts.size(); ++i) {
        counts[i].stations.sort();
        counts[i].first = DBDateToDisplay(QString::fromUtf8(firstKey[i]));
        counts[i].last = DBDateToDisplay(QString::fromUtf8(lastKey[i]));
    }
    // `out` is written only here, so a failed read leaves the caller's list as it was.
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
    case DivisionFilter::Missing: {
        const Division* d = FindDivision(count.number);
        // A deleted division can no longer be worked, so it is not listed as missing; under the
        // worked and confirmed filters it still appears.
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
        // Deleted divisions are left out here so that the totals compare with t.valid.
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

Result LoadDivisionContacts(Logbook& db, const DivisionCount& count, QList<LoggedContact>& out)
{
    // The same call key can stand for several divisions ("35/13AT101" and
    // "13AT101"), so each station is checked again.
    QStringList keys;
    QSet<QString> seen;
    for (const QString& station : count.stations) {
        const QString key = CallKey(station);
        // Two station texts can share a key; looking it up twice would list its contacts twice.
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    const QSet<QString> stations(count.stations.begin(), count.stations.end());
    // The lambda holds a reference to the local set, which is enough because the look-up finishes
    // before this function returns.
    return LoadContactsByKeys(
        db, keys, QString(), [&stations](const QString& station) { return stations.contains(station); }, out);
}
