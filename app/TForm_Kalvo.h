#pragma once
#include "Locations.h"
#include "Logbook.h"
#include "Settings.h"

#include <QMainWindow>
#include <functional>

class AutoBackup;
class QAction;
class TKVXMainMenu;
class TKVXMenuDesigner;
class TPanel_Library;
class TPanel_QSO;
class TVistaGradPanel;

// The main window. Its creation does the start-up work in a fixed order;
// its destruction saves the settings and closes the logbook.
class TForm_Kalvo : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_Kalvo(QWidget* parent = nullptr);
    ~TForm_Kalvo() override;

    // Runs the QSO editor for a contact (empty: a new one); after "OK" the
    // overview reloads and selects the saved contact.
    void OpenQSOEditor(const QString& qsoId);

    // True when start-up ended the program (the caller leaves at once).
    bool terminated() const { return FTerminated; }
    // True when the logbook was opened and brought up to date.
    bool databaseReady() const { return FDatabaseReady; }
    // The logbook the window and its dialogs work on.
    Logbook& logbook() { return m_logbook; }

    // The settings and data locations the window owns and its dialogs use.
    const Settings& settings() const { return m_settings; }
    const Locations& locations() const { return m_locations; }

    // How the printers are found; tests replace it.
    static std::function<PrinterInfo()> PrinterProbe;

    // The message for a data folder that could not be made.
    static QString FolderErrorText(DataFolder folder);

private:
    void ReadIniFile();
    void SaveIniFile();

    // Commands of the tool bar and the menu.
    void TB_QSO_NewClick();
    void TB_QSO_EditClick();
    void TB_QSO_DeleteClick();
    void TB_QSO_PrintClick();
    void TB_QSO_SaveClick();
    void mHomeClick();
    void mMapClick();
    void mPrefixClick();
    void mDivisionsClick();
    void mQSLCardsClick();
    void mStatisticsClick();
    void mImportClick();
    void RunImport(const QString& fileName);
    void mExportClick();
    void mCBStationsClick();
    void mBackupClick();
    void mSnapshotsClick();
    void mExploreClick();
    void mSetupClick();
    void mHelpClick();
    void mInfoClick();
    void mCloseClick();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // An ADIF or CSV file dropped from a file manager opens the import.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    bool OpenDatabase();
    bool UpgradeDatabase();
    void CreateLayout();
    void CreateMenu();

    // Closed by FormDestroy; the panels holding it are deleted after it
    // and never read from it on their way out.
    Logbook m_logbook;
    TKVXMenuDesigner* KVXMenuDesigner1 = nullptr;
    TKVXMainMenu* KVXMainMenu1 = nullptr;
    TVistaGradPanel* VGradPanel_Home = nullptr;
    TPanel_QSO* Panel_QSO = nullptr;
    TPanel_Library* Panel_Library = nullptr;
    AutoBackup* m_autoBackup = nullptr;

    Settings m_settings;
    Locations m_locations;

    bool FTerminated = false;
    bool FDatabaseReady = false;
    bool FReactivating = false;
    bool FDestroyed = false;
};
