/*
 * Tests a string grid widget by setting up a small grid, rendering it into an image or sending it
 * input, and comparing pixels, column widths, texts and signal counts with fixed expectations.
 * GridFixture holds a shown window with the grid and a line edit. Nearly all tests build a fixture
 * of their own, so no grid state passes from one test to the next. The usual path is to fill cells
 * and set the current row, then take shot(), which paints the grid at once, and read pixels at
 * places worked out from cellRect(). Cells and rows are addressed as (column, row), and in the
 * fixture's grid row 0 and column 0 are the fixed ones.
 */
#include "TKVXDsgStringGrid.h"

#include "Pictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Row object that counts live instances through a shared counter: construction adds one,
// destruction takes one off. A count back at 0 proves that the grid has destroyed the objects it
// was given.
struct Tracked : TGridRowObject {
    // The counter is only borrowed, so it has to outlive the object, whose destructor still writes
    // to it.
    explicit Tracked(int* counter)
        : alive(counter)
    {
        ++*alive;
    }
    ~Tracked() override { --*alive; }
    int* alive;
};

// Turns a TColor number into a QRgb, the type that QImage::pixel() returns, so that the two can be
// compared directly.
QRgb rgb(unsigned tcolor)
{
    return TColor(tcolor).rgb();
}

} // namespace

// A window with the grid and an edit that can take the focus away from it.
class GridFixture {
public:
    // Builds 4 columns and 6 rows (0 to 5). Tests change single settings afterwards and rely on
    // the rest staying as set here.
    GridFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        layout->addWidget(edit);
        // Wide enough for all the columns: with a grid line of 1 pixel after each they take 31 + 3
        // * 101 = 334 of 420 pixels. Tests that sample cells in rows 1 to 5 also need those rows
        // in view without scrolling.
        window.resize(420, 260);
        QFont f(QStringLiteral("Roboto"));
        // A pixel size, unlike a point size, does not change with the screen's DPI, so text
        // positions and widths stay put.
        f.setPixelSize(13);
        grid->setFont(f);
        grid->setColCount(4);
        grid->setRowCount(6);
        grid->setColWidths(0, 30);
        grid->setColWidths(1, 100);
        grid->setColWidths(2, 100);
        grid->setColWidths(3, 100);
        // The colour numbers expected by the tests hold under this style.
        grid->setListViewStyle(TDSGStyle::dsWindows10);
        grid->setDrawMods(true);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in the active window, and focusGrid() waits for
        // exactly that.
        QApplication::setActiveWindow(&window);
    }
    // Moves the focus to the grid or, for false, to the edit, so that the grid really loses it.
    // The cast gives both branches of the conditional a common type, as neither widget pointer
    // converts to the other.
    void focusGrid(bool on)
    {
        (on ? static_cast<QWidget*>(grid) : edit)->setFocus();
        // Focus changes may arrive through the event loop, so this keeps processing events until
        // the state matches or the time limit is reached.
        QTRY_COMPARE(grid->isFocused(), on);
    }
    // The grid's viewport as the screen shows it.
    QImage shot() const { return grid->viewport()->grab().toImage(); }
    // Sample point for a cell's background: halfway down, but three quarters across, clear of the
    // centre and of short left-aligned text. In a cell 100 wide it lies 75 pixels from the left
    // edge.
    QPoint middle(int col, int row) const
    {
        const QRect r = grid->cellRect(col, row);
        return QPoint(r.left() + r.width() * 3 / 4, r.top() + r.height() / 2);
    }

    // Declared before the child widgets and held by value. The layout makes grid and edit children
    // of this window, so its destructor deletes them and the fixture needs none of its own.
    QWidget window;
    TKVXDsgStringGrid* grid = new TKVXDsgStringGrid;
    QLineEdit* edit = new QLineEdit;
};

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table for the slot of the same name without that ending, which then runs once per table row.
class TestStringGrid : public QObject {
    Q_OBJECT
private slots:
    void rowColours_data();
    void rowColours();
    void twoLineHeaderCell();
    void checkBoxColumn_data();
    void checkBoxColumn();
    void strikeAndBlankCells();
    void drawCellSignalFollowsOwnDrawing();
    void fitColumnWidths_data();
    void fitColumnWidths();
    void blockRowsFitLikeWrittenRows_data();
    void blockRowsFitLikeWrittenRows();
    void blockRowsBehaveAsRows();
    void deleteRow();
    void insertRowKeepsData();
    void singleRowIsNotFixed();
    void rowHint();
    void colAlign_data();
    void colAlign();
    void largeGridPaintsVisibleRowsOnly();
    void keyboardNavigation();
    void columnResizeAndScroll();
};

