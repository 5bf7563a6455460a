/*
 * Checks the snap line, a narrow strip on one edge of its parent that folds the parent down to the
 * strip's own thickness and opens it again on a click. Colours, arrows and border lines are tested
 * through the static Paint() with a hand-made state, which needs no widget. Sizes, hints, signals
 * and hover are tested on real widgets, both with a parent resized directly and with one inside a
 * layout. A collapse stores the parent's size and the next expansion restores it, so the order of
 * clicks and resizes within a test matters.
 */
#include "Pictures.h"
#include "TKVXSnapLine.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Fully opaque, so an untouched pixel of the ARGB image reads back as exactly this value.
constexpr QRgb kGround = 0xFFFF00FF; // shows what the paint function left alone

QImage Render(const TKVXSnapLine::TPaintState& s, const QSize& size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(kGround);
    QPainter p(&img);
    TKVXSnapLine::Paint(p, QRect(QPoint(0, 0), size), s);
    return img;
}

// Fields not set here keep their defaults; arrows() relies on this for HasParent, without which no
// arrow is drawn.
TKVXSnapLine::TPaintState State(TSnapLineStyle style, TKVXSnapLine::TAlign align = TKVXSnapLine::alLeft)
{
    TKVXSnapLine::TPaintState s;
    s.Colors = TSnapLinePalette::Preset(style);
    s.AlignSnap = align;
    s.Font = QFont(QStringLiteral("Arial"), 10);
    return s;
}

// Compares channel by channel and ignores alpha. A difference equal to the tolerance still passes.
bool Near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// The name has the form #rrggbb, so alpha drops out of a comparison and a failure prints readable
// values.
QString Hex(const QColor& c)
{
    return c.name();
}

// Which way the arrow of a strip points, read from the rendered pixels
// around its centre (x, y): the wide end of the triangle is its base.
QString ArrowDirection(const QImage& img, const QColor& arrow, int x, int y)
{
    // Probes three corners of a 4 x 4 square around the centre; for (4, 50) these are (2, 48), (5,
    // 48) and (2, 51). A base on the left sets both left corners, one on the right only the upper
    // right, one below only the lower left, and one above both upper corners. The case for "right"
    // has to exclude the upper right corner, or a filled square would pass as an arrow.
    const auto is = [&](int px, int py) { return img.pixelColor(px, py) == arrow; };
    if (is(x - 2, y - 2) && !is(x + 1, y - 2) && is(x - 2, y + 1))
        return QStringLiteral("right");
    if (is(x + 1, y - 2) && !is(x - 2, y - 2))
        return QStringLiteral("left");
    if (is(x - 2, y + 1) && !is(x - 2, y - 2))
        return QStringLiteral("up");
    if (is(x - 2, y - 2) && !is(x - 2, y + 1))
        return QStringLiteral("down");
    return QStringLiteral("none");
}

// A free parent of 150 x 300 with a strip along its right edge, as the
// preview's thumbnail panel.
struct FreeParent {
    QWidget panel;
    TKVXSnapLine* snap;
    FreeParent()
    {
        panel.resize(150, 300);
        // The panel owns the strip and deletes it, so the raw pointer is valid as long as this
        // struct lives.
        snap = new TKVXSnapLine(&panel);
        snap->SetAlignSnap(TKVXSnapLine::alRight);
        snap->SetSnapStyle(slModern);
        snap->SetSnappedHint(QStringLiteral("Thumbnails einblenden"));
        snap->SetUnSnappedHint(QStringLiteral("Thumbnails ausblenden"));
        panel.show();
    }
    // The centre is worked out anew for each click, because the strip moves and may change its
    // size when the panel folds.
    void click() const { QTest::mouseClick(snap, Qt::LeftButton, {}, snap->rect().center()); }
};

} // namespace

// Qt Test runs the slots in the order declared here and calls a test once for each row of its
// _data slot.
class TestSnapLine : public QObject {
    Q_OBJECT
private slots:
    void presets_data();
    void presets();
    void colourSetNotifies();
    void stripFill_data();
    void stripFill();
    void arrows_data();
    void arrows();
    void linesAndNoParent();
    void caption_data();
    void caption();
    void settersAndSizes();
    void collapseAndExpandFreeParent();
    void edgeSize();
    void handResizedParentExpands();
    void layoutGivesNeighbourTheRoom();
    void hover();
};

