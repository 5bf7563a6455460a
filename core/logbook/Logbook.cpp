/*
 * Puts a thin layer over SQLite: a connection is opened and vetted, statements run through it, and
 * engine failures travel as exceptions. Opening checks the name, opens the handle, lets
 * InspectLogbook judge the content and only then creates tables, so a refused database is never
 * written to. A Query is compiled on its first bind or exec; exec already takes the first step,
 * and next hands out that row before it fetches more. Failures are thrown as DbError, which
 * GuardDb turns into a Result. The file name outlives the handle, so a closed logbook can be
 * opened again.
 */
#include "Logbook.h"

#include "Database.h"
#include "EngineText.h"
#include "Ids.h"
#include "LogbookCheck.h"
#include "Logging.h"
#include "SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>

namespace {
// How long a statement waits for another program's lock before it fails.
constexpr int kBusyTimeoutMs = 5000;

// The handle can be null after a failed open (no memory for it); the code alone then has to supply
// the words.
QString engineWords(sqlite3* db, int code)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}

// One indicator for the whole program. Busy cursors nest: openFile holds one while the statements
// it runs make their own in exec, so the function gets true, true, false, false and has to cope
// with that.
BusyCursor::Indicator gIndicator = nullptr;
} // namespace

DbError::DbError(const QString& text, int code, const QString& fileName)
    : std::runtime_error(text.toStdString())
    , m_text(text)
    , m_code(code)
    , m_fileName(fileName)
{
}

QString DbError::reason() const
{
    return EngineReason(m_code, m_text, m_fileName);
}

// Throws before the engine is called, so the handle knows nothing of the error; that is why the
// words come from the code and not from the handle.
void DbConnection::failIfAsked(DbStep step, const QByteArray& sql) const
{
    if (!m_hook || !*m_hook)
        return;
    if (const int code = (*m_hook)(step, sql, m_reader); code != 0)
        throw DbError(QString::fromUtf8(sqlite3_errstr(code)), code, m_fileName);
}

DbError DbConnection::lastError() const
{
    if (!m_db)
        return DbError(QStringLiteral("Das Logbuch ist nicht geöffnet."), SQLITE_MISUSE, m_fileName);
    return DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db), m_fileName);
}

DbError DbConnection::errorFor(int code) const
{
    // The handle's message belongs to the last call on it; a code from a
    // step of another statement may already have been overwritten.
    const QString words = m_db && sqlite3_extended_errcode(m_db) == code ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                                                         : QString::fromUtf8(sqlite3_errstr(code));
    return DbError(words, code, m_fileName);
}

// Queries on a reader must be gone before it is: sqlite3_close refuses to close a connection that
// still has unfinalized statements.
LogbookReader::~LogbookReader()
{
    sqlite3_close(m_db);
}

Logbook::~Logbook()
{
    close();
}

// Leaves m_fileName in place, because reopen needs it. The null handle makes a second call
// harmless and lets later statements fail in Query::prepare.
void Logbook::close()
{
    if (!m_db)
        return;
    // Statements still open would keep the handle alive; the engine frees
    // them with the connection (sqlite3_close_v2).
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    qCDebug(lcDb) << "closed" << m_fileName;
}

Result Logbook::open(const QString& fileName, OpenMode mode, bool acceptNewer, int* newerVersion)
{
    close();
    // Stored before the attempt, so reopen tries this file even when this opening fails.
    m_fileName = fileName;
    return openFile(fileName, mode == OpenMode::CreateNew, acceptNewer, newerVersion);
}

Result Logbook::reopen()
{
    close();
    if (m_fileName.isEmpty())
        return Result::Fail(QStringLiteral("Das Logbuch ist nicht geöffnet."));
    // Newer versions are not accepted here: with kLogbookVersion 3, a logbook of version 4 that
    // open took with acceptNewer is refused on reopening.
    return openFile(m_fileName, false, false, nullptr);
}

