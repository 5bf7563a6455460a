#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// Guards against a second running copy with a lock file named for "Kalvo" in
// the user's runtime folder. A lock left by a crashed copy is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name = QStringLiteral("Kalvo"));
    bool acquired() const { return m_acquired; }
    static QString lockPath(const QString& name);

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
