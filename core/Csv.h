#pragma once
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Text in the 8-bit Windows code page (Windows-1252) that spreadsheet
// programs expect; characters it lacks become a close letter or "?".
QByteArray ToWindows1252(const QString& text);

// One field of the CSV files: its lines (the values of a two-line cell)
// joined with CR LF inside double quotes, a quote doubled and NUL dropped. A
// value that a spreadsheet would take for a formula (one that begins with
// "=", "+", "-", "@", a tab or a carriage return) gets a leading "'".
QString CsvField(const QStringList& lines);

// The overview's CSV text: one record per row, every cell a field of the
// lines `cellLines` gives for it, ";" between fields, CR LF after every line.
QString GridToCsvText(int rowCount, int colCount, const std::function<QStringList(int col, int row)>& cellLines);

// The stations list's CSV text: title lines, the header and numbered items
// (the stations list's export writes it), every field as CsvField writes it.
QString ListToCsvText(const QStringList& titles, const QStringList& captions, const QList<QStringList>& items);

// Writes the text as Windows-1252 without byte-order mark; replaces the file
// whole or leaves it as it was. A new file gets mode 0600 (OpenOwnFile).
Result WriteCsvFile(const QString& fileName, const QString& text);

// The extension rule of the save dialogs: ".csv" is appended unless the name
// already ends with it in any letter case.
QString WithCsvExtension(const QString& fileName);