void TestStringGrid::rowColours_data()
{
    QTest::addColumn<bool>("drawMods");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<unsigned>("expected");
    // With alternate rows on, odd rows are tinted and even ones are white. The current row is 4 in
    // these cases, so the selection does not touch the sampled cell.
    QTest::newRow("first data row tinted") << true << true << 4 << 2 << 1 << 16578028u;
    QTest::newRow("second data row white") << true << true << 4 << 2 << 2 << 16777215u;
    QTest::newRow("third data row tinted") << true << true << 4 << 2 << 3 << 16578028u;
    // Row 3 would be tinted if it were not current, so this also shows that the selection colour
    // wins over the tint.
    QTest::newRow("selected with focus") << true << true << 3 << 2 << 3 << 16246476u;
    QTest::newRow("selected without focus") << true << false << 3 << 2 << 3 << 14803425u;
    // Same selected row, but the fixed column keeps the colour of the header cell.
    QTest::newRow("selected row, fixed column") << true << true << 3 << 0 << 3 << 15790320u;
    QTest::newRow("no alternate rows") << false << true << 4 << 2 << 1 << 16777215u;
    QTest::newRow("header cell") << true << true << 4 << 2 << 0 << 15790320u;
}

void TestStringGrid::rowColours()
{
    QFETCH(bool, drawMods);
    QFETCH(bool, focus);
    QFETCH(int, current);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(unsigned, expected);
    GridFixture f;
    f.grid->setDrawMods(drawMods);
    // The row is set before the focus, and the image is taken only after both, since the selection
    // colour depends on the two together.
    f.grid->setRow(current);
    f.focusGrid(focus);
    const QImage img = f.shot();
    // Comparing names gives readable colours in a failure message.
    QCOMPARE(QColor(img.pixel(f.middle(col, row))).name(), TColor(expected).name());
    // The row colour fills the cell up to its edges; the gap after it is a grid line.
    const QRect r = f.grid->cellRect(col, row);
    // Fixed cells are left out because their frame line runs inside the cell, in its last pixel
    // column, as twoLineHeaderCell() checks.
    if (row > 0 && col > 0) {
        QCOMPARE(img.pixel(r.left(), r.top()), rgb(expected));
        QCOMPARE(img.pixel(r.left() + r.width() - 1, r.top() + r.height() - 1), rgb(expected));
        // QRect starts at left(), so left() + width() is the first pixel past the cell, where the
        // grid line is.
        QCOMPARE(QColor(img.pixel(r.left() + r.width(), r.top() + 5)), f.grid->gridLineColor());
    }
}

