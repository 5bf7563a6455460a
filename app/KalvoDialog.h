#pragma once
#include <QDialog>

class QLabel;

// A group heading in "Roboto" 16 px, #1663A7, with a 1-px line of the same
// colour below it across the dialog.
QLabel* AddHeading(QDialog* dialog, const char* name, const QString& text, int y);
