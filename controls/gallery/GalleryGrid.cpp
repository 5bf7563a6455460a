// Gallery section: the designer string grid as the overview sets it up, with
// and without the focus, and the designer list box.
#include "Gallery.h"

#include "TKVXDsgListBox.h"
#include "TKVXDsgStringGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Gives both grids identical settings and contents, so that any difference between them in the
// picture comes from the focus.
void setUpOverview(TKVXDsgStringGrid* g)
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(13);
    g->setFont(f);
    g->setBorderColor(QColor(0xAD, 0xAE, 0xB0));
    g->setListViewStyle(TDSGStyle::dsWindows10);
    TListViewColors* c = g->listViewColors();
    c->setHeaderColors(QColor(0xF0, 0xF0, 0xF0));
    c->setBarColors(Qt::white);
    c->setBarSelected(QColor(0xE1, 0xE1, 0xE1));
    c->setBarFocused(QColor(0xCC, 0xE6, 0xF7));
    c->setLineColor(QColor(0xD4, 0xD4, 0xD4));
    c->setLineFocused(QColor(0xAD, 0xAE, 0xB0));
    c->setModsColors(QColor(0xEC, 0xF5, 0xFC));
    g->setGridLineColor(QColor(0xD4, 0xD4, 0xD4));
    g->setDrawMods(true);
    g->setColCount(6);
    g->setRowCount(7);
    g->setDefaultRowHeight(34);
    // One width and one title per column, for the six columns set above; row 0 takes the titles,
    // which leaves rows 1 to 6 for data.
    const int widths[] = {30, 80, 70, 60, 120, 50};
    const char* titles[] = {"Nr", "Datum|Zeit", "Kanal|Frequenz", "Mode|Dauer", "Station|Operator", "DX|QSL"};
    for (int c2 = 0; c2 < 6; ++c2) {
        g->setColWidths(c2, widths[c2]);
        g->setCells(c2, 0, QString::fromUtf8(titles[c2]));
    }
    // Column numbers count from 0: "Nr" goes right, while channel, mode and "DX|QSL" are centred.
    g->SetAlignColsRight({0});
    g->SetAlignColsCenter({2, 3, 5});
    g->SetCheckCols({5});
    const char* stations[] = {"Alpha 1|Uwe", "Bravo 7|Jörg", "Delta 3|Anna", "Echo 9|Kai", "Fox 2|Ute", "Golf 5|Timo"};
    // The texts are built for one-digit rows. Row 3 gives "03.05.2024|13:30", "12|27,35" and
    // "FM|00:13", and its station is stations[2], "Delta 3|Anna". Rows 3 and 6 get the "x" in the
    // check column.
    for (int r = 1; r < 7; ++r) {
        g->setCells(0, r, QString::number(r));
        g->setCells(1, r, QStringLiteral("0%1.05.2024|1%2:30").arg(r).arg(r));
        g->setCells(2, r, QStringLiteral("%1|27,%2").arg(r * 4).arg(r * 10 + 5));
        g->setCells(3, r, QStringLiteral("FM|00:1%1").arg(r));
        g->setCells(4, r, QString::fromUtf8(stations[r - 1]));
        g->setCells(5, r, r % 3 == 0 ? QStringLiteral("x") : QString());
    }
    g->setRow(3);
}

QImage render()
{
    // The window lives on the stack and the controls on the heap. Adding the layouts to the
    // window's layout makes the controls its children, so they are deleted with it on return.
    QWidget window;
    // Lets show() run layout and focus handling as usual without a window appearing on the screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QHBoxLayout(&window);
    auto* column = new QVBoxLayout;
    auto* focused = new TKVXDsgStringGrid;
    auto* unfocused = new TKVXDsgStringGrid;
    setUpOverview(focused);
    setUpOverview(unfocused);
    focused->setMinimumSize(440, 250);
    unfocused->setMinimumSize(440, 250);
    column->addWidget(new QLabel(QStringLiteral("Grid with the focus (DrawMods on, row 3 selected)")));
    column->addWidget(focused);
    column->addWidget(new QLabel(QStringLiteral("Grid without the focus")));
    column->addWidget(unfocused);
    layout->addLayout(column);

    auto* listColumn = new QVBoxLayout;
    auto* list = new TKVXDsgListBox;
    list->setListStyle(TDSGStyle::dsWindows10);
    list->setBorderColor(QColor(218, 218, 218));
    for (const char* name : {"Deutschland", "Österreich", "Schweiz", "Niederlande", "Belgien", "Dänemark"})
        list->addItem(QString::fromUtf8(name));
    // Rows count from 0, so this selects "Schweiz", which the label above the list calls item 2.
    list->setCurrentRow(2);
    list->setFixedSize(200, 140);
    auto* owner = new TKVXDsgListBox;
    owner->setItemHeight(24);
    // The owner's drawing must paint the background itself, selected or not. In a 24-pixel item
    // the 16-pixel swatch leaves 4 pixels above and below; the text starts at 40, 4 pixels right
    // of it. Odd rows get a red swatch, so "Italien" is red and the other two are blue.
    owner->setOnDrawItem([owner](QPainter& p, int index, const QRect& r, TListItemState s) {
        p.fillRect(r, s.selected ? QColor(218, 218, 218) : QColor(Qt::white));
        p.fillRect(QRect(4, r.top() + 4, 32, 16), index % 2 ? QColor(0xCC, 0, 0) : QColor(0, 0x55, 0xA4));
        p.drawText(40, r.top() + 4 + p.fontMetrics().ascent(), owner->item(index)->text());
    });
    for (const char* name : {"Frankreich", "Italien", "Polen"})
        owner->addItem(QString::fromUtf8(name));
    owner->setCurrentRow(1);
    owner->setFixedSize(200, 90);
    listColumn->addWidget(new QLabel(QStringLiteral("List box (item 2 selected, no focus)")));
    listColumn->addWidget(list);
    listColumn->addWidget(new QLabel(QStringLiteral("List box with the owner's item drawing")));
    listColumn->addWidget(owner);
    listColumn->addStretch();
    layout->addLayout(listColumn);
    auto* edit = new QLineEdit;
    listColumn->addWidget(edit);

    // The order matters: a widget has the focus only in an active window, so the window is shown
    // and activated before setFocus. processEvents then delivers the pending layout and focus
    // events before the picture is taken.
    window.show();
    QApplication::setActiveWindow(&window);
    focused->setFocus();
    QApplication::processEvents();
    return window.grab().toImage();
}

GalleryRegistrar reg(QStringLiteral("Designer string grid and list box"), render);

} // namespace
