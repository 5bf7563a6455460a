/*
 * Tests the list of contacts from the filter to its output: the SQL built from search, period and
 * sort order, the cells formatted from the stored values, and the CSV export. Rows are put into a
 * temporary logbook with plain INSERT statements, so a test can also store values that are
 * malformed. Most reading tests go through one helper, which copies the result into simple rows
 * and can steer whether the list is read in one piece or in two. Reading in two parts has to give
 * the same rows in the same order as reading in one, also when the second reader fails. The
 * current time is a constant, so results do not depend on the day of the run.
 */
#include "Csv.h"
#include "Database.h"
#include "Ids.h"
#include "QSOList.h"
#include "QSOListCsv.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>
#include <atomic>
#include <sqlite3.h>

// Needed so that these enumerations can be columns of the test tables and be fetched with QFETCH.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SearchColumn)
Q_DECLARE_METATYPE(Period)
Q_DECLARE_METATYPE(SortOrder)

namespace {
// Puts the four choices into one expression, as the table-driven tests need it.
QSOFilter filter(const QString& text, SearchColumn column, Period period, SortOrder sort)
{
    QSOFilter f;
    f.searchText = text;
    f.searchColumn = column;
    f.period = period;
    f.sort = sort;
    return f;
}

const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30)); // a Tuesday

// Expects in qso the ten values that follow the identifier, in the order of the INSERT. Without a
// transmitter the joined columns are NULL in the list; a receiver row is written in either case.
void addContact(const TestLogbook& log, const QString& id, const QVariantList& qso, const QString& station,
                const QString& land, bool withTransmitter = true)
{
    QVariantList values{id};
    values << qso;
    log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,"
                            "Bemerkung) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
             values);
    // The identifiers of the joined rows reuse the digits: QS000001 gives TM000001 and RC000001.
    // The two reports differ, 59 and 57, so that mixing them up would show.
    if (withTransmitter)
        log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) "
                                "VALUES (?,?,?,?,?,?,?)"),
                 {QStringLiteral("TM") + id.mid(2), id, station, QStringLiteral("Op ") + station,
                  QStringLiteral("QTH ") + station, land, QStringLiteral("59")});
    log.exec(QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES (?,?,?)"),
             {QStringLiteral("RC") + id.mid(2), id, QStringLiteral("57")});
}

// One row copied out of the block storage, so that rows can be kept and compared after the list
// itself is gone.
struct QSOListRow {
    QString id;
    int flagge = 0;
    QStringList cells;
};

// Two parts are asked for whatever the machine has, so that the split is
// tested on one processor too.
QList<QSOListRow> read(Logbook& db, const QSOFilter& filter, int minRowsPerPart = QSOListPartRows, int* parts = nullptr)
{
    QSOListRows list;
    // The last argument is the least number of rows for a part: with INT_MAX the list stays whole,
    // with 1 even a short one is split.
    const Result r = ReadQSOList(db, BuildQSOListStatement(filter, kNow), list, QSOListReading{true, minRowsPerPart});
    if (!r)
        qWarning("%s", qPrintable(r.message()));
    // Tells the caller whether the split took place, which equal rows alone could not show.
    if (parts)
        *parts = list.partsRead;
    QList<QSOListRow> rows;
    for (int i = 0; i < list.count(); ++i) {
        QSOListRow row{list.ids.text(i, 0), list.flags[size_t(i)], {}};
        for (int c = 0; c < list.cells.cellsPerRow(); ++c)
            row.cells << list.cells.text(i, c);
        rows << row;
    }
    return rows;
}

// Keeps the order, so comparing two results also compares their sorting.
QStringList ids(const QList<QSOListRow>& rows)
{
    QStringList out;
    for (const QSOListRow& r : rows)
        out << r.id;
    return out;
}
} // namespace

