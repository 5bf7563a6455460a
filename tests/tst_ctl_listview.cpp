/*
 * Checks the list view's painting, hints, sorting and searching, and the CSV export of its rows.
 * Painting is tested twice: PaintHeader and PaintRow draw straight into images with hand-picked
 * colours, while ListViewFixture shows a real widget whose grabbed pixels are compared. RowHint
 * and CompareTexts are called directly with tables of inputs. The export tests replace the message
 * boxes with ScriptedMessages and the program that opens files with a callback, so answers and
 * openers must be set before ExportListViewToCSV runs. The opener is shared state outside the test
 * object, so tests that set one reset it at their end.
 */
#include "TKVXDsgListView.h"

#include "KVXCsvExport.h"
#include "Messages.h"
#include "Pictures.h"
#include "PlainText.h"
#include "TKVXLinkLabel.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

QRgb rgb(unsigned tcolor)
{
    return TColor(tcolor).rgb();
}

// Colours that differ from each other, so every pixel tells where it came from.
void distinctColours(TListViewColors& c)
{
    // Both colours of each header pair are equal, which makes the gradients flat: a pixel can be
    // compared exactly, and its colour tells which pair painted it.
    c.setHeaderColor1(QColor(250, 0, 0));
    c.setHeaderColor2(QColor(250, 0, 0));
    c.setHeaderColor3(QColor(0, 0, 250));
    c.setHeaderColor4(QColor(0, 0, 250));
    c.setLineColor(QColor(0, 200, 0));
    c.setBarColors(QColor(255, 255, 255));
    c.setModsColors(QColor(236, 245, 252));
    c.setBarSelected(QColor(225, 225, 225));
    c.setBarFocused(QColor(204, 230, 247));
}

// The widths 30, 80 and 50 put the column starts at x = 0, 30 and 110 and the last column's final
// pixel at x = 159. In a 200 px wide image, 40 px remain beyond the columns.
const QList<TListViewColumn> kColumns = {
    {0, 30, Qt::AlignLeft, QString()},
    {1, 80, Qt::AlignLeft, QStringLiteral("Station")},
    {2, 50, Qt::AlignRight, QStringLiteral("Kanal")},
};

// Columns of the dark pixels in a rectangle (text).
QList<int> inkColumns(const QImage& img, const QRect& r)
{
    // The result is ascending and holds each column once, so first() and last() are the text's
    // left and right edges; it is empty without ink, which callers check before using them.
    // value() is the largest of red, green and blue, so the header's blue (0, 0, 250) does not
    // count as dark, although its qGray() is only 39.
    QList<int> xs;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (QColor(img.pixel(x, y)).value() < 110) {
                xs << x;
                break;
            }
    return xs;
}

} // namespace

// A window with the list view and an edit that can take the focus away.
class ListViewFixture {
public:
    ListViewFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        layout->addWidget(edit);
        window.resize(300, 260);
        list->setListViewStyle(TDSGStyle::dsWindows10);
        list->setColumn(0, QString(), 30);
        list->setColumn(1, QStringLiteral("Station"), 120);
        list->setColumn(2, QStringLiteral("Kanal"), 50, Qt::AlignHCenter);
        list->setColumn(3, QString(), 60);
        // Row i holds the caption "c<i>" and the texts "S<i>", 7 * i and an empty one; row 4, for
        // example, has "S4" and "28". The hint and search tests rely on these values.
        for (int i = 0; i < 5; ++i)
            list->AddItem(QStringLiteral("c%1").arg(i),
                          {QStringLiteral("S%1").arg(i), QString::number(i * 7), QString()});
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void focusList(bool on)
    {
        (on ? static_cast<QWidget*>(list) : edit)->setFocus();
        // Waits for the focus event to be handled, because the colour of the selected row depends
        // on it.
        QTRY_COMPARE(list->isFocused(), on);
    }
    QImage shot() const { return list->viewport()->grab().toImage(); }
    QRect rowRect(int i) const { return list->visualItemRect(list->item(i)); }
    // A point in the Station column, right of its text, away from grid lines.
    QPoint background(int i) const
    {
        const QRect r = rowRect(i);
        // The first column is 30 px wide and Station covers x = 30 to 149, so x = 130 lies behind
        // a short text such as "S1" and before the grid line.
        return QPoint(30 + 100, r.top() + r.height() / 2);
    }

