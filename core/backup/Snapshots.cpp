/*
 * Takes, unpacks and verifies snapshots: an archive with a manifest, a copy of the logbook and the
 * settings, while the card pictures go into the shared picture store. MakeSnapshot holds the
 * folder lock throughout and works on temporary files: it copies and checks the logbook, stores
 * the pictures its links name, writes the archive and reads it back, and only then gives it its
 * final name and prunes old ones. The helpers share one Taking, which carries the outcome, so a
 * helper that returns false has already recorded why. VerifySnapshot unpacks through
 * ExtractSnapshotLogbook, checks logbook and pictures, and notes the result in the record of
 * checked snapshots.
 */
#include "Snapshots.h"

#include "Backup.h"
#include "CommandLine.h"
#include "EngineText.h"
#include "Locations.h"
#include "LogbookCheck.h"
#include "Logging.h"
#include "SafeFiles.h"
#include "SnapshotArchive.h"
#include "SnapshotParts.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace snapshot;

namespace {

Result failure(const QString& firstLine, const QString& file, const QString& cause)
{
    return StorageFailure("snapshot:", firstLine, file, cause);
}

// Empty by default. Neither setting nor calling it takes a lock, so set it while no snapshot is
// running.
std::function<int(SnapshotStep)> gStepHook;

const char* const kLockName = ".sperre";

// The hook returns an errno value to make a step fail, or 0 to let it go on. Most callers turn the
// value into the step's normal failure; at the prune step it only skips the pruning.
int hookError(SnapshotStep step)
{
    return gStepHook ? gStepHook(step) : 0;
}

QString snapshotFailed()
{
    return QStringLiteral("Die automatische Sicherung ist fehlgeschlagen!");
}

// The folder's lock, held while a snapshot is written or pruned, so that
// the background helper and a new start never write at the same time. Only
// a regular file of the user's serves; anything else at its name is left
// alone, and no snapshot is written without the lock.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_file(folder + QString::fromLatin1(kLockName))
    {
        // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from waiting on a
        // special file. The file is created if missing and stays after release: if it were
        // deleted, two processes could hold locks on two different files of the same name.
        m_fd =
            ::open(QFile::encodeName(m_file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            // Recorded before release(), whose close() may change errno.
            m_error = m_fd < 0 ? errno : EPERM;
            release();
            return;
        }
        // Does not wait: when another holder has the lock, the object ends up busy and not held,
        // and m_error stays 0.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            release();
            m_busy = true;
        }
    }
    ~FolderLock() { release(); }
    // A copy would close the same descriptor a second time and so end the lock early.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool busy() const { return m_busy; }
    bool held() const { return m_fd >= 0; }
    // Meant for a lock that is neither held nor busy, since only then does m_error hold a cause.
    // MakeSnapshot therefore asks busy() first.
    Result refusal() const
    {
        const QString cause =
            m_error == ELOOP || m_error == EPERM || m_error == ENXIO
                ? QStringLiteral("An der Stelle der Sperrdatei liegt eine Verknüpfung oder eine fremde Datei. "
                                 "Kalvo lässt sie unverändert und sichert nicht ohne Sperre; entfernen Sie sie.")
                : SystemCauseText(m_error);
        return failure(snapshotFailed(), m_file, cause);
    }

private:
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Makes a second call harmless: the destructor runs release() again after the constructor
        // has already done so.
        m_fd = -1;
    }
    QString m_file;
    int m_fd = -1;
    int m_error = 0;
    bool m_busy = false;
};

// syncfs() flushes the whole file system that holds the folder, which covers many new pictures
// with one call. errno is saved before close().
bool syncFileSystem(const QString& folder, int* error)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    const bool ok = ::syncfs(fd) == 0;
    *error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

