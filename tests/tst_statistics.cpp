/*
 * Runs the statistics window the way a user would and checks what comes out of it. A new logbook
 * is filled before each test function and each data row; open() then shows the window on it and
 * showPage() turns to a page by key presses. From there the tests compare the table, the chart's
 * data, the labels and the accessible names, or they save, copy and print and read the result
 * back. Scripted answers for messages, file dialogs and modal windows are set up before the click
 * or key that needs them.
 */
#include "AdifExport.h"
#include "ContactImport.h"
#include "Csv.h"
#include "Divisions.h"
#include "FileDialogs.h"
#include "KVXAccessible.h"
#include "MapPicture.h"
#include "Messages.h"
#include "TDLG_Preview.h"
#include "TDLG_Statistics.h"
#include "TForm_Kalvo.h"
#include "TKVXChart.h"
#include "dialogtest.h"
#include "printtest.h"
#include "statsfixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>

namespace {
QTableWidget* table(const QWidget* d)
{
    return child<QTableWidget>(d, QStringLiteral("Table_Zahlen"));
}

// The table's rows as "a|b|c".
QStringList rows(const QWidget* d)
{
    QStringList out;
    const QTableWidget* t = table(d);
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        // A cell without an item becomes an empty string, so the later cells keep their column in
        // the joined row.
        for (int c = 0; c < t->columnCount(); ++c)
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Moves the tab bar to the page as a user does: focus and arrow keys.
void showPage(QWidget* d, StatsPageId id)
{
    // The tab index is compared with int(id), so the values of StatsPageId must follow the order
    // of the tabs. The loops end only once the key presses have brought the bar to that index.
    auto* tabs = child<QTabBar>(d, QStringLiteral("TabBar_Seiten"));
    tabs->setFocus();
    while (tabs->currentIndex() > int(id))
        QTest::keyClick(tabs, Qt::Key_Left);
    while (tabs->currentIndex() < int(id))
        QTest::keyClick(tabs, Qt::Key_Right);
}
} // namespace

class TestStatisticsWindow : public QObject {
    Q_OBJECT

private:
    // Replaced by init() before each test function and data row. Windows from open() work on its
    // database and settings, so they must be gone by then; as locals of a test they are.
    std::unique_ptr<TestLogbook> m_log;

    // The caller owns the window. The default filter stands for a window opened without a search
    // in the overview.
    std::unique_ptr<TDLG_Statistics> open(const QSOFilter& filter = QSOFilter())
    {
        auto d = std::make_unique<TDLG_Statistics>(m_log->db(), m_log->settings(), m_log->locations(), filter);
        d->show();
        return d;
    }

private slots:
    // Runs once before the first test, so the factories are in place before keysAndTabOrder() asks
    // for accessible interfaces.
    void initTestCase() { InstallAccessibleFactories(); }
    void init()
    {
        m_log = std::make_unique<TestLogbook>();
        FillStatsFixture(*m_log);
    }

