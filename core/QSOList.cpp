#include "QSOList.h"

#include "Database.h"
#include "Ids.h"

#include <QSqlDriver>
#include <sqlite3.h>

const char* const kSearchItems[5] = {"Station", "Operator", "QTH", "Land", "Bemerkung"};
const char* const kZeitraumItems[11] = {
    "Heute",           "Gestern",        "Aktuelle Woche",    "Letzte Woche",
    "Aktueller Monat", "Letzter Monat",  "Aktuelles Quartal", "Letztes Quartal",
    "Aktuelles Jahr",  "Letztes Jahr",   "Alle Verbindungen",
};
const char* const kSortItems[5] = {"Keine", "Datum aufsteigend", "Datum absteigend", "Station", "Land"};
const char* const kModeNames[5] = {"AM", "FM", "USB", "LSB", "CW"};

namespace {
const char* const kSearchColumns[5] = {"t.Station", "t.Operator", "t.QTH", "t.Land", "Bemerkung"};
const char* const kSortLines[5] = {nullptr, "ORDER BY Datum ASC,Zeit ASC", "ORDER BY Datum DESC,Zeit DESC",
                                   "ORDER BY Station1", "ORDER BY Land1"};

QDateTime startOf(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

QDateTime endOf(const QDate& d)
{
    return QDateTime(d, QTime(23, 59, 59, 999));
}

QDate monday(const QDate& d)
{
    return d.addDays(1 - d.dayOfWeek());
}

QDate quarterStart(const QDate& d)
{
    return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
}
} // namespace

bool GetPeriodRange(int kind, const QDateTime& now, QDateTime& first, QDateTime& last)
{
    if (!now.isValid())
        return false;
    const QDate today = now.date();
    QDate from;
    QDate to;
    switch (kind) {
    case 0:
    case 1: {
        from = monday(kind == 0 ? today : today.addDays(-7));
        to = from.addDays(6);
        break;
    }
    case 2:
    case 3: {
        // addMonths keeps the day where it can, else takes the month's last day.
        const QDate d = kind == 2 ? today : today.addMonths(-1);
        from = QDate(d.year(), d.month(), 1);
        to = from.addMonths(1).addDays(-1);
        break;
    }
    case 4:
    case 5: {
        from = quarterStart(kind == 4 ? today : today.addMonths(-3));
        to = from.addMonths(3).addDays(-1);
        break;
    }
    case 6:
    case 7: {
        const int year = kind == 6 ? today.year() : today.year() - 1;
        from = QDate(year, 1, 1);
        to = QDate(year, 12, 31);
        break;
    }
    default:
        return false;
    }
    first = startOf(from);
    last = endOf(to);
    return true;
}

QSOStatement BuildQSOListStatement(const QSOFilter& filter, const QDateTime& now)
{
    QSOStatement st;
    st.lines << QStringLiteral("SELECT QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung")
             << QStringLiteral(",t.RST AS RST1,r.RST AS RST2,t.Station AS Station1,t.Operator AS Operator1,"
                               "t.QTH AS QTH1,t.Land AS Land1")
             << QStringLiteral("FROM QSO") << QStringLiteral("LEFT JOIN Transmitter t USING(QSO_ID)")
             << QStringLiteral("LEFT JOIN Receiver r USING(QSO_ID)");
    bool where = false;
    if (!filter.searchText.isEmpty()) {
        const int column = filter.searchColumn >= 0 && filter.searchColumn < 5 ? filter.searchColumn : 0;
        st.lines << QStringLiteral("WHERE (") + QLatin1String(kSearchColumns[column]) +
                        QStringLiteral(" LIKE ?)");
        st.values << QLatin1Char('%') + filter.searchText + QLatin1Char('%');
        where = true;
    }
    QString condition;
    if (filter.zeitraum == 0 || filter.zeitraum == 1) {
        const QDate day = filter.zeitraum == 0 ? now.date() : now.addSecs(-24 * 3600).date();
        condition = QStringLiteral("(Datum = ?)");
        st.values << DateToDB(day);
    } else if (filter.zeitraum >= 2 && filter.zeitraum <= 9) {
        QDateTime first;
        QDateTime last;
        if (!GetPeriodRange(filter.zeitraum - 2, now, first, last)) {
            // The zero date of the date type stands in for both.
            first = last = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        }
        condition = QStringLiteral("(Datum BETWEEN ? AND ?)");
        st.values << DateToDB(first.date()) << DateToDB(last.date());
    }
    if (!condition.isEmpty())
        st.lines << (where ? QStringLiteral("AND ") : QStringLiteral("WHERE ")) + condition;
    if (filter.sort > 0 && filter.sort < 5)
        st.lines << QLatin1String(kSortLines[filter.sort]);
    st.sql = st.lines.join(QLatin1Char('\n'));
    return st;
}

QString ModeName(const QString& stored)
{
    bool ok = false;
    const int mode = stored.toInt(&ok);
    return ok && mode >= 0 && mode < 5 ? QLatin1String(kModeNames[mode]) : QString();
}

int FlagIndex(const QString& stored)
{
    bool ok = false;
    const int flag = stored.toInt(&ok);
    return ok && flag >= 0 && flag <= 61 ? flag : 0;
}

namespace {
enum Col { cID, cDatum, cZeit, cDauer, cKanal, cFrequenz, cMode, cDX, cQSL, cFlagge, cBemerkung,
           cRST1, cRST2, cStation1, cOperator1, cQTH1, cLand1 };

inline QString text(sqlite3_stmt* stmt, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt, col)) : QString();
}

