#pragma once
#include <QDialog>

class QLabel;

// Pieces the main window's small dialogs share: a fixed dialog frame centred
// on the screen, window colour #F0F0F0 and "Roboto" 13 pixels.
void SetupFixedDialog(QDialog* dialog, const QString& caption, const QSize& clientSize);
// A group heading in "Roboto" 16 px, #1663A7, with a 1-px line of the same
// colour below it across the dialog.
QLabel* AddHeading(QDialog* dialog, const char* name, const QString& text, int y);