    void everyPageShowsItsNumbers_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("Monate") << int(StatsPageId::Months) << 13 << "06.2023|2|2";
        // One row for each month, January first. The cells after the name are the 24 hours of the
        // day.
        QTest::newRow("Öffnungen") << int(StatsPageId::Openings) << 12
                                   << "Jan|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0";
        // Channel, contacts, confirmed, share: 2 of the 4 contacts on channel 4 are confirmed,
        // which gives 50 %.
        QTest::newRow("Kanäle") << int(StatsPageId::Channels) << 4 << "4|4|2|50 %";
        QTest::newRow("Betriebsarten") << int(StatsPageId::Modes) << 4 << "AM|1|0|0 %";
        QTest::newRow("Länder") << int(StatsPageId::Countries) << 4 << "Deutschland|2|0|0 %";
        // The name comes from the division table, so the row doesn't depend on its wording. arg()
        // fills only %1; the last percent sign has no digit after it and stays.
        QTest::newRow("Divisionen") << int(StatsPageId::Divisions) << 4
                                    << QStringLiteral("13 %1|2|0|0 %").arg(FindDivision(13)->name);
        QTest::newRow("ODX") << int(StatsPageId::Odx) << 4 << "1|10.06.2023|30AT200|IM58|1.908 km";
    }
    void everyPageShowsItsNumbers()
    {
        QFETCH(int, page);
        QFETCH(int, rowCount);
        QFETCH(QString, firstRow);
        // Created before the window, so the check for no messages covers opening it as well as
        // changing the page.
        ScriptedMessages messages;
        auto d = open();
        showPage(d.get(), StatsPageId(page));
        // Compared before the first row is read: QCOMPARE leaves the function on a mismatch, so
        // first() is not called on an empty list.
        QCOMPARE(table(d.get())->rowCount(), rowCount);
        QCOMPARE(rows(d.get()).first(), firstRow);
        // The chart shows the same page, named for screen readers.
        auto* chart = child<TKVXChart>(d.get(), QStringLiteral("Chart_Statistik"));
        QCOMPARE(chart->Data().title, d->CurrentPage().chart.title);
        QVERIFY(chart->accessibleName().startsWith(QStringLiteral("Diagramm: ")));
        QVERIFY(messages.shown.isEmpty());
        // Pictures for a look by eye, only when KALVO_SHOTS names a folder. The page number in the
        // name keeps the data rows from overwriting each other.
        if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS"))
            d->grab().save(qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/statistik-%1.png").arg(page));
    }

    void summaryAndNotes()
    {
        auto d = open();
        // 43 % is 3 of 7 contacts (42.9 %) rounded: two confirmed on channel 4 and one on channel
        // 38.
        QCOMPARE(child<QLabel>(d.get(), QStringLiteral("Label_Summary"))->text(),
                 QStringLiteral("7 Verbindungen · 5 Tage in der Luft · 4 Länder · 4 Divisionen · 43 % bestätigt · "
                                "ODX 1.908 km"));
        showPage(d.get(), StatsPageId::Odx);
        auto* note = child<QLabel>(d.get(), QStringLiteral("Label_Hinweis"));
        // These three of the 7 contacts have no usable locator. The other 4 are the rows that
        // everyPageShowsItsNumbers() expects on this page.
        QCOMPARE(note->text(), QStringLiteral("2 Verbindungen ohne Locator · 1 Verbindungen mit ungültigem Locator"));
        QVERIFY(note->isVisible());
    }

    void onlyDxCountsInTheOpenings()
    {
        auto d = open();
        auto* onlyDx = child<QCheckBox>(d.get(), QStringLiteral("CheckBox_NurDX"));
        QVERIFY(!onlyDx->isEnabled()); // only the openings page counts by it
        showPage(d.get(), StatsPageId::Openings);
        QVERIFY(onlyDx->isEnabled());
        // July, 9 h: one contact, no DX.
        QCOMPARE(table(d.get())->item(6, 10)->text(), QStringLiteral("1"));
        // Row 5 is June, counted from 0. Column 0 holds the month's name, so hour h is in column h
        // + 1 and column 15 is 14 h. These three contacts must still count with the box ticked,
        // unlike the one in July.
        QCOMPARE(table(d.get())->item(5, 15)->text(), QStringLiteral("3"));
        onlyDx->setFocus();
        QTest::keyClick(onlyDx, Qt::Key_Space);
        // The items are fetched again after the key press, because counting anew may have replaced
        // those read before.
        QCOMPARE(table(d.get())->item(6, 10)->text(), QStringLiteral("0"));
        QCOMPARE(table(d.get())->item(5, 15)->text(), QStringLiteral("3"));
        QVERIFY(d->CurrentPage().chart.title.endsWith(QStringLiteral("(nur DX)")));
    }

    void overviewFilterApplies()
    {
        QSOFilter filter;
        filter.searchColumn = SearchColumn::Land;
        filter.searchText = QStringLiteral("Spanien");
        auto d = open(filter);
        auto* summary = child<QLabel>(d.get(), QStringLiteral("Label_Summary"));
        // The filter is handed over but not yet in use: the window starts with all 7 contacts
        // until the box is ticked.
        QVERIFY(summary->text().startsWith(QStringLiteral("7 Verbindungen")));
        auto* useFilter = child<QCheckBox>(d.get(), QStringLiteral("CheckBox_Filter"));
        useFilter->setFocus();
        QTest::keyClick(useFilter, Qt::Key_Space);
        QVERIFY(summary->text().startsWith(QStringLiteral("2 Verbindungen")));
        // No page was chosen, so this is the months page the window opens on. Both contacts with
        // Spain fall in June 2023, which leaves a single row.
        QCOMPARE(rows(d.get()), QStringList({"06.2023|2|2"}));
        QCOMPARE(d->PageLines().first(), QStringLiteral("Zeitraum: Alle Verbindungen · Suche in Land: „Spanien“"));
    }

    void keysAndTabOrder()
    {
        auto d = open();
        // Key presses and shortcuts depend on the focus, which needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QStringList chain;
        QWidget* w = child<QTabBar>(d.get(), QStringLiteral("TabBar_Seiten"));
        // Ten steps for the ten names expected below, starting at the tab bar.
        for (int i = 0; i < 10; ++i) {
            chain << w->objectName();
            w = w->nextInFocusChain();
            // The focus chain is a ring that also holds hidden widgets and ones that take no
            // focus. Disabled widgets are not skipped, which is why CheckBox_NurDX is in the list
            // although the months page disables it. The ring leads back to the tab bar, so the
            // loop ends.
            while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
                w = w->nextInFocusChain();
        }
        QCOMPARE(chain,
                 QStringList({"TabBar_Seiten", "CheckBox_Filter", "CheckBox_NurDX", "Chart_Statistik", "Table_Zahlen",
                              "Button_Print", "Button_Copy", "Button_SaveImage", "Button_SaveCsv", "Button_Close"}));
        // Every control is named for screen readers.
        for (QWidget* c : d->findChildren<QWidget*>()) {
            if (c->focusPolicy() == Qt::NoFocus || c->objectName().isEmpty() || !c->isVisible())
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c);
            // The interface is tested for null before its name is read; a failure reports the
            // object name of the control.
            QVERIFY2(iface && !iface->text(QAccessible::Name).isEmpty(), qPrintable(c->objectName()));
        }
        // The chart reads as the table of its numbers.
        showPage(d.get(), StatsPageId::Modes);
        QAccessibleTableInterface* t =
            QAccessible::queryAccessibleInterface(child<TKVXChart>(d.get(), QStringLiteral("Chart_Statistik")))
                ->tableInterface();
        QVERIFY(t);
        QCOMPARE(t->rowCount(), 4);
        // Row and column count from 0: the third mode and its number of contacts.
        QCOMPARE(t->cellAt(2, 1)->text(QAccessible::Name), QStringLiteral("3")); // USB
        // Ctrl+C copies the chart as a picture.
        QApplication::clipboard()->clear();
        // The clipboard was emptied just before, so an older picture cannot pass for the new one.
        // The key goes to the window itself, not to the chart.
        QTest::keyClick(d.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(1400, 800));
        // Escape closes.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        // Closing only hides the window here; the unique_ptr still owns it, so it can be asked.
        QVERIFY(!d->isVisible());
    }

