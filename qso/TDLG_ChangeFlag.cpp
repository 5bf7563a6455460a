/*
 * Shows the flags with their names in a list and gives back the row that was picked. The
 * constructor builds the list and the button panel and then fills the list; the list calls back
 * into DrawFlagItem to paint its items. The OK button and a double click, caught by the event
 * filter, both end in Button_OKClick, which accepts only while a row is selected. Row number and
 * flag index are the same number, so the rows must stay in the order FillFlagList adds them.
 */
#include "TDLG_ChangeFlag.h"

#include "Flags.h"
#include "Help.h"
#include "KVXLook.h"
#include "Pictures.h"
#include "TVistaQuadButton.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr QSize kClientSize(289, 457);
// The panel takes the lowest 41 pixels and the list the other 457 - 41 = 416, enough for 17 whole
// rows of 24 pixels (408).
constexpr int kPanelHeight = 41;
constexpr int kItemHeight = 24;

// Colours of one item by its state.
struct TFlagItemColors {
    unsigned back;
    unsigned line;
};

// Not selected, selected without the focus, selected with the focus.
constexpr TFlagItemColors kItemColors[] = {
    {16777215, 13948116},
    {14342874, 13948116},
    {16246477, 11579053},
};

// The focus matters only for a selected item; an unselected one gets the first entry either way.
const TFlagItemColors& itemColors(TListItemState state)
{
    if (!state.selected)
        return kItemColors[0];
    return kItemColors[state.focused ? 2 : 1];
}

} // namespace

TDLG_ChangeFlag::TDLG_ChangeFlag(QWidget* parent)
    : QDialog(parent)
    // The items are drawn at 10 points, which is 13 pixels at 96 dpi.
    , FItemFont(KVXLook::Font(13))
{
    setObjectName(QStringLiteral("DLG_ChangeFlag"));
    KVXLook::AddHelpKey(this, HelpFlags);
    setWindowTitle(QStringLiteral("Landesflagge wählen"));
    setFixedSize(kClientSize);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(KVXLook::Font(13));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TColor(15790320));
    setPalette(pal);
    // Without a screen the dialog keeps its default position. Otherwise its middle, (144, 228)
    // after integer division, is laid on the middle of the area that taskbars leave free.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(kClientSize.width() / 2, kClientSize.height() / 2));

    ListBox_Flags = new TKVXDsgListBox(this);
    ListBox_Flags->setObjectName(QStringLiteral("ListBox_Flags"));
    ListBox_Flags->setGeometry(0, 0, kClientSize.width(), kClientSize.height() - kPanelHeight);
    ListBox_Flags->setFont(KVXLook::Font(13));
    ListBox_Flags->setBorderColor(TColor(14342874));
    ListBox_Flags->setItemHeight(kItemHeight); // ListBox_FlagsMeasureItem
    ListBox_Flags->setOnDrawItem([this](QPainter& p, int index, const QRect& rect, TListItemState state) {
        ListBox_FlagsDrawItem(p, index, rect, state);
    });
    // Mouse events of an item view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    ListBox_Flags->viewport()->installEventFilter(this);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, kClientSize.height() - kPanelHeight, kClientSize.width(), kPanelHeight);
    Button_OK = KVXLook::FlatButton(panel, "Button_OK", QStringLiteral("OK"), QRect(105, 6, 84, 30));
    Button_OK->SetDefault(true);
    // Only "Abbrechen" answers Esc: Esc must never confirm a choice.
    Button_Cancel = KVXLook::FlatButton(panel, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(197, 6, 84, 30));
    Button_Cancel->SetCancel(true);
    connect(Button_OK, &TVistaQuadButton::clicked, this, &TDLG_ChangeFlag::Button_OKClick);
    connect(Button_Cancel, &TVistaQuadButton::clicked, this, &TDLG_ChangeFlag::Button_CancelClick);

    FormCreate();
}

void TDLG_ChangeFlag::FormCreate()
{
    FillFlagList();
}

void TDLG_ChangeFlag::FillFlagList()
{
    ListBox_Flags->clear();
    for (int i = 0; i < FlagCount; ++i)
        ListBox_Flags->addItem(FlagName(i));
    // With nothing selected GetFlagIndex returns -1, and OK has no effect until the user picks a
    // row.
    ListBox_Flags->clearSelection();
    ListBox_Flags->scrollToTop();
}

int TDLG_ChangeFlag::GetFlagIndex() const
{
    const QList<QListWidgetItem*> selected = ListBox_Flags->selectedItems();
    return selected.isEmpty() ? -1 : ListBox_Flags->row(selected.first());
}

void TDLG_ChangeFlag::DrawFlagItem(QPainter& p, int index, const QString& text, const QFont& font, const QRect& rect,
                                   TListItemState state)
{
    const TFlagItemColors& colors = itemColors(state);
    p.fillRect(rect, TColor(colors.back));

    // The name and the flag stand at fixed x positions of the list.
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(40, rect.top() + 4, qMax(0, rect.right() - 40), rect.height() - 4),
               int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), text);
    // An index outside the flag table still gets its background and name, but FlagImage32 is not
    // asked for a picture.
    if (index >= 0 && index < FlagCount)
        p.drawImage(4, rect.top() + 4, FlagImage32(index));

    p.setPen(QPen(TColor(colors.line), 1));
    // The line above lies on the last pixel row of the previous item: with rows of 24 pixels, item
    // 2 starts at 48 and draws at 47, the bottom of item 1. Drawing it again in this item's colour
    // gives a selected item matching lines above and below. The first item has no neighbour above.
    if (index > 0)
        p.drawLine(rect.left(), rect.top() - 1, rect.right(), rect.top() - 1);
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

void TDLG_ChangeFlag::ListBox_FlagsDrawItem(QPainter& p, int index, const QRect& rect, TListItemState state)
{
    const QListWidgetItem* item = ListBox_Flags->item(index);
    DrawFlagItem(p, index, item ? item->text() : QString(), FItemFont, rect, state);
}

bool TDLG_ChangeFlag::eventFilter(QObject* watched, QEvent* event)
{
    // Any double click in the list counts, also one on empty space.
    if (watched == ListBox_Flags->viewport() && event->type() == QEvent::MouseButtonDblClick)
        ListBox_FlagsDblClick();
    // The event is passed on, so the list handles the click as usual too.
    return QDialog::eventFilter(watched, event);
}

void TDLG_ChangeFlag::ListBox_FlagsDblClick()
{
    Button_OKClick();
}

void TDLG_ChangeFlag::Button_OKClick()
{
    if (GetFlagIndex() >= 0)
        accept();
}

void TDLG_ChangeFlag::Button_CancelClick()
{
    reject();
}
