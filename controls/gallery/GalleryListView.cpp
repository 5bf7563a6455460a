// Gallery section: the designer list view as the stations list sets it up,
// with and without the focus, and with a header-like first column.
#include "Gallery.h"

#include "KVXLook.h"

#include "TKVXDsgListView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Fills a list with five stations; both lists get the same contents and the same selection, so
// they differ by focus alone.
void setUpStations(TKVXDsgListView* l)
{
    KVXLook::SetDialogListLook(l);
    // The widths add up to 30 + 110 + 50 + 110 + 50 = 350, which fits the fixed width of 360.
    l->setColumn(0, QString(), 30);
    l->setColumn(1, QStringLiteral("Station"), 110);
    l->setColumn(2, QStringLiteral("Kanal"), 50, Qt::AlignHCenter);
    l->setColumn(3, QStringLiteral("QTH"), 110);
    l->setColumn(4, QStringLiteral("Aktiv"), 50, Qt::AlignHCenter);
    const char* rows[][3] = {{"DL Adler", "12", "Bonn"},
                             {"Bravo 7", "3", "Köln"},
                             {"Charlie", "40", "Essen"},
                             {"Delta Fox", "7", "Aachen"},
                             {"Echo 12", "19", "Siegburg"}};
    // The first column's text stays empty; the four strings follow the order Station, Kanal, QTH,
    // Aktiv. i % 3 == 1 holds for 1 and 4, so "Bravo 7" and "Echo 12" have no "X".
    for (int i = 0; i < 5; ++i)
        l->AddItem(QString(), {QString::fromUtf8(rows[i][0]), QLatin1String(rows[i][1]), QString::fromUtf8(rows[i][2]),
                               i % 3 == 1 ? QString() : QStringLiteral("X")});
    // Counted from 0, so this is "Charlie", the row 3 of the label.
    l->selectIndex(2);
    l->setFixedSize(360, 150);
}

QImage render()
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    auto* focused = new TKVXDsgListView;
    auto* unfocused = new TKVXDsgListView;
    setUpStations(focused);
    setUpStations(unfocused);
    left->addWidget(new QLabel(QStringLiteral("List view with the focus (row numbers, row 3 selected)")));
    left->addWidget(focused);
    left->addWidget(new QLabel(QStringLiteral("Without the focus")));
    left->addWidget(unfocused);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    // The second sample covers settings that are switched on explicitly here: fixed first column,
    // check marks and centred captions.
    auto* fixed = new TKVXDsgListView;
    fixed->setListViewStyle(TDSGStyle::dsWindows7);
    fixed->setFixedCols(true);
    fixed->setCheckedOn(true);
    fixed->setColumn(0, QStringLiteral("Nr"), 40, Qt::AlignHCenter);
    fixed->setCenterCaption(true);
    fixed->setColumn(1, QStringLiteral("Name"), 120);
    fixed->setColumn(2, QStringLiteral("Wert"), 60, Qt::AlignRight);
    // Gives "Eintrag 1" to "Eintrag 4" with the values 25, 50, 75 and 100; the check at i == 1
    // lands on "Eintrag 2".
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem* it = fixed->AddItem(QString::number(i + 1),
                                             {QStringLiteral("Eintrag %1").arg(i + 1), QString::number((i + 1) * 25)});
        it->setCheckState(0, i == 1 ? Qt::Checked : Qt::Unchecked);
    }
    fixed->selectIndex(3);
    fixed->setFixedSize(240, 130);
    right->addWidget(new QLabel(QStringLiteral("FixedCols, CheckedOn (item 2), dsWindows7")));
    right->addWidget(fixed);
    right->addStretch();
    auto* edit = new QLineEdit;
    right->addWidget(edit);
    layout->addLayout(right);

    // Focus needs a shown and active window, so these calls come before setFocus; processEvents
    // lets the pending events through before the grab. The screen stays empty because of
    // WA_DontShowOnScreen.
    window.show();
    QApplication::setActiveWindow(&window);
    focused->setFocus();
    QApplication::processEvents();
    return window.grab().toImage();
}

GalleryRegistrar reg(QStringLiteral("Designer list view"), render);

} // namespace
