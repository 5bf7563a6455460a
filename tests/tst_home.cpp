/*
 * Tests the dialog for the user's own station against a test logbook, mostly by typing into the
 * fields as a user would and then reading the Home table back. Small helpers find the fields by
 * object name and join the stored record into one string, so a single comparison covers the
 * columns. Steps that build on each other open a new dialog, which shows that the values come from
 * the table and not from widgets still in memory. Links, help and messages go through replaceable
 * hooks, so no browser or message box opens. The last test takes the whole way from the main
 * window's menu to the stored record.
 */
#include "Database.h"
#include "Help.h"
#include "IniFile.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_Home.h"
#include "TForm_Kalvo.h"
#include "TKVXLinkLabel.h"
#include "TKVXMainMenu.h"
#include "TKVXPopupMenu.h"
#include "TVistaQuadButton.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

namespace {
// Joins the columns with "|" in a fixed order that the expected strings follow. In SQL a NULL
// operand makes the whole concatenation NULL, so a single NULL column would turn the result into
// an empty string instead of leaving a gap.
QString homeRow(const TestLogbook& log)
{
    return log
        .scalar(QStringLiteral("SELECT Home_ID||'|'||Station||'|'||Operator||'|'||QTH||'|'||Land||'|'||Position||'|'||"
                               "NN||'|'||Breite||'|'||Laenge||'|'||Funkgeraet||'|'||Mikrofon||'|'||Antenne||'|'||"
                               "Power||'|'||Adresse FROM Home"))
        .toString();
}

// Tells an updated record from an added one: after a second save the count must still be 1.
int homeRows(const TestLogbook& log)
{
    return log.scalar(QStringLiteral("SELECT COUNT(*) FROM Home")).toInt();
}

// `name` is the widget's object name, so renaming a field in the dialog means changing it here
// too.
QLineEdit* edit(QWidget* d, const char* name)
{
    return child<QLineEdit>(d, QLatin1String(name));
}

QPlainTextEdit* address(QWidget* d)
{
    return child<QPlainTextEdit>(d, QStringLiteral("Memo_Adresse"));
}

QComboBox* land(QWidget* d)
{
    return child<QComboBox>(d, QStringLiteral("ComboBox_Land"));
}

// Types a whole record into the dialog.
void fill(QWidget* d)
{
    // The texts are UTF-8, as the degree sign in "7° 6'" needs. The coordinates are written in two
    // different styles to show that they are stored as typed.
    const struct {
        const char* name;
        const char* text;
    } fields[] = {{"Edit_Station", "DL-Falke"},
                  {"Edit_Operator", "Jan"},
                  {"Edit_QTH", "Bonn"},
                  {"Edit_Position", "JO30"},
                  {"Edit_NN", "60"},
                  {"Edit_Koordinaten_Breite", "52,5"},
                  {"Edit_Koordinaten_Laenge", "7° 6'"},
                  {"Edit_Funkgeraet", "Stabo"},
                  {"Edit_Mikrofon", "DM-7"},
                  {"Edit_Antenne", "Sirio"},
                  {"Edit_Power", "12"}};
    for (const auto& f : fields)
        retype(edit(d, f.name), QString::fromUtf8(f.text));
    // The trailing space is part of the item's text and is expected in the stored row as well.
    chooseComboItem(land(d), QStringLiteral("Schweden "));
    address(d)->setFocus();
    QTest::keyClicks(address(d), QStringLiteral("Weg 2"));
    QTest::keyClick(address(d), Qt::Key_Return, Qt::ShiftModifier); // a new line, not the default button
    QTest::keyClicks(address(d), QStringLiteral("53111 Bonn"));
}
} // namespace

class TestHome : public QObject {
    Q_OBJECT
private slots:

