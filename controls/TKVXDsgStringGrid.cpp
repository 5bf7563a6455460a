/*
 * Keeps the geometry, current row, scrolling and display settings of a string grid widget whose
 * texts and row objects live in FStore. A change of shape passes through fixed steps: clamp the
 * fixed counts, FRow and FTopRow, rebuild FColX from FColWidths when columns are affected, then
 * call syncScrollBars and repaintGrid. The scroll bars mirror FTopRow and FLeftOffset, and user
 * scrolling comes back through scrollContentsBy, with FSyncing separating the two directions.
 * BeginUpdate and EndUpdate hold back painting, not these state changes. FitColumnWidths derives
 * column widths from the texts through a table of character advances, using a second thread for
 * long lists.
 */
#include "TKVXDsgStringGrid.h"

#include <QHash>
#include <cstring>
#include <exception>
#include <optional>

#include "JoiningThread.h"
#include "KVXAccessible.h"
#include "Pictures.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kFitLimit = 400; // widths above this take the replacement width
} // namespace

TKVXDsgStringGrid::TKVXDsgStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
    , FBorderColor(TColor(12758687))
    , FGridLineColor(TColor(12632256)) // silver
    , FFontColor(Qt::black)
    , FColsColor(TColor(15132383))
    , FRowsColor(TColor(15132383))
    , FInactiveFontColor(TColor(7827312))
    , FListViewColors(new TListViewColors(this))
{
    // The store's counts and FColWidths must be set before recalcColumns, which reads both. FColX
    // has to be filled before anything calls fixedWidth or syncScrollBars, since they index into
    // it.
    FStore.setColCount(5);
    FStore.setRowCount(5);
    FColWidths.assign(5, FDefaultColWidth);
    recalcColumns();
    connect(FListViewColors, &TListViewColors::OnChangeColors, this, &TKVXDsgStringGrid::repaintGrid);
    // Screen readers follow the current row.
    connect(this, &TKVXDsgStringGrid::currentRowChanged, this, [this] { KVXAccessible::GridRowChanged(this); });

    setFont(QFont(QStringLiteral("Arial"), 10));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Qt does not erase the viewport before an opaque paint event, so painting has to cover the
    // whole exposed area, including the space beside and below the cells.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
    horizontalScrollBar()->setSingleStep(20);
    applyFrame();
    FWHeight = QFontMetrics(font()).height();
}

TKVXDsgStringGrid::~TKVXDsgStringGrid() = default;

// ---- shape ---------------------------------------------------------------

void TKVXDsgStringGrid::setRowCount(int rows)
{
    rows = qMax(1, rows);
    // At least one row stays non-fixed: 3 rows with 3 fixed ones leave 2 fixed, and a single row
    // leaves none. This also keeps the lower bound of the qBound calls below from passing the
    // upper one.
    if (rows <= FFixedRows)
        FFixedRows = rows - 1;
    FStore.setRowCount(rows);
    const int oldRow = FRow;
    FRow = qBound(FFixedRows, FRow, rows - 1);
    FTopRow = qBound(FFixedRows, FTopRow, maxTopRow());
    syncScrollBars();
    repaintGrid();
    KVXAccessible::GridReloaded(this);
    // Emitted last, so that a slot sees the new counts, top row and scroll bars already in
    // agreement.
    if (FRow != oldRow)
        emit currentRowChanged(FRow);
}

void TKVXDsgStringGrid::setColCount(int cols)
{
    cols = qMax(1, cols);
    if (cols <= FFixedCols)
        FFixedCols = cols - 1;
    FStore.setColCount(cols);
    // Columns that remain keep their widths, hidden ones included; added columns start at the
    // default width. FColX must be rebuilt afterwards because it holds colCount() + 1 entries.
    FColWidths.resize(size_t(cols), FDefaultColWidth);
    recalcColumns();
    syncScrollBars();
    repaintGrid();
}