// The nine numbers stand in the order start, end, hover start, hover end, arrow, arrow hover,
// caption background, line and font. The list in presets() must keep the same order, as the two
// are compared by position.
void TestSnapLine::presets_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<unsigned>>("colors");
    QTest::newRow("standard") << int(slStandard) << QList<unsigned>{15987183, 13485502, 15196894, 10918030, 5921370,
                                                                    0,        15987183, 10918030, 0};
    QTest::newRow("windows7") << int(slWindows7) << QList<unsigned>{16578028, 15388085, 16378325, 14925471, 5978398,
                                                                    0,        16578028, 12758687, 5978398};
    QTest::newRow("flat") << int(slFlat) << QList<unsigned>{16116191, 16116191, 15981760, 15981760, 5978398,
                                                            0,        16578028, 12758687, 5978398};
    QTest::newRow("flat blue") << int(slFlatBlue) << QList<unsigned>{16246477, 16246477, 15652534, 15652534, 10969878,
                                                                     0,        16578028, 11579053, 10969878};
    QTest::newRow("modern") << int(slModern) << QList<unsigned>{15790320, 15790320, 14342874, 14342874, 2236962,
                                                                2236962,  15790320, 14342874, 2236962};
}

// Sets the style on the strip and reads the colours from its own colour set, so the way from one
// to the other is covered too.
void TestSnapLine::presets()
{
    QFETCH(int, style);
    QFETCH(QList<unsigned>, colors);
    TKVXSnapLine snap;
    snap.SetSnapStyle(TSnapLineStyle(style));
    QCOMPARE(int(snap.SnapStyle()), style);
    const TSnapLineColors* c = snap.SnapColors();
    QCOMPARE(int(c->Style()), style);
    const QList<QColor> got{c->StartColor(),       c->EndColor(),   c->HoverStartColor(),
                            c->HoverEndColor(),    c->ArrowColor(), c->ArrowHoverColor(),
                            c->CaptionBackColor(), c->LineColor(),  c->FontColor()};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(Hex(got[i]), Hex(TColor(colors[i])));
}

void TestSnapLine::colourSetNotifies()
{
    TSnapLineColors colors;
    QCOMPARE(int(colors.Style()), int(slStandard));
    QCOMPARE(colors.ArrowColor(), QColor(Qt::black));
    // A new colour set names slStandard as its style but still holds black here; the preset's
    // colours arrive with SetStyle().
    QCOMPARE(colors.StartColor(), QColor(Qt::black));
    QSignalSpy spy(&colors, &TSnapLineColors::OnChangeColors);
    colors.SetStyle(slFlatBlue);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(colors.LineColor(), TColor(11579053));
    colors.SetArrowColor(Qt::red);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(colors.ArrowColor(), QColor(Qt::red));

    // A strip repaints in a colour set on its own colour set.
    QWidget parent;
    parent.resize(100, 60);
    auto* snap = new TKVXSnapLine(&parent);
    snap->SnapColors()->SetStartColor(Qt::green);
    // With both ends green the gradient is flat, so one pixel near the upper edge, away from the
    // arrow, can be compared exactly.
    snap->SnapColors()->SetEndColor(Qt::green);
    QCOMPARE(snap->grab().toImage().pixelColor(1, 5), QColor(Qt::green));
}

// The colours are those across the thin side of the strip: columns for left and right, rows for
// top and bottom.
void TestSnapLine::stripFill_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<unsigned>("first"); // first row or column of the strip
    QTest::addColumn<unsigned>("last");  // last one
    QTest::newRow("standard left") << int(slStandard) << int(TKVXSnapLine::alLeft) << false << 15987183u << 13485502u;
    QTest::newRow("standard left hover") << int(slStandard) << int(TKVXSnapLine::alLeft) << true << 15196894u
                                         << 10918030u;
    QTest::newRow("windows7 top") << int(slWindows7) << int(TKVXSnapLine::alTop) << false << 16578028u << 15388085u;
    QTest::newRow("modern right") << int(slModern) << int(TKVXSnapLine::alRight) << false << 15790320u << 15790320u;
    QTest::newRow("modern bottom hover") << int(slModern) << int(TKVXSnapLine::alBottom) << true << 14342874u
                                         << 14342874u;
}

