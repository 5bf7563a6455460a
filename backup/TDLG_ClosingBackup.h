#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class TVistaQuadButton;

// "Kalvo wird beendet": the progress of the snapshot taken on closing, with
// "Im Hintergrund beenden", which leaves the rest to a helper process.
class TDLG_ClosingBackup : public QDialog {
    Q_OBJECT
public:
    explicit TDLG_ClosingBackup(QWidget* parent = nullptr);

    // done and total in bytes; `what` the step ("Karte 12 von 2000…").
    void setProgress(qint64 done, qint64 total, const QString& what);
    // True when the user chose to end now.
    bool toBackground() const { return m_toBackground; }

private:
    QLabel* Label_Info = nullptr;
    QLabel* Label_Step = nullptr;
    QProgressBar* ProgressBar = nullptr;
    TVistaQuadButton* Button_Background = nullptr;
    bool m_toBackground = false;
};
