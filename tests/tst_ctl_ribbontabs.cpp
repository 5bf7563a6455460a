/*
 * Checks the ribbon tab strip: the layout of its tabs, selection, painting, colour and font
 * presets, and the panels attached to the tabs. Items added to the strip's MenuTabs() collection
 * appear as TKVXRibbonTab children, whose positions are compared with widths computed from font
 * metrics. Selecting a tab first asks OnBeforeChange, then changes the tab heights and the visible
 * panel and reports OnChange. Painting is checked on grabbed images, exactly for lines and with a
 * tolerance for gradients and text.
 */
#include "Pictures.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabPanel.h"
#include "TKVXRibbonTabsControl.h"

#include <QEnterEvent>
#include <QtTest>

namespace {

// The tests address captions and tabs with the same index, so the order here is also the order of
// the tabs.
const QStringList QsoCaptions{QStringLiteral("Gegenstation"), QStringLiteral("Eigene Station"),
                              QStringLiteral("QSL-Karte")};

// The QSO editor's set-up: flat grey, "Arial" 10, kept by rfsDefault.
void SetUpQsoTabs(TKVXRibbonTabsControl& tabs)
{
    tabs.SetTabsStyle(rsFlatGray);
    tabs.MenuFont()->SetName(QStringLiteral("Arial"));
    tabs.MenuFont()->SetSize(10);
    // The name and size are set first because rfsDefault keeps what it finds, whereas other font
    // styles bring their own values.
    tabs.SetFontStyle(rfsDefault);
    for (const QString& caption : QsoCaptions)
        tabs.MenuTabs()->Add()->SetCaption(caption);
}

// The tabs are measured in bold although the set-up never asks for a bold font, so expected widths
// must be taken in bold too.
int BoldWidth(const QString& caption)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption);
}

// The largest difference in any one channel; alpha is ignored. (10, 20, 30) against (12, 25, 29)
// gives 5.
int ChannelDistance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

// Comparing names leaves alpha out and prints readable colours on failure. Both macros expand to
// one statement without its semicolon, which lets them stand in an unbraced if and else.
#define COMPARE_RGB(actual, expected) QCOMPARE(QColor(actual).name(), TColor(expected).name())
// Allows 10 steps per channel. The arguments appear twice in the expansion, so pass only
// expressions without side effects.
#define COMPARE_RGB_NEAR(actual, expected)                                                                             \
    QVERIFY2(ChannelDistance(actual, TColor(expected).rgb()) <= 10,                                                    \
             qPrintable(QColor(actual).name() + QStringLiteral(" vs ") + TColor(expected).name()))

} // namespace

class TestRibbonTabs : public QObject {
    Q_OBJECT
private slots:
    // The first tab starts at 5, a tab is 14 wider than its bold caption, and 2 pixels separate
    // neighbours. A first tab 90 pixels wide puts the second one at 5 + 90 + 2 = 97.
    void layoutFollowsCaptions()
    {
        TKVXRibbonTabsControl tabs;
        SetUpQsoTabs(tabs);
        QCOMPARE(tabs.size(), QSize(400, 25));
        QCOMPARE(tabs.TabCount(), 3);
        QCOMPARE(tabs.MenuFont()->Name(), QStringLiteral("Arial"));
        int x = 5;
        for (int i = 0; i < 3; ++i) {
            const TKVXRibbonTab* tab = tabs.Tab(i);
            QCOMPARE(tab->x(), x);
            QCOMPARE(tab->width(), BoldWidth(QsoCaptions.at(i)) + 14);
            x += tab->width() + 2;
        }

        // A hidden item takes no room; a removed one frees its tab.
        tabs.MenuTabs()->Items(1)->SetShowTab(false);
        // The strip itself is never shown here, so isVisible() would be false for every tab;
        // isHidden() tells the hidden one apart.
        QVERIFY(tabs.Tab(1)->isHidden());
        QCOMPARE(tabs.Tab(2)->x(), 5 + tabs.Tab(0)->width() + 2);
        tabs.MenuTabs()->Items(1)->SetShowTab(true);
        tabs.MenuTabs()->Delete(0);
        QCOMPARE(tabs.TabCount(), 2);
        // Counting the children proves that the tab widget was destroyed and not merely taken out
        // of the list.
        QCOMPARE(tabs.findChildren<TKVXRibbonTab*>().size(), 2);
        QCOMPARE(tabs.Tab(0)->Caption(), QsoCaptions.at(1));
        QCOMPARE(tabs.Tab(0)->x(), 5);

        // New items are named after their index; a symbol widens the tab.
        QCOMPARE(tabs.MenuTabs()->Add()->Caption(), QStringLiteral("Tab 2"));
        QImage symbol(16, 16, QImage::Format_RGB32);
        symbol.fill(Qt::magenta);
        tabs.SetImages({symbol});
        // The last 16 is the width of the symbol.
        QCOMPARE(tabs.Tab(0)->width(), BoldWidth(QsoCaptions.at(1)) + 14 + 16);
    }

