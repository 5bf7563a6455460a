/*
 * Runs the backup, the restore and the start-up recovery against real files in temporary folders
 * and judges them by what is on disk afterwards. A typical test fills a logbook, takes the bytes
 * and folder listings as a snapshot, makes one call, and then compares message, files and
 * connection with that snapshot. Failing calls must leave both the logbook and an existing backup
 * as they were, without extra files beside them. State that outlives a single check, such as
 * folder permissions and the step hook, is put back right after the call under test, because a
 * failed check leaves the function at once.
 */
#include "Backup.h"
#include "Database.h"
#include "Locations.h"
#include "LogbookCheck.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Compared with the whole message, not just its beginning, and expected from backup and restore
// alike.
const QString kSame = QStringLiteral("Backup- und Datenverzeichnis dürfen nicht identisch sein!");
const QString kNoBackup = QStringLiteral("Es wurden keine gesicherten Daten gefunden!");

// Builds the complete expected text, with CRLF line ends, from the given first line and the fixed
// list of possible causes. The failure tests further down compare only the beginning and a named
// cause instead.
QString storage(const char* firstLine)
{
    return QString::fromUtf8(firstLine) +
           QStringLiteral("\r\n\r\nMögliche Ursachen:\r\n- Kein Datenträger vorhanden\r\n"
                          "- Datenträger ist schreibgeschützt\r\n- Es fehlen die nötigen Zugriffsrechte");
}

// Root may write despite missing permission bits, so rows that provoke a failure through file
// modes cannot fail for root and are skipped. The effective user id is asked because file access
// is decided by it, not by the real one.
bool runningAsRoot()
{
    return geteuid() == 0;
}

// A file that cannot be opened gives the same empty array as an empty file. Two snapshots of a
// missing file therefore compare equal, which backupFailures uses for rows without an old backup.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stations' names in a logbook file, read through a connection of its own.
QStringList stationsIn(const QString& file)
{
    QStringList names;
    sqlite3* db = nullptr;
    // Read-only and without the create flag, so looking at a missing file does not create one. If
    // opening fails the list stays empty and the caller's comparison fails.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // Sorted by ID, so the expected lists do not depend on the order in which SQLite happens
        // to store the rows.
        if (sqlite3_prepare_v2(db, "SELECT Station FROM Stations ORDER BY Stations_ID", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        // Has to come before the close: sqlite3_close refuses to close a connection that still has
        // a statement. After a failed prepare the pointer is null, which finalize accepts.
        sqlite3_finalize(st);
    }
    // Stands outside the if because SQLite usually hands out a handle even when opening fails, and
    // that handle must be released too.
    sqlite3_close(db);
    return names;
}

// A new SQLite file made by `sql`.
void writeSqlite(const QString& file, const QStringList& sql)
{
    RunSqlOnFile(file, sql);
}

// Gives the permission bits without the file type, so a regular file with st_mode 0100600 yields
// 0600. A failed stat yields -1, which equals no expected mode. Links are followed.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void addStation(const TestLogbook& log, const QString& id, const QString& name)
{
    log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID, Station) VALUES (?, ?)"), {id, name});
}
} // namespace