    // The window owns list and edit through its layout and deletes them with itself.
    QWidget window;
    TKVXDsgListView* list = new TKVXDsgListView;
    QLineEdit* edit = new QLineEdit;
};

class TestListView : public QObject {
    Q_OBJECT
private slots:
    void headerGradientAndFrame();
    void headerWithoutFrameAndFixedCols();
    void rowColours_data();
    void rowColours();
    void rowNumbersRightAligned();
    void fixedFirstColumnAndCheckedText();
    void boldSelection();
    void rowHint_data();
    void rowHint();
    void hintFollowsTheMouse();
    void compareTexts_data();
    void compareTexts();
    void columnSortOrders();
    void findSubItem();
    void csvFileBytes_data();
    void csvFileBytes();
    void csvWindows1252RefusesWhatItCannotHold();
    void csvWithoutProgramToOpenIt();
    void csvWriteFailureShowsTheReason();
};

void TestListView::headerGradientAndFrame()
{
    TListViewColors colors;
    distinctColours(colors);
    TListViewLook look;
    // look keeps a pointer, not a copy: colors must outlive it, and the setStyle() call further
    // down takes effect in the next PaintHeader without touching look.
    look.colors = &colors;
    QImage img(200, 24, QImage::Format_RGB32);
    // Black is not among the header colours, so an area that PaintHeader leaves out would show up
    // in the comparisons.
    img.fill(Qt::black);
    QPainter p(&img);
    TKVXDsgListView::PaintHeader(p, img.rect(), look, kColumns);
    p.end();
    const QRgb line = qRgb(0, 200, 0);
    // Upper third (8 px) in the first pair, the rest in the second pair.
    QCOMPARE(img.pixel(15, 4), qRgb(250, 0, 0));
    QCOMPARE(img.pixel(15, 7), qRgb(250, 0, 0));
    QCOMPARE(img.pixel(15, 8), qRgb(0, 0, 250));
    QCOMPARE(img.pixel(15, 22), qRgb(0, 0, 250));
    // Frame: top and bottom line, the left edge of every column, the right edge of the last.
    QCOMPARE(img.pixel(15, 0), line);
    QCOMPARE(img.pixel(15, 23), line);
    QCOMPARE(img.pixel(0, 12), line);
    QCOMPARE(img.pixel(30, 12), line);
    QCOMPARE(img.pixel(110, 12), line);
    // The last line is drawn inside its column, at 30 + 80 + 50 - 1 = 159, while the others stand
    // on the first pixel of their column. Hence x = 29 below still has the fill colour.
    QCOMPARE(img.pixel(159, 12), line);
    QCOMPARE(img.pixel(29, 12), qRgb(0, 0, 250));
    // The vertical lines stop above the bottom line's row: bottom - 1 exclusive.
    QCOMPARE(img.pixel(30, 22), line);
    // Beyond the last column the header is filled, without lines.
    QCOMPARE(img.pixel(180, 4), qRgb(250, 0, 0));
    QCOMPARE(img.pixel(180, 0), qRgb(250, 0, 0));
    QCOMPARE(img.pixel(180, 20), qRgb(0, 0, 250));
    // The right-aligned title ends 5 px before its column's end; "Station" starts 5 px in.
    const QList<int> kanal = inkColumns(img, QRect(111, 3, 48, 18));
    // The rectangle covers x = 111 to 158 and y = 3 to 20, which is inside the frame lines. The
    // column ends before x = 160, so 5 px of space put the last ink at 154 at most; the lower
    // bound leaves room for the blank edge of a glyph.
    QVERIFY(!kanal.isEmpty());
    QVERIFY(kanal.last() <= 154 && kanal.last() >= 150);
    const QList<int> station = inkColumns(img, QRect(31, 3, 78, 18));
    QVERIFY(!station.isEmpty());
    QVERIFY(station.first() >= 35 && station.first() <= 37);

    // A real gradient runs downwards from colour 1 to colour 2.
    colors.setStyle(TDSGStyle::dsStandard);
    // With 30 rows the upper third ends at y = 9. Rows 1 and 8 therefore lie in the first gradient
    // and rows 11 and 27 in the second, and neither comparison crosses the split.
    QImage grad(200, 30, QImage::Format_RGB32);
    QPainter g(&grad);
    TKVXDsgListView::PaintHeader(g, grad.rect(), look, kColumns);
    g.end();
    QVERIFY(qGray(grad.pixel(60, 1)) > qGray(grad.pixel(60, 8)));   // 15526888 to 14868442
    QVERIFY(qGray(grad.pixel(60, 11)) > qGray(grad.pixel(60, 27))); // 14473170 to 13946310
}