void TestStringGrid::twoLineHeaderCell()
{
    GridFixture f;
    // Makes room for two text lines below each other.
    f.grid->setDefaultRowHeight(40);
    f.grid->setCells(1, 0, QStringLiteral("Datum|Zeit"));
    const QImage img = f.shot();
    const QRect r = f.grid->cellRect(1, 0);

    // What the cell must show: "Datum" at the text top, "Zeit" one "W" height lower.
    QImage expected(r.size(), QImage::Format_RGB32);
    expected.fill(TColor(15790320));
    {
        QPainter p(&expected);
        p.setFont(f.grid->font());
        p.setPen(Qt::black);
        const int wh = QFontMetrics(f.grid->font()).height();
        // Text inset: 2 pixels left and right, 1 at the top, 2 at the bottom. A cell of 100 by 40
        // gives a text rectangle of 96 by 37 at (2, 1).
        const QRect text(2, 1, r.width() - 4, r.height() - 3);
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Datum"));
        // Only the top edge moves down by one font height; the bottom edge stays where it was.
        p.drawText(text.adjusted(0, wh, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Zeit"));
    }
    // The inside of the cell (the frame's right column excluded) matches.
    const QImage actual = img.copy(r);
    // The last pixel column is skipped because the frame's right line lies there; it is checked
    // separately below.
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width() - 1; ++x)
            QVERIFY2(actual.pixel(x, y) == expected.pixel(x, y),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    // Header frame: right line at right - 1 and bottom line just below the cell.
    const QRgb line = rgb(13948116);
    QCOMPARE(img.pixel(r.left() + r.width() - 1, r.top() + 5), line);
    QCOMPARE(img.pixel(r.left() + 5, r.top() + r.height()), line);
}

void TestStringGrid::checkBoxColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cross");
    QTest::newRow("text marks") << QStringLiteral("x") << true;
    // A cell of blanks counts as unchecked, just like an empty one.
    QTest::newRow("blanks do not") << QStringLiteral("   ") << false;
    QTest::newRow("empty does not") << QString() << false;
}

void TestStringGrid::checkBoxColumn()
{
    QFETCH(QString, text);
    QFETCH(bool, cross);
    GridFixture f;
    f.grid->SetCheckCols({2});
    f.grid->setCells(2, 2, text);
    // Keeps the selection away from row 2, where the box is sampled.
    f.grid->setRow(4);
    const QImage img = f.shot();
    const QRect r = f.grid->cellRect(2, 2);
    // The box is a square 6 pixels lower than the cell, centred both ways. For a cell 100 wide and
    // 24 high, s is 18, left is 50 - 9 = 41 and top is 12 - 9 = 3, which leaves 3 pixels free
    // above and below.
    const int s = r.height() - 6;
    const int left = r.left() + r.width() / 2 - s / 2;
    const int top = r.top() + r.height() / 2 - s / 2;
    QCOMPARE(img.pixel(left, top + s / 2), qRgb(81, 81, 81));
    QCOMPARE(img.pixel(left + s - 1, top + s / 2), qRgb(81, 81, 81));
    QCOMPARE(img.pixel(left + s / 2, top), qRgb(81, 81, 81));
    // First pixel inside the border: the fill colour, which shows that the border is one pixel
    // thick.
    QCOMPARE(img.pixel(left + 1, top + 1), qRgb(248, 248, 248));
    const QRgb green = qRgb(11, 163, 101);
    const QRgb centre = img.pixel(left + s / 2, top + s / 2);
    // Lies on the diagonal from the top left corner, so together with the centre it tells a cross
    // from a mere dot.
    const QRgb nearCorner = img.pixel(left + 4, top + 4);
    // Comparing two bools covers both directions: the mark must be there for text and must be
    // absent without it.
    QCOMPARE(centre == green, cross);
    QCOMPARE(nearCorner == green, cross);
    if (!cross)
        QCOMPARE(centre, qRgb(248, 248, 248));
}

void TestStringGrid::strikeAndBlankCells()
{
    GridFixture f;
    // Without alternate rows row 1 has a white background, which the comparisons with white below
    // need.
    f.grid->setDrawMods(false);
    // Text in column 3 marks its whole row as struck: row 1 gets such a text, row 2 does not.
    f.grid->SetStrikeCol(3);
    f.grid->setCells(3, 1, QStringLiteral("gelöscht"));
    f.grid->setCells(1, 1, QStringLiteral("Hallo"));
    f.grid->setCells(2, 1, QStringLiteral("   "));
    f.grid->setCells(1, 2, QStringLiteral("Hallo"));
    // Moves the selection colour away from rows 1 and 2.
    f.grid->setRow(5);
    const QImage img = f.shot();
    const int wh = QFontMetrics(f.grid->font()).height();
    // Struck text: a line in the text colour through the whole text rectangle.
    const QRect r1 = f.grid->cellRect(1, 1);
    // Text starts 1 pixel below the cell's top, and the line runs half a font height further down.
    const int y = r1.top() + 1 + wh / 2;
    QCOMPARE(img.pixel(r1.left() + 2, y), qRgb(0, 0, 0));
    // Last pixel of the text rectangle, at 97 in a cell 100 wide. The short text ends well before
    // it, so black here can only come from the line.
    QCOMPARE(img.pixel(r1.left() + r1.width() - 3, y), qRgb(0, 0, 0));
    // The same text in a row without strike mark has no line at its right end.
    const QRect r2 = f.grid->cellRect(1, 2);
    QCOMPARE(img.pixel(r2.left() + r2.width() - 3, r2.top() + 1 + wh / 2), qRgb(255, 255, 255));
    // A cell of blanks draws neither text nor strike line.
    const QRect blank = f.grid->cellRect(2, 1);
    // This cell is in the struck row 1, so a line drawn regardless of the text would show up here.
    const QImage cell = img.copy(blank);
    for (int yy = 0; yy < cell.height(); ++yy)
        for (int x = 0; x < cell.width(); ++x)
            QCOMPARE(cell.pixel(x, yy), qRgb(255, 255, 255));
}

void TestStringGrid::drawCellSignalFollowsOwnDrawing()
{
    GridFixture f;
    QList<QPoint> drawn;
    // The slot paints over the whole cell. Red survives in the image only if the signal comes
    // after the grid's own drawing of that cell.
    connect(f.grid, &TKVXDsgStringGrid::drawCell, f.grid,
            [&](QPainter& p, int col, int row, const QRect& rect, TGridDrawState state) {
                // On failure this leaves the lambda before the cell is noted, so the loop below
                // would miss it as well.
                QVERIFY(!(state & TGridDrawFlag::Fixed));
                drawn << QPoint(col, row);
                p.fillRect(rect, Qt::red);
            });
    f.grid->setRow(2);
    // The paint happens inside this call, so the list is complete when it returns.
    const QImage img = f.shot();
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 4; ++col) {
            const bool fixed = row == 0 || col == 0;
            // Fixed cells must neither emit the signal nor turn red; data cells must do both, in
            // the selected row 2 too.
            QCOMPARE(drawn.contains(QPoint(col, row)), !fixed);
            QCOMPARE(img.pixel(f.middle(col, row)) == qRgb(255, 0, 0), !fixed);
        }
}

