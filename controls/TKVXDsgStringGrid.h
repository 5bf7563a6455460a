#pragma once
#include "TGridStore.h"
#include "TListViewColors.h"

#include <QAbstractScrollArea>
#include <QFlags>
#include <QFontMetrics>

// Draw state of a cell as the drawCell signal and DrawCell receive it.
enum class TGridDrawFlag { Selected = 1, Focused = 2, Fixed = 4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The designer string grid: a string grid with whole-row selection whose
// cells are drawn in the designer look (gradient header cells, two-line
// texts split at the first "|", alternate rows, focus-dependent selection,
// check-box, colour, strike and inactive columns, 1-px border frame).
// Row 0 holds the titles. Only the visible cells are painted; the row count
// does not change the cost of painting or scrolling.
//
// Naming: properties use Qt accessors (rowCount()/setRowCount(), cells(c, r)
// / setCells(c, r, text)); the grid's operations keep their designer names
// (DrawCell, InsertRow, DeleteRow, BeginUpdate, EndUpdate, FitColumnWidths,
// SetAlignColsRight, GetColAlign, ...). Column numbers come before row numbers.
// Row objects are owned by the grid: they are freed with their row (DeleteRow,
// a smaller RowCount, the grid's destruction).
class TKVXDsgStringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TKVXDsgStringGrid(QWidget* parent = nullptr);
    ~TKVXDsgStringGrid() override;

    // Shape. RowCount/ColCount are at least 1; a count at or below the fixed
    // count lowers the fixed count (a single row is never fixed).
    int rowCount() const { return FStore.rowCount(); }
    void setRowCount(int rows);
    int colCount() const { return FStore.colCount(); }
    void setColCount(int cols);
    int fixedRows() const { return FFixedRows; }
    void setFixedRows(int rows);
    int fixedCols() const { return FFixedCols; }
    void setFixedCols(int cols);
    int defaultRowHeight() const { return FDefaultRowHeight; }
    void setDefaultRowHeight(int height);
    int defaultColWidth() const { return FDefaultColWidth; }
    void setDefaultColWidth(int width); // applies to every column
    int colWidths(int col) const;       // -1: hidden
    void setColWidths(int col, int width);

    // Content.
    QString cells(int col, int row) const { return FStore.cell(col, row); }
    // The fast way to fill large grids: the rows from `first` on take their
    // texts from the block (as many as it has and the grid has rows).
    void setRowBlock(int first, RowBlock block);
    // The block with its memory, to be filled again; the rows that still
    // showed it become empty.
    RowBlock takeRowBlock() { return FStore.takeRowBlock(); }
    void setCells(int col, int row, const QString& text);
    TGridRowObject* objects(int col, int row) const { return FStore.object(col, row); }
    void setObjects(int col, int row, std::unique_ptr<TGridRowObject> object);

    // Current row (whole-row selection) and scrolling.
    int row() const { return FRow; }
    void setRow(int row); // clamps to the non-fixed rows, scrolls it into view
    int topRow() const { return FTopRow; }
    void setTopRow(int row);
    int visibleRowCount() const; // non-fixed rows fully visible
    // A cell's rectangle in viewport coordinates (fixed cells include their
    // right grid line); an empty rectangle when the cell is not on screen.
    QRect cellRect(int col, int row) const;
    bool mouseToCell(const QPoint& pos, int& col, int& row) const;
    TGridDrawState cellState(int col, int row) const;

    // Designer properties.
    bool headerFrame() const { return FHeaderFrame; }
    void setHeaderFrame(bool on);
    QColor borderColor() const { return FBorderColor; }
    void setBorderColor(const QColor& color);
    bool drawRows() const { return FDrawRows; }
    void setDrawRows(bool on);
    bool drawMods() const { return FDrawMods; }
    void setDrawMods(bool on);
    bool showRowHint() const { return FShowRowHint; }
    void setShowRowHint(bool on) { FShowRowHint = on; }
    bool fillSelected() const { return FFillSelected; }
    void setFillSelected(bool on);
    bool hideSelected() const { return FHideSelected; }
    void setHideSelected(bool on);
    bool gridLines() const { return FGridLines; } // lines between non-fixed cells
    void setGridLines(bool on);
    QColor gridLineColor() const { return FGridLineColor; }
    void setGridLineColor(const QColor& color);
    bool colSizing() const { return FColSizing; } // column widths by mouse in the title rows
    void setColSizing(bool on) { FColSizing = on; }
    QColor fontColor() const { return FFontColor; }
    void setFontColor(const QColor& color);
    TListViewColors* listViewColors() const { return FListViewColors; }
    TDSGStyle listViewStyle() const { return FListViewStyle; }
    void setListViewStyle(TDSGStyle style);
    bool isFocused() const { return FFocused; }

