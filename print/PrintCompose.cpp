/*
 * Lays out list, grid, text and chart documents on the canvas of a page target. RunDocument sets
 * the printer's orientation, chooses the footer callback, begins the document and picks the
 * composer by the document's form. The list and grid composers draw one page per call, keep their
 * place in `next` and answer whether rows remain, so the caller starts a new page only when one is
 * needed. They recognise the first page, which carries the title, by TotalPages() being 0. Grid
 * texts are fetched through a callback, which separates the layout from the place where they are
 * stored.
 */
#include "PrintCompose.h"

#include "Database.h"
#include "Pictures.h"
#include "PrintTarget.h"
#include "TKVXDsgStringGrid.h"

#include <QPrinter>
#include <memory>
#include <stdexcept>

namespace {
constexpr int kMargin = 1000;

// Delphi-style rectangles: the right and bottom edges are not part of it.
QRect Box(int left, int top, int right, int bottom)
{
    // QRect takes a width and a height, so edges 1000 and 1500 give a width of 500, and
    // neighbouring boxes that share an edge don't overlap.
    return QRect(left, top, right - left, bottom - top);
}

void Fill(QPainter& p, int left, int top, int right, int bottom, const QColor& color)
{
    if (right > left && bottom > top)
        p.fillRect(Box(left, top, right, bottom), color);
}

void Line(QPainter& p, int x1, int y1, int x2, int y2)
{
    // A pen of width 0 is cosmetic: it stays one device pixel wide however the canvas is scaled.
    // The pen goes back to black afterwards so that the line colour doesn't carry over into later
    // drawing.
    p.setPen(QPen(PrintLineColor(), 0)); // a hairline
    p.drawLine(x1, y1, x2, y2);
    p.setPen(Qt::black);
}

// Text clipped to its rectangle; "&" is never a mnemonic here.
void Text(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text, bool wrap = false)
{
    if (r.width() <= 0 || r.height() <= 0 || text.isEmpty())
        return;
    p.setPen(Qt::black);
    p.drawText(r, int(align | Qt::AlignTop) | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine), text);
}

// A title centred on the paper with its top at `top`.
void Centred(QPainter& p, int paperWidth, int top, const QString& text)
{
    const QFontMetrics fm = p.fontMetrics();
    const int width = fm.horizontalAdvance(text);
    // On paper 21000 wide, a text 4000 wide starts at 10500 - 2000 = 8500. The rectangle below is
    // one line height wider than the measured text, which leaves room at the right end without
    // moving the start.
    const int left = paperWidth / 2 - width / 2;
    p.setPen(Qt::black);
    p.drawText(QRect(left, top, width + fm.height(), fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               text);
}

// Measures the height a text needs at the given width. It must be called with the font that will
// be used for drawing, because the painter's current font decides the result.
int WrappedHeight(QPainter& p, int width, const QString& text, bool wrap)
{
    if (width <= 0)
        return 0;
    const int flags = int(Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine));
    // The very tall rectangle only supplies the width for wrapping; its height is large enough not
    // to matter.
    return p.boundingRect(QRect(0, 0, width, 1 << 24), flags, text).height();
}

// Drops vertical alignment bits, because Text adds its own AlignTop and the two would conflict.
Qt::Alignment Horizontal(Qt::Alignment a)
{
    return a & Qt::AlignHorizontal_Mask;
}

// A grid text: "a|b" as two single lines one "W" apart, else the whole text.
void GridCellText(QPainter& p, QRect r, Qt::Alignment align, const QString& text, int lineHeight, bool wrap)
{
    // Only the first bar splits the text: "a|b|c" prints "a" above "b|c".
    const int bar = int(text.indexOf(QLatin1Char('|')));
    if (bar < 0) {
        Text(p, r, align, text, wrap);
        return;
    }
    // Both parts are clipped to the cell as it was.
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    Text(p, r, align, text.left(bar));
    // Moves the top edge and leaves the bottom where it is, so the second part gets just the rest
    // of the cell. If nothing is left, Text draws nothing.
    r.setTop(r.top() + lineHeight);
    Text(p, r, align, text.mid(bar + 1));
    p.restore();
}
} // namespace

