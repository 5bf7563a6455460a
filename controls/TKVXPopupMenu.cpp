/*
 * Keeps one look record, FLook, whose address the private style receives at construction, and
 * fills it from three sources: a font set by hand or taken from the desktop, the colours of a
 * linked designer, or a whole look passed to TakeLook.
 */
#include "TKVXPopupMenu.h"

#include <QApplication>
#include <QStyleOptionMenuItem>

TKVXPopupMenu::TKVXPopupMenu(QWidget* parent)
    : QMenu(parent)
    , FStyle(new TKVXMenuStyle(&FLook))
{
    setStyle(FStyle.get());
    SetSystemFont(true);
}

TKVXPopupMenu::TKVXPopupMenu(const QString& title, QWidget* parent)
    : TKVXPopupMenu(parent)
{
    setTitle(title);
}

TKVXPopupMenu::~TKVXPopupMenu()
{
    // A widget does not own its style, and FStyle is destroyed before the QMenu base, so the base
    // must let go of it first.
    setStyle(nullptr);
}

void TKVXPopupMenu::SetMenuFont(const QFont& font)
{
    FSystemFont = false;
    FLook.Font = font;
    setFont(font);
}

void TKVXPopupMenu::SetSystemFont(bool on)
{
    FSystemFont = on;
    if (on) {
        FLook.Font = QApplication::font("QMenu");
        setFont(FLook.Font);
    }
}

void TKVXPopupMenu::SetMenuDesigner(TKVXMenuDesigner* designer)
{
    FDesignerLink.set(designer);
}

void TKVXPopupMenu::TakeLook(const TKVXMenuLook& look, bool systemFont)
{
    FLook = look;
    FSystemFont = systemFont;
    setFont(look.Font);
    update();
}

void TKVXPopupMenu::DesignerChanged()
{
    TKVXMenuDesigner* designer = FDesignerLink.designer();
    if (!designer)
        return;
    CopyPopupMenuColors(designer->MenuColors(), FLook.Colors);
    update();
}

void TKVXPopupMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // The style reads the item's hint from its action.
    option->styleObject = const_cast<QAction*>(action);
}