class TestQSOList : public QObject {
    Q_OBJECT
private slots:
    void statement_data()
    {
        // The column "tail" holds what follows the five lines common to all statements, and
        // "values" the texts bound to the placeholders, in their order.
        QTest::addColumn<QString>("search");
        QTest::addColumn<SearchColumn>("column");
        QTest::addColumn<Period>("zeitraum");
        QTest::addColumn<SortOrder>("sort");
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<QStringList>("values");
        // An empty search adds no condition, although a search column is always given.
        QTest::newRow("nothing") << "" << SearchColumn::Station << Period::All << SortOrder::None << QStringList()
                                 << QStringList();
        // The text is bound between two percent signs, so it is found anywhere in the station;
        // ESCAPE names the sign that makes a typed wildcard literal.
        QTest::newRow("station") << "ab" << SearchColumn::Station << Period::All << SortOrder::None
                                 << QStringList{"WHERE (t.Station LIKE ? ESCAPE '\\')"} << QStringList{"%ab%"};
        // Blanks are a search like any other: the text is neither trimmed nor taken for empty.
        QTest::newRow("remark, blanks kept")
            << "  " << SearchColumn::Bemerkung << Period::All << SortOrder::None
            << QStringList{"WHERE (Bemerkung LIKE ? ESCAPE '\\')"} << QStringList{"%  %"};
        // A period of one day compares with "=" and binds one value, longer ones use BETWEEN and
        // bind two.
        QTest::newRow("today") << "" << SearchColumn::Station << Period::Today << SortOrder::None
                               << QStringList{"WHERE (Datum = ?)"} << QStringList{"2026-12-15"};
        QTest::newRow("yesterday") << "" << SearchColumn::Station << Period::Yesterday << SortOrder::None
                                   << QStringList{"WHERE (Datum = ?)"} << QStringList{"2026-12-14"};
        // The search comes first and takes WHERE, so the period continues with AND. The 15th is a
        // Tuesday, which puts the week from Monday the 14th to Sunday the 20th.
        QTest::newRow("search and week") << "x" << SearchColumn::Land << Period::ThisWeek << SortOrder::DateDescending
                                         << QStringList{"WHERE (t.Land LIKE ? ESCAPE '\\')",
                                                        "AND (Datum BETWEEN ? AND ?)", "ORDER BY Datum DESC,Zeit DESC"}
                                         << QStringList{"%x%", "2026-12-14", "2026-12-20"};
        QTest::newRow("last year sorted by station")
            << "" << SearchColumn::Station << Period::LastYear << SortOrder::Station
            << QStringList{"WHERE (Datum BETWEEN ? AND ?)", "ORDER BY Station1"}
            << QStringList{"2025-01-01", "2025-12-31"};
        QTest::newRow("ascending") << "" << SearchColumn::Station << Period::All << SortOrder::DateAscending
                                   << QStringList{"ORDER BY Datum ASC,Zeit ASC"} << QStringList();
        // An index of -1 gives no date condition. Sorting uses the alias Land1 from the SELECT
        // list.
        QTest::newRow("land") << "" << SearchColumn::Station << PeriodFromIndex(-1) << SortOrder::Land
                              << QStringList{"ORDER BY Land1"} << QStringList();
    }
    void statement()
    {
        QFETCH(QString, search);
        QFETCH(SearchColumn, column);
        QFETCH(Period, zeitraum);
        QFETCH(SortOrder, sort);
        QFETCH(QStringList, tail);
        QFETCH(QStringList, values);
        const QSOStatement st = BuildQSOListStatement(filter(search, column, zeitraum, sort), kNow);
        // The joins are LEFT JOINs, so that a contact without a transmitter or receiver row stays
        // in the list.
        QCOMPARE(
            st.lines.mid(0, 5),
            QStringList({"SELECT QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung",
                         ",t.RST AS RST1,r.RST AS RST2,t.Station AS Station1,t.Operator AS Operator1,"
                         "t.QTH AS QTH1,t.Land AS Land1",
                         "FROM QSO", "LEFT JOIN Transmitter t USING(QSO_ID)", "LEFT JOIN Receiver r USING(QSO_ID)"}));
        // Compared from the sixth line on, so a surplus condition fails just as a lacking one
        // does.
        QCOMPARE(st.lines.mid(5), tail);
        QCOMPARE(st.values, values);
    }

