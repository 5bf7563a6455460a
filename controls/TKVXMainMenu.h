#pragma once
#include "KVXMenuStyle.h"
#include "TKVXMenuDesigner.h"
#include <memory>

#include <QMenuBar>
#include <QPointer>

class TKVXPopupMenu;

// The main window's menu bar, drawn by the component: bar items with a hover
// gradient and rounded frame on MenuBackColor, and drop-downs that are
// TKVXPopupMenus drawn with this menu's font, hint switches and colours.
//
//   auto* menu = new TKVXMainMenu(this);             // KVXMainMenu1
//   menu->SetMenuFont(QFont("Roboto") /* 13 px */);  // SystemFont off
//   menu->SetBoldCaption(false);
//   menu->SetMenuDesigner(&KVXMenuDesigner1);        // mdMODERN
//   TKVXPopupMenu* file = menu->AddMenu(QStringLiteral("&Datei"));
//   QAction* a = file->addAction(icon, QStringLiteral("&Sicherung"));
//   a->setStatusTip(QStringLiteral("Datenbank sichern")); // second line
//   a->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
//   setMenuBar(menu);
class TKVXMainMenu : public QMenuBar {
    Q_OBJECT
public:
    explicit TKVXMainMenu(QWidget* parent = nullptr);
    ~TKVXMainMenu() override;

    // A drop-down of this bar, drawn like the bar's own items.
    TKVXPopupMenu* AddMenu(const QString& title);

    const QFont& MenuFont() const { return FLook.Font; }
    void SetMenuFont(const QFont& font); // copies it and switches SystemFont off
    bool SystemFont() const { return FSystemFont; }
    void SetSystemFont(bool on); // on: takes the desktop's menu font
    bool BoldCaption() const { return FLook.BoldCaption; }
    void SetBoldCaption(bool on);
    bool ShowItemHint() const { return FLook.ShowItemHint; }
    void SetShowItemHint(bool on);
    bool SmallSizeHint() const { return FLook.SmallSizeHint; }
    void SetSmallSizeHint(bool on);
    // Height of the bar (18 at creation); a positive value fixes the bar to it.
    int MenuHeight() const { return FMenuHeight; }
    void SetMenuHeight(int height);
    void RestoreMenuHeight(); // back to the height the bar had at creation

    const TMenuColors& MenuColors() const { return FLook.Colors; }
    // Registers with the designer and copies its item, bar and check colours;
    // every change of the designer recolours the bar and its drop-downs.
    TKVXMenuDesigner* MenuDesigner() const { return FDesignerLink.designer(); }
    void SetMenuDesigner(TKVXMenuDesigner* designer);

    // Sets the bar's background to MenuBackColor and redraws it.
    void Repaint();

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void DesignerChanged();
    void SyncPopups();

    TKVXMenuLook FLook;
    bool FSystemFont = true;
    int FMenuHeight = 18;
    int FCreationHeight = 0;
    TMenuDesignerLink FDesignerLink{[this] { DesignerChanged(); }};
    std::unique_ptr<TKVXMenuStyle> FStyle;
};
