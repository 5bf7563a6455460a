/*
 * Converts the QSL card state of a contact between enums and dates, display texts and six columns
 * of the QSO table, and reads, writes and merges it there. Column names, values to bind and values
 * read back all follow the order of kQslColumns, and the conversions rely on position alone. Unset
 * parts are stored as NULL, and unreadable ones read as unset. TakeQslState builds on the other
 * two database functions: it reads the state, lays the incoming values over it and writes only if
 * something differs.
 */
#include "QslCard.h"

#include <QVariant>

namespace {
// Indexed by the enum value, so the order has to follow QslSent, and that of the next table
// QslRoute.
const char* const kSentTexts[QslSentCount] = {"nein", "angefordert", "vorgemerkt", "gesendet", "nicht senden"};
const char* const kRouteTexts[QslRouteCount] = {"", "Büro", "direkt", "über Manager", "elektronisch"};

QVariant storedDate(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// Expects the ISO form that storedDate writes, such as "2019-03-14". NULL and other text give an
// invalid date, which counts as not set.
QDate readDate(const QVariant& v)
{
    return QDate::fromString(v.toString().trimmed(), Qt::ISODate);
}

int readIndex(const QVariant& v)
{
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    return ok ? i : 0;
}
} // namespace

const char* const kQslColumns[QslColumnCount] = {"QSL_Gesendet", "QSL_Gesendet_Am", "QSL_Gesendet_Via",
                                                 "QSL_Manager",  "QSL_Erhalten_Am", "QSL_Erhalten_Via"};

QStringList QslSentTexts()
{
    QStringList out;
    for (const char* t : kSentTexts)
        out << QString::fromUtf8(t);
    return out;
}

QString QslSentText(QslSent sent)
{
    return QString::fromUtf8(kSentTexts[int(sent)]);
}

QStringList QslRouteTexts()
{
    QStringList out;
    for (const char* t : kRouteTexts)
        out << QString::fromUtf8(t);
    return out;
}

QString QslRouteText(QslRoute route)
{
    return QString::fromUtf8(kRouteTexts[int(route)]);
}

QString QslDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// 3 gives Gesendet; 0, negative numbers and 5 or more give Nein, so a foreign number in the
// database can't become an enum value that would index past the text table.
QslSent QslSentFromIndex(int index)
{
    return index > 0 && index < QslSentCount ? QslSent(index) : QslSent::Nein;
}

QslRoute QslRouteFromIndex(int index)
{
    return index > 0 && index < QslRouteCount ? QslRoute(index) : QslRoute::Keine;
}

QString QslColumnList(const QString& prefix)
{
    QStringList names;
    for (const char* c : kQslColumns)
        names << prefix + QLatin1String(c);
    return names.join(QLatin1Char(','));
}

QList<QVariant> QslColumnValues(const QslState& s)
{
    // Value 0 is the unset member of both enums and is stored as NULL, not as 0.
    auto index = [](int i) { return i == 0 ? QVariant() : QVariant(i); };
    return {index(int(s.sent)),     storedDate(s.sentDate),
            index(int(s.sentVia)),  s.manager.isEmpty() ? QVariant() : QVariant(s.manager),
            storedDate(s.rcvdDate), index(int(s.rcvdVia))};
}

QslState QslStateFromValues(const QList<QVariant>& v)
{
    QslState s;
    // A short list gives the unset state instead of reading past its end.
    if (v.size() < QslColumnCount)
        return s;
    s.sent = QslSentFromIndex(readIndex(v[0]));
    s.sentDate = readDate(v[1]);
    s.sentVia = QslRouteFromIndex(readIndex(v[2]));
    s.manager = v[3].toString();
    s.rcvdDate = readDate(v[4]);
    s.rcvdVia = QslRouteFromIndex(readIndex(v[5]));
    return s;
}

void WriteQslState(Logbook& db, const QString& qsoId, const QslState& state)
{
    // Each comma of the column list becomes "=?,", and the last column gets its "=?" from the text
    // behind it: "QSL_Gesendet=?,…,QSL_Erhalten_Via=? WHERE QSO_ID=?". That makes six values and
    // then the key.
    Query q(db, QStringLiteral("UPDATE QSO SET ") + QslColumnList().replace(QLatin1Char(','), QLatin1String("=?,")) +
                    QStringLiteral("=? WHERE QSO_ID=?"));
    for (const QVariant& v : QslColumnValues(state))
        q.bind(v);
    q.bind(qsoId);
    q.exec();
    if (q.numRowsAffected() < 1)
        throw DbError(
            QStringLiteral("Die Verbindung ist nicht mehr im Logbuch vorhanden; sie wurde inzwischen gelöscht."));
}

QslState ReadQslState(Logbook& db, const QString& qsoId)
{
    Query q(db, QStringLiteral("SELECT * FROM QSO WHERE QSO_ID=?"));
    q.bind(qsoId);
    q.exec();
    if (!q.next())
        return QslState();
    QList<QVariant> values;
    for (const char* c : kQslColumns)
        values << q.value(c);
    return QslStateFromValues(values);
}

bool TakeQslState(Logbook& db, const QString& qsoId, const QslState& in, bool confirmed)
{
    const QslState before = ReadQslState(db, qsoId);
    // Only set values of `in` are taken over: an incoming Nein, invalid date or empty manager
    // leaves ours in place, so a merge can't clear anything.
    QslState s = before;
    if (in.sent != QslSent::Nein)
        s.sent = in.sent;
    if (in.sentDate.isValid())
        s.sentDate = in.sentDate;
    if (in.sentVia != QslRoute::Keine)
        s.sentVia = in.sentVia;
    if (!in.manager.isEmpty())
        s.manager = in.manager;
    if (in.rcvdDate.isValid())
        s.rcvdDate = in.rcvdDate;
    if (in.rcvdVia != QslRoute::Keine)
        s.rcvdVia = in.rcvdVia;
    bool changed = false;
    if (s != before) {
        WriteQslState(db, qsoId, s);
        changed = true;
    }
    if (confirmed) {
        // Rows already marked are excluded, so the affected count reports a real change. IFNULL is
        // needed because NULL<>1 is not true in SQL, and a contact with a NULL mark would
        // otherwise be skipped.
        Query q(db, QStringLiteral("UPDATE QSO SET QSL='1' WHERE QSO_ID=? AND IFNULL(CAST(QSL AS INTEGER),0)<>1"));
        q.bind(qsoId);
        q.exec();
        changed = changed || q.numRowsAffected() > 0;
    }
    return changed;
}
