/*
 * Checks the library panel both on its own and inside the main window. The standalone tests build
 * a PanelFixture, choose pictures by call or by button, and compare the stored index, button
 * states, picture geometry, scroll position and sampled pixels. The window tests first set up a
 * FreshHome, then check that the picture index goes from the ini file to the window and back, and
 * that the snap line folds and unfolds the panel. Picture numbers run from 2 to 7, and the helpers
 * translate them to positions in the button table.
 */
#include "IniFile.h"
#include "KalvoApplication.h"
#include "LibrarySymbols.h"
#include "Messages.h"
#include "Settings.h"
#include "TForm_Kalvo.h"
#include "TKVXMenuDesigner.h"
#include "TKVXSnapLine.h"
#include "TKVXToolBar.h"
#include "TPanel_Library.h"
#include "TPanel_QSO.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// Order matters: entry i belongs to picture i + 2, so TB_Library_Alphabet is picture 2 and
// TB_Library_Pins is picture 7. The helpers and the loops below all rely on this offset.
const char* const kButtons[] = {"TB_Library_Alphabet", "TB_Library_Channels", "TB_Library_Frequency",
                                "TB_Library_QGroups",  "TB_Library_RST",      "TB_Library_Pins"};

// Comparing two QImages also compares their formats, so this and SymbolImage both convert to
// ARGB32. Otherwise equal pixels could still count as different.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage SymbolImage(int picture, bool shown)
{
    return LibrarySymbolImage(picture, shown).convertToFormat(QImage::Format_ARGB32);
}

// Only the button of picture `index` is checked and shows image 1 of its own symbol.
void VerifyButtons(const QWidget* root, int index)
{
    // A failing QVERIFY2 returns from this helper only. The test is marked as failed, but its
    // caller runs on.
    for (int i = 0; i < 6; ++i) {
        auto* a = child<QAction>(root, kButtons[i]);
        const bool shown = i + 2 == index;
        QVERIFY2(a->isChecked() == shown, kButtons[i]);
        QVERIFY2(IconImage(a->icon()) == SymbolImage(i + 2, shown), kButtons[i]);
    }
}

// On screen, the button of picture `index` is drawn pressed and the others flat.
void VerifyPressedLook(const QWidget* root, int index)
{
    auto* bar = child<TKVXToolBar>(root, "KVXToolBar_Library");
    const QImage img = bar->grab().toImage();
    for (int i = 0; i < 6; ++i) {
        // The action is not a widget, so the bar is asked for the button that stands for it; only
        // that button has a geometry. The rectangle is used directly on the grabbed image because
        // both are in the bar's coordinates.
        const QRect r = bar->Button(child<QAction>(root, kButtons[i]))->geometry();
        const QColor fill = i + 2 == index ? bar->MenuColors().ItemDownColor1 : bar->MenuColors().ToolBarBackColor;
        QVERIFY2(img.pixelColor(r.left() + 2, r.top() + 4) == fill, kButtons[i]);
    }
}

// The standalone panel in the modern design, shown 420 x 600.
struct PanelFixture {
    // The panel is built with the settings and the designer, so both are declared before it.
    // Members are constructed in this order and destroyed in reverse, which lets the two outlive
    // the panel.
    TKVXMenuDesigner designer;
    Settings settings;
    TPanel_Library panel{settings, &designer};
    QLabel* image;
    QScrollBar* vbar;
    QScrollBar* hbar;
    PanelFixture()
    {
        designer.SetMenuDesign(mdMODERN);
        panel.resize(420, 600);
        panel.show();
        // Ends the whole run. A QVERIFY here would only leave the constructor, and the test would
        // go on with the pointers below unset.
        if (!QTest::qWaitForWindowExposed(&panel))
            qFatal("panel not shown");
        image = child<QLabel>(&panel, "Image_Library");
        auto* box = child<QScrollArea>(&panel, "ScrollBox_Library");
        vbar = box->verticalScrollBar();
        hbar = box->horizontalScrollBar();
    }
    // Presses the left button on the picture, moves the mouse by (dx, dy)
    // in two steps and lets go.
    void drag(int dx, int dy) const
    {
        const QPoint from(100, 100);
        // The target is fixed in screen coordinates once, before anything scrolls. Each event then
        // maps its global point back into the label, whose position may have changed since the
        // last step.
        const QPoint start = image->mapToGlobal(from); // the picture moves under the mouse
        QTest::mousePress(image, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 2; ++step) {
            // For drag(-30, -200) the two steps lie at (-15, -100) and (-30, -200) from the start.
            const QPoint global = start + QPoint(dx, dy) * step / 2;
            // Built by hand so that the event reports the left button as held, while naming no
            // button as the cause, as a real move does.
            QMouseEvent move(QEvent::MouseMove, image->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(image, &move);
        }
        QTest::mouseRelease(image, Qt::LeftButton, {}, image->mapFromGlobal(start + QPoint(dx, dy)));
    }
};

// The file name is appended directly, so home.config() has to end with a separator. Call this
// before creating the window that is to read the index.
void WriteLibraryIndex(const FreshHome& home, int index)
{
    QDir().mkpath(home.config());
    IniFile ini(home.config() + QStringLiteral("Kalvo.ini"));
    ini.writeInteger(QStringLiteral("LIBRARY"), QStringLiteral("Index"), index);
    QVERIFY(ini.save());
}

} // namespace

