// Drawing of the designer list view: rows, header and grid lines, and the
// comparisons of ColumnSort.
#include "TKVXDsgListView.h"

#include "Ids.h"
#include "KVXPaint.h"

#include "Pictures.h"
#include "PlainText.h"

#include <QCollator>
#include <QDateTime>
#include <QPainter>

#include <limits>

namespace {

// The colour in which the platform's list view draws its grid lines.
const QColor kGridLineColor(0xF0, 0xF0, 0xF0);
// Text colours of the rows: enabled, disabled; plain and checked (CheckedOn).
const QColor kTextColor(Qt::black);
const QColor kCheckedTextColor(139, 0, 0);
const QColor kDisabledTextColor(TColor(8421504));
const QColor kDisabledCheckedTextColor(139, 58, 58);
constexpr int kTextIndent = 6; // columns' text from their left edge

// Windows-style rectangles: right and bottom exclusive.
QRect fromEdges(int left, int top, int right, int bottom)
{
    // Edges that cross give width or height 0 and no negative size: a header title in a column 8
    // pixels wide has the edges 5 and 3 and gets width 0.
    return QRect(left, top, qMax(0, right - left), qMax(0, bottom - top));
}

// A whole number, or the value of the leading digits with valid = false.
qint64 wholeNumber(const QString& text, bool& valid)
{
    const qint64 value = text.trimmed().toLongLong(&valid);
    if (valid)
        return value;
    // The fallback reads ASCII digits from the very start of the untrimmed text: "12 kg" gives 12,
    // while "kg 12" and "-5 kg" give 0.
    qint64 leading = 0;
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > 127)
            break;
        // Goes on only while one more digit is sure to fit, so the multiplication below cannot
        // overflow; a longer run of digits keeps the value read so far.
        if (leading > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        leading = leading * 10 + (c.unicode() - '0');
    }
    return leading;
}

// Days since 30.12.1899 with the time as the fraction (0 when no date).
double dateTimeValue(const QString& text, bool& valid)
{
    static const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0));
    const QString t = text.trimmed();
    // A format must match the whole text, so forms with and without seconds are tried in turn; the
    // d.M. forms also accept one-digit days, months and hours, such as "1.2.2026 9:05".
    for (const char* format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "d.M.yyyy h:mm:ss", "d.M.yyyy h:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid()) {
            valid = true;
            return double(origin.msecsTo(dt)) / 86400000.0;
        }
    }
    if (QDate d; TryParseDate(t, d)) {
        valid = true;
        // A date alone counts whole days: 1 January 1900 gives 2.
        return double(origin.date().daysTo(d));
    }
    for (const char* format : {"hh:mm:ss", "hh:mm", "h:mm:ss", "h:mm"}) {
        const QTime tm = QTime::fromString(t, QLatin1String(format));
        if (tm.isValid()) {
            valid = true;
            // A time alone is a fraction of one day: "06:00" gives 0.25 and "18:00" gives 0.75, so
            // bare times sort before dates later than 30.12.1899.
            return double(tm.msecsSinceStartOfDay()) / 86400000.0;
        }
    }
    valid = false;
    return 0;
}

