#include "KVXCsvExport.h"

#include "Csv.h"
#include "Database.h"
#include "FileDialogs.h"
#include "Locations.h"
#include "Messages.h"
#include "TKVXDsgListView.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXLinkLabel.h"

#include <QFileInfo>

#include <QUrl>

QStringList GridCellLines(const TKVXDsgStringGrid* grid, int col, int row)
{
    const QString text = grid->cells(col, row);
    const TKVXDsgStringGrid::CellLines parts = TKVXDsgStringGrid::SplitCellText(text);
    if (!parts.twoLines)
        return {text};
    return {parts.first.toString(), parts.second.toString()};
}

bool ExportGridToCSV(const TKVXDsgStringGrid* grid, const QString& fileName, bool confirm, const CsvCellLines& lines)
{
    if (!grid)
        return false;
    Result written = Result::Ok();
    {
        BusyCursor busy;
        const CsvCellLines cellLines =
            lines ? lines : [grid](int col, int row) { return GridCellLines(grid, col, row); };
        const QString text = GridToCsvText(grid->rowCount(), grid->colCount(), cellLines);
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

void ExportListViewToCSV(const QString& fileName, const QStringList& titles, const TKVXDsgListView* listView)
{
    if (!listView)
        return;
    Result written = Result::Ok();
    {
        BusyCursor busy;
        QStringList captions;
        for (int col = 0; col < listView->columnCount(); ++col)
            captions << listView->headerItem()->text(col);
        QList<QStringList> items;
        for (int i = 0; i < listView->itemCount(); ++i) {
            QStringList texts;
            for (int col = 0; col < listView->columnCount(); ++col)
                texts << listView->item(i)->text(col);
            items << texts;
        }
        written = WriteCsvFile(fileName, ListToCsvText(titles, captions, items));
    }
    if (!written) {
        ShowError(written.message());
        return;
    }
    if (ShowInformation(QStringLiteral("Die Daten wurden als CSV-Datei gespeichert. Soll die Datei jetzt geöffnet "
                                       "werden?"),
                        MsgButtons::YesNo) == MsgResult::Yes)
        OpenLink(QUrl::fromLocalFile(fileName).toString());
}

QString ChooseCsvFile(QWidget* parent, const QString& suggestedName)
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Daten exportieren...");
    request.filters = QStringLiteral("CSV-Format (*.csv)|*.csv");
    request.fileName = suggestedName;
    request.directory = GetDocumentsDir();
    QString fileName = RunFileDialog(parent, request);
    if (fileName.isEmpty())
        return {};
    fileName = WithCsvExtension(fileName);
    if (QFileInfo::exists(fileName) &&
        ShowWarning(QStringLiteral("Es existiert bereits eine Datei unter diesem Namen! Soll diese Datei "
                                   "überschrieben werden?"),
                    MsgButtons::YesNo) != MsgResult::Yes)
        return {};
    return fileName;
}
