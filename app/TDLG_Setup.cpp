#include "TDLG_Setup.h"

#include "Help.h"
#include "KVXLook.h"
#include "KalvoDialog.h"
#include "Settings.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"

namespace {
TVistaQuadCheckBox* checkBox(QDialog* parent, const char* name, const QString& caption, int y)
{
    auto* box = new TVistaQuadCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetStyle(TVistaQuadCheckBox::sFLATBLUE);
    box->SetCheckSymbol(TVistaQuadCheckBox::sCross);
    box->SetCaption(caption);
    box->setAccessibleName(caption);
    box->move(28, y);
    return box;
}

} // namespace

TDLG_Setup::TDLG_Setup(Settings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("DLG_Setup"));
    KVXLook::SetupDialog(this, QStringLiteral("Einstellungen"), QSize(369, 373));
    AddHeading(this, "Label_Grid", QStringLiteral("Übersicht"), 14);
    CheckBox_DrawMods = checkBox(this, "CheckBox_DrawMods", QStringLiteral("Zeilen abwechselnd färben"), 52);
    CheckBox_ShowFlag = checkBox(this, "CheckBox_ShowFlag", QStringLiteral("Spalte mit Länderflaggen"), 78);
    CheckBox_ShowComm = checkBox(this, "CheckBox_ShowComm", QStringLiteral("Spalte Bemerkung anzeigen"), 104);
    CheckBox_AutoWidth =
        checkBox(this, "CheckBox_AutoWidth", QStringLiteral("Spaltenbreite automatisch anpassen"), 130);
    AddHeading(this, "Label_QSO", QStringLiteral("Verbindung"), 166);
    CheckBox_OnlyRS = checkBox(this, "CheckBox_OnlyRS", QStringLiteral("Nur R/S statt R/S/T (Radio/Signal/Tone)"), 204);
    AddHeading(this, "Label_Export", QStringLiteral("Export"), 242);
    CheckBox_CsvWindows1252 =
        checkBox(this, "CheckBox_CsvWindows1252", QStringLiteral("CSV für Windows (Windows-1252)"), 280);
    CheckBox_CsvWindows1252->setToolTip(QStringLiteral("CSV-Dateien für Empfänger unter Windows schreiben; ohne "
                                                       "Haken in UTF-8"));

    Button_Help = KVXLook::FlatButton(this, "Button_Help", QStringLiteral("?"), QRect(16, 327, 32, 30));
    Button_Help->setToolTip(QStringLiteral("Hilfe"));
    KVXLook::AddHelpKey(Button_Help);
    Button_OK = KVXLook::FlatButton(this, "Button_OK", QStringLiteral("OK"), QRect(177, 327, 84, 30));
    Button_OK->SetDefault(true);
    Button_Cancel = KVXLook::FlatButton(this, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(269, 327, 84, 30));
    Button_Cancel->SetCancel(true);
    connect(Button_Help, &TVistaQuadButton::clicked, this, &TDLG_Setup::Button_HelpClick);
    connect(Button_OK, &TVistaQuadButton::clicked, this, &TDLG_Setup::Button_OKClick);
    connect(Button_Cancel, &TVistaQuadButton::clicked, this, &TDLG_Setup::Button_CancelClick);
    FormCreate();
}

void TDLG_Setup::FormCreate()
{
    const TSetupOptions& options = m_settings.values().SetupOptions;
    CheckBox_DrawMods->SetChecked(options.DrawMods);
    CheckBox_ShowFlag->SetChecked(options.ShowFlag);
    CheckBox_ShowComm->SetChecked(options.ShowComm);
    CheckBox_AutoWidth->SetChecked(options.AutoWidth);
    CheckBox_OnlyRS->SetChecked(options.OnlyRS);
    CheckBox_CsvWindows1252->SetChecked(options.CsvWindows1252);
}

void TDLG_Setup::Button_OKClick()
{
    TSetupOptions options;
    options.DrawMods = CheckBox_DrawMods->Checked();
    options.ShowFlag = CheckBox_ShowFlag->Checked();
    options.ShowComm = CheckBox_ShowComm->Checked();
    options.AutoWidth = CheckBox_AutoWidth->Checked();
    options.OnlyRS = CheckBox_OnlyRS->Checked();
    options.CsvWindows1252 = CheckBox_CsvWindows1252->Checked();
    m_settings.set(&SettingValues::SetupOptions, options);
    accept();
}

void TDLG_Setup::Button_CancelClick()
{
    reject();
}

void TDLG_Setup::Button_HelpClick()
{
    ShowHelpContext(HelpSetup);
}
