/*
 * Takes, lists, checks, thins out and puts back snapshots of a logbook. A snapshot is a zip
 * archive with a database copy, the settings and a JSON manifest; the card pictures lie beside the
 * archives in a shared store, under names made from their SHA-256. MakeSnapshot holds a folder
 * lock while it copies and checks the database, stores new pictures, writes the archive under a
 * temporary name, reads it back, renames it and prunes. RestoreSnapshot first saves the present
 * state, then puts back pictures and logbook. The manifest is the only link from an archive to its
 * pictures.
 */
#include "Snapshots.h"

#include "Backup.h"
#include "CommandLine.h"
#include "Locations.h"
#include "LogbookCheck.h"
#include "Logging.h"
#include "SafeFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<int(SnapshotStep)> gStepHook;

// One mebibyte per read. The copying and writing loops look at the cancel flag once per chunk, so
// a larger chunk also means a slower answer to a cancel.
constexpr qint64 kChunk = 1 << 20;
// Archive members above 64 MiB are hashed but not collected in memory. A manifest larger than that
// would therefore be reported as not found.
constexpr qint64 kManifestLimit = qint64(64) * 1024 * 1024;

const QString kPrefix = QStringLiteral("Kalvo-Sicherung-");
const QString kSuffix = QStringLiteral(".zip");
// Unfinished files end in this suffix. An archive called "….zip.teil" does not match the "*.zip"
// filter of ListSnapshots, so a half-written snapshot is never listed, and removeLeftovers finds
// it by the suffix.
const QString kPart = QStringLiteral(".teil");
// Relative to the backup folder and with its slash. Manifests hold stored names that begin with
// this text, and fromJson refuses others, so changing it would make existing snapshots with
// pictures unreadable.
const QString kStore = QStringLiteral("Karten/");

// A nonzero value from the hook is treated as an errno, which makes one step fail as if the system
// had refused it. Without a hook the result is 0 and the step runs. For the pruning step a nonzero
// value only skips the pruning.
int hookError(SnapshotStep step)
{
    return gStepHook ? gStepHook(step) : 0;
}

// SHA-256 through libcrypto, which uses the processor's SHA instructions:
// four times as fast as a plain implementation, and gigabytes of scans
// are read through it.
class Sha256 {
public:
    // The context belongs to this object and is freed in the destructor. Copying is deleted
    // because two objects would free the same context.
    Sha256()
        : m_ctx(EVP_MD_CTX_new())
    {
        EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr);
    }
    ~Sha256() { EVP_MD_CTX_free(m_ctx); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void addData(QByteArrayView data) { EVP_DigestUpdate(m_ctx, data.data(), size_t(data.size())); }
    // Finishes the digest, so it may be called once per object and no data may be added
    // afterwards. The 32 bytes become 64 lower-case hex digits, the length that fromJson demands.
    QString hex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(m_ctx, digest, &size);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex());
    }
    static QString of(const QByteArray& data)
    {
        Sha256 h;
        h.addData(data);
        return h.hex();
    }

private:
    EVP_MD_CTX* m_ctx;
};

// A control without a flag can never be cancelled; RestoreSnapshotPicture relies on this when it
// passes an empty one.
bool cancelled(const SnapshotControl& control)
{
    return control.cancel && control.cancel->load();
}

// Paths below are built by plain joining, folder + name, so each folder taken from a caller goes
// through here first. An empty text becomes "/", which MakeSnapshot refuses as a backup folder.
QString withSeparator(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString quoted(const QString& path)
{
    return QStringLiteral("„") + QDir::toNativeSeparators(path) + QStringLiteral("“");
}

bool existsAtAll(const QString& path)
{
    // exists() follows a link and says no when its target is gone. Such a dangling link still
    // occupies the name, so it is asked for separately.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

Result failure(const QString& firstLine, const QString& file, const QString& cause)
{
    qCWarning(lcBackup) << "snapshot:" << firstLine << file << cause;
    return Result::Fail(StorageFailureText(firstLine, file, cause));
}

QString snapshotFailed()
{
    return QStringLiteral("Die automatische Sicherung ist fehlgeschlagen!");
}

// The folder's lock, held while a snapshot is written or pruned, so that
// the background helper and a new start never write at the same time.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
    {
        // The folder must end in a separator, or the lock would lie beside it. O_NOFOLLOW refuses
        // a symbolic link in the lock file's place.
        const QByteArray name = QFile::encodeName(folder + QStringLiteral(".sperre"));
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        // LOCK_NB returns at once instead of waiting for the other holder. A flock belongs to the
        // opened file, so a second FolderLock on the same folder is refused even within one
        // process; a caller that holds the lock cannot call MakeSnapshot.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
            m_busy = true;
        }
    }
    ~FolderLock()
    {
        // Closing the descriptor releases the lock. The lock file itself stays: if it were
        // deleted, one process could hold the removed file while another locks a new one of the
        // same name.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

// Hashes a whole file; false when it cannot be read.
bool hashFile(const QString& path, QString* sha, qint64* size = nullptr, const SnapshotControl* control = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file goes through one buffer chunk by chunk, so its size does not matter for memory. The
    // results are written only after the last chunk; on false they keep their former values.
    Sha256 hash;
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (control && cancelled(*control))
            return false;
        const qint64 n = file.read(buffer.data(), kChunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), n));
        total += n;
    }
    *sha = hash.hex();
    if (size)
        *size = total;
    return true;
}

// Copies `from` into a new file `to` (never following a link there),
// hashing what it reads; `sync` waits until it is on the disk (a snapshot
// syncs its whole folder once instead). On failure `to` is gone and
// `error` holds errno (0 for a cancel).
bool copyHashing(const QString& from, const QString& to, QString* sha, qint64* size, int* error,
                 const SnapshotControl& control, const std::function<void(qint64)>& advanced, bool sync)
{
    *error = 0;
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = errno;
        return false;
    }
    // O_EXCL makes an existing `to` an error, and the early return below leaves that file alone.
    // Past this point the file is one made here, which is why later failures may delete it.
    const int out =
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = errno;
        ::close(in);
        return false;
    }
    Sha256 hash;
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        if (cancelled(control)) {
            ok = false;
            break;
        }
        const ssize_t n = ::read(in, buffer.data(), size_t(kChunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), n));
        // write may take less than it was given: if 1000000 of 1048576 bytes are taken, the next
        // round starts there with the remaining 48576. An interrupted call is simply repeated.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.constData() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            // A result of 0 is reported as a full disk; without this case the loop would try the
            // same bytes for ever.
            if (w <= 0) {
                *error = w < 0 ? errno : ENOSPC;
                ok = false;
                break;
            }
            written += w;
        }
        if (!ok)
            break;
        total += n;
        if (advanced)
            advanced(n);
    }
    if (ok && sync && ::fsync(out) != 0) {
        *error = errno;
        ok = false;
    }
    // Some file systems report a failed write only on close, so its result counts too. It stands
    // first in the condition so that the descriptor is closed after a failure as well, while `&&
    // ok` keeps the first error from being overwritten.
    if (::close(out) != 0 && ok) {
        *error = errno;
        ok = false;
    }
    ::close(in);
    if (!ok) {
        ::unlink(QFile::encodeName(to).constData());
        return false;
    }
    *sha = hash.hex();
    *size = total;
    return true;
}

