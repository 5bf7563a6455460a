#pragma once
#include "Result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

// A failed statement. It carries the engine's own text and never leaves
// core: the operation that ran the statement catches it (GuardDb) and
// returns a failed Result with a German sentence in front of that text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text, int code = 0);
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
};

extern const char* const kMainConnectionName; // "MainConnection"

// The seven creation statements, in order (with the TABs of the old files).
extern const char* const kCreateStatements[7];

struct UpgradeColumn {
    const char* table;
    const char* column;
    const char* type;
};
extern const UpgradeColumn kUpgradeColumns[9];

// Opens the main connection on `fileName` (creating the file, mode 0600,
// when `create` and there is none) and creates the missing tables, but only
// in an empty file or a Kalvo logbook: a file with tables of somebody else's
// is refused untouched, and so is a link at the file's or its journal's
// name. A logbook of a newer schema version (PRAGMA user_version) is opened,
// and left as it is, only with `acceptNewer`; otherwise the call fails and
// puts that version into `newerVersion`.
Result OpenMainConnection(const QString& fileName, bool create, bool acceptNewer = false, int* newerVersion = nullptr);
// The main connection; a closed one is opened again on DatabaseFileName,
// never creating it. When that fails it stays closed, and the statements run
// on it fail with the engine's text.
QSqlDatabase MainConnection();
void CloseMainConnection();
bool MainConnectionOpen();

// True when the logbook file can be read but not written (a file or folder
// without write permission): the start says so before the first save fails.
bool LogbookIsReadOnly(const QString& fileName);

// Brings an open logbook up to date, one numbered step per schema version
// (PRAGMA user_version): the missing tables, the columns that later
// versions added, and the indexes the overview and the editor look contacts
// up by (an older logbook simply gains them). A logbook of a newer version
// is left as it is.
Result UpgradeLogbook(QSqlDatabase db);
// The logbook's schema version (PRAGMA user_version); -1 when unreadable.
int LogbookVersion(QSqlDatabase db);

// The indexes UpgradeLogbook creates by contact; it also creates the index
// on the counter stations' call key (CallKeyIndexStatement).
extern const char* const kCreateIndexes[3];

struct sqlite3;
// The engine's own handle of an open connection, for the few reads that
// step through very many rows; nullptr when the connection is not open.
sqlite3* RawHandle(QSqlDatabase db);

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
// not NULL); pass QVariant() for a real NULL.
class Query {
public:
    Query(QSqlDatabase db, const QString& sql);
    Query& bind(const QVariant& value);
    void exec(); // throws DbError
    // The next row; false at the end. An engine error while stepping throws
    // DbError, so that it is never taken for "no more rows".
    bool next();
    QVariant value(const char* column) const { return m_query.value(QLatin1String(column)); }
    QVariant value(int index) const { return m_query.value(index); }
    QString text(const char* column) const { return value(column).toString(); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QSqlQuery& raw() { return m_query; }

private:
    QSqlQuery m_query;
    QString m_sql;
    bool m_prepared = false;
};

// Runs a statement with its values; throws DbError.
void Execute(QSqlDatabase db, const QString& sql, const QVariantList& values = {});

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
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    void commit(); // throws DbError
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    QSqlDatabase m_db;
    bool m_open = false;
};
