/*
 * Keeps the look of a menu bar in FLook and hands it to the drop-downs. Each setter changes FLook
 * and then calls SyncPopups, so existing popups follow; AddMenu gives a new one the current look.
 * Designer changes arrive through FDesignerLink and take the same path, followed by a repaint of
 * the bar.
 */
#include "TKVXMainMenu.h"

#include "TKVXPopupMenu.h"

#include <QApplication>
#include <QStyleOptionMenuItem>

TKVXMainMenu::TKVXMainMenu(QWidget* parent)
    : QMenuBar(parent)
    , FStyle(new TKVXMenuStyle(&FLook))
{
    setStyle(FStyle.get());
    setNativeMenuBar(false);
    SetSystemFont(true);
    // Measured after the font is set, since the size hint depends on it; RestoreMenuHeight reports
    // this value.
    FCreationHeight = sizeHint().height();
    Repaint();
}

TKVXMainMenu::~TKVXMainMenu()
{
    // QWidget does not own its style, so the bar lets go of it before FStyle deletes it.
    setStyle(nullptr);
}

TKVXPopupMenu* TKVXMainMenu::AddMenu(const QString& title)
{
    auto* menu = new TKVXPopupMenu(title, this);
    menu->TakeLook(FLook, FSystemFont);
    addMenu(menu);
    return menu;
}

void TKVXMainMenu::SetMenuFont(const QFont& font)
{
    FSystemFont = false;
    FLook.Font = font;
    setFont(font);
    SyncPopups();
}

void TKVXMainMenu::SetSystemFont(bool on)
{
    FSystemFont = on;
    if (on) {
        FLook.Font = QApplication::font("QMenuBar");
        setFont(FLook.Font);
    }
    SyncPopups();
}

void TKVXMainMenu::SetBoldCaption(bool on)
{
    FLook.BoldCaption = on;
    SyncPopups();
}

void TKVXMainMenu::SetShowItemHint(bool on)
{
    FLook.ShowItemHint = on;
    SyncPopups();
}

void TKVXMainMenu::SetSmallSizeHint(bool on)
{
    FLook.SmallSizeHint = on;
    SyncPopups();
}

void TKVXMainMenu::SetMenuHeight(int height)
{
    if (height <= 0)
        return;
    FMenuHeight = height;
    setFixedHeight(height);
}

void TKVXMainMenu::RestoreMenuHeight()
{
    // setFixedHeight set both the minimum and the maximum, so both must be lifted before the
    // layout can size the bar again.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    FMenuHeight = FCreationHeight;
    updateGeometry();
}

void TKVXMainMenu::SetMenuDesigner(TKVXMenuDesigner* designer)
{
    FDesignerLink.set(designer);
}

void TKVXMainMenu::Repaint()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FLook.Colors.MenuBackColor);
    pal.setColor(QPalette::Button, FLook.Colors.MenuBackColor);
    setPalette(pal);
    setAutoFillBackground(true);
    update();
}

void TKVXMainMenu::DesignerChanged()
{
    TKVXMenuDesigner* designer = FDesignerLink.designer();
    // Without a designer the bar keeps its last colours.
    if (!designer)
        return;
    CopyMainMenuColors(designer->MenuColors(), FLook.Colors);
    SyncPopups();
    Repaint();
}

void TKVXMainMenu::SyncPopups()
{
    // The search is recursive, so popups nested inside other popups are updated too.
    const auto popups = findChildren<TKVXPopupMenu*>();
    for (TKVXPopupMenu* m : popups)
        m->TakeLook(FLook, FSystemFont);
}

void TKVXMainMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenuBar::initStyleOption(option, action);
    // Gives the style access to the action itself, beyond what the option's fields carry.
    option->styleObject = const_cast<QAction*>(action);
}
