#include "TGridStore.h"

namespace {
const QString kEmpty;
}

void TGridStore::setRowCount(int rows)
{
    m_rows.resize(size_t(qMax(0, rows)));
}

void TGridStore::setColCount(int cols)
{
    cols = qMax(0, cols);
    if (cols < m_cols) {
        for (Row& r : m_rows) {
            if (r.cells.size() > cols)
                r.cells.resize(cols);
            if (int(r.objects.size()) > cols)
                r.objects.resize(size_t(cols));
        }
    }
    m_cols = cols;
}

const QString& TGridStore::cell(int col, int row) const
{
    if (!valid(col, row))
        return kEmpty;
    const Row& r = m_rows[size_t(row)];
    return col < r.cells.size() ? r.cells.at(col) : kEmpty;
}

void TGridStore::setCell(int col, int row, const QString& text)
{
    if (!valid(col, row))
        return;
    Row& r = m_rows[size_t(row)];
    if (r.cells.size() <= col) {
        if (text.isEmpty())
            return;
        r.cells.resize(m_cols);
    }
    r.cells[col] = text;
}

TGridRowObject* TGridStore::object(int col, int row) const
{
    if (!valid(col, row))
        return nullptr;
    const Row& r = m_rows[size_t(row)];
    return size_t(col) < r.objects.size() ? r.objects[size_t(col)].get() : nullptr;
}

void TGridStore::setObject(int col, int row, std::unique_ptr<TGridRowObject> object)
{
    if (!valid(col, row))
        return;
    Row& r = m_rows[size_t(row)];
    if (r.objects.size() <= size_t(col)) {
        if (!object)
            return;
        r.objects.resize(size_t(col) + 1);
    }
    r.objects[size_t(col)] = std::move(object);
}

std::unique_ptr<TGridRowObject> TGridStore::takeObject(int col, int row)
{
    if (!valid(col, row))
        return nullptr;
    Row& r = m_rows[size_t(row)];
    if (size_t(col) >= r.objects.size())
        return nullptr;
    return std::move(r.objects[size_t(col)]);
}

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
    m_rows[size_t(row)] = Row();
}
