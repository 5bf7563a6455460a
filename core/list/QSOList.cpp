#include "QSOList.h"

#include "Database.h"
#include "Flags.h"
#include "Ids.h"
#include "JoiningThread.h"
#include "Logging.h"
#include "RawStatement.h"

#include <climits>
#include <cstring>
#include <exception>
#include <sqlite3.h>

namespace {
// Indexed by SearchColumn and SortOrder.
constexpr std::array<const char*, SearchColumnCount> kSearchColumns = {"t.Station", "t.Operator", "t.QTH", "t.Land",
                                                                       "Bemerkung"};
constexpr std::array<const char*, SortOrderCount> kSortLines = {
    nullptr, "ORDER BY Datum ASC,Zeit ASC", "ORDER BY Datum DESC,Zeit DESC", "ORDER BY Station1", "ORDER BY Land1"};

} // namespace

QStringList BuildQSOFilterCondition(const QSOFilter& filter, const QDateTime& now, QStringList& values)
{
    QStringList lines;
    bool where = false;
    if (!filter.searchText.isEmpty()) {
        lines << QStringLiteral("WHERE (") + QLatin1String(kSearchColumns[size_t(ToIndex(filter.searchColumn))]) +
                     QStringLiteral(" LIKE ? ESCAPE '\\')");
        values << QLatin1Char('%') + escapeLikePattern(filter.searchText) + QLatin1Char('%');
        where = true;
    }
    QString condition;
    if (filter.period == Period::Today || filter.period == Period::Yesterday) {
        const QDate day = filter.period == Period::Today ? now.date() : now.addSecs(qint64(-24) * 3600).date();
        condition = QStringLiteral("(Datum = ?)");
        values << DateToDB(day);
    } else if (filter.period != Period::All) {
        QDateTime first;
        QDateTime last;
        if (!GetPeriodRange(filter.period, now, first, last)) {
            // No valid clock: 30.12.1899 for both ends, so that nothing is listed.
            first = last = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        }
        condition = QStringLiteral("(Datum BETWEEN ? AND ?)");
        values << DateToDB(first.date()) << DateToDB(last.date());
    }
    if (!condition.isEmpty())
        lines << (where ? QStringLiteral("AND ") : QStringLiteral("WHERE ")) + condition;
    return lines;
}

QSOStatement BuildQSOListStatement(const QSOFilter& filter, const QDateTime& now)
{
    QSOStatement st;
    st.lines << QStringLiteral("SELECT QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung")
             << QStringLiteral(",t.RST AS RST1,r.RST AS RST2,t.Station AS Station1,t.Operator AS Operator1,"
                               "t.QTH AS QTH1,t.Land AS Land1")
             << QStringLiteral("FROM QSO") << QStringLiteral("LEFT JOIN Transmitter t USING(QSO_ID)")
             << QStringLiteral("LEFT JOIN Receiver r USING(QSO_ID)");
    const QStringList condition = BuildQSOFilterCondition(filter, now, st.values);
    st.lines << condition;
    const bool where = !condition.isEmpty();
    QStringList part = st.lines;
    part << (where ? QStringLiteral("AND ") : QStringLiteral("WHERE ")) + QStringLiteral("(QSO.rowid BETWEEN ? AND ?)");
    if (const char* line = kSortLines[size_t(ToIndex(filter.sort))]) {
        st.lines << QLatin1String(line);
        part << QLatin1String(line);
    }
    st.sql = st.lines.join(QLatin1Char('\n'));
    st.partSql = part.join(QLatin1Char('\n'));
    st.sort = filter.sort;
    return st;
}

