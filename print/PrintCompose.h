#pragma once
#include "Result.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QPrinter;
class TKVXDsgStringGrid;
class TPageTarget;

// The printed pages of the three forms: a list as a table, the overview grid
// as a table with two-line cells, and free text lines on one page. All
// coordinates are page units (hundredths of a millimetre).

// One column of a printed table. A width of 0 or less is a hidden column:
// it is not printed and takes no room.
struct TPrintColumn {
    QString caption;
    int width = 64; // pixels on screen
    Qt::Alignment align = Qt::AlignLeft;
};

// A list as the stations list shows it: per column caption, width and
// alignment, and per row the texts of its columns. The first column prints
// the row's position (1, 2, 3, ...), so its text is not used.
struct TListPrintSource {
    QList<TPrintColumn> columns;
    QList<QStringList> rows;
};

// A designer string grid's content: row 0 holds the titles; a cell text with
// "|" prints as two lines. Column captions are not used (the titles are row 0).
struct TGridPrintSource {
    QList<TPrintColumn> columns;
    QList<QStringList> rows;
    int rowCount() const { return int(rows.size()); }
    QString cell(int col, int row) const;
};
// Copies the grid's cells, widths (-1 stays hidden) and column alignments.
TGridPrintSource GridPrintSource(const TKVXDsgStringGrid& grid);

// Colours of the printed tables.
QColor PrintLineColor(); // 74, 75, 77
QColor PrintBandColor(); // 218, 218, 219: header band and alternate rows

// "Seite n" under a rule at the paper's foot (n = finished pages + 1).
void DrawPageFooter(TPageTarget& target);

// One page of each form; `next` is the index of the next source row and
// moves on past the last printed row. True while rows remain.
bool ComposeListPage(TPageTarget& target, const TListPrintSource& source, const QString& title,
                     const QStringList* lines, int& next);
bool ComposeGridPage(TPageTarget& target, const TGridPrintSource& source, const QString& title, int& next);
void ComposeTextPage(TPageTarget& target, const QString& title, const QStringList& lines);

// The text that fits before `right` when drawn from `left`: shortened
// character by character and ended with "..." when the whole does not fit.
QString FitWithEllipsis(const QFontMetrics& metrics, const QString& text, int left, int right);

// Document runs: set the printer's orientation, begin the document on the
// target (paper taken from the printer), compose page after page, end the
// document and restore the orientation, also when composing fails.
struct TPrintDocument {
    enum Form { ListView = 0, Text = 1, Grid = 2 };
    Form form = Text;
    QString title;
    QString docName; // the job's name in the printer queue; the title when empty
    QStringList lines;
    bool hasLines = false; // the list form's optional text block under the title
    TListPrintSource list;
    TGridPrintSource grid;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool drawPagesCount = false; // footer with the page number
};
Result RunDocument(TPageTarget& target, QPrinter& printer, const TPrintDocument& document);
