/*
 * Draws a clickable strip at one edge of its parent and switches that parent between a collapsed
 * and a remembered size. Paint() works from a TPaintState alone, which PaintState() fills afresh
 * from the fields for each paint event. A left click runs from mouseReleaseEvent() through OnClick
 * to Click(), which measures the parent and resizes it through SetParentExtent(). The parent's
 * resize event then comes back through eventFilter(), and AlignToParent() moves the strip to the
 * new edge. Setters that affect the thickness go through UpdateOwnSize(), which ends in the same
 * alignment. Colour changes arrive as a repaint through OnChangeColors.
 */
#include "TKVXSnapLine.h"

#include "Pictures.h"

#include <QEvent>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

// One row per style: the nine colours in the order of TSnapLinePalette,
// decimal with red in the low byte, as the window designs store them.
struct SnapPreset {
    TSnapLineStyle style;
    unsigned colors[9];
};

// By that byte order 13485502, which is 0xCDC5BE, means red 0xBE, green 0xC5 and blue 0xCD.
constexpr SnapPreset SnapPresets[] = {
    {slStandard, {15987183, 13485502, 15196894, 10918030, 5921370, 0, 15987183, 10918030, 0}},
    {slWindows7, {16578028, 15388085, 16378325, 14925471, 5978398, 0, 16578028, 12758687, 5978398}},
    {slFlat, {16116191, 16116191, 15981760, 15981760, 5978398, 0, 16578028, 12758687, 5978398}},
    {slFlatBlue, {16246477, 16246477, 15652534, 15652534, 10969878, 0, 16578028, 11579053, 10969878}},
    {slModern, {15790320, 15790320, 14342874, 14342874, 2236962, 2236962, 15790320, 14342874, 2236962}},
};

// Entry i names the member that receives column i of a preset row, so this order and the rows must
// stay in step. A further colour needs an entry here, a value in each row and a higher count in
// Preset() too.
constexpr QColor TSnapLinePalette::*PaletteMembers[9] = {
    &TSnapLinePalette::StartColor,       &TSnapLinePalette::EndColor,   &TSnapLinePalette::HoverStartColor,
    &TSnapLinePalette::HoverEndColor,    &TSnapLinePalette::ArrowColor, &TSnapLinePalette::ArrowHoverColor,
    &TSnapLinePalette::CaptionBackColor, &TSnapLinePalette::LineColor,  &TSnapLinePalette::FontColor,
};

// Folds alNone, alClient and alCustom into alLeft, so the switches below can treat their default
// branch as the left edge.
TKVXSnapLine::TAlign Normalized(TKVXSnapLine::TAlign align)
{
    switch (align) {
    case TKVXSnapLine::alTop:
    case TKVXSnapLine::alBottom:
    case TKVXSnapLine::alRight:
        return align;
    default:
        return TKVXSnapLine::alLeft;
    }
}

// Searches nested layouts too, since their widgets are still children of the same parent. An item
// that holds no layout passes nullptr down, which ends the recursion.
bool LayoutHolds(const QLayout* layout, const QWidget* widget)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || LayoutHolds(item->layout(), widget))
            return true;
    }
    return false;
}

// The widget sits in a layout of its parent, which sets its geometry.
bool HeldByLayout(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    // A window is not placed by its parent's layout, even when it has a parent.
    return parent && !widget->isWindow() && LayoutHolds(parent->layout(), widget);
}

} // namespace

// A style without a row in the table yields a palette of invalid (default) QColors.
TSnapLinePalette TSnapLinePalette::Preset(TSnapLineStyle style)
{
    TSnapLinePalette palette;
    for (const SnapPreset& preset : SnapPresets) {
        if (preset.style != style)
            continue;
        for (int i = 0; i < 9; ++i)
            palette.*PaletteMembers[i] = TColor(preset.colors[i]);
    }
    return palette;
}

TSnapLineColors::TSnapLineColors(QObject* parent)
    : QObject(parent)
{
    for (QColor TSnapLinePalette::*member : PaletteMembers)
        FColors.*member = QColor(Qt::black);
}

void TSnapLineColors::SetColor(QColor TSnapLinePalette::*which, const QColor& color)
{
    // Notifies even when the colour is the same. FStyle stays as it was, so Style() tells the last
    // preset assigned, not whether single colours were changed since.
    FColors.*which = color;
    emit OnChangeColors();
}

void TSnapLineColors::SetStyle(TSnapLineStyle style)
{
    FStyle = style;
    FColors = TSnapLinePalette::Preset(style);
    emit OnChangeColors();
}