void TestSnapLine::stripFill()
{
    QFETCH(int, style);
    QFETCH(int, align);
    QFETCH(bool, hover);
    QFETCH(unsigned, first);
    QFETCH(unsigned, last);
    auto s = State(TSnapLineStyle(style), TKVXSnapLine::TAlign(align));
    s.Hover = hover;
    // Leaves the arrow out, which would otherwise cover the middle of the strip where the pixels
    // are taken.
    s.HasParent = false;
    const bool vertical = align == TKVXSnapLine::alLeft || align == TKVXSnapLine::alRight;
    // The paint area is larger than the strip: only SnapSize rows or columns
    // at the strip's edge are filled.
    const QImage img = Render(s, vertical ? QSize(20, 60) : QSize(60, 20));
    // 8 is the default SnapSize, which State() does not change.
    const QRect strip = TKVXSnapLine::StripRect(img.rect(), TKVXSnapLine::TAlign(align), 8);
    QCOMPARE(strip.size(), vertical ? QSize(8, 60) : QSize(60, 8));
    const QPoint a = vertical ? QPoint(strip.left(), 30) : QPoint(30, strip.top());
    const QPoint b = vertical ? QPoint(strip.right(), 30) : QPoint(30, strip.bottom());
    // The outer pixels lie half a pixel into the gradient.
    QVERIFY2(Near(img.pixelColor(a), TColor(first), 8), qPrintable(Hex(img.pixelColor(a))));
    // Half a pixel of 8 is a sixteenth of the way. In the standard hover row the widest channel
    // differs by 80 between the ends, so the outer pixel is off by about 5, within the tolerance
    // of 8.
    QVERIFY2(Near(img.pixelColor(b), TColor(last), 8), qPrintable(Hex(img.pixelColor(b))));
    // In a picture 20 pixels wide a left strip covers columns 0 to 7 and a right one 12 to 19, so
    // columns 12 and 4 lie outside. Rows work the same way for top and bottom.
    const QPoint outside = vertical ? QPoint(align == TKVXSnapLine::alLeft ? 12 : 4, 30)
                                    : QPoint(30, align == TKVXSnapLine::alTop ? 12 : 4);
    QCOMPARE(img.pixel(outside), kGround);
}

// On an open strip the arrow points away from the strip's own edge, on a folded one towards it.
// Hence each pair of rows has opposite directions.
void TestSnapLine::arrows_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("snapped");
    QTest::addColumn<QString>("direction");
    QTest::newRow("left open") << int(TKVXSnapLine::alLeft) << false << "right";
    QTest::newRow("left folded") << int(TKVXSnapLine::alLeft) << true << "left";
    QTest::newRow("right open") << int(TKVXSnapLine::alRight) << false << "left";
    QTest::newRow("right folded") << int(TKVXSnapLine::alRight) << true << "right";
    QTest::newRow("top open") << int(TKVXSnapLine::alTop) << false << "down";
    QTest::newRow("top folded") << int(TKVXSnapLine::alTop) << true << "up";
    QTest::newRow("bottom open") << int(TKVXSnapLine::alBottom) << false << "up";
    QTest::newRow("bottom folded") << int(TKVXSnapLine::alBottom) << true << "down";
}