    void periods_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Period>("kind");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // The quarter before the first one lies in the year before.
        QTest::newRow("last quarter on 15 January")
            << QDate(2026, 1, 15) << Period::LastQuarter << QDate(2025, 10, 1) << QDate(2025, 12, 31);
        // February has no 31st, so stepping back a month must not keep the day; 2024 is a leap
        // year and ends the range on the 29th.
        QTest::newRow("last month on 31 March")
            << QDate(2024, 3, 31) << Period::LastMonth << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        // Weeks start on Monday, so a Sunday closes the week that began six days earlier.
        QTest::newRow("week on a Sunday")
            << QDate(2026, 12, 20) << Period::ThisWeek << QDate(2026, 12, 14) << QDate(2026, 12, 20);
        QTest::newRow("week on a Monday")
            << QDate(2026, 12, 14) << Period::ThisWeek << QDate(2026, 12, 14) << QDate(2026, 12, 20);
        // 3 January 2027 is a Sunday in the week from 28 December, so the week before runs from
        // the 21st to the 27th.
        QTest::newRow("last week across the year")
            << QDate(2027, 1, 3) << Period::LastWeek << QDate(2026, 12, 21) << QDate(2026, 12, 27);
        QTest::newRow("this month") << QDate(2026, 2, 10) << Period::ThisMonth << QDate(2026, 2, 1)
                                    << QDate(2026, 2, 28);
        QTest::newRow("this quarter") << QDate(2026, 8, 31) << Period::ThisQuarter << QDate(2026, 7, 1)
                                      << QDate(2026, 9, 30);
        // Three months back from 31 May would be a 31 February; the quarter has to come out as
        // January to March.
        QTest::newRow("last quarter on 31 May")
            << QDate(2026, 5, 31) << Period::LastQuarter << QDate(2026, 1, 1) << QDate(2026, 3, 31);
        QTest::newRow("this year") << QDate(2026, 6, 1) << Period::ThisYear << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("last year") << QDate(2026, 6, 1) << Period::LastYear << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    }
    void periods()
    {
        QFETCH(QDate, today);
        QFETCH(Period, kind);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QDateTime from;
        QDateTime to;
        // The time of day, here noon, must not show in the result: the range runs from the first
        // moment of its first day to the last millisecond of its last.
        QVERIFY(GetPeriodRange(kind, QDateTime(today, QTime(12, 0)), from, to));
        QCOMPARE(from, QDateTime(first, QTime(0, 0)));
        QCOMPARE(to, QDateTime(last, QTime(23, 59, 59, 999)));
    }

    void cellsOfStoredValues()
    {
        TestLogbook log;
        addContact(log, QStringLiteral("QS000001"),
                   {"2026-12-15", "14:07:59", 12, 7, "27.035", 1, 1, 0, 13, "Rem & Co"}, QStringLiteral("Alpha"),
                   QStringLiteral("Deutschland"));
        // Bad stored values: mode 7, flag 62, short date and time, text in DX.
        addContact(log, QStringLiteral("QS000002"), {"2026-1-5", "9:5", "", "", "", 7, "ja", 1, 62, ""}, QString(),
                   QString(), false);
        addContact(log, QStringLiteral("QS000003"), {"2026-12-01", "08:00:00", "", 40, "", "x", 0, 0, -1, ""},
                   QStringLiteral("Beta"), QStringLiteral("Polen"));
        const QList<QSOListRow> rows = read(log.db(), {});
        QCOMPARE(rows.size(), 3);
        const QSOListRow& a = rows[0];
        QCOMPARE(a.id, QStringLiteral("QS000001"));
        QCOMPARE(a.flagge, 13);
        const QStringList cellsA = a.cells;
        // Values shown together are joined by "|". The seconds are cut off, mode 1 reads FM, and a
        // set DX gives an X. The flag's cell is empty, as its number, 13, is kept beside the
        // cells.
        QCOMPARE(cellsA, QStringList({"1", "15.12.2026|14:07", "7|27.035", "FM|12", "Alpha|Op Alpha",
                                      "QTH Alpha|Deutschland", "59|57", "X|", "", "Rem & Co"}));
        const QSOListRow& b = rows[1];
        QCOMPARE(b.flagge, 0);
        const QStringList cellsB = b.cells;
        // The contact without a transmitter keeps its separators and the receiver's report. The
        // short date and time, mode 7 and the text in DX come out empty, while the valid QSL value
        // still gives its X.
        QCOMPARE(cellsB, QStringList({"2", "|", "|", "|", "|", "|", "|57", "|X", "", ""}));
        // A flag of -1 becomes 0, like the 62 before.
        QCOMPARE(rows[2].flagge, 0);
        // The text "x" as mode gives an empty mode, and the duration was empty anyway.
        QCOMPARE(rows[2].cells[3], QStringLiteral("|"));
    }

    // The export's values are the overview's cells taken apart: joined with
    // "|" they give the cells again, and a "|" in a value stays in it.
    void valuesApartForTheExport()
    {
        TestLogbook log;
        addContact(log, QStringLiteral("QS000001"),
                   {"2026-12-15", "14:07:59", 12, 7, "27.035", 1, 1, 0, 13, "Rem | Co"}, QStringLiteral("A|B"),
                   QStringLiteral("Deutschland"));
        addContact(log, QStringLiteral("QS000002"), {"2026-1-5", "9:5", "", "", "", 7, "ja", 1, 62, ""}, QString(),
                   QString(), false);
        QSOListRows rows;
        const QSOStatement statement = BuildQSOListStatement({}, kNow);
        QVERIFY(ReadQSOList(log.db(), statement, rows));
        RowBlock values;
        QVERIFY(ReadQSOListValues(log.db(), statement, values));
        QCOMPARE(values.cellsPerRow(), QSOValueCount);
        QCOMPARE(values.rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            // Checks every overview column of both rows, the malformed one included, so the two
            // ways of formatting cannot drift apart.
            for (int col = 0; col < OverviewColumnCount; ++col)
                QCOMPARE(QSOCellValues(values, row, col).join(QLatin1Char('|')), rows.cells.text(row, col));
        }
        // Splitting the shown cell "A|B|Op A|B" at the bars would give four pieces; the values
        // have to come from the stored columns instead.
        QCOMPARE(QSOCellValues(values, 0, ColumnIndex(OverviewColumn::StationOperator)),
                 QStringList({"A|B", "Op A|B"}));
        QCOMPARE(QSOCellValues(values, 0, ColumnIndex(OverviewColumn::DatumZeit)),
                 QStringList({"15.12.2026", "14:07"}));
        QCOMPARE(QSOCellValues(values, 0, ColumnIndex(OverviewColumn::Bemerkung)), QStringList({"Rem | Co"}));
        QCOMPARE(QSOCellValues(values, 1, ColumnIndex(OverviewColumn::DXQSL)), QStringList({"", "X"}));

        // Without the joined table the statement fails. The block still holds two rows from the
        // first reading and must be emptied, so that a caller cannot take old rows for the result.
        log.exec(QStringLiteral("DROP TABLE Receiver"));
        QVERIFY(!ReadQSOListValues(log.db(), statement, values));
        QCOMPARE(values.rowCount(), 0);
    }

    // The overview's CSV file is written block by block straight from the
    // logbook; its bytes are those of the whole text made at once from the
    // same values, over several blocks and buffer flushes, in both code
    // pages. A value the code page cannot hold, or a list that changed,
    // leaves the file as it was.
    void streamedCsvEqualsTheWholeText_data()
    {
        // Passed as int because CsvEncoding is not declared as a metatype here.
        QTest::addColumn<int>("encoding");
        QTest::newRow("UTF-8") << int(CsvEncoding::Utf8);
        QTest::newRow("Windows-1252") << int(CsvEncoding::Windows1252);
    }
    void streamedCsvEqualsTheWholeText()
    {
        QFETCH(int, encoding);
        const auto code = CsvEncoding(encoding);
        TestLogbook log;
        // Texts that test the quoting and the code page: leading "=", "-" and "@", quotation marks
        // with a semicolon, a bar, umlauts and the euro sign, which Windows-1252 also has.
        // QStringLiteral takes its length from the literal, so the NUL characters stay inside the
        // strings.
        const QStringList odd{QStringLiteral("=1+1"), QStringLiteral("Ein \"Zitat\"; ja"),
                              QStringLiteral("a|b"),  QStringLiteral("Köln-Mülheim €"),
                              QStringLiteral("x\0y"), QStringLiteral("-5"),
                              QStringLiteral("\0@z"), QString()};
        // One transaction around all 27000 INSERT statements, three for each contact, instead of a
        // commit for each.
        log.exec(QStringLiteral("BEGIN"));
        for (int i = 1; i <= 9000; ++i) {
            // The eight texts take turns. Contact 8999 gets the last, empty one, so its station is
            // "Station 8999 " with nothing after the blank.
            const QString text = odd[i % odd.size()];
            addContact(log, QStringLiteral("QS%1").arg(i, 6, 10, QLatin1Char('0')),
                       {"2026-12-15", "14:07:59", i % 80 + 1, 7, "27.035", 1, i % 2, 0, i % 60, text + " Bemerkung"},
                       QStringLiteral("Station %1 ").arg(i) + text, text);
        }
        log.exec(QStringLiteral("COMMIT"));

        const QSOStatement statement = BuildQSOListStatement({}, kNow);
        // One entry for each overview column, with as many titles as QSOCellValues gives values
        // for that column.
        const QList<QStringList> titles{{"Nr"},
                                        {"Datum", "Zeit"},
                                        {"Kanal", "Frequenz"},
                                        {"Mode", "Dauer"},
                                        {"Station", "Operator"},
                                        {"QTH", "Land"},
                                        {"R/S/T (RX)", "R/S/T (TX)"},
                                        {"DX", "QSL"},
                                        {"Flagge"},
                                        {"Bemerkung"}};
        RowBlock values;
        QVERIFY(ReadQSOListValues(log.db(), statement, values));
        // Row 0 of the grid holds the titles, so data row 0 is asked for as row 1. The callback
        // gets the column first, then the row.
        const QString whole = GridToCsvText(values.rowCount() + 1, OverviewColumnCount, [&](int col, int row) {
            return row == 0 ? titles[col] : QSOCellValues(values, row - 1, col);
        });
        const QString expected = log.dir() + QStringLiteral("expected.csv");
        QVERIFY(WriteCsvFile(expected, whole, code));

        const QString streamed = log.dir() + QStringLiteral("streamed.csv");
        // Starts as true, so the call itself must set it to false for the check to hold.
        bool rowsDiffer = true;
        QVERIFY(WriteQSOListCsv(log.db(), statement, titles, 9000, streamed, code, &rowsDiffer));
        QVERIFY(!rowsDiffer);
        QFile a(expected);
        QFile b(streamed);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes = b.readAll();
        // Makes sure the list is long enough to count as a test of streaming: 9000 rows must give
        // more than 1 MiB.
        QVERIFY2(bytes.size() > 1024 * 1024, QByteArray::number(bytes.size()));
        QVERIFY(bytes == a.readAll());
        // Closed before the path is written again and opened anew afterwards, so that the next
        // reading starts at the beginning of what is then on disk.
        b.close();

        // The list changed since it was shown: nothing is written.
        QVERIFY(WriteQSOListCsv(log.db(), statement, titles, 8999, streamed, code, &rowsDiffer));
        // 8999 rows were expected and 9000 are there. The call still succeeds; only the flag tells
        // that nothing was written.
        QVERIFY(rowsDiffer);
        QVERIFY(b.open(QIODevice::ReadOnly));
        QVERIFY(b.readAll() == bytes);
        b.close();

        // Ł and ź have no place in Windows-1252, while UTF-8 can hold them, so the same write
        // succeeds or is refused depending on the encoding.
        log.exec(QStringLiteral("UPDATE Transmitter SET Land = 'Łódź' WHERE QSO_ID = 'QS008999'"));
        const Result refused = WriteQSOListCsv(log.db(), statement, titles, 9000, streamed, code, &rowsDiffer);
        QCOMPARE(bool(refused), code == CsvEncoding::Utf8);
        if (!refused) {
            // The value is named with its contact: date and station.
            QVERIFY2(refused.message().contains(QStringLiteral("\n„Łódź“ (15.12.2026, Station 8999)\n")),
                     qPrintable(refused.message()));
            // The value stands in the last but one contact, so rows before it have already been
            // handled when the refusal comes; the old bytes must be there nevertheless.
            QVERIFY(b.open(QIODevice::ReadOnly));
            QVERIFY(b.readAll() == bytes);
        }
    }

    void searchAndPeriodAndSort()
    {
        TestLogbook log;
        addContact(log, QStringLiteral("QS000001"), {"2026-12-15", "10:00:00", "", 1, "", 1, 0, 0, 0, ""},
                   QStringLiteral("Tabby"), QStringLiteral("Zypern"));
        addContact(log, QStringLiteral("QS000002"), {"2026-12-14", "09:00:00", "", 1, "", 1, 0, 0, 0, ""},
                   QStringLiteral("ABBA"), QStringLiteral("Albanien"));
        addContact(log, QStringLiteral("QS000003"), {"2025-06-01", "09:00:00", "", 1, "", 1, 0, 0, 0, ""},
                   QStringLiteral("Nobody"), QStringLiteral("Malta"));
        addContact(log, QStringLiteral("QS000004"), {"2026-12-15", "08:00:00", "", 1, "", 1, 0, 0, 0, ""}, QString(),
                   QString(), false);

        // LIKE ignores the case of ASCII letters, so "ab" finds both "Tabby" and "ABBA"; "Nobody"
        // does not contain it.
        QCOMPARE(ids(read(log.db(), filter(QStringLiteral("ab"), SearchColumn::Station, Period::All, SortOrder::None))),
                 QStringList({"QS000001", "QS000002"}));
        // Two contacts share the day, so the time decides: 08:00 before 10:00.
        QCOMPARE(ids(read(log.db(), filter(QString(), SearchColumn::Station, Period::Today, SortOrder::DateAscending))),
                 QStringList({"QS000004", "QS000001"}));
        // The contact of 2025 falls outside the period, and the later time comes first within the
        // same day.
        QCOMPARE(
            ids(read(log.db(), filter(QString(), SearchColumn::Station, Period::ThisYear, SortOrder::DateDescending))),
            QStringList({"QS000001", "QS000004", "QS000002"}));
        // Missing counter stations sort first; letter case counts.
        QCOMPARE(ids(read(log.db(), filter(QString(), SearchColumn::Station, Period::All, SortOrder::Station))),
                 QStringList({"QS000004", "QS000002", "QS000003", "QS000001"}));
        // The same order as by station, but reached through the countries: none, Albanien, Malta,
        // Zypern.
        QCOMPARE(ids(read(log.db(), filter(QString(), SearchColumn::Station, Period::All, SortOrder::Land))),
                 QStringList({"QS000004", "QS000002", "QS000003", "QS000001"}));
        QCOMPARE(
            read(log.db(), filter(QStringLiteral("zzz"), SearchColumn::Station, Period::All, SortOrder::None)).size(),
            0);
    }

    void searchTakesWildcardsLiterally_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // Taken as a pattern, the percent sign would also find "AxB 1000".
        QTest::newRow("percent") << "100%" << QStringList{"QS000002"};
        // An underscore standing for any character would also match "AxB", as the case is ignored.
        QTest::newRow("underscore") << "a_b" << QStringList{"QS000003"};
        // The backslash is the escape sign itself and has to be doubled in the pattern to be
        // found.
        QTest::newRow("backslash") << "\\" << QStringList{"QS000004"};
        // As a wildcard it would find all four stations.
        QTest::newRow("lone percent") << "%" << QStringList{"QS000002"};
    }
    void searchTakesWildcardsLiterally()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        TestLogbook log;
        const QStringList stations{"AxB 1000", "DX 100%", "a_b", "C\\D"};
        // The contacts are added through the same logbook connection, so they all fall into this
        // transaction.
        Transaction fill(log.db());
        for (int i = 0; i < stations.size(); ++i)
            addContact(log, QStringLiteral("QS%1").arg(i + 1, 6, 10, QLatin1Char('0')),
                       {"2026-12-15", "10:00:00", "", 1, "", 1, 0, 0, 0, ""}, stations[i], QStringLiteral("Malta"));
        fill.commit();
        QCOMPARE(ids(read(log.db(), filter(search, SearchColumn::Station, Period::All, SortOrder::None))), found);
    }

    // A second reader that cannot open or read leaves the list read in one
    // piece, the same rows as ever.
    void failingSecondReaderFallsBackToOnePiece_data()
    {
        QTest::addColumn<int>("step");
        // The two rows fail at different moments: before the second reader has a connection, and
        // when it fetches its first row.
        QTest::newRow("cannot open") << int(DbStep::OpenReader);
        QTest::newRow("cannot read") << int(DbStep::Step);
    }
    void failingSecondReaderFallsBackToOnePiece()
    {
        QFETCH(int, step);
        TestLogbook log;
        Transaction fill(log.db());
        // Only three station names for twenty contacts, so the sort by station leaves many ties
        // whose order must also be kept.
        for (int i = 1; i <= 20; ++i)
            addContact(log, QStringLiteral("QS%1").arg(i, 6, 10, QLatin1Char('0')),
                       {"2026-12-15", "10:00:00", "", i, "", 1, 0, 0, 0, ""}, QStringLiteral("S%1").arg(i % 3),
                       QStringLiteral("Malta"));
        fill.commit();
        const QSOFilter f = filter(QString(), SearchColumn::Station, Period::All, SortOrder::Station);
        int parts = 0;
        // The reference, read in one piece before any failure is set up.
        const QList<QSOListRow> whole = read(log.db(), f, INT_MAX, &parts);
        // Atomic because the halves are read at once, so the hook may be called from another
        // thread.
        std::atomic<int> failed{0};
        // Fails only calls marked as coming from the second reader and only at the chosen step;
        // the main connection goes on working, which the fallback needs.
        log.db().setFailureHook([&failed, step](DbStep at, const QByteArray&, bool reader) {
            if (!reader || int(at) != step)
                return 0;
            ++failed;
            return SQLITE_IOERR_READ;
        });
        const QList<QSOListRow> fallback = read(log.db(), f, 1, &parts);
        log.db().setFailureHook({});
        // Shows that the second reader was really tried. Without it, a list never split would pass
        // the checks below as well.
        QVERIFY(failed > 0);
        QCOMPARE(parts, 1);
        QCOMPARE(ids(fallback), ids(whole));
        QCOMPARE(fallback.size(), 20);
    }

    // A long list is read in two halves at once and merged: the result must
    // be the whole statement's, row for row, ties and missing values included.
    void halvesMergeToTheWholeList_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<Period>("zeitraum");
        QTest::addColumn<SortOrder>("sort");
        QTest::newRow("unsorted") << "" << Period::All << SortOrder::None;
        QTest::newRow("searched") << "a" << Period::All << SortOrder::None;
        // Takes the contacts dated December 2026, which leaves out the November ones and those
        // without a date.
        QTest::newRow("this month") << "" << Period::ThisMonth << SortOrder::None;
        QTest::newRow("date ascending") << "" << Period::All << SortOrder::DateAscending;
        QTest::newRow("date descending") << "" << Period::All << SortOrder::DateDescending;
        QTest::newRow("station") << "" << Period::All << SortOrder::Station;
        QTest::newRow("land, searched") << "e" << Period::All << SortOrder::Land;
        // Two empty halves must merge to an empty list.
        QTest::newRow("nothing found") << "zzz" << Period::All << SortOrder::Station;
    }
    void halvesMergeToTheWholeList()
    {
        QFETCH(QString, search);
        QFETCH(Period, zeitraum);
        QFETCH(SortOrder, sort);
        TestLogbook log;
        // Repeated names give ties, "alpha" and "Ärger" test the order of letters, and the empty
        // text has to be kept apart from a missing station.
        const QStringList stations{"Beta", "alpha", "Beta", "Ärger", ""};
        const QStringList lands{"Polen", "Österreich", "", "polen", "Malta"};
        Transaction fill(log.db()); // one commit instead of 120
        for (int i = 1; i <= 40; ++i) {
            const QString id = QStringLiteral("QS%1").arg(i, 6, 10, QLatin1Char('0'));
            // Each seventh contact has no date. The others fall on day 1 to 3 of December, or of
            // November where i divides by 5: i = 4 gives 2026-12-02, i = 10 gives 2026-11-02.
            const QString datum =
                i % 7 == 0 ? QString() : QStringLiteral("2026-%1-0%2").arg(i % 5 ? 12 : 11).arg(i % 3 + 1);
            const QString zeit = i % 2 ? QStringLiteral("10:00:00") : QStringLiteral("09:00:00");
            // Each fourth contact has no transmitter, so NULL stations and countries meet empty
            // ones in the sorting.
            addContact(log, id, {datum, zeit, i, i % 80 + 1, "", i % 5, i % 2, i % 3 == 0, i % 62, ""},
                       stations[i % stations.size()], lands[i % lands.size()], i % 4 != 0);
        }
        // Leaves a gap in the identifiers and 35 contacts, so the numbers no longer tell how many
        // rows lie between two of them.
        log.exec(QStringLiteral("DELETE FROM QSO WHERE QSO_ID BETWEEN 'QS000005' AND 'QS000009'"));
        fill.commit();

        const QSOFilter f = filter(search, SearchColumn::Station, zeitraum, sort);
        int parts = 0;
        const QList<QSOListRow> whole = read(log.db(), f, INT_MAX, &parts);
        QCOMPARE(parts, 1);
        const QList<QSOListRow> halves = read(log.db(), f, 1, &parts);
        // Two parts are expected for every row of the table, also when the search finds nothing.
        QCOMPARE(parts, 2);
        // Has to come before the loop: if the lists differ in length the test ends here, and no
        // index runs past the shorter one.
        QCOMPARE(ids(halves), ids(whole));
        for (int i = 0; i < whole.size(); ++i) {
            // The first cell is the running number, so this also checks that the numbering goes on
            // from one half to the next.
            QCOMPARE(halves[i].cells, whole[i].cells);
            QCOMPARE(halves[i].flagge, whole[i].flagge);
        }
    }

    void brokenStatementFailsWithGermanMessage()
    {
        TestLogbook log;
        QSOStatement st;
        // Set by hand, without the builder, to name a table that does not exist.
        st.sql = QStringLiteral("SELECT * FROM Nowhere");
        QSOListRows rows;
        const Result r = ReadQSOList(log.db(), st, rows);
        QVERIFY(!r);
        // A German sentence, a blank line, then SQLite's own text unchanged.
        QCOMPARE(r.message(),
                 QStringLiteral("Die Verbindungen konnten nicht gelesen werden.\n\nno such table: Nowhere"));
    }

    // The overview formats dates and times straight from the stored bytes;
    // it must agree with the display formats everywhere else.
    void listedDatesAndTimesMatchDisplayFormats_data()
    {
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("zeit");
        QTest::newRow("plain") << "2026-12-15"
                               << "14:07:59";
        QTest::newRow("short") << "2026-1-5"
                               << "9:5";
        // Just as long as the displayed parts need: ten characters of date and six of time, the
        // second colon included.
        QTest::newRow("exactly ten and six") << "2026-01-05"
                                             << "09:05:";
        QTest::newRow("longer") << "2026-01-05 extra"
                                << "09:05:00.123";
        // An umlaut takes two bytes in UTF-8: the date has ten characters but eleven bytes, so
        // counting bytes as characters would go wrong here.
        QTest::newRow("umlaut") << "2026-ü1-05"
                                << "0ä:05:00";
        QTest::newRow("empty") << ""
                               << "";
    }
    void listedDatesAndTimesMatchDisplayFormats()
    {
        QFETCH(QString, datum);
        QFETCH(QString, zeit);
        TestLogbook log;
        addContact(log, QStringLiteral("QS000001"), {datum, zeit, "", 1, "", 1, 0, 0, 0, ""}, QStringLiteral("A"),
                   QStringLiteral("B"));
        const QList<QSOListRow> rows = read(log.db(), {});
        QCOMPARE(rows.size(), 1);
        // The expected text is made by the display functions, so the table needs no results of its
        // own: it only demands that both ways agree, whatever the input.
        QCOMPARE(rows[0].cells[ColumnIndex(OverviewColumn::DatumZeit)],
                 DBDateToDisplay(datum) + QLatin1Char('|') + DBTimeToDisplay(zeit));
    }
};

// Supplies a main that needs no display. The .moc include below is required because the class with
// Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestQSOList)
#include "tst_core_qsolist.moc"
