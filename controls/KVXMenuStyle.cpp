/*
 * Draws and measures owner-drawn popup menus and the main menu's bar with the colours and fonts of
 * one TKVXMenuLook. The overrides of TKVXMenuStyle turn Qt's style option into a TMenuItemState
 * and pass it to the Measure and Paint functions; whatever they don't handle goes on to
 * QProxyStyle. Measuring and painting must agree on margins, fonts and the hint test, so a change
 * in one usually needs its counterpart in the other. The painters share the painter's state and
 * restore it before they return.
 */
#include "KVXMenuStyle.h"

#include "KVXPaint.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

namespace {

constexpr int kGutter = 26;    // gutter width from the item's left edge
constexpr int kTextLeft = 37;  // caption start from the item's left edge
constexpr int kPanelWidth = 1; // popup frame

// Measuring and painting both ask here, so an item gets the height of two lines exactly when two
// are drawn. A hint of blanks counts as none.
bool HasHint(const TKVXMenuLook& look, const TMenuItemState& item)
{
    return look.ShowItemHint && !item.Hint.trimmed().isEmpty();
}

QFont BoldFont(const QFont& font)
{
    QFont f = font;
    f.setBold(true);
    return f;
}

// Bold is switched off here because the look's font may be bold itself.
QFont HintFont(const TKVXMenuLook& look)
{
    QFont f = look.Font;
    f.setBold(false);
    if (look.SmallSizeHint) {
        // QFont reports a pixel size of -1 when its size was set in points, so the unit in use has
        // to be found first. The lower bound of 1 keeps the size valid, as Qt rejects sizes of
        // zero or less.
        if (f.pixelSize() > 0)
            f.setPixelSize(qMax(1, f.pixelSize() - 1));
        else
            f.setPointSizeF(qMax(1.0, f.pointSizeF() - 1));
    }
    return f;
}

// With r.left() at 0 the gutter covers columns 0 to 25 and the item background starts at 26, where
// the line is then drawn over it. The pen stays set to LineColor on return, so callers save the
// painter first and may go on drawing with that pen.
void FillGutter(QPainter& p, const QRect& r, const TMenuColors& c)
{
    const int gx = r.left() + kGutter;
    p.fillRect(QRect(QPoint(r.left(), r.top()), QPoint(gx - 1, r.bottom())), c.GutterColor);
    p.fillRect(QRect(QPoint(gx, r.top()), r.bottomRight()), c.ItemBackColor);
    p.setPen(c.LineColor);
    p.drawLine(gx, r.top(), gx, r.bottom());
}

void PaintCheck(QPainter& p, const QRect& r, const TKVXMenuLook& look, const TMenuItemState& item)
{
    const TMenuColors& c = look.Colors;
    const int x = r.left() + 4;
    const int y = r.top() + 2;
    const QRect box(x, y, 16, 16);
    if (!look.CheckedSymbol.isNull()) {
        QImage symbol = item.Enabled ? look.CheckedSymbol : GrayImage(look.CheckedSymbol);
        p.drawImage(box, TopLeftTransparent(symbol));
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 1, 1);
    p.setClipPath(frame);
    FillVerticalGradient(p, box, AdjustLuma(c.CheckedColor, 20), AdjustLuma(c.CheckedColor, -20));
    // The outline runs along the clip path itself, so the clip has to go first or the outer half
    // of the pen would be cut away.
    p.setClipping(false);
    p.setPen(c.CheckedFrame);
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(c.CheckedArrow);
    // Two strokes that differ by one pixel at the left and middle points give the tick its
    // thickness.
    const QPoint a[3] = {{x + 5, y + 9}, {x + 7, y + 11}, {x + 11, y + 4}};
    const QPoint b[3] = {{x + 5, y + 8}, {x + 7, y + 12}, {x + 11, y + 4}};
    p.drawPolyline(a, 3);
    p.drawPolyline(b, 3);
    p.restore();
}

// Fills the bar with two gradients that meet in the middle, c1 to c2 above and c3 to c4 below,
// then draws a rounded frame over them. For a bar 22 high with top 0, m is 11: the upper half
// takes rows 0 to 10, the lower half rows 11 to 21.
void PaintHoverBar(QPainter& p, const QRect& r, const QColor& c1, const QColor& c2, const QColor& c3, const QColor& c4,
                   const QColor& frame)
{
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(r).adjusted(0, 0, 1, 1), 1.5, 1.5);
    p.setClipPath(clip, Qt::IntersectClip);
    const int m = r.top() + (r.bottom() + 1 - r.top()) / 2;
    FillVerticalGradient(p, QRect(QPoint(r.left(), r.top()), QPoint(r.right(), m - 1)), c1, c2);
    FillVerticalGradient(p, QRect(QPoint(r.left(), m), r.bottomRight()), c3, c4);
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // The inset by half a pixel puts the 1 px pen on pixel centres, so the straight edges stay
    // sharp with antialiasing on.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    p.restore();
}