QColor PrintLineColor()
{
    return TColor(5065546);
}

QColor PrintBandColor()
{
    return TColor(14408410);
}

QString TGridPrintSource::cell(int col, int row) const
{
    // The callbacks made by GridPrintSource index rows without a check of their own, so this test
    // is what keeps a bad row number away from them. A source without a callback reads as empty.
    if (!cells || row < 0 || row >= rows || col < 0 || col >= columns.size())
        return {};
    return cells(col, row);
}

TGridPrintSource GridPrintSource(const TKVXDsgStringGrid& grid)
{
    TGridPrintSource s;
    for (int c = 0; c < grid.colCount(); ++c) {
        TPrintColumn col;
        col.width = grid.colWidths(c);
        col.align = grid.GetColAlign(c);
        s.columns << col;
    }
    s.rows = grid.rowCount();
    // The callback keeps a pointer to the grid and reads it at the time of drawing, so the grid
    // must outlive the source and later changes to its cells show up in print.
    const TKVXDsgStringGrid* source = &grid;
    s.cells = [source](int col, int row) { return source->cells(col, row); };
    return s;
}

TGridPrintSource GridPrintSource(const QList<TPrintColumn>& columns, const QList<QStringList>& rows)
{
    TGridPrintSource s;
    s.columns = columns;
    s.rows = int(rows.size());
    // Here the rows are held by a shared pointer inside the callback, so copies of the source
    // share one list and don't depend on the caller's. A row shorter than the columns gives empty
    // texts through value().
    auto held = std::make_shared<const QList<QStringList>>(rows);
    s.cells = [held](int col, int row) { return (*held)[row].value(col); };
    return s;
}

// Places the columns from left to right at 30 paper units per unit of grid width, with 125 kept
// free on both sides. A width of 100 starting at 1000 prints from 1125 to 3875, and the next
// column starts at 4000. The original column index is kept in the result, since hidden columns
// leave gaps in the numbering.
QList<TGridPrintedColumn> GridPrintedColumns(const TGridPrintSource& source, int paperWidth)
{
    QList<TGridPrintedColumn> printed;
    const int R = paperWidth - kMargin;
    int x = kMargin;
    for (int c = 0; c < source.columns.size(); ++c) {
        const TPrintColumn& col = source.columns[c];
        if (col.width <= 0)
            continue;
        const int right = x + 30 * col.width - 125;
        // The first column that would pass the right margin ends the row; later ones are left out
        // too, even if they are narrow enough to fit.
        if (right > R)
            break;
        printed << TGridPrintedColumn{c, x + 125, right, Horizontal(col.align)};
        x += 30 * col.width;
    }
    return printed;
}

// Only the header row decides the pitch. With a line height of 400 it is 425, or 850 as soon as
// one header text contains a bar.
int GridRowPitch(const TGridPrintSource& source, int hW)
{
    bool twoLines = false;
    for (int c = 0; c < source.columns.size(); ++c)
        twoLines = twoLines || source.cell(c, 0).contains(QLatin1Char('|'));
    return twoLines ? 2 * hW + 50 : hW + 25;
}

int GridHeaderTop(int page)
{
    return page == 0 ? 3000 : 1000;
}

int GridCellHeight(QPainter& p, int width, const QString& text, bool wrap)
{
    return WrappedHeight(p, width, text, wrap);
}

int ListHeaderTop(int page, const QStringList* lines, int h)
{
    if (page > 0)
        return 2000;
    // The header follows the lines, which start at 3200, with one line height left free: three
    // lines of height 400 put it at 3200 + 1200 + 400 = 4800.
    return lines ? 3200 + int(lines->size()) * h + h : 3000;
}

// Has the signature of the target's OnNewPage callback. It saves and restores the painter because
// it changes the font, which a composer may still rely on.
void DrawPageFooter(TPageTarget& target)
{
    QPainter& p = target.Canvas();
    const QSize paper = target.Paper();
    p.save();
    Line(p, kMargin, paper.height() - kMargin, paper.width() - kMargin, paper.height() - kMargin);
    p.setFont(PrintFont(10));
    // TotalPages() is 0 while the first page is being composed, hence the added 1.
    Centred(p, paper.width(), paper.height() - kMargin, QStringLiteral("Seite %1").arg(target.TotalPages() + 1));
    p.restore();
}

