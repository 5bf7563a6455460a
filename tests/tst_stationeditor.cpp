/*
 * Works the station editor like a user: keys and clicks go to widgets found by object name, and
 * the outcome is read from the widgets, the scripted messages and the Stations table. Every test
 * starts with a TestLogbook of its own and hands its database and settings to a
 * TDLG_Stations_Edit. An empty identifier opens the editor for a new station, a filled one for
 * that row. Events sent through Qt Test are handled before the call returns, so a result can be
 * checked on the next line. Slots ending in _data supply the rows for the slot of the same name.
 */
#include "Channels.h"
#include "Database.h"
#include "Help.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_Stations.h"
#include "TDLG_Stations_Edit.h"
#include "TKVXDsgListView.h"
#include "TKVXLinkLabel.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// The callers use the returned pointer directly, so the name has to match the object name in the
// dialog letter for letter.
QLineEdit* edit(QWidget& d, const char* name)
{
    return d.findChild<QLineEdit*>(QLatin1String(name));
}

// Without a position the click lands in the middle of the button. The button's handler has run
// when this returns, so the tests compare right after it.
void click(QWidget& d, const char* name)
{
    QTest::mouseClick(d.findChild<TVistaQuadButton*>(QLatin1String(name)), Qt::LeftButton);
}

TVistaQuadCheckBox* aktiv(QWidget& d)
{
    return d.findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_Aktiv"));
}

// Every column of a station row, as stored, with the storage class where it matters.
QString stationRow(const TestLogbook& log, const QString& id)
{
    // In SQLite a single NULL makes the whole || chain NULL, and the result would be an empty
    // string. A full match therefore also proves that no column is NULL. The typeof() parts tell
    // the number 7 ("integer:7") from the text "07" ("text:07").
    return log
        .scalar(QStringLiteral("SELECT Station||'|'||Operator||'|'||QTH||'|'||Position||'|'||NN||'|'||Breite||'|'||"
                               "Laenge||'|'||RST||'|'||typeof(Kanal)||':'||Kanal||'|'||Frequenz||'|'||typeof(Aktiv)||"
                               "':'||Aktiv||'|'||Funkgeraet||'|'||Mikrofon||'|'||Antenne||'|'||Power||'|'||Bemerkungen "
                               "FROM Stations WHERE Stations_ID=?"),
                {id})
        .toString();
}

int stationCount(const TestLogbook& log)
{
    return log.scalar(QStringLiteral("SELECT COUNT(*) FROM Stations")).toInt();
}

// Saves a picture of the widget when KALVO_SHOTS names a folder.
void shot(QWidget& w, const QString& name)
{
    // Unset and empty count the same: no picture is taken and the calling test runs on unchanged.
    const QString dir = qEnvironmentVariable("KALVO_SHOTS");
    if (dir.isEmpty())
        return;
    // Creates missing parent folders as well and accepts a folder that is already there, so
    // repeated calls do no harm.
    QDir().mkpath(dir);
    // The picture format follows from the suffix in the name, so callers have to pass one such as
    // ".png".
    w.grab().save(dir + QLatin1Char('/') + name);
}

} // namespace

// Qt Test calls each private slot as a test function of its own, once per row where a _data slot
// exists. The class keeps no fields, so nothing is carried over from one test to the next through
// it.
class TestStationEditor : public QObject {
    Q_OBJECT
private slots:

    void checksInput_data()
    {
        // The third column holds the complete list of faults in the order in which the message
        // names them. Each fault ends in its own CR LF, so two faults are just the two lines
        // joined.
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("kanal");
        QTest::addColumn<QString>("faults");
        QTest::newRow("both empty, station first")
            << ""
            << ""
            << "Es wurde keine Station angegeben!\r\nEs wurde kein Kanal angegeben!\r\n";
        // Three blanks must count as no station at all, while channel 5 is accepted; the list then
        // holds the station fault alone.
        QTest::newRow("blanks only") << "   "
                                     << "5"
                                     << "Es wurde keine Station angegeben!\r\n";
        QTest::newRow("no channel") << "Alpha"
                                    << ""
                                    << "Es wurde kein Kanal angegeben!\r\n";
    }

