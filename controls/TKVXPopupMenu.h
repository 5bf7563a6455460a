#pragma once
#include "KVXMenuStyle.h"
#include "TKVXMenuDesigner.h"
#include <memory>

#include <QMenu>
#include <QPointer>

// A popup menu whose items are drawn by the component: a gutter for icons and
// check marks, a hover bar with a rounded frame, the item's hint as a second
// line, short-cut texts and separators.
//
// Items are ordinary QActions: caption = text(), short-cut = shortcut() (or a
// "\t" in the text), icon = icon(), tick = setCheckable/setChecked, and the
// hint = the action's property "hint" when set, else its statusTip().
//
//   TKVXPopupMenu menu;                    // PopupMenu_Map
//   menu.SetMenuFont(QFont("Segoe UI"));   // 13 px; SystemFont is switched off
//   menu.SetMenuDesigner(&KVXMenuDesigner1);
//   QAction* a = menu.addAction(QStringLiteral("&Entfernung anzeigen"));
//   a->setCheckable(true);
class TKVXPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TKVXPopupMenu(QWidget* parent = nullptr);
    explicit TKVXPopupMenu(const QString& title, QWidget* parent = nullptr);
    ~TKVXPopupMenu() override;

    const QFont& MenuFont() const { return FLook.Font; }
    void SetMenuFont(const QFont& font); // copies it and switches SystemFont off
    bool SystemFont() const { return FSystemFont; }
    void SetSystemFont(bool on); // on: takes the desktop's menu font
    bool BoldCaption() const { return FLook.BoldCaption; }
    void SetBoldCaption(bool on) { FLook.BoldCaption = on; }
    bool ShowItemHint() const { return FLook.ShowItemHint; }
    void SetShowItemHint(bool on) { FLook.ShowItemHint = on; }
    bool SmallSizeHint() const { return FLook.SmallSizeHint; }
    void SetSmallSizeHint(bool on) { FLook.SmallSizeHint = on; }
    const QImage& CheckedSymbol() const { return FLook.CheckedSymbol; }
    void SetCheckedSymbol(const QImage& symbol) { FLook.CheckedSymbol = symbol; }

    const TMenuColors& MenuColors() const { return FLook.Colors; }
    // Registers with the designer and copies its item and check colours; from
    // then on every change of the designer recolours the menu. nullptr
    // unregisters.
    TKVXMenuDesigner* MenuDesigner() const { return FDesignerLink.designer(); }
    void SetMenuDesigner(TKVXMenuDesigner* designer);

    // Takes over everything a main menu draws its drop-downs with.
    void TakeLook(const TKVXMenuLook& look, bool systemFont);
    const TKVXMenuLook& Look() const { return FLook; }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void DesignerChanged();

    TKVXMenuLook FLook;
    bool FSystemFont = true;
    TMenuDesignerLink FDesignerLink{[this] { DesignerChanged(); }};
    std::unique_ptr<TKVXMenuStyle> FStyle;
};