void TKVXDsgStringGrid::setFixedRows(int rows)
{
    // FFixedRows has to change before the lines below, because maxTopRow and fixedHeight are
    // computed from it. The current row is only pushed down, when it would otherwise lie among the
    // fixed rows.
    FFixedRows = qBound(0, rows, rowCount() - 1);
    const int oldRow = FRow;
    FRow = qMax(FRow, FFixedRows);
    FTopRow = qBound(FFixedRows, FTopRow, maxTopRow());
    syncScrollBars();
    repaintGrid();
    if (FRow != oldRow)
        emit currentRowChanged(FRow);
}

void TKVXDsgStringGrid::setFixedCols(int cols)
{
    FFixedCols = qBound(0, cols, colCount() - 1);
    // The offset counts from the end of the fixed columns, so an old value would refer to a
    // different starting column.
    FLeftOffset = 0;
    recalcColumns();
    syncScrollBars();
    repaintGrid();
}

void TKVXDsgStringGrid::setDefaultRowHeight(int height)
{
    // A height of at least 1 keeps rowStride() at 2 or more, and visibleRowCount and mouseToCell
    // divide by it. The top row is clamped again because lower rows let more of them fit.
    FDefaultRowHeight = qMax(1, height);
    FTopRow = qBound(FFixedRows, FTopRow, maxTopRow());
    syncScrollBars();
    repaintGrid();
}

void TKVXDsgStringGrid::setDefaultColWidth(int width)
{
    FDefaultColWidth = width;
    // Overwrites individual widths as well as the -1 of hidden columns, so a non-negative width
    // shows those columns again.
    std::fill(FColWidths.begin(), FColWidths.end(), width);
    recalcColumns();
    syncScrollBars();
    repaintGrid();
}

int TKVXDsgStringGrid::colWidths(int col) const
{
    return col >= 0 && col < colCount() ? FColWidths[size_t(col)] : 0;
}

void TKVXDsgStringGrid::setColWidths(int col, int width)
{
    if (col < 0 || col >= colCount())
        return;
    // Any negative width is stored as -1, the mark for a hidden column; 0 is a different case, as
    // colSpan still gives such a column one pixel for its grid line.
    FColWidths[size_t(col)] = width < 0 ? -1 : width;
    recalcColumns();
    syncScrollBars();
    repaintGrid();
}

// ---- content -------------------------------------------------------------

void TKVXDsgStringGrid::setCells(int col, int row, const QString& text)
{
    FStore.setCell(col, row, text);
    // The comparison with <= takes in the row below the fully visible ones, which may be partly on
    // screen. With top row 1 and 10 visible rows, a change in row 11 still repaints.
    if (FUpdateCount == 0 && (row < FFixedRows || (row >= FTopRow && row <= FTopRow + visibleRowCount())))
        viewport()->update();
}

void TKVXDsgStringGrid::setRowBlock(int first, RowBlock block)
{
    FStore.setRowBlock(first, std::move(block));
    repaintGrid();
    KVXAccessible::GridReloaded(this);
}

void TKVXDsgStringGrid::setObjects(int col, int row, std::unique_ptr<TGridRowObject> object)
{
    FStore.setObject(col, row, std::move(object));
}

// ---- current row and scrolling --------------------------------------------

void TKVXDsgStringGrid::setRow(int row)
{
    row = qBound(FFixedRows, row, rowCount() - 1);
    const int visible = qMax(1, visibleRowCount());
    if (row < FTopRow)
        setTopRow(row);
    else if (row >= FTopRow + visible)
        setTopRow(row - visible + 1);
    // Tested only after the scrolling above, so that setting the row that is already current still
    // brings it back into view. With top row 1 and 10 visible rows, row 15 gives top row 6, which
    // shows rows 6 to 15.
    if (row == FRow)
        return;
    FRow = row;
    viewport()->update();
    emit currentRowChanged(FRow);
}

void TKVXDsgStringGrid::setTopRow(int row)
{
    row = qBound(FFixedRows, row, maxTopRow());
    if (row == FTopRow)
        return;
    FTopRow = row;
    syncScrollBars();
    viewport()->update();
}

int TKVXDsgStringGrid::visibleRowCount() const
{
    // The added 1 stands for the grid line that the last row does not need. With rows of 20
    // pixels, one fixed row and a viewport height of 230, (230 - 21 + 1) / 21 gives 10 rows.
    return qMax(0, (viewport()->height() - fixedHeight() + 1) / rowStride());
}

