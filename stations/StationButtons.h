#pragma once

#include <functional>

class QString;
class QWidget;

// What the station dialogs' four buttons do, from left to right.
struct StationButtonActions {
    std::function<void()> help;
    std::function<void()> koordinaten;
    std::function<void()> save;
    std::function<void()> cancel;
};

// The button row of the own-station dialog and the station editor, 14 px
// above the bottom: "?", "Koordinaten " with the map pin, "Speichern" and
// "Abbrechen" (the cancel button), each connected to its action. The buttons
// belong to the dialog and carry their names (Button_Help, Button_Koordinaten,
// Button_Save, Button_Cancel).
void AddStationButtons(QWidget* dialog, int clientHeight, const StationButtonActions& actions);

// Opens the page on which coordinates are looked up (the setting
// CoordinatesUrl); says so when no web browser could be opened.
void openCoordinatesPage(const QString& address);
