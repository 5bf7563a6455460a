/*
 * Lets the user edit the display, export and automatic backup options. The constructor builds the
 * widgets at fixed positions, FormCreate() fills them from the settings, and from then on the
 * widgets alone hold the user's changes. Only Button_OKClick() writes back, and only after the
 * backup folder has passed its check, so leaving the dialog any other way changes no setting. An
 * empty backup path in the settings stands for the default folder: it is shown as the real folder
 * and turned back into an empty path on OK.
 */
#include "TDLG_Setup.h"

#include "Backup.h"
#include "FileDialogs.h"
#include "Help.h"
#include "KVXLook.h"
#include "KalvoDialog.h"
#include "Messages.h"
#include "Settings.h"
#include "Snapshots.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// Gives the box only a position; its size is left to the control. The caption doubles as the
// accessible name.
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

QSpinBox* keepBox(QDialog* parent, const char* name, const QString& suffix, const QString& spoken, int max,
                  const QRect& r)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The object name decides the lower limit: at least one of the last backups is always kept,
    // while weeks and months may be 0. QSpinBox forces later values into the range, so a stored
    // KeepLast of 0 appears as 1 and is saved as 1 on OK.
    box->setRange(name == QLatin1String("Spin_KeepLast") ? 1 : 0, max);
    box->setSuffix(suffix);
    box->setAccessibleName(spoken);
    box->setToolTip(spoken);
    box->setGeometry(r);
    return box;
}

QLabel* rowLabel(QDialog* parent, const char* name, const QString& text, const QRect& r)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(r);
    return label;
}

} // namespace

