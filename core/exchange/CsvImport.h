#pragma once
#include "AdifContact.h"
#include "Csv.h"
#include "QSORecord.h"
#include "Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// Logs kept in a spreadsheet and saved as CSV, and the overview's own CSV
// file, read as contacts.

// The Kalvo value a column of the file goes to.
enum class CsvColumn {
    None, // not taken
    Datum,
    Zeit,
    Dauer,
    Kanal,
    Frequenz,
    Mode,
    DX,
    QSL,
    Flagge,
    Bemerkung,
    Station,
    Operator,
    QTH,
    Land,
    Position,
    RST,     // the counter station's report: the one we received
    RSTSent, // the own station's report: the one we sent
    Funkgeraet,
    Mikrofon,
    Antenne,
    Power,
    Adresse,
};
constexpr int CsvColumnCount = 23;
// The items of the mapping table's choice, in the enumerators' order.
inline constexpr std::array<const char*, CsvColumnCount> kCsvColumnItems = {
    "(nicht übernehmen)",
    "Datum",
    "Zeit",
    "Dauer",
    "Kanal",
    "Frequenz",
    "Mode",
    "DX",
    "QSL",
    "Flagge",
    "Bemerkung",
    "Station",
    "Operator",
    "QTH",
    "Land",
    "Position (Locator)",
    "R/S/T empfangen",
    "R/S/T gesendet",
    "Funkgerät",
    "Mikrofon",
    "Antenne",
    "Power",
    "Adresse",
};

// The column a header caption names ("Datum", "Date", "Rufzeichen",
// "Call", "QRG", "Betriebsart" ...), compared without letter case, blanks
// and punctuation; None for a caption it does not know.
CsvColumn CsvColumnOfCaption(const QString& caption);

// A date as spreadsheets write it: "dd.mm.yyyy", "d.m.yy", "yyyy-mm-dd",
// "dd/mm/yyyy" or a serial number (days since 1899-12-30). Two-digit years
// below 70 are 20xx. Invalid when it is none of these or does not exist.
QDate ParseCsvDate(const QString& text);
// "hh:mm", "hhmm", "hh:mm:ss", "h:mm" or a fraction of a day; invalid else.
QTime ParseCsvTime(const QString& text);

// One row read as a contact.
struct CsvContact {
    ContactValues contact;
    QString fault;        // why the row cannot be imported (German); empty when it can
    QStringList notTaken; // values that fit no Kalvo value
    QStringList notes;    // for the preview: a mode Kalvo does not have
    int line = 0;         // the file's line the row begins on (from 1)
};

// A CSV file: its records, the detected (and changeable) separator and
// encoding, the header and the mapping of its columns.
class CsvImport {
public:
    Result open(const QString& fileName);
    // The file's bytes; detects encoding, separator, header and mapping.
    void setData(const QByteArray& bytes);

    CsvEncoding encoding() const { return FEncoding; }
    // Reads the bytes again in another encoding (header and mapping anew).
    void setEncoding(CsvEncoding encoding);
    QChar separator() const { return FSeparator; }
    // Splits the text again at another separator (header and mapping anew).
    void setSeparator(QChar separator);

    // Kalvo's own overview file: its title line stands first, every data
    // column holds two values; the mapping is fixed.
    bool isOverview() const { return FOverview; }
    // The header's captions (empty without a header line).
    QStringList header() const;
    int columnCount() const { return FColumns; }
    QList<CsvColumn> mapping() const { return FMapping; }
    void setMapping(const QList<CsvColumn>& mapping);

    // The data rows (after the header, empty rows left out).
    int rowCount() const { return int(FRows.size()); }
    QStringList row(int i) const { return FRecords[FRows[i]]; }
    // Row i as a contact. Spreadsheet times are taken as `times` says;
    // the overview's are Kalvo's own and taken as they stand.
    CsvContact contact(int i, const AdifTimes& times) const;

private:
    void decode();
    void split();
    void detect();
    CsvContact overviewContact(const QStringList& fields) const;

    QByteArray FBytes;
    CsvEncoding FEncoding = CsvEncoding::Utf8;
    QChar FSeparator = QLatin1Char(';');
    QString FText;
    QList<QStringList> FRecords;
    QList<int> FLines;         // each record's first line
    QList<int> FRows;          // the records that are data rows
    QHash<int, int> FUnclosed; // records whose quote was never closed: the quote's line
    int FHeader = -1;          // the header's record, or -1
    int FColumns = 0;
    bool FOverview = false;
    QList<CsvColumn> FMapping;
};

// The separator a spreadsheet used: the one of ";", tab and "," found most
// often outside quotes in the first lines (";" when none is).
QChar DetectCsvSeparator(const QString& text);
// The fields of CSV text: quotes with doubled quotes inside, separators and
// line breaks inside quotes kept; records end at CR LF, LF or CR. A quote
// opens a quoted field only at the field's start; inside a field it is a
// character of the value. `lines` gets the line each record begins on.
//
// A quote that is not closed within CsvQuotedLines lines or CsvQuotedChars
// characters (or before the end) ends its record there, without the field;
// `unclosed` gets that record's index with the quote's line, and reading
// goes on at the line after the quote's.
constexpr int CsvQuotedLines = 20;
constexpr qsizetype CsvQuotedChars = 8192;
QList<QStringList> SplitCsv(const QString& text, QChar separator, QList<int>* lines = nullptr,
                            QHash<int, int>* unclosed = nullptr);
// The columns a file's mapping offers at most; columns beyond are not taken.
constexpr int CsvMappedColumns = 100;