inline bool isOne(sqlite3_stmt* stmt, int col)
{
    return text(stmt, col).toInt() == 1;
}

sqlite3* rawHandle(QSqlDatabase db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};
} // namespace

int ReadQSOList(QSqlDatabase db, const QSOStatement& statement,
                const std::function<void(QSOListRow& row)>& sink)
{
    // The overview reads tens of thousands of rows on every keystroke in the
    // search field, so it steps the engine directly instead of going through
    // a variant per value.
    sqlite3* handle = rawHandle(db);
    if (!handle)
        throw DbError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    BusyCursor busy;
    Statement st;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st.stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    QList<QByteArray> values;
    for (int i = 0; i < statement.values.size(); ++i) {
        values << statement.values[i].toUtf8();
        sqlite3_bind_text(st.stmt, i + 1, values.last().constData(), int(values.last().size()),
                          SQLITE_STATIC);
    }
    QSOListRow row;
    const QString bar = QStringLiteral("|");
    const QString cross = QStringLiteral("X");
    int n = 0;
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
        ++n;
        row.id = text(st.stmt, cID);
        row.flagge = FlagIndex(text(st.stmt, cFlagge));
        row.cells[0] = QString::number(n);
        row.cells[1] = DBDateToDisplay(text(st.stmt, cDatum)) + bar + DBTimeToDisplay(text(st.stmt, cZeit));
        row.cells[2] = text(st.stmt, cKanal) + bar + text(st.stmt, cFrequenz);
        row.cells[3] = ModeName(text(st.stmt, cMode)) + bar + text(st.stmt, cDauer);
        row.cells[4] = text(st.stmt, cStation1) + bar + text(st.stmt, cOperator1);
        row.cells[5] = text(st.stmt, cQTH1) + bar + text(st.stmt, cLand1);
        row.cells[6] = text(st.stmt, cRST1) + bar + text(st.stmt, cRST2);
        row.cells[7] = (isOne(st.stmt, cDX) ? cross : QString()) + bar + (isOne(st.stmt, cQSL) ? cross : QString());
        row.cells[8] = QString();
        row.cells[9] = text(st.stmt, cBemerkung);
        sink(row);
    }
    return n;
}
