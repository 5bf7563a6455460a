#include "Database.h"
#include "FileDialogs.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_Info.h"
#include "TDLG_Setup.h"
#include "TForm_Kalvo.h"
#include "TKVXLinkLabel.h"
#include "TPanel_QSO.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace {
QStringList contact(int n, const QString& date, const QString& station, const QString& land, int flag,
                const QString& remark = QString())
{
    const QString id = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    return QStringLiteral("INSERT INTO QSO VALUES ('QS%1','%2','10:%3:00',5,%4,'27.%5',1,%6,0,%7,'%8')\x01"
                          "INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                          "('TM%1','QS%1','%9','Op','Ort','%10','59')\x01"
                          "INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES ('RC%1','QS%1','57')\x01"
                          "INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES ('CD%1','QS%1','','')")
        .arg(id, date)
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(n)
        .arg(n * 10, 3, 10, QLatin1Char('0'))
        .arg(n % 2)
        .arg(flag)
        .arg(remark, station, land)
        .split(QLatin1Char('\x01'));
}

QStringList statements(const QList<QStringList>& contacts)
{
    QStringList out;
    for (const QStringList& c : contacts)
        out << c;
    return out;
}

const QList<QStringList> kThree{contact(1, "2026-12-01", "Adler", "Deutschland", 13),
                         contact(2, "2026-12-02", "Tabasco", "Österreich", 42, "a;b \"q\""),
                         contact(3, "2025-05-05", "Falke", "Schweiz", 0)};

QColor cellColor(TKVXDsgStringGrid* grid, int col, int row)
{
    const QImage img = grid->viewport()->grab().toImage();
    const QRect r = grid->cellRect(col, row);
    return img.pixelColor(r.right() - 3, r.bottom() - 3);
}

