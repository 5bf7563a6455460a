/*
 * Checks the menu colours, item sizes and painted pixels of the popup menu, the menu bar and the
 * designer that feeds them. A design chosen in the designer reaches its registered menus as a
 * colour set, which the tests read back from the menus or find again in grabbed pictures. The item
 * painter is also driven without a menu: a look and an item state are measured, painted into an
 * image and probed pixel by pixel. Expected heights and widths come from font metrics, so they
 * follow the font that is really in use.
 */
#include "KVXMenuStyle.h"
#include "Pictures.h"
#include "TKVXMainMenu.h"
#include "TKVXMenuDesigner.h"
#include "TKVXPopupMenu.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The pixel size keeps the text height independent of the screen's resolution.
QFont Roboto()
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(13);
    return f;
}

// Builds a pixmap, which needs a running QGuiApplication, so call it from a test and not from a
// static initialiser.
QIcon RedIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

// Paints one item into a picture of its measured size.
QImage PaintItem(const TKVXMenuLook& look, const TMenuItemState& item, int width = 200)
{
    // Only the height is measured. The width is the caller's choice, so an item with a hint line
    // gives a taller picture, not a wider one.
    const QSize size = MeasureMenuItem(look, item);
    QImage img(width, size.height(), QImage::Format_RGB32);
    // Magenta marks the pixels that the painter leaves alone.
    img.fill(Qt::magenta);
    QPainter p(&img);
    PaintMenuItem(p, img.rect(), look, item);
    return img;
}

// Looks for an exact match, so blended edge pixels of a glyph don't count and one fully coloured
// pixel is enough. The area has to lie inside the image, because pixelColor() returns an invalid
// colour outside it.
bool HasColor(const QImage& img, const QRect& area, const QColor& c)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y).rgb() == c.rgb())
                return true;
    return false;
}

} // namespace

class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void designerNotifiesInOrder();
    void switchingDesignRecoloursMenus();
    void itemHeights_data();
    void itemHeights();
    void separatorLine();
    void hintLineAndBoldCaption();
    void hoverBar();
    void checkedItemShowsTickNotIcon();
    void checkedSymbolPicture();
    void mainMenuBar();
};

// Registered events fire in the order they were added, and the designer's own signal comes last.
// All three handlers append to one list, which therefore records the sequence.
void TestMenus::designerNotifiesInOrder()
{
    TKVXMenuDesigner designer;
    QCOMPARE(designer.MenuDesign(), mdBLUE);
    QCOMPARE(designer.MenuColors().ItemBackColor, TColor(16776191));
    TEventChange a;
    TEventChange b;
    QStringList order;
    connect(&a, &TEventChange::OnChange, [&](QObject* s) {
        QCOMPARE(s, &designer);
        order << QStringLiteral("a");
    });
    connect(&b, &TEventChange::OnChange, [&] { order << QStringLiteral("b"); });
    connect(&designer, &TKVXMenuDesigner::OnChange, [&] { order << QStringLiteral("designer"); });
    designer.AddChangeEvent(&a);
    // A null event must be accepted and leave no trace in the sequence.
    designer.AddChangeEvent(nullptr);
    designer.AddChangeEvent(&b);
    designer.SetSandColors();
    QCOMPARE(order, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("designer")}));
    designer.DeleteChangeEvent(&a);
    order.clear();
    // Setting a whole colour set notifies just as choosing a design does, now without the removed
    // event.
    designer.SetMenuColors(MenuSchemeColors(mdOFFICE));
    QCOMPARE(order, QStringList({QStringLiteral("b"), QStringLiteral("designer")}));
    QCOMPARE(designer.MenuColors(), MenuSchemeColors(mdOFFICE));
}