void TestListView::headerWithoutFrameAndFixedCols()
{
    TListViewColors colors;
    distinctColours(colors);
    TListViewLook look;
    look.colors = &colors;
    // Without the frame the top line and the outermost left line go, but the lines between
    // columns, the bottom line and the right edge of the last column stay.
    look.headerFrame = false;
    QImage img(200, 24, QImage::Format_RGB32);
    QPainter p(&img);
    TKVXDsgListView::PaintHeader(p, img.rect(), look, kColumns);
    p.end();
    const QRgb line = qRgb(0, 200, 0);
    QCOMPARE(img.pixel(15, 0), qRgb(250, 0, 0)); // no top line
    QCOMPARE(img.pixel(0, 12), qRgb(0, 0, 250)); // no line left of the first column
    QCOMPARE(img.pixel(30, 12), line);
    QCOMPARE(img.pixel(15, 23), line);
    QCOMPARE(img.pixel(159, 12), line);

    // With FixedCols the second column's left line moves one pixel left.
    look.headerFrame = true;
    look.fixedCols = true;
    // An image takes one active painter at a time, so the first had to end before this one could
    // start. It paints over the earlier header.
    QPainter f(&img);
    TKVXDsgListView::PaintHeader(f, img.rect(), look, kColumns);
    f.end();
    QCOMPARE(img.pixel(29, 12), line);
    // This pixel held a line after the first pass, so the fill colour here also shows that the
    // second pass repainted the background.
    QCOMPARE(img.pixel(30, 12), qRgb(0, 0, 250));
}

void TestListView::rowColours_data()
{
    QTest::addColumn<bool>("focus");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("row");
    QTest::addColumn<unsigned>("expected");
    // The first three rows keep the selection on row 3, away from the measured row, to show the
    // alternating colours. The last two select the tinted row 1, so the selection colour must win
    // over the tint.
    QTest::newRow("row 0 white") << true << 3 << 0 << 16777215u;
    QTest::newRow("row 1 tinted") << true << 3 << 1 << 16578028u;
    QTest::newRow("row 2 white") << true << 3 << 2 << 16777215u;
    QTest::newRow("selected with focus") << true << 1 << 1 << 16246476u;
    QTest::newRow("selected without focus") << false << 1 << 1 << 14803425u;
}

void TestListView::rowColours()
{
    QFETCH(bool, focus);
    QFETCH(int, selected);
    QFETCH(int, row);
    QFETCH(unsigned, expected);
    ListViewFixture f;
    f.list->selectIndex(selected);
    f.focusList(focus);
    QCOMPARE(f.rowRect(row).height(), 20);
    const QImage img = f.shot();
    QCOMPARE(QColor(img.pixel(f.background(row))).name(), TColor(expected).name());
    // Grid lines: the bottom pixel row of every row and the right edge of every column.
    QCOMPARE(QColor(img.pixel(f.background(row).x(), f.rowRect(row).bottom())).name(), QColor(0xF0, 0xF0, 0xF0).name());
    // x = 29 is the last pixel of the 30 px wide first column. The same grey is expected for each
    // data row, including the selected ones, so selection and focus must not recolour the grid.
    QCOMPARE(QColor(img.pixel(29, f.background(row).y())).name(), QColor(0xF0, 0xF0, 0xF0).name());
    // The frame in BorderColor around the list.
    const QImage whole = f.list->grab().toImage();
    QCOMPARE(whole.pixel(0, whole.height() / 2), rgb(12758687));
}

