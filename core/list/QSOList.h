#pragma once
#include "Domain.h"
#include "Logbook.h"
#include "Result.h"
#include "RowBlock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <vector>

// The overview's filter bar.
struct QSOFilter {
    QString searchText; // taken unchanged, not trimmed
    SearchColumn searchColumn = DefaultSearchColumn;
    Period period = DefaultPeriod;
    SortOrder sort = DefaultSortOrder;
};

struct QSOStatement {
    QString sql; // lines joined with "\n"
    QStringList lines;
    QStringList values; // bound in order
    // The same statement limited to the contacts whose rowid lies between
    // two more values, bound after `values`; empty: the statement is read
    // in one piece.
    QString partSql;
    SortOrder sort = SortOrder::None; // how rows of parts are merged
};

// First and last moment of a period from "Aktuelle Woche" to "Letztes Jahr"
// around `now`; false for the other periods and when `now` is no valid moment.
bool GetPeriodRange(Period period, const QDateTime& now, QDateTime& first, QDateTime& last);

QSOStatement BuildQSOListStatement(const QSOFilter& filter, const QDateTime& now);
// The filter's search and period as lines of a statement over
// "FROM QSO LEFT JOIN Transmitter t": "WHERE …" and "AND …", none for all
// contacts; their values are appended to `values` in order.
QStringList BuildQSOFilterCondition(const QSOFilter& filter, const QDateTime& now, QStringList& values);

// The listed contacts as the overview shows them: the ten cell texts of every
// row in one block (cell 0 the running number, the flag cell empty), and
// beside it every row's contact id and flag.
struct QSOListRows {
    RowBlock cells{OverviewColumnCount};
    RowBlock ids{1};
    std::vector<quint8> flags; // 0 to 61, 0 = no flag

    int count() const { return ids.rowCount(); }
    void clear(); // keeps the memory for the next reading

    // One half of a read in two parts: the cells without the running
    // number, and the sort keys. The first half's blocks become the list's
    // own when the halves are merged; the rest is freed after the merge.
    struct Part {
        RowBlock cells{OverviewColumnCount - 1};
        RowBlock ids{1};
        std::vector<quint8> flags;
        RowBlock keys{1};
    };
    std::array<Part, 2> parts;
    int partsRead = 0; // how the last reading went: in 1 or 2 parts
};

// A list spanning at least twice this many rowids is read in two halves at
// once, on two connections; smaller lists are read in one piece.
constexpr int QSOListPartRows = 4096;

// How a list is read: in two halves at once (when it is long enough and no
// transaction is open), or in one piece.
struct QSOListReading {
    bool twoParts = false;
    int minRowsPerPart = QSOListPartRows;
    // Set from another thread to stop the read: it fails as interrupted
    // (the owner tells that from a real failure by its own flag).
    const std::atomic<bool>* cancelled = nullptr;
    // Two halves where this process may use a second processor.
    static QSOListReading forThisMachine();
};

// Runs the statement and fills `rows`, numbered from 1, in the statement's
// order. A second reader that fails leaves the list read in one piece. The
// rows are empty after a failure.
Result ReadQSOList(const Logbook& db, const QSOStatement& statement, QSOListRows& rows,
                   const QSOListReading& reading = QSOListReading::forThisMachine());
// The same off the window's thread, on readers opened on the window's thread
// while no transaction was open: `first` reads the list or its first half,
// `second` (optional) the second half. Shows no busy indicator.
Result ReadQSOList(const LogbookReader& first, const LogbookReader* second, const QSOStatement& statement,
                   QSOListRows& rows, const QSOListReading& reading);

// A listed contact's values for the CSV export: the running number, the two
// values of each two-line column (Datum to DX|QSL), the flag column's empty
// one and the remark.
constexpr int QSOValueCount = 1 + 2 * ColumnIndex(OverviewColumn::DXQSL) + 2;

// Reads the statement's contacts like ReadQSOList, in one piece, into rows
// of QSOValueCount cells: the values a grid cell joins with "|" stay apart,
// so that a "|" in a value is not taken for the line split. Empty after a
// failure.
Result ReadQSOListValues(const Logbook& db, const QSOStatement& statement, RowBlock& values);

// Reads them in blocks of at most `rowsPerBlock` rows, numbered on from
// block to block, and hands each to `take` (false stops the reading), so
// that an export never holds the whole list.
Result ReadQSOListValueBlocks(const Logbook& db, const QSOStatement& statement, int rowsPerBlock,
                              const std::function<bool(const RowBlock& values)>& take);

// The values of overview column `col` in a row of such a block: one, or two
// for a two-line column.
QStringList QSOCellValues(const RowBlock& values, int row, int col);
