/*
 * Paints bar charts and heat maps from a ChartData with any QPainter. Paint draws the ground, the
 * title and the legend, then hands the rest of the area to paintBars or paintHeatMap. For bars,
 * layBars first fixes the plot, the value scale and the room per category, and the helpers that
 * draw lines, bars and labels all read that one layout. The painting functions take data, colours
 * and font from the state passed in; the widget builds that state from its own data and font for
 * paintEvent and Render.
 */
#include "TKVXChart.h"

#include "KVXLook.h"

#include <QAccessible>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kGap = 6; // between captions, axes and the plot

// How many category labels fit: every `step`-th is drawn.
int labelStep(const QFontMetrics& fm, const QStringList& labels, int room, bool across)
{
    // The answer is at least 1 on every path, since callers use it as a divisor and as a loop
    // increment.
    if (labels.isEmpty() || room <= 0)
        return 1;
    int widest = 0;
    for (const QString& l : labels)
        widest = std::max(widest, across ? fm.horizontalAdvance(l) + kGap : fm.height());
    // 120 labels in 600 pixels, the widest taking 50 with its gap: 12 fit, so every 10th is drawn.
    // Labels written below each other count by their height instead of their width.
    const int fit = std::max(1, room / std::max(1, widest));
    return std::max(1, int(std::ceil(double(labels.size()) / fit)));
}

// One colour for one meaning on every page: confirmed contacts are always
// green, unconfirmed ones always orange, all contacts and DX blue.
QColor seriesColor(const ChartData& d, int series)
{
    // The key is the series name, so renaming a series can change its colour. "bestätigt" gets
    // colour 2 even as the first series; a name not listed here falls back to its own index.
    static const QHash<QString, int> kMeaning{
        {QStringLiteral("Verbindungen"), 0},     {QStringLiteral("DX"), 0},
        {QStringLiteral("Entfernung in km"), 0}, {QStringLiteral("unbestätigt"), 1},
        {QStringLiteral("bestätigt"), 2},        {QStringLiteral("Mittel über 12 Monate"), 3},
        {QStringLiteral("übrige"), 4},
    };
    return KVXLook::ChartSeriesColor(kMeaning.value(d.series.value(series), series));
}

// Months "MM.yyyy" along the axis are labelled by their years when not
// every month fits.
bool isMonthAxis(const QStringList& categories)
{
    static const QRegularExpression month(QStringLiteral("^\\d{2}\\.\\d{4}$"));
    // One category of another form is enough for false. The test for an empty list is needed
    // because all_of answers true for one.
    return !categories.isEmpty() && std::all_of(categories.begin(), categories.end(),
                                                [](const QString& c) { return month.match(c).hasMatch(); });
}

