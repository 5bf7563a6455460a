/*
 * Checks how the map picture is fitted to its printed size and how it reaches the printer, using a
 * PDF file as the paper. Two tests feed tables of sizes and resolutions to PrintGraphicSize and
 * PrintGraphicRect. The other two call PrintMapPortrait with a prepared QPrinter and require the
 * page orientation to be back afterwards, on success as on failure.
 */
#include "MapPrinter.h"
#include "PrintGraphic.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

class TestMapPrint : public QObject {
    Q_OBJECT
private slots:
    void scaledSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("printed");
        // The longer side becomes 800 and the other follows in proportion: 1000 * 800 / 1500 is
        // 533.3 and gives 533. An exact half goes to the even neighbour, so 0.5 gives 0 while 1.5
        // and 2.5 both give 2.
        QTest::newRow("the square map") << QSize(1500, 1500) << QSize(800, 800);
        QTest::newRow("upright") << QSize(600, 1000) << QSize(480, 800);
        QTest::newRow("wide") << QSize(1000, 600) << QSize(800, 480);
        QTest::newRow("nearest, down") << QSize(1500, 1000) << QSize(800, 533);
        QTest::newRow("nearest, up") << QSize(1000, 1500) << QSize(533, 800);
        QTest::newRow("a half goes to even 0") << QSize(1600, 1) << QSize(800, 0);
        QTest::newRow("a half goes to even 2, up") << QSize(1600, 3) << QSize(800, 2);
        QTest::newRow("a half goes to even 2, down") << QSize(1600, 5) << QSize(800, 2);
        // An empty picture has no proportions to keep, and QSize() is the invalid size (-1, -1),
        // not 0 by 0.
        QTest::newRow("empty") << QSize(0, 0) << QSize();
    }
    void scaledSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, printed);
        QCOMPARE(PrintGraphicSize(picture, kMapPrintSize), printed);
    }

    void scaledRect_data()
    {
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<QRect>("rect");
        // The factor is the dpi divided by 96 with the fraction dropped, for each axis by itself:
        // 600 / 96 is 6.25, so 800 becomes 4800, while 300 / 96 gives 3 and 2400.
        QTest::newRow("600 dpi: eight inches") << 600 << 600 << QRect(0, 0, 4800, 4800);
        QTest::newRow("300 by 600 dpi") << 300 << 600 << QRect(0, 0, 2400, 4800);
        QTest::newRow("whole factors: 1200/96 is 12") << 1200 << 1200 << QRect(0, 0, 9600, 9600);
        // 72 / 96 drops to a factor of 0, which leaves no area at all.
        QTest::newRow("below the screen's resolution") << 72 << 72 << QRect(0, 0, 0, 0);
    }
    void scaledRect()
    {
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(QRect, rect);
        QCOMPARE(PrintGraphicRect(QSize(1500, 1500), kMapPrintSize, dpiX, dpiY, 96), rect);
    }

    void printsPortraitAndRestoresTheOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("landscape before") << int(QPageLayout::Landscape);
        QTest::newRow("portrait before") << int(QPageLayout::Portrait);
    }
    void printsPortraitAndRestoresTheOrientation()
    {
        QFETCH(int, orientation);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("karte.pdf")));
        printer.setPageOrientation(QPageLayout::Orientation(orientation));
        printer.setDocName(QStringLiteral("Kalvo")); // as the overview's last job left it
        QImage map(1500, 1500, QImage::Format_RGB888);
        map.fill(Qt::red);

        QVERIFY(PrintMapPortrait(printer, map));
        QCOMPARE(int(printer.pageLayout().orientation()), orientation);
        QCOMPARE(printer.docName(), QStringLiteral("Karte Europa"));
        QFile pdf(printer.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray content = pdf.readAll();
        // Three endings are counted because a bare search for /Type /Page would also find the page
        // tree's /Type /Pages.
        QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 1);
        // The page was portrait: its media box is higher than wide.
        const int box = int(content.indexOf("/MediaBox ["));
        QVERIFY(box > 0);
        // Skipping the 11 characters of the search text leaves the four numbers before the
        // bracket: left, bottom, right, top.
        const QList<QByteArray> numbers =
            content.mid(box + 11, content.indexOf(']', box) - box - 11).simplified().split(' ');
        QCOMPARE(numbers.size(), 4);
        QVERIFY(numbers[3].toDouble() > numbers[2].toDouble());
    }

    void aFailedPrintRestoresTheOrientation()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the PDF cannot be written and the print has to fail.
        printer.setOutputFileName(QStringLiteral("/nonexistent-folder/karte.pdf"));
        printer.setPageOrientation(QPageLayout::Landscape);
        const Result r = PrintMapPortrait(printer, QImage(10, 10, QImage::Format_RGB888));
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(QStringLiteral("Die Karte konnte nicht gedruckt werden")));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    }
};

QTEST_MAIN(TestMapPrint)
#include "tst_mapprint.moc"
