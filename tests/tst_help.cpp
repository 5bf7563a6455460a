/*
 * Opens the program's dialogs modally, asks for help by key or button, and checks that the right
 * help context is requested and that the help window can be used beside the blocked program. Two
 * tables drive this: one lists how to build a dialog and which context it should ask for, the
 * other gives the heading that belongs to a context in the help file. The checks on a modal dialog
 * run from a timer inside its event loop, because exec() does not return before the dialog is
 * closed. The help window is a single shared instance, so it is deleted and the viewer reset after
 * each test.
 */
#include "AdifExport.h"
#include "Help.h"
#include "HelpWindow.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_Backup.h"
#include "TDLG_ChangeFlag.h"
#include "TDLG_ClosingBackup.h"
#include "TDLG_ContactList.h"
#include "TDLG_Divisions.h"
#include "TDLG_Export.h"
#include "TDLG_Home.h"
#include "TDLG_Import.h"
#include "TDLG_ImportSummary.h"
#include "TDLG_Info.h"
#include "TDLG_Prefix.h"
#include "TDLG_Preview.h"
#include "TDLG_Printer.h"
#include "TDLG_QSLCards.h"
#include "TDLG_QSO.h"
#include "TDLG_Setup.h"
#include "TDLG_Snapshots.h"
#include "TDLG_Stations.h"
#include "TDLG_Stations_Edit.h"
#include "TDLG_Statistics.h"
#include "TKVXToolBar.h"
#include "TMapView.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The program's help file.
void useHelpFile()
{
    // The path is relative to the test's source. QFINDTESTDATA gives an empty string when it finds
    // nothing, which the check below reports.
    const QString helpFile = QFINDTESTDATA("../resources/Kalvo.html");
    setHelpFile(helpFile);
    QVERIFY(!helpFile.isEmpty());
}

// The ways to ask for help. The test data carries the value as an int, and the test casts it back.
enum class Press { F1, HelpButton, HelpToolButton };

// One row of the dialog table. `make` returns a new dialog that the caller owns, and `name` labels
// the test row. Kinds may share a context: import, export and import summary expect HelpExchange.
struct DialogKind {
    const char* name;
    std::function<QDialog*(TestLogbook&)> make;
    int context;
};

// The heading of each context's section in the help file.
const QHash<int, QString>& sectionHeadings()
{
    // The texts are searched for in the raw HTML, so they have to be spelled just as in the file.
    static const QHash<int, QString> headings{
        {HelpMain, QStringLiteral("Hauptfenster und Übersicht")},
        {HelpHome, QStringLiteral("Meine Station")},
        {HelpQSO, QStringLiteral("QSO-Editor")},
        {HelpFlags, QStringLiteral("Länderflagge und QSL-Karten")},
        {HelpMap, QStringLiteral("Karte")},
        {HelpPrefix, QStringLiteral("Präfixliste")},
        {HelpStations, QStringLiteral("Stationen")},
        {HelpPreview, QStringLiteral("Druckvorschau")},
        {HelpPrinter, QStringLiteral("Druckerauswahl")},
        {HelpBackup, QStringLiteral("Datensicherung")},
        {HelpSetup, QStringLiteral("Einstellungen")},
        {HelpDivisions, QStringLiteral("DX-Divisionen und frühere Verbindungen")},
        {HelpExchange, QStringLiteral("Verbindungen importieren und exportieren")},
        {HelpStatistics, QStringLiteral("Statistik")},
        {HelpSnapshots, QStringLiteral("Automatische Sicherungen")},
        {HelpQSLCards, QStringLiteral("QSL-Karten")},
    };
    return headings;
}

