/*
 * Holds the sixteen colours of a tab strip as an array indexed by TKVXRibbonColor and fills it
 * from a table of presets. A style is looked up row by row, one value at a time, and a value of
 * Keep leaves the present colour alone. Whole-set changes raise a single OnChangeColors, single
 * setters one each.
 */
#include "TKVXRibbonTabsColors.h"

#include "Pictures.h"

namespace {

// Marks a colour that a preset leaves as it was.
constexpr unsigned Keep = 0xFFFFFFFFu;

// One row per style, columns in the order of TKVXRibbonColor; decimal colours
// with red in the low byte, as the window designs store them.
struct RibbonPreset {
    TKVXRibbonStyle style;
    unsigned colors[TKVXRibbonColorCount];
};

// Each row needs sixteen values, since missing ones would silently become 0. The highest colour
// used is 16777215, so Keep cannot clash with one.
constexpr RibbonPreset RibbonPresets[] = {
    {rsSilver,
     {15921906, 14869218, 16248288, 15983052, 16514043, 15790320, 11447982, 12369084, 14528373, 16777215, 16316664,
      16578543, 1973790, 0, 3745293, 15065821}},
    {rsBlack,
     {6316128, 5263440, 7258104, 5087212, 9079434, 7237744, 2763306, 4013628, 334638, 10855845, 7763574, 8705018,
      16187391, 16777215, 26, 5460819}},
    {rsOffice2010,
     {15258305, 14598825, 11199995, 8443389, 15654608, 15258303, 14396810, 14529427, 7514844, 16116447, 15522250,
      12185341, 1973790, 0, 26, 14796462}},
    {rsWindows7,
     {16115934, 16380396, 16380138, 16380138, 16776699, 16578028, 12758687, 14010557, 47103, 16777215, 16512240,
      16580351, 5978398, 5978398, 5978398, 16116191}},
    {rsSymphony,
     {10978894, 11768411, 14666148, 13152392, 15656155, 15259837, 7364421, 7364421, 7364421, 15919843, 12757116,
      14208446, 15592420, 1183754, 1446926, 9797212}},
    {rsWindows10,
     {16115934, 16380396, 16380138, 16380138, 16776699, 16578028, 12758687, 14010557, 47103, 16777215, 16512240,
      16580351, 5978398, 5978398, 5978398, Keep}},
    {rsFlatGray,
     {13487565, 13487565, 14342874, 14342874, 15790320, 15790320, 11579053, 11579053, 11579053, 14342874, 13487565,
      14342874, 0, 0, 0, 15856113}},
    {rsFlatBlue,
     {15652534, 15652534, 16246477, 16246477, 16246477, 16246477, 11579053, 11579053, 11579053, 16246477, 15652534,
      16246477, 10969878, 10969878, 10969878, 15856113}},
};

const RibbonPreset& PresetOf(TKVXRibbonStyle style)
{
    for (const RibbonPreset& preset : RibbonPresets) {
        if (preset.style == style)
            return preset;
    }
    // A style without a row falls back to the first one, rsSilver.
    return RibbonPresets[0];
}

} // namespace

TKVXRibbonTabsColors::TKVXRibbonTabsColors(QObject* parent)
    : QObject(parent)
{
    // The first row is read without the Keep test, so it must hold a real colour in each column.
    for (int i = 0; i < TKVXRibbonColorCount; ++i)
        m_colors[i] = TColor(RibbonPresets[0].colors[i]);
}

void TKVXRibbonTabsColors::SetColor(TKVXRibbonColor which, const QColor& color)
{
    m_colors[int(which)] = color;
    emit OnChangeColors();
}

bool TKVXRibbonTabsColors::PresetColor(TKVXRibbonStyle style, TKVXRibbonColor which, QColor* color)
{
    const unsigned value = PresetOf(style).colors[int(which)];
    if (value == Keep)
        return false;
    *color = TColor(value);
    return true;
}

// Keep makes the result depend on what was set before: rsWindows10 after rsBlack retains the
// background 5460819, after rsSilver 15065821.
void TKVXRibbonTabsColors::SetTabsColors(TKVXRibbonStyle style)
{
    // Stored directly so that one notification follows the whole preset.
    for (int i = 0; i < TKVXRibbonColorCount; ++i)
        PresetColor(style, TKVXRibbonColor(i), &m_colors[i]);
    emit OnChangeColors();
}

void TKVXRibbonTabsColors::AssignTo(TKVXRibbonTabsColors& other) const
{
    // Silences the sixteen setter calls; after unblock the receiver hears one signal for the
    // finished set.
    QSignalBlocker block(&other);
    for (int i = 0; i < TKVXRibbonColorCount; ++i)
        other.SetColor(TKVXRibbonColor(i), m_colors[i]);
    block.unblock();
    emit other.OnChangeColors();
}
