/*
 * Tests the card state of a contact on its way through the program: stored with the contact, read
 * from and written to ADIF fields, listed on pages, counted, and changed in bulk with undo.
 * Contacts are built in memory by small helpers, written to a logbook made for the one test, and
 * read back through the functions under test. Failure hooks make a chosen SQL statement fail, to
 * show that a contact and its card state change together or not at all. Whether a card was
 * received is kept in the contact's own QSL column, apart from the card state, and several tests
 * depend on that split.
 */
#include "AdifQsl.h"
#include "ContactWriter.h"
#include "Database.h"
#include "LogbookCheck.h"
#include "QSORecord.h"
#include "QslList.h"
#include "testsupport.h"

#include <QtTest>
#include <sqlite3.h>

namespace {
// Sets only the day, at noon, the channel, the station and the country; the rest is what
// NewQSOValues gives for that time.
ContactValues contact(const QString& station, const QDate& day, const QString& land = QStringLiteral("Deutschland"))
{
    ContactValues c;
    c.qso = NewQSOValues(QDateTime(day, QTime(12, 0)));
    c.qso.kanal = QStringLiteral("7");
    c.transmitter.Station = station;
    c.transmitter.Land = land;
    return c;
}

// Leaves the received side and the manager unset, so comparing a loaded state with this one also
// shows that nothing else was filled in.
QslState sentBy(QslRoute route, const QDate& day)
{
    QslState s;
    s.sent = QslSent::Gesendet;
    s.sentDate = day;
    s.sentVia = route;
    return s;
}

// Writes the contacts in one transaction and gives their identifiers.
QStringList addContacts(Logbook& db, const QList<ContactValues>& contacts)
{
    // The identifiers come in the order of the contacts, which lets a test address the first
    // contact as ids[0].
    QStringList ids;
    Transaction t(db);
    ContactWriter writer(db);
    for (const ContactValues& c : contacts)
        ids << writer.add(c);
    t.commit();
    return ids;
}

// Keeps the order of the rows, so one comparison checks both which contacts are on a page and how
// they are sorted.
QStringList stations(const QList<QslRow>& rows)
{
    QStringList out;
    for (const QslRow& r : rows)
        out << r.station;
    return out;
}
} // namespace

