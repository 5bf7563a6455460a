/*
 * Draws a tool bar through a private proxy style that it shares with its buttons. QToolBar lays
 * out and tracks the buttons, the style turns their options into a TToolButtonState, and the free
 * Paint functions do the drawing. Colours are read from the bar's FColors at paint time, so a
 * colour change needs a repaint but no new style. The style must be set on each widget as its
 * action arrives, and must be released before the bar's members are destroyed.
 */
#include "TKVXToolBar.h"

#include "KVXPaint.h"

#include <QActionEvent>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace {

constexpr int kSeparatorWidth = 7;

// Draws the bar's buttons and separators with the bar's colours.
class ToolBarStyle : public QProxyStyle {
public:
    // The pointer does not own the bar; the bar owns this style and hands itself in during its own
    // construction.
    explicit ToolBarStyle(const TKVXToolBar* bar)
        : m_bar(bar)
    {
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // The cast yields null when the option is not a tool-button option, so such calls go to
        // the base style along with the other controls.
        const auto* o = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (control != CC_ToolButton || !o) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        TToolButtonState b;
        if (o->toolButtonStyle != Qt::ToolButtonIconOnly)
            b.Caption = o->text;
        // The pixmap is taken in normal mode even for a disabled button, because
        // PaintToolBarButton makes the grey version itself.
        if (!o->icon.isNull() && o->toolButtonStyle != Qt::ToolButtonTextOnly)
            b.Icon = o->icon.pixmap(o->iconSize).toImage();
        b.Enabled = o->state & State_Enabled;
        // A checked button shows its state only on a bar that asks for it.
        const bool checked = m_bar->ShowChecked() && (o->state & State_On);
        // Pressed wins over hover, and a disabled button gets neither. A checked button under the
        // mouse is therefore drawn pressed if the bar shows checked states, otherwise as hovered.
        b.Pressed = b.Enabled && ((o->state & State_Sunken) || checked);
        b.Hover = b.Enabled && !b.Pressed && (o->state & State_MouseOver);
        PaintToolBarButton(*painter, o->rect, m_bar->MenuColors(),
                           ToolBarCaptionFont(widget ? widget->font() : m_bar->font()), b);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ToolBar)
            return; // the bar paints its own background
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorToolBarSeparator) {
            PaintToolBarSeparator(*painter, option->rect, m_bar->MenuColors());
            return;
        }
        // Suppressed so that the base style does not paint a panel or handle over the bar's own
        // background.
        if (element == PE_PanelToolBar || element == PE_IndicatorToolBarHandle)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // With frame, margin, spacing and handle at zero, the buttons sit edge to edge and the
        // bar's height follows from sizeFromContents alone.
        switch (metric) {
        case PM_ToolBarSeparatorExtent:
            return kSeparatorWidth;
        case PM_ToolBarFrameWidth:
        case PM_ToolBarItemMargin:
        case PM_ToolBarItemSpacing:
        case PM_ToolBarHandleExtent:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* o = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (type != CT_ToolButton || !o)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // Measured with the same font that drawComplexControl passes on for painting; if the two
        // differed, captions could be cut off.
        const QFontMetrics fm(ToolBarCaptionFont(widget ? widget->font() : m_bar->font()));
        const bool text = o->toolButtonStyle != Qt::ToolButtonIconOnly && !o->text.isEmpty();
        const int textWidth = text ? fm.horizontalAdvance(o->text) : 0;
        // The wider of icon and caption decides: a 24-px icon needs 32, a 50-px caption 62, so the
        // button becomes 62 wide. Without a caption the height is 24 + 8 = 32.
        const int width = qMax(o->iconSize.width() + 8, textWidth + 12);
        // Icon at 3, caption from the bottom up: 44 px for 24-px icons and 13-px captions.
        const int height = o->iconSize.height() + (text ? fm.height() + 2 : 8);
        return {width, height};
    }

private:
    const TKVXToolBar* m_bar;
};

} // namespace

QFont ToolBarCaptionFont(const QFont& font)
{
    QFont f = font;
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    // pixelSize() is -1 for a font set in points, so pixel sizes are converted at 96 dpi first: 16
    // px is 12 pt and gets reduced to 10, while 13 px is 9.75 pt and stays as it is.
    const qreal points = f.pixelSize() > 0 ? f.pixelSize() * 72.0 / 96.0 : f.pointSizeF();
    if (points > 10)
        f.setPointSizeF(10);
    return f;
}

void PaintToolBarBackground(QPainter& p, const QRect& r, const TMenuColors& c, bool topLine, bool bottomLine)
{
    p.save();
    // The whole rectangle must be filled, since the bar sets WA_OpaquePaintEvent and Qt then
    // clears nothing beforehand.
    p.fillRect(r, c.ToolBarBackColor);
    p.setPen(QPen(c.ToolBarFrame, 1));
    if (topLine)
        p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (bottomLine)
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.restore();
}

void PaintToolBarSeparator(QPainter& p, const QRect& r, const TMenuColors& c)
{
    p.save();
    p.fillRect(r, c.ToolBarBackColor);
    const int top = r.top() + 3;
    const int bottom = r.height() - 3 - 1; // the end point itself is not drawn
    p.setPen(c.ToolBarFrame);
    p.drawLine(r.left() + 3, top, r.left() + 3, bottom);
    p.setPen(Qt::white);
    p.drawLine(r.left() + 4, top, r.left() + 4, bottom);
    p.restore();
}

