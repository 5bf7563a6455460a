#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

QString SingleInstance::lockPath(const QString& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& name)
    : m_lock(std::make_unique<QLockFile>(lockPath(name)))
{
    // The lock never goes stale by age while its owner lives; QLockFile
    // removes a lock whose process is gone.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}
