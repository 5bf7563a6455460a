#include "SingleInstance.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString SingleInstance::lockPath(const QString& logbookFile)
{
    return logbookFile + QStringLiteral(".lock");
}

namespace {
// Opens our own regular lock file; never a link, never somebody else's file.
int openLockFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}
} // namespace

SingleInstance::SingleInstance(const QString& lockFile)
{
    if (lockFile.isEmpty()) {
        // No data folder: the start goes on and reports that itself.
        m_acquired = true;
        return;
    }
    const QByteArray native = QFile::encodeName(lockFile);
    m_fd = openLockFile(native);
    if (m_fd < 0) {
        // A link, a leftover we may not open, or another owner's file in our
        // folder: the name is removed (a link goes, never its target).
        ::unlink(native.constData());
        m_fd = openLockFile(native);
    }
    if (m_fd < 0) {
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0) {
            // A folder or another user's file holds the name: running without
            // the guard would let two windows change one logbook.
            m_refusal = QStringLiteral("An der Stelle der Startsperre „%1“ liegt ein Ordner oder eine Datei, die "
                                       "nicht von Kalvo stammt.\r\n\r\nOhne diese Sperre könnten zwei Fenster "
                                       "dasselbe Logbuch ändern; Kalvo startet deshalb nicht. Entfernen oder "
                                       "verschieben Sie es und starten Sie Kalvo erneut.")
                            .arg(lockFile);
            m_acquired = false;
            return;
        }
        // Nothing there and none can be made (a read-only folder): a start
        // must not fail on that.
        m_acquired = true;
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK: a running copy holds it.
        ::close(m_fd);
        m_fd = -1;
        m_acquired = false;
        return;
    }
    m_acquired = true;
    // The owner's process number, for a person looking at the file.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(m_fd, 0) == 0 && ::write(m_fd, pid.constData(), size_t(pid.size())) < 0)
        errno = 0;
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock; the file may stay
}
