// Prints the overview through Kalvo's own print path (preview, printer
// choice, one print job) onto a real CUPS queue and reads the printed PDF
// back. scripts/test starts a private scheduler for it (as root, with cups,
// printer-driver-cups-pdf, poppler-utils and tesseract-ocr installed).
#include "MapPrinter.h"
#include "Messages.h"
#include "Pictures.h"
#include "Printers.h"
#include "Settings.h"
#include "TDLG_Preview.h"
#include "TDLG_Printer.h"
#include "TDLG_Statistics.h"
#include "TForm_Kalvo.h"
#include "TVistaQuadButton.h"
#include "dialogtest.h"
#include "printtest.h"
#include "statsfixture.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTransform>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

namespace {
// Gives the four statements for one contact, the QSO row first because the other three refer to
// its QSO_ID. Contact 7 gets the key QS000007. Date, time and channel are the same throughout;
// only the key and the station name tell contacts apart.
QStringList contact(int n)
{
    const QString id = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    // Contact 1 gets a name found nowhere else, so the text recognition can look for it on page 1.
    // The others have no blank before the number, as in "Station2".
    const QString station = n == 1 ? QStringLiteral("Zugspitze") : QStringLiteral("Station%1").arg(n);
    return {QStringLiteral("INSERT INTO QSO VALUES ('QS%1','2024-03-05','10:15:00',5,9,'27.065',1,0,0,0,'')").arg(id),
            QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                           "('TM%1','QS%1','%2','Hans','Berlin','Deutschland','59')")
                .arg(id, station),
            QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES ('RC%1','QS%1','57')").arg(id),
            QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES ('CD%1','QS%1','','')").arg(id)};
}

// Returns the standard output alone. A program that does not start, fails or takes longer than two
// minutes shows up as missing text, which the callers notice when they look for what they expect.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An empty result means the program is not on the search path; whyNoQueue() turns that into a
// reason to skip.
QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// The list is sorted newest first, so of several new files the latest is returned, with its full
// path. A file that reuses a name from before does not count as new; the printing tests delete
// theirs when they are done.
QString newPdf(const QDir& dir, const QStringList& before)
{
    const QStringList now = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
    for (const QString& f : now)
        if (!before.contains(f))
            return dir.filePath(f);
    return {};
}
} // namespace

// Why the private queue cannot be used here, or an empty text.
QString whyNoQueue()
{
    // The checks go from cheap to costly. CUPS_SERVER comes before the printer query because the
    // CUPS library takes its server from it: without it the query would go to the machine's own
    // scheduler.
    if (getuid() != 0)
        return QStringLiteral(
            "Printing through CUPS needs root (scripts/test starts a private scheduler only as root).");
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        return QStringLiteral("No private CUPS scheduler: run the tests through scripts/test as root with the "
                              "packages cups and printer-driver-cups-pdf installed.");
    for (const char* t : {"pdfinfo", "pdftoppm", "tesseract"})
        if (tool(t).isEmpty())
            return QStringLiteral("%1 is missing (packages poppler-utils, tesseract-ocr, tesseract-ocr-deu).")
                .arg(QLatin1String(t));
    // The name must match exactly, as the tests look up the queue's index by the same name and
    // would otherwise get -1.
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KalvoPDF")))
        return QStringLiteral("The private scheduler has no queue KalvoPDF.");
    return {};
}

// The home folder comes from the password database and not from HOME, so a test that sets HOME
// does not change where the PDF is looked for.
QDir pdfFolder()
{
    // cups-pdf writes into ~/PDF of the job's user, by the user's real home.
    return QDir(QString::fromLocal8Bit(getpwuid(getuid())->pw_dir) + QStringLiteral("/PDF"));
}

// The tests share one pattern. They skip without the private queue, note which PDFs are already
// there, register handlers for the dialogs to come, and only then start printing. What arrived is
// judged from the new PDF, or from its absence.
class TestPrintCups : public QObject {
    Q_OBJECT
private slots:
    void printsTheOverviewOnARealQueue()
    {
        const QString missing = whyNoQueue();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        // The position in the list of printer names serves as the item to pick in the dialog and
        // as the value expected in the settings, so the dialog must list the printers in this
        // order.
        const int queue = int(QPrinterInfo::availablePrinterNames().indexOf(QStringLiteral("KalvoPDF")));

        const QDir out = pdfFolder();
        // Has to be read before printing starts, or the new file would be taken for an old one.
        const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);

