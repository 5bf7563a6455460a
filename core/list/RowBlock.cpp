/*
 * Fills, cuts, copies and merges rows kept as one run of text plus the end offset of each cell. A
 * cell starts where the one before it ends, so m_ends must never decrease, and its last entry
 * equals m_size whenever no cell is half written. Text enters through reserve(), which calls
 * grow() when the buffer is full; a pointer or view taken earlier is then no longer valid.
 */
#include "RowBlock.h"

#include <cstring>
#include <new>
#include <stdexcept>

// At least one cell per row, because rowCount() divides by this number.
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
    // The last end kept is also the length of the text kept, so later appends overwrite the
    // dropped rows.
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
    // Moves the ends from the source's offsets to this block's. A row at bytes 10 to 16 appended
    // at 4 has a shift of -6, so ends 13 and 16 become 7 and 10. The shift can be negative, hence
    // the signed 64-bit sum.
    const qint64 shift = qint64(m_size) - qint64(start);
    for (size_t c = first; c < first + size_t(from.m_cells); ++c)
        m_ends.push_back(quint32(qint64(from.m_ends[c]) + shift));
    m_size += size;
}

namespace {
int digitCount(quint64 n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}
} // namespace

// `fromOther` must hold as many true entries as `other` has rows, since the row counters run down
// by them. Example: rows "aa" and "c", `other` with "b", fromOther 0,1,0 and numbers need 3 + 1 +
// 3 = 7 bytes. Written from the back, "3c" goes to 5, "2b" to 3 and "1aa" to 0, giving "1aa2b3c"
// with the ends 1,3,4,5,6,7.
void RowBlock::mergeInPlace(const RowBlock& other, const std::vector<bool>& fromOther, bool numbered)
{
    const size_t cells = size_t(m_cells);
    const size_t outCells = cells + (numbered ? 1 : 0);
    size_t rowsA = m_ends.size() / cells;
    size_t rowsB = other.m_ends.size() / cells;
    if (other.m_cells != m_cells || fromOther.size() != rowsA + rowsB)
        throw std::logic_error("RowBlock::mergeInPlace: blocks do not fit");
    const size_t total = fromOther.size();
    qsizetype numberBytes = 0;
    // For 120 rows the loop adds 9 * 1, 90 * 2 and 21 * 3, 252 bytes in all.
    if (numbered) {
        // The numbers 1 to total: 9 of one digit, 90 of two, …
        for (quint64 from = 1, digits = 1; from <= total; from *= 10, ++digits)
            numberBytes += qsizetype((qMin<quint64>(total, from * 10 - 1) - from + 1) * digits);
    }
    const qsizetype bytes = m_size + other.m_size + numberBytes;
    // Throws when the result would pass the 32-bit limit, before any row or end has changed.
    reserve(bytes - m_size);
    m_ends.resize(total * outCells);
    // The row written next ends at `out`, which is never before the end of
    // this block's unread bytes: those are all that is left of it, and
    // `out` still has room for the unread rows of both blocks and their numbers.
    qsizetype out = bytes;
    // Fetched after reserve(), which may have replaced the buffer.
    char* text = m_text.get();
    quint32 rowEnds[64];
    std::vector<quint32> wide;
    quint32* ends = rowEnds;
    if (cells > 64) {
        wide.resize(cells);
        ends = wide.data();
    }
    for (size_t k = total; k-- > 0;) {
        const bool b = fromOther[k];
        const size_t row = b ? --rowsB : --rowsA;
        const RowBlock& from = b ? other : *this;
        // The source row's ends first: the row written may cover them.
        const quint32 start = row == 0 ? 0 : from.m_ends[row * cells - 1];
        for (size_t c = 0; c < cells; ++c)
            ends[c] = from.m_ends[row * cells + c] - start;
        const qsizetype size = qsizetype(ends[cells - 1]);
        const int digits = numbered ? digitCount(k + 1) : 0;
        const qsizetype first = out - size - digits;
        // Source and target can overlap, hence memmove. The text moves before the number is
        // written, because the digits may land on the row's old bytes.
        if (size > 0)
            std::memmove(text + first + digits, from.m_text.get() + start, size_t(size));
        if (numbered) {
            quint64 n = k + 1;
            for (int d = digits; d-- > 0; n /= 10)
                text[first + d] = char('0' + n % 10);
        }
        quint32* outEnds = m_ends.data() + k * outCells;
        if (numbered)
            *outEnds++ = quint32(first + digits);
        for (size_t c = 0; c < cells; ++c)
            outEnds[c] = quint32(first + digits) + ends[c];
        out = first;
    }
    Q_ASSERT(out == 0);
    m_size = bytes;
    m_cells = int(outCells);
}

void RowBlock::release()
{
    m_text.reset();
    m_size = m_capacity = 0;
    // The swap gives the memory back; clear() on the vector would keep its capacity.
    std::vector<quint32>().swap(m_ends);
}

void RowBlock::grow(qsizetype extra)
{
    // Offsets are 32 bits: a list holds up to 4 GB of text.
    const qsizetype limit = qsizetype(0xFFFFFFFFu);
    if (m_size + extra > limit)
        throw std::bad_alloc();
    // Doubling keeps the copying rare over many small appends: a full buffer of 5000 bytes that
    // needs one more becomes 10000.
    const qsizetype capacity = qMin(limit, qMax(m_size + extra, qMax<qsizetype>(4096, m_capacity * 2)));
    std::unique_ptr<char[]> text(new char[size_t(capacity)]);
    if (m_size > 0)
        std::memcpy(text.get(), m_text.get(), size_t(m_size));
    // The old buffer is replaced only after the copy, so a failed allocation leaves the block as
    // it was.
    m_text = std::move(text);
    m_capacity = capacity;
}
