#pragma once
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The code page of the CSV files: UTF-8 without byte-order mark, as the
// programs of this desktop read it, or Windows-1252 for recipients whose
// spreadsheet on Windows expects that (SETUP/CsvWindows1252).
enum class CsvEncoding { Utf8, Windows1252 };

// Whether every character of the text has a place in Windows-1252.
bool FitsWindows1252(const QString& text);
// The text in Windows-1252; a character it lacks is never replaced: false,
// and `out` is left as it was.
bool ToWindows1252(const QString& text, QByteArray* out);
// Windows-1252 bytes as text; the five bytes the code page leaves unused
// become the control characters of the same number, as Windows reads them.
QString FromWindows1252(QByteArrayView bytes);

// Before anything is written: refuses the values that the encoding cannot
// hold, with a German message that names them. UTF-8 holds every value.
Result CheckCsvValues(const QStringList& values, CsvEncoding encoding);
// A value that Windows-1252 cannot hold, and the record it stands in (a
// contact's date and station, "05.03.2024, DL1ABC"; empty when unknown).
struct RefusedValue {
    QString value;
    QString where;
};
// The refusal of such values: the first ten named with their records.
Result RefuseWindows1252(const QList<RefusedValue>& refused);

// One field of the CSV files: its lines (the values of a two-line cell)
// joined with CR LF inside double quotes, a quote doubled and NUL dropped. A
// value that a spreadsheet would take for a formula (one that begins with
// "=", "+", "-", "@", a tab or a carriage return) gets a leading "'".
QString CsvField(const QStringList& lines);
// Whether a spreadsheet would take the value for a formula.
bool LooksLikeFormula(const QString& value);

// The overview's CSV text: one record per row, every cell a field of the
// lines `cellLines` gives for it, ";" between fields, CR LF after every line.
QString GridToCsvText(int rowCount, int colCount, const std::function<QStringList(int col, int row)>& cellLines);

// The stations list's CSV text: title lines, the header and numbered items
// (the stations list's export writes it), every field as CsvField writes it.
QString ListToCsvText(const QStringList& titles, const QStringList& captions, const QList<QStringList>& items);

// Writes the text in the encoding, without byte-order mark; replaces the
// file whole or leaves it as it was. A new file gets mode 0600
// (OpenOwnFile). Text that Windows-1252 cannot hold is refused, not written
// (CheckCsvValues names the values beforehand).
Result WriteCsvFile(const QString& fileName, const QString& text, CsvEncoding encoding = CsvEncoding::Utf8);

// The extension rule of the save dialogs: ".csv" is appended unless the name
// already ends with it in any letter case.
QString WithCsvExtension(const QString& fileName);
