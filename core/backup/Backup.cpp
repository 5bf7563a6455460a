/*
 * Copies the logbook database between the data folder and a backup folder, and at start-up settles
 * what an interrupted restore left behind. Backup and restore share one path: SQLite's backup
 * engine copies the source into a fresh temporary file beside the target, the copy is checked, and
 * ReplaceFile then gives it the final name. When the copy or the check fails, the temporary file
 * is removed and the target is not touched. Restore must also have the logbook closed first, and
 * recovery depends on finding the temporary name that restore uses. A global step hook lets a test
 * fail the copy, check or replace step.
 */
#include "Backup.h"

#include "Database.h"
#include "EngineText.h"
#include "LogbookCheck.h"
#include "Logging.h"
#include "SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sqlite3.h>

namespace {

// These literals are UTF-8 and contain umlauts, so they go through text() on their way into a
// QString.
const char* const kSameFolder = "Backup- und Datenverzeichnis dürfen nicht identisch sein!";
const char* const kRemoveOld = "Fehler beim Entfernen alter Sicherungsdaten!";
const char* const kCreateFolder = "Verzeichnis für die Datensicherung konnte nicht angelegt werden!";
const char* const kNoDataDir = "Datenverzeichnis wurde nicht gefunden!";
const char* const kCopyBackup = "Fehler beim Kopieren der Sicherungsdaten!";
const char* const kNoBackup = "Es wurden keine gesicherten Daten gefunden!";
const char* const kCloseFailed = "Datenbankverbindung konnte nicht beendet werden!";
const char* const kRemoveCurrent = "Fehler beim Entfernen der aktuellen Daten!";
const char* const kRestoreFailed = "Fehler beim Wiederherstellen der Daten!";

// Empty until SetBackupStepHook installs one; an empty hook fails no step.
std::function<bool(BackupStep)> gStepHook;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Backup and restore both report through here, so a failed restore also carries the "backup:" tag
// in the log.
Result storageFailure(const char* firstLine, const QString& file, const QString& cause)
{
    return StorageFailure("backup:", text(firstLine), file, cause);
}

// True when a test has asked this step to fail; sets errno as a dying disk would.
bool failedByHook(BackupStep step)
{
    if (gStepHook && gStepHook(step)) {
        errno = EIO;
        return true;
    }
    return false;
}

// The folder as an absolute, cleaned path with a trailing separator.
QString normalFolder(const QString& dir)
{
    // Works on the text alone and does not resolve links: "/a/b/../c/" becomes "/a/c/". SameFolder
    // deals with links separately.
    return WithSeparator(QDir::cleanPath(QDir(dir).absolutePath()));
}

// Puts the logbook back into the state it had before a failed restore. The result is dropped
// because the caller is already returning the failure that matters to the user.
void reopen(Logbook& logbook, bool wasOpen)
{
    if (wasOpen)
        (void)logbook.reopen();
}

struct SqliteFile {
    sqlite3* db = nullptr;
    // SQLite usually hands out a handle even when opening fails, so it must be closed in that case
    // too; closing a null handle does nothing.
    ~SqliteFile() { sqlite3_close(db); }
};

// Writes a checked copy of `source` as `temp` (mode `mode`); on failure the
// temporary file is gone and `reason` says why.
bool writeCheckedCopy(const QString& source, const QString& temp, mode_t mode, QString* reason)
{
    // A leftover of an interrupted run, or a link planted at either name,
    // goes first: the engine would follow a link at the journal's name.
    RemoveFileAndJournal(temp);
    int error = 0;
    // CopyDatabaseFile opens its target without the right to create it, so the file has to exist
    // beforehand. Creating it here also sets its mode before any logbook data is in it.
    if (!CreateFreshFile(temp, mode, &error)) {
        *reason = SystemCauseText(error);
        return false;
    }
    bool ok = !failedByHook(BackupStep::Copy);
    if (!ok)
        *reason = SystemCauseText(errno);
    // After a hooked failure the copy is skipped, which also keeps the cause written just above
    // from being replaced.
    ok = ok && CopyDatabaseFile(source, temp, reason);
    if (ok) {
        const LogbookCheck check = CheckLogbookFile(temp);
        // When the hook fails this step although the copy is sound, the check has no refusal to
        // describe, so a fixed sentence is used instead.
        if (failedByHook(BackupStep::Check) || !check.sound() || !check.contactTables) {
            *reason = check.sound() && check.contactTables ? QStringLiteral("Die Prüfung der Kopie ist fehlgeschlagen.")
                                                           : LogbookRefusalText(check, temp);
            ok = false;
        }
    }
    if (!ok)
        RemoveFileAndJournal(temp);
    return ok;
}

} // namespace

