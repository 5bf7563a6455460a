#pragma once
#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class QIODevice;

// The exchange format of logbook programs: "ADI" text files and "ADX" XML
// files. Records are read and written one at a time, so that a log of a
// hundred thousand contacts never sits in memory as records.

enum class AdifFormat { Adi, Adx };

// One field: the name in capitals, the value, and the type letter when the
// file declares one (else the null character).
struct AdifField {
    QString name;
    QString value;
    QChar type;
    // The value's bytes were no UTF-8 and were read as Windows-1252.
    bool windows1252 = false;
};

// The fields of one record (or of the header) in the order of the file.
// User-defined and application fields ("APP_...") are kept like the others.
struct AdifRecord {
    QList<AdifField> fields;

    // The first field of the name (in capitals), or null.
    const AdifField* find(QStringView name) const;
    bool has(QStringView name) const { return find(name) != nullptr; }
    QString value(QStringView name) const; // empty when missing
    void add(const QString& name, const QString& value, QChar type = {});
    void clear() { fields.clear(); }
    bool isEmpty() const { return fields.isEmpty(); }
};

// How the bytes of an ADI file's values become text. Each value on its
// own by default: valid UTF-8 is UTF-8, anything else Windows-1252 (a file
// may hold one stray byte in a single field). The user may decide for the
// whole file instead. ADX files say their encoding themselves.
enum class AdifEncoding { PerValue, Utf8, Windows1252 };

// What AdifReader::next found.
enum class AdifStep {
    Record, // a record; recordNumber() is its number
    Fault,  // a record that could not be read; the reason says why
    End,    // nothing more
};

// Reads an ADI or ADX file record by record. The file's bytes are held
// once; each record is decoded when it is asked for.
//
//     AdifReader reader;
//     if (Result r = reader.open(fileName); !r) ...
//     AdifRecord record;
//     QString reason;
//     for (AdifStep s; (s = reader.next(record, reason)) != AdifStep::End;)
//         ... s == AdifStep::Record ? take(record) : fault(reader.recordNumber(), reason)
class AdifReader {
public:
    AdifReader();
    ~AdifReader();
    AdifReader(const AdifReader&) = delete;
    AdifReader& operator=(const AdifReader&) = delete;

    // Reads the file; ".adx" files, and any file that begins with an XML
    // declaration or "<ADX", are read as ADX.
    Result open(const QString& fileName);
    // The bytes of a file, for tests and for callers that hold them already.
    void setData(const QByteArray& bytes, AdifFormat format);

    AdifFormat format() const { return FFormat; }
    // Takes effect from the next record on; setData() keeps it.
    void setEncoding(AdifEncoding encoding) { FEncoding = encoding; }
    AdifEncoding encoding() const { return FEncoding; }
    // True when a value read so far was read as Windows-1252.
    bool windows1252() const { return FWindows1252; }

    AdifStep next(AdifRecord& record, QString& reason);
    // The number (from 1) of the record next() handed out last.
    int recordNumber() const { return FNumber; }
    // The header's fields; complete once the first record has been read.
    const AdifRecord& header() const { return FHeader; }
    // How far the reading has come, for a progress bar: bytes of size().
    qsizetype position() const;
    qsizetype size() const { return FData.size(); }
    // The file's bytes as read (shared, not copied): another pass over the
    // same file reads them with setData().
    const QByteArray& data() const { return FData; }

private:
    class Xml;
    AdifStep nextAdi(AdifRecord& record, QString& reason);
    AdifStep nextAdx(AdifRecord& record, QString& reason);
    QString decode(qsizetype from, qsizetype length, bool& windows1252);
    bool crossesEor(qsizetype from, qsizetype end) const;
    bool cleanEnd(qsizetype pos) const;
    void skipToEor(qsizetype from);
    // Where a value of `length` that begins at `from` ends.
    qsizetype valueEnd(qsizetype from, qsizetype length) const;
    void keepHeaderField(AdifRecord& record);
    QString fieldName(QByteArrayView spelling);

    QByteArray FData;
    AdifFormat FFormat = AdifFormat::Adi;
    AdifEncoding FEncoding = AdifEncoding::PerValue;
    bool FWindows1252 = false;
    qsizetype FPos = 0;
    int FNumber = 0;
    bool FRecordSeen = false;
    AdifRecord FHeader;
    QHash<QByteArray, QString> FNames; // field names as spelt in the file
    std::unique_ptr<Xml> FXml;
};

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(QByteArrayView bytes);

// The fields that have an "_INTL" twin for text beyond ASCII in ADX.
bool HasIntlField(QStringView name);
// A value in ASCII: umlauts spelt out ("ü" -> "ue", "ß" -> "ss"), accents
// dropped, other characters left out.
QString AsciiRendering(const QString& text);

// Writes ADI (UTF-8, every length counted in UTF-8 bytes) or ADX record by
// record to a device. A failed write comes back as a failed Result with the
// device's reason.
class AdifWriter {
public:
    AdifWriter(QIODevice* device, AdifFormat format);
    ~AdifWriter();
    AdifWriter(const AdifWriter&) = delete;
    AdifWriter& operator=(const AdifWriter&) = delete;

    // ADIF_VER 3.1.4, PROGRAMID "Kalvo", the program's version and the
    // moment of writing (taken as UTC).
    Result writeHeader(const QString& programVersion, const QDateTime& created);
    // Every field is written, an empty one with length 0. In ADX a value beyond ASCII of a field
    // with an "_INTL" twin goes there, and the field itself gets the value's
    // ASCII rendering (or is left out when that is empty); application
    // fields become APP elements.
    Result writeRecord(const AdifRecord& record);
    // Closes the ADX document; nothing to do for ADI.
    Result finish();

private:
    class Xml;
    Result status();
    void writeAdiField(const QString& name, const QString& value);

    QIODevice* FDevice;
    AdifFormat FFormat;
    std::unique_ptr<Xml> FXml;
    QByteArray FBuffer;
};

// The version ADIF files are written in.
extern const char* const kAdifVersion; // "3.1.4"
