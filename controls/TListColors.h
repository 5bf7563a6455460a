#pragma once
#include "TListViewColors.h"

#include <QColor>
#include <QObject>

#include <array>

// The colour set of the designer list box (no header colours). Owned by its
// list box (QObject parent). A new set holds black in every colour and
// dsStandard as style; assigning a style applies its preset. Every setter
// emits OnChangeColors(), on which the list box repaints.
class TListColors : public QObject {
    Q_OBJECT
public:
    enum Role {
        BarColor1, BarColor2,
        BarSelected1, BarSelected2,
        BarFocused1, BarFocused2,
        LineColor, LineFocused,
        ModsColor1, ModsColor2,
        RoleCount
    };

    explicit TListColors(QObject* parent = nullptr);

    QColor color(Role role) const { return FColors[role]; }
    void setColor(Role role, const QColor& color);

    TDSGStyle style() const { return FStyle; }
    void setStyle(TDSGStyle style);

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

signals:
    void OnChangeColors();

private:
    std::array<QColor, RoleCount> FColors;
    TDSGStyle FStyle = TDSGStyle::dsStandard;
};