void TestListView::rowNumbersRightAligned()
{
    ListViewFixture f;
    f.list->setIndexDraw(true);
    const QImage on = f.shot();
    // "1" to "5" end 6 px before the first column's end, whatever the captions are.
    for (int i = 0; i < 5; ++i) {
        const QRect r = f.rowRect(i);
        // Leaves out the row's first and last pixel rows, the last being the grid line. The space
        // of 6 px in a 30 px column puts the last ink at x = 23 at most. A caption such as "c0"
        // would start near x = 6 and fail the check for 12 below.
        const QList<int> ink = inkColumns(on, QRect(0, r.top() + 1, 30, r.height() - 2));
        QVERIFY2(!ink.isEmpty(), qPrintable(QString::number(i)));
        QVERIFY(ink.last() >= 20 && ink.last() <= 23);
        QVERIFY(ink.first() >= 12); // one digit, right-aligned
    }
    // Rows 0 and 2 have the same white background, so a difference between the two pictures can
    // come from the digits alone; row 1 would differ by its tint as well.
    QImage digit1 = on.copy(QRect(0, f.rowRect(0).top() + 1, 29, 18));
    QImage digit2 = on.copy(QRect(0, f.rowRect(2).top() + 1, 29, 18));
    QVERIFY(digit1 != digit2);
    // Without IndexDraw the caption stands 6 px in from the left.
    f.list->setIndexDraw(false);
    const QImage off = f.shot();
    const QList<int> caption = inkColumns(off, QRect(0, f.rowRect(0).top() + 1, 29, 18));
    QVERIFY(!caption.isEmpty());
    QVERIFY(caption.first() >= 6 && caption.first() <= 8);
}

void TestListView::fixedFirstColumnAndCheckedText()
{
    TListViewColors colors;
    distinctColours(colors);
    TListViewLook look;
    look.colors = &colors;
    look.fixedCols = true;
    look.checkedOn = true;
    // A fixed pixel size keeps the text large enough for the colour search below, whatever the
    // default font is.
    look.font.setPixelSize(13);
    TListViewRowState s;
    s.index = 0;
    s.checked = true;
    s.texts = {QString(), QStringLiteral("MMMM"), QStringLiteral("12")};
    QImage img(200, 20, QImage::Format_RGB32);
    QPainter p(&img);
    TKVXDsgListView::PaintRow(p, img.rect(), look, kColumns, s);
    p.end();
    // First column: the upper third (6 px) in the first header pair, then the second.
    QCOMPARE(img.pixel(10, 2), qRgb(250, 0, 0));
    // A third of 20 rows is 6 in whole numbers, so y = 2 lies in the upper part and y = 8 in the
    // lower one.
    QCOMPARE(img.pixel(10, 8), qRgb(0, 0, 250));
    // Its frame lines: y = bottom - 2 and x = width - 1.
    QCOMPARE(img.pixel(10, 18), qRgb(0, 200, 0));
    QCOMPARE(img.pixel(29, 5), qRgb(0, 200, 0));
    QCOMPARE(img.pixel(100, 10), qRgb(255, 255, 255));
    // A ticked item's text is dark red.
    bool red = false;
    for (int x = 36; x < 110 && !red; ++x)
        for (int y = 2; y < 18 && !red; ++y) {
            // A pixel counts when red clearly dominates. Black text fails on red, the white
            // background and the green lines fail on green, and light edge pixels of the glyphs
            // are passed over.
            const QColor c(img.pixel(x, y));
            red = c.red() > 100 && c.green() < 40 && c.blue() < 40;
        }
    QVERIFY(red);
    // Selected: the upper half in the first pair, the rest from colour 2 back to 1.
    s.selected = true;
    QPainter q(&img);
    TKVXDsgListView::PaintRow(q, img.rect(), look, kColumns, s);
    q.end();
    // The same pixel was blue before: selecting moves the split from row 6 to row 10, so y = 8 now
    // belongs to the first pair.
    QCOMPARE(img.pixel(10, 8), qRgb(250, 0, 0));
    QCOMPARE(img.pixel(10, 11), qRgb(250, 0, 0)); // header colour 2 at the top of the rest
}

