/*
 * Tells Qt's accessibility layer how to present the custom controls and combo boxes. When an
 * object's interface is first needed, Qt calls ControlsFactory with a class name; it returns a
 * wrapper, or null so that Qt looks further. The wrappers read names and states from the widget at
 * each call and pass actions back to it. Grid cells are no widgets, so GridAccessible makes their
 * interfaces on demand and keeps their ids until a model change or its own end. Roles, pressable
 * classes and the factory must be set up before a widget gets its interface, since Qt caches the
 * first one.
 */
#include "KVXAccessible.h"

#include "KVXChartAccessible.h"
#include "TKVXChart.h"

#include "TImageButton.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabsControl.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>

namespace {

// A press through the accessibility interface returns at once: a screen
// reader's call must not wait while the window the press opens is modal.
// The press itself follows from the event loop, unless the widget is gone.
void PressLater(QWidget* widget, void (*press)(QWidget*))
{
    // The widget is also the context object, so the call runs in its thread and Qt discards it if
    // the widget is destroyed first.
    QMetaObject::invokeMethod(
        widget,
        [w = QPointer<QWidget>(widget), press] {
            if (w)
                press(w);
        },
        Qt::QueuedConnection);
}

// The lambda captures nothing, so it converts to the plain function pointer PressLater takes; the
// template parameter alone carries the type for the cast back.
template <class Clickable> void ClickLater(Clickable* widget)
{
    PressLater(widget, [](QWidget* w) { static_cast<Clickable*>(w)->Click(); });
}

// "&Speichern" -> "Speichern", "A&&B" -> "A&B".
QString WithoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a "&" is copied unseen, which is how "&&" yields one "&". A "&" at
        // the very end has nothing to mark and stays: "A&" -> "A&".
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

// False for an empty text too, so a button without a caption is treated like one that shows a
// symbol.
bool HasLetterOrDigit(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// The text of the label whose buddy the widget is (labels sit beside their
// field, in the same parent).
QString BuddyText(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return {};
    // Looks at direct children of the parent and stops at the first label that matches, even if
    // its text turns out empty.
    for (const QObject* o : parent->children())
        if (const auto* label = qobject_cast<const QLabel*>(o); label && label->buddy() == widget)
            return KVXAccessible::LabelName(label->text());
    return {};
}

// The name of a button that shows a symbol instead of a word ("?", "f"):
// its hint says what it does.
QString ButtonName(const QWidget* w, const QString& caption)
{
    // A name set on purpose wins over both caption and hint.
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    // "#" counts as a gap between words, and simplified() folds the spaces that result: "Alle#
    // Daten" -> "Alle Daten".
    QString name = WithoutMnemonic(caption).replace(QLatin1Char('#'), QLatin1Char(' ')).simplified();
    // "?" has no letter and "f" is a single character, so both give way to the hint; "OK" passes.
    // Without a hint the symbol stays, which is better than no name.
    if (!HasLetterOrDigit(name) || name.size() < 2)
        name = w->toolTip().isEmpty() ? name : w->toolTip();
    return name;
}

// A flat button as a push button. Its name goes through ButtonName, and its press is queued
// through ClickLater.
class FlatButtonAccessible : public QAccessibleWidget {
public:
    explicit FlatButtonAccessible(TVistaQuadButton* b)
        : QAccessibleWidget(b, QAccessible::Button)
    {
    }
    TVistaQuadButton* button() const { return static_cast<TVistaQuadButton*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return ButtonName(button(), button()->Caption());
        // Qt falls back to the tool tip for the description. Where the tool tip already serves as
        // the name, the description is left empty so that it is not read twice.
        if (t == QAccessible::Description && ButtonName(button(), button()->Caption()) == button()->toolTip())
            return {};
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.defaultButton = button()->Default();
        s.pressed = button()->Downed();
        return s;
    }
    // The base class adds what it offers itself, such as setting the focus; doAction hands those
    // names back to it.
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            ClickLater(button());
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        // Derived from the caption's mnemonic: "&Speichern" gives Alt+S. A caption without one
        // gives an empty sequence and so no binding.
        const QKeySequence key = QKeySequence::mnemonic(button()->Caption());
        if (name == pressAction() && !key.isEmpty())
            return {key.toString(QKeySequence::NativeText)};
        return {};
    }
};

// A button that is only a picture, so there is no caption to fall back on: its name is the
// accessible name or else the tool tip.
class ImageButtonAccessible : public QAccessibleWidget {
public:
    explicit ImageButtonAccessible(TImageButton* b)
        : QAccessibleWidget(b, QAccessible::Button)
    {
    }
    TImageButton* button() const { return static_cast<TImageButton*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return button()->accessibleName().isEmpty() ? button()->toolTip() : button()->accessibleName();
        // Empty in every case, because the base class would offer the tool tip, which may already
        // be the name.
        if (t == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            ClickLater(button());
        else
            QAccessibleWidget::doAction(name);
    }
};

// The role a window gave a widget (SetRole).
constexpr char kRoleProperty[] = "kvxAccessibleRole";

QSet<QString>& PressableClasses()
{
    // A local static is built on first use, so RegisterPressable may be called at any time, even
    // before this file's globals would be ready. ControlsFactory reads the same set.
    static QSet<QString> classes;
    return classes;
}

// Stands for widgets known by nothing but their registered class name. There is no Click() to call
// on a plain QWidget, so the press is played as a key.
class PressableAccessible : public QAccessibleWidget {
public:
    explicit PressableAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        // Anything but the press, such as setting the focus, is left to the base class.
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        PressLater(widget(), [](QWidget* w) {
            // sendEvent delivers straight to the widget, whether or not it has the focus, and does
            // not take ownership, so the event may live on the stack. No release follows: a
            // registered class has to act on the key press itself.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(w, &press);
        });
    }
};

// A check box or, with RadioCheck() set, a radio button. The role is chosen once, when the
// interface is made; a later change of RadioCheck() does not reach it.
class CheckBoxAccessible : public QAccessibleWidget {
public:
    explicit CheckBoxAccessible(TVistaQuadCheckBox* b)
        : QAccessibleWidget(b, b->RadioCheck() ? QAccessible::RadioButton : QAccessible::CheckBox)
    {
    }
    TVistaQuadCheckBox* box() const { return static_cast<TVistaQuadCheckBox*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return box()->accessibleName().isEmpty() ? WithoutMnemonic(box()->Caption()) : box()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Read from the box at each call, so a queued click shows here only after the event loop
        // has run it.
        s.checked = box()->Checked();
        return s;
    }
    QStringList actionNames() const override
    {
        // Readers differ in which of the two they use, so both are offered; doAction treats them
        // alike, as one click.
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == toggleAction() || name == pressAction())
            ClickLater(box());
        else
            QAccessibleWidget::doAction(name);
    }
};

