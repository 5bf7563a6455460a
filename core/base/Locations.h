#pragma once
#include <QString>

// Where the program finds its help and keeps its settings and data, worked
// out once at start-up and owned by the main window. Every folder value ends
// with "/"; names are appended to it directly.
struct Locations {
    QString AppDir;
    QString HelpFileName;
    QString SettingsDir;
    QString DataDir;
    QString QSLCardsDir;
    QString MapsDir;
    QString IniFileName;
    QString DatabaseFileName; // the logbook, "Kalvo.db" in DataDir
};

enum class SpecialFolder { AppData, Documents };

// The known folder with a trailing separator, or an empty text when the
// desktop does not report one.
QString GetSpecialFolder(SpecialFolder folder);
QString GetAppDataDir();
QString GetDocumentsDir();

// Creates the folder with its parents (new ones with mode 0700); true when
// it exists afterwards.
bool ForceDirectories(const QString& dir);

// Every location: the help file beside the program in `appDir`, the
// settings below `settingsRoot` and the logbook, cards and maps below
// `documentsRoot` (each in a folder "Kalvo/"). An empty root leaves its
// locations empty, so that creating them fails.
Locations dataLocations(const QString& appDir, const QString& settingsRoot, const QString& documentsRoot);

// The folders a start creates, in that order.
enum class DataFolder { Settings, Data, QSLCards, Maps };
inline constexpr DataFolder kDataFolders[] = {DataFolder::Settings, DataFolder::Data, DataFolder::QSLCards,
                                              DataFolder::Maps};
// Creates the folder; false when it does not exist afterwards.
bool createDataFolder(const Locations& locations, DataFolder folder);