void TestSnapLine::arrows()
{
    QFETCH(int, align);
    QFETCH(bool, snapped);
    QFETCH(QString, direction);
    auto s = State(slStandard, TKVXSnapLine::TAlign(align));
    s.IsSnapped = snapped;
    const bool vertical = align == TKVXSnapLine::alLeft || align == TKVXSnapLine::alRight;
    // An odd length of 101 puts the centre at 50, and the thickness of 8 puts it at 4.
    const QSize size = vertical ? QSize(8, 101) : QSize(101, 8);
    const QImage img = Render(s, size);
    // Centre: the middle of the strip across, half the length along.
    const QPoint centre = vertical ? QPoint(4, 50) : QPoint(50, 4);
    const QColor arrow = TColor(5921370);
    QCOMPARE(img.pixelColor(centre), arrow);
    QCOMPARE(ArrowDirection(img, arrow, centre.x(), centre.y()), direction);
    // Nothing of the arrow lies more than 4 px from the centre.
    const QPoint far = vertical ? QPoint(4, 45) : QPoint(45, 4);
    // Five pixels along the strip from the centre, the first position past the allowed four.
    QVERIFY(img.pixelColor(far) != arrow);
}

// The four border lines are switched separately. In a picture of 8 x 40 they are column 0, column
// 7, row 0 and row 39, and each half of the test also looks for a line that should be absent.
void TestSnapLine::linesAndNoParent()
{
    auto s = State(slFlatBlue);
    s.HasParent = false;
    s.ShowRightLine = true;
    s.ShowTopLine = true;
    const QImage img = Render(s, QSize(8, 40));
    const QColor line = TColor(11579053);
    QCOMPARE(img.pixelColor(7, 30), line);
    QCOMPARE(img.pixelColor(3, 0), line);
    QVERIFY(img.pixelColor(0, 30) != line);            // no left line
    QVERIFY(img.pixelColor(3, 39) != line);            // no bottom line
    // The centre would hold the arrow, but here it shows the fill. The exact comparison works
    // because start and end colour of this preset are equal.
    QCOMPARE(img.pixelColor(4, 20), TColor(16246477)); // no arrow without a parent

    // The same state is used again with the opposite pair of lines, so the first pair has to be
    // switched off.
    s.ShowRightLine = s.ShowTopLine = false;
    s.ShowLeftLine = s.ShowBottomLine = true;
    const QImage other = Render(s, QSize(8, 40));
    QCOMPARE(other.pixelColor(0, 30), line);
    QCOMPARE(other.pixelColor(3, 39), line);
    QVERIFY(other.pixelColor(7, 30) != line);
}

void TestSnapLine::caption_data()
{
    QTest::addColumn<int>("align");
    QTest::newRow("left") << int(TKVXSnapLine::alLeft);
    QTest::newRow("right") << int(TKVXSnapLine::alRight);
    QTest::newRow("top") << int(TKVXSnapLine::alTop);
    QTest::newRow("bottom") << int(TKVXSnapLine::alBottom);
}

