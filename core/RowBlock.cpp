/*
 * Stores the cell texts of a list in one growing character buffer, with a 32-bit end offset for
 * each cell. A cell starts where the one before it ends, so m_size, m_ends and the buffer must
 * change together. Rows have a fixed number of cells, at least one.
 */
#include "RowBlock.h"

#include <cstring>
#include <new>

RowBlock::RowBlock(int cellsPerRow)
    : m_cells(qMax(1, cellsPerRow))
{
}

void RowBlock::clear()
{
    m_size = 0;
    m_ends.clear();
}

void RowBlock::clear(int cellsPerRow)
{
    clear();
    m_cells = qMax(1, cellsPerRow);
}

void RowBlock::truncate(int rows)
{
    if (rows < 0 || rows >= rowCount())
        return;
    m_ends.resize(size_t(rows) * size_t(m_cells));
    m_size = m_ends.empty() ? 0 : qsizetype(m_ends.back());
}

void RowBlock::appendCells(const RowBlock& from, int row)
{
    if (row < 0 || row >= from.rowCount())
        return;
    const size_t first = size_t(row) * size_t(from.m_cells);
    const quint32 start = first == 0 ? 0 : from.m_ends[first - 1];
    const quint32 end = from.m_ends[first + size_t(from.m_cells) - 1];
    const qsizetype size = qsizetype(end - start);
    if (size > 0)
        std::memcpy(reserve(size), from.m_text.get() + start, size_t(size));
    // Offsets move by the gap between the two blocks: a row at bytes 100 to 130, copied behind 40
    // bytes already here, gets shift -60 and ends at 70.
    const qint64 shift = qint64(m_size) - qint64(start);
    for (size_t c = first; c < first + size_t(from.m_cells); ++c)
        m_ends.push_back(quint32(qint64(from.m_ends[c]) + shift));
    m_size += size;
}

void RowBlock::release()
{
    m_text.reset();
    m_size = m_capacity = 0;
    std::vector<quint32>().swap(m_ends);
}

void RowBlock::grow(qsizetype extra)
{
    // Offsets are 32 bits: a list holds up to 4 GB of text.
    const qsizetype limit = qsizetype(0xFFFFFFFFu);
    if (m_size + extra > limit)
        throw std::bad_alloc();
    const qsizetype capacity = qMin(limit, qMax(m_size + extra, qMax<qsizetype>(4096, m_capacity * 2)));
    // Allocated before anything changes: if new throws, the old text and capacity stay valid.
    std::unique_ptr<char[]> text(new char[size_t(capacity)]);
    if (m_size > 0)
        std::memcpy(text.get(), m_text.get(), size_t(m_size));
    m_text = std::move(text);
    m_capacity = capacity;
}