void PaintToolBarButton(QPainter& p, const QRect& r, const TMenuColors& c, const QFont& font, const TToolButtonState& b)
{
    struct Set {
        QColor c1, c2, c3, c4, frame;
    };
    // An idle or disabled button uses the bar colour for gradients and frame alike, so it blends
    // into the background without a separate drawing path.
    const Set set =
        b.Pressed ? Set{c.ItemDownColor1, c.ItemDownColor2, c.ItemDownColor3, c.ItemDownColor4, c.ItemDownFrame}
        : b.Hover
            ? Set{c.ItemHoverColor1, c.ItemHoverColor2, c.ItemHoverColor3, c.ItemHoverColor4, c.ItemHoverFrame}
            : Set{c.ToolBarBackColor, c.ToolBarBackColor, c.ToolBarBackColor, c.ToolBarBackColor, c.ToolBarBackColor};
    const int w = r.width();
    // The button leaves one row free above and below: a 44-px rectangle gives h = 42, drawn from
    // row 1 after the translate.
    const int h = r.height() - 2;
    p.save();
    p.translate(r.left(), r.top() + 1);
    FillVerticalGradient(p, QRect(0, 0, w, h / 2), set.c1, set.c2);
    // The lower half takes the remainder, so an odd height leaves no gap: h = 41 splits into 20
    // and 21.
    FillVerticalGradient(p, QRect(0, h / 2, w, h - h / 2), set.c3, set.c4);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(set.frame);
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-px pen on pixel centres; on whole coordinates antialiasing
    // would smear the frame over two pixels.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 1, 1);
    p.setRenderHint(QPainter::Antialiasing, false);

    if (!b.Icon.isNull()) {
        const QImage icon = TopLeftTransparent(b.Enabled ? b.Icon : GrayImage(b.Icon));
        // The size in logical pixels keeps high-resolution icons at their intended size: 48 pixels
        // at a device pixel ratio of 2 are drawn 24 wide.
        const QSize size = icon.deviceIndependentSize().toSize();
        p.drawImage(QRect(QPoint(w / 2 - size.width() / 2, 2), size), icon);
    }
    if (!b.Caption.isEmpty()) {
        p.setFont(font);
        p.setPen(b.Enabled ? c.ItemFontColor : c.ItemFontDisabled);
        const QFontMetrics fm(font);
        // QRect corners are inclusive, so the box ends on the button's last row. With h = 42 and a
        // font height of 18 it spans rows 22 to 41, leaving two spare rows below the top-aligned
        // text.
        const QRect text(QPoint(0, h - fm.height() - 2), QPoint(w - 1, h - 1));
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, b.Caption);
    }
    p.restore();
}

TKVXToolBar::TKVXToolBar(QWidget* parent)
    : QToolBar(parent)
    , FColors(ToolBarColorsWithoutDesigner())
    , FStyle(new ToolBarStyle(this))
{
    // setStyle does not take ownership, so FStyle keeps the style alive.
    setStyle(FStyle.get());
    setFont(QApplication::font("QMenu"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(24, 24));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TKVXToolBar::~TKVXToolBar()
{
    // The buttons must not outlive the style they draw with.
    clear();
    // FStyle is destroyed before the QToolBar base, so the bar must let go of the style while it
    // still exists.
    setStyle(nullptr);
}

QAction* TKVXToolBar::AddButton(const QIcon& icon, const QString& caption, const QString& hint)
{
    // The bar owns the new action. Adding it sends an ActionAdded event, which is where the button
    // gets its style.
    QAction* a = addAction(icon, caption);
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    return a;
}

QToolButton* TKVXToolBar::Button(QAction* action) const
{
    // Null for an action that is not on this bar, and for a separator, whose widget is not a
    // QToolButton.
    return qobject_cast<QToolButton*>(widgetForAction(action));
}

void TKVXToolBar::SetShowTopLine(bool on)
{
    if (FShowTopLine == on)
        return;
    FShowTopLine = on;
    update();
}

void TKVXToolBar::SetShowBottomLine(bool on)
{
    if (FShowBottomLine == on)
        return;
    FShowBottomLine = on;
    update();
}

void TKVXToolBar::SetShowChecked(bool on)
{
    if (FShowChecked == on)
        return;
    FShowChecked = on;
    // The checked look is drawn by the buttons, unlike the two lines, which belong to the bar's
    // own background.
    RepaintAll();
}

void TKVXToolBar::SetMenuDesigner(TKVXMenuDesigner* designer)
{
    FDesignerLink.set(designer);
}

void TKVXToolBar::DesignerChanged()
{
    TKVXMenuDesigner* designer = FDesignerLink.designer();
    // Without a designer the bar keeps the colours it has.
    if (!designer)
        return;
    CopyToolBarColors(designer->MenuColors(), FColors);
    RepaintAll();
}

void TKVXToolBar::RepaintAll()
{
    update();
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children)
        w->update();
}

void TKVXToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintToolBarBackground(p, rect(), FColors, FShowTopLine, FShowBottomLine);
}

void TKVXToolBar::actionEvent(QActionEvent* event)
{
    // The base class creates the button while handling this event, so widgetForAction finds it
    // only afterwards.
    QToolBar::actionEvent(event);
    if (event->type() != QEvent::ActionAdded)
        return;
    if (QWidget* w = widgetForAction(event->action())) {
        // Child widgets do not inherit a style set on their parent, so without this the button
        // would be drawn and measured by the application style.
        if (w->style() != FStyle.get())
            w->setStyle(FStyle.get());
        if (auto* b = qobject_cast<QToolButton*>(w))
            b->setAttribute(Qt::WA_Hover, true);
    }
}
