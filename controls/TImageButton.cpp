#include "TImageButton.h"

#include <QMouseEvent>
#include <QPainter>

TImageButton::TImageButton(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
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
    if (!picture.isNull())
        resize(picture.deviceIndependentSize().toSize());
}

void TImageButton::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, FPicture);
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
    const bool click = FDown && rect().contains(event->position().toPoint());
    if (!FUp) {
        Show(FMove ? FPicMove : FPicUp);
        FUp = true;
        FDown = false;
    }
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