// Cuts characters off the end until the rest plus three dots, starting at left, ends no later than
// right. A text that fits comes back unchanged.
QString FitWithEllipsis(const QFontMetrics& fm, const QString& text, int left, int right)
{
    if (left + fm.horizontalAdvance(text) <= right)
        return text;
    const QString dots = QStringLiteral("...");
    QString s = text;
    while (!s.isEmpty() && left + fm.horizontalAdvance(s + dots) > right)
        s.chop(1);
    if (s.isEmpty() && left + fm.horizontalAdvance(dots) > right)
        return QString(); // not even the dots fit
    return s + dots;
}

// Draws one page of the list, starting at row `next`, and moves `next` past the last row drawn.
// The result is true while rows remain; the caller then starts a page and calls again with the
// same variable.
bool ComposeListPage(TPageTarget& target, const TListPrintSource& source, const QString& title,
                     const QStringList* lines, int& next)
{
    QPainter& p = target.Canvas();
    const int W = target.Paper().width();
    const int H = target.Paper().height();
    const int R = W - kMargin;
    const int B = H - 2000;
    p.setFont(PrintFont(10));
    int h = p.fontMetrics().height();

    const int y0 = ListHeaderTop(target.TotalPages(), lines, h);
    if (target.TotalPages() == 0) {
        p.setFont(PrintFont(16));
        Centred(p, W, 1500, title);
        p.setFont(PrintFont(10));
        if (lines) {
            int y = 3200;
            for (const QString& line : *lines) {
                Text(p, Box(kMargin, y, R, y + h), Qt::AlignLeft, line);
                y += h;
            }
        }
    }

    BusyCursor busy;
    const int r = h + 28;
    Fill(p, kMargin, y0 - 10, R, y0 + r + 10, PrintBandColor());
    Line(p, kMargin, y0 - 10, R, y0 - 10);
    p.setFont(PrintFont(10, true));
    int x = kMargin;
    for (int c = 0; c < source.columns.size(); ++c) {
        const TPrintColumn& col = source.columns[c];
        if (col.width <= 0)
            continue;
        // Column 0 holds the running number, so it is aligned right whatever the source says.
        // Columns take 28 units per unit of width with 128 free on both sides: a width of 100 at
        // 1000 gives a box from 1128 to 3672.
        const Qt::Alignment align = c == 0 ? Qt::AlignRight : Horizontal(col.align);
        Text(p, Box(x + 128, y0, x + 28 * col.width - 128, y0 + r), align, col.caption);
        x += 28 * col.width;
    }
    int y = y0 + r + 10;
    Line(p, kMargin, y, R, y);
    y += 28;
    p.setFont(PrintFont(10));
    const QFontMetrics fm = p.fontMetrics();

    int k = qMax(0, next);
    const int count = int(source.rows.size());
    while (k < count) {
        // The shade follows the row's index in the whole list, so the alternation carries on
        // across a page break.
        Fill(p, kMargin, y, R, y + r, k % 2 == 0 ? QColor(Qt::white) : PrintBandColor());
        x = kMargin;
        for (int c = 0; c < source.columns.size(); ++c) {
            const TPrintColumn& col = source.columns[c];
            if (col.width <= 0)
                continue;
            const QRect cell = Box(x + 128, y, x + 28 * col.width - 128, y + r);
            // The number printed is the row's position counted from 1; the source's own text in
            // column 0 isn't used.
            const QString text = c == 0 ? QString::number(k + 1) : source.rows[k].value(c);
            const Qt::Alignment align = c == 0 ? Qt::AlignRight : Horizontal(col.align);
            // The dots depend on the page's right margin, not on the cell's edge; Text does the
            // clipping to the cell.
            Text(p, cell, align, FitWithEllipsis(fm, text, cell.left(), R));
            x += 28 * col.width;
        }
        y += r;
        ++k;
        // Tested after the row is drawn, so each call with rows left prints at least one and the
        // caller's loop comes to an end. A row that starts at or above B may reach below it by its
        // own height.
        if (y > B)
            break;
    }
    next = k;
    return next < count;
}

