#pragma once
#include <QColor>

// The seven colour designs of the menus and tool bars.
enum TMenuDesign { mdBLUE, mdSILVER, mdSAND, mdFLAT, mdMODERN, mdOFFICE, mdWINDOWS10 };

// The 28 colours a menu designer hands to its menus and tool bars.
struct TMenuColors {
    QColor GutterColor, LineColor, ItemBackColor, ItemFontColor, ItemHintColor, ItemFontDisabled;
    QColor ItemHoverColor1, ItemHoverColor2, ItemHoverColor3, ItemHoverColor4, ItemHoverFrame;
    QColor ItemDownColor1, ItemDownColor2, ItemDownColor3, ItemDownColor4, ItemDownFrame;
    QColor MenuBackColor, MenuFontColor, MenuHoverFontColor, MenuFrameColor;
    QColor MenuHoverColor1, MenuHoverColor2, MenuHoverFrame;
    QColor ToolBarBackColor, ToolBarFrame;
    QColor CheckedFrame, CheckedColor, CheckedArrow;

    bool operator==(const TMenuColors& other) const;
};

// All 28 colours of one design.
TMenuColors MenuSchemeColors(TMenuDesign design);

// What a menu draws with when no designer is attached: the blue design,
// the down colours equal to the hover colours and the bar in 16767935.
TMenuColors MenuColorsWithoutDesigner();

// What a tool bar draws with when no designer is attached: the blue design
// with the bar in 16767935 and its frame in 14593642.
TMenuColors ToolBarColorsWithoutDesigner();

// The copies a client takes from its designer (see TKVXMenuDesigner).
void CopyPopupMenuColors(const TMenuColors& from, TMenuColors& to);
void CopyMainMenuColors(const TMenuColors& from, TMenuColors& to);
void CopyToolBarColors(const TMenuColors& from, TMenuColors& to);