int count(const QString& table)
{
    Query q(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q.exec();
    q.next();
    return q.value(0).toInt();
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { ResetSettings(); }

    void startsWithFilledOverview()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        TPanel_QSO* o = window.overview();
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));
        TKVXDsgStringGrid* g = o->grid();
        QCOMPARE(g->rowCount(), 4);
        QCOMPARE(g->cells(6, 0), QStringLiteral("R/S (RX)|R/S (TX)"));
        QCOMPARE(g->cells(4, 2), QStringLiteral("Tabasco|Op"));
        QCOMPARE(g->row(), 1);
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000001"));
        QCOMPARE(o->FindQSORow(QStringLiteral("QS000003")), 3);
        QCOMPARE(o->FindQSORow(QStringLiteral("QS000009")), 0);
        o->SelectQSO(QStringLiteral("QS000003"));
        QCOMPARE(g->row(), 3);
        o->SelectQSO(QStringLiteral("QS000009"));
        QCOMPARE(g->row(), 3);
    }

    void filterReloadsOnEveryChange()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        TPanel_QSO* o = window.overview();
        QTest::keyClicks(o->searchEdit(), QStringLiteral("ab"));
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (1)"));
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));
        o->searchEdit()->clear();
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));
        o->zeitraumBox()->setCurrentIndex(9); // "Letztes Jahr" (the clock is real: pin it)
        emit o->zeitraumBox()->activated(9);
        QCOMPARE(LastZeitraum, 9);
        o->sortBox()->setCurrentIndex(2);
        emit o->sortBox()->activated(2);
        QCOMPARE(LastSort, 2);
        o->FChangeLocked = true;
        o->searchEdit()->setText(QStringLiteral("zzz"));
        QVERIFY(o->title() != QStringLiteral(" Funkverbindungen (0)"));
        o->FChangeLocked = false;
    }

    void failingQueryClearsTheListAndShowsTheError()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        TPanel_QSO* o = window.overview();
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));
        Execute(MainConnection(), QStringLiteral("DROP TABLE Receiver"));
        messages.shown.clear();
        o->LoadQSOList();
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (0)"));
        QCOMPARE(o->grid()->rowCount(), 2);
        QVERIFY(o->GetSelectedQSOID().isEmpty() || o->grid()->objects(0, 1) == nullptr);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Fehler"));
        QVERIFY(messages.shown[0].text.contains(QStringLiteral("Receiver")));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void emptyListDisablesRowCommands()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        TPanel_QSO* o = window.overview();
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (0)"));
        QCOMPARE(o->grid()->rowCount(), 1);
        QCOMPARE(o->grid()->fixedRows(), 0);
        o->Timer1Timer();
        QVERIFY(o->TB_QSO_New->isEnabled());
        QVERIFY(!o->TB_QSO_Edit->isEnabled());
        QVERIFY(!o->TB_QSO_Delete->isEnabled());
        QVERIFY(!o->TB_QSO_Print->isEnabled());
        QVERIFY(!o->TB_QSO_Save->isEnabled());
        QVERIFY(!o->Edit_SearchClear->isEnabled());
        o->searchEdit()->setText(QStringLiteral("x"));
        o->Timer1Timer();
        QVERIFY(o->Edit_SearchClear->isEnabled());
        QVERIFY(o->GetSelectedQSOID().isEmpty());
    }

    void deleteAsksAndRemovesAllRows()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        TPanel_QSO* o = window.overview();
        messages.answer(MsgResult::No);
        QTest::keyClick(o->grid(), Qt::Key_Delete);
        QCOMPARE(messages.shown.last().caption, QStringLiteral("Bestätigen"));
        QCOMPARE(messages.shown.last().text,
                 QStringLiteral("Sind Sie sicher, dass die gewählte Verbindung entfernt werden soll?"));
        QCOMPARE(count(QStringLiteral("QSO")), 3);

        o->SelectQSO(QStringLiteral("QS000002"));
        messages.answer(MsgResult::Yes);
        window.TB_QSO_DeleteClick();
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"})
            QCOMPARE(count(QLatin1String(table)), 2);
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (2)"));
        QCOMPARE(o->grid()->row(), 1);
    }

    void failedDeleteRollsBack()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree) + QStringList{
            QStringLiteral("CREATE TRIGGER NoCards BEFORE DELETE ON Cards BEGIN SELECT RAISE(ABORT,'gesperrt'); END")});
        ScriptedMessages messages;
        TForm_Kalvo window;
        messages.answer(MsgResult::Yes);
        window.TB_QSO_DeleteClick();
        QVERIFY(messages.shown.last().text.startsWith(
            QStringLiteral("Die Verbindung konnte nicht gelöscht werden!\n\ngesperrt")));
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"})
            QCOMPARE(count(QLatin1String(table)), 3);
        QCOMPARE(window.overview()->title(), QStringLiteral(" Funkverbindungen (3)"));
    }

    void cellColours_data()
    {
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("drawMods");
        QTest::addColumn<QColor>("current");
        QTest::addColumn<QColor>("even");
        QTest::addColumn<QColor>("odd");
        QTest::newRow("focused") << true << true << QColor(0xCC, 0xE6, 0xF7) << QColor(0xEC, 0xF5, 0xFC)
                                 << QColor(Qt::white);
        QTest::newRow("not focused") << false << true << QColor(0xE1, 0xE1, 0xE1) << QColor(0xEC, 0xF5, 0xFC)
                                     << QColor(Qt::white);
        QTest::newRow("no alternate rows") << false << false << QColor(0xE1, 0xE1, 0xE1) << QColor(Qt::white)
                                           << QColor(Qt::white);
    }
    void cellColours()
    {
        QFETCH(bool, focus);
        QFETCH(bool, drawMods);
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TKVXDsgStringGrid* g = window.overview()->grid();
        g->setDrawMods(drawMods);
        if (focus) {
            window.activateWindow();
            g->setFocus();
            QTRY_VERIFY(g->hasFocus());
        }
        QTEST(cellColor(g, 1, 1), "current");
        QTEST(cellColor(g, 1, 2), "even");
        QTEST(cellColor(g, 1, 3), "odd");
        // The flag of row 1 (Germany) is centred in column 8: black band on top, gold below.
        const QImage img = g->viewport()->grab().toImage();
        const QRect r = g->cellRect(8, 1);
        const QPoint flag(r.left() + r.width() / 2 - 16, r.top() + r.height() / 2 - 8);
        QCOMPARE(img.pixelColor(flag + QPoint(16, 2)), QColor(Qt::black));
        QVERIFY(img.pixelColor(flag + QPoint(16, 14)).red() > 200);
        QVERIFY(img.pixelColor(flag + QPoint(16, 14)).green() > 150);
    }

    void settingsDialogAppliesOnlyOnOK()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        TPanel_QSO* o = window.overview();
        o->SelectQSO(QStringLiteral("QS000002"));
        TKVXDsgStringGrid* g = o->grid();
        g->setColWidths(8, 77);

        onNextDialog<TDLG_Setup>([](TDLG_Setup* d) {
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_ShowFlag"))->Click();
            d->findChild<TVistaQuadButton*>(QStringLiteral("Button_Cancel"))->Click();
        });
        window.mSetupClick();
        QVERIFY(SetupOptions.ShowFlag);
        QCOMPARE(g->colWidths(8), 77);

        onNextDialog<TDLG_Setup>([](TDLG_Setup* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Einstellungen"));
            QCOMPARE(d->size(), QSize(369, 297));
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_ShowFlag"))->Click();
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_OnlyRS"))->Click();
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_DrawMods"))->Click();
            d->findChild<TVistaQuadButton*>(QStringLiteral("Button_OK"))->Click();
        });
        window.mSetupClick();
        QVERIFY(!SetupOptions.ShowFlag);
        QVERIFY(!SetupOptions.OnlyRS);
        QVERIFY(!g->drawMods());
        QCOMPARE(g->colWidths(8), -1);
        QCOMPARE(g->cells(6, 0), QStringLiteral("R/S/T (RX)|R/S/T (TX)"));
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));

        onNextDialog<TDLG_Setup>([](TDLG_Setup* d) {
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_ShowFlag"))->Click();
            d->findChild<TVistaQuadButton*>(QStringLiteral("Button_OK"))->Click();
        });
        window.mSetupClick();
        QCOMPARE(g->colWidths(8), SetupOptions.AutoWidth ? g->colWidths(8) : 40);
        QVERIFY(g->colWidths(8) > 0);
    }

    void csvExportOfTheOverview()
    {
        FreshHome home;
        home.makeLogbook(statements({kThree[1]}));
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        TForm_Kalvo window;
        messages.shown.clear();
        const QString target = home.dir.filePath(QStringLiteral("Logbuch"));
        files.answer(target);
        window.TB_QSO_SaveClick();
        QCOMPARE(files.shown.size(), 1);
        QCOMPARE(files.shown[0].title, QStringLiteral("Daten exportieren..."));
        QCOMPARE(files.shown[0].fileName, QStringLiteral("Logbuch.csv"));
        QCOMPARE(files.shown[0].filters, QStringLiteral("CSV-Format (*.csv)|*.csv"));
        QVERIFY(messages.shown[0].text.startsWith(QStringLiteral("Da die Übersicht doppelte Zeilen enthält")));
        QFile f(target + QStringLiteral(".csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\"Nr\";\"Datum\r\nZeit\";\"Kanal\r\nFrequenz\";"));
        QVERIFY(bytes.contains("\"1\";\"02.12.2026\r\n10:02\";\"2\r\n27.020\";\"FM\r\n5\";\"Tabasco\r\nOp\";\"Ort\r\n"
                               "\xD6sterreich\";\"59\r\n57\";\"\r\n\";\"\";\"a;b \"q\"\"\r\n"));
        QCOMPARE(messages.shown.size(), 1); // no message after the overview's export

        // An existing file: "Nein" writes nothing.
        files.answer(target + QStringLiteral(".csv"));
        messages.answer(MsgResult::Ok);
        messages.answer(MsgResult::No);
        f.close();
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("alt");
        f.close();
        window.TB_QSO_SaveClick();
        QCOMPARE(messages.shown.last().caption, QStringLiteral("Warnung"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("alt"));
    }

    void settingsAreWrittenOnClose()
    {
        FreshHome home;
        ScriptedMessages messages;
        {
            TForm_Kalvo window;
            window.overview()->grid()->setColWidths(3, 5);
            window.close();
        }
        IniFile ini(home.config() + QStringLiteral("Kalvo.ini"));
        QVERIFY(ini.load());
        QCOMPARE(ini.readInteger(QStringLiteral("GRID"), QStringLiteral("Col3"), 0), 20);
        QCOMPARE(ini.readInteger(QStringLiteral("LAST"), QStringLiteral("Zeitraum"), 0), 10);
        QVERIFY(ini.hasKey(QStringLiteral("WINDOW"), QStringLiteral("Width")));
    }

    void functionKeysWorkFromAnywhere()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool shown = false;
        onNextDialog<TDLG_Info>([&shown](TDLG_Info* d) {
            shown = true;
            d->accept();
        });
        QTest::keyClick(window.overview()->grid(), Qt::Key_F2);
        QVERIFY(shown);

        HelpFileName = QFINDTESTDATA("../resources/Kalvo.html");
        HelpWindow::install();
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        QTest::keyClick(window.overview()->searchEdit(), Qt::Key_F1);
        QTRY_VERIFY(HelpWindow::instance()->isVisible());
        HelpWindow::instance()->close();
    }

    void aboutBoxAndDataFolder()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        QString opened;
        SetLinkOpener([&opened](const QString& address) { opened = address; });
        window.mExploreClick();
        QCOMPARE(opened, QUrl::fromLocalFile(home.documents()).toString());
        SetLinkOpener(nullptr);

        TDLG_Info info(&window);
        QCOMPARE(info.windowTitle(), QStringLiteral("Information"));
        QCOMPARE(info.size(), QSize(465, 371));
        QCOMPARE(info.findChild<QLabel*>(QStringLiteral("Label_Version"))->text(),
                 QStringLiteral("Version 1.4 (64-bit)"));
    }
};

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
