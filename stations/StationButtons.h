#pragma once

class QWidget;
class TVistaQuadButton;

// The button row of the own-station dialog and the station editor, 14 px
// above the bottom: "?", "Koordinaten " with the map pin, "Speichern" and
// "Abbrechen" (the cancel button).
struct TStationButtons {
    TVistaQuadButton* help;
    TVistaQuadButton* koordinaten;
    TVistaQuadButton* save;
    TVistaQuadButton* cancel;
};
TStationButtons AddStationButtons(QWidget* dialog, int clientHeight);

// Opens the page on which coordinates are looked up (CoordinatesUrl); says
// so when no web browser could be opened.
void OpenCoordinatesPage();
