/*
 * Copies the logbook between the data and the backup folder through SQLite's backup functions.
 * Both directions refuse identical folders and share CopyDatabaseFile, and both first clear the
 * target's name: a backup deletes the old copy, a restore renames the current logbook. Restoring
 * also has to close the main connection before it touches the file, and on failure undoes its
 * steps in reverse order: copy, name, connection.
 */
#include "Backup.h"

#include "Database.h"
#include "Locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// First lines of the messages shown to the user. Those about identical folders, missing data and
// the open connection go out alone; the others pass through storageFailure, which adds the
// possible causes.
const char* const kSameFolder = "Backup- und Datenverzeichnis dürfen nicht identisch sein!";
const char* const kRemoveOld = "Fehler beim Entfernen alter Sicherungsdaten!";
const char* const kCreateFolder = "Verzeichnis für die Datensicherung konnte nicht angelegt werden!";
const char* const kNoDataDir = "Datenverzeichnis wurde nicht gefunden!";
const char* const kCopyBackup = "Fehler beim Kopieren der Sicherungsdaten!";
const char* const kNoBackup = "Es wurden keine gesicherten Daten gefunden!";
const char* const kCloseFailed = "Datenbankverbindung konnte nicht beendet werden!";
const char* const kRemoveCurrent = "Fehler beim Entfernen der aktuellen Daten!";
const char* const kRestoreFailed = "Fehler beim Wiederherstellen der Daten!";

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

Result storageFailure(const char* firstLine)
{
    return Result::Fail(StorageFailureText(text(firstLine)));
}

QString withSeparator(const QString& dir)
{
    // Empty text becomes "/", which is why the callers test the folder they were given and not
    // this result for being empty.
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// The folder as an absolute, cleaned path with a trailing separator.
QString normalFolder(const QString& dir)
{
    // Relative text is resolved against the working directory; "/a/b", "/a/b/" and "/a/c/../b" all
    // become "/a/b/".
    return withSeparator(QDir::cleanPath(QDir(dir).absolutePath()));
}

bool existsAtAll(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone would look like a free name without
    // the second test.
    return info.exists() || info.isSymLink();
}

// A free name in the data folder for setting the current logbook aside.
QString asideName(const QString& dataDir)
{
    const QString base = dataDir + LogbookFileName() + QStringLiteral(".alt");
    QString name = base;
    // Tries "Kalvo.db.alt", then "Kalvo.db.alt1", "Kalvo.db.alt2" and so on, so a file set aside
    // earlier is kept.
    for (int i = 1; existsAtAll(name); ++i)
        name = base + QString::number(i);
    return name;
}

void reopen(bool wasOpen)
{
    // The result is dropped because the caller already has a failure to report.
    if (wasOpen)
        OpenMainConnection(DatabaseFileName, false);
}

// Closes the handle on every way out. SQLite may hand out a handle even when opening failed, and
// closing a null one does nothing.
struct SqliteFile {
    sqlite3* db = nullptr;
    ~SqliteFile() { sqlite3_close(db); }
};

} // namespace

QString LogbookFileName()
{
    return QStringLiteral("Kalvo.db");
}

QString StorageFailureText(const QString& firstLine)
{
    const QString crlf = QStringLiteral("\r\n");
    return firstLine + crlf + crlf + QStringLiteral("Mögliche Ursachen:") + crlf +
           QStringLiteral("- Kein Datenträger vorhanden") + crlf +
           QStringLiteral("- Datenträger ist schreibgeschützt") + crlf +
           QStringLiteral("- Es fehlen die nötigen Zugriffsrechte");
}

QString BackupStamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

bool SameFolder(const QString& a, const QString& b)
{
    if (normalFolder(a).toUpper() == normalFolder(b).toUpper())
        return true;
    // A canonical path is empty for a folder that does not exist; without the isEmpty test two
    // missing folders would count as the same.
    const QString realA = QFileInfo(a).canonicalFilePath();
    const QString realB = QFileInfo(b).canonicalFilePath();
    return !realA.isEmpty() && realA == realB;
}

