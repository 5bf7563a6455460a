#include "Csv.h"

#include <QTemporaryDir>
#include <QtTest>

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void titleRecordOfTheOverview()
    {
        const QStringList titles{"Nr", "Datum|Zeit", "Kanal|Frequenz", "Mode|Dauer", "Station|Operator",
                                 "QTH|Land", "R/S (RX)|R/S (TX)", "DX|QSL", "Flagge", "Bemerkung"};
        const QString text = GridToCsvText(1, 10, [&](int col, int) { return titles[col]; });
        QCOMPARE(text, QStringLiteral("\"Nr\";\"Datum\r\nZeit\";\"Kanal\r\nFrequenz\";\"Mode\r\nDauer\";\"Station\r\n"
                                      "Operator\";\"QTH\r\nLand\";\"R/S (RX)\r\nR/S (TX)\";\"DX\r\nQSL\";\"Flagge\";"
                                      "\"Bemerkung\"\r\n"));
    }

    void contactRecordBytes()
    {
        const QStringList cells{"1", "05.03.2024|14:07", "7|", "FM|", "Jürgen|Öz", "QTH|Österreich",
                                "59|57", "X|", "", "a;b \"q\" ß"};
        const QString text = GridToCsvText(1, 10, [&](int col, int) { return cells[col]; });
        const QByteArray bytes = ToWindows1252(text);
        QCOMPARE(bytes, QByteArray("\"1\";\"05.03.2024\r\n14:07\";\"7\r\n\";\"FM\r\n\";\"J\xFCrgen\r\n\xD6z\";\"QTH\r\n"
                                   "\xD6sterreich\";\"59\r\n57\";\"X\r\n\";\"\";\"a;b \"q\" \xDF\"\r\n"));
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
        QTest::newRow("none") << "/tmp/Logbuch" << "/tmp/Logbuch.csv";
        QTest::newRow("upper case") << "/tmp/daten.CSV" << "/tmp/daten.CSV";
        QTest::newRow("other") << "/tmp/daten.txt" << "/tmp/daten.txt.csv";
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
        QVERIFY(WriteCsvFile(file, QStringLiteral("\"ä\"\r\n")).isEmpty());
        QVERIFY(WriteCsvFile(file, QStringLiteral("\"ö\"\r\n")).isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\"\xF6\"\r\n"));
        QVERIFY(!WriteCsvFile(dir.filePath(QStringLiteral("no/such/dir/x.csv")), QStringLiteral("x")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_core_csv.moc"
