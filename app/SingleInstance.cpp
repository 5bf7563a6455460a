#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString SingleInstance::lockPath(const QString& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

namespace {
int openLockFile(const QByteArray& path)
{
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}
} // namespace

SingleInstance::SingleInstance(const QString& name)
{
    const QString path = lockPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    m_fd = openLockFile(native);
    if (m_fd < 0) {
        // A leftover we may not open (another owner's rights): put it aside.
        ::unlink(native.constData());
        m_fd = openLockFile(native);
    }
    if (m_fd < 0) {
        // No lock can be had at all; a start must not fail on that.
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