QString LogbookFileName()
{
    return QStringLiteral("Kalvo.db");
}

QString BackupTempFileName()
{
    return QStringLiteral("Kalvo.db.neu");
}

QString RestoreTempFileName()
{
    // RecoverInterruptedRestore looks for exactly this name at start-up. After a change of name, a
    // copy left under the former one would no longer be found.
    return QStringLiteral("Kalvo.db.wiederherstellung");
}

QString StorageFailureText(const QString& firstLine)
{
    const QString crlf = QStringLiteral("\r\n");
    return firstLine + crlf + crlf + QStringLiteral("Mögliche Ursachen:") + crlf +
           QStringLiteral("- Kein Datenträger vorhanden") + crlf +
           QStringLiteral("- Datenträger ist schreibgeschützt") + crlf +
           QStringLiteral("- Es fehlen die nötigen Zugriffsrechte");
}

QString StorageFailureText(const QString& firstLine, const QString& fileName, const QString& cause)
{
    // Without a cause the file name is left out as well, and the user gets the general list of
    // possible causes.
    if (cause.trimmed().isEmpty())
        return StorageFailureText(firstLine);
    const QString crlf = QStringLiteral("\r\n");
    return firstLine + crlf + crlf + QStringLiteral("Datei: ") + QDir::toNativeSeparators(fileName) + crlf +
           cause.trimmed();
}

Result StorageFailure(const char* step, const QString& firstLine, const QString& fileName, const QString& cause)
{
    // The log receives the file and the raw cause even when a blank cause keeps them out of the
    // message.
    qCWarning(lcBackup) << step << firstLine << fileName << cause;
    return Result::Fail(StorageFailureText(firstLine, fileName, cause));
}

QString BackupStamp(const QDateTime& when)
{
    // Upper and lower case matter here: MM is the month, mm the minute. 3 November 2024 at five
    // past nine gives "03.11.2024 09:05".
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString BackupStampText(const QString& stamp)
{
    if (stamp.trimmed().isEmpty())
        return QStringLiteral("noch keine");
    return stamp + QStringLiteral(" Uhr");
}

QString BackupChooserStart(const QString& backupPath)
{
    QString path = backupPath.trimmed();
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return path;
    return QDir::homePath();
}

bool SameFolder(const QString& a, const QString& b)
{
    // The comparison of texts comes first because it also works for a folder that does not exist
    // yet. Ignoring case makes "/home/u/Data" and "/home/u/data" the same folder even where the
    // file system tells them apart, so such a pair is refused.
    if (normalFolder(a).toUpper() == normalFolder(b).toUpper())
        return true;
    const QString realA = QFileInfo(a).canonicalFilePath();
    const QString realB = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; without this test two missing
    // folders would count as the same one.
    return !realA.isEmpty() && realA == realB;
}

bool CopyDatabaseFile(const QString& source, const QString& target, QString* reason)
{
    int rc = SQLITE_OK;
    QString message;
    // The target is blamed unless opening the source fails or the copy reports a damaged or
    // foreign file. Extended SQLite codes carry the primary code in their low byte, hence the mask
    // further down: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT.
    QString culprit = target;
    {
        // Both handles close at the end of this block, before a failure is put into words.
        SqliteFile from;
        SqliteFile to;
        rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK)
            culprit = source;
        if (rc == SQLITE_OK)
            rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc == SQLITE_OK) {
            // Waits up to two seconds for a lock that another connection holds on the source,
            // instead of failing at once.
            sqlite3_busy_timeout(from.db, 2000);
            sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
            if (!backup) {
                // sqlite3_backup_init leaves its error in the destination connection, not in the
                // source.
                rc = sqlite3_errcode(to.db);
            } else {
                // -1 asks for all remaining pages in one step, so a complete copy shows as
                // SQLITE_DONE and not as SQLITE_OK.
                const int step = sqlite3_backup_step(backup, -1);
                rc = sqlite3_backup_finish(backup);
                // sqlite3_backup_finish returns OK after a step that merely met a lock (BUSY or
                // LOCKED). Without taking over the step's code, an unfinished copy would pass as a
                // success.
                if (step != SQLITE_DONE && rc == SQLITE_OK)
                    rc = step;
            }
            // Damage and foreign formats are the source's; space and rights the target's.
            if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
                culprit = source;
        }
        if (rc != SQLITE_OK)
            message = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (rc == SQLITE_OK)
        return true;
    if (reason)
        *reason = EngineReason(rc, message, culprit);
    return false;
}

