#pragma once
#include "Locations.h"
#include "Logbook.h"
#include "Result.h"
#include "Settings.h"
#include "Snapshots.h"

#include <QDialog>
#include <QTemporaryDir>

class QLabel;
class TKVXMenuDesigner;
class TPanel_QSO;
class TVistaQuadButton;

// "Sicherung vom 16.12.2026 09:15": a snapshot's logbook in the overview,
// to find a lost contact and copy it back. The window works on a copy of
// the snapshot's logbook in a temporary folder, with settings of its own,
// and offers no editing: neither the snapshot nor anything the user has is
// changed, except by "Verbindung übernehmen", which adds the selected
// contact to the current logbook as a new one (with its card pictures put
// back where they are missing).
//
//   TDLG_SnapshotView::Show(logbook, settings, locations, folder, snapshot, this);
class TDLG_SnapshotView : public QDialog {
    Q_OBJECT
public:
    TDLG_SnapshotView(Logbook& logbook, const Settings& settings, const Locations& locations, const QString& folder,
                      const SnapshotInfo& snapshot, QWidget* parent = nullptr);
    ~TDLG_SnapshotView() override;

    // Why the snapshot's logbook could not be opened; ok when it shows.
    const Result& opened() const { return m_opened; }

    // Opens the window modally, or shows why the snapshot cannot be read.
    static void Show(Logbook& logbook, const Settings& settings, const Locations& locations, const QString& folder,
                     const SnapshotInfo& snapshot, QWidget* parent);

private:
    Result OpenSnapshot();
    void CreateControls();
    void UpdateButtons();
    // The contact's card picture file, put back from the snapshot when it
    // is missing; `link` as the snapshot's logbook names it.
    Result PictureFor(const QString& link, QString& placedAt, int& restored);

    void Button_TakeOverClick();
    void Button_CloseClick();

    Logbook& m_logbook; // the current one, which "Verbindung übernehmen" writes to
    const Locations& m_locations;
    QString m_folder;
    SnapshotInfo m_snapshot;
    // Declared before the copy's logbook, so the logbook closes first.
    QTemporaryDir m_dir;
    Logbook m_snapshotLogbook;
    Settings m_viewSettings; // the overview's filter choices stay in this window
    Result m_opened = Result::Ok();

    TKVXMenuDesigner* KVXMenuDesigner1 = nullptr;
    QLabel* Label_Info = nullptr;
    TPanel_QSO* Panel_QSO = nullptr;
    TVistaQuadButton* Button_TakeOver = nullptr;
    TVistaQuadButton* Button_Close = nullptr;
};