// Qt Test calls the private slots by itself. A slot ending in _data only fills a table, and the
// slot of the same name without the ending then runs once per row, reading the columns with QFETCH
// under exactly the names given to addColumn.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void texts()
    {
        QCOMPARE(StorageFailureText(QStringLiteral("Erste Zeile")), storage("Erste Zeile"));
        // Seconds are cut off, not rounded: 18:05:59 stays 18:05. Day 7 and month 3 show that
        // leading zeros are written.
        QCOMPARE(BackupStamp(QDateTime(QDate(2025, 3, 7), QTime(18, 5, 59))), QStringLiteral("07.03.2025 18:05"));
    }

    void backupIntoMissingFolderAndReplaceIt()
    {
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Erste"));
        // A picture in the data folder gives the backup something it must leave out; without it
        // the listing of the backup folder below would prove nothing.
        WriteTestFile(log.locations().QSLCardsDir + QStringLiteral("karte.jpg"), "jpg");
        const QByteArray before = bytesOf(log.db().fileName());
        QTemporaryDir target;
        // Three levels that do not exist yet, so the backup has to create the whole path itself.
        const QString folder = target.path() + QStringLiteral("/neu/tiefer/Sicherung");

        QVERIFY(BackupDatabase(log.locations().DataDir, folder).ok());
        QCOMPARE(stationsIn(folder + QStringLiteral("/Kalvo.db")), QStringList{QStringLiteral("Erste")});
        // Only the logbook goes into the backup; the data folder is untouched.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Kalvo.db")});
        QCOMPARE(bytesOf(log.db().fileName()), before);
        QVERIFY(log.db().isOpen());

        addStation(log, QStringLiteral("ST000002"), QStringLiteral("Zweite"));
        // The second run passes the folder with a trailing slash, the first without. Both must
        // reach the same Kalvo.db, and this time an older backup is in its place.
        QVERIFY(BackupDatabase(log.locations().DataDir, folder + QLatin1Char('/')).ok());
        QCOMPARE(stationsIn(folder + QStringLiteral("/Kalvo.db")),
                 (QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")}));
        // Still a single entry: the replaced backup is not kept under another name, and no working
        // file stays behind.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Kalvo.db")});
    }

    void sameFolderRefused_data()
    {
        QTest::addColumn<QString>("spelling"); // relative to the data folder, "%" for the data folder itself
        QTest::newRow("same") << QStringLiteral("%");
        QTest::newRow("without separator") << QStringLiteral("%-");
        QTest::newRow("upper case") << QStringLiteral("%U");
        QTest::newRow("lower case") << QStringLiteral("%L");
        QTest::newRow("dot and double separator") << QStringLiteral("%.");
        QTest::newRow("through a subfolder and back") << QStringLiteral("%..");
        QTest::newRow("through a link") << QStringLiteral("%link");
    }

    // Each row is another spelling of the data folder, which backup and restore must both
    // recognise. The upper and lower case rows expect a refusal even where the file system tells
    // the cases apart and the changed path names something else, so the comparison has to ignore
    // case.
    void sameFolderRefused()
    {
        QFETCH(QString, spelling);
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Erste"));
        const QString data = log.locations().DataDir; // ends with "/"
        QString folder;
        if (spelling == QLatin1String("%"))
            folder = data;
        else if (spelling == QLatin1String("%-"))
            folder = data.chopped(1);
        else if (spelling == QLatin1String("%U"))
            folder = data.toUpper();
        else if (spelling == QLatin1String("%L"))
            folder = data.toLower();
        else if (spelling == QLatin1String("%."))
            folder = data + QStringLiteral("./");
        else if (spelling == QLatin1String("%.."))
            folder = data + QStringLiteral("QSLCards/..");
        else {
            // The link lies outside the data folder and has a name of its own, so only resolving
            // it reveals that both paths lead to the same place.
            folder = log.dir() + QStringLiteral("Verweis");
            QVERIFY(QFile::link(data.chopped(1), folder));
        }
        const QByteArray before = bytesOf(log.db().fileName());
        const Result backup = BackupDatabase(log.locations().DataDir, folder);
        QCOMPARE(backup.message(), kSame);
        // Uses the same logbook right after the refused backup; restore gets the open connection
        // as well, so this is the call that could have closed it.
        const Result restore = RestoreDatabase(log.db(), log.locations().DataDir, folder);
        QCOMPARE(restore.message(), kSame);
        // Refused before anything was deleted or closed.
        QCOMPARE(bytesOf(log.db().fileName()), before);
        QVERIFY(log.db().isOpen());
    }

    // Each situation is a key that the if chain in backupFailures turns into files and
    // permissions. A new row needs a branch there; without one an ordinary backup runs, succeeds,
    // and the row fails at the check for an error.
    void backupFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("names");  // the file or cause the message must name
        QTest::addColumn<bool>("needsUser"); // chmod does not stop root

        const QString removeOld = QStringLiteral("Fehler beim Entfernen alter Sicherungsdaten!");
        const QString createFolder = QStringLiteral("Verzeichnis für die Datensicherung konnte nicht angelegt werden!");
        const QString copy = QStringLiteral("Fehler beim Kopieren der Sicherungsdaten!");
        QTest::newRow("old backup cannot be replaced")
            << QStringLiteral("old is folder") << removeOld << QStringLiteral("Ordner") << false;
        // An old backup exists here, yet the message about copying is expected, not the one about
        // removing old data: the folder accepts no new file.
        QTest::newRow("old backup in a write-protected folder")
            << QStringLiteral("old read-only") << copy << QStringLiteral("Zugriffsrechte") << true;
        QTest::newRow("folder is a file")
            << QStringLiteral("folder is file") << createFolder << QStringLiteral("kein Ordner") << false;
        QTest::newRow("parent is a file")
            << QStringLiteral("parent is file") << createFolder << QStringLiteral("kein Ordner") << false;
        // The empty third value is contained in any message, so that check passes by itself, and
        // it also permits the general list of causes for this row.
        QTest::newRow("no data folder") << QStringLiteral("no data folder")
                                        << QStringLiteral("Datenverzeichnis wurde nicht gefunden!") << QString()
                                        << false;
        QTest::newRow("logbook is no database")
            << QStringLiteral("not a database") << copy << QStringLiteral("keine Kalvo-Datenbank") << false;
        QTest::newRow("backup folder write-protected")
            << QStringLiteral("folder read-only") << copy << QStringLiteral("Zugriffsrechte") << true;
    }

    void backupFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, firstLine);
        QFETCH(QString, names);
        QFETCH(bool, needsUser);
        if (needsUser && runningAsRoot())
            QSKIP("Running as root: write protection by file modes does not apply.");
        TestLogbook log;
        QTemporaryDir target;
        QString folder = target.path() + QStringLiteral("/Sicherung");
        QString data = log.locations().DataDir;
        // The normal target folder exists in advance. The rows about a file in the way point
        // folder to another path afterwards.
        QDir().mkpath(folder);
        if (situation == QLatin1String("old is folder")) {
            // With a file inside, the folder called Kalvo.db is not empty, so it can neither be
            // overwritten by a file nor removed as an empty folder.
            WriteTestFile(folder + QStringLiteral("/Kalvo.db/inhalt"), "x");
        } else if (situation == QLatin1String("old read-only") || situation == QLatin1String("folder read-only")) {
            if (situation == QLatin1String("old read-only"))
                WriteTestFile(folder + QStringLiteral("/Kalvo.db"), "alt");
            // Without the write bit on the folder no entry can be added, renamed or deleted in it,
            // whatever the modes of its files. Read and execute stay, so the old backup can still
            // be compared. The old file has to be written before this line.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else if (situation == QLatin1String("folder is file")) {
            folder = target.path() + QStringLiteral("/Datei");
            WriteTestFile(folder, "x");
        } else if (situation == QLatin1String("parent is file")) {
            WriteTestFile(target.path() + QStringLiteral("/Datei"), "x");
            // A path that leads through a regular file can never be created as a folder, whatever
            // the permissions.
            folder = target.path() + QStringLiteral("/Datei/Sicherung");
        } else if (situation == QLatin1String("no data folder")) {
            data = log.dir() + QStringLiteral("Fehlt/");
        } else if (situation == QLatin1String("not a database")) {
            // The connection is closed before its file is overwritten. The 4096 letters have the
            // size of a database page but no SQLite header.
            log.db().close();
            WriteTestFile(log.db().fileName(), QByteArray(4096, 'x'));
        }
        // Taken after the situation is set up, so in the row without a database the x bytes are
        // the content that must survive.
        const QByteArray before = bytesOf(log.db().fileName());
        const QByteArray oldBackup = bytesOf(folder + QStringLiteral("/Kalvo.db"));

        const Result result = BackupDatabase(data, folder);
        // Permissions return before the first check. A failed check leaves the function, and
        // QTemporaryDir could not delete the files in a folder that is still write-protected.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result.ok());
        QVERIFY2(result.message().startsWith(firstLine) && result.message().contains(names),
                 qPrintable(result.message()));
        // The list of possible causes from StorageFailureText contains "Kein Datenträger". It may
        // appear only in the row whose names value is empty.
        QVERIFY2(!result.message().contains(QStringLiteral("Kein Datenträger")) || names.isEmpty(),
                 "a known cause is named instead of the list of possible ones");
        QCOMPARE(bytesOf(log.db().fileName()), before);
        // Whatever was in the backup's place before is still there.
        QCOMPARE(bytesOf(folder + QStringLiteral("/Kalvo.db")), oldBackup);
        // The new backup is first written under this name, and a failure must not leave it behind.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/Kalvo.db.neu")));
    }

    // Neither an empty folder nor a folder with the backup's name counts as a backup. Both calls
    // use the same logbook, so the first refusal must leave the connection usable for the second.
    void restoreFromEmptyFolder()
    {
        TestLogbook log;
        QTemporaryDir target;
        const Result result = RestoreDatabase(log.db(), log.locations().DataDir, target.path());
        QCOMPARE(result.message(), kNoBackup);
        QVERIFY(log.db().isOpen());
        // A folder called Kalvo.db is no backup either.
        QDir().mkpath(target.path() + QStringLiteral("/Kalvo.db"));
        QCOMPARE(RestoreDatabase(log.db(), log.locations().DataDir, target.path()).message(), kNoBackup);
        QVERIFY(log.db().isOpen());
    }

    void restoreReplacesTheLogbook()
    {
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Gesichert"));
        WriteTestFile(log.locations().QSLCardsDir + QStringLiteral("karte.jpg"), "jpg");
        QTemporaryDir target;
        QVERIFY(BackupDatabase(log.locations().DataDir, target.path()).ok());
        // Changed after the backup, so the two files differ: the backup holds "Gesichert", the
        // logbook "Später" and "Neu". Only a real replacement can bring the old state back.
        log.exec(QStringLiteral("UPDATE Stations SET Station = 'Später'"));
        addStation(log, QStringLiteral("ST000002"), QStringLiteral("Neu"));
        const QStringList before = QDir(log.locations().DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QVERIFY(RestoreDatabase(log.db(), log.locations().DataDir, target.path()).ok());
        // The program ends now: the connection stays closed, and nothing set
        // aside is left behind; the card pictures were not touched.
        QVERIFY(!log.db().isOpen());
        QCOMPARE(QDir(log.locations().DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(bytesOf(log.locations().QSLCardsDir + QStringLiteral("karte.jpg")), QByteArray("jpg"));
        // Restoring copies the backup and does not move it, so it can be used again.
        QVERIFY(QFile::exists(target.path() + QStringLiteral("/Kalvo.db")));

        // The next start opens the restored data.
        const Result opened = log.db().open(log.db().fileName(), Logbook::OpenMode::Existing);
        QVERIFY2(opened, qPrintable(opened.message()));
        // group_concat joins the names of all rows with commas, so one comparison checks content
        // and number: a surviving second station would appear as a further name after or before
        // "Gesichert".
        QCOMPARE(log.scalar(QStringLiteral("SELECT group_concat(Station) FROM Stations")).toString(),
                 QStringLiteral("Gesichert"));
    }

    void restoreFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<bool>("needsUser");

        QTest::newRow("backup cannot be read")
            << QStringLiteral("unreadable") << QStringLiteral("Die Datensicherung") << true;
        QTest::newRow("data folder write-protected")
            << QStringLiteral("data read-only") << QStringLiteral("Fehler beim Wiederherstellen der Daten!") << true;
    }

    void restoreFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, firstLine);
        QFETCH(bool, needsUser);
        if (needsUser && runningAsRoot())
            QSKIP("Running as root: write protection by file modes does not apply.");
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Aktuell"));
        QTemporaryDir target;
        const QString backupFile = target.path() + QStringLiteral("/Kalvo.db");
        // Made while the permissions are still normal; only the restore is meant to meet the
        // obstacle.
        QVERIFY(BackupDatabase(log.locations().DataDir, target.path()).ok());
        // An empty permission set takes the read right even from the owner. The other row leaves
        // the backup readable and makes the data folder refuse new entries.
        if (situation == QLatin1String("unreadable"))
            QFile::setPermissions(backupFile, QFile::Permissions());
        else
            QFile::setPermissions(log.locations().DataDir, QFile::ReadOwner | QFile::ExeOwner);
        const QByteArray before = bytesOf(log.db().fileName());
        const QStringList entries = QDir(log.locations().DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const Result result = RestoreDatabase(log.db(), log.locations().DataDir, target.path());
        // Given back before the checks, so that a failing one does not leave a folder that cannot
        // be cleaned up.
        QFile::setPermissions(log.locations().DataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result.ok());
        QVERIFY2(result.message().startsWith(firstLine), qPrintable(result.message()));
        // The unchanged logbook is in place and open again.
        QCOMPARE(bytesOf(log.db().fileName()), before);
        QCOMPARE(QDir(log.locations().DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        QVERIFY(log.db().isOpen());
        // The query goes through the logbook's own connection and shows that it really works
        // again, beyond what isOpen reports.
        QCOMPARE(log.scalar(QStringLiteral("SELECT Station FROM Stations")).toString(), QStringLiteral("Aktuell"));
    }

    void restoreRefusesWhatIsNoSoundLogbook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why"); // empty: restored and upgraded
        QTest::newRow("0 bytes") << QStringLiteral("empty") << QStringLiteral("ist leer");
        QTest::newRow("random bytes") << QStringLiteral("random") << QStringLiteral("keine Datenbank");
        QTest::newRow("truncated backup") << QStringLiteral("truncated") << QStringLiteral("beschädigt");
        QTest::newRow("damaged pages") << QStringLiteral("damaged") << QStringLiteral("beschädigt");
        QTest::newRow("database without tables") << QStringLiteral("no tables") << QStringLiteral("ist leer");
        QTest::newRow("foreign SQLite file") << QStringLiteral("foreign") << QStringLiteral("kein Kalvo-Logbuch");
        // A table named QSO alone does not make a logbook, since this one has foreign columns. The
        // older logbook below has a QSO table with QSO_ID and is accepted.
        QTest::newRow("QSO table of another program")
            << QStringLiteral("foreign QSO") << QStringLiteral("kein Kalvo-Logbuch");
        // Differs from the foreign files in its message: the Stations table is recognised, and the
        // complaint is about the tables that are absent.
        QTest::newRow("stations only") << QStringLiteral("stations only") << QStringLiteral("fehlen die Tabellen");
        QTest::newRow("older Kalvo logbook") << QStringLiteral("older") << QString();
    }

    void restoreRefusesWhatIsNoSoundLogbook()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        TestLogbook log;
        Transaction fill(log.db()); // one commit instead of 400
        // IDs run from ST000000 to ST000399. The 200 filler letters make each name over 200 bytes,
        // so the rows need more than 80000 bytes, at least 20 pages of 4096. That leaves enough
        // pages to cut off or damage.
        for (int i = 0; i < 400; ++i)
            addStation(log, QStringLiteral("ST%1").arg(i, 6, 10, QLatin1Char('0')),
                       QStringLiteral("Station %1 ").arg(i) + QString(200, QLatin1Char('x')));
        // Must come before the backup, because uncommitted rows are not yet part of the logbook
        // for anyone else reading it.
        fill.commit();
        QTemporaryDir target;
        const QString backupFile = target.path() + QStringLiteral("/Kalvo.db");
        QVERIFY(BackupDatabase(log.locations().DataDir, target.path()).ok());
        QByteArray sound = bytesOf(backupFile);
        if (kind == QLatin1String("empty")) {
            WriteTestFile(backupFile, QByteArray());
        } else if (kind == QLatin1String("random")) {
            QByteArray noise(65536, '\0');
            // Looks random but is the same on each run: the first bytes are 13 and (7919 + 13) %
            // 251 = 151, so the file does not begin like a SQLite database. The largest product,
            // 65535 * 7919, still fits into a 32-bit int.
            for (int i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919 + 13) % 251);
            WriteTestFile(backupFile, noise);
        } else if (kind == QLatin1String("truncated")) {
            // The first half keeps the valid header, so the file still looks like a database at
            // its start and the loss shows only when its content is checked.
            WriteTestFile(backupFile, sound.left(sound.size() / 2));
        } else if (kind == QLatin1String("damaged")) {
            // The stations fill the last pages; the first ones are the empty tables' roots.
            const int page = int(sound.size() / 4096) - 3;
            // With 40 pages, page is 37 and bytes 151560 to 154559 are overwritten. Offset 8
            // spares the header of a leaf page, and 8 + 3000 stays below 4096, so exactly one page
            // is hit.
            for (int i = 0; i < 3000; ++i)
                sound[page * 4096 + 8 + i] = char(0xA5 ^ i);
            WriteTestFile(backupFile, sound);
        } else {
            // The good backup goes first, so that the statements build a new file and do not run
            // against the tables of the logbook copy.
            QFile::remove(backupFile);
            QStringList sql;
            if (kind == QLatin1String("foreign"))
                sql << QStringLiteral("CREATE TABLE log (call TEXT, band TEXT)");
            else if (kind == QLatin1String("foreign QSO"))
                sql << QStringLiteral("CREATE TABLE QSO (call TEXT, band TEXT)");
            else if (kind == QLatin1String("stations only"))
                sql << QStringLiteral("CREATE TABLE Stations (Stations_ID TEXT PRIMARY KEY, Station TEXT)");
            else if (kind == QLatin1String("older"))
                sql << QStringLiteral("CREATE TABLE QSO (QSO_ID TEXT PRIMARY KEY,Datum TEXT,Bemerkung TEXT)")
                    << QStringLiteral("CREATE TABLE Transmitter (Transmitter_ID TEXT PRIMARY KEY,QSO_ID TEXT)")
                    << QStringLiteral("CREATE TABLE Receiver (Receiver_ID TEXT PRIMARY KEY,QSO_ID TEXT)")
                    << QStringLiteral("CREATE TABLE Cards (Card_ID TEXT PRIMARY KEY,QSO_ID TEXT)")
                    << QStringLiteral("INSERT INTO QSO VALUES ('QS000001','2019-06-01','Alt')");
            else
                sql << QStringLiteral("PRAGMA user_version = 0");
            // The kind "no tables" has no condition of its own and ends in the last branch, whose
            // only statement creates no table.
            writeSqlite(backupFile, sql);
        }
        const QByteArray before = bytesOf(log.db().fileName());
        const QStringList entries = QDir(log.locations().DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const Result result = RestoreDatabase(log.db(), log.locations().DataDir, target.path());
        // Only the older logbook has an empty reason. It takes this path and returns, so the
        // checks for a refusal below do not apply to it.
        if (why.isEmpty()) {
            QVERIFY2(result.ok(), qPrintable(result.message()));
            // The older logbook is brought up to date at the next start.
            QVERIFY(log.db().open(log.db().fileName(), Logbook::OpenMode::Existing));
            // Needs the open connection from the line before, as the restore itself left it
            // closed.
            QVERIFY(log.db().upgrade());
            QCOMPARE(log.scalar(QStringLiteral("SELECT Bemerkung FROM QSO")).toString(), QStringLiteral("Alt"));
            // The QSO table created above has no Flagge column, so a count of 1 shows that the
            // upgrade added it, while the check before shows that the old row survived.
            QCOMPARE(
                log.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('QSO') WHERE name='Flagge'")).toInt(),
                1);
            QCOMPARE(log.db().version(), kLogbookVersion);
            return;
        }
        QVERIFY(!result.ok());
        // The user must learn which file was refused, with the path written in the platform's own
        // separators, and why.
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(backupFile)) && result.message().contains(why),
                 qPrintable(result.message()));
        // The cause in German; the engine's own words go only to the log.
        for (const char* engine : {"***", "btree", "error code", "malformed"})
            QVERIFY2(!result.message().contains(QLatin1String(engine)), qPrintable(result.message()));
        // Refused before anything was touched: byte for byte the same logbook, still open.
        QCOMPARE(bytesOf(log.db().fileName()), before);
        QCOMPARE(QDir(log.locations().DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        QVERIFY(log.db().isOpen());
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt(), 400);
    }

    void interruptedStepsKeepBothFiles_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("step");
        // Two directions times three steps give six rows. The step is stored as int, which QFETCH
        // can read without registering the enum as a type.
        for (bool restore : {false, true}) {
            const char* what = restore ? "restore" : "backup";
            QTest::addRow("%s: copy", what) << restore << int(BackupStep::Copy);
            QTest::addRow("%s: check", what) << restore << int(BackupStep::Check);
            QTest::addRow("%s: replace", what) << restore << int(BackupStep::Replace);
        }
    }

    void interruptedStepsKeepBothFiles()
    {
        QFETCH(bool, restore);
        QFETCH(int, step);
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Gesichert"));
        QTemporaryDir target;
        QVERIFY(BackupDatabase(log.locations().DataDir, target.path()).ok());
        // Added after the backup: one station there, two in the logbook. A file in the wrong place
        // would therefore show up in the byte comparisons.
        addStation(log, QStringLiteral("ST000002"), QStringLiteral("Später"));
        const QString backupFile = target.path() + QStringLiteral("/Kalvo.db");
        const QByteArray logbook = bytesOf(log.db().fileName());
        const QByteArray backup = bytesOf(backupFile);
        const QStringList dataEntries =
            QDir(log.locations().DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // The hook is asked at the steps and answers true for the chosen one, which makes the
        // operation fail there.
        SetBackupStepHook([step](BackupStep s) { return int(s) == step; });
        const Result result = restore ? RestoreDatabase(log.db(), log.locations().DataDir, target.path())
                                      : BackupDatabase(log.locations().DataDir, target.path());
        // Removed before any check, because the hook is not tied to this test's objects. If it
        // stayed after a failed check, backups and restores in later tests would be interrupted
        // too.
        SetBackupStepHook(nullptr);
        QVERIFY(!result.ok());
        QVERIFY2(result.message().contains(QStringLiteral("Datei: ")), qPrintable(result.message()));
        QCOMPARE(bytesOf(log.db().fileName()), logbook);
        QCOMPARE(bytesOf(backupFile), backup);
        QCOMPARE(QDir(log.locations().DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), dataEntries);
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Kalvo.db")});
        QVERIFY(log.db().isOpen());
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt(), 2);
    }

    void filesKeepTheirOwnersModes_data()
    {
        QTest::addColumn<int>("mode");
        // The modes are octal, but a failed comparison prints them as decimal numbers: 0600
        // appears as 384 and 0640 as 416.
        QTest::newRow("private") << 0600;
        QTest::newRow("group may read") << 0640;
    }

    void filesKeepTheirOwnersModes()
    {
        QFETCH(int, mode);
        TestLogbook log;
        QVERIFY(::chmod(QFile::encodeName(log.db().fileName()).constData(), mode_t(mode)) == 0);
        QTemporaryDir target;
        const QString folder = target.path() + QStringLiteral("/neu/Sicherung");
        QVERIFY(BackupDatabase(log.locations().DataDir, folder).ok());
        QCOMPARE(modeOf(folder + QStringLiteral("/Kalvo.db")), mode);
        // Both folder levels are newly created by the backup and are open to the owner only,
        // independent of the logbook's mode in the row.
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(target.path() + QStringLiteral("/neu")), 0700);
        // Gives the logbook a third mode, so the one found after the restore can only come from
        // the backup: 0600 goes to the backup, the logbook becomes 0644, and the restore brings
        // 0600 back.
        QVERIFY(::chmod(QFile::encodeName(log.db().fileName()).constData(), 0644) == 0);
        QVERIFY(RestoreDatabase(log.db(), log.locations().DataDir, folder).ok());
        QCOMPARE(modeOf(log.db().fileName()), mode);
    }

    void linksAtWrittenNamesAreReplacedNotFollowed_data()
    {
        QTest::addColumn<QString>("where"); // b: backup folder, d: data folder
        QTest::newRow("old backup") << QStringLiteral("b:Kalvo.db");
        QTest::newRow("new backup") << QStringLiteral("b:Kalvo.db.neu");
        // SQLite names its rollback journal after the database file with "-journal" added, so a
        // link under that name lies in the way of the writing as well.
        QTest::newRow("new backup's journal") << QStringLiteral("b:Kalvo.db.neu-journal");
        QTest::newRow("restored logbook") << QStringLiteral("d:Kalvo.db.wiederherstellung");
        QTest::newRow("restored logbook's journal") << QStringLiteral("d:Kalvo.db.wiederherstellung-journal");
    }

    // Puts a link to a stranger's file at a name the operation writes to. The call must succeed,
    // the stranger's file must keep its content, and the result must be a proper logbook.
    void linksAtWrittenNamesAreReplacedNotFollowed()
    {
        QFETCH(QString, where);
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Erste"));
        QTemporaryDir target;
        QTemporaryDir other;
        const QString victim = other.path() + QStringLiteral("/fremd");
        WriteTestFile(victim, "Daten eines anderen");
        // Only a restore needs a backup beforehand; in the other rows the call under test creates
        // the first one.
        if (where.startsWith(QLatin1String("d:")))
            QVERIFY(BackupDatabase(log.locations().DataDir, target.path()).ok());
        // The first two characters choose the folder and mid(2) removes them. target.path() has no
        // trailing separator and gets one here, while DataDir already ends with it.
        const QString link =
            (where.startsWith(QLatin1String("b:")) ? target.path() + QLatin1Char('/') : log.locations().DataDir) +
            where.mid(2);
        // Creating a link fails if the name is taken, so whatever is there goes first.
        QFile::remove(link);
        QVERIFY(QFile::link(victim, link));

        const Result r = where.startsWith(QLatin1String("b:"))
                             ? BackupDatabase(log.locations().DataDir, target.path())
                             : RestoreDatabase(log.db(), log.locations().DataDir, target.path());
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(bytesOf(victim), QByteArray("Daten eines anderen"));
        QCOMPARE(stationsIn(where.startsWith(QLatin1String("b:")) ? target.path() + QStringLiteral("/Kalvo.db")
                                                                  : log.db().fileName()),
                 QStringList{QStringLiteral("Erste")});
    }

    // An empty said value means that no notice may appear. The stations value tells which file
    // won: "Aktuell" is the logbook before the restore, "Gesichert" the backup.
    void startAfterAnInterruptedRestore_data()
    {
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stations"); // what the logbook holds afterwards
        QTest::newRow("nothing left") << QString() << QString() << QStringLiteral("Aktuell");
        QTest::newRow("half-written copy")
            << QStringLiteral("temp") << QStringLiteral("verworfen") << QStringLiteral("Aktuell");
        QTest::newRow("logbook set aside, copy cut off")
            << QStringLiteral("aside, empty logbook") << QStringLiteral("zurückgeholt") << QStringLiteral("Aktuell");
        QTest::newRow("logbook set aside, copy complete")
            << QStringLiteral("aside, restored logbook") << QStringLiteral("Kalvo-vor-Wiederherstellung.db")
            << QStringLiteral("Gesichert");
    }

    void startAfterAnInterruptedRestore()
    {
        QFETCH(QString, leftover);
        QFETCH(QString, said);
        QFETCH(QString, stations);
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Gesichert"));
        QTemporaryDir target;
        QVERIFY(BackupDatabase(log.locations().DataDir, target.path()).ok());
        log.exec(QStringLiteral("UPDATE Stations SET Station = 'Aktuell'"));
        // Recovery belongs to the program start, before the logbook is opened, and the files are
        // moved around by hand below.
        log.db().close();
        const QString temp = log.locations().DataDir + QStringLiteral("Kalvo.db.wiederherstellung");
        const QString aside = log.locations().DataDir + QStringLiteral("Kalvo.db.alt");
        if (leftover == QLatin1String("temp")) {
            // 3000 bytes are less than one page of 4096, a copy that broke off early. The logbook
            // itself is untouched in this row, so the fragment and its journal can simply go.
            WriteTestFile(temp, bytesOf(target.path() + QStringLiteral("/Kalvo.db")).left(3000));
            WriteTestFile(temp + QStringLiteral("-journal"), "abgebrochen");
        } else if (leftover.startsWith(QLatin1String("aside"))) {
            // From here the current data exists only in the file set aside. If the logbook's place
            // then holds an empty file, the one set aside must return; if it holds the whole
            // backup, that stays and the notice names the file Kalvo-vor-Wiederherstellung.db.
            QVERIFY(QFile::rename(log.db().fileName(), aside));
            // What an earlier version's cut-off copy left: nothing, or the whole backup.
            WriteTestFile(log.db().fileName(), leftover.endsWith(QLatin1String("restored logbook"))
                                                   ? bytesOf(target.path() + QStringLiteral("/Kalvo.db"))
                                                   : QByteArray());
        }

        const QString notice = RecoverInterruptedRestore(log.locations().DataDir);
        QVERIFY2(said.isEmpty() ? notice.isEmpty() : notice.contains(said), qPrintable(notice));
        QCOMPARE(stationsIn(log.db().fileName()), QStringList{stations});
        // The working names must be free again in each row, including the one that had nothing to
        // clear up.
        QVERIFY(!QFile::exists(temp) && !QFile::exists(temp + QStringLiteral("-journal")) && !QFile::exists(aside));
        // Said once: the next start finds nothing left.
        QCOMPARE(RecoverInterruptedRestore(log.locations().DataDir), QString());
    }
};

// Starts without a GUI, so no display is needed. The moc file is included below because the class
// with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_core_backup.moc"
