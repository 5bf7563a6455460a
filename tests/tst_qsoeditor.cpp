#include "Channels.h"
#include "Clock.h"
#include "Database.h"
#include "Flags.h"
#include "Help.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_QSO.h"
#include "TFlagFrame.h"
#include "TQSLCardBox.h"
#include "TForm_Kalvo.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabsControl.h"
#include "TPanel_QSO.h"
#include "TPanel_Station.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

namespace {
const QDateTime kNow(QDate(2026, 3, 15), QTime(14, 25, 37));
const QString kFreqMessage =
    QStringLiteral("Bitte geben Sie einen korrekten Wert ein.\r\n\r\nBeispiel: \"27.265\"");
const QString kDigitMessage = QStringLiteral("Bitte nur Zahlenwerte eingeben.");
const QString kReportMessage =
    QStringLiteral("Bitte nur Zahlenwerte oder \"+\" oder \"/\" eingeben.\r\n\r\nBeispiel RS: \"59\" oder \"5/9+30\"");

// One stored contact with all four rows.
void insertContact(const TestLogbook& log, const QString& n, const QVariantList& qso = {})
{
    const QVariantList values = qso.isEmpty()
        ? QVariantList{QStringLiteral("2026-03-01"), QStringLiteral("10:11:12"), 5, 9, QStringLiteral("27.065"), 2,
                       QStringLiteral("1"), QStringLiteral("0"), 13, QStringLiteral("Notiz")}
        : qso;
    log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung) "
                            "VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
             QVariantList{QStringLiteral("QS") + n} + values);
    log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST,"
                            "Funkgeraet,Mikrofon,Antenne,Power,Adresse) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {QStringLiteral("TM") + n, QStringLiteral("QS") + n, QStringLiteral("Adler"), QStringLiteral("Jan"),
              QStringLiteral("Ort"), QStringLiteral("Schweiz"), QStringLiteral("JN47"), QStringLiteral("59"),
              QStringLiteral("President"), QStringLiteral("DM-7"), QStringLiteral("Dipol"), QStringLiteral("10"),
              QStringLiteral("Weg 1")});
    log.exec(QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,Station,RST,Power) VALUES (?,?,?,?,?)"),
             {QStringLiteral("RC") + n, QStringLiteral("QS") + n, QStringLiteral("Falke"), QStringLiteral("57"),
              QStringLiteral("4")});
    log.exec(QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES (?,?,?,?)"),
             {QStringLiteral("CD") + n, QStringLiteral("QS") + n, QString(), QString()});
}