void TestListView::boldSelection()
{
    ListViewFixture f;
    f.list->selectIndex(0);
    // Covers x = 36 to 145 within the Station column and skips the grid line at the row's bottom,
    // so that ink() counts text pixels.
    const QRect text(36, f.rowRect(0).top() + 1, 110, 18);
    const QRect other(36, f.rowRect(2).top() + 1, 110, 18);
    const QImage bold = f.shot();
    // The first shot uses the setting a new list starts with; the comparison below holds only if
    // that is bold.
    f.list->setSelBold(false);
    f.list->viewport()->update();
    const QImage plain = f.shot();
    // Bold text has more ink.
    auto ink = [](const QImage& img, const QRect& r) {
        int n = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                n += qGray(img.pixel(x, y)) < 110;
        return n;
    };
    QVERIFY(ink(bold, text) > ink(plain, text));
    QCOMPARE(bold.copy(other), plain.copy(other));
}

void TestListView::rowHint_data()
{
    QTest::addColumn<bool>("indexDraw");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("hint");
    // A column without a title contributes its bare value, with no ": " in front, as the last line
    // shows.
    QTest::newRow("first column shown") << false << "Alpha"
                                        << "Nr: 7\nStation: Alpha\nKanal: 12\nohne Titel";
    QTest::newRow("row numbers omit it") << true << "Alpha"
                                         << "Station: Alpha\nKanal: 12\nohne Titel";
    // A long value shows its first HintValueLength characters only.
    const QString cut = QString(HintValueLength, QLatin1Char('x')) + QChar(0x2026);
    // This row and the next test both sides of the limit: one character too many is cut and gets
    // an ellipsis, while exactly HintValueLength characters stay unchanged.
    QTest::newRow("long value") << true << QString(HintValueLength + 1, QLatin1Char('x'))
                                << "Station: " + cut + "\nKanal: 12\nohne Titel";
    QTest::newRow("just short enough") << true << QString(HintValueLength, QLatin1Char('x'))
                                       << "Station: " + QString(HintValueLength, QLatin1Char('x')) +
                                              "\nKanal: 12\nohne Titel";
}

void TestListView::rowHint()
{
    QFETCH(bool, indexDraw);
    QFETCH(QString, station);
    QFETCH(QString, hint);
    // Titles and texts belong together by position. With indexDraw the first pair is left out,
    // because that column then shows a row number instead of its text.
    const QStringList titles{"Nr", "Station", "Kanal", ""};
    const QStringList texts{"7", station, "12", "ohne Titel"};
    QCOMPARE(TKVXDsgListView::RowHint(titles, texts, indexDraw), hint);
}

void TestListView::hintFollowsTheMouse()
{
    ListViewFixture f;
    f.list->setIndexDraw(true);
    QTest::mouseMove(f.list->viewport(), f.background(1));
    // The fourth column has neither title nor text and adds an empty last line, hence the trailing
    // line break. The first column is missing because row numbers are on.
    QTRY_COMPARE(f.list->currentHint(), QStringLiteral("Station: S1\nKanal: 7\n"));
    // Five rows of 20 px take up 100 px, so a point 3 px above the viewport's bottom lies below
    // the last row, where the hint must disappear.
    QTest::mouseMove(f.list->viewport(), QPoint(40, f.list->viewport()->height() - 3));
    QTRY_COMPARE(f.list->currentHint(), QString());
}