Result BackupDatabase(const QString& dataDir, const QString& backupDir)
{
    const QString data = WithSeparator(dataDir);
    const QString backup = WithSeparator(backupDir);
    if (SameFolder(data, backup))
        return Result::Fail(text(kSameFolder));
    // With no folder given there is no file or system error to name, hence the message with the
    // general causes.
    if (backupDir.isEmpty())
        return Result::Fail(StorageFailureText(text(kCreateFolder)));

    const QString target = backup + LogbookFileName();
    // A folder (or anything else that is not a file) in the backup's place
    // cannot be replaced by the new backup.
    if (ExistsAtAll(target) && !IsLink(target) && !QFileInfo(target).isFile())
        return storageFailure(kRemoveOld, target, SystemCauseText(EISDIR));
    int error = 0;
    if (!QFileInfo(backup).isDir() && !MakePrivateFolder(backup, &error))
        return storageFailure(kCreateFolder, backup, SystemCauseText(error));
    if (!QFileInfo(data).isDir())
        return Result::Fail(text(kNoDataDir));

    // A data folder without its logbook leaves nothing to back up: that is
    // a failed backup, not a successful one.
    const QString source = data + LogbookFileName();
    // isFile looks through links, so a linked logbook passes here; the copy then refuses it,
    // because it opens its source with SQLITE_OPEN_NOFOLLOW.
    if (!QFileInfo(source).isFile())
        return storageFailure(kCopyBackup, source, SystemCauseText(ENOENT));

    // The new backup is complete and checked before the old one goes.
    const QString temp = backup + BackupTempFileName();
    QString reason;
    if (!writeCheckedCopy(source, temp, FileModeOr(source, 0600), &reason))
        return storageFailure(kCopyBackup, temp, reason);
    if (failedByHook(BackupStep::Replace) || !ReplaceFile(temp, target, &error)) {
        // When the hook fails the step, ReplaceFile is not called and reports nothing; the cause
        // then comes from errno, which failedByHook set to EIO.
        error = error ? error : errno;
        RemoveFileAndJournal(temp);
        return storageFailure(kRemoveOld, target, SystemCauseText(error));
    }
    qCInfo(lcBackup) << "backed up" << source << "to" << target;
    return Result::Ok();
}

Result RestoreDatabase(Logbook& logbook, const QString& dataDir, const QString& backupDir)
{
    const QString data = WithSeparator(dataDir);
    const QString backup = WithSeparator(backupDir);
    if (SameFolder(data, backup))
        return Result::Fail(text(kSameFolder));
    const QString source = backup + LogbookFileName();
    if (backupDir.isEmpty() || !QFileInfo(source).isFile())
        return Result::Fail(text(kNoBackup));

    // Nothing of the current logbook is touched before the backup is known
    // to be a sound Kalvo logbook.
    const LogbookCheck check = CheckLogbookFile(source);
    if (!check.sound() || !check.contactTables)
        return Result::Fail(QStringLiteral("Die Datensicherung %1 kann nicht wiederhergestellt werden.\r\n\r\n")
                                .arg(QuotedFileName(source)) +
                            LogbookRefusalText(check, source) +
                            QStringLiteral("\r\n\r\nIhr aktuelles Logbuch bleibt unverändert."));

    // Remembered before closing, so that a failure reopens the logbook only if it was open on
    // entry.
    const bool wasOpen = logbook.isOpen();
    logbook.close();
    // A logbook that is still open must not have its file replaced: the connection would go on
    // working with the old file. Nothing needs reopening on this path.
    if (logbook.isOpen())
        return Result::Fail(text(kCloseFailed));

    const QString current = data + LogbookFileName();
    // Lies in the same folder as the logbook, so the final rename stays within one file system.
    const QString temp = data + RestoreTempFileName();
    QString reason;
    // The source has passed its check already; the copy is checked again because the copying
    // itself can go wrong.
    if (!writeCheckedCopy(source, temp, FileModeOr(source, 0600), &reason)) {
        reopen(logbook, wasOpen);
        return storageFailure(kRestoreFailed, temp, reason);
    }
    // A journal left beside the current logbook would be played back into
    // the restored one at the next opening.
    int error = 0;
    if (ExistsAtAll(current + QStringLiteral("-journal")))
        error = EBUSY;
    // A journal found above skips both the hook and ReplaceFile, and EBUSY becomes the cause shown
    // to the user.
    if (error || failedByHook(BackupStep::Replace) || !ReplaceFile(temp, current, &error)) {
        error = error ? error : errno;
        RemoveFileAndJournal(temp);
        reopen(logbook, wasOpen);
        return storageFailure(kRemoveCurrent, current, SystemCauseText(error));
    }
    qCInfo(lcBackup) << "restored" << source << "into" << current;
    return Result::Ok();
}

