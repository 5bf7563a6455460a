/*
 * Drives the contact editor with simulated typing and clicks and checks the line under the other
 * station's call that tells how often and when that station was worked. Each test builds its own
 * logbook with four contacts, opens the editor on it and compares the line's exact German text, so
 * no test depends on what another one left. A click on the line opens a list of the earlier
 * contacts, from which the editor's fields can be filled. The clock is pinned around each test,
 * and main sets a fixed printer answer before the tests run.
 */
#include "Clock.h"
#include "KalvoApplication.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_ContactList.h"
#include "TDLG_QSO.h"
#include "TForm_Kalvo.h"
#include "TKVXDsgListView.h"
#include "TKVXLinkLabel.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabsControl.h"
#include "TPanel_Station.h"
#include "contactfixture.h"
#include "dialogtest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {
// Later than all the contacts below, so they lie in the past for the editor.
const QDateTime kNow(QDate(2024, 6, 15), QTime(14, 25, 37));

// Three contacts with 13AT101 written three ways, one with another station.
void addContacts(const TestLogbook& log)
{
    // The dates do not follow the numbers: contact 2 is the newest of the three matching ones,
    // contact 3 comes after contact 1. A lookup that went by number instead of date would name
    // contact 3 as the last one.
    AddTestContact(log, 1, QStringLiteral("13AT101"), QStringLiteral("2024-01-10"), 9, 0, false,
                   {"Klaus", "Kassel", "Deutschland", "JO41AA"});
    AddTestContact(log, 2, QStringLiteral("35/13at101"), QStringLiteral("2024-03-05"), 7, 1, false,
                   {"Jürgen", "Graz", "Österreich", "JN77TB"});
    AddTestContact(log, 3, QStringLiteral("13AT101/P"), QStringLiteral("2024-02-03"), 12);
    AddTestContact(log, 4, QStringLiteral("13AT1011"), QStringLiteral("2024-05-01"), 1);
}

QLineEdit* stationEdit(QWidget* d)
{
    return child<QLineEdit>(d, QStringLiteral("Edit_Transmitter_Station"));
}

// The label exists even while there is nothing to tell, so tests ask for isVisible() and not
// whether it is found.
TKVXLinkLabel* line(QWidget* d)
{
    return child<TKVXLinkLabel>(d, QStringLiteral("Label_Transmitter_WorkedBefore"));
}
} // namespace

// QtTest runs the private slots as tests, except init and cleanup, which it calls before and after
// each of them.
class TestWorkedBefore : public QObject {
    Q_OBJECT
private slots:
    void init() { SetClockOverride(kNow); }
    // An invalid QDateTime takes the override back, also after a failed test.
    void cleanup() { SetClockOverride(QDateTime()); }