TMenuItemState ItemFromOption(const QStyleOptionMenuItem& o)
{
    TMenuItemState item;
    // Qt passes caption and shortcut in one text parted by a tab: "Open\tCtrl+O" gives "Open" and
    // "Ctrl+O". Without a tab the whole text is the caption.
    const qsizetype tab = o.text.indexOf(QLatin1Char('\t'));
    item.Caption = tab < 0 ? o.text : o.text.left(tab);
    item.ShortCut = tab < 0 ? QString() : o.text.mid(tab + 1);
    // The hint depends on styleObject being the item's QAction; with anything else the cast yields
    // null and the item has no hint.
    item.Hint = MenuItemHint(qobject_cast<const QAction*>(o.styleObject));
    item.Icon = o.icon;
    item.Enabled = o.state & QStyle::State_Enabled;
    item.Highlighted = o.state & (QStyle::State_Selected | QStyle::State_Sunken);
    item.Checked = o.checkType != QStyleOptionMenuItem::NotCheckable && o.checked;
    item.Radio = o.checkType == QStyleOptionMenuItem::Exclusive;
    return item;
}

} // namespace

QString MenuItemHint(const QAction* action)
{
    if (!action)
        return {};
    // Only the existence of the property is tested, so a "hint" set to an empty string suppresses
    // the status tip as well.
    const QVariant hint = action->property("hint");
    return hint.isValid() ? hint.toString() : action->statusTip();
}

// The caption is measured in bold even if it is drawn in regular type, which leaves room for
// either. With a caption 100 wide and a shortcut 40 wide, the width is 100 + 48 + 44 = 192; with
// line heights of 16 and 14 for caption and hint, the height is 38.
QSize MeasureMenuItem(const TKVXMenuLook& look, const TMenuItemState& item)
{
    const QFontMetrics fm(BoldFont(look.Font));
    // A single "&" only marks the mnemonic and takes no room, so all of them are removed; "&&"
    // shows as a real one, whose width is added back.
    int width = fm.horizontalAdvance(QString(item.Caption).remove(QLatin1Char('&')));
    if (item.Caption.contains(QStringLiteral("&&")))
        width += fm.horizontalAdvance(QLatin1Char('&'));
    if (!item.ShortCut.isEmpty())
        width += fm.horizontalAdvance(item.ShortCut) + 8;
    int height = fm.height();
    if (HasHint(look, item)) {
        const QFontMetrics hm(HintFont(look));
        width = qMax(width, hm.horizontalAdvance(item.Hint));
        height += hm.height();
    }
    // The text starts 37 px in (gutter and gap) and ends 4 px before the edge.
    return {width + 37 + 4 + 3, height + 8};
}

QSize MeasureMenuSeparator()
{
    return {10, 4};
}

void PaintMenuSeparator(QPainter& p, const QRect& r, const TMenuColors& c)
{
    p.save();
    FillGutter(p, r, c);
    // Uses the pen FillGutter left behind, so the gutter must be painted first. In a separator 4
    // high with top 0 the line lies on row 1.
    p.drawLine(r.left() + 36, r.bottom() + 1 - 3, r.right(), r.bottom() + 1 - 3);
    p.restore();
}

// Paints from back to front: gutter, hover bar, texts, then tick or icon, so the bar never covers
// the content. With a hint the item is split at m: for a height of 38 and top 0 the caption gets
// rows 2 to 18 and the hint rows 19 to 37.
void PaintMenuItem(QPainter& p, const QRect& r, const TKVXMenuLook& look, const TMenuItemState& item)
{
    const TMenuColors& c = look.Colors;
    const bool hint = HasHint(look, item);
    const int m = r.top() + (r.bottom() + 1 - r.top()) / 2;
    p.save();
    FillGutter(p, r, c);
    if (item.Highlighted)
        PaintHoverBar(p, r.adjusted(0, 0, 0, -1), c.ItemHoverColor1, c.ItemHoverColor2, c.ItemHoverColor3,
                      c.ItemHoverColor4, c.ItemHoverFrame);

    QFont font = look.Font;
    // Bold sets the caption off from the hint below it; an item without a hint line stays regular
    // whatever BoldCaption says.
    font.setBold(look.BoldCaption && hint);
    p.setFont(font);
    p.setPen(item.Enabled ? c.ItemFontColor : c.ItemFontDisabled);
    const QRect text(QPoint(r.left() + kTextLeft, r.top() + 2), QPoint(r.right() - 4, hint ? m - 1 : r.bottom()));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item.Caption);
    if (!item.ShortCut.isEmpty())
        p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, item.ShortCut);
    if (hint) {
        p.setFont(HintFont(look));
        p.setPen(item.Enabled ? c.ItemHintColor : c.ItemFontDisabled);
        p.drawText(QRect(QPoint(text.left(), m), QPoint(text.right(), r.bottom())), Qt::AlignLeft | Qt::AlignVCenter,
                   item.Hint);
    }

    // Tick and icon share the same 16 x 16 place, and the tick wins. An unchecked radio item shows
    // neither, even if it has an icon.
    if (item.Checked)
        PaintCheck(p, r, look, item);
    else if (!item.Radio && !item.Icon.isNull())
        item.Icon.paint(&p, QRect(r.left() + 4, r.top() + 2, 16, 16), Qt::AlignCenter,
                        item.Enabled ? QIcon::Normal : QIcon::Disabled);
    p.restore();
}