// QRect::right() and bottom() are the last pixel inside, hence the + 1. For a rect 100 wide
// starting at 0 and a snapSize of 8, alRight starts at 99 + 1 - 8 = 92 and covers columns 92 to
// 99.
QRect TKVXSnapLine::StripRect(const QRect& r, TAlign align, int snapSize)
{
    switch (Normalized(align)) {
    case alTop:
        return {r.left(), r.top(), r.width(), snapSize};
    case alBottom:
        return {r.left(), r.bottom() + 1 - snapSize, r.width(), snapSize};
    case alRight:
        return {r.right() + 1 - snapSize, r.top(), snapSize, r.height()};
    default:
        return {r.left(), r.top(), snapSize, r.height()};
    }
}

void TKVXSnapLine::Paint(QPainter& p, const QRect& r, const TPaintState& s)
{
    // Callers may pass any TAlign here, so it is normalized again although SetAlignSnap() already
    // stores one of the four edges.
    const TAlign align = Normalized(s.AlignSnap);
    const bool vertical = align == alLeft || align == alRight;
    const QRect strip = StripRect(r, align, s.SnapSize);
    const TSnapLinePalette& c = s.Colors;
    p.save();

    const QColor start = s.Hover ? c.HoverStartColor : c.StartColor;
    const QColor end = s.Hover ? c.HoverEndColor : c.EndColor;
    if (start == end) {
        p.fillRect(strip, start);
    } else {
        // The gradient runs across the thickness of the strip, from its outer left or top side to
        // just past its last pixel.
        QLinearGradient g = vertical ? QLinearGradient(strip.left(), 0, strip.right() + 1, 0)
                                     : QLinearGradient(0, strip.top(), 0, strip.bottom() + 1);
        g.setColorAt(0, start);
        g.setColorAt(1, end);
        p.fillRect(strip, g);
    }

    // Click() does nothing without a parent, so there is no direction to show.
    if (s.HasParent) {
        // The arrow points where the next click moves the edge.
        const int x = vertical ? strip.left() + s.SnapSize / 2 : r.left() + r.width() / 2;
        const int y = vertical ? r.top() + r.height() / 2 : strip.top() + s.SnapSize / 2;
        enum { Up, Down, Left, Right } dir;
        switch (align) {
        case alTop:
            dir = s.IsSnapped ? Up : Down;
            break;
        case alBottom:
            dir = s.IsSnapped ? Down : Up;
            break;
        case alRight:
            dir = s.IsSnapped ? Right : Left;
            break;
        default:
            dir = s.IsSnapped ? Left : Right;
            break;
        }
        // The rows follow the order of the enum above, because dir is the index. Each arrow spans
        // 8 px across and 4 px in its direction, centred on (x, y).
        const QPoint arrows[4][3] = {
            {{x - 4, y + 2}, {x, y - 2}, {x + 4, y + 2}}, // up
            {{x - 4, y - 2}, {x + 4, y - 2}, {x, y + 2}}, // down
            {{x + 2, y - 4}, {x - 2, y}, {x + 2, y + 4}}, // left
            {{x - 2, y - 4}, {x + 2, y}, {x - 2, y + 4}}, // right
        };
        p.setPen(Qt::NoPen);
        p.setBrush(s.Hover ? c.ArrowHoverColor : c.ArrowColor);
        p.drawPolygon(arrows[dir], 3);
    }

    if (s.ShowCaption) {
        // The caption gets what the strip leaves of r, on the side away from the snapped edge.
        QRect area;
        switch (align) {
        case alTop:
            area = QRect(QPoint(r.left(), strip.bottom() + 1), r.bottomRight());
            break;
        case alBottom:
            area = QRect(r.topLeft(), QPoint(r.right(), strip.top() - 1));
            break;
        case alRight:
            area = QRect(r.topLeft(), QPoint(strip.left() - 1, r.bottom()));
            break;
        default:
            area = QRect(QPoint(strip.right() + 1, r.top()), r.bottomRight());
            break;
        }
        p.fillRect(area, c.CaptionBackColor);
        p.setFont(s.Font);
        p.setPen(c.FontColor);
        const QFontMetrics fm(s.Font);
        const int textWidth = fm.horizontalAdvance(s.Caption);
        const int middle = r.top() + r.height() / 2;
        if (!vertical) {
            p.drawText(area, Qt::AlignHCenter | Qt::AlignTop, s.Caption);
        } else if (align == alLeft) {
            // Reads downwards, the tops of the letters towards the right.
            p.translate(QPoint(area.right() - 2, middle - textWidth / 2));
            // After this turn x runs down and y runs left, so the baseline lies one ascent left of
            // the start point. With a middle of 50 and a text 40 wide, the text runs from y = 30
            // to 70.
            p.rotate(90);
            p.drawText(0, fm.ascent(), s.Caption);
        } else {
            // Reads upwards, the tops of the letters towards the left.
            p.translate(QPoint(area.left() + 2, middle + textWidth / 2));
            // Here x runs up and y runs right: the same text starts at y = 70 and ends at 30.
            p.rotate(-90);
            p.drawText(0, fm.ascent(), s.Caption);
        }
        p.resetTransform();
    }

    // The lines come last so that the strip and caption fills don't cover them; they frame the
    // whole of r.
    p.setPen(c.LineColor);
    if (s.ShowLeftLine)
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    if (s.ShowRightLine)
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (s.ShowTopLine)
        p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (s.ShowBottomLine)
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.restore();
}

