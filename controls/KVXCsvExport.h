#pragma once
#include <QString>

class TKVXDsgStringGrid;

// Writes every row and column of the grid (hidden columns too) as a CSV file
// in the Windows code page; "|" in a cell becomes a line break in its field.
// With `confirm` the information "Die Daten wurden als CSV-Datei gespeichert."
// follows. Returns true after writing; a file that cannot be written shows
// the error's text and returns false.
bool ExportGridToCSV(const TKVXDsgStringGrid* grid, const QString& fileName, bool confirm);