    // Every file Kalvo exports is its owner's alone (0600); one that
    // replaces a file keeps that file's mode.
    void everyExportIsPrivate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replace");
        // Nine kinds, each once as a new file and once over an existing one: 18 rows.
        for (const char* kind : {"csv", "adi", "adx", "pdf", "png", "svg", "jpg", "bmp", "txt"}) {
            QTest::addRow("%s new", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s over a shared file", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void everyExportIsPrivate()
    {
        QFETCH(QString, kind);
        QFETCH(bool, replace);
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        const QString file = m_log->dir() + QStringLiteral("Export.") + kind;
        const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // In Unix terms own is 0600 and shared is 0644.
        const auto shared = own | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (replace) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Three bytes, so that the size check below can tell the old content from an export.
            old.write("alt");
            old.close();
            // Set explicitly, because the mode of a newly created file depends on the umask of the
            // process.
            QVERIFY(QFile::setPermissions(file, shared));
        }
        // Invalid for a file that doesn't exist yet; it is used only when one is replaced.
        const QDateTime before = QFileInfo(file).lastModified();
        if (kind == QLatin1String("csv")) {
            QVERIFY(WriteCsvFile(file, QStringLiteral("Kanal;Verbindungen"), CsvEncoding::Utf8).ok());
        } else if (kind == QLatin1String("adi") || kind == QLatin1String("adx")) {
            AdifExport how;
            how.format = kind == QLatin1String("adi") ? AdifFormat::Adi : AdifFormat::Adx;
            int count = 0;
            QVERIFY(ExportContacts(m_log->db(), AllContactsStatement(), file, how, count).ok());
            QVERIFY(count > 0);
        } else if (kind == QLatin1String("jpg") || kind == QLatin1String("bmp")) {
            QImage map(40, 30, QImage::Format_RGB32);
            map.fill(Qt::white);
            QVERIFY(
                SaveMapPicture(map, file, kind == QLatin1String("jpg") ? MapFileType::Jpeg : MapFileType::Bitmap).ok());
        } else if (kind == QLatin1String("txt")) {
            QVERIFY(SaveFaultList(file, QStringLiteral("Zeile 3: Das Datum fehlt.")).ok());
        } else if (kind == QLatin1String("pdf")) {
            // The printed page of the statistics, saved from its preview.
            auto d = open();
            whenShown<TDLG_Preview>([&](TDLG_Preview* preview) {
                // The answer has to be waiting before the save button asks for a file name.
                files.answer(file);
                clickToolButton(preview, "TB_Save");
                preview->reject();
            });
            clickChild(d.get(), QStringLiteral("Button_Print"));
        } else {
            auto d = open();
            // The number picks the picture type: 1 for PNG, 2 for SVG.
            files.answer(file, kind == QLatin1String("png") ? 1 : 2);
            clickChild(d.get(), QStringLiteral("Button_SaveImage"));
        }
        // More than the three bytes of "alt": this fails both when nothing was written and when
        // the old file was left as it was.
        QVERIFY2(QFileInfo(file).size() > 3, qPrintable(QStringLiteral("%1 not written").arg(file)));
        QVERIFY(!replace || QFileInfo(file).lastModified() >= before);
        // Owner, group and others; the "user" bits repeat the owner's.
        QCOMPARE(QFileInfo(file).permissions().toInt() & 0x7077, (replace ? shared : own).toInt());
    }

    // The printed chart is drawn as lines and text: its PDF holds no picture.
    void printedChartIsVector()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        auto d = open();
        showPage(d.get(), StatsPageId::Channels);
        const QString file = m_log->dir() + QStringLiteral("Kanaele.pdf");
        whenShown<TDLG_Preview>([&](TDLG_Preview* preview) {
            files.answer(file);
            clickToolButton(preview, "TB_Save");
            preview->reject();
        });
        clickChild(d.get(), QStringLiteral("Button_Print"));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        // Checked first, since an empty file would pass the two searches for pictures that follow.
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(!bytes.contains("/Subtype /Image"));
        QVERIFY(!bytes.contains("/DCTDecode"));
    }

