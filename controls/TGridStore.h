#pragma once
#include "PackedRow.h"
#include "RowBlock.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Base of the data objects a grid row can carry. The grid owns them: they
// are freed with their row.
class TGridRowObject {
public:
    virtual ~TGridRowObject() = default;
};

// Cell storage of the designer string grid. A row written cell by cell keeps
// its texts packed into one QString (see PackedRow); rows filled in bulk take
// their texts from a RowBlock, one buffer for all of them, until a cell of the
// row is written. Objects sit in a vector of the row that stays empty until
// one is attached.
class TGridStore {
public:
    int rowCount() const { return int(m_rows.size()); }
    int colCount() const { return m_cols; }
    void setRowCount(int rows); // rows removed at the end free their objects
    void setColCount(int cols);

    // Out-of-range reads answer an empty text / nullptr; writes are ignored.
    QString cell(int col, int row) const;
    bool cellBlank(int col, int row) const; // empty or white space only
    void setCell(int col, int row, const QString& text);
    // The rows from `first` on take their texts from `block`, as many as it
    // has and the grid has rows; the block in place before is dropped.
    void setRowBlock(int first, RowBlock block);
    // The block with its memory, for filling it again; the rows that still
    // used it become empty.
    RowBlock takeRowBlock();
    TGridRowObject* object(int col, int row) const;
    void setObject(int col, int row, std::unique_ptr<TGridRowObject> object);

    void insertRow(int pos); // an empty row at pos; the rows from pos on move down
    void removeRow(int row); // frees the row's objects
    void clearRow(int row);  // empties texts and frees objects

    // Calls f(col, text) for every stored non-empty text of the row, in
    // column order: a UTF-16 view or UTF-8 bytes, whichever the row keeps.
    template <typename Utf16, typename Utf8> void forEachText(int row, Utf16 utf16, Utf8 utf8) const;

private:
    using Objects = std::vector<std::unique_ptr<TGridRowObject>>;
    // What few rows have: texts written cell by cell, objects.
    struct Extra {
        QString packed;
        Objects objects;
    };
    // 16 bytes: a list of a million rows from a block costs 16 MB of rows.
    struct Row {
        std::unique_ptr<Extra> extra;
        int blockRow = -1; // the row's texts in the block; -1: in `packed`
    };
    static const QString& packed(const Row& r);
    static QString& packedToWrite(Row& r);
    static void dropPacked(Row& r); // frees the extra part when it holds nothing else
    bool valid(int col, int row) const { return row >= 0 && row < int(m_rows.size()) && col >= 0 && col < m_cols; }
    QStringView packedCell(const Row& r, int col) const;
    void detach(Row& r); // copies a block row's texts into the row itself
    std::vector<Row> m_rows;
    int m_cols = 0;
    RowBlock m_block;
    int m_blockCells = 0; // cells of a block row the grid still shows
};

template <typename Utf16, typename Utf8> void TGridStore::forEachText(int row, Utf16 utf16, Utf8 utf8) const
{
    const Row& r = m_rows[size_t(row)];
    if (r.blockRow >= 0) {
        const int cells = qMin(m_cols, m_blockCells);
        for (int c = 0; c < cells; ++c) {
            const QByteArrayView text = m_block.utf8(r.blockRow, c);
            if (!text.isEmpty())
                utf8(c, text);
        }
        return;
    }
    const int cells = qMin(m_cols, PackedRow::cellCount(packed(r)));
    for (int c = 0; c < cells; ++c) {
        const QStringView text = PackedRow::cell(packed(r), c);
        if (!text.isEmpty())
            utf16(c, text);
    }
}
