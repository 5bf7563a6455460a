#pragma once
#include "DivisionTracker.h"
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

// "DX-Divisionen": every division of the prefix list with the logbook's
// contacts for it (worked, confirmed, first and last contact), deleted
// divisions greyed; a filter alle / gearbeitet / bestätigt / fehlend; the
// totals over the divisions that still count. A double click lists the
// division's contacts; the list prints through the print preview and saves
// as CSV for an award application.
class TDLG_Divisions : public QDialog {
    Q_OBJECT
public:
    TDLG_Divisions(Logbook& logbook, const Settings& settings, QWidget* parent = nullptr);

    // The title and the lines printed or exported above the list.
    QString ListTitle() const;
    QStringList ListLines() const;

private:
    Logbook& m_logbook;
    void CreateTitleAndFilter();
    void CreateList();
    void CreateToolBar();
    // Widens the name column (and the dialog) to the longest division name.
    void FitNameColumn();

    void LoadDivisions();
    void ShowDivisions();
    // The count behind the selected row, or nullptr.
    const DivisionCount* SelectedCount() const;

    void ComboBox_FilterChange();
    void ListView_DivisionsDblClick();
    void ListView_DivisionsKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void TB_ContactsClick();
    void TB_PrintClick();
    void TB_SaveClick();
    void TB_HelpClick();
    void TB_CloseClick();
    void Timer1Timer();

    const Settings& m_settings;
    QLabel* Label_Title = nullptr;
    QLabel* Label_Filter = nullptr;
    QComboBox* ComboBox_Filter = nullptr;
    TKVXDsgListView* ListView_Divisions = nullptr;
    QLabel* Label_Totals = nullptr;
    TKVXMenuDesigner* KVXMenuDesigner1 = nullptr;
    TKVXToolBar* KVXToolBar_Divisions = nullptr;
    QAction* TB_Contacts = nullptr;
    QAction* TB_Print = nullptr;
    QAction* TB_Save = nullptr;
    QAction* TB_Help = nullptr;
    QAction* TB_Close = nullptr;
    QTimer Timer1;

    QList<DivisionCount> FCounts; // one per division, in list order
    bool FLoaded = false;
};