// A shown caption adds a band beside the strip, as wide as the font's line height plus 4. With a
// line height of 16 the widget grows from 8 to 28 pixels across, while its long side stays at the
// parent's 300.
void TestSnapLine::caption()
{
    QFETCH(int, align);
    QWidget parent;
    parent.resize(300, 300);
    auto* snap = new TKVXSnapLine(&parent);
    snap->SetAlignSnap(TKVXSnapLine::TAlign(align));
    snap->SetSnapStyle(slFlatBlue);
    snap->SetCaption(QStringLiteral("Seiten & Bilder"));
    const int xHeight = QFontMetrics(snap->font()).height();
    const bool vertical = align == TKVXSnapLine::alLeft || align == TKVXSnapLine::alRight;
    QCOMPARE(vertical ? snap->width() : snap->height(), 8);
    snap->SetShowCaption(true);
    QCOMPARE(snap->Thickness(), 8 + xHeight + 4);
    QCOMPARE(vertical ? snap->width() : snap->height(), 8 + xHeight + 4);
    QCOMPARE(vertical ? snap->height() : snap->width(), 300);
    // The strip sits on its edge of the parent.
    const QRect g = snap->geometry();
    switch (align) {
    case TKVXSnapLine::alLeft:
    case TKVXSnapLine::alTop:
        QCOMPARE(g.topLeft(), QPoint(0, 0));
        break;
    case TKVXSnapLine::alRight:
        QCOMPARE(g.right(), 299);
        break;
    default:
        QCOMPARE(g.bottom(), 299);
    }

    const QImage img = snap->grab().toImage();
    const QRect strip = TKVXSnapLine::StripRect(img.rect(), TKVXSnapLine::TAlign(align), 8);
    // What remains is the caption band, whichever side of the strip it lies on.
    QRegion area = QRegion(img.rect()) - strip;
    int back = 0, text = 0;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // The comparison yields 0 or 1, so both sums count pixels. The background must
                // match exactly, whereas the text may differ by 40 per channel because its edges
                // are smoothed.
                back += c == TColor(16578028);
                text += Near(c, TColor(10969878), 40);
            }
        }
    }
    QVERIFY(back > 0);
    QVERIFY2(text > 20, "the caption is drawn in FontColor");
    // The text lies around the middle of the long side.
    const int length = vertical ? img.height() : img.width();
    // The band starts behind the strip (at 8) for left and top, and at 0 for right and bottom,
    // where the strip takes the outer edge.
    const QPoint mid = vertical ? QPoint((align == TKVXSnapLine::alLeft ? 8 : 0) + (xHeight + 4) / 2, length / 2)
                                : QPoint(length / 2, (align == TKVXSnapLine::alTop ? 8 : 0) + (xHeight + 4) / 2);
    // Five pixels from the end of the long side the band must be empty, which would fail if the
    // text started there instead of in the middle.
    const QPoint end = vertical ? QPoint(mid.x(), 5) : QPoint(5, mid.y());
    QCOMPARE(img.pixelColor(end), TColor(16578028));
    // Collapsing keeps the height of "X" beside the strip.
    parent.show();
    snap->Click();
    // The 4 pixels of padding are dropped when folded: with a line height of 16 the parent shrinks
    // to 24, not 28.
    QCOMPARE(vertical ? parent.width() : parent.height(), 8 + xHeight);
}

// Covers the defaults of a strip without a parent, the limits of its setters and how it attaches
// to the edges of a parent.
void TestSnapLine::settersAndSizes()
{
    TKVXSnapLine free;
    QCOMPARE(free.size(), QSize(8, 100));
    QCOMPARE(free.font().family(), QStringLiteral("Arial"));
    QCOMPARE(free.SnappedHint(), QStringLiteral("Ausklappen"));
    QCOMPARE(free.UnSnappedHint(), QStringLiteral("Einklappen"));
    // The hint is not yet a tool tip; it becomes one when the strip is shown, as the end of this
    // test checks.
    QVERIFY(free.toolTip().isEmpty());
    QCOMPARE(free.ParentSize(), 100);
    free.SetSnapSize(4);
    // Sizes below 6 are raised to 6.
    QCOMPARE(free.SnapSize(), 6);
    QCOMPARE(free.width(), 6);
    free.SetSnapSize(12);
    QCOMPARE(free.width(), 12);
    // Without a parent a click does nothing.
    QSignalSpy changes(&free, &TKVXSnapLine::OnChange);
    free.Click();
    QCOMPARE(changes.count(), 0);
    QVERIFY(!free.IsSnapped());

    QWidget parent;
    parent.resize(200, 120);
    parent.show();
    auto* snap = new TKVXSnapLine(&parent);
    snap->SetAlignSnap(TKVXSnapLine::alBottom);
    // 120 - 8 = 112, the top of a strip on the lower edge.
    QCOMPARE(snap->geometry(), QRect(0, 112, 200, 8));
    // Only the four edges are usable. alClient and alNone leave the strip on the left edge.
    snap->SetAlignSnap(TKVXSnapLine::alClient);
    QCOMPARE(int(snap->AlignSnap()), int(TKVXSnapLine::alLeft));
    QCOMPARE(snap->geometry(), QRect(0, 0, 8, 120));
    snap->SetAlignSnap(TKVXSnapLine::alNone);
    QCOMPARE(int(snap->AlignSnap()), int(TKVXSnapLine::alLeft));
    // The strip follows its parent's size.
    parent.resize(200, 150);
    QCOMPARE(snap->geometry(), QRect(0, 0, 8, 150));
    // Shown, it counts as expanded with its expanded hint.
    snap->show();
    QCOMPARE(snap->toolTip(), QStringLiteral("Einklappen"));
}

