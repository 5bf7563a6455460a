#pragma once
#include <QString>

#include <sys/types.h>

// File steps for the logbook and its backups that never follow a link
// planted at a name we write, keep the user's file modes, and reach the
// disk before the next step counts on them.

// The German cause of a failed system call (errno), with the next step
// where there is one: "Auf dem Datenträger ist kein Platz mehr frei. Geben
// Sie Speicherplatz frei." An unknown number gives the system's own text.
QString SystemCauseText(int error);

// Creates the folder and every missing parent, each new one with mode 0700
// (folders that exist keep theirs). On failure `error` holds errno.
bool MakePrivateFolder(const QString& dir, int* error = nullptr);

// The permission bits of an existing file, or `fallback` when there is none.
mode_t FileModeOr(const QString& path, mode_t fallback);

// Removes whatever is at `path` (a file or a link, never what a link points
// to) and creates a new empty file there with `mode`, refusing to follow a
// link that appears meanwhile. False with errno in `error` on failure.
bool CreateFreshFile(const QString& path, mode_t mode, int* error = nullptr);

// True when `path` is a symbolic link (dangling or not).
bool IsLink(const QString& path);

// Flushes a file's or a folder's contents to the disk.
bool SyncPath(const QString& path, int* error = nullptr);

// Puts `from` in the place of `to` in one step (the old `to`, if any, stays
// until that step has happened) and makes the change durable by syncing
// the folder. A link at `to` is replaced, not followed.
bool ReplaceFile(const QString& from, const QString& to, int* error = nullptr);

// Removes a file or link if present; the journal beside a logbook too.
void RemoveFileAndJournal(const QString& path);

// An open file descriptor, closed when its owner goes.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f)
        : fd(f)
    {
    }
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Hands the descriptor on; this owner no longer closes it.
    int take()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// The folder with one trailing "/".
QString WithSeparator(const QString& dir);
// True when anything is at `path`: a file, a folder, a dangling link.
bool ExistsAtAll(const QString& path);
// The first free name "<base>", "<base>1", "<base>2", ...
QString FreeName(const QString& base);
