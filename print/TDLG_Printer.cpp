/*
 * Fills a combo box with the installed printers, preselects the stored one and writes the
 * selection back to the settings when the user confirms. The combo box index ties the parts
 * together: the timer derives the state of the set-up button from it, the set-up makes that
 * printer current, and printing stores it. The controls have to exist before the list is filled,
 * which is why the constructor calls CreateControls first and FormCreate second.
 */
#include "TDLG_Printer.h"

#include "Help.h"
#include "KVXLook.h"
#include "Messages.h"
#include "Pictures.h"
#include "Printers.h"
#include "Settings.h"
#include "TVistaQuadButton.h"

#include <QComboBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>

namespace {
constexpr QSize kClientSize(345, 145);
}

TDLG_Printer::TDLG_Printer(Settings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("DLG_Printer"));
    KVXLook::AddHelpKey(this, HelpPrinter);
    KVXLook::SetupDialog(this, QStringLiteral("Drucken"), kClientSize);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, TColor(2236962));
    setPalette(pal);
    CreateControls();
    FormCreate();
}

void TDLG_Printer::CreateControls()
{
    Label_Info = KVXLook::AddLabel(this, "Label_Info", QStringLiteral("Drucker wählen:"), 16, 14);
    ComboBox_Printer = new QComboBox(this);
    ComboBox_Printer->setObjectName(QStringLiteral("ComboBox_Printer"));
    ComboBox_Printer->setEditable(false);
    ComboBox_Printer->setMaxVisibleItems(12);
    ComboBox_Printer->setGeometry(16, 40, kClientSize.width() - 32, 24);
    QPalette white = ComboBox_Printer->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    ComboBox_Printer->setPalette(white);

    // The buttons are placed from the right edge inwards. With a client size of 345 x 145, y is
    // 101 and right is 329: "Abbrechen" starts at 245, "Drucken" at 153 and "Einstellungen" at 41.
    // The last one is 104 wide and ends at 145, so it keeps the same gap of 8 as the other two.
    const int y = kClientSize.height() - 14 - 30;
    const int right = kClientSize.width() - 16;
    Button_Cancel =
        KVXLook::FlatButton(this, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(right - 84, y, 84, 30));
    Button_Print =
        KVXLook::FlatButton(this, "Button_Print", QStringLiteral("Drucken"), QRect(right - 84 - 8 - 84, y, 84, 30));
    Button_Setup = KVXLook::FlatButton(this, "Button_Setup", QStringLiteral("Einstellungen"),
                                       QRect(right - 3 * 84 - 2 * 8 - 20, y, 104, 30));
    Button_Print->SetDefault(true); // Enter prints
    Button_Cancel->SetCancel(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);

    connect(Button_Setup, &TVistaQuadButton::clicked, this, &TDLG_Printer::Button_SetupClick);
    connect(Button_Print, &TVistaQuadButton::clicked, this, &TDLG_Printer::Button_PrintClick);
    connect(Button_Cancel, &TVistaQuadButton::clicked, this, &TDLG_Printer::Button_CancelClick);
    connect(Timer1, &QTimer::timeout, this, &TDLG_Printer::Timer1Timer);
    setTabOrder(ComboBox_Printer, Button_Setup);
    setTabOrder(Button_Setup, Button_Print);
    setTabOrder(Button_Print, Button_Cancel);
}

void TDLG_Printer::FormCreate()
{
    const QStringList printers = InstalledPrinters();
    ComboBox_Printer->addItems(printers);
    if (printers.isEmpty()) {
        ComboBox_Printer->setCurrentIndex(-1);
        ShowNoPrinterDialog();
    } else {
        // The printer list may have shrunk since the index was stored: a stored 5 with three
        // printers installed falls back to entry 0, as does a negative value.
        const int stored = m_settings.values().PrinterIndex;
        ComboBox_Printer->setCurrentIndex(stored >= 0 && stored < printers.size() ? stored : 0);
    }
    // Called once by hand so that the set-up button is right at once and not only after the first
    // 300 ms.
    Timer1Timer();
    Timer1->start();
}

void TDLG_Printer::Timer1Timer()
{
    const bool wanted = ComboBox_Printer->currentIndex() >= 0;
    if (Button_Setup->isEnabled() != wanted)
        Button_Setup->setEnabled(wanted);
}

void TDLG_Printer::Button_SetupClick()
{
    // The set-up below edits the shared printer object, so the selected printer must be made
    // current first.
    if (!SetCurrentPrinter(ComboBox_Printer->currentIndex()))
        return; // a printer that cannot be reached: nothing changes
    // The page set-up works on the printer object itself, so its answer
    // needs no evaluation: whatever it left there is used by the next job.
    QPageSetupDialog setup(&KalvoPrinter(), this);
    setup.setObjectName(QStringLiteral("DLG_PrinterSetup"));
    setup.exec();
}

void TDLG_Printer::Button_PrintClick()
{
    // Stored before accept(), so the caller finds the new index as soon as exec() returns.
    m_settings.set(&SettingValues::PrinterIndex, ComboBox_Printer->currentIndex());
    accept();
}

void TDLG_Printer::Button_CancelClick()
{
    reject();
}
