/*
 * Holds the logbook's single named connection and wraps Qt's SQL classes so that engine errors
 * surface as DbError exceptions. Opening inspects the file before any table is created, and the
 * upgrade then runs its steps by the version number stored in the file. Query, Execute and
 * Transaction throw, while the functions that return a Result run them inside GuardDb. The
 * connection lives in Qt's registry and is looked up by name on each use, so closing and reopening
 * affects all who ask for it.
 */
#include "Database.h"

#include "Divisions.h"
#include "EngineText.h"
#include "Locations.h"
#include "LogbookCheck.h"
#include "SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <cerrno>
#include <sqlite3.h>

namespace {
// The engine's own words, without the driver's English suffix
// ("Unable to execute statement").
QString engineText(const QSqlError& error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text() : db;
}

DbError engineError(const QSqlError& error)
{
    // The native code arrives as text; anything that is not a number becomes 0.
    return DbError(engineText(error), error.nativeErrorCode().toInt());
}
} // namespace

// The base class gets a UTF-8 copy for what(); the QString and the code are kept for reason().
DbError::DbError(const QString& text, int code)
    : std::runtime_error(text.toStdString())
    , m_text(text)
    , m_code(code)
{
}

QString DbError::reason() const
{
    // Uses the logbook's name at the time of the call, not at the time the error was thrown.
    return EngineReason(m_code, m_text, DatabaseFileName);
}

const char* const kMainConnectionName = "MainConnection";

// IF NOT EXISTS makes these repeatable: they run at each normal opening and again in the upgrade.
// A table that exists keeps its old columns, so a column added here reaches older logbooks only
// through kUpgradeColumns.
const char* const kCreateStatements[7] = {
    "CREATE TABLE IF NOT EXISTS QSO (QSO_ID TEXT PRIMARY KEY,Datum TEXT,Zeit TEXT,Dauer INTEGER,"
    "Kanal INTEGER,Frequenz TEXT,Mode INTEGER,DX TINYINT,QSL TINYINT,Flagge INTEGER,Bemerkung TEXT)",
    "CREATE TABLE IF NOT EXISTS Transmitter (Transmitter_ID TEXT PRIMARY KEY,QSO_ID\tTEXT,Station TEXT,"
    "Operator\tTEXT,QTH TEXT,Land TEXT,Position TEXT,RST TEXT,Funkgeraet TEXT,Mikrofon TEXT,"
    "Antenne TEXT,Power TEXT,Adresse TEXT)",
    "CREATE TABLE IF NOT EXISTS Receiver (Receiver_ID TEXT PRIMARY KEY,QSO_ID\tTEXT,Station TEXT,"
    "Operator\tTEXT,QTH TEXT,Land TEXT,Position TEXT,RST TEXT,Funkgeraet TEXT,Mikrofon TEXT,"
    "Antenne TEXT,Power TEXT,Adresse TEXT)",
    "CREATE TABLE IF NOT EXISTS Cards (Card_ID TEXT PRIMARY KEY,QSO_ID\tTEXT,Front TEXT,Back TEXT)",
    "CREATE TABLE IF NOT EXISTS Home (Home_ID TEXT PRIMARY KEY,Station TEXT,Operator\tTEXT,QTH TEXT,"
    "Land TEXT,Position TEXT,NN TEXT,Breite TEXT,Laenge TEXT,Funkgeraet TEXT,Mikrofon TEXT,"
    "Antenne TEXT,Power TEXT,Adresse TEXT)",
    "CREATE TABLE IF NOT EXISTS Maps (Map_ID TEXT PRIMARY KEY,PosX INTEGER,PosY INTEGER,Home TINYINT)",
    "CREATE TABLE IF NOT EXISTS Stations (Stations_ID TEXT PRIMARY KEY,Station TEXT,Operator\tTEXT,"
    "QTH TEXT,Position TEXT,RST TEXT,Kanal INTEGER,Frequenz TEXT,Aktiv TINYINT,Funkgeraet TEXT,"
    "Mikrofon TEXT,Antenne TEXT,Power TEXT,Bemerkungen TEXT)",
};