    void checksInput()
    {
        QFETCH(QString, station);
        QFETCH(QString, kanal);
        QFETCH(QString, faults);
        TestLogbook log;
        ScriptedMessages messages;
        // Declared last and so destroyed first, while the logbook, its settings and the message
        // script still exist. The other tests keep the same order.
        TDLG_Stations_Edit d(log.db(), log.settings(), QString());
        d.show();
        QTest::keyClicks(edit(d, "Edit_Station"), station);
        QTest::keyClicks(edit(d, "Edit_Kanal"), kanal);
        click(d, "Button_Save");
        // One message has to carry all faults: with both fields empty there is still a single
        // entry here, not two.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Information);
        QCOMPARE(messages.shown[0].text, QStringLiteral("Folgende Angaben sind fehlerhaft:\r\n\r\n") + faults);
        // A refused save must leave the editor open for correction and must not touch the table.
        QVERIFY(d.isVisible());
        QCOMPARE(stationCount(log), 0);
    }

    // The typed values differ from the stored ones where the editor converts. "07" becomes the
    // integer 7 and "27,035" becomes "27.035", but the comma in the coordinates "50,7N" and "7,1"
    // stays. The leading blanks of "  Alpha" are stored too, although blanks alone count as an
    // empty name in checksInput.
    void newStationWritesEveryColumn()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_Stations_Edit d(log.db(), log.settings(), QString());
        d.show();
        shot(d, QStringLiteral("station-editor-new.png"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Neue Station"));
        QCOMPARE(d.size(), QSize(481, 433));
        // A new station starts as active, so the click further down switches the box off and the
        // row ends in "integer:0".
        QVERIFY(aktiv(d)->Checked());
        // Pairs the object name of a field with the keys sent to it. The expected row at the end
        // lists the values in the column order of stationRow, which is not quite the order typed
        // here: Kanal stands before Frequenz there too, but Aktiv comes in between the later ones.
        const struct {
            const char* name;
            const char* typed;
        } fields[] = {
            {"Edit_Station", "  Alpha"},
            {"Edit_Operator", "Uwe"},
            {"Edit_QTH", "Bonn"},
            {"Edit_Position", "JO30"},
            {"Edit_NN", "60"},
            {"Edit_Koordinaten_Breite", "50,7N"},
            {"Edit_Koordinaten_Laenge", "7,1"},
            {"Edit_RST", "5/9+"},
            {"Edit_Kanal", "07"},
            {"Edit_Frequenz", "27,035"},
            {"Edit_Funkgeraet", "X1"},
            {"Edit_Mikrofon", "M2"},
            {"Edit_Antenne", "A3"},
            {"Edit_Power", "4"},
        };
        for (const auto& f : fields)
            QTest::keyClicks(edit(d, f.name), QLatin1String(f.typed));
        QTest::mouseClick(aktiv(d), Qt::LeftButton);
        QVERIFY(!aktiv(d)->Checked());
        // The remarks are a QPlainTextEdit, which edit() can't find because it looks for QLineEdit
        // children.
        QTest::keyClicks(d.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Bemerkungen")), QStringLiteral("ab"));
        click(d, "Button_Save");
        QVERIFY(messages.shown.isEmpty());
        // The dialog was opened with show(), not exec(), so there is no return value and the
        // outcome is read from result().
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The first identifier in an empty table is "ST" and the number 1 padded to six digits. It
        // is available from the dialog after the save.
        QCOMPARE(d.GetStationsID(), QStringLiteral("ST000001"));
        QCOMPARE(stationRow(log, QStringLiteral("ST000001")),
                 QStringLiteral("  Alpha|Uwe|Bonn|JO30|60|50,7N|7,1|5/9+|integer:7|27.035|integer:0|X1|M2|A3|4|ab"));
    }

    // Loads a row with awkward contents, saves it untouched and expects the texts back unchanged;
    // then edits the remark in a second editor. The only value that changes in the first pass is
    // Aktiv, from the text 'ja' to the integer 0.
    void existingStationKeepsItsText()
    {
        TestLogbook log;
        ScriptedMessages messages;
        // Longer than the 32767 characters a QLineEdit holds by default, so the text would come
        // back cut off if the field kept that limit.
        const QString longText(40000, QLatin1Char('a'));
        log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID,Station,Kanal,Aktiv,Antenne,Bemerkungen) "
                                "VALUES ('ST000003','Bravo',7,'ja',?,?)"),
                 {longText, QStringLiteral("Zeile 1\r\nZeile 2")});
        {
            // The block destroys this editor before the next one opens, so the second has to load
            // what the first one stored.
            TDLG_Stations_Edit d(log.db(), log.settings(), QStringLiteral("ST000003"));
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("Station bearbeiten"));
            // The text 'ja' does not count as active; the box opens unchecked and the save below
            // writes that state back as a number.
            QVERIFY(!aktiv(d)->Checked());
            QCOMPARE(edit(d, "Edit_Kanal")->text(), QStringLiteral("7"));
            // Every loaded field, the long "Antenne" too, opens at its start.
            QCOMPARE(edit(d, "Edit_Antenne")->text(), longText);
            // QLineEdit::setText leaves the cursor at the end, which would scroll a long text out
            // of view. The loop goes over the fields found in the dialog, and the object name in
            // the message tells which one failed.
            for (QLineEdit* e : d.findChildren<QLineEdit*>())
                QVERIFY2(e->cursorPosition() == 0, qPrintable(e->objectName()));
            // QPlainTextEdit hands out its lines with a bare LF, so the CR LF of the database
            // isn't visible here and has to be restored on saving.
            QCOMPARE(d.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Bemerkungen"))->toPlainText(),
                     QStringLiteral("Zeile 1\nZeile 2"));
            click(d, "Button_Save");
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.GetStationsID(), QStringLiteral("ST000003"));
        }
        // The columns left out of the INSERT must read as empty text after the save. One NULL
        // among them would turn the whole string empty.
        QCOMPARE(stationRow(log, QStringLiteral("ST000003")), QStringLiteral("Bravo||||||||integer:7||integer:0|||") +
                                                                  longText + QStringLiteral("||Zeile 1\r\nZeile 2"));
        // A changed remark keeps the CR LF line ends of the stored one.
        {
            TDLG_Stations_Edit d(log.db(), log.settings(), QStringLiteral("ST000003"));
            d.show();
            auto* memo = d.findChild<QPlainTextEdit*>(QStringLiteral("Memo_Bemerkungen"));
            // Typing starts at the cursor, so it has to go to the end first. Return then adds a
            // line break after "Zeile 2", and that break must be stored as CR LF like the older
            // one.
            memo->moveCursor(QTextCursor::End);
            memo->setFocus();
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, QStringLiteral("Zeile 3"));
            click(d, "Button_Save");
        }
        QCOMPARE(log.scalar(QStringLiteral("SELECT Bemerkungen FROM Stations")).toString(),
                 QStringLiteral("Zeile 1\r\nZeile 2\r\nZeile 3"));
        QCOMPARE(stationCount(log), 1);
        QVERIFY(messages.shown.isEmpty());
    }

    // Covers two failures of the database rather than of the input. Station and channel are filled
    // in both times so that the input check passes and the save gets as far as the table.
    void failedSavesKeepTheDialogOpen()
    {
        TestLogbook log;
        ScriptedMessages messages;
        // The station was removed while its editor was open.
        {
            // No row has this identifier, so the save has nothing to update. That must end in an
            // error message and must not turn into an insert, which the count of 0 shows.
            TDLG_Stations_Edit d(log.db(), log.settings(), QStringLiteral("ST000009"));
            d.show();
            QTest::keyClicks(edit(d, "Edit_Station"), QStringLiteral("Weg"));
            QTest::keyClicks(edit(d, "Edit_Kanal"), QStringLiteral("1"));
            click(d, "Button_Save");
            QVERIFY(d.isVisible());
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].kind, MsgKind::Error);
            QVERIFY(messages.shown[0].text.startsWith(QStringLiteral("Die Daten konnten nicht gespeichert werden!")));
            QCOMPARE(stationCount(log), 0);
        }
        // A refused insert: no identifier is kept, the next save inserts anew.
        log.exec(QStringLiteral("CREATE TRIGGER NoInsert BEFORE INSERT ON Stations BEGIN "
                                "SELECT RAISE(ABORT, 'Stationen gesperrt'); END"));
        // The message script is shared with the block above, so the error from this editor is the
        // second entry, at index 1.
        TDLG_Stations_Edit d(log.db(), log.settings(), QString());
        d.show();
        QTest::keyClicks(edit(d, "Edit_Station"), QStringLiteral("Neu"));
        QTest::keyClicks(edit(d, "Edit_Kanal"), QStringLiteral("2"));
        click(d, "Button_Save");
        QVERIFY(d.isVisible());
        QCOMPARE(messages.shown.size(), 2);
        // The reason given by the trigger has to reach the user as part of the message.
        QVERIFY(messages.shown[1].text.contains(QStringLiteral("Stationen gesperrt")));
        QCOMPARE(d.GetStationsID(), QString());
        log.exec(QStringLiteral("DROP TRIGGER NoInsert"));
        // The same open editor saves again with the texts still in its fields. It gets ST000001,
        // so the refused attempt has used up no number.
        click(d, "Button_Save");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.GetStationsID(), QStringLiteral("ST000001"));
        QCOMPARE(stationCount(log), 1);
    }

    void frequencyButton_data()
    {
        // A QVariant column lets the rows store a number as well as text in Kanal.
        QTest::addColumn<QVariant>("kanal");
        QTest::addColumn<QString>("frequenz");
        // The expected value comes from ChannelToFrequency itself, so this row checks that the
        // button uses that function, not the figures it returns. In the other rows "26.000" is the
        // value stored beforehand: without a usable channel the button leaves the field alone.
        QTest::newRow("channel 9") << QVariant(9) << ChannelToFrequency(9);
        QTest::newRow("empty") << QVariant(QString()) << "26.000";
        QTest::newRow("no number") << QVariant(QStringLiteral("neun")) << "26.000";
    }

    void frequencyButton()
    {
        QFETCH(QVariant, kanal);
        QFETCH(QString, frequenz);
        TestLogbook log;
        // The channel goes straight into the table because the field's key filter refuses letters,
        // so "neun" could not be typed.
        log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID,Station,Kanal,Frequenz) VALUES "
                                "('ST000001','A',?,'26.000')"),
                 {kanal});
        TDLG_Stations_Edit d(log.db(), log.settings(), QStringLiteral("ST000001"));
        d.show();
        click(d, "Button_Frequenz");
        QCOMPARE(edit(d, "Edit_Frequenz")->text(), frequenz);
    }

    void keyFilters_data()
    {
        // Gives the field, the keys, the text that must be left and the expected message. An empty
        // message means that none may appear.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString digits = QStringLiteral("Bitte nur Zahlenwerte eingeben.");
        QTest::newRow("channel digits") << "Edit_Kanal"
                                        << "1a2"
                                        << "12" << digits;
        // The filter sees backspace as a character too and has to let it through: "12" followed by
        // "\b" leaves "1" and raises no message.
        QTest::newRow("backspace passes") << "Edit_Kanal"
                                          << "12\b"
                                          << "1"
                                          << "";
        QTest::newRow("power digits") << "Edit_Power"
                                      << "5W"
                                      << "5" << digits;
        // Two rules in one row: the comma is turned into a point without a message, and the "x" is
        // refused with one, so "27,1x" ends as "27.1".
        QTest::newRow("frequency comma") << "Edit_Frequenz"
                                         << "27,1x"
                                         << "27.1"
                                         << "Bitte geben Sie einen korrekten Wert ein.\r\n\r\nBeispiel: \"27.265\"";
        QTest::newRow("report") << "Edit_RST"
                                << "5/9+a"
                                << "5/9+"
                                << "Bitte nur Zahlenwerte oder \"+\" oder \"/\" eingeben.\r\n\r\n"
                                   "Beispiel RS: \"59\" oder \"5/9+30\"";
        // This field and the locator take letters, blanks and points, in contrast to the digit
        // fields above.
        QTest::newRow("height any text") << "Edit_NN"
                                         << "ca. 60"
                                         << "ca. 60"
                                         << "";
        QTest::newRow("locator any text") << "Edit_Position"
                                          << "JO30ab"
                                          << "JO30ab"
                                          << "";
    }

    void keyFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_Stations_Edit d(log.db(), log.settings(), QString());
        // The bytes behind qPrintable live until the end of this statement, which is long enough
        // for the lookup.
        QLineEdit* e = edit(d, qPrintable(field));
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), text);
        // The rows with a message contain exactly one refused key, so one message is expected, not
        // one per typed character.
        QCOMPARE(messages.shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(messages.shown[0].text, message);
    }

    void reportLabel_data()
    {
        QTest::addColumn<bool>("onlyRS");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("R/S") << true << "R/S:"
                             << "Radio/Signal";
        QTest::newRow("R/S/T") << false << "R/S/T:"
                               << "Radio/Signal/Tone";
    }

    void reportLabel()
    {
        QFETCH(bool, onlyRS);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TestLogbook log;
        TSetupOptions options;
        options.OnlyRS = onlyRS;
        // Has to happen before the editor is built. Nothing is shown or clicked afterwards, so
        // caption and hint must already be set by the constructor.
        log.settings().set(&SettingValues::SetupOptions, options);
        TDLG_Stations_Edit d(log.db(), log.settings(), QString());
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Label_RST"))->text(), caption);
        QCOMPARE(edit(d, "Edit_RST")->toolTip(), hint);
    }

    void coordinatesAndHelp()
    {
        TestLogbook log;
        QStringList opened;
        // Takes the place of the real opener, so no browser starts. The lambda refers to a local
        // list and must be removed before that list goes away.
        SetLinkOpener([&opened](const QString& address) { opened << address; });
        int context = 0;
        SetHelpViewer([&context](const QString&, int c) { context = c; });
        const QString helpFile = log.dir() + QStringLiteral("Kalvo.html");
        setHelpFile(helpFile);
        {
            // An empty file is enough, since the viewer is replaced as well and only notes the
            // context number. The block closes the file before the help button is pressed.
            QFile f(helpFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TDLG_Stations_Edit d(log.db(), log.settings(), QString());
        d.show();
        click(d, "Button_Koordinaten");
        QCOMPARE(opened, QStringList{log.settings().values().CoordinatesUrl});
        click(d, "Button_Help");
        QCOMPARE(context, 1006);
        click(d, "Button_Cancel");
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(stationCount(log), 0);
        // Both hooks outlive the test function and refer to its local variables, so they are taken
        // out again here.
        SetLinkOpener(nullptr);
        SetHelpViewer(nullptr);
    }

    // Pictures of both windows for a look (KALVO_SHOTS=folder).
    void screenshots()
    {
        if (qEnvironmentVariableIsEmpty("KALVO_SHOTS"))
            QSKIP("KALVO_SHOTS not set");
        TestLogbook log;
        const char* names[] = {"DL Adler", "Bravo 7", "Charlie",   "Delta Fox", "Echo 12",  "Falke",   "Golf 3",
                               "Hotel",    "India 9", "Juliett",   "Kilo 1",    "Lima",     "Mike 44", "November",
                               "Oscar 8",  "Papa",    "Quebec 21", "Romeo",     "Sierra 5", "Tango 80"};
        const char* qths[] = {"Bonn", "Köln", "Düsseldorf", "Aachen", "Essen", "Mönchengladbach", "Siegburg"};
        // Seven and 80 have no common factor, so the 20 channels all differ and stay within 1 to
        // 80: i = 2 gives 15, i = 12 gives 84 % 80 + 1 = 5. The identifiers run from ST000001 to
        // ST000020. Every fourth station from i = 2 on is inactive, among them ST000003, which the
        // editor shows below.
        for (int i = 0; i < 20; ++i)
            log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID,Station,Operator,Kanal,Frequenz,QTH,Aktiv) "
                                    "VALUES (?,?,?,?,?,?,?)"),
                     {QStringLiteral("ST%1").arg(i + 1, 6, 10, QLatin1Char('0')), QLatin1String(names[i]),
                      QStringLiteral("Op %1").arg(i + 1), (i * 7) % 80 + 1, ChannelToFrequency((i * 7) % 80 + 1),
                      QString::fromUtf8(qths[i % 7]), i % 4 == 2 ? 0 : 1});
        TDLG_Stations list(log.db(), log.settings());
        list.show();
        auto* view = list.findChild<TKVXDsgListView*>(QStringLiteral("ListView_Stations"));
        view->selectIndex(4);
        view->setFocus();
        // Focus arrives only once the window system has activated the window, so this polls
        // instead of checking once.
        QTRY_VERIFY(view->isFocused());
        // Keeps the event loop running for a moment so that timers and pending repaints are done
        // before the picture is taken.
        QTest::qWait(350);
        shot(list, QStringLiteral("stations-list.png"));
        TDLG_Stations_Edit d(log.db(), log.settings(), QStringLiteral("ST000003"));
        d.show();
        shot(d, QStringLiteral("station-editor.png"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after it because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestStationEditor)
#include "tst_stationeditor.moc"
