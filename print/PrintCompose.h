#pragma once
#include "Result.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

class QFontMetrics;
class QPainter;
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
// The cells are read where they are kept, when a page needs them: the
// overview holds a million rows, which are not copied for printing.
struct TGridPrintSource {
    QList<TPrintColumn> columns;
    int rows = 0;
    std::function<QString(int col, int row)> cells;
    int rowCount() const { return rows; }
    QString cell(int col, int row) const;
};
// Reads the grid's cells from the grid itself; widths (-1 stays hidden) and
// column alignments are taken now. The grid must outlive the source and keep
// its cells while the source prints: the print preview is modal and the main
// window holds the overview's reloads while it is open.
TGridPrintSource GridPrintSource(const TKVXDsgStringGrid& grid);
// A source over rows held by the source itself (small grids, tests).
TGridPrintSource GridPrintSource(const QList<TPrintColumn>& columns, const QList<QStringList>& rows);

// Where the grid form puts a printed column: the columns that fit between
// the margins, the first one past the right margin ends them.
struct TGridPrintedColumn {
    int col;
    int left;
    int right;
    Qt::Alignment align;
};
QList<TGridPrintedColumn> GridPrintedColumns(const TGridPrintSource& source, int paperWidth);
// The height of a header row and of a cell with "|", for the line height `hW`.
int GridRowPitch(const TGridPrintSource& source, int hW);
// The top of the grid's header band on page `page` (0: under the title).
int GridHeaderTop(int page);
// The height a grid cell text needs as the grid form draws it: wrapped in
// its width unless right-aligned (`wrap`), measured with the painter's font.
int GridCellHeight(QPainter& p, int width, const QString& text, bool wrap);

// The top of the list form's header band on page `page` for the line
// height `h`: under the title and the text block on the first page.
int ListHeaderTop(int page, const QStringList* lines, int h);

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
// A picture under the title, as wide as the margins allow, and a table of
// its numbers below it on the same page: the table's rows run down in as
// many blocks side by side as the room needs, in a smaller print where they
// would not fit, the blocks equally long; `note` closes the page. The
// table's first row is its header. A picture painter draws the picture as
// lines and text (sharp at any resolution, and a PDF keeps it so) into the
// picture's place, the picture giving its size; without one the picture
// itself is drawn.
using PicturePainter = std::function<void(QPainter&, const QRect&)>;
void ComposeChartPage(TPageTarget& target, const QString& title, const QImage& picture, const QList<QStringList>& table,
                      const QString& note, const PicturePainter& painter = {});

// The text that fits before `right` when drawn from `left`: shortened
// character by character and ended with "..." when the whole does not fit.
QString FitWithEllipsis(const QFontMetrics& metrics, const QString& text, int left, int right);

// Document runs: set the printer's orientation, begin the document on the
// target (paper taken from the printer), compose page after page, end the
// document and restore the orientation, also when composing fails.
struct TPrintDocument {
    enum Form { ListView = 0, Text = 1, Grid = 2, Chart = 3 };
    Form form = Text;
    QString title;
    QString docName; // the job's name in the printer queue; the title when empty
    QStringList lines;
    bool hasLines = false; // the list form's optional text block under the title
    TListPrintSource list;
    TGridPrintSource grid;
    // The chart form: the picture, and its numbers with the header first
    // (the note is the first of `lines`).
    QImage picture;
    PicturePainter paintPicture; // paints `picture` again as lines and text
    QList<QStringList> table;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool drawPagesCount = false; // footer with the page number
};
Result RunDocument(TPageTarget& target, QPrinter& printer, const TPrintDocument& document);
// The paper a document is composed on: the printer's, turned to the
// document's orientation (the printer's own is left as it was).
QSize DocumentPaper(QPrinter& printer, const TPrintDocument& document);
