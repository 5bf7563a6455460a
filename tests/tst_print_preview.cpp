/*
 * Exercises the printer choice, the print preview, PDF output, picture scaling and the contact
 * sheet by driving the real windows with simulated clicks and keys. Printers, message boxes and
 * file dialogs are replaced by a probe and scripted objects, so the tests can set answers
 * beforehand and count afterwards what was shown. Modal windows block the click that opens them;
 * their handlers are therefore registered before that click and copy out what the checks need. Qt
 * Test runs init() before and cleanup() after every data row, which renews the settings and the
 * printer list. PDF content is read back with the poppler tools if they are installed, and
 * screenshots are written only if KALVO_SHOTS is set.
 */
#include "Database.h"
#include "FileDialogs.h"
#include "IniFile.h"
#include "Locations.h"
#include "Messages.h"
#include "PdfExport.h"
#include "PrintCompose.h"
#include "PrintGraphic.h"
#include "Printers.h"
#include "QSOSheet.h"
#include "Settings.h"
#include "TDLG_Preview.h"
#include "TDLG_Printer.h"
#include "TForm_Kalvo.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXSnapLine.h"
#include "TPrintPreview.h"
#include "TThumbnailPreview.h"
#include "TVistaQuadButton.h"
#include "dialogtest.h"
#include "printtest.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Builds the fake printer list: names(2) gives "Drucker 1" and "Drucker 2", names(0) an empty
// list, which stands for a computer without printers. Names count from 1 while the stored printer
// index counts from 0.
QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("Drucker %1").arg(i + 1);
    return out;
}

// Leaves the "Nr" cell of every row empty; only the station name tells rows apart. The PDF test
// looks for "Funker 1" and "Funker 100", so the numbering must start at 1 and have no leading
// zeros.
TListPrintSource stations(int count)
{
    TListPrintSource s;
    s.columns = {{QStringLiteral("Nr"), 30, Qt::AlignRight}, {QStringLiteral("Station"), 150, Qt::AlignLeft}};
    for (int k = 0; k < count; ++k)
        s.rows << QStringList{QString(), QStringLiteral("Funker %1").arg(k + 1)};
    return s;
}

// Row 0 holds the headings, so the grid gets one row more than asked for, and data row r carries
// the number r. With rows = 3 the last one is "Adler 3|Hans & Franz" in grid row 3. The tests
// search the printed pages for these texts.
void fillGrid(TKVXDsgStringGrid& grid, int rows)
{
    grid.setColCount(3);
    grid.setRowCount(rows + 1);
    grid.setColWidths(0, 30);
    grid.setColWidths(1, 120);
    grid.setColWidths(2, 200);
    grid.SetAlignColsRight({0});
    grid.setCells(0, 0, QStringLiteral("Nr"));
    grid.setCells(1, 0, QStringLiteral("Datum|Zeit"));
    grid.setCells(2, 0, QStringLiteral("Station|Operator"));
    for (int r = 1; r <= rows; ++r) {
        grid.setCells(0, r, QString::number(r));
        grid.setCells(1, r, QStringLiteral("05.03.2024|10:15"));
        grid.setCells(2, r, QStringLiteral("Adler %1|Hans & Franz").arg(r));
    }
}

// Presses "Abbrechen" of the page progress once `pages` pages are done, and
// keeps the progress text it showed then.
void cancelProgressAfter(QWidget* owner, int pages, QString* shown)
{
    // The click that starts the saving returns only after the saving has ended, so the cancel has
    // to come from a timer that runs meanwhile. Arm it before that click, and keep the string
    // behind `shown` alive until the click has returned.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, owner, pages, shown] {
        auto* progress = owner->findChild<QProgressDialog*>(QStringLiteral("ProgressDialog_Pages"));
        // The dialog may not exist yet, or not be visible, on the first ticks; the timer then just
        // tries again 5 ms later.
        if (!progress || !progress->isVisible() || progress->value() < pages)
            return;
        // Stopped before the click, because the click can process events and another tick would
        // press the button a second time.
        timer->stop();
        timer->deleteLater();
        *shown = progress->windowTitle() + QLatin1Char(':') + progress->labelText();
        // The button is found by its label, as QProgressDialog creates it itself and it has no
        // name to look up here.
        QPushButton* cancel = nullptr;
        for (QPushButton* b : progress->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Abbrechen"))
                cancel = b;
        // QVERIFY returns from this lambda only; the test function itself runs on, although the
        // failure is recorded.
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    timer->start();
}

// Gives an empty string if the program is not in the search path, which the PDF tests use to skip
// the part that reads the file back.
QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Returns standard output only. A program that does not start, or writes nothing there, yields an
// empty string, so the caller's search for a text fails rather than this helper. The wait ends
// after 60 seconds at the latest.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The time carries seconds on purpose for the checks: 14:07:09 has to appear on the sheet as
// 14:07. The remark is not set here; tests that need one add it.
QSOValues contact()
{
    QSOValues q;
    q.datum = QDate(2024, 3, 5);
    q.zeit = QTime(14, 7, 9);
    q.dauer = QStringLiteral("12");
    q.kanal = QStringLiteral("9");
    q.frequenz = QStringLiteral("27.065");
    q.mode = Mode::USB;
    return q;
}

// Starts from NewStationValues() and overwrites only some fields. The country is not among them,
// yet the sheet test expects "Land: Deutschland", so that check depends on a default from outside
// this helper.
StationValues station(const QString& name)
{
    StationValues s = NewStationValues();
    s.Station = name;
    s.Operator = QStringLiteral("Hans");
    s.QTH = QStringLiteral("Berlin");
    s.Position = QStringLiteral("JO62");
    s.RST = QStringLiteral("59");
    s.Power = QStringLiteral("4");
    return s;
}
} // namespace

// One object serves all tests, so the temporary folder lasts for the whole run, while settings and
// locations are set anew by init(). Files written straight into m_dir stay visible to later tests;
// their names must therefore differ.
class TestPrintPreview : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The dialogs write the chosen printer into this object, and the tests read it back from here
    // after the dialog has closed.
    Settings m_settings;
    // Tells the preview which INI file holds its window placement; the placement test opens the
    // same file through it.
    Locations m_locations;

