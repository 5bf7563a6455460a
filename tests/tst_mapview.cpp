/*
 * Drives the map window as a user would, with right-clicks, keys, drags and buttons, and checks
 * its picture, menu, message boxes and the rows in the Maps table. The tests build a MapFixture,
 * which holds a test logbook, scripted answers and the window; an answer is queued before the
 * action that asks for it. Rows a test writes into the logbook itself are followed by reopen(), so
 * that a new window reads them. Pictures are compared with the bare map or with the drawing
 * functions called directly. The settings outlive the fixtures and are reset by init().
 */
#include "FileDialogs.h"
#include "Help.h"
#include "Locations.h"
#include "Maidenhead.h"
#include "MapMarks.h"
#include "MapPicture.h"
#include "MapPrinter.h"
#include "MapProjection.h"
#include "Messages.h"
#include "Settings.h"
#include "TImageButton.h"
#include "TMapView.h"
#include "contactfixture.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Visible on the offscreen screen once the view is centred, and away from the help panel.
const QPoint kHome(700, 700);
// 60 pixels to the right of the own location, so the line between them is horizontal and
// kLineMiddle is a point on it away from both ends.
const QPoint kContact(760, 700);
const QPoint kLineMiddle(730, 700);
// The centre of the locator JO62qm (52.52° N, 13.375° E) on the map picture.
const QPoint kBerlinPixel(716, 765);

// Gives the row that mapRows() should show for a contact at the locator, for example
// MP000003:716,765,0 for JO62qm. The place comes from the program's own conversion, so a test
// built on this checks which contacts are stored. The conversion itself is checked by the fixed
// pixels in fromLocator_data().
QString pixelRow(const QString& id, const QString& locator)
{
    GeoPoint point;
    QPoint pixel;
    // No stored row can look like this text, so a locator that cannot be converted shows up as a
    // failed comparison.
    if (!LocatorToPoint(locator, point) || !MapPixelOf(point, pixel))
        return QStringLiteral("(off the map)");
    return QStringLiteral("%1:%2,%3,0").arg(id).arg(pixel.x()).arg(pixel.y());
}

// The order is the index into the list from markerStates(): 0 own location, 1 contact, 2 undo, 3
// delete all.
const char* const kMarkerItems[] = {"PM_MarkerHome", "PM_MarkerDX", "PM_UndoLastMarker", "PM_DeleteAllMarker"};

QRgb rgb(const QImage& image, const QPoint& p)
{
    // The alpha byte is masked out, so that a colour can be compared with a plain 0xFF0000.
    return image.pixel(p) & 0xFFFFFF;
}

// Records the pictures it is asked to print.
class RecordingPrinter : public MapPrinter {
public:
    // The object is the program's map printer for as long as it lives. A test has to create it
    // before it chooses the print item, and the destructor takes the pointer back before it could
    // dangle.
    RecordingPrinter() { SetMapPrinter(this); }
    ~RecordingPrinter() override { SetMapPrinter(nullptr); }
    // Reports success without touching a printer, so the window has no error to show.
    Result Print(Settings&, QWidget*, const QImage& map) override
    {
        printed << map;
        return Result::Ok();
    }
    QList<QImage> printed;
};

// The program's settings across the fixtures of one test (a map window
// stores its choice when it closes).
Settings& testSettings()
{
    // Built at the first call and then one object for the rest of the run. init() assigns a new
    // value to it, which leaves references to the object valid.
    static Settings settings;
    return settings;
}

// A logbook, scripted message boxes and file dialogs, and the map window on them.
struct MapFixture {
    // Members are destroyed in reverse order, so the window goes before the file dialogs, the
    // messages and the logbook whose database it was given. Keep view below them.
    TestLogbook log;
    ScriptedMessages messages;
    ScriptedFileDialogs files;
    std::unique_ptr<TMapView> view;
    // The map without a marker, the reference for an untouched picture.
    QImage plain = LoadMapImage();

    MapFixture() { reopen(); }

