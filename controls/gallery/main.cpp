/*
 * Renders the registered sections and stacks them with their titles on one sheet, saved under the
 * first argument or as gallery.png. The first pass renders and adds up the sizes, the second
 * draws, because the sheet's size must be known before painting. The exit code is 1 when saving
 * fails.
 */
#include "Gallery.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

QList<GallerySection>& GallerySections()
{
    // Built on the first call, so code running during another file's static initialisation already
    // finds a usable list.
    static QList<GallerySection> sections;
    return sections;
}

// Usage: kalvo_gallery [out.png]
int main(int argc, char** argv)
{
    // The gallery only renders into a picture.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("Roboto"), -1));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery.png");

    QList<QPair<QString, QImage>> pictures;
    int width = 400;
    int height = 0;
    for (const GallerySection& s : GallerySections()) {
        const QImage img = s.render();
        pictures.append({s.title, img});
        width = qMax(width, img.width() + 20);
        height += img.height() + 40;
    }
    // The minimum height keeps the image valid when there are no sections.
    QImage sheet(width, qMax(height, 40), QImage::Format_RGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&sheet);
    QFont titleFont(QStringLiteral("Roboto"));
    titleFont.setPixelSize(16);
    p.setFont(titleFont);
    int y = 0;
    for (const auto& [title, img] : pictures) {
        p.setPen(QColor(0x16, 0x63, 0xA7));
        p.drawText(10, y + 24, title);
        p.drawImage(10, y + 34, img);
        y += img.height() + 40;
    }
    p.end();
    return sheet.save(out) ? 0 : 1;
}