// Draws one page of the grid under the same `next` contract as ComposeListPage, but with row 0 as
// the header, repeated on every page, and with rows as high as their tallest cell.
bool ComposeGridPage(TPageTarget& target, const TGridPrintSource& source, const QString& title, int& next)
{
    QPainter& p = target.Canvas();
    const int W = target.Paper().width();
    const int H = target.Paper().height();
    const int L = kMargin;
    const int R = W - kMargin;
    const int B = H - 2000;

    const int y0 = GridHeaderTop(target.TotalPages());
    if (target.TotalPages() == 0) {
        p.setFont(PrintFont(18, true));
        Centred(p, W, 1500, title);
    }
    p.setFont(PrintFont(10));
    const int hW = p.fontMetrics().height();
    const int r = GridRowPitch(source, hW);
    const QList<TGridPrintedColumn> printed = GridPrintedColumns(source, W);

    Fill(p, L, y0 - 10, R, y0 + r + 10, PrintBandColor());
    Line(p, L, y0 - 10, R, y0 - 10);
    p.setFont(PrintFont(10, true));
    for (const TGridPrintedColumn& c : printed)
        GridCellText(p, Box(c.left, y0, c.right, y0 + r), c.align, source.cell(c.col, 0), hW, false);
    int y = y0 + r + 10;
    Line(p, L, y, R, y);
    y += 25;
    p.setFont(PrintFont(10));

    // Row 0 is already printed as the header, so the body starts at 1 even if the caller passes 0.
    int k = qMax(1, next);
    const int count = source.rowCount();
    QList<int> needed(printed.size());
    while (k < count) {
        // The first pass only measures, because the band has to be painted to the full row height
        // before any text goes on top of it.
        int bottom = y;
        for (int i = 0; i < printed.size(); ++i) {
            const TGridPrintedColumn& c = printed[i];
            const QString text = source.cell(c.col, k);
            // A cell with a bar takes the header's pitch. Other cells wrap unless they are aligned
            // right; those stay on a single line.
            needed[i] = text.contains(QLatin1Char('|'))
                            ? r
                            : WrappedHeight(p, c.right - c.left, text, c.align != Qt::AlignRight);
            bottom = qMax(bottom, y + needed[i]);
        }
        const QColor band = k % 2 == 0 ? PrintBandColor() : QColor(Qt::white);
        if (k % 2 == 0)
            Fill(p, L, y, R, bottom > B ? y + r : bottom, band);
        int soFar = y;
        for (int i = 0; i < printed.size(); ++i) {
            const TGridPrintedColumn& c = printed[i];
            // The lowest edge so far is carried from left to right. Once it passes B, that cell
            // and those after it are cut to one pitch. With y = 27200, B = 27700, r = 425 and
            // needs of 400, 800 and 400, the heights become 400, 425 and 425.
            soFar = qMax(soFar, y + needed[i]);
            const int height = soFar > B ? r : needed[i];
            const QRect cell = Box(c.left, y, c.right, y + height);
            Fill(p, cell.left(), cell.top(), c.right, y + height, band);
            GridCellText(p, cell, c.align, source.cell(c.col, k), hW, c.align != Qt::AlignRight);
        }
        // The full measured height counts here, even if cells were cut, so a row that passed B
        // also ends the page.
        y = bottom;
        ++k;
        if (y > B)
            break;
    }
    next = k;
    return next < count;
}