    void lineFollowsTyping()
    {
        TestLogbook log;
        addContacts(log);
        ScriptedMessages messages;
        // Declared after the logbook, so it is destroyed first and its database outlives it.
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        // A child of a window that is not shown reports isVisible() as false, so the checks below
        // need this.
        d.show();
        QVERIFY(!line(&d)->isVisible());
        // A call never worked still tells its division; a click lists nothing.
        QTest::keyClicks(stationEdit(&d), QStringLiteral("13at10"));
        QVERIFY(line(&d)->isVisible());
        QCOMPARE(line(&d)->text(), QStringLiteral("Neu · Division 13 Germany"));
        QVERIFY(!line(&d)->toolTip().contains(QStringLiteral("Klicken")));
        click(line(&d));
        QVERIFY(!QApplication::activeModalWidget());
        retype(stationEdit(&d), QStringLiteral("Alpha")); // no division in the call: no line
        QVERIFY(!line(&d)->isVisible());
        retype(stationEdit(&d), QStringLiteral("13at10"));
        // One more key turns "Neu" into three contacts. The whole call must match, not its
        // beginning: "13at10" finds none of the four, and "13at101" leaves out 13AT1011. Case, the
        // prefix 35/ and the suffix /P do not matter.
        QTest::keyClicks(stationEdit(&d), QStringLiteral("1"));
        QVERIFY(line(&d)->isVisible());
        QCOMPARE(line(&d)->text(), QStringLiteral("3 × gearbeitet, zuletzt 05.03.2024, Kanal 7 · Division 13 Germany"));
        // Working from another division: the same station, that division.
        retype(stationEdit(&d), QStringLiteral("35/13AT101/M"));
        QCOMPARE(line(&d)->text(), QStringLiteral("3 × gearbeitet, zuletzt 05.03.2024, Kanal 7 · Division 35 Austria"));
        retype(stationEdit(&d), QString());
        QVERIFY(!line(&d)->isVisible());
        QVERIFY(messages.shown.isEmpty());
        // The own station's page has no such line and no empty band for it:
        // its rows follow each other at the row step.
        QVERIFY(!d.findChild<TKVXLinkLabel*>(QStringLiteral("Label_Receiver_WorkedBefore")));
        // geometry() is relative to the parent widget, so only distances between rows of the same
        // page are compared.
        auto top = [&d](const char* name) { return child<QWidget>(&d, QLatin1String(name))->geometry().top(); };
        QCOMPARE(top("Edit_Receiver_Operator") - top("Edit_Receiver_Station"),
                 top("Edit_Receiver_QTH") - top("Edit_Receiver_Operator"));
        // The band for the line adds 20 pixels between station and operator, on this page only.
        QCOMPARE(top("Edit_Transmitter_Operator") - top("Edit_Transmitter_Station"),
                 top("Edit_Transmitter_QTH") - top("Edit_Transmitter_Operator") + 20);
        // Both pages end at the same line.
        QCOMPARE(child<QWidget>(&d, QStringLiteral("Memo_Receiver_Adresse"))->geometry().bottom(),
                 child<QWidget>(&d, QStringLiteral("Memo_Transmitter_Adresse"))->geometry().bottom());
    }

    void lineTellsTheDistanceToTheLocator()
    {
        TestLogbook log;
        addContacts(log);
        // The distance needs a home locator. From the middle of JO30 (50.5 N, 7 E) to the middle
        // of JN77TB (about 47.06 N, 15.63 E) it is about 738 km. JN77TB comes from contact 2, the
        // newest one.
        log.exec(QStringLiteral("INSERT INTO Home (Home_ID,Position,Breite,Laenge) VALUES ('HM000001','JO30','','')"));
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QTest::keyClicks(stationEdit(&d), QStringLiteral("13AT101"));
        const QString whole =
            QStringLiteral("3 × gearbeitet, zuletzt 05.03.2024, Kanal 7, JN77TB 738 km · Division 13 Germany");
        // Too long for the editor's width, the line says it in shorter words
        // and is never cut; the tool tip and a screen reader have all of it.
        const QString shown = line(&d)->text();
        QCOMPARE(shown, QStringLiteral("3 ×, zuletzt 05.03.2024, K. 7, JN77TB 738 km · Div. 13 Germany"));
        QVERIFY(!shown.contains(QChar(0x2026)));
        // Measured in the label's own font, this also catches text that is clipped without an
        // ellipsis.
        QVERIFY(line(&d)->fontMetrics().horizontalAdvance(shown) <= line(&d)->width());
        QVERIFY(line(&d)->toolTip().contains(whole));
        QCOMPARE(line(&d)->accessibleName(), whole);
    }

    // Opening contact 2 leaves 1 and 3 to count. The newest is then contact 3, of 3 February on
    // channel 12, while the division still follows the prefix 35 of the opened call.
    void editedContactIsNotCounted()
    {
        TestLogbook log;
        addContacts(log);
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000002"));
        d.show();
        // Nothing is typed here: loading the contact must fill the line too.
        QCOMPARE(stationEdit(&d)->text(), QStringLiteral("35/13at101"));
        QCOMPARE(line(&d)->text(),
                 QStringLiteral("2 × gearbeitet, zuletzt 03.02.2024, Kanal 12 · Division 35 Austria"));
    }

