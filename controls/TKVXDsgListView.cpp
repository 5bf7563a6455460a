/*
 * Gives a flat, multi-column QTreeWidget its set-up, items, sorting, searching, input handling and
 * row hints. Items are top-level entries reached by index, and the text of sub-item s sits in
 * column s + 1. Painting is left to drawRow, paintEvent and the header, which read the flags kept
 * here, so several setters end in repaintAll. Mouse moves and Qt's tooltip event both renew the
 * hint text in FHint. Focus events keep FFocused, which picks the colours of the selected row.
 */
#include "TKVXDsgListView.h"

#include "Database.h"
#include "Pictures.h"
#include "PlainText.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kHintTime = 10000; // ms a row hint stays

// Gives every row the list view's row height; the rows are drawn by drawRow.
class TDsgListViewDelegate : public QStyledItemDelegate {
public:
    explicit TDsgListViewDelegate(TKVXDsgListView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // With uniform row heights Qt takes one row's height for the whole list. paintEvent steps
        // its grid lines by the same row height, so the two must stay equal.
        return QSize(option.rect.width(), m_view->rowHeight());
    }

private:
    TKVXDsgListView* m_view;
};

} // namespace

TKVXDsgListView::TKVXDsgListView(QWidget* parent)
    : QTreeWidget(parent)
    , FBorderColor(TColor(12758687))
    , FListViewColors(new TListViewColors(this))
{
    setHeader(new TKVXDsgListViewHeader(this));
    setItemDelegate(new TDsgListViewDelegate(this));
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, Qt sends mouse moves only while a button is down, and the hint would not
    // follow the pointer from row to row.
    viewport()->setMouseTracking(true);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, FBorderColor);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    connect(FListViewColors, &TListViewColors::OnChangeColors, this, &TKVXDsgListView::repaintAll);
}

TKVXDsgListView::~TKVXDsgListView() = default;

// ---------------------------------------------------------------- properties

void TKVXDsgListView::repaintAll()
{
    // Rows, header and frame are painted on three different widgets, so each needs its own update.
    viewport()->update();
    header()->viewport()->update();
    update();
}

void TKVXDsgListView::setBorderColor(const QColor& color)
{
    if (FBorderColor == color)
        return;
    FBorderColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    update();
}

void TKVXDsgListView::setIndexDraw(bool on)
{
    if (FIndexDraw == on)
        return;
    FIndexDraw = on;
    repaintAll();
}

void TKVXDsgListView::setFixedCols(bool on)
{
    if (FFixedCols == on)
        return;
    FFixedCols = on;
    repaintAll();
}

void TKVXDsgListView::setCheckedOn(bool on)
{
    if (FCheckedOn == on)
        return;
    FCheckedOn = on;
    repaintAll();
}

void TKVXDsgListView::setHeaderFrame(bool on)
{
    if (FHeaderFrame == on)
        return;
    FHeaderFrame = on;
    repaintAll();
}

void TKVXDsgListView::setGridLines(bool on)
{
    if (FGridLines == on)
        return;
    FGridLines = on;
    repaintAll();
}

void TKVXDsgListView::setListViewStyle(TDSGStyle style)
{
    FListViewStyle = style;
    FListViewColors->setStyle(style);
}

void TKVXDsgListView::setColumnSort(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    QTreeWidgetItem* selected = currentItem();
    // takeChildren hands the items over without deleting them, so the pointers stay good, but the
    // view loses its current item and selection. That is why the current item is noted before and
    // set again once the items are back.
    QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
    const QCollator collator{QLocale()};
    // The stable sort leaves items that compare as equal in their present order, so sorting by one
    // column and then by another keeps the first order inside equal groups.
    std::stable_sort(items.begin(), items.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return compareTexts(FSortStyle, a->text(column), b->text(column), collator) < 0;
    });
    addTopLevelItems(items);
    if (selected)
        setCurrentItem(selected);
}

void TKVXDsgListView::setColumn(int column, const QString& title, int width, Qt::Alignment align)
{
    if (column >= columnCount())
        setColumnCount(column + 1);
    headerItem()->setText(column, title);
    headerItem()->setTextAlignment(column, align);
    header()->resizeSection(column, width);
}

Qt::Alignment TKVXDsgListView::columnAlignment(int column) const
{
    // Only the horizontal part is returned, as the painting adds its own vertical centring; a
    // header without an alignment counts as left.
    const QVariant v = headerItem()->data(column, Qt::TextAlignmentRole);
    const Qt::Alignment align = v.isValid() ? Qt::Alignment(v.toInt()) : Qt::Alignment(Qt::AlignLeft);
    return align & Qt::AlignHorizontal_Mask;
}

// ---------------------------------------------------------------- items

