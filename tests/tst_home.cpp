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
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

namespace {
QString homeRow(const TestLogbook& log)
{
    return log
        .scalar(QStringLiteral("SELECT Home_ID||'|'||Station||'|'||Operator||'|'||QTH||'|'||Land||'|'||Position||'|'||"
                               "NN||'|'||Breite||'|'||Laenge||'|'||Funkgeraet||'|'||Mikrofon||'|'||Antenne||'|'||"
                               "Power||'|'||Adresse FROM Home"))
        .toString();
}

int homeRows(const TestLogbook& log)
{
    return log.scalar(QStringLiteral("SELECT COUNT(*) FROM Home")).toInt();
}

void fill(TDLG_Home& d)
{
    d.Edit_Station->setText(QStringLiteral("DL-Falke"));
    d.Edit_Operator->setText(QStringLiteral("Jan"));
    d.Edit_QTH->setText(QStringLiteral("Bonn"));
    d.ComboBox_Land->setCurrentIndex(35); // "Schweden "
    d.Edit_Position->setText(QStringLiteral("JO30"));
    d.Edit_NN->setText(QStringLiteral("60"));
    d.Edit_Koordinaten_Breite->setText(QStringLiteral("52,5"));
    d.Edit_Koordinaten_Laenge->setText(QStringLiteral("7° 6'"));
    d.Edit_Funkgeraet->setText(QStringLiteral("Stabo"));
    d.Edit_Mikrofon->setText(QStringLiteral("DM-7"));
    d.Edit_Antenne->setText(QStringLiteral("Sirio"));
    d.Edit_Power->setText(QStringLiteral("12"));
    d.Memo_Adresse->setPlainText(QStringLiteral("Weg 2\n53111 Bonn"));
}
} // namespace

