#pragma once
#include "Result.h"

class Logbook;

#include <QDateTime>
#include <QString>
#include <functional>

// Backup and restore of the logbook file "Kalvo.db" between the data folder
// and a backup folder of the user's choosing. Only that file is copied; the
// QSL card and map folders stay where they are. Both procedures return the
// German message of the step that failed.
//
// Neither ever puts anything but a checked, sound Kalvo logbook in place of
// a file: the copy is written beside its target under a temporary name,
// checked, and then renamed over the target in one step, so that a kill at
// any moment leaves the old file or the new one.

// "Kalvo.db": the name of the logbook in the data folder and in the backup.
QString LogbookFileName();
// The temporary names: the new backup in the backup folder, the logbook
// being restored in the data folder.
QString BackupTempFileName();
QString RestoreTempFileName();

// A storage failure: the first line, an empty line and the possible causes,
// the lines separated by CR LF.
QString StorageFailureText(const QString& firstLine);
// The same failure where its file and real cause are known: the first line,
// an empty line, the file, and the cause.
QString StorageFailureText(const QString& firstLine, const QString& fileName, const QString& cause);
// That failure as a result, with a warning in the log that begins with
// `step` ("snapshot:", "restore:").
Result StorageFailure(const char* step, const QString& firstLine, const QString& fileName, const QString& cause);

// The stamp of the last backup: "dd.mm.yyyy HH:nn" (07.03.2025 18:05).
QString BackupStamp(const QDateTime& when);

// What the backup window shows after "Letzte Datensicherung:": the stamp
// and " Uhr", or "noch keine" before the first backup.
QString BackupStampText(const QString& stamp);

// Where the folder chooser starts: the backup folder while it exists,
// otherwise the home folder.
QString BackupChooserStart(const QString& backupPath);

// True when the two folder texts name the same folder: compared in upper
// case with and without the trailing separator, and, where both exist, by
// their real location (so "..", doubled separators and links count too).
bool SameFolder(const QString& a, const QString& b);

// Copies one SQLite database file into an existing empty file (made with
// CreateFreshFile) with the engine's online backup, so the copy is
// consistent even while the source is open. Neither file's link is followed.
// On failure `reason` holds the German cause naming the file at fault.
bool CopyDatabaseFile(const QString& source, const QString& target, QString* reason = nullptr);

// Copies the data folder's logbook into the backup folder, creating the
// folder with its parents (mode 0700). The previous backup is replaced only
// by a complete, checked copy. The data folder is never touched.
Result BackupDatabase(const QString& dataDir, const QString& backupDir);

// Replaces the data folder's logbook by the backup, once the backup has
// been checked: a damaged, empty or foreign file is refused with everything
// left as it was. Closes the logbook for the replacement; after a failure
// it is opened again on the unchanged file when it was open before; after
// success it stays closed (the program ends and the next start opens the
// restored file).
Result RestoreDatabase(Logbook& logbook, const QString& dataDir, const QString& backupDir);

// At start-up, before the logbook is opened: finishes or undoes what an
// interrupted restore left in the data folder (a temporary copy, or the
// logbook that an earlier version set aside as "Kalvo.db.alt") so that a
// sound logbook is in place. Returns one German sentence saying what was
// done, or an empty text when nothing was left.
QString RecoverInterruptedRestore(const QString& dataDir);

// The steps that a test can make fail, as a full disk or a pulled stick
// would; the hook returns true to fail the step.
enum class BackupStep { Copy, Check, Replace };
void SetBackupStepHook(std::function<bool(BackupStep)> hook);