void TestStringGrid::fitColumnWidths_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("wide");    // the widest text of column 1
    QTest::addColumn<QString>("measure"); // what the width comes from ("" = replacement)
    // With splitting, each part around the bar is measured on its own without its outer blanks,
    // and the wider one decides.
    QTest::newRow("split: wider second line")
        << true << QStringLiteral("  Datum|Zeit und mehr  ") << QStringLiteral("Zeit und mehr");
    QTest::newRow("split: wider first line")
        << true << QStringLiteral("Kanal und Frequenz|40") << QStringLiteral("Kanal und Frequenz");
    QTest::newRow("no split: whole text") << false << QStringLiteral("Datum|Zeit") << QStringLiteral("Datum|Zeit");
    // 120 wide letters go far past 400 pixels. The column then takes the second argument of
    // FitColumnWidths(), 250, and not the limit of 400.
    QTest::newRow("over 400 takes the replacement") << true << QString(120, QLatin1Char('W')) << QString();
}

void TestStringGrid::fitColumnWidths()
{
    QFETCH(bool, split);
    QFETCH(QString, wide);
    QFETCH(QString, measure);
    GridFixture f;
    f.grid->setCells(1, 0, QStringLiteral("Nr"));
    f.grid->setCells(1, 3, wide);
    // A text that would widen column 3 if the fit did not pass over hidden columns, which have the
    // width -1.
    f.grid->setCells(3, 2, QString(120, QLatin1Char('W')));
    f.grid->setColWidths(3, -1);
    f.grid->FitColumnWidths(split, 250);
    const QFontMetrics fm(f.grid->font());
    if (measure.isEmpty()) {
        QCOMPARE(f.grid->colWidths(1), 250);
    } else {
        // Measured without kerning, so a pixel or two may differ from the shaped width.
        const int expected = fm.horizontalAdvance(measure) + 12;
        QVERIFY2(qAbs(f.grid->colWidths(1) - expected) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(f.grid->colWidths(1)).arg(expected)));
    }
    QCOMPARE(f.grid->colWidths(2), 10); // empty column
    QCOMPARE(f.grid->colWidths(3), -1); // hidden stays hidden
}

