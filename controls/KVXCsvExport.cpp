/*
 * Exports grids and list views to CSV files and runs the file choice before it. A grid is streamed
 * field by field, while a list view is gathered in memory, checked against the code page and
 * written as one text. Both carry the outcome in a Result and report it only after the writing
 * scope has closed.
 */
#include "KVXCsvExport.h"

#include "Csv.h"
#include "CsvStream.h"
#include "Database.h"
#include "FileDialogs.h"
#include "Locations.h"
#include "Messages.h"
#include "TKVXDsgListView.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXLinkLabel.h"

#include <QFileInfo>

#include <QUrl>

namespace {
// Refuses values that the chosen code page cannot hold before a byte is
// written, then writes the file.
Result writeCsv(const QString& fileName, CsvEncoding encoding, const QString& text, const QStringList& values)
{
    // The check must come first: a failure here leaves an existing file of that name untouched.
    Result fits = CheckCsvValues(values, encoding);
    if (!fits)
        return fits;
    return WriteCsvFile(fileName, text, encoding);
}

// A "no program for this file" notice for the desktop's opener.
void openWithDesktop(const QString& fileName)
{
    if (!OpenLink(QUrl::fromLocalFile(fileName).toString()))
        ShowError(NoProgramText(fileName));
}
} // namespace

QStringList GridCellLines(const TKVXDsgStringGrid* grid, int col, int row)
{
    const QString text = grid->cells(col, row);
    const TKVXDsgStringGrid::CellLines parts = TKVXDsgStringGrid::SplitCellText(text);
    // Without a separator the cell is one line; an empty cell still gives one empty line, so its
    // column is kept.
    if (!parts.twoLines)
        return {text};
    return {parts.first.toString(), parts.second.toString()};
}

bool ExportGridToCSV(const TKVXDsgStringGrid* grid, const QString& fileName, CsvEncoding encoding, bool confirm,
                     const CsvCellLines& lines)
{
    if (!grid)
        return false;
    // Declared outside the block so that the outcome survives it. The block ends the busy state
    // and the stream before a message box waits for the user.
    Result written = Result::Ok();
    {
        BusyCursor busy;
        // Record by record, so that a long grid is never held as one text.
        CsvStream csv(fileName, encoding);
        for (int row = 0; row < grid->rowCount(); ++row) {
            // A caller's function replaces the default split completely; it is asked for each
            // cell, row by row.
            for (int col = 0; col < grid->colCount(); ++col)
                csv.field(lines ? lines(col, row) : GridCellLines(grid, col, row));
            csv.endRecord();
        }
        // Errors of the whole run are collected here, as the results of the single fields are not
        // looked at.
        written = csv.finish();
    }
    if (!written) {
        ShowError(written.message());
        return false;
    }
    if (confirm)
        ShowInformation(QStringLiteral("Die Daten wurden als CSV-Datei gespeichert."));
    return true;
}

void ExportListViewToCSV(const QString& fileName, CsvEncoding encoding, const QStringList& titles,
                         const TKVXDsgListView* listView)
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
        // Titles, captions and item texts all go into the check, so one value that does not fit
        // stops the export wherever it stands.
        QStringList values = titles + captions;
        for (const QStringList& item : std::as_const(items))
            values << item;
        written = writeCsv(fileName, encoding, ListToCsvText(titles, captions, items), values);
    }
    if (!written) {
        ShowError(written.message());
        return;
    }
    if (ShowInformation(QStringLiteral("Die Daten wurden als CSV-Datei gespeichert. Soll die Datei jetzt geöffnet "
                                       "werden?"),
                        MsgButtons::YesNo) == MsgResult::Yes)
        openWithDesktop(fileName);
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
    // The extension is added before the existence test, so that the question concerns the file
    // really written: "log" is tested as "log.csv".
    fileName = WithCsvExtension(fileName);
    if (QFileInfo::exists(fileName) &&
        ShowWarning(QStringLiteral("Es existiert bereits eine Datei unter diesem Namen! Soll diese Datei "
                                   "überschrieben werden?"),
                    MsgButtons::YesNo) != MsgResult::Yes)
        return {};
    return fileName;
}
