/*
 * Checks how a spreadsheet log becomes contacts. The importer takes raw bytes through setData and
 * works out separator, encoding, header and column mapping; contact then turns one row into
 * contact values, together with a fault text, notes and the line the row starts on. The tests go
 * from whole logs to single rows, captions and dates, and then change the detected settings by
 * hand. At the end a file made by GridToCsvText goes back through the importer, which holds writer
 * and reader to the same format.
 */
#include "Csv.h"
#include "CsvImport.h"
#include "contactvalues.h"

#include <QtTest>

namespace {
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));
// Built from kBerlin, so it has to stay below it: objects at namespace scope in one source file
// are initialised in the order of their definitions. The false means that times are taken as
// local; utcTimes passes true and expects a conversion.
const AdifTimes kLocal{false, kBerlin};

// Starts from UTF-8 and lets ToWindows1252 replace the bytes when that encoding is asked for. If
// the text does not fit, the UTF-8 bytes stay and a warning is logged, so test texts for both
// encodings must keep to Windows-1252 characters.
QByteArray encoded(const QString& text, CsvEncoding encoding)
{
    QByteArray bytes = text.toUtf8();
    if (encoding == CsvEncoding::Windows1252 && !ToWindows1252(text, &bytes))
        qWarning("not in Windows-1252");
    return bytes;
}

