/*
 * Writes and reads zip archives through libarchive and computes SHA-256 sums through OpenSSL.
 * writeArchive builds a new file from source files and data in memory. readArchive walks through
 * an archive while the caller's callbacks decide what is skipped, read or kept; readManifest uses
 * it to fetch the table of contents and caches the result under a lock. copyHashing does the work
 * on plain files, and hashFd and hashFile lead to it. Copying and writing poll the cancel flag
 * between chunks, and a cancelled call returns false without giving a cause.
 */
#include "SnapshotArchive.h"

#include "Clock.h"
#include "SafeFiles.h"

#include <QDateTime>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snapshot {

namespace {

// 1,048,576 bytes. Besides the buffer size, this sets how often a cancel is noticed and progress
// is reported.
constexpr qint64 kChunk = 1 << 20;

struct ArchiveWriter {
    archive* a = archive_write_new();
    ~ArchiveWriter() { archive_write_free(a); }
};

struct ArchiveReader {
    archive* a = archive_read_new();
    ~ArchiveReader() { archive_read_free(a); }
};

QString archiveCause(archive* a)
{
    // A positive number is treated as a system error and worded as one. Otherwise libarchive's own
    // text is used, which may be null.
    const int e = archive_errno(a);
    if (e > 0)
        return SystemCauseText(e);
    const char* said = archive_error_string(a);
    return said ? QString::fromUtf8(said) : QStringLiteral("Unbekannter Fehler beim Schreiben des Archivs.");
}

QString tooLarge(const QString& name)
{
    return QStringLiteral("Der Eintrag „%1“ im Archiv ist größer, als das Inhaltsverzeichnis angibt; die Datei "
                          "stammt nicht aus einer vollständigen Sicherung dieses Programms.")
        .arg(name);
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped: if 400,000
// of 1,048,576 bytes are taken, the next call offers the remaining 648,576. A call that takes
// nothing sets no errno and is reported as a full disk.
bool writeAll(int fd, const char* data, qint64 n, int* error)
{
    for (qint64 written = 0; written < n;) {
        const ssize_t w = ::write(fd, data + written, size_t(n - written));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            *error = w < 0 ? errno : ENOSPC;
            return false;
        }
        written += w;
    }
    return true;
}

// Manifests read before, by file; a snapshot is never changed once it has
// its name, so the same file (inode, size and times) holds the same text.
struct ManifestKey {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtime = 0;
    // Both times are in nanoseconds. The change time also gives away a file whose modification
    // time was set back, because setting it counts as a change.
    qint64 ctime = 0;
    bool operator==(const ManifestKey& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime == o.mtime && ctime == o.ctime;
    }
};
// Held for the lookup and the insertion, not while an archive is read. Two threads may therefore
// read the same archive at once, and the later one simply stores its result over the other's.
std::mutex gManifestLock;
QHash<QString, QPair<ManifestKey, SnapshotManifest>> gManifests;
constexpr int kManifestCacheSize = 256;

bool keyOf(const QString& file, ManifestKey* key)
{
    struct stat st {};
    // lstat does not follow links, so a link gets no key and bypasses the cache; readArchive then
    // refuses to open it.
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *key = ManifestKey{st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    return true;
}

} // namespace

Sha256::Sha256()
    : m_ctx(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_ctx);
}

void Sha256::addData(QByteArrayView data)
{
    EVP_DigestUpdate(m_ctx, data.data(), size_t(data.size()));
}

// Finishes the digest, so call it once and add no data afterwards. The 32 bytes become 64
// lower-case hex digits.
QString Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(m_ctx, digest, &size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex());
}

QString Sha256::of(const QByteArray& data)
{
    Sha256 h;
    h.addData(data);
    return h.hex();
}

bool cancelled(const SnapshotControl& control)
{
    // Without a flag to look at, the work cannot be cancelled.
    return control.cancel && control.cancel->load();
}

// Hashes from the descriptor's current position, not from the start of the file. The output of -1
// makes copyHashing read without writing; `size` may be null, `sha` may not.
bool hashFd(int fd, QString* sha, qint64* size, qint64 limit, const SnapshotControl* control)
{
    static const SnapshotControl unbounded;
    qint64 total = 0;
    int error = 0;
    if (!copyHashing(fd, -1, sha, &total, &error, control ? *control : unbounded, {}, false, limit))
        return false;
    if (size)
        *size = total;
    return true;
}

