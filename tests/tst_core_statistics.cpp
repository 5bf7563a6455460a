/*
 * Checks the figures computed from a logbook (months, opening hours, channels, rankings,
 * distances, the summary line) and their CSV form. init fills a new logbook with the same fixture
 * before every test, so a test may insert or change rows without touching the next. The expected
 * numbers hang together: the fixture holds seven contacts, and several tests split these seven in
 * different ways, so one more fixture row would shift many of them.
 */
#include "Csv.h"
#include "Divisions.h"
#include "Maidenhead.h"
#include "Statistics.h"
#include "StatsPages.h"
#include "statsfixture.h"
#include "testsupport.h"

#include <QtTest>

namespace {
// The number must be a known division, as the result of FindDivision is dereferenced at once.
QString divisionCaption(int number)
{
    return QString::number(number) + QLatin1Char(' ') + FindDivision(number)->name;
}

// Distances are floating point, so they may differ by less than a hundredth of a kilometre.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.01;
}
} // namespace

class TestStatistics : public QObject {
    Q_OBJECT

private:
    // Replaced by init; the new logbook is built before the old one is destroyed.
    std::unique_ptr<TestLogbook> m_log;
    // Stays at its defaults, which take in the whole logbook.
    StatsScope m_all;

private slots:
    void init()
    {
        m_log = std::make_unique<TestLogbook>();
        FillStatsFixture(*m_log);
    }

    void monthly()
    {
        MonthlyStats s;
        QVERIFY(LoadMonthlyStats(m_log->db(), m_all, s));
        // June 2023 to June 2024, the empty months between included.
        QCOMPARE(s.months.size(), 13);
        QCOMPARE(s.months.first().year, 2023);
        QCOMPARE(s.months.first().month, 6);
        QCOMPARE(s.months.first().all, 2);
        QCOMPARE(s.months.first().dx, 2);
        QCOMPARE(s.months.at(1).all, 1);
        QCOMPARE(s.months.at(1).dx, 0);
        QCOMPARE(s.months.at(2).dx, 1);
        QCOMPARE(s.months.at(3).all, 1); // the older stored form "10.09.2023"
        // Index 0 is June 2023, so 4 to 11 are October 2023 to May 2024 and index 7 is January
        // 2024.
        for (int i = 4; i < 12; ++i)
            QCOMPARE(s.months.at(i).all, 0);
        QCOMPARE(s.months.at(7).year, 2024);
        QCOMPARE(s.months.at(7).month, 1);
        QCOMPARE(s.months.last().month, 6);
        QCOMPARE(s.months.last().all, 1);
        QCOMPARE(s.undated, 1);
    }

    void openings()
    {
        OpeningStats s;
        QVERIFY(LoadOpeningStats(m_log->db(), m_all, s));
        // The first index is the month less one, the second the hour.
        QCOMPARE(s.all[5][14], 3); // June, 14 h: two in 2023, one in 2024
        QCOMPARE(s.dx[5][14], 3);
        QCOMPARE(s.all[6][9], 1); // July, 9 h
        QCOMPARE(s.dx[6][9], 0);
        QCOMPARE(s.all[7][14], 1);
        QCOMPARE(s.dx[7][14], 1);
        QCOMPARE(s.all[8][20], 1);
        QCOMPARE(s.untimed, 1);
        // Adding up the cells shows that no contact landed elsewhere: 3 + 1 + 1 + 1 = 6, and the
        // untimed one makes seven.
        int total = 0;
        for (const auto& row : s.all)
            for (int v : row)
                total += v;
        QCOMPARE(total, 6);
        QCOMPARE(s.maxCell(false), 3);
        QCOMPARE(s.maxCell(true), 3);
    }

    void channelsAndModes()
    {
        ChannelModeStats s;
        QVERIFY(LoadChannelModeStats(m_log->db(), m_all, s));
        QCOMPARE(s.channels.size(), 4);
        QCOMPARE(s.channels.at(0).caption, QStringLiteral("4"));
        QCOMPARE(s.channels.at(0).count, 4);
        QCOMPARE(s.channels.at(0).confirmed, 2); // a QSL mark and a card
        QCOMPARE(s.channels.at(1).caption, QStringLiteral("9"));
        // The captions are text but not sorted as text, which would put 38 before 4 and 9.
        QCOMPARE(s.channels.at(3).caption, QStringLiteral("38"));
        QCOMPARE(s.channels.at(3).confirmed, 1);
        QStringList modes;
        for (const CountRow& m : s.modes)
            modes << m.caption + QLatin1Char('=') + QString::number(m.count);
        // The order is neither alphabetical nor by count; the counts add up to the seven contacts.
        QCOMPARE(modes, QStringList({"AM=1", "FM=2", "USB=3", "LSB=1"}));
    }