private slots:
    // Runs before each data row, not only before each test function. A test that needs another
    // printer list sets its own probe after this, and before it builds a dialog.
    void init()
    {
        m_settings = Settings();
        m_locations = UseTemporaryLocations(m_dir.path() + QStringLiteral("/") +
                                            QString::fromLatin1(QTest::currentTestFunction()));
        // The folder is named after the test function, so all data rows of one function share it.
        // Without the removal a window placement saved by one row would carry over to the next.
        QFile::remove(m_locations.IniFileName);
        // Two printers are the default, whatever is installed on the computer running the tests.
        SetPrinterListProbe([] { return names(2); });
    }
    // Qt Test calls this after a failed check too, so a probe set by one test does not outlast it.
    void cleanup() { SetPrinterListProbe(nullptr); }

    // --- printer selection ---------------------------------------------

    void printerPreselection_data()
    {
        // Indexes count from 0. With two printers only 0 and 1 are valid, so a stored 2 falls back
        // to the first one; with three printers the same 2 selects the last.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("installed");
        QTest::addColumn<int>("selected");
        QTest::newRow("2 of 3: the third") << 2 << 3 << 2;
        QTest::newRow("2 of 2: the first") << 2 << 2 << 0;
        QTest::newRow("-1: the first") << -1 << 3 << 0;
        QTest::newRow("0 of 1") << 0 << 1 << 0;
    }

    // Uses one dialog three times: cancelled with Esc, accepted with the mouse and accepted with
    // Enter. It is built only once, so the preselection is checked once, straight after
    // construction.
    void printerPreselection()
    {
        QFETCH(int, stored);
        QFETCH(int, installed);
        QFETCH(int, selected);
        // Has to be set before the dialog is built, because the list is expected to be filled as
        // soon as the constructor returns.
        SetPrinterListProbe([installed] { return names(installed); });
        m_settings.set(&SettingValues::PrinterIndex, stored);
        ScriptedMessages messages;
        TDLG_Printer dialog(m_settings);
        auto* box = child<QComboBox>(&dialog, "ComboBox_Printer");
        QCOMPARE(box->count(), installed);
        QCOMPARE(box->currentIndex(), selected);
        QVERIFY(child<TVistaQuadButton>(&dialog, "Button_Setup")->isEnabled());
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Drucken"));
        QCOMPARE(dialog.size(), QSize(345, 145));

        // "Abbrechen" keeps the index, "Drucken" stores the chosen one.
        dialog.show();
        if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS"))
            dialog.grab().save(qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/printer-dialog.png"));
        // In the row "2 of 2" this picks index 1 while 2 is stored. After Esc the setting must
        // still be 2, even though that index matches no printer.
        chooseItem(box, installed - 1);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_settings.values().PrinterIndex, stored);
        dialog.show();
        QTest::mouseClick(child<TVistaQuadButton>(&dialog, "Button_Print"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Same row again: accepting replaces the stored 2 by the chosen 1.
        QCOMPARE(m_settings.values().PrinterIndex, installed - 1);

        // "Drucken" is the default button: Enter in the list prints with the chosen printer.
        QVERIFY(child<TVistaQuadButton>(&dialog, "Button_Print")->Default());
        // No choice in the list can produce -5, and the result still says Accepted from the click
        // before. Both are reset so that the checks below can pass only if Enter accepts the
        // dialog and stores the index again.
        m_settings.set(&SettingValues::PrinterIndex, -5);
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        chooseItem(box, 0);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(m_settings.values().PrinterIndex, 0);
    }

    // The notice appears while the dialog is being built, before it is shown. "Drucken" still
    // accepts: the list has no current item, so its index -1 replaces the stored 1.
    void noPrinterStoresMinusOne()
    {
        SetPrinterListProbe([] { return QStringList(); });
        m_settings.set(&SettingValues::PrinterIndex, 1);
        ScriptedMessages messages;
        TDLG_Printer dialog(m_settings);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Informationen"));
        // The text is expected with "\r\n" here and with "\n" in the preview; the two windows pass
        // different line breaks to the same function.
        QCOMPARE(messages.shown[0].text, NoPrinterText(QStringLiteral("\r\n")));
        QCOMPARE(child<QComboBox>(&dialog, "ComboBox_Printer")->currentIndex(), -1);
        QVERIFY(!child<TVistaQuadButton>(&dialog, "Button_Setup")->isEnabled());
        dialog.show();
        QTest::mouseClick(child<TVistaQuadButton>(&dialog, "Button_Print"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_settings.values().PrinterIndex, -1);
    }

    // The page setup works on the shared printer object, not on the settings. Cancelling the
    // printer dialog afterwards takes back neither: the index stays as stored and the orientation
    // stays as set up.
    void settingsStayAfterCancel()
    {
        m_settings.set(&SettingValues::PrinterIndex, 0);
        ScriptedMessages messages;
        TDLG_Printer dialog(m_settings);
        dialog.show();
        // Starts from portrait, so that landscape at the end can only come from the setup dialog.
        KalvoPrinter().setPageOrientation(QPageLayout::Portrait);
        bool answered = false;
        // Registered before "Button_Setup" is clicked, since that click does not return while the
        // setup dialog is open. The flag `answered` proves that the dialog really came up.
        onNextDialog<QPageSetupDialog>([&answered](QPageSetupDialog* setup) {
            auto* landscape = setup->findChild<QRadioButton*>(QStringLiteral("landscape"));
            QVERIFY(landscape);
            // A radio button reacts only on its mark and label. In a stretched button the centre
            // can lie beyond both, so the click goes near the left edge at half height.
            QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(4, landscape->height() / 2));
            answered = true;
            setup->accept();
        });
        QTest::mouseClick(child<TVistaQuadButton>(&dialog, "Button_Setup"), Qt::LeftButton);
        QVERIFY(answered);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(m_settings.values().PrinterIndex, 0);
        QCOMPARE(KalvoPrinter().pageLayout().orientation(), QPageLayout::Landscape);
        // KalvoPrinter() is the same printer for all tests; left in landscape, it would affect
        // those that follow.
        KalvoPrinter().setPageOrientation(QPageLayout::Portrait);
    }

    // --- preview window ----------------------------------------------------

    void statusAndNoPrinterNotice_data()
    {
        // Separates two cases that show the same status text: an index beyond the list still
        // allows printing, while an empty list disables it.
        QTest::addColumn<int>("installed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("printable");
        QTest::newRow("printer 2") << 2 << 1 << QStringLiteral(" Drucker: Drucker 2 ") << true;
        QTest::newRow("index outside") << 2 << 5 << QStringLiteral(" Drucker: [Unbekannt] ") << true;
        QTest::newRow("no printer") << 0 << 0 << QStringLiteral(" Drucker: [Unbekannt] ") << false;
    }

    // Status texts are framed by one blank on each side, so the title "CB-Stationen" becomes "
    // CB-Stationen ". Index 1 names the second printer, "Drucker 2".
    void statusAndNoPrinterNotice()
    {
        QFETCH(int, installed);
        QFETCH(int, index);
        QFETCH(QString, status);
        QFETCH(bool, printable);
        SetPrinterListProbe([installed] { return names(installed); });
        m_settings.set(&SettingValues::PrinterIndex, index);
        ScriptedMessages messages;
        const TListPrintSource list = stations(3);
        TDLG_Preview preview(m_settings, m_locations, &list, QStringLiteral("CB-Stationen"), nullptr,
                             QPageLayout::Portrait);
        QCOMPARE(child<QLabel>(&preview, "Label_Status_Printer")->text(), status);
        QCOMPARE(child<QLabel>(&preview, "Label_Status_Info")->text(), QStringLiteral(" CB-Stationen "));
        QCOMPARE(preview.windowTitle(), QStringLiteral("Druckvorschau"));
        QCOMPARE(child<QAction>(&preview, "TB_Print")->isEnabled(), printable);
        QVERIFY(child<QAction>(&preview, "TB_Close")->isEnabled());
        QCOMPARE(preview.Pages().PageCount(), 1);
        // The notice depends on the list being empty, not on the index: index 5 with two printers
        // reports nothing.
        if (installed == 0) {
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].caption, QStringLiteral("Information"));
            QCOMPARE(messages.shown[0].text, NoPrinterText(QStringLiteral("\n")));
        } else {
            QVERIFY(messages.shown.isEmpty());
        }
    }

    // The preview writes its placement when it is destroyed. Each preview whose saved values are
    // read next therefore lives in a block of its own, and the INI file is loaded only after that
    // block.
    void placementRules()
    {
        ScriptedMessages messages;
        {
            // Defaults: 800 x 600 centred on the screen.
            TDLG_Preview preview(m_settings, m_locations, QStringLiteral("T"), QStringList());
            // Half of 800 x 600 is subtracted from the middle of the screen: 1920 x 1080 gives
            // (560, 240). On a screen narrower than 800 the left edge is held at 0 instead of
            // becoming negative.
            const QSize screen = preview.screen()->size();
            QCOMPARE(preview.pos(), QPoint(qMax(0, screen.width() / 2 - 400), qMax(0, screen.height() / 2 - 300)));
            QCOMPARE(preview.size(), QSize(800, 600));
            QCOMPARE(preview.minimumSize(), QSize(500, 500));
            // This window is never shown, yet its position and size must reach the file; 30 and
            // 520 are checked below.
            preview.move(30, 40);
            preview.resize(640, 520);
        }
        IniFile ini(m_locations.IniFileName);
        QVERIFY(ini.load());
        QCOMPARE(ini.readInteger(QStringLiteral("PREVIEW"), QStringLiteral("Left"), -1), 30);
        QCOMPARE(ini.readInteger(QStringLiteral("PREVIEW"), QStringLiteral("Height"), -1), 520);
        QCOMPARE(ini.readBool(QStringLiteral("PREVIEW"), QStringLiteral("Maximized"), true), false);
        // Only Left is changed; Top keeps the 40 saved by the first preview. The next one must
        // therefore open at (0, 40), with the negative value raised to 0.
        ini.writeInteger(QStringLiteral("PREVIEW"), QStringLiteral("Left"), -50);
        // An entry that does not belong to the preview, to see that saving the placement leaves
        // the rest of the file alone.
        ini.writeString(QStringLiteral("OTHER"), QStringLiteral("Key"), QStringLiteral("bleibt"));
        ini.save();
        {
            TDLG_Preview preview(m_settings, m_locations, QStringLiteral("T"), QStringList());
            QCOMPARE(preview.pos(), QPoint(0, 40));
            preview.show();
            preview.showMaximized();
            // Maximizing is carried out by the window system and may take effect later, so the
            // state is awaited.
            QTRY_VERIFY(preview.isMaximized());
        }
        // The object still holds the values from before the second preview; without loading again
        // the checks would compare its own old content.
        QVERIFY(ini.load());
        QCOMPARE(ini.readBool(QStringLiteral("PREVIEW"), QStringLiteral("Maximized"), false), true);
        // Only Maximized was written: the last normal placement stays.
        QCOMPARE(ini.readInteger(QStringLiteral("PREVIEW"), QStringLiteral("Left"), 0), -50);
        // Still the width from the first preview, not that of the maximized window.
        QCOMPARE(ini.readInteger(QStringLiteral("PREVIEW"), QStringLiteral("Width"), 0), 640);
        QCOMPARE(ini.readString(QStringLiteral("OTHER"), QStringLiteral("Key"), QString()), QStringLiteral("bleibt"));
        // A third preview reads Maximized from the file and must come up maximized by a plain
        // show().
        TDLG_Preview again(m_settings, m_locations, QStringLiteral("T"), QStringList());
        again.show();
        QTRY_VERIFY(again.isMaximized());
    }

    // Follows the four zoom buttons, the steps and the limits in one window. The order matters,
    // since the steps start from the 100 % set just before.
    void zoomCommandsAndPressedButtons()
    {
        ScriptedMessages messages;
        // The grid is declared before the preview and so is destroyed after it. Keep that order,
        // because the pages read their cells from the grid.
        TKVXDsgStringGrid grid;
        fillGrid(grid, 5);
        TDLG_Preview preview(m_settings, m_locations, &grid, QStringLiteral("Kalvo"), QPageLayout::Landscape);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* view = child<TPrintPreview>(&preview, "PrintPreview");
        // Collects the names of all pressed zoom buttons. Comparing the whole list with one name
        // proves both that this button is pressed and that the other three are not.
        auto pressed = [&preview] {
            QStringList out;
            for (const char* name : {"TB_PageWidth", "TB_PageHeight", "TB_PageWhole", "TB_ZoomOrg"})
                if (child<QAction>(&preview, name)->isChecked())
                    out << QLatin1String(name);
            return out;
        };
        QCOMPARE(view->ZoomMode(), TPrintPreview::zmWholePage);
        QCOMPARE(pressed(), QStringList{QStringLiteral("TB_PageWhole")});
        // The whole page fits the view.
        QVERIFY(view->viewport()->rect().contains(view->PageRect()));

        clickToolButton(&preview, "TB_PageWidth");
        QCOMPARE(view->ZoomMode(), TPrintPreview::zmPageWidth);
        QCOMPARE(pressed(), QStringList{QStringLiteral("TB_PageWidth")});
        // The paper is expected 24 pixels narrower than the view, give or take 8. A view 600
        // pixels wide allows a page from 568 to 584.
        QVERIFY(qAbs(view->PageRect().width() - (view->viewport()->width() - 24)) <= 8);
        clickToolButton(&preview, "TB_PageHeight");
        QCOMPARE(pressed(), QStringList{QStringLiteral("TB_PageHeight")});
        clickToolButton(&preview, "TB_ZoomOrg");
        QCOMPARE(view->Zoom(), 100);
        QCOMPARE(pressed(), QStringList{QStringLiteral("TB_ZoomOrg")});
        // 100 % is the paper's real size on the screen.
        QCOMPARE(view->PageRect().width(), qRound(297.0 / 25.4 * view->logicalDpiX()));
        // The names are the reverse of the effect: TB_ZoomIn makes the page smaller, TB_ZoomOut
        // larger. Each click is a step of 10, here from 100 down to 90, then over 100 up to 110.
        clickToolButton(&preview, "TB_ZoomIn"); // "Verkleinern"
        QCOMPARE(view->Zoom(), 90);
        QVERIFY(pressed().isEmpty());
        clickToolButton(&preview, "TB_ZoomOut"); // "Vergrößern"
        clickToolButton(&preview, "TB_ZoomOut");
        QCOMPARE(view->Zoom(), 110);
        QCOMPARE(view->ZoomMode(), TPrintPreview::zmOther);
        // The zoom is held between 10 and 1000 percent: 5 is raised to 10 and 5000 lowered to
        // 1000.
        view->SetZoom(5);
        QCOMPARE(view->Zoom(), 10);
        view->SetZoom(5000);
        QCOMPARE(view->Zoom(), 1000);

        // F1 opens help 1007, Esc closes.
        QTest::keyClick(&preview, Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    }

    // View and thumbnail strip must agree on the current page in both directions: a click in the
    // strip moves the view, and a key in the view moves the strip's marker.
    void thumbnailsChoosePagesAndCollapse()
    {
        ScriptedMessages messages;
        TKVXDsgStringGrid grid;
        fillGrid(grid, 60);
        TDLG_Preview preview(m_settings, m_locations, &grid, QStringLiteral("Kalvo"), QPageLayout::Landscape);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The test goes as far as page index 2, so it needs at least three pages.
        QVERIFY(preview.Pages().PageCount() >= 3);
        auto* thumbs = child<TThumbnailPreview>(&preview, "ThumbnailPreview");
        auto* view = child<TPrintPreview>(&preview, "PrintPreview");
        QCOMPARE(view->CurrentPage(), 0);
        // ThumbRect() is used in viewport coordinates, both for this click and for the pixel read
        // from the viewport's image below.
        QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {}, thumbs->ThumbRect(1).center());
        QCOMPARE(view->CurrentPage(), 1);
        QCOMPARE(thumbs->CurrentPage(), 1);
        // The marker frames the shown page.
        const QImage img = thumbs->viewport()->grab().toImage();
        const QRect r = thumbs->ThumbRect(1);
        // One pixel is enough to find the marker: two pixels left of the thumbnail, at half its
        // height.
        QCOMPARE(img.pixelColor(r.left() - 2, r.center().y()), QColor(0x67, 0x9C, 0xAD));
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(thumbs->CurrentPage(), 2);

        auto* panel = child<QWidget>(&preview, "Panel_Thumbs");
        auto* snap = child<TKVXSnapLine>(&preview, "SnapLine_Themen");
        QCOMPARE(panel->width(), 150);
        QCOMPARE(snap->width(), 8);
        QCOMPARE(snap->toolTip(), QStringLiteral("Thumbnails ausblenden"));
        QTest::mouseClick(snap, Qt::LeftButton);
        // The collapsed panel keeps 8 pixels, exactly the width of the snap line, so the line
        // stays in reach for the click that opens it again. The width is awaited because it need
        // not be final when the click returns.
        QTRY_COMPARE(panel->width(), 8);
        QVERIFY(!thumbs->isVisible());
        QTRY_COMPARE(snap->geometry(), QRect(0, 0, 8, panel->height()));
        QCOMPARE(snap->toolTip(), QStringLiteral("Thumbnails einblenden"));
        QTest::mouseClick(snap, Qt::LeftButton);
        QTRY_COMPARE(panel->width(), 150);
        QVERIFY(thumbs->isVisible());
        // Back at the right edge of the open panel: 150 - 8 = 142.
        QCOMPARE(snap->x(), 142);
        if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS")) {
            QTest::qWait(50);
            preview.grab().save(qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/preview-grid.png"));
        }
    }

    // --- PDF -----------------------------------------------------------

    void pdfFileNames_data()
    {
        // ".pdf" is appended unless the name already ends with it in upper or lower case. Another
        // extension is kept and extended, and a ".pdf" in the folder's name does not count.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "/d/Liste"
                                      << "/d/Liste.pdf";
        QTest::newRow("mixed case") << "/d/Liste.PdF"
                                    << "/d/Liste.PdF";
        QTest::newRow("other extension") << "/d/Liste.txt"
                                         << "/d/Liste.txt.pdf";
        QTest::newRow("dot in folder") << "/d.pdf/Liste"
                                       << "/d.pdf/Liste.pdf";
    }

    void pdfFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(PdfFileName(chosen), written);
    }

    // Saves the same two-page list repeatedly, with the target file in different states, then
    // reads the result back. The scripted objects collect what was shown, so the counts grow from
    // step to step.
    void savesEveryPageAsPdf()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        const TListPrintSource list = stations(100);
        TDLG_Preview preview(m_settings, m_locations, &list, QStringLiteral("CB-Stationen"), nullptr,
                             QPageLayout::Portrait);
        QCOMPARE(preview.Pages().PageCount(), 2);
        preview.show();
        if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS")) {
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            preview.grab().save(qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/preview-list.png"));
        }

        // A file that exists only without the appended extension asks nothing.
        const QString base = m_dir.path() + QStringLiteral("/Liste");
        // An empty file named "Liste" exists, but the PDF will be called "Liste.pdf". The question
        // to overwrite must look at the final name and therefore must not appear.
        QFile plain(base);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        files.answer(base);
        clickToolButton(&preview, "TB_Save");
        QCOMPARE(files.shown.size(), 1);
        QCOMPARE(files.shown[0].title, QStringLiteral("Speichern unter..."));
        QCOMPARE(files.shown[0].filters, QStringLiteral("PDF - Portable Document Format|*.pdf"));
        QCOMPARE(files.shown[0].fileName, QStringLiteral("CB-Stationen"));
        QCOMPARE(files.shown[0].directory, GetDocumentsDir());
        QVERIFY(files.shown[0].save);
        QVERIFY(messages.shown.isEmpty());
        const QString pdf = base + QStringLiteral(".pdf");
        QVERIFY(QFileInfo(pdf).size() > 0);

        // The name as written exists: "Nein" writes nothing.
        const QDateTime written = QFileInfo(pdf).lastModified();
        // Cutting the file to 10 bytes makes a rewrite visible by its size: after "Nein" it still
        // has 10, after "Ja" it has more.
        QFile::resize(pdf, 10);
        messages.answer(MsgResult::No);
        files.answer(base);
        clickToolButton(&preview, "TB_Save");
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Bestätigen"));
        QCOMPARE(messages.shown[0].text, QStringLiteral("Die Datei „%1“ existiert bereits! Überschreiben?").arg(pdf));
        QCOMPARE(QFileInfo(pdf).size(), 10);
        messages.answer(MsgResult::Yes);
        // This time the answer already has the extension; the name must stay "Liste.pdf" and lead
        // to the same question.
        files.answer(pdf);
        clickToolButton(&preview, "TB_Save");
        QVERIFY(QFileInfo(pdf).size() > 10);
        Q_UNUSED(written);

        // A cancelled dialog writes nothing.
        clickToolButton(&preview, "TB_Save");
        // No file name was queued, so the dialog counts as cancelled. The two messages are the two
        // earlier questions to overwrite.
        QCOMPARE(messages.shown.size(), 2);

        // Comes after the checks that need no outside program, so those are made even where the
        // tools are missing.
        if (tool("pdfinfo").isEmpty() || tool("pdftotext").isEmpty())
            QSKIP("poppler-utils (pdfinfo, pdftotext) are not installed; the PDF's content is not read back");
        const QString info = run(tool("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
        // A4 is 210 x 297 mm, in points 595.28 x 841.89. Depending on rounding the height can
        // start with 841 or 842, and decimals are optional.
        QVERIFY2(info.contains(
                     QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))),
                 qPrintable(info));
        // The last argument "-" sends the text to standard output. pdftotext puts a form feed
        // after each page, so splitting can leave an empty piece at the end; hence at least 2
        // pieces, not exactly 2.
        const QString text = run(tool("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QStringList pages = text.split(QLatin1Char('\f'));
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages[0].contains(QStringLiteral("CB-Stationen")));
        // "Funker 1" alone would also match "Funker 10", so a line break or blank must follow it.
        QVERIFY(pages[0].contains(QStringLiteral("Funker 1\n")) || pages[0].contains(QStringLiteral("Funker 1 ")));
        QVERIFY(pages[0].contains(QStringLiteral("Seite 1")));
        QVERIFY(pages[1].contains(QStringLiteral("Funker 100")));
        QVERIFY(pages[1].contains(QStringLiteral("Seite 2")));
        if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS") && !tool("pdftoppm").isEmpty())
            run(tool("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                   qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/pdf-list")});
    }

    // The orientation given to the preview has to reach the PDF: the page must be wide, 842 x 595
    // points, instead of the usual upright A4. The text check also makes sure that "&" is printed
    // as it stands.
    void landscapePdfKeepsItsPaper()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        TKVXDsgStringGrid grid;
        fillGrid(grid, 3);
        TDLG_Preview preview(m_settings, m_locations, &grid, QStringLiteral("Kalvo"), QPageLayout::Landscape);
        const QString pdf = m_dir.path() + QStringLiteral("/quer.pdf");
        files.answer(pdf);
        preview.show();
        clickToolButton(&preview, "TB_Save");
        QVERIFY(QFileInfo::exists(pdf));
        if (tool("pdfinfo").isEmpty() || tool("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        QVERIFY(run(tool("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595"))));
        const QString text = run(tool("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Hans & Franz")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Adler 3")));
        if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS") && !tool("pdftoppm").isEmpty())
            run(tool("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                   qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/pdf-grid")});
    }

    // "Abbrechen" in the progress stops the PDF between pages: no file of
    // that name appears, one that was there stays as it was, no temporary
    // file is left, and nothing is reported as an error.
    void cancelledPdfLeavesNoFile_data()
    {
        // The same cancel with and without an earlier file of that name; the row's name also
        // becomes part of the folder's name.
        QTest::addColumn<bool>("existing");
        QTest::newRow("new name") << false;
        QTest::newRow("file kept") << true;
    }

    void cancelledPdfLeavesNoFile()
    {
        QFETCH(bool, existing);
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        TKVXDsgStringGrid grid;
        // Enough rows for well over 50 pages, so that saving is still under way when the timer
        // presses "Abbrechen" after two of them.
        fillGrid(grid, 2000);
        TDLG_Preview preview(m_settings, m_locations, &grid, QStringLiteral("Kalvo"), QPageLayout::Landscape);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The pages are counted after the window opens. The number goes into the expected progress
        // text, so it is read only once the counting is complete.
        QTRY_VERIFY(preview.Pages().Paginated());
        const int count = preview.Pages().PageCount();
        QVERIFY(count > 50);
        // Each row gets a folder of its own, because the check below lists everything in it and
        // other PDFs lie in m_dir.
        QDir folder(m_dir.path() + QStringLiteral("/abbruch-") + QLatin1String(QTest::currentDataTag()));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString pdf = folder.filePath(QStringLiteral("Liste.pdf"));
        if (existing) {
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("alt");
            old.close();
            // Answers the question to overwrite, which comes before the saving; without it the
            // progress would not be reached.
            messages.answer(MsgResult::Yes);
        }
        files.answer(pdf);
        QString shown;
        // Must be set before the click, which returns only once the saving has been cancelled.
        cancelProgressAfter(&preview, 2, &shown);
        clickToolButton(&preview, "TB_Save");
        // The helper joins title and text with a colon. With 80 pages "Speichern:Seite 3 von 80
        // wird gespeichert…" would match; the page number stays open because the timer may come a
        // little later than page two.
        QVERIFY2(shown.contains(
                     QRegularExpression(QStringLiteral("^Speichern:Seite \\d+ von %1 wird gespeichert…$").arg(count))),
                 qPrintable(shown));
        QCOMPARE(messages.shown.size(), existing ? 1 : 0); // only the question to overwrite
        // Hidden files are listed too, so that a temporary file whose name starts with a dot is
        // noticed.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 existing ? QStringList{QStringLiteral("Liste.pdf")} : QStringList());
        if (existing) {
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("alt"));
        }
        // Cancelling ends only the saving: the preview stays open and can be closed as usual.
        QVERIFY(preview.isVisible());
        QVERIFY(child<QAction>(&preview, "TB_Close")->isEnabled());
    }

    // A long overview keeps only a few composed pages and drawn thumbnails
    // while every page is walked through; the grid's cells are read from
    // the grid, not copied.
    void longPreviewKeepsFewPages()
    {
        ScriptedMessages messages;
        TKVXDsgStringGrid grid;
        fillGrid(grid, 3000);
        // The source is taken before the cell is changed. Seeing the new text through it proves
        // that it reads from the grid at the time of the call. Its 3001 rows are 3000 data rows
        // and the heading.
        const TGridPrintSource source = GridPrintSource(grid);
        grid.setCells(2, 7, QStringLiteral("Neu|Eingetragen"));
        QCOMPARE(source.cell(2, 7), QStringLiteral("Neu|Eingetragen"));
        QCOMPARE(source.rowCount(), 3001);

        TDLG_Preview preview(m_settings, m_locations, &grid, QStringLiteral("Kalvo"), QPageLayout::Landscape);
        preview.resize(800, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTRY_VERIFY(child<QAction>(&preview, "TB_Print")->isEnabled()); // every page counted
        auto* view = child<TPrintPreview>(&preview, "PrintPreview");
        auto* thumbs = child<TThumbnailPreview>(&preview, "ThumbnailPreview");
        const int count = preview.Pages().PageCount();
        // With more than twice as many pages as the strip may keep, older thumbnails have to be
        // dropped on the way; otherwise the limit below would prove nothing.
        QVERIFY(count > 2 * TThumbnailPreview::kCachedThumbs);
        QVERIFY(thumbs->CachedThumbs() > 0);
        QVERIFY(thumbs->CachedThumbs() < 10); // only those in view
        view->setFocus();
        // Starts on page index 0, so count - 1 key presses lead to the last page.
        for (int i = 1; i < count; ++i) {
            QTest::keyClick(view, Qt::Key_PageDown);
            QCoreApplication::processEvents(); // the view and the strip paint
            // Checked after every step, since a cache that grows too large on the way and is
            // trimmed later would pass a single check at the end.
            QVERIFY(preview.Pages().CachedPages() <= TPreviewPages::kCachedPages);
            QVERIFY(thumbs->CachedThumbs() <= TThumbnailPreview::kCachedThumbs);
        }
        QCOMPARE(view->CurrentPage(), count - 1);
        QCOMPARE(thumbs->CurrentPage(), count - 1);
        // The last page shows the last row with its own number in the footer.
        const DrawnPage last = ReadPage(preview.Pages().Page(count - 1));
        QVERIFY(last.find(QStringLiteral("Adler 3000")));
        QVERIFY(last.find(QStringLiteral("Seite %1").arg(count)));
        const QImage strip = thumbs->viewport()->grab().toImage();
        const QRect r = thumbs->ThumbRect(count - 1);
        // The strip must have scrolled along with the view. Only if the last thumbnail lies inside
        // the image does the marker's pixel beside it mean anything.
        QVERIFY(strip.rect().contains(r.center()));
        QCOMPARE(strip.pixelColor(r.left() - 2, r.center().y()), QColor(0x67, 0x9C, 0xAD));
    }

    // The target's folders do not exist, so the file cannot be created. Exactly one message must
    // appear, and the preview stays open so that another name can be tried.
    void unwritablePdfShowsTheError()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        TDLG_Preview preview(m_settings, m_locations, QStringLiteral("Verbindung (QSO)"), {QStringLiteral("x")});
        files.answer(m_dir.path() + QStringLiteral("/fehlt/nicht/da.pdf"));
        preview.show();
        clickToolButton(&preview, "TB_Save");
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Fehler"));
        QVERIFY(messages.shown[0].text.startsWith(QStringLiteral("Die PDF-Datei")));
        QVERIFY(preview.isVisible());
    }

    // --- pictures (the map) ---------------------------------------------

    void printGraphicSizes_data()
    {
        // The longer side gets the asked size and the other follows in proportion: 1500 x 1000 at
        // 600 gives 1000 * 600 / 1500 = 400, while 300 x 600 at 500 gives a width of 250.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("printed");
        QTest::newRow("wide") << QSize(1500, 1000) << 600 << QSize(600, 400);
        QTest::newRow("upright") << QSize(300, 600) << 500 << QSize(250, 500);
        QTest::newRow("square") << QSize(1500, 1500) << 700 << QSize(700, 700);
        QTest::newRow("half to even down") << QSize(400, 5) << 100 << QSize(100, 1); // 1.25 -> 1
        // Exact halves go to the even neighbour. Plain qRound() would turn 2.5 into 3 and fail
        // here, while 3.5 becomes 4 either way.
        QTest::newRow("exact half even") << QSize(200, 5) << 100 << QSize(100, 2);   // 2.5 -> 2
        QTest::newRow("exact half odd") << QSize(200, 7) << 100 << QSize(100, 4);    // 3.5 -> 4
    }

    void printGraphicSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(int, size);
        QFETCH(QSize, printed);
        QCOMPARE(PrintGraphicSize(picture, size), printed);
    }

    // Prints to a PDF file through QPrinter, which needs no installed printer, and checks that a
    // picture does not spread over further pages.
    void printGraphicMakesOnePage()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.path() + QStringLiteral("/karte.pdf");
        printer.setOutputFileName(pdf);
        QImage map(300, 200, QImage::Format_RGB32);
        map.fill(Qt::darkGreen);
        QVERIFY(PrintGraphicScaled(printer, map, 600).ok());
        QVERIFY(QFileInfo(pdf).size() > 0);
        if (tool("pdfinfo").isEmpty())
            QSKIP("poppler-utils are not installed");
        QVERIFY(run(tool("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    }

    // --- the windows that open the preview --------------------------------

    void overviewButtonOpensTheGridPreview()
    {
        // Has to come before the main window, which is expected to show the logbook created here.
        FreshHome home;
        QStringList sql;
        for (int n = 1; n <= 30; ++n) {
            const QString id = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
            // The number is padded to six digits, so n = 7 gives QS000007 and TM000007. In the
            // second statement the first arg() fills both places marked %1, and the next one puts
            // the plain number after "Adler".
            sql << QStringLiteral("INSERT INTO QSO VALUES ('QS%1','2024-03-05','10:15:00',5,9,'27.065',1,0,0,0,'')")
                       .arg(id)
                << QStringLiteral(
                       "INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station) VALUES ('TM%1','QS%1','Adler%2')")
                       .arg(id)
                       .arg(n);
        }
        home.makeLogbook(sql);
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Printing is possible only after the window has loaded its contacts, so the button is
        // awaited.
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Print")->isEnabled());
        int pages = 0;
        QSize paper;
        QStringList first;
        QString job;
        // The preview closes within this handler and is gone when the click on "TB_QSO_Print"
        // returns. All values are therefore copied into the test's own variables first.
        onModal<TDLG_Preview>([&](TDLG_Preview* preview) {
            job = KalvoPrinter().docName();
            pages = preview->Pages().PageCount();
            paper = preview->Pages().Paper();
            first = ReadPage(preview->Pages().Page(0)).allTexts();
            if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS"))
                preview->grab().save(qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/preview-overview.png"));
            clickToolButton(preview, "TB_Close");
        });
        clickToolButton(&window, "TB_QSO_Print");
        // Thirty contacts take two landscape pages; the first must contain the title and the first
        // contact.
        QCOMPARE(pages, 2);
        QCOMPARE(job, QStringLiteral("Kalvo"));
        QVERIFY(paper.width() > paper.height());
        QVERIFY(first.contains(QStringLiteral("Kalvo")));
        QVERIFY(first.contains(QStringLiteral("Adler1")));
        QVERIFY(first.contains(QStringLiteral("05.03.2024")));
    }

    // The editor's "Drucken" prints what its fields show, saved or not; the
    // stations list's "  Drucken  " prints the list.
    void editorAndStationsListOpenThePreview()
    {
        // One logbook with one contact and one station serves both parts of the test, first the
        // editor and then the stations list.
        FreshHome home;
        home.makeLogbook({QStringLiteral("INSERT INTO QSO VALUES ('QS000001','2024-03-05','10:15:00',5,9,'27.065',1,0,"
                                         "0,0,'')"),
                          QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station) VALUES "
                                         "('TM000001','QS000001','Adler')"),
                          QStringLiteral("INSERT INTO Stations (Stations_ID,Station,QTH,Aktiv) VALUES "
                                         "('ST000001','Falke 3','Kassel',1)")});
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList sheet;
        QString sheetJob;
        // Handlers are nested like the windows: the one for the preview is registered inside the
        // editor's handler, just before the editor's "Drucken" is clicked.
        onModal<QDialog>([&sheet, &sheetJob](QDialog* editor) {
            // The handler accepts any QDialog, so the object name makes sure that it is the
            // contact editor.
            QCOMPARE(editor->objectName(), QStringLiteral("DLG_QSO"));
            // Typed but never saved: the stored station is "Adler", so the sheet can only have
            // taken the new name from the field.
            retypeChild(editor, QStringLiteral("Edit_Transmitter_Station"), QStringLiteral("Ungespeichert"));
            onModal<TDLG_Preview>([&sheet, &sheetJob](TDLG_Preview* preview) {
                sheetJob = KalvoPrinter().docName();
                sheet = ReadPage(preview->Pages().Page(0)).allTexts();
                clickToolButton(preview, "TB_Close");
            });
            clickChild(editor, QStringLiteral("Button_Print"));
            // Closes the editor without saving; until then the click on "TB_QSO_Edit" in the main
            // window does not return.
            clickChild(editor, QStringLiteral("Button_Cancel"));
        });
        clickToolButton(&window, "TB_QSO_Edit");
        QVERIFY(sheet.contains(QStringLiteral("Verbindung (QSO)")));
        // The station's name is part of a longer line on the sheet, so the texts are joined before
        // searching.
        QVERIFY(sheet.join(QLatin1Char(' ')).contains(QStringLiteral("Ungespeichert")));
        // The time as the editor shows it; the job named after the contact.
        QVERIFY(sheet.contains(QStringLiteral("Datum: 05.03.2024     Uhrzeit: 10:15     Dauer: 5 Min.")));
        // The job name is built from the sheet's title, the unsaved station name and the date.
        QCOMPARE(sheetJob, QStringLiteral("Verbindung (QSO) Ungespeichert 05.03.2024"));

        QStringList list;
        QString listJob;
        onModal<QDialog>([&list, &listJob](QDialog* stations) {
            onModal<TDLG_Preview>([&list, &listJob](TDLG_Preview* preview) {
                listJob = KalvoPrinter().docName();
                list = ReadPage(preview->Pages().Page(0)).allTexts();
                clickToolButton(preview, "TB_Close");
            });
            QTRY_VERIFY(child<QAction>(stations, "TB_Print")->isEnabled());
            clickToolButton(stations, "TB_Print");
            // Without this the list would stay open and the menu click that opened it would not
            // return.
            stations->reject();
        });
        clickMenuItem(&window, "mMenu", "mCBStations");
        QVERIFY(list.contains(QStringLiteral("CB-Stationen")));
        QCOMPARE(listJob, QStringLiteral("CB-Stationen"));
        QVERIFY(list.contains(QStringLiteral("Falke 3")));
        QVERIFY(list.contains(QStringLiteral("Seite 1")));
    }

    // Prints a contact straight from the database by its ID, without editor or main window. The
    // duration, the own station and many fields are missing, and the sheet must still be made.
    void storedContactSheet()
    {
        TestLogbook book;
        book.exec(
            QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung) "
                           "VALUES ('QS000007','2024-03-05','14:07:09','',9,'27.065',0,0,0,0,'Gute Verbindung')"));
        book.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Land) VALUES "
                                 "('TM000001','QS000007','Adler','Schweiz')"));
        ScriptedMessages messages;
        QStringList texts;
        onModal<TDLG_Preview>([&texts](TDLG_Preview* preview) {
            texts = ReadPage(preview->Pages().Page(0)).allTexts();
            clickToolButton(preview, "TB_Close");
        });
        // Returns after the handler above has closed the preview, so the texts are complete here.
        PrintQSOSheet(book.db(), m_settings, book.locations(), QStringLiteral("QS000007"), nullptr);
        QVERIFY(texts.contains(QStringLiteral("Verbindung (QSO)")));
        // The sheet shows the time as the editor does, without the stored seconds.
        QVERIFY(texts.contains(QStringLiteral("Datum: 05.03.2024     Uhrzeit: 14:07     Dauer:  Min.")));
        // The stored Mode 0 is printed as "AM".
        QVERIFY(texts.contains(QStringLiteral("Kanal: 9     Frequenz: 27.065 MHz     Mode: AM")));
        QVERIFY(texts.contains(QStringLiteral("Gute Verbindung")));
        // A missing QTH keeps its label: one blank after the colon and the five that separate the
        // fields make six in a row.
        QVERIFY(texts.contains(QStringLiteral("QTH:      Land: Schweiz")));
    }

    // --- single-contact sheet -------------------------------------------

    void sheetOfAnEmptyContactHasTwentyLines()
    {
        // Duration and remark are empty, and neither station has an address. This fixes the basic
        // layout that the next test extends.
        QSOValues q = contact();
        q.dauer.clear();
        const QStringList lines =
            QSOSheetLines(q, station(QStringLiteral("Adler")), station(QStringLiteral("Falke")), true);
        QCOMPARE(lines.size(), 20);
        QCOMPARE(lines[0], QStringLiteral("Datum: 05.03.2024     Uhrzeit: 14:07     Dauer:  Min."));
        QCOMPARE(lines[1], QStringLiteral("Kanal: 9     Frequenz: 27.065 MHz     Mode: USB"));
        // Each station's part opens with an empty line, the heading and "-", which is why both
        // parts are compared as three lines at once.
        QCOMPARE(lines.mid(2, 3), (QStringList{QString(), QStringLiteral("Gegenstation"), QStringLiteral("-")}));
        QCOMPARE(lines[5], QStringLiteral("Station: Adler     Operator: Hans"));
        QCOMPARE(lines[6], QStringLiteral("QTH: Berlin     Land: Deutschland"));
        QCOMPARE(lines[7], QStringLiteral("Funkgerät: "));
        QCOMPARE(lines[10], QStringLiteral("Locator: JO62     R/S: 59     Sendeleistung: 4 Watt"));
        QCOMPARE(lines.mid(11, 3), (QStringList{QString(), QStringLiteral("Eigene Station"), QStringLiteral("-")}));
        QCOMPARE(lines[14], QStringLiteral("Station: Falke     Operator: Hans"));
        // Only the last argument changes the label: true prints "R/S", false "R/S/T". The value
        // stays the same.
        const QStringList rst = QSOSheetLines(q, station(QString()), station(QString()), false);
        QCOMPARE(rst[10], QStringLiteral("Locator: JO62     R/S/T: 59     Sendeleistung: 4 Watt"));
    }

    void sheetWithRemarkAndAddresses()
    {
        QSOValues q = contact();
        // Blanks, tabs and line breaks are to be cut at both ends but kept between the two lines
        // of text.
        q.bemerkung = QStringLiteral("  \r\nErste Zeile\nzweite & Zeile\n\t ");
        StationValues counter = station(QStringLiteral("Adler"));
        counter.Adresse = QStringLiteral("Weg 1\n12345 Ort\n");
        StationValues own = station(QStringLiteral("Falke"));
        own.Adresse = QStringLiteral(" \n \t");
        const QStringList lines = QSOSheetLines(q, counter, own, true);
        // The remark and the other station's address add a label and one text entry each: 20 + 2 +
        // 2 = 24. A text of several lines stays one entry. The own address is only blanks and
        // breaks and adds nothing.
        QCOMPARE(lines.size(), 24);
        QCOMPARE(lines[2], QStringLiteral("Bemerkung:"));
        QCOMPARE(lines[3], QStringLiteral("Erste Zeile\nzweite & Zeile"));
        QCOMPARE(lines[13], QStringLiteral("Adresse:"));
        QCOMPARE(lines[14], QStringLiteral("Weg 1\n12345 Ort"));
        QVERIFY(!lines.mid(15).contains(QStringLiteral("Adresse:")));
        // A remark of blanks and breaks prints nothing.
        q.bemerkung = QStringLiteral(" \n\n ");
        QVERIFY(!QSOSheetLines(q, counter, own, true).contains(QStringLiteral("Bemerkung:")));

        // The sheet in the preview: one portrait page without page number.
        ScriptedMessages messages;
        // Built from the lines above, before the blank remark was tried, so the page must contain
        // the remark's second line and the address.
        TDLG_Preview preview(m_settings, m_locations, QStringLiteral("Verbindung (QSO)"), lines);
        QCOMPARE(preview.Pages().PageCount(), 1);
        QCOMPARE(preview.Pages().Paper().width() < preview.Pages().Paper().height(), true);
        const DrawnPage page = ReadPage(preview.Pages().Page(0));
        QVERIFY(page.find(QStringLiteral("zweite & Zeile")));
        QVERIFY(page.find(QStringLiteral("12345 Ort")));
        // A contact sheet carries no page number, unlike grids and lists, so no text may start
        // with "Seite".
        for (const QString& t : page.allTexts())
            QVERIFY(!t.startsWith(QStringLiteral("Seite")));
        if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS")) {
            preview.resize(700, 900);
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            preview.grab().save(qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/preview-sheet.png"));
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after the
// class because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestPrintPreview)
#include "tst_print_preview.moc"