// Rows filled from a block are measured from their UTF-8 bytes; they must fit
// to the same widths as the same texts written cell by cell.
void TestStringGrid::blockRowsFitLikeWrittenRows_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("plain") << QByteArray("Tabasco 12|Klaus");
    QTest::newRow("umlauts and blanks") << QByteArray("  K\xC3\xB6ln |\xC3\x96sterreich\t");
    // The literal is split after \x9F because the following e is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    QTest::newRow("wide blank at the edges") << QByteArray("\xC2\xA0Gie\xC3\x9F"
                                                           "en|x\xE3\x80\x80");
    QTest::newRow("bars") << QByteArray("a|bbbbbbbbbb|c");
    QTest::newRow("bar only") << QByteArray(" | ");
    QTest::newRow("blank only") << QByteArray("   ");
    QTest::newRow("CJK") << QByteArray("\xE6\x97\xA5\xE6\x9C\xAC|x");
    // This character takes four bytes in UTF-8 and two QChars in a QString, so measuring by single
    // units would go wrong on either side.
    QTest::newRow("outside the BMP") << QByteArray("Funk \xF0\x9F\x93\xBB|x");
    // Malformed UTF-8: a lead byte without its continuation, a sequence cut short, and a byte that
    // UTF-8 does not use. The block has to treat them just as QString::fromUtf8() does.
    QTest::newRow("broken bytes") << QByteArray("ab\xC3(|\xE2\x82|\xFF");
    QTest::newRow("noncharacter") << QByteArray("x\xEF\xBF\xBFy");
}

void TestStringGrid::blockRowsFitLikeWrittenRows()
{
    QFETCH(QByteArray, utf8);
    // A long list is measured in two halves at once: the case in its last row.
    for (const int rows : {1, 9000})
        for (const bool split : {true, false}) {
            GridFixture written;
            GridFixture filled;
            RowBlock block(4);
            // Adds rows - 1 empty rows in front of the case. Four endCell() calls make one row of
            // a four-column block, even when nothing was appended.
            for (int r = 1; r < rows; ++r) {
                for (int c = 0; c < 4; ++c)
                    block.endCell();
            }
            // One more than the block's rows, for the title row. The case ends up in row 9000 of
            // the long grid, but in row 1 of the written one.
            filled.grid->setRowCount(rows + 1);
            for (int c = 0; c < 4; ++c) {
                // Column 1 the case, column 2 the case after a plain text, column 3 hidden.
                const QByteArray text = c == 1 ? utf8 : c == 2 ? QByteArray("Nr. 1|") + utf8 : QByteArray();
                block.append(text.constData(), text.size());
                block.endCell();
                written.grid->setCells(c, 1, QString::fromUtf8(text));
            }
            filled.grid->setRowBlock(1, std::move(block));
            for (GridFixture* f : {&written, &filled}) {
                f->grid->setColWidths(3, -1);
                f->grid->FitColumnWidths(split, 250);
            }
            for (int c = 0; c < 4; ++c) {
                // The texts must agree too, so that equal widths cannot come from two different
                // decodings.
                QCOMPARE(filled.grid->cells(c, rows), written.grid->cells(c, 1));
                QCOMPARE(filled.grid->colWidths(c), written.grid->colWidths(c));
            }
        }
}

