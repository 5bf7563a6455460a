/*
 * Checks the import of ADIF and CSV contacts into an SQLite logbook, and the export that can feed
 * it. Small helpers build file bytes and contact values. A typical test saves some contacts, hands
 * a file to ContactImport through setAdif, setCsv or open, asks preview for the state of each
 * record and lets run do the storing. The results are then read from the summary and, with plain
 * SQL, from the logbook. The tests share no state: each builds its own TestLogbook, so they can
 * run alone and in any order.
 */
#include "Adif.h"
#include "AdifExport.h"
#include "ContactImport.h"
#include "ContactWriter.h"
#include "Database.h"
#include "contactvalues.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>
#include <sqlite3.h>

namespace {
// One ADI record; empty values are left out.
QByteArray record(const QString& call, const QString& date, const QString& time, const QString& freq = {},
                  const QString& extra = {})
{
    // The length in a tag counts UTF-8 bytes, not characters: DL1A gives <CALL:4>DL1A, while a
    // single umlaut would need a length of 2. The text in extra is appended as it stands and has
    // to bring its own tags and lengths.
    QByteArray out;
    const auto field = [&out](const char* name, const QString& value) {
        // Leaving out the whole tag is what turns an empty call into a record without CALL, which
        // the fault tests need. A tag of length 0 has to be passed through extra instead.
        if (!value.isEmpty())
            out += '<' + QByteArray(name) + ':' + QByteArray::number(value.toUtf8().size()) + '>' + value.toUtf8();
    };
    field("CALL", call);
    field("QSO_DATE", date);
    field("TIME_ON", time);
    field("FREQ", freq);
    out += extra.toUtf8();
    return out + "<EOR>\n";
}

QByteArray adi(const QList<QByteArray>& records)
{
    QByteArray out = "Testdatei\n<EOH>\n";
    for (const QByteArray& r : records)
        out += r;
    return out;
}

ImportOptions localTimes()
{
    // With utc off, the times in the file are taken as the logbook's own, so 1400 meets a contact
    // saved at 14:00 whatever time zone the machine runs in.
    ImportOptions o;
    o.times.utc = false;
    return o;
}

ContactValues contact(const QString& call, const QDate& date, const QTime& time, const QString& kanal = {},
                      const QString& frequenz = {})
{
    ContactValues c;
    c.qso.datum = date;
    c.qso.zeit = time;
    c.qso.kanal = kanal;
    c.qso.frequenz = frequenz;
    c.transmitter.Station = call;
    return c;
}

void save(TestLogbook& log, const ContactValues& c)
{
    // Fresh identifiers make each call add a contact of its own. QVERIFY2 returns from this helper
    // only: after a failure the test counts as failed, but the caller runs on.
    ContactIds ids;
    const Result r = SaveContact(log.db(), ids, c);
    QVERIFY2(r.ok(), qPrintable(r.message()));
}

// Every column of the contact tables but identifiers and card paths, one
// line per contact, in the order of day and time.
QStringList dump(const TestLogbook& log)
{
    QStringList rows;
    // typeof stands beside Dauer and Kanal because toString gives the same text for a stored
    // number 90 and a stored text 90; this way the difference shows in a comparison. The station
    // as last sort key settles the order of contacts made in the same second.
    Query q(log.db(), QStringLiteral("SELECT q.Datum,q.Zeit,q.Dauer,typeof(q.Dauer),q.Kanal,typeof(q.Kanal),q.Frequenz,"
                                     "q.Mode,q.DX,q.QSL,q.Flagge,q.Bemerkung,") +
                          QslColumnList(QStringLiteral("q.")) +
                          QStringLiteral(",t.*,r.* FROM QSO q "
                                         "JOIN Transmitter t ON t.QSO_ID=q.QSO_ID JOIN Receiver r ON r.QSO_ID=q.QSO_ID "
                                         "ORDER BY q.Datum,q.Zeit,t.Station"));
    q.exec();
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.columnCount(); ++i) {
            // The key columns that t.* and r.* bring along are dropped by name, since equal
            // contacts may be numbered differently in two logbooks. The name in front of each
            // value shows which column differs when a comparison fails.
            const QString name = q.columnName(i);
            if (!name.endsWith(QLatin1String("_ID")))
                row << name + QLatin1Char('=') + q.value(i).toString();
        }
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

ContactValues full(int n)
{
    // Varies the fields by remainders of n, so that a run of numbers gives filled and empty values
    // in changing combinations. For n = 4: 09.03.2024, 14:11:37 (244 seconds later), no duration,
    // channel 5, 27.185, no DX and no card received.
    ContactValues c;
    c.qso.datum = QDate(2024, 3, 5).addDays(n);
    c.qso.zeit = QTime(14, 7, 33).addSecs(n * 61);
    c.qso.dauer = n % 2 ? QStringLiteral("90") : QString();
    c.qso.kanal = QString::number(n % 40 + 1);
    c.qso.frequenz = n % 3 ? QStringLiteral("27.185") : QString();
    c.qso.mode = ModeFromIndex(n % 5);
    c.qso.dx = n % 2;
    c.qso.qsl = n % 3 == 0;
    c.qso.flagge = n % 61;
    // Line break, umlauts, & and a literal <EOR> in one value: a reader that searched for tags
    // instead of following the stated length would end the record here, and ADX, being XML, needs
    // & and < escaped.
    c.qso.bemerkung = QStringLiteral("Über 300 km\r\nZweite Zeile <EOR> & ß %1").arg(n);
    c.transmitter = {QStringLiteral("13AT%1").arg(n),
                     "Jürgen",
                     "Graz",
                     "Österreich",
                     "JN77",
                     "5/9",
                     "Stabo",
                     "Handmikro",
                     "Sirio 827",
                     "12",
                     "Hauptstraße 1\r\n8010 Graz"};
    c.receiver = {"13DE042", "Åsa",        "Köln",   "Deutschland", "JO30",      "57",
                  "Lincoln", "Tischmikro", "GPA 27", "4",           "Domplatz 2"};
    c.front = QStringLiteral("/karten/%1.jpg").arg(n);
    // Every sent state and route once; a card back on the confirmed ones.
    c.qso.card.sent = QslSentFromIndex(n % QslSentCount);
    if (c.qso.card.sent == QslSent::Gesendet) {
        c.qso.card.sentDate = QDate(2024, 4, 1).addDays(n);
        c.qso.card.sentVia = QslRouteFromIndex(n % QslRouteCount);
    }
    if (c.qso.qsl) {
        c.qso.card.rcvdDate = QDate(2024, 6, 1).addDays(n);
        c.qso.card.rcvdVia = QslRouteFromIndex(n % QslRouteCount);
    }
    if (n % 4 == 1)
        c.qso.card.manager = QStringLiteral("via 13MÜ1 <EOR>");
    return c;
}

int count(const TestLogbook& log)
{
    return log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO")).toInt();
}
} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data first fills a table, and
// the slot of the same name without it then runs once per row. QFETCH finds the columns by name
// and type at run time, so a column renamed in one of the two slots still compiles but fails the
// test.
class TestImport : public QObject {
    Q_OBJECT
private slots:
    // A record against an earlier contact of the logbook, or of the file.
    void duplicates_data()
    {
        // The rows pin down when two contacts are the same: equal call regardless of case, at most
        // 10 minutes apart in either direction, and no contradiction in channel or frequency. A
        // value missing on one side contradicts nothing. Ten minutes still count (1410 and 1350),
        // eleven do not (1411).
        QTest::addColumn<QString>("kanal");    // the earlier contact's
        QTest::addColumn<QString>("frequenz"); // likewise
        QTest::addColumn<QString>("call");     // the record's
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("freq");
        QTest::addColumn<bool>("duplicate");
        // The earlier contact: DL1ABC on 05.03.2024 at 14:00, channel 19 (27.185 MHz).
        QTest::newRow("same") << "19"
                              << "27.185"
                              << "DL1ABC"
                              << "20240305"
                              << "1400"
                              << "27.185" << true;
        QTest::newRow("10 min later") << "19"
                                      << "27.185"
                                      << "DL1ABC"
                                      << "20240305"
                                      << "1410"
                                      << "27.185" << true;
        QTest::newRow("10 min earlier") << "19"
                                        << "27.185"
                                        << "DL1ABC"
                                        << "20240305"
                                        << "1350"
                                        << "27.185" << true;
        QTest::newRow("11 min later") << "19"
                                      << "27.185"
                                      << "DL1ABC"
                                      << "20240305"
                                      << "1411"
                                      << "27.185" << false;
        // The earlier contact has only a channel and the record only a frequency, so this row also
        // needs channel 19 to be matched with 27.185 MHz.
        QTest::newRow("call in small letters") << "19"
                                               << ""
                                               << "dl1abc"
                                               << "20240305"
                                               << "1405"
                                               << "27.185" << true;
        QTest::newRow("other call") << "19"
                                    << "27.185"
                                    << "DL1ABD"
                                    << "20240305"
                                    << "1400"
                                    << "27.185" << false;
        QTest::newRow("next day") << "19"
                                  << "27.185"
                                  << "DL1ABC"
                                  << "20240306"
                                  << "1400"
                                  << "27.185" << false;
        QTest::newRow("channel differs") << "9"
                                         << ""
                                         << "DL1ABC"
                                         << "20240305"
                                         << "1400"
                                         << "27.185" << false;
        QTest::newRow("frequency differs") << ""
                                           << "27.065"
                                           << "DL1ABC"
                                           << "20240305"
                                           << "1400"
                                           << "27.185" << false;
        QTest::newRow("earlier without channel") << ""
                                                 << ""
                                                 << "DL1ABC"
                                                 << "20240305"
                                                 << "1400"
                                                 << "27.185" << true;
        QTest::newRow("record without frequency") << "19"
                                                  << "27.185"
                                                  << "DL1ABC"
                                                  << "20240305"
                                                  << "1400"
                                                  << "" << true;
    }
    void duplicates()
    {
        QFETCH(QString, kanal);
        QFETCH(QString, frequenz);
        QFETCH(QString, call);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, freq);
        QFETCH(bool, duplicate);
        const ImportState expected = duplicate ? ImportState::Duplicate : ImportState::New;
        const QByteArray candidate = record(call, date, time, freq);