// Follows a design change from the designer into a popup, a bar and the bar's drop-down, and
// checks which colours stay behind.
void TestMenus::switchingDesignRecoloursMenus()
{
    TKVXMenuDesigner designer;
    designer.SetMenuDesign(mdMODERN);
    TKVXPopupMenu popup;
    TKVXMainMenu bar;
    TKVXPopupMenu* drop = bar.AddMenu(QStringLiteral("&Datei"));
    // Without a designer: blue items, bar in 16767935.
    QCOMPARE(bar.MenuColors().MenuBackColor, TColor(16767935));
    QCOMPARE(popup.MenuColors().ItemHoverColor1, TColor(15269375));
    popup.SetMenuDesigner(&designer);
    bar.SetMenuDesigner(&designer);
    QCOMPARE(popup.MenuColors().ItemBackColor, TColor(16776191));
    QCOMPARE(popup.MenuColors().ItemHoverColor1, TColor(14342874));
    designer.SetMenuDesign(mdWINDOWS10);
    QCOMPARE(popup.MenuColors().ItemBackColor, TColor(15856113));
    QCOMPARE(popup.MenuColors().CheckedArrow, TColor(2829099));
    QCOMPARE(drop->MenuColors().ItemHoverColor1, TColor(7326718));
    QCOMPARE(bar.MenuColors().MenuBackColor, TColor(15856113));
    QCOMPARE(bar.palette().color(QPalette::Window), TColor(15856113));
    // Down, tool-bar and bar colours are never copied into a popup menu.
    QCOMPARE(popup.MenuColors().MenuBackColor, TColor(16767935));
    QCOMPARE(popup.MenuColors().ItemDownColor1, TColor(15269375));
    QCOMPARE(bar.MenuColors().ToolBarFrame, MenuColorsWithoutDesigner().ToolBarFrame);
    // The drop-down was recoloured through its bar and is not counted as a client of its own.
    QCOMPARE(designer.ClientCount(), 2);
    popup.SetMenuDesigner(nullptr);
    QCOMPARE(designer.ClientCount(), 1);
    designer.SetMenuDesign(mdSAND);
    // After detaching, the popup keeps the last colours it received (mdWINDOWS10); it neither
    // falls back to the defaults nor follows mdSAND.
    QCOMPARE(popup.MenuColors().ItemBackColor, TColor(15856113));
}

// The column twoLines is the expected result for the first item. A hint made of blanks counts as
// no hint.
void TestMenus::itemHeights_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("showHint");
    QTest::addColumn<bool>("twoLines");
    QTest::newRow("hint") << "Die lokalen Stationen anzeigen" << true << true;
    QTest::newRow("no hint") << "" << true << false;
    QTest::newRow("blank hint") << "   " << true << false;
    QTest::newRow("hints switched off") << "Datenbank sichern" << false << false;
}

// An item is as high as its caption plus 8, with the hint's height added when a hint is shown. The
// caption is measured in bold even when no hint line follows: with heights of 16 (bold) and 15
// (plain), an item takes 24 or 39 pixels.
void TestMenus::itemHeights()
{
    QFETCH(QString, hint);
    QFETCH(bool, showHint);
    QFETCH(bool, twoLines);
    TKVXPopupMenu menu;
    menu.SetMenuFont(Roboto());
    menu.SetShowItemHint(showHint);
    QAction* a = menu.addAction(QStringLiteral("&Stationsliste"));
    a->setStatusTip(hint);
    QAction* sep = menu.addSeparator();
    QAction* b = menu.addAction(QStringLiteral("&Prefixliste"));
    // This item has no status tip, so its hint can only come from the dynamic property. Its height
    // therefore depends on showHint alone.
    b->setProperty("hint", QStringLiteral("Property wins"));
    b->setStatusTip(QString());
    QFont bold = Roboto();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).height();
    const int hintHeight = QFontMetrics(Roboto()).height();
    QCOMPARE(menu.actionGeometry(a).height(), caption + (twoLines ? hintHeight : 0) + 8);
    QCOMPARE(menu.actionGeometry(sep).height(), 4);
    QCOMPARE(menu.actionGeometry(b).height(), caption + (showHint ? hintHeight : 0) + 8);
}

