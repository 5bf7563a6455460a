#include "TGridStore.h"

#include "PackedRow.h"

void TGridStore::setRowCount(int rows)
{
    m_rows.resize(size_t(qMax(0, rows)));
}

void TGridStore::setColCount(int cols)
{
    cols = qMax(0, cols);
    if (cols < m_cols) {
        for (int row = 0; row < rowCount(); ++row) {
            Row& r = m_rows[size_t(row)];
            if (PackedRow::cellCount(r.packed) > cols) {
                QList<QStringView> cells;
                for (int c = 0; c < cols; ++c)
                    cells << PackedRow::cell(r.packed, c);
                r.packed = cols > 0 ? PackedRow::pack(cells) : QString();
            }
            if (cols == 0)
                r.first.reset();
            if (int(r.others.size()) > cols - 1)
                r.others.resize(size_t(qMax(0, cols - 1)));
        }
    }
    m_cols = cols;
}

QStringView TGridStore::cell(int col, int row) const
{
    if (!valid(col, row))
        return {};
    return PackedRow::cell(m_rows[size_t(row)].packed, col);
}

void TGridStore::setCell(int col, int row, const QString& text)
{
    if (!valid(col, row))
        return;
    Row& r = m_rows[size_t(row)];
    const int stored = PackedRow::cellCount(r.packed);
    if (stored <= col && text.isEmpty())
        return;
    const int cells = qMax(stored, qMin(m_cols, col + 1));
    QList<QStringView> views;
    views.reserve(cells);
    for (int c = 0; c < cells; ++c)
        views << (c == col ? QStringView(text) : PackedRow::cell(r.packed, c));
    r.packed = PackedRow::pack(views);
}

void TGridStore::setPackedRow(int row, QString packed)
{
    if (row >= 0 && row < rowCount())
        m_rows[size_t(row)].packed = std::move(packed);
}

std::unique_ptr<TGridRowObject>* TGridStore::slot(int col, int row, bool create)
{
    if (!valid(col, row))
        return nullptr;
    Row& r = m_rows[size_t(row)];
    if (col == 0)
        return &r.first;
    if (r.others.size() < size_t(col)) {
        if (!create)
            return nullptr;
        r.others.resize(size_t(col));
    }
    return &r.others[size_t(col) - 1];
}

TGridRowObject* TGridStore::object(int col, int row) const
{
    auto* self = const_cast<TGridStore*>(this);
    std::unique_ptr<TGridRowObject>* s = self->slot(col, row, false);
    return s ? s->get() : nullptr;
}

void TGridStore::setObject(int col, int row, std::unique_ptr<TGridRowObject> object)
{
    if (std::unique_ptr<TGridRowObject>* s = slot(col, row, object != nullptr))
        *s = std::move(object);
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
