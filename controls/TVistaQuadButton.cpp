/*
 * Draws a push button in several colour styles and turns mouse, keyboard, mnemonic and window-wide
 * Enter or Esc input into one clicked() signal. The input handlers change a few flags and ask for
 * a repaint; State() reduces the flags to one of four looks, PaintState() adds the texts and
 * settings, and Paint draws from that record alone. The routes to a click all end in Click(),
 * which checks that the button is enabled. A Default or Cancel button also filters the events of
 * its window, and WatchWindow moves that filter when the flags or the window change.
 */
#include "TVistaQuadButton.h"

#include "KVXPaint.h"
#include "Pictures.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcutEvent>

namespace {

// Colours of one state: c1 to c2 and c3 to c4 are the gradients of the two halves, and frame is
// the border.
struct ColorSet {
    unsigned c1, c2, c3, c4, frame;
};
// Gives a flat button without a visible border, since both gradients and the frame share one
// colour.
constexpr ColorSet All(unsigned c)
{
    return {c, c, c, c, c};
}
constexpr ColorSet kBlueDisabled{14277081, 12698049, 12698049, 14277081, 8487297};

// Both the rows and the four states are indexed directly by enum values, so their order must match
// the enums.
struct StyleRow {
    ColorSet state[4]; // Normal, MouseOver, Pressed, Disabled
    unsigned focus;
    unsigned caption;
    unsigned captionDisabled;
};

// Decimal colours (red in the low byte), one row per TStyle.
constexpr StyleRow kStyles[] = {
    {{{16576222, 16178115, 16044467, 16376526, 14261615},
      {14286079, 9693183, 4839167, 8577791, 2531311},
      {11195901, 6335994, 3643640, 8244474, 29410},
      kBlueDisabled},
     29410,
     5319699,
     8421504}, // sBLUE
    {{{16579836, 15461355, 14474460, 13618896, 7368816},
      {16314862, 16051429, 15131343, 14735813, 11110450},
      {15131343, 14735813, 14143155, 14407097, 8487297},
      kBlueDisabled},
     10782006,
     0,
     8421504}, // sGRAY
    {{{16052976, 15592167, 14868186, 14012360, 11708314},
      {15658219, 14539477, 13617088, 14868442, 9869205},
      {13485757, 12168866, 11115663, 13551551, 9865852},
      kBlueDisabled},
     10782006,
     131072,
     8421504}, // sSILVER
    {{All(15981760), All(16116191), All(16238993), All(12763842)}, 13542014, 0, 8421504},
    {{All(10969878), All(13929002), All(8277008), All(12763842)}, 8277008, 16777215, 8421504},
    {{All(12763842), All(15132390), All(10197915), All(12763842)}, 10197915, 0, 8421504},
    {{{14803425, 14803425, 14803425, 14803425, 11382189},
      {16511461, 16511461, 16511461, 16511461, 14120960},
      {16245964, 16245964, 16245964, 16245964, 10048512},
      {13421772, 13421772, 13421772, 13421772, 12566463}},
     14120960,
     0,
     8618883}, // sWin10
};

bool IsEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Enter on the number pad carries KeypadModifier and must still count as a plain key; Shift, Ctrl
// or Alt make this false.
bool NoModifiers(const QKeyEvent* e)
{
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

QColor TVistaQuadButton::FocusColor(TStyle style)
{
    return TColor(kStyles[style].focus);
}

QColor TVistaQuadButton::CaptionColor(TStyle style, bool enabled)
{
    return TColor(enabled ? kStyles[style].caption : kStyles[style].captionDisabled);
}

void TVistaQuadButton::Paint(QPainter& p, const QRect& r, const TPaintState& s)
{
    const ColorSet& set = kStyles[s.Style].state[s.State];
    const int w = r.width();
    const int h = r.height();
    p.save();
    // From here on, coordinates are relative to the button's top left corner.
    p.translate(r.topLeft());
    // A pressed button uses the four colours in reverse order, from c4 at the top to c1 at the
    // bottom. The halves always add up to the full height; at an odd height of 25 the upper one is
    // 13 when pressed and 12 otherwise.
    if (s.State == stPressed) {
        FillVerticalGradient(p, QRect(0, 0, w, h - h / 2), TColor(set.c4), TColor(set.c3));
        FillVerticalGradient(p, QRect(0, h - h / 2, w, h / 2), TColor(set.c2), TColor(set.c1));
    } else {
        FillVerticalGradient(p, QRect(0, 0, w, h / 2), TColor(set.c1), TColor(set.c2));
        FillVerticalGradient(p, QRect(0, h / 2, w, h - h / 2), TColor(set.c3), TColor(set.c4));
    }

    int pw = 0;
    const bool icon = !s.Icon.isNull();
    if (icon) {
        // Greying comes first, and the transparent background is then worked out on the grey
        // picture.
        const QImage pic = TopLeftTransparent(s.State == stDisabled ? GrayImage(s.Icon) : s.Icon);
        pw = pic.width();
        // An icon without a caption is centred: 16 wide in a button of 100 starts at 50 - 8 = 42.
        // Beside a caption it sits at 4.
        const int x = s.Caption.isEmpty() ? w / 2 - pw / 2 : 4;
        p.drawImage(x, h / 2 - pic.height() / 2, pic);
    }

    if (!s.Caption.isEmpty()) {
        p.setFont(s.Font);
        p.setPen(CaptionColor(s.Style, s.State != stDisabled));
        const QFontMetrics fm(s.Font);
        // The caption is centred in the space right of the icon. With a width of 100 and an icon
        // of 16, 22 pixels are taken, so the centre is 78 / 2 + 22 = 61.
        const int centre = icon ? (w - pw - 6) / 2 + pw + 6 : w / 2;
        const int th = fm.height();
        // Draws one line around the centre, given its top. Drawing at a point needs the baseline,
        // hence the added ascent; the rectangle form used for mnemonics takes the top itself.
        const auto drawAt = [&](const QString& text, int top) {
            if (!text.contains(QLatin1Char('&'))) {
                p.drawText(centre - fm.horizontalAdvance(text) / 2, top + fm.ascent(), text);
                return;
            }
            // The mnemonic letter is underlined, its mark not drawn.
            const int tw = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
            p.drawText(QRect(centre - tw / 2, top, tw + 2, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                       text);
        };
        // The first '#' breaks the caption into two lines that meet just above the middle. With a
        // height of 40 and a font of 13 they start at 20 - 13 - 1 = 6 and at 19; a single line
        // starts at 20 - 6 - 1 = 13.
        const qsizetype split = s.Caption.indexOf(QLatin1Char('#'));
        if (split < 0) {
            drawAt(s.Caption, h / 2 - th / 2 - 1);
        } else {
            drawAt(s.Caption.left(split), h / 2 - th - 1);
            drawAt(s.Caption.mid(split + 1), h / 2 - 1);
        }
    }

    if (s.Focused) {
        // The focus ring: two pixels of the focus colour inside the frame
        // and a light line inside them, visible on light and dark fills.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(FocusColor(s.Style), 1));
        // A one pixel pen covers one pixel more than the given width, so at a width of 100 this
        // ring runs from 1 to 98 and the white one from 2 to 97.
        p.drawRect(1, 1, w - 3, h - 3);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(2, 2, w - 5, h - 5);
    }
    // Focus draws the border even when frames are switched off, and it forms the outer of the two
    // focus-coloured pixels.
    if (s.ShowFrame || s.Focused) {
        p.setPen(s.Focused ? FocusColor(s.Style) : TColor(set.frame));
        p.setBrush(Qt::NoBrush);
        if (s.RoundEdge) {
            p.setRenderHint(QPainter::Antialiasing, true);
            // With antialiasing, the half pixel offset puts the line on pixel centres and keeps it
            // sharp.
            p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2, 2);
        } else {
            p.drawRect(0, 0, w - 1, h - 1);
        }
    }
    p.restore();
}

TVistaQuadButton::TVistaQuadButton(QWidget* parent)
    : QWidget(parent)
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(100, 24);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves then arrive just while a mouse button is held; hovering is tracked by the enter and
    // leave events.
    setMouseTracking(false);
}

// The order of the tests sets the priority. Disabled wins over the rest, and FDowned keeps the
// pressed look wherever the mouse is. If a press is dragged off the button, FDown is set without
// FEnter and the look falls back to normal.
TVistaQuadButton::TState TVistaQuadButton::State() const
{
    if (!isEnabled())
        return stDisabled;
    if (FDowned || (FDown && FEnter))
        return stPressed;
    if (FEnter && !FDown)
        return stMouseOver;
    return stNormal;
}

TVistaQuadButton::TPaintState TVistaQuadButton::PaintState() const
{
    TPaintState s;
    s.Style = FStyle;
    s.State = State();
    // A button that Tab cannot reach shows no focus ring, even while it holds the focus.
    s.Focused = hasFocus() && isEnabled() && (focusPolicy() & Qt::TabFocus);
    s.ShowFrame = FShowFrame;
    // Follows the mask that is really set, not the wish stored in FRoundEdge.
    s.RoundEdge = FRoundEdgeMode;
    s.Caption = FCaption;
    s.Icon = FPicIdle;
    s.Font = font();
    return s;
}

void TVistaQuadButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p, rect(), PaintState());
}

