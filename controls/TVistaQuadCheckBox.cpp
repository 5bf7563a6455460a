/*
 * Draws and runs a flat check box that can also be one of a radio group. Setters and input
 * handlers change the F fields and ask for a repaint; paintEvent then copies the fields into a
 * TPaintState for the static Paint, which reads nothing from a widget and so also works without
 * one. Colours come from a table indexed by TStyle. A left click released over the box and the
 * Space key both end in Click, which changes the state first and then raises OnChangeCheck,
 * toggled and clicked in that order.
 */
#include "TVistaQuadCheckBox.h"

#include "KVXPaint.h"
#include "Pictures.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

struct BoxColors {
    unsigned start, end, frame;
};

// One style's colours. The rows of kStyles must stand in the order of TStyle, because Paint and
// FocusColor use the enum value as the index; a style inserted in the enum needs its row at the
// same place.
struct StyleRow {
    BoxColors enabled, hover, disabled;
    unsigned focus;
    unsigned mark, markDisabled, captionDisabled;
    unsigned secondOutline; // 0: none
};

constexpr BoxColors kBlueDisabled{12698049, 14277081, 8487297};
// A flat box: start, end and frame share one colour, so no gradient shows and the frame merges
// into the fill.
constexpr BoxColors All(unsigned c)
{
    return {c, c, c};
}

// Decimal colours (red in the low byte), one row per TStyle.
constexpr StyleRow kStyles[] = {
    {{16178115, 16576222, 14261615},
     {16178115, 16576222, 14261615},
     kBlueDisabled,
     29410,
     5319699,
     8618883,
     8618883,
     39423}, // sBLUE
    {{13552325, 15658220, 7368816},
     {13552325, 15658220, 7368816},
     kBlueDisabled,
     11110450,
     7167059,
     8618883,
     8618883,
     16374369}, // sGRAY
    {All(10969878), All(13929002), All(12763842), 10197915, 16777215, 8618883, 8618883, 0},
    {All(12763842), All(15132390), All(12763842), 8277008, 0, 8618883, 8618883, 0},
    {{14803425, 14803425, 11382189},
     {16511461, 16511461, 14120960},
     {13421772, 13421772, 12566463},
     14120960,
     0,
     8487297,
     8487297,
     0}, // sWin10
};

constexpr int kBox = 15;

} // namespace

QColor TVistaQuadCheckBox::FocusColor(TStyle style)
{
    return TColor(kStyles[style].focus);
}

void TVistaQuadCheckBox::Paint(QPainter& p, const QRect& r, const TPaintState& s)
{
    const StyleRow& row = kStyles[s.Style];
    // Disabled wins over hover, so a disabled box under the mouse keeps its disabled colours.
    const BoxColors& box = !s.Enabled ? row.disabled : s.Hover ? row.hover : row.enabled;
    p.save();
    p.translate(r.topLeft());
    // The widget sets WA_OpaquePaintEvent, so Qt clears nothing beforehand; without this fill the
    // old caption would stay under the new one.
    p.fillRect(QRect(QPoint(0, 0), r.size()), s.Color);
    const QRect b(0, 0, kBox, kBox);
    FillVerticalGradient(p, b, TColor(box.start), TColor(box.end));

    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen makes drawRect reach one pixel past width and height, hence the -1: the 15 x
    // 15 box is drawn as 14 x 14 and covers pixels 0 to 14. The antialiased variant shifts the
    // path by 0.5 onto the pixel centres, which keeps straight edges sharp.
    const auto outline = [&](const QRect& rect, const QColor& color) {
        p.setPen(QPen(color, 1));
        if (s.RoundEdge) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 1, 1);
            p.setRenderHint(QPainter::Antialiasing, false);
        } else {
            p.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    };
    outline(b, s.Focused ? TColor(row.focus) : TColor(box.frame));
    // sBLUE and sGRAY use equal box colours for enabled and hover, so this inner outline on pixels
    // 1 to 13 is what marks the hover on their box.
    if (row.secondOutline && s.Hover && s.Enabled)
        outline(QRect(1, 1, 13, 13), TColor(row.secondOutline));

    if (s.Checked) {
        p.setPen(QPen(TColor(s.Enabled ? row.mark : row.markDisabled), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        if (s.CheckSymbol == sCross) {
            p.drawLine(4, 4, 10, 10);
            p.drawLine(4, 10, 10, 4);
        } else {
            const QPoint hook[3] = {{4, 6}, {7, 10}, {10, 4}};
            p.drawPolyline(hook, 3);
        }
    }

    if (!s.Caption.isEmpty()) {
        // FontColor takes effect only with HighLight on and the mouse over the control; HighLight
        // without the mouse gives the fixed colour.
        const QColor color = !s.Enabled     ? TColor(row.captionDisabled)
                             : !s.HighLight ? QColor(Qt::black)
                             : s.Hover      ? s.FontColor
                                            : TColor(8150603);
        p.setFont(s.Font);
        p.setPen(color);
        const QFontMetrics fm(s.Font);
        // Centres the text on the box, or on the control if that is taller. With height 15 and a
        // font height of 13, top is 7 - 6 = 1; drawText expects the baseline, hence the added
        // ascent.
        const int top = qMax(r.height(), kBox) / 2 - fm.height() / 2;
        p.drawText(18, top + fm.ascent(), s.Caption);
    }
    p.restore();
}

TVistaQuadCheckBox::TVistaQuadCheckBox(QWidget* parent)
    : QWidget(parent)
    , FColor(palette().color(QPalette::Window))
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(100, 15);
    setMinimumSize(kBox, kBox);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Autosize starts on, so the control is fixed at 22 x 15 until a caption widens it.
    ApplySize();
}