TDLG_Setup::TDLG_Setup(Settings& settings, const QString& dataDir, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_dataDir(dataDir)
{
    setObjectName(QStringLiteral("DLG_Setup"));
    // The size has to be set before the headings are added, because AddHeading() takes its width
    // from the dialog.
    KVXLook::SetupDialog(this, QStringLiteral("Einstellungen"), QSize(369, 513));
    AddHeading(this, "Label_Grid", QStringLiteral("Übersicht"), 14);
    // The first box sits 38 below its heading and further ones follow 26 apart. There is no layout
    // object, so a new row means moving everything below it and raising the dialog's height.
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

    AddHeading(this, "Label_AutoBackup", QStringLiteral("Automatische Sicherung"), 316);
    CheckBox_AutoBackup =
        checkBox(this, "CheckBox_AutoBackup", QStringLiteral("Beim Beenden und täglich sichern"), 354);
    CheckBox_AutoBackup->setToolTip(QStringLiteral("Logbuch, Einstellungen und QSL-Karten werden beim Beenden und "
                                                   "einmal am Tag in den Sicherungsordner gesichert"));
    Label_AutoBackupPath = rowLabel(this, "Label_AutoBackupPath", QStringLiteral("&Ordner:"), QRect(28, 386, 62, 24));
    Edit_AutoBackupPath = new QLineEdit(this);
    Edit_AutoBackupPath->setObjectName(QStringLiteral("Edit_AutoBackupPath"));
    Edit_AutoBackupPath->setGeometry(92, 386, 215, 24);
    Edit_AutoBackupPath->setAccessibleName(QStringLiteral("Sicherungsordner"));
    // The buddy makes the label's mnemonic work: Alt+O moves the focus to the folder field, and
    // Alt+B below goes to the first keep box.
    Label_AutoBackupPath->setBuddy(Edit_AutoBackupPath);
    Button_AutoBackupPath =
        KVXLook::FlatButton(this, "Button_AutoBackupPath", QStringLiteral("…"), QRect(313, 385, 40, 26));
    Button_AutoBackupPath->setToolTip(QStringLiteral("Sicherungsordner wählen"));
    Button_AutoBackupPath->setAccessibleName(QStringLiteral("Sicherungsordner wählen"));
    Label_AutoBackupKeep = rowLabel(this, "Label_AutoBackupKeep", QStringLiteral("&Behalten:"), QRect(28, 420, 62, 24));
    // The three boxes share one row with gaps of 6: 92 to 172, 178 to 262 and 268 to 353, which
    // leaves the right margin of 16.
    Spin_KeepLast = keepBox(this, "Spin_KeepLast", QStringLiteral(" letzte"),
                            QStringLiteral("Die letzten Sicherungen behalten"), 1000, QRect(92, 420, 80, 24));
    Spin_KeepWeeks = keepBox(this, "Spin_KeepWeeks", QStringLiteral(" Wochen"),
                             QStringLiteral("Eine Sicherung je Woche behalten, Wochen"), 520, QRect(178, 420, 84, 24));
    Spin_KeepMonths =
        keepBox(this, "Spin_KeepMonths", QStringLiteral(" Monate"),
                QStringLiteral("Eine Sicherung je Monat behalten, Monate"), 1200, QRect(268, 420, 85, 24));
    Label_AutoBackupKeep->setBuddy(Spin_KeepLast);
    // Ties everything that belongs to the automatic backup to its check box. Disabled fields keep
    // their contents, and OK still stores them, so switching the backup off does not lose the
    // folder or the numbers.
    const auto enable = [this] {
        const bool on = CheckBox_AutoBackup->Checked();
        for (QWidget* w :
             std::initializer_list<QWidget*>{Label_AutoBackupPath, Edit_AutoBackupPath, Button_AutoBackupPath,
                                             Label_AutoBackupKeep, Spin_KeepLast, Spin_KeepWeeks, Spin_KeepMonths})
            w->setEnabled(on);
    };
    connect(CheckBox_AutoBackup, &TVistaQuadCheckBox::toggled, this, enable);

    Button_Help = KVXLook::FlatButton(this, "Button_Help", QStringLiteral("?"), QRect(16, 467, 32, 30));
    Button_Help->setToolTip(QStringLiteral("Hilfe"));
    KVXLook::AddHelpKey(Button_Help);
    Button_OK = KVXLook::FlatButton(this, "Button_OK", QStringLiteral("OK"), QRect(177, 467, 84, 30));
    Button_OK->SetDefault(true);
    Button_Cancel = KVXLook::FlatButton(this, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(269, 467, 84, 30));
    Button_Cancel->SetCancel(true);
    connect(Button_Help, &TVistaQuadButton::clicked, this, &TDLG_Setup::Button_HelpClick);
    connect(Button_OK, &TVistaQuadButton::clicked, this, &TDLG_Setup::Button_OKClick);
    connect(Button_Cancel, &TVistaQuadButton::clicked, this, &TDLG_Setup::Button_CancelClick);
    connect(Button_AutoBackupPath, &TVistaQuadButton::clicked, this, &TDLG_Setup::Button_AutoBackupPathClick);
    // Has to come after all widgets are made, since it fills them without checking the pointers.
    FormCreate();
    // Called directly once, so that the fields start in the right state even if filling the check
    // box did not emit toggled.
    enable();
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
    const AutoBackupOptions& a = m_settings.values().AutoBackup;
    CheckBox_AutoBackup->SetChecked(a.Enabled);
    // Shows the folder actually used when no path of the user's own is stored.
    Edit_AutoBackupPath->setText(a.Path.isEmpty() ? DefaultSnapshotFolder() : a.Path);
    Spin_KeepLast->setValue(a.KeepLast);
    Spin_KeepWeeks->setValue(a.KeepWeeks);
    Spin_KeepMonths->setValue(a.KeepMonths);
}

void TDLG_Setup::Button_AutoBackupPathClick()
{
    FileDialogRequest request;
    request.folder = true;
    request.title = QStringLiteral("Sicherungsordner wählen");
    // The chooser starts from the text now in the field, which may not be saved yet.
    request.directory = BackupChooserStart(Edit_AutoBackupPath->text());
    const QString chosen = RunFileDialog(this, request);
    // An empty result means that no folder was chosen; the field then keeps its text. A chosen
    // folder is stored only on OK.
    if (!chosen.isEmpty())
        Edit_AutoBackupPath->setText(chosen);
}

void TDLG_Setup::Button_OKClick()
{
    // Starts from a new object instead of the stored options: a field added to TSetupOptions must
    // be read from a control here as well, or OK would reset it to its default. The same holds for
    // AutoBackupOptions below.
    TSetupOptions options;
    options.DrawMods = CheckBox_DrawMods->Checked();
    options.ShowFlag = CheckBox_ShowFlag->Checked();
    options.ShowComm = CheckBox_ShowComm->Checked();
    options.AutoWidth = CheckBox_AutoWidth->Checked();
    options.OnlyRS = CheckBox_OnlyRS->Checked();
    options.CsvWindows1252 = CheckBox_CsvWindows1252->Checked();

    AutoBackupOptions a;
    a.Enabled = CheckBox_AutoBackup->Checked();
    a.Path = Edit_AutoBackupPath->text().trimmed();
    // The default folder is stored as an empty path, so the setting keeps following
    // DefaultSnapshotFolder() instead of fixing today's result. Clearing the field has the same
    // effect: the next time the dialog opens it shows the default again.
    if (SameFolder(a.Path, DefaultSnapshotFolder()))
        a.Path.clear();
    a.KeepLast = Spin_KeepLast->value();
    a.KeepWeeks = Spin_KeepWeeks->value();
    a.KeepMonths = Spin_KeepMonths->value();
    // Compares only a folder of the user's own with a known data folder, and does so even while
    // the automatic backup is switched off. On a match the dialog stays open with the focus in the
    // folder field.
    if (!m_dataDir.isEmpty() && !a.Path.isEmpty() && SameFolder(a.Path, m_dataDir)) {
        ShowError(QStringLiteral("Backup- und Datenverzeichnis dürfen nicht identisch sein!"));
        Edit_AutoBackupPath->setFocus();
        return;
    }
    // Both groups are written only after the check, so a refused folder leaves the display options
    // unsaved too.
    m_settings.set(&SettingValues::SetupOptions, options);
    m_settings.set(&SettingValues::AutoBackup, a);
    accept();
}

void TDLG_Setup::Button_CancelClick()
{
    // Nothing has to be undone, because the changes exist only in the widgets.
    reject();
}

void TDLG_Setup::Button_HelpClick()
{
    // With HelpWindow installed as the viewer, the help attaches itself to the active modal dialog
    // and so stays usable beside this one.
    ShowHelpContext(HelpSetup);
}