void TestListView::compareTexts_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // The enum values travel through the table as int and are cast back to TSortStyle in
    // compareTexts().
    const int alpha = int(TSortStyle::sAlphaNum), num = int(TSortStyle::sNumeric), date = int(TSortStyle::sDateTime);
    QTest::newRow("alpha") << alpha << "Bravo"
                           << "alpha" << 1;
    QTest::newRow("alpha equal") << alpha << "x"
                                 << "x" << 0;
    QTest::newRow("numbers not texts") << num << "9"
                                       << "10" << -1;
    QTest::newRow("negative") << num << "-3"
                              << "2" << -1;
    QTest::newRow("leading digits") << num << "12abc"
                                    << "7" << 1;
    QTest::newRow("no digits is 0") << num << "abc"
                                    << "1" << -1;
    // Leading digits help only beside a real number: "12abc" counts as 12 against "7", but here
    // neither text is a number as a whole, so the two are expected to be equal, although "12x"
    // starts with digits.
    QTest::newRow("neither a number") << num << "abc"
                                      << "12x" << 0;
    // As plain text "02..." would sort before "31...", so this row passes only if both are read as
    // dates.
    QTest::newRow("dates") << date << "02.01.2024"
                           << "31.12.2023" << 1;
    QTest::newRow("date and time") << date << "01.01.2024 10:00"
                                   << "01.01.2024 09:30" << 1;
    QTest::newRow("no date is 0") << date << "irgendwann"
                                  << "01.01.1900" << -1;
    QTest::newRow("neither a date") << date << "x"
                                    << "y" << 0;
}

void TestListView::compareTexts()
{
    // The program compares with the German locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QFETCH(int, style);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int result = TKVXDsgListView::CompareTexts(TSortStyle(style), a, b);
    // CompareTexts may return any positive or negative number, so only its sign is compared: 5
    // becomes 1 - 0 = 1, and -3 becomes 0 - 1 = -1.
    QCOMPARE((result > 0) - (result < 0), sign);
}

void TestListView::columnSortOrders()
{
    TKVXDsgListView list;
    list.setColumn(0, QStringLiteral("Nr"), 30);
    list.setColumn(1, QStringLiteral("Kanal"), 50);
    for (const char* k : {"10", "9", "x", "40"})
        list.AddItem(QString(), {QLatin1String(k)});
    // Sub-item 0 is the text in column 1; the caption in column 0 is not a sub-item and is empty
    // here.
    auto order = [&list] {
        QStringList texts;
        for (int i = 0; i < list.itemCount(); ++i)
            texts << list.subItem(i, 0);
        return texts.join(QLatin1Char(' '));
    };
    list.setColumnSort(-1);
    QCOMPARE(order(), QStringLiteral("10 9 x 40"));
    list.setColumnSort(5); // no such column
    QCOMPARE(order(), QStringLiteral("10 9 x 40"));
    list.setSortStyle(TSortStyle::sNumeric);
    list.setColumnSort(1);
    // "x" has no digits and counts as 0, so it comes before 9.
    QCOMPARE(order(), QStringLiteral("x 9 10 40"));
    // Sorting is a single action: the column falls back to -1 afterwards, which is why the next
    // sort sets it again after changing the style.
    QCOMPARE(list.columnSort(), -1);
    list.setSortStyle(TSortStyle::sAlphaNum);
    list.setColumnSort(1);
    // Compared as text, the first character decides, so "40" comes before "9".
    QCOMPARE(order(), QStringLiteral("10 40 9 x"));
}

void TestListView::findSubItem()
{
    ListViewFixture f;
    f.list->selectIndex(0);
    QCOMPARE(f.list->FindSubItem(0, QString(), true), -1);
    // Lower-case "s3" finds "S3" in row 3. With false as the last argument the match is returned
    // but not selected, and row 0, selected above, is passed on the way and loses its selection.
    QCOMPARE(f.list->FindSubItem(0, QStringLiteral("s3"), false), 3);
    // Rows before the match lost their selection; nothing new is selected.
    QCOMPARE(f.list->selectedIndex(), -1);
    // "28" is 4 * 7 in row 4; with true the match is selected as well.
    QCOMPARE(f.list->FindSubItem(1, QStringLiteral("28"), true), 4);
    QCOMPARE(f.list->selectedIndex(), 4);
    QCOMPARE(f.list->FindSubItem(0, QStringLiteral("nirgends"), true), -1);
    TKVXDsgListView empty;
    QCOMPARE(empty.FindSubItem(0, QStringLiteral("a"), true), -1);
}

