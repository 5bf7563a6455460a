/*
 * Drives the contact editor TDLG_QSO through its widgets, as an operator would, and then checks
 * with SQL what arrived in the tables QSO, Transmitter, Receiver and Cards. Tests of the dialog
 * alone work on a TestLogbook filled by insertContact(); a few at the end start the main window or
 * call DeleteQSO() directly. ScriptedMessages records the message boxes and answers them, so
 * answers must be queued, and handlers for follow-up dialogs registered, before the click that
 * needs them. The clock is fixed before each test, because defaults, two-digit years and the
 * question about doubtful dates depend on today. The program's own main() at the end replaces the
 * usual test macro.
 */
#include "Channels.h"
#include "Clock.h"
#include "CsvImport.h"
#include "Database.h"
#include "FileDialogs.h"
#include "Flags.h"
#include "Help.h"
#include "Ids.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "QSORecord.h"
#include "Settings.h"
#include "TDLG_ChangeFlag.h"
#include "TDLG_QSO.h"
#include "TFlagFrame.h"
#include "TForm_Kalvo.h"
#include "TKVXDateEdit.h"
#include "TKVXDsgListBox.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabsControl.h"
#include "TKVXTimeEdit.h"
#include "TPanel_QSO.h"
#include "TPanel_Station.h"
#include "TQSLCardBox.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// The 37 seconds matter: the time field shows hours and minutes, so a stored 14:25:37 proves that
// the creation time was kept, while 14:25:00 would mean that it was read back from the shown text.
const QDateTime kNow(QDate(2026, 3, 15), QTime(14, 25, 37));
// This text and the two after it are compared in full, including the CR LF line ends, so a change
// of wording in the editor has to be repeated here.
const QString kFreqMessage = QStringLiteral("Bitte geben Sie einen korrekten Wert ein.\r\n\r\nBeispiel: \"27.265\"");
const QString kDigitMessage = QStringLiteral("Bitte nur Zahlenwerte eingeben.");
const QString kReportMessage =
    QStringLiteral("Bitte nur Zahlenwerte oder \"+\" oder \"/\" eingeben.\r\n\r\nBeispiel RS: \"59\" oder \"5/9+30\"");

// One stored contact with all four rows.
void insertContact(const TestLogbook& log, const QString& n, const QVariantList& qso = {})
{
    // A caller's list must hold ten values in the order of the INSERT below, from Datum to
    // Bemerkung. The ID is put in front of them, which makes the eleven that the placeholders
    // expect. An empty list stands for the default contact: channel 9, mode 2, DX set, QSL not
    // set, flag 13.
    const QVariantList values = qso.isEmpty() ? QVariantList{QStringLiteral("2026-03-01"),
                                                             QStringLiteral("10:11:12"),
                                                             5,
                                                             9,
                                                             QStringLiteral("27.065"),
                                                             2,
                                                             QStringLiteral("1"),
                                                             QStringLiteral("0"),
                                                             13,
                                                             QStringLiteral("Notiz")}
                                              : qso;
    log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung) "
                            "VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
             QVariantList{QStringLiteral("QS") + n} + values);
    // The four rows share the number in n: "000001" gives QS000001, TM000001, RC000001 and
    // CD000001. Tests that look for a row by its ID rely on this.
    log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST,"
                            "Funkgeraet,Mikrofon,Antenne,Power,Adresse) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {QStringLiteral("TM") + n, QStringLiteral("QS") + n, QStringLiteral("Adler"), QStringLiteral("Jan"),
              QStringLiteral("Ort"), QStringLiteral("Schweiz"), QStringLiteral("JN47"), QStringLiteral("59"),
              QStringLiteral("President"), QStringLiteral("DM-7"), QStringLiteral("Dipol"), QStringLiteral("10"),
              QStringLiteral("Weg 1")});
    // Just three fields of the own station are filled; the remaining columns keep what the table
    // gives them. Tests that need a longer address or country set it with an UPDATE afterwards.
    log.exec(QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,Station,RST,Power) VALUES (?,?,?,?,?)"),
             {QStringLiteral("RC") + n, QStringLiteral("QS") + n, QStringLiteral("Falke"), QStringLiteral("57"),
              QStringLiteral("4")});
    log.exec(QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES (?,?,?,?)"),
             {QStringLiteral("CD") + n, QStringLiteral("QS") + n, QString(), QString()});
}

