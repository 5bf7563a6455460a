/*
 * Shows the map in a full-screen window and lets the user enter the own location and contacts on
 * it, by mouse or from locators. The markers are painted straight into FBitmap, so removing one
 * means loading the picture afresh and drawing again what the logbook still holds. Marker commands
 * write to the logbook first and change the members and the picture only when that succeeded. The
 * popup menu, the buttons of the help panel and the L keys lead to the same handlers. A mouse
 * press records the map pixel that the two marking commands use later, and the stored marker IDs
 * decide what can be taken back.
 */
#include "TMapView.h"

#include "Database.h"
#include "FileDialogs.h"
#include "Help.h"
#include "KVXAccessible.h"
#include "KVXLook.h"
#include "Locations.h"
#include "MapPicture.h"
#include "MapPrinter.h"
#include "Messages.h"
#include "Settings.h"
#include "TImageButton.h"
#include "TKVXMenuDesigner.h"
#include "TKVXPopupMenu.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kHelpButtons = 2;
constexpr QRect kHelpPanelRect(20, 20, 240, 239 + 33);
constexpr int kHelpButtonHeight = 28;
constexpr int kHelpButtonMargin = 5;
constexpr int kHelpTitleHeight = 24;
constexpr int kHelpCloseSize = 16;
const QColor kHelpBlue(22, 99, 167);
const QColor kLabelYellow(255, 255, 185);

// Cross and ground of the help panel's close button: normal, hot, pressed, disabled.
constexpr QRgb kCloseCross[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF9AA8B8};
// Alpha 0 for normal and disabled lets the title's blue show through; only the hot and pressed
// states paint a ground of their own.
constexpr QRgb kCloseGround[4] = {0x00000000, 0xFF3C82C8, 0xFF0E4678, 0x00000000};

QString helpText()
{
    return QStringLiteral("Markieren Sie zuerst den eigenen Standort mit der rechten Maustaste und wählen Sie aus "
                          "dem Kontextmenü \"Eigenen Standort markieren\".\n\n"
                          "Klicken Sie dann mit der rechten Maustaste auf die einzelnen Standorte der Verbindungen "
                          "und wählen Sie aus dem Kontextmenü \"Neue Verbindung einfügen\".");
}

QString fromLocatorTip()
{
    return QStringLiteral("Setzt den eigenen Standort und die in der Übersicht gewählte Verbindung an die Stelle "
                          "ihres QTH-Locators (Taste L)");
}

QString allFromLocatorTip()
{
    return QStringLiteral("Setzt alle Verbindungen der Liste in der Übersicht, die einen gültigen QTH-Locator haben "
                          "und noch nicht auf der Karte stehen (Umschalt+L)");
}

// Adds a menu entry whose object name is the given one; a null icon gives an entry without a
// picture.
QAction* addItem(QMenu* menu, const char* name, const char* icon, const QString& caption)
{
    QAction* a = icon ? menu->addAction(QIcon(QLatin1String(icon)), caption) : menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Sets ground and text through the palette. A child widget does not paint its Window colour by
// itself, hence the auto fill at the end.
void colour(QWidget* w, const QColor& ground, const QColor& text)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ground);
    pal.setColor(QPalette::WindowText, text);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

