/*
 * Checks how grid, list and text documents are laid out on A4 pages and how the page store serves
 * those pages. Builder functions make print sources and wrap them in documents; run() then lays a
 * document out on an A4 printer and reads each page back as texts, lines and fills. Expected
 * positions are computed from the print font's metrics plus fixed distances in page units, so they
 * follow the font in use. The page store tests compare its pages with an eager run and hold its
 * cache to its limit.
 */
#include "Domain.h"
#include "PrintCompose.h"
#include "PrintPagination.h"
#include "PrintTarget.h"
#include "TPreviewPages.h"
#include "printtest.h"

#include <QFontMetrics>
#include <QPrinter>
#include <QtTest>

namespace {
// A4 in page units.
constexpr int kA4Short = 21000;
// A4 is 210 by 297 mm, so 100 units make one millimetre and the margin of 1000 units in the
// expected positions is 10 mm.
constexpr int kA4Long = 29700;

// The result is in page units: tests add it to page coordinates without scaling. Expected row
// heights are built on it, so a change of PrintFont moves the expectations along with the layout.
int lineHeight(int points)
{
    return QFontMetrics(PrintFont(points)).height();
}

// The overview as the main window fills it: two-line titles and cells.
// `remark` gives the remark of contact k.
TGridPrintSource overview(int contacts, int flagWidth = 40, int remarkWidth = 180,
                          const std::function<QString(int)>& remark = nullptr)
{
    // The cells of a contact must stand in the order of kOverviewColumns, with the remark last.
    // The minute is k % 60 padded to two digits: contact 1 gets 10:01 and contact 65 gets 10:05.
    QList<TPrintColumn> columns;
    QStringList titles;
    for (const OverviewColumnInfo& info : kOverviewColumns) {
        TPrintColumn c;
        c.width = info.width;
        c.align = info.align;
        columns << c;
        titles << QString::fromUtf8(info.title);
    }
    // These two widths replace the ones copied from kOverviewColumns, which lets a test push a
    // column over the right margin or hide it. ColumnIndex has to give positions in that same
    // array, because columns was filled in its order.
    columns[ColumnIndex(OverviewColumn::Flagge)].width = flagWidth;
    columns[ColumnIndex(OverviewColumn::Bemerkung)].width = remarkWidth;
    // The titles form row 0, so the source of overview(0) still holds one row and prints a header.
    QList<QStringList> rows{titles};
    for (int k = 1; k <= contacts; ++k)
        rows << QStringList{QString::number(k),
                            QStringLiteral("01.02.2024|10:%1").arg(k % 60, 2, 10, QLatin1Char('0')),
                            QStringLiteral("9|27.0850"),
                            QStringLiteral("FM|5"),
                            QStringLiteral("Station %1|Op").arg(k),
                            QStringLiteral("Ort|Deutschland"),
                            QStringLiteral("59|57"),
                            QStringLiteral("X|"),
                            QString(),
                            remark ? remark(k) : QStringLiteral("Rem %1 & mehr").arg(k)};
    return GridPrintSource(columns, rows);
}

// The address is long on purpose of being cut: with a last column of 400 it still does not fit
// before the right margin, which the shortening test relies on.
TListPrintSource stations(int count, int lastWidth = 150)
{
    TListPrintSource s;
    // The list tests reckon with 28 page units per unit of width. The first column thus spans 1000
    // to 1000 + 28 * 30 = 1840, and the fourth starts at 1000 + 28 * 200 = 6600.
    s.columns = {{QStringLiteral("Nr"), 30, Qt::AlignRight},
                 {QStringLiteral("Station"), 120, Qt::AlignLeft},
                 {QStringLiteral("Kanal"), 50, Qt::AlignHCenter},
                 {QStringLiteral("Adresse"), lastWidth, Qt::AlignLeft}};
    for (int k = 0; k < count; ++k)
        s.rows << QStringList{
            QStringLiteral("X"), QStringLiteral("Funker %1").arg(k + 1), QStringLiteral("9"),
            QStringLiteral("Am langen Weg %1, 12345 Irgendwo an der Straße nach Nirgendwo hinter den sieben Bergen")
                .arg(k + 1)};
    return s;
}

// Filled by run(): drawn[i] is what was read back from page i of pages, so both have the same
// length once run() has passed its checks.
struct Printed {
    EagerPages pages;
    QList<DrawnPage> drawn;
};

// Returns nothing and fills its argument instead, because QVERIFY and QCOMPARE leave the enclosing
// function with a plain return. They end run() only, not the test that called it.
void run(Printed& out, const TPrintDocument& d)
{
    QPrinter printer;
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The printer starts in portrait so that a landscape document has to turn it and turn it back;
    // the check after RunDocument would otherwise prove nothing.
    printer.setPageOrientation(QPageLayout::Portrait);
    QVERIFY(RunDocument(out.pages, printer, d).ok());
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait); // restored
    for (int i = 0; i < out.pages.PageCount(); ++i)
        out.drawn << ReadPage(out.pages.Page(i));
    // With KALVO_SHOTS naming a folder, the pages are also saved there as pictures. The name holds
    // the test function and the page number but not the data row, so later rows of the same test
    // replace the pictures of earlier ones.
    if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS")) {
        const QString dir = qEnvironmentVariable("KALVO_SHOTS");
        const QSize paper = out.pages.Paper();
        // A 25th of the paper size gives 1188 by 840 pixels for a landscape A4 page.
        for (int i = 0; i < out.pages.PageCount(); ++i)
            out.pages.RenderPage(i, paper / 25)
                .save(QStringLiteral("%1/%2-%3.png")
                          .arg(dir, QString::fromLatin1(QTest::currentTestFunction()))
                          .arg(i + 1));
    }
}

