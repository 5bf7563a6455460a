#pragma once
#include <QString>

// Guards against a second running copy on the same logbook with a lock file
// beside it ("Kalvo.db.lock" in the user's own data folder), so the guard
// follows the logbook, whichever desktop session or runtime folder a copy
// starts from. The guard is the kernel's lock on that file, which ends with
// the process that holds it: a file left behind by a crashed copy, an empty
// one or one with garbage in it never blocks a start; only a running copy
// does. A link planted at the file's name is never followed.
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool acquired() const { return m_acquired; }
    // The lock file of a logbook file.
    static QString lockPath(const QString& logbookFile);

private:
    int m_fd = -1;
    bool m_acquired = false;
};
