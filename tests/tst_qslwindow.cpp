/*
 * Exercises the window for QSL cards against a logbook of six contacts: paging, filtering and
 * counting, changing several contacts at once with undo, and opening the editor. fill() writes the
 * contacts, shown() reads the list back as station names, and child() finds widgets by their
 * object names. Results are checked in the list and its label and, where the stored state matters,
 * in the database by SQL. The clock is fixed before each test because the waiting days are counted
 * from it, and handlers for follow-up dialogs are registered before the click or key that opens
 * them.
 */
#include "Clock.h"
#include "ContactWriter.h"
#include "Messages.h"
#include "QSORecord.h"
#include "TDLG_QSLCards.h"
#include "TDLG_QSLDateRoute.h"
#include "TDLG_QSO.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

namespace {
const QDateTime kNow(QDate(2021, 2, 11), QTime(12, 0));

// Three to send, two open, one received.
void fill(TestLogbook& log)
{
    struct Row {
        const char* station;
        QslSent sent;
        QDate sentDate;
        bool qsl;
    };
    const Row rows[] = {
        {"Anton", QslSent::Angefordert, {}, false},
        {"Berta", QslSent::Vorgemerkt, {}, false},
        {"Bernd", QslSent::Vorgemerkt, {}, false},
        {"Cäsar", QslSent::Gesendet, QDate(2019, 3, 14), false},
        {"Dora", QslSent::Gesendet, QDate(2021, 2, 1), false},
        {"Emil", QslSent::Gesendet, QDate(2021, 2, 1), true},
    };
    Transaction t(log.db());
    ContactWriter writer(log.db());
    // The contacts get successive days from 2020-01-01 on, so their order is fixed. The tests
    // expect Berta before Bernd, which is the order of this table and not the alphabetical one.
    int n = 0;
    for (const Row& r : rows) {
        ContactValues c;
        c.qso = NewQSOValues(QDateTime(QDate(2020, 1, 1).addDays(n++), QTime(10, 0)));
        c.qso.kanal = QStringLiteral("9");
        c.qso.qsl = r.qsl;
        c.qso.card.sent = r.sent;
        c.qso.card.sentDate = r.sentDate;
        c.transmitter.Station = QString::fromUtf8(r.station);
        writer.add(c);
    }
    t.commit();
}

QStringList shown(QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(2);
    return out;
}

void selectAll(QTreeWidget* list)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
}
} // namespace

class TestQslWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { SetClockOverride(kNow); }
    void cleanup() { SetClockOverride(QDateTime()); }

    void pagesFilterAndCount()
    {
        TestLogbook log;
        fill(log);
        ScriptedMessages messages;
        TDLG_QSLCards d(log.db(), log.settings(), log.locations());
        d.show();
        auto* list = child<QTreeWidget>(&d, QStringLiteral("ListView_QSL"));
        // Emil's card was sent too but an answer has come, so just Cäsar and Dora count as open;
        // the older of their two dates is the one named.
        QCOMPARE(child<QLabel>(&d, QStringLiteral("Label_Counts"))->text(),
                 QStringLiteral("3 zu senden · 2 offen, älteste seit 14.03.2019"));
        QCOMPARE(shown(list), QStringList({"Anton", "Berta", "Bernd"}));
        // KALVO_SCREENSHOTS names a folder for pictures of the pages to look at.
        const QString shots = qEnvironmentVariable("KALVO_SCREENSHOTS");
        if (!shots.isEmpty())
            d.grab().save(shots + QStringLiteral("/qsl-zu-senden.png"));
        QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(shown(list), QStringList({"Cäsar", "Dora"}));
        if (!shots.isEmpty())
            d.grab().save(shots + QStringLiteral("/qsl-offen.png"));
        // Dora's card went out on 1 February 2021 and the clock stands at 11 February, which makes
        // 10 days.
        QCOMPARE(list->topLevelItem(1)->text(9), QStringLiteral("10")); // days waiting
        QTest::keyClick(list, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(shown(list), QStringList({"Emil"}));
        // The third page is showing, so it takes two steps back to reach the first.
        QTest::keyClick(list, Qt::Key_PageUp, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_PageUp, Qt::ControlModifier);
        // Lower-case "ber" has to find both stations, so the filter must ignore case.
        QTest::keyClicks(child<QLineEdit>(&d, QStringLiteral("Edit_Station")), QStringLiteral("ber"));
        QCOMPARE(shown(list), QStringList({"Berta", "Bernd"}));
        QVERIFY(messages.shown.isEmpty());
    }

    // Marked as sent with date and route asked once, undone, and a second
    // change undone after it; nothing selected only says so.
    void bulkChangeAndUndo()
    {
        TestLogbook log;
        fill(log);
        ScriptedMessages messages;
        TDLG_QSLCards d(log.db(), log.settings(), log.locations());
        d.show();
        auto* list = child<QTreeWidget>(&d, QStringLiteral("ListView_QSL"));
        // A row selected from the start would otherwise be marked by the click.
        list->clearSelection();
        clickChild(&d, QStringLiteral("Button_Sent"));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(!d.Changed());
        selectAll(list);
        onNextDialog<TDLG_QSLDateRoute>([](TDLG_QSLDateRoute* ask) {
            retypeChild(ask, QStringLiteral("Edit_Datum"), QStringLiteral("05.02.2021"));
            chooseComboItem(child<QComboBox>(ask, QStringLiteral("ComboBox_Weg")), QStringLiteral("direkt"));
            clickChild(ask, QStringLiteral("Button_OK"));
        });
        clickChild(&d, QStringLiteral("Button_Sent"));
        QVERIFY(d.Changed());
        QCOMPARE(shown(list), QStringList());
        QCOMPARE(child<QLabel>(&d, QStringLiteral("Label_Counts"))->text(),
                 QStringLiteral("0 zu senden · 5 offen, älteste seit 14.03.2019"));
        // The stored numbers are 3 for "gesendet" and 2 for "direkt".
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO WHERE QSL_Gesendet=3 AND "
                                           "QSL_Gesendet_Am='2021-02-05' AND QSL_Gesendet_Via=2"))
                     .toInt(),
                 3);
        QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
        selectAll(list);
        clickChild(&d, QStringLiteral("Button_Reset"));
        // The two open contacts and the three just marked lose their state. Emil is on another
        // page and keeps his, hence 5 and not 6.
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO WHERE QSL_Gesendet IS NULL")).toInt(), 5);
        // Undo takes back one change per click: the first brings back the five open contacts, the
        // second the three to send, and then the button is disabled.
        clickChild(&d, QStringLiteral("Button_Undo"));
        QCOMPARE(shown(list).size(), 5);
        clickChild(&d, QStringLiteral("Button_Undo"));
        QVERIFY(!child<QWidget>(&d, QStringLiteral("Button_Undo"))->isEnabled());
        QTest::keyClick(list, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(shown(list), QStringList({"Anton", "Berta", "Bernd"}));
        QCOMPARE(messages.shown.size(), 1);
    }

    void enterOpensTheEditor()
    {
        TestLogbook log;
        fill(log);
        ScriptedMessages messages;
        TDLG_QSLCards d(log.db(), log.settings(), log.locations());
        d.show();
        auto* list = child<QTreeWidget>(&d, QStringLiteral("ListView_QSL"));
        // Rows count from 0, so row 1 is Berta.
        selectRow(list, 1);
        QString opened;
        onNextDialog<TDLG_QSO>([&](TDLG_QSO* e) {
            opened = e->GetQSOID();
            e->reject();
        });
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(opened, log.scalar(QStringLiteral("SELECT QSO_ID FROM Transmitter WHERE Station='Berta'")).toString());
    }
};

QTEST_MAIN(TestQslWindow)
#include "tst_qslwindow.moc"
