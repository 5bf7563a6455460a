#pragma once
#include "Locations.h"
#include "MapMarks.h"
#include "QSOList.h"
#include "Settings.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPoint>

class Logbook;
class QAction;
class QFrame;
class QLabel;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class TImageButton;
class TKVXMenuDesigner;
class TKVXPopupMenu;

// "Karte Europa": the map of Europe at its natural size on a frameless window
// as large as the screen. The right mouse button marks the own location and
// the contacts, each joined to the own location by a red line; a label shows
// the distance to the mouse. The markers live in the Maps table.
// "Aus Locator setzen" (key L) marks the own location from the own station's
// record and the contact `qsoId` (the one chosen in the overview; none when
// empty) at its counter station's locator. "Alle aus Locator setzen"
// (Shift+L) places every contact of the overview's list that has a valid
// locator and whose place holds no marker yet; the markers placed so are
// removed again together while the map is open.
//
//   TMapView view(logbook, settings, locations, selectedQsoId, this);
//   view.exec();
class TMapView : public QDialog {
    Q_OBJECT
public:
    TMapView(Logbook& logbook, Settings& settings, const Locations& locations, const QString& qsoId = QString(),
             QWidget* parent = nullptr);
    ~TMapView() override;

    // The contacts "Alle aus Locator setzen" places: the overview's list;
    // every contact while none is given.
    void SetListedContacts(const QSOStatement& listed) { FListed = listed; }
    // Placing more contacts than this at once asks first.
    static constexpr int kAskAbove = 200;

    // The close button's pictures: 0 normal, 1 under the mouse, 2 pressed, 3 disabled.
    static QPixmap HelpClosePicture(int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Logbook& m_logbook;
    void CreateControls();
    void CreateHelpPanel();
    void CreatePopupMenu();
    void FormCreate();

    void LoadMap();
    void CentreView();
    void LoadHomePoint();
    void LoadContacts();
    void DrawHomeMarker();
    void DrawContact(int x, int y);
    void ShowBitmap();

    void PopupMenu_MapPopup();
    void PM_MarkerHomeClick();
    void PM_MarkerDXClick();
    void PM_FromLocatorClick();
    void PM_AllFromLocatorClick();
    void PM_DeleteGroupClick();
    bool PlaceHomeFromStation();
    void PM_UndoLastMarkerClick();
    void PM_DeleteAllMarkerClick();
    void PM_ShowKmLabelClick();
    void PM_CopyClick();
    void PM_PrintClick();
    void PM_SaveClick();
    void PM_CloseClick();
    void SetShowKmLabelItem(bool on);

    void Image_MapMouseDown(QMouseEvent* event);
    void Image_MapMouseMove(QMouseEvent* event);
    void Image_MapMouseUp();

    Settings& m_settings; // ShowKmLabel, and the printer choice
    const Locations& m_locations;
    QScrollArea* ScrollBox_Map = nullptr;
    QLabel* Image_Map = nullptr;
    QLabel* Label_KM = nullptr;
    QFrame* HelpPanel = nullptr;
    QLabel* HelpTitle = nullptr;
    QLabel* HelpLabel = nullptr;
    TImageButton* Button_HelpClose = nullptr;
    QPushButton* Button_FromLocator = nullptr;
    QPushButton* Button_AllFromLocator = nullptr;
    TKVXMenuDesigner* KVXMenuDesigner1 = nullptr;
    TKVXPopupMenu* PopupMenu_Map = nullptr;
    QAction* PM_MarkerHome = nullptr;
    QAction* PM_MarkerDX = nullptr;
    QAction* PM_FromLocator = nullptr;
    QAction* PM_AllFromLocator = nullptr;
    QAction* PM_DeleteGroup = nullptr;
    QAction* PM_UndoLastMarker = nullptr;
    QAction* PM_DeleteAllMarker = nullptr;
    QAction* PM_ShowKmLabel = nullptr;
    QAction* PM_Copy = nullptr;
    QAction* PM_Print = nullptr;
    QAction* PM_Save = nullptr;
    QAction* PM_Close = nullptr;

    QImage FBitmap; // the map with its markers
    THomePoint HomePoint;
    QString FMapID;
    QString FLastDxPointID;
    QString FQsoID;    // the contact "Aus Locator setzen" places
    QString FQsoMapID; // its marker once placed in this window
    QSOStatement FListed;
    QStringList FGroupIDs; // the markers "Alle aus Locator setzen" placed last
    QPoint FLastDown{-1, -1};
    int MarkX = 0;
    int MarkY = 0;
    bool FKeepCentred = true;
};
