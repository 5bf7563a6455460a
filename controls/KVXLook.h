#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <QString>

class QComboBox;
class QDialog;
class QLabel;
class QWidget;
class QRect;
class TKVXDsgListView;
class TVistaQuadButton;

// Colours, fonts and the dialog frame that the windows outside the main
// window share (the feature folders cannot reach the main window's own).
namespace KVXLook {
QColor WindowColor();      // #F0F0F0
QColor TitleColor();       // #1663A7
QFont Font(int pixelSize); // "Roboto"

// The colours of every surface the program paints and of the texts on
// them: light grounds with dark texts, all roles of all groups set. The
// application uses it whatever the desktop's theme says, so that a dark
// theme never puts its light texts on the light panels the windows paint
// themselves (nor dark panels around them).
QPalette Palette();

// The charts' colours: one per series (the first is the title blue, the
// second the DX orange), and the heat map's ramp from a pale ground (t = 0)
// to a deep red (t = 1). All are dark or strong enough for black texts
// beside them on the program's light grounds.
QColor ChartSeriesColor(int series);
QColor HeatColor(double t);

// A fixed dialog frame of that client size, centred on the screen, in the
// window colour with "Roboto" 13 px.
void SetupDialog(QDialog* dialog, const QString& caption, const QSize& clientSize);
// A flat blue dialog button at a place, with an optional hint.
TVistaQuadButton* FlatButton(QWidget* parent, const char* name, const QString& caption, const QRect& r,
                             const QString& hint = QString());
// F1 anywhere in the button's window presses the help button, as in the
// main window.
void AddHelpKey(TVistaQuadButton* helpButton);
// F1 anywhere in a window without a help button opens its help section.
void AddHelpKey(QWidget* window, int helpContext);
// A plain label at a place.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width = -1);
// The blue band at the top of a list dialog ("Label_Title"): the text as it
// is, white "Roboto" 16 px on #1663A7, vertically centred.
QLabel* AddTitleBand(QWidget* parent, const QString& text, int width, int height);
// The look of the dialogs' lists: row numbers, no bold selection, the
// Windows 10 preset with the list dialogs' colours and a light frame.
void SetDialogListLook(TKVXDsgListView* list);
// Lets the open list of a drop-down list be at least as wide as its
// longest item (call again after changing the items).
void FitPopupWidth(QComboBox* box);
// A map pin outline of that size in a colour, on a transparent ground
// (the coordinates buttons).
QImage MapPinIcon(int size, const QColor& color);
} // namespace KVXLook