    // Both kinds of tab end at the lower edge of the 25 pixel strip: the active one has 1 + 24,
    // the others 3 + 22. Only the upper edge moves on selection.
    void selectionSetsHeights()
    {
        TKVXRibbonTabsControl tabs;
        SetUpQsoTabs(tabs);
        QSignalSpy changes(&tabs, &TKVXRibbonTabsControl::OnChange);
        QCOMPARE(tabs.TabIndex(), -1);
        tabs.SetTabIndex(1);
        QCOMPARE(tabs.TabIndex(), 1);
        QCOMPARE(changes.size(), 1);
        for (int i = 0; i < 3; ++i) {
            const TKVXRibbonTab* tab = tabs.Tab(i);
            QCOMPARE(tab->Active(), i == 1);
            QCOMPARE(tab->y(), i == 1 ? 1 : 3);
            QCOMPARE(tab->height(), i == 1 ? 24 : 22);
        }

        // The base line runs under the inactive tabs and is covered by the active one.
        const QImage img = tabs.grab().toImage();
        const TKVXRibbonTab* active = tabs.Tab(1);
        // Row 24 is the last row of the strip, where the base line runs.
        COMPARE_RGB(img.pixel(tabs.Tab(0)->x() + 5, 24), 11579053);
        COMPARE_RGB(img.pixel(active->x() + 5, 24), 15790320);
        // Column 395 lies to the right of the last tab, so it shows the bare strip.
        COMPARE_RGB(img.pixel(395, 24), 11579053);
        COMPARE_RGB(img.pixel(395, 10), 15856113);

        // An index of -1 clears the selection and is reported as a change like any other.
        tabs.SetTabIndex(-1);
        QCOMPARE(tabs.TabIndex(), -1);
        QCOMPARE(changes.size(), 2);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!tabs.Tab(i)->Active());
    }

    // A handler of OnBeforeChange can veto the change through its bool reference. A refused change
    // must leave index and heights alone and raise no OnChange.
    void refusedChangeKeepsTab()
    {
        TKVXRibbonTabsControl tabs;
        SetUpQsoTabs(tabs);
        tabs.SetTabIndex(0);
        bool allow = false;
        // Neither a tab index nor the -1 for no selection, so a handler that was not called would
        // be noticed.
        int asked = -2;
        // The variable allow is captured by reference, which lets the second half of the test lift
        // the veto without connecting again.
        connect(&tabs, &TKVXRibbonTabsControl::OnBeforeChange, this, [&](QObject* sender, int newIndex, bool& allowed) {
            QCOMPARE(sender, &tabs);
            asked = newIndex;
            allowed = allow;
        });
        // Created after the first selection, so that one is not counted.
        QSignalSpy changes(&tabs, &TKVXRibbonTabsControl::OnChange);
        tabs.SetTabIndex(2);
        QCOMPARE(asked, 2);
        QCOMPARE(tabs.TabIndex(), 0);
        QCOMPARE(tabs.Tab(0)->height(), 24);
        QCOMPARE(tabs.Tab(2)->height(), 22);
        QCOMPARE(changes.size(), 0);

        // A click selects once allowed; a click on the active tab raises no click.
        allow = true;
        QSignalSpy clicks(tabs.Tab(2), &TKVXRibbonTab::Clicked);
        QTest::mouseClick(tabs.Tab(2), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(tabs.TabIndex(), 2);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(clicks.size(), 1);
        QTest::mouseClick(tabs.Tab(2), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks.size(), 1);
    }

    // The state doubles as the index of the tab to look at. fill1 and fill2 are expected near the
    // top and the bottom of the tab: flat styles repeat one value, while silver active runs from
    // 16514043 to 15790320. The column inner is the line directly inside the frame.
    void tabPixels_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("state"); // 0 active, 1 inactive, 2 hover
        QTest::addColumn<uint>("fill1");
        QTest::addColumn<uint>("fill2");
        QTest::addColumn<uint>("frame");
        QTest::addColumn<uint>("inner");
        QTest::addColumn<uint>("font");
        QTest::addColumn<uint>("baseLine");
        QTest::addColumn<uint>("back");
        QTest::newRow("flat grey active")
            << int(rsFlatGray) << 0 << 15790320u << 15790320u << 11579053u << 14342874u << 0u << 11579053u << 15856113u;
        QTest::newRow("flat grey inactive")
            << int(rsFlatGray) << 1 << 13487565u << 13487565u << 11579053u << 13487565u << 0u << 11579053u << 15856113u;
        QTest::newRow("flat grey hover") << int(rsFlatGray) << 2 << 14342874u << 14342874u << 11579053u << 14342874u
                                         << 0u << 11579053u << 15856113u;
        QTest::newRow("flat blue active") << int(rsFlatBlue) << 0 << 16246477u << 16246477u << 11579053u << 16246477u
                                          << 10969878u << 11579053u << 15856113u;
        QTest::newRow("flat blue inactive") << int(rsFlatBlue) << 1 << 15652534u << 15652534u << 11579053u << 15652534u
                                            << 10969878u << 11579053u << 15856113u;
        QTest::newRow("silver active") << int(rsSilver) << 0 << 16514043u << 15790320u << 11447982u << 16777215u << 0u
                                       << 11447982u << 15065821u;
        QTest::newRow("silver inactive") << int(rsSilver) << 1 << 15921906u << 14869218u << 12369084u << 16316664u
                                         << 1973790u << 11447982u << 15065821u;
        QTest::newRow("silver hover") << int(rsSilver) << 2 << 16248288u << 15983052u << 14528373u << 16578543u
                                      << 3745293u << 11447982u << 15065821u;
        QTest::newRow("black active") << int(rsBlack) << 0 << 9079434u << 7237744u << 2763306u << 10855845u << 16777215u
                                      << 2763306u << 5460819u;
        QTest::newRow("black hover") << int(rsBlack) << 2 << 7258104u << 5087212u << 334638u << 8705018u << 26u
                                     << 2763306u << 5460819u;
        QTest::newRow("symphony inactive") << int(rsSymphony) << 1 << 10978894u << 11768411u << 7364421u << 12757116u
                                           << 15592420u << 7364421u << 9797212u;
    }
    // Brings the three tabs into three different states at once, so a row only has to pick its
    // tab.
    void tabPixels()
    {
        QFETCH(int, style);
        QFETCH(int, state);
        QFETCH(uint, fill1);
        QFETCH(uint, fill2);
        QFETCH(uint, frame);
        QFETCH(uint, inner);
        QFETCH(uint, font);
        QFETCH(uint, baseLine);
        QFETCH(uint, back);

        TKVXRibbonTabsControl tabs;
        SetUpQsoTabs(tabs);
        tabs.SetTabsStyle(TKVXRibbonStyle(style));
        tabs.SetTabIndex(0);
        // Sent by hand, so the hover state does not depend on where the real mouse pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(tabs.Tab(2), &enter);
        QVERIFY(tabs.Tab(2)->MouseInside());

        const TKVXRibbonTab* tab = tabs.Tab(state);
        const QImage img = tabs.grab().toImage();
        const int x = tab->x();
        const int y = tab->y();
        const int w = tab->width();
        const int h = tab->height();
        COMPARE_RGB(img.pixel(x + w / 2, y), frame);
        COMPARE_RGB(img.pixel(x, y + h / 2), frame);
        COMPARE_RGB(img.pixel(x + w - 1, y + h / 2), frame);
        COMPARE_RGB(img.pixel(x + w / 2, y + 1), inner);
        COMPARE_RGB(img.pixel(x + 1, y + h / 2), inner);
        COMPARE_RGB(img.pixel(x + w - 2, y + h / 2), inner);
        // Column 0 is the frame and column 1 the inner line, so column 3 shows the plain fill. The
        // probed rows lie a little inside the gradient and don't meet its end colours exactly.
        COMPARE_RGB_NEAR(img.pixel(x + 3, y + 2), fill1);
        // One row above the tab's last: for an inactive tab at y = 3 with height 22 this is row
        // 23, just above the base line in row 24.
        COMPARE_RGB_NEAR(img.pixel(x + 3, y + h - 2), fill2);
        // Only the inactive tabs stand on the base line.
        if (state == 0)
            COMPARE_RGB_NEAR(img.pixel(x + 3, y + h - 1), fill2);
        else
            COMPARE_RGB(img.pixel(x + 3, y + h - 1), baseLine);
        COMPARE_RGB(img.pixel(395, 24), baseLine);
        COMPARE_RGB(img.pixel(395, 5), back);

        // The caption is written in the state's font colour.
        int best = 255;
        // Finds the pixel closest to the font colour, starting from 255, the largest possible
        // distance. The margins keep frame and inner line out of the search. Smoothed thin strokes
        // may not reach the full colour, hence the tolerance of 24.
        for (int py = y + 3; py < y + h - 3; ++py) {
            for (int px = x + 4; px < x + w - 4; ++px)
                best = qMin(best, ChannelDistance(img.pixel(px, py), TColor(font).rgb()));
        }
        QVERIFY2(best <= 24, qPrintable(QString::number(best)));
    }

    void presetsAndFonts()
    {
        TKVXRibbonTabsColors colors;
        QCOMPARE(colors.TabBackColor(), TColor(15065821));
        QSignalSpy changed(&colors, &TKVXRibbonTabsColors::OnChangeColors);
        colors.SetTabBackColor(Qt::red);
        colors.SetTabsColors(rsWindows10);
        // A whole preset raises one notification, like the single colour before it.
        QCOMPARE(changed.size(), 2);
        // The preset leaves a background set by hand in place while it changes the other colour
        // checked below.
        QCOMPARE(colors.TabBackColor(), QColor(Qt::red));
        QCOMPARE(colors.TabFrameHover(), TColor(47103));
        TKVXRibbonTabsColors copy;
        colors.AssignTo(copy);
        for (int i = 0; i < TKVXRibbonColorCount; ++i)
            QCOMPARE(copy.Color(TKVXRibbonColor(i)), colors.Color(TKVXRibbonColor(i)));

        TKVXRibbonFont font;
        const QFont menu = QApplication::font("QMenu");
        QCOMPARE(font.Name(), menu.family());
        QSignalSpy fontChanged(&font, &TKVXRibbonFont::OnChangeFont);
        font.SetFontStyle(rfsStandard);
        QCOMPARE(font.Name(), QStringLiteral("Tahoma"));
        QCOMPARE(font.Size(), 8);
        font.SetFontStyle(rfsLarge);
        QCOMPARE(font.Size(), 10);
        font.SetName(QStringLiteral("Arial"));
        // Keeps the name just set and the size 10 left over from rfsLarge.
        font.SetFontStyle(rfsDefault);
        QCOMPARE(font.Name(), QStringLiteral("Arial"));
        QCOMPARE(font.Size(), 10);
        font.SetFontStyle(rfsSystem);
        QCOMPARE(font.Name(), menu.family());
        // Four styles and one name make five; rfsDefault notifies too, although name and size stay
        // the same.
        QCOMPARE(fontChanged.size(), 5);
    }

    // A panel given to an item becomes a child of the strip, takes its frame colour from the
    // strip's style and is visible only while its tab is active.
    void panelsFollowTheActiveTab()
    {
        TKVXRibbonTabsControl tabs;
        tabs.resize(300, 120);
        tabs.SetTabsStyle(rsBlack);
        QList<TKVXRibbonTabPanel*> panels;
        for (int i = 0; i < 3; ++i) {
            // Created without a parent; SetTabPanel() hands it to the strip, which then deletes it
            // as its child.
            panels.append(new TKVXRibbonTabPanel);
            TTabCollectionItem* item = tabs.MenuTabs()->Add();
            item->SetTabPanel(panels.last());
        }
        QCOMPARE(panels[0]->parentWidget(), &tabs);
        QCOMPARE(panels[0]->FrameColor(), TColor(2763306));
        // isVisible() can only be true for a panel once the strip itself is shown.
        tabs.show();
        tabs.SetTabIndex(1);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(panels[i]->isVisible(), i == 1);
        // The panel gets what the 25 pixel strip leaves: 120 - 25 = 95, and after the resize 140 -
        // 25 = 115.
        QCOMPARE(panels[1]->geometry(), QRect(0, 25, 300, 95));
        tabs.resize(320, 140);
        QCOMPARE(panels[1]->geometry(), QRect(0, 25, 320, 115));

        // Framed on the left, right and bottom; the strip's base line closes it above.
        const QImage img = panels[1]->grab().toImage();
        // The frame is probed in the outermost pixels of the 320 x 115 panel; row 0 shows the fill
        // because there is no upper frame line.
        COMPARE_RGB(img.pixel(0, 40), 2763306);
        COMPARE_RGB(img.pixel(319, 40), 2763306);
        COMPARE_RGB(img.pixel(100, 114), 2763306);
        COMPARE_RGB(img.pixel(100, 0), 15790320);
        panels[1]->SetShowFrame(false);
        COMPARE_RGB(panels[1]->grab().toImage().pixel(0, 40), 15790320);

        // AutoAlign puts a moved panel back under the strip.
        panels[1]->move(10, 40);
        // The correction happens within move(), so the old position can be read back at once.
        QCOMPARE(panels[1]->pos(), QPoint(0, 25));
        panels[1]->SetAutoAlign(false);
        panels[1]->move(10, 40);
        QCOMPARE(panels[1]->pos(), QPoint(10, 40));

        tabs.SetTabsStyle(rsFlatBlue);
        // Panel 0 is hidden at this point, so a style change reaches inactive panels as well.
        QCOMPARE(panels[0]->FrameColor(), TColor(11579053));
    }
};

QTEST_MAIN(TestRibbonTabs)
#include "tst_ctl_ribbontabs.moc"
