#include "Database.h"

#include "Locations.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSqlError>
#include <QStringList>

DbError::DbError(const QString& text)
    : std::runtime_error(text.toStdString()), m_text(text)
{
}

const char* const kMainConnectionName = "MainConnection";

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

const UpgradeColumn kUpgradeColumns[9] = {
    {"QSO", "Flagge", "INTEGER"},   {"Stations", "Position", "TEXT"}, {"Stations", "RST", "TEXT"},
    {"Stations", "NN", "TEXT"},     {"Stations", "Breite", "TEXT"},   {"Stations", "Laenge", "TEXT"},
    {"Home", "NN", "TEXT"},         {"Home", "Breite", "TEXT"},       {"Home", "Laenge", "TEXT"},
};

namespace {
QSqlDatabase connection()
{
    const QString name = QLatin1String(kMainConnectionName);
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
}

// Opens the connection on DatabaseFileName (set before every opening) and
// creates the missing tables after it.
bool openConnection(QSqlDatabase& db, const QString& fileName, bool create, QString* error)
{
    BusyCursor busy;
    db.setDatabaseName(fileName);
    // SQLite creates a missing file unless told to open read-write only.
    db.setConnectOptions(create ? QString() : QStringLiteral("QSQLITE_OPEN_READWRITE"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    try {
        CreateTables(db);
    } catch (const DbError& e) {
        if (error)
            *error = e.text();
        db.close();
        return false;
    }
    return true;
}
} // namespace

bool OpenMainConnection(const QString& fileName, bool create, QString* error)
{
    QSqlDatabase db = connection();
    if (db.isOpen())
        db.close();
    return openConnection(db, fileName, create, error);
}

QSqlDatabase MainConnection()
{
    QSqlDatabase db = connection();
    if (!db.isOpen()) {
        QString error;
        if (!openConnection(db, DatabaseFileName, true, &error))
            throw DbError(error);
    }
    return db;
}

void CloseMainConnection()
{
    const QString name = QLatin1String(kMainConnectionName);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
}

bool MainConnectionOpen()
{
    const QString name = QLatin1String(kMainConnectionName);
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

void CreateTables(QSqlDatabase db)
{
    if (!db.isOpen())
        return;
    for (const char* sql : kCreateStatements)
        Execute(db, QString::fromLatin1(sql));
}

bool AddColumnIfMissing(QSqlDatabase db, const QString& table, const QString& column,
                        const QString& type)
{
    // Names come only from the fixed upgrade list, never from the user.
    Query info(db, QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    info.exec();
    QStringList names;
    while (info.next())
        names << info.text("name");
    if (names.contains(column, Qt::CaseInsensitive))
        return true;
    Execute(db, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD Column ") + column +
                    QLatin1Char(' ') + type);
    return true;
}

BusyCursor::BusyCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_active = true;
    }
}

BusyCursor::~BusyCursor()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
}

Query::Query(QSqlDatabase db, const QString& sql) : m_query(db), m_sql(sql)
{
    m_query.setForwardOnly(true);
}

Query& Query::bind(const QVariant& value)
{
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw DbError(m_query.lastError().text());
        m_prepared = true;
    }
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        m_query.addBindValue(QStringLiteral(""));
    else
        m_query.addBindValue(value);
    return *this;
}

void Query::exec()
{
    BusyCursor busy;
    const bool ok = m_prepared ? m_query.exec() : m_query.exec(m_sql);
    if (!ok)
        throw DbError(m_query.lastError().text());
}

void Execute(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    Query q(db, sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
}

Transaction::Transaction(QSqlDatabase db) : m_db(db)
{
    if (!m_db.transaction())
        throw DbError(m_db.lastError().text());
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        throw DbError(m_db.lastError().text());
    m_open = false;
}