int TKVXDsgStringGrid::maxTopRow() const
{
    // The highest top row that still fills the page: 100 rows, 1 fixed and 10 visible give 1 + (99
    // - 10) = 90, so rows 90 to 99 show. Counting at least one visible row keeps the result within
    // the rows when the viewport is too low for any.
    const int nonFixed = rowCount() - FFixedRows;
    return FFixedRows + qMax(0, nonFixed - qMax(1, visibleRowCount()));
}

int TKVXDsgStringGrid::colSpan(int col) const
{
    const int w = FColWidths[size_t(col)];
    // One pixel is added for the grid line; a hidden column takes no space, not even the line.
    return w < 0 ? 0 : w + 1;
}

int TKVXDsgStringGrid::colX(int col) const
{
    // Fixed columns stay in place; the others move left by the scroll offset.
    return col < FFixedCols ? FColX[size_t(col)] : FColX[size_t(col)] - FLeftOffset;
}

int TKVXDsgStringGrid::rowY(int row) const
{
    return row < FFixedRows ? row * rowStride() : fixedHeight() + (row - FTopRow) * rowStride();
}

void TKVXDsgStringGrid::recalcColumns()
{
    // Running sums of the column spans, with the total width as the extra last entry. Five columns
    // of 64 pixels give 0, 65, 130, 195, 260, 325. A hidden column repeats its position in the
    // next entry, which mouseToCell relies on.
    FColX.assign(size_t(colCount()) + 1, 0);
    for (int c = 0; c < colCount(); ++c)
        FColX[size_t(c) + 1] = FColX[size_t(c)] + colSpan(c);
}

QRect TKVXDsgStringGrid::cellRect(int col, int row) const
{
    if (col < 0 || col >= colCount() || row < 0 || row >= rowCount() || FColWidths[size_t(col)] < 0)
        return {};
    if (row >= FFixedRows && (row < FTopRow || rowY(row) >= viewport()->height()))
        return {};
    const bool fixed = row < FFixedRows || col < FFixedCols;
    // Fixed cells include their right grid line and other cells leave it out, so the rectangle of
    // a fixed cell is one pixel wider than its column.
    const int w = FColWidths[size_t(col)] + (fixed ? 1 : 0);
    return QRect(colX(col), rowY(row), w, FDefaultRowHeight);
}

bool TKVXDsgStringGrid::mouseToCell(const QPoint& pos, int& col, int& row) const
{
    col = row = -1;
    if (pos.y() < 0 || pos.x() < 0)
        return false;
    const int stride = rowStride();
    // Dividing by the stride counts the grid line below a row as part of that row. Only points
    // below the fixed rows are shifted by FTopRow.
    row = pos.y() < fixedHeight() ? pos.y() / stride : FTopRow + (pos.y() - fixedHeight()) / stride;
    const int x = pos.x() < fixedWidth() ? pos.x() : pos.x() + FLeftOffset;
    // Finds the first column start beyond x and steps back one. With starts 0, 65, 130, x = 65
    // gives column 1. Among equal starts the last one wins, so hidden columns are passed over, and
    // an x past the last column gives colCount(), which the check below rejects.
    const auto it = std::upper_bound(FColX.begin(), FColX.end(), x);
    col = int(it - FColX.begin()) - 1;
    if (row >= rowCount() || col >= colCount()) {
        col = row = -1;
        return false;
    }
    return true;
}

TGridDrawState TKVXDsgStringGrid::cellState(int col, int row) const
{
    TGridDrawState state;
    if (row < FFixedRows || col < FFixedCols)
        return state | TGridDrawFlag::Fixed;
    if (row == FRow) {
        state |= TGridDrawFlag::Selected;
        if (FFocused)
            state |= TGridDrawFlag::Focused;
    }
    return state;
}

