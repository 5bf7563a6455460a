#pragma once
#include "Locations.h"
#include "Settings.h"
#include "Snapshots.h"

#include <QDialog>
#include <functional>

class Logbook;
class QLabel;
class QLineEdit;
class QTreeWidget;
class TVistaQuadButton;

// "Automatische Sicherungen": the snapshots in the automatic backup folder,
// newest first, with the commands to check one, look into it and put it
// back. A successful restore closes the window with restored() set, and the
// caller then ends the program, as after the backup window's restore.
//
// Looking into a snapshot needs the overview, which lives with the main
// window; the caller hands in the function that shows it.
//
//   TDLG_Snapshots dlg(logbook, settings, locations, viewer, this);
//   dlg.exec();
//   if (dlg.restored())
//       close(); // the next start opens the restored logbook
class TDLG_Snapshots : public QDialog {
    Q_OBJECT
public:
    // Shows the snapshot `archive` of `folder` in a window owned by `owner`.
    using Viewer = std::function<void(QWidget* owner, const QString& folder, const SnapshotInfo& snapshot)>;

    TDLG_Snapshots(Logbook& logbook, Settings& settings, const Locations& locations, Viewer viewer,
                   QWidget* parent = nullptr);

    // True after a successful restore: the logbook is closed and the
    // program must end now.
    bool restored() const { return FRestored; }

    // The folder the automatic backup writes into: the settings' one, or
    // the default when none is set.
    static QString SnapshotFolder(const Settings& settings, const Locations& locations);
    // A size as the list shows it: "512 Bytes", "12,3 MB".
    static QString SizeText(qint64 bytes);

private:
    void CreateControls();
    void CreateButtons();
    void LoadSnapshots();
    void UpdateButtons();
    // The snapshot of the selected row; nullptr when none is selected.
    const SnapshotInfo* Selected() const;
    SnapshotRetention Retention() const;
    SnapshotSource Source() const;

    void Button_RestoreClick();
    void Button_ViewClick();
    void Button_VerifyClick();
    void Button_FolderClick();
    void Button_HelpClick();
    void Button_CloseClick();

    Logbook& m_logbook;
    Settings& m_settings; // AutoBackup
    const Locations& m_locations;
    Viewer m_viewer;
    QString m_folder;
    QList<SnapshotInfo> m_snapshots;

    QLabel* Label_Last = nullptr;
    QLabel* Label_Folder = nullptr;
    QLineEdit* Edit_Folder = nullptr;
    QLabel* Label_Snapshots = nullptr;
    QTreeWidget* List_Snapshots = nullptr;
    QLabel* Label_State = nullptr;
    TVistaQuadButton* Button_Help = nullptr;
    TVistaQuadButton* Button_Folder = nullptr;
    TVistaQuadButton* Button_Verify = nullptr;
    TVistaQuadButton* Button_View = nullptr;
    TVistaQuadButton* Button_Restore = nullptr;
    TVistaQuadButton* Button_Close = nullptr;

    bool FRestored = false;
};