        // Against the logbook.
        {
            TestLogbook log;
            save(log, contact(QStringLiteral("DL1ABC"), QDate(2024, 3, 5), QTime(14, 0), kanal, frequenz));
            ContactImport import;
            import.setAdif(adi({candidate}), AdifFormat::Adi);
            QList<ImportEntry> entries;
            QVERIFY(import.preview(log.db(), localTimes(), entries));
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries[0].state, expected);
            if (duplicate)
                QCOMPARE(entries[0].reason, QStringLiteral("schon im Logbuch (05.03.2024 14:00)"));
            ImportSummary summary;
            QVERIFY(import.run(log.db(), localTimes(), summary));
            QCOMPARE(summary.imported, duplicate ? 0 : 1);
            QCOMPARE(summary.duplicatesSkipped, duplicate ? 1 : 0);
            QCOMPARE(count(log), duplicate ? 1 : 2);
        }
        // Within the file: the earlier contact is the first record.
        {
            TestLogbook log;
            // The channel travels in an application-defined field: 19 becomes
            // <APP_KALVO_CHANNEL:2>19. Counting characters is enough here, since the channels in
            // the table are plain digits and take one byte each.
            const QString kanalField =
                kanal.isEmpty() ? QString() : QStringLiteral("<APP_KALVO_CHANNEL:%1>%2").arg(kanal.size()).arg(kanal);
            ContactImport import;
            import.setAdif(adi({record("DL1ABC", "20240305", "1400", frequenz, kanalField), candidate}),
                           AdifFormat::Adi);
            QList<ImportEntry> entries;
            QVERIFY(import.preview(log.db(), localTimes(), entries));
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries[0].state, ImportState::New);
            // Nothing has been stored at this point, so the preview has to compare a record with
            // the earlier ones of the same file and not only with the database.
            QCOMPARE(entries[1].state, expected);
            if (duplicate)
                QCOMPARE(entries[1].reason, QStringLiteral("wie Datensatz 1"));
            // Imported anyway when the user asks for it.
            ImportOptions all = localTimes();
            all.importDuplicates = true;
            ImportSummary summary;
            QVERIFY(import.run(log.db(), all, summary));
            QCOMPARE(summary.imported, 2);
            // A duplicate taken on request appears in both figures: imported is 2, and
            // duplicatesImported says that 1 of these was a duplicate.
            QCOMPARE(summary.duplicatesImported, duplicate ? 1 : 0);
            QCOMPARE(count(log), 2);
        }
    }

    void faultyRecordsListedWithReasons()
    {
        TestLogbook log;
        ContactImport import;
        import.setAdif(adi({record("DL1ABC", "20240305", "1400"), record("", "20240305", "1400"),
                            record("DL2X", "", "1400"), record("DL3X", "20230231", "1400"),
                            record("DL4X", "20240305", "1400", {}, "<MY_RIG:5>Stabo<USERDEF1:3>abc")}),
                       AdifFormat::Adi);
        QList<ImportEntry> entries;
        QVERIFY(import.preview(log.db(), localTimes(), entries));
        QCOMPARE(entries.size(), 5);
        // Record 2 lacks the call, record 3 the date, and record 4 has eight proper digits for a
        // day that does not exist, 31 February. Record 5 has the day and time of the first but
        // another call, so it is no duplicate.
        const QList<ImportState> states{ImportState::New, ImportState::Faulty, ImportState::Faulty, ImportState::Faulty,
                                        ImportState::New};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(entries[i].state, states[i]);
        QCOMPARE(entries[1].reason, QStringLiteral("Das Rufzeichen fehlt (CALL)."));
        QCOMPARE(entries[2].reason, QStringLiteral("Das Datum fehlt (QSO_DATE)."));
        QCOMPARE(entries[3].reason, QStringLiteral("Das Datum „20230231“ gibt es nicht."));

        ImportSummary summary;
        QVERIFY(import.run(log.db(), localTimes(), summary));
        QCOMPARE(summary.imported, 2);
        // Faults are numbered from 1 in the order of the file, so entries[1] is record 2. They do
        // not hold up the others: records 1 and 5 are stored.
        QCOMPARE(summary.faults,
                 QStringList({AdifFaultText(2, "Das Rufzeichen fehlt (CALL)."),
                              AdifFaultText(3, "Das Datum fehlt (QSO_DATE)."),
                              AdifFaultText(4, QStringLiteral("Das Datum „20230231“ gibt es nicht."))}));
        // MY_RIG is not listed because the import has a place for it. The list names the fields
        // that found none, each with the number of times it occurred.
        QCOMPARE(summary.notTaken, (QList<std::pair<QString, int>>{{"USERDEF1", 1}}));
        QVERIFY(summary.text().contains(QStringLiteral("Fehlerhaft: 3")));
        QVERIFY(summary.text().contains(QStringLiteral("USERDEF1: 1×")));

        // "Liste speichern…" writes the faulty records as text.
        const QString listFile = log.dir() + QStringLiteral("fehler.txt");
        QVERIFY(SaveFaultList(listFile, summary.faultListText(QStringLiteral("log.adi"))));
        QFile f(listFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(AdifFaultText(4, QStringLiteral("Das Datum „20230231“ gibt es nicht."))));
    }

    // Contacts without own-station data get the own station record, or stay as they are.
    void ownStation_data()
    {
        // With the own station record as source, a missing call and a missing locator are each
        // filled in on their own, but the rig only if the record has no own-station data at all.
        // So a record with just DK0X gets JO30 and no rig, and one with just a report gets call,
        // locator and rig. A call of length 0 counts as missing. The report alone does not count
        // as own-station data.
        QTest::addColumn<bool>("fromHome");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("rst");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("rig");
        QTest::newRow("from the own station record") << true << "<RST_SENT:2>57"
                                                     << "13DE042"
                                                     << "57"
                                                     << "JO30"
                                                     << "Lincoln";
        QTest::newRow("left empty") << false << "<RST_SENT:2>57"
                                    << ""
                                    << "57"
                                    << ""
                                    << "";
        QTest::newRow("the file's own data") << true << "<STATION_CALLSIGN:4>DK0X"
                                             << "DK0X"
                                             << ""
                                             << "JO30"
                                             << "";
        QTest::newRow("a locator but no call") << true << "<STATION_CALLSIGN:0><MY_GRIDSQUARE:4>JN58"
                                               << "13DE042"
                                               << ""
                                               << "JN58"
                                               << "";
        QTest::newRow("a rig but no call or locator") << true << "<MY_RIG:4>Alan"
                                                      << "13DE042"
                                                      << ""
                                                      << "JO30"
                                                      << "Alan";
        QTest::newRow("a locator, left as it is") << false << "<MY_GRIDSQUARE:4>JN58"
                                                  << ""
                                                  << ""
                                                  << "JN58"
                                                  << "";
    }
    void ownStation()
    {
        QFETCH(bool, fromHome);
        QFETCH(QString, extra);
        QFETCH(QString, station);
        QFETCH(QString, rst);
        QFETCH(QString, position);
        QFETCH(QString, rig);
        TestLogbook log;
        HomeValues home = NewHomeValues();
        home.Station = QStringLiteral("13DE042");
        home.Position = QStringLiteral("JO30");
        home.Funkgeraet = QStringLiteral("Lincoln");
        // This has to come before the import: run is given only the connection and the choice of
        // source, so it must find the own station record in the database.
        QVERIFY(SaveHomeValues(log.db(), home));
        ContactImport import;
        import.setAdif(adi({record("DL1ABC", "20240305", "1400", {}, extra)}), AdifFormat::Adi);
        ImportOptions options = localTimes();
        options.ownStation = fromHome ? OwnStationSource::Home : OwnStationSource::None;
        ImportSummary summary;
        QVERIFY(import.run(log.db(), options, summary));
        // The logbook holds a single contact, so the queries need no condition. The report in the
        // receiver row is the record's RST_SENT.
        QCOMPARE(log.scalar(QStringLiteral("SELECT Station FROM Receiver")).toString(), station);
        QCOMPARE(log.scalar(QStringLiteral("SELECT RST FROM Receiver")).toString(), rst);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Position FROM Receiver")).toString(), position);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Funkgeraet FROM Receiver")).toString(), rig);
    }

    // Every record of the file is counted once: imported, skipped as a
    // duplicate or faulty, also after a broken length or an open quote.
    void everyRecordAccountedFor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QStringList>("faults");
        // The stated length runs past the end of the file. Reading has to go on after this
        // record's <EOR>; otherwise records 3 and 4 would be missing from the count.
        QTest::newRow("huge length in record 2 of 4")
            << adi({record("DL1A", "20240305", "1400"), "<CALL:99999999>DL2B<QSO_DATE:8>20240305<EOR>\n",
                    record("DL3C", "20240305", "1500"), record("DL4D", "20240305", "1600")})
            << false << 4 << 3
            << QStringList{AdifFaultText(
                   2,
                   QStringLiteral("Das Feld „CALL“ ist länger als der Rest der Datei (99999999 Zeichen angegeben)."))};
        QByteArray csv = "Datum;Zeit;Rufzeichen;Bemerkung\r\n05.03.2024;14:00;DL1A;gut\r\n"
                         "05.03.2024;14:10;DL2B;\"offen\r\n";
        for (int i = 0; i < 1000; ++i)
            csv += QStringLiteral("06.03.2024;%1:%2;DL%3X;\r\n")
                       .arg(i / 60 % 24, 2, 10, QLatin1Char('0'))
                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                       .arg(i)
                       .toUtf8();
        QTest::newRow("unclosed quote in line 3")
            << csv << true << 1002 << 1001
            << QStringList{QStringLiteral("Zeile 3: Das Anführungszeichen in Zeile 3 wird nicht geschlossen; die Zeile "
                                          "wurde nicht übernommen.")};
        QTest::newRow("unclosed quote in the last line")
            << QByteArray("Datum;Zeit;Rufzeichen\n05.03.2024;14:00;DL1A\n05.03.2024;14:10;\"DL2B\n") << true << 2 << 1
            << QStringList{QStringLiteral("Zeile 3: Das Anführungszeichen in Zeile 3 wird nicht geschlossen; die Zeile "
                                          "wurde nicht übernommen.")};
        // A quote inside a value, as in 5/8" Antenne, is an ordinary character and opens nothing;
        // both lines are imported without a fault.
        QTest::newRow("quotes inside a value")
            << QByteArray("Datum;Zeit;Rufzeichen;Antenne\n05.03.2024;14:00;DL1A;5/8\" Antenne\n"
                          "05.03.2024;14:10;DL2B;GP\n")
            << true << 2 << 2 << QStringList{};
    }
    void everyRecordAccountedFor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, csv);
        QFETCH(int, records);
        QFETCH(int, imported);
        QFETCH(QStringList, faults);
        TestLogbook log;
        ContactImport import;
        if (csv)
            import.setCsv(bytes);
        else
            import.setAdif(bytes, AdifFormat::Adi);
        QList<ImportEntry> entries;
        QVERIFY(import.preview(log.db(), localTimes(), entries));
        QCOMPARE(entries.size(), records);
        ImportSummary summary;
        QVERIFY(import.run(log.db(), localTimes(), summary));
        QCOMPARE(summary.records, records);
        QCOMPARE(summary.imported, imported);
        QCOMPARE(summary.faults, faults);
        // Each record must fall into exactly one of the three groups. In the first row this is 3 +
        // 0 + 1 = 4.
        QCOMPARE(summary.imported + summary.duplicatesSkipped + int(summary.faults.size()), summary.records);
        QVERIFY(summary.text().startsWith(QStringLiteral("Datensätze in der Datei: %1\n").arg(records)));
        QCOMPARE(count(log), imported);
        // The longest call in these files has 6 characters (DL999X). A much longer one would mean
        // that text from the following fields or lines ended up in the call.
        QVERIFY(log.scalar(QStringLiteral("SELECT MAX(length(Station)) FROM Transmitter")).toInt() < 10);
    }

    // Cancelled, or failing at any step: nothing is kept.
    void rollsBack_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QByteArray>("failing"); // the statement that fails
        QTest::newRow("cancelled") << true << QByteArray();
        QTest::newRow("contact row fails") << false << QByteArray("INSERT INTO QSO");
        QTest::newRow("own station row fails") << false << QByteArray("INSERT INTO Receiver");
        QTest::newRow("commit fails") << false << QByteArray("COMMIT");
    }
    void rollsBack()
    {
        QFETCH(bool, cancel);
        QFETCH(QByteArray, failing);
        TestLogbook log;
        save(log, contact(QStringLiteral("DL9OLD"), QDate(2020, 1, 1), QTime(10, 0)));
        QList<QByteArray> records;
        // Minute i is written as HHMM: i = 75 gives 1 * 100 + 15, padded to 0115, and the last
        // one, 999, gives 1639. The calls differ, so the duplicate check lets all 1000 through.
        for (int i = 0; i < 1000; ++i)
            records << record(QStringLiteral("DL%1X").arg(i), "20240305",
                              QStringLiteral("%1").arg(i % 1440 / 60 * 100 + i % 60, 4, 10, QLatin1Char('0')));
        ContactImport import;
        import.setAdif(adi(records), AdifFormat::Adi);
        int steps = 0;
        if (!failing.isEmpty()) {
            // The hook returns an SQLite error code, or 0 to let the step go on. Because && stops
            // early, steps counts matching statements only: the 300th insert fails after 299 have
            // gone through, which then have to be undone.
            log.db().setFailureHook([&](DbStep step, const QByteArray& sql, bool) {
                return step == DbStep::Step && sql.startsWith(failing) && ++steps == 300 ? SQLITE_FULL : 0;
            });
            // COMMIT does not come up often enough for a count of 300, so this row gets a hook
            // that fails whenever one is stepped.
            if (failing == "COMMIT")
                log.db().setFailureHook([](DbStep step, const QByteArray& sql, bool) {
                    return step == DbStep::Step && sql.startsWith("COMMIT") ? SQLITE_FULL : 0;
                });
        }
        int calls = 0;
        ImportSummary summary;
        const Result r = import.run(log.db(), localTimes(), summary, [&](qint64 done, qint64 total) {
            // QVERIFY contains a return without a value, which does not compile in a lambda that
            // returns bool. The inner lambda returns void and so can hold it.
            [&] { QVERIFY(done <= total); }();
            // Returning false cancels the import. This happens at the second progress call, when
            // the import is already under way.
            return !(cancel && ++calls == 2);
        });
        // The hook has to go before the second run, which would meet it again. It also refers to
        // steps, a local variable that ends before log does.
        log.db().setFailureHook({});
        if (cancel) {
            // Cancelling is no error: run reports success and sets cancelled, whereas a failed
            // step gives a failed result with a message.
            QVERIFY(r);
            QVERIFY(summary.cancelled);
            QCOMPARE(summary.imported, 0);
        } else {
            QVERIFY(!r);
            QVERIFY2(r.message().startsWith(QStringLiteral(
                         "Die Verbindungen konnten nicht importiert werden. Es wurde nichts übernommen.\n")),
                     qPrintable(r.message()));
        }
        QCOMPARE(count(log), 1);
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Transmitter")).toInt(), 1);
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Receiver")).toInt(), 1);
        QVERIFY(!log.db().inTransaction());
        // A second run afterwards takes them all, numbered after the contact already there.
        QVERIFY(import.run(log.db(), localTimes(), summary));
        // The same ContactImport is run a second time, so run has to start again at the first
        // record, and nothing from the first attempt may turn up as a duplicate.
        QCOMPARE(summary.imported, 1000);
        // One old contact and 1000 new ones, numbered without a gap: the numbers used before the
        // rollback are given out again. MAX compares text here, which works because the numbers
        // are padded to equal width.
        QCOMPARE(log.scalar(QStringLiteral("SELECT MAX(QSO_ID) FROM QSO")).toString(), QStringLiteral("QS001001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT MAX(Card_ID) FROM Cards")).toString(), QStringLiteral("CD001001"));
    }

    // Export and import back give the same contacts, in either format.
    void exportImportRoundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("utc");
        QTest::newRow("ADI, UTC") << int(AdifFormat::Adi) << true;
        QTest::newRow("ADX, UTC") << int(AdifFormat::Adx) << true;
        QTest::newRow("ADI, local times") << int(AdifFormat::Adi) << false;
    }
    void exportImportRoundTrip()
    {
        QFETCH(int, format);
        QFETCH(bool, utc);
        TestLogbook from;
        // Twelve contacts go through all pairs of n % 3 and n % 4 once, so cards received,
        // frequencies and managers meet in each combination, and through the five modes at least
        // twice.
        for (int n = 0; n < 12; ++n)
            save(from, full(n));
        // One second past midnight on New Year's Day: in a time zone east of Greenwich the UTC
        // export moves this contact to the day, month and year before, for example to 31.12.2024
        // 23:00:01 at UTC+1, and the import has to bring it back.
        ContactValues sparse = contact(QStringLiteral("DL1X"), QDate(2025, 1, 1), QTime(0, 0, 1));
        sparse.receiver = NewStationValues();
        save(from, sparse);
        // The name ends in .adi for the ADX row too, so open has to tell the format from the
        // content.
        const QString file = from.dir() + QStringLiteral("export.adi");
        AdifExport how;
        how.format = AdifFormat(format);
        how.times.utc = utc;
        how.programVersion = QStringLiteral("1.4");
        how.created = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
        int written = 0;
        const Result exported = ExportContacts(from.db(), AllContactsStatement(), file, how, written);
        QVERIFY2(exported, qPrintable(exported.message()));
        QCOMPARE(written, 13);

        TestLogbook to;
        ContactImport import;
        QVERIFY(import.open(file));
        ImportOptions options;
        // The import must read the times the way the export wrote them, or the contacts would be
        // shifted by the offset from UTC. OwnStationSource::None keeps the sparse contact's empty
        // own station from being filled in.
        options.times = how.times;
        options.ownStation = OwnStationSource::None;
        ImportSummary summary;
        QVERIFY(import.run(to.db(), options, summary));
        QCOMPARE(summary.imported, 13);
        QCOMPARE(summary.faults, QStringList());
        QCOMPARE(summary.notTaken, (QList<std::pair<QString, int>>{}));
        // Checked first because two empty lists would also be equal.
        QCOMPARE(dump(from).size(), 13);
        QCOMPARE(dump(to), dump(from));
        // Card paths stay behind.
        QCOMPARE(to.scalar(QStringLiteral("SELECT COUNT(*) FROM Cards WHERE Front<>''")).toInt(), 0);
    }

    // A card-return list: the records repeat logged contacts; with "QSL-Status
    // übernehmen" their card state goes to those contacts, nothing new is
    // added, and a record that says less takes nothing away.
    void duplicatesMayBringTheirCardState()
    {
        TestLogbook log;
        ContactValues sent = contact(QStringLiteral("DL1A"), QDate(2024, 3, 5), QTime(10, 0));
        sent.qso.card.sent = QslSent::Gesendet;
        sent.qso.card.sentDate = QDate(2024, 3, 20);
        sent.qso.card.sentVia = QslRoute::Buero;
        save(log, sent);
        save(log, contact(QStringLiteral("DL2B"), QDate(2024, 3, 5), QTime(11, 0)));
        ContactImport import;
        import.setAdif(adi({record(QStringLiteral("DL1A"), "20240305", "1002", {},
                                   "<QSL_RCVD:1>Y<QSLRDATE:8>20240601<QSL_RCVD_VIA:1>B"),
                            record(QStringLiteral("DL2B"), "20240305", "1100", {}, "<QSL_SENT:1>R"),
                            record(QStringLiteral("DL3C"), "20240305", "1200", {}, "<QSL_RCVD:1>Y")}),
                       AdifFormat::Adi);
        ImportOptions options = localTimes();
        options.takeQslState = true;
        ImportSummary summary;
        QVERIFY(import.run(log.db(), options, summary));
        // DL3C is not in the logbook and is added together with its card state. It does not count
        // in qslTaken, which covers the two duplicates only.
        QCOMPARE(summary.imported, 1);
        QCOMPARE(summary.duplicatesSkipped, 2);
        QCOMPARE(summary.qslTaken, 2);
        QVERIFY(summary.text().contains(QStringLiteral("Davon QSL-Status übernommen: 2")));
        const QString first =
            log.scalar(QStringLiteral("SELECT QSO_ID FROM Transmitter WHERE Station='DL1A'")).toString();
        // Starts from what was saved: the record is silent about sending, so state, date and route
        // of the sent card must survive and only the received part is added. Its time, 1002, lies
        // 2 minutes off and still finds the contact of 10:00.
        QslState expected = sent.qso.card;
        expected.rcvdDate = QDate(2024, 6, 1);
        expected.rcvdVia = QslRoute::Buero;
        QCOMPARE(ReadQslState(log.db(), first), expected);
        // The QSL column goes with the received card: it becomes 1 here, while the card that is
        // only requested leaves it at 0 below.
        QCOMPARE(log.scalar(QStringLiteral("SELECT QSL FROM QSO WHERE QSO_ID=?"), {first}).toString(),
                 QStringLiteral("1"));
        const QString second =
            log.scalar(QStringLiteral("SELECT QSO_ID FROM Transmitter WHERE Station='DL2B'")).toString();
        QCOMPARE(ReadQslState(log.db(), second).sent, QslSent::Angefordert);
        QCOMPARE(log.scalar(QStringLiteral("SELECT QSL FROM QSO WHERE QSO_ID=?"), {second}).toString(),
                 QStringLiteral("0"));
    }

    // The overview's filter and order decide what is written, and in which order.
    void exportsTheListedContacts()
    {
        TestLogbook log;
        // Saved out of alphabetical order and all at the same time, so the order in the file has
        // to come from sorting by station. OE2A does not contain the search text and is left out.
        for (const char* call : {"DL3B", "DL1C", "OE2A", "DL2A"})
            save(log, contact(QLatin1String(call), QDate(2024, 5, 1), QTime(12, 0)));
        QSOFilter filter;
        filter.searchText = QStringLiteral("DL");
        // The contacts are from 2024. A period reckoned from the current date would make the
        // result depend on the day of the test run.
        filter.period = Period::All;
        filter.sort = SortOrder::Station;
        const QString file = log.dir() + QStringLiteral("dl.adi");
        int written = 0;
        QVERIFY(ExportContacts(log.db(), BuildQSOListStatement(filter, QDateTime::currentDateTime()), file,
                               AdifExport(), written));
        QCOMPARE(written, 3);
        AdifReader reader;
        QVERIFY(reader.open(file));
        AdifRecord r;
        QString reason;
        QStringList calls;
        // Any other step ends the loop, a faulty record as well, which would then show up as
        // missing calls in the comparison.
        while (reader.next(r, reason) == AdifStep::Record)
            calls << r.value(u"CALL");
        QCOMPARE(calls, QStringList({"DL1C", "DL2A", "DL3B"}));
    }

    void csvFile()
    {
        TestLogbook log;
        save(log, contact(QStringLiteral("DL1ABC"), QDate(2024, 3, 5), QTime(14, 0)));
        ContactImport import;
        import.setCsv(QByteArrayLiteral("Datum;Uhrzeit;Rufzeichen;Kanal;Wetter\r\n"
                                        "05.03.2024;14:05;DL1ABC;19;sonnig\r\n"
                                        "06.03.2024;09:30;DL2XYZ;7;\r\n"
                                        "31.02.2024;09:30;DL3XYZ;7;Regen\r\n"));
        QVERIFY(import.isCsv());
        QList<ImportEntry> entries;
        QVERIFY(import.preview(log.db(), localTimes(), entries));
        QCOMPARE(entries.size(), 3);
        // The saved contact has no channel, so channel 19 in the file does not contradict it, and
        // 14:05 lies within the 10 minutes.
        QCOMPARE(entries[0].state, ImportState::Duplicate);
        QCOMPARE(entries[1].state, ImportState::New);
        QCOMPARE(entries[2].state, ImportState::Faulty);
        QCOMPARE(entries[2].number, 4);
        ImportSummary summary;
        QVERIFY(import.run(log.db(), localTimes(), summary));
        QCOMPARE(summary.imported, 1);
        QCOMPARE(summary.duplicatesSkipped, 1);
        QCOMPARE(summary.faults.size(), 1);
        QVERIFY(summary.faults[0].startsWith(QStringLiteral("Zeile 4: ")));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Kanal FROM QSO WHERE Datum='2024-03-06'")).toInt(), 7);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow
// because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_core_import.moc"
