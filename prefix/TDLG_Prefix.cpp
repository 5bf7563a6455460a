/*
 * Shows the list of 11 metre DX prefixes in a dialog of fixed size with a search field.
 * CreateControls builds and connects the controls first, then FormCreate fills the list and starts
 * the timer. Typing moves the selection to the entry found and leaves all the others in the list,
 * while the timer keeps the clear button in step with the text.
 */
#include "TDLG_Prefix.h"

#include "Help.h"
#include "KVXLook.h"
#include "Pictures.h"
#include "Prefix.h"
#include "TImageButton.h"
#include "TKVXDsgListBox.h"
#include "TVistaQuadButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace {
constexpr QSize kClientSize(594, 571);
constexpr int kTitleHeight = 32;
// Room for a button 30 high with 8 pixels above and below it.
constexpr int kBarHeight = 46;
constexpr int kClearSize = 16;

// Cross and ring of the clear button by state: normal, hot, pressed, disabled.
constexpr unsigned kClearColors[4] = {9211020, 5263440, 3158064, 13421772};
} // namespace

TDLG_Prefix::TDLG_Prefix(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("DLG_Prefix"));
    KVXLook::SetupDialog(this, QStringLiteral("Landesliste"), kClientSize);
    CreateControls();
    FormCreate();
}

QPixmap TDLG_Prefix::ClearPicture(int state)
{
    QImage image(kClearSize, kClearSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A state outside 0 to 3 is clamped, so 7 gives the colour of the disabled button instead of
    // reading past the table.
    const QColor color = TColor(kClearColors[qBound(0, state, 3)]);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(1, 1, kClearSize - 2, kClearSize - 2));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(5.5, 10.5), QPointF(10.5, 5.5));
    return QPixmap::fromImage(image);
}

void TDLG_Prefix::CreateControls()
{
    Label_Title = KVXLook::AddTitleBand(this, QStringLiteral(" CB-Funk 11 Meter Prefix für DX"), kClientSize.width(),
                                        kTitleHeight);

    ListBox_Prefix = new TKVXDsgListBox(this);
    ListBox_Prefix->setAccessibleName(QStringLiteral("DX-Präfixe"));
    ListBox_Prefix->setObjectName(QStringLiteral("ListBox_Prefix"));
    // The list takes what the title and the bar leave over: 571 - 32 - 46 = 493 pixels in height.
    ListBox_Prefix->setGeometry(0, kTitleHeight, kClientSize.width(), kClientSize.height() - kTitleHeight - kBarHeight);
    // The Windows 10 preset is exactly the list's white, grey and light blue.
    ListBox_Prefix->setListStyle(TDSGStyle::dsWindows10);
    ListBox_Prefix->setBorderColor(QColor(218, 218, 218));
    ListBox_Prefix->setItemHeight(20);

    const int barTop = kClientSize.height() - kBarHeight;
    const int buttonTop = barTop + 8;
    Label_EditSearch = KVXLook::AddLabel(this, "Label_EditSearch", QStringLiteral("Suche:"), 16, buttonTop + 4);
    Edit_Search = new QLineEdit(this);
    Edit_Search->setObjectName(QStringLiteral("Edit_Search"));
    Edit_Search->setAccessibleName(QStringLiteral("Suche"));
    Edit_Search->setGeometry(Label_EditSearch->geometry().right() + 8, buttonTop + 4, 240, 22);
    // Keeps typed text 20 pixels away from the right edge, where the clear button lies over the
    // field.
    Edit_Search->setTextMargins(0, 0, kClearSize + 4, 0);
    Button_Clear = new TImageButton(Edit_Search);
    Button_Clear->setObjectName(QStringLiteral("Button_Clear"));
    Button_Clear->SetPicUp(ClearPicture(0));
    Button_Clear->SetPicMove(ClearPicture(1));
    Button_Clear->SetPicDown(ClearPicture(2));
    Button_Clear->SetPicDsbld(ClearPicture(3));
    // The button is a child of the field, so these are the field's own coordinates: x = 240 - 16 -
    // 4 = 220 and y = (22 - 16) / 2 = 3.
    Button_Clear->setGeometry(Edit_Search->width() - kClearSize - 4, (22 - kClearSize) / 2, kClearSize, kClearSize);
    Button_Clear->setToolTip(QStringLiteral("Suchtext löschen"));
    Button_Clear->setEnabled(false);

    const int right = kClientSize.width() - 16;
    Button_OK =
        KVXLook::FlatButton(this, "Button_OK", QStringLiteral("Schließen"), QRect(right - 84, buttonTop, 84, 30));
    Button_OK->SetCancel(true);
    // Placed from the right: the close button starts at 578 - 84 = 494, this one at 454, and it
    // ends 8 pixels before the other.
    Button_Help = KVXLook::FlatButton(this, "Button_Help", QStringLiteral("?"),
                                      QRect(right - 84 - 8 - 32, buttonTop, 32, 30), QStringLiteral("Hilfe"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);

    connect(Edit_Search, &QLineEdit::textChanged, this, &TDLG_Prefix::Edit_SearchChange);
    connect(Button_Clear, &TImageButton::clicked, this, &TDLG_Prefix::Button_ClearClick);
    connect(Button_Help, &TVistaQuadButton::clicked, this, &TDLG_Prefix::Button_HelpClick);
    KVXLook::AddHelpKey(Button_Help);
    connect(Button_OK, &TVistaQuadButton::clicked, this, &TDLG_Prefix::Button_OKClick);
    connect(Timer1, &QTimer::timeout, this, &TDLG_Prefix::Timer1Timer);
    setTabOrder(Edit_Search, Button_Help);
    setTabOrder(Button_Help, Button_OK);
    setTabOrder(Button_OK, ListBox_Prefix);
}

void TDLG_Prefix::FormCreate()
{
    ListBox_Prefix->addItems(PrefixLines());
    ListBox_Prefix->clearSelection();
    ListBox_Prefix->scrollToTop();
    // The dialog is not visible yet; Qt remembers the request and gives the field the focus once
    // it is shown.
    Edit_Search->setFocus();
    Timer1->start();
}

void TDLG_Prefix::Edit_SearchChange()
{
    // The lines are taken from the list box itself, so the index FindPrefix returns is also the
    // row to select.
    QStringList lines;
    lines.reserve(ListBox_Prefix->count());
    for (int i = 0; i < ListBox_Prefix->count(); ++i)
        lines << ListBox_Prefix->item(i)->text();
    const int found = FindPrefix(lines, Edit_Search->text());
    if (found < 0)
        return; // an empty or unknown text keeps the selection
    ListBox_Prefix->setCurrentRow(found);
    ListBox_Prefix->scrollToItem(ListBox_Prefix->item(found));
}

void TDLG_Prefix::Button_ClearClick()
{
    // The cleared text runs through Edit_SearchChange, which finds nothing and keeps the selected
    // entry.
    Edit_Search->clear();
    Edit_Search->setFocus();
}

void TDLG_Prefix::Button_HelpClick()
{
    ShowHelpContext(HelpPrefix);
}

void TDLG_Prefix::Button_OKClick()
{
    // The dialog only shows a list and has no choice to hand back, so closing it always gives the
    // rejected result.
    reject();
}

void TDLG_Prefix::Timer1Timer()
{
    const bool enable = !Edit_Search->text().isEmpty();
    // Sets the state only when it differs, which spares the button needless updates every 300 ms.
    if (Button_Clear->isEnabled() != enable)
        Button_Clear->setEnabled(enable);
}
