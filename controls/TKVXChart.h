#pragma once
#include "ChartData.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// A chart of the program's own drawing: bars (side by side or stacked,
// upright or lying), a line over them, and a heat map with its colour
// legend. Widget, gallery, print and tests all paint through Paint, so
// they show the same picture. Screen readers get the numbers as a table
// (ChartTable).
//
//   auto* chart = new TKVXChart(this);
//   chart->setObjectName(QStringLiteral("Chart_Monate"));
//   chart->SetData(data);
class TKVXChart : public QWidget {
    Q_OBJECT
public:
    struct TPaintState {
        ChartData Data;
        QColor Ground;   // behind everything
        QColor Text;     // captions and axis labels
        QColor GridLine; // the value lines
        QFont Font;
    };
    // The state for `data` in the program's colours and that font.
    static TPaintState DefaultState(const ChartData& data, const QFont& font);
    static void Paint(QPainter& p, const QRect& r, const TPaintState& s);
    // A step for the value lines: 1, 2 or 5 times a power of ten, giving
    // about `lines` lines up to `max`.
    static double NiceStep(double max, int lines);
    // The colour of a series: one colour for one meaning on every chart
    // ("bestätigt" green, "unbestätigt" orange, all contacts blue).
    static QColor SeriesColor(const ChartData& data, int series);

    explicit TKVXChart(QWidget* parent = nullptr);

    const ChartData& Data() const { return m_data; }
    void SetData(const ChartData& data);
    // The picture at that size, as painted (clipboard, PNG).
    QImage Render(const QSize& size) const;
    TPaintState PaintState() const;

    QSize sizeHint() const override { return {520, 360}; }
    QSize minimumSizeHint() const override { return {240, 160}; }

signals:
    void DataChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartData m_data;
};
