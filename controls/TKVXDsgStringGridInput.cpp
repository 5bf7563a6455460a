// Mouse, keyboard and row hint of the designer string grid.
#include "TKVXDsgStringGrid.h"

#include "KVXPaint.h"
#include "PlainText.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace {
constexpr int kSizingMargin = 3; // mouse distance from a column edge that resizes
} // namespace

// Builds one "title: value" line for each non-empty data cell of the row, taking the titles from
// row 0. A '|' marks a second line inside a cell, so it becomes '/' here: the title "Name|First"
// reads "Name/First". Fixed rows and rows out of range give an empty string. Each line ends in a
// newline, and viewportEvent removes the last one.
QString TKVXDsgStringGrid::RowHint(int row) const
{
    if (row < FFixedRows || row >= rowCount())
        return {};
    const QChar bar(QLatin1Char('|'));
    const QChar slash(QLatin1Char('/'));
    QString hint;
    for (int c = FFixedCols; c < colCount(); ++c) {
        const QString text = FStore.cell(c, row);
        if (text.isEmpty())
            continue;
        QString title = FStore.cell(c, 0);
        hint +=
            title.replace(bar, slash) + QStringLiteral(": ") + HintValue(text).replace(bar, slash) + QLatin1Char('\n');
    }
    return hint;
}

// ---- input ------------------------------------------------------------------

void TKVXDsgStringGrid::keyPressEvent(QKeyEvent* event)
{
    // Raised before the row moves and also for keys the grid does not handle itself, so a directly
    // connected slot still finds the old row.
    emit keyDown(event->key(), event->modifiers());
    // At least 1, so that the page keys still move when the view is too low for a whole row.
    const int page = qMax(1, visibleRowCount());
    switch (event->key()) {
    case Qt::Key_Up:
        setRow(FRow - 1);
        break;
    case Qt::Key_Down:
        setRow(FRow + 1);
        break;
    case Qt::Key_PageUp:
        setRow(FRow - page);
        break;
    case Qt::Key_PageDown:
        setRow(FRow + page);
        break;
    case Qt::Key_Home:
        setRow(FFixedRows);
        break;
    case Qt::Key_End:
        setRow(rowCount() - 1);
        break;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

int TKVXDsgStringGrid::sizingColAt(const QPoint& pos) const
{
    if (!FColSizing || pos.y() >= fixedHeight())
        return -1;
    // Runs from right to left so that a column dragged to width 0 can be widened again: its edge
    // lies close to its left neighbour's, and the later column is found first. Negative widths
    // mark columns that are not drawn.
    for (int c = colCount() - 1; c >= 0; --c) {
        if (FColWidths[size_t(c)] < 0)
            continue;
        const int edge = colX(c) + FColWidths[size_t(c)];
        if (c >= FFixedCols && edge < fixedWidth())
            continue; // scrolled under the fixed columns
        // An edge at x = 150 is hit from 147 to 153.
        if (qAbs(pos.x() - edge) <= kSizingMargin)
            return c;
    }
    return -1;
}

void TKVXDsgStringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Kept until the button is released; mouseMoveEvent resizes this column as long as it is not
    // -1. A press on an edge leaves the row unchanged.
    FSizingCol = sizingColAt(event->position().toPoint());
    if (FSizingCol >= 0)
        return;
    int col, row;
    if (mouseToCell(event->position().toPoint(), col, row) && row >= FFixedRows && col >= FFixedCols)
        setRow(row);
}

void TKVXDsgStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (FSizingCol >= 0) {
        // Held at 0 because a negative width would hide the column. With the column starting at x
        // = 100, the mouse at 160 gives 60 and at 90 gives 0.
        const int width = qMax(0, pos.x() - colX(FSizingCol));
        if (width != FColWidths[size_t(FSizingCol)]) {
            setColWidths(FSizingCol, width);
            emit columnResized(FSizingCol, width);
        }
        return;
    }
    viewport()->setCursor(sizingColAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (event->buttons() & Qt::LeftButton) {
        int col, row;
        if (mouseToCell(pos, col, row) && row >= FFixedRows && col >= FFixedCols)
            setRow(row);
    }
    if (FShowRowHint) {
        int col, row;
        mouseToCell(pos, col, row);
        // The hint covers a whole row, so moving to another column of the same row leaves it open.
        if (row != FLastRow) {
            QToolTip::hideText(); // the next tool-tip event shows the new row's hint
            FLastRow = row;
        }
    }
}

void TKVXDsgStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing any button ends the resizing.
    FSizingCol = -1;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TKVXDsgStringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton || sizingColAt(pos) >= 0)
        return;
    // The title rows hold no data: a double click there means no row.
    int col, row;
    if (mouseToCell(pos, col, row) && row < FFixedRows)
        return;
    emit dblClick();
}

int TKVXDsgStringGrid::HintWidth() const
{
    // Half the screen at most, so that the hint fits beside the mouse.
    const QScreen* s = screen();
    const int available = s ? s->availableGeometry().width() : 1024;
    // A 1920 pixel wide screen gives 600, a 1000 pixel one 500, and the fallback without a screen
    // 512.
    return std::min(600, available / 2);
}

QString TKVXDsgStringGrid::HintText(const QString& hint, int maxWidth)
{
    // Wrapped with the tool tip's own font, since the grid's font would give other line widths.
    return PlainToolTip(WrapTextLines(hint, QToolTip::font(), maxWidth));
}

bool TKVXDsgStringGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int col, row;
        QString hint;
        // The order matters: col is read only after mouseToCell has found a cell. Over fixed
        // columns the hint stays empty, which hides the tip below.
        if (FShowRowHint && mouseToCell(help->pos(), col, row) && col >= FFixedCols)
            hint = RowHint(row);
        if (hint.endsWith(QLatin1Char('\n')))
            hint.chop(1);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), HintText(hint, HintWidth()), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
