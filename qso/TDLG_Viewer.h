#pragma once
#include "Result.h"

#include <QDialog>

class QLabel;

// The image viewer: one picture file scaled to 794 x 671 and centred (a wide
// picture is scaled by its width and may lose rows at the top and bottom).
// Enter, Esc and the close box close it.
//
//   TDLG_Viewer viewer(this, title, fileName);
//   viewer.exec();   // a file that is no readable picture: the message
//                    // instead of the viewer, and Rejected
class TDLG_Viewer : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize ClientSize{794, 671};

    // The caption is aTitle unless it is blank, then "Viewer". aSubject says
    // in a message what the picture is ("Die QSL-Vorderseite").
    TDLG_Viewer(QWidget* AOwner, const QString& aTitle, const QString& aImageFile,
                const QString& aSubject = QStringLiteral("Die Bilddatei"));
    ~TDLG_Viewer() override;

    static QString CaptionFor(const QString& title);

    QString ImageFile() const { return FImageFile; }
    // The scaled picture as shown (null when the file is missing).
    const QImage& ViewerImage() const { return FImage; }

    // Shows the viewer modally; when the file could not be read, shows the
    // message instead and returns Rejected.
    int exec() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Loads FImageFile and shows it; fails when the file exists but is no
    // readable picture.
    Result ShowViewerImage();
    void FormKeyPress(QKeyEvent* event);
    void FormDestroy();

    QLabel* Image_Viewer;
    QString FImageFile;
    QString FSubject;
    QImage FImage;
    Result FLoaded = Result::Ok();
};
