/*
 * Shows contacts as rows of text and reports through the dialog result whether their data should
 * be taken over. The constructor does nearly all the work: it writes the contacts into the list
 * and adds the take button only when that is asked for. The buttons merely end the dialog, with
 * Accepted for taking and Rejected for closing; copying the data is left to the caller.
 */
#include "TDLG_ContactList.h"

#include "Help.h"
#include "KVXLook.h"
#include "TKVXDsgListView.h"
#include "TVistaQuadButton.h"

#include <QLabel>

namespace {
constexpr QSize kClientSize(700, 420);
constexpr int kTitleHeight = 32;
constexpr int kMargin = 8;
constexpr int kButtonBar = 46;

struct ColumnLayout {
    const char* title;
    int width;
    Qt::Alignment align;
};
// Column 0 carries the row numbers drawn by the list.
const ColumnLayout kColumns[] = {
    {"", 34, Qt::AlignLeft},         {"Datum", 80, Qt::AlignLeft},    {"Zeit", 50, Qt::AlignLeft},
    {"Kanal", 50, Qt::AlignHCenter}, {"Station", 120, Qt::AlignLeft}, {"Operator", 100, Qt::AlignLeft},
    {"QTH", 110, Qt::AlignLeft},     {"Land", 90, Qt::AlignLeft},     {"QSL", 40, Qt::AlignHCenter},
};
} // namespace

TDLG_ContactList::TDLG_ContactList(QWidget* AOwner, const QString& title, const QList<LoggedContact>& contacts,
                                   bool offerTake)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("DLG_ContactList"));
    KVXLook::AddHelpKey(this, HelpDivisions);
    KVXLook::SetupDialog(this, QStringLiteral("Verbindungen"), kClientSize);

    Label_Title = KVXLook::AddTitleBand(this, QLatin1Char(' ') + title, kClientSize.width(), kTitleHeight);

    ListView_Contacts = new TKVXDsgListView(this);
    ListView_Contacts->setObjectName(QStringLiteral("ListView_Contacts"));
    // The list starts at 32 + 8 = 40 and is 420 - 32 - 46 - 8 = 334 high, so it ends at 374,
    // exactly where the button bar of 46 pixels begins.
    ListView_Contacts->setGeometry(kMargin, kTitleHeight + kMargin, kClientSize.width() - 2 * kMargin,
                                   kClientSize.height() - kTitleHeight - kButtonBar - kMargin);
    KVXLook::SetDialogListLook(ListView_Contacts);
    // The widths add up to 674 of the list's 684 pixels, so a wider column has to take its room
    // from another one.
    for (int col = 0; col < int(std::size(kColumns)); ++col)
        ListView_Contacts->setColumn(col, QString::fromUtf8(kColumns[col].title), kColumns[col].width,
                                     kColumns[col].align);
    // The empty first text belongs to column 0; the eight texts after it must follow the order of
    // kColumns from "Datum" on.
    for (const LoggedContact& contact : contacts)
        ListView_Contacts->AddItem(QString(),
                                   {contact.datum, contact.zeit, contact.kanal, contact.Station, contact.Operator,
                                    contact.QTH, contact.Land, contact.confirmed ? QStringLiteral("X") : QString()});

    const int y = kClientSize.height() - 12 - 30;
    Button_Close = KVXLook::FlatButton(this, "Button_Close", QStringLiteral("Schließen"),
                                       QRect(kClientSize.width() - 12 - 90, y, 90, 30));
    Button_Close->SetCancel(true);
    connect(Button_Close, &TVistaQuadButton::clicked, this, &TDLG_ContactList::Button_CloseClick);
    // An empty list has nothing to take over, so the button is left out even if it was asked for,
    // and Button_Take stays null.
    if (offerTake && !contacts.isEmpty()) {
        Button_Take = KVXLook::FlatButton(this, "Button_Take", QStringLiteral("Angaben übernehmen"),
                                          QRect(kClientSize.width() - 12 - 90 - 8 - 150, y, 150, 30),
                                          QStringLiteral("Operator, QTH, Land und QTH-Locator der letzten "
                                                         "Verbindung übernehmen"));
        connect(Button_Take, &TVistaQuadButton::clicked, this, &TDLG_ContactList::Button_TakeClick);
    }
}

void TDLG_ContactList::Button_TakeClick()
{
    accept();
}

void TDLG_ContactList::Button_CloseClick()
{
    reject();
}
