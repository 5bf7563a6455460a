#include "Database.h"
#include "FileDialogs.h"
#include "Help.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "QSOListLoader.h"
#include "Settings.h"
#include "TDLG_Backup.h"
#include "TDLG_Info.h"
#include "TDLG_Prefix.h"
#include "TDLG_QSLCards.h"
#include "TDLG_Setup.h"
#include "TDLG_Stations.h"
#include "TForm_Kalvo.h"
#include "TKVXLinkLabel.h"
#include "TMapView.h"
#include "TPanel_QSO.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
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

int count(Logbook& db, const QString& table)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q.exec();
    q.next();
    return q.value(0).toInt();
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:

    void startsWithFilledOverview()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));
        auto* g = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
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
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        auto* search = child<QLineEdit>(&window, "Edit_Search");
        QTest::keyClicks(search, QStringLiteral("ab"));
        QTRY_COMPARE(o->title(), QStringLiteral(" Funkverbindungen (1)"));
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));
        QTest::keyClick(search, Qt::Key_Backspace);
        QTRY_COMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));
        QTest::keyClick(search, Qt::Key_Backspace);
        chooseItem(child<QComboBox>(&window, "ComboBox_Zeitraum"), ToIndex(Period::LastYear));
        QCOMPARE(window.settings().values().LastZeitraum, Period::LastYear);
        chooseItem(child<QComboBox>(&window, "ComboBox_Sort"), ToIndex(SortOrder::DateDescending));
        QCOMPARE(window.settings().values().LastSort, SortOrder::DateDescending);
        chooseItem(child<QComboBox>(&window, "ComboBox_Search"), ToIndex(SearchColumn::Land));
        QCOMPARE(window.settings().values().LastSearch, SearchColumn::Land);
        // Restoring the filter reloads nothing.
        QSOFilter f;
        f.searchText = QStringLiteral("zzz");
        o->RestoreFilter(f);
        QVERIFY(o->title() != QStringLiteral(" Funkverbindungen (0)"));
    }

    void failingQueryClearsTheListAndShowsTheError()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));
        Execute(window.logbook(), QStringLiteral("DROP TABLE Receiver"));
        messages.shown.clear();
        QTest::keyClicks(child<QLineEdit>(&window, "Edit_Search"), QStringLiteral("a"));
        QTRY_COMPARE(messages.shown.size(), 1);
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (0)"));
        QCOMPARE(child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs")->rowCount(), 2);
        QVERIFY(o->GetSelectedQSOID().isEmpty());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Fehler"));
        QVERIFY(messages.shown[0].text.startsWith(QStringLiteral("Die Verbindungen konnten nicht gelesen werden.")));
        QVERIFY(messages.shown[0].text.contains(QStringLiteral("Receiver")));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // Typing fast reads only what the last text lists, and shows it as a
    // reload on the window's thread would: same rows, order and count.
    void fastTypingShowsTheListOfTheLastText_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("keys"); // typed one after another; "<" is a backspace
        QTest::newRow("unsorted") << ToIndex(SortOrder::None) << QStringList{"a", "b", "<", "l"};
        QTest::newRow("by station") << ToIndex(SortOrder::Station) << QStringList{"e", "r", "<", "<", "l"};
        QTest::newRow("date descending, cleared")
            << ToIndex(SortOrder::DateDescending) << QStringList{"f", "a", "<", "<"};
    }
    void fastTypingShowsTheListOfTheLastText()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, keys);
        FreshHome home;
        const QStringList stations{"Adler", "Tabasco", "Falke", "Elster", "Reiher", "Albatros"};
        QList<QStringList> contacts;
        for (int n = 1; n <= 300; ++n)
            contacts << contact(n,
                                QStringLiteral("2026-%1-%2")
                                    .arg(n % 12 + 1, 2, 10, QLatin1Char('0'))
                                    .arg(n % 28 + 1, 2, 10, QLatin1Char('0')),
                                stations[n % stations.size()], QStringLiteral("Land %1").arg(n % 7), n % 62);
        home.makeLogbook(statements(contacts));
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        auto* g = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        auto* search = child<QLineEdit>(&window, "Edit_Search");
        messages.shown.clear();
        chooseItem(child<QComboBox>(&window, "ComboBox_Sort"), sort);
        QTRY_VERIFY(!o->IsLoading());
        for (const QString& key : keys) {
            if (key == QLatin1String("<"))
                QTest::keyClick(search, Qt::Key_Backspace);
            else
                QTest::keyClicks(search, key);
        }
        QVERIFY(o->IsLoading());
        QTRY_VERIFY(!o->IsLoading());
        QVERIFY(!child<QLabel>(&window, "Label_QSOs_Busy")->isVisible());
        auto shown = [&] {
            QStringList rows{o->title()};
            for (int row = 1; row < g->rowCount(); ++row) {
                QString line;
                for (int col = 0; col < g->colCount(); ++col)
                    line += g->cells(col, row) + QLatin1Char('\t');
                rows << line;
            }
            return rows;
        };
        const QStringList typed = shown();
        o->LoadQSOList();
        QCOMPARE(typed, shown());
        QVERIFY(typed.size() > 2);
        QVERIFY(messages.shown.isEmpty());
    }

    // A keystroke makes the read under way stale: it is interrupted, shows
    // nothing, and the list of the last text follows.
    void staleReadIsInterrupted()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        auto* loader = child<QSOListLoader>(&window, "QSOListLoader");
        // Every row of a background read takes a while, so the first read
        // is still running when the next key comes.
        window.logbook().setFailureHook([](DbStep step, const QByteArray&, bool reader) {
            if (reader && step == DbStep::Step)
                QThread::msleep(150);
            return 0;
        });
        auto* search = child<QLineEdit>(&window, "Edit_Search");
        messages.shown.clear();
        QTest::keyClicks(search, QStringLiteral("a"));
        QTRY_VERIFY(loader->isBusy());
        QVERIFY(child<QLabel>(&window, "Label_QSOs_Busy")->isVisible());
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)")); // the last list stays
        QTest::keyClicks(search, QStringLiteral("d"));
        QTRY_COMPARE(loader->interruptedReads(), 1);
        QTRY_COMPARE(o->title(), QStringLiteral(" Funkverbindungen (1)"));
        window.logbook().setFailureHook({});
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000001"));
        QVERIFY(messages.shown.isEmpty());
    }

    // While the print preview holds the list, a read that ends waits; it
    // is shown when the hold ends.
    void heldListWaitsForTheHoldToEnd()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        auto* loader = child<QSOListLoader>(&window, "QSOListLoader");
        auto* g = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        {
            const TPanel_QSO::ReloadHold hold = o->HoldReloads();
            QTest::keyClicks(child<QLineEdit>(&window, "Edit_Search"), QStringLiteral("ab"));
            QTRY_VERIFY(!o->IsLoading());
            QTest::qWait(50);
            QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (3)"));
            QCOMPARE(g->cells(4, 2), QStringLiteral("Tabasco|Op"));
            QCOMPARE(loader->interruptedReads(), 0);
        }
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (1)"));
        QCOMPARE(g->cells(4, 1), QStringLiteral("Tabasco|Op"));
    }

    void emptyListDisablesRowCommands()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        auto* g = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (0)"));
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->fixedRows(), 0);
        QVERIFY(child<QAction>(&window, "TB_QSO_New")->isEnabled());
        for (const char* name : {"TB_QSO_Edit", "TB_QSO_Delete", "TB_QSO_Print", "TB_QSO_Save"})
            QTRY_VERIFY2(!child<QAction>(&window, name)->isEnabled(), name);
        auto* clear = child<QAction>(&window, "Edit_SearchRightButton");
        QVERIFY(!clear->isEnabled());
        QTest::keyClicks(child<QLineEdit>(&window, "Edit_Search"), QStringLiteral("x"));
        QTRY_VERIFY(clear->isEnabled());
        QVERIFY(o->GetSelectedQSOID().isEmpty());
    }

    void deleteAsksAndRemovesAllRows()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        auto* g = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        messages.answer(MsgResult::No);
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(messages.shown.last().caption, QStringLiteral("Bestätigen"));
        QCOMPARE(messages.shown.last().text,
                 QStringLiteral("Sind Sie sicher, dass die gewählte Verbindung entfernt werden soll?"));
        QCOMPARE(count(window.logbook(), QStringLiteral("QSO")), 3);

        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));
        messages.answer(MsgResult::Yes);
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Delete")->isEnabled());
        clickToolButton(&window, "TB_QSO_Delete");
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"})
            QCOMPARE(count(window.logbook(), QLatin1String(table)), 2);
        QCOMPARE(o->title(), QStringLiteral(" Funkverbindungen (2)"));
        QCOMPARE(g->row(), 1);
    }

    void failedDeleteRollsBack()
    {
        FreshHome home;
        home.makeLogbook(
            statements(kThree) +
            QStringList{QStringLiteral(
                "CREATE TRIGGER NoCards BEFORE DELETE ON Cards BEGIN SELECT RAISE(ABORT,'gesperrt'); END")});
        ScriptedMessages messages;
        TForm_Kalvo window;
        messages.answer(MsgResult::Yes);
        QTest::keyClick(child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs"), Qt::Key_Delete);
        QVERIFY(messages.shown.last().text.startsWith(
            QStringLiteral("Die Verbindung konnte nicht gelöscht werden!\n\ngesperrt")));
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"})
            QCOMPARE(count(window.logbook(), QLatin1String(table)), 3);
        QCOMPARE(child<TPanel_QSO>(&window, "Panel_QSO")->title(), QStringLiteral(" Funkverbindungen (3)"));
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
        QTest::newRow("no alternate rows")
            << false << false << QColor(0xE1, 0xE1, 0xE1) << QColor(Qt::white) << QColor(Qt::white);
    }
    void cellColours()
    {
        QFETCH(bool, focus);
        QFETCH(bool, drawMods);
        FreshHome home;
        home.makeLogbook(statements(kThree));
        if (!drawMods) {
            QDir().mkpath(home.config());
            IniFile ini(home.config() + QStringLiteral("Kalvo.ini"));
            ini.writeBool(QStringLiteral("SETUP"), QStringLiteral("DrawMods"), false);
            QVERIFY(ini.save());
        }
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.resize(1400, 800); // wider than the test screen: the flag column in view
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* g = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        QCOMPARE(g->drawMods(), drawMods);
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
        QCOMPARE(img.pixelColor(flag + QPoint(16, 2)).rgb(), QColor(Qt::black).rgb());
        QVERIFY(img.pixelColor(flag + QPoint(16, 14)).red() > 200);
        QVERIFY(img.pixelColor(flag + QPoint(16, 14)).green() > 150);
    }

    void settingsDialogAppliesOnlyOnOK()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* o = child<TPanel_QSO>(&window, "Panel_QSO");
        o->SelectQSO(QStringLiteral("QS000002"));
        auto* g = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        const int flagCol = ColumnIndex(OverviewColumn::Flagge);
        g->setColWidths(flagCol, 77);

        onNextDialog<TDLG_Setup>([](TDLG_Setup* d) {
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_ShowFlag"))->Click();
            d->findChild<TVistaQuadButton*>(QStringLiteral("Button_Cancel"))->Click();
        });
        clickMenuItem(&window, "mMenu", "mSetup");
        QVERIFY(window.settings().values().SetupOptions.ShowFlag);
        QCOMPARE(g->colWidths(flagCol), 77);

        onNextDialog<TDLG_Setup>([](TDLG_Setup* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Einstellungen"));
            QCOMPARE(d->size(), QSize(369, 513));
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_ShowFlag"))->Click();
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_OnlyRS"))->Click();
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_DrawMods"))->Click();
            d->findChild<TVistaQuadButton*>(QStringLiteral("Button_OK"))->Click();
        });
        clickMenuItem(&window, "mMenu", "mSetup");
        QVERIFY(!window.settings().values().SetupOptions.ShowFlag);
        QVERIFY(!window.settings().values().SetupOptions.OnlyRS);
        QVERIFY(!g->drawMods());
        QCOMPARE(g->colWidths(flagCol), -1);
        QCOMPARE(g->cells(ColumnIndex(OverviewColumn::RST), 0), QStringLiteral("R/S/T (RX)|R/S/T (TX)"));
        QCOMPARE(o->GetSelectedQSOID(), QStringLiteral("QS000002"));

        onNextDialog<TDLG_Setup>([](TDLG_Setup* d) {
            d->findChild<TVistaQuadCheckBox*>(QStringLiteral("CheckBox_ShowFlag"))->Click();
            d->findChild<TVistaQuadButton*>(QStringLiteral("Button_OK"))->Click();
        });
        clickMenuItem(&window, "mMenu", "mSetup");
        QVERIFY(g->colWidths(flagCol) > 0);
    }

    // UTF-8 as this desktop's programs read it, or Windows-1252 when the
    // settings dialog asks for it; no byte-order mark in either.
    void csvExportOfTheOverview_data()
    {
        QTest::addColumn<bool>("windows1252");
        QTest::addColumn<QByteArray>("land");
        QTest::newRow("UTF-8") << false << QByteArray("\xC3\x96sterreich");
        QTest::newRow("Windows-1252") << true << QByteArray("\xD6sterreich");
    }
    void csvExportOfTheOverview()
    {
        QFETCH(bool, windows1252);
        QFETCH(QByteArray, land);
        FreshHome home;
        home.makeLogbook(statements({kThree[1]}));
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (windows1252) {
            onNextDialog<TDLG_Setup>([](TDLG_Setup* d) {
                auto* box = child<TVistaQuadCheckBox>(d, QStringLiteral("CheckBox_CsvWindows1252"));
                QVERIFY(!box->Checked());
                QCOMPARE(box->Caption(), QStringLiteral("CSV für Windows (Windows-1252)"));
                click(box);
                clickChild(d, QStringLiteral("Button_OK"));
            });
            clickMenuItem(&window, "mMenu", "mSetup");
            QVERIFY(window.settings().values().SetupOptions.CsvWindows1252);
        }
        messages.shown.clear();
        const QString target = home.dir.filePath(QStringLiteral("Logbuch"));
        files.answer(target);
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Save")->isEnabled());
        clickToolButton(&window, "TB_QSO_Save");
        QCOMPARE(files.shown.size(), 1);
        QCOMPARE(files.shown[0].title, QStringLiteral("Daten exportieren..."));
        QCOMPARE(files.shown[0].fileName, QStringLiteral("Logbuch.csv"));
        QCOMPARE(files.shown[0].filters, QStringLiteral("CSV-Format (*.csv)|*.csv"));
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("Da die Übersicht doppelte Zeilen enthält, muss die Zeilenhöhe in der "
                                "Tabellenkalkulation (z.B. LibreOffice Calc oder Excel) vergrößert werden (z.B. 30). "
                                "Bitte passen Sie auch die Spaltenbreite an die Textlänge an."));
        QFile f(target + QStringLiteral(".csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\"Nr\";\"Datum\r\nZeit\";\"Kanal\r\nFrequenz\";"));
        QVERIFY(bytes.contains("\"1\";\"02.12.2026\r\n10:02\";\"2\r\n27.020\";\"FM\r\n5\";\"Tabasco\r\nOp\";\"Ort\r\n" +
                               land + "\";\"59\r\n57\";\"\r\n\";\"\";\"a;b \"\"q\"\"\"\r\n"));
        QCOMPARE(messages.shown.size(), 1); // no message after the overview's export

        // An existing file: "Nein" writes nothing.
        files.answer(target + QStringLiteral(".csv"));
        messages.answer(MsgResult::Ok);
        messages.answer(MsgResult::No);
        f.close();
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("alt");
        f.close();
        clickToolButton(&window, "TB_QSO_Save");
        QCOMPARE(messages.shown.last().caption, QStringLiteral("Warnung"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("alt"));
    }

    // The file keeps each value as it is stored: a "|" in a value is no line
    // break, and a value that looks like a formula is written as text.
    void csvExportKeepsValuesApart()
    {
        FreshHome home;
        home.makeLogbook(
            statements({contact(1, "2026-12-01", "A|B", "-|-", 0, "=HYPERLINK(\"http://x\"&A1;\"k\")|2")}));
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString target = home.dir.filePath(QStringLiteral("Logbuch.csv"));
        files.answer(target);
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Save")->isEnabled());
        clickToolButton(&window, "TB_QSO_Save");
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QStringList> records = ParseCsv(QString::fromUtf8(f.readAll()));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0][ColumnIndex(OverviewColumn::StationOperator)], QStringLiteral("Station\r\nOperator"));
        const QStringList& row = records[1];
        QCOMPARE(row.size(), OverviewColumnCount);
        QCOMPARE(row[ColumnIndex(OverviewColumn::StationOperator)], QStringLiteral("A|B\r\nOp"));
        QCOMPARE(row[ColumnIndex(OverviewColumn::QTHLand)], QStringLiteral("Ort\r\n'-|-"));
        QCOMPARE(row[ColumnIndex(OverviewColumn::Bemerkung)], QStringLiteral("'=HYPERLINK(\"http://x\"&A1;\"k\")|2"));
    }

    // Windows-1252 cannot hold a Polish station: the export names it and
    // writes nothing.
    void csvForWindowsRefusesWhatItCannotHold()
    {
        FreshHome home;
        home.makeLogbook(statements({contact(1, "2026-12-01", "SP Łódź", "Polen", 0), kThree[1]}));
        QDir().mkpath(home.config());
        IniFile ini(home.config() + QStringLiteral("Kalvo.ini"));
        ini.writeBool(QStringLiteral("SETUP"), QStringLiteral("CsvWindows1252"), true);
        QVERIFY(ini.save());
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.settings().values().SetupOptions.CsvWindows1252);
        messages.shown.clear();
        const QString target = home.dir.filePath(QStringLiteral("Logbuch.csv"));
        files.answer(target);
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Save")->isEnabled());
        clickToolButton(&window, "TB_QSO_Save");
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[1].kind, MsgKind::Error);
        QVERIFY(messages.shown[1].text.startsWith(QStringLiteral(
            "Dieser Wert lässt sich in Windows-1252 nicht schreiben:\n„SP Łódź“ (01.12.2026, SP Łódź)\n\n")));
        QVERIFY(!QFile::exists(target));
    }

    void settingsAreWrittenOnClose()
    {
        FreshHome home;
        ScriptedMessages messages;
        {
            TForm_Kalvo window;
            child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs")->setColWidths(3, 5);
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
        QTest::keyClick(child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs"), Qt::Key_F2);
        QVERIFY(shown);

        const QString helpFile = QFINDTESTDATA("../resources/Kalvo.html");
        setHelpFile(helpFile);
        HelpWindow::install();
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        QTest::keyClick(child<QLineEdit>(&window, "Edit_Search"), Qt::Key_F1);
        QTRY_VERIFY(HelpWindow::instance()->isVisible());
        HelpWindow::instance()->close();
    }

    void successfulRestoreEndsTheProgramAndTheNextStartOpensIt()
    {
        FreshHome home;
        home.makeLogbook(statements(kThree));
        // A backup of the logbook as it was with one contact.
        const QString backup = home.dir.filePath(QStringLiteral("Sicherung"));
        QDir().mkpath(backup);
        QVERIFY(QFile::copy(home.documents() + QStringLiteral("Kalvo.db"), backup + QStringLiteral("/Kalvo.db")));
        RunSqlOnFile(backup + QStringLiteral("/Kalvo.db"),
                     {QStringLiteral("DELETE FROM QSO WHERE QSO_ID <> 'QS000002'")});
        QDir().mkpath(home.config());
        {
            IniFile ini(home.config() + QStringLiteral("Kalvo.ini"));
            ini.writeString(QStringLiteral("BACKUP"), QStringLiteral("Path"), backup);
            QVERIFY(ini.save());
        }
        ScriptedMessages messages;
        {
            TForm_Kalvo window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(child<TPanel_QSO>(&window, "Panel_QSO")->title(), QStringLiteral(" Funkverbindungen (3)"));
            messages.answer(MsgResult::Ok); // "Beim Wiederherstellen werden die aktuellen Daten überschrieben!"
            messages.answer(MsgResult::Ok);
            onNextDialog<TDLG_Backup>([](TDLG_Backup* d) {
                QTRY_VERIFY(child<TVistaQuadButton>(d, "Button_Restore")->isEnabled());
                child<TVistaQuadButton>(d, "Button_Restore")->Click();
            });
            clickMenuItem(&window, "mMenu", "mBackup");
            QVERIFY(!window.isVisible());
            QVERIFY(!window.logbook().isOpen());
        }
        IniFile ini(home.config() + QStringLiteral("Kalvo.ini"));
        QVERIFY(ini.load());
        QCOMPARE(ini.readString(QStringLiteral("BACKUP"), QStringLiteral("Path"), QString()), backup);
        TForm_Kalvo next;
        QCOMPARE(child<TPanel_QSO>(&next, "Panel_QSO")->title(), QStringLiteral(" Funkverbindungen (1)"));
        QCOMPARE(child<TPanel_QSO>(&next, "Panel_QSO")->GetSelectedQSOID(), QStringLiteral("QS000002"));
    }

    // Ctrl+K opens the QSL window from the overview.
    void qslCardsOpenByKey()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool opened = false;
        whenShown<TDLG_QSLCards>([&](TDLG_QSLCards* d) {
            opened = true;
            d->reject();
        });
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(opened);
    }

    void menuEntriesInOrder()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        QStringList names;
        for (QAction* a : child<QMenu>(&window, "mMenu")->actions()) {
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
            QVERIFY(a->isSeparator() || !a->icon().isNull());
        }
        QCOMPARE(names, QStringList({"mHome",   "mMap",       "mPrefix", "mDivisions",  "mQSLCards", "mStatistics",
                                     "mImport", "mExport",    "-",       "mCBStations", "-",         "mExplore",
                                     "mBackup", "mSnapshots", "-",       "mSetup",      "-",         "mHelp",
                                     "mInfo",   "-",          "mClose"}));
        // Every item keeps a mnemonic of its own.
        QSet<QChar> keys;
        for (QAction* a : child<QMenu>(&window, "mMenu")->actions()) {
            if (a->isSeparator())
                continue;
            const qsizetype at = a->text().indexOf(QLatin1Char('&'));
            QVERIFY2(at >= 0, qPrintable(a->text()));
            const QChar key = a->text().at(at + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(a->text()));
            keys.insert(key);
        }
    }

    void listWindowsFromTheMenu()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString shown;
        onNextDialog<TDLG_Prefix>([&shown](TDLG_Prefix* d) {
            shown = d->windowTitle();
            d->reject();
        });
        clickMenuItem(&window, "mMenu", "mPrefix");
        QCOMPARE(shown, QStringLiteral("Landesliste"));
        onNextDialog<TDLG_Stations>([&shown](TDLG_Stations* d) {
            shown = d->windowTitle();
            d->reject();
        });
        clickMenuItem(&window, "mMenu", "mCBStations");
        QCOMPARE(shown, QStringLiteral("CB-Stationen"));
        bool map = false;
        onNextDialog<TMapView>([&map](TMapView* d) {
            map = true;
            d->reject();
        });
        clickMenuItem(&window, "mMenu", "mMap");
        QVERIFY(map);
    }

    void aboutBoxAndDataFolder()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString opened;
        SetLinkOpener([&opened](const QString& address) { opened = address; });
        messages.shown.clear();
        clickMenuItem(&window, "mMenu", "mExplore");
        QCOMPARE(opened, QUrl::fromLocalFile(home.documents()).toString());
        QCOMPARE(child<QAction>(&window, "mExplore")->statusTip(),
                 QStringLiteral("Verzeichnis im Dateimanager öffnen"));
        QVERIFY(messages.shown.isEmpty());
        // No file manager on the desktop: the user is told, not left waiting.
        SetCheckedLinkOpener([](const QString&) { return false; });
        clickMenuItem(&window, "mMenu", "mExplore");
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("Es ist kein Dateimanager eingerichtet, der das Verzeichnis „") + home.documents() +
                     QStringLiteral("“ öffnen kann.\n\nBitte öffnen Sie das Verzeichnis "
                                    "selbst."));
        SetLinkOpener(nullptr);
        messages.shown.clear();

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
