#pragma once
#include <QAccessible>
#include <QString>

class QWidget;
class TKVXDsgStringGrid;

// What screen readers see of the component library's own controls: the
// flat buttons and check boxes, the picture buttons, the ribbon tabs and
// the designer grid (a table with its titles as column headers). Combo
// boxes are named by their labels, not by the item shown.
//
// Installed once at start-up, before any window is shown.
void InstallAccessibleFactories();

namespace KVXAccessible {
// Widgets of that class are buttons to screen readers: a picture that acts
// on a click and on Space (the editor's flag). Their name is their
// accessible name; the press action sends them Space. Registered before
// the first such widget is named.
void RegisterPressable(const char* className);
// The role screen readers get for that widget, where its class says
// nothing (a painted page, a scrolled picture). Set before its accessible
// name: naming a widget makes its interface.
void SetRole(QWidget* widget, QAccessible::Role role);
// The name a label gives its field: the text without its mnemonic mark and
// trailing colon ("&Zeitraum:" -> "Zeitraum").
QString LabelName(const QString& labelText);
// The grid's cell text as read aloud: a two-line cell "a|b" is "a, b"; a
// line that is only the mark "X" reads as the line of the column title
// ("X|" under "DX|QSL" is "DX", "|X" is "QSL", "X|X" is "DX, QSL").
QString SpokenCellText(const QString& cellText, const QString& columnTitle = QString());
// The grid tells screen readers that its rows were loaded again, and that
// its current row changed.
void GridReloaded(TKVXDsgStringGrid* grid);
void GridRowChanged(TKVXDsgStringGrid* grid);
} // namespace KVXAccessible