// The overview's joins find everything they list from the counter stations
// in these indexes, without visiting the tables' rows.
const char* const kCreateIndexes[3] = {
    "CREATE INDEX IF NOT EXISTS Transmitter_QSO ON Transmitter (QSO_ID,RST,Station,Operator,QTH,Land)",
    "CREATE INDEX IF NOT EXISTS Receiver_QSO ON Receiver (QSO_ID,RST)",
    "CREATE INDEX IF NOT EXISTS Cards_QSO_ID ON Cards (QSO_ID)",
};

namespace {
// Narrower indexes of an earlier version: the ones above serve the same lookups.
const char* const kReplacedIndexes[2] = {
    "DROP INDEX IF EXISTS Transmitter_QSO_ID",
    "DROP INDEX IF EXISTS Receiver_QSO_ID",
};
} // namespace

// Added one by one where missing. Even a new logbook needs this list, because the CREATE statement
// for Stations has no NN, Breite or Laenge.
const UpgradeColumn kUpgradeColumns[9] = {
    {"QSO", "Flagge", "INTEGER"}, {"Stations", "Position", "TEXT"}, {"Stations", "RST", "TEXT"},
    {"Stations", "NN", "TEXT"},   {"Stations", "Breite", "TEXT"},   {"Stations", "Laenge", "TEXT"},
    {"Home", "NN", "TEXT"},       {"Home", "Breite", "TEXT"},       {"Home", "Laenge", "TEXT"},
};

namespace {
QSqlDatabase connection()
{
    const QString name = QLatin1String(kMainConnectionName);
    // false keeps Qt from opening the connection during the lookup. Registering happens only once,
    // since adding the same name again would replace the connection that others hold.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
}

void createTables(QSqlDatabase db)
{
    for (const char* sql : kCreateStatements)
        Execute(db, QString::fromLatin1(sql));
}

// Opens the connection on the file and creates the missing tables after it,
// once the file is known to be empty or Kalvo's.
Result openConnection(QSqlDatabase& db, const QString& fileName, bool create, bool acceptNewer, int* newerVersion)
{
    BusyCursor busy;
    const QString what = QStringLiteral("Das Logbuch \"%1\" konnte nicht geöffnet werden.").arg(fileName);
    // Checked before the file is created or opened; the journal's name counts too, because SQLite
    // would write there.
    for (const QString& name : {fileName, fileName + QStringLiteral("-journal")}) {
        if (IsLink(name))
            return Result::Fail(WithReason(what, SystemCauseText(ELOOP) + QStringLiteral(" (") +
                                                     QDir::toNativeSeparators(name) + QLatin1Char(')')));
    }
    int error = 0;
    // The file is created here and not by SQLite, which gives it mode 0600 from the start and a
    // system error code on failure. An empty file is a valid empty database to SQLite.
    if (create && !QFileInfo::exists(fileName) && !CreateFreshFile(fileName, 0600, &error))
        return Result::Fail(WithReason(what, SystemCauseText(error)));
    db.setDatabaseName(fileName);
    // SQLite would create a missing file unless told to open read-write only.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE"));
    if (!db.open())
        return Result::Fail(WithReason(
            what, EngineReason(db.lastError().nativeErrorCode().toInt(), engineText(db.lastError()), fileName)));
    // A successful open says little about the content, as SQLite reads the file only on first
    // access. The inspection has to come before createTables, or Kalvo's tables could end up in
    // another program's database.
    const LogbookCheck check = InspectLogbook(RawHandle(db));
    QString refusal;
    switch (check.state) {
    case LogbookState::Kalvo:
    case LogbookState::Empty:
        break;
    case LogbookState::Foreign:
        refusal = LogbookRefusalText(check, fileName) +
                  QStringLiteral(" Kalvo hat die Datei nicht verändert. Verschieben oder benennen Sie sie um; beim "
                                 "nächsten Start legt Kalvo dann ein neues Logbuch an.");
        break;
    // Any other state is a failure of the engine, described by its code and detail.
    default:
        refusal = WithReason(what, EngineReason(check.engineCode, check.detail, fileName));
        break;
    }
    // A newer logbook is refused unless the caller accepts it. Its number goes out through
    // newerVersion, so the caller can tell this refusal from the others and call again with
    // acceptNewer.
    if (refusal.isEmpty() && check.version > kLogbookVersion && !acceptNewer) {
        if (newerVersion)
            *newerVersion = check.version;
        refusal = QStringLiteral("Das Logbuch %1 wurde von einer neueren Version von Kalvo geschrieben.")
                      .arg(QuotedFileName(fileName));
    }
    if (!refusal.isEmpty()) {
        db.close();
        return Result::Fail(refusal);
    }
    // An accepted newer logbook is left as it is: creating tables could bring back some that the
    // newer version no longer has.
    if (check.version > kLogbookVersion)
        return Result::Ok();
    Result r = GuardDb(what, [&] { createTables(db); });
    // Closed again, so a failed opening does not leave a connection that MainConnectionOpen
    // reports as usable.
    if (!r)
        db.close();
    return r;
}

void addColumnIfMissing(QSqlDatabase db, const UpgradeColumn& c)
{
    // Names come only from the fixed upgrade list, never from the user.
    Query info(db, QStringLiteral("PRAGMA table_info(") + QLatin1String(c.table) + QLatin1Char(')'));
    // Returns one row per column of the table. SQLite has no IF NOT EXISTS for added columns and
    // fails on a duplicate, hence the look beforehand.
    info.exec();
    QStringList names;
    while (info.next())
        names << info.text("name");
    // SQLite ignores case in column names, so the comparison has to do the same.
    if (names.contains(QLatin1String(c.column), Qt::CaseInsensitive))
        return;
    // Identifiers cannot be bound as parameters, which leaves joining the text.
    Execute(db, QStringLiteral("ALTER TABLE ") + QLatin1String(c.table) + QStringLiteral(" ADD Column ") +
                    QLatin1String(c.column) + QLatin1Char(' ') + QLatin1String(c.type));
}

// Shared by all BusyCursor objects; null means that nothing is shown.
BusyCursor::Indicator gIndicator = nullptr;
} // namespace