    void savesPictureAndNumbers()
    {
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        auto d = open();
        showPage(d.get(), StatsPageId::Channels);
        // Without an extension: the window has to add the one that fits the chosen type, as the
        // names read back below show.
        const QString base = m_log->dir() + QStringLiteral("Kanaele");
        files.answer(base, 1);
        clickChild(d.get(), QStringLiteral("Button_SaveImage"));
        // The name offered to the user spells the umlaut of the page title as "ae".
        QCOMPARE(files.shown.last().fileName, QStringLiteral("Statistik-Kanaele.png"));
        QImage png(base + QStringLiteral(".png"));
        QCOMPARE(png.size(), QSize(1400, 800));
        files.answer(base, 2);
        clickChild(d.get(), QStringLiteral("Button_SaveImage"));
        QFile svg(base + QStringLiteral(".svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray svgText = svg.readAll();
        QVERIFY(svgText.contains("<svg"));
        // The title is found as readable text, so the SVG keeps its letters and doesn't draw them
        // as outlines.
        QVERIFY(svgText.contains("Verbindungen pro Kanal"));
        files.answer(base);
        clickChild(d.get(), QStringLiteral("Button_SaveCsv"));
        // If the file cannot be opened the list is empty. value() then yields empty strings, and
        // the comparisons fail without an index out of range.
        const QList<QStringList> csv = ParseCsv(QString::fromUtf8([&] {
            QFile f(base + QStringLiteral(".csv"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }()));
        QCOMPARE(csv.value(0).value(0), QStringLiteral("Verbindungen pro Kanal"));
        QCOMPARE(csv.value(1).value(0), QStringLiteral("Alle Verbindungen"));
        // Numbers as numbers, the unit in the column title.
        QVERIFY(csv.contains(QStringList({"Kanal", "Verbindungen", "bestätigt", "Anteil bestätigt (%)"})));
        QVERIFY(csv.contains(QStringList({"38", "1", "1", "100"})));
        // Nothing was shown up to here, so the count of 1 below is the question about replacing
        // the file.
        QVERIFY(messages.shown.isEmpty());
        // An existing file is replaced only after "Ja".
        messages.answer(MsgResult::No);
        files.answer(base + QStringLiteral(".csv"));
        // Cut to 3 bytes as a marker: the size is still 3 afterwards only if the refused export
        // left the file alone.
        QFile::resize(base + QStringLiteral(".csv"), 3);
        clickChild(d.get(), QStringLiteral("Button_SaveCsv"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(QFileInfo(base + QStringLiteral(".csv")).size(), 3);
    }

    void printsChartAndTableOnOnePage()
    {
        ScriptedMessages messages;
        auto d = open();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        showPage(d.get(), StatsPageId::Countries);
        int pages = 0;
        QStringList texts;
        QImage page;
        onModal<TDLG_Preview>([&](TDLG_Preview* preview) {
            // Copied out of the preview while it is open, for the checks after it has closed.
            // Without a preview pages stays 0 and the first comparison fails.
            pages = preview->Pages().PageCount();
            texts = ReadPage(preview->Pages().Page(0)).allTexts();
            // The proportions of an A4 sheet, at two pixels per millimetre.
            page = preview->Pages().RenderPage(0, QSize(420, 594));
            clickToolButton(preview, "TB_Close");
        });
        QTest::keyClick(d.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(pages, 1);
        QVERIFY(texts.contains(QStringLiteral("Die meistgearbeiteten Länder")));
        for (const char* t : {"Land", "Verbindungen", "Deutschland", "Spanien", "100 %", "Niederlande"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        // The chart's bars (confirmed: green) in the upper half of the page,
        // the table below.
        int green = 0;
        // Each pixel that meets all three limits adds 1. White paper fails on red and blue, black
        // text on green. Rows 0 to 296 of 594 are searched.
        for (int y = 0; y < page.height() / 2; ++y)
            for (int x = 0; x < page.width(); ++x)
                green += qGreen(page.pixel(x, y)) > 110 && qRed(page.pixel(x, y)) < 90 && qBlue(page.pixel(x, y)) < 130;
        QVERIFY(green > 100);
    }

    void menuOpensTheWindow()
    {
        // This test has a home folder and an empty logbook of its own, made before the main window
        // is created; m_log is not used.
        FreshHome home;
        home.makeLogbook({});
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* item = child<QAction>(&window, QStringLiteral("mStatistics"));
        // The ampersand marks the t as the key for the menu item.
        QCOMPARE(item->text(), QStringLiteral("S&tatistik"));
        QString title;
        onModal<TDLG_Statistics>([&](TDLG_Statistics* d) {
            // Read while the window exists. Escape then closes it; had it never opened, the title
            // would still be empty.
            title = d->windowTitle();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        item->trigger();
        QCOMPARE(title, QStringLiteral("Statistik"));
    }
};

// Supplies main() with a QApplication. The moc file is included because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestStatisticsWindow)
#include "tst_statistics.moc"