// One full cycle by mouse, with hint, arrow, geometry and remembered size checked in both states.
void TestSnapLine::collapseAndExpandFreeParent()
{
    FreeParent f;
    QCOMPARE(f.snap->toolTip(), QStringLiteral("Thumbnails ausblenden"));
    QCOMPARE(f.snap->geometry(), QRect(142, 0, 8, 300));
    const QColor arrow = TColor(2236962);
    QImage img = f.snap->grab().toImage();
    QCOMPARE(ArrowDirection(img, arrow, 4, 150), QStringLiteral("left"));

    QStringList order;
    connect(f.snap, &TKVXSnapLine::OnClick, f.snap, [&] { order << QStringLiteral("click"); });
    // Recording the width inside the handler shows that the parent already has its new size when
    // OnChange arrives, and that OnClick comes earlier.
    connect(f.snap, &TKVXSnapLine::OnChange, f.snap,
            [&] { order << QStringLiteral("change %1").arg(f.panel.width()); });
    f.click();
    QCOMPARE(order, (QStringList{"click", "change 8"}));
    QVERIFY(f.snap->IsSnapped());
    QCOMPARE(f.panel.width(), 8);
    // The size from before the collapse is kept, which is what the next click restores.
    QCOMPARE(f.snap->ParentSize(), 150);
    // The parent is now exactly as wide as the strip, so a strip on the right edge starts at 0.
    QCOMPARE(f.snap->geometry(), QRect(0, 0, 8, 300));
    QCOMPARE(f.snap->toolTip(), QStringLiteral("Thumbnails einblenden"));
    img = f.snap->grab().toImage();
    QCOMPARE(ArrowDirection(img, arrow, 4, 150), QStringLiteral("right"));

    f.click();
    QCOMPARE(order.last(), QStringLiteral("change 150"));
    QVERIFY(!f.snap->IsSnapped());
    QCOMPARE(f.panel.width(), 150);
    QCOMPARE(f.snap->toolTip(), QStringLiteral("Thumbnails ausblenden"));

    // A press that ends outside the strip is no click.
    QTest::mousePress(f.snap, Qt::LeftButton, {}, QPoint(4, 10));
    // The strip is 8 pixels wide, so x = 40 lies outside although the press was inside.
    QTest::mouseRelease(f.snap, Qt::LeftButton, {}, QPoint(40, 10));
    QCOMPARE(f.panel.width(), 150);
    // The right mouse button does not click either.
    QTest::mouseClick(f.snap, Qt::RightButton, {}, QPoint(4, 10));
    QCOMPARE(f.panel.width(), 150);
}

// EdgeSize is the part of the parent that stays visible beside the folded strip: 20 + 8 = 28.
void TestSnapLine::edgeSize()
{
    FreeParent f;
    f.snap->SetEdgeSize(20);
    f.click();
    QCOMPARE(f.panel.width(), 28);
    f.click();
    QCOMPARE(f.panel.width(), 150);
    // An edge larger than the room beside the strip is given up at the next collapse.
    f.snap->SetEdgeSize(200);
    // Beside the strip there are 150 - 8 = 142 pixels, less than the 200 asked for. The edge is
    // reset to 0 and the panel folds down to the bare strip.
    f.click();
    QVERIFY(f.snap->IsSnapped());
    QCOMPARE(f.snap->EdgeSize(), 0);
    QCOMPARE(f.panel.width(), 8);
    f.click();
    QCOMPARE(f.panel.width(), 150);
}

void TestSnapLine::handResizedParentExpands()
{
    FreeParent f;
    f.click();
    f.click();
    QCOMPARE(f.panel.width(), 150);
    // Resized while open, so the next collapse has to store 90 in place of the earlier 150.
    f.panel.resize(90, 300);
    f.click();
    QCOMPARE(f.snap->ParentSize(), 90); // overwritten at each collapse
    f.click();
    QCOMPARE(f.panel.width(), 90);
    // Made as small as the collapsed strip by hand: a click expands it.
    f.panel.resize(6, 300);
    // The strip still counts as open, but at 6 pixels the panel is no wider than the strip and
    // there is nothing to fold. The click therefore restores the stored 90 and does not overwrite
    // it with 6.
    f.click();
    QVERIFY(!f.snap->IsSnapped());
    QCOMPARE(f.panel.width(), 90);
}

