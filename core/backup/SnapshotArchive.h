#pragma once
#include "Snapshots.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

struct evp_md_ctx_st;

// The reading and writing underneath the snapshots: checksums, copies that
// hash what they read, and the zip archive. A snapshot file may have been
// made by somebody else, so every member is read with a limit on what it
// may inflate to.
namespace snapshot {

// SHA-256 through libcrypto, which uses the processor's SHA instructions:
// four times as fast as a plain implementation, and gigabytes of scans are
// read through it.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void addData(QByteArrayView data);
    QString hex();
    static QString of(const QByteArray& data);

private:
    evp_md_ctx_st* m_ctx;
};

// The most a manifest may hold: it names every picture (a few hundred
// bytes each), so 32 MiB is over 100,000 pictures.
constexpr qint64 kManifestLimit = qint64(32) * 1024 * 1024;

bool cancelled(const SnapshotControl& control);

// Hashes what an open file descriptor holds from its start, at most
// `limit` bytes (-1: all); false when it cannot be read or holds more.
bool hashFd(int fd, QString* sha, qint64* size, qint64 limit = -1, const SnapshotControl* control = nullptr);
// Hashes a whole regular file, never through a link at its name.
bool hashFile(const QString& path, QString* sha, qint64* size = nullptr, const SnapshotControl* control = nullptr);

// Copies from `in` into `out` (both open; `out` -1 only hashes), hashing what it reads; at most
// `limit` bytes (-1: all), more is a failure. `sync` waits until it is on
// the disk. `error` holds errno on failure (0 for a cancel or a file
// longer than `limit`).
bool copyHashing(int in, int out, QString* sha, qint64* size, int* error, const SnapshotControl& control,
                 const std::function<void(qint64)>& advanced, bool sync, qint64 limit = -1);

struct ArchiveMember {
    QString name;
    QString sourceFile; // empty: `data`
    QByteArray data;
};

// Writes the members into a new zip file `target` (never through a link)
// and syncs it; on failure nothing is left at `target`.
bool writeArchive(const QString& target, const QList<ArchiveMember>& members, const SnapshotControl& control,
                  QString* reason, const std::function<void(qint64)>& advanced);

enum class Visit { Skip, Read, Stop };

// How readArchive treats the members it meets.
struct ArchiveRead {
    // What to do with a member, by its name.
    std::function<Visit(const QString&)> visit;
    // The most bytes the member may inflate to; reading stops at the first
    // byte beyond it and fails.
    std::function<qint64(const QString&)> limit;
    // Gets each member that was read, whole (so only for small members).
    std::function<void(const QString& name, const QByteArray& data)> small;
    // Gets the checksum of each member that was read.
    QHash<QString, QString>* sums = nullptr;
    // The member written into `extractFd` as it is read.
    QString extractName;
    int extractFd = -1;
};
bool readArchive(const QString& file, const ArchiveRead& how, QString* reason);

// Reads only the manifest, within kManifestLimit. A manifest read before
// from the same unchanged file is not read again.
bool readManifest(const QString& archive, SnapshotManifest& out, QString* reason);

} // namespace snapshot