namespace {
enum Col {
    cID,
    cDatum,
    cZeit,
    cDauer,
    cKanal,
    cFrequenz,
    cMode,
    cDX,
    cQSL,
    cFlagge,
    cBemerkung,
    cRST1,
    cRST2,
    cStation1,
    cOperator1,
    cQTH1,
    cLand1,
    cColumnCount
};

struct Bytes {
    const char* data;
    qsizetype size;
};

// A stored text's bytes as they are (the logbook is UTF-8): asking for the
// text itself would make the engine copy it to add a terminating zero.
// Numbers and other values come as the engine writes them as text.
inline Bytes bytesOf(sqlite3_value* v, int type)
{
    const void* p = type == SQLITE_TEXT ? sqlite3_value_blob(v) : sqlite3_value_text(v);
    return p ? Bytes{static_cast<const char*>(p), sqlite3_value_bytes(v)} : Bytes{"", 0};
}

inline bool ascii(const Bytes& b)
{
    unsigned char high = 0;
    for (qsizetype i = 0; i < b.size; ++i)
        high |= static_cast<unsigned char>(b.data[i]);
    return high < 0x80;
}

// The current row's values, one engine call per column.
class RowValues {
public:
    explicit RowValues(sqlite3_stmt* stmt)
        : m_stmt(stmt)
    {
    }
    void next()
    {
        for (int c = 0; c < cColumnCount; ++c)
            m_values[c] = sqlite3_column_value(m_stmt, c);
    }
    sqlite3_value* operator[](int col) const { return m_values[col]; }

private:
    sqlite3_stmt* m_stmt;
    sqlite3_value* m_values[cColumnCount] = {};
};

// A stored whole number: integers straight from the engine (asking for their
// text would make the engine format them), texts parsed.
inline int wholeNumber(sqlite3_value* value, bool* ok)
{
    const int type = sqlite3_value_type(value);
    switch (type) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        *ok = v >= INT_MIN && v <= INT_MAX;
        return int(v);
    }
    case SQLITE_NULL:
        *ok = false;
        return 0;
    default: {
        const Bytes b = bytesOf(value, type);
        return QByteArrayView(b.data, b.size).trimmed().toInt(ok);
    }
    }
}

inline bool isOne(sqlite3_value* value)
{
    bool ok = false;
    return wholeNumber(value, &ok) == 1 && ok;
}

void appendNumber(RowBlock& b, sqlite3_int64 n)
{
    char digits[24];
    int len = 0;
    const bool negative = n < 0;
    sqlite3_uint64 u = negative ? sqlite3_uint64(0) - sqlite3_uint64(n) : sqlite3_uint64(n);
    do {
        digits[23 - len++] = char('0' + u % 10);
        u /= 10;
    } while (u > 0);
    if (negative)
        digits[23 - len++] = '-';
    b.append(digits + 24 - len, len);
}

// A stored value as the engine would give it as text.
inline void appendValue(RowBlock& b, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER) {
        appendNumber(b, sqlite3_value_int64(value));
    } else if (type != SQLITE_NULL) {
        const Bytes v = bytesOf(value, type);
        b.append(v.data, v.size);
    }
}

void appendText(RowBlock& b, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    b.append(utf8.constData(), utf8.size());
}

// Dates and times straight from the stored bytes; anything but plain ASCII
// goes through the display formats themselves.
void appendDate(RowBlock& b, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    const Bytes c = type == SQLITE_NULL ? Bytes{"", 0} : bytesOf(value, type);
    if (!ascii(c)) {
        appendText(b, DBDateToDisplay(QString::fromUtf8(c.data, c.size)));
        return;
    }
    if (c.size < 10)
        return;
    const char* d = c.data;
    const char out[10] = {d[8], d[9], '.', d[5], d[6], '.', d[0], d[1], d[2], d[3]};
    b.append(out, 10);
}

void appendTime(RowBlock& b, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    const Bytes c = type == SQLITE_NULL ? Bytes{"", 0} : bytesOf(value, type);
    if (!ascii(c)) {
        appendText(b, DBTimeToDisplay(QString::fromUtf8(c.data, c.size)));
        return;
    }
    if (c.size < 6)
        return;
    const char out[5] = {c.data[0], c.data[1], ':', c.data[3], c.data[4]};
    b.append(out, 5);
}

