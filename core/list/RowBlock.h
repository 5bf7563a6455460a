#pragma once
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

// Rows of cell texts in one buffer: the texts as UTF-8 one after another and
// the end offset of every cell. A list of 100,000 rows costs two allocations
// this way, is freed at once and can be refilled without allocating again.
// Texts are decoded to QString only when a cell is asked for.
class RowBlock {
public:
    explicit RowBlock(int cellsPerRow = 1);

    int cellsPerRow() const { return m_cells; }
    int rowCount() const { return int(m_ends.size() / size_t(m_cells)); }
    // Out-of-range cells are empty.
    QByteArrayView utf8(int row, int cell) const
    {
        if (row < 0 || cell < 0 || cell >= m_cells)
            return {};
        const size_t index = size_t(row) * size_t(m_cells) + size_t(cell);
        if (index >= m_ends.size())
            return {};
        const quint32 start = index == 0 ? 0 : m_ends[index - 1];
        return QByteArrayView(m_text.get() + start, qsizetype(m_ends[index] - start));
    }
    QString text(int row, int cell) const { return QString::fromUtf8(utf8(row, cell)); }

    void clear(); // keeps the memory for the next fill
    void clear(int cellsPerRow);
    void truncate(int rows); // drops the rows from `rows` on
    void release();          // frees the memory as well

    // Filling: bytes go to the current cell until endCell() closes it; a row
    // is complete after cellsPerRow() cells.
    char* reserve(qsizetype extra) // room for `extra` more bytes, written through the pointer
    {
        if (m_size + extra > m_capacity)
            grow(extra);
        return m_text.get() + m_size;
    }
    void commit(qsizetype written) { m_size += written; } // after writing through reserve()
    void append(const char* data, qsizetype size)
    {
        // Cell values are short: a plain loop beats a call to memcpy.
        char* out = reserve(size);
        for (qsizetype i = 0; i < size; ++i)
            out[i] = data[i];
        m_size += qMax<qsizetype>(0, size);
    }
    void append(char c)
    {
        *reserve(1) = c;
        ++m_size;
    }
    void endCell() { m_ends.push_back(quint32(m_size)); }
    // Appends all cells of another block's row as complete cells, after the
    // ones already written to the current row.
    void appendCells(const RowBlock& from, int row);
    // Makes this block the merge of its rows and `other`'s (as many cells per
    // row): row k of the result is `other`'s next row where fromOther[k], else
    // this block's next row. With `numbered`, every row gets its number (from
    // 1) as a new first cell. The rows are moved inside this block's own
    // memory, from the last one back, so the list is never held twice.
    void mergeInPlace(const RowBlock& other, const std::vector<bool>& fromOther, bool numbered);

private:
    void grow(qsizetype extra);
    std::unique_ptr<char[]> m_text;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
    std::vector<quint32> m_ends; // end of every cell, row after row
    int m_cells;
};
