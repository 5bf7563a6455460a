/*
 * Builds the whole result dialog in its constructor and afterwards only reacts to two buttons. The
 * summary and the name of the imported file are copied into members, because the fault list may be
 * saved long after the constructor's arguments are gone. The save handler derives a proposed name
 * from the import file, asks for the target and hands the text to SaveFaultList; closing simply
 * accepts the dialog.
 */
#include "TDLG_ImportSummary.h"

#include "FileDialogs.h"
#include "Help.h"
#include "KVXLook.h"
#include "Messages.h"
#include "TVistaQuadButton.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr QSize kClientSize(520, 420);
constexpr int kTitleHeight = 32;
} // namespace

TDLG_ImportSummary::TDLG_ImportSummary(const ImportSummary& summary, const QString& fileName, QWidget* AOwner)
    : QDialog(AOwner)
    , FSummary(summary)
    , FFileName(fileName)
{
    setObjectName(QStringLiteral("DLG_ImportSummary"));
    KVXLook::AddHelpKey(this, HelpExchange);
    KVXLook::SetupDialog(this, QStringLiteral("Import abgeschlossen"), kClientSize);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    QLabel* title =
        KVXLook::AddTitleBand(this, QStringLiteral("Ergebnis des Imports"), kClientSize.width(), kTitleHeight);
    title->setFixedHeight(kTitleHeight);
    title->setIndent(10);
    root->addWidget(title);
    auto* v = new QVBoxLayout;
    v->setContentsMargins(10, 6, 10, 10);
    root->addLayout(v, 1);

    Label_Summary = new QLabel(summary.text(), this);
    Label_Summary->setObjectName(QStringLiteral("Label_Summary"));
    // Plain text keeps Qt from reading anything in the summary that looks like markup as rich
    // text.
    Label_Summary->setTextFormat(Qt::PlainText);
    Label_Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label_Summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(Label_Summary);

    auto* faultsLabel = new QLabel(QStringLiteral("&Fehlerhafte Datensätze:"), this);
    faultsLabel->setObjectName(QStringLiteral("Label_Faults"));
    v->addWidget(faultsLabel);
    Memo_Faults = new QPlainTextEdit(this);
    Memo_Faults->setObjectName(QStringLiteral("Memo_Faults"));
    Memo_Faults->setAccessibleName(QStringLiteral("Fehlerhafte Datensätze"));
    Memo_Faults->setReadOnly(true);
    Memo_Faults->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Without faults the memo says "keine" instead of staying empty; otherwise the faults are
    // joined with line breaks, and NoWrap keeps long ones on one line.
    Memo_Faults->setPlainText(summary.faults.isEmpty() ? QStringLiteral("keine")
                                                       : summary.faults.join(QLatin1Char('\n')));
    // The buddy lets the label's mnemonic (Alt+F) move the focus to the memo.
    faultsLabel->setBuddy(Memo_Faults);
    v->addWidget(Memo_Faults, 1);

    Button_SaveList =
        KVXLook::FlatButton(this, "Button_SaveList", QStringLiteral("Liste speichern…"), QRect(0, 0, 130, 30),
                            QStringLiteral("Die fehlerhaften Datensätze als Textdatei speichern"));
    Button_SaveList->setFixedSize(130, 30);
    Button_SaveList->setAccessibleName(QStringLiteral("Liste speichern"));
    // Without faults there is nothing to write, so the button stays disabled.
    Button_SaveList->setEnabled(!summary.faults.isEmpty());
    Button_Close = KVXLook::FlatButton(this, "Button_Close", QStringLiteral("Schließen"), QRect(0, 0, 100, 30));
    Button_Close->setFixedSize(100, 30);
    Button_Close->setAccessibleName(QStringLiteral("Schließen"));
    Button_Close->SetDefault(true);
    Button_Close->SetCancel(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_SaveList);
    buttons->addStretch(1);
    buttons->addWidget(Button_Close);
    v->addLayout(buttons);

    setTabOrder(Memo_Faults, Button_SaveList);
    setTabOrder(Button_SaveList, Button_Close);
    connect(Button_SaveList, &TVistaQuadButton::clicked, this, &TDLG_ImportSummary::Button_SaveListClick);
    connect(Button_Close, &TVistaQuadButton::clicked, this, &QDialog::accept);
    // The focus starts on closing, although the memo comes first in the tab order.
    Button_Close->setFocus();
}

void TDLG_ImportSummary::Button_SaveListClick()
{
    const QFileInfo source(FFileName);
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Liste speichern");
    request.directory = source.absolutePath();
    // completeBaseName drops only the last suffix: "log.2024.adi" gives "log.2024 – fehlerhafte
    // Datensätze.txt", proposed in the import file's own folder.
    request.fileName = source.completeBaseName() + QStringLiteral(" – fehlerhafte Datensätze.txt");
    request.filters = QStringLiteral("Textdateien (*.txt)|*.txt");
    const QString fileName = RunFileDialog(this, request);
    // An empty name means that no file was chosen; nothing is written and no message appears.
    if (fileName.isEmpty())
        return;
    if (const Result r = SaveFaultList(fileName, FSummary.faultListText(FFileName)); !r) {
        ShowError(r.message());
        return;
    }
    ShowInformation(QStringLiteral("Die Liste wurde gespeichert."));
}
