/*
 * Decides whether a database file can serve as a logbook, from its table names, their key columns
 * and the engine's own verdict. CheckLogbookFile looks at the file, runs the consistency check and
 * passes the open connection to InspectLogbook, which can also be called directly on a connection
 * already in use. Both collect their findings in a LogbookCheck, from which LogbookRefusalText
 * makes the sentence for the user. Engine errors are thrown as Failure by column and caught inside
 * these two functions, so callers only ever see a state and a code. SettleJournal is a separate
 * step for a file whose writer was cut off.
 */
#include "LogbookCheck.h"
#include "Logging.h"

#include "EngineText.h"
#include "SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace {
struct KalvoTable {
    const char* name;
    // An unused second place is nullptr and is skipped by the inspection.
    const char* keys[2];
};

// Kalvo's tables with the columns every version had; a table of that name
// without them is somebody else's.
const KalvoTable kTables[] = {
    {"QSO", {"QSO_ID", nullptr}},
    {"Transmitter", {"Transmitter_ID", "QSO_ID"}},
    {"Receiver", {"Receiver_ID", "QSO_ID"}},
    {"Cards", {"Card_ID", "QSO_ID"}},
    {"Home", {"Home_ID", nullptr}},
    {"Maps", {"Map_ID", nullptr}},
    {"Stations", {"Stations_ID", nullptr}},
};
// A missing one does not make a file foreign; it only leaves contactTables false.
const char* const kContactTables[] = {"QSO", "Transmitter", "Receiver", "Cards"};

struct Failure {
    int code;
};

// One statement's rows as texts of its first column (and second, when asked).
QStringList column(sqlite3* db, const QByteArray& sql, int col = 0)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    QStringList out;
    if (rc == SQLITE_OK) {
        // A NULL value is added as an empty string, so the list has one entry for each row.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)));
    }
    // Finalized before the throw, because an open statement would keep sqlite3_close from closing
    // the connection.
    sqlite3_finalize(stmt);
    // One test serves both failures: rc holds the prepare error if the loop never ran, and
    // otherwise the code of the last step, which is SQLITE_DONE only when all rows were read.
    if (rc != SQLITE_DONE)
        throw Failure{sqlite3_extended_errcode(db)};
    return out;
}

// The low byte of an extended code is its primary code: 779 (SQLITE_CORRUPT_INDEX) & 0xff is 11,
// SQLITE_CORRUPT, and so Damaged. A read error or another program's lock falls to Unreadable.
LogbookState stateForCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return LogbookState::NotDatabase;
    case SQLITE_CORRUPT:
        return LogbookState::Damaged;
    default:
        return LogbookState::Unreadable;
    }
}

// Case is ignored because SQLite treats table names that way; "qso" and "QSO" are the same table.
const KalvoTable* kalvoTable(const QString& name)
{
    for (const KalvoTable& t : kTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}
} // namespace

