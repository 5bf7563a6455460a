#pragma once

class QAccessibleInterface;
class TKVXChart;

// The chart as screen readers see it: a table of its numbers (ChartTable),
// the first row its column headers. Made by the controls' factory.
QAccessibleInterface* NewChartAccessible(TKVXChart* chart);
