/*
 * Shows a progress bar and a step text that the caller keeps current through setProgress(), and
 * records in m_toBackground whether the user chose to end at once; the dialog itself neither takes
 * the snapshot nor starts a helper.
 */
#include "TDLG_ClosingBackup.h"

#include "Help.h"
#include "KVXLook.h"
#include "TVistaQuadButton.h"

#include <QLabel>
#include <QProgressBar>

TDLG_ClosingBackup::TDLG_ClosingBackup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DLG_ClosingBackup"));
    KVXLook::AddHelpKey(this, HelpSnapshots);
    KVXLook::SetupDialog(this, QStringLiteral("Kalvo wird beendet"), QSize(420, 150));
    Label_Info = new QLabel(QStringLiteral("Die automatische Sicherung wird erstellt…"), this);
    Label_Info->setObjectName(QStringLiteral("Label_Info"));
    Label_Info->setGeometry(16, 14, 388, 22);
    Label_Step = new QLabel(this);
    Label_Step->setObjectName(QStringLiteral("Label_Step"));
    Label_Step->setTextFormat(Qt::PlainText);
    Label_Step->setGeometry(16, 38, 388, 20);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(16, 62, 388, 20);
    ProgressBar->setRange(0, 1000);
    ProgressBar->setAccessibleName(QStringLiteral("Fortschritt der Sicherung"));
    Button_Background = KVXLook::FlatButton(this, "Button_Background", QStringLiteral("Im &Hintergrund beenden"),
                                            QRect(224, 104, 180, 30));
    Button_Background->setToolTip(QStringLiteral("Kalvo endet jetzt; die Sicherung wird im Hintergrund fertig"));
    Button_Background->SetCancel(true);
    Button_Background->SetDefault(true);
    connect(Button_Background, &TVistaQuadButton::clicked, this, [this] {
        // Set before reject(), so the flag already holds when the dialog reports its end. Closing
        // it another way gives the same dialog result but leaves the flag false, so only
        // toBackground() tells the two apart.
        m_toBackground = true;
        reject();
    });
}

void TDLG_ClosingBackup::setProgress(qint64 done, qint64 total, const QString& what)
{
    Label_Step->setText(what);
    // Scales bytes to the bar's 0 to 1000: 250 of 2000 gives 125. A total of 0 shows 0 instead of
    // dividing by it, and a done beyond total stays at 1000.
    ProgressBar->setValue(total > 0 ? int(qBound(qint64(0), done * 1000 / total, qint64(1000))) : 0);
}
