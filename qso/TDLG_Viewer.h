#pragma once
#include <QDialog>

class QLabel;

// The image viewer: one picture file scaled to 794 x 671 and centred (a wide
// picture is scaled by its width and may lose rows at the top and bottom).
// Enter, Esc and the close box close it.
//
//   TDLG_Viewer viewer(this, title, fileName);   // throws when the file
//   viewer.exec();                               // is no readable picture
class TDLG_Viewer : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize ClientSize{794, 671};

    // The caption is aTitle unless it is blank, then "Viewer".
    TDLG_Viewer(QWidget* AOwner, const QString& aTitle, const QString& aImageFile);
    ~TDLG_Viewer() override;

    static QString CaptionFor(const QString& title);

    QString ImageFile() const { return FImageFile; }
    // The scaled picture as shown (null when the file is missing).
    const QImage& ViewerImage() const { return FImage; }

    // Loads FImageFile and shows it; throws std::runtime_error when the file
    // exists but is no readable picture.
    void ShowViewerImage();

    QLabel* Image_Viewer;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormKeyPress(QKeyEvent* event);
    void FormDestroy();

    QString FImageFile;
    QImage FImage;
};
