#pragma once
#include <QString>
#include <functional>

// Help context numbers of the windows.
enum HelpContext {
    HelpMain = 1000,
    HelpHome = 1001,
    HelpQSO = 1002,
    HelpFlags = 1003, // the flag chooser and the card viewer
    HelpMap = 1004,
    HelpPrefix = 1005,
    HelpStations = 1006,
    HelpPreview = 1007,
    HelpPrinter = 1008,
    HelpBackup = 1009,
    HelpSetup = 1010,
    HelpDivisions = 1011,
    HelpExchange = 1012,
    HelpStatistics = 1013,
    HelpSnapshots = 1014,
    HelpQSLCards = 1015,
};

// The viewer that shows the help file at a context; installed by the application.
using HelpViewer = std::function<void(const QString& fileName, int context)>;
void SetHelpViewer(HelpViewer viewer);
// The help file the viewer shows; the main window sets it at start-up.
void setHelpFile(const QString& fileName);

// Opens the help file at the context; does nothing when the file is missing.
void ShowHelpContext(int context);
// The anchor of a context inside the help file ("ctx1000").
QString HelpAnchor(int context);
