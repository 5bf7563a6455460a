/*
 * Copies a list view's captions, column layout and row texts into a plain print source, then opens
 * the print preview on that copy instead of on the widget.
 */
#include "ListPreview.h"

#include "TDLG_Preview.h"
#include "TKVXDsgListView.h"

TListPrintSource ListPrintSource(const TKVXDsgListView& list)
{
    TListPrintSource source;
    for (int c = 0; c < list.columnCount(); ++c)
        source.columns << TPrintColumn{list.headerItem()->text(c), list.columnWidth(c), list.columnAlignment(c)};
    source.rows.reserve(list.itemCount());
    for (int i = 0; i < list.itemCount(); ++i) {
        QStringList row;
        row.reserve(list.columnCount());
        for (int c = 0; c < list.columnCount(); ++c)
            row << list.item(i)->text(c);
        source.rows << row;
    }
    return source;
}

void PreviewListView(Settings& settings, const Locations& locations, QWidget* owner, const TKVXDsgListView* list,
                     const QString& title, const QStringList& lines)
{
    if (!list)
        return;
    const TListPrintSource source = ListPrintSource(*list);
    // The preview receives the addresses of source and lines, so both have to live until exec()
    // returns; an empty list of lines is passed as a null pointer.
    TDLG_Preview preview(settings, locations, &source, title, lines.isEmpty() ? nullptr : &lines, QPageLayout::Portrait,
                         owner);
    preview.exec();
}
