#pragma once
#include "Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class Logbook;

// Automatic, versioned snapshots of the logbook, the settings file and every
// card picture a contact links, in a backup folder of the user's choosing.
//
// One snapshot is one zip archive, "Kalvo-Sicherung-2026-12-16_09-15-30.zip",
// that any file manager opens: "Inhalt.json" (what it holds, with
// checksums), "Kalvo.db" (the logbook, copied with the engine's online
// backup) and "Kalvo.ini" (the settings). The pictures are not inside: each
// lies once in the folder's store "Kalvo-Kartenablage/" under its SHA-256
// checksum ("Kalvo-Kartenablage/3f/3f…9a.jpg"), and a snapshot's
// "Inhalt.json" names the ones it holds, so a picture already stored is
// never copied again. Nothing in the folder is removed or replaced unless
// its name has the form of the snapshots' own files and it belongs to the
// user; a snapshot file is read with bounded work whoever made it.
//
// A snapshot is written as "….zip.teil", checked (the logbook passes the
// engine's integrity check, every entry and every new picture matches its
// checksum) and only then renamed to its name: a file with the final name is
// a complete, checked snapshot. Old snapshots are removed only after a new
// one was checked, and pictures only when no kept snapshot names them.

// How many snapshots are kept: the newest `keepLast`, the newest of each
// calendar week for `keepWeeks` weeks and of each month for `keepMonths`
// months.
struct SnapshotRetention {
    int keepLast = 10;
    int keepWeeks = 8;
    int keepMonths = 12;
};

// One picture of a snapshot.
struct SnapshotPicture {
    QString link;        // the file name as the logbook's Cards row gives it
    QString sha256;      // lower-case hex
    qint64 size = 0;     // bytes
    qint64 modified = 0; // the original's modification time, ms since the epoch
    // The stored copy, relative to the backup folder:
    // "Kalvo-Kartenablage/3f/3f….jpg".
    QString stored;
    // Where versions up to 1.4 stored it ("Karten/3f/3f….jpg"); empty for
    // snapshots of this version. The next snapshot moves such pictures.
    QString legacyStored;
};

// "Inhalt.json".
struct SnapshotManifest {
    QString program;     // "Kalvo 1.4"
    QDateTime made;      // when the snapshot was taken (UTC)
    QString reason;      // "Beim Beenden", "Täglich", "Vor der Wiederherstellung", …
    int userVersion = 0; // PRAGMA user_version of the logbook
    int contacts = 0;    // rows of QSO
    QString dataDir;     // the data folder then, with "/" at the end
    QString qslCardsDir; // its "QSLCards/" folder then
    QString logbookSha256;
    qint64 logbookSize = 0;
    qint64 logbookModified = 0; // the logbook file's modification time then
    QString settingsSha256;     // empty: there was no settings file
    qint64 settingsSize = 0;
    QList<SnapshotPicture> pictures;
    QStringList missing; // links whose file was not there

    QByteArray toJson() const;
    // False, with the German reason, for a text that is no manifest.
    static bool fromJson(const QByteArray& json, SnapshotManifest& out, QString* reason = nullptr);
    qint64 picturesBytes() const;
};

// One snapshot archive in the folder, as the list shows it.
struct SnapshotInfo {
    QString fileName;      // the whole path
    QDateTime made;        // from the manifest; from the name when that is unreadable
    qint64 size = 0;       // the archive's bytes (pictures not counted)
    bool readable = false; // the manifest could be read
    // This program's full check ran on this very file and found it sound:
    // when it was written, or by "Prüfen" since.
    bool checked = false;
    // Dated after now (a clock that was wrong): its age is unknown, so it
    // is kept and never counts as the last snapshot.
    bool future = false;
    SnapshotManifest manifest;
};

// Where the logbook, settings and pictures of the running program are.
struct SnapshotSource {
    QString logbookFile;  // ".../Kalvo/Kalvo.db"
    QString settingsFile; // ".../Kalvo/Kalvo.ini"
    QString dataDir;      // with "/" at the end
    QString qslCardsDir;  // with "/" at the end
};

// "~/Dokumente/Kalvo/Sicherungen/" (the desktop's documents folder).
QString DefaultSnapshotFolder();
// The folder the settings' `Path` names: empty is the default folder, a
// relative path lies in the data folder.
QString SnapshotFolder(const QString& path, const QString& dataDir);
// "Kalvo-Sicherung-2026-12-16_09-15-30.zip" in local time.
QString SnapshotFileName(const QDateTime& made);
// "Inhalt.json", "Kalvo.db", "Kalvo.ini" inside the archive.
QString SnapshotManifestName();
QString SnapshotLogbookName();
QString SnapshotSettingsName();

// The steps a test can make fail, as a full disk, a read-only folder or a
// pulled stick would: the hook returns 0 to go on or an errno value
// (ENOSPC, EROFS, ENOENT, …) to fail the step with.
enum class SnapshotStep {
    Folder,       // the backup folder is made or found
    CopyLogbook,  // the logbook is copied
    CheckLogbook, // the copy's integrity check
    Pictures,     // a picture is copied into the store (once per picture)
    Archive,      // the archive is written
    Verify,       // the archive is read back and compared
    Publish,      // "….zip.teil" becomes "….zip"
    Prune,        // old snapshots and unnamed pictures are removed
};
void SetSnapshotStepHook(std::function<int(SnapshotStep)> hook);

