/*
 * Asks for a file format and a scope, then writes the matching contacts to an ADIF file of the
 * user's choice. The constructor only builds the window; the work happens in Button_ExportClick,
 * which reads the radio buttons, gets a file name, confirms an overwrite and hands a statement and
 * the file settings to ExportContacts. While that call runs, a callback feeds a progress window
 * and carries the user's cancel back. The dialog closes as accepted only after a successful
 * export, so a refused overwrite, a stop or an error leaves it open for another try.
 */
#include "TDLG_Export.h"

#include "Settings.h"

#include "AdifExport.h"
#include "Clock.h"
#include "FileDialogs.h"
#include "Help.h"
#include "KVXLook.h"
#include "Locations.h"
#include "Messages.h"
#include "TVistaQuadButton.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr QSize kClientSize(400, 300);
constexpr int kTitleHeight = 32;
// The version written into the file's header.
const char* const kProgramVersion = "1.4";

// The accessible name is the caption without its mnemonic marks: "AD&X (XML-Datei)" is announced
// as "ADX (XML-Datei)". The caption is copied first because remove() changes the string it is
// called on.
QRadioButton* radio(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

// Takes two buttons that were created with another parent and moves them into the new box, which
// then owns them, the layout and the button group. The first button passed becomes the preselected
// one, so the order of the arguments decides the default: ADI for the format, all contacts for the
// scope.
QGroupBox* group(QWidget* parent, const char* name, const QString& title, QRadioButton* a, QRadioButton* b)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto* v = new QVBoxLayout(box);
    a->setParent(box);
    b->setParent(box);
    v->addWidget(a);
    v->addWidget(b);
    auto* buttons = new QButtonGroup(box);
    buttons->addButton(a);
    buttons->addButton(b);
    a->setChecked(true);
    return box;
}
} // namespace

// One value shared by all instances; a change takes effect at the next export, when the progress
// window is set up.
int TDLG_Export::ProgressDelay = 1000;

// Logbook and settings are held by reference and must outlive the dialog. The overview's statement
// is stored as a member of its own, so the export does not depend on the caller's object staying
// alive.
TDLG_Export::TDLG_Export(Logbook& logbook, Settings& settings, const QSOStatement& listed, QWidget* AOwner)
    : QDialog(AOwner)
    , m_logbook(logbook)
    , m_settings(settings)
    , FListed(listed)
{
    setObjectName(QStringLiteral("DLG_Export"));
    KVXLook::AddHelpKey(this, HelpExchange);
    KVXLook::SetupDialog(this, QStringLiteral("Verbindungen exportieren"), kClientSize);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    QLabel* title = KVXLook::AddTitleBand(this, QStringLiteral("Verbindungen als ADIF-Datei speichern"),
                                          kClientSize.width(), kTitleHeight);
    title->setFixedHeight(kTitleHeight);
    root->addWidget(title);
    auto* v = new QVBoxLayout;
    v->setContentsMargins(10, 8, 10, 10);
    root->addLayout(v, 1);

    RadioButton_Adi = radio(this, "RadioButton_Adi", QStringLiteral("&ADI (Textdatei, von allen Programmen gelesen)"));
    RadioButton_Adx = radio(this, "RadioButton_Adx", QStringLiteral("AD&X (XML-Datei)"));
    v->addWidget(group(this, "GroupBox_Format", QStringLiteral("Format"), RadioButton_Adi, RadioButton_Adx));
    RadioButton_All = radio(this, "RadioButton_All", QStringLiteral("A&lle Verbindungen"));
    RadioButton_Listed =
        radio(this, "RadioButton_Listed", QStringLiteral("Die in der Übersicht &gezeigten (Filter und Sortierung)"));
    v->addWidget(group(this, "GroupBox_Scope", QStringLiteral("Verbindungen"), RadioButton_All, RadioButton_Listed));
    auto* note = new QLabel(QStringLiteral("Verknüpfte QSL-Karten werden nicht exportiert."), this);
    note->setObjectName(QStringLiteral("Label_Cards"));
    v->addWidget(note);
    v->addStretch(1);

    Button_Export = KVXLook::FlatButton(this, "Button_Export", QStringLiteral("Exportieren…"), QRect(0, 0, 110, 30),
                                        QStringLiteral("Datei wählen und Verbindungen schreiben"));
    Button_Export->setFixedSize(110, 30);
    Button_Export->setAccessibleName(QStringLiteral("Exportieren"));
    Button_Export->SetDefault(true);
    Button_Cancel = KVXLook::FlatButton(this, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(0, 0, 100, 30));
    Button_Cancel->setFixedSize(100, 30);
    Button_Cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    Button_Cancel->SetCancel(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_Export);
    buttons->addWidget(Button_Cancel);
    v->addLayout(buttons);

    setTabOrder(RadioButton_Adi, RadioButton_Adx);
    setTabOrder(RadioButton_Adx, RadioButton_All);
    setTabOrder(RadioButton_All, RadioButton_Listed);
    setTabOrder(RadioButton_Listed, Button_Export);
    setTabOrder(Button_Export, Button_Cancel);
    connect(Button_Export, &TVistaQuadButton::clicked, this, &TDLG_Export::Button_ExportClick);
    connect(Button_Cancel, &TVistaQuadButton::clicked, this, &QDialog::reject);
    RadioButton_Adi->setFocus();
}

