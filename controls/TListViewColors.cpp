/*
 * Holds one colour per role and fills them all from a preset table when a style is assigned.
 * Single colours go through setColor, and the pair setters are built on it, so listeners hear of
 * each colour separately, whereas setStyle writes the array directly and notifies once at the end.
 */
#include "TListViewColors.h"

#include "Pictures.h"

namespace {

// One column per style (dsStandard, dsWindows7, dsFlat, dsWindows10,
// dsModern), one row per role, decimal with red in the low byte.
constexpr TListViewColors::PresetTable kPresets = {
    {15526888, 16314087, 15520701, 15790320, 15856113}, // HeaderColor1
    {14868442, 15851215, 15520701, 15790320, 15856113}, // HeaderColor2
    {14473170, 15851215, 15520445, 15790320, 15856113}, // HeaderColor3
    {13946310, 16314087, 15520701, 15790320, 15856113}, // HeaderColor4
    {16777215, 16777215, 16777215, 16777215, 16777215}, // BarColor1
    {16777215, 16777215, 16777215, 16777215, 16777215}, // BarColor2
    {15788255, 15788255, 15391436, 14803425, 14342874}, // BarSelected1
    {14997189, 14997189, 15391436, 14803425, 14342874}, // BarSelected2
    {16049103, 16049103, 16763803, 16246476, 16246477}, // BarFocused1
    {15520175, 15520175, 16763803, 16246476, 16246477}, // BarFocused2
    {9538427, 9538427, 9538427, 13948116, 13948116},    // LineColor
    {6314831, 6314831, 6314831, 11579053, 11579053},    // LineFocused
    {15790320, 16578028, 16578028, 16578028, 16578028}, // ModsColor1
    {15790320, 16578028, 16578028, 16578028, 16578028}, // ModsColor2
};

} // namespace

TListViewColors::TListViewColors(QObject* parent)
    : TListViewColors(kPresets, parent)
{
}

// The table is kept by reference, not copied, so it must outlive this object; the static tables
// passed here do.
TListViewColors::TListViewColors(const PresetTable& presets, QObject* parent)
    : QObject(parent)
    , FPresets(presets)
{
    // A default QColor is invalid, so the array is filled with real black.
    FColors.fill(QColor(Qt::black));
}

void TListViewColors::setColor(Role role, const QColor& color)
{
    FColors[role] = color;
    // Emitted even if the colour is unchanged. FStyle stays too, so style() names the last
    // assigned style, not necessarily the colours in use.
    emit OnChangeColors();
}

void TListViewColors::setStyle(TDSGStyle style)
{
    FStyle = style;
    const int s = int(style);
    for (int r = 0; r < RoleCount; ++r)
        FColors[r] = TColor(FPresets[r][s]);
    emit OnChangeColors();
}

void TListViewColors::setHeaderColors(const QColor& c)
{
    // Four notifications follow; during the first, a listener sees the new HeaderColor1 beside the
    // old other three.
    setColor(HeaderColor1, c);
    setColor(HeaderColor2, c);
    setColor(HeaderColor3, c);
    setColor(HeaderColor4, c);
}

void TListViewColors::setBarColors(const QColor& c)
{
    setColor(BarColor1, c);
    setColor(BarColor2, c);
}

void TListViewColors::setBarSelected(const QColor& c)
{
    setColor(BarSelected1, c);
    setColor(BarSelected2, c);
}

void TListViewColors::setBarFocused(const QColor& c)
{
    setColor(BarFocused1, c);
    setColor(BarFocused2, c);
}

void TListViewColors::setModsColors(const QColor& c)
{
    setColor(ModsColor1, c);
    setColor(ModsColor2, c);
}
