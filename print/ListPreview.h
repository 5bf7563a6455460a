#pragma once
#include "PrintCompose.h"

#include <QString>
#include <QStringList>

class QWidget;
class Settings;
struct Locations;
class TKVXDsgListView;

// A designer list view as the list form prints it: its header captions,
// column widths and alignments, and the texts of its rows.
TListPrintSource ListPrintSource(const TKVXDsgListView& list);

// Shows the print preview of a list view in portrait, with `lines` under the
// title of the first page (the stations list and the division tracker).
void PreviewListView(Settings& settings, const Locations& locations, QWidget* owner, const TKVXDsgListView* list,
                     const QString& title, const QStringList& lines);