    void clickListsContactsAndTakesTheNewest()
    {
        TestLogbook log;
        addContacts(log);
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QTest::keyClicks(stationEdit(&d), QStringLiteral("13AT101"));
        QStringList listed;
        // Registered before the click that opens the list. The lambda fills `listed` by reference,
        // so it is read only after click() has returned.
        onNextDialog<TDLG_ContactList>([&listed](TDLG_ContactList* list) {
            auto* view = child<TKVXDsgListView>(list, QStringLiteral("ListView_Contacts"));
            for (int i = 0; i < view->itemCount(); ++i)
                listed << view->subItem(i, 0) + QLatin1Char(' ') + view->subItem(i, 3) + QLatin1Char(' ') +
                              view->subItem(i, 7);
            // No row is selected first, so the button has to take the newest contact by itself.
            clickChild(list, QStringLiteral("Button_Take"));
        });
        click(line(&d));
        // Newest first, without 13AT1011. The blank at the end of two entries is the separator
        // before an empty column 7.
        QCOMPARE(listed, QStringList({"05.03.2024 35/13at101 X", "03.02.2024 13AT101/P ", "10.01.2024 13AT101 "}));
        QCOMPARE(child<QLineEdit>(&d, QStringLiteral("Edit_Transmitter_Operator"))->text(), QStringLiteral("Jürgen"));
        QCOMPARE(child<QLineEdit>(&d, QStringLiteral("Edit_Transmitter_QTH"))->text(), QStringLiteral("Graz"));
        QCOMPARE(child<QComboBox>(&d, QStringLiteral("ComboBox_Transmitter_Land"))->currentText(),
                 QStringLiteral("Österreich"));
        QCOMPARE(child<QLineEdit>(&d, QStringLiteral("Edit_Transmitter_Position"))->text(), QStringLiteral("JN77TB"));
        // The station itself stays as typed.
        QCOMPARE(stationEdit(&d)->text(), QStringLiteral("13AT101"));

        // "Schließen" takes nothing.
        retype(child<QLineEdit>(&d, QStringLiteral("Edit_Transmitter_QTH")), QStringLiteral("Wien"));
        onNextDialog<TDLG_ContactList>(
            [](TDLG_ContactList* list) { clickChild(list, QStringLiteral("Button_Close")); });
        click(line(&d));
        QCOMPARE(child<QLineEdit>(&d, QStringLiteral("Edit_Transmitter_QTH"))->text(), QStringLiteral("Wien"));
    }

    void unreadableLogbookSaysSoOnTheLine()
    {
        TestLogbook log;
        addContacts(log);
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        // Dropped only after the editor is open, so that the lookup while typing is what fails.
        log.exec(QStringLiteral("DROP TABLE QSO"));
        QTest::keyClicks(stationEdit(&d), QStringLiteral("13AT101"));
        QCOMPARE(line(&d)->text(), QStringLiteral("Die früheren Verbindungen konnten nicht gelesen werden."));
        QVERIFY(messages.shown.isEmpty()); // typing goes on without a message box
    }

    void screenshot()
    {
        const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
        // Without a folder the test counts as skipped, not failed.
        if (dir.isEmpty())
            QSKIP("KALVO_SCREENSHOTS names no folder");
        TestLogbook log;
        addContacts(log);
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QTest::keyClicks(stationEdit(&d), QStringLiteral("13AT101"));
        QVERIFY(d.grab().save(dir + QStringLiteral("/workedbefore.png")));
        onNextDialog<TDLG_ContactList>([dir](TDLG_ContactList* list) {
            list->grab().save(dir + QStringLiteral("/contactlist.png"));
            clickChild(list, QStringLiteral("Button_Close"));
        });
        click(line(&d));
        // The own station's page, without the line and its band.
        TKVXRibbonTab* tab = child<TKVXRibbonTabsControl>(&d, QStringLiteral("TabsControl_QSO"))->Tab(1);
        // Tab(1) is the second tab, since the index starts at 0. Press and release are sent to the
        // tab itself, as a user's click would be.
        QTest::mousePress(tab, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(tab, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(d.grab().save(dir + QStringLiteral("/ownstation.png")));
    }
};

int main(int argc, char** argv)
{
    // The widgets need the application object, so it comes before the tests.
    KalvoApplication app(argc, argv);
    // A fixed answer keeps the tests independent of the printers set up on the machine.
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestWorkedBefore test;
    // qExec returns the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workedbefore.moc"