Result Logbook::openFile(const QString& fileName, bool create, bool acceptNewer, int* newerVersion)
{
    BusyCursor busy;
    const QString what = QStringLiteral("Das Logbuch „%1“ konnte nicht geöffnet werden.").arg(fileName);
    // The one way out for refusals. It closes the handle, which the engine may have allocated even
    // for a failed open, so a message that quotes the engine has to be built before the call, as
    // the arguments below are.
    const auto refuse = [&](const QString& message) {
        qCWarning(lcDb) << "not opened:" << fileName << message;
        close();
        return Result::Fail(message);
    };
    // Must precede the creation below: exists() reports false for a link whose target is missing,
    // and such a link would otherwise reach CreateFreshFile.
    for (const QString& name : {fileName, fileName + QStringLiteral("-journal")}) {
        if (IsLink(name))
            return refuse(WithReason(what, SystemCauseText(ELOOP) + QStringLiteral(" (") +
                                               QDir::toNativeSeparators(name) + QLatin1Char(')')));
    }
    int error = 0;
    // A file that is already there is opened as it is, even with CreateNew. A fresh one has no
    // content, which the engine accepts as a database without tables; the inspection then says
    // Empty and the tables are created.
    if (create && !QFileInfo::exists(fileName) && !CreateFreshFile(fileName, 0600, &error))
        return refuse(WithReason(what, SystemCauseText(error)));
    // Read-write only: the engine would otherwise create a missing file.
    // A write-protected file opens for reading.
    const int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        return refuse(WithReason(what, EngineReason(code, engineWords(m_db, rc), fileName)));
    }
    // From here on calls return extended codes, for example 266 (SQLITE_IOERR_READ) instead of
    // plain 10. DbConnection::errorFor depends on it, since it compares a returned code with the
    // handle's extended one.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    // Has to run before CreateLogbookTables, which would otherwise add tables to somebody else's
    // database.
    const LogbookCheck check = InspectLogbook(m_db);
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
    // Opening does not yet read the file, so a file that is no database, or a damaged one, first
    // shows here, when the inspection runs its statements.
    default:
        refusal = WithReason(what, EngineReason(check.engineCode, check.detail, fileName));
        break;
    }
    // Versions up to 3 pass. Version 4 is refused unless accepted, and the handle is closed again;
    // a caller can read newerVersion and call open once more with acceptNewer.
    if (refusal.isEmpty() && check.version > kLogbookVersion && !acceptNewer) {
        if (newerVersion)
            *newerVersion = check.version;
        refusal = QStringLiteral("Das Logbuch %1 wurde von einer neueren Version von Kalvo geschrieben.")
                      .arg(QuotedFileName(fileName));
    }
    if (!refusal.isEmpty())
        return refuse(refusal);
    qCInfo(lcDb) << "opened" << fileName << "version" << check.version;
    if (check.version > kLogbookVersion)
        return Result::Ok();
    Result r = GuardDb(what, [&] { CreateLogbookTables(*this); });
    if (!r)
        return refuse(r.message());
    return r;
}

Result Logbook::upgrade()
{
    return UpgradeLogbook(*this);
}

int Logbook::version()
{
    return LogbookVersion(*this);
}

// Asks the engine instead of keeping a flag, because some errors make the engine roll back on its
// own.
bool Logbook::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

std::unique_ptr<LogbookReader> Logbook::openReader() const
{
    if (!m_db)
        throw lastError();
    std::unique_ptr<LogbookReader> reader(new LogbookReader);
    reader->m_fileName = m_fileName;
    reader->m_reader = true;
    reader->m_hook = m_hook;
    // Comes after the three assignments because failIfAsked reads the hook, the reader mark and
    // the file name.
    reader->failIfAsked(DbStep::OpenReader, QByteArray());
    // The engine gives the absolute path, so the reader finds the same file even if the working
    // directory has changed. The name is empty for a database in memory, which a second connection
    // could not share.
    const char* file = sqlite3_db_filename(m_db, "main");
    if (!file || !*file)
        throw DbError(QStringLiteral("Das Logbuch hat keine Datei."), SQLITE_CANTOPEN, m_fileName);
    const int rc = sqlite3_open_v2(file, &reader->m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // A handle left by the failed open is closed by the reader's destructor as the exception
    // passes.
    if (rc != SQLITE_OK)
        throw DbError(engineWords(reader->m_db, rc), rc, m_fileName);
    sqlite3_extended_result_codes(reader->m_db, 1);
    sqlite3_busy_timeout(reader->m_db, kBusyTimeoutMs);
    return reader;
}

void Logbook::setFailureHook(DbFailureHook hook)
{
    // A new object replaces the old one, so readers already open keep their earlier hook alive and
    // go on using it.
    m_hook = hook ? std::make_shared<const DbFailureHook>(std::move(hook)) : nullptr;
}

bool LogbookIsReadOnly(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (!file.exists())
        return false;
    // SQLite writes a journal beside the file, so the folder counts too.
    return !file.isWritable() || !QFileInfo(file.absolutePath()).isWritable();
}

void BusyCursor::SetIndicator(Indicator indicator)
{
    gIndicator = indicator;
}

BusyCursor::BusyCursor()
{
    if (gIndicator) {
        gIndicator(true);
        // Remembered per object, so that an indicator installed during its lifetime is not
        // switched off without having been switched on.
        m_active = true;
    }
}

BusyCursor::~BusyCursor()
{
    if (m_active && gIndicator)
        gIndicator(false);
}

// Does not touch the engine: faulty SQL is reported by the first bind or exec. Only a reference to
// the connection is kept, so the connection must outlive the query.
Query::Query(const DbConnection& db, const QString& sql)
    : m_db(db)
    , m_sql(sql.toUtf8())
{
}

Query::~Query()
{
    sqlite3_finalize(m_stmt);
}

// Values go in by position, the first call filling the first parameter. The counter never goes
// back, so with a single "?" a second call asks for index 2 and throws.
Query& Query::bind(const QVariant& value)
{
    if (!m_prepared)
        prepare();
    if (!m_stmt)
        throw DbError(QStringLiteral("Die Anweisung ist leer."), SQLITE_RANGE, m_db.fileName());
    const int index = ++m_bound;
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes; the local array is gone before the
        // statement runs. The same holds for the text below.
        rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    // Types not listed above, qulonglong among them, are stored as their toString() text. A null
    // QDate becomes NULL, while a null QString becomes an empty text.
    default: {
        if (value.isNull() && value.typeId() != QMetaType::QString) {
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        }
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throw m_db.errorFor(rc);
    return *this;
}

void Query::prepare()
{
    if (!m_db.isOpen())
        throw m_db.lastError();
    m_db.failIfAsked(DbStep::Prepare, m_sql);
    // Blank SQL succeeds but leaves m_stmt null, so m_prepared alone does not mean there is
    // something to run. Only the first statement of the text is compiled.
    if (sqlite3_prepare_v2(m_db.handle(), m_sql.constData(), int(m_sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw m_db.lastError();
    m_prepared = true;
}

bool Query::step()
{
    m_db.failIfAsked(DbStep::Step, m_sql);
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // Keeps next from stepping again: the engine would restart a finished statement from its
        // first row.
        m_done = true;
        return false;
    }
    throw m_db.errorFor(sqlite3_extended_errcode(m_db.handle()));
}

// Takes the first step at once, so that a write happens here and its errors surface here. A
// repeated call resets the statement but keeps the bound values.
void Query::exec()
{
    BusyCursor busy;
    if (!m_prepared)
        prepare();
    else if (m_stmt)
        sqlite3_reset(m_stmt);
    if (!m_stmt) { // an empty statement (only blanks or a comment)
        m_done = true;
        return;
    }
    m_done = false;
    m_pending = step();
    // The engine counts per connection, so the number is saved before another statement replaces
    // it. After a SELECT it is still the count of the last write.
    m_changes = sqlite3_changes(m_db.handle());
}

// With two rows, exec fetches the first; the calls then return true (pending row), true (second
// row) and false, and further calls return false without asking the engine.
bool Query::next()
{
    if (m_pending) {
        m_pending = false;
        return true;
    }
    if (m_done || !m_stmt)
        return false;
    return step();
}

// An index out of range gives an invalid variant, whereas a stored NULL gives a valid but null
// one.
QVariant Query::value(int index) const
{
    if (!m_stmt || index < 0 || index >= sqlite3_column_count(m_stmt))
        return QVariant();
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, index)),
                          sqlite3_column_bytes(m_stmt, index));
    default: {
        // The text is fetched before its length, since the fetch may convert it to UTF-8 and
        // change the byte count.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index));
    }
    }
}