// The order of the calls matters: FormCreate loads the map into the scroll box, sets the check
// mark of a menu entry and fills the help panel, so all three must exist by then. An empty qsoId
// means that no contact was chosen; PM_FromLocatorClick deals with that case.
TMapView::TMapView(Logbook& logbook, Settings& settings, const Locations& locations, const QString& qsoId,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_logbook(logbook)
    , m_settings(settings)
    , m_locations(locations)
    , FQsoID(qsoId)
{
    setObjectName(QStringLiteral("MapView"));
    setFont(KVXLook::Font(13));
    CreateControls();
    CreatePopupMenu();
    CreateHelpPanel();
    FormCreate();
}

TMapView::~TMapView()
{
    // The menu entry still exists here: child objects are deleted by the base class destructor,
    // which runs after this body.
    m_settings.set(&SettingValues::ShowKmLabel, PM_ShowKmLabel->isChecked());
}

QPixmap TMapView::HelpClosePicture(int state)
{
    // The state indexes the two colour tables with four entries each, so it is clamped to 0..3; a
    // 7, for example, gives the disabled picture.
    state = qBound(0, state, 3);
    QImage image(kHelpCloseSize, kHelpCloseSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before the partly transparent
    // ground is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kCloseGround[state]));
    p.drawRoundedRect(QRectF(0, 0, kHelpCloseSize, kHelpCloseSize), 3, 3);
    p.setPen(QPen(QColor::fromRgba(kCloseCross[state]), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
    return QPixmap::fromImage(image);
}

void TMapView::CreateControls()
{
    ScrollBox_Map = new QScrollArea(this);
    ScrollBox_Map->setObjectName(QStringLiteral("ScrollBox_Map"));
    // A picture that scrolls: readers hear what it shows.
    KVXAccessible::SetRole(ScrollBox_Map, QAccessible::Graphic);
    ScrollBox_Map->setAccessibleName(QStringLiteral("Karte Europa"));
    ScrollBox_Map->setFrameShape(QFrame::NoFrame);
    // The label keeps the size of the picture instead of following the viewport, so that a mouse
    // position in the label is also a pixel of the map.
    ScrollBox_Map->setWidgetResizable(false);

    Image_Map = new QLabel;
    Image_Map->setAccessibleName(QStringLiteral("Karte Europa mit Standort und Verbindungen"));
    Image_Map->setObjectName(QStringLiteral("Image_Map"));
    Image_Map->setCursor(Qt::PointingHandCursor);
    // Without tracking, moves would arrive only while a button is held, and the distance label
    // could not follow the pointer.
    Image_Map->setMouseTracking(true);
    // The right button opens the menu itself, at the press as the marker commands need it.
    Image_Map->setContextMenuPolicy(Qt::PreventContextMenu);
    // Image_Map is a plain QLabel; its mouse events reach this class through eventFilter.
    Image_Map->installEventFilter(this);
    ScrollBox_Map->setWidget(Image_Map);
    // The scroll ranges settle only once the scroll box is laid out; until the
    // user moves the view it stays centred.
    for (QScrollBar* bar : {ScrollBox_Map->horizontalScrollBar(), ScrollBox_Map->verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, [this] {
            if (FKeepCentred)
                CentreView();
        });
        // actionTriggered comes from user actions such as dragging the slider, not from setValue,
        // so CentreView does not switch off its own centring.
        connect(bar, &QScrollBar::actionTriggered, this, [this] { FKeepCentred = false; });
    }

    // The label belongs to the viewport, not to the picture, so its position is in viewport
    // coordinates; Image_MapMouseMove converts them.
    Label_KM = new QLabel(ScrollBox_Map->viewport());
    Label_KM->setObjectName(QStringLiteral("Label_KM"));
    Label_KM->setFont(KVXLook::Font(13));
    Label_KM->setMargin(2);
    colour(Label_KM, kLabelYellow, Qt::black);
    // Otherwise the label would catch the mouse events when the pointer gets over it, and the map
    // would miss them.
    Label_KM->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label_KM->hide();
}

// Places everything in the panel by hand, without a layout: title at the top, text in the middle,
// button band at the bottom. The heights depend on each other through the constants, so a further
// button needs kHelpButtons and the panel height adapted together.
void TMapView::CreateHelpPanel()
{
    HelpPanel = new QFrame(this);
    HelpPanel->setObjectName(QStringLiteral("HelpPanel"));
    HelpPanel->setGeometry(kHelpPanelRect);

    HelpTitle = new QLabel(QStringLiteral("  Verbindungen zeichnen"), HelpPanel);
    HelpTitle->setObjectName(QStringLiteral("HelpTitle"));
    HelpTitle->setGeometry(0, 0, kHelpPanelRect.width(), kHelpTitleHeight);
    QFont titleFont = KVXLook::Font(13);
    titleFont.setBold(true);
    HelpTitle->setFont(titleFont);
    colour(HelpTitle, kHelpBlue, Qt::white);

    HelpLabel = new QLabel(HelpPanel);
    HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    // Each button brings its margin above it, and one more margin closes the band: 2 * (28 + 5) +
    // 5 = 71. The text gets what is left, 272 - 24 - 71 = 177.
    const int buttonBand = kHelpButtons * (kHelpButtonHeight + kHelpButtonMargin) + kHelpButtonMargin;
    HelpLabel->setGeometry(0, kHelpTitleHeight, kHelpPanelRect.width(),
                           kHelpPanelRect.height() - kHelpTitleHeight - buttonBand);
    HelpLabel->setTextFormat(Qt::PlainText);
    HelpLabel->setWordWrap(true);
    HelpLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HelpLabel->setFont(KVXLook::Font(12)); // both paragraphs fit the panel
    HelpLabel->setStyleSheet(QStringLiteral("QLabel#HelpLabel { background: rgb(252, 251, 233); color: black; "
                                            "border: 1px solid rgb(22, 99, 167); padding: 5px 7px; }"));

    Button_HelpClose = new TImageButton(HelpPanel);
    Button_HelpClose->setObjectName(QStringLiteral("Button_HelpClose"));
    Button_HelpClose->SetPicUp(HelpClosePicture(0));
    Button_HelpClose->SetPicMove(HelpClosePicture(1));
    Button_HelpClose->SetPicDown(HelpClosePicture(2));
    Button_HelpClose->SetPicDsbld(HelpClosePicture(3));
    // Four pixels from the right edge and centred in the title's height: x = 240 - 16 - 4 = 220, y
    // = (24 - 16) / 2 = 4.
    Button_HelpClose->setGeometry(kHelpPanelRect.width() - kHelpCloseSize - 4, (kHelpTitleHeight - kHelpCloseSize) / 2,
                                  kHelpCloseSize, kHelpCloseSize);
    Button_HelpClose->setToolTip(QStringLiteral("Ausblenden"));
    connect(Button_HelpClose, &TImageButton::clicked, HelpPanel, &QWidget::hide);

    // The help panel's ground behind the button, so that the band does not
    // show the map through it.
    auto* band = new QFrame(HelpPanel);
    band->setObjectName(QStringLiteral("HelpButtonBand"));
    band->setGeometry(0, kHelpPanelRect.height() - buttonBand, kHelpPanelRect.width(), buttonBand);
    band->setStyleSheet(QStringLiteral("QFrame#HelpButtonBand { background: rgb(252, 251, 233); "
                                       "border: 1px solid rgb(22, 99, 167); border-top: none; }"));
    // Siblings created later lie on top, so both buttons must be created after the band or it
    // would cover them.
    Button_FromLocator = new QPushButton(QStringLiteral("Aus Locator setzen"), HelpPanel);
    Button_FromLocator->setObjectName(QStringLiteral("Button_FromLocator"));
    Button_FromLocator->setAccessibleName(QStringLiteral("Aus Locator setzen"));
    Button_FromLocator->setToolTip(fromLocatorTip());
    Button_FromLocator->setFocusPolicy(Qt::NoFocus); // Return and Escape keep closing the map
    const int buttonWidth = kHelpPanelRect.width() - 2 * kHelpButtonMargin;
    // The first button starts at 272 - 71 + 5 = 206, the second at 206 + 28 + 5 = 239; that one
    // ends at 267 and leaves the margin of 5 below it.
    const int firstButton = kHelpPanelRect.height() - buttonBand + kHelpButtonMargin;
    Button_FromLocator->setGeometry(kHelpButtonMargin, firstButton, buttonWidth, kHelpButtonHeight);
    connect(Button_FromLocator, &QPushButton::clicked, this, &TMapView::PM_FromLocatorClick);
    Button_AllFromLocator = new QPushButton(QStringLiteral("Alle aus Locator setzen"), HelpPanel);
    Button_AllFromLocator->setObjectName(QStringLiteral("Button_AllFromLocator"));
    Button_AllFromLocator->setAccessibleName(QStringLiteral("Alle aus Locator setzen"));
    Button_AllFromLocator->setToolTip(allFromLocatorTip());
    Button_AllFromLocator->setFocusPolicy(Qt::NoFocus);
    Button_AllFromLocator->setGeometry(kHelpButtonMargin, firstButton + kHelpButtonHeight + kHelpButtonMargin,
                                       buttonWidth, kHelpButtonHeight);
    connect(Button_AllFromLocator, &QPushButton::clicked, this, &TMapView::PM_AllFromLocatorClick);
}

void TMapView::CreatePopupMenu()
{
    KVXMenuDesigner1 = new TKVXMenuDesigner(this);
    KVXMenuDesigner1->setObjectName(QStringLiteral("KVXMenuDesigner1"));
    KVXMenuDesigner1->SetMenuDesign(mdMODERN);

    PopupMenu_Map = new TKVXPopupMenu(this);
    PopupMenu_Map->setObjectName(QStringLiteral("PopupMenu_Map"));
    QFont menuFont;
    menuFont.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Roboto")});
    menuFont.setPixelSize(13);
    PopupMenu_Map->SetMenuFont(menuFont);
    PopupMenu_Map->SetMenuDesigner(KVXMenuDesigner1);

    QMenu* m = PopupMenu_Map;
    PM_MarkerHome = addItem(m, "PM_MarkerHome", ":/icons/m_home.png", QStringLiteral("Eigenen &Standort markieren"));
    PM_MarkerDX = addItem(m, "PM_MarkerDX", ":/icons/map_dx.png", QStringLiteral("Neue &Verbindung einfügen"));
    PM_FromLocator = addItem(m, "PM_FromLocator", nullptr, QStringLiteral("Aus &Locator setzen"));
    PM_FromLocator->setShortcut(QKeySequence(Qt::Key_L));
    PM_FromLocator->setToolTip(fromLocatorTip());
    PM_AllFromLocator = addItem(m, "PM_AllFromLocator", nullptr, QStringLiteral("Alle aus Locator se&tzen"));
    PM_AllFromLocator->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_L));
    PM_AllFromLocator->setToolTip(allFromLocatorTip());
    // The menu shows the keys; while the menu is closed, keyPressEvent takes them.
    m->addSeparator()->setObjectName(QStringLiteral("N1"));
    PM_UndoLastMarker =
        addItem(m, "PM_UndoLastMarker", ":/icons/map_undo.png", QStringLiteral("&Letzte Verbindung entfernen"));
    PM_DeleteAllMarker =
        addItem(m, "PM_DeleteAllMarker", ":/icons/map_delete.png", QStringLiteral("&Alle Verbindungen entfernen"));
    PM_DeleteGroup = addItem(m, "PM_DeleteGroup", nullptr, QStringLiteral("Aus Locator gesetzte &Gruppe entfernen"));
    m->addSeparator()->setObjectName(QStringLiteral("N2"));
    // The text and the check mark given here are provisional; SetShowKmLabelItem sets both from
    // the setting.
    PM_ShowKmLabel = addItem(m, "PM_ShowKmLabel", nullptr, QStringLiteral("Entfernung ausblenden"));
    PM_ShowKmLabel->setCheckable(true);
    m->addSeparator()->setObjectName(QStringLiteral("N3"));
    PM_Copy = addItem(m, "PM_Copy", ":/icons/map_copy.png", QStringLiteral("In die &Zwischenablage kopieren"));
    PM_Print = addItem(m, "PM_Print", ":/icons/map_print.png", QStringLiteral("Auf dem &Drucker ausgeben"));
    PM_Save = addItem(m, "PM_Save", ":/icons/map_save.png", QStringLiteral("Als &Bilddatei speichern..."));
    m->addSeparator()->setObjectName(QStringLiteral("N4"));
    PM_Close = addItem(m, "PM_Close", ":/icons/m_close.png", QStringLiteral("&Karte schließen"));

    // The entries are enabled or disabled just before the menu opens, so commands need not update
    // them after each change.
    connect(PopupMenu_Map, &QMenu::aboutToShow, this, &TMapView::PopupMenu_MapPopup);
    connect(PM_MarkerHome, &QAction::triggered, this, &TMapView::PM_MarkerHomeClick);
    connect(PM_MarkerDX, &QAction::triggered, this, &TMapView::PM_MarkerDXClick);
    connect(PM_FromLocator, &QAction::triggered, this, &TMapView::PM_FromLocatorClick);
    connect(PM_AllFromLocator, &QAction::triggered, this, &TMapView::PM_AllFromLocatorClick);
    connect(PM_DeleteGroup, &QAction::triggered, this, &TMapView::PM_DeleteGroupClick);
    connect(PM_UndoLastMarker, &QAction::triggered, this, &TMapView::PM_UndoLastMarkerClick);
    connect(PM_DeleteAllMarker, &QAction::triggered, this, &TMapView::PM_DeleteAllMarkerClick);
    connect(PM_ShowKmLabel, &QAction::triggered, this, &TMapView::PM_ShowKmLabelClick);
    connect(PM_Copy, &QAction::triggered, this, &TMapView::PM_CopyClick);
    connect(PM_Print, &QAction::triggered, this, &TMapView::PM_PrintClick);
    connect(PM_Save, &QAction::triggered, this, &TMapView::PM_SaveClick);
    connect(PM_Close, &QAction::triggered, this, &TMapView::PM_CloseClick);
}

void TMapView::FormCreate()
{
    // The client area covers the whole primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    setWindowTitle(QStringLiteral("Karte Europa"));
    // The steps build on each other: the picture must be there before anything is drawn into it,
    // and LoadContacts draws nothing unless LoadHomePoint has found a visible own location.
    LoadMap();
    LoadHomePoint();
    LoadContacts();
    FLastDxPointID.clear();
    SetShowKmLabelItem(m_settings.values().ShowKmLabel);
    HelpLabel->setText(helpText());
    HelpPanel->move(kHelpPanelRect.topLeft());
    HelpPanel->show();
    HelpPanel->raise();
}

void TMapView::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No layout manages the scroll box, so it is fitted to the window here. The new size can
    // change the scroll ranges, which centres the view again as long as FKeepCentred is set.
    ScrollBox_Map->setGeometry(rect());
}

// Copies FBitmap to the screen. Drawing into FBitmap alone shows nothing, so every change has to
// end with this call. The label is resized by hand because the scroll area leaves its size alone.
void TMapView::ShowBitmap()
{
    Image_Map->setPixmap(QPixmap::fromImage(FBitmap));
    Image_Map->resize(FBitmap.size());
}

// Starts again from a freshly loaded picture, which drops all markers painted so far. Callers must
// draw the remaining ones themselves. The view also returns to the centre and stays there until
// the user moves it.
void TMapView::LoadMap()
{
    ScrollBox_Map->horizontalScrollBar()->setValue(0);
    ScrollBox_Map->verticalScrollBar()->setValue(0);
    FBitmap = LoadMapImage();
    ShowBitmap();
    FKeepCentred = true;
    CentreView();
}

void TMapView::CentreView()
{
    const QSize view = ScrollBox_Map->viewport()->size();
    // Half of what does not fit lies to the left: a map 2000 wide in a viewport of 1920 scrolls to
    // 40. A map smaller than the viewport would give a negative value, which qMax turns into 0.
    ScrollBox_Map->horizontalScrollBar()->setValue(qMax(0, (FBitmap.width() - view.width()) / 2));
    ScrollBox_Map->verticalScrollBar()->setValue(qMax(0, (FBitmap.height() - view.height()) / 2));
}

void TMapView::LoadHomePoint()
{
    THomePoint home;
    // The "::" is needed: the member of the same name would hide the free function that reads from
    // the logbook.
    const Result r = ::LoadHomePoint(m_logbook, home);
    if (!r)
        ShowError(r.message());
    HomePoint = home;
}

void TMapView::LoadContacts()
{
    // Contacts are drawn in relation to the own location, so without one there is nothing to draw.
    if (!HomePoint.Visible)
        return;
    QList<QPoint> contacts;
    const Result r = LoadContactPoints(m_logbook, contacts);
    if (!r)
        ShowError(r.message());
    ::DrawContacts(FBitmap, HomePoint, contacts);
    // Drawn after the contacts so that the house lies over their lines. This call also brings the
    // new picture to the screen, as the drawing above changes only FBitmap.
    DrawHomeMarker();
}

void TMapView::DrawHomeMarker()
{
    if (!HomePoint.Visible)
        return;
    ::DrawHomeMarker(FBitmap, HomePoint);
    ShowBitmap();
}

void TMapView::DrawContact(int x, int y)
{
    ::DrawContact(FBitmap, HomePoint, QPoint(x, y));
    ShowBitmap();
}

// The own location can be marked only while there is none; to move it, it must first be removed
// with "Alle Verbindungen entfernen". The two locator entries are left enabled, because their
// handlers tell the user why nothing can be set.
void TMapView::PopupMenu_MapPopup()
{
    PM_MarkerHome->setEnabled(!HomePoint.Visible);
    PM_MarkerDX->setEnabled(HomePoint.Visible);
    PM_UndoLastMarker->setEnabled(!FLastDxPointID.isEmpty());
    PM_DeleteAllMarker->setEnabled(HomePoint.Visible);
    PM_DeleteGroup->setEnabled(!FGroupIDs.isEmpty());
    SetShowKmLabelItem(m_settings.values().ShowKmLabel);
}

// The text names what the next click will do, so it reads "ausblenden" while the distance is
// shown.
void TMapView::SetShowKmLabelItem(bool on)
{
    PM_ShowKmLabel->setChecked(on);
    PM_ShowKmLabel->setText(on ? QStringLiteral("Entfernung ausblenden") : QStringLiteral("Entfernung anzeigen"));
}

// Uses the pixel that Image_MapMouseDown stored when the menu was opened. If the logbook refuses
// the marker, the members and the picture stay as they were.
void TMapView::PM_MarkerHomeClick()
{
    QString id;
    const Result r = InsertHomeMarker(m_logbook, QPoint(MarkX, MarkY), id);
    if (!r) {
        ShowError(r.message());
        return;
    }
    FMapID = id;
    HomePoint = THomePoint{MarkX, MarkY, true};
    DrawHomeMarker();
}

void TMapView::PM_MarkerDXClick()
{
    // The menu entry is disabled in this case too, but a line cannot be drawn without its starting
    // point.
    if (!HomePoint.Visible)
        return;
    QString id;
    const Result r = InsertContactMarker(m_logbook, QPoint(MarkX, MarkY), id);
    if (!r) {
        ShowError(r.message());
        return;
    }
    FMapID = id;
    // Only this last ID is kept, so "Letzte Verbindung entfernen" goes back a single step.
    FLastDxPointID = id;
    // The house is not drawn again: the new line starts on top of it.
    DrawContact(MarkX, MarkY);
}

// Makes sure that an own location exists, taking it from the station's data when none is marked.
// On false the error has already been shown, so callers just return.
bool TMapView::PlaceHomeFromStation()
{
    if (HomePoint.Visible)
        return true;
    QPoint at;
    Result r = OwnStationMapPixel(m_logbook, at);
    QString id;
    // The second step runs only if the first succeeded, and its result replaces the first one; the
    // single check below therefore covers both.
    if (r)
        r = InsertHomeMarker(m_logbook, at, id);
    if (!r) {
        ShowError(r.message());
        return false;
    }
    FMapID = id;
    HomePoint = THomePoint{at.x(), at.y(), true};
    DrawHomeMarker();
    return true;
}

// One call can do two jobs: with no own location marked it sets that first and then goes on to the
// chosen contact. With the location already there, a missing or already placed contact is answered
// with a message instead of silence.
void TMapView::PM_FromLocatorClick()
{
    if (!HomePoint.Visible) {
        if (!PlaceHomeFromStation())
            return;
        // With no contact chosen, marking the own location was the whole job.
        if (FQsoID.isEmpty() || !FQsoMapID.isEmpty())
            return;
    }
    if (FQsoID.isEmpty()) {
        ShowInformation(QStringLiteral("Es ist keine Verbindung gewählt. Wählen Sie die Verbindung in der Übersicht "
                                       "aus, bevor Sie die Karte öffnen."));
        return;
    }
    // FQsoMapID is filled below once the contact is placed and emptied when that marker is
    // removed, so it keeps repeated presses of L from entering the contact again.
    if (!FQsoMapID.isEmpty()) {
        ShowInformation(QStringLiteral("Die Verbindung ist bereits auf der Karte eingetragen."));
        return;
    }
    QPoint at;
    Result r = ContactMapPixel(m_logbook, FQsoID, at);
    QString id;
    if (r)
        r = InsertContactMarker(m_logbook, at, id);
    if (!r) {
        ShowError(r.message());
        return;
    }
    FMapID = id;
    // Both IDs are set, so the undo command can remove this marker and recognise it as the chosen
    // contact's.
    FLastDxPointID = id;
    FQsoMapID = id;
    DrawContact(at.x(), at.y());
}

// Enters the listed contacts that can still be placed as one group, which can be removed as a
// whole later. An own location set by the first step stays on the map even if nothing is entered
// afterwards, for instance when the question is answered with No.
void TMapView::PM_AllFromLocatorClick()
{
    if (!PlaceHomeFromStation())
        return;
    LocatedContacts found;
    Result r = LocateListedContacts(m_logbook, FListed, found);
    if (!r) {
        ShowError(r.message());
        return;
    }
    // found.pixels holds the points still to be entered. With 50 contacts listed, 12 located and
    // no pixels, the message below names 50 and 12.
    const int count = int(found.pixels.size());
    if (count == 0) {
        ShowInformation(
            QStringLiteral("Es gibt keine Verbindung mehr zu setzen: Von %1 Verbindungen der Liste haben %2 "
                           "einen gültigen QTH-Locator auf der Karte, und diese stehen schon alle auf der "
                           "Karte.")
                .arg(found.listed)
                .arg(found.located));
        return;
    }
    // The question comes only above the limit; exactly kAskAbove contacts are entered without
    // asking.
    if (count > kAskAbove &&
        ShowConfirmation(QStringLiteral("Es werden %1 Verbindungen auf der Karte eingetragen. Fortfahren?").arg(count),
                         MsgButtons::YesNo) != MsgResult::Yes)
        return;
    QStringList ids;
    r = InsertContactMarkers(m_logbook, found.pixels, ids);
    if (!r) {
        ShowError(r.message());
        return;
    }
    // Replaces the IDs of an earlier group, so only the latest group can be removed with
    // PM_DeleteGroupClick.
    FGroupIDs = ids;
    // "Letzte Verbindung entfernen" does not split the group.
    FLastDxPointID.clear();
    {
        // The inner block ends the busy cursor before the message box below waits for the user.
        BusyCursor busy;
        ::DrawContacts(FBitmap, HomePoint, found.pixels);
        DrawHomeMarker();
    }
    ShowInformation(count == 1 ? QStringLiteral("1 Verbindung wurde auf der Karte eingetragen.")
                               : QStringLiteral("%1 Verbindungen wurden auf der Karte eingetragen.").arg(count));
}

void TMapView::PM_DeleteGroupClick()
{
    if (FGroupIDs.isEmpty())
        return;
    if (ShowConfirmation(QStringLiteral("Sollen die %1 zuletzt aus Locator gesetzten Verbindungen entfernt werden?")
                             .arg(FGroupIDs.size()),
                         MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const Result r = DeleteMarkers(m_logbook, FGroupIDs);
    if (!r) {
        ShowError(r.message());
        return;
    }
    // Cleared only after the deletion succeeded, so that a failed attempt can be repeated.
    // FLastDxPointID stays: it was emptied when the group was set, so a value in it belongs to a
    // contact entered later.
    FGroupIDs.clear();
    // The lines are pixels in FBitmap and cannot be lifted out one by one; the fresh picture gets
    // only what the logbook still returns.
    LoadMap();
    DrawHomeMarker();
    LoadContacts();
}

void TMapView::PM_UndoLastMarkerClick()
{
    if (FLastDxPointID.isEmpty())
        return;
    if (ShowConfirmation(QStringLiteral("Soll die zuletzt eingefügte Verbindung entfernt werden?"),
                         MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const Result r = DeleteMarker(m_logbook, FLastDxPointID);
    if (!r) {
        ShowError(r.message());
        return;
    }
    LoadMap();
    DrawHomeMarker();
    LoadContacts();
    // Must be compared before FLastDxPointID is cleared. Otherwise the chosen contact would still
    // count as placed, and PM_FromLocatorClick would refuse to set it again.
    if (FLastDxPointID == FQsoMapID)
        FQsoMapID.clear();
    FLastDxPointID.clear();
}

// Both Yes and No remove all contacts; the answer decides only about the own location. Yes keeps
// it, No deletes it as well so that it can be marked elsewhere, and any other answer leaves
// everything alone.
void TMapView::PM_DeleteAllMarkerClick()
{
    const MsgResult answer = ShowConfirmation(QStringLiteral("Soll der eigene Standort beibehalten werden?\n"
                                                             "Wählen Sie Nein, um den Standort zu ändern."),
                                              MsgButtons::YesNoCancel);
    if (answer != MsgResult::Yes && answer != MsgResult::No)
        return;
    const MarkersToDelete which = answer == MsgResult::Yes ? MarkersToDelete::Contacts : MarkersToDelete::All;
    const Result r = DeleteAllMarkers(m_logbook, which);
    if (!r) {
        // Nothing was deleted, so the map keeps every marker.
        ShowError(r.message());
        return;
    }
    // Has to happen before the redraw below, since DrawHomeMarker looks at this flag.
    if (which == MarkersToDelete::All)
        HomePoint.Visible = false;
    // LoadContacts is not called here, because no contacts are left to draw.
    LoadMap();
    DrawHomeMarker();
    // All three refer to markers that no longer exist, whichever answer was given.
    FLastDxPointID.clear();
    FQsoMapID.clear();
    FGroupIDs.clear();
}

// Flips the stored setting instead of reading the entry, whose check mark Qt has already toggled
// by now. With the setting on, a click stores off, and SetShowKmLabelItem then brings mark and
// text in line.
void TMapView::PM_ShowKmLabelClick()
{
    m_settings.set(&SettingValues::ShowKmLabel, !m_settings.values().ShowKmLabel);
    SetShowKmLabelItem(m_settings.values().ShowKmLabel);
}

// Copies the whole map with its markers, not just the visible part. The distance label is a
// separate widget and so is not in the picture.
void TMapView::PM_CopyClick()
{
    QGuiApplication::clipboard()->setImage(FBitmap);
}

void TMapView::PM_PrintClick()
{
    const Result r = CurrentMapPrinter().Print(m_settings, this, FBitmap);
    if (!r)
        ShowError(r.message());
}

void TMapView::PM_SaveClick()
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Speichern...");
    request.directory = m_locations.MapsDir;
    request.fileName = QStringLiteral("Karte_Europa");
    request.filters = QStringLiteral("JPG (JPG Image)|*.jpg|BMP (Windows Bitmap)|*.bmp");
    request.filterIndex = 1;
    // Receives the filter chosen in the dialog, counted from 1: 2 is the BMP entry, and any other
    // value is treated as JPG.
    int filter = 1;
    QString fileName = RunFileDialog(this, request, filter);
    if (fileName.isEmpty())
        return;
    const MapFileType chosen = filter == 2 ? MapFileType::Bitmap : MapFileType::Jpeg;
    // The name is settled before the check for an existing file, so that the question concerns the
    // very file that is written.
    fileName = MapFileName(fileName, chosen);
    // A typed ".bmp" or ".jpg" names the format, whichever filter is chosen.
    const MapFileType type = MapFileTypeFor(fileName, chosen);
    if (QFileInfo::exists(fileName) &&
        ShowConfirmation(QStringLiteral("Die Datei „%1“ existiert bereits! Überschreiben?").arg(fileName),
                         MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const Result r = SaveMapPicture(FBitmap, fileName, type);
    if (!r)
        ShowError(r.message());
}

void TMapView::PM_CloseClick()
{
    close();
}

// Takes the three mouse events of the map label. Returning true ends their handling, so neither
// the label nor the scroll box around it reacts to them; all other events go on to the base class.
bool TMapView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image_Map) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Image_MapMouseDown(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            Image_MapMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            Image_MapMouseUp();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMapView::Image_MapMouseDown(QMouseEvent* event)
{
    FKeepCentred = false;
    // Kept in screen coordinates, because dragging moves the label under the pointer and positions
    // inside it would shift along.
    FLastDown = event->globalPosition().toPoint();
    const QPoint at = event->position().toPoint();
    // Set for every button and before the menu opens: exec returns only when the menu is closed,
    // and the marking commands already need the point by then.
    MarkX = at.x();
    MarkY = at.y();
    if (event->button() == Qt::RightButton)
        PopupMenu_Map->exec(event->globalPosition().toPoint());
}

void TMapView::Image_MapMouseMove(QMouseEvent* event)
{
    const QPoint cursor = event->globalPosition().toPoint();
    // The second condition lets only a press on the map start a drag; Image_MapMouseUp sets (-1,
    // -1) to mark that none is under way.
    if ((event->buttons() & Qt::LeftButton) && FLastDown.x() >= 0) {
        QScrollBar* v = ScrollBox_Map->verticalScrollBar();
        QScrollBar* h = ScrollBox_Map->horizontalScrollBar();
        // The map follows the pointer: moving up from y 300 to 290 raises the scroll value by 10.
        // The scroll bar limits the value to its range.
        v->setValue(v->value() + FLastDown.y() - cursor.y());
        h->setValue(h->value() + FLastDown.x() - cursor.x());
        // The next move must count only the distance from here, or the earlier part would be added
        // again.
        FLastDown = cursor;
    }
    if (PM_ShowKmLabel->isChecked() && HomePoint.Visible) {
        // The point under the pointer after any dragging above.
        const QPoint at = Image_Map->mapFromGlobal(cursor);
        Label_KM->setText(GetDistanceText(QPoint(HomePoint.X, HomePoint.Y), at));
        Label_KM->adjustSize();
        // The label's position in the viewport is negative once the map is scrolled. With the
        // pointer at (900, 700) on the map and the picture at (-400, -300), the text goes to (505,
        // 380), a little to the right of and above the pointer.
        Label_KM->move(at.x() + Image_Map->x() + 5, at.y() + Image_Map->y() - 20);
        Label_KM->show();
        Label_KM->raise();
    } else {
        Label_KM->hide();
    }
}

void TMapView::Image_MapMouseUp()
{
    // The release of any button ends the drag.
    FLastDown = QPoint(-1, -1);
}

void TMapView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Return is taken here because QDialog would use it to press a default button, and the
        // push buttons of the help panel could become that.
        close();
        return;
    case Qt::Key_F1:
        ShowHelpContext(HelpMap);
        return;
    case Qt::Key_L:
        // The modifiers must match exactly, so Ctrl+L, for example, falls through to the base
        // class.
        if (event->modifiers() == Qt::NoModifier) {
            PM_FromLocatorClick();
            return;
        }
        if (event->modifiers() == Qt::ShiftModifier) {
            PM_AllFromLocatorClick();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