    // Opens the window again, for the contact chosen in the overview (none when empty).
    void reopen(const QString& qsoId = QString())
    {
        // The old window is destroyed before the new one is built. Assigning the new one directly
        // would build it while the old one is still alive, and what the old one stores on closing
        // would come too late for it.
        view.reset();
        view = std::make_unique<TMapView>(log.db(), testSettings(), log.locations(), qsoId);
        view->show();
        // Mouse and key events are sent next, so the window has to be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    QLabel* image() const { return child<QLabel>(view.get(), "Image_Map"); }
    QLabel* kmLabel() const { return child<QLabel>(view.get(), "Label_KM"); }
    QScrollArea* scrollBox() const { return child<QScrollArea>(view.get(), "ScrollBox_Map"); }
    // A pixmap comes back in the platform's format, and pictures in different formats may compare
    // as unequal, so one fixed format is used on both sides.
    QImage bitmap() const { return image()->pixmap().toImage().convertToFormat(QImage::Format_RGB888); }
    QAction* item(const char* name) const { return child<QAction>(view.get(), name); }

    // Presses the right button on the map and runs `f` while the menu is open.
    void withMenu(const QPoint& at, const std::function<void(QMenu*)>& f) const
    {
        bool ran = false;
        // Queued before the press, because an open menu can keep the press from returning; the
        // timer then fires inside the menu's own event loop. The lambda refers to local variables,
        // so it has to run before this method returns.
        QTimer::singleShot(0, [&] {
            auto* menu = child<QMenu>(view.get(), "PopupMenu_Map");
            // A failed check here ends only the lambda. ran then stays false, and the check at the
            // end fails withMenu() as well.
            QTRY_VERIFY(menu->isVisible());
            // f has to close the menu itself, by choosing an item or with Escape, as the callers
            // do.
            f(menu);
            ran = true;
        });
        QTest::mousePress(image(), Qt::RightButton, {}, at);
        QTest::mouseRelease(image(), Qt::RightButton, {}, at);
        QVERIFY(ran);
    }
    // Right-clicks the map and chooses the item with the mouse.
    void choose(const QPoint& at, const char* name) const
    {
        withMenu(at, [&](QMenu* menu) {
            QAction* a = item(name);
            QVERIFY(a->isEnabled());
            // The click lands in the middle of the item's rectangle, so the choice goes the user's
            // way through the menu and not through QAction::trigger().
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
    }
    // The enabled state of the four marker items as the menu shows them.
    QList<bool> markerStates() const
    {
        QList<bool> states;
        // This point is 140 pixels or more from the marks at 700 to 760, and Escape closes the
        // menu without choosing, so asking for the states changes no marker.
        withMenu(QPoint(900, 900), [&](QMenu* menu) {
            for (const char* name : kMarkerItems)
                states << item(name)->isEnabled();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        return states;
    }
    QStringList mapRows() const
    {
        // One text per row, such as MP000001:700,700,1, where the last number is 1 for the own
        // location and 0 for a contact. The inner SELECT puts the rows in the order of their keys.
        // An empty table gives NULL and so an empty string; skipping empty parts turns that into
        // an empty list, not a list with one empty entry.
        return log
            .scalar(QStringLiteral("SELECT group_concat(Map_ID || ':' || PosX || ',' || PosY || ',' || Home, "
                                   "' ') FROM (SELECT * FROM Maps ORDER BY Map_ID)"))
            .toString()
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // The own location has to come first, because the contact item is disabled until it is marked.
    void markHomeAndContact() const
    {
        choose(kHome, "PM_MarkerHome");
        choose(kContact, "PM_MarkerDX");
    }
    // The texts of the messages since shown was last cleared, in the order they appeared. A test
    // that looks at a single later step clears shown before it.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageRequest& m : messages.shown)
            texts << m.text;
        return texts;
    }
    // The key of "Aus Locator setzen", on the window as the user has it in front.
    void pressL() const
    {
        // Qt offers a window's shortcuts only while that window is active, so without this the key
        // could be lost.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(view.get(), Qt::Key_L);
    }
    // Shift+L: "Alle aus Locator setzen".
    void pressShiftL() const
    {
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(view.get(), Qt::Key_L, Qt::ShiftModifier);
    }
    // Moves the mouse over the map without a button (hover).
    void hover(const QPoint& at) const { QTest::mouseMove(image(), at); }
};
// Whether the menu item is enabled as the map's menu shows it.
void withMenuState(const MapFixture& f, const char* name, bool enabled)
{
    f.withMenu(QPoint(900, 900), [&](QMenu* menu) {
        QCOMPARE(f.item(name)->isEnabled(), enabled);
        QTest::keyClick(menu, Qt::Key_Escape);
    });
}
} // namespace

// Qt Test runs each private slot as a test. A slot with a partner of the same name and the ending
// _data runs once for each row of that partner, and init() is called before each run.
class TestMapView : public QObject {
    Q_OBJECT
private slots:
    // Some tests switch ShowKmLabel in the shared settings. Without the reset their choice would
    // reach the tests after them.
    void init() { testSettings() = Settings(); }

    void opensOnTheWholeScreen()
    {
        MapFixture f;
        QCOMPARE(f.view->windowTitle(), QStringLiteral("Karte Europa"));
        QVERIFY(f.view->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.view->geometry(), QGuiApplication::primaryScreen()->geometry());
        QCOMPARE(f.image()->size(), QSize(1500, 1500));
        // With no rows in the Maps table the window shows the bare map.
        QCOMPARE(f.bitmap(), f.plain);
        QCOMPARE(f.image()->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(f.kmLabel()->isHidden());

        // The view starts at the middle of the map.
        const QSize viewport = f.scrollBox()->viewport()->size();
        // Half of what does not fit: a viewport 800 pixels wide would start at (1500 - 800) / 2 =
        // 350.
        QCOMPARE(f.scrollBox()->horizontalScrollBar()->value(), (1500 - viewport.width()) / 2);
        QCOMPARE(f.scrollBox()->verticalScrollBar()->value(), (1500 - viewport.height()) / 2);

        auto* panel = child<QWidget>(f.view.get(), "HelpPanel");
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->geometry(), QRect(20, 20, 240, 272)); // room for both locator buttons
        QCOMPARE(child<QLabel>(f.view.get(), "HelpTitle")->text(), QStringLiteral("  Verbindungen zeichnen"));
        QCOMPARE(child<QLabel>(f.view.get(), "HelpLabel")->text(),
                 QStringLiteral("Markieren Sie zuerst den eigenen Standort mit der rechten Maustaste und wählen "
                                "Sie aus dem Kontextmenü \"Eigenen Standort markieren\".\n\nKlicken Sie dann mit "
                                "der rechten Maustaste auf die einzelnen Standorte der Verbindungen und wählen Sie "
                                "aus dem Kontextmenü \"Neue Verbindung einfügen\"."));
        auto* close = child<TImageButton>(f.view.get(), "Button_HelpClose");
        QCOMPARE(close->size(), QSize(16, 16));
        QCOMPARE(close->toolTip(), QStringLiteral("Ausblenden"));
        // The point (8, 8) is the middle of the 16 by 16 button.
        QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(!panel->isVisible());
    }

    void menuHasEveryItem()
    {
        MapFixture f;
        QStringList captions;
        // A separator is noted as a dash, so one list checks captions, order and grouping
        // together. The captions keep the & in front of their access letter.
        f.withMenu(QPoint(900, 900), [&](QMenu* menu) {
            for (QAction* a : menu->actions())
                captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QCOMPARE(captions,
                 (QStringList{"Eigenen &Standort markieren", "Neue &Verbindung einfügen", "Aus &Locator setzen",
                              "Alle aus Locator se&tzen", "-", "&Letzte Verbindung entfernen",
                              "&Alle Verbindungen entfernen", "Aus Locator gesetzte &Gruppe entfernen", "-",
                              "Entfernung ausblenden", "-", "In die &Zwischenablage kopieren",
                              "Auf dem &Drucker ausgeben", "Als &Bilddatei speichern...", "-", "&Karte schließen"}));
        QVERIFY(f.item("PM_ShowKmLabel")->isChecked());
        // These items do not depend on markers and have to be enabled on an empty map too.
        for (const char* name : {"PM_ShowKmLabel", "PM_Copy", "PM_Print", "PM_Save", "PM_Close"})
            QVERIFY2(f.item(name)->isEnabled(), name);
    }

    void menuStatesFollowTheMarkers()
    {
        MapFixture f;
        using L = QList<bool>; // home, contact, undo, delete all
        // On an empty map nothing but the own location can be marked.
        QCOMPARE(f.markerStates(), (L{true, false, false, false}));
        f.choose(kHome, "PM_MarkerHome");
        // There is one own location, so its item is disabled once the house stands, and contacts
        // can now be added. Deleting all counts the house, undo does not.
        QCOMPARE(f.markerStates(), (L{false, true, false, true}));
        f.choose(kContact, "PM_MarkerDX");
        QCOMPARE(f.markerStates(), (L{false, true, true, true}));
        // Queued first, because the question is put while choose() is still running.
        f.messages.answer(MsgResult::Yes);
        f.choose(QPoint(900, 900), "PM_UndoLastMarker");
        // Undo took the contact and left the house, so deleting all stays possible.
        QCOMPARE(f.markerStates(), (L{false, true, false, true}));
    }

    void markingWritesRowsAndDraws()
    {
        MapFixture f;
        f.markHomeAndContact();
        // A second contact straight below the house: its line runs from (700, 700) to (700, 760),
        // and (700, 730) is its middle.
        f.choose(QPoint(700, 760), "PM_MarkerDX");
        QCOMPARE(f.mapRows(), (QStringList{"MP000001:700,700,1", "MP000002:760,700,0", "MP000003:700,760,0"}));
        QVERIFY(f.messages.shown.isEmpty());

        const QImage map = f.bitmap();
        QCOMPARE(rgb(map, kLineMiddle), 0xFF0000u);
        QCOMPARE(rgb(map, QPoint(700, 730)), 0xFF0000u);
        // The house's wall beside the door, clear of the lines drawn after it.
        QCOMPARE(rgb(map, QPoint(702, 704)), rgb(MarkerImage(MarkerHome), QPoint(10, 12)));
        // The foot of the flag is at (0, 15) in its image and has to land on the contact's own
        // pixel, which puts the image's corner at (760, 685). For the house, (702, 704) matches
        // (10, 12), so its corner is at (692, 692).
        QCOMPARE(rgb(map, kContact), rgb(MarkerImage(MarkerContact), QPoint(0, 15)));

        // Reopened, the window draws the same picture from the rows, and undo waits for a new contact.
        f.reopen();
        // DrawMap() gets the places the rows hold, so this compares the complete picture and not
        // just single pixels.
        QCOMPARE(f.bitmap(), DrawMap(THomePoint{700, 700, true}, {kContact, QPoint(700, 760)}));
        QCOMPARE(f.markerStates(), (QList<bool>{false, true, false, true}));
    }

    void contactsWaitForAnOwnLocation()
    {
        MapFixture f;
        // The menu offers no contact before the own location is marked, so this row has to be
        // written into the table directly.
        f.log.exec(QStringLiteral("INSERT INTO Maps VALUES ('MP000005', 760, 700, 0)"));
        f.reopen();
        QCOMPARE(f.bitmap(), f.plain);
        f.choose(kHome, "PM_MarkerHome");
        QCOMPARE(f.mapRows().first(), QStringLiteral("MP000005:760,700,0"));
        // The new key follows the highest one in the table and not the number of rows: after
        // MP000005 comes MP000006, although there was only one row.
        QCOMPARE(f.mapRows().last(), QStringLiteral("MP000006:700,700,1"));
        f.reopen();
        // Now the line has both its ends, and the contact stored earlier is drawn.
        QCOMPARE(rgb(f.bitmap(), kLineMiddle), 0xFF0000u);
    }

    // The own location from the own station's record, the chosen contact from
    // its counter station's locator, by key, button or menu.
    void fromLocator_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("breite");
        QTest::addColumn<QString>("laenge");
        QTest::addColumn<QString>("home");
        // Readable coordinates win over the locator. JO30 spans 6 to 8° E and 50 to 51° N. Its
        // middle, 7° E and 50.5° N, lies a little south-west of 7,10 and 50,73, hence the pixel
        // (580, 824) against (583, 816).
        QTest::newRow("key L, coordinates of Bonn") << "key"
                                                    << "50,73"
                                                    << "7,10"
                                                    << "MP000001:583,816,1";
        QTest::newRow("button, locator JO30 alone") << "button"
                                                    << ""
                                                    << ""
                                                    << "MP000001:580,824,1";
        QTest::newRow("menu, unreadable coordinates: the locator") << "menu"
                                                                   << "Bonn"
                                                                   << ""
                                                                   << "MP000001:580,824,1";
    }
    void fromLocator()
    {
        QFETCH(QString, how);
        QFETCH(QString, breite);
        QFETCH(QString, laenge);
        QFETCH(QString, home);
        MapFixture f;
        // The locator is JO30 in each run; only the coordinates change with the data row.
        f.log.exec(QStringLiteral("INSERT INTO Home (Home_ID,Position,Breite,Laenge) VALUES ('HM000001','JO30',?,?)"),
                   {breite, laenge});
        // The contact's locator is in lower case with spaces around it and still has to be read as
        // JO62qm.
        AddTestContact(f.log, 1, QStringLiteral("13AT101"), QStringLiteral("2024-01-10"), 9, 0, false,
                       {"Klaus", "Berlin", "Deutschland", " jo62qm "});
        f.reopen(QStringLiteral("QS000001"));
        auto* button = child<QPushButton>(f.view.get(), "Button_FromLocator");
        QCOMPARE(button->text(), QStringLiteral("Aus Locator setzen"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Aus Locator setzen"));
        QVERIFY(button->toolTip().contains(QStringLiteral("(Taste L)")));
        // Three ways to the same action: what follows expects the same contact row and no message,
        // whichever was taken.
        if (how == QLatin1String("key"))
            f.pressL();
        else if (how == QLatin1String("button"))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            f.choose(QPoint(900, 900), "PM_FromLocator");
        QCOMPARE(f.messageTexts(), QStringList());
        // One action stored both markers, the own location first and then the contact.
        QCOMPARE(f.mapRows(), (QStringList{home, "MP000002:716,765,0"}));
        // The flag's foot stands on the locator's pixel, joined to the house.
        QCOMPARE(rgb(f.bitmap(), kBerlinPixel), rgb(MarkerImage(MarkerContact), QPoint(0, 15)));
        QVERIFY(f.markerStates().at(2)); // undo takes it back

        // Once placed, the contact is not placed twice; after undo it can be again.
        f.pressL();
        QCOMPARE(f.messageTexts(), QStringList{"Die Verbindung ist bereits auf der Karte eingetragen."});
        QCOMPARE(f.mapRows().size(), 2);
        f.messages.answer(MsgResult::Yes);
        f.choose(QPoint(900, 900), "PM_UndoLastMarker");
        QCOMPARE(f.mapRows().size(), 1);
        f.pressL();
        // After the undo MP000001 is the highest key again, so the contact gets MP000002 a second
        // time.
        QCOMPARE(f.mapRows().last(), QStringLiteral("MP000002:716,765,0"));
    }

    // "Alle aus Locator setzen" places the contacts of the overview's list
    // that have a place on the map and no marker there yet, once per place,
    // and takes them away again together.
    void allFromLocator()
    {
        MapFixture f;
        f.log.exec(
            QStringLiteral("INSERT INTO Home (Home_ID,Position,Breite,Laenge) VALUES ('HM000001','JO30','','')"));
        // Entry 2 is Berlin again in another spelling, 3 has no locator, 4 is New York and off the
        // map, 5 is Rome, and 6 gets a name that the filter leaves out. So six contacts are
        // listed, four of them (0, 1, 2 and 5) have a place on the map, and two new places remain:
        // Berlin and Paris.
        const QStringList locators{"JO62qm", "JN18eu", " jo62qm ", "", "FN30as", "JN61gv", "JN58td"};
        for (int i = 0; i < locators.size(); ++i)
            AddTestContact(f.log, i + 1, i == 6 ? QStringLiteral("Ausgefiltert") : QStringLiteral("13AT%1").arg(i),
                           QStringLiteral("2024-01-10"), 9, 0, false, {"", "", "", locators[i]});
        // Rome stands on the map already.
        f.log.exec(QStringLiteral("INSERT INTO Maps VALUES ('MP000001',580,824,1)"));
        const QString rome = pixelRow(QStringLiteral("MP000002"), QStringLiteral("JN61gv"));
        // Cuts x and y out of the expected row: mid(9) drops the key and its colon, chopped(2)
        // drops the comma and the 0 at the end.
        const QStringList romePos = rome.mid(9).chopped(2).split(QLatin1Char(','));
        f.log.exec(QStringLiteral("INSERT INTO Maps VALUES ('MP000002',?,?,0)"), {romePos[0], romePos[1]});
        f.reopen();
        // The overview lists the stations "13AT…" only.
        QSOFilter filter;
        filter.searchText = QStringLiteral("13AT");
        // The window gets the statement of the overview's list, so the button works on what the
        // filter leaves and not on the complete logbook. This comes after reopen(), because the
        // list is given to the window object and a new window would not have it.
        f.view->SetListedContacts(BuildQSOListStatement(filter, QDateTime::currentDateTime()));
        auto* button = child<QPushButton>(f.view.get(), "Button_AllFromLocator");
        QCOMPARE(button->accessibleName(), QStringLiteral("Alle aus Locator setzen"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.messageTexts(), QStringList{"2 Verbindungen wurden auf der Karte eingetragen."});
        const QStringList before{"MP000001:580,824,1", rome};
        const QStringList placed{pixelRow(QStringLiteral("MP000003"), QStringLiteral("JO62qm")),
                                 pixelRow(QStringLiteral("MP000004"), QStringLiteral("JN18eu"))};
        // Rome is not stored a second time, and the two spellings of Berlin give one row.
        QCOMPARE(f.mapRows(), before + placed);
        QCOMPARE(rgb(f.bitmap(), kBerlinPixel), rgb(MarkerImage(MarkerContact), QPoint(0, 15)));

        // Nothing more to place: the message counts the list and its places.
        f.messages.shown.clear();
        f.pressShiftL();
        QCOMPARE(f.messageTexts(),
                 QStringList{"Es gibt keine Verbindung mehr zu setzen: Von 6 Verbindungen der Liste haben 4 einen "
                             "gültigen QTH-Locator auf der Karte, und diese stehen schon alle auf der Karte."});

        // The group goes again as one, the markers set before it stay.
        f.messages.shown.clear();
        f.messages.answer(MsgResult::Yes);
        f.choose(QPoint(900, 900), "PM_DeleteGroup");
        // The group still counts the 2 contacts from the button: the Shift+L press that placed
        // nothing has not replaced it.
        QCOMPARE(f.messageTexts(),
                 QStringList{"Sollen die 2 zuletzt aus Locator gesetzten Verbindungen entfernt werden?"});
        QCOMPARE(f.mapRows(), before);
        QVERIFY(rgb(f.bitmap(), kBerlinPixel) != rgb(MarkerImage(MarkerContact), QPoint(0, 15)));
        withMenuState(f, "PM_DeleteGroup", false);
    }

    // Above 200 new markers the map asks first; "Nein" stores nothing.
    void allFromLocatorAsksAboveTwoHundred_data()
    {
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("stored"); // contact markers afterwards
        // -1 means that no question is expected, so no answer is queued. 200 is the highest number
        // stored without asking, and 201 the first that asks.
        QTest::newRow("200: no question") << 200 << -1 << 200;
        QTest::newRow("201, Nein") << 201 << int(MsgResult::No) << 0;
        QTest::newRow("201, Ja") << 201 << int(MsgResult::Yes) << 201;
    }
    void allFromLocatorAsksAboveTwoHundred()
    {
        QFETCH(int, contacts);
        QFETCH(int, answer);
        QFETCH(int, stored);
        MapFixture f;
        {
            // One transaction saves a commit for each of the many inserts. It has a block of its
            // own so that it is over before the window reads the rows.
            Transaction fill(f.log.db());
            f.log.exec(
                QStringLiteral("INSERT INTO Home (Home_ID,Position,Breite,Laenge) VALUES ('HM000001','JO30','','')"));
            // Squares of two degrees by one across the middle of Europe, each its own place.
            for (int i = 0; i < contacts; ++i) {
                // The remainder is padded to two digits: 5 gives JO05, 105 gives JN05 and 200
                // gives KN00. A square that came twice would count as one place and spoil the
                // totals.
                const QString square = (i < 100   ? QStringLiteral("JO%1")
                                        : i < 200 ? QStringLiteral("JN%1")
                                                  : QStringLiteral("KN%1"))
                                           .arg(i % 100, 2, 10, QLatin1Char('0'));
                AddTestContact(f.log, i + 1, QStringLiteral("13AT%1").arg(i), QStringLiteral("2024-01-10"), 9, 0, false,
                               {"", "", "", square});
            }
            fill.commit();
        }
        f.reopen();
        if (answer >= 0)
            f.messages.answer(MsgResult(answer));
        // SetListedContacts() was not called for this window, and it then takes the contacts of
        // the whole logbook.
        f.pressShiftL();
        // Only the first message is compared here. value(0) gives an empty text if there was none,
        // so the comparison fails where at(0) would stop the program.
        if (answer >= 0)
            QCOMPARE(f.messageTexts().value(0),
                     QStringLiteral("Es werden %1 Verbindungen auf der Karte eingetragen. Fortfahren?").arg(contacts));
        // The contact in JO30 falls on the same pixel as the own location and is stored all the
        // same, or 200 contacts could not give 200 rows.
        QCOMPARE(f.log.scalar(QStringLiteral("SELECT count(*) FROM Maps WHERE Home = 0")).toInt(), stored);
        // The own location is stored after Nein as well; the answer decides about the contacts
        // alone.
        QCOMPARE(f.log.scalar(QStringLiteral("SELECT count(*) FROM Maps WHERE Home = 1")).toInt(), 1);
    }

    // Nothing is stored when the contact or the own station has no place on the map.
    void fromLocatorFails_data()
    {
        QTest::addColumn<QString>("homeLocator");
        QTest::addColumn<QString>("contactLocator");
        QTest::addColumn<QString>("qsoId");
        QTest::addColumn<int>("rows"); // Maps rows afterwards
        QTest::addColumn<QString>("message");
        QTest::newRow("contact without locator")
            << "JO30"
            << ""
            << "QS000001" << 1 << "Die Verbindung hat keinen gültigen QTH-Locator.";
        // The first two letters of a locator run from A to R, so the Z makes JZ62 invalid.
        QTest::newRow("contact with an invalid locator")
            << "JO30"
            << "JZ62"
            << "QS000001" << 1 << "Die Verbindung hat keinen gültigen QTH-Locator.";
        // FN30as is a valid locator, so the message names it and speaks of the map's edge, unlike
        // the two rows above.
        QTest::newRow("contact in New York")
            << "JO30"
            << "FN30as"
            << "QS000001" << 1 << "Der QTH-Locator FN30as der Verbindung liegt außerhalb der Karte.";
        QTest::newRow("no contact chosen") << "JO30"
                                           << "JO62"
                                           << "" << 1
                                           << "Es ist keine Verbindung gewählt. Wählen Sie die Verbindung in der "
                                              "Übersicht aus, bevor Sie die Karte öffnen.";
        // The contact's JO62 is valid here, yet no row is stored: without an own location the
        // contact has nothing to be joined to.
        QTest::newRow("own station without position")
            << ""
            << "JO62"
            << "QS000001" << 0 << "Der eigene Standort hat weder gültige Koordinaten noch einen gültigen QTH-Locator.";
        QTest::newRow("own station on Tenerife") << "IL18"
                                                 << "JO62"
                                                 << "QS000001" << 0 << "Der eigene Standort liegt außerhalb der Karte.";
    }
    void fromLocatorFails()
    {
        QFETCH(QString, homeLocator);
        QFETCH(QString, contactLocator);
        QFETCH(QString, qsoId);
        QFETCH(int, rows);
        QFETCH(QString, message);
        MapFixture f;
        f.log.exec(QStringLiteral("INSERT INTO Home (Home_ID,Position,Breite,Laenge) VALUES ('HM000001',?,'','')"),
                   {homeLocator});
        AddTestContact(f.log, 1, QStringLiteral("13AT101"), QStringLiteral("2024-01-10"), 9, 0, false,
                       {"Klaus", "Berlin", "Deutschland", contactLocator});
        f.reopen(qsoId);
        f.pressL();
        // Without a contact, the first press marks the own location and is done.
        if (qsoId.isEmpty()) {
            QCOMPARE(f.messageTexts(), QStringList());
            f.pressL();
        }
        // A contact's fault leaves the own location marked first.
        QCOMPARE(f.messageTexts(), QStringList{message});
        QCOMPARE(f.mapRows().size(), rows);
        // The picture differs from the bare map exactly when a row was stored.
        QCOMPARE(f.bitmap() == f.plain, rows == 0);
    }

    // With KALVO_SCREENSHOTS set: the map with five capitals placed from
    // their locators, to be compared by eye with the picture's own marks.
    void screenshotFromLocator()
    {
        // Without the variable the test is skipped and writes no pictures.
        const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("KALVO_SCREENSHOTS names no folder");
        MapFixture f;
        f.log.exec(
            QStringLiteral("INSERT INTO Home (Home_ID,Position,Breite,Laenge) VALUES ('HM000001','JO30','','')"));
        const QStringList locators{"JO62QM", "JN18EU", "JN61GV", "IN80DK", "JO59JV"}; // Berlin Paris Rom Madrid Oslo
        for (int i = 0; i < locators.size(); ++i) {
            AddTestContact(f.log, i + 1, QStringLiteral("13AT10%1").arg(i), QStringLiteral("2024-01-10"), 9, 0, false,
                           {"", "", "", locators[i]});
            // The chosen contact is given to the window when it opens, so each contact needs a new
            // window. The markers placed before come back from the table.
            f.reopen(QStringLiteral("QS00000%1").arg(i + 1));
            f.pressL();
        }
        // Five contacts and the own location, which the first press marked together with Berlin.
        QCOMPARE(f.mapRows().size(), 6);
        QVERIFY(f.bitmap().save(dir + QStringLiteral("/map_fromlocator.png")));
        // The detail covers x from 200 to 899 and y from 450 to 1199 of the map.
        QVERIFY(f.bitmap().copy(QRect(200, 450, 700, 750)).save(dir + QStringLiteral("/map_fromlocator_detail.png")));
        QVERIFY(f.view->grab().save(dir + QStringLiteral("/mapview_window.png")));
    }

    void undo_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("removed");
        QTest::newRow("Ja") << int(MsgResult::Yes) << false << true;
        QTest::newRow("Nein") << int(MsgResult::No) << false << false;
        QTest::newRow("Ja, but the row cannot be deleted") << int(MsgResult::Yes) << true << false;
    }
    void undo()
    {
        QFETCH(int, answer);
        QFETCH(bool, locked);
        QFETCH(bool, removed);
        MapFixture f;
        f.markHomeAndContact();
        const QImage before = f.bitmap();
        // The trigger makes the database refuse each DELETE on Maps with the text gesperrt. The
        // test can then look for that text in the message the user gets.
        if (locked)
            f.log.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Maps BEGIN "
                                      "SELECT RAISE(ABORT, 'gesperrt'); END"));
        f.messages.answer(MsgResult(answer));
        f.choose(QPoint(900, 900), "PM_UndoLastMarker");

        QCOMPARE(f.messages.shown.first().caption, QStringLiteral("Bestätigen"));
        QCOMPARE(f.messages.shown.first().text,
                 QStringLiteral("Soll die zuletzt eingefügte Verbindung entfernt werden?"));
        QCOMPARE(f.messages.shown.first().buttons, MsgButtons::YesNo);
        // After a successful undo the own location is the one row left.
        QCOMPARE(f.mapRows().size(), removed ? 1 : 2);
        if (removed) {
            QCOMPARE(f.bitmap(), DrawMap(THomePoint{700, 700, true}, {}));
            QCOMPARE(f.markerStates(), (QList<bool>{false, true, false, true}));
        } else {
            // Refused or failed, the undo leaves the row, so the picture has to go on showing the
            // contact.
            QCOMPARE(f.bitmap(), before);
        }
        if (locked) {
            // The question comes first and the error report after it.
            QCOMPARE(f.messages.shown.size(), 2);
            QVERIFY(f.messages.shown[1].text.startsWith(QStringLiteral("Fehler beim Löschen der letzten Verbindung!")));
            QVERIFY(f.messages.shown[1].text.contains(QStringLiteral("gesperrt")));
        } else {
            QCOMPARE(f.messages.shown.size(), 1);
        }
    }

    void deleteAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("house");
        QTest::addColumn<bool>("lines");
        const QStringList all{"MP000001:700,700,1", "MP000002:760,700,0"};
        QTest::newRow("Ja keeps the house")
            << int(MsgResult::Yes) << false << QStringList{all.first()} << true << false;
        // The question is whether to keep the own location, so Nein is the answer that deletes
        // more. Only Abbrechen leaves the markers as they are.
        QTest::newRow("Nein removes everything") << int(MsgResult::No) << false << QStringList() << false << false;
        QTest::newRow("Abbrechen") << int(MsgResult::Cancel) << false << all << true << true;
        QTest::newRow("Nein, but the rows cannot be deleted") << int(MsgResult::No) << true << all << true << true;
    }
    void deleteAll()
    {
        QFETCH(int, answer);
        QFETCH(bool, locked);
        QFETCH(QStringList, rows);
        QFETCH(bool, house);
        QFETCH(bool, lines);
        MapFixture f;
        f.markHomeAndContact();
        // This trigger protects the contacts only, so the row of the own location could still be
        // deleted. The test expects both rows afterwards: if one part fails, nothing may be
        // deleted.
        if (locked)
            f.log.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Maps WHEN old.Home = 0 BEGIN "
                                      "SELECT RAISE(ABORT, 'gesperrt'); END"));
        f.messages.answer(MsgResult(answer));
        f.choose(QPoint(900, 900), "PM_DeleteAllMarker");

        const MessageRequest& question = f.messages.shown.first();
        QCOMPARE(question.caption, QStringLiteral("Bestätigen"));
        QCOMPARE(question.text, QStringLiteral("Soll der eigene Standort beibehalten werden?\nWählen Sie Nein, um "
                                               "den Standort zu ändern."));
        QCOMPARE(question.buttons, MsgButtons::YesNoCancel);
        QCOMPARE(f.mapRows(), rows);
        const QImage map = f.bitmap();
        // (700, 701) lies on the house, one pixel below the own location. If it equals the bare
        // map there, the house is gone.
        QCOMPARE(rgb(map, QPoint(700, 701)) == rgb(f.plain, QPoint(700, 701)), !house);
        QCOMPARE(rgb(map, kLineMiddle) == 0xFF0000u, lines);
        if (locked) {
            QCOMPARE(f.messages.shown.size(), 2);
            QCOMPARE(f.messages.shown[1].caption, QStringLiteral("Fehler"));
            QVERIFY(f.messages.shown[1].text.startsWith(QStringLiteral("Fehler beim Löschen der Verbindungen!")));
        } else {
            QCOMPARE(f.messages.shown.size(), 1);
        }
        // Undo is offered again only after a new contact; the own location can be marked anew without one.
        QCOMPARE(f.markerStates(), (QList<bool>{!house, house, answer == int(MsgResult::Cancel) || locked, house}));
    }

    void distanceLabelFollowsTheMouse()
    {
        MapFixture f;
        f.hover(QPoint(900, 900));
        QVERIFY(f.kmLabel()->isHidden()); // no own location yet

        f.choose(kHome, "PM_MarkerHome");
        f.hover(QPoint(730, 700));
        QVERIFY(f.kmLabel()->isVisible());
        // 30 pixels from the house read as 100 Km and 10 pixels as 33 Km, so one pixel is about
        // 3.33 km.
        QCOMPARE(f.kmLabel()->text(), QStringLiteral("100 Km"));
        const QPoint image = f.image()->pos();
        // The label sits 5 pixels to the right of the mouse and 20 above it, in the coordinates of
        // the viewport. image is the map's position there, which is negative once the view is
        // scrolled: with (-350, -350) the label would be at (385, 330).
        QCOMPARE(f.kmLabel()->pos(), QPoint(730 + image.x() + 5, 700 + image.y() - 20));
        f.hover(QPoint(700, 690));
        QCOMPARE(f.kmLabel()->text(), QStringLiteral("33 Km"));
        QCOMPARE(f.kmLabel()->pos(), QPoint(700 + image.x() + 5, 690 + image.y() - 20));
        const QImage shot = f.view->grab().toImage();
        // grab() takes the whole window, so the label's place is shifted by the viewport's. One
        // pixel further in from the corner the label's background colour is expected.
        QCOMPARE(shot.pixelColor(f.kmLabel()->geometry().topLeft() + f.scrollBox()->viewport()->pos() + QPoint(1, 1)),
                 QColor(255, 255, 185));

        // Switched off, the label stays until the mouse moves, and the item says how to switch it on.
        f.choose(QPoint(900, 900), "PM_ShowKmLabel");
        // The choice is in the settings at once, while the window is still open.
        QVERIFY(!testSettings().values().ShowKmLabel);
        QCOMPARE(f.item("PM_ShowKmLabel")->text(), QStringLiteral("Entfernung anzeigen"));
        QVERIFY(!f.item("PM_ShowKmLabel")->isChecked());
        f.hover(QPoint(730, 700));
        QVERIFY(f.kmLabel()->isHidden());

        f.choose(QPoint(900, 900), "PM_ShowKmLabel");
        QVERIFY(testSettings().values().ShowKmLabel);
        QCOMPARE(f.item("PM_ShowKmLabel")->text(), QStringLiteral("Entfernung ausblenden"));
    }

    void showKmLabelIsRemembered()
    {
        // Set before the window is built, to see that it takes the stored choice over into its
        // menu.
        testSettings().set(&SettingValues::ShowKmLabel, false);
        {
            MapFixture f;
            QVERIFY(!f.item("PM_ShowKmLabel")->isChecked());
            QCOMPARE(f.item("PM_ShowKmLabel")->text(), QStringLiteral("Entfernung anzeigen"));
            f.choose(QPoint(900, 900), "PM_ShowKmLabel");
        }
        // Checked after the block, when the window is gone: closing it must not bring the old
        // value back.
        QVERIFY(testSettings().values().ShowKmLabel);
    }

    void draggingScrollsTheView()
    {
        MapFixture f;
        QScrollBar* h = f.scrollBox()->horizontalScrollBar();
        QScrollBar* v = f.scrollBox()->verticalScrollBar();
        const int h0 = h->value();
        const int v0 = v->value();
        // The user's hand moves on the screen; the map moves under it.
        const QPoint start = f.image()->mapToGlobal(QPoint(800, 800));
        // Positions are kept in screen coordinates and converted at each move, because the picture
        // shifts under the mouse with each scroll. After the first move the mouse and the picture
        // are both 50 further left and 30 higher, so the point of the picture under the mouse is
        // still (800, 800).
        auto moveTo = [&](const QPoint& global) { QTest::mouseMove(f.image(), f.image()->mapFromGlobal(global)); };
        QTest::mousePress(f.image(), Qt::LeftButton, {}, f.image()->mapFromGlobal(start));
        moveTo(start + QPoint(-50, -30));
        // The scroll value grows when the hand goes left or up, because the map follows the hand.
        QCOMPARE(h->value(), h0 + 50);
        QCOMPARE(v->value(), v0 + 30);
        moveTo(start + QPoint(-60, -30));
        // The mouse is now 60 pixels from where it was pressed, so the value is 60 above the
        // start, not 50 plus 60.
        QCOMPARE(h->value(), h0 + 60);
        QTest::mouseRelease(f.image(), Qt::LeftButton, {}, f.image()->mapFromGlobal(start + QPoint(-60, -30)));

        // A new press elsewhere does not jump.
        const QPoint second = start + QPoint(100, 100);
        QTest::mousePress(f.image(), Qt::LeftButton, {}, f.image()->mapFromGlobal(second));
        QCOMPARE(h->value(), h0 + 60);
        moveTo(second + QPoint(20, 10));
        // Moving 20 to the right and 10 down takes that much off again: 60 - 20 = 40, and 30 - 10
        // = 20 in the line below.
        QCOMPARE(h->value(), h0 + 40);
        QCOMPARE(v->value(), v0 + 20);
        QTest::mouseRelease(f.image(), Qt::LeftButton, {}, f.image()->mapFromGlobal(second + QPoint(20, 10)));
        // Without a button the mouse only moves.
        moveTo(second);
        QCOMPARE(h->value(), h0 + 40);
    }

    void keysCloseAndOpenHelp_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void keysCloseAndOpenHelp()
    {
        QFETCH(int, key);
        MapFixture f;
        QTemporaryDir dir;
        const QString helpFile = dir.filePath(QStringLiteral("Kalvo.html"));
        setHelpFile(helpFile);
        QFile help(helpFile);
        // An empty file will do, because the viewer set below only notes the context it is called
        // with.
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        QList<int> contexts;
        SetHelpViewer([&contexts](const QString&, int context) { contexts << context; });
        QTest::keyClick(f.view.get(), Qt::Key_F1);
        QCOMPARE(contexts, QList<int>{1004});
        QVERIFY(f.view->isVisible());
        // Sent to the scroll area and not to the window: the key has to close the window also when
        // this child receives it.
        QTest::keyClick(f.scrollBox(), Qt::Key(key));
        QVERIFY(!f.view->isVisible());
        // The viewer refers to the local list contexts, so it has to be removed before the list
        // goes out of scope.
        SetHelpViewer({});
    }

    void closeItemCloses()
    {
        MapFixture f;
        f.choose(QPoint(900, 900), "PM_Close");
        QVERIFY(!f.view->isVisible());
    }

    void copiesAndPrintsTheMapWithItsMarkers()
    {
        MapFixture f;
        RecordingPrinter printer;
        f.markHomeAndContact();
        f.hover(QPoint(730, 700)); // the distance label is shown, but is no part of the map
        QVERIFY(f.kmLabel()->isVisible());
        // Marked one after the other, the line starts on top of the house.
        QImage expected = f.plain;
        DrawHomeMarker(expected, THomePoint{700, 700, true});
        DrawContact(expected, THomePoint{700, 700, true}, kContact);

        // Emptied first, so that a picture already on the clipboard cannot pass for this copy.
        QGuiApplication::clipboard()->clear();
        f.choose(QPoint(900, 900), "PM_Copy");
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888), expected);

        f.choose(QPoint(900, 900), "PM_Print");
        QCOMPARE(printer.printed.size(), 1);
        // The printer gets the same picture as the clipboard, with the markers and without the
        // label.
        QCOMPARE(printer.printed.first().convertToFormat(QImage::Format_RGB888), expected);
        QVERIFY(f.messages.shown.isEmpty());
    }