// The title and the page numbers set here are what the grid tests look for: "Kalvo" on the first
// page alone and "Seite n" on page n.
TPrintDocument gridDocument(const TGridPrintSource& source)
{
    TPrintDocument d;
    d.form = TPrintDocument::Grid;
    d.title = QStringLiteral("Kalvo");
    d.grid = source;
    d.orientation = QPageLayout::Landscape;
    d.drawPagesCount = true;
    return d;
}

// hasLines stays at its default here; a test that wants the text block above the table sets it
// together with lines.
TPrintDocument listDocument(const TListPrintSource& source)
{
    TPrintDocument d;
    d.form = TPrintDocument::ListView;
    d.title = QStringLiteral("CB-Stationen");
    d.list = source;
    d.orientation = QPageLayout::Portrait;
    d.drawPagesCount = true;
    return d;
}

// Remarks that take the measuring's every path: short ones, long ones that
// wrap, ones at the width's edge, breaks, soft hyphens, other scripts, blanks.
QString variedRemark(int k)
{
    // The case follows from k, so the same contact gets the same remark in the eager run and in
    // the page store. Contact 9 gets the long sentence, contact 10 gets 12 + 10 = 22 letters,
    // contact 12 gets no remark.
    switch (k % 9) {
    case 0:
        return QStringLiteral("Sehr lange Bemerkung %1: Signal schwankend, QSB, später Rapport 5/7, QSL via Büro, "
                              "Antenne Sirio GPA 27, Wetter regnerisch")
            .arg(k);
    case 1:
        return QString(12 + k % 14, QLatin1Char('W'));
    case 2:
        return QStringLiteral("Связь %1 с Москвой").arg(k);
    case 3:
        return QString();
    case 4:
        return QStringLiteral("Zeile %1\nzweite Zeile").arg(k);
    case 5:
        return QStringLiteral("Funk\u00ADverbindung\u00ADsversuch\u00ADnummer %1 ").arg(k).repeated(1 + k % 3);
    case 6:
        return QStringLiteral("   ");
    case 7:
        // The number is filled in before the text is repeated, so each copy carries it. Contact 7
        // gets 1 + 3 = 4 copies, contact 16 just one.
        return QStringLiteral("Łódź–Kraków %1 ÄÖÜ äöü ß & mehr").arg(k).repeated(1 + k % 4);
    default:
        return QStringLiteral("Rem %1 & mehr").arg(k);
    }
}

TPrintDocument textDocument()
{
    TPrintDocument d;
    d.form = TPrintDocument::Text;
    d.title = QStringLiteral("Verbindung (QSO)");
    // The line "-" is not printed as text: the text form draws a rule for it.
    d.lines = {QStringLiteral("Gegenstation"), QStringLiteral("-"), QStringLiteral("Bemerkung:")};
    return d;
}

