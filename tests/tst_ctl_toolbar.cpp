/*
 * Draws a toolbar and a clock panel into images and compares single pixels with the expected
 * colours. The toolbar tests share a fixture that builds a bar of fixed size joined to a designer,
 * and a test changes a state or a design before it grabs the bar. The panel tests set date, week
 * and time parts and check the composed text, where it lands in the picture and whether the clock
 * is running. Sample points are plain pixel offsets, so they hold for a picture with one image
 * pixel per widget pixel.
 */
#include "Clock.h"
#include "Pictures.h"
#include "TKVXToolBar.h"
#include "TVistaGradPanel.h"

#include <QToolButton>
#include <QtTest>

namespace {

// The red square covers rows and columns 4 to 19 of a 24 by 24 picture; the rest is transparent. A
// sample near the icon's middle therefore hits pure red, while its edge would show the button's
// fill.
QIcon RedIcon()
{
    QImage icon(24, 24, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            icon.setPixelColor(x, y, Qt::red);
    return QIcon(QPixmap::fromImage(icon));
}

// A bar of the modern design: two buttons, a separator and a third button.
struct BarFixture {
    // The designer is declared before the bar, so it is destroyed after it. The bar holds a
    // pointer to it, and the reverse order would leave that pointer dangling while the bar is torn
    // down.
    TKVXMenuDesigner designer;
    TKVXToolBar bar;
    QAction* first;
    QAction* second;
    QAction* sep;
    QAction* third;

    explicit BarFixture(TMenuDesign design = mdMODERN)
    {
        // A size in pixels, not points, keeps the caption height independent of the screen's
        // resolution, on which the sample rows rely.
        QFont f(QStringLiteral("Roboto"));
        f.setPixelSize(13);
        bar.setFont(f);
        designer.SetMenuDesign(design);
        bar.SetMenuDesigner(&designer);
        first = bar.AddButton(RedIcon(), QStringLiteral("   Neu   "));
        second = bar.AddButton(RedIcon(), QStringLiteral("Bearbeiten"));
        sep = bar.addSeparator();
        third = bar.AddButton(RedIcon(), QStringLiteral("Löschen"));
        bar.resize(400, 44);
        bar.show();
    }
    // The rectangle is relative to the bar, so it can be used directly as image coordinates in a
    // grab of the bar. The action must belong to this bar: widgetForAction() returns null for a
    // foreign one, and the result is dereferenced.
    QRect geometry(QAction* a) const { return bar.widgetForAction(a)->geometry(); }
};

} // namespace

class TestToolBar : public QObject {
    Q_OBJECT
private slots:
    void buttonFills_data();
    void buttonFills();
    void separatorAndLines();
    void disabledButton();
    void captionFontCap();
    void designerRecolours();
    void clockText_data();
    void clockText();
    void panelDrawsClock();
    void panelTimer();
    void flatDefaultStyle();
};

// A row gives the design, the state to bring about and the colours expected inside and along the
// edge. The two "checked" states differ in whether the bar shows checked buttons: without that the
// normal fill is expected, with it the pressed one.
void TestToolBar::buttonFills_data()
{
    QTest::addColumn<int>("design");
    QTest::addColumn<QString>("state");
    QTest::addColumn<unsigned>("fill");
    QTest::addColumn<unsigned>("frame");
    QTest::newRow("modern normal") << int(mdMODERN) << "normal" << 15856113u << 15856113u;
    QTest::newRow("modern hover") << int(mdMODERN) << "hover" << 14342874u << 14342874u;
    QTest::newRow("modern pressed") << int(mdMODERN) << "pressed" << 13487565u << 13487565u;
    QTest::newRow("flat hover") << int(mdFLAT) << "hover" << 15981760u << 15981760u;
    QTest::newRow("flat pressed") << int(mdFLAT) << "pressed" << 16238993u << 16238993u;
    QTest::newRow("office checked (drawn as normal)") << int(mdOFFICE) << "checked" << 15856113u << 15856113u;
    QTest::newRow("modern checked on a bar that shows it")
        << int(mdMODERN) << "shown checked" << 13487565u << 13487565u;
}

void TestToolBar::buttonFills()
{
    QFETCH(int, design);
    QFETCH(QString, state);
    QFETCH(unsigned, fill);
    QFETCH(unsigned, frame);
    BarFixture f{TMenuDesign(design)};
    QToolButton* b = f.bar.Button(f.second);
    // The states are set directly on the button, with no mouse events, so the result does not
    // depend on where the pointer stands. WA_UnderMouse is the attribute behind underMouse().
    if (state == QLatin1String("hover"))
        b->setAttribute(Qt::WA_UnderMouse, true);
    else if (state == QLatin1String("pressed"))
        b->setDown(true);
    else if (state.endsWith(QLatin1String("checked"))) {
        // Both names end in "checked", and just "shown checked" starts with "shown". This switches
        // the display on for that row and explicitly off for the other.
        f.bar.SetShowChecked(state.startsWith(QLatin1String("shown")));
        f.second->setCheckable(true);
        f.second->setChecked(true);
    }
    const QRect r = f.geometry(f.second);
    QCOMPARE(r.height(), 44);
    const QImage img = f.bar.grab().toImage();
    // The picture is 42 high at top + 1: fills in both halves, frame along it.
    QCOMPARE(img.pixelColor(r.left() + 2, r.top() + 5), TColor(fill));
    QCOMPARE(img.pixelColor(r.right() - 2, r.top() + 38), TColor(fill));
    QCOMPARE(img.pixelColor(r.left(), r.top() + 20), TColor(frame));
    QCOMPARE(img.pixelColor(r.left() + 20, r.top() + 1), TColor(frame));
    // The picture starts at top + 1 and the icon 2 below that, so the icon's row 0 is at top + 3.
    // Adding 12 reaches its row 12, inside the red rows 4 to 19.
    QCOMPARE(img.pixelColor(r.center().x(), r.top() + 3 + 12), QColor(Qt::red)); // icon, y = 2
}

// The separator is 7 wide with a two-pixel groove in the middle: column 3 in the frame colour,
// column 4 white, columns 2 and 5 plain ground.
void TestToolBar::separatorAndLines()
{
    BarFixture f;
    const QRect s = f.geometry(f.sep);
    QCOMPARE(s.width(), 7);
    const QImage img = f.bar.grab().toImage();
    const QColor frame = TColor(13487565);
    const QColor back = TColor(15856113);
    QCOMPARE(img.pixelColor(s.left() + 3, 20), frame);
    QCOMPARE(img.pixelColor(s.left() + 4, 20), QColor(Qt::white));
    QCOMPARE(img.pixelColor(s.left() + 2, 20), back);
    QCOMPARE(img.pixelColor(s.left() + 5, 20), back);
    // These four samples fix the ends of the groove. On a bar 44 high it runs from row 3 to row
    // 40; rows 2 and 41 already show the ground.
    QCOMPARE(img.pixelColor(s.left() + 3, 3), frame);
    QCOMPARE(img.pixelColor(s.left() + 3, 2), back);
    QCOMPARE(img.pixelColor(s.left() + 3, 44 - 4), frame);
    QCOMPARE(img.pixelColor(s.left() + 3, 44 - 3), back);
    // Bottom line on, top line off; both under the buttons too.
    QCOMPARE(img.pixelColor(350, 43), frame);
    QCOMPARE(img.pixelColor(f.geometry(f.first).center().x(), 43), frame);
    QCOMPARE(img.pixelColor(350, 0), back);
    f.bar.SetShowTopLine(true);
    f.bar.SetShowBottomLine(false);
    const QImage img2 = f.bar.grab().toImage();
    QCOMPARE(img2.pixelColor(350, 0), frame);
    QCOMPARE(img2.pixelColor(350, 43), back);
}

// Disabling the action must change both parts of the button: the red icon turns grey and the
// caption takes the disabled text colour.
void TestToolBar::disabledButton()
{
    BarFixture f;
    f.first->setEnabled(false);
    const QRect r = f.geometry(f.first);
    const QImage img = f.bar.grab().toImage();
    const QColor icon = img.pixelColor(r.center().x(), r.top() + 15);
    // Pure red has no green or blue share, so the grey comes from red alone: 77 * 255 = 19635,
    // divided by 256 and cut to 76.
    QCOMPARE(icon, QColor(76, 76, 76)); // (77 * 255) / 256
    bool disabledText = false;
    const QColor textColor = TColor(9276813);
    // Smoothed letters have many shades, so one pixel of the exact text colour is enough. The
    // search starts below the icon and stops before r.bottom(), the button's last row, where the
    // bar's bottom line runs.
    for (int y = r.top() + 26; y < r.bottom(); ++y)
        for (int x = r.left(); x < r.right(); ++x)
            disabledText |= img.pixelColor(x, y) == textColor;
    QVERIFY(disabledText);
}

// Three rules for the caption font: 12 points are cut to 10, a font sized in pixels keeps its 13
// pixels, and bold is dropped. A pixel-sized font reports a point size of -1, so the cap must not
// be worked out from that value.
void TestToolBar::captionFontCap()
{
    QCOMPARE(ToolBarCaptionFont(QFont(QStringLiteral("Roboto"), 12)).pointSizeF(), 10.0);
    QFont small(QStringLiteral("Roboto"));
    small.setPixelSize(13);
    QCOMPARE(ToolBarCaptionFont(small).pixelSize(), 13);
    QFont bold(QStringLiteral("Roboto"), 9);
    bold.setBold(true);
    QVERIFY(!ToolBarCaptionFont(bold).bold());
}

// A design change in the designer must reach the attached bar without a further call, both in its
// colour set and in the drawn bottom line.
void TestToolBar::designerRecolours()
{
    BarFixture f;
    f.designer.SetMenuDesign(mdWINDOWS10);
    QCOMPARE(f.bar.MenuColors().ToolBarFrame, TColor(2829099));
    QCOMPARE(f.bar.grab().toImage().pixelColor(350, 43), TColor(2829099));
    // After detaching, the bar keeps the last colours it got. The later change to mdSAND must not
    // reach it, so the frame value stays the same.
    f.bar.SetMenuDesigner(nullptr);
    QCOMPARE(f.designer.ClientCount(), 0);
    f.designer.SetMenuDesign(mdSAND);
    QCOMPARE(f.bar.MenuColors().ToolBarFrame, TColor(2829099));
    TKVXToolBar plain;
    QCOMPARE(plain.MenuColors().ToolBarBackColor, TColor(16767935));
    QCOMPARE(plain.MenuColors().ToolBarFrame, TColor(14593642));
}

// The expected texts show how the parts join: week and time bring their own two leading spaces,
// even when they stand alone, and the date brings none. Seconds are cut, so 14:05:59 still reads
// 14:05.
void TestToolBar::clockText_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("kw");
    QTest::addColumn<bool>("time");
    QTest::addColumn<QString>("text");
    const QDateTime monday(QDate(2025, 3, 3), QTime(14, 5, 59));
    QTest::newRow("all") << monday << true << true << true
                         << QStringLiteral("Montag, 03. März 2025  (10. KW)  14:05 Uhr");
    QTest::newRow("date and time") << monday << true << false << true
                                   << QStringLiteral("Montag, 03. März 2025  14:05 Uhr");
    QTest::newRow("time only") << monday << false << false << true << QStringLiteral("  14:05 Uhr");
    // An ISO week belongs to the year of its Thursday. 1 January 2021 is a Friday, its Thursday is
    // 31 December 2020, hence week 53.
    QTest::newRow("ISO week 53 of the year before") << QDateTime(QDate(2021, 1, 1), QTime(8, 0)) << true << true
                                                    << false << QStringLiteral("Freitag, 01. Januar 2021  (53. KW)");
    // 29 December 2024 is a Sunday and so the last day of week 52; the next week starts on Monday
    // the 30th.
    QTest::newRow("Sunday in December, week 1")
        << QDateTime(QDate(2024, 12, 29), QTime(23, 59)) << false << true << false << QStringLiteral("  (52. KW)");
    QTest::newRow("none") << monday << false << false << false << QString();
}

