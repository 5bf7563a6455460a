/*
 * Checks in-process that the program's windows can be read and operated through Qt's accessibility
 * interfaces. Silent walks a window's interface tree and returns a line for each shown control
 * that lacks a name or, when focusable, a role; an empty list means the window passes. The main
 * window and editor tests also compare exact names, roles and table cells and trigger actions,
 * while otherWindows opens one dialog per data row and walks it. The accessible factories have to
 * be installed before the first interface is queried, which initTestCase takes care of.
 */
#include "AdifExport.h"
#include "FileDialogs.h"
#include "KVXAccessible.h"
#include "Messages.h"
#include "TDLG_Backup.h"
#include "TDLG_Divisions.h"
#include "TDLG_Export.h"
#include "TDLG_Home.h"
#include "TDLG_Import.h"
#include "TDLG_Prefix.h"
#include "TDLG_Preview.h"
#include "TDLG_QSO.h"
#include "TDLG_Setup.h"
#include "TDLG_SnapshotView.h"
#include "TDLG_Snapshots.h"
#include "TDLG_Stations.h"
#include "TDLG_Stations_Edit.h"
#include "TDLG_Statistics.h"
#include "TForm_Kalvo.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabsControl.h"
#include "TMapView.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

// What a screen reader finds in the windows, read in-process through the
// accessibility interfaces that the AT-SPI bridge also reads.
namespace {

// The tests depend on these values and their order: Adler is expected in table row 0 and Tabasco
// in row 1, and typing "Tab" into the search must leave Tabasco alone.
const QStringList kContacts{
    QStringLiteral("INSERT INTO QSO VALUES ('QS000001','2026-12-01','10:01:00',5,1,'27.005',1,1,0,13,'')"),
    QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                   "('TM000001','QS000001','Adler','Jan','Bonn','Deutschland','59')"),
    QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES ('RC000001','QS000001','57')"),
    QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES ('CD000001','QS000001','','')"),
    QStringLiteral("INSERT INTO QSO VALUES ('QS000002','2026-12-02','10:02:00',5,2,'27.015',1,0,0,0,'')"),
    QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                   "('TM000002','QS000002','Tabasco','Op','Linz','Österreich','55')"),
    QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES ('RC000002','QS000002','53')"),
    QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES ('CD000002','QS000002','','')"),
};

QAccessibleInterface* iface(QObject* o)
{
    // Qt keeps the interface in its own cache and owns it, so callers must not delete it. The
    // result is null for an object that has no interface.
    return QAccessible::queryAccessibleInterface(o);
}

// Roles a user acts on: each needs a name.
bool IsControlRole(QAccessible::Role role)
{
    // A role listed here requires a name even when the control is disabled or cannot take the
    // focus; CollectSilent checks other roles only if they are focusable.
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::SpinBox:
    case QAccessible::Graphic:
        return true;
    default:
        return false;
    }
}

bool HasNoRole(QAccessible::Role role)
{
    // Client is the role Qt gives a plain QWidget by default, so it tells a listener no more than
    // NoRole does.
    return role == QAccessible::NoRole || role == QAccessible::Client;
}

QString Describe(QAccessibleInterface* i)
{
    // Table cells have no QObject behind them, so object() may be null. The role is printed in
    // hexadecimal as in Qt's enum: a Button appears as role=2b.
    QObject* o = i->object();
    return QStringLiteral("%1 %2 role=%3")
        .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("(cell)"),
             o ? o->objectName() : QString(), QString::number(int(i->role()), 16));
}

