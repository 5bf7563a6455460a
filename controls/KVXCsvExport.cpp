#include "KVXCsvExport.h"

#include "Csv.h"
#include "Database.h"
#include "Messages.h"
#include "TKVXDsgStringGrid.h"

bool ExportGridToCSV(const TKVXDsgStringGrid* grid, const QString& fileName, bool confirm)
{
    if (!grid)
        return false;
    Result written = Result::Ok();
    {
        BusyCursor busy;
        const QString text = GridToCsvText(grid->rowCount(), grid->colCount(),
                                           [grid](int col, int row) { return grid->cells(col, row); });
        written = WriteCsvFile(fileName, text);
    }
    if (!written) {
        ShowError(written.message());
        return false;
    }
    if (confirm)
        ShowInformation(QStringLiteral("Die Daten wurden als CSV-Datei gespeichert."));
    return true;
}
