/*
 * Keeps card pictures in a folder beside the snapshots, each file named after the SHA-256 of its
 * contents, so equal pictures with the same extension share one file. open() checks that folder
 * and holds its descriptor in m_fd; adding, pruning and clearing leftovers work relative to it, so
 * the store has to be open first. add() writes under a temporary name, moves the finished copy to
 * its checksum name and reads it back. openStored() can also read from the older folder, whose
 * pictures adoptLegacy() moves over. The small name and ownership tests decide which entries may
 * be read, replaced or deleted.
 */
#include "SnapshotStore.h"

#include "SafeFiles.h"
#include "SnapshotArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snapshot {

namespace {

// open() tests only that this file is there as a regular file of the user's; it does not read the
// text, which is for people who look into the folder.
const char* const kMark = ".kalvo-ablage";
const QByteArray kMarkText = QByteArrayLiteral("Kartenablage der automatischen Sicherungen von Kalvo.\n"
                                               "Die Dateien hier heißen nach ihrer Prüfsumme; bitte nichts "
                                               "von Hand ändern.\n");

// The extensions a card picture is stored with; any other is dropped.
const QStringList kPictureSuffixes{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("png")};

// The first group holds the two leading digits, which callers compare with the subfolder's name;
// with the second group they make the 64 digits of a SHA-256. The extensions here must stay in
// step with kPictureSuffixes, or prune() would no longer recognise files that storedName() names.
const QRegularExpression& pictureName()
{
    static const QRegularExpression re(QStringLiteral("^([0-9a-f]{2})([0-9a-f]{62})(\\.(bmp|jpg|jpeg|png))?$"));
    return re;
}

// QUuid's Id128 form is 32 hex digits without braces or hyphens, which is how add() builds its
// temporary names.
const QRegularExpression& partName()
{
    static const QRegularExpression re(QStringLiteral("^\\.teil-[0-9a-f]{32}$"));
    return re;
}

QByteArray native(const QString& name)
{
    return QFile::encodeName(name);
}

// O_NOFOLLOW guards only the last part of a path, and a trailing slash would make a link there
// resolve after all, so callers pass the name without one.
int openFolderAt(int parent, const QByteArray& name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The entries of an open folder, read through a copy of its descriptor.
QList<QByteArray> entries(int fd)
{
    QList<QByteArray> names;
    // The copy shares its read position with `fd`, so the listing is rewound before reading;
    // otherwise a second call on the same folder would start at the end and find nothing. A
    // failure here gives an empty list, which callers treat as nothing to do.
    const int copy = ::dup(fd);
    if (copy < 0)
        return names;
    // On success the stream owns the copy and closedir() closes it; on failure the copy has to be
    // closed by hand. The caller's `fd` stays open either way.
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
}

} // namespace

// Asks the open descriptor and not a path, so the answer holds for the very folder that is used
// afterwards. A negative `fd` gives false, so a failed open can be passed straight in.
bool ownedFolder(int fd)
{
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool ownedFile(int dirFd, const char* name)
{
    struct stat st {};
    return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

QString storeName()
{
    return QStringLiteral("Kalvo-Kartenablage/");
}

QString legacyStoreName()
{
    return QStringLiteral("Karten/");
}

// The extension is compared in lower case: a link "scan.JPG" with a checksum starting 3f gives
// "Kalvo-Kartenablage/3f/3f….jpg", while "scan.tiff" gives the same name without an extension.
QString storedName(const QString& sha, const QString& link)
{
    const QString suffix = QFileInfo(link).suffix().toLower();
    return storeName() + sha.left(2) + QLatin1Char('/') + sha +
           (kPictureSuffixes.contains(suffix) ? QLatin1Char('.') + suffix : QString());
}

bool isStoredName(const QString& stored, bool legacy)
{
    const QString prefix = legacy ? legacyStoreName() : storeName();
    if (!stored.startsWith(prefix))
        return false;
    const QString rest = stored.mid(prefix.size());
    // For "Kalvo-Kartenablage/3f/3f….jpg" the rest is "3f/3f….jpg": the slash stands at index 2
    // and the file name starts at 3. The file must begin with the digits of its subfolder, so a
    // name filed under the wrong one is refused.
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash != 2)
        return false;
    const QString file = rest.mid(3);
    if (legacy) {
        // Earlier versions kept any extension of letters and digits.
        static const QRegularExpression old(QStringLiteral("^[0-9a-f]{64}(\\.[a-z0-9]{1,16})?$"));
        return old.match(file).hasMatch() && file.startsWith(rest.left(2));
    }
    const QRegularExpressionMatch m = pictureName().match(file);
    return m.hasMatch() && m.captured(1) == rest.left(2);
}

// The folder may come with or without its trailing slash; m_folder ends in one either way, so
// names can simply be appended. Nothing is opened yet.
PictureStore::PictureStore(const QString& folder)
    : m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
}

PictureStore::~PictureStore()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString PictureStore::path() const
{
    return m_folder + storeName();
}

// Calling it again on an open store does nothing. m_fd is set only after all checks have passed,
// so a refused folder leaves the store closed.
bool PictureStore::open(bool create, QString* reason)
{
    if (m_fd >= 0)
        return true;
    // The trailing slash is cut off so that a link in the store's place is refused instead of
    // followed.
    const QByteArray dir = native(path().chopped(1));
    int fd = openFolderAt(AT_FDCWD, dir);
    bool made = false;
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST is no failure here: the folder appeared in the meantime, and opening it again
        // shows whether it can be used.
        if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) {
            *reason = SystemCauseText(errno);
            return false;
        }
        made = true;
        fd = openFolderAt(AT_FDCWD, dir);
    }
    if (fd < 0) {
        if (errno == ENOENT)
            *reason = QStringLiteral("Die Kartenablage ist nicht vorhanden.");
        else if (errno == ELOOP || errno == ENOTDIR)
            *reason = QStringLiteral("An der Stelle der Kartenablage liegt eine Verknüpfung oder eine Datei; "
                                     "Kalvo benutzt sie nicht und lässt sie unverändert.");
        else
            *reason = SystemCauseText(errno);
        return false;
    }
    // Closes the descriptor on each early return below.
    Fd guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        *reason = QStringLiteral("Der Ordner der Kartenablage gehört einem anderen Benutzer; Kalvo benutzt ihn "
                                 "nicht.");
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *reason = QStringLiteral("In den Ordner der Kartenablage dürfen auch andere Benutzer schreiben; Kalvo "
                                 "benutzt ihn nicht.");
        return false;
    }
    // The mark is written only into a folder made in this call. One that was already there must
    // carry it, so a user's own folder of the same name is not taken over.
    if (made) {
        const int mark = ::openat(fd, kMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        int error = 0;
        const bool written =
            mark >= 0 && ::write(mark, kMarkText.constData(), size_t(kMarkText.size())) == ssize_t(kMarkText.size());
        // Saved before close(), which may change errno.
        if (!written)
            error = errno;
        if (mark >= 0)
            ::close(mark);
        if (!written) {
            *reason = SystemCauseText(error);
            return false;
        }
    } else if (!ownedFile(fd, kMark)) {
        *reason = QStringLiteral("Ein Ordner dieses Namens ist vorhanden, wurde aber nicht von Kalvo angelegt; "
                                 "Kalvo verändert ihn nicht. Benennen Sie ihn um oder wählen Sie einen anderen "
                                 "Sicherungsordner.");
        return false;
    }
    // Ownership passes from the guard to m_fd; without clearing the guard, the descriptor would be
    // closed on return.
    m_fd = fd;
    guard.fd = -1;
    return true;
}

