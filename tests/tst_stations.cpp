/*
 * Runs the station list dialog against a small table and checks its columns, sort orders,
 * selection, the Aktiv switch, deleting, exporting and the editor it opens. Presses on rows are
 * sent to the list's viewport at pixel positions that depend on the column widths, and toolbar
 * clicks first wait until the action is enabled. Whatever opens during a click must be prepared
 * before it: answers are queued in the scripted messages and file dialogs, and onNextDialog takes
 * the code that works the editor. Results are read both from the list and from the Stations table,
 * so that display and storage can't drift apart.
 */
#include "Database.h"
#include "FileDialogs.h"
#include "Help.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_Stations.h"
#include "TDLG_Stations_Edit.h"
#include "TKVXDsgListView.h"
#include "TKVXLinkLabel.h"
#include "TKVXToolBar.h"
#include "TVistaQuadButton.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// Four stations in the order of insertion: Delta, alpha, Charlie, Bravo.
void addStations(const TestLogbook& log)
{
    const QString sql = QStringLiteral(
        "INSERT INTO Stations (Stations_ID,Station,Operator,Kanal,Frequenz,QTH,Aktiv) VALUES (?,?,?,?,?,?,?)");
    // The sort keys disagree on purpose, so each order gives a different list: channels 12, 3, 40,
    // 7; places Bonn, Aachen, Köln, Essen; and one name in lower case. Aktiv alternates 1, 0, 1,
    // 0.
    log.exec(sql, {"ST000001", "Delta", "Uwe", 12, "27.105", "Bonn", 1});
    log.exec(sql, {"ST000002", "alpha", "Anna", 3, "26.985", "Aachen", 0});
    log.exec(sql, {"ST000003", "Charlie", "Kai", 40, "27.405", "Köln", 1});
    log.exec(sql, {"ST000004", "Bravo", "Ute", 7, "27.035", "Essen", 0});
}

TKVXDsgListView* listOf(const QWidget& d)
{
    return d.findChild<TKVXDsgListView*>(QStringLiteral("ListView_Stations"));
}

// The index of a sub item is one less than that of the visible column, because the first column
// holds the row number: sub 0 is Station, 4 is QTH and 5 is Aktiv.
QStringList column(const TKVXDsgListView* list, int sub)
{
    QStringList texts;
    for (int i = 0; i < list->itemCount(); ++i)
        texts << list->subItem(i, sub);
    return texts;
}

QAction* action(const QWidget& d, const char* name)
{
    return d.findChild<QAction*>(QLatin1String(name));
}

// Waits, as a user does, until the timer has enabled the button.
void clickToolButton(const QWidget& d, const char* name)
{
    // Tries again for up to five seconds while events are handled, which gives the timer its
    // chance to run. A single check right after selecting a row could come too early.
    QTRY_VERIFY(action(d, name)->isEnabled());
    auto* bar = d.findChild<TKVXToolBar*>(QStringLiteral("KVXToolBar_Stations"));
    // A QAction is no widget and can't be clicked, so the toolbar is asked for the button that
    // belongs to it.
    QTest::mouseClick(bar->Button(action(d, name)), Qt::LeftButton);
}

// A press at x (viewport) on a row of the list.
void pressRow(TKVXDsgListView* list, int row, int x, Qt::MouseButton button = Qt::LeftButton)
{
    // The rectangle is in viewport coordinates, which begin below the header, so the click has to
    // go to the viewport and not to the list itself. The height comes from the row, while x picks
    // the column.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), button, {}, QPoint(x, r.center().y()));
}
// The columns before it take 30 + 150 + 100 + 50 + 70 + 200 = 600 pixels and this one is 50 wide,
// so 625 is its middle. It has to change along with the widths checked in layoutAndEmptyList.
constexpr int kAktivX = 625;   // inside the "Aktiv" column
// The column reaches from 30 to 180. Presses here select a row without switching Aktiv.
constexpr int kStationX = 100; // inside the "Station" column

QString aktivOf(const TestLogbook& log, const QString& id)
{
    // The storage class is part of the answer, so a stored text '1' would show up as "text:1" and
    // fail the comparison with "integer:1".
    return log.scalar(QStringLiteral("SELECT typeof(Aktiv)||':'||Aktiv FROM Stations WHERE Stations_ID=?"), {id})
        .toString();
}

