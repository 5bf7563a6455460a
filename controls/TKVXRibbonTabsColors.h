#pragma once
#include <QColor>
#include <QObject>

// The eight looks of the ribbon tabs.
enum TKVXRibbonStyle { rsSilver, rsBlack, rsOffice2010, rsWindows7, rsSymphony, rsWindows10, rsFlatGray, rsFlatBlue };

// The sixteen colours of a ribbon tab strip, in the order of the preset table.
enum class TKVXRibbonColor {
    TabInactive1,
    TabInactive2,
    TabHover1,
    TabHover2,
    TabActive1,
    TabActive2,
    TabFrameActive,
    TabFrameInactive,
    TabFrameHover,
    TabInnerFrameActive,
    TabInnerFrameInactive,
    TabInnerFrameHover,
    TabInactiveFont,
    TabActiveFont,
    TabHoverFont,
    TabBackColor,
};
constexpr int TKVXRibbonColorCount = 16;

// The colour set of the ribbon tabs; every setter raises OnChangeColors.
// A new set holds the rsSilver preset.
class TKVXRibbonTabsColors : public QObject {
    Q_OBJECT
public:
    explicit TKVXRibbonTabsColors(QObject* parent = nullptr);

    QColor Color(TKVXRibbonColor which) const { return m_colors[int(which)]; }
    void SetColor(TKVXRibbonColor which, const QColor& color);

    // Sets all colours from the preset table (rsWindows10 keeps the background).
    void SetTabsColors(TKVXRibbonStyle style);
    // Copies all sixteen colours into another set through its setters.
    void AssignTo(TKVXRibbonTabsColors& other) const;
    // The preset's value of one colour; false where the preset leaves it unchanged.
    static bool PresetColor(TKVXRibbonStyle style, TKVXRibbonColor which, QColor* color);

#define KVX_RIBBON_COLOR(Name)                                                                                         \
    QColor Name() const                                                                                                \
    {                                                                                                                  \
        return Color(TKVXRibbonColor::Name);                                                                           \
    }                                                                                                                  \
    void Set##Name(const QColor& color)                                                                                \
    {                                                                                                                  \
        SetColor(TKVXRibbonColor::Name, color);                                                                        \
    }
    KVX_RIBBON_COLOR(TabInactive1)
    KVX_RIBBON_COLOR(TabInactive2)
    KVX_RIBBON_COLOR(TabHover1)
    KVX_RIBBON_COLOR(TabHover2)
    KVX_RIBBON_COLOR(TabActive1)
    KVX_RIBBON_COLOR(TabActive2)
    KVX_RIBBON_COLOR(TabFrameActive)
    KVX_RIBBON_COLOR(TabFrameInactive)
    KVX_RIBBON_COLOR(TabFrameHover)
    KVX_RIBBON_COLOR(TabInnerFrameActive)
    KVX_RIBBON_COLOR(TabInnerFrameInactive)
    KVX_RIBBON_COLOR(TabInnerFrameHover)
    KVX_RIBBON_COLOR(TabInactiveFont)
    KVX_RIBBON_COLOR(TabActiveFont)
    KVX_RIBBON_COLOR(TabHoverFont)
    KVX_RIBBON_COLOR(TabBackColor)
#undef KVX_RIBBON_COLOR

signals:
    void OnChangeColors();

private:
    QColor m_colors[TKVXRibbonColorCount];
};