void appendMode(RowBlock& b, sqlite3_value* value)
{
    bool ok = false;
    const int mode = wholeNumber(value, &ok);
    if (ok && mode >= 0 && mode < ModeCount)
        b.append(kModeNames[size_t(mode)], qsizetype(qstrlen(kModeNames[size_t(mode)])));
}

// The columns a sort order compares, in order of precedence.
struct SortKeys {
    int count;
    std::array<int, 2> columns;
    bool descending;
};

SortKeys sortKeys(SortOrder sort)
{
    switch (sort) {
    case SortOrder::DateAscending:
        return {2, {cDatum, cZeit}, false};
    case SortOrder::DateDescending:
        return {2, {cDatum, cZeit}, true};
    case SortOrder::Station:
        return {1, {cStation1, 0}, false};
    case SortOrder::Land:
        return {1, {cLand1, 0}, false};
    case SortOrder::None:
        break;
    }
    return {0, {0, 0}, false};
}

// A sort key as a cell whose bytes compare as the engine orders the values:
// nothing first, then texts by their bytes (the binary collation, shorter
// first on a tie), then blobs. The sorted columns have text affinity, so
// they hold no numbers.
void appendKey(RowBlock& b, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    b.append(type == SQLITE_NULL ? '\0' : type == SQLITE_BLOB ? '\3' : type == SQLITE_TEXT ? '\2' : '\1');
    if (type != SQLITE_NULL) {
        const Bytes v = bytesOf(value, type);
        b.append(v.data, v.size);
    }
    b.endCell();
}

int compareKeys(const RowBlock& a, int rowA, const RowBlock& b, int rowB)
{
    for (int k = 0; k < a.cellsPerRow(); ++k) {
        const QByteArrayView x = a.utf8(rowA, k);
        const QByteArrayView y = b.utf8(rowB, k);
        const qsizetype common = qMin(x.size(), y.size());
        const int c = common > 0 ? std::memcmp(x.data(), y.data(), size_t(common)) : 0;
        if (c != 0)
            return c;
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
    }
    return 0;
}

// Where one statement's rows go: the overview's own blocks, numbered from 1,
// or a part's, without the number and with the sort keys.
struct Target {
    RowBlock& cells;
    RowBlock& ids;
    std::vector<quint8>& flags;
    RowBlock* keys;
    bool numbered;
    bool separate;                      // the two values of a two-line cell as cells of their own
    const std::atomic<bool>* cancelled; // checked after every row
};

[[noreturn]] void throwInterrupted()
{
    throw DbError(QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)), SQLITE_INTERRUPT);
}

void prepare(RawStatement& st, const QStringList& values)
{
    if (st.columnCount() < cColumnCount)
        throw DbError(QStringLiteral("Die Abfrage liefert zu wenige Spalten."));
    for (int i = 0; i < values.size(); ++i)
        st.bindText(i + 1, values[i].toUtf8());
}