void TestSnapLine::layoutGivesNeighbourTheRoom()
{
    // A panel of fixed width with its strip in its own layout, beside a
    // stretching neighbour (the library panel of the main window).
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* neighbour = new QWidget(&window);
    row->addWidget(neighbour, 1);
    auto* panel = new QWidget(&window);
    // A fixed width sets minimum and maximum alike. Folding has to loosen both, or the layout
    // would hold the panel at 420.
    panel->setFixedWidth(420);
    auto* inner = new QHBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* snap = new TKVXSnapLine(panel);
    inner->addWidget(snap);
    auto* content = new QWidget(panel);
    content->setMinimumWidth(1);
    inner->addWidget(content, 1);
    row->addWidget(panel);
    window.resize(1000, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The neighbour takes the rest of the window: 1000 - 420 = 580 when open and 1000 - 8 = 992
    // when folded.
    QCOMPARE(neighbour->width(), 580);
    QCOMPARE(snap->geometry(), QRect(0, 0, 8, 400));

    QTest::mouseClick(snap, Qt::LeftButton, {}, QPoint(4, 200));
    // The layout is recalculated through the event loop, so the test waits for the width instead
    // of reading it at once.
    QTRY_COMPARE(neighbour->width(), 992);
    QCOMPARE(panel->width(), 8);
    QCOMPARE(snap->geometry(), QRect(0, 0, 8, 400));
    QTest::mouseClick(snap, Qt::LeftButton, {}, QPoint(4, 200));
    QTRY_COMPARE(neighbour->width(), 580);
    QCOMPARE(panel->width(), 420);
    // Reading the minimum shows that the limit itself is back and not just the current width.
    QCOMPARE(panel->minimumWidth(), 420);

    // A panel without a fixed width gets its limits back.
    panel->setMinimumWidth(100);
    panel->setMaximumWidth(600);
    QTest::mouseClick(snap, Qt::LeftButton, {}, QPoint(4, 200));
    // Must be folded before the next click, since that click is meant to restore the two limits
    // and not to fold.
    QTRY_COMPARE(panel->width(), 8);
    QTest::mouseClick(snap, Qt::LeftButton, {}, QPoint(4, 200));
    QCOMPARE(panel->minimumWidth(), 100);
    QCOMPARE(panel->maximumWidth(), 600);
}

// Watches one pixel of the fill at (1, 10) and, with a height of 80, the arrow's centre at (4,
// 40). Both change on entering and return on leaving.
void TestSnapLine::hover()
{
    QWidget parent;
    parent.resize(100, 80);
    auto* snap = new TKVXSnapLine(&parent);
    snap->SetSnapStyle(slFlat);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The flat preset has equal gradient ends in both states, so the pixel can be compared
    // exactly.
    QCOMPARE(snap->grab().toImage().pixelColor(1, 10), TColor(16116191));

    // The event is built by hand, so the result does not depend on the real pointer.
    QEnterEvent enter(QPointF(4, 10), QPointF(4, 10), snap->mapToGlobal(QPointF(4, 10)));
    QApplication::sendEvent(snap, &enter);
    QImage img = snap->grab().toImage();
    QCOMPARE(img.pixelColor(1, 10), TColor(15981760));
    QCOMPARE(img.pixelColor(4, 40), QColor(Qt::black)); // ArrowHoverColor
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(snap, &leave);
    img = snap->grab().toImage();
    QCOMPARE(img.pixelColor(1, 10), TColor(16116191));
    QCOMPARE(img.pixelColor(4, 40), TColor(5978398));

    // With the effect switched off, the same enter event must leave the normal fill in place.
    snap->SetHoverEffect(false);
    QApplication::sendEvent(snap, &enter);
    QCOMPARE(snap->grab().toImage().pixelColor(1, 10), TColor(16116191));
}

QTEST_MAIN(TestSnapLine)
#include "tst_ctl_snapline.moc"