// Puts the title and the lines on a single page. A line "-" becomes a rule in the middle of one
// step, an empty line leaves one step free, and other text wraps and takes its measured height.
void ComposeTextPage(TPageTarget& target, const QString& title, const QStringList& lines)
{
    QPainter& p = target.Canvas();
    const int W = target.Paper().width();
    p.setFont(PrintFont(18));
    Centred(p, W, 1500, title);
    p.setFont(PrintFont(12));
    const int s = p.fontMetrics().height() + 10;
    const int left = 2000;
    const int right = W - kMargin;
    int top = 4000;
    for (const QString& line : lines) {
        int bottom = top + s;
        if (line == QLatin1String("-")) {
            Line(p, left, top + s / 2, right, top + s / 2);
        } else if (!line.isEmpty()) {
            bottom = top + WrappedHeight(p, right - left, line, true);
            Text(p, Box(left, top, right, bottom), Qt::AlignLeft, line, true);
        }
        top = bottom;
    }
}

// Stacks title, picture, table and note on one page, with `top` moving down past each part. A null
// picture, an empty table or an empty note is skipped and takes no space.
void ComposeChartPage(TPageTarget& target, const QString& title, const QImage& picture, const QList<QStringList>& table,
                      const QString& note, const PicturePainter& painter)
{
    QPainter& p = target.Canvas();
    const QSize paper = target.Paper();
    const int left = kMargin;
    const int right = paper.width() - kMargin;
    const int foot = paper.height() - 2 * kMargin;
    p.setFont(PrintFont(16));
    Centred(p, paper.width(), kMargin, title);
    int top = kMargin + p.fontMetrics().height() + 400;
    if (!picture.isNull()) {
        // At most half the page high, the aspect kept.
        QSize size = picture.size().scaled(right - left, (foot - top) / 2, Qt::KeepAspectRatio);
        const QRect place(QPoint(left + (right - left - size.width()) / 2, top), size);
        if (painter) {
            // The picture's own coordinates, scaled into its place.
            p.save();
            p.translate(place.topLeft());
            // Maps picture coordinates to paper: a picture 800 wide in a place 16000 wide is
            // scaled by 20. Drawing through the painter callback avoids enlarging the picture's
            // pixels.
            p.scale(double(size.width()) / picture.width(), double(size.height()) / picture.height());
            painter(p, QRect(QPoint(0, 0), picture.size()));
            p.restore();
        } else {
            p.drawImage(place, picture);
        }
        top += size.height() + 400;
    }
    // value(0) gives an empty row for an empty table, so columns is 0 and the block is skipped.
    // Row 0 is the header and isn't counted in rows.
    const int columns = int(table.value(0).size());
    const int rows = int(table.size()) - 1;
    if (columns > 0 && rows >= 0) {
        // The largest print, from 10 points down, at which the blocks fit.
        int points = 10;
        int rowHeight = 0;
        int blockWidth = 0;
        int perBlock = 0;
        QList<int> widths;
        for (;; --points) {
            p.setFont(PrintFont(points));
            const QFontMetrics fm = p.fontMetrics();
            const int pad = fm.horizontalAdvance(QLatin1Char('0'));
            rowHeight = fm.height() + pad / 2;
            widths.clear();
            blockWidth = 0;
            for (int c = 0; c < columns; ++c) {
                int w = 0;
                for (const QStringList& row : table)
                    w = std::max(w, fm.horizontalAdvance(row.value(c)));
                widths << w + 2 * pad;
                blockWidth += w + 2 * pad;
            }
            // One row is taken off for the header that each block repeats. The outer max keeps the
            // divisor below at 1 or more when little height is left.
            perBlock = std::max(1, (foot - top) / rowHeight - 1);
            const int blocks = std::max(1, (rows + perBlock - 1) / perBlock);
            const int gap = 3 * pad;
            // At 5 points the search ends even if the blocks are still too wide. Otherwise 50 rows
            // with room for 20 need 3 blocks, and the even share is (50 + 2) / 3 = 17, giving 17,
            // 17 and 16.
            if (points <= 5 || blocks * blockWidth + (blocks - 1) * gap <= right - left) {
                // The rows share the blocks evenly: no last row stands alone.
                perBlock = std::max(1, (rows + blocks - 1) / blocks);
                break;
            }
        }
        const int gap = 3 * p.fontMetrics().horizontalAdvance(QLatin1Char('0'));
        // Counting at least one row lets a table without data still print its header. Blocks that
        // would start at or beyond the right margin are left out.
        for (int first = 0, x0 = left; first < std::max(rows, 1) && x0 < right; first += perBlock) {
            int y = top;
            // The lambda works on the enclosing x0 and y by reference and moves y down, so the
            // header must be drawn before the rows.
            const auto drawRow = [&](const QStringList& row, bool header) {
                if (header)
                    Fill(p, x0, y, x0 + blockWidth, y + rowHeight, PrintBandColor());
                int x = x0;
                for (int c = 0; c < columns; ++c) {
                    const int pad = p.fontMetrics().horizontalAdvance(QLatin1Char('0'));
                    // The first column names the row; the numbers line up on the right.
                    Text(p, Box(x + pad, y + pad / 4, x + widths.at(c) - pad, y + rowHeight),
                         c == 0 ? Qt::AlignLeft : Qt::AlignRight, row.value(c));
                    x += widths.at(c);
                }
                Line(p, x0, y + rowHeight, x0 + blockWidth, y + rowHeight);
                y += rowHeight;
            };
            drawRow(table.at(0), true);
            for (int r = first; r < std::min(rows, first + perBlock); ++r)
                drawRow(table.at(r + 1), false);
            x0 += blockWidth + gap;
        }
        // The first block is the tallest, so its rows plus the header decide where the note
        // begins.
        top += (std::min(rows, perBlock) + 1) * rowHeight + 300;
    }
    if (!note.isEmpty() && top < foot) {
        p.setFont(PrintFont(9));
        Text(p, Box(left, top, right, foot), Qt::AlignLeft, note, true);
    }
}