void TKVXDsgStringGrid::syncScrollBars()
{
    // setRange and setValue can lead Qt to call scrollContentsBy, which would copy bar values back
    // into the grid while only some of them are updated. The flag makes it ignore those calls.
    FSyncing = true;
    QScrollBar* v = verticalScrollBar();
    const int visible = qMax(1, visibleRowCount());
    // The vertical bar counts rows, from 0 for the first non-fixed row, while the horizontal bar
    // counts pixels.
    v->setRange(0, maxTopRow() - FFixedRows);
    v->setPageStep(visible);
    v->setValue(FTopRow - FFixedRows);
    QScrollBar* h = horizontalScrollBar();
    const int contentWidth = FColX.back() - fixedWidth();
    const int room = qMax(0, viewport()->width() - fixedWidth());
    h->setRange(0, qMax(0, contentWidth - room));
    h->setPageStep(qMax(1, room));
    // Clamped after the new range is set, so the offset shrinks when the columns get narrower or
    // the viewport wider.
    FLeftOffset = qBound(0, FLeftOffset, h->maximum());
    h->setValue(FLeftOffset);
    FSyncing = false;
}

// The distances are not needed, because the new position is read from the bars. The whole viewport
// is repainted instead of being shifted, as fixed rows and columns must stay where they are.
void TKVXDsgStringGrid::scrollContentsBy(int, int)
{
    if (FSyncing)
        return;
    FTopRow = FFixedRows + verticalScrollBar()->value();
    FLeftOffset = horizontalScrollBar()->value();
    viewport()->update();
}

void TKVXDsgStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    FTopRow = qBound(FFixedRows, FTopRow, maxTopRow());
    syncScrollBars();
    repaintGrid();
}

void TKVXDsgStringGrid::repaintGrid()
{
    // Nothing is lost by returning here: EndUpdate calls this again once the count is back at 0.
    if (FUpdateCount > 0)
        return;
    viewport()->update();
    update();
}

// ---- designer properties --------------------------------------------------

void TKVXDsgStringGrid::setHeaderFrame(bool on)
{
    if (FHeaderFrame == on)
        return;
    FHeaderFrame = on;
    repaintGrid();
}

void TKVXDsgStringGrid::setBorderColor(const QColor& color)
{
    if (FBorderColor == color)
        return;
    FBorderColor = color;
    applyFrame();
}

void TKVXDsgStringGrid::applyFrame()
{
    // The 1-px frame is the scroll area's own plain box in the border colour,
    // so the scroll bars sit inside it.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette pal = palette();
    // QFrame draws a plain box in the palette's WindowText colour, so the border colour is passed
    // through that role.
    pal.setColor(QPalette::WindowText, FBorderColor);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    update();
}

void TKVXDsgStringGrid::setDrawRows(bool on)
{
    if (FDrawRows == on)
        return;
    FDrawRows = on;
    repaintGrid();
}

void TKVXDsgStringGrid::setDrawMods(bool on)
{
    FDrawMods = on;
    repaintGrid();
}

void TKVXDsgStringGrid::setFillSelected(bool on)
{
    FFillSelected = on;
    repaintGrid();
}

void TKVXDsgStringGrid::setHideSelected(bool on)
{
    FHideSelected = on;
    repaintGrid();
}

void TKVXDsgStringGrid::setGridLines(bool on)
{
    FGridLines = on;
    repaintGrid();
}

void TKVXDsgStringGrid::setGridLineColor(const QColor& color)
{
    FGridLineColor = color;
    repaintGrid();
}

void TKVXDsgStringGrid::setFontColor(const QColor& color)
{
    FFontColor = color;
    repaintGrid();
}

void TKVXDsgStringGrid::setListViewStyle(TDSGStyle style)
{
    FListViewStyle = style;
    // There is no repaint here; the grid repaints when FListViewColors emits OnChangeColors,
    // connected in the constructor.
    FListViewColors->setStyle(style);
}

void TKVXDsgStringGrid::SetColorCols(const QList<int>& cols, const QColor& color)
{
    FColorCols = cols;
    FColsColor = color;
}

void TKVXDsgStringGrid::SetColorRows(int col, const QColor& color, bool noEmpty)
{
    FColorRows = col;
    FRowsColor = color;
    FRowsNoEmpty = noEmpty;
}

void TKVXDsgStringGrid::SetActiveRows(int col, const QColor& inactiveFontColor, bool activeMode)
{
    FActiveRows = col;
    FInactiveFontColor = inactiveFontColor;
    FActiveMode = activeMode;
}