// Every shown control below `i` that a screen reader could not name, or
// that takes the focus with no role saying what it is.
void CollectSilent(QAccessibleInterface* i, QStringList& silent, int depth = 0)
{
    // The depth limit ends the recursion even if a faulty tree leads back to itself.
    if (!i || !i->isValid() || depth > 40)
        return;
    const QAccessible::State state = i->state();
    // Returning here leaves out the whole subtree, so controls on a hidden page are not checked. A
    // test has to bring each page to the front before it walks the window.
    if (state.invisible)
        return;
    const QAccessible::Role role = i->role();
    // A disabled control cannot be reached with the keyboard, so it does not count as focusable.
    const bool focusable = state.focusable && !state.disabled;
    // List and table items are named by their texts; an empty cell is fine.
    const bool item = role == QAccessible::Cell || role == QAccessible::ListItem || role == QAccessible::TreeItem ||
                      role == QAccessible::ColumnHeader || role == QAccessible::RowHeader;
    // The two checks are independent: a focusable plain widget without a name adds both a "no
    // name" and a "no role" line.
    if (!item && (focusable || IsControlRole(role))) {
        if (i->text(QAccessible::Name).trimmed().isEmpty())
            silent << QStringLiteral("no name: ") + Describe(i);
        if (focusable && HasNoRole(role))
            silent << QStringLiteral("no role: ") + Describe(i);
    }
    if (item)
        return; // cells have no children worth reading
    for (int c = 0; c < i->childCount(); ++c)
        CollectSilent(i->child(c), silent, depth + 1);
}

QStringList Silent(QWidget* window)
{
    QStringList silent;
    // A window without an interface adds nothing to the list, because the walk returns at once on
    // null.
    CollectSilent(iface(window), silent);
    return silent;
}

