/*
 * Paints the items of a single-selection list itself instead of leaving them to Qt's standard
 * delegate. The view asks TDsgListBoxDelegate for size and drawing; the delegate hands row,
 * rectangle and state to paintItem, which runs the owner's handler or DrawItem. Focus events keep
 * FFocused, which the delegate reads back while painting. Item colours come from FListColors,
 * whose change signal repaints the viewport, while the frame takes its colour from the palette.
 */
#include "TKVXDsgListBox.h"

#include "KVXPaint.h"

#include "Pictures.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Hands every item to the list box's item drawing, at the fixed item height.
class TDsgListBoxDelegate : public QAbstractItemDelegate {
public:
    explicit TDsgListBoxDelegate(TKVXDsgListBox* box)
        : QAbstractItemDelegate(box)
        , m_box(box)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Focus is taken from the box and not from option.state, where Qt marks the current item
        // alone as focused.
        const TListItemState state{bool(option.state & QStyle::State_Selected), m_box->isFocused()};
        m_box->paintItem(*painter, index.row(), option.rect, state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The height is read at each call, so a changed item height needs a new layout, which
        // setItemHeight starts.
        return QSize(option.rect.width(), m_box->itemHeight());
    }

private:
    TKVXDsgListBox* m_box;
};

// Indexed by the value of TDsgAlign, so the order must match its enumerators: daCenter is 1 and
// gives Qt::AlignHCenter.
constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};

} // namespace

TKVXDsgListBox::TKVXDsgListBox(QWidget* parent)
    : QListWidget(parent)
    , FBorderColor(TColor(12758687))
    , FListColors(new TListColors(this))
{
    setItemDelegate(new TDsgListBoxDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(QFont(QStringLiteral("Arial"), 10));
    FBoldFont = font();
    FBoldFont.setBold(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, FBorderColor);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    connect(FListColors, &TListColors::OnChangeColors, viewport(), qOverload<>(&QWidget::update));
}

TKVXDsgListBox::~TKVXDsgListBox() = default;

void TKVXDsgListBox::setBorderColor(const QColor& color)
{
    if (FBorderColor == color)
        return;
    FBorderColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    update();
}

void TKVXDsgListBox::setAlignment(TDsgAlign align)
{
    if (FAlign == align)
        return;
    FAlign = align;
    viewport()->update();
}

void TKVXDsgListBox::setItemHeight(int height)
{
    FItemHeight = qMax(1, height);
    doItemsLayout();
    viewport()->update();
}

void TKVXDsgListBox::setListStyle(TDSGStyle style)
{
    FListStyle = style;
    FListColors->setStyle(style);
}

void TKVXDsgListBox::setOnDrawItem(DrawItemHandler handler)
{
    FOnDrawItem = std::move(handler);
    viewport()->update();
}

void TKVXDsgListBox::paintItem(QPainter& painter, int index, const QRect& rect, TListItemState state)
{
    // A handler may change pen, font or clipping; save and restore keep that from reaching the
    // next item.
    painter.save();
    if (FOnDrawItem)
        FOnDrawItem(painter, index, rect, state);
    else
        DrawItem(painter, index, rect, state);
    painter.restore();
}

void TKVXDsgListBox::DrawItem(QPainter& p, int index, const QRect& rect, TListItemState state)
{
    const TListColors& lc = *FListColors;
    const bool focusedSel = state.selected && state.focused;
    if (state.selected)
        FillVerticalGradient(p, rect, focusedSel ? lc.barFocused1() : lc.barSelected1(),
                             focusedSel ? lc.barFocused2() : lc.barSelected2());
    else if (FDrawMods && index % 2 == 1)
        FillVerticalGradient(p, rect, lc.modsColor1(), lc.modsColor2());
    else
        FillVerticalGradient(p, rect, lc.barColor1(), lc.barColor2());

    p.setFont(FSelBold && state.selected ? FBoldFont : font());
    p.setPen(palette().color(QPalette::Text));
    const QListWidgetItem* it = item(index);
    // An item of 100 x 20 pixels at 0, 0 leaves the text 96 x 19 pixels from 2, 1.
    const QRect textRect(rect.left() + 2, rect.top() + 1, rect.width() - 4, rect.height() - 1);
    if (it)
        p.drawText(textRect, int(kAlign[int(FAlign)] | Qt::AlignTop), it->text());

    if (FShowLines) {
        p.setPen(QPen(focusedSel ? lc.lineFocused() : lc.lineColor(), 1));
        // The pixel row above belongs to the item before, whose bottom line lies there. With
        // 20-pixel items, item 3 starts at y 60 and redraws y 59, so a focused selection has its
        // line colour on both edges.
        if (index > 0)
            p.drawLine(rect.left(), rect.top() - 1, rect.right(), rect.top() - 1);
        p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
}

void TKVXDsgListBox::setFocusedFlag(bool on)
{
    if (FFocused == on)
        return;
    FFocused = on;
    viewport()->update();
}

void TKVXDsgListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    setFocusedFlag(true);
}

void TKVXDsgListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    setFocusedFlag(false);
}

void TKVXDsgListBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The bold copy is derived from the list's font and must follow it, or selected items
        // would keep the old face and size.
        FBoldFont = font();
        FBoldFont.setBold(true);
    }
    QListWidget::changeEvent(event);
}

void TKVXDsgListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListWidget::selectionChanged(selected, deselected);
    // The separator above an item lies on the item before it.
    viewport()->update();
}
