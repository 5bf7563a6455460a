/*
 * Reads the pages of QSL cards and their totals, and changes the card state of many contacts with
 * a way back. ReadQslList() and ReadQslCounts() share the SQL conditions built here, so a page and
 * its total follow the same rule. ChangeQsl() records each contact's state and mark before writing
 * the new ones, and UndoQslChange() writes such a record back. The card state and the QSL mark are
 * stored separately: the first goes through WriteQslState(), the second through writeMark().
 */
#include "QslList.h"

#include "Domain.h"
#include "Ids.h"

#include <QLocale>

namespace {
// Indexed by the page's number, so the order must follow QslPage.
const char* const kPageTexts[QslPageCount] = {"Zu senden", "Gesendet, offen", "Erhalten"};

const QString kConfirmed = QStringLiteral("CAST(q.QSL AS INTEGER)=1");

// The conditions name the table as `q`, so each query using them needs that alias. Received looks
// at the mark alone: a contact still to be sent can be on that page as well.
QString pageCondition(QslPage page)
{
    switch (page) {
    case QslPage::ToSend:
        return QStringLiteral("q.QSL_Gesendet IN (1,2)");
    case QslPage::Open:
        return QStringLiteral("q.QSL_Gesendet=3 AND NOT ") + kConfirmed;
    case QslPage::Received:
        break;
    }
    return kConfirmed;
}

QString groupedNumber(int n)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(n);
}
} // namespace

QString QslPageText(QslPage page)
{
    return QString::fromUtf8(kPageTexts[int(page)]);
}

