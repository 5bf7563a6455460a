// How the QSO editor looks: its tabs, its country list, the card menu's
// icons and the picture dialog with its preview.
#include "KalvoApplication.h"
#include "Messages.h"
#include "Pictures.h"
#include "Settings.h"
#include "TDLG_QSO.h"
#include "TForm_Kalvo.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabsControl.h"
#include "TPictureFileDialog.h"
#include "TQSLCardBox.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontInfo>
#include <QtTest>

namespace {
// Saves a picture of the widget if KALVO_SCREENSHOTS names a folder, and does nothing otherwise.
// The folder must already exist, as save() does not create it. The result is ignored, so a failed
// write does not fail a test.
void saveShot(QWidget* w, const char* name)
{
    const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

// Clicks a file in the dialog's list once the folder has been read.
void clickFile(QAbstractItemView* list, const QString& name)
{
    // The file model fills in the background, so the search is repeated until the name turns up.
    // It starts at the first row below the folder shown. With no match, value(0) gives an invalid
    // index, which leads to another try.
    QModelIndex index;
    QTRY_VERIFY((index = list->model()
                             ->match(list->rootIndex().isValid() ? list->model()->index(0, 0, list->rootIndex())
                                                                 : QModelIndex(),
                                     Qt::DisplayRole, name, 1, Qt::MatchExactly)
                             .value(0))
                    .isValid());
    // Scrolling comes first because visualRect() is relative to the visible part of the list, and
    // a row out of view would give a point outside the viewport.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

QList<TKVXRibbonTab*> tabsOf(const TKVXRibbonTabsControl* control)
{
    // Direct children are enough here, and they come in child order, not by position. Sorting by x
    // makes index 0 the leftmost tab, which the tab test takes as the active one.
    QList<TKVXRibbonTab*> tabs = control->findChildren<TKVXRibbonTab*>(Qt::FindDirectChildrenOnly);
    std::sort(tabs.begin(), tabs.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return tabs;
}
} // namespace

// The tests share no state: each builds its own widgets and data. Looks are judged by single
// pixels of grabbed widgets or icons, so a change of size or layout can move a sample point off
// its target.
class TestEditorLook : public QObject {
    Q_OBJECT
private slots:

    // Flat grey tabs with captions in "Arial" 10 pt (or its metric twin).
    void tabsAreFlatGrayInArial()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* control = child<TKVXRibbonTabsControl>(&d, QStringLiteral("TabsControl_QSO"));
        const QList<TKVXRibbonTab*> tabs = tabsOf(control);
        QCOMPARE(tabs.size(), 3);
        const QFont font = tabs[1]->MenuFont()->ToFont();
        // QFontInfo names the font the system really uses, which may be a substitute. The two
        // checks below ask for the requested font instead, and that has to be Arial on every
        // machine.
        QVERIFY2(QStringList({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")})
                     .contains(QFontInfo(font).family()),
                 qPrintable(QFontInfo(font).family()));
        QCOMPARE(control->MenuFont()->Name(), QStringLiteral("Arial"));
        QCOMPARE(control->MenuFont()->Size(), 10);

        // The tabs are direct children of the control, so their geometry() can be used in this
        // image without mapping, as long as one image pixel stands for one widget pixel.
        const QImage strip = control->grab().toImage();
        saveShot(control, "editor_tabs.png");
        // The strip's ground right of the tabs, the active tab and an inactive one.
        QCOMPARE(strip.pixelColor(control->width() - 5, 10), TColor(15856113));
        const QRect active = tabs[0]->geometry();
        const QRect inactive = tabs[1]->geometry();
        // The colour numbers hold one byte per channel. 15790320 is F0F0F0 in hex, a grey of 240,
        // and 13487565 is CDCDCD, a grey of 205. The sample points lie left of the columns scanned
        // for the caption.
        QCOMPARE(strip.pixelColor(active.left() + 3, active.top() + 4), TColor(15790320));
        QCOMPARE(strip.pixelColor(inactive.left() + 3, inactive.top() + 4), TColor(13487565));
        // The inactive caption is black.
        int darkest = 255;
        // The margins of 5 and 3 px keep the tab's edges out of the scan. Without a caption the
        // darkest value would stay near the ground's 205. The limit is 40 and not 0 because
        // smoothed strokes may not reach full black.
        for (int x = inactive.left() + 5; x < inactive.right() - 5; ++x)
            for (int y = inactive.top() + 3; y < inactive.bottom() - 3; ++y)
                darkest = std::min(darkest, qGray(strip.pixel(x, y)));
        QVERIFY2(darkest < 40, qPrintable(QString::number(darkest)));
    }

    // The country list opens as wide as its longest name.
    void countryListOpensWide()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* land = child<QComboBox>(&d, QStringLiteral("ComboBox_Transmitter_Land"));
        // The width is measured with the font of the popup's view, as that is what draws the
        // names. The check asks for 8 px more than the bare text.
        const int name = land->view()->fontMetrics().horizontalAdvance(QStringLiteral("Bosnien-Herzegowina"));
        // Alt+Down opens the list, while Down alone would change the selection.
        QTest::keyClick(land, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(land->view()->isVisible());
        QVERIFY2(land->view()->viewport()->width() >= name + 8,
                 qPrintable(QStringLiteral("%1 < %2").arg(land->view()->viewport()->width()).arg(name)));
        // The popup is a window of its own, so it is closed before the dialog goes out of scope.
        land->hidePopup();
    }

    // The card menu shows a yellow folder, a window with a green title bar
    // and a red cross.
    void cardMenuIcons()
    {
        const QImage folder = TQSLCardBox::MenuIcon(0);
        const QImage window = TQSLCardBox::MenuIcon(1);
        const QImage cross = TQSLCardBox::MenuIcon(2);
        for (const QImage& icon : {folder, window, cross})
            QCOMPARE(icon.size(), QSize(16, 16));
        // Ranges are used instead of exact colours, so the shading of an icon may vary a little
        // without breaking the test.
        auto yellow = [](const QColor& c) { return c.red() > 200 && c.green() > 170 && c.blue() < 100; };
        QVERIFY(yellow(folder.pixelColor(8, 9)));
        QVERIFY(yellow(folder.pixelColor(3, 11)));
        const QColor title = window.pixelColor(7, 4);
        QVERIFY(title.green() > 140 && title.red() < 80 && title.blue() < 90);
        QCOMPARE(window.pixelColor(7, 9), QColor(Qt::white));
        const QColor middle = cross.pixelColor(8, 8);
        QVERIFY(middle.red() > 180 && middle.green() < 60 && middle.blue() < 60);
        // The top middle lies between the arms of the cross and has to be fully transparent, so
        // that the menu's ground shows through.
        QCOMPARE(cross.pixelColor(8, 1).alpha(), 0);

        QTemporaryDir dir;
        TQSLCardBox box(TQSLCardBox::Front);
        QVERIFY(box.SetFileName(WritePhoto(dir.filePath(QStringLiteral("karte.jpg")), QSize(600, 400))));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        withContextMenu(&box, [](QMenu* menu) { saveShot(menu, "card_menu.png"); });
        // The order matches the icon numbers: 0 is the folder for changing, 1 the window for
        // viewing and 2 the cross for removing.
        const char* names[] = {"PM_QSL_Change", "PM_QSL_View", "PM_QSL_Remove"};
        for (int i = 0; i < 3; ++i) {
            const QImage shown = child<QAction>(&box, QLatin1String(names[i]))->icon().pixmap(16, 16).toImage();
            // QImage counts pictures of different formats as unequal, so the icon is converted
            // before the comparison.
            QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), TQSLCardBox::MenuIcon(i));
        }
    }

    // The picture dialog shows the selected picture beside the file list,
    // read at the preview's size; a file of no picture gets a note.
    void pictureDialogPreview()
    {
        QTemporaryDir dir;
        // The large photo shows the scaling: both sides are divided by 20, so 4000 x 3000 becomes
        // the 200 x 150 expected below.
        const QString photo = WritePhoto(dir.filePath(QStringLiteral("IMG_2001.jpg")), QSize(4000, 3000));
        const QString text = dir.filePath(QStringLiteral("notiz.png"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is plain text, so the file passes the name filter
        // and fails only when it is read as a picture.
        f.write("kein Bild");
        f.close();

        TPictureFileDialog dialog(nullptr, QStringLiteral("Bild einfügen..."), dir.path());
        dialog.setNameFilters({QStringLiteral("Alle unterstützten Formate (*.bmp *.jpeg *.jpg *.png)")});
        dialog.resize(860, 420);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Bild einfügen..."));
        // Qt's own dialog is needed because a native one has no child widgets, and the views are
        // looked up below by their object names.
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        auto* preview = child<QWidget>(&dialog, QStringLiteral("Image_Preview"));
        QVERIFY(preview->isVisible());
        QCOMPARE(dialog.PreviewText(), QStringLiteral("Keine Vorschau"));

        // The file list the dialog shows (its list or its detail view).
        QAbstractItemView* list = nullptr;
        // The dialog holds both views but shows one at a time, so the visible one is taken for the
        // clicks.
        for (const char* name : {"listView", "treeView"})
            if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name)); view && view->isVisible())
                list = view;
        QVERIFY(list);
        clickFile(list, QStringLiteral("IMG_2001.jpg"));
        QTRY_VERIFY(!dialog.Preview().isNull());
        QCOMPARE(dialog.Preview().size(), QSize(200, 150));
        // The preview stands right of the file list.
        QVERIFY(preview->mapTo(&dialog, QPoint(0, 0)).x() > list->mapTo(&dialog, QPoint(list->width(), 0)).x());
        // This gives pending paint events time to run before the screenshot. No check depends on
        // it.
        QTest::qWait(50);
        saveShot(&dialog, "picture_dialog.png");

        dialog.selectNameFilter(QStringLiteral("Alle Dateien (*)"));
        clickFile(list, QStringLiteral("notiz.png"));
        // The photo's preview is still set before this click, so a null picture shows that the
        // unreadable file has cleared it.
        QTRY_VERIFY(dialog.Preview().isNull());
        QCOMPARE(dialog.PreviewText(), QStringLiteral("Keine Vorschau:\nDie Datei ist kein lesbares Bild."));
    }
};

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    // The probe is replaced before the tests start, so code that calls it gets the same answer on
    // every machine.
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestEditorLook test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_editorlook.moc"