class TestLibrary : public QObject {
    Q_OBJECT
private slots:
    void buttonStatesAndIndexRange_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QSize>("size");
        QTest::newRow("2") << 2 << 2 << QSize(220, 350);
        QTest::newRow("3") << 3 << 3 << QSize(290, 870);
        QTest::newRow("4") << 4 << 4 << QSize(370, 940);
        QTest::newRow("5") << 5 << 5 << QSize(400, 1270);
        QTest::newRow("6") << 6 << 6 << QSize(315, 695);
        QTest::newRow("7") << 7 << 7 << QSize(290, 650);
        // From here on the numbers lie outside 2 to 7, and each falls back to picture 2 with its
        // size.
        QTest::newRow("1 (the map)") << 1 << 2 << QSize(220, 350);
        QTest::newRow("8") << 8 << 2 << QSize(220, 350);
        QTest::newRow("-1") << -1 << 2 << QSize(220, 350);
    }
    void buttonStatesAndIndexRange()
    {
        QFETCH(int, number);
        QFETCH(int, shown);
        QFETCH(QSize, size);
        PanelFixture f;
        // Starts from another picture, so that a call that does nothing cannot pass, except in the
        // row for 7 itself.
        f.panel.ShowLibraryImage(7);
        f.panel.ShowLibraryImage(number);
        QCOMPARE(f.settings.values().LibraryIndex, shown);
        VerifyButtons(&f.panel, shown);
        QCOMPARE(f.image->size(), size);
        QCOMPARE(f.image->pixmap().size(), size);
        // Centred in the box (412 px beside the strip), at its top.
        QCOMPARE(f.image->pos(), QPoint(412 / 2 - size.width() / 2, 0));
    }

    void buttonsChooseThePicture()
    {
        PanelFixture f;
        f.panel.ShowLibraryImage(2);
        QCOMPARE(child<QAction>(&f.panel, "TB_Library_QGroups")->toolTip(), QStringLiteral("Q-Gruppen"));
        QCOMPARE(child<QAction>(&f.panel, "TB_Library_Alphabet")->text(), QStringLiteral("   ABC   "));
        // Runs backwards because picture 2 is already shown: the first click goes to 7, and every
        // later one changes the picture too.
        for (int i = 5; i >= 0; --i) {
            clickToolButton(&f.panel, kButtons[i]);
            QCOMPARE(f.settings.values().LibraryIndex, i + 2);
            VerifyButtons(&f.panel, i + 2);
            VerifyPressedLook(&f.panel, i + 2);
            // Setting KALVO_SHOTS to a folder saves a screenshot of each picture there; without it
            // nothing is written.
            if (!qEnvironmentVariableIsEmpty("KALVO_SHOTS"))
                f.panel.grab().save(qEnvironmentVariable("KALVO_SHOTS") + QStringLiteral("/library-%1.png").arg(i + 2));
        }
        // Pressing the button of the picture shown keeps it pressed.
        clickToolButton(&f.panel, "TB_Library_Alphabet");
        VerifyButtons(&f.panel, 2);
        VerifyPressedLook(&f.panel, 2);
        QCOMPARE(f.image->size(), QSize(220, 350));
    }

    // Six different symbols, each in two different looks.
    void buttonsCarryTheirOwnSymbols()
    {
        QList<QImage> seen;
        for (int picture = 2; picture <= 7; ++picture) {
            for (const bool shown : {false, true}) {
                const QImage symbol = SymbolImage(picture, shown);
                QCOMPARE(symbol.size(), QSize(24, 24));
                QCOMPARE(qAlpha(symbol.pixel(0, 0)), 0); // the tool bar keys on the top-left pixel
                // Each image is compared with all earlier ones, so the twelve must differ
                // pairwise, across symbols as well as between the two looks.
                QVERIFY2(!seen.contains(symbol), qPrintable(QString::number(picture)));
                seen << symbol;
            }
        }
    }

    void draggingScrollsThePicture()
    {
        PanelFixture f;
        clickToolButton(&f.panel, "TB_Library_QGroups");
        QCOMPARE(f.vbar->singleStep(), 51);
        // Leaves room for the 200 px drag below to scroll its full distance without reaching the
        // end.
        QVERIFY(f.vbar->maximum() > 600);
        // The 400 px picture fits the width, so the -30 in the first drag must have no effect.
        QCOMPARE(f.hbar->maximum(), 0);
        // Dragging upwards scrolls down; the picture follows the mouse.
        const QPoint before = f.image->mapToGlobal(QPoint(0, 0));
        f.drag(-30, -200);
        QCOMPARE(f.vbar->value(), 200);
        QCOMPARE(f.image->mapToGlobal(QPoint(0, 0)), before - QPoint(0, 200));
        QCOMPARE(f.hbar->value(), 0);
        f.drag(0, 80);
        // Dragging down scrolls back: 200 - 80 = 120.
        QCOMPARE(f.vbar->value(), 120);
        // Beyond the end it stops at the end.
        f.drag(0, -3000);
        QCOMPARE(f.vbar->value(), f.vbar->maximum());
        QVERIFY(f.image->mapToGlobal(QPoint(0, f.image->height())).y() <=
                f.image->parentWidget()->parentWidget()->mapToGlobal(QPoint(0, 600)).y());
        // A move without the button held does not scroll.
        const int end = f.vbar->value();
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), f.image->mapToGlobal(QPointF(50, 300)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.image, &move);
        QCOMPARE(f.vbar->value(), end);
        // A new picture starts at its top.
        clickToolButton(&f.panel, "TB_Library_Channels");
        // The bar stood at its end before the click, so zero shows that the position was reset.
        QCOMPARE(f.vbar->value(), 0);
        QCOMPARE(f.image->pos().y(), 0);
        clickToolButton(&f.panel, "TB_Library_Alphabet");
        QCOMPARE(f.vbar->maximum(), 0); // fits: nothing to drag
        f.drag(0, -100);
        QCOMPARE(f.vbar->value(), 0);
    }

    void panelPixels()
    {
        PanelFixture f;
        f.panel.ShowLibraryImage(2);
        const QImage img = f.panel.grab().toImage();
        QCOMPARE(img.pixelColor(0, 300), QColor(0xAD, 0xAE, 0xB0));        // Shape_Report
        QCOMPARE(img.pixelColor(3, 100), QColor(0xF0, 0xF0, 0xF0));        // strip
        QCOMPARE(img.pixelColor(7, 100), QColor(0xDA, 0xDA, 0xDA));        // its line on the right
        QCOMPARE(img.pixelColor(4, 300), QColor(0x22, 0x22, 0x22));        // arrow
        QCOMPARE(img.pixelColor(300, 3), QColor(0x16, 0x63, 0xA7));        // title
        // The 220 px picture starts at x = 8 + 96 = 104, so x = 20 lies to the left of it.
        QCOMPARE(img.pixelColor(20, 500), QColor(Qt::white));              // scroll box beside the picture
        // The tool bar is 44 px high and fills rows 556 to 599, which puts the line in row 555.
        QCOMPARE(img.pixelColor(200, 600 - 45), QColor(0xDA, 0xDA, 0xDA)); // line above the tool bar
        auto* title = child<QLabel>(&f.panel, "Label_Library_Title");
        QCOMPARE(title->text(), QStringLiteral("   Bibliothek"));
        QCOMPARE(QRect(title->mapTo(&f.panel, QPoint(0, 0)), title->size()), QRect(8, 0, 412, 24));
        QCOMPARE(child<QWidget>(&f.panel, "KVXToolBar_Library")->height(), 44);
    }

    void startShowsTheRememberedPicture_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        // Zero is a marker for the test: no ini file is written at all in this row.
        QTest::newRow("none stored") << 0 << 2;
        QTest::newRow("Q-groups") << 5 << 5;
        QTest::newRow("9 gives the alphabet") << 9 << 2;
    }
    void startShowsTheRememberedPicture()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        FreshHome home;
        if (stored)
            WriteLibraryIndex(home, stored);
        ScriptedMessages messages;
        {
            // The inner block destroys the window before the ini file is read again, so the index
            // chosen by the last click must be on disk by then.
            TForm_Kalvo window;
            QCOMPARE(window.settings().values().LibraryIndex, shown);
            VerifyButtons(&window, shown);
            auto* image = child<QLabel>(&window, "Image_Library");
            QCOMPARE(image->pos().x(), 412 / 2 - image->width() / 2);
            auto* snap = child<TKVXSnapLine>(&window, "SnapLine_Library");
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(!snap->IsSnapped());
            QCOMPARE(snap->toolTip(), QStringLiteral("Ausblenden"));
            clickToolButton(&window, "TB_Library_RST");
        }
        IniFile ini(home.config() + QStringLiteral("Kalvo.ini"));
        QVERIFY(ini.load());
        // 6 is the picture of TB_Library_RST. No row starts with it, so neither an old value nor
        // the default 0 for a missing key can pass.
        QCOMPARE(ini.readInteger(QStringLiteral("LIBRARY"), QStringLiteral("Index"), 0), 6);
    }

    void snapLineFoldsThePanel()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* library = child<TPanel_Library>(&window, "Panel_Library");
        auto* overview = child<TPanel_QSO>(&window, "Panel_QSO");
        auto* grid = child<QWidget>(&window, "StringGrid_QSOs");
        auto* snap = child<TKVXSnapLine>(&window, "SnapLine_Library");
        QCOMPARE(library->width(), 420);
        QCOMPARE(snap->geometry(), QRect(0, 0, 8, library->height()));
        // Widths before folding. The panel shrinks from 420 to 8 px, and the 412 px it gives up
        // must go to the overview and its grid, then come back on unfolding.
        const int overviewWidth = overview->width();
        const int gridWidth = grid->width();

        QTest::mouseClick(snap, Qt::LeftButton, {}, QPoint(4, 100));
        // Polls while events are processed, since the new layout need not be in place as soon as
        // the click returns.
        QTRY_COMPARE(library->width(), 8);
        QTRY_COMPARE(overview->width(), overviewWidth + 412);
        QCOMPARE(grid->width(), gridWidth + 412);
        QVERIFY(snap->IsSnapped());
        QCOMPARE(snap->toolTip(), QStringLiteral("Bibliothek einblenden"));
        // Folded: the strip with its border and a left-pointing arrow at the window's right edge.
        const QImage img = library->grab().toImage();
        QCOMPARE(img.width(), 8);
        QCOMPARE(img.pixelColor(0, 50), QColor(0xAD, 0xAE, 0xB0));
        const int y = snap->height() / 2;
        QCOMPARE(img.pixelColor(4, y), QColor(0x22, 0x22, 0x22));
        // Two rows above the middle the arrow covers x = 5 but not x = 2, so it narrows towards
        // the left.
        QCOMPARE(img.pixelColor(5, y - 2), QColor(0x22, 0x22, 0x22));
        QVERIFY(img.pixelColor(2, y - 2) != QColor(0x22, 0x22, 0x22));

        QTest::mouseClick(snap, Qt::LeftButton, {}, QPoint(4, 100));
        QTRY_COMPARE(library->width(), 420);
        QTRY_COMPARE(overview->width(), overviewWidth);
        QVERIFY(!snap->IsSnapped());
        QCOMPARE(snap->toolTip(), QStringLiteral("Ausblenden"));
    }
};

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    // Replaces the probe with a fixed answer before any test creates a window, so the result does
    // not depend on the printers of the machine.
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestLibrary test;
    // The exit code is the result of qExec, which is zero only if no test failed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_library.moc"
