// Cell drawing of the designer string grid.
#include "TKVXDsgStringGrid.h"

#include "KVXPaint.h"

#include "Pictures.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace {

const QColor kCheckFill(248, 248, 248);
const QColor kCheckFrame(81, 81, 81);
const QColor kCheckCross(11, 163, 101);

// A rectangle from exclusive right/bottom edges, as the cell rules count them.
QRect ltrb(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

// True for an empty string as well as for one of white space only.
bool blank(QStringView s)
{
    for (const QChar ch : s)
        if (!ch.isSpace())
            return false;
    return true;
}

} // namespace

void TKVXDsgStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    PaintCells(p, event->rect());
}

// Paints in layers: white ground, line colour, fixed columns, then the scrolling columns. Both
// column passes draw the fixed rows first and then the rows from FTopRow on.
void TKVXDsgStringGrid::PaintCells(QPainter& p, const QRect& area)
{
    const QRect view = viewport()->rect();
    p.fillRect(area, Qt::white);
    // The 1-px gaps between cells are the grid lines: fill the cells' extent
    // with the line colour, then draw the cells over it.
    const int lastRow = qMin(rowCount() - 1, FTopRow + visibleRowCount() + 1);
    const int contentRight = qMin(view.width(), colX(colCount() - 1) + colSpan(colCount() - 1));
    const int contentBottom = qMin(view.height(), rowY(lastRow) + rowStride());
    if (FGridLines)
        p.fillRect(QRect(0, 0, contentRight, contentBottom) & area, FGridLineColor);

    auto paintRow = [&](int row, int firstCol, int endCol) {
        const int y = rowY(row);
        // QRect::bottom() is the last row of pixels inside the area, hence the + 1: an area from y
        // = 20 with height 30 has bottom 49, and a row starting at 50 is skipped.
        if (y >= area.bottom() + 1 || y + rowStride() <= area.top())
            return;
        for (int c = firstCol; c < endCol; ++c) {
            const int w = FColWidths[size_t(c)];
            // Only negative widths are skipped here; a column of width 0 still goes through the
            // steps below.
            if (w < 0)
                continue;
            const int x = colX(c);
            if (x > area.right() || x + w + 1 <= area.left())
                continue;
            const TGridDrawState state = cellState(c, row);
            // A fixed cell is one pixel wider and so covers the grid line to its right;
            // drawFixedCell puts its own separator on that pixel.
            const QRect r(x, y, w + (state & TGridDrawFlag::Fixed ? 1 : 0), FDefaultRowHeight);
            DrawCell(p, c, row, r, state);
        }
    };
    auto paintRows = [&](int firstCol, int endCol) {
        for (int r = 0; r < FFixedRows; ++r)
            paintRow(r, firstCol, endCol);
        for (int r = FTopRow; r <= lastRow; ++r)
            paintRow(r, firstCol, endCol);
    };

    paintRows(0, FFixedCols);
    p.save();
    // Keeps columns scrolled to the left from painting over the fixed ones. setClipRect replaces
    // the clip already set, so the area is intersected again by hand.
    p.setClipRect(QRect(fixedWidth(), 0, qMax(0, view.width() - fixedWidth()), view.height()) & area);
    paintRows(FFixedCols, colCount());
    p.restore();
}

// The drawCell signal comes after the cell is finished and the painter restored, so a handler
// paints over the cell with the painter's outer settings. Fixed cells raise no signal.
void TKVXDsgStringGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state)
{
    painter.save();
    if (state & TGridDrawFlag::Fixed) {
        drawFixedCell(painter, col, row, rect);
        painter.restore();
        return;
    }
    drawNormalCell(painter, col, row, rect, state);
    painter.restore();
    emit drawCell(painter, col, row, rect, state);
}

void TKVXDsgStringGrid::drawFixedCell(QPainter& p, int col, int row, const QRect& rect)
{
    const TListViewColors& lc = *FListViewColors;
    const int l = rect.left(), t = rect.top();
    const int r = l + rect.width(), b = t + rect.height();
    // The header has two gradients that meet a third of the way down: a height of 18 gives 6
    // pixels to the first and 12 to the second.
    const int third = t + rect.height() / 3;
    FillVerticalGradient(p, ltrb(l, t, r, third), lc.headerColor1(), lc.headerColor2());
    FillVerticalGradient(p, ltrb(l, third, r, b), lc.headerColor3(), lc.headerColor4());
    if (FHeaderFrame) {
        p.setPen(QPen(lc.lineColor(), 1));
        // b is one pixel below the cell, so this line falls into the gap between the rows.
        p.drawLine(l, b, r, b);
        p.drawLine(r - 1, t, r - 1, b);
    }
    p.setFont(font());
    p.setPen(FFontColor);
    drawCellText(p, FStore.cell(col, row), ltrb(l + 2, t + 1, r - 2, b - 2), GetColAlign(col), false);
}

