#include "KVXCsvExport.h"

#include "Csv.h"
#include "Database.h"
#include "Messages.h"
#include "TKVXDsgStringGrid.h"

bool ExportGridToCSV(const TKVXDsgStringGrid* grid, const QString& fileName, bool confirm)
{
    if (!grid)
        return false;
    QString error;
    {
        BusyCursor busy;
        const QString text = GridToCsvText(grid->rowCount(), grid->colCount(),
                                           [grid](int col, int row) { return grid->cells(col, row); });
        error = WriteCsvFile(fileName, text);
    }
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    if (confirm)
        ShowInformation(QStringLiteral("Die Daten wurden als CSV-Datei gespeichert."));
    return true;
}