// Names are compared without regard to case, and the leftmost match wins when a join yields the
// same name twice. An unknown name gives an invalid variant, so text() returns an empty string.
QVariant Query::value(const char* column) const
{
    if (!m_stmt)
        return QVariant();
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        if (qstricmp(sqlite3_column_name(m_stmt, i), column) == 0)
            return value(i);
    }
    return QVariant();
}

int Query::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Query::columnName(int index) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, index)) : QString();
}

void Execute(const DbConnection& db, const QString& sql, const QVariantList& values)
{
    Query q(db, sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
}

// The engine does not nest transactions, so BEGIN throws inside an open one. The destructor does
// not run then, and the outer transaction stays as it was.
Transaction::Transaction(const Logbook& db)
    : m_db(db)
{
    Execute(m_db, QStringLiteral("BEGIN"));
    m_open = true;
}

Transaction::~Transaction()
{
    // Uses sqlite3_exec directly because Execute could throw, which a destructor must not do.
    if (m_open && m_db.inTransaction()) {
        // A failed COMMIT or an I/O error may have ended it already.
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit()
{
    Execute(m_db, QStringLiteral("COMMIT"));
    // Reached only after success; if COMMIT throws, m_open stays set and the destructor rolls
    // back.
    m_open = false;
}

// For example, 50%_a becomes 50\%\_a.
QString escapeLikePattern(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// With prefix "AB" and highest key "AB000041", LTRIM leaves "000041", the cast gives 41, and the
// result is "AB000042". Comparing numbers ranks 1000000 above 999999, which a text comparison
// would not. LTRIM strips any leading characters found in the prefix, so a prefix with digits
// would eat into the number. Nothing is reserved: a second call before the insert returns the same
// ID.
QString GetNextID(Logbook& db, const QString& prefix, const QString& table, const QString& keyColumn)
{
    // Table and column come from the fixed prefix table; the prefix is bound.
    Query q(db, QStringLiteral("SELECT MAX(CAST(LTRIM(") + keyColumn + QStringLiteral(",?) AS INTEGER)) + 1 ID FROM ") +
                    table);
    q.bind(prefix);
    q.exec();
    if (!q.next())
        return FormatID(prefix, QStringLiteral("1"));
    const QString value = q.value("ID").toString();
    // The usual path for an empty table: MAX still yields one row, holding NULL.
    if (value.trimmed().isEmpty())
        return FormatID(prefix, QStringLiteral("1"));
    return FormatID(prefix, value);
}