// Takes a pointer because onNextDialog hands the open editor over as one.
void clickButton(QWidget* d, const char* name)
{
    QTest::mouseClick(d->findChild<TVistaQuadButton*>(QLatin1String(name)), Qt::LeftButton);
}

QLineEdit* edit(QWidget* d, const char* name)
{
    return d->findChild<QLineEdit*>(QLatin1String(name));
}

// Types a station name and channel into an open editor and saves it.
void typeAndSave(QWidget* editor, const QString& station, const QString& kanal)
{
    // Keys are added to what a field already holds, so this suits a new station with empty fields.
    // To replace a loaded text, the field must be cleared first.
    QTest::keyClicks(edit(editor, "Edit_Station"), station);
    QTest::keyClicks(edit(editor, "Edit_Kanal"), kanal);
    clickButton(editor, "Button_Save");
}

} // namespace

// Each slot builds its own logbook and dialog. Only the link opener and the help viewer reach
// beyond a single test.
class TestStations : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function, a failed one included. An opener that refers
    // to a local list is thereby gone before the next test starts.
    void cleanup() { SetLinkOpener(nullptr); }

    void layoutAndEmptyList()
    {
        TestLogbook log;
        TDLG_Stations d(log.db(), log.settings());
        QCOMPARE(d.windowTitle(), QStringLiteral("CB-Stationen"));
        QCOMPARE(d.size(), QSize(689, 552));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Label_Title"))->text(),
                 QStringLiteral(" Übersicht der lokalen CB-Stationen"));
        TKVXDsgListView* list = listOf(d);
        QCOMPARE(list->columnCount(), 7);
        const QStringList titles{"", "Station", "Operator", "Kanal", "Frequenz", "QTH", "Aktiv"};
        // These widths are also the basis of kAktivX and kStationX and of the positions in
        // pressesOutsideTheAktivCellChangeNothing.
        const int widths[] = {30, 150, 100, 50, 70, 200, 50};
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(list->headerItem()->text(c), titles[c]);
            QCOMPARE(list->columnWidth(c), widths[c]);
        }
        QCOMPARE(list->itemCount(), 0);
        QVERIFY(action(d, "TB_New")->isEnabled());
        // Without rows there is nothing to edit, delete, print or save, so just the new, help and
        // close buttons remain usable.
        for (const char* name : {"TB_Edit", "TB_Delete", "TB_Print", "TB_Save"})
            QVERIFY2(!action(d, name)->isEnabled(), name);
        QVERIFY(action(d, "TB_Help")->isEnabled() && action(d, "TB_Close")->isEnabled());
        // The blanks around the words belong to the captions and are compared too. The order is
        // that of the toolbar's actions; separators are counted apart because they have no
        // caption.
        const QStringList captions{"   Neu   ",     "  Bearbeiten  ", "  Löschen  ",  "  Drucken  ",
                                   "  Speichern  ", "  Hilfe  ",      "  Schließen  "};
        auto* bar = d.findChild<TKVXToolBar*>(QStringLiteral("KVXToolBar_Stations"));
        QStringList shown;
        int separators = 0;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                ++separators;
            else
                shown << a->text();
        }
        QCOMPARE(shown, captions);
        QCOMPARE(separators, 3);
    }

    void buttonsFollowTheList()
    {
        TestLogbook log;
        addStations(log);
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        // Printing and saving need rows but no selection, so they are enabled at once, while
        // editing has to wait until a row is chosen.
        QVERIFY(action(d, "TB_Print")->isEnabled() && action(d, "TB_Save")->isEnabled());
        QVERIFY(!action(d, "TB_Edit")->isEnabled());
        pressRow(listOf(d), 1, kStationX);
        // Row 1 is the second station inserted, since the list opens unsorted.
        QCOMPARE(d.GetSelectedStationsID(), QStringLiteral("ST000002"));
        QTRY_VERIFY(action(d, "TB_Edit")->isEnabled() && action(d, "TB_Delete")->isEnabled());
    }

    void sortOrders_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("stations");
        QTest::newRow("-") << 0 << QStringList{"Delta", "alpha", "Charlie", "Bravo"};
        // Capital letters sort before small ones, which puts "alpha" after "Delta" and not at the
        // top.
        QTest::newRow("Station") << 1 << QStringList{"Bravo", "Charlie", "Delta", "alpha"};
        // The order is by number: 3, 7, 12, 40. Compared as text, 12 would come first and "Delta"
        // would lead.
        QTest::newRow("Kanal") << 2 << QStringList{"alpha", "Bravo", "Delta", "Charlie"};
        QTest::newRow("QTH") << 3 << QStringList{"alpha", "Delta", "Bravo", "Charlie"};
    }

    void sortOrders()
    {
        QFETCH(int, index);
        QFETCH(QStringList, stations);
        TestLogbook log;
        addStations(log);
        {
            TDLG_Stations d(log.db(), log.settings());
            d.show();
            auto* box = d.findChild<QComboBox*>(QStringLiteral("ComboBox_Stations_Sort"));
            QCOMPARE(box->count(), 5);
            QCOMPARE(box->currentIndex(), 0);
            // Index 0 sends no key and tests the order the list opens with. Each press moves one
            // entry down, and the list must be sorted again without any further step.
            for (int i = 0; i < index; ++i)
                QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(box->currentText(), QStringList({"-", "Station", "Kanal", "QTH", "Aktiv"})[index]);
            QCOMPARE(column(listOf(d), 0), stations);
        }
        // Read after the block has destroyed the dialog, so it doesn't matter whether the choice
        // is stored on the change or on closing.
        QCOMPARE(log.settings().values().LastStationsSort, index);
        // Reopened in the same order.
        TDLG_Stations again(log.db(), log.settings());
        // This dialog is not even shown: the stored order has to be applied while it is being
        // built.
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("ComboBox_Stations_Sort"))->currentIndex(), index);
        QCOMPARE(column(listOf(again), 0), stations);
    }

    void sortByAktivPutsInactiveFirst()
    {
        TestLogbook log;
        addStations(log);
        // Stored before the dialog is built, because the constructor reads it. 4 is the entry
        // "Aktiv" in the sort box.
        log.settings().set(&SettingValues::LastStationsSort, 4);
        TDLG_Stations d(log.db(), log.settings());
        QCOMPARE(column(listOf(d), 5), QStringList({"", "", "X", "X"}));
        // Two stations share the value 0, and their order among each other is not fixed. The names
        // are sorted here so that either order passes; "Bravo" comes first because of its capital
        // letter.
        QStringList inactive = column(listOf(d), 0).mid(0, 2);
        inactive.sort();
        QCOMPARE(inactive, QStringList({"Bravo", "alpha"}));
    }

    void aktivValuesShownAndToggled_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("mark");
        // Of the values in these rows only the number 1 is marked. 2, a text and NULL are shown as
        // inactive, just like 0.
        QTest::newRow("1") << QVariant(1) << "X";
        QTest::newRow("0") << QVariant(0) << "";
        QTest::newRow("2") << QVariant(2) << "";
        QTest::newRow("empty") << QVariant(QString()) << "";
        QTest::newRow("NULL") << QVariant() << "";
        QTest::newRow("text") << QVariant(QStringLiteral("ja")) << "";
    }

    void aktivValuesShownAndToggled()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, mark);
        TestLogbook log;
        log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID,Station,Aktiv) VALUES ('ST000001','A',?)"),
                 {stored});
        ScriptedMessages messages;
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        TKVXDsgListView* list = listOf(d);
        QCOMPARE(list->subItem(0, 5), mark);
        pressRow(list, 0, kAktivX);
        // The switch goes by what is shown, not by the raw value. A stored 2 has no mark, so the
        // first press turns it into the integer 1 and the second into 0; a stored 1 goes to 0
        // first and then back.
        const bool nowActive = mark.isEmpty();
        QCOMPARE(list->subItem(0, 5), nowActive ? QStringLiteral("X") : QString());
        QCOMPARE(aktivOf(log, QStringLiteral("ST000001")),
                 nowActive ? QStringLiteral("integer:1") : QStringLiteral("integer:0"));
        // A second press, with any button, turns it back.
        pressRow(list, 0, kAktivX, Qt::RightButton);
        QCOMPARE(list->subItem(0, 5), nowActive ? QString() : QStringLiteral("X"));
        QCOMPARE(aktivOf(log, QStringLiteral("ST000001")),
                 nowActive ? QStringLiteral("integer:0") : QStringLiteral("integer:1"));
        QVERIFY(messages.shown.isEmpty());
    }

    void pressesOutsideTheAktivCellChangeNothing()
    {
        TestLogbook log;
        addStations(log);
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        TKVXDsgListView* list = listOf(d);
        // By the column widths, 5 lies in the number column, 40 and 100 in Station, 300 in Kanal,
        // 360 in Frequenz, 430 and 550 in QTH. Row 0 is active, so a wrong switch would remove its
        // mark.
        for (int x : {5, 40, kStationX, 300, 360, 430, 550}) {
            pressRow(list, 0, x);
            QCOMPARE(list->subItem(0, 5), QStringLiteral("X"));
        }
        // Below the last row.
        const QRect last = list->visualItemRect(list->item(3));
        // The x position is inside the Aktiv column but no row lies there, so the column alone
        // must not be enough to switch anything.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(kAktivX, last.bottom() + 15));
        QCOMPARE(column(list, 5), QStringList({"X", "", "X", ""}));
        // Joins the four stored values into one string, which shows that the table is as unchanged
        // as the list.
        QCOMPARE(log.scalar(QStringLiteral("SELECT group_concat(Aktiv,'') FROM Stations")).toString(),
                 QStringLiteral("1010"));
    }

    void toggleOfAVanishedStationShowsAnError()
    {
        TestLogbook log;
        addStations(log);
        ScriptedMessages messages;
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        // The row disappears from the table but not from the open list, which has not been
        // reloaded. The press below therefore meets a station that no longer exists.
        log.exec(QStringLiteral("DELETE FROM Stations WHERE Stations_ID='ST000002'"));
        pressRow(listOf(d), 1, kAktivX);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        QVERIFY(messages.shown[0].text.startsWith(QStringLiteral("Die Station konnte nicht geändert werden!")));
        // The mark may change only when the table did. This station was inactive, so its cell has
        // to stay empty after the error.
        QCOMPARE(listOf(d)->subItem(1, 5), QString());
    }

    void deleteAsksAndDeletes()
    {
        TestLogbook log;
        addStations(log);
        ScriptedMessages messages;
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        TKVXDsgListView* list = listOf(d);
        pressRow(list, 2, kStationX);
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        messages.answer(MsgResult::No);
        clickToolButton(d, "TB_Delete");
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Confirmation);
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("Sind Sie sicher, dass die gewählte Station entfernt werden soll?"));
        QCOMPARE(list->itemCount(), 4);

        // The Delete key in the list, answered "Ja".
        messages.answer(MsgResult::Yes);
        // The row pressed above is still selected after the "Nein", so the key acts on "Charlie"
        // without a new selection.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(column(list, 0), QStringList({"Delta", "alpha", "Bravo"}));
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt(), 3);
        // The deleted station must not stay behind as the selection, and no neighbour takes its
        // place.
        QCOMPARE(d.GetSelectedStationsID(), QString());

        // A failing delete leaves the row in place.
        log.exec(QStringLiteral("CREATE TRIGGER NoDelete BEFORE DELETE ON Stations BEGIN "
                                "SELECT RAISE(ABORT, 'Stationen gesperrt'); END"));
        pressRow(list, 0, kStationX);
        messages.answer(MsgResult::Yes);
        clickToolButton(d, "TB_Delete");
        // Counts on from the start of the test: the question answered "Nein", the two answered
        // "Ja" and then the error, which is at index 3.
        QCOMPARE(messages.shown.size(), 4);
        QCOMPARE(messages.shown[3].kind, MsgKind::Error);
        QVERIFY(messages.shown[3].text.startsWith(QStringLiteral("Die Station konnte nicht gelöscht werden!")));
        QVERIFY(messages.shown[3].text.contains(QStringLiteral("Stationen gesperrt")));
        QCOMPARE(list->itemCount(), 3);
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt(), 3);
    }

    void newStationIsSelectedAfterSaving()
    {
        TestLogbook log;
        addStations(log);
        // Sorting by name puts the new station in the middle. Had the list merely selected its
        // last row, it would end up on "alpha" instead of "Echo".
        log.settings().set(&SettingValues::LastStationsSort, 1); // by station name
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        // Must be registered before the click: the editor opens, is filled in and closes again
        // while the click is being handled, and the list is checked directly afterwards.
        onNextDialog<TDLG_Stations_Edit>([](TDLG_Stations_Edit* e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Neue Station"));
            typeAndSave(e, QStringLiteral("Echo"), QStringLiteral("9"));
        });
        clickToolButton(d, "TB_New");
        QCOMPARE(column(listOf(d), 0), QStringList({"Bravo", "Charlie", "Delta", "Echo", "alpha"}));
        // The new identifier follows the highest one in use, ST000004. The list finds the row by
        // it and selects index 3.
        QCOMPARE(d.GetSelectedStationsID(), QStringLiteral("ST000005"));
        QCOMPARE(listOf(d)->selectedIndex(), 3);
    }

    void cancelledEditorDoesNotReload()
    {
        TestLogbook log;
        addStations(log);
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        onNextDialog<TDLG_Stations_Edit>([&log](TDLG_Stations_Edit* e) {
            // Adds a row behind the list's back while the editor is open. It serves as a probe: a
            // reload after Escape would bring the count to 5.
            log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID,Station) VALUES ('ST000009','Hinten')"));
            QTest::keyClick(e, Qt::Key_Escape);
        });
        clickToolButton(d, "TB_New");
        QCOMPARE(listOf(d)->itemCount(), 4);
    }

    void enterAndDoubleClickEdit()
    {
        TestLogbook log;
        addStations(log);
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        TKVXDsgListView* list = listOf(d);
        pressRow(list, 1, kStationX);
        QString opened;
        onNextDialog<TDLG_Stations_Edit>([&opened](TDLG_Stations_Edit* e) {
            // Title and identifier are joined so that one comparison shows both that the editor
            // opened for an existing station and that it got the selected one. The text stays
            // empty if no editor opens.
            opened = e->windowTitle() + QLatin1Char('/') + e->GetStationsID();
            QTest::mouseClick(e->findChild<TVistaQuadButton*>(QStringLiteral("Button_Cancel")), Qt::LeftButton);
        });
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("Station bearbeiten/ST000002"));

        onNextDialog<TDLG_Stations_Edit>([](TDLG_Stations_Edit* e) {
            QLineEdit* qth = edit(e, "Edit_QTH");
            // The field already holds "Essen", and typing without clearing it would add to that
            // text.
            qth->clear();
            QTest::keyClicks(qth, QStringLiteral("Zons"));
            clickButton(e, "Button_Save");
        });
        const QRect r = list->visualItemRect(list->item(3));
        // Row 3 was not selected before, so the double click has to select it and open its editor
        // in one go.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(kStationX, r.center().y()));
        QCOMPARE(list->subItem(3, 4), QStringLiteral("Zons"));
        // Saving reloads the list, and the edited station must be selected again after that.
        QCOMPARE(d.GetSelectedStationsID(), QStringLiteral("ST000004"));

        // A double click on the title row opens nothing.
        bool modal = false;
        // If an editor did open, the double click would not return until it was closed. The timer
        // still fires inside the editor's own event loop, notes the fact and closes the window, so
        // the test fails instead of hanging.
        QTimer::singleShot(100, [&modal] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                modal = true;
                w->close();
            }
        });
        QTest::mouseDClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(kStationX, 10));
        // Longer than the 100 ms of the timer, so it has fired before the result is read even when
        // nothing opened.
        QTest::qWait(150);
        QVERIFY(!modal);
    }

    void exportWritesTheList()
    {
        TestLogbook log;
        addStations(log);
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        QStringList opened;
        SetLinkOpener([&opened](const QString& address) { opened << address; });
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        // Given without a suffix on purpose; the export has to add ".csv" itself, which the path
        // read below confirms.
        const QString name = log.dir() + QStringLiteral("liste");
        const QString file = name + QStringLiteral(".csv");
        files.answer(name);
        messages.answer(MsgResult::Yes); // open it
        clickToolButton(d, "TB_Save");
        QCOMPARE(files.shown.size(), 1);
        QVERIFY(files.shown[0].save);
        QCOMPARE(files.shown[0].title, QStringLiteral("Daten exportieren..."));
        QCOMPARE(files.shown[0].filters, QStringLiteral("CSV-Format (*.csv)|*.csv"));
        QCOMPARE(files.shown[0].fileName, QStringLiteral("CB-Stationen.csv"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // The file starts with the title and two lines holding an empty field, then come the
        // column captions and the rows. Fields are quoted and parted by semicolons, lines end in
        // CR LF, and the first field is the running row number.
        QVERIFY(bytes.startsWith("\"CB-Stationen\"\r\n\"\"\r\n\"\"\r\n"
                                 "\"\";\"Station\";\"Operator\";\"Kanal\";\"Frequenz\";\"QTH\";\"Aktiv\"\r\n"
                                 "\"1\";\"Delta\";\"Uwe\";\"12\";\"27.105\";\"Bonn\";\"X\"\r\n"));
        // The umlaut must be written as the two UTF-8 bytes C3 B6. The "l" after \xB6 is no hex
        // digit, so the escape ends there and the literal needs no splitting.
        QVERIFY(bytes.endsWith("\"3\";\"Charlie\";\"Kai\";\"40\";\"27.405\";\"K\xC3\xB6ln\";\"X\"\r\n"
                               "\"4\";\"Bravo\";\"Ute\";\"7\";\"27.035\";\"Essen\";\"\"\r\n"));
        // The link opener receives a file URL, not a plain path.
        QCOMPARE(opened, QStringList{QUrl::fromLocalFile(file).toString()});

        // An existing file: "Nein" keeps it, "Ja" replaces it.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A short marker that the export would not produce, so it is easy to tell whether the file
        // was replaced.
        f.write("alt");
        f.close();
        files.answer(file);
        messages.answer(MsgResult::No);
        clickToolButton(d, "TB_Save");
        QCOMPARE(messages.shown.last().kind, MsgKind::Warning);
        QCOMPARE(messages.shown.last().text, QStringLiteral("Es existiert bereits eine Datei unter diesem Namen! "
                                                            "Soll diese Datei überschrieben werden?"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("alt"));
        f.close();
        files.answer(file);
        // The answers are used up in the order they were queued: "Ja" to overwriting, then "Nein"
        // to opening the file. That is why the number of opened links stays at 1.
        messages.answer(MsgResult::Yes);
        messages.answer(MsgResult::No);
        clickToolButton(d, "TB_Save");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QCOMPARE(opened.size(), 1);
        // Cancelling the file dialog writes nothing and asks nothing.
        const int shown = int(messages.shown.size());
        // No answer is queued for the file dialog, which stands for cancelling it. The message
        // count must not move.
        clickToolButton(d, "TB_Save");
        QCOMPARE(int(messages.shown.size()), shown);
    }

    void helpAndClose()
    {
        TestLogbook log;
        int context = 0;
        // Notes the context number instead of showing the help. It refers to a local variable, and
        // since cleanup() resets the link opener alone, it is removed at the end of this test.
        SetHelpViewer([&context](const QString&, int c) { context = c; });
        const QString helpFile = log.dir() + QStringLiteral("Kalvo.html");
        setHelpFile(helpFile);
        {
            QFile f(helpFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TDLG_Stations d(log.db(), log.settings());
        d.show();
        clickToolButton(d, "TB_Help");
        QCOMPARE(context, 1006);
        clickToolButton(d, "TB_Close");
        // The close button has to hide the dialog itself, as it was opened with show() and no
        // exec() call is waiting to return.
        QVERIFY(!d.isVisible());
        SetHelpViewer(nullptr);
    }
};

// Creates the QApplication and runs the slots of TestStations in the order of their declaration.
QTEST_MAIN(TestStations)
#include "tst_stations.moc"