TKVXSnapLine::TKVXSnapLine(QWidget* parent)
    : QWidget(parent)
    , FSnapColors(new TSnapLineColors(this))
{
    // Connected before the preset is assigned; from here on a changed colour repaints the strip
    // without further calls.
    connect(FSnapColors, &TSnapLineColors::OnChangeColors, this, qOverload<>(&QWidget::update));
    // A strip starts in the standard colours rather than all black.
    FSnapColors->SetStyle(slStandard);
    // Paint() fills both the strip and the caption area, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(QStringLiteral("Arial"), 10));
    resize(8, 100);
    UpdateOwnSize();
    // The parent given to the QWidget constructor raises no ParentChange that this class could
    // handle, so the filter is installed by hand.
    WatchParent(parent);
    AlignToParent();
}

void TKVXSnapLine::SetCaption(const QString& caption)
{
    // The thickness depends on the font height and not on the text, so a repaint is enough.
    FCaption = caption;
    update();
}

void TKVXSnapLine::SetShowCaption(bool on)
{
    FShowCaption = on;
    UpdateOwnSize();
    update();
}

void TKVXSnapLine::SetAlignSnap(TAlign align)
{
    FAlignSnap = Normalized(align);
    UpdateOwnSize();
    update();
}

void TKVXSnapLine::SetSnapSize(int size)
{
    // Smaller values, zero and negative ones included, become 6.
    size = qMax(size, 6);
    if (size == FSnapSize)
        return;
    FSnapSize = size;
    UpdateOwnSize();
    update();
}

void TKVXSnapLine::SetShowLeftLine(bool on)
{
    FShowLeftLine = on;
    update();
}

void TKVXSnapLine::SetShowRightLine(bool on)
{
    FShowRightLine = on;
    update();
}

void TKVXSnapLine::SetShowTopLine(bool on)
{
    FShowTopLine = on;
    update();
}

void TKVXSnapLine::SetShowBottomLine(bool on)
{
    FShowBottomLine = on;
    update();
}

void TKVXSnapLine::SetSnapStyle(TSnapLineStyle style)
{
    FSnapStyle = style;
    FSnapColors->SetStyle(style); // repaints through the colour notification
}

int TKVXSnapLine::CaptionExtent() const
{
    return FShowCaption ? QFontMetrics(font()).height() : 0;
}

int TKVXSnapLine::Thickness() const
{
    // With a SnapSize of 8 and a font 16 px high, a shown caption gives 8 + 16 + 4 = 28; without
    // it the result is 8.
    return FSnapSize + (FShowCaption ? CaptionExtent() + 4 : 0);
}

TKVXSnapLine::TPaintState TKVXSnapLine::PaintState() const
{
    TPaintState s;
    s.Colors = FSnapColors->Palette();
    s.AlignSnap = FAlignSnap;
    s.SnapSize = FSnapSize;
    // FEnter follows the mouse even while the effect is off.
    s.Hover = FEnter && FHoverEffect;
    s.IsSnapped = FIsSnapped;
    s.HasParent = parentWidget() != nullptr;
    s.ShowCaption = FShowCaption;
    s.Caption = FCaption;
    s.Font = font();
    s.ShowLeftLine = FShowLeftLine;
    s.ShowRightLine = FShowRightLine;
    s.ShowTopLine = FShowTopLine;
    s.ShowBottomLine = FShowBottomLine;
    return s;
}

void TKVXSnapLine::UpdateOwnSize()
{
    // The limits of the long side are released first: after a change from alTop to alLeft the old
    // fixed height would otherwise keep the strip from filling the parent's height.
    const int t = Thickness();
    if (Vertical()) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(t);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(t);
    }
    AlignToParent();
}

void TKVXSnapLine::AlignToParent()
{
    QWidget* p = parentWidget();
    // A layout that holds the strip sets its position, and setting it here as well would work
    // against that.
    if (!p || isWindow() || HeldByLayout(this))
        return;
    const int t = Thickness();
    switch (FAlignSnap) {
    case alTop:
        setGeometry(0, 0, p->width(), t);
        break;
    case alBottom:
        setGeometry(0, p->height() - t, p->width(), t);
        break;
    case alRight:
        setGeometry(p->width() - t, 0, t, p->height());
        break;
    default:
        setGeometry(0, 0, t, p->height());
        break;
    }
}