void TKVXDsgStringGrid::drawNormalCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state)
{
    const TListViewColors& lc = *FListViewColors;
    const bool selected = state & TGridDrawFlag::Selected;
    const bool focused = state & TGridDrawFlag::Focused;
    const bool noEmpty = FRowsNoEmpty;
    QColor c1 = Qt::white, c2 = Qt::white;
    // The first rule that applies decides the background: selection, coloured column, coloured
    // row, then alternate rows.
    if (selected) {
        c1 = focused ? lc.barFocused1() : lc.barSelected1();
        c2 = focused ? lc.barFocused2() : lc.barSelected2();
    } else if (GetColorsCol(col)) {
        c1 = c2 = FColsColor;
    } else if (FColorRows > FFixedCols && FStore.cellBlank(FColorRows, row) != noEmpty) {
        // With FRowsNoEmpty set, rows whose FColorRows cell has content are coloured, otherwise
        // those where it is blank. A column number up to FFixedCols turns the rule off.
        c1 = c2 = FRowsColor;
    } else if (FDrawMods && row % 2 == 1) {
        // Rows are counted with the fixed ones: under a single title row the first data row is
        // number 1 and gets these colours.
        c1 = lc.modsColor1();
        c2 = lc.modsColor2();
    }
    if (FFillSelected)
        FillVerticalGradient(p, rect, c1, c2);

    const QString text = FStore.cell(col, row);
    // Content in the strike column strikes out the text of the row's other cells, but not its own
    // and not row 0.
    const bool strike = FStrikeCol != -1 && col != FStrikeCol && row != 0 && !FStore.cellBlank(FStrikeCol, row);
    const int l = rect.left(), t = rect.top();
    const int r = l + rect.width(), b = t + rect.height();

    if (GetCheckCol(col)) {
        // The box is 6 pixels smaller than the row and centred: a cell 40 wide and 18 high gets s
        // = 12, starting 14 pixels from the left and 3 from the top. drawRect with a 1 pixel pen
        // covers one pixel more than the size given, hence s - 1.
        const int s = rect.height() - 6;
        const int bl = l + rect.width() / 2 - s / 2;
        const int bt = t + rect.height() / 2 - s / 2;
        const int br = bl + s, bb = bt + s;
        p.setPen(QPen(kCheckFrame, 1));
        p.setBrush(kCheckFill);
        p.drawRect(bl, bt, s - 1, s - 1);
        // Any non-blank text counts as checked; the text itself is not drawn.
        if (!blank(text)) {
            p.setPen(QPen(kCheckCross, 2));
            p.drawLine(bl + 3, bt + 3, br - 4, bb - 4);
            p.drawLine(bl + 3, bb - 4, br - 4, bt + 3);
        }
    } else if (!blank(text)) {
        p.setFont(font());
        QColor textColor = FFontColor;
        // With FActiveMode true a blank cell in the FActiveRows column greys the row's text, with
        // false a filled one does.
        if (FActiveRows > FFixedCols && FStore.cellBlank(FActiveRows, row) == FActiveMode)
            textColor = FInactiveFontColor;
        p.setPen(textColor);
        drawCellText(p, text, ltrb(l + 2, t + 1, r - 2, b - 2), GetColAlign(col), strike);
    }

    if (selected && FHideSelected && focused) {
        p.setPen(QPen(lc.lineFocused(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(l, t, rect.width() - 1, rect.height() - 1);
    }
}

int TKVXDsgStringGrid::LineStep(const QFontMetrics& metrics, int rowHeight)
{
    // Two lines must share the row, so the step is at most half its height less 2. For a row of 34
    // that is 16: a font height of 15 stays 15, one of 19 becomes 16. Very low rows still give 1.
    return qMax(1, qMin(metrics.height(), (rowHeight - 2) / 2));
}

TKVXDsgStringGrid::CellLines TKVXDsgStringGrid::SplitCellText(QStringView text)
{
    // Only the first bar splits: "a|b|c" gives "a" and "b|c".
    const qsizetype cut = text.indexOf(QLatin1Char('|'));
    if (cut < 0)
        return {text, {}, false};
    return {text.left(cut), text.mid(cut + 1), true};
}

void TKVXDsgStringGrid::drawCellText(QPainter& p, const QString& text, QRect r, Qt::Alignment align, bool strike)
{
    // Clipped to the text rectangle's sides but to the cell's bottom: this
    // platform's line height is a pixel or two taller than the layout was made
    // for, which would otherwise cut the second line of a two-line cell.
    p.save();
    // The callers leave out 1 pixel at the top and 2 at the bottom, which this adds back: in an 18
    // pixel cell the text rectangle is 15 high and the clip 18. IntersectClip keeps the clip that
    // protects the fixed columns.
    p.setClipRect(QRect(r.left(), r.top() - 1, r.width(), r.height() + 3), Qt::IntersectClip);
    const int flags = int(align | Qt::AlignTop | Qt::TextDontClip);
    auto line = [&](QStringView part) {
        p.drawText(r, flags, part.toString());
        if (strike) {
            // The strike line spans the whole text rectangle, not just the text, and each line of
            // a two-line cell gets its own.
            const int y = r.top() + FWHeight / 2;
            p.drawLine(r.left(), y, r.left() + r.width() - 1, y);
        }
    };
    const CellLines lines = SplitCellText(text);
    line(lines.first);
    if (lines.twoLines) {
        r.setTop(r.top() + LineStep(p.fontMetrics(), FDefaultRowHeight));
        line(lines.second);
    }
    p.restore();
}