QTreeWidgetItem* TKVXDsgListView::AddItem(const QString& caption, const QStringList& subItems)
{
    auto* it = new QTreeWidgetItem;
    it->setText(0, caption);
    for (int s = 0; s < subItems.size(); ++s)
        it->setText(s + 1, subItems[s]);
    addTopLevelItem(it);
    return it;
}

QString TKVXDsgListView::caption(int index) const
{
    const QTreeWidgetItem* it = item(index);
    return it ? it->text(0) : QString();
}

QString TKVXDsgListView::subItem(int index, int sub) const
{
    const QTreeWidgetItem* it = item(index);
    return it ? it->text(sub + 1) : QString();
}

void TKVXDsgListView::setSubItem(int index, int sub, const QString& text)
{
    if (QTreeWidgetItem* it = item(index))
        it->setText(sub + 1, text);
}

int TKVXDsgListView::selectedIndex() const
{
    // The answer follows the selection, not the current item, which can exist without being
    // selected.
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void TKVXDsgListView::selectIndex(int index)
{
    QTreeWidgetItem* it = item(index);
    if (!it)
        return;
    setCurrentItem(it);
    it->setSelected(true);
    scrollToItem(it);
}

void TKVXDsgListView::setItemGreyed(int index, bool greyed)
{
    // Only a mark is stored here; drawRow reads it and has the row's text drawn in the colours of
    // a disabled list.
    if (QTreeWidgetItem* it = item(index))
        it->setData(0, kGreyedRole, greyed);
}

bool TKVXDsgListView::itemGreyed(int index) const
{
    const QTreeWidgetItem* it = item(index);
    return it && it->data(0, kGreyedRole).toBool();
}

int TKVXDsgListView::FindSubItem(int sub, const QString& text, bool autoSelect)
{
    // An empty text is contained in every text, so without this test the first item would be
    // found.
    if (text.isEmpty() || itemCount() == 0)
        return -1;
    BusyCursor busy;
    const QString wanted = text.toUpper();
    for (int i = 0; i < itemCount(); ++i) {
        QTreeWidgetItem* it = item(i);
        // Searching for "bolt" finds "Hexbolt", as BOLT lies in HEXBOLT. The loop ends at the
        // first hit, so items after it keep their selection.
        if (!it->text(sub + 1).toUpper().contains(wanted)) {
            it->setSelected(false);
            continue;
        }
        if (autoSelect)
            selectIndex(i);
        return i;
    }
    return -1;
}

// ---------------------------------------------------------------- events

void TKVXDsgListView::keyPressEvent(QKeyEvent* event)
{
    emit keyDown(event->key(), event->modifiers());
    QTreeWidget::keyPressEvent(event);
    // Enter belongs to the list (its owner's keyDown), not to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

void TKVXDsgListView::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the selection first, so a receiver of mouseDown already finds the new
    // one in selectedIndex.
    QTreeWidget::mousePressEvent(event);
    emit mouseDown(event->button(), event->position().toPoint());
}

void TKVXDsgListView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    updateHint(event->position().toPoint());
}

void TKVXDsgListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit dblClick();
}

void TKVXDsgListView::updateHint(const QPoint& viewportPos)
{
    QString hint;
    if (const QTreeWidgetItem* it = itemAt(viewportPos)) {
        QStringList titles, texts;
        for (int col = 0; col < columnCount(); ++col) {
            titles << headerItem()->text(col);
            texts << it->text(col);
        }
        hint = RowHint(titles, texts, FIndexDraw);
    }
    // Equal text counts as the same hint, so moving within a row does not close the tooltip.
    if (hint == FHint)
        return;
    FHint = hint;
    // The hint showing belongs to the row left; the new one comes next.
    QToolTip::hideText();
}

bool TKVXDsgListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Rows may have scrolled since the last mouse move, so the hint is renewed at the event's
        // own position before it is shown.
        updateHint(help->pos());
        if (FHint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), PlainToolTip(FHint), viewport(), QRect(), kHintTime);
        // Returning true ends the event here, so Qt's tooltip handling for the item does not run
        // as well.
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

void TKVXDsgListView::setFocusedFlag(bool on)
{
    if (FFocused == on)
        return;
    FFocused = on;
    viewport()->update();
}

void TKVXDsgListView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    setFocusedFlag(true);
}

void TKVXDsgListView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    setFocusedFlag(false);
}

void TKVXDsgListView::changeEvent(QEvent* event)
{
    QTreeWidget::changeEvent(event);
    // The header derives its height from this font in sizeHint, so the layout has to ask for it
    // again.
    if (event->type() == QEvent::FontChange)
        header()->updateGeometry();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        repaintAll();
}

void TKVXDsgListView::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    repaintAll();
}