void TDLG_Export::Button_ExportClick()
{
    // Read once, so that the file chooser and the format written later cannot disagree.
    const bool adx = RadioButton_Adx->isChecked();
    const QString fileName = ChooseExportFile(this, ExchangeStartFolder(m_settings.values().LastExchangeFolder), adx);
    if (fileName.isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, so it is kept even if the overwrite is
    // refused or the export fails.
    m_settings.set(&SettingValues::LastExchangeFolder, QFileInfo(fileName).absolutePath());
    if (QFileInfo::exists(fileName) &&
        ShowWarning(QStringLiteral("Es existiert bereits eine Datei unter diesem Namen! Soll diese Datei "
                                   "überschrieben werden?"),
                    MsgButtons::YesNo) != MsgResult::Yes)
        return;
    AdifExport how;
    how.format = adx ? AdifFormat::Adx : AdifFormat::Adi;
    how.programVersion = QLatin1String(kProgramVersion);
    how.created = Now();
    int count = 0;
    bool stopped = false;
    Result r = Result::Ok();
    {
        // A long export shows how far it has come and can be stopped; a
        // stopped one leaves no file behind.
        QProgressDialog progress(this);
        progress.setObjectName(QStringLiteral("ProgressDialog_Export"));
        progress.setWindowTitle(QStringLiteral("Verbindungen exportieren"));
        progress.setAccessibleName(QStringLiteral("Fortschritt des Exports"));
        progress.setCancelButtonText(QStringLiteral("Abbrechen"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(ProgressDelay);
        // Without these two settings the dialog would reset and hide itself once the value reaches
        // the maximum. Here it stays until the end of the block destroys it.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        // Captures the progress dialog by reference, so it must not be used beyond this block.
        // Returning false asks the export to stop. The label is set before the value because
        // setValue() processes events in a modal progress dialog and can repaint it.
        const ExportProgress onProgress = [&progress](int written, int total) {
            if (progress.maximum() != total)
                progress.setMaximum(total);
            progress.setLabelText(QStringLiteral("%1 von %2 Verbindungen geschrieben").arg(written).arg(total));
            progress.setValue(written); // lets "Abbrechen" through
            return !progress.wasCanceled();
        };
        // Declared inside the block like the progress dialog, so both are gone before a result
        // message opens below.
        BusyCursor busy;
        r = ExportContacts(m_logbook, RadioButton_All->isChecked() ? AllContactsStatement() : FListed, fileName, how,
                           count, onProgress, &stopped);
    }
    // The user stopped the export and knows it, so there is no message; this is tested before the
    // result is looked at.
    if (stopped)
        return;
    if (!r) {
        ShowError(r.message());
        return;
    }
    ShowInformation(count == 1 ? QStringLiteral("1 Verbindung wurde exportiert.")
                               : QStringLiteral("%1 Verbindungen wurden exportiert.").arg(count));
    accept();
}