        FreshHome home;
        QStringList sql;
        for (int n = 1; n <= 40; ++n)
            sql << contact(n);
        // The logbook is filled before the window is made, so that the window finds 40 contacts to
        // print.
        home.makeLogbook(sql);
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Print")->isEnabled());
        messages.shown.clear(); // the start-up's notes (no help file in a test)

        int pages = 0;
        bool printed = false;
        // Registered before the click on TB_QSO_Print, because that click does not return until
        // the preview is closed. The printer dialog is nested the same way: its handler must be
        // waiting before TB_Print is clicked.
        onModal<TDLG_Preview>([&](TDLG_Preview* preview) {
            pages = preview->Pages().PageCount();
            onModal<TDLG_Printer>([queue](TDLG_Printer* dialog) {
                chooseItem(child<QComboBox>(dialog, "ComboBox_Printer"), queue);
                QTest::mouseClick(child<TVistaQuadButton>(dialog, "Button_Print"), Qt::LeftButton);
            });
            // A failure here leaves the lambda only, not the test. The flag printed then stays
            // false, and the check after the click on TB_QSO_Print catches it.
            QTRY_VERIFY(child<QAction>(preview, "TB_Print")->isEnabled());
            clickToolButton(preview, "TB_Print");
            printed = true;
            clickToolButton(preview, "TB_Close");
        });
        clickToolButton(&window, "TB_QSO_Print");
        QVERIFY(printed);
        QVERIFY(messages.shown.isEmpty());
        // The choice made in the dialog must also have reached the settings.
        QCOMPARE(window.settings().values().PrinterIndex, queue);
        QVERIFY(pages >= 3);

        QString pdf;
        // The condition assigns pdf on each try, so the folder is read again until a new file
        // turns up or two minutes have passed.
        QTRY_VERIFY_WITH_TIMEOUT(!(pdf = newPdf(out, before)).isEmpty(), 120000);
        QString info;
        // The file can be there before it is completely written. pdfinfo is run again until it
        // reports a page count, and only then is the text in info used.
        QTRY_VERIFY_WITH_TIMEOUT((info = run(tool("pdfinfo"), {pdf})).contains(QStringLiteral("Pages:")), 60000);
        const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        // The paper must have as many pages as the preview announced.
        QCOMPARE(count.captured(1).toInt(), pages);