QString RecoverInterruptedRestore(const QString& dataDir)
{
    const QString data = WithSeparator(dataDir);
    const QString current = data + LogbookFileName();
    const QString temp = data + RestoreTempFileName();
    const auto soundLogbook = [](const QString& file) {
        // A journal beside it means its writing was cut off.
        if (ExistsAtAll(file + QStringLiteral("-journal")))
            return false;
        const LogbookCheck c = CheckLogbookFile(file);
        return c.sound() && c.contactTables;
    };
    QStringList said;

    if (ExistsAtAll(temp)) {
        // While a logbook is in place the temporary copy is given up, since the replacement had
        // not happened. The copy is promoted only where no logbook exists and the copy is sound;
        // if the rename fails, it is dropped too.
        if (!ExistsAtAll(current) && soundLogbook(temp) && ReplaceFile(temp, current)) {
            said << QStringLiteral("Eine unterbrochene Wiederherstellung wurde abgeschlossen: das Logbuch %1 "
                                   "enthält jetzt die zurückgespielte Datensicherung.")
                        .arg(QuotedFileName(current));
        } else {
            RemoveFileAndJournal(temp);
            said << QStringLiteral("Eine unterbrochene Wiederherstellung wurde verworfen; Ihr Logbuch %1 ist "
                                   "unverändert.")
                        .arg(QuotedFileName(current));
        }
    }

    // Earlier versions set the logbook aside as "Kalvo.db.alt" and copied
    // the backup into its place.
    const QStringList aside =
        QDir(data).entryList({LogbookFileName() + QStringLiteral(".alt*")}, QDir::Files, QDir::Time);
    if (aside.isEmpty())
        return said.join(QLatin1Char(' '));
    SettleJournal(current);
    const LogbookCheck now = ExistsAtAll(current) ? CheckLogbookFile(current) : LogbookCheck();
    bool currentSound = now.sound() && now.contactTables;
    // QDir::Time lists the newest file first, so the latest sound one is put back. With a damaged
    // logbook and two sound set-aside files, the newer one returns and sets currentSound, and the
    // older one goes to the else branch and is kept under another name.
    for (const QString& name : aside) {
        const QString file = data + name;
        // An unsound set-aside file stays where it is and is looked at again at the next start.
        if (!soundLogbook(file))
            continue;
        if (!currentSound) {
            // The copy was cut off: the set-aside logbook goes back. What
            // stands in its place is kept unless it holds nothing.
            if (ExistsAtAll(current) && now.state != LogbookState::Empty) {
                const QString broken = FreeName(data + LogbookFileName() + QStringLiteral(".defekt"));
                // If the damaged logbook cannot be moved aside, the loop ends here, because the
                // removal that follows would destroy it.
                if (::rename(QFile::encodeName(current).constData(), QFile::encodeName(broken).constData()) != 0)
                    break;
            }
            // Clears an empty logbook, or the journal that stayed behind after the move, so that
            // it cannot be played back into the logbook being returned.
            RemoveFileAndJournal(current);
            if (!ReplaceFile(file, current))
                break;
            currentSound = true;
            said << QStringLiteral("Eine Wiederherstellung wurde unterbrochen; Ihr bisheriges Logbuch wurde aus %1 "
                                   "zurückgeholt.")
                        .arg(QuotedFileName(file));
        } else {
            // The new name no longer matches the ".alt*" pattern, so the next start neither finds
            // the file nor repeats the message.
            const QString kept = FreeName(data + QStringLiteral("Kalvo-vor-Wiederherstellung.db"));
            if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()) == 0)
                said << QStringLiteral("Das Logbuch von vor der letzten Wiederherstellung liegt in %1; Sie können "
                                       "diese Datei löschen, wenn Sie sie nicht mehr brauchen.")
                            .arg(QuotedFileName(kept));
        }
    }
    return said.join(QLatin1Char(' '));
}

void SetBackupStepHook(std::function<bool(BackupStep)> hook)
{
    // Passing an empty function removes the hook again.
    gStepHook = std::move(hook);
}