    // Three dialogs run one after the other on the same logbook: the first creates the record, the
    // second changes it, and the third is cancelled and must leave it alone.
    void firstSaveSecondSaveAndCancel()
    {
        TestLogbook log;
        ScriptedMessages messages;
        {
            TDLG_Home d(log.db(), log.settings());
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            // Without a stored record the dialog offers two defaults, the country and a power of
            // 4; the loop below requires the other fields to be empty.
            QCOMPARE(land(&d)->currentText(), QStringLiteral("Deutschland"));
            QCOMPARE(edit(&d, "Edit_Power")->text(), QStringLiteral("4"));
            // The parent check leaves out line edits that sit inside other widgets and are not
            // fields of the dialog itself.
            for (QLineEdit* e : d.findChildren<QLineEdit*>())
                if (e->objectName() != QLatin1String("Edit_Power") && e->parent() == &d)
                    QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
            QVERIFY(address(&d)->toPlainText().isEmpty());
            fill(&d);
            clickChild(&d, QStringLiteral("Button_Save"));
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        // The record in the column order of homeRow(). The address holds a plain line feed where
        // Shift+Return was typed, and the coordinates keep their comma and degree sign
        // unconverted.
        const QString stored = QStringLiteral(
            "HM000001|DL-Falke|Jan|Bonn|Schweden |JO30|60|52,5|7° 6'|Stabo|DM-7|Sirio|12|Weg 2\n53111 Bonn");
        QCOMPARE(homeRow(log), stored);
        {
            // This dialog is not shown, so the values checked next must have been loaded by the
            // constructor already.
            TDLG_Home d(log.db(), log.settings());
            QCOMPARE(edit(&d, "Edit_Koordinaten_Breite")->text(), QStringLiteral("52,5"));
            QCOMPARE(land(&d)->currentText(), QStringLiteral("Schweden "));
            QCOMPARE(address(&d)->toPlainText(), QStringLiteral("Weg 2\n53111 Bonn"));
            retypeChild(&d, QStringLiteral("Edit_Station"), QStringLiteral("DL-Adler"));
            clickChild(&d, QStringLiteral("Button_Save"));
        }
        QCOMPARE(homeRows(log), 1);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Station FROM Home")).toString(), QStringLiteral("DL-Adler"));
        {
            TDLG_Home d(log.db(), log.settings());
            d.show();
            retypeChild(&d, QStringLiteral("Edit_Station"), QStringLiteral("verworfen"));
            // Escape is sent to the edit field, which passes it on to the dialog. The changed name
            // is still in the field at that moment, so the check of the table afterwards shows
            // that rejecting does not save.
            QTest::keyClick(edit(&d, "Edit_Station"), Qt::Key_Escape);
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QVERIFY(!d.isVisible());
        }
        QCOMPARE(log.scalar(QStringLiteral("SELECT Station FROM Home")).toString(), QStringLiteral("DL-Adler"));
        QCOMPARE(homeRows(log), 1);
        QVERIFY(messages.shown.isEmpty());
    }

    void saveErrorKeepsTheDialogOpen()
    {
        TestLogbook log;
        ScriptedMessages messages;
        // The trigger makes the insert fail inside the database with a known text, so the message
        // can be checked for both the program's sentence and the database's reason.
        log.exec(QStringLiteral("CREATE TRIGGER NoHome BEFORE INSERT ON Home BEGIN "
                                "SELECT RAISE(ABORT, 'Home gesperrt'); END"));
        TDLG_Home d(log.db(), log.settings());
        d.show();
        clickChild(&d, QStringLiteral("Button_Save"));
        QVERIFY(d.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        // Compares the beginning only, because the database driver may add its own words after the
        // reason.
        QVERIFY(messages.shown[0].text.startsWith(
            QStringLiteral("Die Daten konnten nicht gespeichert werden!\n\nHome gesperrt")));
        QCOMPARE(homeRows(log), 0);
    }

    // Long texts and CR LF line ends come back as they were stored; an
    // edited address keeps the CR LF style.
    void unchangedRecordSavesBackIdentical()
    {
        TestLogbook log;
        ScriptedMessages messages;
        // 40000 characters are more than the 32767 that a QLineEdit accepts by default, so a field
        // left at that limit would cut the station and save it shortened.
        const QString station(40000, QLatin1Char('S'));
        // QPlainTextEdit returns line ends as a plain LF, so the CR LF pairs, including the one at
        // the very end, come back only if the save restores them.
        const QString stored = QStringLiteral("Weg 2\r\n53111 Bonn\r\n");
        log.exec(QStringLiteral("INSERT INTO Home VALUES ('HM000001',?,'Jan','Bonn','Schweden ','JO30','60','52,5',"
                                "'7.1','Stabo','DM-7','Sirio','4',?)"),
                 {station, stored});
        // Taken before the dialog opens, so that saving without an edit can be compared column by
        // column.
        const QString before = homeRow(log);
        {
            TDLG_Home d(log.db(), log.settings());
            QCOMPARE(edit(&d, "Edit_Station")->text().size(), 40000);
            // Every loaded field, the long station too, opens at its start.
            const QList<QLineEdit*> edits = d.findChildren<QLineEdit*>();
            // Keeps the loop from passing merely because no fields were found.
            QVERIFY(edits.size() >= 12);
            // Position 0 makes a long text show its beginning instead of its end.
            for (QLineEdit* e : edits)
                QVERIFY2(e->cursorPosition() == 0, qPrintable(e->objectName()));
            clickChild(&d, QStringLiteral("Button_Save"));
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(homeRow(log), before);
        {
            TDLG_Home d(log.db(), log.settings());
            QPlainTextEdit* memo = address(&d);
            memo->setFocus();
            // Ctrl+End goes behind the last line break, so "DE" becomes a third line. The expected
            // text therefore ends in "DE" without a further CR LF.
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(memo, QStringLiteral("DE"));
            clickChild(&d, QStringLiteral("Button_Save"));
        }
        QCOMPARE(log.scalar(QStringLiteral("SELECT Adresse FROM Home")).toString(),
                 QStringLiteral("Weg 2\r\n53111 Bonn\r\nDE"));
        // The second save must not have cut the long station either, although the address was the
        // field edited.
        QCOMPARE(log.scalar(QStringLiteral("SELECT length(Station) FROM Home")).toInt(), 40000);
        QVERIFY(messages.shown.isEmpty());
    }

    // A record that cannot be read is not shown, so that no save can
    // overwrite it with the defaults.
    void unreadableRecordIsNotShown()
    {
        TestLogbook log;
        ScriptedMessages messages;
        log.exec(QStringLiteral("INSERT INTO Home (Home_ID,Station) VALUES ('HM000001','DL-Falke')"));
        log.exec(QStringLiteral("ALTER TABLE Home RENAME TO HomeData"));
        // The view takes the place of the table and adds a column that overflows: the smallest
        // 64-bit integer has no positive counterpart, so SQLite's abs() raises an error. Creating
        // the view succeeds; the error comes when the column is evaluated.
        log.exec(QStringLiteral("CREATE VIEW Home AS SELECT *, abs(-9223372036854775807 - 1) AS Fehler FROM HomeData"));
        TDLG_Home d(log.db(), log.settings());
        // Nothing in this test closes the dialog, so exec() has to return by itself, with
        // Rejected, after the error message.
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        QVERIFY2(messages.shown[0].text.startsWith(
                     QStringLiteral("Die Angaben zur eigenen Station konnten nicht gelesen werden!\n\n")),
                 qPrintable(messages.shown[0].text));
    }

    // The last column counts refused characters, one message for each. In "2,5" the 2 is taken,
    // the comma is refused with a message and the 5 is taken, which leaves "25" and one message. A
    // backspace in the typed text is sent as that key and is not refused.
    void powerTakesDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("messages");
        QTest::newRow("digits") << "25"
                                << "25" << 0;
        QTest::newRow("W refused") << "W"
                                   << "" << 1;
        QTest::newRow("backspace") << "25\b"
                                   << "2" << 0;
        QTest::newRow("comma refused") << "2,5"
                                       << "25" << 1;
    }

    void powerTakesDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        // `messages` is the expected number here, so the recorder below is called `shown`.
        QFETCH(int, messages);
        TestLogbook log;
        ScriptedMessages shown;
        TDLG_Home d(log.db(), log.settings());
        QLineEdit* power = edit(&d, "Edit_Power");
        // A new record starts with the power "4". It is removed first, so that the expected text
        // consists of typed characters alone.
        QTest::keyClick(power, Qt::Key_End);
        QTest::keyClick(power, Qt::Key_Backspace);
        QTest::keyClicks(power, typed);
        QCOMPARE(power->text(), text);
        QCOMPARE(shown.shown.size(), messages);
        for (const MessageRequest& r : shown.shown) {
            QCOMPARE(r.kind, MsgKind::Information);
            QCOMPARE(r.text, QStringLiteral("Bitte nur Zahlenwerte eingeben."));
        }
        // The coordinates take any text.
        QTest::keyClicks(edit(&d, "Edit_Koordinaten_Breite"), QStringLiteral("52,5N"));
        QCOMPARE(edit(&d, "Edit_Koordinaten_Breite")->text(), QStringLiteral("52,5N"));
    }

    void coordinatesAndHelp()
    {
        TestLogbook log;
        QStringList opened;
        // Replaces the browser: the addresses are collected in the order of the clicks.
        SetLinkOpener([&opened](const QString& address) { opened << address; });
        int context = 0;
        SetHelpViewer([&context](const QString&, int c) { context = c; });
        const QString helpFile = log.dir() + QStringLiteral("Kalvo.html");
        // The viewer set above just notes the context number, so an empty file is enough as help
        // file.
        setHelpFile(helpFile);
        {
            QFile f(helpFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TDLG_Home d(log.db(), log.settings());
        clickChild(&d, QStringLiteral("Button_Koordinaten"));
        // The setting changes while the dialog is open. The second click must use the new address,
        // so it is read at the click and not when the dialog is built.
        log.settings().set(&SettingValues::CoordinatesUrl, QStringLiteral("https://karte.example/suche"));
        clickChild(&d, QStringLiteral("Button_Koordinaten"));
        QCOMPARE(opened, QStringList({DefaultCoordinatesUrl(), QStringLiteral("https://karte.example/suche")}));
        clickChild(&d, QStringLiteral("Button_Help"));
        // The number is written out instead of using a constant, so a renumbering of the help
        // contexts would be noticed here.
        QCOMPARE(context, 1001);
        // Both lambdas refer to locals of this function and are removed before those go away.
        SetLinkOpener(nullptr);
        SetHelpViewer(nullptr);
    }

    void coordinatesAddressIsASetting()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/Kalvo.ini");
        {
            // The file does not exist yet, so readSettings finds no entry and must supply the
            // default address. The changed value is then written out with save().
            IniFile ini(file);
            Settings settings;
            readSettings(ini, QSize(1920, 1080), PrinterInfo(), settings);
            QCOMPARE(settings.values().CoordinatesUrl, DefaultCoordinatesUrl());
            settings.set(&SettingValues::CoordinatesUrl, QStringLiteral("https://karte.example/"));
            writeSettings(ini, WindowSettings(), settings.values());
            QVERIFY(ini.save());
        }
        // A new IniFile and, below, new Settings make sure that the value comes from the disk and
        // not from the objects used before.
        IniFile ini(file);
        ini.load();
        // The entry is read directly with an empty default, so a missing or differently named key
        // cannot pass; after that readSettings has to find the same value.
        QCOMPARE(ini.readString(QStringLiteral("MAPS"), QStringLiteral("CoordinatesUrl"), QString()),
                 QStringLiteral("https://karte.example/"));
        Settings settings;
        readSettings(ini, QSize(1920, 1080), PrinterInfo(), settings);
        QCOMPARE(settings.values().CoordinatesUrl, QStringLiteral("https://karte.example/"));
    }

    // Checks fixed sizes, texts and colours. The samples are taken at widget coordinates in the
    // grabbed image, which fits when one image pixel stands for one widget pixel.
    void looksAsDesigned()
    {
        TestLogbook log;
        TDLG_Home d(log.db(), log.settings());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Meine Station"));
        QCOMPARE(d.size(), QSize(481, 409));
        QCOMPARE(child<QWidget>(&d, QStringLiteral("Panel_Top"))->geometry(), QRect(0, 0, 481, 44));
        auto* title = child<QLabel>(&d, QStringLiteral("Label_Title"));
        QCOMPARE(title->text(), QStringLiteral("Angaben zur eigenen Station"));
        QCOMPARE(title->font().pixelSize(), 16);
        QCOMPARE(title->font().family(), QStringLiteral("Roboto"));
        auto* koordinaten = child<TVistaQuadButton>(&d, QStringLiteral("Button_Koordinaten"));
        QCOMPARE(koordinaten->Caption(), QStringLiteral("Koordinaten "));
        QCOMPARE(koordinaten->toolTip(), QStringLiteral("Koordinaten in Google Maps finden"));
        QCOMPARE(koordinaten->PicIdle().size(), QSize(16, 16));
        QVERIFY(child<TVistaQuadButton>(&d, QStringLiteral("Button_Cancel"))->Cancel());
        QCOMPARE(land(&d)->count(), 48);
        QCOMPARE(land(&d)->maxVisibleItems(), 12);
        QCOMPARE(edit(&d, "Edit_NN")->toolTip(), QStringLiteral("Höhe über Normalnull (NN)"));

        const QImage img = d.grab().toImage();
        // The picture is saved when the variable is set, whatever its value; the checks below do
        // not depend on it.
        if (qEnvironmentVariableIsSet("KALVO_SCREENSHOTS"))
            img.save(QStringLiteral("/tmp/home_dialog.png"));
        const QColor band(22, 99, 167);
        // (2,2) and (478,41) lie near opposite corners of the 481 by 44 band, so both together
        // show that it is filled across. (2,46) lies just below it and (2,405) near the lower
        // edge, where the grey background must show.
        QCOMPARE(img.pixelColor(2, 2), band);
        QCOMPARE(img.pixelColor(478, 41), band);
        QCOMPARE(img.pixelColor(2, 46), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(img.pixelColor(2, 405), QColor(0xF0, 0xF0, 0xF0));
        // The house outline is white on the band.
        const QImage house = TDLG_Home::HomeImage();
        QCOMPARE(house.size(), QSize(24, 24));
        // The corner of the picture is transparent, so the band's colour shows around the outline.
        QCOMPARE(qAlpha(house.pixel(0, 0)), 0);
        const QRect at = child<QLabel>(&d, QStringLiteral("Image_Home"))->geometry();
        // One pure white pixel within the label is enough; smoothed edges blend with the band and
        // do not count. The loops include bottom() and right(), because QRect names the last row
        // and column inside the area.
        bool white = false;
        for (int y = at.top(); y <= at.bottom(); ++y)
            for (int x = at.left(); x <= at.right(); ++x)
                white = white || img.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY(white);
    }

    void menuItemOpensTheDialog()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        auto* menu = window.findChild<TKVXPopupMenu*>(QStringLiteral("mMenu"));
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QVERIFY(actions.size() > 2);
        // The item is checked by its place as well as its name: it must come first in the menu.
        QCOMPARE(actions[0]->objectName(), QStringLiteral("mHome"));
        QCOMPARE(actions[0]->text(), QStringLiteral("&Meine Station"));
        QCOMPARE(actions[0]->statusTip(), QStringLiteral("Angaben zur eigenen Station"));
        QVERIFY(!actions[0]->icon().isNull());

        // "&Menü" in the menu bar, then "&Meine Station", with the mouse.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* bar = window.findChild<TKVXMainMenu*>();
        QVERIFY(bar);
        // The popup is opened through its title in the menu bar, so the window has to be on screen
        // for the click and the item positions to be valid.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        bool shown = false;
        // The click on the item does not return while the dialog is open, so the typing and saving
        // are queued beforehand and run in the dialog's event loop. Saving closes the dialog and
        // lets the click return.
        QTimer::singleShot(0, [&shown] {
            auto* d = qobject_cast<TDLG_Home*>(QApplication::activeModalWidget());
            QVERIFY(d);
            shown = true;
            retypeChild(d, QStringLiteral("Edit_Station"), QStringLiteral("DL-Falke"));
            clickChild(d, QStringLiteral("Button_Save"));
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions[0]).center());
        // The flag is set after the dialog has been found, so this fails if the click opened
        // nothing or some other window.
        QVERIFY(shown);
        // Reads through the main window's own logbook, which shows that the dialog was given the
        // program's database.
        Query q(window.logbook(), QStringLiteral("SELECT Station FROM Home WHERE Home_ID='HM000001'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("DL-Falke"));
    }
};

// KalvoApplication must exist before widgets are made. The fixed printer answer is in place before
// menuItemOpensTheDialog builds the main window, so that test does not depend on installed
// printers.
int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestHome test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_home.moc"