Result ReadQslList(Logbook& db, QslPage page, const QslFilter& filter, const QDate& today, QList<QslRow>& rows)
{
    // Rows are appended as they are read, so after a failure the list may be partly filled; the
    // Result tells whether it is complete.
    rows.clear();
    return GuardDb(QStringLiteral("Die Liste der QSL-Karten konnte nicht gelesen werden!"), [&] {
        // `where` and `values` grow together: placeholders are bound by position, so a condition
        // with a `?` must add its value at the same point. The page condition has none.
        QStringList where{pageCondition(page)};
        QVariantList values;
        // Comparing the first ten characters keeps the last day inclusive when Datum also holds a
        // time: '2024-05-31 00:00:00' would sort after '2024-05-31'.
        if (filter.from.isValid()) {
            where << QStringLiteral("substr(q.Datum,1,10)>=?");
            values << DateToDB(filter.from);
        }
        if (filter.to.isValid()) {
            where << QStringLiteral("substr(q.Datum,1,10)<=?");
            values << DateToDB(filter.to);
        }
        // IFNULL makes a contact without a stored route match route 0, which a plain comparison
        // with NULL would not.
        if (filter.route >= 0) {
            where << (page == QslPage::Received ? QStringLiteral("IFNULL(q.QSL_Erhalten_Via,0)=?")
                                                : QStringLiteral("IFNULL(q.QSL_Gesendet_Via,0)=?"));
            values << filter.route;
        }
        if (!filter.land.isEmpty()) {
            where << QStringLiteral("t.Land=?");
            values << filter.land;
        }
        if (!filter.station.trimmed().isEmpty()) {
            where << QStringLiteral("t.Station LIKE ? ESCAPE '\\'");
            values << QLatin1Char('%') + escapeLikePattern(filter.station.trimmed()) + QLatin1Char('%');
        }
        if (!filter.calls.isEmpty()) {
            // One placeholder per call: three calls give IN (?,?,?). Both sides are trimmed and
            // put in upper case before they are compared.
            QStringList marks;
            for (const QString& call : filter.calls) {
                marks << QStringLiteral("?");
                values << call.trimmed().toUpper();
            }
            where << QStringLiteral("upper(trim(t.Station)) IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // The left joins keep contacts that have no Transmitter or Receiver row. A filter on a `t`
        // column still drops those without a Transmitter, because a comparison with NULL is not
        // true. QSO_ID settles the order of contacts with equal date and time.
        Query q(db, QStringLiteral("SELECT q.QSO_ID,q.Datum,q.Zeit,q.Kanal,q.Frequenz,q.Mode,q.QSL,") +
                        QslColumnList(QStringLiteral("q.")) +
                        QStringLiteral(",t.Station,t.Land,t.RST,r.Station AS Own FROM QSO q "
                                       "LEFT JOIN Transmitter t ON t.QSO_ID=q.QSO_ID "
                                       "LEFT JOIN Receiver r ON r.QSO_ID=q.QSO_ID WHERE ") +
                        where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY q.Datum,q.Zeit,q.QSO_ID"));
        for (const QVariant& v : values)
            q.bind(v);
        q.exec();
        while (q.next()) {
            QslRow row;
            row.qsoId = q.text("QSO_ID");
            TryParseDate(q.text("Datum"), row.datum);
            row.zeit = DBTimeToDisplay(q.text("Zeit"));
            row.kanal = q.text("Kanal");
            row.frequenz = q.text("Frequenz");
            bool ok = false;
            // Text that is not a number gives DefaultMode instead of failing the whole list.
            const int mode = q.text("Mode").trimmed().toInt(&ok);
            row.mode = ItemText(kModeNames, ToIndex(ok ? ModeFromIndex(mode) : DefaultMode));
            row.qsl = q.text("QSL").trimmed().toInt() == 1;
            // The values are passed on without names, so they must stay in the order of
            // kQslColumns.
            QList<QVariant> card;
            for (const char* c : kQslColumns)
                card << q.value(c);
            row.state = QslStateFromValues(card);
            row.station = q.text("Station");
            row.land = q.text("Land");
            row.rst = q.text("RST");
            row.ownStation = q.text("Own");
            // Sent on 1 March and read on 15 March gives 14; a sending date after `today` gives a
            // negative number.
            if (row.state.sentDate.isValid())
                row.daysWaiting = int(row.state.sentDate.daysTo(today));
            rows << row;
        }
    });
}

Result ReadQslCounts(Logbook& db, QslCounts& counts)
{
    counts = QslCounts();
    return GuardDb(QStringLiteral("Die Liste der QSL-Karten konnte nicht gelesen werden!"), [&] {
        // One pass gives all four values. A comparison yields 1 or 0 in SQLite, so SUM counts the
        // matches; CASE without ELSE yields NULL, which MIN skips. On an empty table the sums are
        // NULL and are read as 0.
        Query q(db, QStringLiteral("SELECT SUM(q.QSL_Gesendet IN (1,2)),SUM(") + pageCondition(QslPage::Open) +
                        QStringLiteral("),SUM(") + kConfirmed + QStringLiteral("),MIN(CASE WHEN ") +
                        pageCondition(QslPage::Open) + QStringLiteral(" THEN q.QSL_Gesendet_Am END) FROM QSO q"));
        q.exec();
        if (!q.next())
            return;
        counts.toSend = q.value(0).toInt();
        counts.open = q.value(1).toInt();
        counts.received = q.value(2).toInt();
        // Without an open card that has a date this stays invalid, and QslCountsText() leaves out
        // the "älteste seit" part.
        counts.oldestOpen = QDate::fromString(q.value(3).toString(), Qt::ISODate);
    });
}

QString QslCountsText(const QslCounts& c)
{
    QString text = QStringLiteral("%1 zu senden · %2 offen").arg(groupedNumber(c.toSend), groupedNumber(c.open));
    if (c.oldestOpen.isValid())
        text += QStringLiteral(", älteste seit ") + QslDateText(c.oldestOpen);
    return text;
}

namespace {
// Works on a copy, so the state kept for the undo is not altered. Received leaves the sending
// fields alone, Queue keeps an earlier date and route, and Reset keeps what is known about the
// card received.
QslState changed(QslState s, QslChange change, const QDate& date, QslRoute route)
{
    switch (change) {
    case QslChange::Sent:
        s.sent = QslSent::Gesendet;
        s.sentDate = date;
        s.sentVia = route;
        break;
    case QslChange::Received:
        s.rcvdDate = date;
        s.rcvdVia = route;
        break;
    case QslChange::Queue:
        s.sent = QslSent::Vorgemerkt;
        break;
    case QslChange::Reset:
        s.sent = QslSent::Nein;
        s.sentDate = QDate();
        s.sentVia = QslRoute::Keine;
        break;
    }
    return s;
}

void writeMark(Logbook& db, const QString& qsoId, bool qsl)
{
    Execute(db, QStringLiteral("UPDATE QSO SET QSL=? WHERE QSO_ID=?"),
            {qsl ? QStringLiteral("1") : QStringLiteral("0"), qsoId});
}
} // namespace

Result ChangeQsl(Logbook& db, const QStringList& ids, QslChange change, const QDate& date, QslRoute route,
                 QslUndo& undo)
{
    // Collected apart from `undo`, so a failed change leaves the caller's earlier record as it
    // was.
    QslUndo before;
    Result r = GuardDb(QStringLiteral("Der QSL-Status konnte nicht geändert werden. Es wurde nichts geändert."), [&] {
        Transaction transaction(db);
        for (const QString& id : ids) {
            Query q(db, QStringLiteral("SELECT QSL FROM QSO WHERE QSO_ID=?"));
            q.bind(id);
            q.exec();
            QslUndoEntry entry;
            entry.qsoId = id;
            entry.qsl = q.next() && q.text("QSL").trimmed().toInt() == 1;
            entry.state = ReadQslState(db, id);
            WriteQslState(db, id, changed(entry.state, change, date, route));
            // Received is the one change that touches the mark, and it only sets it; Reset does
            // not take it away.
            if (change == QslChange::Received && !entry.qsl)
                writeMark(db, id, true);
            before << entry;
        }
        transaction.commit();
    });
    if (r)
        undo = before;
    return r;
}

Result UndoQslChange(Logbook& db, const QslUndo& undo)
{
    return GuardDb(QStringLiteral("Die Änderung konnte nicht rückgängig gemacht werden."), [&] {
        Transaction transaction(db);
        for (const QslUndoEntry& e : undo) {
            WriteQslState(db, e.qsoId, e.state);
            // Written for every entry, even where the change had left the mark alone, so the
            // contact ends with the recorded value.
            writeMark(db, e.qsoId, e.qsl);
        }
        transaction.commit();
    });
}