namespace {
// Text documents print upright whatever orientation they carry.
QPageLayout::Orientation DocumentOrientation(const TPrintDocument& d)
{
    return d.form == TPrintDocument::Text ? QPageLayout::Portrait : d.orientation;
}
} // namespace

// Turns the printer just long enough to read the paper size for this document, then puts the
// orientation back.
QSize DocumentPaper(QPrinter& printer, const TPrintDocument& d)
{
    const QPageLayout::Orientation old = printer.pageLayout().orientation();
    printer.setPageOrientation(DocumentOrientation(d));
    const QSize paper = PaperSizeOf(printer);
    printer.setPageOrientation(old);
    return paper;
}

// Prints a whole document and reports a std::exception thrown on the way as a failed Result. The
// orientation is set before the paper size is read for BeginDoc, and it is put back on both the
// normal and the caught path.
Result RunDocument(TPageTarget& target, QPrinter& printer, const TPrintDocument& d)
{
    const QPageLayout::Orientation old = printer.pageLayout().orientation();
    printer.setPageOrientation(DocumentOrientation(d));
    // The callback is assigned in both cases, so a footer left from an earlier run on the same
    // target can't remain.
    if (d.drawPagesCount && d.form != TPrintDocument::Text)
        target.OnNewPage = DrawPageFooter;
    else
        target.OnNewPage = nullptr;
    Result result = Result::Ok();
    try {
        target.BeginDoc(PaperSizeOf(printer));
        switch (d.form) {
        case TPrintDocument::Text:
            ComposeTextPage(target, d.title, d.lines);
            break;
        case TPrintDocument::Chart:
            // A chart uses the first of the document's lines as its note; without lines the note
            // is empty.
            ComposeChartPage(target, d.title, d.picture, d.table, d.lines.value(0), d.paintPicture);
            break;
        case TPrintDocument::ListView: {
            int next = 0;
            // NewPage is reached only when rows remain, so no blank page follows the last one. An
            // empty list still gets one page with title and header.
            while (ComposeListPage(target, d.list, d.title, d.hasLines ? &d.lines : nullptr, next))
                target.NewPage();
            break;
        }
        case TPrintDocument::Grid: {
            int next = 1;
            while (ComposeGridPage(target, d.grid, d.title, next))
                target.NewPage();
            break;
        }
        }
        target.EndDoc();
    } catch (const std::exception& e) {
        // The document is ended after a failure too, before the error text is handed back.
        target.EndDoc();
        result = Result::Fail(QString::fromUtf8(e.what()));
    }
    printer.setPageOrientation(old);
    return result;
}