Qt::Alignment TKVXDsgStringGrid::GetColAlign(int col) const
{
    // A column listed in both sets is right-aligned, since this list is tested first.
    if (FAlignColsRight.contains(col))
        return Qt::AlignRight;
    if (FAlignColsCenter.contains(col))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

void TKVXDsgStringGrid::setFocusedFlag(bool on)
{
    if (FFocused == on)
        return;
    FFocused = on;
    // The focus changes only the cell state that cellState reports, so the viewport is enough and
    // the frame is left alone.
    viewport()->update();
}

void TKVXDsgStringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    setFocusedFlag(true);
}

void TKVXDsgStringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    setFocusedFlag(false);
}

void TKVXDsgStringGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        FWHeight = QFontMetrics(font()).height();
        repaintGrid();
    }
    QAbstractScrollArea::changeEvent(event);
}

// ---- rows -------------------------------------------------------------------

void TKVXDsgStringGrid::InsertRow(int row)
{
    // The new row is empty and takes the position; the current row keeps its number.
    row = qBound(FFixedRows, row, rowCount());
    // The row may equal rowCount() here, which places the new row after the last one. FRow is not
    // moved: if it is 5 and a row goes in at 3, row 5 then holds what was row 4.
    FStore.insertRow(row);
    FTopRow = qBound(FFixedRows, FTopRow, maxTopRow());
    syncScrollBars();
    repaintGrid();
}

void TKVXDsgStringGrid::DeleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (rowCount() - FFixedRows > 1) {
        FStore.removeRow(row);
        // FRow changes only if its number no longer exists. With 5 rows and FRow 4, a deletion
        // makes it 3 and emits the signal; FRow 2 keeps its number, even if another row has moved
        // into it.
        const int oldRow = FRow;
        FRow = qBound(FFixedRows, FRow, rowCount() - 1);
        FTopRow = qBound(FFixedRows, FTopRow, maxTopRow());
        syncScrollBars();
        repaintGrid();
        if (FRow != oldRow)
            emit currentRowChanged(FRow);
    } else {
        // One data row always remains; its object goes with its texts.
        FStore.clearRow(row);
        repaintGrid();
    }
}

void TKVXDsgStringGrid::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TKVXDsgStringGrid::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored. The count has to reach 0 before
    // repaintGrid is called below, or that call would do nothing.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    setUpdatesEnabled(true);
    FTopRow = qBound(FFixedRows, FTopRow, maxTopRow());
    syncScrollBars();
    repaintGrid();
}

namespace {

// Text widths as the sum of the characters' advances (no kerning, like the
// classic text-extent measure), from a per-character cache: fitting 100,000
// rows must not shape every cell text. Widths are kept in 1/64 pixel, the
// unit the font engine measures in, so that sums are exact integers and only
// a column's widest text is rounded to pixels.
class TextWidths {
public:
    explicit TextWidths(const QFont& font)
        : m_fm(font)
    {
        // The first 256 characters are measured up front, so that the usual text needs only array
        // lookups; others are added to m_other when first met.
        for (int c = 0; c < 256; ++c)
            m_latin[c] = fixed(m_fm.horizontalAdvance(QChar(c)));
    }
    // A copy for another thread, which must not touch the font: it measures
    // what the copied advances cover and gives Unknown for other texts.
    enum TableOnlyTag { TableOnly };
    TextWidths(const TextWidths& measured, TableOnlyTag)
        : TextWidths(measured)
    {
        m_tableOnly = true;
    }
    static constexpr qint64 Unknown = -1;
    // Rounds to the nearest pixel: 1000 / 64 = 15.625 gives 16.
    static int pixels(qint64 width) { return qRound(qreal(width) / 64); }