void TestStringGrid::blockRowsBehaveAsRows()
{
    GridFixture f;
    f.grid->setRowCount(5);
    RowBlock block(4);
    // The grid has data rows 1 to 4, which take block rows 0 to 3. Block row 4 finds no place, and
    // the row count is not raised for it.
    for (int r = 0; r < 5; ++r) { // one row more than the grid has room for
        for (int c = 0; c < 4; ++c) {
            const QByteArray text = QByteArray::number(r) + QByteArray("/") + QByteArray::number(c) + "\xC3\xBC";
            block.append(text.constData(), text.size());
            block.endCell();
        }
    }
    f.grid->setCells(1, 0, QStringLiteral("Titel"));
    f.grid->setRowBlock(1, std::move(block));
    QCOMPARE(f.grid->cells(1, 0), QStringLiteral("Titel"));
    // Grid row 1 shows block row 0, so the first number in a text is one less than its grid row.
    QCOMPARE(f.grid->cells(2, 1), QStringLiteral("0/2ü"));
    QCOMPARE(f.grid->cells(3, 4), QStringLiteral("3/3ü"));

    // Writing a cell touches that row only; rows move with insertions and deletions.
    f.grid->setCells(2, 2, QStringLiteral("neu"));
    QCOMPARE(f.grid->cells(1, 2), QStringLiteral("1/1ü"));
    QCOMPARE(f.grid->cells(2, 2), QStringLiteral("neu"));
    QCOMPARE(f.grid->cells(2, 3), QStringLiteral("2/2ü"));
    // Row 2 becomes empty; "neu" moves to row 3 and block row 2 from grid row 3 to 4.
    f.grid->InsertRow(2);
    QCOMPARE(f.grid->cells(1, 2), QString());
    QCOMPARE(f.grid->cells(2, 3), QStringLiteral("neu"));
    QCOMPARE(f.grid->cells(1, 4), QStringLiteral("2/1ü"));
    // Removes the row that held block row 0. The inserted empty row is now row 1, "neu" is in row
    // 2 and block row 2 in row 3.
    f.grid->DeleteRow(1);
    QCOMPARE(f.grid->cells(1, 1), QString());
    QCOMPARE(f.grid->cells(2, 2), QStringLiteral("neu"));
    QCOMPARE(f.grid->cells(1, 3), QStringLiteral("2/1ü"));

    // Fewer columns cut the block's cells off for good.
    f.grid->setColCount(2);
    f.grid->setColCount(4);
    QCOMPARE(f.grid->cells(1, 3), QStringLiteral("2/1ü"));
    QCOMPARE(f.grid->cells(2, 3), QString());

    // Taking the block back empties the rows that still read from it, such as row 3. The title and
    // the row written with setCells() stay.
    RowBlock back = f.grid->takeRowBlock();
    QCOMPARE(back.rowCount(), 0);
    QCOMPARE(f.grid->cells(1, 3), QString());
    QCOMPARE(f.grid->cells(1, 0), QStringLiteral("Titel"));
    QCOMPARE(f.grid->cells(1, 2), QStringLiteral("1/1ü")); // a written row keeps its texts
}

void TestStringGrid::deleteRow()
{
    GridFixture f;
    int alive = 0;
    // Only one data row is left. Deleting it clears its texts and destroys its object but keeps
    // the row, so the count stays at 2.
    f.grid->setRowCount(2);
    f.grid->setCells(1, 1, QStringLiteral("DL1ABC"));
    f.grid->setObjects(0, 1, std::make_unique<Tracked>(&alive));
    f.grid->DeleteRow(1);
    QCOMPARE(f.grid->rowCount(), 2);
    QCOMPARE(f.grid->cells(1, 1), QString());
    QVERIFY(!f.grid->objects(0, 1));
    QCOMPARE(alive, 0);

    f.grid->setRowCount(4);
    for (int r = 1; r < 4; ++r) {
        f.grid->setCells(1, r, QString::number(r));
        f.grid->setObjects(0, r, std::make_unique<Tracked>(&alive));
    }
    f.grid->setRow(3);
    // Row 3 moves up to 2 with its text and object, and one of the three objects is destroyed.
    f.grid->DeleteRow(2);
    QCOMPARE(f.grid->rowCount(), 3);
    QCOMPARE(f.grid->cells(1, 2), QStringLiteral("3"));
    QCOMPARE(alive, 2);
    QCOMPARE(f.grid->row(), 2); // the old current row no longer exists
    // Shrinking the grid also destroys the objects of the rows that drop out.
    f.grid->setRowCount(1);
    QCOMPARE(alive, 0);
}

void TestStringGrid::insertRowKeepsData()
{
    GridFixture f;
    f.grid->setRowCount(4);
    for (int r = 1; r < 4; ++r)
        f.grid->setCells(1, r, QString::number(r));
    f.grid->setRow(1);
    f.grid->InsertRow(0); // among the fixed rows: goes to the first data row
    QCOMPARE(f.grid->rowCount(), 5);
    QCOMPARE(f.grid->cells(1, 1), QString());
    QCOMPARE(f.grid->cells(1, 2), QStringLiteral("1"));
    // The current row stays at index 1, which is now the new empty row; it does not follow the
    // text "1" to row 2.
    QCOMPARE(f.grid->row(), 1);
    // Before this call rows 1 to 4 hold "", "1", "2" and "3". Only rows from 3 on move down.
    f.grid->InsertRow(3);
    QCOMPARE(f.grid->cells(1, 3), QString());
    QCOMPARE(f.grid->cells(1, 4), QStringLiteral("2"));
    QCOMPARE(f.grid->cells(1, 2), QStringLiteral("1"));
    QCOMPARE(f.grid->cells(1, 5), QStringLiteral("3"));
}