void TestMenus::separatorLine()
{
    TKVXMenuDesigner designer;
    designer.SetMenuDesign(mdMODERN);
    TKVXPopupMenu menu;
    menu.SetMenuDesigner(&designer);
    menu.addAction(QStringLiteral("Eins"));
    QAction* sep = menu.addSeparator();
    menu.addAction(QStringLiteral("Zwei"));
    menu.resize(menu.sizeHint());
    const QRect r = menu.actionGeometry(sep);
    const QImage img = menu.grab().toImage();
    const TMenuColors& c = menu.MenuColors();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A separator in rows 30
    // to 33 has its line in row 31.
    const int lineY = r.bottom() + 1 - 3;
    // Column 36 is the first one of the line; column 35 still shows the background.
    QCOMPARE(img.pixelColor(r.left() + 36, lineY), c.LineColor);
    QCOMPARE(img.pixelColor(r.right(), lineY), c.LineColor);
    QCOMPARE(img.pixelColor(r.left() + 35, lineY), c.ItemBackColor);
    QCOMPARE(img.pixelColor(r.left() + 40, lineY - 1), c.ItemBackColor);
    QCOMPARE(img.pixelColor(r.left() + 40, lineY + 1), c.ItemBackColor);
    QCOMPARE(img.pixelColor(r.left() + 26, lineY + 1), c.LineColor); // gutter line
    QCOMPARE(img.pixelColor(r.left() + 10, lineY), c.GutterColor);
}

void TestMenus::hintLineAndBoldCaption()
{
    TKVXMenuLook look;
    look.Colors = MenuSchemeColors(mdBLUE);
    look.Font = Roboto();
    TMenuItemState item;
    item.Caption = QStringLiteral("&Stationsliste");
    item.Hint = QStringLiteral("Die lokalen Stationen anzeigen");
    const QImage img = PaintItem(look, item, 260);
    // The middle row parts the caption above from the hint below.
    const int m = img.height() / 2;
    // Column 37 lies beyond the gutter. The area ends at column 236 and one row above the lower
    // edge, well inside the 260 pixel wide picture.
    QVERIFY(HasColor(img, QRect(37, m, 200, img.height() - m - 1), look.Colors.ItemHintColor));
    QVERIFY(!HasColor(img, QRect(37, 0, 200, m - 1), look.Colors.ItemHintColor));
    QVERIFY(HasColor(img, QRect(37, 2, 200, m - 3), look.Colors.ItemFontColor));
    // Disabled: both lines in ItemFontDisabled.
    item.Enabled = false;
    const QImage off = PaintItem(look, item, 260);
    QVERIFY(HasColor(off, QRect(37, m, 200, off.height() - m - 1), look.Colors.ItemFontDisabled));
    QVERIFY(!HasColor(off, QRect(37, 0, 200, off.height() - 1), look.Colors.ItemHintColor));
    // The caption is bold only with a hint line (wider than the plain caption).
    item.Enabled = true;
    // Returns the rightmost column holding exactly this colour, or 0 if there is none, which makes
    // it a measure of the text's width.
    const auto inkRight = [&](const QImage& i, const QColor& c) {
        int right = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 37; x < i.width(); ++x)
                if (i.pixelColor(x, y) == c)
                    right = qMax(right, x);
        return right;
    };
    look.ShowItemHint = false;
    const QImage plain = PaintItem(look, item, 260);
    QVERIFY(inkRight(img, look.Colors.ItemFontColor) > inkRight(plain, look.Colors.ItemFontColor));
}

// In this design the hover bar has a single colour for fill and frame, so text area, gutter and
// left edge can be compared exactly.
void TestMenus::hoverBar()
{
    TKVXMenuLook look;
    look.Colors = MenuSchemeColors(mdMODERN);
    look.Font = Roboto();
    TMenuItemState item;
    item.Caption = QStringLiteral("Karte");
    item.Highlighted = true;
    const QImage img = PaintItem(look, item);
    QCOMPARE(img.pixelColor(100, 4), TColor(14342874));
    QCOMPARE(img.pixelColor(10, img.height() - 4), TColor(14342874));
    QCOMPARE(img.pixelColor(0, img.height() / 2), TColor(14342874)); // frame
    item.Highlighted = false;
    const QImage normal = PaintItem(look, item);
    QCOMPARE(normal.pixelColor(100, 4), look.Colors.ItemBackColor);
    QCOMPARE(normal.pixelColor(10, 4), look.Colors.GutterColor);
    QCOMPARE(normal.pixelColor(26, 4), look.Colors.LineColor);
}