// A spreadsheet log: a title line, the header, then the same contact with
// every date and time style, a remark with the separator, quotes and a line
// break, and an umlaut.
QString spreadsheet(QChar sep, bool english)
{
    // Spreadsheets count days from 30 December 1899, which makes 5 March 2024 day 45356. Computing
    // the number here checks the reader against the calendar rather than against a copied figure.
    const QString serial = QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5)));
    // Both lists name the same twelve columns in the same order, so the rows below fit either
    // language.
    const QStringList header =
        english ? QStringList{"Date",     "Time", "Call",    "CH",  "Frequency", "Mode",
                              "Operator", "QTH",  "Country", "RST", "RST sent",  "Comment"}
                : QStringList{"Datum", "Uhrzeit", "Rufzeichen", "Kanal",          "QRG",      "Betriebsart", "Name",
                              "QTH",   "Land",    "Rapport",    "R/S/T gesendet", "Bemerkung"};
    // Six spellings of 5 March 2024, 14:07. The fraction of a day 0.58819444 times 86400 is
    // 50819.9996 seconds, so the reader has to round to reach 50820, which is 14:07:00; cutting
    // off would give 14:06:59. The quotes keep its decimal comma from splitting the cell in comma
    // files. The last entry holds date and time in one cell and leaves the time cell empty.
    const QList<QStringList> dates{
        {"05.03.2024", "14:07"}, {"5.3.24", "1407"},         {"2024-03-05", "14:07:00"},
        {"05/03/2024", "14:07"}, {serial, "\"0,58819444\""}, {serial + ".58819444", ""},
    };
    QString text = "CB-Logbuch 2024" + QString(sep) + "\r\n\r\n" + header.join(sep) + "\r\n";
    const QString remark = QString("\"Gut%1 sehr \"\"laut\"\"\nzweite Zeile\"").arg(sep);
    for (const QStringList& d : dates) {
        // Kanal is left empty on purpose, to be filled from the frequency, and "usb" and "Austria"
        // have to be turned into Kalvo's own spelling.
        text += QStringList{d[0],     d[1],   "13AT001", "",    "\"27,185\"", "usb",
                            "Jürgen", "Graz", "Austria", "5/9", "57",         remark}
                    .join(sep) +
                "\r\n";
    }
    return text;
}
} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot first and skips the tests if it fails. Without time zone data on the
    // machine the UTC conversions would otherwise fail with misleading results.
    void initTestCase() { QVERIFY(kBerlin.isValid()); }

    void spreadsheetLogs_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("english");
        // Three separators times two encodings give six logs. The comma logs carry the English
        // captions, the others the German ones.
        const QStringList separators{";", ",", "\t"};
        for (const QString& sep : separators) {
            for (const CsvEncoding e : {CsvEncoding::Utf8, CsvEncoding::Windows1252}) {
                const QString name = QString("'%1' %2").arg(sep == "\t" ? "tab" : sep,
                                                            e == CsvEncoding::Utf8 ? "UTF-8" : "Windows-1252");
                QTest::newRow(qPrintable(name)) << sep << int(e) << (sep == ",");
            }
        }
    }
    void spreadsheetLogs()
    {
        QFETCH(QString, separator);
        QFETCH(int, encoding);
        QFETCH(bool, english);
        const auto e = CsvEncoding(encoding);
        CsvImport csv;
        // Nothing but the bytes is handed over. The ü in "Jürgen" is the one character outside
        // ASCII in the log, so it alone lets the importer tell the two encodings apart.
        csv.setData(encoded(spreadsheet(separator[0], english), e));
        QCOMPARE(csv.separator(), separator[0]);
        QCOMPARE(csv.encoding(), e);
        QVERIFY(!csv.isOverview());
        QCOMPARE(csv.header().value(2), QString(english ? "Call" : "Rufzeichen"));
        QCOMPARE(csv.rowCount(), 6);
        // Kanal 19 comes from 27.185, as its cell is empty. The plain report belongs to the other
        // station and lands in T.RST, the sent one in R.RST. The line feed inside the remark stays
        // a line feed.
        const QStringList expected{
            "Datum=2024-03-05",  "Zeit=14:07:00",
            "Kanal=19",          "Frequenz=27.185",
            "Mode=USB",          "T.Station=13AT001",
            "T.Operator=Jürgen", "T.QTH=Graz",
            "T.Land=Österreich", "T.RST=5/9",
            "R.RST=57",          QString("Bemerkung=Gut%1 sehr \"laut\"\nzweite Zeile").arg(separator)};
        for (int i = 0; i < csv.rowCount(); ++i) {
            const CsvContact c = csv.contact(i, kLocal);
            QCOMPARE(c.fault, QString());
            QCOMPARE(c.line, 4 + 2 * i); // each row spans two lines
            const QStringList missing = MissingColumns(ContactColumns(c.contact), expected);
            QVERIFY2(missing.isEmpty(), qPrintable(QString::number(i) + ": " + missing.join(" | ")));
        }
    }

    // Spreadsheet times taken as UTC become local times.
    void utcTimes()
    {
        CsvImport csv;
        // Berlin is two hours ahead of UTC in July, so 23:30 becomes 01:30 and the date has to
        // move on to 6 July with it.
        csv.setData("Datum;UTC;Call\n05.07.2024;23:30;DL1X\n");
        const CsvContact c = csv.contact(0, AdifTimes{true, kBerlin});
        QCOMPARE(c.contact.qso.datum, QDate(2024, 7, 6));
        QCOMPARE(c.contact.qso.zeit, QTime(1, 30));
    }

    // Kanal and Frequenz fill each other where the channel plan knows them;
    // a mode Kalvo does not have stays FM and goes into the remark.
    void channelAndMode_data()
    {
        // A row holds the last four cells: Kanal, Frequenz, Mode and Bemerkung. The expected
        // columns name just those that matter to the case; the others are not compared.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("note");
        QTest::newRow("channel without frequency")
            << "9;;AM;" << QStringList{"Kanal=9", "Frequenz=27.065", "Mode=AM", "Bemerkung="} << "";
        QTest::newRow("frequency of a channel") << ";27,405;;" << QStringList{"Kanal=40", "Frequenz=27.405"} << "";
        QTest::newRow("frequency outside the plan") << ";27.555;USB;" << QStringList{"Kanal=", "Frequenz=27.555"} << "";
        QTest::newRow("channel outside the plan") << "99;;;" << QStringList{"Kanal=99", "Frequenz="} << "";
        // The remark keeps its own text first and gets the mode on a new line. The note tells the
        // user of the change.
        QTest::newRow("unknown mode") << "19;;FT8;laut" << QStringList{"Mode=FM", "Bemerkung=laut\r\nBetriebsart: FT8"}
                                      << "Betriebsart „FT8“ unbekannt: als FM übernommen, „FT8“ steht in der Bemerkung";
    }
    void channelAndMode()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, columns);
        QFETCH(QString, note);
        CsvImport csv;
        // Date, time and call are fixed and valid, so that a fault can only come from the four
        // cells under test.
        csv.setData(
            ("Datum;Zeit;Call;Kanal;Frequenz;Mode;Bemerkung\r\n05.03.2024;14:07;DL1X;" + row + "\r\n").toUtf8());
        const CsvContact c = csv.contact(0, kLocal);
        QCOMPARE(c.fault, QString());
        const QStringList missing = MissingColumns(ContactColumns(c.contact), columns);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
        QCOMPARE(c.notes.join("; "), note);
        // Holds for the unknown mode too: it moves to the remark, so it is reported as a note and
        // not as a value left out.
        QCOMPARE(c.notTaken, QStringList());
    }

    void faultyRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("fault");
        QTest::newRow("no call") << "05.03.2024;14:07;"
                                 << "Das Rufzeichen fehlt.";
        QTest::newRow("no date") << ";14:07;DL1X"
                                 << "Das Datum fehlt.";
        QTest::newRow("date that does not exist") << "29.02.2023;14:07;DL1X"
                                                  << "Das Datum „29.02.2023“ gibt es nicht.";
        QTest::newRow("no date at all") << "gestern;14:07;DL1X"
                                        << "Das Datum „gestern“ gibt es nicht.";
        QTest::newRow("bad time") << "05.03.2024;25:61;DL1X"
                                  << "Die Uhrzeit „25:61“ ist ungültig.";
        // An empty fault means the row is accepted: a contact needs a date and a call, but may
        // lack its time.
        QTest::newRow("no time") << "05.03.2024;;DL1X"
                                 << "";
    }
    void faultyRows()
    {
        QFETCH(QString, row);
        QFETCH(QString, fault);
        CsvImport csv;
        csv.setData(("Datum;Zeit;Call\r\n" + row + "\r\n").toUtf8());
        // A faulty row still counts as a row; its fault is reported with the contact, so the row
        // does not silently vanish.
        QCOMPARE(csv.rowCount(), 1);
        QCOMPARE(csv.contact(0, kLocal).fault, fault);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("column");
        // Blanks around a caption, hyphens, dots and underscores do not matter, as " Call-Sign ",
        // "Q.R.G." and "RST_SENT" show. Unknown and empty captions give None, which leaves the
        // column unused.
        const QList<std::pair<const char*, CsvColumn>> rows{
            {"Datum", CsvColumn::Datum},
            {"Date", CsvColumn::Datum},
            {"Uhrzeit", CsvColumn::Zeit},
            {"Zeit", CsvColumn::Zeit},
            {"UTC", CsvColumn::Zeit},
            {"Rufzeichen", CsvColumn::Station},
            {"Call", CsvColumn::Station},
            {" Call-Sign ", CsvColumn::Station},
            {"Station", CsvColumn::Station},
            {"Kanal", CsvColumn::Kanal},
            {"CH", CsvColumn::Kanal},
            {"Frequenz", CsvColumn::Frequenz},
            {"Q.R.G.", CsvColumn::Frequenz},
            {"Mode", CsvColumn::Mode},
            {"Betriebsart", CsvColumn::Mode},
            {"Name", CsvColumn::Operator},
            {"Operator", CsvColumn::Operator},
            {"QTH", CsvColumn::QTH},
            {"Land", CsvColumn::Land},
            {"Rapport", CsvColumn::RST},
            {"RST", CsvColumn::RST},
            {"RST_SENT", CsvColumn::RSTSent},
            {"Bemerkung", CsvColumn::Bemerkung},
            {"Locator", CsvColumn::Position},
            {"Funkgerät", CsvColumn::Funkgeraet},
            {"Unbekannt", CsvColumn::None},
            {"", CsvColumn::None},
        };
        // The empty caption would give its row an empty name, so the row is called "empty"
        // instead.
        for (const auto& [caption, column] : rows)
            QTest::newRow(caption[0] ? caption : "empty") << QString(caption) << int(column);
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(int, column);
        QCOMPARE(int(CsvColumnOfCaption(caption)), column);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("German") << "05.03.2024" << QDate(2024, 3, 5);
        // Two-digit years: the table in tst_qsoeditor runs the rule through
        // this reader and the editor alike.
        QTest::newRow("short year") << "5.3.24" << QDate(2024, 3, 5);
        QTest::newRow("ISO") << "2024-3-5" << QDate(2024, 3, 5);
        QTest::newRow("slashes") << "05/03/2024" << QDate(2024, 3, 5);
        QTest::newRow("serial") << "45356" << QDate(2024, 3, 5);
        // Day 0 is 30 December 1899, so day 1 is the 31st; this fixes the start of the count that
        // spreadsheet() uses too.
        QTest::newRow("serial 1") << "1" << QDate(1899, 12, 31);
        QTest::newRow("with time") << "05.03.2024 14:07" << QDate(2024, 3, 5);
        QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29);
        // QDate() is the invalid date. A day that does not exist must give this, not roll over to
        // 1 March.
        QTest::newRow("no leap day") << "29.02.2023" << QDate();
        QTest::newRow("31 April") << "2024-04-31" << QDate();
        // With hyphens the year has to come first. Other orders are refused, because guessing
        // between day and month could store a wrong date.
        QTest::newRow("American") << "03-05-2024" << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(ParseCsvDate(text), date);
    }

    // The detected separator, encoding and mapping can be changed.
    void overrides()
    {
        CsvImport csv;
        csv.setData(QString("Kanal;Call;Wer\r\n9;Jürgen;x\r\n").toUtf8());
        QCOMPARE(csv.mapping(), QList<CsvColumn>({CsvColumn::Kanal, CsvColumn::Station, CsvColumn::None}));
        // The list goes by column position: the cells under "Call" now fill the operator, and
        // those under the unknown "Wer" the station.
        csv.setMapping({CsvColumn::Kanal, CsvColumn::Operator, CsvColumn::Station});
        const ContactValues c = csv.contact(0, kLocal).contact;
        QCOMPARE(c.transmitter.Operator, QStringLiteral("Jürgen"));
        QCOMPARE(c.transmitter.Station, QStringLiteral("x"));
        QCOMPARE(c.qso.kanal, QStringLiteral("9"));
        // The bytes given to setData are decoded afresh: ü is C3 BC in UTF-8, and Windows-1252
        // reads these two bytes as "Ã" and "¼".
        csv.setEncoding(CsvEncoding::Windows1252);
        QCOMPARE(csv.row(0).value(1), QStringLiteral("JÃ¼rgen"));
        // The file holds no comma, so a whole line becomes a single column.
        csv.setSeparator(QLatin1Char(','));
        QCOMPARE(csv.columnCount(), 1);
    }

    // Kalvo's overview file, read back: every value it holds, in both code
    // pages, with the formula guard, "|" and line breaks in values.
    void overviewReadBack_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("onlyRS");
        QTest::newRow("UTF-8") << int(CsvEncoding::Utf8) << false;
        QTest::newRow("Windows-1252, R/S") << int(CsvEncoding::Windows1252) << true;
    }
    void overviewReadBack()
    {
        QFETCH(int, encoding);
        QFETCH(bool, onlyRS);
        QList<ContactValues> contacts(3);
        // Values chosen to be damaged easily: "=", "-" and "+" at the front call for the guard's
        // apostrophe, which the reader has to take off again, and the blank after "Schweden" has
        // to survive.
        contacts[0].qso = {QDate(2024, 3, 5),           QTime(14, 7), "15", "19", "27.185", Mode::USB, true, true, 0,
                           "=1+2 | Zeile 1\r\nZeile 2", {},           {}};
        contacts[0].transmitter = {"-13AT001", "Jürgen|Sepp", "Graz", "Schweden ", "", "5/9+30", "", "", "", "", ""};
        contacts[0].receiver.RST = "+57";
        contacts[1].qso = {QDate(1999, 12, 31), QTime(23, 59), "", "", "26.565", Mode::CW, false, true, 0, "", {}, {}};
        contacts[1].transmitter.Station = "@home";
        // Channel without frequency here, frequency without channel above: in an overview the
        // empty one must stay empty, unlike in a foreign log.
        contacts[2].qso = {QDate(2024, 1, 1), QTime(0, 0), "1", "41", "", Mode::LSB, true, false, 0, "\"", {}, {}};
        contacts[2].transmitter.Station = "Ös";
        const QStringList titles{"Nr",
                                 "Datum|Zeit",
                                 "Kanal|Frequenz",
                                 "Mode|Dauer",
                                 "Station|Operator",
                                 "QTH|Land",
                                 onlyRS ? "R/S (RX)|R/S (TX)" : "R/S/T (RX)|R/S/T (TX)",
                                 "DX|QSL",
                                 "Flagge",
                                 "Bemerkung"};
        // Row 0 is the title record, so the grid has one row more than there are contacts and row
        // 1 shows contacts[0]. The return type is spelled out because a braced list gives the
        // lambda no type to deduce.
        const QString text = GridToCsvText(int(contacts.size()) + 1, 10, [&](int col, int row) -> QStringList {
            if (row == 0)
                return titles[col].split('|');
            const ContactValues& c = contacts[row - 1];
            const QSOValues& q = c.qso;
            switch (col) {
            case 0:
                return {QString::number(row)};
            case 1:
                return {q.datum.toString("dd.MM.yyyy"), q.zeit.toString("HH:mm")};
            case 2:
                return {q.kanal, q.frequenz};
            case 3:
                return {ItemText(kModeNames, ToIndex(q.mode)), q.dauer};
            case 4:
                // Hands the lines over as list elements instead of splitting a joined text, so the
                // bar in "Jürgen|Sepp" stays part of the operator.
                return {c.transmitter.Station, c.transmitter.Operator};
            case 5:
                return {c.transmitter.QTH, c.transmitter.Land};
            case 6:
                return {c.transmitter.RST, c.receiver.RST};
            case 7:
                return {q.dx ? "X" : "", q.qsl ? "X" : ""};
            case 8:
                return {""};
            default:
                return {q.bemerkung};
            }
        });
        CsvImport csv;
        csv.setData(encoded(text, CsvEncoding(encoding)));
        QCOMPARE(csv.encoding(), CsvEncoding(encoding));
        QVERIFY(csv.isOverview());
        QCOMPARE(csv.rowCount(), contacts.size());
        for (int i = 0; i < csv.rowCount(); ++i) {
            const CsvContact c = csv.contact(i, AdifTimes{true, kBerlin}); // the overview's times stay
            QCOMPARE(c.fault, QString());
            // Compares the complete column lists, not a selection as above, so a value that is
            // lost, changed or added fails the test.
            QCOMPARE(ContactColumns(c.contact), ContactColumns(contacts[i]));
        }
    }
};

QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_core_csvimport.moc"
