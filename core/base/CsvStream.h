#pragma once
#include "Csv.h"
#include "Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// Writes a CSV file record by record, with the bytes GridToCsvText and
// WriteCsvFile give for the same fields, but without ever holding the whole
// text: a list of a million contacts goes to the disk in pieces of a
// megabyte. The file is replaced whole when finish() succeeds and left as
// it was otherwise. In Windows-1252, values the code page cannot hold are
// collected while writing (with the record each stands in) and refused at
// the end with RefuseWindows1252's message, before the old file is touched.
//
//   CsvStream csv(fileName, CsvEncoding::Utf8);
//   csv.field(QStringList{QStringLiteral("Nr")});
//   csv.endRecord();
//   const Result written = csv.finish();
class CsvStream {
public:
    CsvStream(const QString& fileName, CsvEncoding encoding);
    ~CsvStream(); // an unfinished file is dropped

    // One field of the current record: its lines joined as CsvField joins them.
    void field(const QStringList& lines);
    // The same from UTF-8 bytes (the logbook's own texts), without making QStrings.
    void fieldUtf8(const QByteArrayView* lines, int count);
    void endRecord(); // CR LF; the next field starts a new record
    // Names the record being written (a contact's date and station) for the
    // refusal of a value Windows-1252 cannot hold; asked only then.
    void setRecordName(std::function<QString()> name) { m_recordName = std::move(name); }

    // Writes what is left and replaces the file; the German reason otherwise.
    Result finish();

private:
    void value(QStringView text);
    void flushIfFull();
    Result failed() const;

    QSaveFile m_file;
    QString m_fileName;
    CsvEncoding m_encoding;
    QByteArray m_buffer;
    QList<RefusedValue> m_refused; // values Windows-1252 cannot hold, each once
    QSet<QString> m_refusedValues;
    std::function<QString()> m_recordName;
    bool m_firstField = true;
    bool m_ok = false;
};