// Reads the statement's rows, at most `maxRows` of them when that is not
// negative; the running number goes on from `number`. False once the
// statement has no more rows.
bool readInto(RawStatement& st, const Target& t, const SortKeys& keys, qsizetype maxRows = -1,
              sqlite3_int64* number = nullptr)
{
    RowBlock& b = t.cells;
    RowValues v(st.get());
    const bool separate = t.separate;
    auto cut = [&b, separate] {
        if (separate)
            b.endCell();
        else
            b.append('|');
    };
    auto pair = [&b, &cut](sqlite3_value* top, sqlite3_value* bottom) {
        appendValue(b, top);
        cut();
        appendValue(b, bottom);
        b.endCell();
    };
    sqlite3_int64 n = number ? *number : 0;
    qsizetype read = 0;
    bool more = true;
    while (maxRows < 0 || read < maxRows) {
        if (!st.step()) {
            more = false;
            break;
        }
        ++read;
        // An engine interrupt is lost while no statement runs (between the
        // steps of a failure hook, before the first step): the flag is not.
        if (t.cancelled && t.cancelled->load(std::memory_order_relaxed))
            throwInterrupted();
        v.next();
        appendValue(t.ids, v[cID]);
        t.ids.endCell();
        bool ok = false;
        const int flag = wholeNumber(v[cFlagge], &ok);
        t.flags.push_back(quint8(ok ? ValidFlagIndex(flag) : 0));
        if (t.numbered) {
            appendNumber(b, ++n);
            b.endCell();
        }
        appendDate(b, v[cDatum]);
        cut();
        appendTime(b, v[cZeit]);
        b.endCell();
        pair(v[cKanal], v[cFrequenz]);
        appendMode(b, v[cMode]);
        cut();
        appendValue(b, v[cDauer]);
        b.endCell();
        pair(v[cStation1], v[cOperator1]);
        pair(v[cQTH1], v[cLand1]);
        pair(v[cRST1], v[cRST2]);
        if (isOne(v[cDX]))
            b.append('X');
        cut();
        if (isOne(v[cQSL]))
            b.append('X');
        b.endCell();
        b.endCell(); // the flag column is drawn from the flags
        appendValue(b, v[cBemerkung]);
        b.endCell();
        if (t.keys) {
            for (int k = 0; k < keys.count; ++k)
                appendKey(*t.keys, v[keys.columns[size_t(k)]]);
        }
    }
    if (number)
        *number = n;
    return more;
}