void PaintMenuBarItem(QPainter& p, const QRect& r, const TKVXMenuLook& look, const TMenuItemState& item)
{
    const TMenuColors& c = look.Colors;
    p.save();
    if (item.Highlighted)
        PaintHoverBar(p, r, c.MenuHoverColor1, c.MenuHoverColor2, c.MenuHoverColor1, c.MenuHoverColor2,
                      c.MenuHoverFrame);
    else
        p.fillRect(r, c.MenuBackColor);
    QFont font = look.Font;
    font.setBold(false);
    p.setFont(font);
    p.setPen(item.Highlighted ? c.MenuHoverFontColor : c.MenuFontColor);
    const QRect text(QPoint(r.left() + 6, r.top() + 2), QPoint(r.right() - 4, r.bottom()));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item.Caption);
    if (!item.ShortCut.isEmpty())
        p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, item.ShortCut);
    p.restore();
}

// The look is kept as a pointer and read at each call, so it must outlive the style; changed
// colours take effect with the next paint, without a new style.
TKVXMenuStyle::TKVXMenuStyle(const TKVXMenuLook* look)
    : m_look(look)
{
}

void TKVXMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const auto* o = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const TMenuColors& c = m_look->Colors;
    switch (element) {
    case CE_MenuItem:
        // An option of another type can't be read as a menu item, so it leaves the switch and is
        // drawn by the base style.
        if (!o)
            break;
        if (o->menuItemType == QStyleOptionMenuItem::Separator)
            PaintMenuSeparator(*painter, o->rect, c);
        else
            PaintMenuItem(*painter, o->rect, *m_look, ItemFromOption(*o));
        return;
    case CE_MenuEmptyArea:
        painter->save();
        // The items lie inside the popup frame, so the left edge moves in by its width to keep the
        // gutter line in one column with theirs.
        FillGutter(*painter, option->rect.adjusted(kPanelWidth, 0, 0, 0), c);
        painter->restore();
        return;
    case CE_MenuBarItem:
        if (!o)
            break;
        PaintMenuBarItem(*painter, o->rect, *m_look, ItemFromOption(*o));
        return;
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, c.MenuBackColor);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TKVXMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const TMenuColors& c = m_look->Colors;
    switch (element) {
    case PE_PanelMenu:
        painter->fillRect(option->rect, c.ItemBackColor);
        return;
    case PE_FrameMenu:
        painter->save();
        painter->setPen(c.LineColor);
        painter->setBrush(Qt::NoBrush);
        // drawRect with a 1 px pen paints one pixel beyond the width and height, hence the -1 to
        // keep the right and bottom lines inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, c.MenuBackColor);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// The size Qt proposes is ignored for menu items and bar items, because it knows nothing of the
// hint line and the fixed margins used here.
QSize TKVXMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const
{
    if (type == CT_MenuItem) {
        if (const auto* o = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            if (o->menuItemType == QStyleOptionMenuItem::Separator)
                return MeasureMenuSeparator();
            return MeasureMenuItem(*m_look, ItemFromOption(*o));
        }
    }
    if (type == CT_MenuBarItem) {
        if (const auto* o = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // Room for the caption between the 6-px left and 4-px right margins.
            QFont font = m_look->Font;
            font.setBold(false);
            const QFontMetrics fm(font);
            const QRect text = fm.boundingRect(QRect(), Qt::TextShowMnemonic, o->text);
            // A caption 40 wide in a font 16 high gives 56 x 22.
            return {text.width() + 6 + 4 + 6, fm.height() + 6};
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

// The margins are zero so that items touch each other and the gutter runs through without gaps.
// The panel width matches the 1 px frame drawn for PE_FrameMenu, and the icon size the 16 px used
// in PaintMenuItem.
int TKVXMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth:
        return kPanelWidth;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarPanelWidth:
    case PM_MenuBarVMargin:
    case PM_MenuBarHMargin:
    case PM_MenuDesktopFrameWidth:
        return 0;
    case PM_SmallIconSize:
        return 16;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