        // The printed fonts are no longer text: read page 1 by its picture.
        QTemporaryDir scratch;
        const QString png = scratch.filePath(QStringLiteral("page1"));
        // Only page 1 is drawn, in grey at 150 dpi. -singlefile keeps the page number out of the
        // name, so the result is page1.png.
        run(tool("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                               QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, png});
        // The landscape pages lie turned on the portrait paper: turn them back.
        QImage picture(png + QStringLiteral(".png"));
        QVERIFY(!picture.isNull());
        // Text recognition needs upright lines. A picture that is already wider than high is left
        // as it is.
        if (picture.height() > picture.width())
            picture = picture.transformed(QTransform().rotate(90));
        QVERIFY(picture.save(png + QStringLiteral("-upright.png")));
        const QString text = run(tool("tesseract"), {png + QStringLiteral("-upright.png"), QStringLiteral("stdout"),
                                                     QStringLiteral("-l"), QStringLiteral("deu")});
        // The scratch folder vanishes with its object at the end of the test, so a picture to look
        // at later has to be copied out.
        if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS"))
            QFile::copy(png + QStringLiteral("-upright.png"),
                        qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/cups-page1.png"));
        // One word for each part of the page: the title, two contacts, the page number and a
        // column title. On failure the whole recognised text is shown with the missing word.
        for (const char* word : {"Kalvo", "Zugspitze", "Seite 1", "Datum", "Station2"})
            QVERIFY2(text.contains(QLatin1String(word)),
                     qPrintable(QStringLiteral("%1 not in:\n%2").arg(QLatin1String(word), text)));
        QFile::remove(pdf);
    }

    // "Abbrechen" in the progress while the overview prints drops the job:
    // the queue neither prints nor keeps anything of it, and no error shows.
    void cancelledPrintLeavesNoJob()
    {
        const QString missing = whyNoQueue();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        const int queue = int(QPrinterInfo::availablePrinterNames().indexOf(QStringLiteral("KalvoPDF")));
        const QDir out = pdfFolder();
        const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // Lists finished jobs as well as waiting ones, so a job that was quickly done would show
        // in the comparison at the end too.
        const QString jobsBefore = run(tool("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                        QStringLiteral("-o"), QStringLiteral("KalvoPDF")});

        FreshHome home;
        QStringList sql;
        // 600 contacts make the print long enough for the cancel to come in the middle; the test
        // later asks for more than 10 pages.
        for (int n = 1; n <= 600; ++n)
            sql << contact(n);
        home.makeLogbook(sql);
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Print")->isEnabled());
        messages.shown.clear();

        int pages = 0;
        QString shown;
        onModal<TDLG_Preview>([&](TDLG_Preview* preview) {
            pages = preview->Pages().PageCount();
            onModal<TDLG_Printer>([queue](TDLG_Printer* dialog) {
                chooseItem(child<QComboBox>(dialog, "ComboBox_Printer"), queue);
                QTest::mouseClick(child<TVistaQuadButton>(dialog, "Button_Print"), Qt::LeftButton);
            });
            // "Abbrechen" once two pages went to the printer.
            auto* timer = new QTimer(preview);
            timer->setInterval(5);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, preview, &shown] {
                // Looked up anew on each tick, as the progress dialog is not there before printing
                // begins. Until it is visible and has reached 2, the tick does nothing.
                auto* progress = preview->findChild<QProgressDialog*>(QStringLiteral("ProgressDialog_Pages"));
                if (!progress || !progress->isVisible() || progress->value() < 2)
                    return;
                // Stopped before the click, so that events handled during the click cannot start a
                // second cancel.
                timer->stop();
                // Read before cancelling, while the dialog still shows the current page.
                shown = progress->labelText();
                for (QPushButton* b : progress->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Abbrechen"))
                        QTest::mouseClick(b, Qt::LeftButton);
            });
            timer->start();
            QTRY_VERIFY(child<QAction>(preview, "TB_Print")->isEnabled());
            clickToolButton(preview, "TB_Print");
            clickToolButton(preview, "TB_Close");
        });
        clickToolButton(&window, "TB_QSO_Print");
        QVERIFY(pages > 10);
        // Shows that the cancel really happened: shown stays empty if the timer did not get that
        // far, and the pattern then fails. With 31 pages a text such as "Seite 3 von 31 wird
        // gedruckt…" matches.
        QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("^Seite \\d+ von %1 wird gedruckt…$").arg(pages))),
                 qPrintable(shown));
        QVERIFY(messages.shown.isEmpty());
        // Whatever a job would have printed by now, none was sent.
        QTest::qWait(5000);
        QCOMPARE(newPdf(out, before), QString());
        QCOMPARE(run(tool("lpstat"),
                     {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), QStringLiteral("KalvoPDF")}),
                 jobsBefore);
    }

    // The map goes through the printer choice onto one portrait page, and the
    // printer's orientation is what it was before.
    void printsTheMapOnARealQueue()
    {
        const QString missing = whyNoQueue();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        const int queue = int(QPrinterInfo::availablePrinterNames().indexOf(QStringLiteral("KalvoPDF")));
        const QDir out = pdfFolder();
        const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        Settings settings;
        ScriptedMessages messages;
        // Set to landscape beforehand, so that the portrait page forces a change. Starting in
        // portrait, the check after printing could not tell a restored orientation from one left
        // alone.
        KalvoPrinter().setPageOrientation(QPageLayout::Landscape);
        onModal<TDLG_Printer>([queue](TDLG_Printer* dialog) {
            chooseItem(child<QComboBox>(dialog, "ComboBox_Printer"), queue);
            QTest::mouseClick(child<TVistaQuadButton>(dialog, "Button_Print"), Qt::LeftButton);
        });
        QImage map = LoadJPGResource(1);
        // Opens the printer choice itself, so the handler for it had to be registered above.
        QVERIFY(CurrentMapPrinter().Print(settings, nullptr, map));
        QCOMPARE(KalvoPrinter().pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(settings.values().PrinterIndex, queue);
        QString pdf;
        QTRY_VERIFY_WITH_TIMEOUT(!(pdf = newPdf(out, before)).isEmpty(), 120000);
        QString info;
        QTRY_VERIFY_WITH_TIMEOUT((info = run(tool("pdfinfo"), {pdf})).contains(QStringLiteral("Pages:")), 60000);
        // The \b after the 1 refuses counts such as 10 or 12, which begin with the same digit.
        QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")).match(info).hasMatch(), qPrintable(info));
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // Width comes first in pdfinfo's line; portrait A4 is about 595 x 842 points.
        QVERIFY(size.captured(1).toDouble() < size.captured(2).toDouble()); // portrait
        QFile::remove(pdf);
    }

    // A page of the statistics, its chart and its table, through the
    // preview onto one portrait page of the queue.
    void printsAStatisticsPageOnARealQueue()
    {
        const QString missing = whyNoQueue();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        const int queue = int(QPrinterInfo::availablePrinterNames().indexOf(QStringLiteral("KalvoPDF")));
        const QDir out = pdfFolder();
        const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        TestLogbook log;
        // The fixture's contacts must be in the logbook before the statistics window is built from
        // it.
        FillStatsFixture(log);
        ScriptedMessages messages;
        TDLG_Statistics window(log.db(), log.settings(), log.locations(), QSOFilter());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool printed = false;
        onModal<TDLG_Preview>([&](TDLG_Preview* preview) {
            onModal<TDLG_Printer>([queue](TDLG_Printer* dialog) {
                chooseItem(child<QComboBox>(dialog, "ComboBox_Printer"), queue);
                QTest::mouseClick(child<TVistaQuadButton>(dialog, "Button_Print"), Qt::LeftButton);
            });
            // As in the overview test, a timeout ends the lambda only and is noticed by printed
            // staying false.
            QTRY_VERIFY(child<QAction>(preview, "TB_Print")->isEnabled());
            clickToolButton(preview, "TB_Print");
            printed = true;
            clickToolButton(preview, "TB_Close");
        });
        QTest::mouseClick(child<QPushButton>(&window, "Button_Print"), Qt::LeftButton);
        QVERIFY(printed);
        QVERIFY(messages.shown.isEmpty());
        QString pdf;
        QTRY_VERIFY_WITH_TIMEOUT(!(pdf = newPdf(out, before)).isEmpty(), 120000);
        QString info;
        QTRY_VERIFY_WITH_TIMEOUT((info = run(tool("pdfinfo"), {pdf})).contains(QStringLiteral("Pages:")), 60000);
        QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")).match(info).hasMatch(), qPrintable(info));
        // The chart's bars (the title blue) in the upper half, the table's
        // dark text in the lower half.
        QTemporaryDir dir;
        const QString png = dir.path() + QStringLiteral("/page");
        // At 50 dpi an A4 page is about 413 by 585 pixels, coarse but enough to count colours and
        // quick to walk through.
        run(tool("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                               QStringLiteral("-singlefile"), pdf, png});
        const QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        int blueTop = 0;
        int darkBottom = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb c = page.pixel(x, y);
                // A strong blue alone is not enough, since white has it too: 255 blue but also 255
                // red. The low red leaves blue areas only. With an odd height of 585 the middle
                // row 292 belongs to neither half.
                if (y < page.height() / 2 && qBlue(c) > 130 && qRed(c) < 70)
                    ++blueTop;
                if (y > page.height() / 2 && qGray(c) < 80)
                    ++darkBottom;
            }
        }
        // More than 50 pixels are asked for, so a few stray dots do not pass for a chart or a
        // table. On failure the count is shown.
        QVERIFY2(blueTop > 50, qPrintable(QString::number(blueTop)));
        QVERIFY2(darkBottom > 50, qPrintable(QString::number(darkBottom)));
        QFile::remove(pdf);
    }
};

QTEST_MAIN(TestPrintCups)
#include "tst_print_cups.moc"