void TestToolBar::clockText()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, date);
    QFETCH(bool, kw);
    QFETCH(bool, time);
    QFETCH(QString, text);
    QCOMPARE(TVistaGradPanel::ClockText(now, date, kw, time), text);
}

// The clock is fixed so that the text and its width are known. Equal start and end colours give a
// flat light ground, and the caption is empty, so a dark pixel can come from the clock text alone.
void TestToolBar::panelDrawsClock()
{
    SetClockOverride(QDateTime(QDate(2025, 3, 3), QTime(14, 5)));
    TVistaGradPanel panel;
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(13);
    f.setBold(true);
    panel.setFont(f);
    panel.SetCaption(QString());
    panel.SetGradStyle(TVistaGradPanel::gsDEFAULT);
    panel.SetStartColor(TColor(15790320));
    panel.SetEndColor(TColor(15790320));
    panel.resize(600, 24);
    panel.SetShowDate(true);
    panel.SetShowTime(true);
    QCOMPARE(panel.ClockText(), QStringLiteral("Montag, 03. März 2025  14:05 Uhr"));
    const QImage img = panel.grab().toImage();
    const int textWidth = QFontMetrics(f).horizontalAdvance(panel.ClockText());
    // Looks through all 24 rows of the columns x0 to x1 - 1 and stops at the first pixel with a
    // lightness below 100 of 255.
    const auto dark = [&](int x0, int x1) {
        for (int y = 0; y < 24; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.pixelColor(x, y).lightness() < 100)
                    return true;
        return false;
    };
    // The text is aligned to the right, so its start follows from its width. With a width of 200,
    // a dark pixel must lie in columns 396 to 409, and columns 0 to 394 must stay light.
    QVERIFY(dark(600 - textWidth - 4, 600 - textWidth + 10)); // "M" of Montag
    QVERIFY(dark(600 - 40, 600 - 4));                         // "Uhr"
    QVERIFY(!dark(0, 600 - textWidth - 5));                   // left of the text
    QVERIFY(!dark(600 - 3, 600));                             // right margin
    // An invalid date-time replaces the fixed Monday, which would otherwise stay set for the tests
    // that run later in the same process.
    SetClockOverride(QDateTime());
}

