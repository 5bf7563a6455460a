#include "Database.h"
#include "EngineText.h"
#include "Locations.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QtTest>
#include <sqlite3.h>

namespace {
QStringList columns(QSqlDatabase db, const QString& table)
{
    QStringList names;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    while (q.next())
        names << q.value(QStringLiteral("name")).toString();
    return names;
}

QStringList tables(QSqlDatabase db)
{
    QStringList names = db.tables();
    names.sort();
    return names;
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
        QTest::newRow("write error (extended)") << SQLITE_IOERR_WRITE << QStringLiteral("Prüfen Sie den Datenträger");
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << QStringLiteral("nicht geöffnet werden");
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
        QVERIFY2(reason.contains(needle) && reason.endsWith(QStringLiteral(" (engine words)")), qPrintable(reason));
    }

    void writeIntoAReadOnlyLogbookSaysWhatToDo()
    {
        TestLogbook log;
        QSqlDatabase db = MainConnection();
        db.close();
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        const Result r = GuardDb(QStringLiteral("Die Station konnte nicht gespeichert werden."), [&] {
            Execute(db, QStringLiteral("INSERT INTO Stations (Stations_ID) VALUES ('ST000001')"));
        });
        QVERIFY(!r);
        QVERIFY2(
            r.message().startsWith(QStringLiteral("Die Station konnte nicht gespeichert werden.\n\nDie Datei „")) &&
                r.message().contains(DatabaseFileName) && r.message().contains(QStringLiteral("schreibgeschützt")) &&
                r.message().endsWith(QStringLiteral("(attempt to write a readonly database)")),
            qPrintable(r.message()));
    }

    void newFileGetsSevenTablesAndUpgradeColumns()
    {
        TestLogbook log;
        QCOMPARE(tables(log.db()),
                 QStringList({"Cards", "Home", "Maps", "QSO", "Receiver", "Stations", "Transmitter"}));
        const QStringList stations = columns(log.db(), QStringLiteral("Stations"));
        QCOMPARE(stations.mid(stations.size() - 4), QStringList({"Bemerkungen", "NN", "Breite", "Laenge"}));
        // A second upgrade changes nothing.
        QVERIFY(UpgradeLogbook(log.db()));
        QCOMPARE(columns(log.db(), QStringLiteral("Stations")), stations);
    }

    void creationTextsKeepTheirTabs()
    {
        TestLogbook log;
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
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE QSO (QSO_ID TEXT PRIMARY KEY,Datum TEXT)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO QSO VALUES ('QS000001','2024-03-05')")));
            // Differs only in letter case from an upgrade column: counts as present.
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE Home (Home_ID TEXT PRIMARY KEY,nn TEXT)")));
            // An earlier version's narrow index gives way to the wider one.
            QVERIFY(q.exec(QString::fromLatin1(kCreateStatements[1])));
            QVERIFY(q.exec(QStringLiteral("CREATE INDEX Transmitter_QSO_ID ON Transmitter (QSO_ID)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        const Result opened = OpenMainConnection(file, false);
        QVERIFY2(opened, qPrintable(opened.message()));
        const QString qsoText = QStringLiteral("CREATE TABLE QSO (QSO_ID TEXT PRIMARY KEY,Datum TEXT)");
        QVERIFY(UpgradeLogbook(MainConnection()));
        QVERIFY(columns(MainConnection(), QStringLiteral("QSO")).contains(QStringLiteral("Flagge")));
        QCOMPARE(columns(MainConnection(), QStringLiteral("Home")).count(QStringLiteral("nn")), 1);
        QVERIFY(!columns(MainConnection(), QStringLiteral("Home")).contains(QStringLiteral("NN")));
        Query q(MainConnection(), QStringLiteral("SELECT Flagge FROM QSO"));
        q.exec();
        QVERIFY(q.next());
        QVERIFY(q.value("Flagge").isNull());
        // The indexes are new objects; the tables keep their own texts.
        Query idx(MainConnection(), QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql "
                                                   "IS NOT NULL ORDER BY name"));
        idx.exec();
        QStringList names;
        while (idx.next())
            names << idx.text("name");
        QCOMPARE(names, QStringList({"Cards_QSO_ID", "Receiver_QSO", "Transmitter_CallKey", "Transmitter_QSO"}));
        Query text(MainConnection(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name='QSO'"));
        text.exec();
        QVERIFY(text.next());
        QVERIFY(text.text("sql").startsWith(qsoText.left(qsoText.size() - 1)));
        CloseMainConnection();
    }

    void failedUpgradeSaysSoInGerman()
    {
        TestLogbook log;
        // A view where a table should be: the column cannot be added.
        log.exec(QStringLiteral("DROP TABLE Home"));
        log.exec(QStringLiteral("CREATE VIEW Home AS SELECT 1 AS Home_ID"));
        log.exec(QStringLiteral("PRAGMA user_version = 0"));
        const Result r = UpgradeLogbook(log.db());
        QVERIFY(!r);
        QVERIFY(
            r.message().startsWith(QStringLiteral("Das Logbuch konnte nicht auf den neuen Stand gebracht werden.")));
        QVERIFY(!r.message().contains(QStringLiteral("Unable to execute")));
    }

    void valuesAreBoundUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("O'Brien \"DX\"");
        QTest::newRow("macro characters") << QStringLiteral("100% & !mac {fn} :x");
        QTest::newRow("umlauts") << QStringLiteral("Größe über Öl");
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
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Bemerkung) FROM QSO")).toString(), QStringLiteral("text"));
    }

    void closedConnectionReopensWithTables()
    {
        TestLogbook log;
        CloseMainConnection();
        QFile::remove(DatabaseFileName);
        QVERIFY(!MainConnectionOpen());
        QCOMPARE(tables(MainConnection()).size(), 7);
        QVERIFY(MainConnectionOpen());
    }

    void failingStatementThrowsWithEngineText()
    {
        TestLogbook log;
        try {
            Execute(log.db(), QStringLiteral("INSERT INTO NoSuchTable VALUES (?)"), {1});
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
            Execute(log.db(), QStringLiteral("DELETE FROM Missing"));
            t.commit();
        } catch (const DbError&) {
        }
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO")).toInt(), 0);
        QVERIFY(log.db().transaction()); // no transaction left open
        log.db().rollback();
    }

    void existingGarbageFileFailsToOpen()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Kalvo.db"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        const Result r = OpenMainConnection(file, false);
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(QStringLiteral("Das Logbuch \"%1\" konnte nicht geöffnet werden.").arg(file)));
        QVERIFY(r.message().contains(QStringLiteral("not a database")));
        QVERIFY(!MainConnectionOpen());
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_core_database.moc"
