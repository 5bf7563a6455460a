/*
 * Answers numeric questions about a chart: a single value, the top of the value axis, and the
 * whole chart as a text table. The table and the stacked maximum read through value(), so a short
 * or absent row counts as 0. ChartTable turns the series-by-category storage into category rows,
 * except for the heat map, which keeps its orientation.
 */
#include "ChartData.h"

#include <QLocale>
#include <algorithm>

double ChartData::value(int s, int c) const
{
    if (s < 0 || s >= values.size() || c < 0 || c >= values.at(s).size())
        return 0;
    return values.at(s).at(c);
}

double ChartData::maxValue() const
{
    // Starting at 0 keeps the result from going negative; a chart without values yields 0.
    double m = 0;
    if (kind == ChartKind::Stacked) {
        for (int c = 0; c < categories.size(); ++c) {
            double sum = 0;
            for (int s = 0; s < values.size(); ++s)
                if (s != lineSeries)
                    sum += std::max(0.0, value(s, c));
            m = std::max(m, sum);
        }
        for (int c = 0; lineSeries >= 0 && c < categories.size(); ++c)
            m = std::max(m, value(lineSeries, c));
        return m;
    }
    for (const QList<double>& row : values)
        for (double v : row)
            m = std::max(m, v);
    return m;
}

QString ChartNumber(double value, int decimals)
{
    return QLocale(QLocale::German).toString(value, 'f', decimals);
}

QList<QStringList> ChartTable(const ChartData& chart)
{
    QList<QStringList> table;
    if (chart.kind == ChartKind::HeatMap) {
        table << (QStringList{chart.categoryCaption} + chart.categories);
        for (int r = 0; r < chart.series.size(); ++r) {
            QStringList row{chart.series.at(r)};
            for (int c = 0; c < chart.categories.size(); ++c)
                row << ChartNumber(chart.value(r, c), chart.decimals);
            table << row;
        }
        return table;
    }
    table << (QStringList{chart.categoryCaption} + chart.series);
    for (int c = 0; c < chart.categories.size(); ++c) {
        QStringList row{chart.categories.at(c)};
        // The line series is shown with one decimal place whatever `decimals` says.
        for (int s = 0; s < chart.series.size(); ++s)
            row << ChartNumber(chart.value(s, c), s == chart.lineSeries ? 1 : chart.decimals);
        table << row;
    }
    return table;
}
