#include "Csv.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// A plain CSV reader as spreadsheet programs read these files: ";" between
// fields, fields in double quotes may hold ";", line breaks and doubled quotes.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(';')) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            record << field;
            field.clear();
            records << record;
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}
} // namespace

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void titleRecordOfTheOverview()
    {
        const QStringList titles{"Nr",       "Datum|Zeit",        "Kanal|Frequenz", "Mode|Dauer", "Station|Operator",
                                 "QTH|Land", "R/S (RX)|R/S (TX)", "DX|QSL",         "Flagge",     "Bemerkung"};
        const QString text = GridToCsvText(1, 10, [&](int col, int) { return titles[col]; });
        QCOMPARE(text, QStringLiteral("\"Nr\";\"Datum\r\nZeit\";\"Kanal\r\nFrequenz\";\"Mode\r\nDauer\";\"Station\r\n"
                                      "Operator\";\"QTH\r\nLand\";\"R/S (RX)\r\nR/S (TX)\";\"DX\r\nQSL\";\"Flagge\";"
                                      "\"Bemerkung\"\r\n"));
    }

    void contactRecordBytes()
    {
        const QStringList cells{"1", "05.03.2024|14:07", "7|", "FM|", "Jürgen|Öz", "QTH|Österreich", "59|57", "X|",
                                "",  "a;b \"q\" ß"};
        const QString text = GridToCsvText(1, 10, [&](int col, int) { return cells[col]; });
        const QByteArray bytes = ToWindows1252(text);
        QCOMPARE(bytes, QByteArray("\"1\";\"05.03.2024\r\n14:07\";\"7\r\n\";\"FM\r\n\";\"J\xFCrgen\r\n\xD6z\";\"QTH\r\n"
                                   "\xD6sterreich\";\"59\r\n57\";\"X\r\n\";\"\";\"a;b \"\"q\"\" \xDF\"\r\n"));
    }

    // What a spreadsheet reads back: every value in its own cell, quotes,
    // semicolons and line breaks included.
    void readBackIntoTheSameCells()
    {
        const QList<QStringList> rows{
            {"1", "05.03.2024|14:07", "Alpha \"Eins\"|Op", "x;y", "Zeile 1\r\nZeile 2\nZeile 3"},
            {"2", "\"", "\"\"", ";", ""},
        };
        const QString text = GridToCsvText(2, 5, [&](int col, int row) { return rows[row][col]; });
        const QList<QStringList> back = parseCsv(text);
        QCOMPARE(back.size(), 2);
        for (int r = 0; r < 2; ++r) {
            QStringList expected = rows[r];
            expected[1].replace(QLatin1Char('|'), QStringLiteral("\r\n"));
            expected[2].replace(QLatin1Char('|'), QStringLiteral("\r\n"));
            QCOMPARE(back[r], expected);
        }
        const QString list = ListToCsvText({"CB-Stationen"}, {"Nr", "Station"}, {{"", "Alpha \"Eins\"; 2"}});
        QCOMPARE(parseCsv(list).last(), QStringList({"1", "Alpha \"Eins\"; 2"}));
    }

    void secondBarOfACellMovesOn()
    {
        const QStringList cells{"a|b|c", "d"};
        QCOMPARE(GridToCsvText(1, 2, [&](int col, int) { return cells[col]; }),
                 QStringLiteral("\"a\r\nb\r\nc\";\"d\"\r\n"));
        QCOMPARE(GridToCsvText(1, 1, [](int, int) { return QStringLiteral("x|y|z"); }),
                 QStringLiteral("\"x\r\ny|z\"\r\n"));
    }

    void listFile()
    {
        const QString text = ListToCsvText({"CB-Stationen"}, {"Nr", "Station", "QTH"},
                                           {{"ignored", "Alpha", "Köln"}, {"x", "Beta", ""}});
        QCOMPARE(text, QStringLiteral("\"CB-Stationen\"\r\n\"\"\r\n\"\"\r\n\"Nr\";\"Station\";\"QTH\"\r\n"
                                      "\"1\";\"Alpha\";\"Köln\"\r\n\"2\";\"Beta\";\"\"\r\n"));
    }

    void unmappableCharacters()
    {
        QCOMPARE(ToWindows1252(QStringLiteral("€ “x”")), QByteArray("\x80 \x93x\x94"));
        QVERIFY(!ToWindows1252(QStringLiteral("漢")).isEmpty());
    }

    void extensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "/tmp/Logbuch"
                              << "/tmp/Logbuch.csv";
        QTest::newRow("upper case") << "/tmp/daten.CSV"
                                    << "/tmp/daten.CSV";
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
        QVERIFY(WriteCsvFile(file, QStringLiteral("\"ä\"\r\n")));
        QVERIFY(WriteCsvFile(file, QStringLiteral("\"ö\"\r\n")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\"\xF6\"\r\n"));
        const QString missing = dir.filePath(QStringLiteral("no/such/dir/x.csv"));
        const Result r = WriteCsvFile(missing, QStringLiteral("x"));
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(
            QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n\n").arg(missing)));
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_core_csv.moc"