// One page tab of the ribbon. Its selected state follows Active(), and pressing it makes it the
// active one through Select().
class RibbonTabAccessible : public QAccessibleWidget {
public:
    explicit RibbonTabAccessible(TKVXRibbonTab* tab)
        : QAccessibleWidget(tab, QAccessible::PageTab)
    {
    }
    TKVXRibbonTab* tab() const { return static_cast<TKVXRibbonTab*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return tab()->accessibleName().isEmpty() ? WithoutMnemonic(tab()->Caption()) : tab()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tab()->Active();
        s.focusable = true; // the strip is one stop of the Tab key: the active tab
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        // Unlike the buttons' clicks this is not queued: the tab is selected before the reader's
        // call returns.
        if (name == pressAction())
            tab()->Select();
        else
            QAccessibleWidget::doAction(name);
    }
};

// The tab list around the ribbon tabs. It adds a spoken default name; the tabs themselves come
// from the base class as child widgets.
class RibbonStripAccessible : public QAccessibleWidget {
public:
    explicit RibbonStripAccessible(TKVXRibbonTabsControl* strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QStringLiteral("Seiten");
        return QAccessibleWidget::text(t);
    }
};

// A combo box named by its label. Qt names a combo box by the item it shows
// on this platform and leaves the label to a relation, which Orca reads
// only on focus; the list of items stays its child.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        // Done as soon as the box gets its interface, so the list has its name before a reader
        // first enters it. child() repeats it, as the label may have changed since.
        NameList();
    }
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    // The pop-up list is named as its box, so a reader says what is chosen.
    void NameList() const
    {
        QAbstractItemView* list = box()->view();
        const QString name = text(QAccessible::Name);
        // An empty name would wipe one the list already has, and setting an equal name again on
        // each call of child() would be wasted work.
        if (list && !name.isEmpty() && list->accessibleName() != name)
            list->setAccessibleName(name);
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // Order of preference: the name set on purpose, the text of the buddy label, then the
            // tool tip. The item shown is not used here; it is the value.
            if (!box()->accessibleName().isEmpty())
                return box()->accessibleName();
            if (QString buddy = BuddyText(box()); !buddy.isEmpty())
                return buddy;
            return box()->toolTip();
        case QAccessible::Value:
            // In an editable box the typed text counts, which need not be one of the items.
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // The view is visible just while the pop-up is open, so it tells expanded from collapsed;
        // the two are kept opposite.
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.editable = box()->isEditable();
        return s;
    }
    // The pop-up list sits in a window of its own, which the base class leaves out of its count,
    // so it is added here as the last child. childCount, child and indexOfChild must agree on that
    // place.
    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        // An editable box with its line edit as the one child widget has own = 1: index 0 is the
        // line edit, index 1 the list.
        if (index == own) {
            NameList();
            return QAccessible::queryAccessibleInterface(box()->view());
        }
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The inverse of child(): the list comes right after the base class's own children.
        if (child && child->object() == box()->view())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        // Both actions open the list, and directly, not through the event loop.
        if (name == showMenuAction() || name == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

class GridAccessible;

// One cell of the designer grid, or a title of row 0 (a column header).
// It reads the grid each time, so it never shows an old text.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // Takes the position twice. Grid coordinates address the control's cells; table coordinates
    // leave out hidden columns and header rows. With one header row and grid column 1 hidden, grid
    // column 2 in grid row 3 is table column 1, table row 2. A header has grid row 0 and table row
    // -1.
    GridCellAccessible(TKVXDsgStringGrid* grid, int gridCol, int gridRow, int tableCol, int tableRow)
        : m_grid(grid)
        , m_gridCol(gridCol)
        , m_gridRow(gridRow)
        , m_tableCol(tableCol)
        , m_tableRow(tableRow)
    {
    }
    bool isHeader() const { return m_tableRow < 0; }

    // A reader may hold the cell while the grid shrinks or goes away, so the methods that read
    // cells check this first.
    bool isValid() const override { return m_grid && m_gridRow < m_grid->rowCount() && m_gridCol < m_grid->colCount(); }
    // A cell has no QObject behind it. Qt can find it again just by the id it gets on registration
    // in GridAccessible::cell.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Name and value are the same text; other kinds, such as a description, stay empty.
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        // A mark "X" reads as what its column title names ("DX", "QSL").
        const QString title = isHeader() || m_grid->fixedRows() < 1 ? QString() : m_grid->cells(m_gridCol, 0);
        return KVXAccessible::SpokenCellText(m_grid->cells(m_gridCol, m_gridRow), title);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // cellRect counts from the viewport's corner, while Qt expects screen coordinates. An
        // empty rectangle means the cell is not on show and is passed on as empty.
        const QRect r = m_grid->cellRect(m_gridCol, m_gridRow);
        return r.isEmpty() ? QRect() : QRect(m_grid->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Returns before the grid is touched, since m_grid may be null here.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.readOnly = true;
        s.invisible = m_grid->cellRect(m_gridCol, m_gridRow).isEmpty();
        s.offscreen = s.invisible;
        // Selection goes by the grid's current row, so each cell of that row reports itself
        // selected, and focused as well while the grid has the keyboard focus. Headers report
        // neither.
        if (!isHeader()) {
            s.selectable = true;
            s.selected = isSelected();
            s.focused = s.selected && m_grid->hasFocus();
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast is needed: with two base classes the table cell part lies at another address
        // than the object's start, and a void pointer cannot correct that later.
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return !isHeader() && isValid() && m_grid->row() == m_gridRow; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_tableCol; }
    // -1 for a header; GridAccessible::indexOfChild relies on it.
    int rowIndex() const override { return m_tableRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Becomes null by itself when the grid is destroyed, which isValid() tests.
    QPointer<TKVXDsgStringGrid> m_grid;
    int m_gridCol, m_gridRow, m_tableCol, m_tableRow;
};

// The designer grid as a table: row 0 holds the column headers, the rows
// below it are the table's rows; hidden columns are left out.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(TKVXDsgStringGrid* grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }
    // The cells are registered with QAccessible on their own and would outlive this table if they
    // were not deleted here.
    ~GridAccessible() override { clearCells(); }
    TKVXDsgStringGrid* grid() const { return static_cast<TKVXDsgStringGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && grid()->accessibleName().isEmpty())
            return QStringLiteral("Tabelle");
        return QAccessibleWidget::text(t);
    }

    // The grid columns shown, in order.
    QList<int> shownColumns() const
    {
        // A negative width marks a hidden column; width 0 still counts as shown. Widths 80, -1, 60
        // give {0, 2}: the place in the list is the table column, the value the grid column.
        QList<int> cols;
        for (int c = 0; c < grid()->colCount(); ++c)
            if (grid()->colWidths(c) >= 0)
                cols.append(c);
        return cols;
    }
    // Also the distance between the two row counts: grid row = table row + headerRows().
    int headerRows() const { return grid()->fixedRows(); }

    // Cells, the header first.
    int childCount() const override
    {
        // One row more than the table has, for the headers: 3 columns and 10 rows make (10 + 1) *
        // 3 = 33 children.
        const int cols = int(shownColumns().size());
        return cols == 0 ? 0 : (rowCount() + 1) * cols;
    }
    QAccessibleInterface* child(int index) const override
    {
        const int cols = int(shownColumns().size());
        // The test for zero columns has to come before the division below.
        if (index < 0 || cols == 0 || index >= childCount())
            return nullptr;
        // Children run row by row. With 3 columns, index 7 gives 7 / 3 - 1 = row 1 and 7 % 3 =
        // column 1; index 2 gives row -1, the header of column 2.
        const int row = index / cols - 1;
        return row < 0 ? headerCell(index % cols) : cellAt(row, index % cols);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The parent is compared because a cell has no object of its own to recognise it by.
        if (!child || !child->parent() || child->parent()->object() != grid())
            return -1;
        // The accessor is not const in Qt, hence the const_cast; nothing is changed. A child that
        // is no table cell ends with -1.
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!cell)
            return -1;
        // The inverse of child(): with 3 columns, row 1 and column 1 give (1 + 1) * 3 + 1 = 7. A
        // header's row of -1 puts it into the first 3 places.
        return (cell->rowIndex() + 1) * int(shownColumns().size()) + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        int col = 0;
        int row = 0;
        // The point arrives in screen coordinates. Where it hits no cell, the base class looks for
        // a child widget there.
        const QPoint at = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!grid()->mouseToCell(at, col, row))
            return QAccessibleWidget::childAt(x, y);
        const qsizetype tableCol = shownColumns().indexOf(col);
        if (tableCol < 0)
            return nullptr;
        // With one header row, a hit on grid row 3 is table row 2, and a hit on row 0 is the
        // header.
        return row < headerRows() ? headerCell(int(tableCol)) : cellAt(row - headerRows(), int(tableCol));
    }

    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const QList<int> cols = shownColumns();
        // Out of range gives null, not an error; GridRowChanged counts on that when it passes row
        // -1.
        if (row < 0 || row >= rowCount() || column < 0 || column >= cols.size())
            return nullptr;
        return cell(cols.at(column), row + headerRows(), column, row);
    }
    QAccessibleInterface* headerCell(int column) const
    {
        const QList<int> cols = shownColumns();
        if (column < 0 || column >= cols.size() || headerRows() == 0)
            return nullptr;
        // Titles come from grid row 0; table row -1 is what marks the cell as a header.
        return cell(cols.at(column), 0, column, -1);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override
    {
        const QAccessibleInterface* header = headerCell(column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return int(shownColumns().size()); }
    // Never negative, even while the grid has fewer rows than header rows.
    int rowCount() const override { return qMax(0, grid()->rowCount() - headerRows()); }
    // -1 while the current row is a header row or there is none. The selection methods below all
    // go by this.
    int currentTableRow() const { return grid()->row() >= headerRows() ? grid()->row() - headerRows() : -1; }
    int selectedCellCount() const override { return currentTableRow() < 0 ? 0 : columnCount(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return currentTableRow() < 0 ? 0 : 1; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        const int row = currentTableRow();
        for (int c = 0; row >= 0 && c < columnCount(); ++c)
            cells.append(cellAt(row, c));
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        return currentTableRow() < 0 ? QList<int>() : QList<int>{currentTableRow()};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return row >= 0 && row == currentTableRow(); }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount())
            return false;
        // Selecting means moving the grid's current row; there is no separate selection to keep in
        // step.
        grid()->setRow(row + headerRows());
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; } // one row is always current
    bool unselectColumn(int) override { return false; }
    // Whatever the change was, all cells go: their positions are fixed when they are made.
    // Pointers handed out before must not be used afterwards.
    void modelChange(QAccessibleTableModelChangeEvent*) override { clearCells(); }

private:
    // Hands out the same interface for the same grid cell as long as it lives, so a reader sees
    // one object and not a new one per question. Const callers fill the cache too, hence the
    // mutable hash.
    QAccessibleInterface* cell(int gridCol, int gridRow, int tableCol, int tableRow) const
    {
        // Row in the upper 32 bits, column in the lower: row 3, column 2 is 0x0000000300000002.
        // Going through quint32 first keeps a sign from spreading into the other half.
        const quint64 key = (quint64(quint32(gridRow)) << 32) | quint32(gridCol);
        // Ids are kept, not pointers, so that an interface QAccessible has already deleted is
        // noticed here and replaced.
        if (const auto it = m_cells.constFind(key); it != m_cells.cend())
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(*it))
                return iface;
        auto* iface = new GridCellAccessible(grid(), gridCol, gridRow, tableCol, tableRow);
        // Registration passes ownership to QAccessible and gives the id that events and later
        // lookups use.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }
    void clearCells()
    {
        // Deletes the interfaces through their owner; deleting them directly would leave
        // QAccessible with dead entries.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    // Cells handed out, by grid row and column; QAccessible owns them.
    mutable QHash<quint64, QAccessible::Id> m_cells;
};

// Stands down here because it needs the full GridAccessible class. It goes through the grid's
// interface so that the header comes from the same cache as the cells.
QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const
{
    if (isHeader() || !m_grid)
        return {};
    auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(m_grid));
    QAccessibleInterface* header = table ? table->headerCell(m_tableCol) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>();
}