// Returns a descriptor the caller must close, or -1 with errno set, which add() reports as its
// cause. With `create` a missing subfolder is made first.
int PictureStore::subfolder(int parent, const QString& name, bool create) const
{
    const QByteArray n = native(name);
    int fd = openFolderAt(parent, n);
    if (fd < 0 && errno == ENOENT && create) {
        if (::mkdirat(parent, n.constData(), 0700) != 0 && errno != EEXIST)
            return -1;
        fd = openFolderAt(parent, n);
    }
    if (fd >= 0 && !ownedFolder(fd)) {
        ::close(fd);
        // Set after close(), so that the caller sees this cause and not one that close() left
        // behind.
        errno = EPERM;
        return -1;
    }
    return fd;
}

int PictureStore::openStored(const SnapshotPicture& picture) const
{
    // Takes a name relative to a store, such as "3f/3f….jpg", and serves both the new and the old
    // store, as they share this layout.
    const auto openIn = [this](int storeFd, const QString& relative) {
        const qsizetype slash = relative.indexOf(QLatin1Char('/'));
        Fd sub(subfolder(storeFd, relative.left(slash), false));
        if (sub.fd < 0)
            return -1;
        const QByteArray name = native(relative.mid(slash + 1));
        if (!ownedFile(sub.fd, name.constData()))
            return -1;
        // O_NONBLOCK keeps the open from waiting should the entry have become a pipe since the
        // check.
        return ::openat(sub.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    };
    // The new store comes first; if it is closed or lacks the picture, the old one is tried. An
    // empty or malformed legacy name ends the search with -1.
    if (m_fd >= 0 && isStoredName(picture.stored)) {
        const int fd = openIn(m_fd, picture.stored.mid(storeName().size()));
        if (fd >= 0)
            return fd;
    }
    if (!isStoredName(picture.legacyStored, true))
        return -1;
    Fd legacy(openFolderAt(AT_FDCWD, native(m_folder + legacyStoreName().chopped(1))));
    struct stat st {};
    if (legacy.fd < 0 || ::fstat(legacy.fd, &st) != 0 || st.st_uid != ::geteuid())
        return -1;
    return openIn(legacy.fd, picture.legacyStored.mid(legacyStoreName().size()));
}

qint64 PictureStore::storedSize(const QString& stored) const
{
    // Only the new name is filled in, so the old store is not searched: a picture that lies only
    // there gives -1, and storePictures() then copies it anew.
    SnapshotPicture p;
    p.stored = stored;
    Fd fd(openStored(p));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool PictureStore::add(int in, const QString& link, SnapshotPicture* p, bool* copied, int* error, QString* failedAt,
                       const SnapshotControl& control, const std::function<void(qint64)>& advanced)
{
    *copied = false;
    *error = 0;
    // The final name depends on the checksum, which is known only once everything is read, so the
    // copy starts under a temporary name. That name lies inside the store, so the later move is a
    // plain rename.
    const QByteArray temp = ".teil-" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    *failedAt = path() + QString::fromLatin1(temp);
    const int out = ::openat(m_fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = errno;
        return false;
    }
    const bool ok = copyHashing(in, out, &p->sha256, &p->size, error, control, advanced, false);
    // Some file systems report a write error only on close, so a failure here also counts as a
    // failed copy.
    if (::close(out) != 0 && ok)
        *error = errno;
    if (!ok || *error) {
        ::unlinkat(m_fd, temp.constData(), 0);
        return false;
    }
    p->stored = storedName(p->sha256, link);
    // "3f/3f….jpg" splits into the subfolder, its first two characters, and the file name from
    // index 3.
    const QString relative = p->stored.mid(storeName().size());
    const QByteArray name = native(relative.mid(3));
    *failedAt = m_folder + p->stored;
    Fd sub(subfolder(m_fd, relative.left(2), true));
    if (sub.fd < 0) {
        *error = errno;
        *failedAt = path() + relative.left(2);
        ::unlinkat(m_fd, temp.constData(), 0);
        return false;
    }
    struct stat st {};
    const bool present = ::fstatat(sub.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // The rename below would replace whatever has this name, so an entry that is no regular file
    // of the user's has to be caught first.
    if (present && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        // Not ours: it stays, and the picture cannot be stored.
        *error = EEXIST;
        ::unlinkat(m_fd, temp.constData(), 0);
        return false;
    }
    // Equal size alone proves nothing, so the stored file is hashed again. If it matches, the
    // temporary copy goes and `copied` stays false.
    if (present && st.st_size == p->size) {
        Fd have(::openat(sub.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        QString sha;
        if (have.fd >= 0 && hashFd(have.fd, &sha, nullptr, p->size) && sha == p->sha256) {
            ::unlinkat(m_fd, temp.constData(), 0);
            return true;
        }
    }
    // A stored file with other contents is damaged: the new copy takes its
    // place in one step.
    if (::renameat(m_fd, temp.constData(), sub.fd, name.constData()) != 0) {
        *error = errno;
        ::unlinkat(m_fd, temp.constData(), 0);
        return false;
    }
    // What reached the store is read back before a snapshot names it.
    Fd back(::openat(sub.fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    QString again;
    // A copy that does not read back with the same checksum is deleted, so that later snapshots do
    // not find it by name and size. EIO tells storePictures() which message to show.
    if (back.fd < 0 || !hashFd(back.fd, &again, nullptr, p->size) || again != p->sha256) {
        ::unlinkat(sub.fd, name.constData(), 0);
        *error = EIO;
        return false;
    }
    *copied = true;
    return true;
}

// `named` must cover each kept snapshot, since a picture absent from it is deleted. The names are
// full ones with the store's prefix, as the manifests hold them. On a store that is not open,
// entries() is empty and nothing happens.
int PictureStore::prune(const QSet<QString>& named)
{
    int removed = 0;
    for (const QByteArray& two : entries(m_fd)) {
        static const QRegularExpression hex2(QStringLiteral("^[0-9a-f]{2}$"));
        const QString twoName = QString::fromLatin1(two);
        if (!hex2.match(twoName).hasMatch())
            continue;
        Fd sub(subfolder(m_fd, twoName, false));
        if (sub.fd < 0)
            continue;
        for (const QByteArray& file : entries(sub.fd)) {
            const QString name = QString::fromUtf8(file);
            const QRegularExpressionMatch m = pictureName().match(name);
            const bool leftover = partName().match(name).hasMatch();
            // Files whose names do not have the store's form, or which lie in the wrong subfolder,
            // are passed over. Leftover temporary files are deleted but not counted.
            if (!leftover && (!m.hasMatch() || m.captured(1) != twoName))
                continue;
            if (!leftover && named.contains(storeName() + twoName + QLatin1Char('/') + name))
                continue;
            if (ownedFile(sub.fd, file.constData()) && ::unlinkat(sub.fd, file.constData(), 0) == 0 && !leftover)
                ++removed;
        }
        // Only an empty folder goes.
        ::unlinkat(m_fd, two.constData(), AT_REMOVEDIR);
    }
    return removed;
}

// Looks only at the store's top level, where add() puts its temporary files. A copy still being
// written looks the same as a leftover, so call it only while no other add() can run; MakeSnapshot
// holds the folder lock for this.
void PictureStore::removeLeftovers()
{
    for (const QByteArray& file : entries(m_fd))
        if (partName().match(QString::fromLatin1(file)).hasMatch() && ownedFile(m_fd, file.constData()))
            ::unlinkat(m_fd, file.constData(), 0);
}

// `named` may list a picture several times, once per snapshot that uses it: the first entry moves
// the file, and the later ones no longer find it in the old place.
int PictureStore::adoptLegacy(const QList<SnapshotPicture>& named)
{
    Fd legacy(openFolderAt(AT_FDCWD, native(m_folder + legacyStoreName().chopped(1))));
    struct stat st {};
    if (legacy.fd < 0 || ::fstat(legacy.fd, &st) != 0 || st.st_uid != ::geteuid())
        return 0;
    int moved = 0;
    QSet<QString> subfolders;
    for (const SnapshotPicture& p : named) {
        if (!isStoredName(p.legacyStored, true) || !isStoredName(p.stored))
            continue;
        const QString oldRelative = p.legacyStored.mid(legacyStoreName().size());
        const QString newRelative = p.stored.mid(storeName().size());
        // Noted before the checks below, so that a subfolder emptied by an earlier, interrupted
        // move is cleared away too.
        subfolders.insert(oldRelative.left(2));
        Fd from(subfolder(legacy.fd, oldRelative.left(2), false));
        const QByteArray oldName = native(oldRelative.mid(3));
        if (from.fd < 0 || !ownedFile(from.fd, oldName.constData()))
            continue;
        Fd to(subfolder(m_fd, newRelative.left(2), true));
        const QByteArray newName = native(newRelative.mid(3));
        struct stat there {};
        // A rename would replace a file already stored under the new name, so in that case the old
        // one stays where it is.
        if (to.fd < 0 || ::fstatat(to.fd, newName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (::renameat(from.fd, oldName.constData(), to.fd, newName.constData()) == 0)
            ++moved;
    }
    // Cut-off copies of earlier versions, then the folders if empty.
    for (const QByteArray& file : entries(legacy.fd))
        if (partName().match(QString::fromLatin1(file)).hasMatch() && ownedFile(legacy.fd, file.constData()))
            ::unlinkat(legacy.fd, file.constData(), 0);
    // AT_REMOVEDIR fails on a folder that still holds something, so no separate test for emptiness
    // is needed.
    for (const QString& two : subfolders)
        ::unlinkat(legacy.fd, native(two).constData(), AT_REMOVEDIR);
    // The old store itself goes only when empty and private as this program
    // made it: a user's own "Karten" folder stays.
    if ((st.st_mode & 077) == 0)
        ::unlinkat(AT_FDCWD, native(m_folder + legacyStoreName().chopped(1)).constData(), AT_REMOVEDIR);
    return moved;
}

} // namespace snapshot
