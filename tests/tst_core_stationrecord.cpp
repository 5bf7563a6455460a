/*
 * Exercises the station storage functions and the line-end helpers used with them. Two data tables
 * feed plain value checks without a database: which values count as active, and which line ends go
 * back after editing. The last test works on a TestLogbook, and its steps build on each other: a
 * write that finds no row, then an insertion, then a deletion.
 */
#include "Database.h"
#include "LineEnds.h"
#include "StationRecord.h"
#include "testsupport.h"

#include <QtTest>

class TestStationRecord : public QObject {
    Q_OBJECT
private slots:
    // The value is compared as a number, without truncation: the text "01" equals 1 and is active,
    // while 2 and 1.5 are not. Empty text and NULL count as inactive.
    void activeValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("active");
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("01") << QVariant(QStringLiteral("01")) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("1.5") << QVariant(1.5) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("NULL") << QVariant() << false;
        QTest::newRow("text") << QVariant(QStringLiteral("ja")) << false;
    }

    void activeValues()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, active);
        QCOMPARE(IsActiveValue(value), active);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF untouched") << "a\r\nb"
                                         << "a\nb"
                                         << "a\r\nb";
        QTest::newRow("CR LF changed") << "a\r\nb"
                                       << "a\nb\nc"
                                       << "a\r\nb\r\nc";
        QTest::newRow("LF changed") << "a\nb"
                                    << "a\nbc"
                                    << "a\nbc";
        QTest::newRow("lone CR untouched") << "a\rb"
                                           << "a\nb"
                                           << "a\rb";
        QTest::newRow("new text") << ""
                                  << "x\ny"
                                  << "x\ny";
    }

    // An edited text equal to the editor's form of the loaded one gives the loaded text back:
    // "a\rb" is edited as "a\nb" and stored as "a\rb" again. Once the text differs, its line ends
    // take the loaded style.
    void lineEnds()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, edited);
        QFETCH(QString, stored);
        QCOMPARE(StoredLineEnds(loaded, EditorLineEnds(loaded), edited), stored);
    }

    void writesOfAMissingStationFail()
    {
        TestLogbook log;
        QVERIFY(!SetStationActive(log.db(), QStringLiteral("ST000001"), true));
        QString id = QStringLiteral("ST000001");
        // A filled identifier means an update, so without such a row the save fails and must not
        // insert one.
        const Result saved = SaveStation(log.db(), id, StationRecord());
        QVERIFY(!saved);
        QVERIFY(saved.message().startsWith(QStringLiteral("Die Daten konnten nicht gespeichert werden!\n")));
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt(), 0);
        // A new station counts on from the highest identifier.
        log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID) VALUES ('ST000041')"));
        // An empty identifier asks for a new row, and SaveStation writes the one it chose back
        // into id.
        id.clear();
        QVERIFY(SaveStation(log.db(), id, StationRecord()));
        QCOMPARE(id, QStringLiteral("ST000042"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Aktiv FROM Stations WHERE Stations_ID='ST000042'")).toInt(), 1);
        QVERIFY(DeleteStation(log.db(), id));
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt(), 1);
    }
};

QTEST_MAIN(TestStationRecord)
#include "tst_core_stationrecord.moc"