// Qt asks with the object's own class name first and then with those of its base classes, so a
// derived class gets its base's wrapper. The name also guarantees that the static_casts below fit.
// Null passes the question on.
QAccessibleInterface* ControlsFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TVistaQuadButton"))
        return new FlatButtonAccessible(static_cast<TVistaQuadButton*>(object));
    if (className == QLatin1String("TImageButton"))
        return new ImageButtonAccessible(static_cast<TImageButton*>(object));
    if (className == QLatin1String("TVistaQuadCheckBox"))
        return new CheckBoxAccessible(static_cast<TVistaQuadCheckBox*>(object));
    if (className == QLatin1String("TKVXRibbonTab"))
        return new RibbonTabAccessible(static_cast<TKVXRibbonTab*>(object));
    if (className == QLatin1String("TKVXRibbonTabsControl"))
        return new RibbonStripAccessible(static_cast<TKVXRibbonTabsControl*>(object));
    if (className == QLatin1String("TKVXDsgStringGrid"))
        return new GridAccessible(static_cast<TKVXDsgStringGrid*>(object));
    if (className == QLatin1String("TKVXChart"))
        return NewChartAccessible(static_cast<TKVXChart*>(object));
    // Comes after the control classes and before QComboBox: for an object that is exactly a
    // TVistaQuadButton the class decides, but a subclass under its own name reaches this line
    // first, and the role set on it wins.
    if (const QVariant role = object->property(kRoleProperty); role.isValid())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
    if (PressableClasses().contains(className))
        return new PressableAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("QComboBox"))
        return new ComboBoxAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

} // namespace

