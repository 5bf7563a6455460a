#include "Locations.h"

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
    const auto location = folder == SpecialFolder::AppData ? QStandardPaths::GenericConfigLocation
                                                           : QStandardPaths::DocumentsLocation;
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
    QDir().mkpath(dir);
    return QFileInfo(dir).isDir();
}
