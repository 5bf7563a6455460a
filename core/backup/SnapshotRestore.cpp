/*
 * Brings a snapshot's logbook and card pictures back, and clears up after restores that were cut
 * off. RestoreSnapshot first unpacks and checks everything in a work folder inside the data
 * folder, then saves the present state as a snapshot, and only then puts pictures back, adjusts
 * the links in the unpacked logbook and finally replaces the live one. That order matters: until
 * the last step the live logbook is untouched, and the pictures created so far can be taken away
 * again. RestoreSnapshotPicture places one picture, at its recorded place if possible and
 * otherwise under a free name in the card folder.
 */
#include "Snapshots.h"

#include "Backup.h"
#include "EngineText.h"
#include "Logging.h"
#include "SafeFiles.h"
#include "SnapshotArchive.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

using namespace snapshot;

namespace {

Result failure(const QString& firstLine, const QString& file, const QString& cause)
{
    return StorageFailure("snapshot restore:", firstLine, file, cause);
}

const QStringList kCardSuffixes{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                QStringLiteral("png")};
// Free names tried in the card folder before giving up.
constexpr int kFreeNames = 10000;

bool isCardName(const QString& name)
{
    // The extension is compared in lower case: "scan.JPG" passes, "notes.txt" and the hidden
    // ".jpg" do not.
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) &&
           kCardSuffixes.contains(QFileInfo(name).suffix().toLower());
}

// Opens the folder `parts` below `base` one step at a time, never through a
// link; with `create`, missing folders are made (0700). -1 on failure.
int walk(int base, const QStringList& parts, bool create)
{
    Fd current(::dup(base));
    for (const QString& part : parts) {
        if (current.fd < 0)
            return -1;
        const QByteArray name = QFile::encodeName(part);
        // Opening one part at a time matters because O_NOFOLLOW guards only the last part of a
        // path; a link further up in a longer path would be followed.
        int next = ::openat(current.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create && ::mkdirat(current.fd, name.constData(), 0700) == 0)
            next = ::openat(current.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current.fd);
        // A failed step leaves -1 here, which the next round or the final return passes on. With
        // no parts at all the result is a duplicate of `base`.
        current.fd = next;
    }
    return current.take();
}

// The parts of `relative` (lexically cleaned), or none when it leaves its
// base, names a hidden folder or file, or is no card picture.
QStringList safeParts(const QString& relative)
{
    // Cleaning comes first so that ".." is judged by where it leads: "a/../b/x.png" becomes
    // "b/x.png" and is accepted, "a/../../x.png" becomes "../x.png" and is refused.
    const QString clean = QDir::cleanPath(relative);
    if (clean.isEmpty() || QDir::isAbsolutePath(clean) || clean == QStringLiteral("..") ||
        clean.startsWith(QStringLiteral("../")))
        return {};
    QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : std::as_const(parts))
        if (part.startsWith(QLatin1Char('.')))
            return {};
    if (parts.isEmpty() || !isCardName(parts.last()))
        return {};
    return parts;
}

// A place a picture may go: the open folder and the name in it.
struct Place {
    Fd dir;
    QString name;
    QString path;
};

// The recorded place of a picture, if it may receive it.
bool recordedPlace(const SnapshotManifest& manifest, const QString& link, const QString& cards, Place* place)
{
    QString base;
    QString relative;
    bool create = false;
    // With the recorded card folder "/old/cards/" and today's "/new/cards/", the link
    // "/old/cards/2024/x.jpg" gives the relative path "2024/x.jpg" and so the place
    // "/new/cards/2024/x.jpg".
    if (!manifest.qslCardsDir.isEmpty() && link.startsWith(manifest.qslCardsDir)) {
        // The snapshot's own card folder is today's, with its subfolders.
        base = cards;
        relative = link.mid(manifest.qslCardsDir.size());
        create = true;
    } else if (QDir::isAbsolutePath(link)) {
        // A picture outside the card folder goes back only below the home folder, and only into
        // folders that still exist, since `create` stays false. Otherwise the caller falls back to
        // the card folder.
        base = WithSeparator(QDir::cleanPath(QDir::homePath()));
        const QString clean = QDir::cleanPath(link);
        if (!clean.startsWith(base))
            return false;
        relative = clean.mid(base.size());
    } else {
        return false;
    }
    const QStringList parts = safeParts(relative);
    if (parts.isEmpty())
        return false;
    if (create && !MakePrivateFolder(base))
        return false;
    Fd root(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0)
        return false;
    // Only the folders are walked; the last part is the file name and is left for writePicture to
    // create.
    place->dir.fd = walk(root.fd, parts.mid(0, parts.size() - 1), create);
    place->name = parts.last();
    place->path = base + parts.join(QLatin1Char('/'));
    return place->dir.fd >= 0;
}

