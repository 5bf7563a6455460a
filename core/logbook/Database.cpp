#include "Database.h"

#include "Divisions.h"
#include "LogbookCheck.h"
#include "QslCard.h"

#include <QStringList>
#include <optional>

#include <sqlite3.h>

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

const UpgradeColumn kUpgradeColumns[9] = {
    {"QSO", "Flagge", "INTEGER"}, {"Stations", "Position", "TEXT"}, {"Stations", "RST", "TEXT"},
    {"Stations", "NN", "TEXT"},   {"Stations", "Breite", "TEXT"},   {"Stations", "Laenge", "TEXT"},
    {"Home", "NN", "TEXT"},       {"Home", "Breite", "TEXT"},       {"Home", "Laenge", "TEXT"},
};

namespace {
void addColumnIfMissing(Logbook& db, const UpgradeColumn& c)
{
    // Names come only from the fixed upgrade list, never from the user.
    Query info(db, QStringLiteral("PRAGMA table_info(") + QLatin1String(c.table) + QLatin1Char(')'));
    info.exec();
    QStringList names;
    while (info.next())
        names << info.text("name");
    if (names.contains(QLatin1String(c.column), Qt::CaseInsensitive))
        return;
    Execute(db, QStringLiteral("ALTER TABLE ") + QLatin1String(c.table) + QStringLiteral(" ADD Column ") +
                    QLatin1String(c.column) + QLatin1Char(' ') + QLatin1String(c.type));
}

} // namespace

void CreateLogbookTables(Logbook& db)
{
    // One commit for all the tables, not one (and a sync) for each; inside a
    // caller's transaction the statements join it. On a read-only logbook
    // whose tables exist every statement is a no-op and the commit writes
    // nothing.
    std::optional<Transaction> transaction;
    if (!db.inTransaction())
        transaction.emplace(db);
    for (const char* sql : kCreateStatements)
        Execute(db, QString::fromLatin1(sql));
    if (transaction)
        transaction->commit();
}

namespace {
// Version 1: the tables, the columns later versions added and the indexes.
Result upgradeToVersion1(Logbook& db)
{
    Result r = GuardDb(QStringLiteral("Das Logbuch konnte nicht auf den neuen Stand gebracht werden."), [&] {
        CreateLogbookTables(db);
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
    if (indexed) {
        for (const char* sql : kReplacedIndexes)
            (void)GuardDb(QString(), [&] { Execute(db, QString::fromLatin1(sql)); });
    }
    (void)GuardDb(QString(), [&] { Execute(db, CallKeyIndexStatement()); });
    return r;
}

// Version 2: the contacts' day is indexed, for the import's duplicate check.
// The index is on the expression, not on the column: an index on Datum
// would be taken by the overview's period filter and date sort, and change
// the order of contacts that tie (the overview lists them as they were
// entered). Like the other indexes it only makes a lookup faster, so a
// read-only logbook opens without it.
Result upgradeToVersion2(Logbook& db)
{
    (void)GuardDb(QString(), [&] {
        Execute(db, QStringLiteral("CREATE INDEX IF NOT EXISTS QSO_Tag ON QSO (substr(Datum,1,10))"));
    });
    return Result::Ok();
}

// Version 3: the QSL card's way, in columns of the QSO table (QslCard.h). An
// older Kalvo reads that table by column name and keeps the contacts; a
// table of their own would make it take the logbook for somebody else's.
// A deleted contact takes its card state with it. A write-protected logbook
// opens without them and is upgraded once it can be written.
Result upgradeToVersion3(Logbook& db)
{
    if (sqlite3_db_readonly(db.handle(), "main") == 1)
        return Result::Ok();
    static const char* const types[QslColumnCount] = {"INTEGER", "TEXT", "INTEGER", "TEXT", "TEXT", "INTEGER"};
    return GuardDb(QStringLiteral("Das Logbuch konnte nicht auf den neuen Stand gebracht werden."), [&] {
        Transaction transaction(db);
        for (int i = 0; i < QslColumnCount; ++i)
            addColumnIfMissing(db, {"QSO", kQslColumns[i], types[i]});
        transaction.commit();
    });
}

// One step per version, in order; step i brings version i to i + 1.
Result (*const kUpgradeSteps[kLogbookVersion])(Logbook&) = {upgradeToVersion1, upgradeToVersion2, upgradeToVersion3};
} // namespace

int LogbookVersion(Logbook& db)
{
    int version = -1;
    (void)GuardDb(QString(), [&] {
        Query q(db, QStringLiteral("PRAGMA user_version"));
        q.exec();
        if (q.next())
            version = q.value(0).toInt();
    });
    return version;
}

Result UpgradeLogbook(Logbook& db)
{
    const int version = LogbookVersion(db);
    if (version > kLogbookVersion)
        return Result::Ok();
    for (int step = qMax(version, 0); step < kLogbookVersion; ++step) {
        Result r = kUpgradeSteps[step](db);
        if (!r)
            return r;
        // A read-only logbook keeps its old number and is upgraded again
        // once it can be written.
        (void)GuardDb(QString(),
                      [&] { Execute(db, QStringLiteral("PRAGMA user_version = ") + QString::number(step + 1)); });
    }
    return Result::Ok();
}
