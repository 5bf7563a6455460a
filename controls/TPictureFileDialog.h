#pragma once
#include <QFileDialog>

class QLabel;

// The file-open dialog for pictures: Qt's own file dialog with a preview
// beside the file list that shows the selected picture scaled to 200 x 240
// (read at that size, so that large photos preview quickly), or a short
// German note when the selection is no readable picture.
//
//   TPictureFileDialog dialog(this, QStringLiteral("Bild einfügen..."), folder);
//   dialog.setNameFilters(filters);
//   if (dialog.exec() == QDialog::Accepted) use(dialog.selectedFiles().first());
class TPictureFileDialog : public QFileDialog {
    Q_OBJECT
public:
    static constexpr QSize PreviewSize{200, 240};

    TPictureFileDialog(QWidget* parent, const QString& caption, const QString& directory);

    // The picture shown for the current selection (null: none).
    QImage Preview() const { return FPreview; }
    QString PreviewText() const;

private:
    void ShowPreview(const QString& fileName);

    QLabel* Image_Preview;
    QImage FPreview;
};