// The first table that does not fit settles the matter as Foreign, however many of the others are
// known, and its name goes into detail.
LogbookCheck InspectLogbook(sqlite3* db)
{
    LogbookCheck c;
    try {
        // Leaves out the engine's own tables, such as sqlite_sequence. The underscore is escaped
        // because LIKE would take it for any character and also hide a table named "sqliteXdata".
        const QStringList tables =
            column(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        const QStringList version = column(db, "PRAGMA user_version");
        // Read before the tables are judged, so that Empty and Foreign results carry the version
        // too.
        c.version = version.isEmpty() ? 0 : version.first().toInt();
        if (tables.isEmpty()) {
            c.state = LogbookState::Empty;
            return c;
        }
        for (const QString& name : tables) {
            const KalvoTable* t = kalvoTable(name);
            if (!t) {
                c.state = LogbookState::Foreign;
                c.detail = name;
                return c;
            }
            // Only names from the fixed list above reach the statement.
            const QStringList cols = column(db, QByteArray("PRAGMA table_info(") + t->name + ')', 1);
            // Only missing key columns count against a table; additional columns are accepted, so
            // versions with more of them pass.
            for (const char* key : t->keys) {
                if (key && !cols.contains(QLatin1String(key), Qt::CaseInsensitive)) {
                    c.state = LogbookState::Foreign;
                    c.detail = name;
                    return c;
                }
            }
        }
        c.contactTables = true;
        for (const char* name : kContactTables) {
            bool found = false;
            for (const QString& t : tables)
                found = found || t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            c.contactTables = c.contactTables && found;
        }
        // Set even when contact tables are missing: Logbook::openFile accepts such a file and
        // creates them, while LogbookRefusalText turns it down.
        c.state = LogbookState::Kalvo;
    } catch (const Failure& f) {
        c.engineCode = f.code;
        c.state = stateForCode(f.code);
        c.detail = QString::fromUtf8(sqlite3_errstr(f.code));
    }
    return c;
}

LogbookCheck CheckLogbookFile(const QString& fileName)
{
    LogbookCheck c;
    const QFileInfo info(fileName);
    // The state keeps its initial value Unreadable; only code and words are filled in. A folder or
    // a missing file ends here as well.
    if (IsLink(fileName) || !info.isFile()) {
        c.engineCode = SQLITE_CANTOPEN;
        c.detail = QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN));
        return c;
    }
    if (info.size() == 0) {
        c.state = LogbookState::Empty;
        return c;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        try {
            // A file of exactly 64 MB still gets the full check; one byte more gets the quick one.
            // The argument 1 stops the check at the first problem, which is enough to reject the
            // file.
            const QByteArray pragma =
                info.size() > kFullCheckLimit ? "PRAGMA quick_check(1)" : "PRAGMA integrity_check(1)";
            const QStringList answer = column(db, pragma);
            if (answer != QStringList{QStringLiteral("ok")}) {
                c.state = LogbookState::Damaged;
                c.engineCode = SQLITE_CORRUPT;
                c.detail = answer.join(QLatin1Char(' '));
            } else {
                c = InspectLogbook(db);
            }
        } catch (const Failure& f) {
            c.engineCode = f.code;
            c.state = stateForCode(f.code);
            c.detail = QString::fromUtf8(sqlite3_errmsg(db));
        }
    } else {
        c.engineCode = rc;
        c.state = stateForCode(rc);
        c.detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    // Also needed after a failed open, which can still leave a handle; a null one is ignored. The
    // messages above are copied before this, as they belong to the handle.
    sqlite3_close(db);
    return c;
}

// An empty string means there is nothing to refuse, which happens only for Kalvo's tables with all
// contact tables present.
QString LogbookRefusalText(const LogbookCheck& check, const QString& fileName)
{
    const QString file = QuotedFileName(fileName);
    switch (check.state) {
    case LogbookState::Kalvo:
        if (!check.contactTables)
            return QStringLiteral("Die Datei %1 ist kein vollständiges Kalvo-Logbuch: ihr fehlen die Tabellen der "
                                  "Verbindungen.")
                .arg(file);
        return QString();
    case LogbookState::Empty:
        return QStringLiteral("Die Datei %1 ist leer: sie enthält kein Logbuch.").arg(file);
    case LogbookState::Foreign:
        return QStringLiteral("Die Datei %1 ist kein Kalvo-Logbuch: sie enthält die Tabelle „%2“, die Kalvo nicht "
                              "kennt oder die nicht wie Kalvos aufgebaut ist.")
            .arg(file, check.detail);
    case LogbookState::NotDatabase:
        return QStringLiteral("Die Datei %1 ist keine Datenbank und damit kein Kalvo-Logbuch.").arg(file);
    case LogbookState::Damaged:
        // The engine's own words go to the log; the user reads what they mean.
        qCWarning(lcBackup) << "damaged logbook" << fileName << check.detail;
        return QStringLiteral("Die Datei %1 ist beschädigt: Teile der Datenbank sind zerstört oder fehlen, so dass "
                              "sich ihre Verbindungen nicht vollständig lesen lassen.")
            .arg(file);
    case LogbookState::Unreadable:
        break;
    }
    const QString reason = EngineReason(check.engineCode, check.detail, fileName);
    // Falls back to a general sentence when EngineReason has nothing to say about the code.
    return reason.isEmpty() ? QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(file) : reason;
}

// Reports nothing: if the file cannot be opened or the journal cannot be played back, a later
// check has to find that out.
void SettleJournal(const QString& fileName)
{
    if (!QFileInfo::exists(fileName + QStringLiteral("-journal")) || IsLink(fileName) ||
        IsLink(fileName + QStringLiteral("-journal")))
        return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        // Opening alone does not touch the journal; the engine looks for one at the first read,
        // which this query forces. Its result does not matter.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}
