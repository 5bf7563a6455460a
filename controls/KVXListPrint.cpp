/*
 * Keeps the one installed list printer in a function-local static and passes print requests on,
 * ignoring them without a printer or a list.
 */
#include "KVXListPrint.h"

namespace {
TListViewPrinter& Printer()
{
    static TListViewPrinter printer;
    return printer;
}
} // namespace

void SetListViewPrinter(TListViewPrinter printer)
{
    Printer() = std::move(printer);
}

bool HasListViewPrinter()
{
    return bool(Printer());
}

void PrintListView(QWidget* owner, const TKVXDsgListView* list, const QString& title, const QStringList& lines)
{
    if (Printer() && list)
        Printer()(owner, list, title, lines);
}