class TestHome : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetSettings(); }

    void firstSaveSecondSaveAndCancel()
    {
        TestLogbook log;
        ScriptedMessages messages;
        {
            TDLG_Home d(nullptr);
            QCOMPARE(d.ComboBox_Land->currentText(), QStringLiteral("Deutschland"));
            QCOMPARE(d.Edit_Power->text(), QStringLiteral("4"));
            for (QLineEdit* e : d.findChildren<QLineEdit*>())
                if (e != d.Edit_Power && e->parent() == &d)
                    QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
            QVERIFY(d.Memo_Adresse->toPlainText().isEmpty());
            fill(d);
            d.Button_Save->Click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        const QString stored =
            QStringLiteral("HM000001|DL-Falke|Jan|Bonn|Schweden |JO30|60|52,5|7° 6'|Stabo|DM-7|Sirio|12|Weg 2\n53111 Bonn");
        QCOMPARE(homeRow(log), stored);
        {
            TDLG_Home d(nullptr);
            QCOMPARE(d.Edit_Koordinaten_Breite->text(), QStringLiteral("52,5"));
            QCOMPARE(d.ComboBox_Land->currentText(), QStringLiteral("Schweden "));
            QCOMPARE(d.Memo_Adresse->toPlainText(), QStringLiteral("Weg 2\n53111 Bonn"));
            d.Edit_Station->setText(QStringLiteral("DL-Adler"));
            d.Button_Save->Click();
        }
        QCOMPARE(homeRows(log), 1);
        QCOMPARE(log.scalar(QStringLiteral("SELECT Station FROM Home")).toString(), QStringLiteral("DL-Adler"));
        {
            TDLG_Home d(nullptr);
            d.show();
            d.Edit_Station->setText(QStringLiteral("verworfen"));
            d.Edit_Station->setFocus();
            QTest::keyClick(d.Edit_Station, Qt::Key_Escape);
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
        log.exec(QStringLiteral("CREATE TRIGGER NoHome BEFORE INSERT ON Home BEGIN "
                                "SELECT RAISE(ABORT, 'Home gesperrt'); END"));
        TDLG_Home d(nullptr);
        d.show();
        d.Button_Save->Click();
        QVERIFY(d.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        QVERIFY(messages.shown[0].text.contains(QStringLiteral("Home gesperrt")));
        QCOMPARE(homeRows(log), 0);
    }

    void powerTakesDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("messages");
        QTest::newRow("digits") << "25" << "25" << 0;
        QTest::newRow("W refused") << "W" << "" << 1;
        QTest::newRow("backspace") << "25\b" << "2" << 0;
        QTest::newRow("comma refused") << "2,5" << "25" << 1;
    }

    void powerTakesDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, messages);
        TestLogbook log;
        ScriptedMessages shown;
        TDLG_Home d(nullptr);
        d.Edit_Power->clear();
        QTest::keyClicks(d.Edit_Power, typed);
        QCOMPARE(d.Edit_Power->text(), text);
        QCOMPARE(shown.shown.size(), messages);
        for (const MessageRequest& r : shown.shown) {
            QCOMPARE(r.kind, MsgKind::Information);
            QCOMPARE(r.text, QStringLiteral("Bitte nur Zahlenwerte eingeben."));
        }
        // The coordinates take any text.
        QTest::keyClicks(d.Edit_Koordinaten_Breite, QStringLiteral("52,5N"));
        QCOMPARE(d.Edit_Koordinaten_Breite->text(), QStringLiteral("52,5N"));
    }

    void coordinatesAndHelp()
    {
        TestLogbook log;
        QStringList opened;
        SetLinkOpener([&opened](const QString& address) { opened << address; });
        int context = 0;
        SetHelpViewer([&context](const QString&, int c) { context = c; });
        HelpFileName = log.dir() + QStringLiteral("Kalvo.html");
        {
            QFile f(HelpFileName);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TDLG_Home d(nullptr);
        d.Button_Koordinaten->Click();
        CoordinatesUrl = QStringLiteral("https://karte.example/suche");
        d.Button_Koordinaten->Click();
        QCOMPARE(opened, QStringList({DefaultCoordinatesUrl(), QStringLiteral("https://karte.example/suche")}));
        d.Button_Help->Click();
        QCOMPARE(context, 1001);
        SetLinkOpener(nullptr);
        SetHelpViewer(nullptr);
    }

    void coordinatesAddressIsASetting()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/Kalvo.ini");
        {
            IniFile ini(file);
            ReadSettings(ini, QSize(1920, 1080), PrinterInfo());
            QCOMPARE(CoordinatesUrl, DefaultCoordinatesUrl());
            CoordinatesUrl = QStringLiteral("https://karte.example/");
            WriteSettings(ini, WindowSettings());
            QVERIFY(ini.save());
        }
        ResetSettings();
        IniFile ini(file);
        ini.load();
        QCOMPARE(ini.readString(QStringLiteral("MAPS"), QStringLiteral("CoordinatesUrl"), QString()),
                 QStringLiteral("https://karte.example/"));
        ReadSettings(ini, QSize(1920, 1080), PrinterInfo());
        QCOMPARE(CoordinatesUrl, QStringLiteral("https://karte.example/"));
    }

    void looksAsDesigned()
    {
        TestLogbook log;
        TDLG_Home d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Meine Station"));
        QCOMPARE(d.size(), QSize(481, 409));
        QCOMPARE(d.Panel_Top->geometry(), QRect(0, 0, 481, 44));
        QCOMPARE(d.Label_Title->text(), QStringLiteral("Angaben zur eigenen Station"));
        QCOMPARE(d.Label_Title->font().pixelSize(), 16);
        QCOMPARE(d.Label_Title->font().family(), QStringLiteral("Roboto"));
        QCOMPARE(d.Button_Koordinaten->Caption(), QStringLiteral("Koordinaten "));
        QCOMPARE(d.Button_Koordinaten->toolTip(), QStringLiteral("Koordinaten in Google Maps finden"));
        QCOMPARE(d.Button_Koordinaten->PicIdle().size(), QSize(16, 16));
        QVERIFY(d.Button_Cancel->Cancel());
        QCOMPARE(d.ComboBox_Land->count(), 48);
        QCOMPARE(d.ComboBox_Land->maxVisibleItems(), 12);
        QCOMPARE(d.Edit_NN->toolTip(), QStringLiteral("Höhe über Normalnull (NN)"));

        const QImage img = d.grab().toImage();
        if (qEnvironmentVariableIsSet("KALVO_SCREENSHOTS"))
            img.save(QStringLiteral("/tmp/home_dialog.png"));
        const QColor band(22, 99, 167);
        QCOMPARE(img.pixelColor(2, 2), band);
        QCOMPARE(img.pixelColor(478, 41), band);
        QCOMPARE(img.pixelColor(2, 46), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(img.pixelColor(2, 405), QColor(0xF0, 0xF0, 0xF0));
        // The house outline is white on the band.
        const QImage house = TDLG_Home::HomeImage();
        QCOMPARE(house.size(), QSize(24, 24));
        QCOMPARE(qAlpha(house.pixel(0, 0)), 0);
        const QRect at = d.Image_Home->geometry();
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
        QCOMPARE(actions[0]->objectName(), QStringLiteral("mHome"));
        QCOMPARE(actions[0]->text(), QStringLiteral("&Meine Station"));
        QCOMPARE(actions[0]->statusTip(), QStringLiteral("Angaben zur eigenen Station"));
        QVERIFY(!actions[0]->icon().isNull());
        QCOMPARE(actions[1]->objectName(), QStringLiteral("mPrefix"));

        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            auto* d = qobject_cast<TDLG_Home*>(QApplication::activeModalWidget());
            QVERIFY(d);
            shown = true;
            d->Edit_Station->setText(QStringLiteral("DL-Falke"));
            d->Button_Save->Click();
        });
        actions[0]->trigger();
        QVERIFY(shown);
        Query q(MainConnection(), QStringLiteral("SELECT Station FROM Home WHERE Home_ID='HM000001'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("DL-Falke"));
    }
};

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestHome test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_home.moc"
