/*
 * Exports the contacts a statement lists as CSV, one block of rows at a time. The titles form the
 * first record, then the block callback turns each row's cells into a record. Only a row count
 * equal to expectedRows lets the stream finish; a mismatch returns Ok with rowsDiffer set, so
 * callers must check both.
 */
#include "QSOListCsv.h"

#include "CsvStream.h"
#include "Domain.h"

namespace {
constexpr int kRowsPerBlock = 4096;
} // namespace

Result WriteQSOListCsv(const Logbook& db, const QSOStatement& statement, const QList<QStringList>& titles,
                       int expectedRows, const QString& fileName, CsvEncoding encoding, bool* rowsDiffer)
{
    *rowsDiffer = false;
    CsvStream csv(fileName, encoding);
    for (const QStringList& title : titles)
        csv.field(title);
    csv.endRecord();

    constexpr int lastPair = ColumnIndex(OverviewColumn::DXQSL);
    int rows = 0;
    Result read = ReadQSOListValueBlocks(db, statement, kRowsPerBlock, [&](const RowBlock& values) {
        // Declared outside the loop because the record name reads the current row through a
        // reference.
        int row = 0;
        // A refused value names its contact: the date and the station.
        csv.setRecordName([&values, &row] {
            return QStringLiteral("%1, %2").arg(
                values.text(row, 2 * ColumnIndex(OverviewColumn::DatumZeit) - 1).trimmed(),
                values.text(row, 2 * ColumnIndex(OverviewColumn::StationOperator) - 1).trimmed());
        });
        for (; row < values.rowCount(); ++row) {
            for (int col = 0; col < OverviewColumnCount; ++col) {
                // The cells of QSOCellValues, as bytes.
                QByteArrayView lines[2];
                int count = 1;
                if (col == 0) {
                    lines[0] = values.utf8(row, 0);
                } else if (col <= lastPair) {
                    // Cell 0 is the running number, so column 1 takes cells 1 and 2, column 7
                    // cells 13 and 14.
                    lines[0] = values.utf8(row, 2 * col - 1);
                    lines[1] = values.utf8(row, 2 * col);
                    count = 2;
                } else {
                    // The single cells follow the pairs: with lastPair 7, column 8 is cell 15 and
                    // column 9 cell 16.
                    lines[0] = values.utf8(row, col + lastPair);
                }
                csv.fieldUtf8(lines, count);
            }
            csv.endRecord();
        }
        // The name callback refers to this block's locals, so it must go before they do.
        csv.setRecordName({});
        rows += values.rowCount();
        // One row too many already settles the mismatch, so reading stops early.
        return rows <= expectedRows;
    });
    if (!read)
        return read;
    if (rows != expectedRows) {
        *rowsDiffer = true;
        return Result::Ok(); // the stream is dropped unwritten
    }
    return csv.finish();
}
