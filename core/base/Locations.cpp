/*
 * Turns the desktop's standard folders into the set of paths the program works with, and creates
 * those folders on request. dataLocations joins strings and looks for the help file but creates
 * nothing; createDataFolder later takes one entry of the finished struct to ForceDirectories. An
 * empty string stands for an unknown folder all along the way: GetSpecialFolder returns it, below
 * passes it on and ForceDirectories refuses it.
 */
#include "Locations.h"

#include "SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetSpecialFolder(SpecialFolder folder)
{
    const auto location =
        folder == SpecialFolder::AppData ? QStandardPaths::GenericConfigLocation : QStandardPaths::DocumentsLocation;
    QString path = QStandardPaths::writableLocation(location);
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

// An empty root stays empty, because joining it would give "Kalvo/", a path relative to the
// current directory.
QString below(const QString& root, const QString& name)
{
    return root.isEmpty() ? QString() : withSlash(root) + name;
}
} // namespace

Locations dataLocations(const QString& appDir, const QString& settingsRoot, const QString& documentsRoot)
{
    Locations l;
    l.AppDir = withSlash(appDir);
    // Beside the program file in the build; in the share folder once installed.
    l.HelpFileName = l.AppDir + QStringLiteral("Kalvo.html");
    // From "/usr/bin/" this gives "/usr/share/kalvo/Kalvo.html". It is used only when no help file
    // lies beside the program.
    const QString installed = QDir::cleanPath(l.AppDir + QStringLiteral("../share/kalvo/Kalvo.html"));
    if (!QFileInfo::exists(l.HelpFileName) && QFileInfo::exists(installed))
        l.HelpFileName = installed;
    l.SettingsDir = below(settingsRoot, QStringLiteral("Kalvo/"));
    l.DataDir = below(documentsRoot, QStringLiteral("Kalvo/"));
    // DataDir serves as the root here, so an empty documentsRoot empties the cards and maps
    // folders too.
    l.QSLCardsDir = below(l.DataDir, QStringLiteral("QSLCards/"));
    l.MapsDir = below(l.DataDir, QStringLiteral("Maps/"));
    l.IniFileName = below(l.SettingsDir, QStringLiteral("Kalvo.ini"));
    l.DatabaseFileName = below(l.DataDir, QStringLiteral("Kalvo.db"));
    return l;
}

bool createDataFolder(const Locations& locations, DataFolder folder)
{
    switch (folder) {
    case DataFolder::Settings:
        return ForceDirectories(locations.SettingsDir);
    case DataFolder::Data:
        return ForceDirectories(locations.DataDir);
    case DataFolder::QSLCards:
        return ForceDirectories(locations.QSLCardsDir);
    case DataFolder::Maps:
        return ForceDirectories(locations.MapsDir);
    }
    return false;
}