int rows(const TestLogbook& log, const QString& table)
{
    // A table name cannot be bound as a parameter in SQL, so it is joined into the text. Callers
    // pass fixed names.
    return log.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

QLineEdit* edit(QWidget* d, const QString& name)
{
    return child<QLineEdit>(d, name);
}

TPanel_Station* panel(QWidget* d, const char* name)
{
    return child<TPanel_Station>(d, QLatin1String(name));
}

TVistaQuadButton* button(QWidget* d, const char* name)
{
    return child<TVistaQuadButton>(d, QLatin1String(name));
}

TQSLCardBox* cardBox(QWidget* d, const char* name)
{
    return child<TQSLCardBox>(d, QLatin1String(name));
}

TFlagFrame* flag(QWidget* d)
{
    return child<TFlagFrame>(d, QStringLiteral("Image_Flag"));
}

void save(QWidget* d)
{
    // The result of the attempt is not returned. Callers read it from the dialog: Accepted after a
    // save, still visible after a refusal.
    clickChild(d, QStringLiteral("Button_Save"));
}

// Fills what "Speichern" needs and presses it.
void fillAndSave(QWidget* d, const QString& kanal = QStringLiteral("7"))
{
    // Channel and frequency are the two fields that a new contact lacks for a save; the mode is
    // preset. Both are overwritten here, also in a loaded contact, so a test that must keep the
    // stored frequency calls save() alone.
    retype(edit(d, QStringLiteral("Edit_Kanal")), kanal);
    retype(edit(d, QStringLiteral("Edit_Frequenz")), QStringLiteral("27.035"));
    save(d);
}

// A click on a tab of the editor, as the operator does.
void clickTab(QWidget* d, int tab)
{
    // Tabs count from 0: the counter station, the own station and the card page. Widgets on a page
    // can be clicked just after its tab was chosen, because the panels of the other tabs are
    // hidden.
    TKVXRibbonTab* t = child<TKVXRibbonTabsControl>(d, QStringLiteral("TabsControl_QSO"))->Tab(tab);
    QTest::mousePress(t, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(t, Qt::LeftButton, {}, QPoint(10, 10));
}

// Clicks the flag and picks a row of the chooser with "OK".
void chooseFlag(QWidget* d, int row)
{
    // The handler is registered first because the chooser has to be answered while the click on
    // the flag is still being handled. It captures the row by value, so it does not depend on this
    // function's variables when it runs.
    onNextDialog<TDLG_ChangeFlag>([row](TDLG_ChangeFlag* chooser) {
        selectRow(child<TKVXDsgListBox>(chooser, QStringLiteral("ListBox_Flags")), row);
        clickChild(chooser, QStringLiteral("Button_OK"));
    });
    // The click aims at the middle of the picture area and not of the whole widget, which also has
    // a border around the picture.
    QTest::mouseClick(flag(d), Qt::LeftButton, {}, TFlagFrame::PictureRect.center());
}

QString rowId(const TestLogbook& log, const char* table, const QString& qso)
{
    // The ID column is derived from the table name, so "Transmitter" gives Transmitter_ID. This
    // does not fit the table Cards, whose column is Card_ID. If no row belongs to the contact, the
    // result is an empty text.
    return log
        .scalar(QStringLiteral("SELECT ") + QLatin1String(table) + QStringLiteral("_ID FROM ") + QLatin1String(table) +
                    QStringLiteral(" WHERE QSO_ID=?"),
                {qso})
        .toString();
}

// Every row of the four tables as text, in a fixed order.
QString dump(const TestLogbook& log)
{
    QString out;
    for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"}) {
        // Sorting by the first column, the ID, makes two dumps comparable even if the rows come
        // back from the engine in another order.
        Query q(log.db(), QStringLiteral("SELECT * FROM ") + QLatin1String(table) + QStringLiteral(" ORDER BY 1"));
        q.exec();
        while (q.next()) {
            out += QLatin1String(table);
            // The type name goes in beside the value, so a number rewritten as text shows up as a
            // difference although both read the same, for instance 9 and "9".
            for (int i = 0; i < q.columnCount(); ++i)
                out += QLatin1Char('|') + q.value(i).typeName() + QLatin1Char(':') + q.value(i).toString();
            out += QLatin1Char('\n');
        }
    }
    return out;
}

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened gives empty bytes. Two failed reads would compare equal, so a
    // caller that compares contents has to check first that they are not empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList shownTexts(const ScriptedMessages& m)
{
    QStringList out;
    for (const MessageRequest& r : m.shown)
        out << r.text;
    return out;
}

QImage argb(const QImage& image)
{
    // Two QImages of different pixel formats compare as unequal even if they look the same, so
    // both sides are brought to one format before the comparison.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestQSOEditor : public QObject {
    Q_OBJECT
private slots:
    // Tests may set another clock of their own, as twoDigitYears() does for its rows; setting it
    // again before each test keeps that from reaching the next one.
    void init() { SetClockOverride(kNow); }
    void cleanup() { SetClockOverride(QDateTime()); }

    // The card page's group: loaded, changed through its widgets, written
    // with the contact; ticking "QSL" takes today as the day received.
    void cardStateThroughTheEditor()
    {
        TestLogbook log;
        ScriptedMessages messages;
        // The contact starts with DX and QSL both "0", because the test needs an unticked box
        // whose ticking fills in the date received.
        insertContact(log, QStringLiteral("000001"),
                      {QStringLiteral("2026-03-01"), QStringLiteral("10:11:12"), 5, 9, QStringLiteral("27.065"), 2,
                       QStringLiteral("0"), QStringLiteral("0"), 0, QString()});
        // There is one contact in the table, so no WHERE is needed. The stored 2 must come up as
        // "vorgemerkt" in the box.
        log.exec(QStringLiteral("UPDATE QSO SET QSL_Gesendet=2,QSL_Manager='via DL1X'"));
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The widgets for the card's way are on the third page, which has to be showing before
        // they take mouse clicks.
        clickTab(&d, 2);
        auto* sent = child<QComboBox>(&d, QStringLiteral("ComboBox_QSL_Gesendet"));
        QCOMPARE(sent->currentText(), QStringLiteral("vorgemerkt"));
        QCOMPARE(child<QLineEdit>(&d, QStringLiteral("Edit_QSL_Manager"))->text(), QStringLiteral("via DL1X"));
        chooseComboItem(sent, QStringLiteral("gesendet"));
        // Six digits without points are accepted here as well. The value is replaced below, so the
        // stored date comes from the later entry "02.03.2026".
        retypeChild(&d, QStringLiteral("Edit_QSL_GesendetAm"), QStringLiteral("020326"));
        chooseComboItem(child<QComboBox>(&d, QStringLiteral("ComboBox_QSL_GesendetVia")), QStringLiteral("Büro"));
        auto* received = child<QLineEdit>(&d, QStringLiteral("Edit_QSL_ErhaltenAm"));
        QVERIFY(received->text().isEmpty());
        // The field was empty before and takes 15.03.2026 from the fixed clock. The route of
        // receipt is not preset by the tick and is chosen separately.
        click(child<TVistaQuadCheckBox>(&d, QStringLiteral("CheckBox_QSL")));
        QCOMPARE(received->text(), QStringLiteral("15.03.2026"));
        chooseComboItem(child<QComboBox>(&d, QStringLiteral("ComboBox_QSL_ErhaltenVia")), QStringLiteral("direkt"));
        // A date that is none is refused before anything is written.
        retypeChild(&d, QStringLiteral("Edit_QSL_GesendetAm"), QStringLiteral("31.02.2026"));
        // February has no 31st day, so the save stops with one message that quotes the text as
        // typed. The dialog stays open with the other entries, and correcting the date alone is
        // enough for the next save.
        save(&d);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].text.contains(QStringLiteral("„31.02.2026“")));
        QVERIFY(d.isVisible());
        retypeChild(&d, QStringLiteral("Edit_QSL_GesendetAm"), QStringLiteral("02.03.2026"));
        save(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QSOValues v;
        // The contact is read back through the program's own loader and not from the widgets, so
        // this checks what was stored. The manager was not touched in the dialog and has to come
        // through the save unchanged.
        QVERIFY(LoadQSOValues(log.db(), QStringLiteral("QS000001"), kNow, v));
        QVERIFY(v.qsl);
        QCOMPARE(v.card.sent, QslSent::Gesendet);
        QCOMPARE(v.card.sentDate, QDate(2026, 3, 2));
        QCOMPARE(v.card.sentVia, QslRoute::Buero);
        QCOMPARE(v.card.rcvdDate, kNow.date());
        QCOMPARE(v.card.rcvdVia, QslRoute::Direkt);
        QCOMPARE(v.card.manager, QStringLiteral("via DL1X"));
    }

    void newContactOpensWithDefaults()
    {
        TestLogbook log;
        ScriptedMessages messages;
        // An empty ID opens the dialog for a new contact; an ID that is stored opens that contact
        // for editing.
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        QCOMPARE(d.windowTitle(), QStringLiteral("Neue Verbindung (QSO)"));
        QCOMPARE(d.size(), QSize(481, 625)); // the card page holds the card's way below the pictures
        QCOMPARE(child<TKVXDateEdit>(&d, QStringLiteral("DatePicker_Datum"))->date(), kNow.date());
        auto* time = child<TKVXTimeEdit>(&d, QStringLiteral("TimePicker_Zeit"));
        // The value held by the field is finer than what it displays: it carries 14:25:37 while
        // the format shows 14:25. That is what lets an untouched new contact keep its seconds.
        QCOMPARE(time->time(), kNow.time()); // with its seconds
        QCOMPARE(time->displayFormat(), QStringLiteral("HH:mm"));
        auto* mode = child<QComboBox>(&d, QStringLiteral("ComboBox_Mode"));
        QCOMPARE(mode->currentText(), QStringLiteral("FM"));
        QCOMPARE(mode->count(), 5);
        QVERIFY(!child<TVistaQuadCheckBox>(&d, QStringLiteral("CheckBox_DX"))->Checked());
        QVERIFY(!child<TVistaQuadCheckBox>(&d, QStringLiteral("CheckBox_QSL"))->Checked());
        QCOMPARE(flag(&d)->FlagIndex(), 0);
        QCOMPARE(argb(flag(&d)->Picture()), argb(FlagImage72(0)));
        QCOMPARE(flag(&d)->size(), QSize(77, 41));
        for (const char* side : {"Transmitter", "Receiver"}) {
            TPanel_Station* p = panel(&d, (QByteArray("Panel_") + side).constData());
            // Both station panels use one class and differ in the name of the side, which is also
            // part of the names of their child widgets. The loop builds those names from the side,
            // for example ComboBox_Receiver_Land.
            const StationValues v = p->Values();
            QCOMPARE(v.Land, QStringLiteral("Deutschland"));
            QCOMPARE(v.Power, QStringLiteral("4"));
            QVERIFY(v.Station.isEmpty() && v.RST.isEmpty() && v.Adresse.isEmpty());
            auto* land = child<QComboBox>(p, QStringLiteral("ComboBox_%1_Land").arg(QLatin1String(side)));
            QCOMPARE(land->count(), 48);
            QCOMPARE(land->maxVisibleItems(), 12);
            QCOMPARE(child<QLabel>(p, QStringLiteral("Label_%1_RST").arg(QLatin1String(side)))->text(),
                     QStringLiteral("R/S:"));
            QCOMPARE(edit(p, QStringLiteral("Edit_%1_RST").arg(QLatin1String(side)))->toolTip(),
                     QStringLiteral("Radio/Signal"));
        }
        QVERIFY(cardBox(&d, "Image_QSL_Front")->Picture().isNull());
        QVERIFY(cardBox(&d, "Image_QSL_Back")->Picture().isNull());
        QCOMPARE(child<TKVXRibbonTabsControl>(&d, QStringLiteral("TabsControl_QSO"))->TabIndex(), 0);
        // The dialog is not shown in this test, so isVisible() would be false for each panel.
        // isVisibleTo() tells whether the panel would appear if the dialog were shown.
        QVERIFY(panel(&d, "Panel_Transmitter")->isVisibleTo(&d));
        QVERIFY(!panel(&d, "Panel_Receiver")->isVisibleTo(&d));
        QVERIFY(!button(&d, "Button_MyStation")->isVisibleTo(&d));
        // The button is the default button although it is hidden on the first tab.
        // enterClicksMyStationOnlyOnItsTab() checks that Enter reaches it just when its tab is
        // showing.
        QVERIFY(button(&d, "Button_MyStation")->Default());
        QVERIFY(button(&d, "Button_Cancel")->Cancel());
        QVERIFY(messages.shown.isEmpty());
    }

    void reportLabelFollowsTheSetting()
    {
        TestLogbook log;
        TSetupOptions options;
        // The setting is changed before the dialog is built, so that its labels can follow it.
        // With the test logbook's initial settings the label reads "R/S:", as
        // newContactOpensWithDefaults() expects.
        options.OnlyRS = false;
        log.settings().set(&SettingValues::SetupOptions, options);
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        QCOMPARE(child<QLabel>(&d, QStringLiteral("Label_Receiver_RST"))->text(), QStringLiteral("R/S/T:"));
        QCOMPARE(edit(&d, QStringLiteral("Edit_Transmitter_RST"))->toolTip(), QStringLiteral("Radio/Signal/Tone"));
    }

    void firstSaveInAnEmptyLogbook()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        // The entry in the list of countries ends in a blank. It has to be stored with it, since a
        // trimmed name would no longer equal the entry and other stored rows.
        chooseComboItem(child<QComboBox>(&d, QStringLiteral("ComboBox_Transmitter_Land")),
                        QStringLiteral("Schweden ")); // with its blank
        fillAndSave(&d, QStringLiteral("07"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Numbering starts at 1 in an empty logbook. The ID is known to the dialog after the save,
        // and the main window uses it to select the new contact.
        QCOMPARE(d.GetQSOID(), QStringLiteral("QS000001"));
        QCOMPARE(rowId(log, "Transmitter", QStringLiteral("QS000001")), QStringLiteral("TM000001"));
        QCOMPARE(rowId(log, "Receiver", QStringLiteral("QS000001")), QStringLiteral("RC000001"));
        // Joining with || gives NULL as soon as one part is NULL. The expected "CD000001||"
        // therefore also proves that Front and Back were written as empty texts and not as NULL.
        QCOMPARE(log.scalar(QStringLiteral("SELECT Card_ID||'|'||Front||'|'||Back FROM Cards WHERE QSO_ID='QS000001'"))
                     .toString(),
                 QStringLiteral("CD000001||"));
        // A new contact keeps the seconds of its creation; Kanal "07" is 7,
        // an empty Dauer the empty text.
        QCOMPARE(log.scalar(QStringLiteral("SELECT Datum||' '||Zeit FROM QSO")).toString(),
                 QStringLiteral("2026-03-15 14:25:37"));
        // The type is checked along with the value, because SQLite may keep a text in a numeric
        // column: "integer7" shows that "07" was turned into a number before it was stored.
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Kanal)||Kanal FROM QSO")).toString(),
                 QStringLiteral("integer7"));
        // The brackets make an empty text visible, and NULL would make the whole expression NULL.
        // So this tells an empty duration from a missing one.
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Dauer)||'['||Dauer||']' FROM QSO")).toString(),
                 QStringLiteral("text[]"));
        // Read digit by digit: mode 1, which is "FM", then 0 for DX, 0 for QSL and 0 for the flag.
        QCOMPARE(log.scalar(QStringLiteral("SELECT Mode||DX||QSL||Flagge FROM QSO")).toString(),
                 QStringLiteral("1000"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Land||'|'||Power FROM Transmitter")).toString(),
                 QStringLiteral("Schweden |4"));
        QVERIFY(messages.shown.isEmpty());
    }

    void storedForms_data()
    {
        QTest::addColumn<QVariantList>("stored"); // Datum, Zeit, Mode, Flagge
        QTest::addColumn<QString>("shownMode");
        QTest::addColumn<int>("shownFlag");
        QTest::addColumn<QString>("written"); // Datum|Zeit|Mode|Flagge
        // Nothing is edited in these rows. Where the written form differs from the stored one, the
        // difference comes from loading and saving alone.
        QTest::newRow("untouched time keeps its seconds")
            << QVariantList{"2024-03-15", "10:11:12", 2, 13} << "USB" << 13 << "2024-03-15|10:11:12|2|13";
        // A date stored in display form is understood and comes back as 2024-03-15. Mode 4 and
        // flag 61 are within their ranges and stay.
        QTest::newRow("display date") << QVariantList{"15.03.2024", "09:05:00", 4, 61} << "CW" << 61
                                      << "2024-03-15|09:05:00|4|61";
        // Each unusable value is replaced on its own: the date becomes today, mode 7 becomes 1 for
        // "FM" and flag 99 becomes 0, while the valid time 23:59:59 stays.
        QTest::newRow("unreadable date, mode 7, flag 99")
            << QVariantList{"gestern", "23:59:59", 7, 99} << "FM" << 0 << "2026-03-15|23:59:59|1|0";
        QTest::newRow("mode and flag no number")
            << QVariantList{"2024-03-15", "00:00:00", "x", "y"} << "FM" << 0 << "2024-03-15|00:00:00|1|0";
        // Mode 0 is a valid choice, "AM", and is not taken for a missing one; flag -1 falls back
        // to 0. The missing time is filled from the clock, seconds included.
        QTest::newRow("unreadable time") << QVariantList{"2024-03-15", "", 0, -1} << "AM" << 0
                                         << "2024-03-15|14:25:37|0|0";
    }

    void storedForms()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QString, shownMode);
        QFETCH(int, shownFlag);
        QFETCH(QString, written);
        TestLogbook log;
        ScriptedMessages messages;
        // The duration is a null text and the channel the text "07", so the row also covers the
        // two forms that the checks on Edit_Kanal and Dauer look at below.
        insertContact(log, QStringLiteral("000001"),
                      {stored[0], stored[1], QString(), QStringLiteral("07"), QStringLiteral("27.035"), stored[2],
                       QStringLiteral("1"), QStringLiteral("1"), stored[3], QString()});
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Verbindung (QSO) bearbeiten"));
        QCOMPARE(child<QComboBox>(&d, QStringLiteral("ComboBox_Mode"))->currentText(), shownMode);
        QCOMPARE(flag(&d)->FlagIndex(), shownFlag);
        QVERIFY(child<TVistaQuadCheckBox>(&d, QStringLiteral("CheckBox_DX"))->Checked());
        QVERIFY(child<TVistaQuadCheckBox>(&d, QStringLiteral("CheckBox_QSL"))->Checked());
        QCOMPARE(edit(&d, QStringLiteral("Edit_Kanal"))->text(), QStringLiteral("7"));
        // save() is used and not fillAndSave(), because retyping the channel and frequency would
        // hide what an untouched save writes.
        save(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // A count of 1 shows that the stored row was updated and no second one added.
        QCOMPARE(rows(log, QStringLiteral("QSO")), 1);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Datum||'|'||Zeit||'|'||Mode||'|'||Flagge FROM QSO")).toString(),
                 written);
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Dauer)||'['||Dauer||']'||DX||QSL FROM QSO")).toString(),
                 QStringLiteral("text[]11"));
    }

    // The editor shows hours and minutes; a changed time is written with 00 seconds.
    void changedTimeLosesItsSeconds()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        auto* time = child<TKVXTimeEdit>(&d, QStringLiteral("TimePicker_Zeit"));
        // The row holds 10:11:12, yet the field gives 10:11:00. The seconds that storedForms()
        // finds again after an untouched save are therefore kept outside this field's value.
        QCOMPARE(time->time(), QTime(10, 11));
        time->setFocus();
        // The cursor stands at the start of the field, in the hours, so the step changes 10:11
        // into 11:11. Because the value changed, the old 12 seconds no longer apply and 00 is
        // written.
        QTest::keyClick(time, Qt::Key_Up); // one hour later
        save(&d);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Zeit FROM QSO")).toString(), QStringLiteral("11:11:00"));
    }

    // A date or time as the operator enters it: clicking into the field and
    // typing over it, with or without separators; Ctrl+A and typing; a
    // Backspace on the way; pasting with Ctrl+V. Leaving the field shows the
    // value in its display form, and "Speichern" writes it. A text that is no
    // date or time gives way to the value in effect.
    void typedAndPastedDatesAndTimes_data()
    {
        // The columns are the object name of the field, the way of entry, the keys or clipboard
        // text, the text shown after leaving the field, and the text found in the database.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("way");   // click, selectAll, paste
        QTest::addColumn<QString>("input"); // "\b" is a Backspace
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        const QString date = QStringLiteral("DatePicker_Datum");
        const QString time = QStringLiteral("TimePicker_Zeit");
        const QString click = QStringLiteral("click"), selectAll = QStringLiteral("selectAll"),
                      paste = QStringLiteral("paste");
        QTest::newRow("date digits") << date << click << "20112025"
                                     << "20.11.2025"
                                     << "2025-11-20";
        QTest::newRow("date dotted") << date << click << "20.11.2025"
                                     << "20.11.2025"
                                     << "2025-11-20";
        QTest::newRow("date digits over Ctrl+A") << date << selectAll << "20112025"
                                                 << "20.11.2025"
                                                 << "2025-11-20";
        QTest::newRow("date dotted over Ctrl+A") << date << selectAll << "20.11.2025"
                                                 << "20.11.2025"
                                                 << "2025-11-20";
        // The Backspace removes the final 6 of 2026 and the 5 takes its place, giving 2025.
        QTest::newRow("date with Backspace") << date << click << "20112026\b5"
                                             << "20.11.2025"
                                             << "2025-11-20";
        // Three Backspaces remove the point, the 2 and the 1, which leaves "20." before "11.2025"
        // is typed. This catches a field that puts points back on its own while the operator is
        // still deleting.
        QTest::newRow("date dotted with Backspace") << date << click << "20.12.\b\b\b11.2025"
                                                    << "20.11.2025"
                                                    << "2025-11-20";
        QTest::newRow("date short year") << date << click << "20.11.25"
                                         << "20.11.2025"
                                         << "2025-11-20";
        QTest::newRow("date single digits") << date << click << "1.2.2026"
                                            << "01.02.2026"
                                            << "2026-02-01";
        QTest::newRow("date pasted") << date << paste << "20.11.2025"
                                     << "20.11.2025"
                                     << "2025-11-20";
        QTest::newRow("date pasted with blanks") << date << paste << " 20.11.2025 "
                                                 << "20.11.2025"
                                                 << "2025-11-20";
        // The stored form is accepted from the clipboard too and is then shown in the display
        // form, so a date copied from another program need not be rewritten.
        QTest::newRow("date pasted in its stored form") << date << paste << "2025-11-22"
                                                        << "22.11.2025"
                                                        << "2025-11-22";
        // Four digits are too few for a date with a year, and 31.02. would be no day either. The
        // field returns to the date in effect, which for a new contact is today.
        QTest::newRow("no date") << date << click << "3102"
                                 << "15.03.2026"
                                 << "2026-03-15";
        QTest::newRow("no such day") << date << click << "31.02.2026"
                                     << "15.03.2026"
                                     << "2026-03-15";
        // The letters are dropped one by one while typing, which leaves "20.11.2025". No message
        // box appears, unlike with the number fields in keyFilters_data().
        QTest::newRow("letters refused") << date << click << "2x0.1y1.2025"
                                         << "20.11.2025"
                                         << "2025-11-20";
        QTest::newRow("time digits") << time << click << "1405"
                                     << "14:05"
                                     << "14:05:00";
        QTest::newRow("time with colon") << time << click << "14:05"
                                         << "14:05"
                                         << "14:05:00";
        QTest::newRow("time over Ctrl+A") << time << selectAll << "14:05"
                                          << "14:05"
                                          << "14:05:00";
        QTest::newRow("time with Backspace") << time << click << "1406\b5"
                                             << "14:05"
                                             << "14:05:00";
        QTest::newRow("time pasted") << time << paste << "14:05"
                                     << "14:05"
                                     << "14:05:00";
        // With three digits the first one is the hour and the last two are the minutes, so 905 is
        // 09:05 and not 90:5.
        QTest::newRow("time three digits") << time << click << "905"
                                           << "09:05"
                                           << "09:05:00";
        QTest::newRow("time with a point") << time << click << "14.05"
                                           << "14:05"
                                           << "14:05:00";
        // The contact's time of creation, seconds and all.
        QTest::newRow("no time") << time << click << "2460"
                                 << "14:25"
                                 << "14:25:37";
    }

    void typedAndPastedDatesAndTimes()
    {
        QFETCH(QString, field);
        QFETCH(QString, way);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        // Keyboard focus needs an active window, and the check of focusWidget() below would fail
        // in one that is merely visible.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QLineEdit* e = edit(&d, field);
        click(e);
        QCOMPARE(QApplication::focusWidget(), e);
        // Typing right after the click replaces the old value just because all of it is selected.
        // If the click only placed the cursor, the digits would be mixed into the old text.
        QCOMPARE(e->selectedText(), e->text()); // the click selected all of it
        if (way == QLatin1String("selectAll")) {
            // End first drops the selection made by the click, so that Ctrl+A has to do the
            // selecting itself and is not covered by it.
            QTest::keyClick(e, Qt::Key_End);
            QVERIFY(!e->hasSelectedText());
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        }
        if (way == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        } else {
            // QChar(8) is the Backspace written as "\b" in the table. "1406\b5" splits into "1406"
            // and "5" with one key press between them. Several in a row give empty parts, and
            // since the key is pressed before each part after the first, their number stays right.
            const QStringList parts = input.split(QChar(8));
            for (int i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(e, Qt::Key_Backspace);
                QTest::keyClicks(e, parts[i]);
            }
        }
        // The typed text is interpreted when the field is left, so the shown form can be compared
        // just after this key.
        QTest::keyClick(e, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != e);
        QCOMPARE(e->text(), shown);
        fillAndSave(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The names of the fields do not match the columns, so the column is chosen here from two
        // fixed names.
        const char* column = field == QLatin1String("DatePicker_Datum") ? "Datum" : "Zeit";
        QCOMPARE(log.scalar(QStringLiteral("SELECT %1 FROM QSO").arg(QLatin1String(column))).toString(), stored);
        QVERIFY(messages.shown.isEmpty());
    }

    // One rule for two-digit years, whoever reads the date: the year of this
    // or the last century nearest to today that is not after this year.
    void twoDigitYears_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("date");
        // The day lies late in 2026 on purpose: the rule goes by the year and not by the date, so
        // 26 stays in this century wherever today falls in the year.
        const QDate today(2026, 12, 18);
        QTest::newRow("last century") << "15.03.98" << today << QDate(1998, 3, 15);
        QTest::newRow("this year") << "15.03.26" << today << QDate(2026, 3, 15);
        // 2027 would be after this year, so 27 falls back by a century to 1927, while 26 in the
        // row before is still 2026.
        QTest::newRow("next year is a century ago") << "15.03.27" << today << QDate(1927, 3, 15);
        QTest::newRow("year 00") << "01.01.00" << today << QDate(2000, 1, 1);
        QTest::newRow("single digits") << "1.2.70" << today << QDate(1970, 2, 1);
        // Seen from the first day of 2000, 99 is yesterday's year 1999 and not 2099. The next row
        // checks that 00 is then the current year.
        QTest::newRow("99 on new year's day 2000") << "31.12.99" << QDate(2000, 1, 1) << QDate(1999, 12, 31);
        QTest::newRow("00 on new year's day 2000") << "01.01.00" << QDate(2000, 1, 1) << QDate(2000, 1, 1);
        // A year written with four digits is taken as it stands, even in the future.
        QTest::newRow("four digits stay") << "15.03.2098" << today << QDate(2098, 3, 15);
    }
    void twoDigitYears()
    {
        QFETCH(QString, text);
        QFETCH(QDate, today);
        QFETCH(QDate, date);
        // This replaces the time set by init(), before the dialog is built, since its default date
        // and its reading of short years both start from today.
        SetClockOverride(QDateTime(today, QTime(12, 0)));

        // The editor: typed, then saved (a doubtful date's question answered "Ja").
        TestLogbook log;
        ScriptedMessages messages;
        // No answer is queued here. The rows for 1927 and 2098 do raise the question about a
        // doubtful date, so the default answer of ScriptedMessages has to let the save go on.
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QLineEdit* e = edit(&d, QStringLiteral("DatePicker_Datum"));
        click(e);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        fillAndSave(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Datum FROM QSO")).toString(), DateToDB(date));

        // The CSV import of the same text.
        CsvImport csv;
        // The line has the least that a contact needs here: date, time and call. The date is the
        // same text as typed above, so both readers must come to the same day.
        csv.setData(("Datum;Zeit;Call\r\n" + text + ";12:00;DL1X\r\n").toUtf8());
        const CsvContact c = csv.contact(0, AdifTimes{false, QTimeZone::systemTimeZone()});
        QCOMPARE(c.fault, QString());
        QCOMPARE(c.contact.qso.datum, date);
    }

    // A date after tomorrow or before 1958 is asked about once before it is
    // saved; "Nein" keeps the dialog open with nothing written.
    void doubtfulDateAsksOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("question");
        const QString future = QStringLiteral("Das Datum %1 liegt in der Zukunft. Trotzdem speichern?");
        const QString early = QStringLiteral("Das Datum %1 liegt vor dem Jahr 1958. Trotzdem speichern?");
        // An empty question means that the save goes through without one. The rows lie in pairs on
        // both sides of each limit: 16 and 17 March around tomorrow, and the first day of 1958
        // against the last of 1957.
        QTest::newRow("today") << "15.03.2026" << QString();
        QTest::newRow("tomorrow") << "16.03.2026" << QString();
        QTest::newRow("after tomorrow") << "17.03.2026" << future.arg(QStringLiteral("17.03.2026"));
        QTest::newRow("a century on") << "15.03.2126" << future.arg(QStringLiteral("15.03.2126"));
        QTest::newRow("first day of 1958") << "01.01.1958" << QString();
        QTest::newRow("last day of 1957") << "31.12.1957" << early.arg(QStringLiteral("31.12.1957"));
    }
    void doubtfulDateAsksOnce()
    {
        QFETCH(QString, text);
        QFETCH(QString, question);
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        retype(edit(&d, QStringLiteral("DatePicker_Datum")), text);
        if (question.isEmpty()) {
            fillAndSave(&d);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(messages.shown.isEmpty());
            return;
        }
        // The answer is queued before the click, because the question is asked and answered while
        // the save is still running.
        messages.answer(MsgResult::No);
        fillAndSave(&d);
        QVERIFY(d.isVisible());
        // After "Nein" no row may exist. The dialog stays open with its entries, so the operator
        // can correct the date or save again.
        QCOMPARE(rows(log, QStringLiteral("QSO")), 0);
        QCOMPARE(shownTexts(messages), QStringList{question});
        QCOMPARE(messages.shown[0].buttons, MsgButtons::YesNo);
        // "Nein" is not remembered. The second save asks the same question again, and this time
        // "Ja" writes the contact, which is why the list of messages holds the question twice.
        messages.answer(MsgResult::Yes);
        save(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(shownTexts(messages), QStringList({question, question}));
        QCOMPARE(rows(log, QStringLiteral("QSO")), 1);
    }

    // A text that is no date gives way to the date from before, and the field
    // says so with a red frame and its tool tip until the next typing.
    void refusedDateSaysSo()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* date = child<TKVXDateEdit>(&d, QStringLiteral("DatePicker_Datum"));
        // The normal tool tip is kept so that the end of the test can check that it came back.
        const QString hint = date->toolTip();
        click(date);
        QTest::keyClicks(date, QStringLiteral("31.02.2026"));
        QTest::keyClick(date, Qt::Key_Tab);
        QCOMPARE(date->text(), QStringLiteral("15.03.2026"));
        // The tip quotes both the refused text and the date that stays in effect, since the field
        // itself shows the latter and the typed text would otherwise be lost from sight.
        QCOMPARE(date->toolTip(), QStringLiteral("„31.02.2026“ ist kein Datum; es gilt weiter 15.03.2026."));
        const QImage shot = date->grab().toImage();
        // The point one pixel in from the left at half height lies on the frame. Limits for red,
        // green and blue are used in place of one exact colour, and a failure prints the colour
        // that was found.
        const QColor edge = shot.pixelColor(1, shot.height() / 2);
        QVERIFY2(edge.red() > 150 && edge.green() < 80 && edge.blue() < 80, qPrintable(edge.name()));
        // The warning belongs to the last entry, so the first key of a new one has to remove it,
        // before the field is left.
        click(date);
        QTest::keyClicks(date, QStringLiteral("1"));
        QCOMPARE(date->toolTip(), hint);
        QVERIFY(messages.shown.isEmpty());
    }

    // Up and Down step the part under the cursor and select it; the button,
    // Alt+Down and F4 open a German calendar whose day is taken with Enter.
    void dateStepsAndOpensItsCalendar()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* date = child<TKVXDateEdit>(&d, QStringLiteral("DatePicker_Datum"));
        click(date);
        // After the click the step acts on the day: 15 becomes 16, and the new day is left
        // selected.
        QTest::keyClick(date, Qt::Key_Up);
        QCOMPARE(date->date(), QDate(2026, 3, 16));
        QCOMPARE(date->selectedText(), QStringLiteral("16"));
        // End puts the cursor into the year, so Down turns 2026 into 2025 and leaves day and month
        // alone.
        QTest::keyClick(date, Qt::Key_End);
        QTest::keyClick(date, Qt::Key_Down);
        QCOMPARE(date->text(), QStringLiteral("16.03.2025"));
        QTest::keyClick(date, Qt::Key_Home);
        // Four steps to the right of the start in "16.03.2025" lie between the two digits of the
        // month, so the next step changes 03 into 04.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(date, Qt::Key_Right);
        QTest::keyClick(date, Qt::Key_Up);
        QCOMPARE(date->text(), QStringLiteral("16.04.2025"));
        QCOMPARE(date->selectedText(), QStringLiteral("04"));
        // Typing replaces the selected part.
        QTest::keyClicks(date, QStringLiteral("11"));
        // The value follows the typing at once: the selected 04 gives way to 11 and the date is
        // already 16 November before the field is left.
        QCOMPARE(date->date(), QDate(2025, 11, 16));

        // The calendar is looked up anew on each call, because it is deleted when it closes and a
        // kept pointer would dangle. A null result is how the test sees that it is gone.
        auto calendar = [&d] { return d.findChild<QCalendarWidget*>(QStringLiteral("Calendar_Popup")); };
        // From here on this variable hides the helper function button() for the rest of the test.
        auto* button = child<QToolButton>(date, QStringLiteral("Button_Kalender"));
        QVERIFY(button->isVisible() && date->rect().contains(button->geometry()));
        click(button);
        // The popup may appear only after further events were processed, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY(calendar() && calendar()->isVisible());
        QCOMPARE(calendar()->selectedDate(), QDate(2025, 11, 16));
        QCOMPARE(child<QToolButton>(calendar(), QStringLiteral("qt_calendar_monthbutton"))->text(),
                 QStringLiteral("November"));
        // The names beginning with qt_calendar are those that Qt gives to the parts of
        // QCalendarWidget; there is no public access to the month button and the table of days.
        auto* days = child<QTableView>(calendar(), QStringLiteral("qt_calendar_calendarview"));
        // The first cell of the table is the heading of its first column, so this checks both the
        // German day names and that the week starts on Monday.
        QCOMPARE(days->model()->index(0, 0).data().toString(), QStringLiteral("Mo."));
        const QString shots = qEnvironmentVariable("KALVO_SCREENSHOTS");
        if (!shots.isEmpty())
            calendar()->grab().save(shots + QStringLiteral("/editor_calendar.png"));
        // The calendar opens on 16 November. One step right is the 17th, and Enter takes it over
        // and closes the popup.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QTRY_VERIFY(!calendar());
        QCOMPARE(date->date(), QDate(2025, 11, 17));
        QCOMPARE(date->text(), QStringLiteral("17.11.2025"));

        // Alt+Down and F4 open it too; Esc closes it and keeps the date.
        for (const auto& [key, modifier] : {std::pair{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_F4, Qt::NoModifier}}) {
            QTest::keyClick(date, key, modifier);
            QTRY_VERIFY(calendar() && calendar()->isVisible());
            // The key goes to the table inside the popup, as it would for an operator. Sent to the
            // dialog, Esc would cancel the editor.
            QTest::keyClick(child<QTableView>(calendar(), QStringLiteral("qt_calendar_calendarview")), Qt::Key_Escape);
            QTRY_VERIFY(!calendar());
            QCOMPARE(date->date(), QDate(2025, 11, 17));
        }
        QVERIFY(d.isVisible()); // Esc closed the calendar only
        // The offscreen platform leaves no window active after a popup; a
        // desktop gives the dialog back its activation.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));

        // The time steps its hours and minutes.
        auto* time = child<TKVXTimeEdit>(&d, QStringLiteral("TimePicker_Zeit"));
        click(time);
        // The click leaves the hours to be stepped, so 14:25 becomes 13:25; after End the minutes
        // are under the cursor and 25 becomes 26.
        QTest::keyClick(time, Qt::Key_Down);
        QCOMPARE(time->text(), QStringLiteral("13:25"));
        QTest::keyClick(time, Qt::Key_End);
        QTest::keyClick(time, Qt::Key_Up);
        QCOMPARE(time->time(), QTime(13, 26));

        if (!shots.isEmpty()) {
            // The date is left half typed so that the picture shows the field during an entry.
            click(date);
            QTest::keyClicks(date, QStringLiteral("20.11.20"));
            d.grab().save(shots + QStringLiteral("/editor_typing_date.png"));
        }
    }

    // Long loaded values open at their start, in every field of both pages
    // and after taking over the own station's record.
    void loadedFieldsShowTheirStart()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        // The text has to be wider than the fields. A line edit scrolls to the end when a long
        // text is set and its cursor stays there, which would hide the start.
        const QString antenna =
            QStringLiteral("Sirio 827 Vollwellen-Vertikalstrahler mit Radials /-Gain Penetrator 5/8");
        log.exec(QStringLiteral("UPDATE Transmitter SET Antenne=?,QTH=?"), {antenna, antenna});
        log.exec(QStringLiteral("UPDATE Receiver SET Antenne=?,Land=?"), {antenna, antenna});
        // The remark repeats the long text so that it needs more height than its box has; only
        // then could its scroll bar stand anywhere but at 0. The frequency with many digits does
        // the same for a narrow field.
        log.exec(QStringLiteral("UPDATE QSO SET Bemerkung=?,Frequenz=?"),
                 {antenna + QStringLiteral("\r\n") + antenna + antenna + antenna, QStringLiteral("27.06500000000001")});
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QList<QLineEdit*> edits = d.findChildren<QLineEdit*>();
        // The search also finds the line edits inside the boxes for the country. The lower limit
        // keeps the loop below from passing on a few fields if the layout or the names change.
        QVERIFY(edits.size() >= 25); // the upper part, both pages with their "Land" boxes
        for (QLineEdit* e : edits)
            QVERIFY2(e->cursorPosition() == 0, qPrintable(e->objectName() + QLatin1Char(' ') + e->text()));
        auto* remark = child<QPlainTextEdit>(&d, QStringLiteral("Memo_Bemerkung"));
        QCOMPARE(remark->textCursor().position(), 0);
        QCOMPARE(remark->verticalScrollBar()->value(), 0);

        log.exec(QStringLiteral("INSERT INTO Home (Home_ID,Station,Antenne) VALUES ('HM000001','DL-Falke',?)"),
                 {antenna});
        clickTab(&d, 1);
        // The button asks before it overwrites the page, so the "Ja" has to be waiting. The copied
        // values come by another path than the loaded ones, which is why the cursor is checked
        // again.
        messages.answer(MsgResult::Yes);
        click(button(&d, "Button_MyStation"));
        QLineEdit* own = edit(&d, QStringLiteral("Edit_Receiver_Antenne"));
        QCOMPARE(own->text(), antenna);
        QCOMPARE(own->cursorPosition(), 0);
    }

    void editingUpdatesTheSameRows()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        d.show();
        const StationValues t = panel(&d, "Panel_Transmitter")->Values();
        // Four fields are joined and compared in one go; a value landing in the wrong field
        // changes the joined text.
        QCOMPARE(t.Station + t.Land + t.RST + t.Adresse, QStringLiteral("AdlerSchweiz59Weg 1"));
        QCOMPARE(child<QPlainTextEdit>(&d, QStringLiteral("Memo_Bemerkung"))->toPlainText(), QStringLiteral("Notiz"));
        QCOMPARE(edit(&d, QStringLiteral("Edit_Dauer"))->text(), QStringLiteral("5"));
        retype(edit(&d, QStringLiteral("Edit_Transmitter_Station")), QStringLiteral("Bussard"));
        retype(edit(&d, QStringLiteral("Edit_Dauer")), QString());
        QCOMPARE(flag(&d)->FlagIndex(), 13);
        QCOMPARE(argb(flag(&d)->Picture()), argb(FlagImage72(13)));
        // The row in the chooser is the number of the flag, so row 42 must give picture 42 in the
        // dialog and 42 in the column Flagge.
        chooseFlag(&d, 42);
        QCOMPARE(argb(flag(&d)->Picture()), argb(FlagImage72(42)));
        save(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // One row per table and the old IDs show that the save updated the rows in place. Deleting
        // and adding them again would leave the same counts but could change the IDs.
        QCOMPARE(rows(log, QStringLiteral("Transmitter")), 1);
        QCOMPARE(rows(log, QStringLiteral("Receiver")), 1);
        QCOMPARE(rows(log, QStringLiteral("Cards")), 1);
        QCOMPARE(rowId(log, "Transmitter", QStringLiteral("QS000001")), QStringLiteral("TM000001"));
        QCOMPARE(rowId(log, "Receiver", QStringLiteral("QS000001")), QStringLiteral("RC000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Station FROM Transmitter")).toString(), QStringLiteral("Bussard"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Flagge||'['||Dauer||']' FROM QSO")).toString(),
                 QStringLiteral("42[]"));
    }

    void contactWithoutTransmitterRowGetsOne()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        insertContact(log, QStringLiteral("000002"));
        // The second contact loses its counter-station row, as a contact from a damaged or foreign
        // logbook might lack it. The first stays complete, so the test can also see that its row
        // is not touched.
        log.exec(QStringLiteral("DELETE FROM Transmitter WHERE QSO_ID='QS000002'"));
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000002"));
        const StationValues t = panel(&d, "Panel_Transmitter")->Values();
        // The missing row is shown with the defaults of a new station: Deutschland and power 4,
        // the station name empty.
        QCOMPARE(t.Land + t.Power + t.Station, QStringLiteral("Deutschland4"));
        save(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // TM000001 is still in use, so the new row gets TM000002. It must carry the ID of the
        // edited contact and not of the first one.
        QCOMPARE(log.scalar(QStringLiteral("SELECT QSO_ID||Land FROM Transmitter WHERE Transmitter_ID='TM000002'"))
                     .toString(),
                 QStringLiteral("QS000002Deutschland"));
        QCOMPARE(rows(log, QStringLiteral("Transmitter")), 2);
    }

    // Long texts, CR LF line ends and odd characters come back as stored.
    void unchangedContactSavesBackIdentical()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        // A QLineEdit holds 32767 characters unless told otherwise. 40000 go beyond that, so a
        // field left at its default would cut the name and the save would store the shorter one.
        const QString longStation(40000, QLatin1Char('X'));
        // Multi-line fields work with plain LF inside, and their plain text turns a no-break space
        // into a normal one. Both would change the stored text if the save wrote back what the
        // widget returns. The trailing CR LF also checks that an empty last line survives.
        log.exec(QStringLiteral("UPDATE Transmitter SET Station=?,Adresse=?,Operator=?"),
                 {longStation, QStringLiteral("Weg 1\r\n12345 Ort\r\n"), QStringLiteral("Jan\u00A0Berg")});
        log.exec(QStringLiteral("UPDATE Receiver SET Adresse=?,Land=?"),
                 {QStringLiteral("Hof 2\r\n\r\nBonn"), QString(5000, QLatin1Char('L'))});
        log.exec(QStringLiteral("UPDATE QSO SET Bemerkung=?"), {QStringLiteral("Zeile 1\r\nZeile 2\u00A0mit Abstand")});
        // The reference is taken after the odd values were put in, so it holds exactly what the
        // dialog is going to load.
        const QString before = dump(log);
        {
            // The block ends the dialog's life before the tables are compared, so anything it
            // might still write on closing would be noticed.
            TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
            QCOMPARE(edit(&d, QStringLiteral("Edit_Transmitter_Station"))->text().size(), 40000);
            save(&d);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(dump(log), before);
        QVERIFY(messages.shown.isEmpty());

        // An edited address keeps its CR LF line ends.
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        auto* memo = child<QPlainTextEdit>(&d, QStringLiteral("Memo_Transmitter_Adresse"));
        memo->setFocus();
        // Ctrl+End goes behind the last line end, so the typed letters form a new third line.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("DE"));
        save(&d);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Adresse FROM Transmitter")).toString(),
                 QStringLiteral("Weg 1\r\n12345 Ort\r\nDE"));
        // The long name was not edited this time either and must come through a save in which
        // another field of the same row changed.
        QCOMPARE(log.scalar(QStringLiteral("SELECT length(Station) FROM Transmitter")).toInt(), 40000);
    }

    void cardPictures()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        const QString square = log.dir() + QStringLiteral("front.png");
        QImage picture(100, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(square));
        const QString gone = log.dir() + QStringLiteral("deleted.jpg");
        // The front points to a file that exists, the back to one that does not, so both cases are
        // seen in one contact.
        log.exec(QStringLiteral("UPDATE Cards SET Front=?,Back=?"), {square, gone});

        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        // A square picture fills the height and loses its sides.
        TQSLCardBox* front = cardBox(&d, "Image_QSL_Front");
        // The box is 202 by 242 with a frame of one pixel, which leaves 200 by 240. The square of
        // 100 is enlarged to the height of 240, so 20 pixels are cut off on the left and on the
        // right.
        QCOMPARE(front->Picture().size(), QSize(240, 240));
        QCOMPARE(front->size(), QSize(202, 242));
        const QImage shown = front->grab().toImage();
        // These two points are the first and the last inside the frame. Both being red shows that
        // the picture fills the area to its corners.
        QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(200, 240), QColor(Qt::red));
        // A deleted file: empty box, the path stays.
        QVERIFY(cardBox(&d, "Image_QSL_Back")->Picture().isNull());
        // The path is kept although nothing can be shown, because the file may be on a drive that
        // is absent just now. Saving must not drop the link, and no message is raised for a
        // missing file.
        QCOMPARE(cardBox(&d, "Image_QSL_Back")->FileName(), gone);
        QVERIFY(messages.shown.isEmpty());
        save(&d);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Back FROM Cards")).toString(), gone);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Front FROM Cards")).toString(), square);

        // The card menu loads and shows a picture, or removes the link.
        ScriptedFileDialogs files;
        // The first dialog has been saved and closed, so the menu is tried on a fresh one, which
        // loads the same two paths.
        TDLG_QSO e(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        clickTab(&e, 2);
        // The file dialog is answered from this queue, so the answer has to be there before the
        // menu entry is chosen.
        files.answer(square);
        chooseFromContextMenu(cardBox(&e, "Image_QSL_Back"), QStringLiteral("PM_QSL_Change"));
        QVERIFY(!cardBox(&e, "Image_QSL_Back")->Picture().isNull());
        QCOMPARE(cardBox(&e, "Image_QSL_Back")->FileName(), square);
        chooseFromContextMenu(cardBox(&e, "Image_QSL_Front"), QStringLiteral("PM_QSL_Remove"));
        QVERIFY(cardBox(&e, "Image_QSL_Front")->Picture().isNull());
        save(&e);
        // The removed front comes back as an empty text; NULL would make the joined result NULL
        // and lose the path of the back as well.
        QCOMPARE(log.scalar(QStringLiteral("SELECT Front||'|'||Back FROM Cards")).toString(),
                 QStringLiteral("|") + square);
    }

    void unreadablePictureStillOpensTheContact()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        const QString broken = log.dir() + QStringLiteral("broken.png");
        // The file exists and has the ending of a picture, but its content cannot be decoded. This
        // differs from the missing file in cardPictures(), which is passed over without a message.
        WriteTestFile(broken, "no picture at all");
        log.exec(QStringLiteral("UPDATE Cards SET Front=?"), {broken});
        // The message comes while the dialog is being built, before it is shown, and the contact
        // opens all the same.
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        // Once, naming the file and the side.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        QVERIFY2(messages.shown[0].text.startsWith(QStringLiteral("Die QSL-Vorderseite „") +
                                                   QDir::toNativeSeparators(broken) +
                                                   QStringLiteral("“ konnte nicht gelesen werden.")),
                 qPrintable(messages.shown[0].text));
        QVERIFY(cardBox(&d, "Image_QSL_Front")->Picture().isNull());
        QCOMPARE(cardBox(&d, "Image_QSL_Front")->FileName(), broken);
        // Saving neither reads the picture again nor repeats the message, and it leaves the link
        // to the unreadable file in place.
        save(&d);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Front FROM Cards")).toString(), broken);
    }

    // A statement failing at any of the four tables leaves the logbook file
    // as it was; after the fault is mended the next "Speichern" works.
    void failingSaveWritesNothing_data()
    {
        // The column is the one taken out of the table to make its statement fail; the message is
        // the beginning of what the operator must then read.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("QSO") << "QSO"
                             << "Bemerkung"
                             << "Die Daten konnten nicht gespeichert werden!";
        // The texts tell which part failed: Transmitter is the counter station and Receiver the
        // own one.
        QTest::newRow("Transmitter") << "Transmitter"
                                     << "Adresse"
                                     << "Die Daten zur Gegenstation konnten nicht gespeichert werden!";
        QTest::newRow("Receiver") << "Receiver"
                                  << "Adresse"
                                  << "Die Daten zur eigenen Station konnten nicht gespeichert werden!";
        QTest::newRow("Cards") << "Cards"
                               << "Back"
                               << "Die Verknüpfungen zur QSL-Karte konnten nicht gespeichert werden!";
    }

    void failingSaveWritesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, message);
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        // A new contact, and a change to the stored one.
        for (const QString& id : {QString(), QStringLiteral("QS000001")}) {
            // Without the column the statement that writes this table fails, while the tables
            // before it can still be written. That is the case in which a partial save could be
            // left behind.
            log.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + column);
            // The bytes are read after the table was altered, so the comparison below covers just
            // what the attempt to save does to the file.
            const QByteArray before = fileBytes(log.db().fileName());
            QVERIFY(!before.isEmpty());
            TDLG_QSO d(log.db(), log.settings(), log.locations(), id);
            d.show();
            retype(edit(&d, QStringLiteral("Edit_Transmitter_Station")), QStringLiteral("Neu"));
            fillAndSave(&d, QStringLiteral("19"));
            QVERIFY(d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Rejected));
            // A single message also means that opening the stored contact raised none, although
            // the column was missing while it was read.
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].kind, MsgKind::Error);
            QVERIFY2(messages.shown[0].text.startsWith(message + QStringLiteral(" Es wurde nichts gespeichert.\n\n")),
                     qPrintable(messages.shown[0].text));
            // The engine's own error text follows the German sentence and names the column, which
            // is what helps to find the cause.
            QVERIFY(messages.shown[0].text.contains(column));
            // A failed save must not leave an ID in the dialog. If it did, the next attempt on a
            // new contact would try to update a row that does not exist.
            QCOMPARE(d.GetQSOID(), id);
            // The file is the same to the byte, so the statements that succeeded before the
            // failing one were rolled back. The absent journal shows that no transaction was left
            // open.
            QCOMPARE(fileBytes(log.db().fileName()), before);
            QVERIFY(!QFile::exists(log.db().fileName() + QStringLiteral("-journal")));

            // Mended, the same dialog saves the contact once.
            log.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + column +
                     QStringLiteral(" TEXT"));
            save(&d);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            const QString saved = d.GetQSOID();
            // The failed attempt used up no number: the new contact becomes QS000002, right after
            // the stored one. In the second pass the ID stays as it was.
            QCOMPARE(saved, id.isEmpty() ? QStringLiteral("QS000002") : id);
            // One row in each table shows that the repeated save did not add to remains of the
            // first attempt.
            for (const char* t : {"QSO", "Transmitter", "Receiver", "Cards"})
                QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t) +
                                        QStringLiteral(" WHERE QSO_ID=?"),
                                    {saved})
                             .toInt(),
                         1);
            QCOMPARE(log.scalar(QStringLiteral("SELECT Station FROM Transmitter WHERE QSO_ID=?"), {saved}).toString(),
                     QStringLiteral("Neu"));
            // The second pass again expects exactly one message and reads it at position 0.
            messages.shown.clear();
        }
    }

    // A contact removed while the editor was open is neither brought back
    // half nor reported as saved.
    void savingAContactRemovedMeanwhile()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        d.show();
        // The contact vanishes behind the back of the open dialog, as if it had been deleted
        // elsewhere in the program.
        QVERIFY(DeleteQSO(log.db(), QStringLiteral("QS000001")));
        save(&d);
        QVERIFY(d.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        // Updating a missing row is no error for SQL, it simply changes nothing. The save
        // therefore has to notice that no row was hit, and it must not answer by adding the
        // contact again.
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("Die Daten konnten nicht gespeichert werden! Es wurde nichts gespeichert.\n\n"
                                "Die Verbindung ist nicht mehr im Logbuch vorhanden; sie wurde inzwischen gelöscht."));
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"})
            QCOMPARE(rows(log, QLatin1String(table)), 0);

        // Its counter-station row alone removed: reported, nothing written twice.
        insertContact(log, QStringLiteral("000002"));
        TDLG_QSO e(log.db(), log.settings(), log.locations(), QStringLiteral("QS000002"));
        e.show();
        // Here the contact itself still exists and just its row for the counter station is gone.
        // The dialog loaded that row, so this is not the case of
        // contactWithoutTransmitterRowGetsOne(), where a new one is added.
        log.exec(QStringLiteral("DELETE FROM Transmitter"));
        retype(edit(&e, QStringLiteral("Edit_Kanal")), QStringLiteral("33"));
        save(&e);
        QVERIFY(e.isVisible());
        QVERIFY(messages.shown.last().text.startsWith(
            QStringLiteral("Die Daten zur Gegenstation konnten nicht gespeichert werden!")));
        QCOMPARE(rows(log, QStringLiteral("Transmitter")), 0);
        // The channel is still 9 and not 33: the change to the table QSO is given up together with
        // the failed one.
        QCOMPARE(log.scalar(QStringLiteral("SELECT Kanal FROM QSO")).toInt(), 9);
    }

    // An engine error while reading a contact does not open it with
    // defaults (a save would write a second row).
    void unreadableContactIsNotShown()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        log.exec(QStringLiteral("ALTER TABLE Receiver RENAME TO ReceiverData"));
        // A view takes the place of the table. The smallest 64-bit integer has no positive
        // counterpart, so abs() raises an overflow error in SQLite when a row is read. It is
        // written as a subtraction because 9223372036854775808 by itself does not fit an integer
        // and would be read as a floating-point number.
        log.exec(QStringLiteral("CREATE VIEW Receiver AS SELECT *, abs(-9223372036854775807 - 1) AS Fehler "
                                "FROM ReceiverData"));
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        // exec() has to return at once without showing the window. If it opened, the test would
        // wait here for an operator.
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown[0].text.startsWith(
                     QStringLiteral("Die Daten zur eigenen Station konnten nicht gelesen werden!\n\n")),
                 qPrintable(messages.shown[0].text));
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The comma is replaced while typing and not refused, so no message is expected.
        QTest::newRow("comma becomes point") << "Edit_Frequenz"
                                             << "27,265"
                                             << "27.265" << QString();
        QTest::newRow("letter in frequency") << "Edit_Frequenz"
                                             << "2a"
                                             << "2" << kFreqMessage;
        // Backspace arrives as a character of its own and has to pass the filter, or typing errors
        // could not be corrected.
        QTest::newRow("backspace") << "Edit_Frequenz"
                                   << "27\b"
                                   << "2" << QString();
        QTest::newRow("channel digits") << "Edit_Kanal"
                                        << "12"
                                        << "12" << QString();
        // The point is allowed in the frequency but not in the channel, and the key that is
        // refused leaves the text before it as it was.
        QTest::newRow("point in channel") << "Edit_Kanal"
                                          << "1."
                                          << "1" << kDigitMessage;
        QTest::newRow("letter in duration") << "Edit_Dauer"
                                            << "a"
                                            << "" << kDigitMessage;
        QTest::newRow("counter power") << "Edit_Transmitter_Power"
                                       << "5W"
                                       << "5" << kDigitMessage;
        // A blank is no digit either and is refused like a letter. The field ends up empty because
        // the preset power is cleared first.
        QTest::newRow("own power") << "Edit_Receiver_Power"
                                   << " "
                                   << "" << kDigitMessage;
        QTest::newRow("report") << "Edit_Transmitter_RST"
                                << "5/9+30"
                                << "5/9+30" << QString();
        // A report takes digits, "+" and "/", so the minus is the near miss that must be refused.
        QTest::newRow("minus in report") << "Edit_Receiver_RST"
                                         << "5-"
                                         << "5" << kReportMessage;
        QTest::newRow("station takes anything") << "Edit_Transmitter_Station"
                                                << "DL-1 a,"
                                                << "DL-1 a," << QString();
    }

    void keyFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        QLineEdit* e = edit(&d, field);
        // The fields for the power are preset with 4, which would otherwise stand in front of the
        // typed text.
        retype(e, QString());
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), text);
        // The whole list is compared, so a message that appears twice for one key fails the test
        // as well.
        QCOMPARE(shownTexts(messages), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(messages.shown[0].kind, MsgKind::Information);
    }

    void keyboardPasteIsRefused()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("12"));
        QLineEdit* kanal = edit(&d, QStringLiteral("Edit_Kanal"));
        // The shortcut is refused by the key filter without a look at the clipboard: "12" would be
        // a valid channel. The date and time fields differ and do accept Ctrl+V.
        QTest::keyClick(kanal, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(kanal->text(), QString());
        QCOMPARE(shownTexts(messages), QStringList{kDigitMessage});
    }

    void checkInput()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        // Pasted blanks count as nothing (the context menu's paste is not filtered).
        QGuiApplication::clipboard()->setText(QStringLiteral("  \t "));
        // paste() puts the text in directly, as the context menu does, and so gets round the key
        // filter. The check on saving has to catch what comes in this way.
        edit(&d, QStringLiteral("Edit_Kanal"))->paste();
        save(&d);
        // Both missing values are listed in one message, one per line, so the operator does not
        // meet them one after the other.
        QCOMPARE(shownTexts(messages), QStringList{QStringLiteral(
                                           "Folgende Angaben sind fehlerhaft:\r\n\r\nEs wurde kein Kanal angegeben!\r\n"
                                           "Es wurde keine Frequenz angegeben!\r\n")});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(rows(log, QStringLiteral("QSO")), 0);
        // No user action empties the mode list's choice; the check still guards it.
        child<QComboBox>(&d, QStringLiteral("ComboBox_Mode"))->setCurrentIndex(-1);
        // With channel and frequency in order, the missing mode is the one fault left, and the
        // message must name nothing else.
        retype(edit(&d, QStringLiteral("Edit_Kanal")), QStringLiteral("9"));
        retype(edit(&d, QStringLiteral("Edit_Frequenz")), QStringLiteral("27.065"));
        save(&d);
        QCOMPARE(messages.shown.last().text,
                 QStringLiteral("Folgende Angaben sind fehlerhaft:\r\n\r\nEs wurde kein Mode gewählt!\r\n"));
        QCOMPARE(rows(log, QStringLiteral("QSO")), 0);
    }

    void frequencyButton_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("frequency");
        // The first row checks the lower end of the channels, and 81 lies beyond the last one that
        // has a frequency, so the field is emptied. With no channel at all the button leaves the
        // frequency alone.
        QTest::newRow("1") << "1"
                           << "26.965";
        QTest::newRow("23") << "23"
                            << "27.255";
        QTest::newRow("81 empties") << "81"
                                    << "";
        QTest::newRow("empty keeps") << ""
                                     << "27.999";
    }

    void frequencyButton()
    {
        QFETCH(QString, channel);
        QFETCH(QString, frequency);
        TestLogbook log;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        // 27.999 belongs to none of the channels tried, so the test can tell an old value that was
        // kept from one that was looked up.
        retype(edit(&d, QStringLiteral("Edit_Frequenz")), QStringLiteral("27.999"));
        retype(edit(&d, QStringLiteral("Edit_Kanal")), channel);
        click(button(&d, "Button_Frequenz"));
        QCOMPARE(edit(&d, QStringLiteral("Edit_Frequenz"))->text(), frequency);
        QCOMPARE(button(&d, "Button_Frequenz")->toolTip(), QStringLiteral("Frequenz einfügen"));
        QVERIFY(button(&d, "Button_Frequenz")->font().bold());
    }

    // A channel that is no number (pasted through the context menu) changes nothing.
    void frequencyButtonIgnoresText()
    {
        TestLogbook log;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        retype(edit(&d, QStringLiteral("Edit_Frequenz")), QStringLiteral("27.999"));
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        // The letter would be stopped by the key filter, so it comes in by paste(). Unlike the
        // unknown channel 81, a text that is no number must not empty the frequency.
        edit(&d, QStringLiteral("Edit_Kanal"))->paste();
        click(button(&d, "Button_Frequenz"));
        QCOMPARE(edit(&d, QStringLiteral("Edit_Frequenz"))->text(), QStringLiteral("27.999"));
    }

    void tabsSwitchPanels()
    {
        TestLogbook log;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The first tab comes last in the table, because it is showing at the start and a click on
        // it then would prove nothing.
        const struct {
            int tab;
            bool transmitter, receiver, qsl;
        } cases[] = {{1, false, true, false}, {2, false, false, true}, {0, true, false, false}};
        auto* tabs = child<TKVXRibbonTabsControl>(&d, QStringLiteral("TabsControl_QSO"));
        for (const auto& c : cases) {
            clickTab(&d, c.tab);
            QCOMPARE(tabs->TabIndex(), c.tab);
            QCOMPARE(panel(&d, "Panel_Transmitter")->isVisible(), c.transmitter);
            QCOMPARE(panel(&d, "Panel_Receiver")->isVisible(), c.receiver);
            QCOMPARE(child<QWidget>(&d, QStringLiteral("Panel_QSL"))->isVisible(), c.qsl);
            // The button fills in the own station's data, so it goes with the panel of the own
            // station and is hidden on the other two tabs.
            QCOMPARE(button(&d, "Button_MyStation")->isVisible(), c.receiver);
        }
    }

    void enterClicksMyStationOnlyOnItsTab()
    {
        TestLogbook log;
        ScriptedMessages messages;
        messages.answer(MsgResult::No);
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QLineEdit* kanal = edit(&d, QStringLiteral("Edit_Kanal"));
        kanal->setFocus();
        // On the first tab the default button is hidden, so Enter in a field must neither press it
        // nor close or save the dialog.
        QTest::keyClick(kanal, Qt::Key_Return);
        QVERIFY(messages.shown.isEmpty());
        clickTab(&d, 1);
        QLineEdit* station = edit(&d, QStringLiteral("Edit_Receiver_Station"));
        station->setFocus();
        // On the second tab the same key presses the button, which asks its question. The "Nein"
        // queued at the start answers it, so the dialog is still open for the next key.
        QTest::keyClick(station, Qt::Key_Return);
        QCOMPARE(shownTexts(messages),
                 QStringList{QStringLiteral("Sollen die Angaben zur eigenen Station eingefügt werden?")});
        QTest::keyClick(station, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
    }

    void copyOwnStation()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        clickTab(&d, 1);
        // The report belongs to this contact and not to the station, so it must still be there
        // after the own data were copied over the page.
        retype(edit(&d, QStringLiteral("Edit_Receiver_RST")), QStringLiteral("59"));
        TPanel_Station* receiver = panel(&d, "Panel_Receiver");
        const StationValues before = receiver->Values();

        messages.answer(MsgResult::No);
        click(button(&d, "Button_MyStation"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Confirmation);

        messages.answer(MsgResult::Yes);
        click(button(&d, "Button_MyStation"));
        // The second click adds two messages, the question and then the notice that nothing is
        // stored, which makes three with the question answered "Nein" before.
        QCOMPARE(messages.shown.size(), 3);
        QCOMPARE(messages.shown[2].kind, MsgKind::Information);
        QCOMPARE(messages.shown[2].text, QStringLiteral("Es wurden kein Angaben zur eigenen Station gefunden."));
        // Finding no record leaves the page as it was, including the preset country.
        QCOMPARE(receiver->Values().Land, before.Land);

        // The statement names no columns, so the values have to follow the order of the table Home
        // and must be extended when that table gets another column.
        log.exec(QStringLiteral("INSERT INTO Home VALUES ('HM000001','DL-Falke','Jan','Bonn','Schweden ','JO30',"
                                "'60','50,7','7.1','Stabo','DM-7','Sirio','12','Weg 2\r\nBonn')"));
        messages.answer(MsgResult::Yes);
        click(button(&d, "Button_MyStation"));
        const StationValues v = receiver->Values();
        // The last value is the report typed at the beginning, still 59; the others come from the
        // stored record. The blank behind the country and the line end in the address are kept.
        QCOMPARE(QStringList({v.Station, v.Operator, v.QTH, v.Land, v.Position, v.Funkgeraet, v.Mikrofon, v.Antenne,
                              v.Power, v.Adresse, v.RST}),
                 QStringList({"DL-Falke", "Jan", "Bonn", "Schweden ", "JO30", "Stabo", "DM-7", "Sirio", "12",
                              "Weg 2\r\nBonn", "59"}));
        // Only the dialog changed.
        QCOMPARE(rows(log, QStringLiteral("Receiver")), 0);
    }

    void helpOpensItsContext()
    {
        TestLogbook log;
        int context = 0;
        // The viewer is replaced by a function that notes the number it is asked to show, so no
        // browser opens. It refers to a local variable and therefore has to be taken out again at
        // the end of the test.
        SetHelpViewer([&context](const QString&, int c) { context = c; });
        const QString helpFile = log.dir() + QStringLiteral("Kalvo.html");
        setHelpFile(helpFile);
        // The file is created so that the help exists at the place that was just set.
        WriteTestFile(helpFile, "<html></html>");
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        click(button(&d, "Button_Help"));
        QCOMPARE(context, 1002);
        SetHelpViewer(nullptr);
    }

    void looksAsDesigned()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        const QString card = log.dir() + QStringLiteral("card.png");
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 60));
        QVERIFY(picture.save(card));
        log.exec(QStringLiteral("UPDATE Cards SET Front=?"), {card});
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QStringLiteral("QS000001"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QStringList names{"Transmitter", "Receiver", "QSL"};
        for (int tab = 0; tab < 3; ++tab) {
            clickTab(&d, tab);
            const QImage img = d.grab().toImage();
            // The window keeps one size whichever tab is chosen, so no page may need more room
            // than the others.
            QCOMPARE(img.size(), QSize(481, 625));
            QCOMPARE(img.pixelColor(2, 2), QColor(0xF0, 0xF0, 0xF0));
            // Flat-blue buttons: "Speichern" and "Abbrechen" in 10969878.
            const QRect r = button(&d, "Button_Save")->geometry();
            // Three pixels in from the corner lies inside the button's surface and clear of its
            // frame and its text.
            QCOMPARE(img.pixelColor(r.left() + 3, r.top() + 3), QColor(22, 99, 167));
            if (qEnvironmentVariableIsSet("KALVO_SCREENSHOTS"))
                img.save(QStringLiteral("/tmp/qso_editor_%1.png").arg(names[tab]));
        }
        // A wide picture fills the box's width, centred vertically.
        TQSLCardBox* front = cardBox(&d, "Image_QSL_Front");
        // Fitting 300 by 200 to the width of 200 gives a height of 133. Unlike the square in
        // cardPictures(), nothing is cut off here; free strips of about 53 pixels remain above and
        // below.
        QCOMPARE(front->Picture().size(), QSize(200, 133));
        const QImage box = front->grab().toImage();
        // The first point is the middle of the box and shows the picture; the second is near the
        // top edge, within the free strip.
        QCOMPARE(box.pixelColor(101, 121), QColor(30, 120, 60));
        QVERIFY(box.pixelColor(101, 11) != QColor(30, 120, 60));
    }

    // The whole program: tool bar, Enter in the grid, reload and selection.
    void newContactFromTheMainWindow()
    {
        FreshHome home;
        // The logbook has to be on disk before the main window is created, because the window
        // opens it while starting.
        home.makeLogbook({QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Kanal,Frequenz,Mode) VALUES "
                                         "('QS000001','2026-01-01','08:00:00',3,'26.985',1)"),
                          QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Kanal,Frequenz,Mode) VALUES "
                                         "('QS000002','2026-01-02','08:00:00',4,'27.005',1)")});
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* o = child<TPanel_QSO>(&window, QStringLiteral("Panel_QSO"));
        auto* bar = child<QToolBar>(&window, QStringLiteral("KVXToolBar_QSOs"));
        // A tool button has no object name of its own here, so it is found through the action it
        // stands for.
        auto toolButton = [&](const char* name) {
            return bar->widgetForAction(child<QAction>(&window, QLatin1String(name)));
        };
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000001"));
        onNextDialog<TDLG_QSO>([](TDLG_QSO* d) {
            // A failing QCOMPARE leaves just this function and not the test around it, though the
            // failure is still recorded.
            QCOMPARE(d->GetQSOID(), QString());
            retype(edit(d, QStringLiteral("Edit_Transmitter_Station")), QStringLiteral("Neuling"));
            fillAndSave(d, QStringLiteral("19"));
        });
        click(toolButton("TB_QSO_New"));
        // After the save the list is loaded again and the new contact selected, which takes the ID
        // that the dialog reports. The title counts three contacts by then.
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000003"));
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));

        // Enter in the grid edits the selected contact; "Abbrechen" changes nothing.
        o->SelectQSO(QStringLiteral("QS000002"));
        onNextDialog<TDLG_QSO>([](TDLG_QSO* d) {
            QCOMPARE(d->GetQSOID(), QStringLiteral("QS000002"));
            QCOMPARE(d->windowTitle(), QStringLiteral("Verbindung (QSO) bearbeiten"));
            // Cancelling must also leave the selection where it was, which is checked after the
            // key press.
            clickChild(d, QStringLiteral("Button_Cancel"));
        });
        QWidget* grid = child<QWidget>(&window, QStringLiteral("StringGrid_QSOs"));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));

        onNextDialog<TDLG_QSO>([](TDLG_QSO* d) {
            retype(edit(d, QStringLiteral("Edit_Kanal")), QStringLiteral("40"));
            save(d);
        });
        click(toolButton("TB_QSO_Edit"));
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));
        // The value is read through the window's own connection to the logbook, so this is the
        // stored state and not what the list displays.
        Query q(window.logbook(), QStringLiteral("SELECT Kanal FROM QSO WHERE QSO_ID='QS000002'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 40);
    }

    void editWithoutSelectionDoesNothing()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool opened = false;
        // If the key did open a dialog, it would block the test inside keyClick(). The timer fires
        // within that dialog's own event loop, notes it and closes it, so the test fails in place
        // of hanging.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = true;
                static_cast<QDialog*>(w)->reject();
            }
        });
        QWidget* grid = child<QWidget>(&window, QStringLiteral("StringGrid_QSOs"));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        // The timer refers to a local variable and needs the event loop to run. The short wait
        // lets it fire before the variable is read and goes out of scope.
        QTest::qWait(20);
        QVERIFY(!opened);
    }

    // Deleting a contact that is no longer there says so; nothing else goes.
    void deletingAContactRemovedMeanwhile()
    {
        TestLogbook log;
        insertContact(log, QStringLiteral("000001"));
        // This card row belongs to a contact that does not exist. It shows whether a failed
        // deletion still clears rows in the other tables.
        log.exec(QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID) VALUES ('CD000009','QS000009')"));
        const Result gone = DeleteQSO(log.db(), QStringLiteral("QS000009"));
        QVERIFY(!gone);
        QCOMPARE(gone.message(), QStringLiteral("Die Verbindung konnte nicht gelöscht werden!\n\nDie Verbindung ist "
                                                "nicht mehr im Logbuch vorhanden; sie wurde inzwischen gelöscht."));
        // The two rows are the stray card and the card of the stored contact; the refused deletion
        // removed neither.
        QCOMPARE(rows(log, QStringLiteral("Cards")), 2);
        // An empty ID is refused too and must not be taken as a match for rows without a contact.
        QVERIFY(!DeleteQSO(log.db(), QString()));
        QVERIFY(DeleteQSO(log.db(), QStringLiteral("QS000001")));
        for (const char* table : {"QSO", "Transmitter", "Receiver"})
            QCOMPARE(rows(log, QLatin1String(table)), 0);
        // The successful deletion took the contact's own card and left the stray one of QS000009.
        QCOMPARE(rows(log, QStringLiteral("Cards")), 1);
    }
};

int main(int argc, char** argv)
{
    // The tests need the program's own application class, which QTEST_MAIN would not create. It
    // has to exist before the first widget is built.
    KalvoApplication app(argc, argv);
    // The probe is replaced before a main window exists, so the tests get the same fixed answer on
    // a machine with printers and on one without.
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestQSOEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qsoeditor.moc"
