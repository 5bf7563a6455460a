#pragma once
#include "Snapshots.h"

#include <QSet>
#include <QString>
#include <functional>

// The picture store of a snapshot folder: "Kalvo-Kartenablage/3f/3f….jpg",
// each picture once under its SHA-256. The store is a folder this program
// made (its mark ".kalvo-ablage" inside, owned by the user, writable by
// nobody else); a folder of that name without the mark, a link, another
// user's folder or one that others may write to is never used. Inside it,
// only regular files of the user's whose names have the store's own form
// are ever removed or replaced, and every step goes from the store's open
// folder without following a link.
namespace snapshot {

// "Kalvo-Kartenablage/", and "Karten/" where versions up to 1.4 kept it.
QString storeName();
QString legacyStoreName();
// "Kalvo-Kartenablage/3f/3f….jpg": the name a picture is stored under.
QString storedName(const QString& sha, const QString& link);
// Whether `stored` (relative to the snapshot folder) has the form of
// storedName, in the store or in the old one.
bool isStoredName(const QString& stored, bool legacy = false);

class PictureStore {
public:
    explicit PictureStore(const QString& folder);
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // Opens the store; with `create`, makes it when missing. False, with the
    // German cause in `reason`, when the folder of that name is not one this
    // program made for itself.
    bool open(bool create, QString* reason);
    bool isOpen() const { return m_fd >= 0; }
    QString path() const;

    // Opens a stored picture for reading (the old store as well, for
    // snapshots of earlier versions): only a regular file of the user's.
    // -1 when there is none.
    int openStored(const SnapshotPicture& picture) const;
    // The size of a stored picture in the store; -1 when it is not there.
    qint64 storedSize(const QString& stored) const;

    // Copies the picture from the open file `in` into the store and reads
    // it back; `p` gets its checksum, size and stored name, `copied` whether
    // it was new. On failure `error` holds errno and `failedAt` the file.
    bool add(int in, const QString& link, SnapshotPicture* p, bool* copied, int* error, QString* failedAt,
             const SnapshotControl& control, const std::function<void(qint64)>& advanced);

    // Removes the stored pictures that `named` does not list and what cut
    // off copies left; never anything else. Returns how many went.
    int prune(const QSet<QString>& named);
    // Removes what cut-off copies left ("…/.teil-<id>").
    void removeLeftovers();
    // Moves the pictures of the old store that `named` lists into this one;
    // the old store's folders go when nothing else is left in them.
    int adoptLegacy(const QList<SnapshotPicture>& named);

private:
    int subfolder(int parent, const QString& name, bool create) const;

    QString m_folder;
    int m_fd = -1;
};

// Whether what `fd` refers to (or, with a name, the entry of folder `dirFd`
// not followed) belongs to this user alone: a regular file or a folder of
// the user's that nobody else may write to.
bool ownedFile(int dirFd, const char* name);
bool ownedFolder(int fd);

} // namespace snapshot