namespace {
// Two stations with umlauts and a ";" in a value, as the stations list has them.
void fillStations(TKVXDsgListView& list)
{
    // With row numbers on, the export writes "1", "2" and so on into the first column, so the
    // caption "ignored" must not appear in the file.
    list.setIndexDraw(true);
    const char* titles[] = {"", "Station", "QTH", "Aktiv"};
    for (int c = 0; c < 4; ++c)
        list.setColumn(c, QString::fromUtf8(titles[c]), 50);
    list.AddItem(QStringLiteral("ignored"),
                 {QStringLiteral("Jürgen 1"), QStringLiteral("Köln;Süd"), QStringLiteral("X")});
    list.AddItem(QString(), {QStringLiteral("Bravo"), QString(), QString()});
}
} // namespace

void TestListView::csvFileBytes_data()
{
    QTest::addColumn<bool>("windows1252");
    QTest::addColumn<QByteArray>("item");
    // The "d" of "Süd" is written as \x64 because a hex escape takes in all hex digits that
    // follow, and \xBCd would be read as one number. The "ü" is two bytes in UTF-8 (C3 BC) and one
    // in Windows-1252 (FC), which is what tells the two rows apart.
    QTest::newRow("UTF-8") << false << QByteArray("\"1\";\"J\xC3\xBCrgen 1\";\"K\xC3\xB6ln;S\xC3\xBC\x64\";\"X\"\r\n");
    QTest::newRow("Windows-1252") << true << QByteArray("\"1\";\"J\xFCrgen 1\";\"K\xF6ln;S\xFC\x64\";\"X\"\r\n");
}

void TestListView::csvFileBytes()
{
    QFETCH(bool, windows1252);
    QFETCH(QByteArray, item);
    const CsvEncoding encoding = windows1252 ? CsvEncoding::Windows1252 : CsvEncoding::Utf8;
    QTemporaryDir dir;
    ScriptedMessages messages;
    // The answer has to be ready before the export, which asks whether to open the file once it is
    // written.
    messages.answer(MsgResult::Yes);
    QStringList opened;
    SetLinkOpener([&opened](const QString& address) { opened << address; });
    TKVXDsgListView list;
    fillStations(list);
    const QString file = dir.filePath(QStringLiteral("CB-Stationen.csv"));
    // Each heading line is followed by a row with one empty value, then come the column titles and
    // the items. Every value is quoted, so the ";" in "Köln;Süd" does not split it, and lines end
    // in CR LF.
    ExportListViewToCSV(file, encoding, {QStringLiteral("CB-Stationen"), QStringLiteral("Stand: heute")}, &list);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // No byte-order mark in either code page.
    QCOMPARE(f.readAll(), QByteArray("\"CB-Stationen\"\r\n\"\"\r\n\"Stand: heute\"\r\n\"\"\r\n"
                                     "\"\";\"Station\";\"QTH\";\"Aktiv\"\r\n") +
                              item + QByteArray("\"2\";\"Bravo\";\"\";\"\"\r\n"));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].kind, MsgKind::Information);
    QCOMPARE(messages.shown[0].buttons, MsgButtons::YesNo);
    QCOMPARE(messages.shown[0].text,
             QStringLiteral("Die Daten wurden als CSV-Datei gespeichert. Soll die Datei jetzt geöffnet werden?"));
    QCOMPARE(opened, QStringList{QUrl::fromLocalFile(file).toString()});

    // "Nein" opens nothing.
    messages.answer(MsgResult::No);
    ExportListViewToCSV(file, encoding, {QStringLiteral("CB-Stationen")}, &list);
    // The count is still 1 from the first export, so answering No did not call the opener.
    QCOMPARE(opened.size(), 1);
    // The opener refers to the local list opened and must not stay set after this function
    // returns.
    SetLinkOpener(nullptr);
}