void TestMenus::checkedItemShowsTickNotIcon()
{
    TKVXMenuLook look;
    look.Colors = MenuSchemeColors(mdBLUE);
    look.Font = Roboto();
    TMenuItemState item;
    item.Caption = QStringLiteral("&Entfernung anzeigen");
    item.Icon = RedIcon();
    QImage img = PaintItem(look, item);
    // The icon's 16 x 16 box starts at (4, 2), so this is its middle. The tests below use the same
    // offset.
    QCOMPARE(img.pixelColor(4 + 8, 2 + 8), QColor(Qt::red));
    item.Checked = true;
    img = PaintItem(look, item);
    // The first 26 columns are the gutter up to its line; no red may be left there.
    QVERIFY(!HasColor(img, QRect(0, 0, 26, img.height()), QColor(Qt::red)));
    QVERIFY(HasColor(img, QRect(4 + 5, 2 + 4, 7, 9), look.Colors.CheckedArrow));
    QCOMPARE(img.pixelColor(4 + 7, 2 + 11), look.Colors.CheckedArrow);
    // Box between gradient ends around CheckedColor.
    const QColor inside = img.pixelColor(4 + 3, 2 + 8);
    // The box is a gradient, so only its lightness is compared, with a difference of up to 24 out
    // of 255.
    QVERIFY(qAbs(inside.lightness() - look.Colors.CheckedColor.lightness()) < 25);
}

void TestMenus::checkedSymbolPicture()
{
    QImage symbol(16, 16, QImage::Format_RGB32);
    symbol.fill(Qt::white);
    symbol.setPixelColor(8, 8, QColor(0, 0, 255));
    TKVXMenuLook look;
    look.Font = Roboto();
    look.CheckedSymbol = symbol;
    TMenuItemState item;
    item.Caption = QStringLiteral("Marke");
    item.Checked = true;
    QImage img = PaintItem(look, item);
    QCOMPARE(img.pixelColor(4 + 8, 2 + 8), QColor(0, 0, 255));
    QCOMPARE(img.pixelColor(4 + 2, 2 + 2), look.Colors.GutterColor); // white is transparent
    // A disabled symbol turns grey. Pure blue weighs 28 parts in 256, and 7140 / 256 = 27.9 is cut
    // to 27 for all three channels.
    item.Enabled = false;
    img = PaintItem(look, item);
    QCOMPARE(img.pixelColor(4 + 8, 2 + 8), QColor(27, 27, 27)); // 28 * 255 / 256
}

void TestMenus::mainMenuBar()
{
    TKVXMenuDesigner designer;
    designer.SetMenuDesign(mdBLUE);
    TKVXMainMenu bar;
    bar.SetMenuFont(Roboto());
    bar.SetMenuDesigner(&designer);
    QAction* file = bar.AddMenu(QStringLiteral("&Datei"))->menuAction();
    bar.AddMenu(QStringLiteral("&Hilfe"));
    // At 300 pixels the two titles leave bare bar on the right, where column 290 is probed.
    bar.resize(300, bar.sizeHint().height());
    const QRect r = bar.actionGeometry(file);
    // The ampersand only marks the shortcut and takes no width, so the text is measured without
    // it.
    QVERIFY(r.width() > QFontMetrics(Roboto()).horizontalAdvance(QStringLiteral("Datei")) + 10);
    const QImage img = bar.grab().toImage();
    QCOMPARE(img.pixelColor(290, r.center().y()), TColor(15454394));
    QCOMPARE(img.pixelColor(r.left() + 2, r.top() + 1), TColor(15454394));
    QVERIFY(HasColor(img, r, TColor(7214336))); // MenuFontColor
    designer.SetMenuDesign(mdSILVER);
    // Grabbing again repaints the bar, which shows that the new design arrived without any call on
    // the bar itself.
    QCOMPARE(bar.grab().toImage().pixelColor(290, r.center().y()), TColor(4605510));
}

// Supplies main() with a QApplication. The .moc include has to follow because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(TestMenus)
#include "tst_ctl_menus.moc"