Result CopyDatabaseFile(const QString& source, const QString& target, QString* reason)
{
    int rc = SQLITE_OK;
    QString message;
    {
        // The inner block closes both handles before the clean-up below removes the target.
        SqliteFile from;
        SqliteFile to;
        // Read-only, so a missing source is an error and is not created as an empty database.
        rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(from.db, 2000);
            sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
            if (!backup) {
                // A failed init leaves its error in the target's connection, not in the source's.
                rc = sqlite3_errcode(to.db);
            } else {
                // -1 copies all pages in one call. The finish call has to follow in every case,
                // and it may return SQLITE_OK although the step ended busy or locked, so the
                // step's own code is kept and checked as well.
                const int step = sqlite3_backup_step(backup, -1);
                rc = sqlite3_backup_finish(backup);
                if (step != SQLITE_DONE && rc == SQLITE_OK)
                    rc = step;
            }
        }
        if (rc != SQLITE_OK)
            message = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (rc == SQLITE_OK)
        return Result::Ok();
    // Nothing half-written may pass for a logbook later.
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-journal"));
    if (reason)
        *reason = message;
    return Result::Fail(message);
}

Result BackupDatabase(const QString& dataDir, const QString& backupDir)
{
    const QString data = withSeparator(dataDir);
    const QString backup = withSeparator(backupDir);
    if (SameFolder(data, backup))
        return Result::Fail(text(kSameFolder));
    // Tested on the parameter, since the text with its separator is never empty.
    if (backupDir.isEmpty())
        return storageFailure(kCreateFolder);

    const QString target = backup + LogbookFileName();
    if (QFileInfo(backup).isDir() && existsAtAll(target)) {
        if (!QFile::remove(target) || existsAtAll(target))
            return storageFailure(kRemoveOld);
    }
    if (!QFileInfo(backup).isDir()) {
        QDir().mkpath(backup);
        // The folder itself decides, not mkpath's result; this also catches a plain file standing
        // under that name.
        if (!QFileInfo(backup).isDir())
            return storageFailure(kCreateFolder);
    }
    if (!QFileInfo(data).isDir())
        return Result::Fail(text(kNoDataDir));

    // A data folder without its logbook leaves nothing to back up: that is
    // a failed backup, not a successful one.
    const QString source = data + LogbookFileName();
    if (!QFileInfo(source).isFile() || !CopyDatabaseFile(source, target))
        return storageFailure(kCopyBackup);
    return Result::Ok();
}

Result RestoreDatabase(const QString& dataDir, const QString& backupDir)
{
    const QString data = withSeparator(dataDir);
    const QString backup = withSeparator(backupDir);
    if (SameFolder(data, backup))
        return Result::Fail(text(kSameFolder));
    const QString source = backup + LogbookFileName();
    if (backupDir.isEmpty() || !QFileInfo(source).isFile())
        return Result::Fail(text(kNoBackup));

    // Remembered before closing, because the failure paths reopen only what was open.
    const bool wasOpen = MainConnectionOpen();
    if (wasOpen)
        CloseMainConnection();
    if (MainConnectionOpen())
        return Result::Fail(text(kCloseFailed));

    const QString current = data + LogbookFileName();
    QString aside;
    if (existsAtAll(current)) {
        aside = asideName(data);
        // A rename within the folder, so the logbook's content is not copied and can go back the
        // same way.
        if (!QFile::rename(current, aside)) {
            reopen(wasOpen);
            return storageFailure(kRemoveCurrent);
        }
    }
    // On failure the copy removes its own target. That frees the name for the rename back, as
    // QFile::rename does not overwrite an existing file.
    if (!CopyDatabaseFile(source, current)) {
        if (!aside.isEmpty() && !QFile::rename(aside, current)) {
            // The logbook could not go back under its name; say where it is
            // rather than let the next opening start an empty one.
            return Result::Fail(StorageFailureText(text(kRestoreFailed)) + QStringLiteral("\r\n\r\n") +
                                QStringLiteral("Die bisherigen Daten liegen in: ") + QDir::toNativeSeparators(aside));
        }
        reopen(wasOpen);
        return storageFailure(kRestoreFailed);
    }
    // The restored logbook is in place by now, so a leftover that cannot be deleted does not turn
    // success into failure.
    if (!aside.isEmpty())
        QFile::remove(aside);
    return Result::Ok();
}