void TKVXSnapLine::WatchParent(QWidget* parent)
{
    // FWatched still holds the old parent when ParentChange arrives, which is how the filter gets
    // removed from it.
    if (FWatched == parent)
        return;
    if (FWatched)
        FWatched->removeEventFilter(this);
    FWatched = parent;
    if (FWatched)
        FWatched->installEventFilter(this);
}

int TKVXSnapLine::ParentExtent() const
{
    // Needs a parent; Click() checks for one before calling this or SetParentExtent().
    const QWidget* p = parentWidget();
    return Vertical() ? p->width() : p->height();
}

void TKVXSnapLine::SetParentExtent(int extent)
{
    QWidget* p = parentWidget();
    if (p->isWindow() || !HeldByLayout(p)) {
        if (Vertical())
            p->resize(extent, p->height());
        else
            p->resize(p->width(), extent);
        return;
    }
    // In a layout only a fixed size sticks; a parent that was not of fixed
    // size gets its limits back when it is expanded.
    const int min = Vertical() ? p->minimumWidth() : p->minimumHeight();
    const int max = Vertical() ? p->maximumWidth() : p->maximumHeight();
    // FIsSnapped still tells the state before the click. The limits are saved on the way from
    // expanded, since afterwards they would be the fixed collapsed size.
    if (!FIsSnapped) {
        FParentMin = min;
        FParentMax = max;
    }
    // Equal saved limits mean the parent had a fixed size before, so it gets a fixed size again.
    // With limits of 0 and QWIDGETSIZE_MAX it becomes flexible again, and its layout may then
    // adjust the extent.
    const bool restore = FIsSnapped && FParentMin != FParentMax;
    if (Vertical()) {
        if (restore) {
            p->setMinimumWidth(FParentMin);
            p->setMaximumWidth(FParentMax);
            p->resize(extent, p->height());
        } else {
            p->setFixedWidth(extent);
        }
    } else {
        if (restore) {
            p->setMinimumHeight(FParentMin);
            p->setMaximumHeight(FParentMax);
            p->resize(p->width(), extent);
        } else {
            p->setFixedHeight(extent);
        }
    }
}

void TKVXSnapLine::Click()
{
    if (!parentWidget())
        return;
    raise();
    const int size = ParentExtent();
    const int c = CaptionExtent();
    // An edge that no longer fits beside the strip is given up, so that an
    // expanded parent always collapses.
    const bool edgeTooLarge = FEdgeSize > size - FSnapSize - c;
    // The measured size decides first, not the flag. With SnapSize 8, no edge and no caption, a
    // width of 200 is stored and becomes 8; the next click finds 8 and restores 200. With an
    // EdgeSize of 50 and a width of 40, the edge drops to 0 and the parent still collapses to 8.
    if (size > FSnapSize + FEdgeSize + c || (!FIsSnapped && edgeTooLarge && size > FSnapSize + c)) {
        FParentSize = size;
        if (edgeTooLarge)
            FEdgeSize = 0;
        SetParentExtent(FSnapSize + FEdgeSize + c);
        // Set after SetParentExtent(), which reads the old value to choose between saving and
        // restoring the limits.
        FIsSnapped = true;
        setToolTip(FSnappedHint);
    } else {
        SetParentExtent(FParentSize);
        FIsSnapped = false;
        setToolTip(FUnSnappedHint);
    }
    update();
    emit OnChange();
}

void TKVXSnapLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p, rect(), PaintState());
}

void TKVXSnapLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // AlignToParent() may resize the strip again from here; this ends once the geometry no longer
    // changes, as Qt then sends no further resize event.
    UpdateOwnSize();
}

void TKVXSnapLine::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows, such as after hiding the parent, keep the state and the hint.
    if (FLoaded)
        return;
    FLoaded = true;
    FIsSnapped = false;
    setToolTip(FUnSnappedHint);
}

void TKVXSnapLine::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    FEnter = true;
    update();
}

void TKVXSnapLine::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    FEnter = false;
    update();
}

void TKVXSnapLine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FPressed = true;
    QWidget::mousePressEvent(event);
}

void TKVXSnapLine::mouseReleaseEvent(QMouseEvent* event)
{
    // Both press and release must fall on the strip, so dragging off it before letting go cancels
    // the click. This is worked out before FPressed is cleared.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        FPressed = false;
    QWidget::mouseReleaseEvent(event);
    if (!click)
        return;
    // Listeners of OnClick still see the old state and size; OnChange follows once both have
    // changed.
    emit OnClick();
    Click();
}

void TKVXSnapLine::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The font height is part of the thickness while the caption is shown.
        UpdateOwnSize();
    } else if (event->type() == QEvent::ParentChange) {
        WatchParent(parentWidget());
        AlignToParent();
    }
}

bool TKVXSnapLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWatched && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        AlignToParent();
    // The event is passed on, so the parent still handles its own resize and layout.
    return QWidget::eventFilter(watched, event);
}
