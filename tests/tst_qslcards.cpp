#include "FileDialogs.h"
#include "Locations.h"
#include "Messages.h"
#include "Pictures.h"
#include "TDLG_Viewer.h"
#include "TKVXPopupMenu.h"
#include "TQSLCardBox.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QtTest>

namespace {

// A picture of the size: blue with a yellow band across its top eighth and a
// red one across its bottom eighth, so that cut rows show.
QString writePicture(const QString& dir, const QString& name, const QSize& size)
{
    // QImage::save picks the format from the file ending, so the name decides whether a PNG, BMP
    // or JPG is written.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 200));
    QPainter p(&image);
    // The band height is a whole-number division: a picture 1500 rows high gets bands of 187 rows,
    // one 400 high gets 50.
    p.fillRect(0, 0, size.width(), size.height() / 8, QColor(250, 220, 0));
    p.fillRect(0, size.height() - size.height() / 8, size.width(), size.height() / 8, QColor(220, 0, 0));
    // Painting has to end before the image is saved.
    p.end();
    const QString path = dir + name;
    // Stops the whole run, because the tests that follow compare against these pictures and would
    // fail for a misleading reason.
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Writes plain text under a .png name: the file exists and its ending is accepted, but its content
// cannot be decoded as a picture. Returns the full path.
QString writeDamaged(const QString& dir)
{
    const QString path = dir + QStringLiteral("kaputt.png");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("das ist kein Bild");
    return path;
}

// Saves a picture of the widget only if KALVO_SCREENSHOTS names a folder; with the variable unset
// or empty nothing is drawn or written, so no test may depend on the file.
void saveShot(QWidget* w, const char* name)
{
    const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

// Two boxes as the editor places them, with the counter station's data.
struct CardPanel {
    // Has to be declared before the boxes: members are initialised in this order, and both boxes
    // take the panel as their parent. The panel also owns and deletes them, so the raw pointers
    // need no delete.
    QWidget panel;
    QString station = QStringLiteral("Adler");
    QString land = QStringLiteral("Österreich");
    TQSLCardBox* front = new TQSLCardBox(TQSLCardBox::Front, &panel);
    TQSLCardBox* back = new TQSLCardBox(TQSLCardBox::Back, &panel);
    CardPanel()
    {
        panel.resize(470, 290);
        panel.setAutoFillBackground(true);
        QPalette pal = panel.palette();
        // TColor takes the number with red in the lowest byte. 15790320 is F0F0F0 in hex, a light
        // grey with 240 in each channel.
        pal.setColor(QPalette::Window, TColor(15790320));
        panel.setPalette(pal);
        // The first box starts at 16 and the second at 16 + 202 + 34 = 252. It ends at 454, which
        // leaves the same margin of 16 to the panel's right edge at 470.
        int x = 16;
        for (TQSLCardBox* box : {front, back}) {
            auto* label = new QLabel(TQSLCardBox::LabelText(box->Side()), &panel);
            QFont font(QStringLiteral("Roboto"));
            font.setPixelSize(13);
            label->setFont(font);
            label->setGeometry(x, 12, 202, 20);
            box->move(x, 34);
            // The box gets functions rather than strings, and they read the members of this object
            // when called. The panel object must therefore stay where it is for as long as its
            // boxes are in use.
            box->SetStationSource([this] { return station; }, [this] { return land; });
            x += 202 + 34;
        }
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase once before the
// rest. The tests share the pictures written there, so a test that deletes or changes a file has
// to make its own.
class TestQSLCards : public QObject {
    Q_OBJECT
private:
    // Removes the folder and everything in it when the test object is destroyed.
    QTemporaryDir m_root;
    QString m_cards; // the cards folder of the data
    QString m_other; // pictures elsewhere

private slots:
    void initTestCase()
    {
        // File names are appended to this path directly, so it has to end with a separator, as
        // m_other does.
        m_cards = UseTemporaryLocations(m_root.path()).QSLCardsDir;
        m_other = m_root.path() + QStringLiteral("/Scans/");
        // Saving a picture does not create missing folders, so this one has to exist before the
        // first write.
        QDir().mkpath(m_other);
        writePicture(m_cards, QStringLiteral("hoch.png"), QSize(1000, 1500));
        writePicture(m_cards, QStringLiteral("quer.bmp"), QSize(1500, 1000));
        writePicture(m_other, QStringLiteral("breit.png"), QSize(1100, 1000));
        writePicture(m_other, QStringLiteral("karte.jpg"), QSize(600, 400));
        writeDamaged(m_cards);
    }

    // The picture area is 200 x 240. For 1000 x 1500 the height limits the scale to 0.16, giving
    // 160 x 240; for 1500 x 1000 the width does, giving 200 x 133 with the fraction dropped.
    void boxScalesAndCentres_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("portrait 1000 x 1500") << QStringLiteral("hoch.png") << QSize(160, 240);
        QTest::newRow("landscape 1500 x 1000") << QStringLiteral("quer.bmp") << QSize(200, 133);
    }

    // Checks the scaled size first and then the painted result, by sampling the picture, the frame
    // and the margins around the picture in a grab of the box.
    void boxScalesAndCentres()
    {
        QFETCH(QString, file);
        QFETCH(QSize, shown);
        TQSLCardBox box(TQSLCardBox::Front);
        // The picture area of 200 x 240 plus a frame one pixel wide on each side.
        QCOMPARE(box.size(), QSize(202, 242));
        QVERIFY(box.SetFileName(m_cards + file));
        QCOMPARE(box.Picture().size(), shown);
        const QImage img = box.grab().toImage();
        const QColor blue(20, 60, 200), white(255, 255, 255), frame = TColor(11579053);
        // First column and row of the centred picture, counted from the box corner, with 1 added
        // for the frame. The portrait starts at column 1 + 40 / 2 = 21 and row 1, the landscape at
        // column 1 and row 1 + 107 / 2 = 54.
        const int left = 1 + (200 - shown.width()) / 2, top = 1 + (240 - shown.height()) / 2;
        // Scaling may shift a colour slightly, so each channel may differ by up to 7. The frame
        // and the white margin are not scaled and are compared exactly.
        auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
        };
        // Row 121 is the middle of the box, far from the yellow and red bands, so blue is expected
        // there for both pictures.
        QVERIFY(near(img.pixelColor(101, 121), blue));
        QVERIFY(near(img.pixelColor(left + 1, 121), blue));
        QVERIFY(near(img.pixelColor(left + shown.width() - 2, 121), blue));
        QCOMPARE(img.pixelColor(0, 0), frame);
        QCOMPARE(img.pixelColor(201, 241), frame);
        // Only the portrait has margins at the sides. It covers columns 21 to 180, so columns 20
        // and 181 have to be white.
        if (left > 1) {
            QCOMPARE(img.pixelColor(left - 1, 121), white);
            QCOMPARE(img.pixelColor(left + shown.width(), 121), white);
        }
        // Only the landscape has margins above and below. It covers rows 54 to 186, so rows 53 and
        // 187 have to be white.
        if (top > 1) {
            QCOMPARE(img.pixelColor(101, top - 1), white);
            QCOMPARE(img.pixelColor(101, top + shown.height()), white);
        }
    }

    void menuItemsAndStates_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::newRow("no link") << QString() << false;
        QTest::newRow("missing file") << QStringLiteral("/nirgends/karte.png") << false;
        QTest::newRow("linked file") << QStringLiteral("hoch.png") << true;
    }

    // Opens the real context menu with a mouse event and reads its entries while it is open, then
    // tries a double click on the same box. The three rows cover an empty path, a path without a
    // file and an existing file.
    void menuItemsAndStates()
    {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        // The data row holds only the bare name; the folder is added here. The other two paths are
        // used as they are.
        if (path == QLatin1String("hoch.png"))
            path = m_cards + path;
        CardPanel cards;
        cards.panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards.panel));
        TQSLCardBox* box = cards.back;
        box->SetFileName(path);
        QCOMPARE(box->FileName(), path); // a missing file keeps its path
        QCOMPARE(box->Picture().isNull(), !exists);

        // The menu as it opens on the box.
        QStringList texts;
        QList<bool> enabled;
        // The menu runs its own event loop until it closes, so sendEvent below does not return
        // before then. The timer has to be started first: it fires inside that loop, collects the
        // entries and closes the menu.
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<TKVXPopupMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu, box->findChild<TKVXPopupMenu*>(QStringLiteral("PopupMenu_QSL")));
            for (QAction* a : menu->actions()) {
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
                enabled << a->isEnabled();
            }
            saveShot(menu, exists ? "qslmenu.png" : "qslmenu_missing.png");
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), box->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(box, &event);
        QCOMPARE(texts, (QStringList{QStringLiteral("&QSL-Karte wählen"), QStringLiteral("Im &Viewer betrachten"),
                                     QStringLiteral("-"), QStringLiteral("Verknüpfung &entfernen")}));
        // The third value belongs to the separator, which counts as enabled. Viewing and removing
        // depend on the file being there, while choosing a card is possible in each case.
        QCOMPARE(enabled, (QList<bool>{true, exists, true, exists}));
        QCOMPARE(box->findChild<TKVXPopupMenu*>(QStringLiteral("PopupMenu_QSL"))->MenuFont().pixelSize(), 13);

        // A double click opens the viewer only for an existing file.
        ModalWatch watch;
        QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(100, 120));
        QCOMPARE(watch.captions,
                 exists ? QStringList{QStringLiteral("QSL-Rückseite (Adler / Österreich)")} : QStringList{});
    }

    // Links a picture through the menu of one box and checks that the other box keeps its path and
    // picture and sends no signal.
    void choosingFrontChangesOnlyFront()
    {
        CardPanel cards;
        cards.front->setCardsFolder(m_cards);
        // The back gets its picture before the spies are made, so a signal from this setup cannot
        // be counted as a change.
        const QString oldBack = m_cards + QStringLiteral("quer.bmp");
        cards.back->SetFileName(oldBack);
        ScriptedFileDialogs dialogs;
        QSignalSpy frontSpy(cards.front, &TQSLCardBox::FileNameChanged);
        QSignalSpy backSpy(cards.back, &TQSLCardBox::FileNameChanged);
        const QString chosen = m_other + QStringLiteral("karte.jpg");
        // The answer has to be in place before the menu action opens the dialog. The chosen file
        // lies outside the cards folder, and the box is expected to keep that very path.
        dialogs.answer(chosen);
        cards.panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards.panel));
        chooseFromContextMenu(cards.front, QStringLiteral("PM_QSL_Change"));

        QCOMPARE(dialogs.shown.size(), 1);
        const FileDialogRequest& r = dialogs.shown.first();
        QVERIFY(!r.save);
        QCOMPARE(r.title, QStringLiteral("Bild einfügen..."));
        QCOMPARE(r.directory, m_cards);
        QCOMPARE(r.fileName, QString());
        QCOMPARE(r.filters, QStringLiteral("BMP - Windows Bitmaps|*.bmp|JPG - JPG/JPEG Images|*.jpg;*.jpeg|"
                                           "PNG - Portable Network Graphics|*.png|"
                                           "Alle unterstützten Formate|*.bmp;*.jpeg;*.jpg;*.png"));
        // The filter index counts from 1: the text holds four pairs of name and pattern, and 4
        // selects the last, which covers all supported formats.
        QCOMPARE(r.filterIndex, 4);
        QVERIFY(r.picturePreview);

        QCOMPARE(cards.front->FileName(), chosen);
        QCOMPARE(cards.front->Picture().size(), QSize(200, 133));
        QCOMPARE(frontSpy.size(), 1);
        QCOMPARE(cards.back->FileName(), oldBack);
        QCOMPARE(cards.back->Picture().size(), QSize(200, 133));
        QCOMPARE(backSpy.size(), 0);

        // Cancelling the file dialog changes nothing.
        chooseFromContextMenu(cards.front, QStringLiteral("PM_QSL_Change"));
        QCOMPARE(cards.front->FileName(), chosen);
        QVERIFY(!cards.front->Picture().isNull());
        QCOMPARE(frontSpy.size(), 1);

        cards.front->SetFileName(chosen);
        // Gives the screenshot a landscape card beside a portrait one.
        cards.back->SetFileName(m_cards + QStringLiteral("hoch.png"));
        saveShot(&cards.panel, "qslcards.png");
    }

    // The file disappears after it was linked, so the menu has to look for it again each time it
    // opens instead of relying on the state at linking. Choosing another file stays possible and
    // enables the other two entries again.
    void deletedFileCanBeReplacedNotRemoved()
    {
        // Uses a folder of its own, because this picture is deleted and the shared ones are still
        // needed by other tests.
        QTemporaryDir dir;
        const QString scan = writePicture(dir.path() + QLatin1Char('/'), QStringLiteral("weg.png"), QSize(300, 200));
        TQSLCardBox box(TQSLCardBox::Front);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.SetFileName(scan);
        QVERIFY(QFile::remove(scan));
        using States = QMap<QString, bool>;
        QCOMPARE(contextMenuStates(&box),
                 (States{{"PM_QSL_Change", true}, {"PM_QSL_View", false}, {"PM_QSL_Remove", false}}));
        ScriptedFileDialogs dialogs;
        dialogs.answer(m_cards + QStringLiteral("hoch.png"));
        chooseFromContextMenu(&box, QStringLiteral("PM_QSL_Change"));
        QCOMPARE(box.FileName(), m_cards + QStringLiteral("hoch.png"));
        QCOMPARE(contextMenuStates(&box),
                 (States{{"PM_QSL_Change", true}, {"PM_QSL_View", true}, {"PM_QSL_Remove", true}}));
    }

    // Removing clears the path and the picture and sends one signal, but the file has to stay on
    // disk. Other tests still use this picture.
    void removeKeepsTheFile()
    {
        const QString scan = m_cards + QStringLiteral("hoch.png");
        TQSLCardBox box(TQSLCardBox::Back);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.SetFileName(scan);
        QSignalSpy spy(&box, &TQSLCardBox::FileNameChanged);
        chooseFromContextMenu(&box, QStringLiteral("PM_QSL_Remove"));
        QCOMPARE(box.FileName(), QString());
        QVERIFY(box.Picture().isNull());
        QCOMPARE(spy.size(), 1);
        QVERIFY(QFileInfo::exists(scan));
        // The centre was blue with the picture linked; white shows that the box was repainted
        // empty.
        QCOMPARE(box.grab().toImage().pixelColor(101, 121), QColor(255, 255, 255));
    }

    // A phone photo of 48 megapixels links and shows in the box and in the
    // viewer, read at the size they show it.
    void largePhotoInBoxAndViewer()
    {
        // 8000 x 6000 gives the 48 million pixels. At the 4:3 ratio the box shows 200 x 150 and
        // the viewer 794 x 595, the exact 595.5 with its fraction dropped.
        const QString photo = WritePhoto(m_other + QStringLiteral("IMG_4800.jpg"), QSize(8000, 6000));
        CardPanel cards;
        ScriptedMessages messages;
        ScriptedFileDialogs dialogs;
        dialogs.answer(photo);
        cards.panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cards.panel));
        chooseFromContextMenu(cards.front, QStringLiteral("PM_QSL_Change"));
        // A picture that cannot be read would produce a message here, so an empty list shows that
        // the large file was accepted.
        QCOMPARE(messages.shown.size(), 0);
        QCOMPARE(cards.front->FileName(), photo);
        QCOMPARE(cards.front->Picture().size(), QSize(200, 150));
        const QImage box = cards.front->grab().toImage();
        QCOMPARE(box.pixelColor(101, 121).red() > 180, true); // the red square in the middle
        saveShot(&cards.panel, "qsl_large_photo.png");

        TDLG_Viewer viewer(nullptr, cards.front->ViewerTitle(), photo);
        QCOMPARE(viewer.ViewerImage().size(), QSize(794, 595));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QImage shown = viewer.grab().toImage();
        QVERIFY(shown.pixelColor(397, 335).red() > 180);
        // The picture is centred in 671 rows and starts at row (671 - 595) / 2 = 38, so row 60 is
        // its row 22, well above the red square. Only a strong channel is asked for, since JPEG
        // and scaling change exact values.
        QVERIFY(shown.pixelColor(397, 60).blue() > 180);
        saveShot(&viewer, "viewer_large_photo.png");
        viewer.close();
    }

    // A damaged file is treated differently depending on how it arrives. Chosen in the dialog, it
    // is refused with a message and the old link stays; set through SetFileName, its path is kept,
    // the picture is empty and the error is returned to the caller.
    void unreadablePicture()
    {
        const QString damaged = m_cards + QStringLiteral("kaputt.png");
        const QString good = m_cards + QStringLiteral("hoch.png");
        ScriptedMessages messages;
        ScriptedFileDialogs dialogs;
        TQSLCardBox box(TQSLCardBox::Front);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.SetFileName(good);
        const QImage before = box.Picture();
        QSignalSpy spy(&box, &TQSLCardBox::FileNameChanged);

        // This goes through the dialog, so the previous path and picture have to survive and no
        // change may be signalled.
        dialogs.answer(damaged);
        chooseFromContextMenu(&box, QStringLiteral("PM_QSL_Change"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, MsgKind::Error);
        QCOMPARE(messages.shown.first().caption, QStringLiteral("Fehler"));
        // The message names the file and the side, in German.
        QCOMPARE(
            messages.shown.first().text,
            QStringLiteral("Die QSL-Vorderseite „") + QDir::toNativeSeparators(damaged) +
                QStringLiteral("“ konnte nicht gelesen werden.\n\nDie Datei ist kein Bild in einem lesbaren Format."));
        QCOMPARE(box.FileName(), good);
        QCOMPARE(box.Picture(), before);
        QCOMPARE(spy.size(), 0);

        // A stored link to it keeps the path, leaves the box empty and
        // hands back the same message.
        const Result linked = box.SetFileName(damaged);
        QVERIFY(!linked);
        QCOMPARE(linked.message(), messages.shown.first().text);
        QCOMPARE(box.FileName(), damaged);
        QVERIFY(box.Picture().isNull());
        TQSLCardBox back(TQSLCardBox::Back);
        QVERIFY(back.SetFileName(damaged).message().startsWith(QStringLiteral("Die QSL-Rückseite „")));

        // The viewer is not shown; the message is.
        ModalWatch watch;
        chooseFromContextMenu(&box, QStringLiteral("PM_QSL_View"));
        QCOMPARE(watch.captions, QStringList());
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown.last().text, messages.shown.first().text);
    }

    // The title is the name of the side followed by the station and country in brackets, joined by
    // a slash with a blank on both sides. Nothing is trimmed: the station " A " gives two blanks
    // before the slash, and two empty values leave "( / )".
    void viewerTitles_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("land");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("title");
        QTest::newRow("front") << QStringLiteral("Tabasco") << QStringLiteral("Deutschland") << int(TQSLCardBox::Front)
                               << QStringLiteral("QSL-Vorderseite (Tabasco / Deutschland)");
        QTest::newRow("empty station and country")
            << QString() << QString() << int(TQSLCardBox::Back) << QStringLiteral("QSL-Rückseite ( / )");
        QTest::newRow("blanks kept") << QStringLiteral(" A ") << QStringLiteral("Schweiz ") << int(TQSLCardBox::Front)
                                     << QStringLiteral("QSL-Vorderseite ( A  / Schweiz )");
    }

    // Checks the title twice: as the box builds it, and as the caption of the viewer that opens
    // from the menu. The second needs an existing picture, since viewing is disabled without one.
    void viewerTitles()
    {
        QFETCH(QString, station);
        QFETCH(QString, land);
        QFETCH(int, side);
        QFETCH(QString, title);
        TQSLCardBox box{TQSLCardBox::TSide(side)};
        box.SetStationSource([station] { return station; }, [land] { return land; });
        QCOMPARE(box.ViewerTitle(), title);
        box.SetFileName(m_cards + QStringLiteral("hoch.png"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        ModalWatch watch;
        chooseFromContextMenu(&box, QStringLiteral("PM_QSL_View"));
        QCOMPARE(watch.captions, QStringList{title});
    }

    // A title that is empty or only blanks is replaced by "Viewer". Any other title is kept with
    // its outer blanks, so trimming may decide the case but must not change the text.
    void viewerCaption_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Viewer");
        QTest::newRow("empty") << QString() << QStringLiteral("Viewer");
        QTest::newRow("used unchanged") << QStringLiteral(" Karte ") << QStringLiteral(" Karte ");
    }

    void viewerCaption()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        // An empty file name is allowed and leaves the viewer without a picture.
        TDLG_Viewer viewer(nullptr, title, QString());
        QCOMPARE(viewer.windowTitle(), caption);
        QVERIFY(viewer.ViewerImage().isNull());
    }

    // Landscape pictures fill the width of 794 even if they become higher than the window: 1100 x
    // 1000 gives 794 x 721. Portrait ones fill the height of 671: 1000 x 1500 gives 447 x 671.
    // Fractions are dropped.
    void viewerScalesToItsArea_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("landscape 1100 x 1000") << QStringLiteral("breit.png") << QSize(794, 721);
        QTest::newRow("portrait 1000 x 1500") << QStringLiteral("hoch.png") << QSize(447, 671);
    }

    // Compares the grabbed window with the viewer's scaled picture pixel by pixel at chosen
    // points, which proves the position as well as the size.
    void viewerScalesToItsArea()
    {
        QFETCH(QString, file);
        QFETCH(QSize, shown);
        const QString path = (file == QLatin1String("hoch.png") ? m_cards : m_other) + file;
        TDLG_Viewer viewer(nullptr, QStringLiteral("Karte"), path);
        QCOMPARE(viewer.size(), QSize(794, 671));
        QCOMPARE(child<QLabel>(&viewer, QStringLiteral("Image_Viewer"))->geometry(), QRect(0, 0, 794, 671));
        QCOMPARE(viewer.ImageFile(), path);
        QCOMPARE(viewer.ViewerImage().size(), shown);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QImage img = viewer.grab().toImage();
        const QImage& pic = viewer.ViewerImage();
        // Centred: a taller picture loses as many rows at the top as at the bottom.
        const int top = (671 - shown.height()) / 2, left = (794 - shown.width()) / 2;
        // The three rows fall into the yellow band, the blue middle and the red band. With top at
        // -25, window rows 0, 335 and 670 show picture rows 25, 360 and 695 of 721; the portrait
        // has top 0 and the rows match directly.
        for (int y : {0, 335, 670})
            QCOMPARE(img.pixelColor(left + 10, y), pic.pixelColor(10, y - top));
        // Only the portrait leaves room at the sides: left is (794 - 447) / 2 = 173, so column 172
        // has to show the background.
        if (left > 0) {
            QCOMPARE(img.pixelColor(left - 1, 300), TColor(11579053));
            // Pins down the byte order of TColor: 11579053 is B0AEAD in hex, read from the lowest
            // byte as red 173, green 174 and blue 176.
            QCOMPARE(TColor(11579053), QColor(173, 174, 176));
        }
        if (file == QLatin1String("breit.png"))
            QCOMPARE(top, -25);
        saveShot(&viewer, file == QLatin1String("breit.png") ? "viewer.png" : "viewer_portrait.png");
    }

    void viewerClosesOnEnterAndEsc_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    // Runs the viewer as a modal dialog and sends the key from inside its event loop, then checks
    // with an ordinary letter key that the viewer stays open.
    void viewerClosesOnEnterAndEsc()
    {
        QFETCH(int, key);
        TDLG_Viewer viewer(nullptr, QString(), m_cards + QStringLiteral("quer.bmp"));
        // A failed check inside the timer function leaves only that function, so this flag shows
        // that the key was really sent.
        bool pressed = false;
        // Has to be set up before exec, which returns only after the viewer has closed. The timer
        // fires as soon as the dialog's loop runs.
        QTimer::singleShot(0, [&] {
            QCOMPARE(QApplication::activeModalWidget(), &viewer);
            QTest::keyClick(&viewer, Qt::Key(key));
            pressed = true;
        });
        viewer.exec();
        QVERIFY(pressed);
        QVERIFY(!viewer.isVisible());

        // Other keys leave it open.
        viewer.show();
        QTest::keyClick(&viewer, Qt::Key_A);
        QVERIFY(viewer.isVisible());
    }
};

// Supplies main with the application object that widgets need. The include after it is required
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestQSLCards)
#include "tst_qslcards.moc"
