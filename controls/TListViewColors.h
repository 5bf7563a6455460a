#pragma once
#include <QColor>
#include <QObject>

#include <array>

// Colour style presets shared by the designer grid, list view and list box.
enum class TDSGStyle { dsStandard, dsWindows7, dsFlat, dsWindows10, dsModern };

// The colour set of the designer string grid and list view. Owned by its
// control (QObject parent). Accessors follow Qt naming: headerColor1() /
// setHeaderColor1(). A new set holds black (0) in every colour and
// dsStandard as style; the preset is applied only when a style is assigned.
// Every setter stores the value and emits OnChangeColors(), on which the
// owning control repaints.
class TListViewColors : public QObject {
    Q_OBJECT
public:
    enum Role {
        HeaderColor1,
        HeaderColor2,
        HeaderColor3,
        HeaderColor4,
        BarColor1,
        BarColor2,
        BarSelected1,
        BarSelected2,
        BarFocused1,
        BarFocused2,
        LineColor,
        LineFocused,
        ModsColor1,
        ModsColor2,
        RoleCount
    };

    // One column per style, one row per role, decimal with red in the low byte.
    using PresetTable = unsigned[RoleCount][5];

    explicit TListViewColors(QObject* parent = nullptr);

    QColor color(Role role) const { return FColors[role]; }
    void setColor(Role role, const QColor& color);

    TDSGStyle style() const { return FStyle; }
    // Sets all fourteen colours from the preset table, then notifies once.
    void setStyle(TDSGStyle style);

    QColor headerColor1() const { return FColors[HeaderColor1]; }
    QColor headerColor2() const { return FColors[HeaderColor2]; }
    QColor headerColor3() const { return FColors[HeaderColor3]; }
    QColor headerColor4() const { return FColors[HeaderColor4]; }
    QColor barColor1() const { return FColors[BarColor1]; }
    QColor barColor2() const { return FColors[BarColor2]; }
    QColor barSelected1() const { return FColors[BarSelected1]; }
    QColor barSelected2() const { return FColors[BarSelected2]; }
    QColor barFocused1() const { return FColors[BarFocused1]; }
    QColor barFocused2() const { return FColors[BarFocused2]; }
    QColor lineColor() const { return FColors[LineColor]; }
    QColor lineFocused() const { return FColors[LineFocused]; }
    QColor modsColor1() const { return FColors[ModsColor1]; }
    QColor modsColor2() const { return FColors[ModsColor2]; }

    void setHeaderColor1(const QColor& c) { setColor(HeaderColor1, c); }
    void setHeaderColor2(const QColor& c) { setColor(HeaderColor2, c); }
    void setHeaderColor3(const QColor& c) { setColor(HeaderColor3, c); }
    void setHeaderColor4(const QColor& c) { setColor(HeaderColor4, c); }
    void setBarColor1(const QColor& c) { setColor(BarColor1, c); }
    void setBarColor2(const QColor& c) { setColor(BarColor2, c); }
    void setBarSelected1(const QColor& c) { setColor(BarSelected1, c); }
    void setBarSelected2(const QColor& c) { setColor(BarSelected2, c); }
    void setBarFocused1(const QColor& c) { setColor(BarFocused1, c); }
    void setBarFocused2(const QColor& c) { setColor(BarFocused2, c); }
    void setLineColor(const QColor& c) { setColor(LineColor, c); }
    void setLineFocused(const QColor& c) { setColor(LineFocused, c); }
    void setModsColor1(const QColor& c) { setColor(ModsColor1, c); }
    void setModsColor2(const QColor& c) { setColor(ModsColor2, c); }

    // Convenience for the forms: both colours of a pair at once (one notification each).
    void setHeaderColors(const QColor& c);
    void setBarColors(const QColor& c);
    void setBarSelected(const QColor& c);
    void setBarFocused(const QColor& c);
    void setModsColors(const QColor& c);

signals:
    void OnChangeColors();

protected:
    // A colour set with other presets (the list box's).
    TListViewColors(const PresetTable& presets, QObject* parent);

private:
    const PresetTable& FPresets;
    std::array<QColor, RoleCount> FColors;
    TDSGStyle FStyle = TDSGStyle::dsStandard;
};