// Loads the checksum library now, so that its own clean-up at exit() is
// registered before the caller's: a handler registered afterwards runs
// first and can end the process before the library is unloaded under a
// snapshot thread that still runs.
void InitSnapshotLibraries();

// What a running snapshot reports, and how it is stopped. Both may be empty.
struct SnapshotControl {
    // done and total in bytes of the work; `what` a German phrase
    // ("Logbuch wird kopiert…", "Karte 12 von 2000…").
    std::function<void(qint64 done, qint64 total, const QString& what)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

struct SnapshotOutcome {
    Result result = Result::Ok();
    bool cancelled = false; // stopped by `cancel`: nothing new was left behind
    bool busy = false;      // another process was writing a snapshot into the folder
    QString fileName;       // the new archive
    SnapshotManifest manifest;
    int picturesCopied = 0; // pictures new in the store
    int removed = 0;        // old snapshots removed afterwards
};

// Takes one snapshot into `folder` (made when missing, but only where its
// parent folder exists: a folder on a stick that is not plugged in is never
// made on the disk underneath), checks it and then removes what `retention`
// no longer keeps. Runs on its own connection, so it can run on a worker
// thread while the window goes on using the logbook. Never removes or
// changes an older snapshot when it fails. `now` names the snapshot.
SnapshotOutcome MakeSnapshot(const SnapshotSource& source, const QString& folder, const QString& reason,
                             const SnapshotRetention& retention, const QDateTime& now,
                             const SnapshotControl& control = {});

// The snapshots in the folder, newest first; an unreadable folder gives none.
QList<SnapshotInfo> ListSnapshots(const QString& folder);
// When the newest snapshot in the folder was taken; invalid when none.
// Snapshots dated in the future do not count.
QDateTime LastSnapshotTime(const QString& folder);
// How far a snapshot may lie ahead of the clock and still count as taken.
constexpr qint64 kSnapshotClockSlackSecs = qint64(10) * 60;

// Of snapshots taken at `made`, the indexes of those that `retention` does
// not keep at `now`. The newest is always kept, and so is every snapshot
// dated after `now` (its age is unknown).
QList<int> SnapshotsToRemove(const QList<QDateTime>& made, const QDateTime& now, const SnapshotRetention& retention);

// Reads the archive back whole: the manifest, every entry against its
// checksum, the logbook through the engine's integrity check, and every
// picture in the store against its checksum. Fails with a German reason.
Result VerifySnapshot(const QString& folder, const QString& archive, SnapshotManifest* manifest = nullptr);

// Writes the snapshot's logbook into `targetFile` (which must not exist)
// and checks it against the manifest's checksum.
Result ExtractSnapshotLogbook(const QString& archive, const QString& targetFile, SnapshotManifest* manifest = nullptr);

// Puts one picture of the snapshot back. A picture that lay in the
// snapshot's own "QSLCards/" goes to the same name in today's
// `qslCardsDir`. Any other goes back to its recorded place only when that
// place lies in the user's home outside hidden folders, has a card
// picture's extension, its folder exists (reached without a link) and no
// file is there (or the same picture is); otherwise it goes into
// `qslCardsDir` under a free name. Files are made new, never through a
// link, mode 0600. `placedAt` gets the file the link must now name;
// `created` whether a new file was made there.
Result RestoreSnapshotPicture(const QString& folder, const SnapshotManifest& manifest, const SnapshotPicture& picture,
                              const QString& qslCardsDir, QString* placedAt, bool* created = nullptr);

struct SnapshotRestoreOutcome {
    Result result = Result::Ok();
    QString keptAs; // the snapshot of the state before the restore
    int picturesPlaced = 0;
    int picturesMoved = 0; // put into QSLCards/ because their place was taken
};

// Puts a snapshot back on the logbook: first the current state is kept as a
// snapshot of its own (so the restore can be undone), then the snapshot's
// logbook is extracted and checked, its pictures are put back (links of
// moved pictures updated in the restored logbook), and the logbook file is
// replaced through the same checked path as the backup window's restore.
// Afterwards the logbook is closed and the program ends; after a failure
// the current logbook is unchanged and open again.
SnapshotRestoreOutcome RestoreSnapshot(Logbook& logbook, const SnapshotSource& source, const QString& folder,
                                       const QString& archive, const SnapshotRetention& retention, const QDateTime& now,
                                       const SnapshotControl& control = {});

// The file beside the settings that says a snapshot on closing was handed
// to the background and has not yet finished; the next start takes it.
QString PendingSnapshotMarker(const QString& settingsDir);
// Writes the marker (a new empty file of the user's; never through a link)
// and tells whether one is there.
bool WritePendingSnapshotMarker(const QString& settingsDir);
bool PendingSnapshotMarkerExists(const QString& settingsDir);

// Removes what restores of snapshots that were cut off left in the data
// folder (".sicherung-<id>/" with a copy of a logbook): only folders of
// that form that belong to the user, with the files in them.
void RemoveSnapshotLeftovers(const QString& dataDir);
