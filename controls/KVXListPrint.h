#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TKVXDsgListView;

// Prints a designer list view through the print preview's list form: the
// list's columns and rows under a title, with optional text lines under the
// title of the first page. The application installs the preview; until it
// has one, lists cannot be printed (HasListViewPrinter is false).
using TListViewPrinter =
    std::function<void(QWidget* owner, const TKVXDsgListView* list, const QString& title, const QStringList& lines)>;
void SetListViewPrinter(TListViewPrinter printer);
bool HasListViewPrinter();
// Does nothing without an installed printer.
void PrintListView(QWidget* owner, const TKVXDsgListView* list, const QString& title, const QStringList& lines);