bool hashFile(const QString& path, QString* sha, qint64* size, const SnapshotControl* control)
{
    Fd f;
    // O_NONBLOCK keeps the opening of a named pipe from waiting for a writer. The type is then
    // tested on the open descriptor, so it belongs to the very file that gets hashed.
    f.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return hashFd(f.fd, sha, size, -1, control);
}

// `sha` and `size` are set only on success. A false result with `error` at 0 means a cancel or an
// exceeded limit, not a system failure.
bool copyHashing(int in, int out, QString* sha, qint64* size, int* error, const SnapshotControl& control,
                 const std::function<void(qint64)>& advanced, bool sync, qint64 limit)
{
    *error = 0;
    Sha256 hash;
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (cancelled(control))
            return false;
        const ssize_t n = ::read(in, buffer.data(), size_t(kChunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        if (n == 0)
            break;
        total += n;
        // Tested before hashing and writing, so no byte of the chunk that crosses the limit is
        // passed on. With a limit of 10, a file of 10 bytes passes and one of 12 fails with
        // nothing written. A negative limit means none.
        if (limit >= 0 && total > limit)
            return false;
        hash.addData(QByteArrayView(buffer.constData(), n));
        if (out >= 0 && !writeAll(out, buffer.constData(), n, error))
            return false;
        if (advanced)
            advanced(n);
    }
    if (sync && out >= 0 && ::fsync(out) != 0) {
        *error = errno;
        return false;
    }
    *sha = hash.hex();
    *size = total;
    return true;
}

// The target must not exist yet. O_EXCL refuses an existing file, so the unlink after a failure
// removes only a file that this call created.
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
        // The writer must be gone before the descriptor is closed: freeing an archive that is
        // still open closes it, and that can write to the descriptor.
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
            // The size goes into the entry's header ahead of the data, so it has to be known here,
            // either from the bytes in memory or from the opened file.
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
            archive_entry_set_mtime(entry, Now().toSecsSinceEpoch(), 0);
            if (archive_write_header(w.a, entry) != ARCHIVE_OK) {
                *reason = archiveCause(w.a);
                ok = false;
            }
            archive_entry_free(entry);
            if (!ok)
                break;
            if (m.sourceFile.isEmpty()) {
                // Data in memory is written in one call and not reported to `advanced`, which
                // therefore counts bytes from source files only.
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
            // Needs `reason` to be empty on entry, since a text already in it would hide the
            // archive's cause. A cancel leaves it as it was.
            if (!ok && reason->isEmpty() && !cancelled(control))
                *reason = archiveCause(w.a);
        }
        // Closing writes the zip's central directory, so it can still fail after all the data went
        // through. It is done here because the destructor discards the result.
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

bool readArchive(const QString& file, const ArchiveRead& how, QString* reason)
{
    // A link or a device at a snapshot's name is nobody's snapshot.
    Fd in;
    in.fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *reason = SystemCauseText(in.fd < 0 ? errno : EINVAL);
        return false;
    }
    ArchiveReader r;
    // Zip is the one format enabled; any other kind of archive is refused.
    archive_read_support_format_zip(r.a);
    if (archive_read_open_fd(r.a, in.fd, size_t(kChunk)) != ARCHIVE_OK) {
        *reason = archiveCause(r.a);
        return false;
    }
    archive_entry* entry = nullptr;
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    for (;;) {
        const int rc = archive_read_next_header(r.a, &entry);
        if (rc == ARCHIVE_EOF)
            return true;
        if (rc != ARCHIVE_OK) {
            *reason = archiveCause(r.a);
            return false;
        }
        const char* utf8 = archive_entry_pathname_utf8(entry);
        // libarchive returns null when the name cannot be given as UTF-8; its raw bytes are then
        // read in the local encoding.
        const QString name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
        const Visit what = how.visit(name);
        // Stopping counts as success, so the caller has to keep track of whether it found what it
        // was looking for, as readManifest does.
        if (what == Visit::Stop)
            return true;
        if (what == Visit::Skip) {
            archive_read_data_skip(r.a);
            continue;
        }
        const qint64 limit = how.limit ? how.limit(name) : -1;
        const bool extract = how.extractFd >= 0 && !how.extractName.isEmpty() && name == how.extractName;
        // An entry is held in memory only with a limit from 0 to kManifestLimit. One without a
        // limit (-1) is not handed to `small`, however short it is.
        const bool keep = bool(how.small) && limit >= 0 && limit <= kManifestLimit;
        Sha256 hash;
        QByteArray whole;
        qint64 total = 0;
        for (;;) {
            const la_ssize_t n = archive_read_data(r.a, buffer.data(), size_t(kChunk));
            if (n < 0) {
                *reason = archiveCause(r.a);
                return false;
            }
            if (n == 0)
                break;
            total += n;
            // Counts the bytes as they are unpacked, so the size stated in the entry's own header
            // plays no part.
            if (limit >= 0 && total > limit) {
                *reason = tooLarge(name);
                return false;
            }
            hash.addData(QByteArrayView(buffer.constData(), n));
            if (keep)
                whole.append(buffer.constData(), n);
            int error = 0;
            // Bytes reach the descriptor while the entry is still being read. A later failure
            // leaves part of it there, so the output counts only once the call has returned true.
            if (extract && !writeAll(how.extractFd, buffer.constData(), n, &error)) {
                *reason = SystemCauseText(error);
                return false;
            }
        }
        if (extract && ::fsync(how.extractFd) != 0) {
            *reason = SystemCauseText(errno);
            return false;
        }
        if (how.sums)
            how.sums->insert(name, hash.hex());
        if (keep)
            how.small(name, whole);
    }
}

