#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What a chart shows, as plain values: the chart control paints it, the
// screen reader reads it as a table, the print and the CSV file list it.

enum class ChartKind {
    Bars,    // one bar per category and series, side by side
    Stacked, // the series of a category stacked on one bar
    HeatMap, // a cell per row and category, its colour the value
};

struct ChartData {
    ChartKind kind = ChartKind::Bars;
    QString title;
    QStringList categories; // along the category axis; the heat map's columns
    QStringList series;     // the bars' series; the heat map's rows
    // values[series][category]; for the heat map values[row][column].
    QList<QList<double>> values;
    // A series drawn as a line over the bars instead of a bar (a running
    // mean), -1 for none. It does not stack.
    int lineSeries = -1;
    bool horizontal = false; // bars grow to the right, categories downwards
    QString categoryCaption; // the table's first column ("Monat", "Kanal")
    QString valueCaption;    // what the numbers count ("Verbindungen", "km")
    int decimals = 0;        // places shown after the point

    // The largest value along the value axis: the highest stack for stacked
    // bars (without the line), the largest cell of the heat map.
    double maxValue() const;
    double value(int series, int category) const;
};

// The chart's numbers as a table: a header row, then one row per category
// with its caption and each series' value (for the heat map one row per
// map row, a column per category). Screen readers, CSV and print read this.
QList<QStringList> ChartTable(const ChartData& chart);
// A number as the chart's table shows it: German digits, `decimals` places.
QString ChartNumber(double value, int decimals);