// The manifest's times and the later comparison both come from here; they are compared for
// equality, so the unit must stay the same on both sides.
qint64 modifiedMs(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

struct SqliteHandle {
    sqlite3* db = nullptr;
    // SQLite may hand out a handle even when opening fails, and closing a null one does nothing,
    // so this covers both cases. Statements have to be finalized before it runs.
    ~SqliteHandle() { sqlite3_close(db); }
};

// What the checked copy holds: its version, contacts and the picture links.
bool readCopy(const QString& file, int* version, int* contacts, QStringList* links, QString* reason)
{
    SqliteHandle h;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    // `rc` is shared by all steps of readCopy: after the first failure the later queries are
    // skipped and that code is kept for the message. A query without a row leaves `*out` as it
    // was. Finalizing a null statement does nothing.
    auto scalar = [&](const char* sql, int* out) {
        sqlite3_stmt* st = nullptr;
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(h.db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const int step = sqlite3_step(st);
            if (step == SQLITE_ROW)
                *out = sqlite3_column_int(st, 0);
            else if (step != SQLITE_DONE)
                rc = step;
        }
        sqlite3_finalize(st);
    };
    scalar("PRAGMA user_version", version);
    scalar("SELECT count(*) FROM QSO", contacts);
    sqlite3_stmt* st = nullptr;
    // UNION merges front and back links into one column and drops duplicates.
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(h.db, "SELECT Front FROM Cards UNION SELECT Back FROM Cards", -1, &st, nullptr);
    while (rc == SQLITE_OK) {
        const int step = sqlite3_step(st);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            rc = step;
            break;
        }
        // The text belongs to the statement and is valid only until the next step, so it is turned
        // into a QString at once. NULL and blank links are skipped.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const QString link = text ? QString::fromUtf8(text).trimmed() : QString();
        if (!link.isEmpty())
            *links << link;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        *reason = QString::fromUtf8(sqlite3_errstr(rc));
    return rc == SQLITE_OK;
}

// Finds or makes the backup folder; a folder whose parent is missing (a
// stick not plugged in, a network share not mounted) is not made.
Result prepareFolder(const QString& folder)
{
    if (const int e = hookError(SnapshotStep::Folder))
        return failure(snapshotFailed(), folder, SystemCauseText(e));
    // An existing folder is taken as it is; its permissions are not changed here.
    if (QFileInfo(folder).isDir())
        return Result::Ok();
    // cleanPath drops the trailing slash. Without that, "/media/stick/Sicherung/" would give
    // itself as its parent instead of "/media/stick", and the test for a missing drive would look
    // at the wrong folder.
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    if (!QFileInfo(parent).isDir())
        return failure(snapshotFailed(), folder,
                       QStringLiteral("Der Sicherungsordner ist nicht erreichbar. Ist der Datenträger angeschlossen?"));
    int error = 0;
    if (!MakePrivateFolder(folder, &error))
        return failure(snapshotFailed(), folder, SystemCauseText(error));
    return Result::Ok();
}

// Leftovers of snapshots and checks that were cut off: files of the user's
// with the names they give their unfinished files, and nothing else.
void removeLeftovers(const QString& folder)
{
    // Matches for example "Kalvo-Sicherung-2024-05-01_08-30-00-2.zip.teil" and the same name with
    // "-wal", but not the finished ".zip". Files of a snapshot still being written match too, so
    // the folder lock must be held.
    static const QRegularExpression parts(
        QStringLiteral("^(Kalvo-Sicherung-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d{1,6})?\\.(zip|db)\\.teil"
                       "|\\.pruefung-[0-9a-f]{32}\\.db"
                       "|\\.kalvo-geprueft\\.teil-[0-9a-f]{32})(-journal|-wal|-shm)?$"));
    // Hidden is needed because some of the names start with a dot.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (parts.match(name).hasMatch() && ownRegularFile(folder + name))
            ::unlink(QFile::encodeName(folder + name).constData());
}

} // namespace

void SetSnapshotStepHook(std::function<int(SnapshotStep)> hook)
{
    gStepHook = std::move(hook);
}

// --- Taking a snapshot ---------------------------------------------------

namespace {

// One snapshot being taken: its files, its report and its failure.
struct Taking {
    // Both are references to the caller's objects: what the helpers record lands directly in
    // MakeSnapshot's outcome, and a Taking must not outlive them.
    const SnapshotControl& control;
    SnapshotOutcome& outcome;
    QString folder;