    // Width of the trimmed text; with split, the wider of the parts before
    // and after its first "|".
    qint64 width(QStringView text, bool split)
    {
        // front() and back() need a non-empty text, which decoded() makes sure of before it calls
        // this. A text of blanks only is trimmed to nothing and gives 0.
        if (text.front().isSpace() || text.back().isSpace())
            text = text.trimmed();
        qint64 first = 0;
        qint64 sum = 0;
        // Starting with cut set makes the bar an ordinary character. If each character is 448
        // wide, "A|BCD" gives 5 * 448 = 2240 without split, and with split the wider of 448 and
        // 1344. Further bars count as part of the second half.
        bool cut = !split;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u == u'|' && !cut) {
                cut = true;
                first = sum;
                sum = 0;
            } else if (u < 256) {
                sum += m_latin[u];
            } else if (ch.isSurrogate()) {
                // A character outside the BMP: the font measures the text.
                if (m_tableOnly)
                    return Unknown;
                return fixed(qRound(m_fm.horizontalAdvance(text.toString())));
            } else {
                const qint64 advance = other(u);
                if (advance == Unknown)
                    return Unknown;
                sum += advance;
            }
        }
        return qMax(first, sum);
    }
    // The same from UTF-8 bytes: plain ASCII and well-formed characters up to
    // U+FDCF are measured from the bytes; a text with anything else is
    // decoded and measured as above.
    qint64 width(QByteArrayView text, bool split)
    {
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end && asciiSpace(*p))
            ++p;
        while (end > p && asciiSpace(end[-1]))
            --end;
        // Only ASCII blanks were skipped above, but trimming also removes others, such as the
        // no-break space with the bytes C2 A0. Such an end is left to the decoded text, so that
        // both overloads give the same width.
        if (p < end && (uchar(*p) >= 0x80 || uchar(end[-1]) >= 0x80))
            return decoded(text, split); // may start or end with a wider blank
        qint64 first = 0;
        qint64 sum = 0;
        bool cut = !split;
        while (p < end) {
            const uchar b = uchar(*p);
            if (b < 0x80) {
                ++p;
                if (b == '|' && !cut) {
                    cut = true;
                    first = sum;
                    sum = 0;
                } else {
                    sum += m_latin[b];
                }
                continue;
            }
            const qint64 advance = multiByte(p, end);
            // The sum so far is dropped and the whole text measured again, so it does not matter
            // how far p has moved.
            if (advance == Unknown)
                return decoded(text, split);
            sum += advance;
        }
        return qMax(first, sum);
    }

private:
    static qint64 fixed(qreal advance) { return qRound64(advance * 64); }
    static bool asciiSpace(char b) { return b == ' ' || (b >= '\t' && b <= '\r'); }

    // The advance of the character of two or three bytes at p, which moves
    // past it; Unknown for anything else.
    Q_NEVER_INLINE qint64 multiByte(const char*& p, const char* end)
    {
        const uchar b = uchar(*p);
        char32_t u = 0;
        // Lead bytes C0 and C1 are left out because they could only encode ASCII in an overlong
        // form. For C3 A9 the result is 3 << 6 | 0x29 = 0xE9, whose advance is in m_latin.
        if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && (uchar(p[1]) & 0xC0) == 0x80) {
            u = char32_t(b & 0x1F) << 6 | (uchar(p[1]) & 0x3F);
            p += 2;
        } else if (b >= 0xE0 && b < 0xF0 && end - p >= 3 && (uchar(p[1]) & 0xC0) == 0x80 &&
                   (uchar(p[2]) & 0xC0) == 0x80) {
            u = char32_t(b & 0x0F) << 12 | char32_t(uchar(p[1]) & 0x3F) << 6 | (uchar(p[2]) & 0x3F);
            p += 3;
            // Refuses overlong forms below U+0800, surrogates, and everything from U+FDD0 up,
            // which includes the byte order mark U+FEFF. QString::fromUtf8 then decides what these
            // bytes become.
            if (u < 0x800 || (u >= 0xD800 && u < 0xE000) || u >= 0xFDD0)
                return Unknown;
        } else {
            return Unknown;
        }
        return u < 256 ? m_latin[u] : other(char16_t(u));
    }
    qint64 other(char16_t u)
    {
        auto it = m_other.find(u);
        if (it == m_other.end()) {
            // The table-only copy stops here before it would use the font, which belongs to the
            // other thread.
            if (m_tableOnly)
                return Unknown;
            it = m_other.insert(u, fixed(m_fm.horizontalAdvance(QChar(u))));
        }
        return *it;
    }
    Q_NEVER_INLINE qint64 decoded(QByteArrayView text, bool split)
    {
        const QString s = QString::fromUtf8(text);
        // Guards the front() call in width(): bytes that hold nothing but a byte order mark decode
        // to an empty string.
        return s.isEmpty() ? 0 : width(QStringView(s), split);
    }

    QFontMetricsF m_fm;
    qint64 m_latin[256];
    QHash<char16_t, qint64> m_other;
    bool m_tableOnly = false;
};

