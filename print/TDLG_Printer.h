#pragma once
#include "Settings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QTimer;
class TVistaQuadButton;

// "Drucken": chooses the printer for the next print job. "Drucken" stores the
// chosen entry as the setting PrinterIndex and ends with OK; the caller then makes that
// printer current (SetCurrentPrinter) and prints. "Einstellungen" opens the
// printer's settings on the printer object; what is set there stays for the
// rest of the run, also when the dialog is then cancelled. Enter presses
// "Drucken", Esc "Abbrechen".
//
//   TDLG_Printer dlg(settings, this);
//   if (dlg.exec() == QDialog::Accepted && SetCurrentPrinter(settings.values().PrinterIndex)) ...
class TDLG_Printer : public QDialog {
    Q_OBJECT
public:
    explicit TDLG_Printer(Settings& settings, QWidget* parent = nullptr);

private:
    void CreateControls();
    void FormCreate();
    void Button_SetupClick();
    void Button_PrintClick();
    void Button_CancelClick();
    void Timer1Timer();

    Settings& m_settings;
    QLabel* Label_Info = nullptr;
    QComboBox* ComboBox_Printer = nullptr;
    TVistaQuadButton* Button_Setup = nullptr;
    TVistaQuadButton* Button_Print = nullptr;
    TVistaQuadButton* Button_Cancel = nullptr;
    QTimer* Timer1 = nullptr;
};
