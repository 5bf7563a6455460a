#pragma once
#include "Settings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;
class TVistaQuadButton;
class TVistaQuadCheckBox;

// "Einstellungen": the five display options of the overview, the code page
// of CSV files and the automatic snapshots (on or off, folder, how many are
// kept). Only OK stores them, as SetupOptions and AutoBackup; a backup
// folder that is the data folder itself is refused with a message.
class TDLG_Setup : public QDialog {
    Q_OBJECT
public:
    // `dataDir` is the folder the automatic snapshots must not be written to.
    explicit TDLG_Setup(Settings& settings, const QString& dataDir = QString(), QWidget* parent = nullptr);

    void Button_OKClick();
    void Button_CancelClick();
    void Button_HelpClick();
    void Button_AutoBackupPathClick();

private:
    void FormCreate();

    Settings& m_settings;
    TVistaQuadCheckBox* CheckBox_DrawMods;
    TVistaQuadCheckBox* CheckBox_ShowFlag;
    TVistaQuadCheckBox* CheckBox_ShowComm;
    TVistaQuadCheckBox* CheckBox_AutoWidth;
    TVistaQuadCheckBox* CheckBox_OnlyRS;
    TVistaQuadCheckBox* CheckBox_CsvWindows1252;
    TVistaQuadCheckBox* CheckBox_AutoBackup;
    QLabel* Label_AutoBackupPath;
    QLineEdit* Edit_AutoBackupPath;
    TVistaQuadButton* Button_AutoBackupPath;
    QLabel* Label_AutoBackupKeep;
    QSpinBox* Spin_KeepLast;
    QSpinBox* Spin_KeepWeeks;
    QSpinBox* Spin_KeepMonths;
    QString m_dataDir;
    TVistaQuadButton* Button_Help;
    TVistaQuadButton* Button_OK;
    TVistaQuadButton* Button_Cancel;
};