    // Column rules; they store only (the caller repaints or refills).
    void SetAlignColsRight(const QList<int>& cols) { FAlignColsRight = cols; }
    void SetAlignColsCenter(const QList<int>& cols) { FAlignColsCenter = cols; }
    void SetCheckCols(const QList<int>& cols) { FCheckCols = cols; }
    void SetColorCols(const QList<int>& cols, const QColor& color);
    void SetColorRows(int col, const QColor& color, bool noEmpty);
    void SetStrikeCol(int col) { FStrikeCol = col; }
    void SetActiveRows(int col, const QColor& inactiveFontColor, bool activeMode);
    Qt::Alignment GetColAlign(int col) const; // Qt::AlignLeft/AlignHCenter/AlignRight
    bool GetCheckCol(int col) const { return FCheckCols.contains(col); }
    bool GetColorsCol(int col) const { return FColorCols.contains(col); }

    // Draws one cell (designer drawing) and, for a non-fixed cell, then emits
    // drawCell so the owner can paint over it.
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state);
    // Distance from the first to the second line of a two-line cell: the
    // font's line height, but never more than half of the row, so that both
    // lines fit (the platform's line height is taller than the layout's).
    static int LineStep(const QFontMetrics& metrics, int rowHeight);
    // A cell text with a "|" shows as two lines: the part before it on top,
    // the rest one line step below.
    struct CellLines {
        QStringView first;
        QStringView second;
        bool twoLines = false;
    };
    static CellLines SplitCellText(QStringView text);
    int lineStep() const { return LineStep(QFontMetrics(font()), FDefaultRowHeight); }

    // Paints every cell visible within area (viewport coordinates).
    void PaintCells(QPainter& painter, const QRect& area);

    void InsertRow(int row);
    void DeleteRow(int row);
    void BeginUpdate(); // nestable; stops repainting until the matching EndUpdate
    void EndUpdate();
    // Sets every visible column's width from its texts: trimmed text width
    // + 12, at least 10; with split on, a "|" text counts with the wider of
    // its two parts; a result above 400 becomes replacementWidth.
    void FitColumnWidths(bool split, int replacementWidth);
    // The row hint: "Title: text\n" for every non-fixed column with text,
    // "|" shown as "/", each text cut as HintValue cuts it. Empty for fixed
    // rows.
    QString RowHint(int row) const;
    // The row hint as the tool tip shows it: long values wrapped to lines of
    // at most maxWidth pixels, markup shown as text; HintWidth is half the
    // screen, 600 at most.
    static QString HintText(const QString& hint, int maxWidth);
    int HintWidth() const;

signals:
    void drawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state);
    void currentRowChanged(int row);
    void dblClick();                                        // on a cell below the title rows, or on empty space
    void keyDown(int key, Qt::KeyboardModifiers modifiers); // before the grid's own handling
    void columnResized(int col, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void drawFixedCell(QPainter& p, int col, int row, const QRect& rect);
    void drawNormalCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state);
    void drawCellText(QPainter& p, const QString& text, QRect r, Qt::Alignment align, bool strike);
    int colSpan(int col) const;
    int colX(int col) const; // viewport x
    int rowY(int row) const; // viewport y
    int fixedWidth() const { return FColX[size_t(FFixedCols)]; }
    int fixedHeight() const { return FFixedRows * rowStride(); }
    int rowStride() const { return FDefaultRowHeight + 1; }
    int maxTopRow() const;
    int sizingColAt(const QPoint& pos) const;
    void recalcColumns();
    void syncScrollBars();
    void repaintGrid();
    void applyFrame();
    void setFocusedFlag(bool on);

    TGridStore FStore;
    std::vector<int> FColWidths;
    std::vector<int> FColX; // content x of each column, colCount + 1 entries
    int FFixedRows = 1;
    int FFixedCols = 1;
    int FDefaultRowHeight = 20;
    int FDefaultColWidth = 64;
    int FRow = 1;
    int FTopRow = 1;
    int FLeftOffset = 0;
    int FUpdateCount = 0;
    bool FSyncing = false;
    int FSizingCol = -1;
    int FLastRow = 0;
    int FWHeight = 0; // height of "W" in the grid's font

    bool FHeaderFrame = true;
    QColor FBorderColor;
    bool FDrawRows = true;
    bool FDrawMods = false;
    bool FFocused = false;
    bool FShowRowHint = true;
    bool FFillSelected = true;
    bool FHideSelected = false;
    bool FGridLines = true;
    bool FColSizing = true;
    QColor FGridLineColor;
    QColor FFontColor;
    QColor FColsColor;
    QColor FRowsColor;
    bool FRowsNoEmpty = true;
    QColor FInactiveFontColor;
    TListViewColors* FListViewColors = nullptr;
    TDSGStyle FListViewStyle = TDSGStyle::dsStandard;
    QList<int> FAlignColsRight;
    QList<int> FAlignColsCenter;
    QList<int> FCheckCols;
    QList<int> FColorCols;
    int FColorRows = -1;
    int FStrikeCol = -1;
    int FActiveRows = -1;
    bool FActiveMode = true;
};
