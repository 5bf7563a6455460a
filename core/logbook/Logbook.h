#pragma once
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// A failed statement. It carries the engine's own text and never leaves
// core: the operation that ran the statement catches it (GuardDb) and
// returns a failed Result with a German sentence in front of that text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, int code = 0, const QString& fileName = QString());
    QString text() const { return m_text; }
    // The engine's result code (extended), 0 where none is known.
    int code() const { return m_code; }
    // What the user reads after "what failed": a German sentence for the
    // common codes (naming the logbook file and the next step), with the
    // engine's own words in brackets.
    QString reason() const;

private:
    QString m_text;
    int m_code = 0;
    QString m_fileName;
};

// Where a test can make the engine fail on demand, as a full disk, a
// damaged file or a vanished stick would.
enum class DbStep {
    OpenReader, // a second connection for another thread
    Prepare,    // a statement is prepared
    Step,       // a statement runs or reads its next row
};
// Returns 0 to go on, or the engine's result code to fail with (SQLITE_FULL,
// SQLITE_IOERR_WRITE, …). `sql` is the statement's text; `reader` tells a
// second connection's statements from the logbook's own. It may be called
// from the reader's thread.
using DbFailureHook = std::function<int(DbStep step, const QByteArray& sql, bool reader)>;

// One engine handle with the failure hook: the logbook's own connection or
// a reader's.
class DbConnection {
public:
    DbConnection() = default;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    bool isOpen() const { return m_db != nullptr; }
    QString fileName() const { return m_fileName; }
    bool isReader() const { return m_reader; }
    // Throws DbError when the hook asks this step to fail.
    void failIfAsked(DbStep step, const QByteArray& sql) const;
    // The engine's last error on this connection, as a DbError.
    DbError lastError() const;
    DbError errorFor(int code) const;

protected:
    ~DbConnection() = default;
    sqlite3* m_db = nullptr;
    QString m_fileName;
    bool m_reader = false;
    std::shared_ptr<const DbFailureHook> m_hook;
};

// A second connection of its own to the logbook file, read-only, for a
// reader on another thread (a connection serves one thread at a time).
class LogbookReader : public DbConnection {
public:
    ~LogbookReader();

private:
    friend class Logbook;
    LogbookReader() = default;
};

// The logbook file and its one connection. The application owns it and
// hands it to the windows that read or write contacts; nothing reaches the
// database another way. A closed logbook stays closed: its statements fail
// with a German sentence, and it never creates a file unless `open` is told
// to make a new logbook.
class Logbook : public DbConnection {
public:
    enum class OpenMode {
        Existing, // the file must be there
        CreateNew // a missing file is created (mode 0600) with the tables
    };

    Logbook() = default;
    ~Logbook();

    // Opens the file and creates the missing tables, but only in an empty
    // file or a Kalvo logbook: a file with tables of somebody else's is
    // refused untouched, and so is a link at the file's or its journal's
    // name. A logbook of a newer schema version (PRAGMA user_version) is
    // opened, and left as it is, only with `acceptNewer`; otherwise the call
    // fails and puts that version into `newerVersion`. An open logbook is
    // closed first.
    Result open(const QString& fileName, OpenMode mode, bool acceptNewer = false, int* newerVersion = nullptr);
    // Opens the last file again (never creating it), after close().
    Result reopen();
    void close();

    // Brings the logbook up to date, one numbered step per schema version.
    Result upgrade();
    // The schema version (PRAGMA user_version); -1 when unreadable.
    int version();
    // True while a transaction is open (a reader would not see its rows).
    bool inTransaction() const;

    // A read-only second connection to the same file; throws DbError.
    std::unique_ptr<LogbookReader> openReader() const;

    // Installs the test's failure hook (an empty one removes it); readers
    // opened afterwards share it.
    void setFailureHook(DbFailureHook hook);

private:
    Result openFile(const QString& fileName, bool create, bool acceptNewer, int* newerVersion);
};

// True when the logbook file can be read but not written (a file or folder
// without write permission): the start says so before the first save fails.
bool LogbookIsReadOnly(const QString& fileName);

// Shows a busy indicator for its lifetime through the seam the application
// installs (core has no cursor of its own); nothing when none is installed.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    using Indicator = void (*)(bool busy);
    static void SetIndicator(Indicator indicator);

private:
    bool m_active = false;
};

// One prepared statement with bound values, freed with the object.
// A null QString is bound as an empty text (the logbook stores empty texts,
// not NULL); pass QVariant() for a real NULL. Integers come back as
// qlonglong, texts as QString, NULL as a null QString variant.
class Query {
public:
    Query(const DbConnection& db, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(const QVariant& value);
    void exec(); // throws DbError
    // The next row; false at the end. An engine error while stepping throws
    // DbError, so that it is never taken for "no more rows".
    bool next();
    QVariant value(const char* column) const;
    QVariant value(int index) const;
    QString text(const char* column) const { return value(column).toString(); }
    int numRowsAffected() const { return m_changes; }
    int columnCount() const;
    QString columnName(int index) const;

private:
    void prepare();
    bool step();

    const DbConnection& m_db;
    QByteArray m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    int m_bound = 0;
    bool m_prepared = false;
    bool m_pending = false; // exec() read the first row already
    bool m_done = false;
    int m_changes = 0;
};

// Runs a statement with its values; throws DbError.
void Execute(const DbConnection& db, const QString& sql, const QVariantList& values = {});

// Runs `body`, whose statements may throw DbError; returns Ok, or a failed
// result saying `what` failed, with the engine's text after it.
template <class Body> Result GuardDb(const QString& what, Body&& body)
{
    try {
        body();
        return Result::Ok();
    } catch (const DbError& e) {
        return Result::Fail(WithReason(what, e.reason()));
    }
}

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(const Logbook& db);
    ~Transaction();
    void commit(); // throws DbError
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    const Logbook& m_db;
    bool m_open = false;
};

// Next free identifier of a table: prefix and number, at least six digits
// (FormatID). Engine errors throw DbError.
QString GetNextID(Logbook& db, const QString& prefix, const QString& table, const QString& keyColumn);

// The search text for a LIKE pattern with ESCAPE '\': "%", "_" and "\"
// match only themselves.
QString escapeLikePattern(const QString& text);