TVistaQuadCheckBox::TPaintState TVistaQuadCheckBox::PaintState() const
{
    TPaintState s;
    s.Style = FStyle;
    s.CheckSymbol = FCheckSymbol;
    s.Checked = FChecked;
    s.Enabled = isEnabled();
    s.Hover = FEnter;
    // The focus colour needs a policy that includes Tab; with Qt::ClickFocus alone the box can
    // hold the focus without showing it.
    s.Focused = hasFocus() && isEnabled() && (focusPolicy() & Qt::TabFocus);
    s.RoundEdge = FRoundEdge;
    s.HighLight = FHighLight;
    s.Caption = FCaption;
    s.Font = font();
    s.FontColor = FFontColor;
    s.Color = FColor;
    return s;
}

void TVistaQuadCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p, rect(), PaintState());
}

void TVistaQuadCheckBox::ApplySize()
{
    // The 22 is the caption's left edge at 18 plus 4 spare pixels at its right. setFixedSize pins
    // minimum and maximum, so the other branch has to release both before the control can be
    // resized again.
    if (FAutosize) {
        setFixedSize(QFontMetrics(font()).horizontalAdvance(FCaption) + 22, kBox);
    } else {
        setMinimumSize(kBox, kBox);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TVistaQuadCheckBox::SetCaption(const QString& caption)
{
    if (FCaption != caption) {
        FCaption = caption;
        ApplySize();
        update();
    }
}

void TVistaQuadCheckBox::SetStyle(TStyle style)
{
    if (FStyle != style) {
        FStyle = style;
        update();
    }
}

void TVistaQuadCheckBox::SetRoundEdge(bool on)
{
    if (FRoundEdge != on) {
        FRoundEdge = on;
        update();
    }
}

void TVistaQuadCheckBox::SetHighLight(bool on)
{
    if (FHighLight != on) {
        FHighLight = on;
        update();
    }
}

void TVistaQuadCheckBox::SetCheckSymbol(TCheckSymbol symbol)
{
    if (FCheckSymbol != symbol) {
        FCheckSymbol = symbol;
        update();
    }
}

void TVistaQuadCheckBox::SetChecked(bool on)
{
    if (FChecked != on) {
        FChecked = on;
        update();
    }
}

void TVistaQuadCheckBox::SetAutosize(bool on)
{
    if (FAutosize != on) {
        FAutosize = on;
        ApplySize();
        update();
    }
}

void TVistaQuadCheckBox::SetColor(const QColor& color)
{
    FColor = color;
    update();
}

void TVistaQuadCheckBox::SetFontColor(const QColor& color)
{
    FFontColor = color;
    update();
}

void TVistaQuadCheckBox::RaiseChange(QObject* sender, bool on)
{
    emit OnChangeCheck(sender, on);
    emit toggled(on);
}

void TVistaQuadCheckBox::SetRadioChecked()
{
    // The search covers the whole window, and this box is in the list too if it has RadioCheck.
    // With A checked and B clicked in a group A, B, C, each of the three raises false with B as
    // sender, even those already unchecked, and then B raises true. Slots run in between and can
    // see the group with nothing checked.
    const auto boxes = window()->findChildren<TVistaQuadCheckBox*>();
    for (TVistaQuadCheckBox* b : boxes) {
        if (!b->FRadioCheck)
            continue;
        b->SetChecked(false);
        b->RaiseChange(this, false);
    }
    SetChecked(true);
    RaiseChange(this, true);
}

void TVistaQuadCheckBox::Click()
{
    if (!isEnabled())
        return;
    setFocus(Qt::OtherFocusReason);
    if (FRadioCheck) {
        SetRadioChecked();
    } else {
        SetChecked(!FChecked);
        RaiseChange(this, FChecked);
    }
    emit clicked();
}

void TVistaQuadCheckBox::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (!hasFocus() && isEnabled())
        setFocus(Qt::MouseFocusReason);
    FDowned = true;
    update();
}

void TVistaQuadCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Leaving the box before the release cancels the click. FDowned is cleared first, so the press
    // is already over when the slots of Click run.
    const bool click = FDowned && rect().contains(event->position().toPoint());
    FDowned = false;
    update();
    if (click)
        Click();
}

void TVistaQuadCheckBox::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    FEnter = true;
    update();
}

void TVistaQuadCheckBox::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    FEnter = false;
    update();
}

void TVistaQuadCheckBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TVistaQuadCheckBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TVistaQuadCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Ignoring auto-repeat makes a held Space toggle once. Other keys go to QWidget, which passes
    // them on to the parent.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        Click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TVistaQuadCheckBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The fixed width is measured with the font, so a new font needs a new size as well as a
    // repaint.
    if (event->type() == QEvent::FontChange)
        ApplySize();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}