void TVistaQuadButton::SetStyle(TStyle style)
{
    if (FStyle != style) {
        FStyle = style;
        update();
    }
}

void TVistaQuadButton::SetCaption(const QString& caption)
{
    FCaption = caption;
    // "&Speichern": Alt+S presses the button wherever the focus is in its window.
    if (FMnemonic != 0)
        releaseShortcut(FMnemonic);
    FMnemonic = 0;
    if (const QKeySequence key = QKeySequence::mnemonic(caption); !key.isEmpty())
        FMnemonic = grabShortcut(key);
    update();
}

void TVistaQuadButton::SetDowned(bool on)
{
    if (FDowned != on) {
        FDowned = on;
        update();
    }
}

void TVistaQuadButton::SetCancel(bool on)
{
    FCancel = on;
    WatchWindow();
}

void TVistaQuadButton::SetDefault(bool on)
{
    FDefault = on;
    WatchWindow();
}

void TVistaQuadButton::SetShowFrame(bool on)
{
    if (FShowFrame != on) {
        FShowFrame = on;
        update();
    }
}

void TVistaQuadButton::SetRoundEdge(bool on)
{
    if (FRoundEdge != on) {
        FRoundEdge = on;
        ApplyShape();
        update();
    }
}

void TVistaQuadButton::SetPicIdle(const QImage& picture)
{
    FPicIdle = picture;
    update();
}