    // Rows are compared as caption=contacts/confirmed. Larger counts come first; among equal ones
    // Deutschland stands before Spanien and division 13 before 30.
    void rankings()
    {
        RankingStats s;
        QVERIFY(LoadCountryRanking(m_log->db(), m_all, s));
        QCOMPARE(s.worked, 4);
        QStringList countries;
        for (const CountRow& r : s.rows)
            countries << QStringLiteral("%1=%2/%3").arg(r.caption).arg(r.count).arg(r.confirmed);
        QCOMPARE(countries, QStringList({"Deutschland=2/0", "Spanien=2/2", "Italien=1/0", "Niederlande=1/1"}));
        // The same object is filled a second time, so the load has to replace the country rows,
        // not add to them.
        QVERIFY(LoadDivisionRanking(m_log->db(), m_all, s));
        QCOMPARE(s.worked, 4);
        QStringList divisions;
        for (const CountRow& r : s.rows)
            divisions << QStringLiteral("%1=%2/%3").arg(r.caption).arg(r.count).arg(r.confirmed);
        QCOMPARE(divisions, QStringList({divisionCaption(13) + "=2/0", divisionCaption(30) + "=2/2",
                                         divisionCaption(1) + "=1/0", divisionCaption(26) + "=1/1"}));
    }

