/*
 * Stores the grid's rows in two forms: a row with blockRow >= 0 reads its texts from the shared
 * m_block, any other from its own packed string. Writing a cell first detaches its row from the
 * block, so the block is never changed by an edit. Packed text and objects sit in an Extra that is
 * created only when needed, and objects stay with their row in either form.
 */
#include "TGridStore.h"

#include "PackedRow.h"

const QString& TGridStore::packed(const Row& r)
{
    // The function returns a reference, so rows without an Extra need an empty string that
    // outlives the call.
    static const QString none;
    return r.extra ? r.extra->packed : none;
}

QString& TGridStore::packedToWrite(Row& r)
{
    if (!r.extra)
        r.extra = std::make_unique<Extra>();
    return r.extra->packed;
}

void TGridStore::dropPacked(Row& r)
{
    if (!r.extra)
        return;
    // The Extra can go only when the row holds no objects; otherwise just the text is emptied.
    if (r.extra->objects.empty())
        r.extra.reset();
    else
        r.extra->packed.clear();
}

void TGridStore::setRowCount(int rows)
{
    // Shrinking keeps the vector's memory, so that a list that is cleared
    // and filled again does not allocate its rows anew; but a long list that
    // gives way to a short one gives its memory back.
    const size_t count = size_t(qMax(0, rows));
    m_rows.resize(count);
    // With a capacity of 100000, memory is given back below 25000 rows; small lists never reach
    // this.
    if (m_rows.capacity() > 65536 && count < m_rows.capacity() / 4)
        m_rows.shrink_to_fit();
}

void TGridStore::setColCount(int cols)
{
    cols = qMax(0, cols);
    if (cols < m_cols) {
        for (Row& r : m_rows) {
            if (!r.extra)
                continue;
            QString& text = r.extra->packed;
            if (PackedRow::cellCount(text) > cols) {
                // The cells are views into text, which stays unchanged until pack has built the
                // new string.
                QList<QStringView> cells;
                for (int c = 0; c < cols; ++c)
                    cells << PackedRow::cell(text, c);
                text = cols > 0 ? PackedRow::pack(cells) : QString();
            }
            if (int(r.extra->objects.size()) > cols)
                r.extra->objects.resize(size_t(cols));
        }
        // Cells cut off stay empty when the grid grows again.
        m_blockCells = qMin(m_blockCells, cols);
    }
    m_cols = cols;
}

QStringView TGridStore::packedCell(const Row& r, int col) const
{
    return PackedRow::cell(packed(r), col);
}

QString TGridStore::cell(int col, int row) const
{
    if (!valid(col, row))
        return {};
    const Row& r = m_rows[size_t(row)];
    if (r.blockRow >= 0)
        return col < m_blockCells ? m_block.text(r.blockRow, col) : QString();
    return packedCell(r, col).toString();
}

bool TGridStore::cellBlank(int col, int row) const
{
    if (!valid(col, row))
        return true;
    const Row& r = m_rows[size_t(row)];
    // Packed text is scanned through a view, which avoids a string copy for each cell.
    if (r.blockRow < 0) {
        for (const QChar ch : packedCell(r, col))
            if (!ch.isSpace())
                return false;
        return true;
    }
    for (const QChar ch : cell(col, row))
        if (!ch.isSpace())
            return false;
    return true;
}

// Copies the row's visible block cells into its own packed string. The texts have to be read
// before blockRow is reset, as it is the only link to them.
void TGridStore::detach(Row& r)
{
    if (r.blockRow < 0)
        return;
    QStringList cells;
    for (int c = 0; c < qMin(m_cols, m_blockCells); ++c)
        cells << m_block.text(r.blockRow, c);
    r.blockRow = -1;
    if (cells.isEmpty())
        dropPacked(r);
    else
        packedToWrite(r) = PackedRow::pack(cells);
}

void TGridStore::setCell(int col, int row, const QString& text)
{
    if (!valid(col, row))
        return;
    Row& r = m_rows[size_t(row)];
    detach(r);
    const int stored = PackedRow::cellCount(packed(r));
    // An empty text beyond the stored cells already reads as empty, so the row need not grow.
    if (stored <= col && text.isEmpty())
        return;
    // With 2 cells stored, writing column 4 of 6 makes 5 cells; columns 2 and 3 are filled in
    // between.
    const int cells = qMax(stored, qMin(m_cols, col + 1));
    QList<QStringView> views;
    views.reserve(cells);
    for (int c = 0; c < cells; ++c)
        views << (c == col ? QStringView(text) : packedCell(r, c));
    // The views point into the row's old text, so the new string must be complete before it
    // replaces that text.
    QString joined = PackedRow::pack(views);
    packedToWrite(r) = std::move(joined);
}

// Rows of the previous block lose their text first, since their numbers would point into the new
// one. With first = 2 and 3 block rows, grid rows 2 to 4 show block rows 0 to 2, as far as the
// grid has them. Their packed text is dropped, their objects stay.
void TGridStore::setRowBlock(int first, RowBlock block)
{
    for (Row& r : m_rows) {
        if (r.blockRow >= 0) {
            r.blockRow = -1;
            dropPacked(r);
        }
    }
    m_block = std::move(block);
    m_blockCells = m_block.cellsPerRow();
    const int last = qMin(rowCount(), first + m_block.rowCount());
    for (int row = qMax(0, first); row < last; ++row) {
        Row& r = m_rows[size_t(row)];
        r.blockRow = row - first;
        dropPacked(r);
    }
}

// Hands the block back emptied, for refilling, and leaves one with the same cells per row in its
// place. Rows that showed the block read as empty afterwards; packed rows keep their text.
RowBlock TGridStore::takeRowBlock()
{
    for (Row& r : m_rows)
        r.blockRow = -1;
    RowBlock block = std::move(m_block);
    m_block = RowBlock(block.cellsPerRow());
    m_blockCells = 0;
    block.clear();
    return block;
}

// The store keeps ownership; the pointer is good only until the object is replaced or its row or
// column goes.
TGridRowObject* TGridStore::object(int col, int row) const
{
    if (!valid(col, row))
        return nullptr;
    const Row& r = m_rows[size_t(row)];
    return r.extra && size_t(col) < r.extra->objects.size() ? r.extra->objects[size_t(col)].get() : nullptr;
}

void TGridStore::setObject(int col, int row, std::unique_ptr<TGridRowObject> object)
{
    if (!valid(col, row))
        return;
    Row& r = m_rows[size_t(row)];
    if (!r.extra) {
        // Clearing an object that was never set allocates nothing.
        if (!object)
            return;
        r.extra = std::make_unique<Extra>();
    }
    Objects& objects = r.extra->objects;
    if (objects.size() <= size_t(col))
        objects.resize(size_t(col) + 1);
    objects[size_t(col)] = std::move(object);
}

// A position past the end appends. Each row carries its own block row number, so the rows moved
// here or in removeRow still find their texts.
void TGridStore::insertRow(int pos)
{
    pos = qBound(0, pos, rowCount());
    m_rows.insert(m_rows.begin() + pos, Row());
}

void TGridStore::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_rows.erase(m_rows.begin() + row);
}

void TGridStore::clearRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // A fresh Row takes the place of the old one, which destroys its objects along with its text.
    m_rows[size_t(row)] = Row();
}