// Lists longer than this are measured in two halves at once.
constexpr int kParallelFitRows = 8192;

} // namespace

// Finds the widest text of each column that is not hidden, title rows included, then turns it into
// a pixel width. With two threads, both only read FStore and FColWidths and write to separate
// vectors; the widths are changed after the second thread has ended.
void TKVXDsgStringGrid::FitColumnWidths(bool split, int replacementWidth)
{
    TextWidths widths(font());
    // Row by row, so that every row's texts are read from memory once.
    auto measure = [this, split](TextWidths& w, int from, int to, std::vector<qint64>& widest,
                                 std::vector<QPoint>& unknown) {
        // Generic in the text type, so one lambda serves both callbacks of forEachText and picks
        // the matching width() overload. It captures from by reference, so the recorded cell names
        // the row being read.
        auto take = [&](int c, auto text) {
            if (FColWidths[size_t(c)] < 0)
                return;
            const qint64 width = w.width(text, split);
            if (width == TextWidths::Unknown)
                unknown.push_back(QPoint(c, from));
            else
                widest[size_t(c)] = qMax(widest[size_t(c)], width);
        };
        for (; from < to; ++from)
            FStore.forEachText(from, take, take);
    };
    // -1 marks a column in which no text was measured, as opposed to 0 for one with blank texts
    // only.
    std::vector<qint64> widest(size_t(colCount()), -1);
    std::vector<qint64> widestB(widest.size(), -1);
    std::vector<QPoint> unknown;
    const int rows = rowCount();
    // With 10,000 rows this thread takes rows 0 to 4999 and the second one 5000 to 9999. Otherwise
    // half equals rows and no thread is started.
    const int half = rows >= kParallelFitRows && JoiningThread::Worthwhile() ? rows / 2 : rows;
    {
        // Copied before widths has measured any text, so it covers just the first 256 characters,
        // and widths can go on filling its own m_other meanwhile. The copy and failure are
        // declared before second, so they are destroyed after it if measuring on this thread
        // throws.
        TextWidths table(widths, TextWidths::TableOnly);
        std::exception_ptr failure;
        std::optional<JoiningThread> second;
        if (half < rows) {
            second.emplace([&] {
                try {
                    measure(table, half, rows, widestB, unknown);
                } catch (...) {
                    // An exception leaving a thread's function would end the program, so it is
                    // carried over and rethrown on the calling thread.
                    failure = std::current_exception();
                }
            });
        }
        std::vector<QPoint> none; // the font measures everything on this thread
        measure(widths, 0, half, widest, none);
        // The second thread must have finished before failure, unknown and widestB are read.
        second.reset();
        if (failure)
            std::rethrow_exception(failure);
    }
    // The second half's texts that need the font, measured here.
    for (const QPoint& cell : unknown) {
        const QString text = cells(cell.x(), cell.y());
        widestB[size_t(cell.x())] = qMax(widestB[size_t(cell.x())], widths.width(QStringView(text), split));
    }
    for (size_t c = 0; c < widest.size(); ++c)
        widest[c] = qMax(widest[c], widestB[c]);
    for (int c = 0; c < colCount(); ++c) {
        if (FColWidths[size_t(c)] < 0)
            continue;
        // No text gives 10, and blank texts give 0 + 12 = 12. A text of 388 pixels gives exactly
        // 400 and is kept; 389 gives 401 and takes the replacement width.
        const int best = widest[size_t(c)] < 0 ? 10 : qMax(10, TextWidths::pixels(widest[size_t(c)]) + 12);
        FColWidths[size_t(c)] = best > kFitLimit ? replacementWidth : best;
    }
    recalcColumns();
    syncScrollBars();
    repaintGrid();
}