// The clock runs while the panel is visible and at least one part is switched on. Dropping the
// date leaves the time, so it goes on; dropping the time as well stops it. Hiding the panel stops
// it although the week is still on, and showing it starts it again.
void TestToolBar::panelTimer()
{
    TVistaGradPanel panel;
    panel.show();
    QVERIFY(!panel.ClockRunning());
    panel.SetShowDate(true);
    panel.SetShowTime(true);
    QVERIFY(panel.ClockRunning());
    panel.SetShowDate(false);
    QVERIFY(panel.ClockRunning());
    panel.SetShowTime(false);
    QVERIFY(!panel.ClockRunning());
    panel.SetShowKW(true);
    panel.hide();
    QVERIFY(!panel.ClockRunning());
    panel.show();
    QVERIFY(panel.ClockRunning());
}

// With equal start and end colours the default style must be flat from the left edge to the right,
// and the bottom line takes row 23, the last of 24.
void TestToolBar::flatDefaultStyle()
{
    TVistaGradPanel panel;
    panel.SetCaption(QString());
    panel.SetGradStyle(TVistaGradPanel::gsDEFAULT);
    panel.SetStartColor(TColor(15790320));
    panel.SetEndColor(TColor(15790320));
    panel.SetButtomLine(true);
    panel.resize(100, 24);
    const QImage img = panel.grab().toImage();
    for (int x : {0, 50, 99})
        QCOMPARE(img.pixelColor(x, 10), TColor(15790320));
    QCOMPARE(img.pixelColor(50, 23), TColor(8150603));
    // The start and end colours are still equal here, yet the left and right edges must differ:
    // this style brings a gradient of its own.
    panel.SetGradStyle(TVistaGradPanel::gsORANGE);
    const QImage orange = panel.grab().toImage();
    QVERIFY(orange.pixelColor(0, 10) != orange.pixelColor(99, 10));
    QCOMPARE(orange.pixelColor(0, 10), TColor(5806310));
}

QTEST_MAIN(TestToolBar)
#include "tst_ctl_toolbar.moc"
