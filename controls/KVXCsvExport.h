#pragma once
#include "Csv.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TKVXDsgListView;
class TKVXDsgStringGrid;

// The values of one grid cell, one per line of its CSV field.
using CsvCellLines = std::function<QStringList(int col, int row)>;

// A cell's lines as the grid shows them: the parts before and after its
// first "|", or the whole text.
QStringList GridCellLines(const TKVXDsgStringGrid* grid, int col, int row);

// Writes every row and column of the grid (hidden columns too) as a CSV
// file in the code page `encoding`, each cell a field of the lines
// `lines` gives for it (GridCellLines when not given). In Windows-1252 a
// value that the code page cannot hold is refused before writing, with a
// message naming it. With `confirm` the information "Die Daten wurden als
// CSV-Datei gespeichert." follows. Returns true after writing; a file that
// cannot be written shows the error's text and returns false.
bool ExportGridToCSV(const TKVXDsgStringGrid* grid, const QString& fileName, CsvEncoding encoding, bool confirm,
                     const CsvCellLines& lines = {});

// Writes the list view as a CSV file in the code page `encoding` (as above): the title lines (an empty line after the
// first and after the last), the column captions, then one line per item with its running number first. Then offers to
// open the file with the desktop's program for it, and says so when there is none. A file that cannot be written shows
// the error's text. Nothing happens without a list.
void ExportListViewToCSV(const QString& fileName, CsvEncoding encoding, const QStringList& titles,
                         const TKVXDsgListView* listView);

// The export's file choice: the save dialog "Daten exportieren..." with the
// CSV filter in the documents folder, ".csv" added when missing, and the
// question before an existing file is replaced. Empty when the user cancels
// or keeps the old file.
QString ChooseCsvFile(QWidget* parent, const QString& suggestedName);