QString helpFileText()
{
    // A file that cannot be opened gives an empty text, in which the searches for required
    // passages then fail.
    QFile f(QFINDTESTDATA("../resources/Kalvo.html"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QList<DialogKind>& dialogKinds()
{
    // The order counts: helpBesideEveryModalDialog_data picks the stations list, station editor,
    // backup and divisions by their positions 0, 1, 4 and 9. A new kind therefore belongs at the
    // end, or those numbers must move with it.
    static const QList<DialogKind> kinds{
        {"stations list", [](TestLogbook& l) { return new TDLG_Stations(l.db(), l.settings()); }, HelpStations},
        {"station editor", [](TestLogbook& l) { return new TDLG_Stations_Edit(l.db(), l.settings(), QString()); },
         HelpStations},
        {"print preview",
         [](TestLogbook& l) {
             return new TDLG_Preview(l.settings(), l.locations(), QStringLiteral("Kalvo"), {QStringLiteral("x")});
         },
         HelpPreview},
        {"map", [](TestLogbook& l) { return new TMapView(l.db(), l.settings(), l.locations()); }, HelpMap},
        {"backup", [](TestLogbook& l) { return new TDLG_Backup(l.db(), l.settings(), l.locations()); }, HelpBackup},
        {"settings", [](TestLogbook& l) { return new TDLG_Setup(l.settings()); }, HelpSetup},
        {"QSO editor", [](TestLogbook& l) { return new TDLG_QSO(l.db(), l.settings(), l.locations(), QString()); },
         HelpQSO},
        {"own station", [](TestLogbook& l) { return new TDLG_Home(l.db(), l.settings()); }, HelpHome},
        {"prefix list", [](TestLogbook&) { return new TDLG_Prefix(nullptr); }, HelpPrefix},
        {"divisions", [](TestLogbook& l) { return new TDLG_Divisions(l.db(), l.settings()); }, HelpDivisions},
        {"import", [](TestLogbook& l) { return new TDLG_Import(l.db(), l.settings(), nullptr); }, HelpExchange},
        {"statistics",
         [](TestLogbook& l) { return new TDLG_Statistics(l.db(), l.settings(), l.locations(), QSOFilter()); },
         HelpStatistics},
        {"export",
         [](TestLogbook& l) { return new TDLG_Export(l.db(), l.settings(), AllContactsStatement(), nullptr); },
         HelpExchange},
        {"import summary",
         [](TestLogbook&) { return new TDLG_ImportSummary(ImportSummary(), QStringLiteral("log.adi"), nullptr); },
         HelpExchange},
        {"snapshots", [](TestLogbook& l) { return new TDLG_Snapshots(l.db(), l.settings(), l.locations(), {}); },
         HelpSnapshots},
        {"closing snapshot", [](TestLogbook&) { return new TDLG_ClosingBackup(nullptr); }, HelpSnapshots},
        {"worked-before list",
         [](TestLogbook&) { return new TDLG_ContactList(nullptr, QStringLiteral("13AT101"), {}, false); },
         HelpDivisions},
        {"flag chooser", [](TestLogbook&) { return new TDLG_ChangeFlag(nullptr); }, HelpFlags},
        {"printer", [](TestLogbook& l) { return new TDLG_Printer(l.settings(), nullptr); }, HelpPrinter},
        {"about", [](TestLogbook&) { return new TDLG_Info(nullptr); }, HelpMain},
        {"QSL cards", [](TestLogbook& l) { return new TDLG_QSLCards(l.db(), l.settings(), l.locations()); },
         HelpQSLCards},
    };
    return kinds;
}

// Presses help in the dialog as a user does: F1 through the window system
// (as a key of the active window), or a click on "?" or "Hilfe".
void pressHelp(QDialog* d, Press how)
{
    // The dialog must be on screen already, since windowHandle() is null until the native window
    // exists. The button cases need a dialog that has such a button, which is why few kinds are
    // tested with them.
    switch (how) {
    case Press::F1:
        QTest::keyClick(d->windowHandle(), Qt::Key_F1);
        break;
    case Press::HelpButton:
        clickChild(d, QStringLiteral("Button_Help"));
        break;
    case Press::HelpToolButton: {
        auto* bar = d->findChild<TKVXToolBar*>();
        QVERIFY(bar);
        click(bar->Button(child<QAction>(d, QStringLiteral("TB_Help"))));
        break;
    }
    }
}

// The help window takes keys while `modal` stays the modal dialog: a
// window that the modality blocks never sees them. PageDown scrolls it.
void helpTakesKeys(QWidget* modal)
{
    // Help must have been requested before, as the instance is used without a null check.
    HelpWindow* help = HelpWindow::instance();
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), modal);
    QScrollBar* bar = help->browser()->verticalScrollBar();
    // The text has to be longer than the window, otherwise PageDown could not move the bar.
    QVERIFY(bar->maximum() > 0);
    // Both the scroll position and the cursor go back to the start, so a value above 0 afterwards
    // can come from the key alone, even when this runs several times on the same help window.
    bar->setValue(0);
    help->browser()->moveCursor(QTextCursor::Start);
    QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
    QTRY_VERIFY(bar->value() > 0);
}

// Esc, sent as a key of the help window, closes it and nothing else.
void escClosesHelp(QWidget* modal)
{
    // Closing may delete the window as well as hide it. The QPointer turns null in that case, and
    // the check below accepts either outcome.
    QPointer<HelpWindow> help = HelpWindow::instance();
    QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!help || !help->isVisible());
    QVERIFY(modal->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), modal);
}