// Works from the right edge to the left, starting with the last series, so that the entries end at
// the edge and still read in series order.
void drawLegend(QPainter& p, const QRect& r, const TKVXChart::TPaintState& s, const QFontMetrics& fm)
{
    const ChartData& d = s.Data;
    int x = r.right();
    const int box = fm.height() - 4;
    for (int i = int(d.series.size()) - 1; i >= 0; --i) {
        const QString& name = d.series.at(i);
        const int w = fm.horizontalAdvance(name);
        x -= w;
        p.setPen(s.Text);
        p.drawText(QRect(x, r.top(), w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        x -= box + 4;
        const QRect swatch(x, r.top() + 2, box, box);
        // The line series gets a short line as its sample, like the one drawn over the bars; the
        // others get a filled box.
        if (i == d.lineSeries) {
            p.setPen(QPen(seriesColor(d, i), 2));
            p.drawLine(swatch.left(), swatch.center().y(), swatch.right(), swatch.center().y());
        } else {
            p.fillRect(swatch, seriesColor(d, i));
        }
        x -= 3 * kGap;
    }
}

// Where a bar chart's parts go: the plot inside the axis labels, the value
// scale and the room of one category.
struct BarLayout {
    QRect plot;
    double step = 1;
    double top = 1;
    // Pixels per category along the category axis. It stays fractional, and positions are computed
    // as c * slot, so that rounding does not add up over many categories.
    double slot = 1;
    int valueRoom = 1;
    // Distance from the zero line: with a top of 100 and 200 pixels of room, 25 lies 50 pixels
    // away.
    double toPixels(double v) const { return v / top * valueRoom; }
};

bool layBars(const QRect& area, const ChartData& d, const QFontMetrics& fm, BarLayout& l)
{
    const int n = int(d.categories.size());
    // At least 1, so that a chart of zeros still gets a scale and toPixels never divides by zero.
    const double max = std::max(1.0, d.maxValue());
    l.step = TKVXChart::NiceStep(max, 5);
    // The scale ends on a full step: a maximum of 87 gives a step of 20 and a top of 100.
    l.top = std::ceil(max / l.step) * l.step;
    // One decimal is enough: the maximum is at least 1 and shared among 5 lines, so the step does
    // not go below 0.2.
    const QString topLabel = ChartNumber(l.top, l.step < 1 ? 1 : 0);
    if (d.horizontal) {
        int widest = 0;
        for (const QString& c : d.categories)
            widest = std::max(widest, fm.horizontalAdvance(c));
        // The names stand whole: the column is as wide as the longest one,
        // as long as the bars keep two fifths of the width.
        widest = std::min(widest, area.width() * 3 / 5);
        // The top value's number is centred on the right edge of the plot, so half of its width is
        // kept free there. In the upright case below, half a line height is kept free at the top
        // for the same reason.
        l.plot = area.adjusted(widest + kGap, 0, -fm.horizontalAdvance(topLabel) / 2, -fm.height() - kGap);
    } else {
        l.plot = area.adjusted(fm.horizontalAdvance(topLabel) + kGap, fm.height() / 2, 0, -fm.height() - kGap);
    }
    // On false the caller draws no part of the chart. The test also keeps the division by n below
    // from meeting zero.
    if (l.plot.width() < 10 || l.plot.height() < 10 || n == 0)
        return false;
    l.valueRoom = d.horizontal ? l.plot.width() : l.plot.height();
    l.slot = double(d.horizontal ? l.plot.height() : l.plot.width()) / n;
    return true;
}

// Value lines and their numbers.
void drawValueLines(QPainter& p, const QRect& area, const TKVXChart::TPaintState& s, const QFontMetrics& fm,
                    const BarLayout& l)
{
    const QRect& plot = l.plot;
    // The half step of tolerance keeps the top line: repeated adding of a step such as 0.2 can end
    // slightly above l.top.
    for (double v = 0; v <= l.top + l.step / 2; v += l.step) {
        const int at = int(std::lround(l.toPixels(v)));
        const QString label = ChartNumber(v, l.step < 1 ? 1 : 0);
        p.setPen(s.GridLine);
        if (s.Data.horizontal) {
            p.drawLine(plot.left() + at, plot.top(), plot.left() + at, plot.bottom());
            p.setPen(s.Text);
            p.drawText(QRect(plot.left() + at - 50, plot.bottom() + kGap, 100, fm.height()), Qt::AlignHCenter, label);
        } else {
            p.drawLine(plot.left(), plot.bottom() - at, plot.right(), plot.bottom() - at);
            p.setPen(s.Text);
            p.drawText(
                QRect(area.left(), plot.bottom() - at - fm.height() / 2, plot.left() - area.left() - kGap, fm.height()),
                Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }
}

// The bars of one category, side by side or stacked.
void drawCategoryBars(QPainter& p, const ChartData& d, const BarLayout& l, int c)
{
    // The line series takes no room among the bars, so the band is divided by the remaining series
    // only.
    const int barSeries = int(d.series.size()) - (d.lineSeries >= 0 ? 1 : 0);
    const bool stacked = d.kind == ChartKind::Stacked;
    // A fifth of the slot stays empty between categories, but slots of 6 pixels or less are filled
    // whole. Two series side by side in a slot of 50 get a band of 40 and 20 each; in category 1
    // they start at 55 and 75.
    const double band = l.slot * (l.slot > 6 ? 0.8 : 1.0);
    const double width = stacked || barSeries <= 1 ? band : band / barSeries;
    const double start = c * l.slot + (l.slot - band) / 2;
    double base = 0;
    int place = 0;
    for (int sIdx = 0; sIdx < int(d.series.size()); ++sIdx) {
        if (sIdx == d.lineSeries)
            continue;
        // Negative values count as 0, so no bar reaches past the axis and no stacked part lowers
        // the next one.
        const double v = std::max(0.0, d.value(sIdx, c));
        const double from = stacked ? base : 0;
        const double offset = stacked ? 0 : width * place;
        // Whole pixels on both axes, so that stacked parts meet without a
        // gap and equal values are equally long.
        const int v0 = int(std::lround(l.toPixels(from)));
        // The ends are rounded, not the length: two parts of 10.4 pixels run from 0 to 10 and from
        // 10 to 21, the second starting exactly where the first ends.
        const int v1 = int(std::lround(l.toPixels(from + v)));
        const int c0 = int(std::lround(start + offset));
        const int c1 = c0 + std::max(1, int(std::lround(width)));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bar from 0 then
        // stands on the last row of the plot, just above the axis line.
        const QRect bar = d.horizontal ? QRect(l.plot.left() + v0, l.plot.top() + c0, v1 - v0, c1 - c0)
                                       : QRect(l.plot.left() + c0, l.plot.bottom() + 1 - v1, c1 - c0, v1 - v0);
        p.fillRect(bar, seriesColor(d, sIdx));
        base += v;
        // Counts drawn bars, not series, so a line series in the middle leaves no hole.
        ++place;
    }
}

// A month axis: the year at its first month, as many years apart as fit.
void drawYearLabel(QPainter& p, const TKVXChart::TPaintState& s, const QFontMetrics& fm, const BarLayout& l, int c)
{
    const QString& cat = s.Data.categories.at(c);
    const int year = cat.mid(3).toInt();
    // With 36 pixels needed for a label and a slot of 1, a year has 12 pixels, so the labels stand
    // 3 years apart. The years divisible by 3 are taken, such as 2001 and 2004, wherever the data
    // begins.
    const int yearsApart =
        std::max(1, int(std::ceil((fm.horizontalAdvance(QStringLiteral("2000")) + kGap) / std::max(1.0, 12 * l.slot))));
    if ((c != 0 && !cat.startsWith(QStringLiteral("01."))) || year % yearsApart != 0)
        return;
    p.setPen(s.Text);
    const int at = l.plot.left() + int(c * l.slot);
    p.drawLine(at, l.plot.bottom() + 1, at, l.plot.bottom() + kGap / 2);
    p.drawText(QRect(at + 2, l.plot.bottom() + kGap, 60, fm.height()), Qt::AlignLeft, cat.mid(3));
}

// A category's name: left of its bar in a list of names, under it otherwise.
void drawCategoryLabel(QPainter& p, const QRect& area, const TKVXChart::TPaintState& s, const QFontMetrics& fm,
                       const QFont& nameFont, const BarLayout& l, int c)
{
    p.setPen(s.Text);
    if (s.Data.horizontal) {
        const QRect label(area.left(), l.plot.top() + int(c * l.slot), l.plot.left() - area.left() - kGap,
                          std::max(int(l.slot), 1));
        p.save();
        p.setFont(nameFont);
        // Names are cut with an ellipsis where the column was held to three fifths of the width.
        // They must be measured in nameFont, which can be smaller than the font fm describes.
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                   QFontMetrics(nameFont).elidedText(s.Data.categories.at(c), Qt::ElideRight, label.width()));
        p.restore();
    } else {
        const int centre = l.plot.left() + int(c * l.slot + l.slot / 2);
        p.drawText(QRect(centre - 60, l.plot.bottom() + kGap, 120, fm.height()), Qt::AlignHCenter,
                   s.Data.categories.at(c));
    }
}

// The line series (the running mean) over the bars.
void drawLineSeries(QPainter& p, const ChartData& d, const BarLayout& l)
{
    QPainterPath path;
    for (int c = 0; c < int(d.categories.size()); ++c) {
        // Each point lies in the middle of its slot and uses the same scale and zero line as the
        // bars, so both can be read against the same value lines.
        const QPointF pt(l.plot.left() + c * l.slot + l.slot / 2,
                         l.plot.bottom() + 1 - l.toPixels(d.value(d.lineSeries, c)));
        c == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    p.save();
    // Smoothing is kept inside save and restore; it is meant for the slanted line only, and the
    // axis drawn afterwards stays sharp.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(seriesColor(d, d.lineSeries), 2));
    p.drawPath(path);
    p.restore();
}

// The order decides what covers what: value lines first, bars over them, then the line series and
// last the axis. Labels are drawn along with the bars but lie outside the plot.
void paintBars(QPainter& p, const QRect& area, const TKVXChart::TPaintState& s, const QFontMetrics& fm)
{
    const ChartData& d = s.Data;
    BarLayout l;
    if (!layBars(area, d, fm, l))
        return;
    drawValueLines(p, area, s, fm, l);
    int labels = labelStep(fm, d.categories, d.horizontal ? l.plot.height() : l.plot.width(), !d.horizontal);
    // Every bar of a list of names keeps its name, in a smaller type where
    // the bars are narrow.
    QFont nameFont = s.Font;
    if (d.horizontal && labels > 1) {
        // Never larger than the chart's own type, which the name column is measured in.
        const int own = s.Font.pixelSize() > 0 ? s.Font.pixelSize() : fm.height();
        nameFont.setPixelSize(std::max(7, std::min(own, int(l.slot))));
        labels = 1;
    }
    // Years replace the month names only when those do not all fit; otherwise each month keeps its
    // full label.
    const bool years = !d.horizontal && labels > 1 && isMonthAxis(d.categories);
    for (int c = 0; c < int(d.categories.size()); ++c) {
        drawCategoryBars(p, d, l, c);
        if (years)
            drawYearLabel(p, s, fm, l, c);
        else if (c % labels == 0)
            drawCategoryLabel(p, area, s, fm, nameFont, l, c);
    }
    if (d.lineSeries >= 0 && !d.horizontal)
        drawLineSeries(p, d, l);
    p.setPen(s.Text);
    // The axis just outside the bars, so that it hides none of them.
    if (d.horizontal)
        p.drawLine(l.plot.left() - 1, l.plot.top(), l.plot.left() - 1, l.plot.bottom());
    else
        p.drawLine(l.plot.left(), l.plot.bottom() + 1, l.plot.right(), l.plot.bottom() + 1);
}

// Each series is a row and each category a column. Nothing is drawn when a cell would be narrower
// or lower than one pixel.
void paintHeatMap(QPainter& p, const QRect& area, const TKVXChart::TPaintState& s, const QFontMetrics& fm)
{
    const ChartData& d = s.Data;
    const int cols = int(d.categories.size());
    const int rows = int(d.series.size());
    if (cols == 0 || rows == 0)
        return;
    int widest = 0;
    for (const QString& r : d.series)
        widest = std::max(widest, fm.horizontalAdvance(r));
    const double max = d.maxValue();
    const QString maxLabel = ChartNumber(max, d.decimals);
    // 14 is the width of the colour ramp and must match the rectangle built for it further down.
    const int legendWidth =
        14 + kGap + std::max(fm.horizontalAdvance(maxLabel), fm.horizontalAdvance(QStringLiteral("0")));
    const QRect plot = area.adjusted(widest + kGap, 0, -legendWidth - 2 * kGap, -fm.height() - kGap);
    if (plot.width() < cols || plot.height() < rows)
        return;
    const double cw = double(plot.width()) / cols;
    const double ch = double(plot.height()) / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const double v = d.value(r, c);
            const QRectF cell(plot.left() + c * cw, plot.top() + r * ch, cw, ch);
            // Colours are relative to the largest cell; the guard avoids dividing by zero when
            // there is none above 0. The pixel taken off right and bottom lets the ground show as
            // a grid.
            p.fillRect(cell.adjusted(0, 0, -1, -1), KVXLook::HeatColor(max > 0 ? v / max : 0));
        }
        p.setPen(s.Text);
        p.drawText(QRect(area.left(), plot.top() + int(r * ch), widest, int(ch)), Qt::AlignRight | Qt::AlignVCenter,
                   d.series.at(r));
    }
    // The pen still has the text colour from the row names. Each drawn label may use the width of
    // all the columns up to the next one.
    const int labels = labelStep(fm, d.categories, plot.width(), true);
    for (int c = 0; c < cols; c += labels)
        p.drawText(QRect(plot.left() + int(c * cw), plot.bottom() + kGap, int(cw * labels), fm.height()), Qt::AlignLeft,
                   d.categories.at(c));
    // The legend: the ramp from 0 at the bottom to the largest cell at the top.
    const QRect ramp(plot.right() + 2 * kGap, plot.top(), 14, plot.height());
    // Dividing by height - 1 makes the last row reach exactly 1: at 101 rows, y runs from 0 to
    // 100. A ramp of one row would divide by zero, hence the test.
    for (int y = 0; y < ramp.height(); ++y)
        p.fillRect(QRect(ramp.left(), ramp.bottom() - y, ramp.width(), 1),
                   KVXLook::HeatColor(ramp.height() > 1 ? double(y) / (ramp.height() - 1) : 0));
    p.setPen(s.GridLine);
    p.drawRect(ramp.adjusted(0, 0, -1, -1));
    p.setPen(s.Text);
    p.drawText(QRect(ramp.right() + kGap, ramp.top(), legendWidth, fm.height()), Qt::AlignLeft, maxLabel);
    p.drawText(QRect(ramp.right() + kGap, ramp.bottom() - fm.height(), legendWidth, fm.height()), Qt::AlignLeft,
               QStringLiteral("0"));
}
} // namespace

QColor TKVXChart::SeriesColor(const ChartData& data, int series)
{
    return seriesColor(data, series);
}

// Rounds max / lines up to the next 1, 2 or 5 times a power of ten, so the steps up to max do not
// exceed `lines`. For 340 and 5 the raw step is 68 and the power 10; 10, 20 and 50 are too small,
// which leaves 100 from the last return.
double TKVXChart::NiceStep(double max, int lines)
{
    // The logarithm below needs a positive value.
    if (max <= 0 || lines <= 0)
        return 1;
    const double raw = max / lines;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0})
        if (raw <= f * power)
            return f * power;
    return 10 * power;
}