// Further calls do nothing. Widgets that were asked for their interface before the first call keep
// the one Qt gave them.
void InstallAccessibleFactories()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&ControlsFactory);
}

namespace KVXAccessible {

void SetRole(QWidget* widget, QAccessible::Role role)
{
    // Kept as a plain int property on the widget itself. ControlsFactory reads it once, when the
    // interface is made; changing it later has no effect on that interface.
    widget->setProperty(kRoleProperty, int(role));
}

void RegisterPressable(const char* className)
{
    // The set holds its own QString, so className need not outlive the call, and registering a
    // class twice is harmless. The name has to match the one in the widget's meta-object.
    PressableClasses().insert(QLatin1String(className));
}

QString LabelName(const QString& labelText)
{
    // Trimmed before the colon is looked for and again after it is cut, so "Name : " also becomes
    // "Name". Just one colon is taken off.
    QString name = WithoutMnemonic(labelText).trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

QString SpokenCellText(const QString& cellText, const QString& columnTitle)
{
    const TKVXDsgStringGrid::CellLines lines = TKVXDsgStringGrid::SplitCellText(cellText);
    // A one-line cell is read as it stands, even a lone "X"; the title matters for two-line cells.
    if (!lines.twoLines)
        return cellText.trimmed();
    const TKVXDsgStringGrid::CellLines titles = TKVXDsgStringGrid::SplitCellText(columnTitle);
    // Replaces a mark by its half of the title, if the title has two lines as well and that half
    // is not blank. Otherwise the "X" itself is read. A small "x" is no mark.
    auto spoken = [&titles](QStringView line, QStringView title) {
        const QString text = line.toString().trimmed();
        return titles.twoLines && text == QLatin1String("X") && !title.trimmed().isEmpty() ? title.trimmed().toString()
                                                                                           : text;
    };
    const QString first = spoken(lines.first, titles.first);
    const QString second = spoken(lines.second, titles.second);
    // The comma is set just between two texts: "5|X" under "DX|QSL" gives "5, QSL", while "X|"
    // gives "DX" alone. Two empty halves give an empty text.
    if (first.isEmpty() || second.isEmpty())
        return first.isEmpty() ? second : first;
    return first + QStringLiteral(", ") + second;
}

// The grid's interface is ours only once the factories are installed.
void GridReloaded(TKVXDsgStringGrid* grid)
{
    // A reset declares all former cells void. With a screen reader active, Qt hands the event to
    // GridAccessible::modelChange, which clears the cache.
    QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
    // Without a screen reader Qt does not pass the change on; the cells
    // handed out are dropped here all the same, so they never pile up.
    if (!QAccessible::isActive())
        if (auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid)))
            table->modelChange(&event);
}

void GridRowChanged(TKVXDsgStringGrid* grid)
{
    // Runs with or without a screen reader, and each newly visited row can leave a cell in the
    // cache until the next GridReloaded. The row's first shown column stands for the row.
    auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    QAccessibleInterface* cell = table ? table->cellAt(table->currentTableRow(), 0) : nullptr;
    // Nothing to report if the grid has another interface, no shown column, or its current row is
    // no table row.
    if (!cell)
        return;
    // Built from the interface, since a cell has no QObject; the event refers to it by its
    // registered id.
    QAccessibleEvent selection(cell, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    // Without the keyboard focus a focus event would pull the reader away from the widget the user
    // is really in.
    if (grid->hasFocus()) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace KVXAccessible