// The dialog with the help window in front of it, where the screen shows
// it, for a look by eye when KALVO_SCREENSHOTS names a folder.
void saveHelpInFront(QWidget* dialog, const QString& name)
{
    const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    HelpWindow* help = HelpWindow::instance();
    // The picture covers both windows, and positions are counted from the corner they share.
    // Without frames, a dialog at (100,80) and help at (300,50) have the common corner (100,50),
    // so the dialog is drawn at (0,30) and help at (200,0). Help is drawn second and so lies on
    // top.
    const QRect all = dialog->frameGeometry().united(help->frameGeometry());
    QPixmap shot(all.size());
    shot.fill(Qt::darkGray);
    QPainter p(&shot);
    p.drawPixmap(dialog->geometry().topLeft() - all.topLeft(), dialog->grab());
    p.drawPixmap(help->geometry().topLeft() - all.topLeft(), help->grab());
    p.end();
    QVERIFY(shot.save(dir + QLatin1Char('/') + name));
}

// Runs `f` while the dialog is shown modally, as the program shows it, and
// closes the dialog afterwards whatever `f` found.
void whileModal(QDialog* d, const std::function<void()>& f)
{
    // Queued before exec(), this runs as soon as the dialog's event loop turns. A failed check
    // inside `f` returns from `f` alone, so done() is still reached and exec() cannot hang. With
    // the dialog as context object, the call is dropped if the dialog is gone.
    QTimer::singleShot(0, d, [d, f] {
        f();
        d->done(QDialog::Rejected);
    });
    d->exec();
}
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, failed ones included. It removes
    // viewers that refer to a finished test's locals, and the next test starts without a help
    // window; deleting null does no harm.
    void cleanup()
    {
        SetHelpViewer(nullptr);
        delete HelpWindow::instance();
    }

    void helpBesideEveryModalDialog_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("how");
        // Builds row names such as "stations list, F1", so that a failure names both the dialog
        // and the way help was asked for.
        auto row = [](int kind, Press how, const char* key) {
            QTest::addRow("%s, %s", dialogKinds()[kind].name, key) << kind << int(how);
        };
        for (int k = 0; k < dialogKinds().size(); ++k)
            row(k, Press::F1, "F1");
        // F1 is tested with the whole table; the buttons are tried on two dialogs with a tool bar
        // and two with a "?" button. The numbers are positions in dialogKinds().
        row(0, Press::HelpToolButton, "Hilfe");
        row(1, Press::HelpButton, "?");
        row(4, Press::HelpButton, "?");
        row(9, Press::HelpToolButton, "Hilfe");
    }
    void helpBesideEveryModalDialog()
    {
        QFETCH(int, kind);
        QFETCH(int, how);
        TestLogbook log;
        useHelpFile();
        ScriptedMessages messages;
        QList<int> contexts;
        // This viewer notes the context and then opens the real help window, so the test can check
        // the number as well as the window's behaviour.
        SetHelpViewer([&contexts](const QString& fileName, int context) {
            contexts << context;
            HelpWindow::instance()->showContext(fileName, context);
        });
        std::unique_ptr<QDialog> d(dialogKinds()[kind].make(log));
        whileModal(d.get(), [&] {
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            // Being exposed is not enough: F1 is sent as a key of the active window, so the test
            // waits for activation too.
            QTRY_VERIFY(d->isActiveWindow());
            pressHelp(d.get(), Press(how));
            // The list must hold exactly one entry, so a press that asked for help twice would
            // fail as well.
            QCOMPARE(contexts, QList<int>{dialogKinds()[kind].context});
            helpTakesKeys(d.get());
            if (kind == 0 && Press(how) == Press::HelpToolButton)
                saveHelpInFront(d.get(), QStringLiteral("help_over_stations.png"));
            escClosesHelp(d.get());
        });
    }

    // Every window's help context has its own section in the help file,
    // headed as the window is called; the help viewer finds its anchor.
    void everyWindowHasItsSection_data()
    {
        QTest::addColumn<int>("context");
        // A context gets one row, named after the first dialog that uses it: "station editor" adds
        // none, because "stations list" has already brought in HelpStations.
        QSet<int> seen;
        for (const DialogKind& k : dialogKinds()) {
            if (!seen.contains(k.context))
                QTest::newRow(k.name) << k.context;
            seen.insert(k.context);
        }
        // Adds headings whose context no listed dialog uses, so the rows cover both tables. The
        // opposite case, a dialog context without a heading, fails in the test itself.
        for (int context : sectionHeadings().keys())
            if (!seen.contains(context))
                QTest::addRow("context %d", context) << context;
    }
    void everyWindowHasItsSection()
    {
        QFETCH(int, context);
        const QString text = helpFileText();
        QVERIFY(sectionHeadings().contains(context));
        // Anchor and heading must stand together exactly like this, without spaces between the
        // tags. Passing both to one arg() call keeps a percent sign in the anchor from being taken
        // for a placeholder.
        const QString heading =
            QStringLiteral("<h2><a name=\"%1\"></a>%2</h2>").arg(HelpAnchor(context), sectionHeadings()[context]);
        QVERIFY2(text.contains(heading), qPrintable(heading));
    }

    // The help names the keys, the locator placing and the settings' sections,
    // the import's encodings, a dropped file and the export's progress, and
    // says what the search and a new station's line really do.
    void helpFileNamesWhatTheProgramDoes()
    {
        const QString text = helpFileText();
        // Passages given with their tags must appear in that form, so "<h3>Export</h3>" is not
        // satisfied by the word in running text. The literals are UTF-8 because of characters such
        // as the middle dot.
        for (const char* part : {"Aus Locator setzen", "Tastaturbefehle", "<b>Strg+N</b>", "<b>Strg+P</b>",
                                 "<b>Strg+S</b>", "Strg+Bild ab", "Automatische Sicherung</h3>", "<h3>Export</h3>",
                                 "kurze Pause", "Neu · Division 13 Germany", "<h3>Zeichensatz</h3>",
                                 "auf das Hauptfenster ziehen", "Dauert der Export länger als eine Sekunde"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        // These two passages must be absent from the help file.
        QVERIFY(!text.contains(QStringLiteral("Jeder Tastendruck im Suchfeld")));
        QVERIFY(!text.contains(QStringLiteral("Station bleibt die Zeile leer")));
    }

    // Help open in the stations list stays usable while the station editor
    // opens above it and after that closes; it goes with the dialog on top.
    void helpFollowsTheDialogOnTop()
    {
        TestLogbook log;
        useHelpFile();
        ScriptedMessages messages;
        // Here the program's own viewer is installed instead of a recording one, because the test
        // is about which window the help belongs to.
        HelpWindow::install();
        TDLG_Stations list(log.db(), log.settings());
        whileModal(&list, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            QTRY_VERIFY(list.isActiveWindow());
            pressHelp(&list, Press::F1);
            helpTakesKeys(&list);
            // The click on TB_New below does not return while the editor is open, so the checks on
            // the editor are queued first and run in its event loop. Closing the editor at their
            // end lets the click return.
            QTimer::singleShot(0, [&] {
                auto* editor = qobject_cast<TDLG_Stations_Edit*>(QApplication::activeModalWidget());
                QVERIFY(editor);
                QTRY_COMPARE(HelpWindow::instance()->parentWidget(), editor);
                helpTakesKeys(editor);
                editor->done(QDialog::Rejected);
            });
            click(list.findChild<TKVXToolBar*>()->Button(child<QAction>(&list, QStringLiteral("TB_New"))));
            // With the editor gone, the help window must belong to the list again, which is still
            // modal and would otherwise block it.
            QCOMPARE(HelpWindow::instance()->parentWidget(), &list);
            helpTakesKeys(&list);
            escClosesHelp(&list);
        });
    }

    // Help opened from the main window, without a modal dialog, stands alone.
    void helpWithoutDialogStandsAlone()
    {
        // No dialog is running, so the help window must be a top-level window without a parent.
        useHelpFile();
        HelpWindow::install();
        ShowHelpContext(HelpMain);
        HelpWindow* help = HelpWindow::instance();
        QVERIFY(help->isVisible());
        QVERIFY(help->isWindow());
        QCOMPARE(help->parentWidget(), nullptr);
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
