/*
 * Presents a chart to assistive technology as a table of text cells. ChartAccessible stands for
 * the widget and makes a ChartCellAccessible when a position is first asked for; a cell stores
 * just the chart and its coordinates. Both classes read their texts anew from ChartTable, whose
 * first line holds the headers, so table row r is line r + 1 and the headers are row -1. The cells
 * live in Qt's accessibility registry, and the table keeps their ids so that it can delete them on
 * a model change or at its own end.
 */
#include "KVXChartAccessible.h"

#include "TKVXChart.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {
class ChartAccessible;

// One number of the chart, or a header (row -1). It reads the chart each
// time, so it never tells an old number.
class ChartCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ChartCellAccessible(TKVXChart* chart, int row, int col)
        : m_chart(chart)
        , m_row(row)
        , m_col(col)
    {
    }
    // Once the chart is gone this is an empty list, and the value() lookups built on it then yield
    // empty texts instead of reading out of range.
    QList<QStringList> numbers() const { return m_chart ? ChartTable(m_chart->Data()) : QList<QStringList>(); }

    // A cell can outlast its number when the chart's data shrinks. With a header and three data
    // lines the list has four entries, so rows -1 to 2 are valid; the header line alone decides
    // the width.
    bool isValid() const override
    {
        const QList<QStringList> t = numbers();
        return m_row + 1 < t.size() && m_col < t.value(0).size();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_chart ? m_chart->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_chart); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Value)
            return {};
        return numbers().value(m_row + 1).value(m_col);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // No area is given and childAt finds nothing, so cells are reached by index or by row and
    // column, not by screen position.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invalid = !isValid();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: with two base classes the cell interface has its own address inside
        // the object, and a void pointer cannot be adjusted afterwards.
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_col; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Becomes null by itself when the widget is destroyed, which numbers(), window() and
    // columnHeaderCells() test for.
    QPointer<TKVXChart> m_chart;
    int m_row, m_col;
};

class ChartAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ChartAccessible(TKVXChart* chart)
        : QAccessibleWidget(chart, QAccessible::Table)
    {
    }
    // The hash holds ids, not objects, so the cells would stay registered if they were not deleted
    // here.
    ~ChartAccessible() override { clearCells(); }
    TKVXChart* chart() const { return static_cast<TKVXChart*>(widget()); }
    QList<QStringList> rows() const { return ChartTable(chart()->Data()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && chart()->accessibleName().isEmpty())
            return chart()->Data().title;
        return QAccessibleWidget::text(t);
    }
    // The header line counts as children too: 3 columns and 4 data rows give 15.
    int childCount() const override { return columnCount() * (rowCount() + 1); }
    QAccessibleInterface* child(int index) const override
    {
        const int cols = columnCount();
        if (cols == 0 || index < 0 || index >= childCount())
            return nullptr;
        // Children run line by line, headers first. With 3 columns, index 7 is row 7 / 3 - 1 = 1
        // and column 7 % 3 = 1; indexOfChild turns that back into (1 + 1) * 3 + 1 = 7.
        return cell(index / cols - 1, index % cols);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        auto* c = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        // Cells of another chart have valid coordinates as well, so the owner is compared before
        // an index is worked out.
        if (!c || child->parent() == nullptr || child->parent()->object() != chart())
            return -1;
        return (c->rowIndex() + 1) * columnCount() + c->columnIndex();
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Takes data rows from 0 only; headers come from headerCell or child.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell(row, column);
    }
    QAccessibleInterface* headerCell(int column) const
    {
        return column >= 0 && column < columnCount() ? cell(-1, column) : nullptr;
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override { return rows().value(0).value(column); }
    QString rowDescription(int row) const override { return rows().value(row + 1).value(0); }
    int columnCount() const override { return int(rows().value(0).size()); }
    // An empty list would otherwise give -1 rows.
    int rowCount() const override { return std::max(0, int(rows().size()) - 1); }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Deletes the cell objects handed out so far; a later request builds new ones for the new
    // shape.
    void modelChange(QAccessibleTableModelChangeEvent*) override { clearCells(); }

private:
    // Does no range check, so callers must pass a row from -1 and a column from 0. The key holds
    // row + 1 in the upper half and the column in the lower: row 2, column 1 becomes 3 << 32 | 1.
    QAccessibleInterface* cell(int row, int col) const
    {
        const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(col);
        // Qt may have dropped the interface behind a stored id; then a new cell is made and its id
        // replaces the old one.
        if (const auto it = m_cells.constFind(key); it != m_cells.cend())
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(*it))
                return iface;
        auto* iface = new ChartCellAccessible(chart(), row, col);
        // Registering hands the object to Qt's registry, which is why clearCells deletes by id.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }
    void clearCells()
    {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }
    // Mutable because the const lookups child and cellAt fill it on demand.
    mutable QHash<quint64, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface*> ChartCellAccessible::columnHeaderCells() const
{
    if (m_row < 0 || !m_chart)
        return {};
    // The header comes from the table's own cache, so the same header object serves all cells of a
    // column. If the chart has no interface of this class, the list stays empty.
    auto* t = dynamic_cast<ChartAccessible*>(QAccessible::queryAccessibleInterface(m_chart));
    QAccessibleInterface* header = t ? t->headerCell(m_col) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>();
}
} // namespace

QAccessibleInterface* NewChartAccessible(TKVXChart* chart)
{
    return new ChartAccessible(chart);
}