// The table column whose header starts with that title.
int ColumnOf(QAccessibleTableInterface* table, const QString& title)
{
    // Compares only the beginning, because a two-line header is spoken as one text holding both
    // titles. The result is -1 when no header fits.
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->columnDescription(c).startsWith(title))
            return c;
    return -1;
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallAccessibleFactories();
        // Replaces the real printer query with a fixed answer before any TForm_Kalvo exists, so
        // the tests do not depend on the machine's printers. The preview row of otherWindows needs
        // the print button to become enabled.
        TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    }

    void spokenTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("cell");
        // The label column is what LabelName must make of the text: the mnemonic "&" and the
        // closing colon go, "&&" becomes a single "&", and outer spaces are trimmed. The cell
        // column is independent of it and feeds SpokenCellText.
        QTest::newRow("plain") << "&Zeitraum:"
                               << "Zeitraum"
                               << "Adler";
        QTest::newRow("two lines") << "Suche nach"
                                   << "Suche nach"
                                   << "Adler|Jan";
        QTest::newRow("second line empty") << "A&&B:"
                                           << "A&B"
                                           << "Adler|";
        QTest::newRow("first line empty") << " Sortieren: "
                                          << "Sortieren"
                                          << "|Jan";
    }
    void spokenTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QString, cell);
        QCOMPARE(KVXAccessible::LabelName(text), label);
        const QString spoken = KVXAccessible::SpokenCellText(cell);
        QVERIFY(!spoken.contains(QLatin1Char('|')));
        // One condition serves all rows: a cell is spoken from its first filled line, so "|Jan"
        // gives just "Jan". The exact joining with a comma is compared only for "Adler|Jan".
        QVERIFY(spoken.startsWith(QStringLiteral("Adler")) || spoken == QStringLiteral("Jan"));
        if (cell == QStringLiteral("Adler|Jan"))
            QCOMPARE(spoken, QStringLiteral("Adler, Jan"));
    }

    // The main window: every control named, the filter fields by their
    // labels, the overview a table whose cells read the contacts.
    void mainWindow()
    {
        // The home and its logbook must be ready before the window is constructed, since the
        // window finds its files through the environment set here.
        FreshHome home;
        home.makeLogbook(kContacts);
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(Silent(&window).isEmpty(), qPrintable(Silent(&window).join(QStringLiteral("; "))));

        QCOMPARE(iface(child<QWidget>(&window, "Edit_Search"))->text(QAccessible::Name), QStringLiteral("Suche"));
        // Each pair holds the object name of a combo box and the name expected from its label. The
        // name must come from the label and the value from the current entry, so that both are
        // spoken.
        for (const auto& [name, label] :
             {std::pair{"ComboBox_Search", "Suche nach"}, std::pair{"ComboBox_Zeitraum", "Zeitraum"},
              std::pair{"ComboBox_Sort", "Sortieren"}}) {
            auto* box = child<QComboBox>(&window, QLatin1String(name));
            QAccessibleInterface* i = iface(box);
            QCOMPARE(i->role(), QAccessible::ComboBox);
            QCOMPARE(i->text(QAccessible::Name), QLatin1String(label));
            QCOMPARE(i->text(QAccessible::Value), box->currentText());
        }
        QAccessibleInterface* picture = iface(child<QWidget>(&window, "Image_Library"));
        QVERIFY(!picture->text(QAccessible::Name).isEmpty());

        auto* grid = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        QAccessibleInterface* gi = iface(grid);
        QCOMPARE(gi->role(), QAccessible::Table);
        QCOMPARE(gi->text(QAccessible::Name), QStringLiteral("Funkverbindungen"));
        QAccessibleTableInterface* table = gi->tableInterface();
        QVERIFY(table);
        // The header line is not counted as a row here: two contacts give two rows.
        QCOMPARE(table->rowCount(), 2);
        const int station = ColumnOf(table, QStringLiteral("Station"));
        // Rejects -1 for a missing column and also 0, as Station is not expected to come first.
        QVERIFY(station > 0);
        // The grid takes the column first and keeps its titles in row 0, so this is the title of
        // grid column 4.
        QCOMPARE(table->columnDescription(station), KVXAccessible::SpokenCellText(grid->cells(4, 0)));
        QAccessibleInterface* cell = table->cellAt(1, station);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Tabasco, Op"));
        QAccessibleTableCellInterface* ci = cell->tableCellInterface();
        QCOMPARE(ci->rowIndex(), 1);
        QCOMPARE(ci->columnIndex(), station);
        QCOMPARE(ci->columnHeaderCells().value(0)->text(QAccessible::Name), table->columnDescription(station));
        // Children are numbered row by row with the header as the first row, which is why the
        // table row is raised by one. With 10 columns and Station in column 3, table row 1 would
        // have index 2 * 10 + 3 = 23.
        QCOMPARE(gi->indexOfChild(cell), (1 + 1) * table->columnCount() + station);
        // Compares pointers, so the table must hand out the same interface for the same cell each
        // time.
        QCOMPARE(gi->child(gi->indexOfChild(cell)), cell);

        // The current row is the selection; a screen reader can move it.
        QCOMPARE(table->selectedRows(), QList<int>{0});
        QVERIFY(!ci->isSelected());
        grid->setFocus();
        // Moving with the keyboard must show in the interface obtained before the move, so its
        // state has to be read live and not stored.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(table->selectedRows(), QList<int>{1});
        QVERIFY(ci->isSelected());
        QVERIFY(cell->state().focused);
        QVERIFY(table->selectRow(0));
        // Table row 0 is grid row 1, because the grid counts its header row.
        QCOMPARE(grid->row(), 1);

        // After a reload the cells read the new rows.
        QTest::keyClicks(child<QLineEdit>(&window, "Edit_Search"), QStringLiteral("Tab"));
        QTRY_COMPARE(table->rowCount(), 1); // the list is read after a pause in typing
        // Tabasco has moved from row 1 to row 0; a text remembered from before the reload would
        // still say Adler here.
        QCOMPARE(table->cellAt(0, station)->text(QAccessible::Name), QStringLiteral("Tabasco, Op"));
        // A row past the end gives null, not a stale cell of the longer list.
        QVERIFY(!table->cellAt(1, station));
    }

    // The editor: fields named by their labels, check boxes that toggle,
    // tabs that select their page, buttons that press, on every page.
    void editor()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* strip = child<TKVXRibbonTabsControl>(&d, "TabsControl_QSO");
        // Opens each page in turn, because Silent passes over the controls of hidden pages.
        for (int tab = 0; tab < strip->TabCount(); ++tab) {
            QAccessibleInterface* ti = iface(strip->Tab(tab));
            QCOMPARE(ti->role(), QAccessible::PageTab);
            ti->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // Compared without waiting: pressing a tab has to take effect within the call, unlike
            // the check box and button presses further down, which are waited for.
            QCOMPARE(strip->TabIndex(), tab);
            QVERIFY(ti->state().selected);
            QVERIFY2(Silent(&d).isEmpty(), qPrintable(Silent(&d).join(QStringLiteral("; "))));
        }
        QCOMPARE(iface(strip->Tab(0))->text(QAccessible::Name), QStringLiteral("Gegenstation"));
        // The editor's field names keep the colon of their label, whereas the main window's combo
        // boxes are expected without one.
        QCOMPARE(iface(child<QWidget>(&d, "Edit_Kanal"))->text(QAccessible::Name), QStringLiteral("Kanal:"));
        QCOMPARE(iface(child<QWidget>(&d, "ComboBox_Mode"))->text(QAccessible::Name), QStringLiteral("Mode"));
        QCOMPARE(iface(child<QWidget>(&d, "Memo_Bemerkung"))->text(QAccessible::Name), QStringLiteral("Bemerkung:"));
        QCOMPARE(iface(child<QWidget>(&d, "Edit_Transmitter_Station"))->text(QAccessible::Name),
                 QStringLiteral("Station:"));
        QCOMPARE(iface(child<QWidget>(&d, "Button_Help"))->text(QAccessible::Name), QStringLiteral("Hilfe"));
        QCOMPARE(iface(child<QWidget>(&d, "Button_Save"))->text(QAccessible::Name), QStringLiteral("Speichern"));
        // The flag picture has to announce itself as a button and not as a graphic.
        QCOMPARE(iface(child<QWidget>(&d, "Image_Flag"))->role(), QAccessible::Button);

        auto* dx = child<TVistaQuadCheckBox>(&d, "CheckBox_DX");
        QAccessibleInterface* di = iface(dx);
        QCOMPARE(di->role(), QAccessible::CheckBox);
        QCOMPARE(di->text(QAccessible::Name), QStringLiteral("DX"));
        // Confirms the starting state, without which the toggle below would prove nothing.
        QVERIFY(!di->state().checked);
        di->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // The toggle may arrive through the event loop, so the box is polled. Once it has changed,
        // the interface's state must agree at once.
        QTRY_VERIFY(dx->Checked());
        QVERIFY(di->state().checked);

        // Pressing "Abbrechen" through its interface ends the dialog.
        iface(child<QWidget>(&d, "Button_Cancel"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!d.isVisible());
    }

    // A mark in a two-line cell reads as its column title's line.
    void markCellsReadTheirTitle_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("spoken");
        // With the titles "DX|QSL" each X is replaced by the title on the same line: "X|" gives
        // "DX", "|X" gives "QSL", and "X|X" gives both joined by a comma. Without a mark nothing
        // is spoken, not even a separator.
        QTest::newRow("DX") << "X|"
                            << "DX";
        QTest::newRow("QSL") << "|X"
                             << "QSL";
        QTest::newRow("both") << "X|X"
                              << "DX, QSL";
        QTest::newRow("none") << "|"
                              << "";
    }
    void markCellsReadTheirTitle()
    {
        QFETCH(QString, cell);
        QFETCH(QString, spoken);
        QCOMPARE(KVXAccessible::SpokenCellText(cell, QStringLiteral("DX|QSL")), spoken);
    }

    // A press through the interface returns before the modal window it
    // opens closes, as a screen reader's call must.
    void pressReturnsAtOnce()
    {
        QDialog owner;
        auto* button = new TVistaQuadButton(&owner);
        button->SetCaption(QStringLiteral("&Öffnen"));
        // Follows the inner dialog, which lives on the slot's stack: the pointer is set when the
        // slot starts and turns null by itself when the dialog is destroyed at the slot's end.
        QPointer<QDialog> opened;
        connect(button, &TVistaQuadButton::clicked, &owner, [&owner, &opened] {
            QDialog inner(&owner);
            opened = &inner;
            inner.exec();
        });
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Closes the inner window once it is modal, from its own event loop.
        bool wasModal = false;
        QTimer closer;
        // While inner.exec() blocks the slot, this timer still fires from the nested loop and is
        // what ends it. The flag records that the dialog really was modal, so the test cannot pass
        // without the window having opened.
        connect(&closer, &QTimer::timeout, &owner, [&] {
            if (opened && QApplication::activeModalWidget() == opened) {
                wasModal = true;
                opened->reject();
            }
        });
        closer.start(10);
        iface(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!opened); // nothing ran inside the call
        QTRY_VERIFY(wasModal);
        // Null again means that exec() has returned and the slot is finished, so no nested loop
        // outlives the test.
        QTRY_VERIFY(!opened);
    }

    void otherWindows_data()
    {
        QTest::addColumn<QString>("window");
        // The string chooses the branch in otherWindows. A new row needs a branch of its own
        // there, since a string that matches none opens the station editor.
        QTest::newRow("stations") << "stations";
        QTest::newRow("backup") << "backup";
        QTest::newRow("preview") << "preview";
        QTest::newRow("snapshots") << "snapshots";
        QTest::newRow("snapshot view") << "snapshotview";
        QTest::newRow("Meine Station") << "home";
        QTest::newRow("DX-Divisionen") << "divisions";
        QTest::newRow("Landesliste") << "prefix";
        QTest::newRow("Karte Europa") << "map";
        QTest::newRow("import") << "import";
        QTest::newRow("export") << "export";
        QTest::newRow("Statistik") << "statistics";
        QTest::newRow("Einstellungen") << "setup";
        QTest::newRow("station editor") << "station";
    }
    void otherWindows()
    {
        QFETCH(QString, window);
        FreshHome home;
        home.makeLogbook(kContacts);
        ScriptedMessages messages;
        TForm_Kalvo main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Starts with an entry so that a dialog that never appears fails the final check; only
        // walk replaces the list.
        QStringList silent{QStringLiteral("not opened")};
        // QVERIFY leaves just this lambda when it fails, and the "not opened" entry then remains.
        // Rejecting the dialog afterwards ends it, so that the test can go on.
        const auto walk = [&silent](QDialog* d) {
            QVERIFY(QTest::qWaitForWindowExposed(d));
            silent = Silent(d);
            d->reject();
        };
        if (window == QLatin1String("stations")) {
            // The handler is registered before the click, because the dialog has to be walked and
            // closed while it is open. The other menu branches keep the same order.
            whenShown<TDLG_Stations>(walk);
            clickMenuItem(&main, "mMenu", "mCBStations");
        } else if (window == QLatin1String("backup")) {
            whenShown<TDLG_Backup>(walk);
            clickMenuItem(&main, "mMenu", "mBackup");
        } else if (window == QLatin1String("snapshots")) {
            whenShown<TDLG_Snapshots>(walk);
            clickMenuItem(&main, "mMenu", "mSnapshots");
        } else if (window == QLatin1String("snapshotview")) {
            const Locations& l = main.locations();
            // Puts a snapshot into the folder that the dialog derives from the same settings and
            // locations, so its list has an entry to open with Return.
            const SnapshotOutcome made = MakeSnapshot({l.DatabaseFileName, l.IniFileName, l.DataDir, l.QSLCardsDir},
                                                      TDLG_Snapshots::SnapshotFolder(main.settings(), main.locations()),
                                                      QStringLiteral("Täglich"), {}, QDateTime::currentDateTime());
            QVERIFY2(made.result.ok(), qPrintable(made.result.message()));
            whenShown<TDLG_Snapshots>([&](QDialog* d) {
                // The handler for the view is set before Return is pressed, nested inside that of
                // the list. The view is walked and rejected first, then the list itself is
                // rejected.
                whenShown<TDLG_SnapshotView>(walk);
                QTest::keyClick(child<QWidget>(d, QStringLiteral("List_Snapshots")), Qt::Key_Return);
                d->reject();
            });
            clickMenuItem(&main, "mMenu", "mSnapshots");
        } else if (window == QLatin1String("preview")) {
            whenShown<TDLG_Preview>(walk);
            // The print button can become enabled some time after the window is shown, so the
            // click waits for it.
            QTRY_VERIFY(child<QAction>(&main, "TB_QSO_Print")->isEnabled());
            clickToolButton(&main, "TB_QSO_Print");
        } else {
            // Opened on a logbook of their own, owned by the main window.
            TestLogbook log;
            Logbook& db = log.db();
            // Declared after the logbook and so destroyed before it, which matters because most of
            // these dialogs are given its database or settings. Being deleted here also removes
            // the dialog from the main window's children, so it is not deleted twice.
            std::unique_ptr<QDialog> d;
            if (window == QLatin1String("home"))
                d = std::make_unique<TDLG_Home>(db, log.settings(), &main);
            else if (window == QLatin1String("divisions"))
                d = std::make_unique<TDLG_Divisions>(db, log.settings(), &main);
            else if (window == QLatin1String("prefix"))
                d = std::make_unique<TDLG_Prefix>(&main);
            else if (window == QLatin1String("map"))
                d = std::make_unique<TMapView>(db, log.settings(), log.locations(), QString(), &main);
            else if (window == QLatin1String("import"))
                d = std::make_unique<TDLG_Import>(db, log.settings(), &main);
            else if (window == QLatin1String("export"))
                d = std::make_unique<TDLG_Export>(db, log.settings(), AllContactsStatement(), &main);
            else if (window == QLatin1String("statistics"))
                d = std::make_unique<TDLG_Statistics>(db, log.settings(), log.locations(), QSOFilter(), &main);
            else if (window == QLatin1String("setup"))
                d = std::make_unique<TDLG_Setup>(log.settings(), QString(), &main);
            else
                d = std::make_unique<TDLG_Stations_Edit>(db, log.settings(), QString(), &main);
            // Uses show() and not exec(), so walk can be called directly. The reject() in it only
            // hides the dialog, whose combo boxes can still be examined afterwards.
            d->show();
            walk(d.get());
            // The pop-up lists of the window's combo boxes are named too.
            for (QComboBox* box : d->findChildren<QComboBox*>()) {
                // A reader reaches the list through its box.
                QAccessibleInterface* boxIface = iface(box);
                QVERIFY(boxIface && boxIface->childCount() > 0);
                // The list is taken as the last child of its box. It is asked directly because its
                // pop-up is closed, and the walk skips whatever is invisible.
                QAccessibleInterface* list = boxIface->child(boxIface->childCount() - 1);
                QVERIFY(list);
                QVERIFY2(!list->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(box->objectName()));
            }
        }
        // Stands outside the branches so that it judges every row, whichever way its window was
        // opened.
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QStringLiteral("; "))));
    }

    // The same read through AT-SPI, as Orca reads it, where a bridge exists.
    void throughAtSpi()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("AT-SPI: the offscreen platform that the tests run on has no AT-SPI bridge (only the xcb "
                  "platform connects to the accessibility bus), so the in-process reading above is the check.");
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        // waitForFinished() is also false when python3 cannot be started, so a missing interpreter
        // leads to the same skip as a failed import, which shows as a nonzero exit code.
        if (!python.waitForFinished() || python.exitCode() != 0)
            QSKIP("AT-SPI: python3-pyatspi is not installed.");
        QSKIP("AT-SPI: reading another process's tree needs the desktop's accessibility bus, which the test "
              "environment does not start.");
    }
};

// The test class is declared in a .cpp file, so its generated moc code has to be included here,
// after the class.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