    // 25 countries with one contact each join the fixture's 4. worked still counts 29, while the
    // rows are cut to RankingSize. Deutschland stays in front with its two contacts.
    void rankingKeepsTwenty()
    {
        Transaction batch(m_log->db());
        for (int i = 0; i < 25; ++i)
            m_log->exec(
                QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Land) VALUES (?,?,?)"),
                {QStringLiteral("TX%1").arg(i), QStringLiteral("QX%1").arg(i), QStringLiteral("Land %1").arg(i)});
        for (int i = 0; i < 25; ++i)
            m_log->exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum) VALUES (?,'2025-01-01')"),
                        {QStringLiteral("QX%1").arg(i)});
        batch.commit();
        RankingStats s;
        QVERIFY(LoadCountryRanking(m_log->db(), m_all, s));
        QCOMPARE(s.worked, 29);
        QCOMPARE(s.rows.size(), RankingSize);
        QCOMPARE(s.rows.first().caption, QStringLiteral("Deutschland"));
    }

    // The farthest contact comes first. The seven split into four with a distance, two without a
    // locator and one with an invalid locator; the last three are counted but not listed.
    void odx()
    {
        OdxStats s;
        QVERIFY(LoadOdxStats(m_log->db(), m_all, s));
        QVERIFY(s.homeKnown);
        QCOMPARE(s.contacts.size(), 4);
        QCOMPARE(s.contacts.at(0).station, QStringLiteral("30AT200")); // equal distance: the earlier first
        QCOMPARE(s.contacts.at(0).datum, QStringLiteral("10.06.2023"));
        QCOMPARE(s.contacts.at(0).zeit, QStringLiteral("14:05"));
        QVERIFY(near(s.contacts.at(0).km, kKmIM58));
        QCOMPARE(s.contacts.at(1).station, QStringLiteral("30AT201"));
        QCOMPARE(s.contacts.at(2).locator, QStringLiteral("jn61")); // as stored, without the blanks
        QVERIFY(near(s.contacts.at(2).km, kKmJN61));
        QVERIFY(near(s.contacts.at(3).km, kKmJO40));
        QCOMPARE(s.withoutLocator, 2);
        QCOMPARE(s.invalidLocator, 1);
    }

    // The thirty new contacts share a locator farther away than the fixture's, so they fill the
    // list alone. The padded numbers, i = 7 giving QY07 and 10:07:00, make identifiers and times
    // sort in the order of insertion, so 5AT0 is the earliest and comes first.
    void odxKeepsTwentyFive()
    {
        Transaction batch(m_log->db());
        for (int i = 0; i < 30; ++i) {
            const QString id = QStringLiteral("QY%1").arg(i, 2, 10, QLatin1Char('0'));
            m_log->exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit) VALUES (?,'2025-05-01',?)"),
                        {id, QStringLiteral("10:%1:00").arg(i, 2, 10, QLatin1Char('0'))});
            m_log->exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Position) "
                                       "VALUES (?,?,?,'KM72')"),
                        {QStringLiteral("TY%1").arg(i), id, QStringLiteral("5AT%1").arg(i)});
        }
        batch.commit();
        OdxStats s;
        QVERIFY(LoadOdxStats(m_log->db(), m_all, s));
        QCOMPARE(s.contacts.size(), OdxSize);
        for (const OdxContact& c : s.contacts)
            QCOMPARE(c.locator, QStringLiteral("KM72"));
        QCOMPARE(s.contacts.first().station, QStringLiteral("5AT0"));
    }

    void odxFromTypedCoordinates()
    {
        // Typed coordinates win over the locator: 1° east of JO31's centre.
        m_log->exec(QStringLiteral("UPDATE Home SET Breite='51,5 N',Laenge='8 O'"));
        OdxStats s;
        QVERIFY(LoadOdxStats(m_log->db(), m_all, s));
        GeoPoint home{51.5, 8.0};
        GeoPoint jo40;
        QVERIFY(LocatorToPoint(QStringLiteral("JO40"), jo40));
        // The nearest contact, in JO40, is the last in the list. The home point shows that the
        // decimal comma is understood and that O means east.
        QVERIFY(near(s.contacts.last().km, DistanceKm(home, jo40)));
    }

    // A town name is no locator. The loads still succeed, but without a home point there are no
    // distances: the list is empty and the summary holds -1, not 0.
    void odxWithoutHome()
    {
        m_log->exec(QStringLiteral("UPDATE Home SET Position='Köln'"));
        OdxStats s;
        QVERIFY(LoadOdxStats(m_log->db(), m_all, s));
        QVERIFY(!s.homeKnown);
        QVERIFY(s.contacts.isEmpty());
        SummaryStats sum;
        QVERIFY(LoadSummaryStats(m_log->db(), m_all, sum));
        QCOMPARE(sum.longestKm, -1.0);
    }

    void summary()
    {
        SummaryStats s;
        QVERIFY(LoadSummaryStats(m_log->db(), m_all, s));
        QCOMPARE(s.contacts, 7);
        // Six contacts have a date, and two of them share a day.
        QCOMPARE(s.days, 5);
        QCOMPARE(s.countries, 4);
        QCOMPARE(s.divisions, 4);
        QCOMPARE(s.confirmed, 3);
        QVERIFY(near(s.longestKm, kKmIM58));
        // 3 of 7 is 42.86 %, rounded to 43.
        QCOMPARE(SummaryText(s), QStringLiteral("7 Verbindungen · 5 Tage in der Luft · 4 Länder · 4 Divisionen · "
                                                "43 % bestätigt · ODX 1.908 km"));
    }

    void overviewFilter()
    {
        StatsScope scope;
        scope.useFilter = true;
        scope.filter.searchColumn = SearchColumn::Land;
        scope.filter.searchText = QStringLiteral("spa");
        // The fixed clock makes ThisYear mean 2024 whenever the test runs.
        scope.now = QDateTime(QDate(2024, 7, 1), QTime(12, 0));
        SummaryStats s;
        QVERIFY(LoadSummaryStats(m_log->db(), scope, s));
        QCOMPARE(s.contacts, 2);
        QCOMPARE(s.confirmed, 2);
        OdxStats odx;
        QVERIFY(LoadOdxStats(m_log->db(), scope, odx));
        QCOMPARE(odx.contacts.size(), 2);
        QCOMPARE(odx.withoutLocator, 0);
        scope.filter.searchText.clear();
        scope.filter.period = Period::ThisYear;
        MonthlyStats m;
        QVERIFY(LoadMonthlyStats(m_log->db(), scope, m));
        // The list starts at the first contact found, in June, and not in January.
        QCOMPARE(m.months.size(), 1);
        QCOMPARE(m.months.first().year, 2024);
    }

    void emptyLogbook()
    {
        TestLogbook empty;
        SummaryStats s;
        QVERIFY(LoadSummaryStats(empty.db(), m_all, s));
        QCOMPARE(s.contacts, 0);
        // Without contacts there is no share to work out, so a dash replaces the percentage.
        QCOMPARE(SummaryText(s), QStringLiteral("0 Verbindungen · 0 Tage in der Luft · 0 Länder · 0 Divisionen · "
                                                "– bestätigt · ODX –"));
        MonthlyStats m;
        QVERIFY(LoadMonthlyStats(empty.db(), m_all, m));
        QVERIFY(m.months.isEmpty());
    }

    // The saved numbers are numbers: the unit goes into the column title,
    // thousands lose their point; dates and names stay as they are.
    void csvHoldsNumbers()
    {
        // Filled by hand, without a logbook. The time does not become a column, and 3359.4 is
        // written as 3359.
        OdxStats odx;
        odx.homeKnown = true;
        odx.contacts << OdxContact{QStringLiteral("01.12.2026"), QStringLiteral("10:01"), QStringLiteral("Adler"),
                                   QStringLiteral("IL18"), 3359.4}
                     << OdxContact{QStringLiteral("02.12.2026"), QStringLiteral("11:00"), QStringLiteral("Falke"),
                                   QStringLiteral("JN58TD"), 455};
        const QList<QStringList> rows = ParseCsv(StatsCsvText(OdxPage(odx), {}));
        QVERIFY(rows.contains(QStringList({"Nr", "Datum", "Station", "Locator", "Entfernung (km)"})));
        QVERIFY(rows.contains(QStringList({"1", "01.12.2026", "Adler", "IL18", "3359"})));
        QVERIFY(rows.contains(QStringList({"2", "02.12.2026", "Falke", "JN58TD", "455"})));
    }

    void failureIsReported()
    {
        // The hook returns 10 for the step call and 0 for the others, so the load breaks off while
        // it runs its query.
        m_log->db().setFailureHook([](DbStep step, const QByteArray&, bool) { return step == DbStep::Step ? 10 : 0; });
        OpeningStats s;
        const Result r = LoadOpeningStats(m_log->db(), m_all, s);
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(QStringLiteral("Die Statistik konnte nicht")));
        // A failed load leaves no counts behind.
        QCOMPARE(s.maxCell(false), 0);
        m_log->db().setFailureHook({});
    }
};

// Nothing here paints, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_core_statistics.moc"
