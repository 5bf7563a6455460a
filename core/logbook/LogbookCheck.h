#pragma once
#include <QString>

struct sqlite3;

// What a file at the logbook's place, or offered as a backup, holds.
enum class LogbookState {
    Kalvo,       // Kalvo's tables (maybe of an older version) and nothing else
    Empty,       // a 0-byte file or a database without tables
    Foreign,     // a table Kalvo does not know, or one of Kalvo's without its key column
    NotDatabase, // not an SQLite file at all
    Damaged,     // the engine finds damaged pages
    Unreadable,  // cannot be opened or read (rights, missing, I/O)
};

struct LogbookCheck {
    LogbookState state = LogbookState::Unreadable;
    int engineCode = 0;         // the engine's result where it failed
    QString detail;             // the engine's words, or the foreign table's name
    int version = 0;            // PRAGMA user_version
    bool contactTables = false; // QSO, Transmitter, Receiver and Cards are all there
    bool sound() const { return state == LogbookState::Kalvo; }
};

// The schema version this program writes into PRAGMA user_version.
inline constexpr int kLogbookVersion = 3;

// Sorts the tables of an open connection into Kalvo, Empty or Foreign, and
// reads the version; a failing read gives Damaged, NotDatabase or
// Unreadable. Reads only.
LogbookCheck InspectLogbook(sqlite3* db);

// Opens the file read-only (never creating it, never following a link),
// runs the engine's consistency check and inspects its tables. A logbook
// to be restored must be sound and hold the contact tables.
LogbookCheck CheckLogbookFile(const QString& fileName);

// Why a file cannot serve as a logbook, in one German sentence that names
// the file: "Die Datei „…“ ist beschädigt (…)."
QString LogbookRefusalText(const LogbookCheck& check, const QString& fileName);

// Files above this size get the engine's quick check (every page read and
// checked, but indexes not matched against their tables) instead of the
// full one: at 64 MB, about 125,000 contacts, the full check takes 0.7 s,
// at 156 MB 2.2 s against 0.28 s (kalvo_bench_backup).
inline constexpr qint64 kFullCheckLimit = qint64(64) * 1024 * 1024;

// When a journal lies beside the file (its writer was cut off), opens it
// read-write, never creating it, so that the engine plays the journal back
// as any opening would; afterwards a read-only check sees the sound state.
void SettleJournal(const QString& fileName);