// The lowest and highest rowid of the contacts; false for an empty logbook.
bool rowidSpan(const DbConnection& handle, sqlite3_int64& first, sqlite3_int64& last)
{
    // Each on its own: the engine looks up a lone min() or max() in the
    // table's tree, but scans the table for both together.
    RawStatement st(handle, QByteArrayLiteral("SELECT (SELECT min(rowid) FROM QSO),(SELECT max(rowid) FROM QSO)"));
    if (!st.step() || sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
        return false;
    first = sqlite3_column_int64(st.get(), 0);
    last = sqlite3_column_int64(st.get(), 1);
    return true;
}

// Two halves of the contacts by rowid: first to middle, and after middle to
// last, the second read by a reader of its own.
struct Split {
    sqlite3_int64 first = 0;
    sqlite3_int64 middle = 0;
    sqlite3_int64 last = 0;
};

// Where the contacts are split in two halves, or false when the list is
// read in one piece: not asked for, too few contacts, a logbook without a
// file, or a transaction the second connection would not see.
bool splitPoint(const DbConnection& db, const QSOStatement& statement, const QSOListReading& reading, Split& split)
{
    if (!reading.twoParts || statement.partSql.isEmpty())
        return false;
    const char* file = sqlite3_db_filename(db.handle(), "main");
    if (!file || !*file || !rowidSpan(db, split.first, split.last))
        return false;
    if (split.last - split.first + 1 < 2 * sqlite3_int64(qMax(1, reading.minRowsPerPart)))
        return false;
    split.middle = split.first + (split.last - split.first) / 2;
    return true;
}

void readPart(const DbConnection& handle, const QSOStatement& statement, sqlite3_int64 from, sqlite3_int64 to,
              const SortKeys& keys, QSOListRows::Part& part, const std::atomic<bool>* cancelled)
{
    RawStatement st(handle, statement.partSql.toUtf8());
    prepare(st, statement.values);
    sqlite3_bind_int64(st.get(), int(statement.values.size()) + 1, from);
    sqlite3_bind_int64(st.get(), int(statement.values.size()) + 2, to);
    readInto(st, {part.cells, part.ids, part.flags, keys.count > 0 ? &part.keys : nullptr, false, false, cancelled},
             keys);
}

// Both halves in the order of the whole statement: the first half's rows
// come first among equal keys, as the engine's sort keeps the order it
// read them in. The second half is merged into the first half's blocks,
// which become the list's own; no second copy of the list is made.
void mergeParts(QSOListRows& rows, const SortKeys& keys)
{
    QSOListRows::Part& a = rows.parts[0];
    QSOListRows::Part& b = rows.parts[1];
    const int countA = a.ids.rowCount();
    const int countB = b.ids.rowCount();
    std::vector<bool> fromB(size_t(countA) + size_t(countB));
    std::vector<quint8> flags;
    flags.reserve(fromB.size());
    int i = 0;
    int j = 0;
    for (size_t k = 0; k < fromB.size(); ++k) {
        bool second = i >= countA;
        if (!second && j < countB && keys.count > 0) {
            const int c = compareKeys(b.keys, j, a.keys, i);
            second = keys.descending ? c > 0 : c < 0;
        }
        fromB[k] = second;
        flags.push_back(second ? b.flags[size_t(j++)] : a.flags[size_t(i++)]);
    }
    a.keys.release();
    b.keys.release();
    a.cells.mergeInPlace(b.cells, fromB, true);
    b.cells.release();
    a.ids.mergeInPlace(b.ids, fromB, false);
    b.ids.release();
    std::vector<quint8>().swap(a.flags);
    std::vector<quint8>().swap(b.flags);
    rows.cells = std::move(a.cells);
    rows.ids = std::move(a.ids);
    rows.flags = std::move(flags);
    a.cells = RowBlock(OverviewColumnCount - 1);
    a.ids = RowBlock(1);
}

void readWhole(const DbConnection& db, const QSOStatement& statement, QSOListRows& rows,
               const std::atomic<bool>* cancelled)
{
    RawStatement st(db, statement.sql.toUtf8());
    prepare(st, statement.values);
    readInto(st, {rows.cells, rows.ids, rows.flags, nullptr, true, false, cancelled}, SortKeys{0, {0, 0}, false});
    rows.partsRead = 1;
}

// The overview reads tens of thousands of rows on every keystroke in the
// search field, so it steps the engine directly instead of going through a
// variant per value, and writes every text into one block. A long list is
// read in two halves at once: the second on its own connection and thread.
// When the second reader fails, the list is read again in one piece; an
// interrupted read stops.
// The second half is read by `given`, or by a reader of `opener` opened here.
void readRows(const DbConnection& db, const Logbook* opener, const LogbookReader* given, const QSOStatement& statement,
              QSOListRows& rows, const QSOListReading& reading)
{
    const bool maySplit = given || (opener && !opener->inTransaction());
    const std::atomic<bool>* cancelled = reading.cancelled;
    Split split;
    if (!db.isOpen() || !maySplit || !splitPoint(db, statement, reading, split)) {
        readWhole(db, statement, rows, cancelled);
        return;
    }
    const SortKeys keys = sortKeys(statement.sort);
    for (QSOListRows::Part& part : rows.parts)
        part.keys.clear(keys.count);
    // The halves' blocks become the list's: a block kept for refilling would
    // only sit beside them.
    rows.cells.release();
    rows.ids.release();
    const auto fallBack = [&](const DbError& e) {
        if (e.code() == SQLITE_INTERRUPT || (cancelled && cancelled->load()))
            throw e;
        qCWarning(lcDb) << "second reader failed, reading in one piece:" << e.text();
        rows.clear();
        readWhole(db, statement, rows, cancelled);
    };
    // Opened on the caller's thread: a connection serves one thread at a time.
    std::unique_ptr<LogbookReader> owned;
    if (!given) {
        try {
            owned = opener->openReader();
        } catch (const DbError& e) {
            fallBack(e);
            return;
        }
    }
    const LogbookReader* reader = given ? given : owned.get();
    std::exception_ptr failure;
    JoiningThread second([&] {
        try {
            readPart(*reader, statement, split.middle + 1, split.last, keys, rows.parts[1], cancelled);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    try {
        readPart(db, statement, split.first, split.middle, keys, rows.parts[0], cancelled);
    } catch (...) {
        // Nobody waits for the second half any more.
        sqlite3_interrupt(reader->handle());
        second.join();
        throw;
    }
    second.join();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const DbError& e) {
            // Anything else (no memory) is thrown on as it is.
            fallBack(e);
            return;
        }
    }
    if (cancelled && cancelled->load())
        throwInterrupted();
    mergeParts(rows, keys);
    rows.partsRead = 2;
}
} // namespace

void QSOListRows::clear()
{
    cells.clear(OverviewColumnCount);
    ids.clear(1);
    flags.clear();
    partsRead = 0;
    for (Part& part : parts) {
        part.cells.clear(OverviewColumnCount - 1);
        part.ids.clear(1);
        part.flags.clear();
        part.keys.clear();
    }
}

QSOListReading QSOListReading::forThisMachine()
{
    return {JoiningThread::Worthwhile(), QSOListPartRows};
}

Result ReadQSOList(const Logbook& db, const QSOStatement& statement, QSOListRows& rows, const QSOListReading& reading)
{
    rows.clear();
    Result r = GuardDb(QStringLiteral("Die Verbindungen konnten nicht gelesen werden."), [&] {
        BusyCursor busy;
        readRows(db, &db, nullptr, statement, rows, reading);
    });
    if (!r)
        rows.clear();
    return r;
}

Result ReadQSOList(const LogbookReader& first, const LogbookReader* second, const QSOStatement& statement,
                   QSOListRows& rows, const QSOListReading& reading)
{
    rows.clear();
    Result r = GuardDb(QStringLiteral("Die Verbindungen konnten nicht gelesen werden."),
                       [&] { readRows(first, nullptr, second, statement, rows, reading); });
    if (!r)
        rows.clear();
    return r;
}

Result ReadQSOListValues(const Logbook& db, const QSOStatement& statement, RowBlock& values)
{
    values.clear(QSOValueCount);
    Result r = GuardDb(QStringLiteral("Die Verbindungen konnten nicht gelesen werden."), [&] {
        BusyCursor busy;
        RowBlock ids(1);
        std::vector<quint8> flags;
        RawStatement st(db, statement.sql.toUtf8());
        prepare(st, statement.values);
        readInto(st, {values, ids, flags, nullptr, true, true, nullptr}, SortKeys{0, {0, 0}, false});
    });
    if (!r)
        values.clear(QSOValueCount);
    return r;
}

Result ReadQSOListValueBlocks(const Logbook& db, const QSOStatement& statement, int rowsPerBlock,
                              const std::function<bool(const RowBlock& values)>& take)
{
    return GuardDb(QStringLiteral("Die Verbindungen konnten nicht gelesen werden."), [&] {
        RowBlock values(QSOValueCount);
        RowBlock ids(1);
        std::vector<quint8> flags;
        RawStatement st(db, statement.sql.toUtf8());
        prepare(st, statement.values);
        sqlite3_int64 number = 0;
        bool more = true;
        while (more) {
            values.clear();
            ids.clear();
            flags.clear();
            more = readInto(st, {values, ids, flags, nullptr, true, true, nullptr}, SortKeys{0, {0, 0}, false},
                            qMax(1, rowsPerBlock), &number);
            if (values.rowCount() > 0 && !take(values))
                return;
        }
    });
}

QStringList QSOCellValues(const RowBlock& values, int row, int col)
{
    const int lastPair = ColumnIndex(OverviewColumn::DXQSL);
    if (col <= 0)
        return {values.text(row, 0)};
    if (col <= lastPair)
        return {values.text(row, 2 * col - 1), values.text(row, 2 * col)};
    return {values.text(row, col + lastPair)};
}