class TestQslCard : public QObject {
    Q_OBJECT
private slots:
    // A logbook of the version before, with contacts, is upgraded; a Kalvo
    // of that version still takes it for its own and reads, writes and
    // deletes contacts with its statements.
    void olderLogbookKeepsItsContactsAndStaysReadableForOlderKalvo()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("alt.db"));
        // The tables are created first, then filled, and user_version is set last to 2, which
        // marks the file as one that still needs the upgrade.
        QStringList sql;
        for (const char* create : kCreateStatements)
            sql << QString::fromLatin1(create);
        // The INSERT names no columns, so its eleven values must match the table's columns in
        // number and order. The ninth, '1', is the QSL flag checked after the upgrade.
        sql << QStringLiteral("INSERT INTO QSO VALUES ('QS000001','2019-03-14','18:30:00',5,7,'27.035',1,0,'1',0,'')")
            << QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station) VALUES "
                              "('TM000001','QS000001','Alpha Tango')")
            << QStringLiteral("PRAGMA user_version = 2");
        RunSqlOnFile(file, sql);
        {
            // The inner block ends the life of this Logbook before the same file is opened
            // directly through SQLite.
            Logbook db;
            QVERIFY(db.open(file, Logbook::OpenMode::Existing));
            QVERIFY(db.upgrade());
            QCOMPARE(db.version(), kLogbookVersion);
            QSOValues v;
            QVERIFY(LoadQSOValues(db, QStringLiteral("QS000001"), QDateTime(), v));
            QCOMPARE(v.datum, QDate(2019, 3, 14));
            QVERIFY(v.qsl);
            // The old QSL flag is not turned into a card state: the contact counts as received,
            // yet its card stays empty.
            QVERIFY(v.card.isEmpty());
            // A state written now is what the older Kalvo must live with.
            Transaction t(db);
            WriteQslState(db, QStringLiteral("QS000001"), sentBy(QslRoute::Buero, QDate(2019, 4, 1)));
            t.commit();
        }
        // The older Kalvo's look at the file: its own tables only.
        sqlite3* raw = nullptr;
        // Without SQLITE_OPEN_CREATE a wrong path gives an error instead of a new, empty database.
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // The check must accept the file although it has been upgraded and now holds a card state.
        QCOMPARE(InspectLogbook(raw).state, LogbookState::Kalvo);
        sqlite3_close(raw);
        // Its statements, as it wrote them.
        RunSqlOnFile(file, {QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,"
                                           "Flagge,Bemerkung) VALUES ('QS000002','2020-01-01','10:00:00','',9,"
                                           "'27.065',1,'0','0',0,'')"),
                            QStringLiteral("UPDATE QSO SET Datum=?,Zeit=?,Dauer=?,Kanal=?,Frequenz=?,Mode=?,DX=?,"
                                           "QSL=?,Flagge=?,Bemerkung=? WHERE QSO_ID='QS000001'")
                                .replace(QLatin1Char('?'), QStringLiteral("'1'")),
                            QStringLiteral("DELETE FROM QSO WHERE QSO_ID='QS000002'")});
        // Opened anew after the older statements ran. The upgrade is called again and has to
        // succeed on a file that already went through it.
        Logbook db;
        QVERIFY(db.open(file, Logbook::OpenMode::Existing));
        QVERIFY(db.upgrade());
        QSOValues v;
        QVERIFY(LoadQSOValues(db, QStringLiteral("QS000001"), QDateTime(), v));
        // The older UPDATE names ten columns and none of the card's, so the state written before
        // it has to survive.
        QCOMPARE(v.card, sentBy(QslRoute::Buero, QDate(2019, 4, 1)));
        QslCounts counts;
        QVERIFY(ReadQslCounts(db, counts));
        // Every placeholder of the older UPDATE was replaced by '1', QSL included, so QS000001
        // counts as received; QS000002 was inserted and deleted again.
        QCOMPARE(counts.received, 1);
        // Deleting a contact takes its state with it: nothing is left to count.
        QVERIFY(DeleteQSO(db, QStringLiteral("QS000001")));
        QVERIFY(ReadQslCounts(db, counts));
        QCOMPARE(counts.received + counts.open + counts.toSend, 0);
    }

    // Each letter of the enumerations both ways, dates, the manager; what
    // the file spells otherwise is read leniently or left unset.
    void adifFields_data()
    {
        // The enumerations travel as int, with 0 for unset. Dates have no column of their own:
        // they are checked through the written fields, in the rows where writtenAlike is true.
        QTest::addColumn<QStringList>("fields"); // name=value
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("sentVia");
        QTest::addColumn<int>("rcvdVia");
        QTest::addColumn<bool>("writtenAlike"); // the writer gives the same fields back
        QTest::newRow("none") << QStringList() << 0 << 0 << 0 << true;
        QTest::newRow("requested") << QStringList{"QSL_SENT=R"} << int(QslSent::Angefordert) << 0 << 0 << true;
        QTest::newRow("queued") << QStringList{"QSL_SENT=Q"} << int(QslSent::Vorgemerkt) << 0 << 0 << true;
        QTest::newRow("ignore") << QStringList{"QSL_SENT=I"} << int(QslSent::NichtSenden) << 0 << 0 << true;
        // The fields stand in the order in which the writer gives them, since the lists are later
        // compared element by element.
        QTest::newRow("sent by bureau") << QStringList{"QSL_SENT=Y", "QSLSDATE=20190314", "QSL_SENT_VIA=B"}
                                        << int(QslSent::Gesendet) << int(QslRoute::Buero) << 0 << true;
        // Sent and received routes are independent: the card went out directly and the answer came
        // electronically. No sent date is given, and the writer must not add one.
        QTest::newRow("direct, back electronic")
            << QStringList{"QSL_SENT=Y", "QSL_SENT_VIA=D", "QSLRDATE=20200101", "QSL_RCVD_VIA=E"}
            << int(QslSent::Gesendet) << int(QslRoute::Direkt) << int(QslRoute::Elektronisch) << true;
        QTest::newRow("via manager") << QStringList{"QSL_SENT=Y", "QSL_SENT_VIA=M", "QSL_VIA=DL1ABC"}
                                     << int(QslSent::Gesendet) << int(QslRoute::Manager) << 0 << true;
        // Small letters are understood like capitals, but the writer is not expected to repeat
        // them, hence false.
        QTest::newRow("small letters") << QStringList{"QSL_SENT=y", "QSL_SENT_VIA=d"} << int(QslSent::Gesendet)
                                       << int(QslRoute::Direkt) << 0 << false;
        // A sent date alone is enough to make the state Gesendet.
        QTest::newRow("date without state")
            << QStringList{"QSLSDATE=20190314"} << int(QslSent::Gesendet) << 0 << 0 << false;
        // N means the same as no field at all. X is no known route and BB is too long for one, so
        // both routes stay unset.
        QTest::newRow("N and unknown letters")
            << QStringList{"QSL_SENT=N", "QSL_SENT_VIA=X", "QSL_RCVD_VIA=BB", "QSLRDATE=2019-03-14"} << 0 << 0 << 0
            << false;
    }
    void adifFields()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, sent);
        QFETCH(int, sentVia);
        QFETCH(int, rcvdVia);
        QFETCH(bool, writtenAlike);
        AdifRecord in;
        // The first section is the name and the second call takes all that follows the first "=",
        // so a value may itself contain that sign.
        for (const QString& f : fields)
            in.add(f.section(QLatin1Char('='), 0, 0), f.section(QLatin1Char('='), 1));
        const QslState s = QslFromAdif(in);
        QCOMPARE(int(s.sent), sent);
        QCOMPARE(int(s.sentVia), sentVia);
        QCOMPARE(int(s.rcvdVia), rcvdVia);
        // Each name used in the table must also be recognised as a QSL field, even where its value
        // is not understood.
        for (const QString& f : fields)
            QVERIFY(IsAdifQslField(f.section(QLatin1Char('='), 0, 0)));
        AdifRecord out;
        QslToAdif(s, out);
        QStringList written;
        for (const AdifField& f : out.fields)
            written << f.name + QLatin1Char('=') + f.value;
        if (writtenAlike)
            QCOMPARE(written, fields);
        // Holds for every row, also where the spelling changes: what was written must read back as
        // the same state.
        QCOMPARE(QslFromAdif(out), s);
    }

    void saveContactWritesTheStateWithTheContact()
    {
        TestLogbook log;
        ContactValues c = contact(QStringLiteral("Bravo 1"), QDate(2025, 5, 1));
        c.qso.card = sentBy(QslRoute::Manager, QDate(2025, 5, 3));
        c.qso.card.manager = QStringLiteral("via DL1ABC");
        c.qso.card.rcvdDate = QDate(2025, 6, 9);
        c.qso.card.rcvdVia = QslRoute::Direkt;
        // Starts out empty, so the first save adds a contact and fills in the identifiers; the
        // second save passes them again to change that same contact.
        ContactIds ids;
        QVERIFY(SaveContact(log.db(), ids, c));
        QSOValues v;
        QVERIFY(LoadQSOValues(log.db(), ids.qso, QDateTime(), v));
        QCOMPARE(v.card, c.qso.card);
        // Cleared again, the row holds NULLs as an older Kalvo writes it.
        c.qso.card = QslState();
        QVERIFY(SaveContact(log.db(), ids, c));
        // COALESCE gives NULL only if every listed column is NULL, so a single 0 or empty string
        // left behind would make the count 0.
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO WHERE COALESCE(") + QslColumnList() +
                            QStringLiteral(") IS NULL"))
                     .toInt(),
                 1);
    }

    // The contact is first saved without trouble, so the second save is a change of both the
    // remark and the card state, and its failure must bring back the old values of both.
    void failingStateWriteRollsTheContactBack()
    {
        TestLogbook log;
        ContactValues c = contact(QStringLiteral("Charlie"), QDate(2025, 5, 1));
        ContactIds ids;
        QVERIFY(SaveContact(log.db(), ids, c));
        c.qso.bemerkung = QStringLiteral("geändert");
        c.qso.card.sent = QslSent::Vorgemerkt;
        // Only the step of the statement that sets the card columns fails; a result of 0 lets all
        // other statements run normally.
        log.db().setFailureHook([](DbStep step, const QByteArray& sql, bool) {
            return step == DbStep::Step && sql.contains("QSL_Gesendet=?") ? SQLITE_FULL : 0;
        });
        const Result r = SaveContact(log.db(), ids, c);
        // Removed before the checks, because a failing QVERIFY leaves the function at once and the
        // loading below must run undisturbed.
        log.db().setFailureHook({});
        QVERIFY(!r);
        QSOValues v;
        QVERIFY(LoadQSOValues(log.db(), ids.qso, QDateTime(), v));
        QVERIFY(v.bemerkung.isEmpty());
        QVERIFY(v.card.isEmpty());
    }

    void pagesFiltersAndCounts()
    {
        TestLogbook log;
        QList<ContactValues> all;
        // Only collects the contacts; addContacts writes them together afterwards.
        auto add = [&](const QString& station, const QDate& day, const QslState& card, bool qsl,
                       const QString& land = QStringLiteral("Deutschland")) {
            ContactValues c = contact(station, day, land);
            c.qso.card = card;
            c.qso.qsl = qsl;
            all << c;
        };
        QslState requested;
        requested.sent = QslSent::Angefordert;
        QslState queued;
        queued.sent = QslSent::Vorgemerkt;
        // A contact marked this way and without a received card belongs on none of the three
        // pages, as Friedrich shows.
        QslState never;
        never.sent = QslSent::NichtSenden;
        add(QStringLiteral("Anton"), QDate(2019, 3, 1), requested, false);
        add(QStringLiteral("Berta"), QDate(2020, 3, 1), queued, false, QStringLiteral("Österreich"));
        add(QStringLiteral("Cäsar"), QDate(2019, 1, 1), sentBy(QslRoute::Buero, QDate(2019, 3, 14)), false);
        add(QStringLiteral("Dora"), QDate(2021, 1, 1), sentBy(QslRoute::Direkt, QDate(2021, 2, 1)), false);
        add(QStringLiteral("Emil"), QDate(2021, 1, 1), sentBy(QslRoute::Direkt, QDate(2021, 2, 1)), true);
        add(QStringLiteral("Friedrich"), QDate(2022, 1, 1), never, false);
        add(QStringLiteral("Gustav 100%"), QDate(2022, 1, 1), QslState(), true);
        addContacts(log.db(), all);

        const QDate today(2021, 2, 11);
        QList<QslRow> rows;
        QVERIFY(ReadQslList(log.db(), QslPage::ToSend, {}, today, rows));
        // Requested and queued cards both wait to be sent.
        QCOMPARE(stations(rows), QStringList({"Anton", "Berta"}));
        QVERIFY(ReadQslList(log.db(), QslPage::Open, {}, today, rows));
        // Open means sent but not received: Emil was sent on the same day as Dora, but his QSL
        // flag moves him to the received page.
        QCOMPARE(stations(rows), QStringList({"Cäsar", "Dora"}));
        // Counted from the day the card was sent, 1 February, to the given 11 February, not from
        // the contact on 1 January.
        QCOMPARE(rows[1].daysWaiting, 10);
        QVERIFY(ReadQslList(log.db(), QslPage::Received, {}, today, rows));
        // The flag alone decides: Gustav has an empty card state and is listed all the same.
        QCOMPARE(stations(rows), QStringList({"Emil", "Gustav 100%"}));

        QslFilter f;
        f.route = int(QslRoute::Direkt);
        QVERIFY(ReadQslList(log.db(), QslPage::Open, f, today, rows));
        QCOMPARE(stations(rows), QStringList({"Dora"}));
        f = {};
        // These cards have no sent date, so the range applies to the day of the contact: 1 March
        // 2020 lies inside, Anton's day in 2019 does not.
        f.from = QDate(2020, 1, 1);
        f.to = QDate(2020, 12, 31);
        QVERIFY(ReadQslList(log.db(), QslPage::ToSend, f, today, rows));
        QCOMPARE(stations(rows), QStringList({"Berta"}));
        f = {};
        f.land = QStringLiteral("Österreich");
        QVERIFY(ReadQslList(log.db(), QslPage::ToSend, f, today, rows));
        QCOMPARE(stations(rows), QStringList({"Berta"}));
        f = {};
        f.station = QStringLiteral("0%"); // a wildcard of LIKE matches only itself
        QVERIFY(ReadQslList(log.db(), QslPage::Received, f, today, rows));
        QCOMPARE(stations(rows), QStringList({"Gustav 100%"}));
        f = {};
        // The call is given in small letters and still finds "Dora".
        f.calls = {QStringLiteral("dora")};
        QVERIFY(ReadQslList(log.db(), QslPage::Open, f, today, rows));
        QCOMPARE(stations(rows), QStringList({"Dora"}));

        QslCounts counts;
        QVERIFY(ReadQslCounts(log.db(), counts));
        // The oldest date is the day Cäsar's card was sent, not the day of his contact, 1 January
        // 2019.
        QCOMPARE(QslCountsText(counts), QStringLiteral("2 zu senden · 2 offen, älteste seit 14.03.2019"));
        // Set by hand to test the text alone: 1204 gets the German thousands point, while 312
        // stays as it is.
        counts.toSend = 312;
        counts.open = 1204;
        QCOMPARE(QslCountsText(counts), QStringLiteral("312 zu senden · 1.204 offen, älteste seit 14.03.2019"));
    }

    void bulkChangeIsOneTransactionAndUndoes()
    {
        TestLogbook log;
        QslState queued;
        queued.sent = QslSent::Vorgemerkt;
        ContactValues a = contact(QStringLiteral("A"), QDate(2024, 1, 1));
        a.qso.card = queued;
        ContactValues b = contact(QStringLiteral("B"), QDate(2024, 1, 2));
        b.qso.card = queued;
        b.qso.card.manager = QStringLiteral("via X");
        const QStringList ids = addContacts(log.db(), {a, b});

        QslUndo undo;
        // Fills the undo list with one entry for each changed contact, here two.
        QVERIFY(ChangeQsl(log.db(), ids, QslChange::Sent, QDate(2024, 2, 1), QslRoute::Buero, undo));
        QCOMPARE(undo.size(), 2);
        QCOMPARE(ReadQslState(log.db(), ids[1]).sent, QslSent::Gesendet);
        // Marking a card as sent leaves the manager alone.
        QCOMPARE(ReadQslState(log.db(), ids[1]).manager, QStringLiteral("via X"));
        // The second change gets its own list. The lists are undone in reverse order, the later
        // change first, so each undo meets the state its change had left.
        QslUndo received;
        QVERIFY(ChangeQsl(log.db(), {ids[0]}, QslChange::Received, QDate(2024, 3, 1), QslRoute::Direkt, received));
        // Receiving a card also sets the contact's QSL column, and the undo has to put that back
        // as well as the card state.
        QCOMPARE(log.scalar(QStringLiteral("SELECT QSL FROM QSO WHERE QSO_ID=?"), {ids[0]}).toString(),
                 QStringLiteral("1"));
        QVERIFY(UndoQslChange(log.db(), received));
        QCOMPARE(log.scalar(QStringLiteral("SELECT QSL FROM QSO WHERE QSO_ID=?"), {ids[0]}).toString(),
                 QStringLiteral("0"));
        QVERIFY(UndoQslChange(log.db(), undo));
        // Equal to the whole original state, so the date and the route set by the change are gone
        // too.
        QCOMPARE(ReadQslState(log.db(), ids[0]), queued);

        // The second contact's write fails: the first keeps its state, and
        // the undo list is left as it was.
        int writes = 0;
        log.db().setFailureHook([&](DbStep step, const QByteArray& sql, bool) {
            // The counter is raised last in the condition, so it counts card writes only: the
            // first passes and the second fails.
            return step == DbStep::Step && sql.contains("QSL_Gesendet=?") && ++writes == 2 ? SQLITE_IOERR_WRITE : 0;
        });
        QslUndo kept = undo;
        const Result r = ChangeQsl(log.db(), ids, QslChange::Reset, QDate(), QslRoute::Keine, kept);
        log.db().setFailureHook({});
        QVERIFY(!r);
        // Only the beginning is compared.
        QVERIFY(r.message().startsWith(QStringLiteral("Der QSL-Status konnte nicht geändert werden.")));
        QCOMPARE(kept.size(), undo.size());
        // The first contact had already been written when the second failed, so its old state
        // shows that the transaction was rolled back.
        QCOMPARE(ReadQslState(log.db(), ids[0]).sent, QslSent::Vorgemerkt);
        // A contact deleted meanwhile fails the whole change.
        QVERIFY(DeleteQSO(log.db(), ids[1]));
        // The contact that still exists comes first in the list, so its change, too, must not
        // remain.
        QVERIFY(!ChangeQsl(log.db(), ids, QslChange::Reset, QDate(), QslRoute::Keine, kept));
        QCOMPARE(ReadQslState(log.db(), ids[0]).sent, QslSent::Vorgemerkt);
    }
};

QTEST_GUILESS_MAIN(TestQslCard)
#include "tst_core_qslcard.moc"