// Flushes the whole file system that holds the folder, archives and pictures together. That is one
// call for any number of new pictures, in place of an fsync for each of them.
bool syncFileSystem(const QString& folder, int* error)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    // The result is kept, and errno copied, before close, which could change errno.
    const bool ok = ::syncfs(fd) == 0;
    *error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

// The name follows from the content: a link to "Foto.JPG" whose checksum begins with ab12 gives
// "Karten/ab/ab12….jpg". Equal pictures with the same suffix thus share one file. The suffix is
// reduced to a-z and 0-9, and is left out with its dot if nothing remains.
QString storedName(const QString& sha, const QString& link)
{
    QString suffix = QFileInfo(link).suffix().toLower();
    suffix.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    return kStore + sha.left(2) + QLatin1Char('/') + sha + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// MakeSnapshot compares these milliseconds for equality with those in an earlier manifest to
// recognise an unchanged picture, so both sides must come from this function.
qint64 modifiedMs(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

// --- The archive ---------------------------------------------------------

struct ArchiveWriter {
    archive* a = archive_write_new();
    ~ArchiveWriter() { archive_write_free(a); }
};

struct ArchiveReader {
    archive* a = archive_read_new();
    ~ArchiveReader() { archive_read_free(a); }
};

// A positive number is an errno and gets the system's text. For other values, such as the negative
// ARCHIVE_ERRNO_MISC, the library's own message is used, if it has one.
QString archiveCause(archive* a)
{
    const int e = archive_errno(a);
    if (e > 0)
        return SystemCauseText(e);
    const char* said = archive_error_string(a);
    return said ? QString::fromUtf8(said) : QStringLiteral("Unbekannter Fehler beim Schreiben des Archivs.");
}

struct ArchiveMember {
    QString name;
    QString sourceFile; // empty: `data`
    QByteArray data;
};

// Writes the members into a new zip file `target` and syncs it.
bool writeArchive(const QString& target, const QList<ArchiveMember>& members, const SnapshotControl& control,
                  QString* reason, const std::function<void(qint64)>& advanced)
{
    const int fd =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *reason = SystemCauseText(errno);
        return false;
    }
    bool ok = true;
    {
        // This inner block frees the writer before the fsync below. The descriptor was opened here
        // and is not closed by the library, so it can still be synced and is closed at the end.
        ArchiveWriter w;
        archive_write_set_format_zip(w.a);
        // The logbook is mostly text: fast deflate halves it and more.
        archive_write_set_options(w.a, "zip:compression=deflate,zip:compression-level=1");
        if (archive_write_open_fd(w.a, fd) != ARCHIVE_OK) {
            *reason = archiveCause(w.a);
            ok = false;
        }
        QByteArray buffer(int(kChunk), Qt::Uninitialized);
        for (const ArchiveMember& m : members) {
            if (!ok)
                break;
            QFile file(m.sourceFile);
            // The header is written before the data and carries the size, so it must be known
            // here: from the bytes in memory, or from the opened file.
            qint64 size = m.data.size();
            if (!m.sourceFile.isEmpty()) {
                if (!file.open(QIODevice::ReadOnly)) {
                    *reason = SystemCauseText(EIO);
                    ok = false;
                    break;
                }
                size = file.size();
            }
            archive_entry* entry = archive_entry_new();
            archive_entry_set_pathname_utf8(entry, m.name.toUtf8().constData());
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0600);
            archive_entry_set_size(entry, size);
            archive_entry_set_mtime(entry, QDateTime::currentSecsSinceEpoch(), 0);
            if (archive_write_header(w.a, entry) != ARCHIVE_OK) {
                *reason = archiveCause(w.a);
                ok = false;
            }
            archive_entry_free(entry);
            if (!ok)
                break;
            if (m.sourceFile.isEmpty()) {
                ok = archive_write_data(w.a, m.data.constData(), size_t(m.data.size())) == m.data.size();
            } else {
                for (;;) {
                    if (cancelled(control)) {
                        ok = false;
                        break;
                    }
                    const qint64 n = file.read(buffer.data(), kChunk);
                    if (n <= 0)
                        break;
                    if (archive_write_data(w.a, buffer.constData(), size_t(n)) != n) {
                        ok = false;
                        break;
                    }
                    if (advanced)
                        advanced(n);
                }
            }
            // A cancel leaves the reason empty, as it is no failure to explain; MakeSnapshot asks
            // the control again to tell the two apart. A reason already set is kept.
            if (!ok && reason->isEmpty() && !cancelled(control))
                *reason = archiveCause(w.a);
        }
        // Closing writes the zip's central directory, without which the archive is incomplete, and
        // this can still fail, for example on a full disk.
        if (ok && archive_write_close(w.a) != ARCHIVE_OK) {
            *reason = archiveCause(w.a);
            ok = false;
        }
    }
    if (ok && ::fsync(fd) != 0) {
        *reason = SystemCauseText(errno);
        ok = false;
    }
    ::close(fd);
    if (!ok)
        ::unlink(QFile::encodeName(target).constData());
    return ok;
}

// Reads the archive's members in order. `visit` gets each name and returns
// what to do with it: Skip, Hash (its checksum lands in `sums`), or Stop.
// A member named `extractName` is also written into `extractTo`.
enum class Visit { Skip, Read, Stop };
// Goes through the archive once; `small` gets a member's bytes after all of them were read. True
// means only that the archive could be read, also when no member matched, so callers must check
// that theirs turned up. After a failure a partly written `extractTo` may remain, which the caller
// has to remove.
bool readArchive(const QString& file, const std::function<Visit(const QString&)>& visit,
                 const std::function<void(const QString& name, const QByteArray& data)>& small,
                 QHash<QString, QString>* sums, QString* reason, const QString& extractName = QString(),
                 const QString& extractTo = QString())
{
    ArchiveReader r;
    archive_read_support_format_zip(r.a);
    if (archive_read_open_filename(r.a, QFile::encodeName(file).constData(), size_t(kChunk)) != ARCHIVE_OK) {
        *reason = archiveCause(r.a);
        return false;
    }
    archive_entry* entry = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(r.a, &entry);
        if (rc == ARCHIVE_EOF)
            return true;
        // Anything but a clean header ends the reading, including the library's warnings such as
        // ARCHIVE_WARN.
        if (rc != ARCHIVE_OK) {
            *reason = archiveCause(r.a);
            return false;
        }
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const QString name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
        const Visit what = visit(name);
        if (what == Visit::Stop)
            return true;
        if (what == Visit::Skip) {
            archive_read_data_skip(r.a);
            continue;
        }
        QFile out(extractTo);
        // NewOnly below refuses a file that already exists, so extraction never overwrites one.
        const bool extract = !extractName.isEmpty() && name == extractName;
        if (extract && !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            *reason = SystemCauseText(errno ? errno : EEXIST);
            return false;
        }
        Sha256 hash;
        QByteArray whole;
        // Collecting in memory needs both a receiver and a member within the limit; hashing and
        // extracting work for larger ones as well.
        const bool keep = bool(small) && archive_entry_size(entry) <= kManifestLimit;
        QByteArray buffer(int(kChunk), Qt::Uninitialized);
        for (;;) {
            const la_ssize_t n = archive_read_data(r.a, buffer.data(), size_t(kChunk));
            if (n < 0) {
                *reason = archiveCause(r.a);
                return false;
            }
            if (n == 0)
                break;
            hash.addData(QByteArrayView(buffer.constData(), n));
            if (keep)
                whole.append(buffer.constData(), n);
            if (extract && out.write(buffer.constData(), n) != n) {
                *reason = SystemCauseText(ENOSPC);
                return false;
            }
        }
        // flush hands QFile's own buffer to the system first; an fsync alone would not cover bytes
        // still held there.
        if (extract && (!out.flush() || ::fsync(out.handle()) != 0)) {
            *reason = SystemCauseText(errno);
            return false;
        }
        if (sums)
            sums->insert(name, hash.hex());
        if (keep)
            small(name, whole);
    }
}

