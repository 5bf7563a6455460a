/*
 * Saves contacts into a test logbook and loads them back, checking both the values returned and
 * the raw column contents through SQL. A save takes the row identifiers by reference: empty ones
 * lead to new rows and are filled in, filled ones make the next save update the same rows. A load
 * reports success separately from whether a row was found, and hands out defaults when there is
 * none. Each test that needs a logbook opens its own, so identifiers start from a known state and
 * the order of the tests does not matter.
 */
#include "Database.h"
#include "QSORecord.h"
#include "testsupport.h"

#include <QtTest>

namespace {
// The 42 seconds matter: they tell a time taken straight from here (10:30:42) from one read back
// out of the database (10:30).
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30, 42));

int count(const TestLogbook& log, const QString& table)
{
    // A table name cannot be bound as a parameter, so it is joined into the statement; callers
    // pass fixed names.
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
        // Starts as the opposite of the expected answer, so a load that forgets to set it fails
        // the test.
        bool found = true;
        QVERIFY(LoadQSOValues(log.db(), QString(), kNow, v, &found));
        QVERIFY(!found);
        QCOMPARE(v.datum, kNow.date());
        QCOMPARE(v.zeit, kNow.time());
        QCOMPARE(v.mode, Mode::FM);
        QVERIFY(!v.dx && !v.qsl);
        QCOMPARE(v.flagge, 0);
        // The load has to clear this leftover. An identifier that stayed behind would make a later
        // save take the missing station row for an existing one.
        QString rowId = QStringLiteral("stale");
        StationValues s;
        QVERIFY(LoadStationValues(log.db(), StationTable::Transmitter, QString(), rowId, s, &found));
        QVERIFY(!found);
        QVERIFY(rowId.isEmpty());
        QCOMPARE(s.Land, QStringLiteral("Deutschland"));
        QCOMPARE(s.Power, QStringLiteral("4"));
        QVERIFY(s.Station.isEmpty());
    }

    void firstSaveMakesFirstIdentifiersAndStoredForms()
    {
        TestLogbook log;
        QSOValues v = NewQSOValues(kNow);
        // Channel text "07" has to arrive as the integer 7, and the null duration as empty text
        // instead of NULL.
        v.kanal = QStringLiteral("07");
        v.dauer = QString();
        v.frequenz = QStringLiteral("27.035");
        v.dx = true;
        ContactIds ids;
        QVERIFY(SaveContact(log.db(), ids, {v, NewStationValues(), NewStationValues(), QString(), QString()}));
        const QString qso = ids.qso;
        QCOMPARE(qso, QStringLiteral("QS000001"));
        QCOMPARE(ids.transmitter, QStringLiteral("TM000001"));
        QCOMPARE(ids.receiver, QStringLiteral("RC000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Card_ID FROM Cards WHERE QSO_ID=?"), {qso}).toString(),
                 QStringLiteral("CD000001"));
        // One string checks types and contents together. In SQL, joining NULL with || gives NULL,
        // so a NULL in any of the joined columns spoils the whole result. "10" before the last bar
        // is DX 1 followed by QSL 0.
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
        QTest::newRow("stored") << "2024-03-15"
                                << "14:07:59" << QVariant(3) << QVariant(13) << QDate(2024, 3, 15) << QTime(14, 7) << 3
                                << 13;
        // Values out of range fall back one by one: mode 7 becomes 1 and flag 99 becomes 0, while
        // the date in display form is still understood.
        QTest::newRow("display date, bad mode and flag")
            << "15.03.2024"
            << "08:05:00" << QVariant(7) << QVariant(99) << QDate(2024, 3, 15) << QTime(8, 5) << 1 << 0;
        // An unreadable date or time is replaced by the one passed in, here with its seconds,
        // whereas a readable time such as 14:07:59 loses them.
        QTest::newRow("unreadable") << "irgendwann"
                                    << "xx" << QVariant("FM") << QVariant(-1) << kNow.date() << kNow.time() << 1 << 0;
    }
    void storedFormsAreReadBack()
    {
        QFETCH(QString, datum);
        QFETCH(QString, zeit);
        QFETCH(QVariant, mode);
        QFETCH(QVariant, flagge);
        TestLogbook log;
        // DX and QSL get the texts "1" and "x": the first reads as true, the second as false and
        // not as an error.
        log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Mode,Flagge,DX,QSL) VALUES (?,?,?,?,?,?,?)"),
                 {QStringLiteral("QS000005"), datum, zeit, mode, flagge, QStringLiteral("1"), QStringLiteral("x")});
        QSOValues v;
        bool found = false;
        QVERIFY(LoadQSOValues(log.db(), QStringLiteral("QS000005"), kNow, v, &found));
        QVERIFY(found);
        QTEST(v.datum, "date");
        QTEST(v.zeit, "time");
        QTEST(ToIndex(v.mode), "shownMode");
        QTEST(v.flagge, "shownFlag");
        QVERIFY(v.dx);
        QVERIFY(!v.qsl);
    }

    // The shown time has no seconds: unchanged, the stored text is written
    // back; changed, the new time with 00 seconds.
    void timeKeepsItsSecondsWhileUnchanged()
    {
        TestLogbook log;
        ContactIds ids;
        ContactValues c{NewQSOValues(kNow), NewStationValues(), NewStationValues(), QString(), QString()};
        QVERIFY(SaveContact(log.db(), ids, c));
        QVERIFY(LoadQSOValues(log.db(), ids.qso, kNow, c.qso));
        // The comparison is exact, so the value no longer holds the 42 seconds; the next save can
        // only get them from the stored text.
        QCOMPARE(c.qso.zeit, QTime(10, 30));
        QVERIFY(SaveContact(log.db(), ids, c));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Zeit FROM QSO")).toString(), QStringLiteral("10:30:42"));
        c.qso.zeit = QTime(10, 31);
        QVERIFY(SaveContact(log.db(), ids, c));
        QCOMPARE(ids.qso, QStringLiteral("QS000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Zeit FROM QSO")).toString(), QStringLiteral("10:31:00"));
        QCOMPARE(count(log, QStringLiteral("QSO")), 1);
    }

    void missingStationRowIsInsertedOnSave()
    {
        TestLogbook log;
        log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID) VALUES (?)"), {QStringLiteral("QS000001")});
        // This row belongs to another contact. It must not be found for QS000001, yet its number
        // counts: the next identifier is TM000010, not TM000001.
        log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID) VALUES (?,?)"),
                 {QStringLiteral("TM000009"), QStringLiteral("QS000004")});
        ContactIds ids{QStringLiteral("QS000001"), QString(), QString()};
        ContactValues c;
        bool found = true;
        QVERIFY(LoadQSOValues(log.db(), ids.qso, kNow, c.qso));
        QVERIFY(
            LoadStationValues(log.db(), StationTable::Transmitter, ids.qso, ids.transmitter, c.transmitter, &found));
        QVERIFY(!found);
        // The receiver was not loaded, so it gets its defaults by hand; the transmitter already
        // has them from the load that found no row.
        c.receiver = NewStationValues();
        c.transmitter.Station = QStringLiteral("Adler 1");
        QVERIFY(SaveContact(log.db(), ids, c));
        QCOMPARE(ids.transmitter, QStringLiteral("TM000010"));
        // The first save filled in the identifier, so this one updates the row. The table keeps
        // two rows, the other contact's and this one.
        c.transmitter.Station = QStringLiteral("Adler 2");
        QVERIFY(SaveContact(log.db(), ids, c));
        QCOMPARE(count(log, QStringLiteral("Transmitter")), 2);
        StationValues back;
        QString rowId;
        QVERIFY(LoadStationValues(log.db(), StationTable::Transmitter, QStringLiteral("QS000001"), rowId, back));
        QCOMPARE(rowId, QStringLiteral("TM000010"));
        QCOMPARE(back.Station, QStringLiteral("Adler 2"));
        QCOMPARE(back.Land, QStringLiteral("Deutschland"));
    }

    // A failing statement rolls the whole contact back and keeps the
    // identifiers from before.
    void failedSaveWritesNothingAndKeepsIdentifiers()
    {
        TestLogbook log;
        log.exec(QStringLiteral("DROP TABLE Receiver"));
        // The replacement table lacks the station columns, so writing the receiver fails while the
        // contact and transmitter tables are intact.
        log.exec(QStringLiteral("CREATE TABLE Receiver (Receiver_ID TEXT PRIMARY KEY)"));
        ContactIds ids;
        const ContactValues c{NewQSOValues(kNow), NewStationValues(), NewStationValues(), QString(), QString()};
        const Result result = SaveContact(log.db(), ids, c);
        QVERIFY(!result);
        QVERIFY(result.message().startsWith(QStringLiteral(
            "Die Daten zur eigenen Station konnten nicht gespeichert werden! Es wurde nichts gespeichert.\n\n")));
        // Identifiers left over from the rolled back rows would make a retry update rows that do
        // not exist.
        QVERIFY(ids.qso.isEmpty() && ids.transmitter.isEmpty() && ids.receiver.isEmpty());
        QCOMPARE(count(log, QStringLiteral("QSO")), 0);
        QCOMPARE(count(log, QStringLiteral("Transmitter")), 0);
    }

    void cardPaths()
    {
        TestLogbook log;
        ContactIds ids;
        ContactValues c{NewQSOValues(kNow), NewStationValues(), NewStationValues(), QStringLiteral("/x/front.jpg"),
                        QString()};
        QVERIFY(SaveContact(log.db(), ids, c));
        c.back = QStringLiteral("/x/back.png");
        QVERIFY(SaveContact(log.db(), ids, c));
        QCOMPARE(count(log, QStringLiteral("Cards")), 1);
        QString front;
        QString back;
        bool found = false;
        QVERIFY(LoadCardPaths(log.db(), ids.qso, front, back, &found));
        QVERIFY(found);
        QCOMPARE(front, QStringLiteral("/x/front.jpg"));
        QCOMPARE(back, QStringLiteral("/x/back.png"));
        // Both paths still hold the previous contact's values here, so the load must empty them
        // even though it finds no row.
        QVERIFY(LoadCardPaths(log.db(), QStringLiteral("QS000002"), front, back, &found));
        QVERIFY(!found);
        QVERIFY(front.isEmpty() && back.isEmpty());
    }

    void multiLineTextKeepsLineEnds_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("written");
        QTest::newRow("unchanged CR LF") << "a\r\nb"
                                         << "a\nb"
                                         << "a\r\nb";
        // The stored text decides the line ends: with CR LF in it, the added line gets CR LF too,
        // although the edited text has only LF.
        QTest::newRow("edited CR LF") << "a\r\nb"
                                      << "a\nbc\nd"
                                      << "a\r\nbc\r\nd";
        QTest::newRow("edited LF") << "a\nb"
                                   << "a\nbc"
                                   << "a\nbc";
        // Empty stored text has no line ends to follow, so LF stays.
        QTest::newRow("new text") << ""
                                  << "x\ny"
                                  << "x\ny";
    }

    void multiLineTextKeepsLineEnds()
    {
        QFETCH(QString, stored);
        QFETCH(QString, edited);
        QFETCH(QString, written);
        MultiLineText text;
        QString shown = stored;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Load comes first, as ToStore depends on the stored text and the form shown for editing,
        // which has LF only.
        text.Load(stored, shown);
        QCOMPARE(text.ToStore(edited), written);
    }

    void homeRowIsSingle()
    {
        TestLogbook log;
        HomeValues h;
        bool found = true;
        QVERIFY(LoadHomeValues(log.db(), h, &found));
        QVERIFY(!found);
        QCOMPARE(h.Land, QStringLiteral("Deutschland"));
        QCOMPARE(h.Power, QStringLiteral("4"));
        h.Station = QStringLiteral("Kalvo 1");
        h.Breite = QStringLiteral("52,5");
        QVERIFY(SaveHomeValues(log.db(), h));
        h.Station = QStringLiteral("Kalvo 2");
        // No identifier is passed for the home row, so the second save must find the existing one
        // itself; otherwise the count would be 2.
        QVERIFY(SaveHomeValues(log.db(), h));
        QCOMPARE(count(log, QStringLiteral("Home")), 1);
        HomeValues back;
        QVERIFY(LoadHomeValues(log.db(), back, &found));
        QVERIFY(found);
        QCOMPARE(back.Station, QStringLiteral("Kalvo 2"));
        // The latitude is kept as text, decimal comma included.
        QCOMPARE(back.Breite, QStringLiteral("52,5"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Home_ID FROM Home")).toString(), QStringLiteral("HM000001"));
    }
};

// Runs with a core application only, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestQSORecord)
#include "tst_core_qsorecord.moc"
