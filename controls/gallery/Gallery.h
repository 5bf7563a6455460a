#pragma once
#include <QImage>
#include <QString>
#include <functional>

// Each control file of the gallery registers a section; main() stacks the
// sections' pictures into one PNG.
struct GallerySection {
    QString title;
    std::function<QImage()> render;
};

QList<GallerySection>& GallerySections();

struct GalleryRegistrar {
    GalleryRegistrar(const QString& title, std::function<QImage()> render)
    {
        GallerySections().append({title, std::move(render)});
    }
};