Result OpenMainConnection(const QString& fileName, bool create, bool acceptNewer, int* newerVersion)
{
    QSqlDatabase db = connection();
    // The file name and options set during opening take effect only on a closed connection.
    if (db.isOpen())
        db.close();
    return openConnection(db, fileName, create, acceptNewer, newerVersion);
}

// Reopens the logbook on demand. The result of that attempt is dropped, so the connection returned
// may still be closed; statements on it then fail with an error of their own.
QSqlDatabase MainConnection()
{
    QSqlDatabase db = connection();
    // Never "create": after a failed restore or a vanished file an empty
    // logbook must not appear in the logbook's place.
    if (!db.isOpen() && !DatabaseFileName.isEmpty())
        openConnection(db, DatabaseFileName, false, false, nullptr);
    return db;
}

void CloseMainConnection()
{
    const QString name = QLatin1String(kMainConnectionName);
    if (QSqlDatabase::contains(name)) {
        // Closes the file but keeps the connection registered, so the next opening reuses it.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
}

bool MainConnectionOpen()
{
    const QString name = QLatin1String(kMainConnectionName);
    // Asking for the name first avoids registering a connection just to answer the question.
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

bool LogbookIsReadOnly(const QString& fileName)
{
    const QFileInfo file(fileName);
    // A file that does not exist yet is not called read-only.
    if (!file.exists())
        return false;
    // SQLite writes a journal beside the file, so the folder counts too.
    return !file.isWritable() || !QFileInfo(file.absolutePath()).isWritable();
}

namespace {
// Version 1: the tables, the columns later versions added and the indexes.
Result upgradeToVersion1(QSqlDatabase db)
{
    const Result r = GuardDb(QStringLiteral("Das Logbuch konnte nicht auf den neuen Stand gebracht werden."), [&] {
        // The tables come first, because ALTER TABLE fails on a missing one.
        createTables(db);
        for (const UpgradeColumn& c : kUpgradeColumns)
            addColumnIfMissing(db, c);
    });
    if (!r)
        return r;
    // The indexes only make lists faster: a logbook that cannot be written
    // (read-only) still opens without them.
    bool indexed = true;
    for (const char* sql : kCreateIndexes)
        indexed = GuardDb(QString(), [&] { Execute(db, QString::fromLatin1(sql)); }) && indexed;
    // The old indexes go only when all the new ones exist; otherwise lookups could be left without
    // any.
    if (indexed) {
        for (const char* sql : kReplacedIndexes)
            (void)GuardDb(QString(), [&] { Execute(db, QString::fromLatin1(sql)); });
    }
    (void)GuardDb(QString(), [&] { Execute(db, CallKeyIndexStatement()); });
    return r;
}

// One step per version, in order; step i brings version i to i + 1.
Result (*const kUpgradeSteps[kLogbookVersion])(QSqlDatabase) = {upgradeToVersion1};
} // namespace

int LogbookVersion(QSqlDatabase db)
{
    // Stays -1 when the number cannot be read; a logbook that never had one set reports 0.
    int version = -1;
    (void)GuardDb(QString(), [&] {
        Query q(db, QStringLiteral("PRAGMA user_version"));
        q.exec();
        if (q.next())
            version = q.value(0).toInt();
    });
    return version;
}

Result UpgradeLogbook(QSqlDatabase db)
{
    const int version = LogbookVersion(db);
    // A newer logbook needs no step from here and keeps its number.
    if (version > kLogbookVersion)
        return Result::Ok();
    // An unreadable version (-1) is treated as 0 and starts from the first step, which is harmless
    // because that step adds only what is missing. A logbook at 0 runs step 0 and is then marked
    // 1; one at kLogbookVersion skips the loop.
    for (int step = qMax(version, 0); step < kLogbookVersion; ++step) {
        const Result r = kUpgradeSteps[step](db);
        if (!r)
            return r;
        // A read-only logbook keeps its old number and is upgraded again
        // once it can be written.
        (void)GuardDb(QString(),
                      [&] { Execute(db, QStringLiteral("PRAGMA user_version = ") + QString::number(step + 1)); });
    }
    return Result::Ok();
}

// The handle still belongs to the Qt connection: it is valid only while that stays open, and the
// caller must not close it.
sqlite3* RawHandle(QSqlDatabase db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The cast below is right only for this exact type; another driver's handle gives null
    // instead.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

void BusyCursor::SetIndicator(Indicator indicator)
{
    gIndicator = indicator;
}

BusyCursor::BusyCursor()
{
    // Each object reports for itself, so nesting, as when opening runs statements, sends true,
    // true, false, false. The indicator has to cope with that.
    if (gIndicator) {
        gIndicator(true);
        m_active = true;
    }
}

BusyCursor::~BusyCursor()
{
    // m_active pairs this call with the one at the start: an indicator set in between gets no lone
    // "false", and one removed in between is not called.
    if (m_active && gIndicator)
        gIndicator(false);
}

Query::Query(QSqlDatabase db, const QString& sql)
    : m_query(db)
    , m_sql(sql)
{
    // Rows can only be read onwards, which spares Qt from caching those already passed.
    m_query.setForwardOnly(true);
}

Query& Query::bind(const QVariant& value)
{
    // Preparing waits for the first value, so a statement without values is run directly in
    // exec(). A syntax error can therefore surface here or there.
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw engineError(m_query.lastError());
        m_prepared = true;
    }
    // Qt binds a null QString as SQL NULL; the non-null literal keeps NULL out of the text
    // columns.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        m_query.addBindValue(QStringLiteral(""));
    else
        m_query.addBindValue(value);
    return *this;
}

void Query::exec()
{
    // Covers only the execution; rows fetched later by next() run without the indicator.
    BusyCursor busy;
    const bool ok = m_prepared ? m_query.exec() : m_query.exec(m_sql);
    if (!ok)
        throw engineError(m_query.lastError());
}

bool Query::next()
{
    if (m_query.next())
        return true;
    // Qt returns false both at the end and on an error. Without this check a read that broke off
    // would pass for a complete list.
    if (m_query.lastError().isValid())
        throw engineError(m_query.lastError());
    return false;
}

void Execute(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    Query q(db, sql);
    // Values fill the placeholders in list order, so their number and order must match the
    // statement.
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
}

Transaction::Transaction(QSqlDatabase db)
    : m_db(db)
{
    // If the start fails, the constructor throws and the destructor does not run, so nothing is
    // rolled back that never began.
    if (!m_db.transaction())
        throw engineError(m_db.lastError());
    m_open = true;
}

Transaction::~Transaction()
{
    // Reached with m_open set whenever the scope is left without a commit, also through an
    // exception. A failed rollback is ignored, as a destructor should not throw.
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        throw engineError(m_db.lastError());
    // Cleared only after success: when the commit throws, the destructor still rolls back.
    m_open = false;
}
