/*
 * Checks how a call sign leads to a DX division and to earlier contacts with the same station. The
 * call is reduced to a key, and that key finds the contacts behind the worked-before line, while
 * the division number feeds the tracker's counts, totals and filters. Keys for calls and dates
 * exist twice, as C++ functions and as SQL expressions, so the tests run both on the same input
 * and demand equal results. Tests that need data fill a TestLogbook of their own, so none relies
 * on what another left behind.
 */
#include "Database.h"
#include "DivisionTracker.h"
#include "Divisions.h"
#include "LoggedContacts.h"
#include "contactfixture.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// Works only while the list holds the divisions in order without a gap: number 13 sits at index
// 12. The number must lie between 1 and the list's size, since 0 would ask for index -1.
const DivisionCount& countOf(const QList<DivisionCount>& counts, int number)
{
    return counts[number - 1];
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is no test itself: it fills the
// table for the slot of the same name, which then runs once per row.
class TestDivisions : public QObject {
    Q_OBJECT
private slots:
    void listHasEveryDivisionWithItsNotes()
    {
        const QList<Division>& list = DivisionList();
        QCOMPARE(list.size(), 352);
        // Position and number are tied together: index i holds division i + 1, so index 12 below
        // is division 13.
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list[i].number, i + 1);
        QCOMPARE(list[12].name, QStringLiteral("Germany"));
        // The caption is the name plus a German note built from the deleted flag and the
        // replacement. Division 7 has both, 46 is only deleted, and 347 points back to the number
        // it replaces.
        QCOMPARE(DivisionCaption(*FindDivision(7)),
                 QStringLiteral("Netherlands Antilles (gestrichen, ersetzt durch 347)"));
        QCOMPARE(DivisionCaption(*FindDivision(46)), QStringLiteral("East Germany (gestrichen)"));
        QCOMPARE(DivisionCaption(*FindDivision(347)), QStringLiteral("Curaçao (ersetzt 7)"));
        // A parenthesis that is no note stays in the name.
        QCOMPARE(FindDivision(188)->name, QStringLiteral("Madagascar (formerly Malagasy Republic)"));
        QVERIFY(!FindDivision(188)->deleted);
        // 352 listed less 341 valid leaves 11 that stay in the list but do not count as valid.
        QCOMPARE(ValidDivisionCount(), 341);
        // Both ends just outside the range give a null pointer, so callers have to check before
        // they dereference.
        QVERIFY(!FindDivision(0) && !FindDivision(353));
    }

    void divisionOfCall_data()
    {
        // Columns: the call as typed, the expected division with 0 for none, and the key under
        // which contacts of the station are found.
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("division");
        QTest::addColumn<QString>("key");
        QTest::newRow("Germany") << "13AT101" << 13 << "13AT101";
        QTest::newRow("one digit") << "1GIR123" << 1 << "1GIR123";
        QTest::newRow("three digits") << "161AT01" << 161 << "161AT01";
        // The two results part ways here: the prefix decides the division, while the key drops it,
        // so the station is the same one wherever it operates.
        QTest::newRow("operating from 35") << "35/13AT101" << 35 << "13AT101";
        QTest::newRow("suffix") << "14GIR/HQ" << 14 << "14GIR";
        QTest::newRow("prefix and suffix, lower case") << " 35/13at101/p " << 35 << "13AT101";
        QTest::newRow("deleted") << "7XY1" << 7 << "7XY1";
        QTest::newRow("no digits") << "Alpha 1" << 0 << "ALPHA 1";
        QTest::newRow("empty") << "" << 0 << "";
        // Up to three leading digits are tried, the longest listed number winning. 353 is beyond
        // the list, so 35 is taken; in the next row 161 is listed and the fourth digit is ignored.
        QTest::newRow("longest listed: 353 is none, 35 is") << "353AB" << 35 << "353AB";
        QTest::newRow("four digits: first three") << "1613AB" << 161 << "1613AB";
        QTest::newRow("leading zero is no number") << "013AB" << 0 << "013AB";
        // 400 is no division, so the number comes from 13AT101. The key drops the prefix all the
        // same.
        QTest::newRow("unlisted prefix: the call decides") << "400/13AT101" << 13 << "13AT101";
        // With a blank before the slash, "35 " is not recognised as a prefix. The key is then the
        // trimmed text before the first slash, unlike the row "35/13AT101", where it is the part
        // after it.
        QTest::newRow("blanks round the slashes") << "35 / 13AT101 / M" << 35 << "35";
        // A prefix has at most three digits. 1234 therefore counts as the call and AB as its
        // suffix, and the division comes from the first three digits, 123.
        QTest::newRow("four digits are no prefix") << "1234/AB" << 123 << "1234";
        // A recognised prefix with nothing behind it leaves an empty key but still names a
        // division.
        QTest::newRow("prefix only") << "13/" << 13 << "";
        // Only ASCII letters are raised, as SQLite's built-in upper() does. A C++ side that also
        // raised the umlaut would give a key that the SQL side does not produce.
        QTest::newRow("umlaut stays") << "müller" << 0 << "MüLLER";
    }

    void divisionOfCall()
    {
        QFETCH(QString, call);
        QFETCH(int, division);
        QFETCH(QString, key);
        QCOMPARE(DivisionOfCall(call), division);
        QCOMPARE(CallKey(call), key);
        // The logbook's index computes the same key.
        TestLogbook log;
        // The inner SELECT passes the bound text off as a column called Station, the name the key
        // expression reads, so no contact has to be stored for the comparison.
        QCOMPARE(
            log.scalar(QStringLiteral("SELECT ") + CallKeySql() + QStringLiteral(" FROM (SELECT ? AS Station)"), {call})
                .toString(),
            key);
    }

    void deletedDivisionNamesItsReplacement()
    {
        const Division* d = FindDivision(DivisionOfCall(QStringLiteral("7XY1")));
        // The null check comes first because QVERIFY leaves the test on failure, before the
        // pointer is used again.
        QVERIFY(d && d->deleted);
        QCOMPARE(d->replacement, 347);
    }

    void workedBeforeIgnoresCasePrefixAndSuffix()
    {
        TestLogbook log;
        // The number after the logbook becomes the contact's ID, 1 giving QS000001; the call, the
        // date and the channel follow.
        AddTestContact(log, 1, QStringLiteral("13AT101"), QStringLiteral("2024-01-10"), 9);
        AddTestContact(log, 2, QStringLiteral("35/13at101"), QStringLiteral("2024-03-05"), 7, 0, false,
                       {QStringLiteral("Jürgen")});
        AddTestContact(log, 3, QStringLiteral("13AT101/P"), QStringLiteral("03.02.2024"), 12); // the older date form
        AddTestContact(log, 4, QStringLiteral("13AT1011"), QStringLiteral("2024-06-01"), 1);   // another station
        AddTestContact(log, 5, QStringLiteral("Alpha 1"), QStringLiteral("2024-06-01"), 1);
        QList<LoggedContact> found;
        // Typed in lower case with a suffix, the call still has the key 13AT101 and meets contacts
        // 1, 2 and 3. Contact 4 only begins with that key, and the comparison is for equality.
        QVERIFY(LoadWorkedBefore(log.db(), QStringLiteral("13at101/m"), QString(), found));
        QCOMPARE(found.size(), 3);
        QStringList order;
        for (const LoggedContact& c : found)
            order << c.qsoId;
        // Newest first: 5 March, 3 February, 10 January. Sorted by the raw text, "03.02.2024"
        // would fall behind both dates that start with "2024", so the order has to go by a uniform
        // date key.
        QCOMPARE(order, QStringList({"QS000002", "QS000003", "QS000001"}));
        // Both stored date forms come out in the German display form.
        QCOMPARE(found[0].datum, QStringLiteral("05.03.2024"));
        QCOMPARE(found[1].datum, QStringLiteral("03.02.2024"));
        QCOMPARE(found[0].Operator, QStringLiteral("Jürgen"));

        // The line's summary agrees with the list.
        auto line = [&log](const QString& call, const QString& exclude = QString()) {
            // Starting at -1 reveals a load that reports success without setting the count. A
            // failed load returns its message instead of the line, so the comparison shows the
            // cause.
            WorkedSummary summary;
            summary.count = -1;
            const Result r = LoadWorkedSummary(log.db(), call, exclude, summary);
            return r ? WorkedBeforeText(summary, call) : r.message();
        };
        QCOMPARE(line(QStringLiteral("13at101/m")),
                 QStringLiteral("3 × gearbeitet, zuletzt 05.03.2024, Kanal 7 · Division 13 Germany"));
        // The typed prefix names the division of the line.
        QCOMPARE(line(QStringLiteral("35/13AT101")),
                 QStringLiteral("3 × gearbeitet, zuletzt 05.03.2024, Kanal 7 · Division 35 Austria"));

        // The contact being edited is no earlier contact.
        QVERIFY(LoadWorkedBefore(log.db(), QStringLiteral("13AT101"), QStringLiteral("QS000002"), found));
        // The list held three entries before this call, so a size of 2 also shows that loading
        // replaces the old content instead of appending to it.
        QCOMPARE(found.size(), 2);
        // Without QS000002 the newest is QS000003, so date and channel both move to 3 February and
        // 12.
        QCOMPARE(line(QStringLiteral("13AT101"), QStringLiteral("QS000002")),
                 QStringLiteral("2 × gearbeitet, zuletzt 03.02.2024, Kanal 12 · Division 13 Germany"));

        // A call without a division can have earlier contacts; the line then just ends after the
        // channel.
        QCOMPARE(line(QStringLiteral("ALPHA 1")), QStringLiteral("1 × gearbeitet, zuletzt 01.06.2024, Kanal 1"));
        // A new call tells only its division; one without a division, and an
        // empty one: nothing.
        QVERIFY(LoadWorkedBefore(log.db(), QStringLiteral("13AT10"), QString(), found));
        QVERIFY(found.isEmpty());
        QCOMPARE(line(QStringLiteral("13AT10")), QStringLiteral("Neu · Division 13 Germany"));
        QCOMPARE(line(QStringLiteral("7XY1")), QStringLiteral("Neu · Division 7 Netherlands Antilles (gestrichen, "
                                                              "ersetzt durch 347)"));
        QVERIFY(line(QStringLiteral("Bravo 2")).isEmpty());
        // A blank call is a successful lookup with nothing found, not an error.
        QVERIFY(LoadWorkedBefore(log.db(), QStringLiteral("  "), QString(), found));
        QVERIFY(found.isEmpty());
        QVERIFY(line(QStringLiteral("  ")).isEmpty());
    }

    // The newest contact's locator and its distance from the own station.
    void workedBeforeDistance_data()
    {
        QTest::addColumn<QString>("home");   // Position;Breite;Laenge of the own station, "-" for no record
        QTest::addColumn<QString>("newest"); // the newest contact's locator
        QTest::addColumn<QString>("line");
        // Date and channel belong to the second contact added below, the newer of the two.
        const QString head = QStringLiteral("2 × gearbeitet, zuletzt 05.03.2024, Kanal 7");
        const QString division = QStringLiteral(" · Division 13 Germany");
        // A four-character locator is enough for the own station.
        QTest::newRow("own locator") << "JO30;;"
                                     << "JN77TB" << head + ", JN77TB 738 km" + division;
        // The coordinates win over JO30, which shows in 744 km instead of 738. The contact's
        // locator is trimmed and put in capitals before it is used and shown.
        QTest::newRow("own coordinates before the locator") << "JO30;50,73 N;7,10 O"
                                                            << " jn77tb " << head + ", JN77TB 744 km" + division;
        // One unreadable value is enough to drop the pair: the longitude 7 is not combined with
        // anything, and the result is the 738 km of the plain locator.
        QTest::newRow("unreadable coordinates: the locator") << "JO30;Bonn;7"
                                                             << "JN77TB" << head + ", JN77TB 738 km" + division;
        QTest::newRow("thousands with a point") << "IO91;;"
                                                << "KO85" << head + ", KO85 2.520 km" + division;
        // Locator and distance appear together or not at all, so even a valid locator is left out
        // when there is no own position.
        QTest::newRow("no own station: no distance, no locator") << "-"
                                                                 << "JN77TB" << head + division;
        QTest::newRow("own station without position") << ";;"
                                                      << "JN77TB" << head + division;
        QTest::newRow("newest contact without locator") << "JO30;;"
                                                        << "" << head + division;
        // Five characters make no locator, so the text is treated like a missing one.
        QTest::newRow("newest contact with an invalid locator") << "JO30;;"
                                                                << "JN77T" << head + division;
    }
    void workedBeforeDistance()
    {
        QFETCH(QString, home);
        QFETCH(QString, newest);
        QFETCH(QString, line);
        TestLogbook log;
        // "-" leaves the Home table without a record, while ";;" inserts one with empty fields.
        // Splitting keeps empty parts, so all three indexes exist for every row of the table.
        if (home != QLatin1String("-")) {
            const QStringList h = home.split(QLatin1Char(';'));
            log.exec(QStringLiteral("INSERT INTO Home (Home_ID,Position,Breite,Laenge) VALUES ('HM000001',?,?,?)"),
                     {h[0], h[1], h[2]});
        }
        // The older contact's locator does not count.
        AddTestContact(log, 1, QStringLiteral("13AT101"), QStringLiteral("2024-01-10"), 9, 0, false,
                       {"Klaus", "Kassel", "Deutschland", "JO41AA"});
        AddTestContact(log, 2, QStringLiteral("13AT101"), QStringLiteral("2024-03-05"), 7, 0, false,
                       {"Jürgen", "Graz", "Österreich", newest});
        WorkedSummary summary;
        QVERIFY(LoadWorkedSummary(log.db(), QStringLiteral("13AT101"), QString(), summary));
        QCOMPARE(WorkedBeforeText(summary, QStringLiteral("13AT101")), line);
    }

    void newestOfTheSameDayGoesByTime()
    {
        TestLogbook log;
        // Same day: the later time is the newest, whatever the order of the rows.
        AddTestContact(log, 12, QStringLiteral("14GIR"), QStringLiteral("2024-04-01"), 3);
        // The expected newest contact is added between the other two, so taking simply the first
        // or the last row would give channel 3 or 5 instead of 22.
        AddTestContact(log, 40, QStringLiteral("14GIR/HQ"), QStringLiteral("2024-04-01"), 22);
        AddTestContact(log, 30, QStringLiteral("14gir"), QStringLiteral("2024-04-01"), 5);
        WorkedSummary summary;
        QVERIFY(LoadWorkedSummary(log.db(), QStringLiteral("14GIR"), QString(), summary));
        QCOMPARE(summary.count, 3);
        QCOMPARE(summary.lastKanal, QStringLiteral("22"));
        QList<LoggedContact> found;
        // The summary and the list are loaded separately and have to agree on which contact is the
        // newest.
        QVERIFY(LoadWorkedBefore(log.db(), QStringLiteral("14GIR"), QString(), found));
        QCOMPARE(found.first().kanal, QStringLiteral("22"));
    }

    void dateKey_data()
    {
        // The key puts the year first so that comparing text compares dates. "15.03.2024" is
        // rearranged and anything after it cut off; text that does not have the two-digit form,
        // such as "1.3.2024", passes unchanged.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("key");
        QTest::newRow("stored form") << "2024-03-15"
                                     << "2024-03-15";
        QTest::newRow("older form") << "15.03.2024"
                                    << "2024-03-15";
        QTest::newRow("older form with more") << "15.03.2024 12:00"
                                              << "2024-03-15";
        QTest::newRow("short") << "1.3.2024"
                               << "1.3.2024";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("text") << "gestern"
                              << "gestern";
    }

    void dateKey()
    {
        QFETCH(QString, stored);
        QFETCH(QString, key);
        // DateKey works on UTF-8 bytes, hence the conversion on the way in and out.
        QCOMPARE(QString::fromUtf8(DateKey(stored.toUtf8())), key);
        TestLogbook log;
        // As with the call key, the SQL form must give the same result; here the column it reads
        // is called Datum.
        QCOMPARE(
            log.scalar(QStringLiteral("SELECT ") + DateKeySql() + QStringLiteral(" FROM (SELECT ? AS Datum)"), {stored})
                .toString(),
            key);
    }

    // SQLite uses an index on an expression only if the query contains that same expression. If
    // CallKeySql() changes and the index does not, lookups still give results but scan the table,
    // which this test catches.
    void workedBeforeLooksUpThroughTheIndex()
    {
        TestLogbook log;
        Query plan(log.db(), QStringLiteral("EXPLAIN QUERY PLAN SELECT Q.QSO_ID FROM Transmitter T JOIN QSO Q ON "
                                            "Q.QSO_ID=T.QSO_ID WHERE ") +
                                 CallKeySql() + QStringLiteral("=?"));
        plan.bind(QStringLiteral("13AT101"));
        plan.exec();
        QString details;
        // The plan has one row per step. All are collected, so the check does not depend on which
        // table comes first, and a failure prints the whole plan.
        while (plan.next())
            details += plan.text("detail") + QLatin1Char('\n');
        QVERIFY2(details.contains(QStringLiteral("USING INDEX Transmitter_CallKey")), qPrintable(details));
    }

    void trackerCountsWorkedConfirmedAndDates()
    {
        TestLogbook log;
        AddTestContact(log, 1, QStringLiteral("13AT101"), QStringLiteral("2024-01-10"), 9, 1);
        AddTestContact(log, 2, QStringLiteral("13AT202"), QStringLiteral("2023-05-01"), 9);
        AddTestContact(log, 3, QStringLiteral("13at101/p"), QStringLiteral("15.03.2024"), 9);
        AddTestContact(log, 4, QStringLiteral("35/13AT101"), QStringLiteral("2024-02-02"), 9, 0, true);
        AddTestContact(log, 5, QStringLiteral("161AT01"), QStringLiteral("2022-12-31"), 9);
        AddTestContact(log, 6, QStringLiteral("7XY1"), QStringLiteral("2020-07-07"), 9, 1);
        AddTestContact(log, 7, QStringLiteral("Alpha 1"), QStringLiteral("2024-01-01"), 9, 1);
        AddTestContact(log, 8, QString(), QStringLiteral("2024-01-01"), 9);
        QList<DivisionCount> counts;
        QVERIFY(CountDivisions(log.db(), counts));
        QCOMPARE(counts.size(), 352);
        const DivisionCount& de = countOf(counts, 13);
        // Contacts are counted, not stations: 1, 2 and 3 belong here although 1 and 3 are the same
        // station. The contact made from Austria goes to 35.
        QCOMPARE(de.worked, 3);
        QCOMPARE(de.confirmed, 1);
        // First and last go by date, not by raw text or row order. As text, "15.03.2024" would be
        // the smallest of the three, yet it is the latest.
        QCOMPARE(de.first, QStringLiteral("01.05.2023"));
        QCOMPARE(de.last, QStringLiteral("15.03.2024"));
        QCOMPARE(countOf(counts, 35).worked, 1);
        QCOMPARE(countOf(counts, 35).confirmed, 1); // a linked card confirms
        QCOMPARE(countOf(counts, 161).worked, 1);
        QCOMPARE(countOf(counts, 161).confirmed, 0);
        QCOMPARE(countOf(counts, 7).worked, 1);
        QCOMPARE(countOf(counts, 1).worked, 0);
        QVERIFY(countOf(counts, 1).first.isEmpty());

        // The deleted division is listed but not counted in the totals.
        const DivisionTotals t = CountTotals(counts);
        // Totals count divisions, not contacts: 13, 35 and 161 are worked, 13 and 35 confirmed.
        // Contacts 7 and 8 have no division and add to nothing, even though 7 is confirmed.
        QCOMPARE(t.worked, 3);
        QCOMPARE(t.confirmed, 2);
        QCOMPARE(t.valid, 341);
        QCOMPARE(TotalsText(t), QStringLiteral("Gearbeitet: 3 · Bestätigt: 2 · von 341 gültigen Divisionen"));

        auto shown = [&counts](DivisionFilter f) {
            QList<int> numbers;
            for (const DivisionCount& c : counts)
                if (DivisionShown(c, f))
                    numbers << c.number;
            return numbers;
        };
        QCOMPARE(shown(DivisionFilter::All).size(), 352);
        // Unlike the totals, the filters for worked and confirmed keep a deleted division, so 7
        // appears here.
        QCOMPARE(shown(DivisionFilter::Worked), QList<int>({7, 13, 35, 161}));
        QCOMPARE(shown(DivisionFilter::Confirmed), QList<int>({7, 13, 35}));
        const QList<int> missing = shown(DivisionFilter::Missing);
        // Missing means valid and not worked: 341 - 3 = 338. Division 46 was never worked but is
        // deleted, so it is not missing.
        QCOMPARE(missing.size(), 341 - 3);
        QVERIFY(!missing.contains(46) && !missing.contains(7) && !missing.contains(13));

        // The contacts of Germany: not the one from Austria with the same call.
        QList<LoggedContact> contacts;
        // de refers into counts, so that list must stay unchanged up to here.
        QVERIFY(LoadDivisionContacts(log.db(), de, contacts));
        QStringList ids;
        for (const LoggedContact& c : contacts)
            ids << c.qsoId;
        // Newest first again: March 2024, January 2024, May 2023.
        QCOMPARE(ids, QStringList({"QS000003", "QS000001", "QS000002"}));
        QVERIFY(contacts[1].confirmed && !contacts[0].confirmed);
    }

    void emptyLogbookCountsNothing()
    {
        TestLogbook log;
        QList<DivisionCount> counts;
        // No contacts is no error: the list is still complete, with every division at zero.
        QVERIFY(CountDivisions(log.db(), counts));
        QCOMPARE(counts.size(), 352);
        const DivisionTotals t = CountTotals(counts);
        QCOMPARE(TotalsText(t), QStringLiteral("Gearbeitet: 0 · Bestätigt: 0 · von 341 gültigen Divisionen"));
    }

    void failingReadSaysSoInGerman()
    {
        TestLogbook log;
        // Both reads need this table, so removing it makes each of them fail. The failure arrives
        // as a Result whose text opens with a German sentence; what follows it is left open.
        log.exec(QStringLiteral("DROP TABLE Cards"));
        QList<DivisionCount> counts;
        const Result r = CountDivisions(log.db(), counts);
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(QStringLiteral("Die DX-Divisionen konnten nicht gezählt werden.")));
        QList<LoggedContact> found;
        const Result w = LoadWorkedBefore(log.db(), QStringLiteral("13AT101"), QString(), found);
        QVERIFY(!w);
        QVERIFY(w.message().startsWith(QStringLiteral("Die früheren Verbindungen konnten nicht gelesen werden.")));
    }
};

// Needs only a core application, so the test runs without a display. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDivisions)
#include "tst_core_divisions.moc"