// Comparing instead of subtracting suits both types: the difference of two qint64 values could
// overflow, and that of two doubles would lose its fraction as an int.
template <typename T> int compareValues(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// ---------------------------------------------------------------- painting

void TKVXDsgListView::PaintRow(QPainter& p, const QRect& r, const TListViewLook& look,
                               const QList<TListViewColumn>& columns, const TListViewRowState& s)
{
    const TListViewColors& c = *look.colors;
    p.save();
    const bool focusedSel = s.selected && s.focused;
    if (s.selected)
        FillVerticalGradient(p, r, focusedSel ? c.barFocused1() : c.barSelected1(),
                             focusedSel ? c.barFocused2() : c.barSelected2());
    else if (look.drawMods && s.index % 2 == 1)
        FillVerticalGradient(p, r, c.modsColor1(), c.modsColor2());
    else
        FillVerticalGradient(p, r, c.barColor1(), c.barColor2());

    const int bottom = r.top() + r.height(); // exclusive
    if (look.fixedCols && !columns.isEmpty()) {
        const int w = columns.first().width;
        // Height of the upper part of the first displayed column: a row of 20 pixels is split
        // after 10 when selected and after 6 otherwise. A selected row runs two header colours
        // down and back again, other rows use all four.
        const int upper = s.selected ? r.height() / 2 : r.height() / 3;
        FillVerticalGradient(p, fromEdges(r.left(), r.top(), r.left() + w, r.top() + upper), c.headerColor1(),
                             c.headerColor2());
        FillVerticalGradient(p, fromEdges(r.left(), r.top() + upper, r.left() + w, bottom),
                             s.selected ? c.headerColor2() : c.headerColor3(),
                             s.selected ? c.headerColor1() : c.headerColor4());
        if (look.headerFrame) {
            p.setPen(QPen(c.lineColor(), 1));
            // The frame stops one pixel short of the row's end: at height 20 its line lies on y 18
            // and leaves y 19 to the grid line of paintEvent.
            p.drawLine(r.left(), bottom - 2, r.left() + w - 1, bottom - 2);
            p.drawLine(r.left() + w - 1, r.top(), r.left() + w - 1, bottom - 3);
        }
    }

    QFont font = look.font;
    if (look.selBold && s.selected)
        font.setBold(true);
    p.setFont(font);
    const bool checked = look.checkedOn && s.checked;
    if (s.enabled)
        p.setPen(checked ? kCheckedTextColor : kTextColor);
    else
        p.setPen(checked ? kDisabledCheckedTextColor : kDisabledTextColor);

    int x = r.left() + kTextIndent;
    for (const TListViewColumn& col : columns) {
        QRect textRect;
        QString text;
        Qt::Alignment align = col.align;
        // With row numbers on, the caption is not drawn: the row with index 0 shows 1, ending 6
        // pixels before the column's right edge.
        if (col.logical == 0 && look.indexDraw) {
            textRect = fromEdges(r.left(), r.top() + 1, r.left() + col.width - kTextIndent, bottom);
            text = QString::number(s.index + 1);
            align = Qt::AlignRight;
        } else {
            // x already holds the indent, so in a column 100 wide at 0 the text runs from 6 up to
            // 100. Right-aligned text loses the indent a second time and ends at 94, which keeps
            // the same gap on that side.
            const int right = x + col.width - ((col.align & Qt::AlignRight) ? 2 * kTextIndent : kTextIndent);
            textRect = fromEdges(x, r.top() + 1, right, bottom);
            text = s.texts.value(col.logical);
            if (col.logical == 0 && look.centerCaption)
                align = Qt::AlignHCenter;
        }
        p.drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
        x += col.width;
    }
    p.restore();
}

void TKVXDsgListView::PaintHeader(QPainter& p, const QRect& r, const TListViewLook& look,
                                  const QList<TListViewColumn>& columns)
{
    const TListViewColors& c = *look.colors;
    p.save();
    p.setFont(look.font);
    const int top = r.top();
    const int bottom = r.top() + r.height(); // exclusive
    const int third = r.height() / 3;
    auto fill = [&](int left, int right) {
        FillVerticalGradient(p, fromEdges(left, top, right, top + third), c.headerColor1(), c.headerColor2());
        FillVerticalGradient(p, fromEdges(left, top + third, right, bottom), c.headerColor3(), c.headerColor4());
    };
    // Fills the full width first, so the strip to the right of the last column looks like header
    // too.
    fill(r.left(), r.left() + r.width());

    int x = r.left();
    for (int i = 0; i < columns.size(); ++i) {
        const TListViewColumn& col = columns[i];
        const int right = x + col.width; // exclusive
        fill(x, right);
        p.setPen(QPen(c.lineColor(), 1));
        if (look.headerFrame) {
            p.drawLine(x, top, right - 1, top);
            p.drawLine(x, bottom - 1, right - 1, bottom - 1);
            // With a fixed first column the dividing line moves onto that column's last pixel,
            // where PaintRow draws its own: for a width of 100 both lie at x 99.
            const int left = (i == 1 && look.fixedCols) ? x - 1 : x;
            p.drawLine(left, top, left, bottom - 2);
        } else {
            if (i > 0)
                p.drawLine(x, top, x, bottom - 2);
            p.drawLine(x, bottom - 1, right - 1, bottom - 1);
        }
        // The other columns are closed by the left line of their neighbour; the last one has none
        // and draws its right line itself.
        if (i == columns.size() - 1)
            p.drawLine(right - 1, top, right - 1, bottom - 2);

        Qt::Alignment align = col.align;
        if (col.logical == 0 && look.centerCaption)
            align = Qt::AlignHCenter;
        p.setPen(kTextColor);
        p.drawText(fromEdges(x + 5, top + 3, right - 5, bottom - 3), int(align | Qt::AlignVCenter | Qt::TextSingleLine),
                   col.title);
        x = right;
    }
    p.restore();
}

int TKVXDsgListView::CompareTexts(TSortStyle style, const QString& a, const QString& b)
{
    return compareTexts(style, a, b, QCollator(QLocale()));
}

int TKVXDsgListView::compareTexts(TSortStyle style, const QString& a, const QString& b, const QCollator& collator)
{
    switch (style) {
    case TSortStyle::sAlphaNum:
        return collator.compare(a, b);
    case TSortStyle::sNumeric: {
        bool validA = false, validB = false;
        const qint64 va = wholeNumber(a, validA);
        const qint64 vb = wholeNumber(b, validB);
        // One valid number is enough to compare; the other side then counts with its leading
        // digits or 0. Two texts that are both no whole number, such as "abc" and "xyz", count as
        // equal.
        return (validA || validB) ? compareValues(va, vb) : 0;
    }
    case TSortStyle::sDateTime: {
        bool validA = false, validB = false;
        const double va = dateTimeValue(a, validA);
        const double vb = dateTimeValue(b, validB);
        return (validA || validB) ? compareValues(va, vb) : 0;
    }
    }
    return 0;
}

QString TKVXDsgListView::RowHint(const QStringList& titles, const QStringList& texts, bool indexDraw)
{
    QString hint;
    // The caption is left out when the first column shows row numbers in its place.
    if (!indexDraw)
        hint = titles.value(0) + QStringLiteral(": ") + HintValue(texts.value(0)) + QLatin1Char('\n');
    QStringList entries;
    for (int s = 0; s + 1 < texts.size(); ++s) {
        const QString title = titles.value(s + 1);
        const QString text = HintValue(texts[s + 1]);
        entries << (title.isEmpty() ? text : title + QStringLiteral(": ") + text);
    }
    return hint + entries.join(QLatin1Char('\n'));
}

QList<TListViewColumn> TKVXDsgListView::displayColumns() const
{
    QList<TListViewColumn> columns;
    const QHeaderView* h = header();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical < 0 || h->isSectionHidden(logical))
            continue;
        columns.append({logical, h->sectionSize(logical), columnAlignment(logical), headerItem()->text(logical)});
    }
    return columns;
}

