/*
 * Turns the overview's filter into an SQL statement and reads its result as packed display rows.
 * BuildQSOListStatement writes a ? for each value and collects the values in the same order;
 * ReadQSOList binds them by position, steps SQLite row by row and hands each finished row to the
 * sink. Reading finds its columns by the numbers in Col, so the select list and that enumeration
 * have to change together. A DbError thrown on the way is left to GuardDb, whose Result goes back
 * to the caller.
 */
#include "QSOList.h"

#include "Database.h"
#include "Flags.h"
#include "Ids.h"
#include "PackedRow.h"

#include <QSqlDriver>
#include <climits>
#include <sqlite3.h>

namespace {
// Indexed by SearchColumn and SortOrder.
constexpr std::array<const char*, SearchColumnCount> kSearchColumns = {"t.Station", "t.Operator", "t.QTH",
                                                                       "t.Land", "Bemerkung"};
// The null entry is the order that adds no ORDER BY line.
constexpr std::array<const char*, SortOrderCount> kSortLines = {
    nullptr, "ORDER BY Datum ASC,Zeit ASC", "ORDER BY Datum DESC,Zeit DESC", "ORDER BY Station1",
    "ORDER BY Land1"};

QDateTime startOf(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

QDateTime endOf(const QDate& d)
{
    return QDateTime(d, QTime(23, 59, 59, 999));
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a Sunday
// 6.
QDate monday(const QDate& d)
{
    return d.addDays(1 - d.dayOfWeek());
}

// The integer division finds the quarter: for August (8 - 1) / 3 is 2, and 2 * 3 + 1 gives July.
QDate quarterStart(const QDate& d)
{
    return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
}
} // namespace

// `first` and `last` are written only when the result is true. Today, Yesterday and All have no
// range here; the statement builder deals with them itself.
bool GetPeriodRange(Period period, const QDateTime& now, QDateTime& first, QDateTime& last)
{
    if (!now.isValid())
        return false;
    const QDate today = now.date();
    QDate from;
    QDate to;
    switch (period) {
    case Period::ThisWeek:
    case Period::LastWeek:
        // Seven days back is the same weekday of the week before, so its Monday starts that week.
        from = monday(period == Period::ThisWeek ? today : today.addDays(-7));
        to = from.addDays(6);
        break;
    case Period::ThisMonth:
    case Period::LastMonth: {
        // addMonths keeps the day where it can, else takes the month's last day.
        const QDate d = period == Period::ThisMonth ? today : today.addMonths(-1);
        from = QDate(d.year(), d.month(), 1);
        // The day before the next month's first is the last day whatever the month's length: for
        // February 2024 it is 1 March less one day, 29 February.
        to = from.addMonths(1).addDays(-1);
        break;
    }
    case Period::ThisQuarter:
    case Period::LastQuarter:
        // Three months back always falls in the quarter before: 31 May becomes the last day of
        // February, and the range runs from 1 January to 31 March.
        from = quarterStart(period == Period::ThisQuarter ? today : today.addMonths(-3));
        to = from.addMonths(3).addDays(-1);
        break;
    case Period::ThisYear:
    case Period::LastYear: {
        const int year = period == Period::ThisYear ? today.year() : today.year() - 1;
        from = QDate(year, 1, 1);
        to = QDate(year, 12, 31);
        break;
    }
    case Period::Today:
    case Period::Yesterday:
    case Period::All:
        return false;
    }
    first = startOf(from);
    last = endOf(to);
    return true;
}

QSOStatement BuildQSOListStatement(const QSOFilter& filter, const QDateTime& now)
{
    QSOStatement st;
    // The select list must keep the order of Col: this line gives columns 0 to 10, the next one 11
    // to 16. The left joins keep a contact that has no transmitter or receiver row; its station
    // values are then NULL.
    st.lines << QStringLiteral("SELECT QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung")
             << QStringLiteral(",t.RST AS RST1,r.RST AS RST2,t.Station AS Station1,t.Operator AS Operator1,"
                               "t.QTH AS QTH1,t.Land AS Land1")
             << QStringLiteral("FROM QSO") << QStringLiteral("LEFT JOIN Transmitter t USING(QSO_ID)")
             << QStringLiteral("LEFT JOIN Receiver r USING(QSO_ID)");
    bool where = false;
    if (!filter.searchText.isEmpty()) {
        // The column name comes from the fixed table because a ? can stand only for a value, not
        // for a name.
        st.lines << QStringLiteral("WHERE (") + QLatin1String(kSearchColumns[size_t(ToIndex(filter.searchColumn))]) +
                        QStringLiteral(" LIKE ?)");
        // The outer % signs find the text anywhere in the column. A % or _ in the search text
        // itself also works as a wildcard.
        st.values << QLatin1Char('%') + filter.searchText + QLatin1Char('%');
        where = true;
    }
    QString condition;
    if (filter.period == Period::Today || filter.period == Period::Yesterday) {
        const QDate day = filter.period == Period::Today ? now.date() : now.addSecs(-24 * 3600).date();
        condition = QStringLiteral("(Datum = ?)");
        st.values << DateToDB(day);
    } else if (filter.period != Period::All) {
        QDateTime first;
        QDateTime last;
        if (!GetPeriodRange(filter.period, now, first, last)) {
            // No valid clock: 30.12.1899 for both ends, so that nothing is listed.
            first = last = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        }
        condition = QStringLiteral("(Datum BETWEEN ? AND ?)");
        // Only the dates are bound, as Datum is compared without a time; BETWEEN includes both
        // ends.
        st.values << DateToDB(first.date()) << DateToDB(last.date());
    }
    // The search condition, if there is one, has already opened the WHERE and put its value first,
    // so the period must follow it in both the SQL and the values.
    if (!condition.isEmpty())
        st.lines << (where ? QStringLiteral("AND ") : QStringLiteral("WHERE ")) + condition;
    if (const char* line = kSortLines[size_t(ToIndex(filter.sort))])
        st.lines << QLatin1String(line);
    st.sql = st.lines.join(QLatin1Char('\n'));
    return st;
}

namespace {
// The numbers are positions in the select list of BuildQSOListStatement.
enum Col { cID, cDatum, cZeit, cDauer, cKanal, cFrequenz, cMode, cDX, cQSL, cFlagge, cBemerkung,
           cRST1, cRST2, cStation1, cOperator1, cQTH1, cLand1 };

// Borrowed bytes owned by the engine: they must be used before the next step, and they need not
// end in a zero.
struct Column {
    const char* data;
    qsizetype size;
};

// One value of the current row. The engine locks its connection on every
// sqlite3_column_* call; taking the value once and reading it with the
// sqlite3_value_* calls keeps that to one lock per column (the connection is
// used from this thread only).
inline sqlite3_value* valueOf(sqlite3_stmt* stmt, int col)
{
    return sqlite3_column_value(stmt, col);
}

inline Column column(sqlite3_value* v)
{
    // A text's bytes as stored (the logbook is UTF-8): asking for the text
    // itself would make the engine copy it to add a terminating zero.
    const void* p = sqlite3_value_type(v) == SQLITE_TEXT ? sqlite3_value_blob(v) : sqlite3_value_text(v);
    // The size is asked for after the text, because fetching a number as text converts the value
    // and so sets its length. NULL becomes an empty column with a valid pointer.
    return p ? Column{static_cast<const char*>(p), sqlite3_value_bytes(v)} : Column{"", 0};
}

inline Column column(sqlite3_stmt* stmt, int col)
{
    return column(valueOf(stmt, col));
}

// An empty column counts as ASCII.
inline bool ascii(const Column& c)
{
    for (qsizetype i = 0; i < c.size; ++i)
        if (static_cast<unsigned char>(c.data[i]) >= 0x80)
            return false;
    return true;
}

inline QString text(sqlite3_stmt* stmt, int col)
{
    const Column c = column(stmt, col);
    // For pure ASCII both decodings give the same text, and Latin-1 needs no decoding of
    // multi-byte characters.
    return ascii(c) ? QString::fromLatin1(c.data, c.size) : QString::fromUtf8(c.data, c.size);
}


// A stored whole number: integers straight from the engine (asking for their
// text would make the engine format them), texts parsed.
inline int wholeNumber(sqlite3_stmt* stmt, int col, bool* ok)
{
    sqlite3_value* value = valueOf(stmt, col);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        *ok = v >= INT_MIN && v <= INT_MAX;
        // The narrowed number counts only when `ok` is true; outside the range of int it is
        // meaningless.
        return int(v);
    }
    case SQLITE_NULL:
        *ok = false;
        return 0;
    default: {
        const Column c = column(value);
        // Blanks around the number are accepted, so " 12 " gives 12. A stored real such as 3.0
        // arrives as the text "3.0" and fails.
        return QByteArrayView(c.data, c.size).trimmed().toInt(ok);
    }
    }
}

inline bool isOne(sqlite3_stmt* stmt, int col)
{
    bool ok = false;
    return wholeNumber(stmt, col, &ok) == 1 && ok;
}

// Picks the characters by position: "2024-03-09" becomes "09.03.2024". Anything after the tenth
// byte is ignored and a shorter text adds nothing. With non-ASCII text byte positions and
// characters no longer agree, so that case is converted through QString.
void appendDate(PackedRowBuilder& b, const Column& c)
{
    if (!ascii(c)) {
        b.append(DBDateToDisplay(QString::fromUtf8(c.data, c.size)));
        return;
    }
    if (c.size < 10)
        return;
    const char* d = c.data;
    const char out[10] = {d[8], d[9], '.', d[5], d[6], '.', d[0], d[1], d[2], d[3]};
    b.appendLatin1(QLatin1StringView(out, 10));
}

// Works like appendDate: "14:05:30" becomes "14:05", and fewer than six bytes add nothing.
void appendTime(PackedRowBuilder& b, const Column& c)
{
    if (!ascii(c)) {
        b.append(DBTimeToDisplay(QString::fromUtf8(c.data, c.size)));
        return;
    }
    if (c.size < 6)
        return;
    const char out[5] = {c.data[0], c.data[1], ':', c.data[3], c.data[4]};
    b.appendLatin1(QLatin1StringView(out, 5));
}

void appendMode(PackedRowBuilder& b, sqlite3_stmt* stmt, int col)
{
    bool ok = false;
    const int mode = wholeNumber(stmt, col, &ok);
    // The range is checked before the table is indexed; an unreadable or unknown mode leaves its
    // half of the cell empty.
    if (ok && mode >= 0 && mode < ModeCount)
        b.appendLatin1(QLatin1StringView(kModeNames[size_t(mode)]));
}

// Fills the buffer from its end backwards, as the last digit is found first. For -42 the positions
// 23, 22 and 21 get '2', '4' and '-', so the text starts at 24 - 3 = 21. The longest 64-bit number
// needs 20 characters.
void appendNumber(PackedRowBuilder& b, sqlite3_int64 n)
{
    char digits[24];
    int len = 0;
    const bool negative = n < 0;
    // Negated as unsigned because the smallest 64-bit number has no positive counterpart; `-n`
    // would overflow.
    sqlite3_uint64 u = negative ? sqlite3_uint64(0) - sqlite3_uint64(n) : sqlite3_uint64(n);
    do {
        digits[23 - len++] = char('0' + u % 10);
        u /= 10;
    } while (u > 0);
    if (negative)
        digits[23 - len++] = '-';
    b.appendLatin1(QLatin1StringView(digits + 24 - len, len));
}

// A stored value as the engine would give it as text.
void appendValue(PackedRowBuilder& b, sqlite3_stmt* stmt, int col)
{
    sqlite3_value* value = valueOf(stmt, col);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        appendNumber(b, sqlite3_value_int64(value));
        break;
    case SQLITE_NULL:
        break;
    default: {
        const Column c = column(value);
        b.appendUtf8(c.data, c.size);
    }
    }
}

