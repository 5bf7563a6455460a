#pragma once
#include <QString>

// Guards against a second running copy with a lock file named for "Kalvo" in
// the user's runtime folder. The guard is the kernel's lock on that file,
// which ends with the process that holds it: a file left behind by a crashed
// copy, an empty one or one with garbage in it never blocks a start; only a
// running copy does.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name = QStringLiteral("Kalvo"));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool acquired() const { return m_acquired; }
    static QString lockPath(const QString& name);

private:
    int m_fd = -1;
    bool m_acquired = false;
};
