#include "TListColors.h"

namespace {
// One column per style (dsStandard, dsWindows7, dsFlat, dsWindows10,
// dsModern), one row per role, decimal with red in the low byte.
constexpr TListViewColors::PresetTable kListPresets = {
    {0, 0, 0, 0, 0},                                    // HeaderColor1 (unused)
    {0, 0, 0, 0, 0},                                    // HeaderColor2
    {0, 0, 0, 0, 0},                                    // HeaderColor3
    {0, 0, 0, 0, 0},                                    // HeaderColor4
    {16777215, 16777215, 16777215, 16777215, 16777215}, // BarColor1
    {16777215, 16777215, 16777215, 16777215, 16777215}, // BarColor2
    {15788255, 15461355, 15391436, 14803425, 14342874}, // BarSelected1
    {14997189, 14540253, 15391436, 14803425, 14342874}, // BarSelected2
    {16049103, 16640213, 16763803, 16246476, 16246477}, // BarFocused1
    {15520175, 16570554, 16763803, 16246476, 16246477}, // BarFocused2
    {9538427, 9538427, 9538427, 13948116, 13948116},    // LineColor
    {6314831, 13542014, 13542014, 11579053, 11579053},  // LineFocused
    {15790320, 16578028, 16578028, 16578028, 16578028}, // ModsColor1
    {15790320, 16578028, 16578028, 16578028, 16578028}, // ModsColor2
};
} // namespace

TListColors::TListColors(QObject* parent)
    : TListViewColors(kListPresets, parent)
{
}
