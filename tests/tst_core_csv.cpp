/*
 * Pins down what the CSV writers put out, character by character, and what a reader gets back from
 * it. The grid writer asks a callback for each cell as a list of lines, while the list writer
 * takes title, captions and rows; the tests compare the text exactly or send it through ParseCsv
 * and compare the cells. Further tests take text on to Windows-1252 bytes and to files on disk,
 * with the messages a refusal brings. The tests share no data and can run in any order, but the
 * steps inside the file tests build on one another.
 */
#include "Csv.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A cell's lines as the overview gives them: the parts around its first "|".
QStringList lines(const QString& cell)
{
    // Cuts at the first bar: "7|" gives "7" and an empty second line, which still counts as a line
    // and leaves a line break in the field, while "a|b|c" would give "a" and "b|c".
    const qsizetype bar = cell.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {cell};
    return {cell.left(bar), cell.mid(bar + 1)};
}
} // namespace

// Qt Test calls the private slots as tests. A slot whose name ends in _data is no test of its own:
// it fills the table for the slot of the same name without _data, which then runs once per row.
class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void titleRecordOfTheOverview()
    {
        const QStringList titles{"Nr",       "Datum|Zeit",        "Kanal|Frequenz", "Mode|Dauer", "Station|Operator",
                                 "QTH|Land", "R/S (RX)|R/S (TX)", "DX|QSL",         "Flagge",     "Bemerkung"};
        // The callback ignores the row number because one row is asked for. A cell's lines are
        // joined by CR LF inside the quotes, and the same CR LF ends the record.
        const QString text = GridToCsvText(1, 10, [&](int col, int) { return lines(titles[col]); });
        QCOMPARE(text, QStringLiteral("\"Nr\";\"Datum\r\nZeit\";\"Kanal\r\nFrequenz\";\"Mode\r\nDauer\";\"Station\r\n"
                                      "Operator\";\"QTH\r\nLand\";\"R/S (RX)\r\nR/S (TX)\";\"DX\r\nQSL\";\"Flagge\";"
                                      "\"Bemerkung\"\r\n"));
    }

    void contactRecordBytes()
    {
        const QStringList cells{"1", "05.03.2024|14:07", "7|", "FM|", "Jürgen|Öz", "QTH|Österreich", "59|57", "X|",
                                "",  "a;b \"q\" ß"};
        const QString text = GridToCsvText(1, 10, [&](int col, int) { return lines(cells[col]); });
        QByteArray bytes;
        QVERIFY(ToWindows1252(text, &bytes));
        // In a C++ literal a hex escape runs on through following hex digits, so a letter from a
        // to f right after \xFC would change the byte. The letters that follow here, r, z and s,
        // end the escapes.
        QCOMPARE(bytes, QByteArray("\"1\";\"05.03.2024\r\n14:07\";\"7\r\n\";\"FM\r\n\";\"J\xFCrgen\r\n\xD6z\";\"QTH\r\n"
                                   "\xD6sterreich\";\"59\r\n57\";\"X\r\n\";\"\";\"a;b \"\"q\"\" \xDF\"\r\n"));
    }

    // What a spreadsheet reads back: every value in its own cell, quotes,
    // semicolons and line breaks included.
    void readBackIntoTheSameCells()
    {
        // The second row holds cells that are easily misread: a lone quote, two quotes, a bare
        // separator and an empty last cell.
        const QList<QStringList> rows{
            {"1", "05.03.2024|14:07", "Alpha \"Eins\"|Op", "x;y", "Zeile 1\r\nZeile 2\nZeile 3"},
            {"2", "\"", "\"\"", ";", ""},
        };
        const QString text = GridToCsvText(2, 5, [&](int col, int row) { return lines(rows[row][col]); });
        const QList<QStringList> back = ParseCsv(text);
        QCOMPARE(back.size(), 2);
        for (int r = 0; r < 2; ++r) {
            QStringList expected = rows[r];
            // Bars stand in cells 1 and 2 of the first row; in the second row these replacements
            // find nothing. The reader gives the two lines back joined by CR LF.
            expected[1].replace(QLatin1Char('|'), QStringLiteral("\r\n"));
            expected[2].replace(QLatin1Char('|'), QStringLiteral("\r\n"));
            QCOMPARE(back[r], expected);
        }
        // The writer numbers the rows itself, so the empty first cell comes back as "1". The last
        // record is taken because title, two empty records and captions come before it.
        const QString list = ListToCsvText({"CB-Stationen"}, {"Nr", "Station"}, {{"", "Alpha \"Eins\"; 2"}});
        QCOMPARE(ParseCsv(list).last(), QStringList({"1", "Alpha \"Eins\"; 2"}));
    }

    // A spreadsheet must not run a value as a formula: a value that begins
    // like one gets an apostrophe, at the start of the field and of the
    // second line of a two-line cell alike. NUL bytes are dropped; a "|" in
    // a value stays.
    void valuesReadBackAsText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("link") << "=HYPERLINK(\"http://x.example\"&A1;\"klick\")"
                              << "'=HYPERLINK(\"http://x.example\"&A1;\"klick\")";
        QTest::newRow("plus") << "+49 30 1234"
                              << "'+49 30 1234";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUMME(A1)"
                            << "'@SUMME(A1)";
        QTest::newRow("tab") << "\t=1"
                             << "'\t=1";
        QTest::newRow("carriage return") << "\r=1"
                                         << "'\r=1";
        // QStringLiteral keeps the full length of the literal; a conversion from a plain char
        // pointer would end at the NUL and lose the b.
        QTest::newRow("NUL") << QStringLiteral("a\0b") << "ab";
        // The NUL has to go before the first character is looked at, otherwise the "=" would move
        // to the front without its apostrophe.
        QTest::newRow("NUL before formula") << QStringLiteral("\0=1") << "'=1";
        QTest::newRow("bar") << "a|b|c"
                             << "a|b|c";
        QTest::newRow("formula later") << "Kanal 9 = gut"
                                       << "Kanal 9 = gut";
        // A value that already starts with an apostrophe gets no second one.
        QTest::newRow("apostrophe") << "'=1"
                                    << "'=1";
        QTest::newRow("empty") << ""
                               << "";
    }
    void valuesReadBackAsText()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // The value alone, on both lines of a cell, and on the second line only. "-2+3" must come
        // back as "'-2+3", as two such lines, and as "x" followed by the line "'-2+3".
        const QStringList cells[] = {{value}, {value, value}, {QStringLiteral("x"), value}};
        const QString grid = GridToCsvText(1, 3, [&](int col, int) { return cells[col]; });
        const QList<QStringList> back = ParseCsv(grid);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0], QStringList({expected, expected + "\r\n" + expected, "x\r\n" + expected}));

        // Puts the value into title, caption and data cell, so the guard is checked in each place
        // where the list takes text.
        const QString list = ListToCsvText({value}, {"Nr", value}, {{"", value}});
        QCOMPARE(ParseCsv(list), QList<QStringList>({{expected}, {""}, {""}, {"Nr", expected}, {"1", expected}}));
    }

    void listFile()
    {
        // The first cell of a row gives way to its running number: "ignored" and "x" become 1 and
        // 2.
        const QString text = ListToCsvText({"CB-Stationen"}, {"Nr", "Station", "QTH"},
                                           {{"ignored", "Alpha", "Köln"}, {"x", "Beta", ""}});
        QCOMPARE(text, QStringLiteral("\"CB-Stationen\"\r\n\"\"\r\n\"\"\r\n\"Nr\";\"Station\";\"QTH\"\r\n"
                                      "\"1\";\"Alpha\";\"Köln\"\r\n\"2\";\"Beta\";\"\"\r\n"));
    }

    // Windows-1252 holds Latin-1 and 27 further characters; anything else
    // is refused, never replaced by "?" or a close letter.
    void windows1252Bytes_data()
    {
        QTest::addColumn<QString>("text");
        // Because an empty array stands for refusal, a text that is itself empty cannot be a row
        // of this table.
        QTest::addColumn<QByteArray>("bytes"); // empty: refused
        QTest::newRow("umlauts") << QStringLiteral("Hamburg-Eimsbüttel ß") << QByteArray("Hamburg-Eimsb\xFCttel \xDF");
        QTest::newRow("euro and quotes") << QStringLiteral("€ “x”") << QByteArray("\x80 \x93x\x94");
        QTest::newRow("last of the 27") << QStringLiteral("Ÿ") << QByteArray("\x9F");
        QTest::newRow("Latin-1 top") << QStringLiteral("ÿ") << QByteArray("\xFF");
        QTest::newRow("Polish") << QStringLiteral("Łódź") << QByteArray();
        QTest::newRow("Czech") << QStringLiteral("Plzeň") << QByteArray();
        QTest::newRow("Greek") << QStringLiteral("Αθήνα") << QByteArray();
        QTest::newRow("unused byte 0x81") << QStringLiteral("a\u0081") << QByteArray();
        QTest::newRow("beyond the BMP") << QStringLiteral("73 \U0001F4FB") << QByteArray();
    }
    void windows1252Bytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Filled beforehand to show that a refusal leaves the caller's array as it was, neither
        // emptied nor half written.
        QByteArray out("unchanged");
        QCOMPARE(ToWindows1252(text, &out), !bytes.isEmpty());
        QCOMPARE(FitsWindows1252(text), !bytes.isEmpty());
        QCOMPARE(out, bytes.isEmpty() ? QByteArray("unchanged") : bytes);
    }

    void valuesWindows1252CannotHoldAreNamed()
    {
        const QStringList values{"Köln", "Łódź", "Bonn", "Łódź", "Plzeň"};
        QVERIFY(CheckCsvValues(values, CsvEncoding::Utf8));
        QVERIFY(CheckCsvValues({"Köln", "€"}, CsvEncoding::Windows1252));
        // "Łódź" occurs twice but is named once, and the names keep the order of their first
        // appearance.
        const Result two = CheckCsvValues(values, CsvEncoding::Windows1252);
        QVERIFY(!two);
        QVERIFY(two.message().startsWith(
            QStringLiteral("Diese Werte lassen sich in Windows-1252 nicht schreiben:\n„Łódź“\n„Plzeň“\n\n")));
        const Result one = CheckCsvValues({"Łódź"}, CsvEncoding::Windows1252);
        QVERIFY(one.message().startsWith(
            QStringLiteral("Dieser Wert lässt sich in Windows-1252 nicht schreiben:\n„Łódź“\n\n")));
        // A long list names ten and counts the rest.
        QStringList many;
        // Thirteen different values, since repeats would be named once: ten are listed, 13 - 10 =
        // 3 are counted, and number 11 must not appear.
        for (int i = 1; i <= 13; ++i)
            many << QStringLiteral("Łódź %1").arg(i);
        const QString text = CheckCsvValues(many, CsvEncoding::Windows1252).message();
        QVERIFY(text.contains(QStringLiteral("„Łódź 10“\nund 3 weitere\n\n")));
        QVERIFY(!text.contains(QStringLiteral("Łódź 11")));
    }

    void extensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "/tmp/Logbuch"
                              << "/tmp/Logbuch.csv";
        QTest::newRow("upper case") << "/tmp/daten.CSV"
                                    << "/tmp/daten.CSV";
        // A foreign extension stays and .csv goes behind it, so the export does not take the name
        // of the .txt file.
        QTest::newRow("other") << "/tmp/daten.txt"
                               << "/tmp/daten.txt.csv";
    }
    void extensions()
    {
        QFETCH(QString, name);
        QFETCH(QString, result);
        QCOMPARE(WithCsvExtension(name), result);
    }

    void writeReplacesAndReportsErrors()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.csv"));
        // Gives "missing" when the file cannot be opened, so that an absent file and an empty one
        // look different in a failure.
        auto bytes = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
        };
        // UTF-8 without byte-order mark unless Windows-1252 is asked for.
        QVERIFY(WriteCsvFile(file, QStringLiteral("\"ä\"\r\n")));
        // ä is C3 A4 in UTF-8; a byte-order mark would show as EF BB BF in front.
        QCOMPARE(bytes(), QByteArray("\"\xC3\xA4\"\r\n"));
        QVERIFY(WriteCsvFile(file, QStringLiteral("\"ö\"\r\n"), CsvEncoding::Windows1252));
        QCOMPARE(bytes(), QByteArray("\"\xF6\"\r\n"));
        // What Windows-1252 cannot hold is refused, the file left as it was.
        const Result refused = WriteCsvFile(file, QStringLiteral("\"Łódź\"\r\n"), CsvEncoding::Windows1252);
        QVERIFY(!refused);
        QVERIFY(refused.message().contains(QStringLiteral("Windows-1252")));
        QCOMPARE(bytes(), QByteArray("\"\xF6\"\r\n"));
        const QString missing = dir.filePath(QStringLiteral("no/such/dir/x.csv"));
        const Result r = WriteCsvFile(missing, QStringLiteral("x"));
        QVERIFY(!r);
        QVERIFY(
            r.message().startsWith(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.\n\n").arg(missing)));
    }

    // The export quotes the logbook: a new file is the owner's alone; a file
    // it replaces keeps the mode the owner gave it.
    void newFilesAreTheOwnersOnly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.csv"));
        // Owner, group and others; the "user" bits repeat the owner's.
        auto mode = [&file] { return QFileInfo(file).permissions().toInt() & 0x7077; };
        // Under the mask a new file gives 0x6000, read and write for the owner. The mode set by
        // hand further down is 0x6044, and the second write has to leave it in place.
        QVERIFY(WriteCsvFile(file, QStringLiteral("a")));
        const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QCOMPARE(mode(), own.toInt());
        const auto shared = own | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(file, shared));
        QVERIFY(WriteCsvFile(file, QStringLiteral("b")));
        QCOMPARE(mode(), shared.toInt());
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_core_csv.moc"