int rows(const TestLogbook& log, const QString& table)
{
    return log.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Fills what "Speichern" needs and presses it.
void fillAndSave(TDLG_QSO& d, const QString& kanal = QStringLiteral("7"))
{
    d.Edit_Kanal->setText(kanal);
    d.Edit_Frequenz->setText(QStringLiteral("27.035"));
    d.Button_Save->Click();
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
    return image.convertToFormat(QImage::Format_ARGB32);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestQSOEditor : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetSettings();
        SetClockOverride(kNow);
    }
    void cleanup() { SetClockOverride(QDateTime()); }

    void newContactOpensWithDefaults()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(nullptr, QString());
        QCOMPARE(d.windowTitle(), QStringLiteral("Neue Verbindung (QSO)"));
        QCOMPARE(d.size(), QSize(481, 561));
        QCOMPARE(d.DatePicker_Datum->date(), kNow.date());
        QCOMPARE(d.TimePicker_Zeit->time(), kNow.time()); // with its seconds
        QCOMPARE(d.TimePicker_Zeit->displayFormat(), QStringLiteral("HH:mm"));
        QCOMPARE(d.ComboBox_Mode->currentText(), QStringLiteral("FM"));
        QCOMPARE(d.ComboBox_Mode->count(), 5);
        QVERIFY(!d.CheckBox_DX->Checked());
        QVERIFY(!d.CheckBox_QSL->Checked());
        QCOMPARE(d.FlagIndex(), 0);
        QCOMPARE(argb(d.Image_Flag->Picture()), argb(FlagImage72(0)));
        QCOMPARE(d.Image_Flag->size(), QSize(77, 41));
        for (TPanel_Station* p : {d.Panel_Transmitter, d.Panel_Receiver}) {
            const StationValues v = p->Values();
            QCOMPARE(v.Land, QStringLiteral("Deutschland"));
            QCOMPARE(v.Power, QStringLiteral("4"));
            QVERIFY(v.Station.isEmpty() && v.RST.isEmpty() && v.Adresse.isEmpty());
            QCOMPARE(p->ComboBox_Land->count(), 48);
            QCOMPARE(p->ComboBox_Land->maxVisibleItems(), 12);
            QCOMPARE(p->Label_RST->text(), QStringLiteral("R/S:"));
            QCOMPARE(p->Edit_RST->toolTip(), QStringLiteral("Radio/Signal"));
        }
        QVERIFY(d.Image_QSL_Front->Picture().isNull());
        QVERIFY(d.Image_QSL_Back->Picture().isNull());
        QCOMPARE(d.TabsControl_QSO->TabIndex(), 0);
        QVERIFY(d.Panel_Transmitter->isVisibleTo(&d));
        QVERIFY(!d.Panel_Receiver->isVisibleTo(&d));
        QVERIFY(!d.Button_MyStation->isVisibleTo(&d));
        QVERIFY(d.Button_MyStation->Default());
        QVERIFY(d.Button_Cancel->Cancel());
        QVERIFY(messages.shown.isEmpty());
    }

    void reportLabelFollowsTheSetting()
    {
        TestLogbook log;
        SetupOptions.OnlyRS = false;
        TDLG_QSO d(nullptr, QString());
        QCOMPARE(d.Panel_Receiver->Label_RST->text(), QStringLiteral("R/S/T:"));
        QCOMPARE(d.Panel_Transmitter->Edit_RST->toolTip(), QStringLiteral("Radio/Signal/Tone"));
    }

    void firstSaveInAnEmptyLogbook()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(nullptr, QString());
        d.Panel_Transmitter->ComboBox_Land->setCurrentIndex(35); // "Schweden " with its blank
        fillAndSave(d, QStringLiteral("07"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.GetQSOID(), QStringLiteral("QS000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Transmitter_ID FROM Transmitter WHERE QSO_ID='QS000001'")).toString(),
                 QStringLiteral("TM000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Receiver_ID FROM Receiver WHERE QSO_ID='QS000001'")).toString(),
                 QStringLiteral("RC000001"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Card_ID||'|'||Front||'|'||Back FROM Cards WHERE QSO_ID='QS000001'"))
                     .toString(),
                 QStringLiteral("CD000001||"));
        // A new contact keeps the seconds of its creation; Kanal "07" is 7,
        // an empty Dauer the empty text.
        QCOMPARE(log.scalar(QStringLiteral("SELECT Datum||' '||Zeit FROM QSO")).toString(),
                 QStringLiteral("2026-03-15 14:25:37"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Kanal)||Kanal FROM QSO")).toString(),
                 QStringLiteral("integer7"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Dauer)||'['||Dauer||']' FROM QSO")).toString(),
                 QStringLiteral("text[]"));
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
        QTest::newRow("time loses its seconds")
            << QVariantList{"2024-03-15", "10:11:12", 2, 13} << "USB" << 13 << "2024-03-15|10:11:00|2|13";
        QTest::newRow("display date") << QVariantList{"15.03.2024", "09:05:00", 4, 61} << "CW" << 61
                                      << "2024-03-15|09:05:00|4|61";
        QTest::newRow("unreadable date, mode 7, flag 99")
            << QVariantList{"gestern", "23:59:59", 7, 99} << "FM" << 0 << "2026-03-15|23:59:00|1|0";
        QTest::newRow("mode and flag no number")
            << QVariantList{"2024-03-15", "00:00:00", "x", "y"} << "FM" << 0 << "2024-03-15|00:00:00|1|0";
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
        insertContact(log, QStringLiteral("000001"),
                      {stored[0], stored[1], QString(), QStringLiteral("07"), QStringLiteral("27.035"), stored[2],
                       QStringLiteral("1"), QStringLiteral("1"), stored[3], QString()});
        TDLG_QSO d(nullptr, QStringLiteral("QS000001"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Verbindung (QSO) bearbeiten"));
        QCOMPARE(d.ComboBox_Mode->currentText(), shownMode);
        QCOMPARE(d.FlagIndex(), shownFlag);
        QVERIFY(d.CheckBox_DX->Checked() && d.CheckBox_QSL->Checked());
        QCOMPARE(d.Edit_Kanal->text(), QStringLiteral("7"));
        d.Button_Save->Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(rows(log, QStringLiteral("QSO")), 1);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Datum||'|'||Zeit||'|'||Mode||'|'||Flagge FROM QSO")).toString(),
                 written);
        QCOMPARE(log.scalar(QStringLiteral("SELECT typeof(Dauer)||'['||Dauer||']'||DX||QSL FROM QSO")).toString(),
                 QStringLiteral("text[]11"));
    }

    void editingUpdatesTheSameRows()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        TDLG_QSO d(nullptr, QStringLiteral("QS000001"));
        QCOMPARE(d.TransmitterID(), QStringLiteral("TM000001"));
        QCOMPARE(d.ReceiverID(), QStringLiteral("RC000001"));
        const StationValues t = d.Panel_Transmitter->Values();
        QCOMPARE(t.Station + t.Land + t.RST + t.Adresse, QStringLiteral("AdlerSchweiz59Weg 1"));
        QCOMPARE(d.Memo_Bemerkung->toPlainText(), QStringLiteral("Notiz"));
        QCOMPARE(d.Edit_Dauer->text(), QStringLiteral("5"));
        d.Panel_Transmitter->Edit_Station->setText(QStringLiteral("Bussard"));
        d.Edit_Dauer->clear();
        QCOMPARE(d.FlagIndex(), 13);
        QCOMPARE(argb(d.Image_Flag->Picture()), argb(FlagImage72(13)));
        d.SetFlagIndex(42);
        QCOMPARE(argb(d.Image_Flag->Picture()), argb(FlagImage72(42)));
        d.Button_Save->Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(rows(log, QStringLiteral("Transmitter")), 1);
        QCOMPARE(rows(log, QStringLiteral("Cards")), 1);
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
        log.exec(QStringLiteral("DELETE FROM Transmitter WHERE QSO_ID='QS000002'"));
        TDLG_QSO d(nullptr, QStringLiteral("QS000002"));
        QVERIFY(d.TransmitterID().isEmpty());
        const StationValues t = d.Panel_Transmitter->Values();
        QCOMPARE(t.Land + t.Power + t.Station, QStringLiteral("Deutschland4"));
        d.Button_Save->Click();
        QCOMPARE(d.TransmitterID(), QStringLiteral("TM000002"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT QSO_ID||Land FROM Transmitter WHERE Transmitter_ID='TM000002'"))
                     .toString(),
                 QStringLiteral("QS000002Deutschland"));
        QCOMPARE(rows(log, QStringLiteral("Transmitter")), 2);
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
        log.exec(QStringLiteral("UPDATE Cards SET Front=?,Back=?"), {square, gone});

        TDLG_QSO d(nullptr, QStringLiteral("QS000001"));
        // A square picture fills the height and loses its sides.
        QCOMPARE(d.QSLFrontPicture().size(), QSize(240, 240));
        QCOMPARE(d.Image_QSL_Front->size(), QSize(202, 242));
        const QImage shown = d.Image_QSL_Front->grab().toImage();
        QCOMPARE(shown.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(200, 240), QColor(Qt::red));
        // A deleted file: empty box, the path stays.
        QVERIFY(d.Image_QSL_Back->Picture().isNull());
        QCOMPARE(d.QSLBackFile(), gone);
        QVERIFY(messages.shown.isEmpty());
        d.Button_Save->Click();
        QCOMPARE(log.scalar(QStringLiteral("SELECT Back FROM Cards")).toString(), gone);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Front FROM Cards")).toString(), square);

        // The hooks for the card menu load and show a picture.
        TDLG_QSO e(nullptr, QStringLiteral("QS000001"));
        e.SetQSLBackFile(square);
        QVERIFY(!e.Image_QSL_Back->Picture().isNull());
        QCOMPARE(e.QSLBackFile(), square);
        e.SetQSLFrontFile(QString());
        QVERIFY(e.Image_QSL_Front->Picture().isNull());
    }

    void unreadablePictureStillOpensTheContact()
    {
        TestLogbook log;
        ScriptedMessages messages;
        insertContact(log, QStringLiteral("000001"));
        const QString broken = log.dir() + QStringLiteral("broken.png");
        writeFile(broken, "no picture at all");
        log.exec(QStringLiteral("UPDATE Cards SET Front=?"), {broken});
        TDLG_QSO d(nullptr, QStringLiteral("QS000001"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        QVERIFY(!messages.shown[0].text.isEmpty());
        QVERIFY(d.Image_QSL_Front->Picture().isNull());
        QCOMPARE(d.QSLFrontFile(), broken);
        d.Button_Save->Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Front FROM Cards")).toString(), broken);
    }

    void saveFailingInTheMiddle()
    {
        TestLogbook log;
        ScriptedMessages messages;
        log.exec(QStringLiteral("CREATE TRIGGER NoReceiver BEFORE INSERT ON Receiver BEGIN "
                                "SELECT RAISE(ABORT, 'Receiver gesperrt'); END"));
        TDLG_QSO d(nullptr, QString());
        d.show();
        fillAndSave(d);
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        QVERIFY(messages.shown[0].text.contains(QStringLiteral("Receiver gesperrt")));
        // The rows before the failing statement stay written.
        QCOMPARE(rows(log, QStringLiteral("QSO")), 1);
        QCOMPARE(rows(log, QStringLiteral("Transmitter")), 1);
        QCOMPARE(rows(log, QStringLiteral("Receiver")), 0);
        QCOMPARE(d.GetQSOID(), QStringLiteral("QS000001"));
        QVERIFY(d.ReceiverID().isEmpty());

        log.exec(QStringLiteral("DROP TRIGGER NoReceiver"));
        d.Button_Save->Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"})
            QCOMPARE(rows(log, QLatin1String(table)), 1);
        QCOMPARE(d.ReceiverID(), QStringLiteral("RC000001"));
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("comma becomes point") << "Edit_Frequenz" << "27,265" << "27.265" << QString();
        QTest::newRow("letter in frequency") << "Edit_Frequenz" << "2a" << "2" << kFreqMessage;
        QTest::newRow("backspace") << "Edit_Frequenz" << "27\b" << "2" << QString();
        QTest::newRow("channel digits") << "Edit_Kanal" << "12" << "12" << QString();
        QTest::newRow("point in channel") << "Edit_Kanal" << "1." << "1" << kDigitMessage;
        QTest::newRow("letter in duration") << "Edit_Dauer" << "a" << "" << kDigitMessage;
        QTest::newRow("counter power") << "Edit_Transmitter_Power" << "5W" << "5" << kDigitMessage;
        QTest::newRow("own power") << "Edit_Receiver_Power" << " " << "" << kDigitMessage;
        QTest::newRow("report") << "Edit_Transmitter_RST" << "5/9+30" << "5/9+30" << QString();
        QTest::newRow("minus in report") << "Edit_Receiver_RST" << "5-" << "5" << kReportMessage;
        QTest::newRow("station takes anything") << "Edit_Transmitter_Station" << "DL-1 a," << "DL-1 a," << QString();
    }

    void keyFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(nullptr, QString());
        auto* edit = d.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), text);
        QCOMPARE(shownTexts(messages), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(messages.shown[0].kind, MsgKind::Information);
    }

    void keyboardPasteIsRefused()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(nullptr, QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("12"));
        QTest::keyClick(d.Edit_Kanal, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d.Edit_Kanal->text(), QString());
        QCOMPARE(shownTexts(messages), QStringList{kDigitMessage});
    }

    void checkInput()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(nullptr, QString());
        d.Edit_Kanal->setText(QStringLiteral("  \t ")); // pasted blanks count as nothing
        d.Button_Save->Click();
        QCOMPARE(shownTexts(messages),
                 QStringList{QStringLiteral("Folgende Angaben sind fehlerhaft:\r\n\r\nEs wurde kein Kanal angegeben!\r\n"
                                            "Es wurde keine Frequenz angegeben!\r\n")});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(rows(log, QStringLiteral("QSO")), 0);
        d.ComboBox_Mode->setCurrentIndex(-1);
        d.Edit_Kanal->setText(QStringLiteral("9"));
        d.Edit_Frequenz->setText(QStringLiteral("27.065"));
        QVERIFY(!d.CheckInput());
        QCOMPARE(messages.shown.last().text,
                 QStringLiteral("Folgende Angaben sind fehlerhaft:\r\n\r\nEs wurde kein Mode gewählt!\r\n"));
    }

    void frequencyButton_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("frequency");
        QTest::newRow("1") << "1" << "26.965";
        QTest::newRow("23") << "23" << "27.255";
        QTest::newRow("81 empties") << "81" << "";
        QTest::newRow("empty keeps") << "" << "27.999";
        QTest::newRow("no number keeps") << "x" << "27.999";
    }

    void frequencyButton()
    {
        QFETCH(QString, channel);
        QFETCH(QString, frequency);
        TestLogbook log;
        TDLG_QSO d(nullptr, QString());
        d.Edit_Frequenz->setText(QStringLiteral("27.999"));
        d.Edit_Kanal->setText(channel);
        d.Button_Frequenz->Click();
        QCOMPARE(d.Edit_Frequenz->text(), frequency);
        QCOMPARE(d.Button_Frequenz->toolTip(), QStringLiteral("Frequenz einfügen"));
        QVERIFY(d.Button_Frequenz->font().bold());
    }

    void tabsSwitchPanels()
    {
        TestLogbook log;
        TDLG_QSO d(nullptr, QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const struct {
            int tab;
            bool transmitter, receiver, qsl;
        } cases[] = {{1, false, true, false}, {2, false, false, true}, {0, true, false, false}};
        for (const auto& c : cases) {
            // By a click on the tab, as the operator does.
            QTest::mousePress(d.TabsControl_QSO->Tab(c.tab), Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseRelease(d.TabsControl_QSO->Tab(c.tab), Qt::LeftButton, {}, QPoint(10, 10));
            QCOMPARE(d.TabsControl_QSO->TabIndex(), c.tab);
            QCOMPARE(d.Panel_Transmitter->isVisible(), c.transmitter);
            QCOMPARE(d.Panel_Receiver->isVisible(), c.receiver);
            QCOMPARE(d.Panel_QSL->isVisible(), c.qsl);
            QCOMPARE(d.Button_MyStation->isVisible(), c.receiver);
        }
    }

    void enterClicksMyStationOnlyOnItsTab()
    {
        TestLogbook log;
        ScriptedMessages messages;
        messages.answer(MsgResult::No);
        TDLG_QSO d(nullptr, QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.Edit_Kanal->setFocus();
        QTest::keyClick(d.Edit_Kanal, Qt::Key_Return);
        QVERIFY(messages.shown.isEmpty());
        d.TabsControl_QSO->SetTabIndex(1);
        d.Panel_Receiver->Edit_Station->setFocus();
        QTest::keyClick(d.Panel_Receiver->Edit_Station, Qt::Key_Return);
        QCOMPARE(shownTexts(messages),
                 QStringList{QStringLiteral("Sollen die Angaben zur eigenen Station eingefügt werden?")});
        QTest::keyClick(d.Panel_Receiver->Edit_Station, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
    }

    void copyOwnStation()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(nullptr, QString());
        d.TabsControl_QSO->SetTabIndex(1);
        d.Panel_Receiver->Edit_RST->setText(QStringLiteral("59"));
        const StationValues before = d.Panel_Receiver->Values();

        messages.answer(MsgResult::No);
        d.Button_MyStation->Click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Confirmation);

        messages.answer(MsgResult::Yes);
        d.Button_MyStation->Click();
        QCOMPARE(messages.shown.size(), 3);
        QCOMPARE(messages.shown[2].kind, MsgKind::Information);
        QCOMPARE(messages.shown[2].text, QStringLiteral("Es wurden kein Angaben zur eigenen Station gefunden."));
        QCOMPARE(d.Panel_Receiver->Values().Land, before.Land);

        log.exec(QStringLiteral("INSERT INTO Home VALUES ('HM000001','DL-Falke','Jan','Bonn','Schweden ','JO30',"
                                "'60','50,7','7.1','Stabo','DM-7','Sirio','12','Weg 2')"));
        messages.answer(MsgResult::Yes);
        d.Button_MyStation->Click();
        const StationValues v = d.Panel_Receiver->Values();
        QCOMPARE(QStringList({v.Station, v.Operator, v.QTH, v.Land, v.Position, v.Funkgeraet, v.Mikrofon, v.Antenne,
                              v.Power, v.Adresse, v.RST}),
                 QStringList({"DL-Falke", "Jan", "Bonn", "Schweden ", "JO30", "Stabo", "DM-7", "Sirio", "12",
                              "Weg 2", "59"}));
        // Only the dialog changed.
        QCOMPARE(rows(log, QStringLiteral("Receiver")), 0);
    }

    void helpOpensItsContext()
    {
        TestLogbook log;
        int context = 0;
        SetHelpViewer([&context](const QString&, int c) { context = c; });
        HelpFileName = log.dir() + QStringLiteral("Kalvo.html");
        writeFile(HelpFileName, "<html></html>");
        TDLG_QSO d(nullptr, QString());
        d.Button_Help->Click();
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
        TDLG_QSO d(nullptr, QStringLiteral("QS000001"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QStringList names{"Transmitter", "Receiver", "QSL"};
        for (int tab = 0; tab < 3; ++tab) {
            d.TabsControl_QSO->SetTabIndex(tab);
            const QImage img = d.grab().toImage();
            QCOMPARE(img.size(), QSize(481, 561));
            QCOMPARE(img.pixelColor(2, 2), QColor(0xF0, 0xF0, 0xF0));
            // Flat-blue buttons: "Speichern" and "Abbrechen" in 10969878.
            const QRect save = d.Button_Save->geometry();
            QCOMPARE(img.pixelColor(save.left() + 3, save.top() + 3), QColor(22, 99, 167));
            if (qEnvironmentVariableIsSet("KALVO_SCREENSHOTS"))
                img.save(QStringLiteral("/tmp/qso_editor_%1.png").arg(names[tab]));
        }
        // A wide picture fills the box's width, centred vertically.
        QCOMPARE(d.QSLFrontPicture().size(), QSize(200, 133));
        const QImage box = d.Image_QSL_Front->grab().toImage();
        QCOMPARE(box.pixelColor(101, 121), QColor(30, 120, 60));
        QVERIFY(box.pixelColor(101, 11) != QColor(30, 120, 60));
    }

    // The whole program: tool bar, Enter in the grid, reload and selection.
    void newContactFromTheMainWindow()
    {
        FreshHome home;
        home.makeLogbook({QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Kanal,Frequenz,Mode) VALUES "
                                         "('QS000001','2026-01-01','08:00:00',3,'26.985',1)"),
                          QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Kanal,Frequenz,Mode) VALUES "
                                         "('QS000002','2026-01-02','08:00:00',4,'27.005',1)")});
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        auto* grid = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000001"));
        onNextDialog<TDLG_QSO>([](TDLG_QSO* d) {
            QCOMPARE(d->GetQSOID(), QString());
            d->Panel_Transmitter->Edit_Station->setText(QStringLiteral("Neuling"));
            fillAndSave(*d, QStringLiteral("19"));
        });
        clickToolButton(&window, "TB_QSO_New");
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000003"));
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));

        // Enter in the grid edits the selected contact; "Abbrechen" changes nothing.
        o->SelectQSO(QStringLiteral("QS000002"));
        onNextDialog<TDLG_QSO>([](TDLG_QSO* d) {
            QCOMPARE(d->GetQSOID(), QStringLiteral("QS000002"));
            QCOMPARE(d->windowTitle(), QStringLiteral("Verbindung (QSO) bearbeiten"));
            d->Button_Cancel->Click();
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));

        onNextDialog<TDLG_QSO>([](TDLG_QSO* d) {
            d->Edit_Kanal->setText(QStringLiteral("40"));
            d->Button_Save->Click();
        });
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Edit")->isEnabled());
        clickToolButton(&window, "TB_QSO_Edit");
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));
        Query q(MainConnection(), QStringLiteral("SELECT Kanal FROM QSO WHERE QSO_ID='QS000002'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 40);
    }

    void editWithoutSelectionDoesNothing()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = true;
                static_cast<QDialog*>(w)->reject();
            }
        });
        QTest::keyClick(child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs"), Qt::Key_Return);
        QVERIFY(!opened);
    }
};

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestQSOEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qsoeditor.moc"
