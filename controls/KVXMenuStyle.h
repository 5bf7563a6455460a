#pragma once
#include "KVXMenuSchemes.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QProxyStyle>

// What the owner-drawn menus draw with: one per TKVXMainMenu / TKVXPopupMenu.
struct TKVXMenuLook {
    TMenuColors Colors = MenuColorsWithoutDesigner();
    QFont Font;
    bool BoldCaption = true;    // caption bold when the item shows a hint line
    bool ShowItemHint = true;   // the item's hint as a second line
    bool SmallSizeHint = false; // hint line one point smaller
    QImage CheckedSymbol;       // replaces the drawn tick when set
};

// One menu item as the paint functions see it.
struct TMenuItemState {
    QString Caption;  // "&" marks the mnemonic
    QString ShortCut; // right-aligned, may be empty
    QString Hint;     // second line when not blank
    QIcon Icon;
    bool Enabled = true;
    bool Highlighted = false;
    bool Checked = false;
    bool Radio = false;
};

// Width and height of an item (caption + hint + 8 high).
QSize MeasureMenuItem(const TKVXMenuLook& look, const TMenuItemState& item);
void PaintMenuItem(QPainter& p, const QRect& r, const TKVXMenuLook& look, const TMenuItemState& item);
// A separator is 10 x 4.
QSize MeasureMenuSeparator();
void PaintMenuSeparator(QPainter& p, const QRect& r, const TMenuColors& colors);
// An item of the main menu's bar.
void PaintMenuBarItem(QPainter& p, const QRect& r, const TKVXMenuLook& look, const TMenuItemState& item);

// The item's hint: the action's property "hint" when set, else its status tip.
QString MenuItemHint(const QAction* action);

// Routes the drawing and measuring of menu items, separators, the bar and the
// popup frame of one menu to the functions above. The menus install it on
// themselves and fill QStyleOption::styleObject with the item's QAction.
class TKVXMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TKVXMenuStyle(const TKVXMenuLook* look);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    const TKVXMenuLook* m_look;
};
