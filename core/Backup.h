#pragma once
#include "Result.h"

#include <QDateTime>
#include <QString>

// Backup and restore of the logbook file "Kalvo.db" between the data folder
// and a backup folder of the user's choosing. Only that file is copied; the
// QSL card and map folders stay where they are. Both procedures return the
// German message of the step that failed.

// "Kalvo.db": the name of the logbook in the data folder and in the backup.
QString LogbookFileName();

// A storage failure: the first line, an empty line and the possible causes,
// the lines separated by CR LF.
QString StorageFailureText(const QString& firstLine);

// The stamp of the last backup: "dd.mm.yyyy HH:nn" (07.03.2025 18:05).
QString BackupStamp(const QDateTime& when);

// True when the two folder texts name the same folder: compared in upper
// case with and without the trailing separator, and, where both exist, by
// their real location (so "..", doubled separators and links count too).
bool SameFolder(const QString& a, const QString& b);

// Copies one SQLite database file to a new file with the engine's online
// backup, so the copy is consistent even while the source is open. A copy
// that fails leaves no target file behind.
Result CopyDatabaseFile(const QString& source, const QString& target, QString* reason = nullptr);

// Copies the data folder's logbook into the backup folder, replacing the
// previous backup and creating the folder with its parents. The data folder
// is never touched.
Result BackupDatabase(const QString& dataDir, const QString& backupDir);

// Replaces the data folder's logbook by the backup. Closes the main
// connection first; the current file is set aside until the copy has
// succeeded and put back when it fails, so the data folder never loses its
// logbook. After a failure the main connection is opened again on the
// unchanged file when it was open before; after success it stays closed
// (the program ends and the next start opens the restored file).
Result RestoreDatabase(const QString& dataDir, const QString& backupDir);
