/*
 * Checks the reading and writing of ADIF, the exchange format for radio logs, in its tagged text
 * form ADI and its XML form ADX. AdifReader turns bytes into records and ContactFromAdif turns a
 * record into a contact with its faults, notes and fields not taken; ContactToAdif and AdifWriter
 * go the opposite way. Helpers flatten these results into strings, so that tables of test rows can
 * state whole files and contacts. Times are converted with a fixed zone, which keeps the results
 * independent of the machine. The round trip at the end joins both directions and demands equal
 * contacts.
 */
#include "Adif.h"
#include "AdifContact.h"
#include "adifcorpus.h"
#include "contactvalues.h"

#include <QBuffer>
#include <QtTest>

// Allows these types as columns of the test tables. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(AdifEncoding)
Q_DECLARE_METATYPE(AdifFormat)

Q_DECLARE_METATYPE(ContactValues)

namespace {
// The records of a file as "NAME=value NAME:T=value", a record that could
// not be read as "#n" (its number), so that one string shows a whole file.
QStringList readAll(const QByteArray& bytes, AdifFormat format, QStringList* reasons = nullptr,
                    AdifRecord* header = nullptr, bool* windows1252 = nullptr)
{
    AdifReader reader;
    reader.setData(bytes, format);
    QStringList out;
    AdifRecord record;
    QString reason;
    // A fault does not end the loop: the reader goes on to the next record, and End alone stops
    // it.
    for (AdifStep s; (s = reader.next(record, reason)) != AdifStep::End;) {
        if (s == AdifStep::Fault) {
            // The number counts records in the file and not faults, so a broken second record
            // shows as "#2".
            out << "#" + QString::number(reader.recordNumber());
            if (reasons)
                *reasons << reason;
            continue;
        }
        // The type is added only where the tag declares one: <EPC:5:N>12345 becomes "EPC:N=12345",
        // while <CALL:4>DL1X becomes "CALL=DL1X".
        QStringList fields;
        for (const AdifField& f : record.fields)
            fields << f.name + (f.type.isNull() ? QString() : ":" + QString(f.type)) + "=" + f.value;
        out << fields.join(' ');
    }
    if (header)
        *header = reader.header();
    // Asked after the last record, because a single value anywhere in the file can set the flag.
    if (windows1252)
        *windows1252 = reader.windows1252();
    return out;
}

// Reads the first record of a short ADI text. If there is none it warns and returns whatever was
// read, so the failure shows up in the comparisons of the calling test.
AdifRecord recordOf(const QByteArray& adi)
{
    AdifReader reader;
    reader.setData(adi, AdifFormat::Adi);
    AdifRecord record;
    QString reason;
    if (reader.next(record, reason) != AdifStep::Record)
        qWarning("no record in %s", adi.constData());
    return record;
}

// A fixed zone with summer time. The expected times below are worked out for it and would differ
// with the zone of the machine.
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

// The setting most tests use: times in the file are UTC, times in the contact are Berlin time.
AdifTimes berlinUtc()
{
    return AdifTimes{true, kBerlin};
}

// Writes a complete file into memory. Problems are only warned about, as a helper that returns a
// value cannot use QVERIFY; the tests then fail on the bytes.
QByteArray written(const QList<ContactValues>& contacts, AdifFormat format, const AdifTimes& times)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AdifWriter writer(&buffer, format);
    // A fixed version and time, so that the header can be compared literally: this time is written
    // as "20261216 021705".
    if (!writer.writeHeader("1.4", QDateTime(QDate(2026, 12, 16), QTime(2, 17, 5), QTimeZone::utc())))
        qWarning("header not written");
    for (const ContactValues& c : contacts) {
        if (!writer.writeRecord(ContactToAdif(c, times)))
            qWarning("record not written");
    }
    // The file is complete only after finish(), so the buffer is taken after it.
    if (!writer.finish())
        qWarning("not finished");
    return buffer.data();
}

// A contact with nearly every field filled, which other tests copy and then change in one or two
// places.
ContactValues fullContact()
{
    ContactValues c;
    c.qso.datum = QDate(2024, 3, 5);
    c.qso.zeit = QTime(14, 7, 33);
    c.qso.dauer = "90";
    // Channel and frequency belong together: 27.185 is channel 19. Tests that want a contradiction
    // change one of the two.
    c.qso.kanal = "19";
    c.qso.frequenz = "27.185";
    c.qso.mode = Mode::USB;
    c.qso.dx = true;
    c.qso.qsl = true;
    c.qso.flagge = 17;
    // Holds what could upset a writer: a line break, characters beyond ASCII, an "&" for the XML
    // form, and "<EOR>", which must not end the record in the tagged form.
    c.qso.bemerkung = QStringLiteral("Gute Verbindung über 300 km\r\nZweite Zeile mit „Anführung“ <EOR> & ß");
    // Filled by position, so the order has to follow the member declarations: call, operator,
    // place, country, locator, report, radio, microphone, antenna, power, address.
    c.transmitter = {"13AT001",
                     "Jürgen",
                     "Graz",
                     "Österreich",
                     "JN77",
                     "5/9+30",
                     "Stabo xh 9082",
                     "Handmikro",
                     "Sirio 827",
                     "12",
                     "Hauptstraße 1\r\n8010 Graz"};
    // The address uses a bare \n where the one above has \r\n, so both kinds of line end have to
    // survive.
    c.receiver = {"13DE042",    "Åsa Öztürk", "Köln", "Deutschland",           "JO30", "57", "President Lincoln",
                  "Tischmikro", "GPA 27",     "4",    "Domplatz 2\n50667 Köln"};
    c.front = "/karten/vorn.jpg"; // never exported
    return c;
}
} // namespace

class TestAdif : public QObject {
    Q_OBJECT
private slots:
    // If the system does not know the zone, this fails and Qt Test runs none of the other tests,
    // which would otherwise give misleading time differences.
    void initTestCase() { QVERIFY(kBerlin.isValid()); }