bool readManifest(const QString& archive, SnapshotManifest& out, QString* reason)
{
    ManifestKey key;
    // The key is taken before the archive is read. If the file is replaced in the meantime, the
    // stored key does not match at the next call and the archive is read again.
    const bool known = keyOf(archive, &key);
    if (known) {
        const std::lock_guard<std::mutex> guard(gManifestLock);
        const auto hit = gManifests.constFind(archive);
        if (hit != gManifests.cend() && hit->first == key) {
            out = hit->second;
            return true;
        }
    }
    bool found = false;
    bool read = false;
    QString why;
    ArchiveRead how;
    how.visit = [&](const QString& name) {
        // Once the manifest has been read, the walk ends at the next header and leaves the
        // remaining entries unread.
        if (read)
            return Visit::Stop;
        return name == SnapshotManifestName() ? Visit::Read : Visit::Skip;
    };
    // Needed for more than the bound: without a limit readArchive would not collect the entry and
    // `small` would not be called.
    how.limit = [](const QString&) { return kManifestLimit; };
    how.small = [&](const QString&, const QByteArray& data) {
        read = true;
        found = SnapshotManifest::fromJson(data, out, &why);
        if (!found && why.isEmpty())
            why = QStringLiteral("Das Inhaltsverzeichnis ist beschädigt.");
    };
    const bool ok = readArchive(archive, how, reason);
    // The archive was readable but gave no manifest. An empty `why` means that no such entry came
    // up, because a failed parse always leaves a text there.
    if (ok && !found && reason)
        *reason = why.isEmpty()
                      ? QStringLiteral("Das Archiv enthält kein Inhaltsverzeichnis „%1“.").arg(SnapshotManifestName())
                      : why;
    if (ok && found && known) {
        const std::lock_guard<std::mutex> guard(gManifestLock);
        // A full cache is emptied as a whole: with 256 manifests stored, the next insertion leaves
        // just the new one, and the others are read again when needed.
        if (gManifests.size() >= kManifestCacheSize)
            gManifests.clear();
        gManifests.insert(archive, qMakePair(key, out));
    }
    return ok && found;
}

} // namespace snapshot

void InitSnapshotLibraries()
{
    // Does OpenSSL's one-time setup at a moment the caller chooses, instead of during the first
    // real hash.
    OPENSSL_init_crypto(0, nullptr);
    // The digest itself is fetched once, too.
    snapshot::Sha256::of(QByteArray());
}