    void savesTheMap_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        // Filter 1 is JPG and 2 is BMP. A known ending decides the format, whatever its case and
        // the filter; otherwise the filter decides. Its ending is added only to a name that has
        // none: Karte.png becomes a bitmap under that name, and in Karte_2026.05 the .05 counts as
        // an ending.
        QTest::newRow("proposed name, JPG") << "Karte_Europa" << 1 << "Karte_Europa.jpg" << QByteArray("jpeg");
        QTest::newRow("proposed name, BMP") << "Karte_Europa" << 2 << "Karte_Europa.bmp" << QByteArray("bmp");
        QTest::newRow(".bmp typed, JPG filter") << "Karte.bmp" << 1 << "Karte.bmp" << QByteArray("bmp");
        QTest::newRow(".jpg typed, BMP filter") << "Karte.jpg" << 2 << "Karte.jpg" << QByteArray("jpeg");
        QTest::newRow(".JPEG typed, BMP filter") << "Karte.JPEG" << 2 << "Karte.JPEG" << QByteArray("jpeg");
        QTest::newRow(".Bmp typed, JPG filter") << "Karte.Bmp" << 1 << "Karte.Bmp" << QByteArray("bmp");
        QTest::newRow("other extension: the filter's format") << "Karte.png" << 2 << "Karte.png" << QByteArray("bmp");
        QTest::newRow("dotted name: the filter's format")
            << "Karte_2026.05" << 1 << "Karte_2026.05" << QByteArray("jpeg");
    }
    void savesTheMap()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        MapFixture f;
        f.markHomeAndContact();
        // MapsDir ends with a separator, so the name can be appended directly.
        f.files.answer(f.log.locations().MapsDir + typed, filter);
        f.choose(QPoint(900, 900), "PM_Save");

        const FileDialogRequest& request = f.files.shown.first();
        QVERIFY(request.save);
        QCOMPARE(request.title, QStringLiteral("Speichern..."));
        QCOMPARE(request.filters, QStringLiteral("JPG (JPG Image)|*.jpg|BMP (Windows Bitmap)|*.bmp"));
        // The dialog opens with JPG selected. The filter in the data row is the one the scripted
        // user leaves it with.
        QCOMPARE(request.filterIndex, 1);
        QCOMPARE(request.fileName, QStringLiteral("Karte_Europa"));
        // Exactly one file under the expected name, so no second one with an added ending.
        QCOMPARE(QDir(f.log.locations().MapsDir).entryList(QDir::Files), QStringList{written});
        // The file's first bytes name its format.
        QFile file(f.log.locations().MapsDir + written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray magic = file.read(3);
        QCOMPARE(magic.startsWith("BM"), format == "bmp");
        QCOMPARE(magic == QByteArray("\xFF\xD8\xFF"), format == "jpeg");
        file.close();
        QImageReader reader(f.log.locations().MapsDir + written);
        // The ending may contradict the content, as with Karte.png, so the reader is told to go by
        // the content alone.
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), format);
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), QSize(1500, 1500));
        // The house's wall survives any compression; the bitmap keeps the line exactly.
        const QRgb wall = rgb(saved, QPoint(703, 703));
        // JPEG changes colours a little, so the wall only has to be clearly red: above 150, and
        // more than 80 above green and blue. On failure the colour is printed in hex.
        QVERIFY2(qRed(wall) > 150 && qRed(wall) - qGreen(wall) > 80 && qRed(wall) - qBlue(wall) > 80,
                 qPrintable(QString::number(wall, 16)));
        if (format == "bmp")
            QCOMPARE(rgb(saved, kLineMiddle), 0xFF0000u);
        QVERIFY(f.messages.shown.isEmpty());
    }

    void overwriteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Ja") << int(MsgResult::Yes);
        QTest::newRow("Nein") << int(MsgResult::No);
    }
    void overwriteAsksFirst()
    {
        QFETCH(int, answer);
        MapFixture f;
        const QString name = f.log.locations().MapsDir + QStringLiteral("Karte_Europa.bmp");
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Three bytes, fewer than a picture of the map takes, so the size shows later whether the
        // file was replaced.
        old.write("alt");
        old.close();
        f.files.answer(f.log.locations().MapsDir + QStringLiteral("Karte_Europa"), 2);
        f.messages.answer(MsgResult(answer));
        f.choose(QPoint(900, 900), "PM_Save");
        QCOMPARE(f.messages.shown.size(), 1);
        // The name was typed without an ending, but the question shows it with .bmp: whether the
        // file exists is checked for the final name.
        QCOMPARE(f.messages.shown.first().text,
                 QStringLiteral("Die Datei „%1“ existiert bereits! Überschreiben?").arg(name));
        QCOMPARE(f.messages.shown.first().buttons, MsgButtons::YesNo);
        QCOMPARE(QFileInfo(name).size() == 3, answer == int(MsgResult::No));

        // A cancelled dialog writes nothing.
        f.choose(QPoint(900, 900), "PM_Save");
        // The folder still holds just the one file from before.
        QCOMPARE(QDir(f.log.locations().MapsDir).entryList(QDir::Files),
                 QStringList{QStringLiteral("Karte_Europa.bmp")});
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because a class with Q_OBJECT is defined in this .cpp file and not in a header.
QTEST_MAIN(TestMapView)
#include "tst_mapview.moc"
