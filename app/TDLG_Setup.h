#pragma once
#include <QDialog>

class TVistaQuadButton;
class TVistaQuadCheckBox;

// "Einstellungen": the five display options of the overview and the code
// page of CSV files. Only OK copies them into SetupOptions.
class TDLG_Setup : public QDialog {
    Q_OBJECT
public:
    explicit TDLG_Setup(QWidget* parent = nullptr);

    void Button_OKClick();
    void Button_CancelClick();
    void Button_HelpClick();

private:
    void FormCreate();

    TVistaQuadCheckBox* CheckBox_DrawMods;
    TVistaQuadCheckBox* CheckBox_ShowFlag;
    TVistaQuadCheckBox* CheckBox_ShowComm;
    TVistaQuadCheckBox* CheckBox_AutoWidth;
    TVistaQuadCheckBox* CheckBox_OnlyRS;
    TVistaQuadCheckBox* CheckBox_CsvWindows1252;
    TVistaQuadButton* Button_Help;
    TVistaQuadButton* Button_OK;
    TVistaQuadButton* Button_Cancel;
};