// Reads on to the end of the archive, so one with a broken header after the manifest counts as
// unreadable too. In that case `out` may already be filled; only the return value tells whether it
// holds good.
bool readManifest(const QString& archive, SnapshotManifest& out, QString* reason)
{
    bool found = false;
    QString why;
    const bool ok = readArchive(
        archive, [](const QString& name) { return name == SnapshotManifestName() ? Visit::Read : Visit::Skip; },
        [&](const QString&, const QByteArray& data) {
            found = SnapshotManifest::fromJson(data, out, &why);
            if (!found && why.isEmpty())
                why = QStringLiteral("Das Inhaltsverzeichnis ist beschädigt.");
        },
        nullptr, reason);
    if (ok && !found && reason)
        *reason = why.isEmpty()
                      ? QStringLiteral("Das Archiv enthält kein Inhaltsverzeichnis „%1“.").arg(SnapshotManifestName())
                      : why;
    return ok && found;
}

// Takes the 19 characters after the prefix, the length of "yyyy-MM-dd_HH-mm-ss", as local time. A
// trailing "-2" is thereby ignored. A name of another form gives an invalid time, for which
// ListSnapshots then takes the file's own time.
QDateTime timeFromName(const QString& fileName)
{
    QString stamp = QFileInfo(fileName).fileName().mid(kPrefix.size(), 19);
    QDateTime t = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    return t;
}

// SQLite can hand out a handle even when opening fails, so it is closed in every case; closing a
// null handle does nothing. Statements must be finalized before, or sqlite3_close refuses and the
// handle stays open.
struct SqliteHandle {
    sqlite3* db = nullptr;
    ~SqliteHandle() { sqlite3_close(db); }
};

