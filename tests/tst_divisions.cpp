/*
 * Runs the window of DX divisions against small logbooks with known contacts and checks its list,
 * filter, totals, column widths and toolbar commands. A test fills a logbook, opens the dialog on
 * it, works the controls by their object names and reads the list back as text. Message boxes,
 * file dialogs, the printer, the help viewer and the link opener are replaced by scripted answers
 * or callbacks. These must be in place before the click that needs them. The callbacks are global
 * and are taken back after each test.
 */
#include "FileDialogs.h"
#include "Help.h"
#include "KVXListPrint.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_ContactList.h"
#include "TDLG_Divisions.h"
#include "TForm_Kalvo.h"
#include "TKVXDsgListView.h"
#include "TKVXLinkLabel.h"
#include "TKVXToolBar.h"
#include "contactfixture.h"
#include "dialogtest.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QRandomGenerator>
#include <QToolButton>
#include <QtTest>

namespace {

// Germany three times (one confirmed), Austria by a German station working
// from there (a card), Poland, the deleted Netherlands Antilles, and two
// contacts without a division.
void addContacts(const TestLogbook& log)
{
    // Contacts 1 to 3 make up Germany's row: three contacts, one confirmed. Its first date comes
    // from contact 2 and its last from contact 3, so neither follows the order of entry. The
    // lower-case call with "/p" counts as well.
    AddTestContact(log, 1, QStringLiteral("13AT101"), QStringLiteral("2024-01-10"), 9, 1);
    AddTestContact(log, 2, QStringLiteral("13AT202"), QStringLiteral("2023-05-01"), 9);
    AddTestContact(log, 3, QStringLiteral("13at101/p"), QStringLiteral("2024-03-15"), 9);
    // The prefix before the slash decides: this contact counts for 35, not for 13. It has 0 where
    // the other confirmed contacts have 1, and is confirmed through the last argument instead.
    AddTestContact(log, 4, QStringLiteral("35/13AT101"), QStringLiteral("2024-02-02"), 9, 0, true);
    AddTestContact(log, 5, QStringLiteral("161AT01"), QStringLiteral("2022-12-31"), 9);
    AddTestContact(log, 6, QStringLiteral("7XY1"), QStringLiteral("2020-07-07"), 9, 1);
    // Neither this call nor the empty one yields a division number, so both must stay out of the
    // counts, even though this one is marked as confirmed.
    AddTestContact(log, 7, QStringLiteral("Alpha 1"), QStringLiteral("2024-01-01"), 9, 1);
    AddTestContact(log, 8, QString(), QStringLiteral("2024-01-01"), 9);
}

TKVXDsgListView* listOf(const QWidget& d)
{
    return child<TKVXDsgListView>(&d, QStringLiteral("ListView_Divisions"));
}

QAction* action(const QWidget& d, const char* name)
{
    return child<QAction>(&d, QLatin1String(name));
}

// Waits until the action is enabled, because a click on a disabled button does nothing and the
// window may enable it some time after it is shown. If the wait runs out, the helper returns
// without a click and the failure is recorded.
void clickToolButton(const QWidget& d, const char* name)
{
    QTRY_VERIFY(action(d, name)->isEnabled());
    auto* bar = child<TKVXToolBar>(&d, QStringLiteral("KVXToolBar_Divisions"));
    QTest::mouseClick(bar->Button(action(d, name)), Qt::LeftButton);
}

// The list's rows as "Nr|Division|Verbindungen|Bestätigt|Erste|Letzte".
QStringList rows(const TKVXDsgListView* list)
{
    QStringList out;
    for (int i = 0; i < list->itemCount(); ++i) {
        QStringList cells;
        // Sub-item 0 is "Nr", the second column of the list. The running number in column 0 is
        // therefore not part of the row text.
        for (int s = 0; s < 6; ++s)
            cells << list->subItem(i, s);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Finds the row by its shown number, because a filter shifts the rows. It gives -1 when the number
// is not listed, and callers that pass the result to item() need a division that is there.
int rowOf(const TKVXDsgListView* list, int number)
{
    for (int i = 0; i < list->itemCount(); ++i)
        if (list->subItem(i, 0) == QString::number(number))
            return i;
    return -1;
}

// The darkest grey value of the text in a row's "Division" cell.
int darkestIn(TKVXDsgListView* list, int row)
{
    // Scrolling comes first and the events are processed, so the rectangle read next belongs to
    // the row's final place. The picture is of the viewport, and a row outside it would have no
    // pixels there.
    list->scrollToItem(list->item(row));
    QCoreApplication::processEvents();
    const QRect r = list->visualItemRect(list->item(row));
    const QImage image = list->viewport()->grab().toImage();
    int darkest = 255;
    // Section 2 is "Division"; its position is asked in viewport coordinates to match the picture.
    // Two pixels at the top and bottom of the row are left out to keep its borders from counting
    // as text.
    const int left = list->header()->sectionViewportPosition(2);
    for (int x = left; x < left + list->header()->sectionSize(2); ++x)
        for (int y = r.top() + 2; y < r.bottom() - 2; ++y)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

// Each test builds its own logbook and dialog, so no counts carry over. What the tests do share
// are the global callbacks that cleanup() resets.
class TestDivisionsWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test, also after a failed one. The installed callbacks capture local
    // variables of the test by reference, and a later call would reach variables that no longer
    // exist.
    void cleanup()
    {
        SetLinkOpener(nullptr);
        SetListViewPrinter(nullptr);
        SetHelpViewer(nullptr);
    }

    // Checks the unfiltered list: all 352 divisions are shown, and those without contacts have
    // empty cells instead of zeros. Rows count from 0, so division 13 is at index 12.
    void listsEveryDivisionWithCountsAndTotals()
    {
        TestLogbook log;
        addContacts(log);
        TDLG_Divisions d(log.db(), log.settings());
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("DX-Divisionen"));
        QCOMPARE(d.height(), 552);
        QVERIFY(d.width() >= 689); // wider where the names need it
        TKVXDsgListView* list = listOf(d);
        const QStringList titles{
            "", "Nr", "Division", "Verbindungen", "Bestätigt", "Erste Verbindung", "Letzte Verbindung"};
        QCOMPARE(list->columnCount(), titles.size());
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(list->headerItem()->text(c), titles[c]);
        QCOMPARE(list->itemCount(), 352);
        QCOMPARE(rows(list).value(12), QStringLiteral("13|Germany|3|1|01.05.2023|15.03.2024"));
        QCOMPARE(rows(list).value(34), QStringLiteral("35|Austria|1|1|02.02.2024|02.02.2024"));
        QCOMPARE(rows(list).value(6),
                 QStringLiteral("7|Netherlands Antilles (gestrichen, ersetzt durch 347)|1|1|07.07.2020|07.07.2020"));
        QCOMPARE(rows(list).value(0), QStringLiteral("1|Italy||||"));
        // Index 6 is division 7 and index 45 is division 46, both deleted; index 12 is Germany. A
        // deleted division is grey whether it was worked or not.
        QVERIFY(list->itemGreyed(6) && list->itemGreyed(45) && !list->itemGreyed(12));
        // The totals count valid divisions only. Worked are 13, 35 and 161, confirmed 13 and 35;
        // division 7 has a confirmed contact but is deleted. The 352 rows less 341 valid ones
        // leave 11 deleted.
        QCOMPARE(child<QLabel>(&d, QStringLiteral("Label_Totals"))->text(),
                 QStringLiteral(" Gearbeitet: 3 · Bestätigt: 2 · von 341 gültigen Divisionen"));
        // A deleted division is written in grey, the others in black.
        QVERIFY(darkestIn(list, 6) > 100);
        QVERIFY(darkestIn(list, 7) < 60);
    }

    // Goes through the four filter choices and compares the numbers left in the list. The worked
    // and confirmed filters keep the deleted division 7, although the totals leave it out.
    void filterChoosesTheRows()
    {
        TestLogbook log;
        addContacts(log);
        TDLG_Divisions d(log.db(), log.settings());
        d.show();
        auto* filter = child<QComboBox>(&d, QStringLiteral("ComboBox_Filter"));
        QCOMPARE(filter->count(), 4);
        // Reads the list afresh at each call, because a change of the filter replaces its rows,
        // and keeps the first field of a row, the division number.
        auto numbers = [&d] {
            QStringList n;
            for (const QString& row : rows(listOf(d)))
                n << row.section(QLatin1Char('|'), 0, 0);
            return n;
        };
        chooseComboItem(filter, QStringLiteral("gearbeitet"));
        QCOMPARE(numbers(), QStringList({"7", "13", "35", "161"}));
        chooseComboItem(filter, QStringLiteral("bestätigt"));
        QCOMPARE(numbers(), QStringList({"7", "13", "35"}));
        chooseComboItem(filter, QStringLiteral("fehlend"));
        // Missing are the valid divisions without a contact: 341 less 13, 35 and 161 gives 338.
        // Division 46 was not worked either but is deleted, so it must not be listed as missing.
        QCOMPARE(numbers().size(), 341 - 3);
        QVERIFY(!numbers().contains(QStringLiteral("46")) && !numbers().contains(QStringLiteral("13")));
        QCOMPARE(numbers().first(), QStringLiteral("1"));
        chooseComboItem(filter, QStringLiteral("alle"));
        QCOMPARE(numbers().size(), 352);
        // The totals do not depend on the filter.
        QCOMPARE(child<QLabel>(&d, QStringLiteral("Label_Totals"))->text(),
                 QStringLiteral(" Gearbeitet: 3 · Bestätigt: 2 · von 341 gültigen Divisionen"));
    }

    // Every name fits its column, the longest deleted ones with their note,
    // and all columns fit the list; the running numbers show only while a
    // filter leaves gaps in "Nr".
    void columnsFitTheNamesAndCountOnlyFilteredRows()
    {
        TestLogbook log;
        addContacts(log);
        TDLG_Divisions d(log.db(), log.settings());
        d.show();
        TKVXDsgListView* list = listOf(d);
        const QHeaderView* header = list->header();
        const QFontMetrics metrics(list->font());
        // The widest name is measured with the list's own font, so the check holds for whatever
        // font the machine provides.
        int longest = 0;
        for (int i = 0; i < list->itemCount(); ++i)
            longest = qMax(longest, metrics.horizontalAdvance(list->subItem(i, 1)));
        // Guards the measurement itself: the widest text has to be one with its note. If the notes
        // were lost, the width check below would pass too easily.
        QVERIFY(longest > metrics.horizontalAdvance(QStringLiteral("Netherlands Antilles (gestrichen")));
        QVERIFY2(header->sectionSize(2) >= longest + 12, qPrintable(QString::number(header->sectionSize(2))));
        // Adds up the displayed columns. A hidden column is not among them: with section 0 hidden,
        // the first displayed title is "Nr".
        auto columnsWidth = [list] {
            int sum = 0;
            for (const TListViewColumn& c : list->displayColumns())
                sum += c.width;
            return sum;
        };

        auto* filter = child<QComboBox>(&d, QStringLiteral("ComboBox_Filter"));
        QVERIFY(header->isSectionHidden(0));
        QCOMPARE(list->displayColumns().first().title, QStringLiteral("Nr"));
        QVERIFY(columnsWidth() <= list->viewport()->width());
        // With a filter on, the running number column takes up room as well, so the widths are
        // checked again for each of the three choices.
        for (const char* shown : {"gearbeitet", "bestätigt", "fehlend"}) {
            chooseComboItem(filter, QString::fromUtf8(shown));
            QVERIFY2(!header->isSectionHidden(0), shown);
            QVERIFY2(columnsWidth() <= list->viewport()->width(), shown);
        }
        chooseComboItem(filter, QStringLiteral("alle"));
        QVERIFY(header->isSectionHidden(0));
    }

    // A double click on a division opens the list of its contacts. Germany must list its three
    // calls and leave out 35/13AT101, which counts for Austria.
    void doubleClickListsTheDivisionsContacts()
    {
        TestLogbook log;
        addContacts(log);
        TDLG_Divisions d(log.db(), log.settings());
        d.show();
        TKVXDsgListView* list = listOf(d);
        const int row = rowOf(list, 13);
        // The row is scrolled into view before its centre is taken, since the mouse events go to
        // the viewport at that point and would miss a row outside it.
        list->scrollToItem(list->item(row));
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QString title;
        QStringList stations;
        // Set up before the double click, because it is this handler that reads the contact list
        // and closes it again. Title and stations are copied out, as the dialog may be gone when
        // they are compared.
        onNextDialog<TDLG_ContactList>([&](TDLG_ContactList* contacts) {
            title = child<QLabel>(contacts, QStringLiteral("Label_Title"))->text();
            auto* view = child<TKVXDsgListView>(contacts, QStringLiteral("ListView_Contacts"));
            for (int i = 0; i < view->itemCount(); ++i)
                stations << view->subItem(i, 3);
            // Opened from here, the contact list is for looking only and has no button to take
            // over a contact.
            QVERIFY(!contacts->findChild<QWidget*>(QStringLiteral("Button_Take")));
            clickChild(contacts, QStringLiteral("Button_Close"));
        });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(title, QStringLiteral(" Division 13 Germany"));
        // Newest first; the call working from Austria belongs to Austria.
        QCOMPARE(stations, QStringList({"13at101/p", "13AT101", "13AT202"}));
    }

    // The file holds what the filter shows: the filter's name in the title, the totals, the
    // headings and the four worked divisions.
    void savesTheShownListAsCsv()
    {
        TestLogbook log;
        addContacts(log);
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        QStringList opened;
        SetLinkOpener([&opened](const QString& address) { opened << address; });
        TDLG_Divisions d(log.db(), log.settings());
        d.show();
        chooseComboItem(child<QComboBox>(&d, QStringLiteral("ComboBox_Filter")), QStringLiteral("gearbeitet"));
        const QString name = log.dir() + QStringLiteral("divisionen");
        // Both answers are scripted before the click: first the file name, given without an
        // ending, then the reply to the question whether to open the file.
        files.answer(name);
        messages.answer(MsgResult::No); // do not open it
        clickToolButton(d, "TB_Save");
        QCOMPARE(files.shown.size(), 1);
        QCOMPARE(files.shown[0].fileName, QStringLiteral("DX-Divisionen.csv"));
        QCOMPARE(files.shown[0].filters, QStringLiteral("CSV-Format (*.csv)|*.csv"));
        // The ending was not part of the answered name, so finding the file here shows that the
        // window added it.
        QFile f(name + QStringLiteral(".csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte by byte: UTF-8 without a byte order mark, CR LF line ends and semicolons
        // between quoted cells. The file is opened without text mode, which would hide the CR. The
        // first cell is the running number 1 to 4, and Poland's missing confirmation is an empty
        // cell.
        QCOMPARE(
            f.readAll(),
            QByteArray("\"DX-Divisionen (gearbeitet)\"\r\n"
                       "\"\"\r\n"
                       "\"Gearbeitet: 3 \xC2\xB7 Best\xC3\xA4tigt: 2 \xC2\xB7 von 341 g\xC3\xBCltigen Divisionen\"\r\n"
                       "\"\"\r\n"
                       "\"\";\"Nr\";\"Division\";\"Verbindungen\";\"Best\xC3\xA4tigt\";\"Erste Verbindung\";"
                       "\"Letzte Verbindung\"\r\n"
                       "\"1\";\"7\";\"Netherlands Antilles (gestrichen, ersetzt durch 347)\";\"1\";\"1\";"
                       "\"07.07.2020\";\"07.07.2020\"\r\n"
                       "\"2\";\"13\";\"Germany\";\"3\";\"1\";\"01.05.2023\";\"15.03.2024\"\r\n"
                       "\"3\";\"35\";\"Austria\";\"1\";\"1\";\"02.02.2024\";\"02.02.2024\"\r\n"
                       "\"4\";\"161\";\"Poland\";\"1\";\"\";\"31.12.2022\";\"31.12.2022\"\r\n"));
        // The answer was No, so the link opener must not have been called, and the question is the
        // single message shown.
        QVERIFY(opened.isEmpty());
        QCOMPARE(messages.shown.size(), 1);
    }

    // The print button depends on an installed printer callback: without one it stays disabled,
    // with one a click hands over the list, a title and the totals line.
    void printsThroughTheInstalledPreview()
    {
        TestLogbook log;
        addContacts(log);
        {
            TDLG_Divisions d(log.db(), log.settings());
            d.show();
            // The wait gives the window time to update its buttons. A check right after show()
            // could pass just because the button had not been enabled yet.
            QTest::qWait(400);                            // a timer tick
            QVERIFY(!action(d, "TB_Print")->isEnabled()); // no preview installed
        }
        QString title;
        QStringList lines;
        int printedRows = 0;
        SetListViewPrinter([&](QWidget*, const TKVXDsgListView* list, const QString& t, const QStringList& l) {
            title = t;
            lines = l;
            printedRows = list->itemCount();
        });
        TDLG_Divisions d(log.db(), log.settings());
        d.show();
        chooseComboItem(child<QComboBox>(&d, QStringLiteral("ComboBox_Filter")), QStringLiteral("bestätigt"));
        clickToolButton(d, "TB_Print");
        QCOMPARE(title, QStringLiteral("DX-Divisionen (bestätigt)"));
        QCOMPARE(lines, QStringList{QStringLiteral("Gearbeitet: 3 · Bestätigt: 2 · von 341 gültigen Divisionen")});
        // The printed rows are 7, 13 and 35. The totals line says 2 confirmed, since it leaves out
        // the deleted division 7.
        QCOMPARE(printedRows, 3);
    }

    void helpAndClose()
    {
        TestLogbook log;
        int context = 0;
        SetHelpViewer([&context](const QString&, int c) { context = c; });
        const QString helpFile = log.dir() + QStringLiteral("Kalvo.html");
        setHelpFile(helpFile);
        {
            // An empty file is enough, as the viewer callback merely notes the context number. The
            // block closes the file before the dialog is built.
            QFile f(helpFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TDLG_Divisions d(log.db(), log.settings());
        d.show();
        clickToolButton(d, "TB_Help");
        QCOMPARE(context, 1011);
        clickToolButton(d, "TB_Close");
        QVERIFY(!d.isVisible());
    }

    // With a table missing, the count fails while the dialog is being constructed, so the error is
    // there without show(). List and totals must stay empty, so that no partial or zero count
    // looks like a result.
    void unreadableLogbookIsReported()
    {
        TestLogbook log;
        log.exec(QStringLiteral("DROP TABLE Cards"));
        ScriptedMessages messages;
        TDLG_Divisions d(log.db(), log.settings());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MsgKind::Error);
        QVERIFY(messages.shown[0].text.startsWith(QStringLiteral("Die DX-Divisionen konnten nicht gezählt werden.")));
        QCOMPARE(listOf(d)->itemCount(), 0);
        QVERIFY(child<QLabel>(&d, QStringLiteral("Label_Totals"))->text().isEmpty());
    }

    // Makes pictures to look at and runs only when the environment variable names a folder;
    // otherwise it is skipped.
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("KALVO_SCREENSHOTS names no folder");
        // A few hundred contacts over 30 divisions.
        TestLogbook log;
        // A fixed seed, together with dates counted back from a fixed day, gives the same contacts
        // on each run, so pictures of two runs can be compared.
        QRandomGenerator rng(13);
        const int divisions[] = {1,  13, 14, 15,  16,  19,  20,  21,  26,  29,  30,  31,  35,  45,  47,
                                 54, 56, 93, 107, 109, 116, 161, 178, 233, 304, 310, 315, 327, 328, 7};
        for (int n = 1; n <= 300; ++n) {
            // bounded(n) leaves out its upper limit: the index runs from 0 to 29 for the 30
            // entries, the station number from 1 to 199, and the date goes back 0 to 899 days.
            const int div = divisions[rng.bounded(int(std::size(divisions)))];
            const QString call = QStringLiteral("%1AT%2").arg(div).arg(rng.bounded(1, 200));
            const QDate date = QDate(2024, 6, 1).addDays(-rng.bounded(900));
            AddTestContact(log, n, call, date.toString(QStringLiteral("yyyy-MM-dd")), rng.bounded(1, 81),
                           rng.bounded(3) == 0 ? 1 : 0);
        }
        TDLG_Divisions d(log.db(), log.settings());
        d.show();
        QVERIFY(d.grab().save(dir + QStringLiteral("/divisions_all.png")));
        chooseComboItem(child<QComboBox>(&d, QStringLiteral("ComboBox_Filter")), QStringLiteral("gearbeitet"));
        // The second picture has its third row selected, so it also shows how a selection looks.
        listOf(d)->selectIndex(2);
        QVERIFY(d.grab().save(dir + QStringLiteral("/divisions_worked.png")));
    }
};

// Builds the program's own application class, which QTEST_MAIN would not do, and gives the printer
// probe a fixed answer so that the result does not depend on the machine's printers.
int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestDivisionsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_divisions.moc"