// The mask is cut from the present size, so resizeEvent has to call this again. It is cleared just
// when this method had set one before.
void TVistaQuadButton::ApplyShape()
{
    if (FRoundEdge) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 2, 2);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        FRoundEdgeMode = true;
    } else if (FRoundEdgeMode) {
        clearMask();
        FRoundEdgeMode = false;
    }
}

// Focus moves here before the signal, so in an active window a field being edited gets its
// focus-out event before the slots run.
void TVistaQuadButton::Click()
{
    if (!isEnabled())
        return;
    setFocus(Qt::OtherFocusReason);
    update();
    emit clicked();
}

void TVistaQuadButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (!hasFocus() && isEnabled())
        setFocus(Qt::MouseFocusReason);
    FDown = true;
    FEnter = true;
    update();
}

void TVistaQuadButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Worked out before FDown is reset; releasing outside the button cancels the click.
    const bool click = FDown && rect().contains(event->position().toPoint());
    // Reset before Click(), so a slot that opens a modal dialog does not leave the button drawn as
    // pressed.
    FDown = false;
    FEnter = rect().contains(event->position().toPoint());
    update();
    if (click)
        Click();
}

void TVistaQuadButton::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // While pressed the mouse is grabbed: follow it in and out by hand.
    const bool inside = rect().contains(event->position().toPoint());
    if (FDown && inside != FEnter) {
        FEnter = inside;
        update();
    }
}

void TVistaQuadButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!FEnter) {
        FEnter = true;
        update();
    }
}

void TVistaQuadButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    FEnter = false;
    update();
}

void TVistaQuadButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TVistaQuadButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TVistaQuadButton::keyPressEvent(QKeyEvent* event)
{
    // Space and Enter press the button that has the focus; Enter goes to the
    // window's Default button only from fields (see eventFilter).
    if ((IsEnter(event) || event->key() == Qt::Key_Space) && NoModifiers(event) && !event->isAutoRepeat()) {
        Click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TVistaQuadButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FRoundEdge)
        ApplyShape();
    update();
}

void TVistaQuadButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Drops a press in progress, so the button does not come back half pressed when it is
        // enabled again.
        if (!isEnabled())
            FDown = false;
        update();
    }
}

bool TVistaQuadButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == FMnemonic) {
        Click();
        return true;
    }
    // Either event can mean a different window. Show also covers an ancestor that was moved, for
    // which this button gets no ParentChange of its own.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        WatchWindow();
    return QWidget::event(event);
}

// isVisibleTo() asks whether a button would show if the window did, so the answer also holds
// before the window is opened.
bool TVistaQuadButton::WindowHasDefault() const
{
    QWidget* w = window();
    const auto buttons = w->findChildren<TVistaQuadButton*>();
    for (const TVistaQuadButton* b : buttons)
        if (b->FDefault && b->isVisibleTo(w))
            return true;
    return false;
}

// Keeps the filter on one window at most. The target is null when neither flag is set or the
// button is itself the window; an unchanged target returns early, so repeated calls are harmless.
void TVistaQuadButton::WatchWindow()
{
    QWidget* target = (FDefault || FCancel) ? window() : nullptr;
    if (target == this)
        target = nullptr;
    if (FWatched == target)
        return;
    if (FWatched)
        FWatched->removeEventFilter(this);
    FWatched = target;
    if (target)
        target->installEventFilter(this);
}

bool TVistaQuadButton::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses that no control took reach the window: Enter for the
    // Default button, Esc for the Cancel button. A disabled button still
    // swallows its key.
    if (watched == FWatched && event->type() == QEvent::KeyPress && isVisibleTo(FWatched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (NoModifiers(key) && ((FDefault && IsEnter(key)) || (FCancel && key->key() == Qt::Key_Escape))) {
            Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
