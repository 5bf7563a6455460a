/*
 * Loads one picture while the dialog is being built and keeps the outcome until exec() is called.
 * exec() then either opens the window or shows the stored message. FImage and the label's pixmap
 * hold the same scaled picture, so they are cleared and filled together.
 */
#include "TDLG_Viewer.h"

#include "Help.h"
#include "KVXLook.h"

#include "Messages.h"
#include "Pictures.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

TDLG_Viewer::TDLG_Viewer(QWidget* AOwner, const QString& aTitle, const QString& aImageFile, const QString& aSubject)
    : QDialog(AOwner)
    , FImageFile(aImageFile)
    , FSubject(aSubject)
{
    setObjectName(QStringLiteral("DLG_Viewer"));
    KVXLook::AddHelpKey(this, HelpFlags);
    KVXLook::SetupDialog(this, CaptionFor(aTitle), ClientSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TColor(11579053));
    setPalette(pal);

    Image_Viewer = new QLabel(this);
    Image_Viewer->setObjectName(QStringLiteral("Image_Viewer"));
    Image_Viewer->setGeometry(QRect(QPoint(0, 0), ClientSize));
    // Centred also when the picture is larger than the box.
    Image_Viewer->setAlignment(Qt::AlignCenter);

    // Must come after the label has its geometry, because the picture is scaled to the label's
    // width and height.
    FLoaded = ShowViewerImage();
}

int TDLG_Viewer::exec()
{
    if (!FLoaded) {
        ShowError(FLoaded.message());
        return Rejected;
    }
    return QDialog::exec();
}

TDLG_Viewer::~TDLG_Viewer()
{
    // The label still exists here: Qt deletes child widgets in the base class destructor, which
    // runs after this body.
    FormDestroy();
}

QString TDLG_Viewer::CaptionFor(const QString& title)
{
    return title.trimmed().isEmpty() ? QStringLiteral("Viewer") : title;
}

Result TDLG_Viewer::ShowViewerImage()
{
    Image_Viewer->clear();
    FImage = QImage();
    // A missing file counts as success, so the viewer opens empty. Only a file that exists and
    // fails to load makes exec() return Rejected.
    if (!QFileInfo(FImageFile).isFile())
        return Result::Ok();
    QImage image;
    if (Result result = LoadImageFileToFit(FImageFile, image, Image_Viewer->width(), Image_Viewer->height(), FSubject);
        !result)
        return result;
    FImage = image;
    Image_Viewer->setPixmap(QPixmap::fromImage(FImage));
    return Result::Ok();
}

void TDLG_Viewer::keyPressEvent(QKeyEvent* event)
{
    FormKeyPress(event);
    if (!event->isAccepted())
        QDialog::keyPressEvent(event);
}

void TDLG_Viewer::FormKeyPress(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        reject();
        break;
    default:
        event->ignore();
    }
}

void TDLG_Viewer::FormDestroy()
{
    Image_Viewer->clear();
    FImage = QImage();
}
