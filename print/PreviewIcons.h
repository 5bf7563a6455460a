#pragma once
#include <QImage>

// The 24 x 24 pictures of the preview's tool bar, by caption.
enum class PreviewIcon {
    Breite,
    Hoehe,
    Fenstergroesse,
    Verkleinern,
    KeineAnpassung,
    Vergroessern,
    Drucken,
    Speichern,
    Hilfe,
    Schliessen
};
QImage PreviewIconImage(PreviewIcon icon);
