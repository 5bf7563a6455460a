/*
 * Draws a flag on a coloured frame and turns mouse and key input into clicked(). Mouse moves set
 * the hover state and a left press sets the pressed state; painting reads the hover state, the
 * release reads the pressed one. Choosing a flag is separate: clicked() changes nothing here, and
 * the owner calls ChooseFlag() in answer and then reads the index.
 */
#include "TFlagFrame.h"

#include "KVXAccessible.h"

#include "Flags.h"
#include "Pictures.h"
#include "TDLG_ChangeFlag.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// At rest, and while the mouse is over the picture.
constexpr unsigned kFrameColors[] = {11579053, 10969878};
} // namespace

TFlagFrame::TFlagFrame(QWidget* parent)
    : QWidget(parent)
    , FPicture(FlagImage72(0))
{
    setObjectName(QStringLiteral("Image_Flag"));
    setFixedSize(FrameSize);
    // Without tracking, Qt sends move events only while a button is held, and the hover colour
    // would not follow the mouse.
    setMouseTracking(true);
    // Reached by Tab and chosen with Space or Enter.
    setFocusPolicy(Qt::TabFocus);
    KVXAccessible::RegisterPressable("TFlagFrame");
    setAccessibleName(QStringLiteral("Landesflagge"));
    setToolTip(QStringLiteral("Landesflagge wählen..."));
}

void TFlagFrame::SetFlagIndex(int index)
{
    // The picture is taken from the checked index, not from the argument, so FFlagIndex and
    // FPicture always match.
    FFlagIndex = ValidFlagIndex(index);
    FPicture = FlagImage72(FFlagIndex);
    update();
}

QColor TFlagFrame::FrameColor(bool hover)
{
    return TColor(kFrameColors[hover ? 1 : 0]);
}

void TFlagFrame::Paint(QPainter& p, const QRect& rect, const QImage& picture, bool hover)
{
    p.fillRect(rect, FrameColor(hover));
    p.drawImage(rect.topLeft() + PictureRect.topLeft(), picture);
}

bool TFlagFrame::ChooseFlag()
{
    TDLG_ChangeFlag dlg(window());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    SetFlagIndex(dlg.GetFlagIndex());
    return true;
}

void TFlagFrame::Image_FlagMouseEnter()
{
    // Moves arrive for every step inside the picture; only a change of state needs a repaint.
    if (FHover)
        return;
    FHover = true;
    update();
}

void TFlagFrame::Image_FlagMouseLeave()
{
    if (!FHover)
        return;
    FHover = false;
    update();
}

void TFlagFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p, rect(), FPicture, FHover);
    if (hasFocus()) {
        // The focus ring lies on the picture's edge: dark outside, light inside.
        p.setPen(QPen(FrameColor(true), 1));
        // A one pixel pen draws one pixel beyond the rectangle's width and height, hence the -1:
        // the outer ring covers x 2 to 73, the inner one x 3 to 72.
        p.drawRect(PictureRect.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(PictureRect.adjusted(1, 1, -2, -2));
    }
}

void TFlagFrame::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A held key raises clicked() once, not with each repeat. The keypad modifier is masked out
    // because the keypad's Enter carries it.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFlagFrame::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TFlagFrame::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TFlagFrame::mouseMoveEvent(QMouseEvent* event)
{
    // Only the picture reacts; the frame around it does not.
    if (PictureRect.contains(event->position().toPoint()))
        Image_FlagMouseEnter();
    else
        Image_FlagMouseLeave();
    QWidget::mouseMoveEvent(event);
}

void TFlagFrame::mousePressEvent(QMouseEvent* event)
{
    FPressed = event->button() == Qt::LeftButton && PictureRect.contains(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void TFlagFrame::mouseReleaseEvent(QMouseEvent* event)
{
    // Press and release must both lie on the picture, so dragging off it before letting go cancels
    // the click.
    const bool click =
        FPressed && event->button() == Qt::LeftButton && PictureRect.contains(event->position().toPoint());
    FPressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void TFlagFrame::leaveEvent(QEvent* event)
{
    // The mouse can leave the widget without a last move over the frame, which would leave the
    // hover colour on.
    Image_FlagMouseLeave();
    QWidget::leaveEvent(event);
}
