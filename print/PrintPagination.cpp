/*
 * Finds the row each page begins with by adding up row heights, without composing the pages. The
 * constructor sets the first start and the layout by form; Run then appends one start per page,
 * taken from the end of the page before, until the rows are used up. Grid rows get their heights
 * from TGridCellMeasure, which lays a text out only where the sum of its character widths cannot
 * settle that it fits one line. The page arithmetic has to match ComposeListPage and
 * ComposeGridPage, or the starts would miss the printed breaks.
 */
#include "PrintPagination.h"

#include "PrintTarget.h"

namespace {
// A character laid out like any other on a line: printable, in the font,
// no soft hyphen (a possible break) and no control character.
bool Cheap(char16_t u, const QFontMetricsF& fm)
{
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD)
        return false;
    return fm.inFont(QChar(u));
}
} // namespace

TGridCellMeasure::TGridCellMeasure(QPainter& painter)
    : FPainter(painter)
{
    const QFontMetricsF fm(painter.font(), painter.device());
    for (int u = 0; u < kCheapChars; ++u)
        FAdvance[size_t(u)] = Cheap(char16_t(u), fm) ? float(fm.horizontalAdvance(QChar(u))) : -1.0f;
    FRoom = float(fm.height() / 4);
}

int TGridCellMeasure::Height(int width, const QString& text, bool wrap)
{
    if (width <= 0)
        return 0;
    const int w = wrap ? 1 : 0;
    if (text.isEmpty()) {
        if (FEmpty[w] < 0)
            FEmpty[w] = GridCellHeight(FPainter, width, text, wrap);
        return FEmpty[w];
    }
    float advance = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= kCheapChars || FAdvance[u] < 0)
            return GridCellHeight(FPainter, width, text, wrap);
        advance += FAdvance[u];
    }
    // Example: with a width of 2000 and a spare room of 100, a sum of 1800 gives 1990 and counts
    // as one line; 1820 gives 2011 and is laid out.
    if (wrap && advance * 1.05f + FRoom >= float(width))
        return GridCellHeight(FPainter, width, text, wrap);
    // The huge width keeps the sample from wrapping. The height is measured once per wrap mode and
    // kept, so the painter's font must not change.
    if (FOneLine[w] < 0)
        FOneLine[w] = GridCellHeight(FPainter, 1 << 20, QStringLiteral("x"), wrap);
    return FOneLine[w];
}

TPagination::TPagination(const TPrintDocument& document, const QSize& paper)
    : FDoc(document)
    , FPaper(paper)
{
    FScratch.setBoundingRect(QRect(QPoint(0, 0), paper));
    FPainter.begin(&FScratch);
    FPainter.setFont(PrintFont(10));
    FLineHeight = FPainter.fontMetrics().height();
    switch (FDoc.form) {
    case TPrintDocument::Text:
    case TPrintDocument::Chart:
        FStarts.push_back(0);
        FComplete = true;
        break;
    case TPrintDocument::ListView:
        FStarts.push_back(0);
        break;
    case TPrintDocument::Grid:
        // Row 0 holds the titles and belongs to the header, so the data starts at 1.
        FStarts.push_back(1);
        FPrinted = GridPrintedColumns(FDoc.grid, paper.width());
        FPitch = GridRowPitch(FDoc.grid, FLineHeight);
        FMeasure = std::make_unique<TGridCellMeasure>(FPainter);
        break;
    }
}

TPagination::~TPagination()
{
    FPainter.end();
}

bool TPagination::Run(const QDeadlineTimer& deadline)
{
    while (!FComplete) {
        const int page = int(FStarts.size()) - 1;
        const bool grid = FDoc.form == TPrintDocument::Grid;
        const int next = grid ? GridPageEnd(page, FStarts.back()) : ListPageEnd(page, FStarts.back());
        const int count = grid ? FDoc.grid.rowCount() : int(FDoc.list.rows.size());
        if (next < count)
            FStarts.push_back(next);
        else
            FComplete = true;
        // Checked after the page, so even an expired deadline brings the count one page further.
        if (deadline.hasExpired())
            break;
    }
    return FComplete;
}

// As ComposeListPage walks its rows: every row is one line high.
int TPagination::ListPageEnd(int page, int first) const
{
    const int r = FLineHeight + 28;
    const int B = FPaper.height() - 2000;
    int y = ListHeaderTop(page, FDoc.hasLines ? &FDoc.lines : nullptr, FLineHeight) + r + 10 + 28;
    int k = qMax(0, first);
    const int count = int(FDoc.list.rows.size());
    while (k < count) {
        y += r;
        ++k;
        // Tested after the row is counted: the row that crosses the limit still belongs to this
        // page. A page thus takes at least one row while rows remain, which keeps Run moving on.
        if (y > B)
            break;
    }
    return k;
}

// As ComposeGridPage walks its rows: a row is as high as its highest cell.
int TPagination::GridPageEnd(int page, int first)
{
    const TGridPrintSource& source = FDoc.grid;
    const int B = FPaper.height() - 2000;
    int y = GridHeaderTop(page) + FPitch + 10 + 25;
    int k = qMax(1, first);
    const int count = source.rowCount();
    while (k < count) {
        int bottom = y;
        for (const TGridPrintedColumn& c : FPrinted) {
            const QString text = source.cell(c.col, k);
            const int needed = text.contains(QLatin1Char('|'))
                                   ? FPitch
                                   : FMeasure->Height(c.right - c.left, text, c.align != Qt::AlignRight);
            bottom = qMax(bottom, y + needed);
        }
        y = bottom;
        ++k;
        if (y > B)
            break;
    }
    return k;
}
