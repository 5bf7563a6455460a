#include "Database.h"
#include "QSORecord.h"
#include "testsupport.h"

#include <QtTest>

namespace {
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30, 42));

int count(const TestLogbook& log, const QString& table)
{
    return log.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}
} // namespace

class TestQSORecord : public QObject {
    Q_OBJECT
private slots:
    void newContactDefaults()
    {
        TestLogbook log;
        QSOValues v;
        QVERIFY(!LoadQSOValues(log.db(), QString(), kNow, v));
        QCOMPARE(v.datum, kNow.date());
        QCOMPARE(v.zeit, kNow.time());
        QCOMPARE(v.mode, 1);
        QVERIFY(!v.dx && !v.qsl);
        QCOMPARE(v.flagge, 0);
        QString rowId = QStringLiteral("stale");
        StationValues s;
        QVERIFY(!LoadStationValues(log.db(), StationTable::Transmitter, QString(), rowId, s));
        QVERIFY(rowId.isEmpty());
        QCOMPARE(s.Land, QStringLiteral("Deutschland"));
        QCOMPARE(s.Power, QStringLiteral("4"));
        QVERIFY(s.Station.isEmpty());
    }

    void firstSaveMakesFirstIdentifiersAndStoredForms()
    {
        TestLogbook log;
        QSOValues v = NewQSOValues(kNow);
        v.kanal = QStringLiteral("07");
        v.dauer = QString();
        v.frequenz = QStringLiteral("27.035");
        v.dx = true;
        QString qso;
        QVERIFY(SaveQSOValues(log.db(), qso, v));
        QCOMPARE(qso, QStringLiteral("QS000001"));
        QString tm;
        QString rc;
        QVERIFY(SaveStationValues(log.db(), StationTable::Transmitter, tm, qso, NewStationValues()));
        QVERIFY(SaveStationValues(log.db(), StationTable::Receiver, rc, qso, NewStationValues()));
        QVERIFY(SaveCardPaths(log.db(), qso, QString(), QString()));
        QCOMPARE(tm, QStringLiteral("TM000001"));
        QCOMPARE(rc, QStringLiteral("RC000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Card_ID FROM Cards WHERE QSO_ID=?"), {qso}).toString(),
                 QStringLiteral("CD000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Kanal)||':'||Kanal||'|'||typeof(Dauer)||':'||Dauer||'|'||"
                                           "Zeit||'|'||Datum||'|'||DX||QSL||'|'||typeof(Front) FROM QSO JOIN Cards "
                                           "USING(QSO_ID)"))
                     .toString(),
                 QStringLiteral("integer:7|text:|10:30:42|2026-12-15|10|text"));
    }

    void storedFormsAreReadBack_data()
    {
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("zeit");
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QVariant>("flagge");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("shownMode");
        QTest::addColumn<int>("shownFlag");
        QTest::newRow("stored") << "2024-03-15" << "14:07:59" << QVariant(3) << QVariant(13) << QDate(2024, 3, 15)
                                << QTime(14, 7) << 3 << 13;
        QTest::newRow("display date, bad mode and flag")
            << "15.03.2024" << "08:05:00" << QVariant(7) << QVariant(99) << QDate(2024, 3, 15) << QTime(8, 5) << 1 << 0;
        QTest::newRow("unreadable") << "irgendwann" << "xx" << QVariant("FM") << QVariant(-1) << kNow.date()
                                    << kNow.time() << 1 << 0;
    }
    void storedFormsAreReadBack()
    {
        QFETCH(QString, datum);
        QFETCH(QString, zeit);
        QFETCH(QVariant, mode);
        QFETCH(QVariant, flagge);
        TestLogbook log;
        log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Mode,Flagge,DX,QSL) VALUES (?,?,?,?,?,?,?)"),
                 {QStringLiteral("QS000005"), datum, zeit, mode, flagge, QStringLiteral("1"), QStringLiteral("x")});
        QSOValues v;
        QVERIFY(LoadQSOValues(log.db(), QStringLiteral("QS000005"), kNow, v));
        QTEST(v.datum, "date");
        QTEST(v.zeit, "time");
        QTEST(v.mode, "shownMode");
        QTEST(v.flagge, "shownFlag");
        QVERIFY(v.dx);
        QVERIFY(!v.qsl);
    }

    void editingWritesTimeWithZeroSeconds()
    {
        TestLogbook log;
        QString qso;
        QVERIFY(SaveQSOValues(log.db(), qso, NewQSOValues(kNow)));
        QSOValues v;
        QVERIFY(LoadQSOValues(log.db(), qso, kNow, v));
        QVERIFY(SaveQSOValues(log.db(), qso, v));
        QCOMPARE(qso, QStringLiteral("QS000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Zeit FROM QSO")).toString(), QStringLiteral("10:30:00"));
        QCOMPARE(count(log, QStringLiteral("QSO")), 1);
    }

    void missingStationRowIsInsertedOnSave()
    {
        TestLogbook log;
        log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID) VALUES (?)"), {QStringLiteral("QS000001")});
        log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID) VALUES (?,?)"),
                 {QStringLiteral("TM000009"), QStringLiteral("QS000004")});
        QString rowId;
        StationValues s;
        QVERIFY(!LoadStationValues(log.db(), StationTable::Transmitter, QStringLiteral("QS000001"), rowId, s));
        s.Station = QStringLiteral("Adler 1");
        QVERIFY(SaveStationValues(log.db(), StationTable::Transmitter, rowId, QStringLiteral("QS000001"), s));
        QCOMPARE(rowId, QStringLiteral("TM000010"));
        s.Station = QStringLiteral("Adler 2");
        QVERIFY(SaveStationValues(log.db(), StationTable::Transmitter, rowId, QStringLiteral("QS000001"), s));
        QCOMPARE(count(log, QStringLiteral("Transmitter")), 2);
        StationValues back;
        QVERIFY(LoadStationValues(log.db(), StationTable::Transmitter, QStringLiteral("QS000001"), rowId, back));
        QCOMPARE(back.Station, QStringLiteral("Adler 2"));
        QCOMPARE(back.Land, QStringLiteral("Deutschland"));
    }

    void failedInsertLeavesIdentifierEmpty()
    {
        TestLogbook log;
        QString qso;
        QVERIFY(SaveQSOValues(log.db(), qso, NewQSOValues(kNow)));
        log.exec(QStringLiteral("DROP TABLE Receiver"));
        log.exec(QStringLiteral("CREATE TABLE Receiver (Receiver_ID TEXT PRIMARY KEY)"));
        QString rc;
        QVERIFY_THROWS_EXCEPTION(DbError, SaveStationValues(log.db(), StationTable::Receiver, rc, qso,
                                                            NewStationValues()));
        QVERIFY(rc.isEmpty());
        QCOMPARE(count(log, QStringLiteral("QSO")), 1);
    }

    void cardPaths()
    {
        TestLogbook log;
        QVERIFY(SaveCardPaths(log.db(), QStringLiteral("QS000001"), QStringLiteral("/x/front.jpg"), QString()));
        QVERIFY(SaveCardPaths(log.db(), QStringLiteral("QS000001"), QStringLiteral("/x/front.jpg"),
                              QStringLiteral("/x/back.png")));
        QCOMPARE(count(log, QStringLiteral("Cards")), 1);
        QString front;
        QString back;
        QVERIFY(LoadCardPaths(log.db(), QStringLiteral("QS000001"), front, back));
        QCOMPARE(front, QStringLiteral("/x/front.jpg"));
        QCOMPARE(back, QStringLiteral("/x/back.png"));
        QVERIFY(!LoadCardPaths(log.db(), QStringLiteral("QS000002"), front, back));
        QVERIFY(front.isEmpty() && back.isEmpty());
    }

    void homeRowIsSingle()
    {
        TestLogbook log;
        HomeValues h;
        QVERIFY(!LoadHomeValues(log.db(), h));
        QCOMPARE(h.Land, QStringLiteral("Deutschland"));
        QCOMPARE(h.Power, QStringLiteral("4"));
        h.Station = QStringLiteral("Kalvo 1");
        h.Breite = QStringLiteral("52,5");
        SaveHomeValues(log.db(), h);
        h.Station = QStringLiteral("Kalvo 2");
        SaveHomeValues(log.db(), h);
        QCOMPARE(count(log, QStringLiteral("Home")), 1);
        HomeValues back;
        QVERIFY(LoadHomeValues(log.db(), back));
        QCOMPARE(back.Station, QStringLiteral("Kalvo 2"));
        QCOMPARE(back.Breite, QStringLiteral("52,5"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Home_ID FROM Home")).toString(), QStringLiteral("HM000001"));
    }
};

QTEST_GUILESS_MAIN(TestQSORecord)
#include "tst_core_qsorecord.moc"