// What the checked copy holds: its version, contacts and the picture links.
bool readCopy(const QString& file, int* version, int* contacts, QStringList* links, QString* reason)
{
    SqliteHandle h;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    // All steps share `rc`: after the first error the later ones do nothing and that error is
    // reported at the end. Finalizing a null statement is harmless, so no case needs its own exit.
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
    // UNION joins front and back links and drops equal ones. Links that differ only in outer
    // spaces become equal after trimming, so MakeSnapshot still sorts out repeats.
    sqlite3_stmt* st = nullptr;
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

// `dir` must end in a separator. If "karte.jpg" is taken, the result is "karte-2.jpg", then
// "karte-3.jpg"; the number goes before the last suffix only, so "a.b.jpg" becomes "a.b-2.jpg". A
// dangling link counts as taken.
QString freeNameIn(const QString& dir, const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString name = dir + info.fileName();
    for (int i = 2; existsAtAll(name); ++i)
        name = dir + base + QStringLiteral("-%1").arg(i) + suffix;
    return name;
}

// Removes what `retention` does not keep, then every stored picture that no
// kept snapshot names. A snapshot whose manifest cannot be read keeps every
// picture (what it names is unknown).
int prune(const QString& folder, const SnapshotRetention& retention, const QDateTime& now)
{
    // Must run under the folder lock: pictures of a snapshot still being written are named by no
    // archive yet and would be deleted here. `made` keeps the order of `all`, so the returned
    // indices fit both lists.
    const QList<SnapshotInfo> all = ListSnapshots(folder);
    QList<QDateTime> made;
    for (const SnapshotInfo& s : all)
        made << s.made;
    const QList<int> remove = SnapshotsToRemove(made, now, retention);
    int removed = 0;
    QSet<int> gone;
    for (int i : remove) {
        // Only archives that were really deleted go into `gone`. One that could not be removed
        // still counts as kept, and so do its pictures.
        if (QFile::remove(all[i].fileName)) {
            ++removed;
            gone.insert(i);
        }
    }
    QSet<QString> named;
    for (int i = 0; i < all.size(); ++i) {
        if (gone.contains(i))
            continue;
        if (!all[i].readable)
            return removed;
        for (const SnapshotPicture& p : all[i].manifest.pictures)
            named.insert(p.stored);
    }
    QDirIterator it(folder + kStore, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // `folder` ends in a separator, so cutting its length leaves "Karten/ab/…", the same form
        // as the stored names in a manifest. Names with a leading dot are temporary files and are
        // left to removeLeftovers.
        const QString relative = file.mid(folder.size());
        if (!named.contains(relative) && !QFileInfo(file).fileName().startsWith(QLatin1Char('.')))
            QFile::remove(file);
    }
    if (removed)
        qCInfo(lcBackup) << "snapshot: removed" << removed << "old snapshots in" << folder;
    return removed;
}

// Finds or makes the backup folder; a folder whose parent is missing (a
// stick not plugged in, a network share not mounted) is not made.
Result prepareFolder(const QString& folder)
{
    if (const int e = hookError(SnapshotStep::Folder))
        return failure(snapshotFailed(), folder, SystemCauseText(e));
    if (QFileInfo(folder).isDir())
        return Result::Ok();
    // cleanPath drops the final slash. With it, absolutePath of "/media/stick/Sicherung/" would be
    // that folder itself, not "/media/stick", and the test for the parent would say nothing.
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    if (!QFileInfo(parent).isDir())
        return failure(snapshotFailed(), folder,
                       QStringLiteral("Der Sicherungsordner ist nicht erreichbar. Ist der Datenträger angeschlossen?"));
    int error = 0;
    if (!MakePrivateFolder(folder, &error))
        return failure(snapshotFailed(), folder, SystemCauseText(error));
    return Result::Ok();
}

// Leftovers of a snapshot that was cut off: its unfinished files.
void removeLeftovers(const QString& folder)
{
    // Call this only with the folder lock held; otherwise it would delete the files of a snapshot
    // that another process is writing. Archives and logbook copies end in the suffix, pictures in
    // the store begin with it.
    const QStringList parts = QDir(folder).entryList({QStringLiteral("*") + kPart}, QDir::Files | QDir::Hidden);
    for (const QString& name : parts)
        QFile::remove(folder + name);
    QDirIterator it(folder + kStore, {QStringLiteral(".teil-*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

} // namespace

// --- Manifest ------------------------------------------------------------

QByteArray SnapshotManifest::toJson() const
{
    // The German keys are the stored format and must match those in fromJson. The time is written
    // in UTC, so it means the same moment whatever zone the reading computer uses.
    QJsonObject o;
    o.insert(QStringLiteral("format"), 1);
    o.insert(QStringLiteral("programm"), program);
    o.insert(QStringLiteral("zeitpunkt"), made.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("anlass"), reason);
    o.insert(QStringLiteral("user_version"), userVersion);
    o.insert(QStringLiteral("verbindungen"), contacts);
    o.insert(QStringLiteral("datenordner"), dataDir);
    o.insert(QStringLiteral("kartenordner"), qslCardsDir);
    QJsonObject db;
    // Sizes and times go through double, which holds whole numbers exactly up to 2^53, about nine
    // million gigabytes. They come back unchanged, as the comparison for unchanged pictures needs.
    db.insert(QStringLiteral("sha256"), logbookSha256);
    db.insert(QStringLiteral("groesse"), double(logbookSize));
    db.insert(QStringLiteral("geaendert"), double(logbookModified));
    o.insert(QStringLiteral("logbuch"), db);
    // Without settings the whole block is left out. fromJson then yields an empty checksum and
    // size 0; an empty checksum is the sign for "no settings in this snapshot".
    if (!settingsSha256.isEmpty()) {
        QJsonObject ini;
        ini.insert(QStringLiteral("sha256"), settingsSha256);
        ini.insert(QStringLiteral("groesse"), double(settingsSize));
        o.insert(QStringLiteral("einstellungen"), ini);
    }
    QJsonArray pics;
    for (const SnapshotPicture& p : pictures) {
        QJsonObject j;
        j.insert(QStringLiteral("verweis"), p.link);
        j.insert(QStringLiteral("sha256"), p.sha256);
        j.insert(QStringLiteral("groesse"), double(p.size));
        j.insert(QStringLiteral("geaendert"), double(p.modified));
        j.insert(QStringLiteral("ablage"), p.stored);
        pics.append(j);
    }
    o.insert(QStringLiteral("karten"), pics);
    o.insert(QStringLiteral("fehlende_karten"), QJsonArray::fromStringList(missing));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool SnapshotManifest::fromJson(const QByteArray& json, SnapshotManifest& out, QString* reason)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const QJsonObject o = doc.object();
    if (error.error != QJsonParseError::NoError || !doc.isObject() || o.value(QStringLiteral("format")).toInt() != 1) {
        if (reason)
            *reason = QStringLiteral("Das Inhaltsverzeichnis der Sicherung ist beschädigt.");
        return false;
    }
    // Everything is gathered in a local manifest and handed over at the end, so a failure leaves
    // `out` as it was. Absent keys give empty texts and zeros; those that matter are tested.
    SnapshotManifest m;
    m.program = o.value(QStringLiteral("programm")).toString();
    m.made = QDateTime::fromString(o.value(QStringLiteral("zeitpunkt")).toString(), Qt::ISODateWithMs);
    m.reason = o.value(QStringLiteral("anlass")).toString();
    m.userVersion = o.value(QStringLiteral("user_version")).toInt();
    m.contacts = o.value(QStringLiteral("verbindungen")).toInt();
    m.dataDir = o.value(QStringLiteral("datenordner")).toString();
    m.qslCardsDir = o.value(QStringLiteral("kartenordner")).toString();
    const QJsonObject db = o.value(QStringLiteral("logbuch")).toObject();
    m.logbookSha256 = db.value(QStringLiteral("sha256")).toString();
    m.logbookSize = qint64(db.value(QStringLiteral("groesse")).toDouble());
    m.logbookModified = qint64(db.value(QStringLiteral("geaendert")).toDouble());
    const QJsonObject ini = o.value(QStringLiteral("einstellungen")).toObject();
    m.settingsSha256 = ini.value(QStringLiteral("sha256")).toString();
    m.settingsSize = qint64(ini.value(QStringLiteral("groesse")).toDouble());
    const QJsonArray pics = o.value(QStringLiteral("karten")).toArray();
    for (const auto& v : pics) {
        const QJsonObject j = v.toObject();
        SnapshotPicture p;
        p.link = j.value(QStringLiteral("verweis")).toString();
        p.sha256 = j.value(QStringLiteral("sha256")).toString();
        p.size = qint64(j.value(QStringLiteral("groesse")).toDouble());
        p.modified = qint64(j.value(QStringLiteral("geaendert")).toDouble());
        p.stored = j.value(QStringLiteral("ablage")).toString();
        // A stored name leads only into the store, never out of the folder.
        if (!p.stored.startsWith(kStore) || p.stored.contains(QStringLiteral("..")) || p.sha256.size() != 64) {
            if (reason)
                *reason = QStringLiteral("Das Inhaltsverzeichnis der Sicherung nennt eine ungültige Karte.");
            return false;
        }
        m.pictures << p;
    }
    for (const auto& v : o.value(QStringLiteral("fehlende_karten")).toArray())
        m.missing << v.toString();
    // These two are required: the time decides the order and the retention, and the checksum is
    // what extraction compares the logbook with.
    if (!m.made.isValid() || m.logbookSha256.size() != 64) {
        if (reason)
            *reason = QStringLiteral("Das Inhaltsverzeichnis der Sicherung ist unvollständig.");
        return false;
    }
    out = m;
    return true;
}

qint64 SnapshotManifest::picturesBytes() const
{
    // Counts one size for each link, so a stored file that two links share is counted twice.
    qint64 sum = 0;
    for (const SnapshotPicture& p : pictures)
        sum += p.size;
    return sum;
}

// --- Names ---------------------------------------------------------------

QString DefaultSnapshotFolder()
{
    // Empty when no documents folder is known; MakeSnapshot turns that into "/" and refuses it.
    // The documents path has to end in a separator for this joining.
    const QString documents = GetDocumentsDir();
    return documents.isEmpty() ? QString() : documents + QStringLiteral("Kalvo/Sicherungen/");
}

QString SnapshotFileName(const QDateTime& made)
{
    // Local time is easy to read but not unique: when the clocks go back an hour repeats.
    // MakeSnapshot therefore looks for a free name and adds a number.
    return kPrefix + made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + kSuffix;
}

QString SnapshotManifestName()
{
    return QStringLiteral("Inhalt.json");
}

QString SnapshotLogbookName()
{
    return QStringLiteral("Kalvo.db");
}

QString SnapshotSettingsName()
{
    return QStringLiteral("Kalvo.ini");
}

QString PendingSnapshotMarker(const QString& settingsDir)
{
    return withSeparator(settingsDir) + QStringLiteral("Sicherung-ausstehend");
}

void SetSnapshotStepHook(std::function<int(SnapshotStep)> hook)
{
    // The hook is a plain global without a lock, so set it while no snapshot is running on another
    // thread.
    gStepHook = std::move(hook);
}

// --- Listing and retention -----------------------------------------------

QList<SnapshotInfo> ListSnapshots(const QString& folderIn)
{
    // Opens each matching archive to read its manifest. Unreadable ones stay in the list with
    // `readable` false, because prune must know of them. An empty folder name gives an empty list
    // instead of a look into the root folder.
    QList<SnapshotInfo> list;
    if (folderIn.isEmpty())
        return list;
    const QString folder = withSeparator(folderIn);
    const QFileInfoList files =
        QDir(folder).entryInfoList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QFileInfo& file : files) {
        SnapshotInfo info;
        info.fileName = file.absoluteFilePath();
        info.size = file.size();
        QString reason;
        info.readable = readManifest(info.fileName, info.manifest, &reason);
        // The manifest's time is preferred, as renaming or copying the archive does not alter it;
        // then comes the time in the name, and last the file's own time. Each entry thus has a
        // time to sort by.
        info.made = info.readable ? info.manifest.made : timeFromName(info.fileName);
        if (!info.made.isValid())
            info.made = file.lastModified();
        list << info;
    }
    // Newest first, which LastSnapshotTime and MakeSnapshot rely on when they stop at the first
    // readable entry. The stable sort leaves snapshots of the same moment in descending order of
    // name.
    std::stable_sort(list.begin(), list.end(),
                     [](const SnapshotInfo& a, const SnapshotInfo& b) { return a.made > b.made; });
    return list;
}

QDateTime LastSnapshotTime(const QString& folder)
{
    // Skips unreadable archives, so a damaged newest one does not pass for a recent backup. An
    // invalid time means that there is no readable snapshot.
    const QList<SnapshotInfo> list = ListSnapshots(folder);
    for (const SnapshotInfo& s : list)
        if (s.readable)
            return s.made;
    return QDateTime();
}

QList<int> SnapshotsToRemove(const QList<QDateTime>& made, const QDateTime& now, const SnapshotRetention& retention)
{
    // Only decides and deletes nothing; the result holds indices into `made`, in ascending order.
    // A snapshot stays if any one of the three rules keeps it. `made` need not be sorted, as the
    // order is worked out here.
    QList<int> order;
    for (int i = 0; i < made.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return made[a] > made[b]; });
    QSet<int> keep;
    // At least one is kept even with keepLast 0 or less, so the newest snapshot is never removed.
    // With keepLast 5 and 3 snapshots, all 3 stay.
    for (int k = 0; k < order.size() && k < qMax(1, retention.keepLast); ++k)
        keep.insert(order[k]);
    // The newest of each week and of each month within their reach.
    auto keepNewestPer = [&](const QDateTime& since, const std::function<int(const QDate&)>& period) {
        QSet<int> seen;
        for (int i : order) {
            if (made[i] < since)
                continue;
            const int key = period(made[i].toLocalTime().date());
            // `order` runs from new to old, so the first snapshot met in a period is its newest,
            // and later ones with the same key are passed over.
            if (!seen.contains(key)) {
                seen.insert(key);
                keep.insert(i);
            }
        }
    };
    if (retention.keepWeeks > 0)
        keepNewestPer(now.addDays(-7 * qint64(retention.keepWeeks)), [](const QDate& d) {
            // weekNumber also gives the year the week belongs to. A 30 December in week 1 of 2025
            // gives 202501; with its calendar year it would give 202401 and share a key with the
            // January before.
            int year = 0;
            const int week = d.weekNumber(&year);
            return year * 100 + week;
        });
    // Months run from 1 to 12, so the keys never collide: December 2024 gives 24300 and January
    // 2025 gives 24301.
    if (retention.keepMonths > 0)
        keepNewestPer(now.addMonths(-retention.keepMonths), [](const QDate& d) { return d.year() * 12 + d.month(); });
    QList<int> remove;
    for (int i = 0; i < made.size(); ++i)
        if (!keep.contains(i))
            remove << i;
    return remove;
}

// --- Taking a snapshot ---------------------------------------------------

SnapshotOutcome MakeSnapshot(const SnapshotSource& source, const QString& folderIn, const QString& reason,
                             const SnapshotRetention& retention, const QDateTime& now, const SnapshotControl& control)
{
    // A result of Ok alone does not mean that a snapshot exists: with a busy folder or after a
    // cancel it is Ok too, and `busy` or `cancelled` tells. Only a finished snapshot sets
    // `fileName`.
    SnapshotOutcome outcome;
    const QString folder = withSeparator(folderIn.isEmpty() ? DefaultSnapshotFolder() : folderIn);
    // "/" is what an unknown folder turns into. The data and card folders are refused because
    // leftover removal and pruning delete files inside the backup folder.
    if (folder == QStringLiteral("/") || SameFolder(folder, source.dataDir) || SameFolder(folder, source.qslCardsDir)) {
        outcome.result = Result::Fail(snapshotFailed() + QStringLiteral("\r\n\r\nDer Sicherungsordner %1 darf nicht "
                                                                        "der Daten- oder Kartenordner sein.")
                                                             .arg(quoted(folder)));
        return outcome;
    }
    outcome.result = prepareFolder(folder);
    if (!outcome.result)
        return outcome;
    // Held until the function returns, so it covers the pruning as well. It is declared before
    // `cleanup` and therefore destroyed after it: the temporary files are gone before another
    // process gets the lock.
    FolderLock lock(folder);
    if (lock.busy()) {
        outcome.busy = true;
        return outcome;
    }
    removeLeftovers(folder);

    // A picture whose file is unchanged since the last snapshot keeps its
    // checksum; reading gigabytes of scans again would take minutes.
    QHash<QString, SnapshotPicture> known;
    // The list is newest first, and the loop ends after the first readable snapshot; only that
    // manifest serves for comparison.
    for (const SnapshotInfo& s : ListSnapshots(folder)) {
        if (!s.readable)
            continue;
        for (const SnapshotPicture& p : s.manifest.pictures)
            known.insert(p.link, p);
        break;
    }

    // If the name is taken, "….zip" becomes "…-2.zip", then "…-3.zip". The temporary names are
    // derived from the final one and thus lie in the same folder, as the rename at the end needs.
    QString name = SnapshotFileName(now);
    for (int i = 2; existsAtAll(folder + name); ++i)
        name = SnapshotFileName(now).chopped(kSuffix.size()) + QStringLiteral("-%1").arg(i) + kSuffix;
    const QString archive = folder + name;
    const QString partArchive = archive + kPart;
    const QString partLogbook = folder + name.chopped(kSuffix.size()) + QStringLiteral(".db") + kPart;
    // Runs on every way out. The logbook copy goes in each case, as the archive holds it; after
    // the rename nothing is left under the temporary archive name, so the finished snapshot is not
    // touched.
    struct Cleanup {
        QStringList files;
        ~Cleanup()
        {
            for (const QString& f : files)
                RemoveFileAndJournal(f);
        }
    } cleanup{{partArchive, partLogbook}};

    auto fail = [&](const QString& file, const QString& cause) {
        outcome.result = failure(snapshotFailed(), file, cause);
        return outcome;
    };
    // A cancel is not an error for the user: the result is set to Ok and only the flag is raised,
    // while `cleanup` removes what was begun.
    auto stop = [&] {
        outcome.cancelled = true;
        outcome.result = Result::Ok();
        qCInfo(lcBackup) << "snapshot: cancelled";
        return outcome;
    };
    auto report = [&](qint64 done, qint64 total, const QString& what) {
        if (control.progress)
            control.progress(done, total, what);
    };

    // The logbook, through the engine's online backup, then checked.
    report(0, 1, QStringLiteral("Logbuch wird gesichert…"));
    int error = 0;
    // The file is made beforehand with mode 0600, so the copy of the logbook is open to its owner
    // alone while it is being filled.
    if (!CreateFreshFile(partLogbook, 0600, &error))
        return fail(partLogbook, SystemCauseText(error));
    QString why;
    if (const int e = hookError(SnapshotStep::CopyLogbook))
        return fail(partLogbook, SystemCauseText(e));
    if (!CopyDatabaseFile(source.logbookFile, partLogbook, &why))
        return fail(source.logbookFile, why);
    if (cancelled(control))
        return stop();
    // The check runs on the copy, since that is what goes into the archive. The message names the
    // live logbook, the file the user knows.
    const LogbookCheck check = CheckLogbookFile(partLogbook);
    if (const int e = hookError(SnapshotStep::CheckLogbook))
        return fail(partLogbook, SystemCauseText(e));
    if (!check.sound() || !check.contactTables)
        return fail(source.logbookFile, LogbookRefusalText(check, source.logbookFile));

    // A reference into the outcome: what is filled in below reaches the caller, also partly filled
    // when a later step fails.
    SnapshotManifest& m = outcome.manifest;
    m.program = VersionText();
    m.made = now.toUTC();
    m.reason = reason;
    m.dataDir = withSeparator(source.dataDir);
    m.qslCardsDir = withSeparator(source.qslCardsDir);
    m.logbookModified = modifiedMs(QFileInfo(source.logbookFile));
    QStringList links;
    if (!readCopy(partLogbook, &m.userVersion, &m.contacts, &links, &why))
        return fail(partLogbook, why);
    // This checksum is the reference for everything later: the read-back below and
    // ExtractSnapshotLogbook both compare with it. The copy must not be changed from here on.
    if (!hashFile(partLogbook, &m.logbookSha256, &m.logbookSize))
        return fail(partLogbook, SystemCauseText(EIO));

    // The pictures: new ones into the store, known ones only named.
    struct Todo {
        QString link, file;
        QFileInfo info;
    };
    QList<Todo> todo;
    qint64 bytes = 0;
    QSet<QString> seen;
    for (const QString& link : links) {
        if (seen.contains(link))
            continue;
        seen.insert(link);
        // Relative links count from the data folder, absolute ones stand as they are.
        const QString file = QDir::isAbsolutePath(link) ? link : m.dataDir + link;
        const QFileInfo info(file);
        // A picture that is gone does not stop the snapshot; its link is recorded in the manifest
        // as missing, and the rest is saved.
        if (!info.isFile()) {
            m.missing << link;
            continue;
        }
        todo << Todo{link, file, info};
        bytes += info.size();
    }
    qint64 done = 0;
    int number = 0;
    for (const Todo& t : todo) {
        ++number;
        if (cancelled(control))
            return stop();
        report(done, bytes, QStringLiteral("Karte %1 von %2…").arg(number).arg(todo.size()));
        const auto hit = known.constFind(t.link);
        // An old entry is reused only if size and time of the original are the same and the stored
        // file is still there in full length. The stored bytes are not read again here;
        // VerifySnapshot does that.
        if (hit != known.cend() && hit->size == t.info.size() && hit->modified == modifiedMs(t.info) &&
            QFileInfo(folder + hit->stored).size() == hit->size) {
            m.pictures << *hit;
            done += t.info.size();
            continue;
        }
        if (const int e = hookError(SnapshotStep::Pictures))
            return fail(folder + kStore, SystemCauseText(e));
        if (!MakePrivateFolder(folder + kStore, &error))
            return fail(folder + kStore, SystemCauseText(error));
        // The temporary file lies in the store itself, so it can be renamed into place on the same
        // file system. Its leading dot keeps it out of prune, and removeLeftovers recognises the
        // name.
        const QString temp = folder + kStore + QStringLiteral(".teil-") + QUuid::createUuid().toString(QUuid::Id128);
        SnapshotPicture p;
        p.link = t.link;
        p.modified = modifiedMs(t.info);
        // Copying and hashing happen in one pass, because the final name depends on the checksum,
        // which is known only after the last byte. The file is not synced here; one sync before
        // publishing covers all of them.
        if (!copyHashing(
                t.file, temp, &p.sha256, &p.size, &error, control,
                [&](qint64 n) {
                    done += n;
                    report(done, bytes, QStringLiteral("Karte %1 von %2…").arg(number).arg(todo.size()));
                },
                false)) {
            if (cancelled(control))
                return stop();
            // The error number decides which file the message names: not found and no permission
            // point to the original, others, such as a full disk, to the copy in the store.
            return fail(error == ENOENT || error == EACCES ? t.file : temp, SystemCauseText(error));
        }
        p.stored = storedName(p.sha256, t.link);
        const QString target = folder + p.stored;
        QString again;
        // The same content may be stored already, from another link or an earlier snapshot. The
        // cheap size test comes first, then the checksum; a damaged file under this name fails the
        // test and is replaced by the good copy.
        if (QFileInfo(target).size() == p.size && hashFile(target, &again) && again == p.sha256) {
            QFile::remove(temp);
        } else {
            MakePrivateFolder(QFileInfo(target).absolutePath());
            if (!ReplaceFile(temp, target, &error)) {
                QFile::remove(temp);
                return fail(target, SystemCauseText(error));
            }
            // What reached the store is read back before a snapshot names it.
            if (!hashFile(target, &again) || again != p.sha256) {
                QFile::remove(target);
                return fail(target, QStringLiteral("Die gespeicherte Karte stimmt nicht mit dem Original überein."));
            }
            // Counts only files new to the store. If it stays 0, the sync of the file system is
            // left out, as writeArchive has already synced the archive itself.
            ++outcome.picturesCopied;
        }
        m.pictures << p;
    }

    QList<ArchiveMember> members;
    const QFileInfo ini(source.settingsFile);
    QByteArray settings;
    if (ini.isFile()) {
        QFile file(source.settingsFile);
        if (file.open(QIODevice::ReadOnly)) {
            // Read into memory once, so the checksum and the archive member come from the same
            // bytes even if the file changes meanwhile.
            settings = file.readAll();
            m.settingsSha256 = Sha256::of(settings);
            m.settingsSize = settings.size();
        }
    }
    // The manifest becomes bytes here; a value set in `m` after this line would not reach the
    // archive. All checksums and pictures must be complete by now.
    members << ArchiveMember{SnapshotManifestName(), QString(), m.toJson()};
    members << ArchiveMember{SnapshotLogbookName(), partLogbook, QByteArray()};
    if (!m.settingsSha256.isEmpty())
        members << ArchiveMember{SnapshotSettingsName(), QString(), settings};

    if (cancelled(control))
        return stop();
    report(0, m.logbookSize, QStringLiteral("Archiv wird geschrieben…"));
    if (const int e = hookError(SnapshotStep::Archive))
        return fail(partArchive, SystemCauseText(e));
    // Counts only the logbook's bytes, as writeArchive reports progress for members read from a
    // file and not for those in memory.
    qint64 written = 0;
    if (!writeArchive(partArchive, members, control, &why, [&](qint64 n) {
            written += n;
            report(written, m.logbookSize, QStringLiteral("Archiv wird geschrieben…"));
        })) {
        if (cancelled(control))
            return stop();
        return fail(partArchive, why);
    }

    // Read back what reached the disk.
    report(1, 1, QStringLiteral("Sicherung wird geprüft…"));
    QHash<QString, QString> sums;
    SnapshotManifest back;
    if (const int e = hookError(SnapshotStep::Verify))
        return fail(partArchive, SystemCauseText(e));
    if (!readArchive(
            partArchive, [](const QString&) { return Visit::Read; },
            [&](const QString& n, const QByteArray& data) {
                // The return value is not needed: if parsing fails, `back` keeps an empty checksum
                // and the comparison below refuses the archive.
                if (n == SnapshotManifestName())
                    SnapshotManifest::fromJson(data, back);
            },
            &sums, &why))
        return fail(partArchive, why);
    // A member absent from the archive has no entry in `sums` and yields an empty text, which
    // never equals a checksum of 64 digits. Absent and altered members are thus caught by the same
    // test.
    if (sums.value(SnapshotLogbookName()) != m.logbookSha256 || back.logbookSha256 != m.logbookSha256 ||
        (!m.settingsSha256.isEmpty() && sums.value(SnapshotSettingsName()) != m.settingsSha256))
        return fail(partArchive, QStringLiteral("Die Prüfung der Sicherung ist fehlgeschlagen: das Archiv stimmt nicht "
                                                "mit dem Logbuch überein."));

    // The new pictures and the archive reach the disk before the snapshot
    // gets its name: one sync of the folder's file system for all of them.
    if (outcome.picturesCopied > 0 && !syncFileSystem(folder, &error))
        return fail(folder, SystemCauseText(error));
    if (const int e = hookError(SnapshotStep::Publish))
        return fail(archive, SystemCauseText(e));
    // The rename is the moment at which the snapshot comes into being: before it the listing sees
    // nothing, after it a complete and checked archive. Everything that can fail the snapshot has
    // to come earlier.
    if (::rename(QFile::encodeName(partArchive).constData(), QFile::encodeName(archive).constData()) != 0)
        return fail(archive, SystemCauseText(errno));
    // The new name is an entry of the folder, so the folder is synced too; syncing the file's
    // content does not cover it.
    SyncPath(folder);
    outcome.fileName = archive;
    qCInfo(lcBackup) << "snapshot:" << archive << m.contacts << "contacts," << m.pictures.size() << "pictures,"
                     << outcome.picturesCopied << "new";

    // Only now, with the new snapshot checked, may old ones go.
    if (hookError(SnapshotStep::Prune) == 0)
        outcome.removed = prune(folder, retention, now);
    // Pruning cannot make the snapshot fail; the outcome only carries the number of archives it
    // removed.
    return outcome;
}

// --- Reading back --------------------------------------------------------

Result ExtractSnapshotLogbook(const QString& archive, const QString& targetFile, SnapshotManifest* manifest)
{
    // Reads the archive twice, first for the manifest with the expected checksum, then for the
    // logbook. `manifest` may be null and is filled only on success.
    SnapshotManifest m;
    QString why;
    if (!readManifest(archive, m, &why))
        return failure(QStringLiteral("Die Sicherung kann nicht gelesen werden!"), archive, why);
    // Tested before anything is written, so the removals further down can only hit a file that
    // this call has made.
    if (existsAtAll(targetFile))
        return failure(QStringLiteral("Die Sicherung kann nicht ausgepackt werden!"), targetFile,
                       SystemCauseText(EEXIST));
    QHash<QString, QString> sums;
    if (!readArchive(
            archive, [](const QString& name) { return name == SnapshotLogbookName() ? Visit::Read : Visit::Skip; },
            nullptr, &sums, &why, SnapshotLogbookName(), targetFile)) {
        QFile::remove(targetFile);
        return failure(QStringLiteral("Die Sicherung kann nicht ausgepackt werden!"), targetFile, why);
    }
    // Also catches an archive without a logbook member: the reading succeeds, but there is no sum
    // to match.
    if (sums.value(SnapshotLogbookName()) != m.logbookSha256) {
        QFile::remove(targetFile);
        return failure(QStringLiteral("Die Sicherung ist beschädigt!"), archive,
                       QStringLiteral("Das Logbuch im Archiv stimmt nicht mit seiner Prüfsumme überein."));
    }
    if (manifest)
        *manifest = m;
    return Result::Ok();
}

Result VerifySnapshot(const QString& folderIn, const QString& archive, SnapshotManifest* manifest)
{
    // The full check: it unpacks the logbook, tests it as a database and reads each picture named
    // in the manifest back from the store. The backup folder must be writable, as the logbook is
    // unpacked into it for a while.
    const QString folder = withSeparator(folderIn);
    const QString temp =
        folder + QStringLiteral(".pruefung-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db");
    SnapshotManifest m;
    Result extracted = ExtractSnapshotLogbook(archive, temp, &m);
    if (!extracted)
        return extracted;
    const LogbookCheck check = CheckLogbookFile(temp);
    // Removed before the result is looked at, so no later return can leave the file behind.
    RemoveFileAndJournal(temp);
    const QString broken = QStringLiteral("Die Sicherung ist beschädigt!");
    if (!check.sound() || !check.contactTables)
        return failure(broken, archive, LogbookRefusalText(check, QFileInfo(archive).fileName()));
    for (const SnapshotPicture& p : m.pictures) {
        QString sha;
        if (!hashFile(folder + p.stored, &sha))
            return failure(broken, folder + p.stored,
                           QStringLiteral("Die gesicherte Karte zu %1 fehlt.").arg(quoted(p.link)));
        if (sha != p.sha256)
            return failure(broken, folder + p.stored,
                           QStringLiteral("Die gesicherte Karte zu %1 stimmt nicht mit ihrer Prüfsumme überein.")
                               .arg(quoted(p.link)));
    }
    if (manifest)
        *manifest = m;
    return Result::Ok();
}

// --- Putting back --------------------------------------------------------

Result RestoreSnapshotPicture(const QString& folderIn, const SnapshotManifest& manifest, const SnapshotPicture& picture,
                              const QString& qslCardsDirIn, QString* placedAt)
{
    // Never overwrites a file. `placedAt` is set only on success and may differ from the link; the
    // caller must then change the links in the logbook.
    const QString folder = withSeparator(folderIn);
    const QString cards = withSeparator(qslCardsDirIn);
    const QString stored = folder + picture.stored;
    const QString failed = QStringLiteral("Die Karte %1 konnte nicht zurückgelegt werden!").arg(quoted(picture.link));
    if (!QFileInfo(stored).isFile())
        return failure(failed, stored, SystemCauseText(ENOENT));

    // A link below the old card folder moves to the new one with its subfolders: with "/alt/QSL/"
    // and "/neu/QSL/", "/alt/QSL/a/b.jpg" becomes "/neu/QSL/a/b.jpg". The recorded folder ends in
    // a slash, so "/alt/QSL2/b.jpg" does not match. A relative link keeps only its file name,
    // placed in the card folder; other absolute links keep their place.
    QString target = picture.link;
    if (!manifest.qslCardsDir.isEmpty() && picture.link.startsWith(manifest.qslCardsDir))
        target = cards + picture.link.mid(manifest.qslCardsDir.size());
    else if (!QDir::isAbsolutePath(target))
        target = cards + QFileInfo(target).fileName();
    QString sha;
    // The same picture is already there, so nothing is copied. Restoring twice therefore makes no
    // "-2" duplicates.
    if (QFileInfo(target).isFile() && hashFile(target, &sha) && sha == picture.sha256) {
        *placedAt = target;
        return Result::Ok();
    }
    // Either another file holds the place or its folder cannot be made, for example on a drive
    // that is absent. In both cases the picture goes to a free name in the card folder.
    if (existsAtAll(target) || !MakePrivateFolder(QFileInfo(target).absolutePath()))
        target = freeNameIn(cards, QFileInfo(picture.link).fileName());
    // Lies in the target's own folder because a hard link, used below, works only within one file
    // system.
    const QString temp =
        QFileInfo(target).absolutePath() + QStringLiteral("/.kalvo-") + QUuid::createUuid().toString(QUuid::Id128);
    qint64 size = 0;
    int error = 0;
    // Synced at once, as no later sync of the whole folder follows here. The empty control means
    // that this copy cannot be cancelled.
    if (!copyHashing(stored, temp, &sha, &size, &error, {}, nullptr, true))
        return failure(failed, temp, SystemCauseText(error));
    // The checksum was taken while copying, so a picture damaged in the store is noticed before it
    // gets its final name.
    if (sha != picture.sha256) {
        QFile::remove(temp);
        return failure(failed, stored,
                       QStringLiteral("Die gesicherte Karte stimmt nicht mit ihrer Prüfsumme überein."));
    }
    // The name was free a moment ago; a link instead of rename never
    // replaces a file that appeared meanwhile.
    if (::link(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        // Saved first, because removing the file can change errno.
        error = errno;
        QFile::remove(temp);
        return failure(failed, target, SystemCauseText(error));
    }
    // Removes only the temporary name; the content lives on under the target, its second hard
    // link.
    QFile::remove(temp);
    *placedAt = target;
    return Result::Ok();
}

SnapshotRestoreOutcome RestoreSnapshot(Logbook& logbook, const SnapshotSource& source, const QString& folderIn,
                                       const QString& archive, const SnapshotRetention& retention, const QDateTime& now,
                                       const SnapshotControl& control)
{
    Q_UNUSED(retention);
    SnapshotRestoreOutcome outcome;
    const QString folder = withSeparator(folderIn);
    const QString work = withSeparator(source.dataDir) + QStringLiteral(".sicherung-") +
                         QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('/');
    // Deletes the work folder on every way out. RestoreDatabase reads from it, so this object must
    // outlive that call.
    struct RemoveWork {
        QString dir;
        ~RemoveWork() { QDir(dir).removeRecursively(); }
    } removeWork{work};
    int error = 0;
    if (!MakePrivateFolder(work, &error)) {
        outcome.result =
            failure(QStringLiteral("Die Sicherung kann nicht ausgepackt werden!"), work, SystemCauseText(error));
        return outcome;
    }
    // The snapshot is unpacked and checked before anything changes.
    SnapshotManifest m;
    // Unpacked under the logbook's usual file name, since RestoreDatabase gets only the folder and
    // not a file.
    outcome.result = ExtractSnapshotLogbook(archive, work + LogbookFileName(), &m);
    if (!outcome.result)
        return outcome;
    // Looks only whether all pictures are there, so that an incomplete snapshot is refused before
    // the first change. Their content is checked later, when each is copied back.
    for (const SnapshotPicture& p : m.pictures) {
        if (!QFileInfo(folder + p.stored).isFile()) {
            outcome.result = failure(QStringLiteral("Die Sicherung ist unvollständig!"), folder + p.stored,
                                     QStringLiteral("Die gesicherte Karte zu %1 fehlt.").arg(quoted(p.link)));
            return outcome;
        }
    }

    // The state of now becomes a snapshot of its own, so the restore can be
    // undone; nothing is pruned meanwhile (it could take what is restored).
    SnapshotRetention keepAll;
    // With this limit SnapshotsToRemove keeps every archive in the list, and so the pictures they
    // name stay in the store too.
    keepAll.keepLast = INT_MAX;
    const SnapshotOutcome kept =
        MakeSnapshot(source, folder, QStringLiteral("Vor der Wiederherstellung"), keepAll, now, control);
    // A busy folder and a cancel both come with an Ok result, so they are tested separately.
    // Without a finished copy of the present state nothing is restored.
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
    // logbook names the new place.
    QHash<QString, QString> moved;
    // The live logbook is still untouched in this loop. If a picture fails, the function returns
    // and the old logbook stays in use; pictures already placed remain, having overwritten
    // nothing.
    for (const SnapshotPicture& p : m.pictures) {
        QString placed;
        outcome.result = RestoreSnapshotPicture(folder, m, p, source.qslCardsDir, &placed);
        if (!outcome.result)
            return outcome;
        ++outcome.picturesPlaced;
        // With an absolute card folder a relative link always counts as moved, since the place
        // returned is absolute.
        if (placed != p.link) {
            moved.insert(p.link, placed);
            ++outcome.picturesMoved;
        }
    }
    if (!moved.isEmpty()) {
        // The links are changed in the unpacked copy, not in the live logbook. The handle belongs
        // to this block, so the connection is closed before RestoreDatabase takes the file.
        SqliteHandle h;
        int rc = sqlite3_open_v2(QFile::encodeName(work + LogbookFileName()).constData(), &h.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(h.db, "BEGIN", nullptr, nullptr, nullptr);
        // All changes form one transaction. On an error COMMIT is not reached, closing the
        // connection rolls back, and the copy is thrown away with the work folder.
        for (auto it = moved.cbegin(); rc == SQLITE_OK && it != moved.cend(); ++it) {
            // Front and back are updated separately because one contact can have a moved picture
            // on one side only. The comparison is exact and covers every row that names the old
            // place.
            for (const char* sql :
                 {"UPDATE Cards SET Front = ?2 WHERE Front = ?1", "UPDATE Cards SET Back = ?2 WHERE Back = ?1"}) {
                sqlite3_stmt* st = nullptr;
                rc = sqlite3_prepare_v2(h.db, sql, -1, &st, nullptr);
                const QByteArray from = it.key().toUtf8();
                const QByteArray to = it.value().toUtf8();
                if (rc == SQLITE_OK) {
                    sqlite3_bind_text(st, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(st, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
                    rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(h.db);
                }
                sqlite3_finalize(st);
                if (rc != SQLITE_OK)
                    break;
            }
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(h.db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            outcome.result = failure(QStringLiteral("Die Verweise auf die Karten konnten nicht angepasst werden!"),
                                     work + LogbookFileName(), QString::fromUtf8(sqlite3_errstr(rc)));
            return outcome;
        }
    }

    // The first step that changes the live logbook, and so the last one: unpacking, the saved
    // present state, the pictures and the links must all have succeeded before.
    outcome.result = RestoreDatabase(logbook, source.dataDir, work);
    if (outcome.result)
        qCInfo(lcBackup) << "snapshot: restored" << archive << "kept the state before as" << outcome.keptAs;
    return outcome;
}