TListViewLook TKVXDsgListView::look() const
{
    // The look holds a pointer to the view's colour object, not a copy, so it must not outlive the
    // view.
    TListViewLook l;
    l.colors = FListViewColors;
    l.font = font();
    l.fixedCols = FFixedCols;
    l.headerFrame = FHeaderFrame;
    l.centerCaption = FCenterCaption;
    l.indexDraw = FIndexDraw;
    l.selBold = FSelBold;
    l.drawMods = FDrawMods;
    l.checkedOn = FCheckedOn;
    return l;
}

void TKVXDsgListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QTreeWidgetItem* it = itemFromIndex(index);
    if (!it)
        return;
    TListViewRowState s;
    s.index = index.row();
    s.selected = selectionModel() && selectionModel()->isSelected(index);
    s.focused = FFocused;
    s.enabled = isEnabled() && !it->data(0, kGreyedRole).toBool();
    s.checked = it->checkState(0) == Qt::Checked;
    for (int col = 0; col < columnCount(); ++col)
        s.texts << it->text(col);
    // The row is as long as all columns together and starts left of the viewport when scrolled: an
    // offset of 30 puts it at x -30, in step with the header.
    const QRect rowRect(-header()->offset(), option.rect.top(), header()->length(), option.rect.height());
    PaintRow(*painter, rowRect, look(), displayColumns(), s);
}

void TKVXDsgListView::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (!FGridLines || columnCount() == 0)
        return;
    // The lines are drawn after the base class has painted the rows, as the row gradients would
    // cover them.
    QPainter p(viewport());
    p.setPen(QPen(kGridLineColor, 1));
    const int left = -header()->offset();
    const int right = left + header()->length(); // exclusive
    const int height = viewport()->height();
    // Row lines continue below the last item, as on the platform's list.
    int y = -1;
    if (itemCount() > 0)
        y = visualItemRect(item(0)).top();
    else
        y = 0;
    // With the first row at y 0 and a height of 20 the lines fall on 19, 39, 59. Scrolled down by
    // two rows, the start is -40 and the lines at -21 and -1 are skipped.
    for (int line = y + FRowHeight - 1; line < height; line += FRowHeight)
        if (line >= 0)
            p.drawLine(left, line, right - 1, line);
    int x = left;
    for (const TListViewColumn& col : displayColumns()) {
        x += col.width;
        p.drawLine(x - 1, 0, x - 1, height - 1);
    }
}

// ---------------------------------------------------------------- header

TKVXDsgListViewHeader::TKVXDsgListViewHeader(TKVXDsgListView* listView)
    : QHeaderView(Qt::Horizontal, listView)
    , FListView(listView)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    // Qt would otherwise widen narrow columns to its own minimum size.
    setMinimumSectionSize(0);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QSize TKVXDsgListViewHeader::sizeHint() const
{
    const QFontMetrics fm(FListView->font());
    // A font height of 16 gives 24 pixels, one of 20 gives 28.
    return QSize(QHeaderView::sizeHint().width(), qMax(24, fm.height() + 8));
}

void TKVXDsgListViewHeader::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // Starts at -offset to scroll with the rows and ends at the viewport's right edge: offset 30
    // and width 400 give a rectangle from -30 that is 430 wide.
    const QRect r(-offset(), 0, viewport()->width() + offset(), viewport()->height());
    TKVXDsgListView::PaintHeader(p, r, FListView->look(), FListView->displayColumns());
}