    // Returns a copy of the outcome, so MakeSnapshot can end with `return t.fail(…)`, while the
    // bool helpers ignore it and return false.
    SnapshotOutcome fail(const QString& file, const QString& cause)
    {
        outcome.result = failure(snapshotFailed(), file, cause);
        return outcome;
    }
    SnapshotOutcome stop()
    {
        // A cancelled snapshot has a result of Ok, so callers must look at `cancelled` too before
        // they take the outcome for a finished snapshot.
        outcome.cancelled = true;
        outcome.result = Result::Ok();
        qCInfo(lcBackup) << "snapshot: cancelled";
        return outcome;
    }
    void report(qint64 done, qint64 total, const QString& what) const
    {
        if (control.progress)
            control.progress(done, total, what);
    }
};

struct PictureTodo {
    QString link, file;
    QFileInfo info;
};

// The pictures the links name: new ones into the store, known ones only
// named. False when the snapshot cannot go on (`t.outcome` says why).
bool storePictures(Taking& t, const QStringList& links, const QHash<QString, SnapshotPicture>& known)
{
    SnapshotManifest& m = t.outcome.manifest;
    QList<PictureTodo> todo;
    qint64 bytes = 0;
    QSet<QString> seen;
    for (const QString& link : links) {
        if (seen.contains(link))
            continue;
        seen.insert(link);
        const QString file = QDir::isAbsolutePath(link) ? link : m.dataDir + link;
        const QFileInfo info(file);
        if (!info.isFile()) {
            // A link without a file does not stop the snapshot; it is listed in the manifest as
            // missing.
            m.missing << link;
            continue;
        }
        todo << PictureTodo{link, file, info};
        bytes += info.size();
    }
    // Without pictures the store is not even created.
    if (todo.isEmpty())
        return true;
    PictureStore store(t.folder);
    QString why;
    if (!store.open(true, &why)) {
        t.fail(store.path(), why);
        return false;
    }
    store.removeLeftovers();
    qint64 done = 0;
    int number = 0;
    for (const PictureTodo& p : todo) {
        ++number;
        if (cancelled(t.control)) {
            t.stop();
            return false;
        }
        const QString step = QStringLiteral("Karte %1 von %2…").arg(number).arg(todo.size());
        t.report(done, bytes, step);
        // A picture whose file is unchanged since the last snapshot keeps its
        // checksum; reading gigabytes of scans again would take minutes.
        const auto hit = known.constFind(p.link);
        // Size and modification time must equal those in the last manifest, and the store must
        // still hold a file of that size. If one of the three differs, the picture is read and
        // stored again.
        if (hit != known.cend() && hit->size == p.info.size() && hit->modified == modifiedMs(p.info) &&
            store.storedSize(hit->stored) == hit->size) {
            SnapshotPicture same = *hit;
            // The picture was just found under its new name, so the new manifest no longer needs
            // the old store's name.
            same.legacyStored.clear();
            m.pictures << same;
            done += p.info.size();
            continue;
        }
        if (const int e = hookError(SnapshotStep::Pictures)) {
            t.fail(store.path(), SystemCauseText(e));
            return false;
        }
        const int in = ::open(QFile::encodeName(p.file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (in < 0) {
            t.fail(p.file, SystemCauseText(errno));
            return false;
        }
        SnapshotPicture picture;
        picture.link = p.link;
        // The time is taken before the copy. If the file changes while it is read, its time no
        // longer matches at the next snapshot and it is read again.
        picture.modified = modifiedMs(p.info);
        bool copied = false;
        int error = 0;
        QString failedAt;
        // add() reports increments, so they are summed here; the total covers all pictures,
        // including those that are not copied.
        const bool ok = store.add(in, p.link, &picture, &copied, &error, &failedAt, t.control, [&](qint64 n) {
            done += n;
            t.report(done, bytes, step);
        });
        ::close(in);
        if (!ok) {
            // add() returns false both for a cancel and for an error, so the cancel is asked for
            // first and not shown as a failure.
            if (cancelled(t.control))
                t.stop();
            else
                t.fail(failedAt, error == EEXIST ? QStringLiteral("An dieser Stelle liegt eine fremde Datei; Kalvo "
                                                                  "lässt sie unverändert.")
                                 : error == EIO  ? QStringLiteral("Die gespeicherte Karte stimmt nicht mit dem "
                                                                   "Original überein.")
                                                 : SystemCauseText(error));
            return false;
        }
        // Not set when the store already had the same contents, for example under another link;
        // the picture is named in the manifest all the same.
        if (copied)
            ++t.outcome.picturesCopied;
        m.pictures << picture;
    }
    return true;
}

// The archive with the manifest, the logbook copy and the settings,
// written as "….zip.teil" and read back whole.
bool writeChecked(Taking& t, const QString& partArchive, const QString& partLogbook, const QString& settingsFile)
{
    SnapshotManifest& m = t.outcome.manifest;
    QList<ArchiveMember> members;
    QByteArray settings;
    QFile ini(settingsFile);
    // Without a readable settings file the checksum stays empty, which leaves the settings out of
    // the archive and out of the comparison at the end.
    if (QFileInfo(settingsFile).isFile() && ini.open(QIODevice::ReadOnly)) {
        settings = ini.read(kManifestLimit);
        m.settingsSha256 = Sha256::of(settings);
        m.settingsSize = settings.size();
    }
    // The manifest is turned into JSON only here, after the settings' checksum and size and the
    // list of pictures are in it; a field set later would be missing from the archive.
    members << ArchiveMember{SnapshotManifestName(), QString(), m.toJson()};
    members << ArchiveMember{SnapshotLogbookName(), partLogbook, QByteArray()};
    if (!m.settingsSha256.isEmpty())
        members << ArchiveMember{SnapshotSettingsName(), QString(), settings};

    if (cancelled(t.control)) {
        t.stop();
        return false;
    }
    t.report(0, m.logbookSize, QStringLiteral("Archiv wird geschrieben…"));
    if (const int e = hookError(SnapshotStep::Archive)) {
        t.fail(partArchive, SystemCauseText(e));
        return false;
    }
    qint64 written = 0;
    QString why;
    if (!writeArchive(partArchive, members, t.control, &why, [&](qint64 n) {
            written += n;
            t.report(written, m.logbookSize, QStringLiteral("Archiv wird geschrieben…"));
        })) {
        if (cancelled(t.control))
            t.stop();
        else
            t.fail(partArchive, why);
        return false;
    }

    // Read back what reached the disk.
    t.report(1, 1, QStringLiteral("Sicherung wird geprüft…"));
    QHash<QString, QString> sums;
    SnapshotManifest back;
    if (const int e = hookError(SnapshotStep::Verify)) {
        t.fail(partArchive, SystemCauseText(e));
        return false;
    }
    ArchiveRead how;
    how.visit = [](const QString&) { return Visit::Read; };
    // Logbook and settings may not unpack to more than the sizes just recorded; other members get
    // the general manifest limit.
    how.limit = [&m](const QString& name) {
        if (name == SnapshotLogbookName())
            return m.logbookSize;
        return name == SnapshotSettingsName() ? m.settingsSize : kManifestLimit;
    };
    how.small = [&](const QString& n, const QByteArray& data) {
        if (n == SnapshotManifestName())
            SnapshotManifest::fromJson(data, back);
    };
    how.sums = &sums;
    if (!readArchive(partArchive, how, &why)) {
        t.fail(partArchive, why);
        return false;
    }
    // Both the unpacked logbook and the manifest inside the archive must agree with the checksum
    // taken from the checked copy. A member missing from the archive gives an empty sum and so
    // fails as well.
    if (sums.value(SnapshotLogbookName()) != m.logbookSha256 || back.logbookSha256 != m.logbookSha256 ||
        (!m.settingsSha256.isEmpty() && sums.value(SnapshotSettingsName()) != m.settingsSha256)) {
        t.fail(partArchive, QStringLiteral("Die Prüfung der Sicherung ist fehlgeschlagen: das Archiv stimmt nicht "
                                           "mit dem Logbuch überein."));
        return false;
    }
    return true;
}

// What the last snapshot knew of each picture; pictures of the old store
// move into the new one first.
QHash<QString, SnapshotPicture> knownPictures(const QString& folder)
{
    QHash<QString, SnapshotPicture> known;
    QList<SnapshotPicture> legacy;
    bool newest = true;
    for (const SnapshotInfo& s : ListSnapshots(folder)) {
        if (!s.readable)
            continue;
        for (const SnapshotPicture& p : s.manifest.pictures) {
            if (newest)
                known.insert(p.link, p);
            if (!p.legacyStored.isEmpty())
                legacy << p;
        }
        newest = false;
    }
    if (!legacy.isEmpty()) {
        PictureStore store(folder);
        QString why;
        // The store is made if missing, as the move needs a target. A failure is only logged: the
        // pictures stay in the old store, where openStored() still finds them.
        if (store.open(true, &why)) {
            const int moved = store.adoptLegacy(legacy);
            qCInfo(lcBackup) << "snapshot: moved" << moved << "pictures into" << store.path();
        } else {
            qCWarning(lcBackup) << "snapshot: the old pictures stay where they are:" << why;
        }
    }
    return known;
}

} // namespace

SnapshotOutcome MakeSnapshot(const SnapshotSource& source, const QString& folderIn, const QString& reason,
                             const SnapshotRetention& retention, const QDateTime& now, const SnapshotControl& control)
{
    SnapshotOutcome outcome;
    // An empty folder name means the default folder. The separator at the end is relied on below,
    // where file names are simply appended.
    const QString folder = WithSeparator(folderIn.isEmpty() ? DefaultSnapshotFolder() : folderIn);
    // Files are created and deleted in the backup folder, so these places are refused before
    // anything is made or locked there.
    if (folder == QStringLiteral("/") || SameFolder(folder, source.dataDir) || SameFolder(folder, source.qslCardsDir)) {
        outcome.result = Result::Fail(snapshotFailed() + QStringLiteral("\r\n\r\nDer Sicherungsordner %1 darf nicht "
                                                                        "der Daten- oder Kartenordner sein.")
                                                             .arg(QuotedFileName(folder)));
        return outcome;
    }
    outcome.result = prepareFolder(folder);
    if (!outcome.result)
        return outcome;
    FolderLock lock(folder);
    // Another holder of the lock is no failure: the result stays Ok and `busy` tells the caller.
    if (lock.busy()) {
        outcome.busy = true;
        return outcome;
    }
    if (!lock.held()) {
        outcome.result = lock.refusal();
        return outcome;
    }
    // Both calls change files in the folder and so come after the lock is taken. The list of known
    // pictures is read before the new snapshot exists, so it describes the previous one.
    removeLeftovers(folder);
    const QHash<QString, SnapshotPicture> known = knownPictures(folder);

    QString name = SnapshotFileName(now);
    // A second snapshot within the same second gets "-2" before the suffix, the next one "-3",
    // until a free name is found.
    for (int i = 2; ExistsAtAll(folder + name); ++i)
        name = SnapshotFileName(now).chopped(kSuffix.size()) + QStringLiteral("-%1").arg(i) + kSuffix;
    const QString archive = folder + name;
    const QString partArchive = archive + kPart;
    const QString partLogbook = folder + name.chopped(kSuffix.size()) + QStringLiteral(".db") + kPart;
    // Declared after the lock and therefore destroyed before it, so the temporary files are gone
    // by the time another process can take the lock. The finished archive is not in the list.
    struct Cleanup {
        QStringList files;
        ~Cleanup()
        {
            for (const QString& f : files)
                RemoveFileAndJournal(f);
        }
    } cleanup{{partArchive, partLogbook}};
    Taking t{control, outcome, folder};

    // The logbook, through the engine's online backup, then checked.
    t.report(0, 1, QStringLiteral("Logbuch wird gesichert…"));
    int error = 0;
    // Created with mode 0600 before any data goes in, so the copy is not readable by others while
    // it grows.
    if (!CreateFreshFile(partLogbook, 0600, &error))
        return t.fail(partLogbook, SystemCauseText(error));
    QString why;
    if (const int e = hookError(SnapshotStep::CopyLogbook))
        return t.fail(partLogbook, SystemCauseText(e));
    if (!CopyDatabaseFile(source.logbookFile, partLogbook, &why))
        return t.fail(source.logbookFile, why);
    if (cancelled(control))
        return t.stop();
    // The check runs on the copy, since that is what gets archived. A refusal names the source
    // file, because the copy is deleted on return.
    const LogbookCheck check = CheckLogbookFile(partLogbook);
    if (const int e = hookError(SnapshotStep::CheckLogbook))
        return t.fail(partLogbook, SystemCauseText(e));
    if (!check.sound() || !check.contactTables)
        return t.fail(source.logbookFile, LogbookRefusalText(check, source.logbookFile));

    SnapshotManifest& m = outcome.manifest;
    m.program = VersionText();
    m.made = now.toUTC();
    m.reason = reason;
    m.dataDir = WithSeparator(source.dataDir);
    m.qslCardsDir = WithSeparator(source.qslCardsDir);
    // Taken from the source, as the copy's own time would only say when the snapshot was made.
    m.logbookModified = modifiedMs(QFileInfo(source.logbookFile));
    QStringList links;
    // Counts and links come from the copy and not from the live logbook, which may have changed
    // since; the manifest thus describes what the archive holds.
    if (!readCopy(partLogbook, &m.userVersion, &m.contacts, &links, &why))
        return t.fail(partLogbook, why);
    // The reference for the later comparisons: writeChecked() measures the packed logbook against
    // it, and so does each extraction. The copy must not change after this.
    if (!hashFile(partLogbook, &m.logbookSha256, &m.logbookSize))
        return t.fail(partLogbook, SystemCauseText(EIO));
    // Pictures go first, because the manifest that writeChecked() packs must already list them.
    // Both helpers have filled in `outcome` when they return false.
    if (!storePictures(t, links, known) || !writeChecked(t, partArchive, partLogbook, source.settingsFile))
        return outcome;

    // The new pictures and the archive reach the disk before the snapshot
    // gets its name: one sync of the folder's file system for all of them.
    if (outcome.picturesCopied > 0 && !syncFileSystem(folder, &error))
        return t.fail(folder, SystemCauseText(error));
    if (const int e = hookError(SnapshotStep::Publish))
        return t.fail(archive, SystemCauseText(e));
    // Never over a file that appeared meanwhile.
    // (A folder without hard links, as on a stick, takes the rename.)
    if (::link(QFile::encodeName(partArchive).constData(), QFile::encodeName(archive).constData()) != 0 &&
        (errno == EEXIST ||
         ::rename(QFile::encodeName(partArchive).constData(), QFile::encodeName(archive).constData()) != 0))
        return t.fail(archive, SystemCauseText(errno));
    // After a hard link the archive has two names and the temporary one goes; after a rename there
    // is nothing left to remove.
    RemoveFileAndJournal(partArchive);
    SyncPath(folder);
    outcome.fileName = archive;
    // Has to follow the publishing, since the record holds the identity of the file under its
    // final name.
    setChecked(folder, archive, true);
    qCInfo(lcBackup) << "snapshot:" << archive << m.contacts << "contacts," << m.pictures.size() << "pictures,"
                     << outcome.picturesCopied << "new";

    // Only now, with the new snapshot checked, may old ones go; never the
    // one just written, whatever the clock says of the others.
    if (hookError(SnapshotStep::Prune) == 0)
        outcome.removed = prune(folder, retention, now, archive);
    return outcome;
}

// --- Reading back --------------------------------------------------------

Result ExtractSnapshotLogbook(const QString& archive, const QString& targetFile, SnapshotManifest* manifest)
{
    SnapshotManifest m;
    QString why;
    const QString unreadable = QStringLiteral("Die Sicherung kann nicht gelesen werden!");
    const QString notExtracted = QStringLiteral("Die Sicherung kann nicht ausgepackt werden!");
    if (!readManifest(archive, m, &why))
        return failure(unreadable, archive, why);
    const QByteArray target = QFile::encodeName(targetFile);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure(notExtracted, archive, SystemCauseText(errno));
    QHash<QString, QString> sums;
    ArchiveRead how;
    // Settings and other members are skipped, so only the logbook is unpacked and summed.
    how.visit = [](const QString& name) { return name == SnapshotLogbookName() ? Visit::Read : Visit::Skip; };
    // The logbook may not inflate beyond the size the manifest gives it.
    how.limit = [&m](const QString&) { return m.logbookSize; };
    how.sums = &sums;
    how.extractName = SnapshotLogbookName();
    how.extractFd = fd;
    const bool ok = readArchive(archive, how, &why);
    ::close(fd);
    // What was written up to the failure is removed, so that no incomplete logbook is left at the
    // target.
    if (!ok) {
        RemoveFileAndJournal(targetFile);
        return failure(notExtracted, archive, why);
    }
    // The checksum is known only once the whole member has been unpacked, so the comparison comes
    // after the file is written.
    if (sums.value(SnapshotLogbookName()) != m.logbookSha256) {
        RemoveFileAndJournal(targetFile);
        return failure(QStringLiteral("Die Sicherung ist beschädigt!"), archive,
                       QStringLiteral("Das Logbuch im Archiv stimmt nicht mit seiner Prüfsumme überein."));
    }
    if (manifest)
        *manifest = m;
    return Result::Ok();
}

// Both a failed extraction and a finished check update the record that isChecked() reads. If the
// temporary folder cannot be made, nothing was learned about the snapshot and the record stays as
// it is.
Result VerifySnapshot(const QString& folderIn, const QString& archive, SnapshotManifest* manifest)
{
    const QString folder = WithSeparator(folderIn);
    // The logbook is unpacked into a private folder of its own, never beside
    // the snapshots: a read-only folder holds sound snapshots too.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kalvo-pruefung-XXXXXX"));
    if (!work.isValid())
        return failure(QStringLiteral("Die Sicherung kann nicht geprüft werden!"), archive, SystemCauseText(EACCES));
    const QString temp = work.path() + QLatin1Char('/') + SnapshotLogbookName();
    SnapshotManifest m;
    Result extracted = ExtractSnapshotLogbook(archive, temp, &m);
    if (!extracted) {
        setChecked(folder, archive, false);
        return extracted;
    }
    const LogbookCheck check = CheckLogbookFile(temp);
    // The unpacked logbook is no longer needed once it is checked, so its space is free again
    // before the pictures are read.
    RemoveFileAndJournal(temp);
    const QString broken = QStringLiteral("Die Sicherung ist beschädigt!");
    Result result = Result::Ok();
    if (!check.sound() || !check.contactTables)
        result = failure(broken, archive, LogbookRefusalText(check, QFileInfo(archive).fileName()));
    PictureStore store(folder);
    QString why;
    // The result is ignored on purpose: with the store closed, openStored() still looks in the old
    // one, and a picture found in neither is reported as missing below.
    store.open(false, &why);
    for (const SnapshotPicture& p : m.pictures) {
        // Stops at the first problem, so the message names the first picture that fails; after a
        // bad logbook no picture is read.
        if (!result)
            break;
        const int fd = store.openStored(p);
        QString sha;
        // Keeps two cases apart: no descriptor means the picture is missing, while a failed read
        // or another checksum means it is damaged.
        const bool read = fd >= 0 && hashFd(fd, &sha, nullptr, p.size);
        if (fd >= 0)
            ::close(fd);
        if (fd < 0)
            result = failure(broken, archive,
                             QStringLiteral("Die gesicherte Karte zu %1 fehlt in der Kartenablage (%2).")
                                 .arg(QuotedFileName(p.link), QuotedFileName(folder + p.stored)));
        else if (!read || sha != p.sha256)
            result = failure(broken, archive,
                             QStringLiteral("Die gesicherte Karte zu %1 stimmt nicht mit ihrer Prüfsumme überein "
                                            "(%2).")
                                 .arg(QuotedFileName(p.link), QuotedFileName(folder + p.stored)));
    }
    // A sound result adds the file's identity to the record, any other takes it out, so an earlier
    // good check does not outlive a bad one.
    setChecked(folder, archive, bool(result));
    if (result && manifest)
        *manifest = m;
    return result;
}
