#pragma once
#include "Settings.h"

#include <QDialog>

class TVistaQuadButton;
class TVistaQuadCheckBox;

// "Einstellungen": the five display options of the overview and the code
// page of CSV files. Only OK stores them, as the setting SetupOptions.
class TDLG_Setup : public QDialog {
    Q_OBJECT
public:
    explicit TDLG_Setup(Settings& settings, QWidget* parent = nullptr);

    void Button_OKClick();
    void Button_CancelClick();
    void Button_HelpClick();

private:
    void FormCreate();

    Settings& m_settings;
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
