#pragma once
#include "Settings.h"

#include <QDialog>
#include <QTimer>

class Logbook;
class QAction;
class QComboBox;
class QLabel;
class TKVXDsgListView;
class TKVXMenuDesigner;
class TKVXToolBar;

// "CB-Stationen": the directory of local stations. Lists the table Stations
// in the remembered sort order; a press in the "Aktiv" column switches a
// station on or off; new, edit, delete, export as CSV. The sort order goes
// back into the setting LastStationsSort when the dialog is destroyed.
class TDLG_Stations : public QDialog {
    Q_OBJECT
public:
    TDLG_Stations(Logbook& logbook, Settings& settings, QWidget* parent = nullptr);
    ~TDLG_Stations() override;

    // The StationsID of the selected row; empty when none is selected.
    QString GetSelectedStationsID() const;
    // The first row of that station, or -1.
    int FindStationIndex(const QString& stationsId) const;
    // Selects the station's row when it is listed.
    void SelectStation(const QString& stationsId);

private:
    Logbook& m_logbook;
    void CreateTitleAndSort();
    void CreateList();
    void CreateToolBar();

    void LoadStations();
    void ClearStations();
    void EditStation(const QString& stationsId);
    // The column under an x in the list's own coordinates (-1: none).
    int ListColumnAt(int x) const;

    void ComboBox_Stations_SortChange();
    void ListView_StationsDblClick();
    void ListView_StationsKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ListView_StationsMouseDown(Qt::MouseButton button, const QPoint& pos);
    void TB_NewClick();
    void TB_EditClick();
    void TB_DeleteClick();
    void TB_PrintClick();
    void TB_SaveClick();
    void TB_HelpClick();
    void TB_CloseClick();
    void Timer1Timer();

    Settings& m_settings;
    QLabel* Label_Title = nullptr;
    QLabel* Label_Stations_Sort = nullptr;
    QComboBox* ComboBox_Stations_Sort = nullptr;
    TKVXDsgListView* ListView_Stations = nullptr;
    TKVXMenuDesigner* KVXMenuDesigner1 = nullptr;
    TKVXToolBar* KVXToolBar_Stations = nullptr;
    QAction* TB_New = nullptr;
    QAction* TB_Edit = nullptr;
    QAction* TB_Delete = nullptr;
    QAction* TB_Print = nullptr;
    QAction* TB_Save = nullptr;
    QAction* TB_Help = nullptr;
    QAction* TB_Close = nullptr;
    QTimer Timer1;
    bool FChangeLocked = false;
};