TKVXChart::TPaintState TKVXChart::DefaultState(const ChartData& data, const QFont& font)
{
    const QPalette pal = KVXLook::Palette();
    // The values follow the field order of TPaintState. Ground, Text and GridLine have the same
    // type, so a swap would compile unnoticed.
    return {data, pal.color(QPalette::Base), pal.color(QPalette::Text), QColor(0xD0, 0xD0, 0xD0), font};
}

void TKVXChart::Paint(QPainter& p, const QRect& r, const TPaintState& s)
{
    // Paired with the restore at the end: the caller gets its painter back with its own pen and
    // font.
    p.save();
    p.fillRect(r, s.Ground);
    p.setFont(s.Font);
    const QFontMetrics fm(s.Font);
    QRect area = r.adjusted(8, 8, -8, -8);
    const ChartData& d = s.Data;
    if (!d.title.isEmpty()) {
        QFont bold = s.Font;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(s.Text);
        p.drawText(QRect(area.left(), area.top(), area.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   d.title);
        p.setFont(s.Font);
        // The legend shares the title's line and is drawn only together with a title. A heat map
        // brings its own colour scale, and a single series needs no key.
        if (d.kind != ChartKind::HeatMap && d.series.size() > 1)
            drawLegend(p, QRect(area.left(), area.top(), area.width(), fm.height()), s, fm);
        area.setTop(area.top() + fm.height() + 2 * kGap);
    }
    if (d.categories.isEmpty()) {
        p.setPen(s.Text);
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Keine Verbindungen"));
    } else if (d.kind == ChartKind::HeatMap) {
        paintHeatMap(p, area, s, fm);
    } else {
        paintBars(p, area, s, fm);
    }
    p.restore();
}

TKVXChart::TKVXChart(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background for this widget then. This relies on Paint filling the
    // whole rectangle first; without that fill, old pixels would remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TKVXChart::SetData(const ChartData& data)
{
    m_data = data;
    update();
    // Sent after m_data is replaced, so that a screen reader asking again gets the new table.
    QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
    emit DataChanged();
}

TKVXChart::TPaintState TKVXChart::PaintState() const
{
    return DefaultState(m_data, font());
}

QImage TKVXChart::Render(const QSize& size) const
{
    // A new QImage holds undefined pixels; the ground fill in Paint covers all of them.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    Paint(p, QRect(QPoint(0, 0), size), PaintState());
    return image;
}

void TKVXChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p, rect(), PaintState());
    // Drawn here and not in Paint, so that rendered pictures carry no focus frame.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
