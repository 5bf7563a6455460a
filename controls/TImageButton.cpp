/*
 * Draws a picture that can be clicked and swaps it as the mouse hovers, presses, releases or
 * leaves and as the widget is enabled or disabled. The handlers go through Show, which sets the
 * one picture paintEvent draws, while flags remember the hover, press and disabled state so that a
 * repeated event does not swap it again. A click comes from a left press and release on the
 * button, or from the keyboard through Click.
 */
#include "TImageButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TImageButton::TImageButton(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Without tracking, moves arrive only while a mouse button is held, and mouseMoveEvent could
    // not show the hover picture.
    setMouseTracking(true);
    // Reached by Tab; a click leaves the focus where it was (the search
    // field keeps it when its clear button is clicked).
    setFocusPolicy(Qt::TabFocus);
}

void TImageButton::Click()
{
    if (isEnabled())
        emit clicked();
}

void TImageButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A held key clicks once, as its repeats are left out. The keypad's Enter carries
    // KeypadModifier, so that one is masked before the test for no modifiers.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TImageButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TImageButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TImageButton::Show(const QPixmap& picture)
{
    FPicture = picture;
    update();
}

void TImageButton::SetPicUp(const QPixmap& picture)
{
    FPicUp = picture;
    Show(picture);
    // The size is in device-independent pixels: a picture 48 pixels wide with ratio 2 gives a
    // width of 24. A null picture leaves the size alone.
    if (!picture.isNull())
        resize(picture.deviceIndependentSize().toSize());
}

void TImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!FPicture.isNull())
        p.drawPixmap(0, 0, FPicture);
    if (hasFocus()) {
        // Two pixels, dark outside and light inside, visible on any picture.
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void TImageButton::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (isEnabled() && !FMove) {
        Show(FPicMove);
        FMove = true;
    }
}

void TImageButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (isEnabled() && FMove) {
        Show(FPicUp);
        FMove = false;
    }
}

void TImageButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (isEnabled() && event->button() == Qt::LeftButton && !FDown) {
        Show(FPicDown);
        FDown = true;
        FUp = false;
    }
}

void TImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // Read before FDown is reset below. A press dragged off the button and released outside gives
    // no click.
    const bool click = FDown && rect().contains(event->position().toPoint());
    if (!FUp) {
        Show(FMove ? FPicMove : FPicUp);
        FUp = true;
        FDown = false;
    }
    // Emitted last, when the picture and the flags are already settled.
    if (click)
        emit clicked();
}

void TImageButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (!isEnabled() && !FDisabled) {
        Show(FPicDsbld);
        FDisabled = true;
    } else if (isEnabled() && FDisabled) {
        Show(FPicUp);
        FDisabled = false;
    }
}