// The picture's name in the card folder: the link's file name, never a
// hidden one, always with a card picture's extension.
QString cardFileName(const SnapshotPicture& picture)
{
    QString name = QFileInfo(picture.link).fileName();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    const QString storedSuffix = QFileInfo(picture.stored).suffix();
    // The extension is appended, not exchanged: "scan.tif" stored as a png becomes "scan.tif.png".
    // A name that consisted of dots alone is empty by now and gets the stand-by name.
    if (!isCardName(name))
        name = (name.isEmpty() ? QStringLiteral("Karte") : name) + QLatin1Char('.') +
               (storedSuffix.isEmpty() ? QStringLiteral("jpg") : storedSuffix);
    return name;
}

// Whether the file `name` in `dir` already is this picture.
bool holdsPicture(int dir, const QString& name, const SnapshotPicture& picture)
{
    // O_NONBLOCK keeps a pipe at this name from blocking the open. The size is compared before
    // hashing, so a file of another length is never read.
    Fd fd(::openat(dir, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    QString sha;
    return fd.fd >= 0 && ::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == picture.size &&
           hashFd(fd.fd, &sha, nullptr, picture.size) && sha == picture.sha256;
}

// Taken means that the name exists already, so the caller can compare that file or try another
// name; Failed carries its cause in `error`.
enum class Written { Ok, Taken, Failed };

// Writes the stored picture as a new file `name` in `dir` and checks it.
// The file is written unnamed and gets its name only when it is whole, so
// a restore that is cut off leaves no half picture; a name that appeared
// meanwhile is never replaced. (Where the file system has no unnamed
// files, as on a stick, it is written under its name and removed on
// failure.)
Written writePicture(int dir, const QString& name, int stored, const SnapshotPicture& picture, int* error)
{
    const QByteArray n = QFile::encodeName(name);
    bool named = false;
    Fd out(::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600));
    if (out.fd < 0) {
        // O_EXCL makes an existing name fail with EEXIST, the same answer that linkat gives below
        // for the unnamed file.
        out.fd = ::openat(dir, n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out.fd < 0) {
            *error = errno;
            return errno == EEXIST ? Written::Taken : Written::Failed;
        }
        named = true;
    }
    QString sha;
    qint64 size = 0;
    ::lseek(stored, 0, SEEK_SET);
    // The same descriptor may have been read to its end by an earlier attempt, hence the rewind
    // just before. The recorded size is the limit, so a stored file that has grown fails instead
    // of being copied whole.
    const bool copied = copyHashing(stored, out.fd, &sha, &size, error, {}, nullptr, true, picture.size);
    if (!copied || sha != picture.sha256) {
        if (named)
            ::unlinkat(dir, n.constData(), 0);
        // A wrong checksum and a file longer than recorded (a failure with error 0) both become
        // EBADMSG. Callers take that value to mean that the stored picture itself is bad and that
        // another target would not help.
        if (copied || *error == 0)
            *error = EBADMSG;
        return Written::Failed;
    }
    if (!named) {
        // The /proc entry is a link to the open file; AT_SYMLINK_FOLLOW makes linkat name the file
        // behind it. linkat never replaces an existing name, and the fsync of the folder
        // afterwards puts the new name on the disk too.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(out.fd);
        if (::linkat(AT_FDCWD, self.constData(), dir, n.constData(), AT_SYMLINK_FOLLOW) != 0) {
            *error = errno;
            return errno == EEXIST ? Written::Taken : Written::Failed;
        }
        ::fsync(dir);
    }
    return Written::Ok;
}

// Removes what a restore that failed had put back.
void removePlaced(const QStringList& files)
{
    // Takes only paths that the restore created itself. Each is checked again for ownership before
    // it goes, and a file that cannot be removed does not stop the others.
    for (const QString& file : files)
        if (ownedFile(AT_FDCWD, QFile::encodeName(file).constData()))
            ::unlink(QFile::encodeName(file).constData());
}

struct SqliteHandle {
    sqlite3* db = nullptr;
    // SQLite can hand out a handle even when opening failed, so it is closed in either case;
    // closing null does nothing. An unfinished transaction is rolled back by the close, which is
    // why relink has no ROLLBACK.
    ~SqliteHandle() { sqlite3_close(db); }
};

// Points the restored logbook's links at the places pictures moved to.
int relink(const QString& logbookFile, const QHash<QString, QString>& moved)
{
    SqliteHandle h;
    int rc = sqlite3_open_v2(QFile::encodeName(logbookFile).constData(), &h.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h.db, "BEGIN", nullptr, nullptr, nullptr);
    // All links change in one transaction. The loop condition also checks rc, so the first error
    // ends it and COMMIT is not reached.
    for (auto it = moved.cbegin(); rc == SQLITE_OK && it != moved.cend(); ++it) {
        for (const char* sql :
             {"UPDATE Cards SET Front = ?2 WHERE Front = ?1", "UPDATE Cards SET Back = ?2 WHERE Back = ?1"}) {
            sqlite3_stmt* st = nullptr;
            rc = sqlite3_prepare_v2(h.db, sql, -1, &st, nullptr);
            const QByteArray from = it.key().toUtf8();
            const QByteArray to = it.value().toUtf8();
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(st, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
                // SQLITE_DONE is also the answer when no row matched, so a link found only in
                // Front or only in Back is no error.
                rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(h.db);
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_OK)
                break;
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h.db, "COMMIT", nullptr, nullptr, nullptr);
    return rc;
}

QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::German).toString(double(bytes) / (1024.0 * 1024.0), 'f', 0) + QStringLiteral(" MB");
}

