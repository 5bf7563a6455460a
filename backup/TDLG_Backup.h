#pragma once
#include "Locations.h"
#include "Result.h"
#include "Settings.h"

#include <QDialog>
#include <QImage>

class Logbook;
class QLabel;
class QLineEdit;
class QTimer;
class TVistaQuadButton;

// "Datensicherung": copies the logbook into a backup folder and back. A
// successful backup sets the stamp and closes the dialog; a successful
// restore closes it with restored() set, and the caller then ends the
// program so that the next start opens the restored file.
//
//   TDLG_Backup dlg(settings, locations, this);
//   dlg.exec();
//   if (dlg.restored())
//       close(); // the restored logbook is opened by the next start
class TDLG_Backup : public QDialog {
    Q_OBJECT
public:
    TDLG_Backup(Logbook& logbook, Settings& settings, const Locations& locations, QWidget* parent = nullptr);

    // True after a successful restore: the main connection is closed and
    // the program must end now.
    bool restored() const { return FRestored; }

    // The pictures of the top band (48 x 48) and of the folder button
    // (16 x 16), white on a transparent ground.
    static QImage BackupImage();
    static QImage FolderImage();

private:
    Logbook& m_logbook;
    void CreateTopBand();
    void CreateControls();
    void CreateButtons();
    void FormCreate();
    void SetControlsEnabled(bool on);
    // With automatic snapshots on, a snapshot "Vor der Wiederherstellung";
    // its file name in keptAs. A failure stops the restore.
    Result KeepStateBeforeRestore(QString& keptAs);

    void Button_BackupPathClick();
    void Button_BackupClick();
    void Button_RestoreClick();
    void Button_HelpClick();
    void Button_CancelClick();
    void Timer1Timer();

    Settings& m_settings; // BackupPath and BackupDate
    const Locations& m_locations;
    QWidget* Panel_Top = nullptr;
    QLabel* Image_Backup = nullptr;
    QLabel* Label_Title = nullptr;
    QLabel* Label_SubTitle = nullptr;
    QLabel* Label_Backup_Info = nullptr;
    QLabel* Label_BackupPath = nullptr;
    QLineEdit* Edit_BackupPath = nullptr;
    TVistaQuadButton* Button_BackupPath = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label_Backup = nullptr;
    QLabel* Label_BackupDate = nullptr;
    TVistaQuadButton* Button_Help = nullptr;
    TVistaQuadButton* Button_Backup = nullptr;
    TVistaQuadButton* Button_Restore = nullptr;
    TVistaQuadButton* Button_Cancel = nullptr;
    QTimer* Timer1 = nullptr;

    bool FLocked = false;
    bool FRestored = false;
};