void TestStringGrid::singleRowIsNotFixed()
{
    GridFixture f;
    f.grid->setRow(3);
    // A single row cannot be a fixed one, so the fixed rows drop to 0 and the current row goes
    // from 3 to 0.
    f.grid->setRowCount(1);
    QCOMPARE(f.grid->fixedRows(), 0);
    QCOMPARE(f.grid->row(), 0);
    f.focusGrid(true);
    const QImage img = f.shot();
    // Row 0 is now painted as a selected data row, while its cell in the fixed column keeps the
    // fixed colour.
    QCOMPARE(img.pixel(f.middle(2, 0)), rgb(16246476));
    QCOMPARE(img.pixel(f.middle(0, 0)), rgb(15790320));
    f.grid->setFixedRows(1); // not possible with one row
    QCOMPARE(f.grid->fixedRows(), 0);
    f.grid->setRowCount(3);
    f.grid->setFixedRows(1);
    // Row 0 has become fixed and cannot stay current, so the current row moves to the first data
    // row.
    QCOMPARE(f.grid->row(), 1);
}

void TestStringGrid::rowHint()
{
    GridFixture f;
    f.grid->setCells(1, 0, QStringLiteral("Datum|Zeit"));
    f.grid->setCells(2, 0, QStringLiteral("Kanal|Frequenz"));
    f.grid->setCells(3, 0, QStringLiteral("Bemerkung"));
    f.grid->setCells(0, 2, QStringLiteral("2"));
    f.grid->setCells(1, 2, QStringLiteral("01.05.2024|12:30"));
    f.grid->setCells(2, 2, QStringLiteral("9|27,065"));
    // One line per column with title and text, bars turned into slashes. Column 0 is left out for
    // want of a title, column 3 for want of a text.
    QCOMPARE(f.grid->RowHint(2), QStringLiteral("Datum/Zeit: 01.05.2024/12:30\nKanal/Frequenz: 9/27,065\n"));
    QCOMPARE(f.grid->RowHint(0), QString());
    QCOMPARE(f.grid->RowHint(3), QString());
}

void TestStringGrid::colAlign_data()
{
    QTest::addColumn<QList<int>>("right");
    QTest::addColumn<QList<int>>("center");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("expected");
    QTest::newRow("right") << QList<int>{0, 2} << QList<int>{3} << 2 << int(Qt::AlignRight);
    QTest::newRow("centre") << QList<int>{0} << QList<int>{3} << 3 << int(Qt::AlignHCenter);
    // The right-aligned list takes precedence when a column is in both.
    QTest::newRow("both lists: right") << QList<int>{3} << QList<int>{3} << 3 << int(Qt::AlignRight);
    QTest::newRow("neither") << QList<int>{0} << QList<int>{3} << 1 << int(Qt::AlignLeft);
    QTest::newRow("empty lists") << QList<int>{} << QList<int>{} << 1 << int(Qt::AlignLeft);
    QTest::newRow("missing column") << QList<int>{9} << QList<int>{} << 9 << int(Qt::AlignRight);
}

void TestStringGrid::colAlign()
{
    QFETCH(QList<int>, right);
    QFETCH(QList<int>, center);
    QFETCH(int, col);
    QFETCH(int, expected);
    // Alignment is looked up from the two lists alone, so no window or painting is needed.
    TKVXDsgStringGrid grid;
    grid.SetAlignColsRight(right);
    grid.SetAlignColsCenter(center);
    QCOMPARE(int(grid.GetColAlign(col)), expected);
}

