#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// ADI files in the shapes other logbook programs write them, made here (no
// other program's file is copied), each with the contacts it must give.
// Times are UTC; the contacts' columns are read with Europe/Berlin.
struct AdifSample {
    const char* name;
    QByteArray bytes;
    // Per record: the columns of the contact ("Zeit=14:07:00", "T.Station=…")
    // or, for a record that cannot be imported, "fault:" and a word of the reason.
    QList<QStringList> contacts;
};

inline QList<AdifSample> AdifCorpus()
{
    return {
        // A desktop logger on Linux: lower-case tags, CR LF, byte lengths of
        // UTF-8 values, the band as "11m", the frequency with five decimals.
        {"byte lengths, lower-case tags",
         "Exportiert von einem Logbuch\r\n<adif_ver:5>3.1.0\r\n<programid:6>Logger\r\n<eoh>\r\n"
         "<call:6>13DE01 <qso_date:8>20240305 <time_on:6>130700 <band:3>11m <freq:8>27.18500 "
         "<mode:2>FM <name:7>J\xC3\xBCrgen <qth:13>Gro\xC3\x9F Umstadt <rst_rcvd:2>59 <rst_sent:2>57 <eor>\r\n"
         "<call:5>DL1AB <qso_date:8>20240305 <time_on:4>1320 <freq:6>27.555 <mode:3>SSB <submode:3>USB <eor>\r\n",
         {{"T.Station=13DE01", "Datum=2024-03-05", "Zeit=14:07:00", "Kanal=19", "Frequenz=27.185", "Mode=FM",
           "T.Operator=Jürgen", "T.QTH=Groß Umstadt", "T.RST=59", "R.RST=57"},
          {"T.Station=DL1AB", "Zeit=14:20:00", "Kanal=", "Frequenz=27.555", "Mode=USB"}}},
        // A program that counts characters, not bytes, of its UTF-8 text,
        // and has no "<EOR>" after its last record.
        {"character lengths",
         "<EOH>\n<CALL:5>13AT7<QSO_DATE:8>20240706<TIME_ON:4>0815<MODE:2>AM<NAME:4>J\xC3\xB6rg"
         "<QTH:4>K\xC3\xB6ln<COMMENT:10>S\xC3\xBC\xC3\x9F & gr\xC3\xBCn<EOR>\n"
         "<CALL:5>13AT8<QSO_DATE:8>20240706<TIME_ON:4>0830<MODE:2>AM<NAME:4>\xC3\x84nne\n",
         {{"T.Station=13AT7", "Zeit=10:15:00", "Mode=AM", "T.Operator=Jörg", "T.QTH=Köln", "Bemerkung=Süß & grün"},
          {"T.Station=13AT8", "Zeit=10:30:00", "T.Operator=Änne"}}},
        // An empty call (a program that writes every field), and an own
        // station given by its locator only.
        {"empty call and empty fields",
         "<ADIF_VER:5>3.1.4<EOH>\n"
         "<CALL:0><QSO_DATE:8>20240101<TIME_ON:4>1200<MODE:2>FM<NAME:0><EOR>\n"
         "<CALL:4>DL2X<QSO_DATE:8>20240101<TIME_ON:4>1210<MODE:2>FM<NAME:0><STATION_CALLSIGN:0>"
         "<MY_GRIDSQUARE:6>JO31ab<EOR>\n",
         {{"fault:Rufzeichen"}, {"T.Station=DL2X", "T.Operator=", "R.Station=", "R.Position=JO31ab"}}},
        // A logger that lets the bytes of another code page into a field it
        // does not use itself; everything else is UTF-8.
        {"stray bytes in an unused field",
         "Log\n<EOH>\n<CALL:4>DL3Y<QSO_DATE:8>20240202<TIME_ON:4>0900<MODE:3>USB<NAME:5>Ren\xC3\xA9"
         "<STX_STRING:13>\xE4\xF6\xFC\xDF\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xC4\xD6<QTH:7>M\xC3\xBCnchen<EOR>\n",
         {{"T.Station=DL3Y", "Mode=USB", "T.Operator=René", "T.QTH=München"}}},
        // "<EOR>" inside a remark, from a program that counts characters:
        // the record goes on after it.
        {"EOR inside a remark, character lengths",
         "<EOH><CALL:4>DL4Z<QSO_DATE:8>20240303<TIME_ON:4>1500<MODE:2>FM"
         "<COMMENT:22>Tr\xC3\xA4gt <EOR> im Text ok<RST_RCVD:2>55<EOR>"
         "<CALL:4>DL5Z<QSO_DATE:8>20240303<TIME_ON:4>1510<MODE:2>FM<EOR>",
         {{"T.Station=DL4Z", "Bemerkung=Trägt <EOR> im Text ok", "T.RST=55"}, {"T.Station=DL5Z"}}},
        // A whole file in Windows-1252, as an old logger on Windows writes it.
        {"Windows-1252 throughout",
         "<EOH><CALL:4>OE1A<QSO_DATE:8>20240404<TIME_ON:4>1000<MODE:2>FM<NAME:6>J\xFCrgen<QTH:4>Gr\xE4z"
         "<COUNTRY:7>Austria<EOR>",
         {{"T.Station=OE1A", "T.Operator=Jürgen", "T.QTH=Gräz", "T.Land=Österreich"}}},
        // A digital mode and a record with a broken length between good ones.
        {"digital mode, broken length",
         "<EOH><CALL:4>DL6A<QSO_DATE:8>20240505<TIME_ON:4>1000<MODE:3>FT8<EOR>"
         "<CALL:99999>DL6B<QSO_DATE:8>20240505<TIME_ON:4>1010<EOR>"
         "<CALL:4>DL6C<QSO_DATE:8>20240505<TIME_ON:4>1020<MODE:2>FM<EOR>",
         {{"T.Station=DL6A", "Mode=FM", "Bemerkung=Betriebsart: FT8"}, {"fault:länger"}, {"T.Station=DL6C"}}},
    };
}
