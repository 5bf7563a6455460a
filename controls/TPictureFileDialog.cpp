/*
 * Opens pictures with a preview label that follows the selection. Each currentChanged signal runs
 * ShowPreview, which drops the old picture first and then either stores and shows the new one or
 * puts a German note in the label.
 */
#include "TPictureFileDialog.h"

#include "Pictures.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

TPictureFileDialog::TPictureFileDialog(QWidget* parent, const QString& caption, const QString& directory)
    : QFileDialog(parent, caption, directory)
    , Image_Preview(new QLabel(this))
{
    // Only Qt's own dialog can hold the preview.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    Image_Preview->setObjectName(QStringLiteral("Image_Preview"));
    // The box frame takes one pixel on each side, so a 202 x 242 label leaves the full 200 x 240
    // for the picture.
    Image_Preview->setFixedSize(PreviewSize + QSize(2, 2));
    Image_Preview->setAlignment(Qt::AlignCenter);
    Image_Preview->setWordWrap(true);
    Image_Preview->setFrameShape(QFrame::Box);
    Image_Preview->setAutoFillBackground(true);
    QPalette pal = Image_Preview->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    Image_Preview->setPalette(pal);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Beside the file list, the full height of the dialog's rows.
        grid->addWidget(Image_Preview, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    }
    connect(this, &QFileDialog::currentChanged, this, &TPictureFileDialog::ShowPreview);
    // No selection signal has come yet, so this call puts the first note in the label.
    ShowPreview(QString());
}

QString TPictureFileDialog::PreviewText() const
{
    return Image_Preview->text();
}

void TPictureFileDialog::ShowPreview(const QString& fileName)
{
    // Cleared before the early returns, so Preview() is null whenever a note is shown.
    FPreview = QImage();
    Image_Preview->clear();
    // Folders can become the current entry too; they get the plain note.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        Image_Preview->setText(QStringLiteral("Keine Vorschau"));
        return;
    }
    QImage image;
    if (!LoadImageFileToFit(fileName, image, PreviewSize.width(), PreviewSize.height()) || image.isNull()) {
        Image_Preview->setText(QStringLiteral("Keine Vorschau:\nDie Datei ist kein lesbares Bild."));
        return;
    }
    FPreview = image;
    Image_Preview->setPixmap(QPixmap::fromImage(image));
}