// Returns null unless the driver's handle really is an sqlite3 pointer; the type name is compared
// first because the cast below cannot check it. The variant holds the pointer itself, hence the
// pointer to a pointer.
sqlite3* rawHandle(QSqlDatabase db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Finalizes the statement on every way out, also when an exception is thrown. Finalizing null does
// nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};
} // namespace

namespace {
void readRows(QSqlDatabase db, const QSOStatement& statement, const std::function<void(QSOListRow& row)>& sink)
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
    // SQLITE_STATIC tells the engine not to copy the bytes, so this list has to keep them until
    // the last step. When it grows, the QByteArray objects may move, but their character data
    // stays in place.
    QList<QByteArray> values;
    for (int i = 0; i < statement.values.size(); ++i) {
        values << statement.values[i].toUtf8();
        // SQLite counts parameters from 1, the list from 0.
        sqlite3_bind_text(st.stmt, i + 1, values.last().constData(), int(values.last().size()),
                          SQLITE_STATIC);
    }
    // One object serves for every row; a sink that wants to keep a row must copy it or move its
    // contents out.
    QSOListRow row;
    // The ten cells are number, date|time, channel|frequency, mode|duration, station|operator,
    // QTH|country, the two reports, DX|QSL, flag and remark. The number of endCell calls below
    // must stay at ten, or later texts slip into the wrong column.
    PackedRowBuilder b(10);
    const QChar bar(QLatin1Char('|'));
    const QChar cross(QLatin1Char('X'));
    auto utf8 = [&b, &st](int col) { appendValue(b, st.stmt, col); };
    int n = 0;
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE)
            break;
        // Rows read before the error have already gone to the sink and are not taken back.
        if (rc != SQLITE_ROW)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
        ++n;
        row.id = text(st.stmt, cID);
        bool ok = false;
        const int flag = wholeNumber(st.stmt, cFlagge, &ok);
        row.flagge = ok ? ValidFlagIndex(flag) : 0;
        appendNumber(b, n);
        b.endCell();
        appendDate(b, column(st.stmt, cDatum));
        b.append(bar);
        appendTime(b, column(st.stmt, cZeit));
        b.endCell();
        utf8(cKanal);
        b.append(bar);
        utf8(cFrequenz);
        b.endCell();
        appendMode(b, st.stmt, cMode);
        b.append(bar);
        utf8(cDauer);
        b.endCell();
        utf8(cStation1);
        b.append(bar);
        utf8(cOperator1);
        b.endCell();
        utf8(cQTH1);
        b.append(bar);
        utf8(cLand1);
        b.endCell();
        utf8(cRST1);
        b.append(bar);
        utf8(cRST2);
        b.endCell();
        if (isOne(st.stmt, cDX))
            b.append(cross);
        b.append(bar);
        if (isOne(st.stmt, cQSL))
            b.append(cross);
        b.endCell();
        b.endCell(); // the flag column is drawn from the row object
        utf8(cBemerkung);
        b.endCell();
        // take also empties the builder, so the next round starts at cell 0.
        row.cells = b.take();
        sink(row);
    }
}
} // namespace

Result ReadQSOList(QSqlDatabase db, const QSOStatement& statement,
                   const std::function<void(QSOListRow& row)>& sink)
{
    return GuardDb(QStringLiteral("Die Verbindungen konnten nicht gelesen werden."),
                   [&] { readRows(db, statement, sink); });
}
