/*
 * Works out the program's folder and file paths and keeps them in shared globals. SetDataLocations
 * fills them from three roots without creating a folder; CreateDataFolder creates one folder on
 * request from the path stored there, so SetDataLocations has to run first. An unknown root is
 * carried along as an empty path, and creating such a folder returns false.
 */
#include "Locations.h"

#include "SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString AppDir;
QString HelpFileName;
QString SettingsDir;
QString DataDir;
QString QSLCardsDir;
QString MapsDir;
QString IniFileName;
QString DatabaseFileName;

QString GetSpecialFolder(SpecialFolder folder)
{
    const auto location =
        folder == SpecialFolder::AppData ? QStandardPaths::GenericConfigLocation : QStandardPaths::DocumentsLocation;
    QString path = QStandardPaths::writableLocation(location);
    // An empty path must stay empty: with the slash added it would become "/", the root of the
    // file system.
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString GetAppDataDir()
{
    return GetSpecialFolder(SpecialFolder::AppData);
}

QString GetDocumentsDir()
{
    return GetSpecialFolder(SpecialFolder::Documents);
}

bool ForceDirectories(const QString& dir)
{
    if (dir.isEmpty())
        return false;
    // The logbook, its card scans and the settings are private: folders we
    // create are the user's alone.
    return MakePrivateFolder(dir);
}

namespace {
QString withSlash(const QString& dir)
{
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// An empty root gives an empty path, not a relative one: "" stays "", while "/home/u" and "Kalvo/"
// give "/home/u/Kalvo/".
QString below(const QString& root, const QString& name)
{
    return root.isEmpty() ? QString() : withSlash(root) + name;
}
} // namespace

void SetDataLocations(const QString& appDir, const QString& settingsRoot, const QString& documentsRoot)
{
    AppDir = withSlash(appDir);
    // Beside the program file in the build; in the share folder once installed.
    HelpFileName = AppDir + QStringLiteral("Kalvo.html");
    const QString installed = QDir::cleanPath(AppDir + QStringLiteral("../share/kalvo/Kalvo.html"));
    // The copy beside the program wins when both exist, and its name also stays when neither does.
    if (!QFileInfo::exists(HelpFileName) && QFileInfo::exists(installed))
        HelpFileName = installed;
    SettingsDir = below(settingsRoot, QStringLiteral("Kalvo/"));
    // Has to come before the card, map and database paths, which are built from it.
    DataDir = below(documentsRoot, QStringLiteral("Kalvo/"));
    QSLCardsDir = below(DataDir, QStringLiteral("QSLCards/"));
    MapsDir = below(DataDir, QStringLiteral("Maps/"));
    IniFileName = below(SettingsDir, QStringLiteral("Kalvo.ini"));
    DatabaseFileName = below(DataDir, QStringLiteral("Kalvo.db"));
}

bool CreateDataFolder(DataFolder folder)
{
    switch (folder) {
    case DataFolder::Settings:
        return ForceDirectories(SettingsDir);
    case DataFolder::Data:
        return ForceDirectories(DataDir);
    case DataFolder::QSLCards:
        return ForceDirectories(QSLCardsDir);
    case DataFolder::Maps:
        return ForceDirectories(MapsDir);
    }
    return false;
}
