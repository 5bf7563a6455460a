/*
 * Exercises the SQLite logbook from its tables up to a saved contact. Statements that fail throw a
 * DbError, which GuardDb turns into a Result whose message starts with the caller's sentence and
 * goes on with the reason in German. The tests bring about such failures with read-only
 * connections, name clashes, a garbage file and a hook that makes a chosen statement fail, then
 * check the message and that nothing half done remains. Others upgrade old files and compare the
 * resulting schema. Each test works on a logbook or temporary directory of its own.
 */
#include "Database.h"
#include "EngineText.h"
#include "Locations.h"
#include "QSORecord.h"
#include "testsupport.h"

#include <QtTest>
#include <sqlite3.h>

namespace {
// Collects the first value of each result row as text, in the order the statement gives. A NULL
// would come out as an empty string.
QStringList column(Logbook& db, const QString& sql)
{
    QStringList names;
    Query q(db, sql);
    q.exec();
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList columns(Logbook& db, const QString& table)
{
    // The table name becomes part of the SQL text, so it must not contain an apostrophe. The names
    // come in the order of the table's columns, which lets a test look at the last ones.
    return column(db, QStringLiteral("SELECT name FROM pragma_table_info('") + table + QStringLiteral("')"));
}

QStringList tables(Logbook& db)
{
    return column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
}
} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void engineResultsSayWhatToDo_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("needle"); // empty: the engine's words alone
        QTest::newRow("not a database") << SQLITE_NOTADB << QStringLiteral("Spielen Sie eine Datensicherung zurück");
        QTest::newRow("damaged") << SQLITE_CORRUPT << QStringLiteral("beschädigt. Spielen Sie eine Datensicherung");
        QTest::newRow("read-only") << SQLITE_READONLY << QStringLiteral("schreibgeschützt");
        QTest::newRow("disk full") << SQLITE_FULL << QStringLiteral("Geben Sie Speicherplatz frei");
        QTest::newRow("locked") << SQLITE_BUSY << QStringLiteral("anderen Programm");
        // An extended code carries the general one in its low byte: SQLITE_IOERR_WRITE is 778 = 3
        // * 256 + 10, and 10 is SQLITE_IOERR. The advice has to appear for the extended code as
        // well.
        QTest::newRow("write error (extended)") << SQLITE_IOERR_WRITE << QStringLiteral("Prüfen Sie den Datenträger");
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << QStringLiteral("nicht geöffnet werden");
        // No advice to the user would help with a faulty statement, so the engine's words are
        // passed on unchanged.
        QTest::newRow("programming fault") << SQLITE_ERROR << QString();
    }
    void engineResultsSayWhatToDo()
    {
        QFETCH(int, code);
        QFETCH(QString, needle);
        const QString reason = EngineReason(code, QStringLiteral("engine words"), QStringLiteral("/home/a/Kalvo.db"));
        if (needle.isEmpty()) {
            QCOMPARE(reason, QStringLiteral("engine words"));
            return;
        }
        QVERIFY2(reason.startsWith(QStringLiteral("Die Datei „/home/a/Kalvo.db“")) ||
                     reason.contains(QStringLiteral("„/home/a/Kalvo.db“")),
                 qPrintable(reason));
        // The engine's own words stay at the end in brackets, so a report from a user still shows
        // the exact cause.
        QVERIFY2(reason.contains(needle) && reason.endsWith(QStringLiteral(" (engine words)")), qPrintable(reason));
    }

    void writeIntoAReadOnlyLogbookSaysWhatToDo()
    {
        TestLogbook log;
        // A second connection that can only read, as on a write-protected file.
        const std::unique_ptr<LogbookReader> reader = log.db().openReader();
        // The statement itself is valid, so the connection's lack of write access is what makes it
        // fail. GuardDb puts the sentence given here first, then an empty line and the reason.
        const Result r = GuardDb(QStringLiteral("Die Station konnte nicht gespeichert werden."), [&] {
            Execute(*reader, QStringLiteral("INSERT INTO Stations (Stations_ID) VALUES ('ST000001')"));
        });
        QVERIFY(!r);
        QVERIFY2(
            r.message().startsWith(QStringLiteral("Die Station konnte nicht gespeichert werden.\n\nDie Datei „")) &&
                r.message().contains(log.db().fileName()) && r.message().contains(QStringLiteral("schreibgeschützt")) &&
                r.message().endsWith(QStringLiteral("(attempt to write a readonly database)")),
            qPrintable(r.message()));
    }

    void newFileGetsSevenTablesAndUpgradeColumns()
    {
        TestLogbook log;
        QCOMPARE(tables(log.db()),
                 QStringList({"Cards", "Home", "Maps", "QSO", "Receiver", "Stations", "Transmitter"}));
        const QStringList stations = columns(log.db(), QStringLiteral("Stations"));
        // Added columns go to the end of a table, so the last four show what the upgrade brought,
        // in its order.
        QCOMPARE(stations.mid(stations.size() - 4), QStringList({"Bemerkungen", "NN", "Breite", "Laenge"}));
        // A second upgrade changes nothing.
        QVERIFY(UpgradeLogbook(log.db()));
        // Compares the whole list, so a column added twice or moved would show.
        QCOMPARE(columns(log.db(), QStringLiteral("Stations")), stations);
    }

    // The tables come in one transaction: a creation that fails (here an
    // index has the last table's name) leaves none of the others behind, and
    // inside a caller's transaction they simply join it.
    void tablesAreCreatedAllOrNone()
    {
        TestLogbook log;
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards", "Home", "Maps", "Stations"})
            log.exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
        log.exec(QStringLiteral("CREATE TABLE Other (a TEXT)"));
        // Tables and indexes share one set of names in SQLite, so the index makes the creation of
        // the table Stations fail after the other six have gone through.
        log.exec(QStringLiteral("CREATE INDEX Stations ON Other (a)"));
        QVERIFY(!GuardDb(QStringLiteral("Die Tabellen fehlen."), [&] { CreateLogbookTables(log.db()); }));
        // The table made by hand is the only one left: the six created before the failure were
        // rolled back.
        QCOMPARE(tables(log.db()), QStringList{QStringLiteral("Other")});
        QVERIFY(!log.db().inTransaction());

        log.exec(QStringLiteral("DROP INDEX Stations"));
        Transaction outer(log.db());
        CreateLogbookTables(log.db());
        // The creation must not commit the caller's transaction; that is left to outer.
        QVERIFY(log.db().inTransaction());
        outer.commit();
        // The seven logbook tables and Other.
        QCOMPARE(tables(log.db()).size(), 8);
    }

    void creationTextsKeepTheirTabs()
    {
        TestLogbook log;
        // SQLite keeps the text of a CREATE statement as it was written, so the tabs can be
        // checked in the file itself.
        const QString sql =
            log.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"), {QStringLiteral("Transmitter")})
                .toString();
        QVERIFY(sql.contains(QStringLiteral("QSO_ID\tTEXT")));
        QVERIFY(sql.contains(QStringLiteral("Operator\tTEXT")));
    }

    void olderFileGetsMissingColumns()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.db"));
        // Lays out the old file with plain SQL before a Logbook opens it, so the upgrade meets a
        // schema it did not create.
        RunSqlOnFile(file, {QStringLiteral("CREATE TABLE QSO (QSO_ID TEXT PRIMARY KEY,Datum TEXT)"),
                            QStringLiteral("INSERT INTO QSO VALUES ('QS000001','2024-03-05')"),
                            // Differs only in letter case from an upgrade column: counts as present.
                            QStringLiteral("CREATE TABLE Home (Home_ID TEXT PRIMARY KEY,nn TEXT)"),
                            // An earlier version's narrow index gives way to the wider one.
                            QString::fromLatin1(kCreateStatements[1]),
                            QStringLiteral("CREATE INDEX Transmitter_QSO_ID ON Transmitter (QSO_ID)")});
        Logbook db;
        const Result opened = db.open(file, Logbook::OpenMode::Existing);
        QVERIFY2(opened, qPrintable(opened.message()));
        const QString qsoText = QStringLiteral("CREATE TABLE QSO (QSO_ID TEXT PRIMARY KEY,Datum TEXT)");
        QVERIFY(db.upgrade());
        QVERIFY(columns(db, QStringLiteral("QSO")).contains(QStringLiteral("Flagge")));
        // SQLite compares column names without regard to case, so adding NN next to nn would be an
        // error. The upgrade has to find the existing column and leave its spelling alone.
        QCOMPARE(columns(db, QStringLiteral("Home")).count(QStringLiteral("nn")), 1);
        QVERIFY(!columns(db, QStringLiteral("Home")).contains(QStringLiteral("NN")));
        Query q(db, QStringLiteral("SELECT Flagge FROM QSO"));
        q.exec();
        QVERIFY(q.next());
        // Rows from before the upgrade get NULL in the new column.
        QVERIFY(q.value("Flagge").isNull());
        // The indexes are new objects; the tables keep their own texts.
        Query idx(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql "
                                     "IS NOT NULL ORDER BY name"));
        // The condition on sql leaves out the indexes SQLite makes itself for a primary key, which
        // have no text of their own.
        idx.exec();
        QStringList names;
        while (idx.next())
            names << idx.text("name");
        // Transmitter_QSO_ID is gone from the list and Transmitter_QSO has taken its place.
        QCOMPARE(names,
                 QStringList({"Cards_QSO_ID", "QSO_Tag", "Receiver_QSO", "Transmitter_CallKey", "Transmitter_QSO"}));
        Query text(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='QSO'"));
        text.exec();
        QVERIFY(text.next());
        // SQLite adds a column by inserting its text before the closing bracket of the stored
        // statement. The old text without its last character must therefore still be the
        // beginning; a table built anew would not be sure to keep it.
        QVERIFY(text.text("sql").startsWith(qsoText.left(qsoText.size() - 1)));
    }

    void failedUpgradeSaysSoInGerman()
    {
        TestLogbook log;
        // A view where a table should be: the column cannot be added.
        log.exec(QStringLiteral("DROP TABLE Home"));
        // ALTER TABLE cannot add a column to a view, which makes the upgrade fail partway.
        log.exec(QStringLiteral("CREATE VIEW Home AS SELECT 1 AS Home_ID"));
        // SQLite keeps this number in the file; 0 is what a file holds when none was set, so the
        // logbook looks like one that was not upgraded yet.
        log.exec(QStringLiteral("PRAGMA user_version = 0"));
        const Result r = UpgradeLogbook(log.db());
        QVERIFY(!r);
        QVERIFY(
            r.message().startsWith(QStringLiteral("Das Logbuch konnte nicht auf den neuen Stand gebracht werden.")));
        // The raw wording of the database layer must not reach the user.
        QVERIFY(!r.message().contains(QStringLiteral("Unable to execute")));
    }

    void valuesAreBoundUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("O'Brien \"DX\"");
        QTest::newRow("macro characters") << QStringLiteral("100% & !mac {fn} :x");
        QTest::newRow("umlauts") << QStringLiteral("Größe über Öl");
        // A null QString is the hard case: bound as it is, it could turn into NULL, and queries
        // would then have to tell two kinds of empty apart.
        QTest::newRow("empty text") << QString();
    }
    void valuesAreBoundUnchanged()
    {
        QFETCH(QString, text);
        TestLogbook log;
        log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Bemerkung) VALUES (?,?)"), {QStringLiteral("QS000001"), text});
        const QVariant stored = log.scalar(QStringLiteral("SELECT Bemerkung FROM QSO"));
        QVERIFY2(!stored.isNull(), "an empty text is stored as text, not NULL");
        QCOMPARE(stored.toString(), text.isNull() ? QStringLiteral("") : text);
        // Asks the engine for the storage type, since a NULL or a blob could look the same once
        // converted to a string.
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Bemerkung) FROM QSO")).toString(), QStringLiteral("text"));
    }

    void closedLogbookNeverComesBackEmpty()
    {
        // After a failed restore the file may be gone: a closed logbook
        // refuses statements and never creates a file in its place.
        TestLogbook log;
        // Closed before the file is removed, because some systems refuse to delete a file that is
        // still open.
        log.db().close();
        QFile::remove(log.db().fileName());
        const Result r = GuardDb(QStringLiteral("Die Verbindungen konnten nicht gelesen werden."),
                                 [&] { Execute(log.db(), QStringLiteral("SELECT 1 FROM QSO")); });
        QVERIFY(!r);
        QVERIFY2(r.message().contains(QStringLiteral("nicht geöffnet")), qPrintable(r.message()));
        // SQLite's default way of opening creates a missing file. Reopening must fail instead, or
        // the user would see an empty logbook where the contacts were.
        QVERIFY(!log.db().reopen());
        QVERIFY(!QFile::exists(log.db().fileName()));
        QVERIFY(!log.db().isOpen());
    }

    void failingStatementThrowsWithEngineText()
    {
        TestLogbook log;
        try {
            Execute(log.db(), QStringLiteral("INSERT INTO NoSuchTable VALUES (?)"), {1});
            // Reached when nothing was thrown; without it the test would pass with no check made.
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY(e.text().contains(QStringLiteral("NoSuchTable")));
        }
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestLogbook log;
        try {
            Transaction t(log.db());
            Execute(log.db(), QStringLiteral("INSERT INTO QSO (QSO_ID) VALUES (?)"), {QStringLiteral("QS000001")});
            // Throws because the table does not exist, so commit is skipped. Leaving the block
            // destroys the Transaction, and that takes back the insert which had already
            // succeeded.
            Execute(log.db(), QStringLiteral("DELETE FROM Missing"));
            t.commit();
        } catch (const DbError&) {
        }
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO")).toInt(), 0);
        QVERIFY(!log.db().inTransaction());
    }

    // A step that fails in the middle of a contact's rows (a full disk, a
    // pulled stick) rolls the whole contact back and says why in German.
    void failingStepRollsTheContactBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("needle");
        QTest::newRow("disk full at the counter station") << "Transmitter" << SQLITE_FULL << "Speicherplatz";
        QTest::newRow("write error at the card row") << "Cards" << SQLITE_IOERR_WRITE << "Datenträger";
    }
    void failingStepRollsTheContactBack()
    {
        QFETCH(QString, table);
        QFETCH(int, code);
        QFETCH(QString, needle);
        TestLogbook log;
        int asked = 0;
        // The hook returns 0 to let a step go ahead, or a result code that takes the place of the
        // engine's. It picks out the one insert by the start of its SQL, so the contact's other
        // rows are written normally.
        log.db().setFailureHook([&](DbStep step, const QByteArray& sql, bool) {
            if (step != DbStep::Step || !sql.startsWith("INSERT INTO " + table.toLatin1()))
                return 0;
            ++asked;
            return code;
        });
        ContactIds ids;
        ContactValues values;
        values.qso = NewQSOValues(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        values.transmitter.Station = QStringLiteral("DX-Adler");
        const Result r = SaveContact(log.db(), ids, values);
        // Taken out before the checks, as it refers to local variables and must not interfere with
        // the counting queries.
        log.db().setFailureHook({});
        // Proves that the save reached the chosen insert, and that it gave up there without trying
        // again.
        QCOMPARE(asked, 1);
        QVERIFY(!r);
        QVERIFY2(r.message().contains(needle) && r.message().contains(log.db().fileName()), qPrintable(r.message()));
        // No ID may be handed out for a contact whose rows were rolled back; the caller would take
        // it as saved.
        QVERIFY(ids.qso.isEmpty());
        QVERIFY(!log.db().inTransaction());
        // The counts must be 0 in the four tables, whichever of them the failure hit, so rows
        // written before it are gone too.
        for (const char* t : {"QSO", "Transmitter", "Receiver", "Cards"})
            QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).toInt(), 0);
    }

    void existingGarbageFileFailsToOpen()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Kalvo.db"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A SQLite file begins with a fixed header, which these bytes lack. The engine notices
        // this when it first reads the file, not when it opens it, so open has to read something
        // to be able to report it.
        f.write(QByteArray(4096, 'x'));
        f.close();
        Logbook db;
        const Result r = db.open(file, Logbook::OpenMode::Existing);
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(QStringLiteral("Das Logbuch „%1“ konnte nicht geöffnet werden.").arg(file)));
        QVERIFY(r.message().contains(QStringLiteral("not a database")));
        // After a failed open the object counts as closed, so later statements are refused instead
        // of running on the garbage file.
        QVERIFY(!db.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_core_database.moc"
