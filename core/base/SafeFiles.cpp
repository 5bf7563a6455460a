/*
 * Wraps POSIX file calls behind QString paths and reports failure as false plus an errno value,
 * which SystemCauseText turns into a German sentence. Paths reach the system in the file system's
 * encoding through native(), and setError lets callers leave out the error pointer. ReplaceFile
 * uses SyncPath twice, on the source before the rename and on the folder after it. No function
 * keeps state between calls, so each answer describes the disk only at the moment of the call.
 */
#include "SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

void setError(int* error, int value)
{
    if (error)
        *error = value;
}
} // namespace

QString SystemCauseText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei. Geben Sie Speicherplatz frei und "
                              "versuchen Sie es erneut.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Es fehlen die nötigen Zugriffsrechte. Prüfen Sie die Rechte der Datei und ihres "
                              "Ordners.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt. Wählen Sie einen beschreibbaren Ordner.");
    case ENOENT:
        return QStringLiteral("Die Datei oder der Ordner ist nicht vorhanden. Ist der Datenträger angeschlossen?");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist eine Datei und kein Ordner.");
    case EISDIR:
        return QStringLiteral("An dieser Stelle liegt ein Ordner statt einer Datei.");
    case ELOOP:
        return QStringLiteral("An dieser Stelle liegt ein symbolischer Verweis; Kalvo folgt ihm nicht.");
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Lese- oder Schreibfehler. Prüfen Sie den Datenträger.");
    case EXDEV:
        return QStringLiteral("Die Dateien liegen auf verschiedenen Datenträgern.");
    case 0:
        // Zero means no error was recorded; WithReason then gives the sentence alone.
        return QString();
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool MakePrivateFolder(const QString& dir, int* error)
{
    if (dir.isEmpty()) {
        setError(error, ENOENT);
        return false;
    }
    // Cleaning first removes "." and ".." from the path text: "/a/../b" becomes "/b", so the loop
    // never creates "/a".
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    // Walk down from the root, creating what is missing.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        // An existing entry is no failure here, whatever its kind. A file in the middle makes the
        // next mkdir fail; one at the end is caught by the check after the loop.
        if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST) {
            setError(error, errno);
            return false;
        }
    }
    if (!QFileInfo(clean).isDir()) {
        setError(error, ENOTDIR);
        return false;
    }
    return true;
}

mode_t FileModeOr(const QString& path, mode_t fallback)
{
    struct stat st {};
    // stat follows links, so a link to a regular file gives the mode of its target; a folder gives
    // the fallback.
    if (::stat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fallback;
    // The mask drops the file type and keeps the mode bits: 0100644 becomes 0644.
    return st.st_mode & 07777;
}

bool CreateFreshFile(const QString& path, mode_t mode, int* error)
{
    const QByteArray name = native(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        setError(error, errno);
        return false;
    }
    // O_EXCL makes the open fail if anything has taken the name since the unlink.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        setError(error, errno);
        return false;
    }
    // The process's umask must not widen or narrow what the user had.
    const bool ok = ::fchmod(fd, mode) == 0;
    // close may overwrite errno, so the cause is kept first.
    const int saved = errno;
    ::close(fd);
    if (!ok) {
        setError(error, saved);
        return false;
    }
    return true;
}

bool IsLink(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool SyncPath(const QString& path, int* error)
{
    // A folder can only be opened for reading, and fsync needs no more than that.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    if (!ok)
        setError(error, saved);
    return ok;
}

bool ReplaceFile(const QString& from, const QString& to, int* error)
{
    // The data must be on the disk before the name points to it, or a crash could leave an
    // incomplete file under the final name.
    if (!SyncPath(from, error))
        return false;
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        setError(error, errno);
        return false;
    }
    // The rename itself is kept by syncing the folder; a failure here does
    // not undo it, so it is not reported.
    SyncPath(QFileInfo(to).absolutePath());
    return true;
}

void RemoveFileAndJournal(const QString& path)
{
    // Results are ignored, so a missing file or journal is no error.
    for (const QString& name : {path, path + QStringLiteral("-journal")})
        ::unlink(native(name).constData());
}

Fd::~Fd()
{
    if (fd >= 0)
        ::close(fd);
}

QString WithSeparator(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

bool ExistsAtAll(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

QString FreeName(const QString& base)
{
    QString name = base;
    // The number is added to the base, not to the last try: "x1" is followed by "x2", not "x12".
    for (int i = 1; ExistsAtAll(name); ++i)
        name = base + QString::number(i);
    return name;
}
