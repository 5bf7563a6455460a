#pragma once
#include <QString>

// Guards against a second running copy on the same logbook with a lock file
// beside it ("Kalvo.db.lock" in the user's own data folder), so the guard
// follows the logbook, whichever desktop session or runtime folder a copy
// starts from. The guard is the kernel's lock on that file, which ends with
// the process that holds it: a file left behind by a crashed copy, an empty
// one or one with garbage in it never blocks a start; only a running copy
// does. A link planted at the file's name is never followed (it is
// replaced by the lock file); a folder or another user's file there makes
// the start refuse, never run unguarded.
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool acquired() const { return m_acquired; }
    // Why the start must not go on although no copy runs: something that is
    // not the lock file holds its name. Empty otherwise.
    QString refusal() const { return m_refusal; }
    // The lock file of a logbook file.
    static QString lockPath(const QString& logbookFile);

private:
    int m_fd = -1;
    bool m_acquired = false;
    QString m_refusal;
};
