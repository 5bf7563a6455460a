#pragma once
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Text in the 8-bit Windows code page (Windows-1252) that spreadsheet
// programs expect; characters it lacks become a close letter or "?".
QByteArray ToWindows1252(const QString& text);

// The overview's CSV text: every field in double quotes (a quote inside it
// doubled), ";" between fields, a "|" in a cell becomes a line break inside
// its field, CR LF after every line.
QString GridToCsvText(int rowCount, int colCount, const std::function<QString(int col, int row)>& cell);

// The stations list's CSV text: title lines, the header and numbered items
// (the stations list's export writes it).
QString ListToCsvText(const QStringList& titles, const QStringList& captions, const QList<QStringList>& items);

// Writes the text as Windows-1252 without byte-order mark; replaces the file
// whole or leaves it as it was.
Result WriteCsvFile(const QString& fileName, const QString& text);

// The extension rule of the save dialogs: ".csv" is appended unless the name
// already ends with it in any letter case.
QString WithCsvExtension(const QString& fileName);