// Whether the data folder's disk can take the restore: the unpacked
// logbook twice (the copy and the checked one that replaces the logbook)
// and every picture.
Result checkFreeSpace(const QString& dataDir, const QString& archive, const SnapshotManifest& m)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(dataDir).constData(), &fs) != 0)
        return Result::Ok(); // the steps themselves will say what is wrong
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    // 16 MiB are added as a margin. A logbook of 100 MiB with 300 MiB of pictures needs 2 * 100 +
    // 300 + 16 = 516 MiB. Pictures that are already in place are counted all the same, so the
    // estimate leans high.
    const qint64 needed = 2 * m.logbookSize + m.picturesBytes() + (qint64(16) << 20);
    if (free >= needed)
        return Result::Ok();
    return failure(QStringLiteral("Die Sicherung kann nicht wiederhergestellt werden!"), archive,
                   QStringLiteral("Auf dem Datenträger des Datenordners ist nicht genug Platz frei: nötig sind etwa "
                                  "%1, frei sind %2. Geben Sie Speicherplatz frei.")
                       .arg(megabytes(needed), megabytes(free)));
}

} // namespace

Result RestoreSnapshotPicture(const QString& folderIn, const SnapshotManifest& manifest, const SnapshotPicture& picture,
                              const QString& qslCardsDirIn, QString* placedAt, bool* created)
{
    const QString folder = WithSeparator(folderIn);
    const QString cards = WithSeparator(qslCardsDirIn);
    const QString failed =
        QStringLiteral("Die Karte %1 konnte nicht zurückgelegt werden!").arg(QuotedFileName(picture.link));
    // Set before the first return, so `created` is true only if this call really wrote a file. The
    // caller's undo depends on that.
    if (created)
        *created = false;
    PictureStore store(folder);
    QString why;
    store.open(false, &why);
    Fd stored(store.openStored(picture));
    if (stored.fd < 0)
        return failure(failed, folder + picture.stored, SystemCauseText(ENOENT));

    int error = 0;
    Place place;
    if (recordedPlace(manifest, picture.link, cards, &place)) {
        const Written w = writePicture(place.dir.fd, place.name, stored.fd, picture, &error);
        // A file already there with the same content counts as success but not as created, so an
        // undo leaves it alone.
        if (w == Written::Ok || (w == Written::Taken && holdsPicture(place.dir.fd, place.name, picture))) {
            if (created)
                *created = w == Written::Ok;
            *placedAt = place.path;
            return Result::Ok();
        }
        // Only a bad stored picture ends the attempt here. Other failures, such as a folder that
        // cannot be written to, go on to the card folder below.
        if (w == Written::Failed && error == EBADMSG)
            return failure(failed, folder + picture.stored,
                           QStringLiteral("Die gesicherte Karte stimmt nicht mit ihrer Prüfsumme überein."));
    }

    // Elsewhere, or its place is taken: into the card folder, under a free name.
    if (!MakePrivateFolder(cards, &error))
        return failure(failed, cards, SystemCauseText(error));
    Fd dir(::open(QFile::encodeName(cards).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0)
        return failure(failed, cards, SystemCauseText(errno));
    const QString name = cardFileName(picture);
    const QFileInfo info(name);
    const QString suffix = QLatin1Char('.') + info.suffix();
    for (int i = 1; i <= kFreeNames; ++i) {
        // Tries "scan.jpg", then "scan-2.jpg", "scan-3.jpg" and on up to kFreeNames.
        const QString candidate = i == 1 ? name : info.completeBaseName() + QStringLiteral("-%1").arg(i) + suffix;
        // Only the plain name is compared with the picture, so a picture placed there earlier is
        // used again instead of being written a second time.
        if (i == 1 && holdsPicture(dir.fd, candidate, picture)) {
            *placedAt = cards + candidate;
            return Result::Ok();
        }
        struct stat st {};
        // Spares copying a picture whose name is visibly taken; a dangling link counts as taken as
        // well. A name that appears after this check makes writePicture answer Taken, and the loop
        // moves on.
        if (::fstatat(dir.fd, QFile::encodeName(candidate).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        const Written w = writePicture(dir.fd, candidate, stored.fd, picture, &error);
        if (w == Written::Ok) {
            if (created)
                *created = true;
            *placedAt = cards + candidate;
            return Result::Ok();
        }
        if (w == Written::Failed)
            return failure(failed, error == EBADMSG ? folder + picture.stored : cards + candidate,
                           error == EBADMSG
                               ? QStringLiteral("Die gesicherte Karte stimmt nicht mit ihrer Prüfsumme überein.")
                               : SystemCauseText(error));
    }
    return failure(failed, cards, SystemCauseText(EEXIST));
}

SnapshotRestoreOutcome RestoreSnapshot(Logbook& logbook, const SnapshotSource& source, const QString& folderIn,
                                       const QString& archive, const SnapshotRetention& retention, const QDateTime& now,
                                       const SnapshotControl& control)
{
    Q_UNUSED(retention);
    SnapshotRestoreOutcome outcome;
    const QString folder = WithSeparator(folderIn);
    SnapshotManifest m;
    QString why;
    if (!readManifest(archive, m, &why)) {
        outcome.result = failure(QStringLiteral("Die Sicherung kann nicht gelesen werden!"), archive, why);
        return outcome;
    }
    outcome.result = checkFreeSpace(source.dataDir, archive, m);
    if (!outcome.result)
        return outcome;
    const QString work = WithSeparator(source.dataDir) + QStringLiteral(".sicherung-") +
                         QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('/');
    // Declared before the work folder is made and destroyed on every return, so the unpacked
    // logbook goes away after success and failure alike.
    struct RemoveWork {
        QString dir;
        ~RemoveWork() { QDir(dir).removeRecursively(); }
    } removeWork{work};
    if (::mkdir(QFile::encodeName(work).constData(), 0700) != 0) {
        outcome.result =
            failure(QStringLiteral("Die Sicherung kann nicht ausgepackt werden!"), archive, SystemCauseText(errno));
        return outcome;
    }
    // The snapshot is unpacked and checked before anything changes.
    outcome.result = ExtractSnapshotLogbook(archive, work + LogbookFileName(), &m);
    if (!outcome.result)
        return outcome;
    PictureStore store(folder);
    store.open(false, &why);
    for (const SnapshotPicture& p : m.pictures) {
        // This only finds out whether each picture can be opened; its checksum is compared when
        // writePicture copies it. A missing picture thus stops the restore before anything has
        // changed.
        Fd fd(store.openStored(p));
        if (fd.fd < 0) {
            outcome.result = failure(
                QStringLiteral("Die Sicherung ist unvollständig!"), archive,
                QStringLiteral("Die gesicherte Karte zu %1 fehlt in der Kartenablage.").arg(QuotedFileName(p.link)));
            return outcome;
        }
    }

    // The state of now becomes a snapshot of its own, so the restore can be
    // undone; nothing is pruned meanwhile (it could take what is restored).
    SnapshotRetention keepAll;
    keepAll.keepLast = INT_MAX;
    const SnapshotOutcome kept =
        MakeSnapshot(source, folder, QStringLiteral("Vor der Wiederherstellung"), keepAll, now, control);
    // busy and cancelled are asked besides the result because they can come with a result that is
    // not a failure. Without a kept state the restore could not be undone, so all three end it.
    if (!kept.result || kept.busy || kept.cancelled) {
        outcome.result = kept.result ? Result::Fail(QStringLiteral("Der jetzige Stand konnte nicht gesichert werden; "
                                                                   "die Wiederherstellung unterbleibt."))
                                     : Result::Fail(kept.result.message() +
                                                    QStringLiteral("\r\n\r\nDer jetzige Stand konnte nicht gesichert "
                                                                   "werden; die Wiederherstellung unterbleibt."));
        return outcome;
    }
    outcome.keptAs = kept.fileName;

    // The pictures go back first; where a place was taken, the restored
    // logbook names the new place. A restore that fails takes back what it
    // had put back.
    QHash<QString, QString> moved;
    QStringList placed;
    for (const SnapshotPicture& p : m.pictures) {
        QString at;
        bool made = false;
        outcome.result = RestoreSnapshotPicture(folder, m, p, source.qslCardsDir, &at, &made);
        if (!outcome.result) {
            removePlaced(placed);
            return outcome;
        }
        // Pictures that were there before are not listed, so removePlaced cannot delete them when
        // a later step fails.
        if (made)
            placed << at;
        ++outcome.picturesPlaced;
        // This also holds for a picture in its usual subfolder if the card folder itself has
        // another path today: "/old/cards/x.jpg" placed at "/new/cards/x.jpg" needs a new link.
        if (at != p.link) {
            moved.insert(p.link, at);
            ++outcome.picturesMoved;
        }
    }
    if (!moved.isEmpty()) {
        // Works on the unpacked copy, so an error here leaves the live logbook as it was.
        const int rc = relink(work + LogbookFileName(), moved);
        if (rc != SQLITE_OK) {
            removePlaced(placed);
            outcome.result = failure(QStringLiteral("Die Verweise auf die Karten konnten nicht angepasst werden!"),
                                     archive, QString::fromUtf8(sqlite3_errstr(rc)));
            return outcome;
        }
    }

    // The work folder serves as the source here. It comes last because the links in it must
    // already be right when it replaces the live logbook.
    outcome.result = RestoreDatabase(logbook, source.dataDir, work);
    if (!outcome.result) {
        removePlaced(placed);
        return outcome;
    }
    qCInfo(lcBackup) << "snapshot: restored" << archive << "kept the state before as" << outcome.keptAs;
    return outcome;
}

void RemoveSnapshotLeftovers(const QString& dataDir)
{
    // Matches the work folder names that RestoreSnapshot builds: the prefix and the 32 hex digits
    // of a UUID in Id128 form. A restore still running in this data folder would match too, so the
    // two must not overlap.
    static const QRegularExpression work(QStringLiteral("^\\.sicherung-[0-9a-f]{32}$"));
    static const QRegularExpression copy(QStringLiteral("^Kalvo\\.db(-journal|-wal|-shm)?$"));
    const QString data = WithSeparator(dataDir);
    const QStringList names = QDir(data).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!work.match(name).hasMatch())
            continue;
        Fd dir(::open(QFile::encodeName(data + name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!ownedFolder(dir.fd))
            continue;
        // fdopendir takes over its descriptor and closedir closes it, so it gets a duplicate;
        // dir.fd is still needed for the checks and removals below.
        const int copyFd = ::dup(dir.fd);
        DIR* d = copyFd >= 0 ? ::fdopendir(copyFd) : nullptr;
        if (!d) {
            if (copyFd >= 0)
                ::close(copyFd);
            continue;
        }
        // Names are collected first and removed afterwards, because removing entries while readdir
        // runs may change what it returns.
        QList<QByteArray> files;
        while (const dirent* e = ::readdir(d))
            files << QByteArray(e->d_name);
        ::closedir(d);
        // Only the logbook copy and SQLite's side files are removed, each by name within the open
        // folder. Anything else stays, and then rmdir fails on the folder that is not empty and
        // leaves it in place.
        for (const QByteArray& file : files)
            if (copy.match(QString::fromLatin1(file)).hasMatch() && ownedFile(dir.fd, file.constData()))
                ::unlinkat(dir.fd, file.constData(), 0);
        if (::rmdir(QFile::encodeName(data + name).constData()) == 0)
            qCInfo(lcBackup) << "snapshot: removed what a cut-off restore left:" << data + name;
    }
}