    // ADI as real programs write it, rules broken included.
    void readAdi_data()
    {
        // A record is expected in the notation of readAll. Rows without a fault leave the fault
        // word empty.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("faultWord"); // in every reason
        QTest::addColumn<bool>("windows1252");
        // Lengths count UTF-8 bytes: "Jürgen" has 6 characters but 7 bytes, "Groß Umstadt" 12
        // characters but 13 bytes.
        QTest::newRow("byte lengths with umlauts")
            << QByteArray("<CALL:5>13DE1 <NAME:7>J\xC3\xBCrgen <QTH:13>Gro\xC3\x9F Umstadt<EOR>")
            << QStringList{"CALL=13DE1 NAME=Jürgen QTH=Groß Umstadt"} << "" << false;
        // The same text with lengths in characters. Six bytes would end at "Jürge", so the reader
        // has to notice the leftover "n" and extend the value.
        QTest::newRow("character lengths with umlauts")
            << QByteArray("<CALL:5>13DE1 <NAME:6>J\xC3\xBCrgen\r\n<QTH:12>Gro\xC3\x9F Umstadt <EOR>")
            << QStringList{"CALL=13DE1 NAME=Jürgen QTH=Groß Umstadt"} << "" << false;
        // Here no blank separates value and tag, so the next "<" is what shows where the longer
        // value ends. "Köln" is declared with 4 and takes 5 bytes.
        QTest::newRow("character length right before the next tag")
            << QByteArray("<NAME:6>J\xC3\xBCrgen<QTH:4>K\xC3\xB6ln<EOR>") << QStringList{"NAME=Jürgen QTH=Köln"} << ""
            << false;
        // Three bytes would cut "äöü" in the middle of the "ö", as each letter takes two. The full
        // six bytes have to be read.
        QTest::newRow("byte count ending inside a character")
            << QByteArray("<NAME:3>\xC3\xA4\xC3\xB6\xC3\xBC <EOR>") << QStringList{"NAME=äöü"} << "" << false;
        // The bytes 0x80 and 0x84 are the euro sign and the low quotation mark in Windows-1252 but
        // control characters in Latin-1, so this row tells the two apart.
        QTest::newRow("Windows-1252") << QByteArray("<NAME:6>J\xFCrgen <QTH:4>K\xF6ln <COMMENT:5>\x80 5 \x84<EOR>")
                                      << QStringList{"NAME=Jürgen QTH=Köln COMMENT=€ 5 „"} << "" << true;
        // Field names and type letters come out in capitals; values are left as written.
        QTest::newRow("lowercase tags and types")
            << QByteArray("<call:4>DL1X <qso_date:8:d>20240305 <Rst_Sent:2>59 <eor>")
            << QStringList{"CALL=DL1X QSO_DATE:D=20240305 RST_SENT=59"} << "" << false;
        // The end of the file closes the last record, so "BBBB" is not lost.
        QTest::newRow("missing final EOR") << QByteArray("<CALL:4>AAAA<EOR>\n<CALL:4>BBBB <NAME:3>Bob\n")
                                           << QStringList{"CALL=AAAA", "CALL=BBBB NAME=Bob"} << "" << false;
        QTest::newRow("header with EOH")
            << QByteArray("Log von 13DE1\n<ADIF_VER:5>3.1.4 <PROGRAMID:4>Test\n<EOH>\n<CALL:4>DL1X<EOR>")
            << QStringList{"CALL=DL1X"} << "" << false;
        // Without <EOH> the reader has to tell by the field names where the header stops: ADIF_VER
        // still belongs to it, CALL opens the first record.
        QTest::newRow("header without EOH before the first field")
            << QByteArray("Exportiert am 5.3.2024\n<ADIF_VER:5>3.1.0\n<CALL:4>DL1X<EOR><CALL:4>DL2Y<EOR>")
            << QStringList{"CALL=DL1X", "CALL=DL2Y"} << "" << false;
        // The file begins directly with a tag, yet ADIF_VER must not turn up in the first record.
        QTest::newRow("header fields without header text")
            << QByteArray("<ADIF_VER:5>3.1.4<EOH><CALL:4>DL1X<EOR>") << QStringList{"CALL=DL1X"} << "" << false;
        QTest::newRow("user-defined and application fields")
            << QByteArray("x <USERDEF1:3:N>EPC <EOH> <CALL:4>DL1X <EPC:5:N>12345 <APP_LOG4X_SPOT:2>ab <EOR>")
            << QStringList{"CALL=DL1X EPC:N=12345 APP_LOG4X_SPOT=ab"} << "" << false;
        // The reader passes the band on as it stands. What it means for a contact is left to
        // ContactFromAdif.
        QTest::newRow("band 11M") << QByteArray("<CALL:4>DL1X<BAND:3>11M<FREQ:6>27.185<EOR>")
                                  << QStringList{"CALL=DL1X BAND=11M FREQ=27.185"} << "" << false;
        // "a<b>c" lies within its declared 5 characters and is kept whole, while loose text and
        // tags without a length are skipped. The second <EOR> must not produce an empty record.
        QTest::newRow("text and angle brackets between fields")
            << QByteArray("Kopf <b>fett</b> <EOH> Satz 1: <CALL:4>DL1X  gut <COMMENT:5>a<b>c <EOR> <EOR>")
            << QStringList{"CALL=DL1X COMMENT=a<b>c"} << "" << false;
        // A length of 0 yields a field with an empty value, not a missing field.
        QTest::newRow("empty value") << QByteArray("<CALL:4>DL1X<NAME:0><QTH:3>Ulm<EOR>")
                                     << QStringList{"CALL=DL1X NAME= QTH=Ulm"} << "" << false;
        // The fault costs the whole second record, including its readable name, and reading
        // resumes after its <EOR>.
        QTest::newRow("bad length, reading goes on")
            << QByteArray("<CALL:4>AAAA<EOR><CALL:x>BBBB<NAME:3>Bob<EOR><CALL:4>CCCC<EOR>")
            << QStringList{"CALL=AAAA", "#2", "CALL=CCCC"} << "keine Zahl" << false;
        QTest::newRow("value longer than the file") << QByteArray("<CALL:4>AAAA<EOR><CALL:4>BBBB <NAME:40>Bo")
                                                    << QStringList{"CALL=AAAA", "#2"} << "länger" << false;
        // The declared length reaches far past the end of the file. The reader must not jump
        // there, but carry on after the <EOR> of the faulty record.
        QTest::newRow("huge length in the middle, records after it read")
            << QByteArray("<CALL:4>AAAA<EOR>\n<CALL:99999999>BBBB<EOR>\n<CALL:4>CCCC<EOR>\n<CALL:4>DDDD<EOR>\n")
            << QStringList{"CALL=AAAA", "#2", "CALL=CCCC", "CALL=DDDD"} << "länger" << false;
        // Thirty characters would fit into the file but would swallow the record CCCC. It is
        // reported as a fault of record 2, and CCCC is still read.
        QTest::newRow("length running over the next EOR")
            << QByteArray("<CALL:4>AAAA<EOR><NAME:30>Bob<EOR><CALL:4>CCCC<EOR><CALL:4>DDDD<EOR>")
            << QStringList{"CALL=AAAA", "#2", "CALL=CCCC", "CALL=DDDD"} << "Ende des Datensatzes" << false;
        // The encoding is decided value by value: the three stray bytes are read as Windows-1252,
        // the names around them stay UTF-8. The flag is set even so.
        QTest::newRow("one stray byte among UTF-8 values")
            << QByteArray("<NAME:7>J\xC3\xBCrgen <STX_STRING:3>\xE4\xF6\xFC <QTH:5>K\xC3\xB6ln<EOR>")
            << QStringList{"NAME=Jürgen STX_STRING=äöü QTH=Köln"} << "" << true;
    }
    void readAdi()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, records);
        QFETCH(QString, faultWord);
        QFETCH(bool, windows1252);
        QStringList reasons;
        bool cp1252 = false;
        QCOMPARE(readAll(bytes, AdifFormat::Adi, &reasons, nullptr, &cp1252), records);
        QCOMPARE(cp1252, windows1252);
        // Empty for rows without faults; otherwise each reason has to contain the expected word.
        for (const QString& r : std::as_const(reasons))
            QVERIFY2(r.contains(faultWord), qPrintable(r));
    }

    void headerFields()
    {
        AdifRecord header;
        // The header ends at CALL without an <EOH>, and its two fields still have to be found in
        // it.
        readAll("Exportiert\n<ADIF_VER:5>3.1.0 <PROGRAMID:4>Test <CALL:4>DL1X<EOR>", AdifFormat::Adi, nullptr, &header);
        QCOMPARE(header.value(u"ADIF_VER"), QStringLiteral("3.1.0"));
        QCOMPARE(header.value(u"PROGRAMID"), QStringLiteral("Test"));
        readAll("x <USERDEF1:3:N>EPC <EOH> <CALL:4>DL1X<EOR>", AdifFormat::Adi, nullptr, &header);
        // The type is the third part of the tag <USERDEF1:3:N>. find() gives the field itself,
        // whereas value() would give just its text.
        QCOMPARE(header.find(u"USERDEF1")->type, QChar('N'));
    }

    void readAdx()
    {
        // The literal starts right at "<?xml", because an XML declaration is allowed only at the
        // very beginning of a document.
        const QByteArray adx = R"(<?xml version="1.0" encoding="UTF-8"?>
<ADX>
 <HEADER><ADIF_VER>3.1.4</ADIF_VER><USERDEF FIELDID="1" TYPE="N">EPC</USERDEF></HEADER>
 <RECORDS>
  <RECORD>
   <CALL>13AT001</CALL><QSO_DATE>20240305</QSO_DATE><TIME_ON>1307</TIME_ON>
   <NAME>Juergen</NAME><NAME_INTL>Jürgen</NAME_INTL><QTH_INTL>Wien-Döbling</QTH_INTL>
   <USERDEF FIELDNAME="EPC">12345</USERDEF>
   <APP PROGRAMID="KALVO" FIELDNAME="CHANNEL" TYPE="N">7</APP>
  </RECORD>
  <record><call>DL2Y</call><qso_date>20240306</qso_date></record>
 </RECORDS>
</ADX>)";
        AdifRecord header;
        // Both forms give the same kind of record: a USERDEF element takes its FIELDNAME as name,
        // an APP element becomes APP_KALVO_CHANNEL, and lowercase elements are raised to capitals.
        QCOMPARE(readAll(adx, AdifFormat::Adx, nullptr, &header),
                 QStringList({"CALL=13AT001 QSO_DATE=20240305 TIME_ON=1307 NAME=Juergen NAME_INTL=Jürgen "
                              "QTH_INTL=Wien-Döbling EPC=12345 APP_KALVO_CHANNEL:N=7",
                              "CALL=DL2Y QSO_DATE=20240306"}));
        // The header definition with FIELDID 1 appears under the name the tagged form would use,
        // USERDEF1.
        QCOMPARE(header.value(u"USERDEF1"), QStringLiteral("EPC"));
        AdifReader reader;
        reader.setData(adx, AdifFormat::Adx);
        AdifRecord record;
        QString reason;
        QCOMPARE(reader.next(record, reason), AdifStep::Record);
        const AdifContact contact = ContactFromAdif(record, berlinUtc());
        // The international variant wins over the plain one: "Jürgen" from NAME_INTL and not
        // "Juergen" from NAME.
        QCOMPARE(contact.contact.transmitter.Operator, QStringLiteral("Jürgen"));
        QCOMPARE(contact.contact.transmitter.QTH, QStringLiteral("Wien-Döbling"));
        QCOMPARE(contact.contact.qso.kanal, QStringLiteral("7"));
        // NAME is not listed although NAME_INTL replaced it. Just the user-defined field has no
        // place in a contact.
        QCOMPARE(contact.notTaken, QStringList{"EPC"});
    }

    // A broken XML file: the records before the fault are read, then the
    // record it breaks is reported and reading stops.
    void brokenAdx()
    {
        // The second record closes CALL with the wrong tag. An XML parser cannot go on from there,
        // so the record with C does not appear, unlike after a fault in the tagged form.
        const QByteArray adx = "<ADX><RECORDS><RECORD><CALL>A</CALL></RECORD><RECORD><CALL>B</CALL></WRONG>"
                               "</RECORD><RECORD><CALL>C</CALL></RECORD></RECORDS></ADX>";
        QStringList reasons;
        QCOMPARE(readAll(adx, AdifFormat::Adx, &reasons), QStringList({"CALL=A", "#2"}));
        QVERIFY2(reasons.value(0).contains("Zeile 1"), qPrintable(reasons.value(0)));
    }

    // Files in the shapes other programs write, with the contacts they give.
    void corpus_data()
    {
        // Each entry of a sample's contacts is either a list of "Column=value" texts or one text
        // that starts with "fault:" followed by part of the reason.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("contacts");
        for (const AdifSample& sample : AdifCorpus())
            QTest::newRow(sample.name) << sample.bytes << sample.contacts;
    }
    // Walks through the records and the expected contacts in step, so a record too few or too many
    // is noticed.
    void corpus()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, contacts);
        AdifReader reader;
        reader.setData(bytes, AdifFormat::Adi);
        AdifRecord record;
        QString reason;
        for (const QStringList& expected : contacts) {
            const AdifStep step = reader.next(record, reason);
            QVERIFY(step != AdifStep::End);
            // A fault can come from the reader or from the conversion. Both end up in one text,
            // since the samples do not say which stage refuses the record.
            const AdifContact c = step == AdifStep::Record ? ContactFromAdif(record, berlinUtc()) : AdifContact{};
            const QString fault = step == AdifStep::Record ? c.fault : reason;
            if (expected.value(0).startsWith("fault:")) {
                // Cuts off the six characters of "fault:" and looks for the rest in the reason.
                QVERIFY2(fault.contains(expected[0].mid(6)), qPrintable(fault));
                continue;
            }
            QCOMPARE(fault, QString());
            // Only the listed columns are compared. A column the sample does not mention may hold
            // anything.
            const QStringList missing = MissingColumns(ContactColumns(c.contact), expected);
            QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
        }
        // No record may be left over once the expected contacts are used up.
        QCOMPARE(reader.next(record, reason), AdifStep::End);
    }

    // Nesting of any depth is read without recursion; a record nested
    // deeper than a field can be is faulty, the records after it are read.
    void nestedAdx_data()
    {
        QTest::addColumn<QByteArray>("adx");
        QTest::addColumn<QStringList>("records");
        // Wraps the text in the given number of elements: a depth of 2 around A gives
        // <X><X>A</X></X>.
        const auto nested = [](int depth, const QByteArray& text) {
            return QByteArray("<X>").repeated(depth) + text + QByteArray("</X>").repeated(depth);
        };
        // Ends each of the documents and adds a record B, which has to be read whatever came
        // before it.
        const QByteArray after = "<RECORD><CALL>B</CALL></RECORD></RECORDS></ADX>";
        QTest::newRow("100000 levels in a field")
            << "<ADX><RECORDS><RECORD><CALL>" + nested(100000, "A") + "</CALL></RECORD>" + after
            << QStringList{"#1", "CALL=B"};
        QTest::newRow("100000 levels in a record")
            << "<ADX><RECORDS><RECORD>" + nested(100000, "A") + "</RECORD>" + after << QStringList{"#1", "CALL=B"};
        // Depth outside a record is no fault: A is read although 100000 elements surround it and
        // it does not stand in RECORDS.
        QTest::newRow("100000 levels around the records")
            << "<ADX>" + nested(100000, "<RECORD><CALL>A</CALL></RECORD>") + "<RECORDS>" + after
            << QStringList{"CALL=A", "CALL=B"};
        // A shallow nesting is tolerated: the inner tags vanish and their text "Bob" becomes the
        // value.
        QTest::newRow("a few levels in a field, their text kept")
            << "<ADX><RECORDS><RECORD><NAME>" + nested(5, "Bob") + "</NAME></RECORD>" + after
            << QStringList{"NAME=Bob", "CALL=B"};
    }
    void nestedAdx()
    {
        QFETCH(QByteArray, adx);
        QFETCH(QStringList, records);
        QStringList reasons;
        QCOMPARE(readAll(adx, AdifFormat::Adx, &reasons), records);
        // Refused records must name the nesting as the reason; the rows without a fault have
        // nothing to loop over.
        for (const QString& r : std::as_const(reasons))
            QVERIFY2(r.contains("verschachtelt"), qPrintable(r));
    }

    // One record of 200,000 distinct fields is read and taken apart in
    // linear time (a quadratic step would take minutes here).
    void recordWithVeryManyFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<AdifFormat>("format");
        // The same number appears again in the checks of recordWithVeryManyFields, which have to
        // be changed along with it.
        constexpr int kFields = 200000;
        QByteArray adi = "<CALL:4>DL1X<QSO_DATE:8>20240305";
        QByteArray adx = "<ADX><RECORDS><RECORD><CALL>DL1X</CALL><QSO_DATE>20240305</QSO_DATE>";
        for (int i = 0; i < kFields; ++i) {
            // Numbered names from F0 to F199999, so no two fields are alike and a search for
            // duplicates would have to compare against all earlier ones.
            const QByteArray name = "F" + QByteArray::number(i);
            adi += "<" + name + ":1>x";
            adx += "<" + name + ">x</" + name + ">";
        }
        QTest::newRow("ADI") << adi + "<EOR>" << AdifFormat::Adi;
        QTest::newRow("ADX") << adx + "</RECORD></RECORDS></ADX>" << AdifFormat::Adx;
    }
    void recordWithVeryManyFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(AdifFormat, format);
        AdifReader reader;
        reader.setData(bytes, format);
        AdifRecord record;
        QString reason;
        QCOMPARE(reader.next(record, reason), AdifStep::Record);
        const AdifContact c = ContactFromAdif(record, berlinUtc());
        QCOMPARE(c.fault, QString());
        // The call and the date are taken, which leaves exactly the generated fields.
        QCOMPARE(c.notTaken.size(), 200000);
        // Fields not taken keep the order of the file, so the last one generated is the last one
        // listed.
        QCOMPARE(c.notTaken.last(), QStringLiteral("F199999"));
    }

    // Modes Kalvo does not have: FM, and the remark keeps what the file said.
    void modes_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("bemerkung");
        QTest::addColumn<QString>("note");
        QTest::newRow("FT8") << QByteArray("<MODE:3>FT8") << "FM"
                             << "Betriebsart: FT8"
                             << "Betriebsart „FT8“ unbekannt: als FM übernommen, „FT8“ steht in der Bemerkung";
        // The replaced mode goes on a line of its own after the existing remark, with mode and
        // submode joined by a slash.
        QTest::newRow("with submode and a remark")
            << QByteArray("<MODE:4>MFSK<SUBMODE:3>FT4<COMMENT:3>gut") << "FM"
            << "gut\r\nBetriebsart: MFSK/FT4"
            << "Betriebsart „MFSK/FT4“ unbekannt: als FM übernommen, „MFSK/FT4“ steht in der Bemerkung";
        QTest::newRow("DIGITALVOICE") << QByteArray("<MODE:12>DIGITALVOICE") << "FM"
                                      << "Betriebsart: DIGITALVOICE"
                                      << "Betriebsart „DIGITALVOICE“ unbekannt: als FM übernommen, "
                                         "„DIGITALVOICE“ steht in der Bemerkung";
        // With no mode in the file there is nothing to keep, so the remark stays empty and just
        // the note mentions the choice of FM.
        QTest::newRow("missing") << QByteArray() << "FM"
                                 << ""
                                 << "Betriebsart fehlt: als FM übernommen";
        // A mode of length 0 is treated like a missing one.
        QTest::newRow("empty") << QByteArray("<MODE:0>") << "FM"
                               << ""
                               << "Betriebsart fehlt: als FM übernommen";
        // Found regardless of case and known to Kalvo, so neither a note nor an addition to the
        // remark appears.
        QTest::newRow("AM") << QByteArray("<MODE:2>am") << "AM"
                            << ""
                            << "";
        // SSB leaves the sideband open; at 27.555, the frequency the test puts into the record, it
        // becomes USB.
        QTest::newRow("SSB without submode") << QByteArray("<MODE:3>SSB") << "USB"
                                             << ""
                                             << "";
    }
    void modes()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, mode);
        QFETCH(QString, bemerkung);
        QFETCH(QString, note);
        // The row's fields are set into a record that already has a call, a date and a frequency,
        // so nothing but the mode can cause a note.
        const AdifContact c =
            ContactFromAdif(recordOf("<CALL:4>DL1X<QSO_DATE:8>20240305<FREQ:6>27.555" + fields + "<EOR>"), berlinUtc());
        QCOMPARE(ItemText(kModeNames, ToIndex(c.contact.qso.mode)), mode);
        QCOMPARE(c.contact.qso.bemerkung, bemerkung);
        // An empty text stands for no notes at all.
        QCOMPARE(c.notes.join("; "), note);
        QCOMPARE(c.notTaken, QStringList());
    }

    // Values read as Windows-1252 are named only where they are taken.
    void windows1252Note_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("noted");
        QTest::newRow("in a taken field") << QByteArray("<NAME:6>J\xFCrgen") << true;
        // The bytes are Windows-1252, but this field does not get into the contact, so the user is
        // not bothered with a note.
        QTest::newRow("in a field not taken") << QByteArray("<STX_STRING:3>\xE4\xF6\xFC") << false;
        QTest::newRow("UTF-8 only") << QByteArray("<NAME:7>J\xC3\xBCrgen") << false;
    }
    void windows1252Note()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, noted);
        // The record names its mode, which keeps the note about a missing mode out of the list.
        const AdifContact c =
            ContactFromAdif(recordOf("<CALL:4>DL1X<QSO_DATE:8>20240305<MODE:2>FM" + fields + "<EOR>"), berlinUtc());
        QCOMPARE(c.notes.contains(Windows1252Note()), noted);
    }

    // The user's choice of the whole file's encoding over the reading of each value.
    void chosenEncoding_data()
    {
        QTest::addColumn<AdifEncoding>("encoding");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("qth");
        QTest::newRow("per value") << AdifEncoding::PerValue << "Jürgen"
                                   << "Köln";
        // The bytes C3 BC are "ü" in UTF-8 but the two characters "Ã¼" in Windows-1252, so a wrong
        // choice by the user is followed literally.
        QTest::newRow("Windows-1252") << AdifEncoding::Windows1252 << "JÃ¼rgen"
                                      << "Köln";
        // The single byte F6 is not valid UTF-8 and becomes the replacement character U+FFFD
        // instead of being guessed.
        QTest::newRow("UTF-8") << AdifEncoding::Utf8 << "Jürgen"
                               << "K\uFFFDln";
    }
    void chosenEncoding()
    {
        QFETCH(AdifEncoding, encoding);
        QFETCH(QString, name);
        QFETCH(QString, qth);
        AdifReader reader;
        reader.setEncoding(encoding);
        // One value is valid only as Windows-1252 and the other reads well as UTF-8, so the three
        // choices give three different results.
        reader.setData("<NAME:7>J\xC3\xBCrgen<QTH:4>K\xF6ln<EOR>", AdifFormat::Adi);
        AdifRecord record;
        QString reason;
        QCOMPARE(reader.next(record, reason), AdifStep::Record);
        QCOMPARE(record.value(u"NAME"), name);
        QCOMPARE(record.value(u"QTH"), qth);
    }

    // What the export writes where ADIF allows less than Kalvo keeps.
    void exportedFields_data()
    {
        // Present fields are given as "NAME=value" and have to match exactly; absent ones are
        // given by name alone.
        QTest::addColumn<ContactValues>("contact");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Reset from fullContact() between groups of rows, since changes to c would otherwise
        // carry over into the next row.
        ContactValues c = fullContact();
        c.transmitter.Position = "bei Garmisch";
        c.receiver.Position = "51.35N 9.52E";
        // GRIDSQUARE is reserved for real locators, so other text goes into an application field,
        // from which the import can fetch it back.
        QTest::newRow("free-text locators")
            << c << QStringList{"APP_KALVO_POSITION=bei Garmisch", "APP_KALVO_MY_POSITION=51.35N 9.52E"}
            << QStringList{"GRIDSQUARE", "MY_GRIDSQUARE"};
        c = fullContact();
        c.transmitter.Position = "jn58td";
        QTest::newRow("Maidenhead locators") << c << QStringList{"GRIDSQUARE=jn58td", "MY_GRIDSQUARE=JO30"}
                                             << QStringList{"APP_KALVO_POSITION", "APP_KALVO_MY_POSITION"};
        c = fullContact();
        c.qso.bemerkung = "erste\nzweite";
        // NOTES gets the line ends ADIF uses, \r\n, and the application field keeps the original
        // \n, so the import can restore it exactly.
        QTest::newRow("remark of two lines")
            << c << QStringList{"NOTES=erste\r\nzweite", "APP_KALVO_COMMENT=erste\nzweite"} << QStringList{"COMMENT"};
        c.qso.bemerkung = "a\tb";
        // The tab becomes a blank in NOTES, and the exact text is again kept in the application
        // field.
        QTest::newRow("remark with a tab")
            << c << QStringList{"NOTES=a b", "APP_KALVO_COMMENT=a\tb"} << QStringList{"COMMENT"};
        c.qso.bemerkung = "eine Zeile";
        QTest::newRow("remark of one line")
            << c << QStringList{"COMMENT=eine Zeile"} << QStringList{"NOTES", "APP_KALVO_COMMENT"};
        c = fullContact();
        c.transmitter.Operator = "Hans\r\nPeter";
        c.transmitter.QTH = "Ulm\tSüd";
        // \r and \n are replaced one by one, which is why "Hans" and "Peter" end up two blanks
        // apart.
        QTest::newRow("line break and tab in one-line fields")
            << c
            << QStringList{"NAME=Hans  Peter", "APP_KALVO_NAME=Hans\r\nPeter", "QTH=Ulm Süd", "APP_KALVO_QTH=Ulm\tSüd"}
            << QStringList{};
        c = fullContact();
        // On this day Berlin clocks jump from 02:00 to 03:00, so 02:30 does not exist. The export
        // writes the moment of the jump, 01:00 UTC, and keeps the local time beside it.
        c.qso.datum = QDate(2024, 3, 31);
        c.qso.zeit = QTime(2, 30);
        QTest::newRow("time in the spring gap")
            << c << QStringList{"QSO_DATE=20240331", "TIME_ON=010000", "APP_KALVO_TIME=02:30:00"} << QStringList{};
        c = fullContact();
        c.qso.kanal.clear();
        // An importer would derive channel 19 from 27.185. The empty application field states that
        // no channel was entered.
        QTest::newRow("channel frequency without a channel")
            << c << QStringList{"FREQ=27.185", "APP_KALVO_CHANNEL="} << QStringList{};
        c = fullContact();
        // Channel 19 follows from the frequency, so no extra field is written.
        QTest::newRow("channel of the frequency")
            << c << QStringList{"FREQ=27.185"} << QStringList{"APP_KALVO_CHANNEL"};
    }
    // Works on the record before it is written, so the checks hold for both file forms alike.
    void exportedFields()
    {
        QFETCH(ContactValues, contact);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const AdifRecord r = ContactToAdif(contact, berlinUtc());
        QStringList fields;
        for (const AdifField& f : r.fields)
            fields << f.name + "=" + f.value;
        for (const QString& p : present)
            QVERIFY2(fields.contains(p), qPrintable(p + " in " + fields.join(" | ")));
        for (const QString& a : absent)
            QVERIFY2(!r.has(a), qPrintable(a));
        // Fields that may span lines and Kalvo's own are left out; in the remaining ones a line
        // break or tab would be a control character below 0x20.
        for (const AdifField& f : r.fields) {
            if (f.name == "NOTES" || f.name == "ADDRESS" || f.name == "RIG" || f.name.startsWith("APP_"))
                continue;
            QVERIFY2(std::none_of(f.value.begin(), f.value.end(), [](QChar ch) { return ch.unicode() < 0x20; }),
                     qPrintable(f.name));
        }
    }

    // What real records become, and why a record cannot be imported.
    void contactOfRecord_data()
    {
        QTest::addColumn<QByteArray>("adi");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("notTaken");
        // In March Berlin is one hour ahead of UTC, so 1307 becomes 14:07. The duration is 1330
        // minus 1307, 23 minutes; the zeros after 27.185 are dropped, and channel 19 follows from
        // the frequency.
        QTest::newRow("winter time, SSB with submode")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20240305<TIME_ON:4>1307<TIME_OFF:4>1330<MODE:3>SSB"
                          "<SUBMODE:3>LSB<FREQ:8>27.18500<BAND:3>11M<EOR>")
            << QStringList{"Datum=2024-03-05", "Zeit=14:07:00", "Dauer=23",      "Mode=LSB",
                           "Frequenz=27.185",  "Kanal=19",      "T.Station=DL1X"}
            << "" << QStringList{};
        // In July the difference is two hours, so 12:07:33 becomes 14:07:33. The frequency 27.555
        // belongs to no channel, which leaves the channel empty.
        QTest::newRow("summer time, seconds, SSB on 11 m")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20240705<TIME_ON:6>120733<MODE:3>SSB<FREQ:6>27.555<EOR>")
            << QStringList{"Datum=2024-07-05", "Zeit=14:07:33", "Mode=USB", "Kanal=", "Frequenz=27.555"} << ""
            << QStringList{};
        // 23:30 UTC is 00:30 on the next day in Berlin, so the date changes too. The end 0015 lies
        // before the start and is taken as the day after: 45 minutes. The band alone sets no
        // frequency.
        QTest::newRow("past midnight, end on the next day")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20241231<TIME_ON:4>2330<TIME_OFF:4>0015<BAND:3>11m<EOR>")
            << QStringList{"Datum=2025-01-01", "Zeit=00:30:00", "Dauer=45", "Frequenz=", "Mode=FM"} << ""
            << QStringList{};
        // With an end date the days count as well: from 13:00 to 13:00 on the next day are 1440
        // minutes.
        QTest::newRow("end date given")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20240305<TIME_ON:4>1300<QSO_DATE_OFF:8>20240306<TIME_OFF:4>"
                          "1300<EOR>")
            << QStringList{"Dauer=1440"} << "" << QStringList{};
        // The other station goes into the T columns, the MY_ fields into the R columns. The
        // received report 57 stands with T, the sent one 59 with R. With no time given, midnight
        // UTC becomes 01:00 in Berlin.
        QTest::newRow("stations, countries, reports")
            << QByteArray("<CALL:6>13AT01<NAME:4>Sepp<QTH:4>Graz<COUNTRY:7>Austria<GRIDSQUARE:6>JN77TB"
                          "<RST_RCVD:2>57<RST_SENT:2>59<RIG:5>Stabo<RX_PWR:2>12<ADDRESS:5>Gasse<QSL_RCVD:1>Y"
                          "<STATION_CALLSIGN:6>13DE01<MY_NAME:3>Uwe<MY_CITY:3>Ulm<MY_COUNTRY:20>Fed. Rep. of "
                          "Germany<MY_GRIDSQUARE:4>JN58<MY_RIG:4>Alan<MY_ANTENNA:4>GPA4<TX_PWR:1>4"
                          "<QSO_DATE:8>20240305<EOR>")
            << QStringList{"T.Station=13AT01",   "T.Operator=Sepp",
                           "T.QTH=Graz",         "T.Land=Österreich",
                           "T.Position=JN77TB",  "T.RST=57",
                           "T.Funkgeraet=Stabo", "T.Power=12",
                           "T.Adresse=Gasse",    "QSL=1",
                           "R.Station=13DE01",   "R.Operator=Uwe",
                           "R.QTH=Ulm",          "R.Land=Deutschland",
                           "R.Position=JN58",    "R.RST=59",
                           "R.Funkgeraet=Alan",  "R.Antenne=GPA4",
                           "R.Power=4",          "Zeit=01:00:00"}
            << "" << QStringList{};
        // The blank after "Schweden" is part of the country list and has to be met exactly.
        // OPERATOR serves as the own call when no station call is given.
        QTest::newRow("country with the list's blank, operator as own call")
            << QByteArray("<CALL:4>SM1X<COUNTRY:6>SWEDEN<OPERATOR:5>13DE9<QSO_DATE:8>20240305<EOR>")
            << QStringList{"T.Land=Schweden ", "R.Station=13DE9"} << "" << QStringList{};
        // The short comment comes first, the longer notes follow on a new line.
        QTest::newRow("comment and notes")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20240305<COMMENT:4>kurz<NOTES:11>lang\r\nZeile<EOR>")
            << QStringList{"Bemerkung=kurz\r\nlang\r\nZeile"} << "" << QStringList{};
        QTest::newRow("fields not taken")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20240305<MODE:3>FT8<CONTEST_ID:4>CQWW<ANT_AZ:3>120"
                          "<APP_LOG_X:1>1<EOR>")
            << QStringList{"Mode=FM", "Bemerkung=Betriebsart: FT8"} << ""
            << QStringList{"CONTEST_ID", "ANT_AZ", "APP_LOG_X"};
        // A value of one blank counts as empty just like a length of 0, so neither field is
        // reported as left out.
        QTest::newRow("empty fields are not named")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20240305<CONTEST_ID:0><SRX_STRING:1> <EOR>") << QStringList{} << ""
            << QStringList{};
        QTest::newRow("no call") << QByteArray("<QSO_DATE:8>20240305<NAME:3>Bob<EOR>") << QStringList{}
                                 << "Das Rufzeichen fehlt (CALL)." << QStringList{};
        QTest::newRow("no date") << QByteArray("<CALL:4>DL1X<TIME_ON:4>1200<EOR>") << QStringList{}
                                 << "Das Datum fehlt (QSO_DATE)." << QStringList{};
        // Eight digits of the right shape, but February has no 30th; the message repeats the text
        // from the file.
        QTest::newRow("date that does not exist")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20230230<EOR>") << QStringList{}
            << "Das Datum „20230230“ gibt es nicht." << QStringList{};
        QTest::newRow("time that does not exist")
            << QByteArray("<CALL:4>DL1X<QSO_DATE:8>20230228<TIME_ON:4>2561<EOR>") << QStringList{}
            << "Die Uhrzeit „2561“ ist ungültig." << QStringList{};
    }
    void contactOfRecord()
    {
        QFETCH(QByteArray, adi);
        QFETCH(QStringList, columns);
        QFETCH(QString, fault);
        QFETCH(QStringList, notTaken);
        const AdifContact c = ContactFromAdif(recordOf(adi), berlinUtc());
        QCOMPARE(c.fault, fault);
        const QStringList missing = MissingColumns(ContactColumns(c.contact), columns);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
        // Compared as a whole list, so an additional entry or another order fails as well.
        QCOMPARE(c.notTaken, notTaken);
    }

    void ownStationData()
    {
        // A report sent is part of nearly any contact and does not count as data about the own
        // station; a MY_ field does.
        QVERIFY(!ContactFromAdif(recordOf("<CALL:4>DL1X<RST_SENT:2>59<EOR>"), berlinUtc()).ownStation);
        QVERIFY(ContactFromAdif(recordOf("<CALL:4>DL1X<MY_RIG:2>ab<EOR>"), berlinUtc()).ownStation);
    }

    void localTimesTakenAsTheyStand()
    {
        // The flag false means the file already holds local times, so 1307 stays 13:07 without the
        // hour added elsewhere.
        const AdifContact c = ContactFromAdif(recordOf("<CALL:4>DL1X<QSO_DATE:8>20240305<TIME_ON:4>1307<EOR>"),
                                              AdifTimes{false, kBerlin});
        QCOMPARE(c.contact.qso.zeit, QTime(13, 7));
    }

    // A byte-counting reader gets every field of Kalvo's file intact: each
    // declared length is the value's UTF-8 byte count, read here without
    // the program's reader.
    void writtenLengthsAreUtf8Bytes()
    {
        ContactValues c = fullContact();
        // 53 characters repeated 60 times make 3180, many of them longer than one byte, so a count
        // in characters would be clearly off.
        c.qso.bemerkung = QString("Lange Bemerkung mit Umlauten äöü ÄÖÜ ß € und Zeilen\r\n").repeated(60);
        const QByteArray bytes = written({c}, AdifFormat::Adi, berlinUtc());
        const AdifRecord expected = ContactToAdif(c, berlinUtc());
        // By the rules of ADIF a file that starts with "<" has no header, so some text has to come
        // first.
        QVERIFY(!bytes.startsWith('<'));
        const qsizetype eoh = bytes.indexOf("<EOH>");
        QVERIFY(eoh > 0);
        QStringList header;
        QStringList fields;
        qsizetype pos = 0;
        // A minimal reader that trusts the declared lengths alone: find a tag, take that many
        // bytes, continue behind them.
        while ((pos = bytes.indexOf('<', pos)) >= 0) {
            const qsizetype close = bytes.indexOf('>', pos);
            const QList<QByteArray> parts = bytes.mid(pos + 1, close - pos - 1).split(':');
            pos = close + 1;
            // Tags without a colon, <EOH> and <EOR>, carry no value.
            if (parts.size() < 2)
                continue;
            const int length = parts[1].toInt();
            const QByteArray value = bytes.mid(pos, length);
            QCOMPARE(value.size(), length);
            // Right after the counted bytes there must be a blank, a line end or the end of the
            // file. A length that is too short would leave part of the value here.
            QVERIFY2(pos + length == bytes.size() || bytes[pos + length] == ' ' || bytes[pos + length] == '\n',
                     parts[0].constData());
            (pos < eoh ? header : fields) << QString::fromLatin1(parts[0]) + "=" + QString::fromUtf8(value);
            // Skips the value, so that a "<" inside it is not mistaken for the next tag.
            pos += length;
        }
        QCOMPARE(header, QStringList({"ADIF_VER=3.1.4", "PROGRAMID=Kalvo", "PROGRAMVERSION=1.4",
                                      "CREATED_TIMESTAMP=20261216 021705"}));
        QStringList wanted;
        for (const AdifField& f : expected.fields)
            wanted << f.name + "=" + f.value;
        // The order counts too: the file holds the fields just as ContactToAdif listed them.
        QCOMPARE(fields, wanted);
        QVERIFY(fields.contains("NOTES=" + c.qso.bemerkung));
        QVERIFY(!bytes.contains("<BAND"));
        // Part of the path in front, the one value of fullContact() that must stay out of the
        // file.
        QVERIFY(!bytes.contains("karten"));
    }

    void adxIntlFields()
    {
        const QByteArray adx = written({fullContact()}, AdifFormat::Adx, berlinUtc());
        // The plain field is limited to ASCII and gets a transliteration, "ue" for "ü"; the
        // original goes into the _INTL field.
        QVERIFY(adx.contains("<NAME>Juergen</NAME>"));
        QVERIFY(adx.contains("<NAME_INTL>Jürgen</NAME_INTL>"));
        QVERIFY(adx.contains("<COUNTRY>Austria</COUNTRY>"));
        QVERIFY(adx.contains("<APP PROGRAMID=\"KALVO\" FIELDNAME=\"FLAG\" TYPE=\"S\">17</APP>"));
        // Application fields beyond ASCII are of the international types.
        QVERIFY(adx.contains("FIELDNAME=\"MY_ADDRESS\" TYPE=\"G\">Domplatz 2\n50667 Köln</APP>"));
        QVERIFY(adx.contains("<ADIF_VER>3.1.4</ADIF_VER>"));
        QVERIFY(!adx.contains("<BAND"));
    }

    // Export and import give the same contacts, every column included.
    void roundTrip_data()
    {
        QTest::addColumn<ContactValues>("contact");
        QTest::newRow("every column") << fullContact();
        // Little more than a call, a date and a time. The last second of the year also shows that
        // no day is gained or lost in the conversion.
        ContactValues sparse;
        sparse.qso.datum = QDate(2024, 12, 31);
        sparse.qso.zeit = QTime(23, 59, 59);
        sparse.transmitter.Station = "DL1X";
        QTest::newRow("only a call") << sparse;
        ContactValues channel = sparse;
        channel.qso.kanal = "9";
        channel.qso.mode = Mode::AM;
        QTest::newRow("channel without frequency") << channel;
        // Values ADIF has no exact place for: a channel that contradicts the frequency, a decimal
        // comma, a duration and a power in words, blanks around the call and an unknown country.
        ContactValues odd = fullContact();
        odd.qso.kanal = "5";
        odd.qso.frequenz = "27,185";
        odd.qso.dauer = "etwa 5";
        odd.qso.mode = Mode::CW;
        odd.qso.dx = false;
        odd.qso.qsl = false;
        odd.qso.flagge = 0;
        odd.qso.bemerkung = "=SUMME(A1)|x";
        odd.transmitter.Land = "Schweden";
        odd.transmitter.Power = "4 W";
        odd.transmitter.Station = " 13 DE 7 ";
        odd.receiver.Land = "Mars";
        odd.receiver.Power = "";
        QTest::newRow("texts ADIF cannot carry as they are") << odd;
        ContactValues noChannel = sparse;
        // Lies between two channel frequencies, so the import must not round it to a channel.
        noChannel.qso.frequenz = "27.1855";
        noChannel.qso.mode = Mode::LSB;
        QTest::newRow("frequency between channels") << noChannel;
        ContactValues gap = fullContact();
        gap.qso.datum = QDate(2024, 3, 31);
        gap.qso.zeit = QTime(2, 30, 0); // no such time in Berlin
        QTest::newRow("hour skipped by summer time") << gap;
        ContactValues twice = fullContact();
        // On this day 02:30 occurs in summer time and again in winter time. The duration of 1500
        // minutes is more than a day, so an end time alone could not express it.
        twice.qso.datum = QDate(2024, 10, 27);
        twice.qso.zeit = QTime(2, 30, 0); // twice in Berlin
        twice.qso.dauer = "1500";
        QTest::newRow("hour repeated by winter time, long contact") << twice;
        ContactValues free = fullContact();
        free.transmitter.Position = "bei Garmisch";
        free.receiver.Position = "51.35N 9.52E";
        // A tab, a lone \n and a lone \r, which have to come back unchanged and not as \r\n.
        free.qso.bemerkung = "a\tb\nc\rd";
        free.transmitter.Operator = "Hans\r\nPeter";
        QTest::newRow("free text, tabs and lone line ends") << free;
        ContactValues unchanneled = fullContact();
        unchanneled.qso.kanal.clear();
        QTest::newRow("channel frequency without a channel") << unchanneled;
        ContactValues freeband = fullContact();
        freeband.qso.kanal.clear();
        // A frequency without a channel, where the empty channel needs no special care, unlike
        // 27.185 in the row before.
        freeband.qso.frequenz = "27.555";
        QTest::newRow("freeband") << freeband;
    }
    // Four passes per row: both file forms, each with UTC and with local times.
    void roundTrip()
    {
        QFETCH(ContactValues, contact);
        for (const AdifFormat format : {AdifFormat::Adi, AdifFormat::Adx}) {
            for (const bool utc : {true, false}) {
                const AdifTimes times{utc, kBerlin};
                AdifReader reader;
                // The contact is written twice, so a value that runs into the following record
                // would be noticed. Writing and reading use the same time setting.
                reader.setData(written({contact, contact}, format, times), format);
                AdifRecord record;
                QString reason;
                for (int i = 0; i < 2; ++i) {
                    QCOMPARE(reader.next(record, reason), AdifStep::Record);
                    const AdifContact back = ContactFromAdif(record, times);
                    QCOMPARE(back.fault, QString());
                    QCOMPARE(back.notTaken, QStringList());
                    // Compares the column texts, so a column added to ContactColumns is covered
                    // here without a change to this test.
                    QCOMPARE(ContactColumns(back.contact), ContactColumns(contact));
                }
                QCOMPARE(reader.next(record, reason), AdifStep::End);
                QCOMPARE(reader.header().value(u"PROGRAMID"), QStringLiteral("Kalvo"));
            }
        }
    }

    void utf8Validation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ASCII") << QByteArray("abc") << true;
        QTest::newRow("umlaut") << QByteArray("\xC3\xBC") << true;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x93\xBB") << true;
        // F6 announces no valid UTF-8 sequence, so text like this is what makes the reader turn to
        // Windows-1252.
        QTest::newRow("Latin-1 umlaut") << QByteArray("K\xF6ln") << false;
        // A lead byte that promises one more byte at the end of the data. The check must neither
        // accept it nor read past the end.
        QTest::newRow("cut at the end") << QByteArray("\xC3") << false;
        // C0 AF spells "/" in two bytes although one is enough; UTF-8 permits just the shortest
        // form.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
        // These bytes would decode to U+D800, half of a UTF-16 pair, which is not a character of
        // its own.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    }
    void utf8Validation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(IsValidUtf8(bytes), valid);
    }
};

// No widget is involved, so the core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestAdif)
#include "tst_core_adif.moc"