void TestStringGrid::largeGridPaintsVisibleRowsOnly()
{
    GridFixture f;
    f.grid->setColCount(10);
    // Brackets the million setCells() calls as one update; EndUpdate() must come before the grid
    // is scrolled and painted.
    f.grid->BeginUpdate();
    f.grid->setRowCount(100001);
    for (int r = 1; r <= 100000; ++r)
        for (int c = 0; c < 10; ++c)
            f.grid->setCells(c, r, QString::number(r));
    f.grid->EndUpdate();
    f.grid->setRow(100000);
    QCOMPARE(f.grid->row(), 100000);
    // Making a row current also scrolls it into view, so the first visible row is close to the
    // end.
    QVERIFY(f.grid->topRow() > 99980);
    QVERIFY(!f.grid->cellRect(1, 100000).isEmpty());
    // A row scrolled out of view has an empty rectangle.
    QVERIFY(f.grid->cellRect(1, 5).isEmpty());
    int drawn = 0;
    // Connected only after filling and scrolling, so that just the paint in shot() is meant to be
    // counted.
    connect(f.grid, &TKVXDsgStringGrid::drawCell, f.grid, [&](QPainter&, int, int row, const QRect&, TGridDrawState) {
        QVERIFY(row >= f.grid->topRow());
        ++drawn;
    });
    f.shot();
    QVERIFY(drawn > 0);
    // Of the 10 columns 9 are not fixed; two extra rows allow for partly visible ones.
    QVERIFY(drawn <= (f.grid->visibleRowCount() + 2) * 9);
}

void TestStringGrid::keyboardNavigation()
{
    GridFixture f;
    f.focusGrid(true);
    // The spies start while row 1 is current, before the first key.
    QSignalSpy rows(f.grid, &TKVXDsgStringGrid::currentRowChanged);
    QSignalSpy keys(f.grid, &TKVXDsgStringGrid::keyDown);
    QTest::keyClick(f.grid, Qt::Key_Down);
    QCOMPARE(f.grid->row(), 2);
    QTest::keyClick(f.grid, Qt::Key_End);
    QCOMPARE(f.grid->row(), 5);
    QTest::keyClick(f.grid, Qt::Key_Down);
    QCOMPARE(f.grid->row(), 5);
    QTest::keyClick(f.grid, Qt::Key_Home);
    QCOMPARE(f.grid->row(), 1);
    // Down to 2, End to 5 and Home to 1. The second Down at the last row changes nothing and emits
    // no signal.
    QCOMPARE(rows.count(), 3);
    QTest::keyClick(f.grid, Qt::Key_Return);
    // Each key press is reported, including the Down that could not move.
    QCOMPARE(keys.count(), 5);
    QCOMPARE(keys.last().at(0).toInt(), int(Qt::Key_Return));
    QSignalSpy dbl(f.grid, &TKVXDsgStringGrid::dblClick);
    // Mouse events go to the viewport, whose coordinates cellRect() uses, whereas keys go to the
    // grid itself.
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.middle(2, 3));
    QCOMPARE(f.grid->row(), 3);
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.middle(2, 3));
    QCOMPARE(dbl.count(), 1);
}

void TestStringGrid::columnResizeAndScroll()
{
    GridFixture f;
    QSignalSpy resized(f.grid, &TKVXDsgStringGrid::columnResized);
    const QRect r = f.grid->cellRect(1, 0);
    // Column 1 is 100 wide, so this is the grid line just after it, the place where a drag changes
    // its width.
    const QPoint edge(r.left() + 100, r.top() + 10);
    QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(f.grid->viewport(), edge + QPoint(40, 0));
    QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    // Dragged 40 pixels to the right: 100 + 40.
    QCOMPARE(f.grid->colWidths(1), 140);
    QVERIFY(!resized.isEmpty());
    QCOMPARE(f.grid->row(), 1); // a press in the title row does not select

    // Scrolled sideways, the fixed column stays in place and covers what passes under it.
    f.grid->setColWidths(3, 600);
    f.grid->horizontalScrollBar()->setValue(50);
    QCOMPARE(f.grid->cellRect(0, 1).left(), 0);
    // The fixed column with its line takes 31 pixels, so column 1 starts at -19 and runs beneath
    // it.
    QCOMPARE(f.grid->cellRect(1, 1).left(), 31 - 50);
    const QImage img = f.shot();
    // Pixel 10 lies within both column 0 and the scrolled column 1; the fixed colour must win.
    QCOMPARE(img.pixel(10, f.grid->cellRect(0, 1).top() + 10), rgb(15790320));
}

QTEST_MAIN(TestStringGrid)
#include "tst_ctl_stringgrid.moc"