// Numbers taken from texts "<prefix><n>" in drawing order.
QList<int> numbered(const DrawnPage& page, const QString& prefix)
{
    // The prefix has to end with its blank. "Station " then leaves out the column title "Station",
    // and the number is the part up to the next blank: "Rem 12 & mehr" gives 12.
    QList<int> out;
    for (const DrawnText& t : page.texts)
        if (t.text.startsWith(prefix))
            out << t.text.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toInt();
    return out;
}
} // namespace

class TestPrintCompose : public QObject {
    Q_OBJECT
private slots:
    // The page store counts pages without drawing and composes a page when it
    // is asked for: its pages are those of one eager run, page for page.
    void storedPagesEqualEagerPages_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("remarkWidth");
        QTest::addColumn<int>("rows");
        // The remark width and the row count mean nothing to forms that do not use them and are 0
        // there. The narrow width of 70 makes long remarks wrap into many lines, so that row
        // heights differ widely within a page.
        QTest::newRow("overview") << int(TPrintDocument::Grid) << 180 << 3000;
        QTest::newRow("overview, narrow remarks") << int(TPrintDocument::Grid) << 70 << 1500;
        QTest::newRow("overview, titles only") << int(TPrintDocument::Grid) << 180 << 0;
        QTest::newRow("list with text block") << int(TPrintDocument::ListView) << 0 << 700;
        QTest::newRow("text") << int(TPrintDocument::Text) << 0 << 0;
    }

    void storedPagesEqualEagerPages()
    {
        QFETCH(int, form);
        QFETCH(int, remarkWidth);
        QFETCH(int, rows);
        TPrintDocument d;
        if (form == TPrintDocument::Grid) {
            // Varied remarks give rows of unequal height, so a height counted wrongly during
            // pagination would shift a page break and show up below.
            d = gridDocument(overview(rows, 40, remarkWidth, variedRemark));
        } else if (form == TPrintDocument::ListView) {
            d = listDocument(stations(rows));
            // The text block takes room above the table, so pagination has to allow for it as
            // well.
            d.hasLines = true;
            d.lines = {QStringLiteral("Zeile eins"), QStringLiteral("Zeile zwei")};
        } else {
            d = textDocument();
        }
        Printed eager;
        run(eager, d);

        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::A4));
        TPreviewPages pages;
        // The store is told the paper size up front, taken from the printer and the document,
        // whereas the eager pages get theirs while printing. Both must come out alike, as checked
        // below.
        pages.SetDocument(d, DocumentPaper(printer, d));
        QVERIFY(pages.PageCount() >= 1); // the first page is known at once
        // Paginate returns false while there are still pages to count. Each call with 0 does a
        // small part of the work, and the count found so far must be usable between calls.
        while (!pages.Paginate(0))       // in slices, as the preview counts
            QVERIFY(pages.PageCount() >= 1);
        QCOMPARE(pages.Paper(), eager.pages.Paper());
        // This has to stand before the loop: a failed QCOMPARE leaves the test, so eager.drawn[i]
        // is not read past its end.
        QCOMPARE(pages.PageCount(), eager.pages.PageCount());
        for (int i = 0; i < pages.PageCount(); ++i) {
            const DrawnPage page = ReadPage(pages.Page(i));
            QCOMPARE(page.allTexts(), eager.drawn[i].allTexts());
            QCOMPARE(page.lines, eager.drawn[i].lines);
        }
        const int last = pages.PageCount() - 1;
        // Texts and lines are compared above; the pictures also cover what those leave out, such
        // as the fills. First, middle and last page are enough here, and with a single page all
        // three are page 0.
        for (int i : {0, last / 2, last}) {
            const QSize size = pages.Paper() / 12;
            QVERIFY2(pages.RenderPage(i, size) == eager.pages.RenderPage(i, size), qPrintable(QString::number(i)));
        }
        // Guards the test itself: a layout that squeezed the contacts onto a few pages would leave
        // the page breaks hardly tested.
        if (form == TPrintDocument::Grid && rows > 0)
            QVERIFY(pages.PageCount() > 50);
    }

    void storedPagesAreKeptWithinBounds()
    {
        QPrinter printer;
        printer.setPageSize(QPageSize(QPageSize::A4));
        const TPrintDocument d = gridDocument(overview(2000));
        TPreviewPages pages;
        pages.SetDocument(d, DocumentPaper(printer, d));
        // With -1 a single call counts to the end, so PageCount is final from here on.
        QVERIFY(pages.Paginate(-1));
        // There must be far more pages than the cache can hold, or walking through them would drop
        // nothing and the limit would go untested.
        QVERIFY(pages.PageCount() > 2 * TPreviewPages::kCachedPages);
        for (int i = 0; i < pages.PageCount(); ++i) {
            // Called for its effect alone: asking for the page composes it and puts it into the
            // cache, where an older one may have to give way.
            pages.Page(i);
            QVERIFY(pages.CachedPages() <= TPreviewPages::kCachedPages);
        }
        // The cache is expected to be full after the walk, not just within its limit; a store that
        // kept nothing would pass the check in the loop.
        QCOMPARE(pages.CachedPages(), TPreviewPages::kCachedPages);
        // A kept page is handed out again, not composed again.
        const QPicture last = pages.Page(pages.PageCount() - 1);
        // Compares addresses, not contents. QPicture shares its data between copies, and last
        // keeps that data alive, so a newly composed page could not have the same address.
        QCOMPARE(pages.Page(pages.PageCount() - 1).data(), last.data());
        // Page 1 was dropped long ago and is composed as it was.
        QCOMPARE(ReadPage(pages.Page(0)).allTexts(), ReadPage(pages.Page(0)).allTexts());
        // Two equal but empty pages would satisfy the comparison above, so the page must also hold
        // the first contact.
        QVERIFY(ReadPage(pages.Page(0)).find(QStringLiteral("Station 1")));
        QCOMPARE(pages.Page(pages.PageCount()).isNull(), true); // past the end: nothing
    }

    // The cheap measure of a grid cell gives what laying the text out gives.
    void cellMeasureMatchesLayout_data()
    {
        // The texts are chosen where a shortcut could go astray: nothing at all, a lone blank, one
        // word too long to wrap, a line break, soft hyphens, a tab, and scripts that may need
        // another font.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        const QStringList texts = {QString(),
                                   QStringLiteral(" "),
                                   QStringLiteral("x"),
                                   QStringLiteral("Rem 1 & mehr"),
                                   QStringLiteral("Gute Verbindung, Signal 5, QSL via Büro"),
                                   QStringLiteral("Gute Verbindung, Signal 5, QSL via Büro, Antenne Sirio GPA 27, "
                                                  "Wetter regnerisch, später mehr"),
                                   QString(40, QLatin1Char('W')),
                                   QStringLiteral("eins\nzwei"),
                                   QStringLiteral("Funk\u00ADverbindung"),
                                   QStringLiteral("Связь с Москвой"),
                                   QStringLiteral("日本語のテキスト"),
                                   QStringLiteral("Łódź ÄÖÜ ß"),
                                   QStringLiteral("Tab\tTab"),
                                   QStringLiteral("😀 73")};
        // Each of the 14 texts runs wrapped and unwrapped, 28 rows in all. The tag shows a line
        // break as "/" to stay on one line, and replace() works on a copy because it changes the
        // string in place.
        for (const QString& text : texts)
            for (bool wrap : {true, false})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1 %2").arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char('/')),
                                                wrap ? QLatin1String("wrapped") : QLatin1String("one line"))))
                    << text << wrap;
    }

    void cellMeasureMatchesLayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QPicture device;
        QPainter p(&device);
        // The font has to be set before the measure is made from p, so that both ways of measuring
        // work with the same one.
        p.setFont(PrintFont(10));
        TGridCellMeasure measure(p);
        // Widths around every length the text could end at.
        const int full = QFontMetrics(PrintFont(10)).horizontalAdvance(text);
        // Steps of 7 around the full length find the point where the text just fits or just wraps.
        // For the empty text full is 0, so the widths start at -400 and the two must agree on
        // negative widths too.
        QList<int> widths = {0, 1, 30, 200, 1000, 5150, 20000};
        for (int w = full - 400; w <= full + 400; w += 7)
            widths << w;
        // One measure object serves the whole list of widths, so nothing it may keep from one call
        // is allowed to alter the next result.
        for (int width : widths)
            QCOMPARE(measure.Height(width, text, wrap), GridCellHeight(p, width, text, wrap));
    }

    void gridBreaksPagesAndRepeatsTheHeader()
    {
        Printed p;
        run(p, gridDocument(overview(200)));
        QCOMPARE(p.pages.Paper(), QSize(kA4Long, kA4Short));

        // Rows are never split: every row is r high here (the two-line
        // cells), and a page ends after the first row that reaches past B.
        const int hW = lineHeight(10);
        // Two text lines and 25 units for each of them make the row height.
        const int r = 2 * hW + 50;
        const int B = kA4Short - 2000;
        QList<int> perPage;
        int left = 200;
        // Repeats the page breaking by plain sums. Were hW 400, r would be 850: page 1 starts its
        // rows at 3885 and takes 18, ending at 19185, past B = 19000. Later pages start at 1885
        // and take 21. 200 contacts then need 18 + 8 * 21 + 14, which is 10 pages.
        for (int y0 = 3000; left > 0; y0 = 1000) {
            int y = y0 + r + 10 + 25;
            int n = 0;
            while (n < left) {
                y += r;
                ++n;
                if (y > B)
                    break;
            }
            perPage << n;
            left -= n;
        }
        QCOMPARE(p.pages.PageCount(), perPage.size());
        // At least one page has to lie between the first and the last, because the first page
        // starts lower and the last is seldom full.
        QVERIFY(p.pages.PageCount() >= 3);

        QList<int> all;
        for (int i = 0; i < p.drawn.size(); ++i) {
            const DrawnPage& page = p.drawn[i];
            const QList<int> rows = numbered(page, QStringLiteral("Station "));
            QCOMPARE(rows.size(), perPage[i]);
            // Every cell of a row is on the same page as the row.
            QCOMPARE(numbered(page, QStringLiteral("Rem ")), rows);
            all << rows;
            // count() has to compare whole texts: "Station" is expected once although each row
            // adds a "Station n". "Datum" and "Zeit" are two texts, as their title is split at
            // "|".
            for (const char* title : {"Datum", "Zeit", "Kanal", "Station", "Bemerkung", "R/S/T (TX)"})
                QCOMPARE(page.count(QLatin1String(title)), 1);
            QCOMPARE(page.count(QStringLiteral("Kalvo")), i == 0 ? 1 : 0);
            QCOMPARE(page.count(QStringLiteral("Seite %1").arg(i + 1)), 1);
            // The first row starts below the header's lower rule.
            const int y0 = i == 0 ? 3000 : 1000;
            const DrawnText* first = page.find(QStringLiteral("Station %1").arg(rows.first()));
            QVERIFY(first->pos.y() > y0 + r + 10 + 25);
            // The header's lower rule runs from margin to margin, r + 10 below the page's start,
            // and the second rule lies at 20000 above the page number. Rows may reach past B =
            // 19000 by less than one row height.
            QVERIFY(page.lines.contains(QLineF(1000, y0 + r + 10, kA4Long - 1000, y0 + r + 10)));
            QVERIFY(page.lines.contains(QLineF(1000, kA4Short - 1000, kA4Long - 1000, kA4Short - 1000)));
        }
        QList<int> expected;
        for (int k = 1; k <= 200; ++k)
            expected << k;
        // The order matters as much as the set: a row lost, doubled or moved at a page break makes
        // the lists differ.
        QCOMPARE(all, expected);
    }

    void gridLeavesOutColumnsPastTheRightMargin_data()
    {
        QTest::addColumn<int>("flagWidth");
        QTest::addColumn<int>("remarkWidth");
        QTest::addColumn<bool>("remarkPrinted");
        QTest::addColumn<bool>("flagPrinted");
        QTest::newRow("all fit") << 40 << 180 << true << true;
        QTest::newRow("remark past the margin") << 40 << 300 << false << true;
        QTest::newRow("hidden flag makes room") << -1 << 240 << true << false;
        // The remark is only 10 wide here and still must not appear: the first column that does
        // not fit ends the row, and nothing after it is tried.
        QTest::newRow("flag past the margin ends both") << 300 << 10 << false << false;
    }

    void gridLeavesOutColumnsPastTheRightMargin()
    {
        QFETCH(int, flagWidth);
        QFETCH(int, remarkWidth);
        QFETCH(bool, remarkPrinted);
        QFETCH(bool, flagPrinted);
        Printed p;
        run(p, gridDocument(overview(120, flagWidth, remarkWidth)));
        // Two pages at least, so that the repeated header is checked for the same columns as the
        // first one.
        QVERIFY(p.drawn.size() >= 2);
        for (const DrawnPage& page : p.drawn) {
            QCOMPARE(page.count(QStringLiteral("Bemerkung")), remarkPrinted ? 1 : 0);
            QCOMPARE(page.count(QStringLiteral("Flagge")), flagPrinted ? 1 : 0);
            // A column left out must lose its cells along with its title, while the columns before
            // it keep printing.
            QCOMPARE(numbered(page, QStringLiteral("Rem ")).isEmpty(), !remarkPrinted);
            QVERIFY(!numbered(page, QStringLiteral("Station ")).isEmpty());
        }
    }

    void gridHeaderHeight_data()
    {
        QTest::addColumn<bool>("twoLines");
        QTest::newRow("one line") << false;
        QTest::newRow("two lines") << true;
    }

    void gridHeaderHeight()
    {
        QFETCH(bool, twoLines);
        // One cell with "|" is enough to raise the whole title row, even though its neighbour
        // "Name" has a single line.
        const TGridPrintSource s =
            GridPrintSource({{QString(), 100, Qt::AlignLeft}, {QString(), 100, Qt::AlignRight}},
                            {{QStringLiteral("Name"), twoLines ? QStringLiteral("Oben|Unten") : QStringLiteral("Zahl")},
                             {QStringLiteral("a"), QStringLiteral("1")}});
        Printed p;
        run(p, gridDocument(s));
        const int hW = lineHeight(10);
        const int r = twoLines ? 2 * hW + 50 : hW + 25;
        const DrawnPage& page = p.drawn.first();
        // The band reaches 10 units beyond the title row on both sides: from 2990 to 3000 + r +
        // 10, which is where the header's lower rule lies.
        QCOMPARE(page.fills.first().rect, QRectF(1000, 3000 - 10, kA4Long - 2000, r + 20));
        QVERIFY(page.fills.first().color == PrintBandColor());
        if (twoLines) {
            const DrawnText* top = page.find(QStringLiteral("Oben"));
            const DrawnText* bottom = page.find(QStringLiteral("Unten"));
            // Both texts must have been found before their positions are read, since find() may
            // give no pointer.
            QVERIFY(top && bottom);
            QCOMPARE(bottom->pos.y() - top->pos.y(), double(hW));
        }
    }

    void gridAlternateRowsAndCellTexts()
    {
        Printed p;
        run(p, gridDocument(overview(3)));
        const DrawnPage& page = p.drawn.first();
        // "|" cells as two lines one "W" apart; "&" printed as it is.
        const DrawnText* date = page.find(QStringLiteral("01.02.2024"));
        const DrawnText* time = page.find(QStringLiteral("10:01"));
        QVERIFY(date && time);
        QCOMPARE(time->pos.y() - date->pos.y(), double(lineHeight(10)));
        QVERIFY(page.find(QStringLiteral("Rem 1 & mehr")));

        // Rendered: the gap between two cells is the row's band: row 1 white, row 2 grey.
        const int hW = lineHeight(10);
        const int r = 2 * hW + 50;
        const int firstRow = 3000 + r + 10 + 25;
        // One pixel covers 10 page units, so the page coordinates below are divided by 10.
        const QImage img = p.pages.RenderPage(0, p.pages.Paper() / 10);
        // At 1000 + 900 = 1900 units, pixel 190, no cell text gets in the way. Sampling at half
        // the row height also keeps clear of the neighbouring bands: with hW 400, row 1 is read at
        // (3885 + 425) / 10 = 431.
        const int gapX = (1000 + 30 * 30) / 10; // between "Nr" and "Datum|Zeit"
        QCOMPARE(img.pixelColor(gapX, (firstRow + r / 2) / 10), QColor(Qt::white));
        QCOMPARE(img.pixelColor(gapX, (firstRow + r + r / 2) / 10), PrintBandColor());
        QCOMPARE(img.pixelColor(gapX, (firstRow + 2 * r + r / 2) / 10), QColor(Qt::white));
        // The header band.
        QCOMPARE(img.pixelColor(gapX, (3000 + 5) / 10), PrintBandColor());
    }

    void gridWithHeaderOnlyPrintsOnePage()
    {
        Printed p;
        run(p, gridDocument(overview(0)));
        // A source without contacts must still yield a page with header and number, not an empty
        // print.
        QCOMPARE(p.pages.PageCount(), 1);
        QCOMPARE(p.drawn[0].count(QStringLiteral("Datum")), 1);
        QCOMPARE(p.drawn[0].count(QStringLiteral("Seite 1")), 1);
    }

    void listPrintsEveryItemOnceOverTwoPages()
    {
        Printed p;
        run(p, listDocument(stations(100)));
        QCOMPARE(p.pages.Paper(), QSize(kA4Short, kA4Long));
        QCOMPARE(p.pages.PageCount(), 2);
        QList<int> all;
        QList<int> positions;
        // Two passes are safe to index, as the page count was checked to be 2 above.
        for (int i = 0; i < 2; ++i) {
            const DrawnPage& page = p.drawn[i];
            QCOMPARE(page.count(QStringLiteral("Seite %1").arg(i + 1)), 1);
            QCOMPARE(page.count(QStringLiteral("Station")), 1); // the header on both pages
            QCOMPARE(page.count(QStringLiteral("CB-Stationen")), i == 0 ? 1 : 0);
            all << numbered(page, QStringLiteral("Funker "));
            // The first column counts the items; their own caption is not printed.
            QCOMPARE(page.count(QStringLiteral("X")), 0);
            for (const DrawnText& t : page.texts) {
                bool number = false;
                const int n = t.text.toInt(&number);
                // Channel cells are numbers too ("9") but start at 1000 + 28 * 150 = 5200 or
                // further right. The limit of 1840 keeps the first column alone.
                if (number && t.pos.x() < 1000 + 28 * 30)
                    positions << n;
            }
        }
        QList<int> expected;
        for (int k = 1; k <= 100; ++k)
            expected << k;
        QCOMPARE(all, expected);
        QCOMPARE(positions, expected);
        // More than 40 of the 100 items must be on the first page, so the break comes from a full
        // page and not too early.
        QVERIFY(numbered(p.drawn[0], QStringLiteral("Funker ")).size() > 40);
    }

    void listShortensTextsAtTheRightMargin()
    {
        Printed p;
        run(p, listDocument(stations(4, 400)));
        const QFontMetrics fm(PrintFont(10));
        // The text starts 128 units inside the fourth column, at 6728, which leaves 13272 units up
        // to the right margin at 20000.
        const int cellLeft = 1000 + 28 * (30 + 120 + 50) + 128;
        int shortened = 0;
        for (const DrawnText& t : p.drawn[0].texts) {
            if (!t.text.startsWith(QStringLiteral("Am langen Weg")))
                continue;
            QVERIFY(t.text.endsWith(QStringLiteral("...")));
            QVERIFY(cellLeft + fm.horizontalAdvance(t.text) <= kA4Short - 1000);
            ++shortened;
        }
        // The loop skips texts that do not match, so without this count it would pass even if no
        // address had been printed.
        QCOMPARE(shortened, 4);
        // The shortening ends even where nothing fits.
        QCOMPARE(FitWithEllipsis(fm, QStringLiteral("abc"), 100, 90), QString());
        // A text that has room comes back unchanged, without dots. Above, the start at 100 already
        // lies past the end at 90 and the result is empty.
        QCOMPARE(FitWithEllipsis(fm, QStringLiteral("abc"), 0, 100000), QStringLiteral("abc"));
    }

    void listRowsAlternateAndEmptyListPrintsHeader()
    {
        Printed p;
        run(p, listDocument(stations(3)));
        const int h = lineHeight(10);
        const int r = h + 28;
        const int firstRow = 3000 + r + 10 + 28;
        const QList<DrawnFill>& fills = p.drawn[0].fills;
        // Finds the fill whose top is exactly y. Without one it returns an invalid colour, which
        // equals neither white nor the band's grey, so a missing or shifted row fails the
        // comparison.
        auto fillAt = [&](int y) {
            for (const DrawnFill& f : fills)
                if (f.rect.top() == y)
                    return f.color;
            return QColor();
        };
        QCOMPARE(fillAt(firstRow), QColor(Qt::white));
        QCOMPARE(fillAt(firstRow + r), PrintBandColor());
        QCOMPARE(fillAt(firstRow + 2 * r), QColor(Qt::white));

        Printed empty;
        // The empty list takes the same path as the empty grid: title and header on one page.
        run(empty, listDocument(stations(0)));
        QCOMPARE(empty.pages.PageCount(), 1);
        QCOMPARE(empty.drawn[0].count(QStringLiteral("Adresse")), 1);
        QCOMPARE(empty.drawn[0].count(QStringLiteral("CB-Stationen")), 1);
    }

    void listTextBlockMovesTheTableDown()
    {
        TPrintDocument d = listDocument(stations(2));
        d.hasLines = true;
        d.lines = {QStringLiteral("Zeile & eins"), QStringLiteral("Zeile zwei")};
        Printed p;
        run(p, d);
        const int h = lineHeight(10);
        const DrawnPage& page = p.drawn[0];
        QVERIFY(page.find(QStringLiteral("Zeile & eins")));
        // The table starts below the two lines and a gap of one more line height. With h at 400
        // that is 3200 + 1200 = 4400 instead of the usual 3000, and the header's fill begins 10
        // above it.
        const int y0 = 3200 + 2 * h + h;
        QCOMPARE(page.fills.first().rect.top(), double(y0 - 10));
    }

    void textFormRulesGapsAndWrappedLines()
    {
        TPrintDocument d;
        d.form = TPrintDocument::Text;
        d.title = QStringLiteral("Verbindung (QSO)");
        d.orientation = QPageLayout::Landscape; // the text form is always portrait
        d.drawPagesCount = true;                // and never numbered
        // The empty line makes a gap of s, "-" draws the rule, and the entry with a line break
        // checks that what follows is moved down by both lines.
        d.lines = {QString(),
                   QStringLiteral("Gegenstation"),
                   QStringLiteral("-"),
                   QStringLiteral("Bemerkung:"),
                   QStringLiteral("erste Zeile\nzweite Zeile"),
                   QStringLiteral("danach")};
        Printed p;
        run(p, d);
        QCOMPARE(p.pages.PageCount(), 1);
        QCOMPARE(p.pages.Paper(), QSize(kA4Short, kA4Long));
        const DrawnPage& page = p.drawn[0];
        const int hX = lineHeight(12);
        const int s = hX + 10;
        QVERIFY(page.find(QStringLiteral("Verbindung (QSO)")));
        for (const QString& t : page.allTexts())
            QVERIFY2(!t.startsWith(QStringLiteral("Seite")), qPrintable(t));
        // Gap of s, the heading, then the rule s/2 below the heading's bottom.
        const int headingTop = 4000 + s;
        // With hX at 500, s is 510: the heading starts at 4510 and the rule lies at 4510 + 500 +
        // 255 = 5265.
        const int ruleY = headingTop + hX + s / 2;
        QVERIFY(page.lines.contains(QLineF(2000, ruleY, kA4Short - 1000, ruleY)));
        // A line with a break takes two lines; the next one follows at once.
        const DrawnText* first = page.find(QStringLiteral("erste Zeile"));
        const DrawnText* second = page.find(QStringLiteral("zweite Zeile"));
        const DrawnText* after = page.find(QStringLiteral("danach"));
        const DrawnText* heading = page.find(QStringLiteral("Gegenstation"));
        QVERIFY(first && second && after && heading);
        QCOMPARE(second->pos.y() - first->pos.y(), double(hX));
        QCOMPARE(after->pos.y() - second->pos.y(), double(hX));
        // Between the two lie the heading's own line, the rule's space of s and the line
        // "Bemerkung:". With hX at 500 that makes 1510.
        QCOMPARE(first->pos.y() - heading->pos.y(), double(hX + s + hX));
    }
};

// The test class is declared in a .cpp file, so its moc code has to be included here, after the
// class.
QTEST_MAIN(TestPrintCompose)
#include "tst_print_compose.moc"