// Windows-1252 cannot hold Polish or Greek names: the export names them
// and writes nothing (an older file stays as it was).
void TestListView::csvWindows1252RefusesWhatItCannotHold()
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    TKVXDsgListView list;
    fillStations(list);
    list.AddItem(QString(), {QStringLiteral("SP9XYZ"), QStringLiteral("Łódź"), QString()});
    list.AddItem(QString(), {QStringLiteral("SV1ABC"), QStringLiteral("Αθήνα"), QString()});
    const QString file = dir.filePath(QStringLiteral("CB-Stationen.csv"));
    QFile old(file);
    // An older file with known content shows whether the export touches the target before it has
    // checked the values.
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    ExportListViewToCSV(file, CsvEncoding::Windows1252, {QStringLiteral("CB-Stationen")}, &list);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].kind, MsgKind::Error);
    // Each value that does not fit is quoted on its own line, in row order. "Jürgen 1" and
    // "Köln;Süd" are not listed, since Windows-1252 has their umlauts.
    QCOMPARE(messages.shown[0].text,
             QStringLiteral("Diese Werte lassen sich in Windows-1252 nicht schreiben:\n„Łódź“\n„Αθήνα“\n\n"
                            "Die CSV-Datei wurde nicht gespeichert. Ändern Sie den Wert, oder schalten Sie in den "
                            "Einstellungen „CSV für Windows (Windows-1252)“ aus, um die Datei in UTF-8 zu "
                            "schreiben."));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("alt"));
    // A QFile that is still open cannot be opened again, and the same object reads the new content
    // below.
    old.close();

    // In UTF-8 the same list is written whole.
    messages.answer(MsgResult::No);
    ExportListViewToCSV(file, CsvEncoding::Utf8, {QStringLiteral("CB-Stationen")}, &list);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The two rows from fillStations() come first, so this item has number 4. Its five Greek
    // letters take two bytes each.
    QVERIFY(old.readAll().endsWith("\"4\";\"SV1ABC\";\"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\";\"\"\r\n"));
}

// No program takes CSV files: the user is told so, with the file's name.
void TestListView::csvWithoutProgramToOpenIt()
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    messages.answer(MsgResult::Yes);
    // This kind of opener reports whether it succeeded; returning false stands for a system that
    // has no program for the file.
    SetCheckedLinkOpener([](const QString&) { return false; });
    TKVXDsgListView list;
    fillStations(list);
    const QString file = dir.filePath(QStringLiteral("CB-Stationen.csv"));
    ExportListViewToCSV(file, CsvEncoding::Utf8, {QStringLiteral("CB-Stationen")}, &list);
    SetLinkOpener(nullptr);
    // The first message is the question, answered with Yes; the second is the error that follows
    // the failed attempt to open the file.
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.shown[1].kind, MsgKind::Error);
    QCOMPARE(messages.shown[1].text, QStringLiteral("Es ist kein Programm eingerichtet, das die Datei „") + file +
                                         QStringLiteral("“ öffnen kann.\n\nBitte öffnen Sie die Datei selbst mit "
                                                        "einem passenden Programm."));
}

void TestListView::csvWriteFailureShowsTheReason()
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    TKVXDsgListView list;
    list.setColumn(0, QString(), 30);
    // The folder "fehlt" is never created, so the file cannot be opened for writing. No answer is
    // prepared, since the export must stop at the error and not go on to ask about opening the
    // file.
    ExportListViewToCSV(dir.filePath(QStringLiteral("fehlt/x.csv")), CsvEncoding::Utf8,
                        {QStringLiteral("CB-Stationen")}, &list);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].kind, MsgKind::Error);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("fehlt/x.csv"))));
    // Without a list there is nothing to export, and not even an empty file may be left behind.
    ExportListViewToCSV(dir.filePath(QStringLiteral("y.csv")), CsvEncoding::Utf8, {}, nullptr);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("y.csv"))));
}

QTEST_MAIN(TestListView)
#include "tst_ctl_listview.moc"
