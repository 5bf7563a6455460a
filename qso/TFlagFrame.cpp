#include "TFlagFrame.h"

#include "Flags.h"
#include "Pictures.h"
#include "TDLG_ChangeFlag.h"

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
    setMouseTracking(true);
    setToolTip(QStringLiteral("Landesflagge wählen..."));
}

void TFlagFrame::SetFlagIndex(int index)
{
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
    const bool click =
        FPressed && event->button() == Qt::LeftButton && PictureRect.contains(event->position().toPoint());
    FPressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void TFlagFrame::leaveEvent(QEvent* event)
{
    Image_FlagMouseLeave();
    QWidget::leaveEvent(event);
}
