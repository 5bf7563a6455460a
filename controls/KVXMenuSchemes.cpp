/*
 * Holds the menu and toolbar colours of each design as a table and copies them between colour
 * sets. Pointers to members tie it together: kFields names the field for each table row, so lookup
 * and comparison are plain loops, and the copy functions pass shorter lists of such pointers. A
 * new field therefore needs an entry in kFields and a row in kSchemes at the same position, with
 * both sizes raised.
 */
#include "KVXMenuSchemes.h"

#include "Pictures.h"

#include <array>
#include <initializer_list>

namespace {

using Field = QColor TMenuColors::*;

// The fields in the order of the rows of the table below.
constexpr std::array<Field, 28> kFields = {
    &TMenuColors::GutterColor,        &TMenuColors::LineColor,       &TMenuColors::ItemBackColor,
    &TMenuColors::ItemFontColor,      &TMenuColors::ItemHintColor,   &TMenuColors::ItemFontDisabled,
    &TMenuColors::ItemHoverColor1,    &TMenuColors::ItemHoverColor2, &TMenuColors::ItemHoverColor3,
    &TMenuColors::ItemHoverColor4,    &TMenuColors::ItemHoverFrame,  &TMenuColors::ItemDownColor1,
    &TMenuColors::ItemDownColor2,     &TMenuColors::ItemDownColor3,  &TMenuColors::ItemDownColor4,
    &TMenuColors::ItemDownFrame,      &TMenuColors::MenuBackColor,   &TMenuColors::MenuFontColor,
    &TMenuColors::MenuHoverFontColor, &TMenuColors::MenuFrameColor,  &TMenuColors::MenuHoverColor1,
    &TMenuColors::MenuHoverColor2,    &TMenuColors::MenuHoverFrame,  &TMenuColors::ToolBarBackColor,
    &TMenuColors::ToolBarFrame,       &TMenuColors::CheckedFrame,    &TMenuColors::CheckedColor,
    &TMenuColors::CheckedArrow,
};

// Decimal colours (red in the low byte); one row per field, one column per
// design in the order of TMenuDesign.
constexpr unsigned kSchemes[28][7] = {
    {15724527, 15065821, 13097694, 15724527, 15856113, 15856113, 15856113}, // GutterColor
    {13027270, 13027270, 7638630, 13027270, 14342874, 14342874, 14013909},  // LineColor
    {16776191, 15790575, 14871019, 16776191, 16776191, 16776191, 15856113}, // ItemBackColor
    {7214336, 131072, 0, 7214336, 0, 0, 2829099},                           // ItemFontColor
    {5197132, 7236715, 4278345, 2631720, 6579300, 6579300, 6184542},        // ItemHintColor
    {9276813, 8618368, 8421504, 9276813, 9276813, 9276813, 14013909},       // ItemFontDisabled
    {15269375, 15658219, 14871515, 15981760, 14342874, 15786453, 7326718},  // ItemHoverColor1
    {9823231, 14539477, 13557698, 15981760, 14342874, 15786453, 7326718},   // ItemHoverColor2
    {5036287, 13617088, 13163450, 15981760, 14342874, 15786453, 7326718},   // ItemHoverColor3
    {10348287, 14868442, 14411730, 15981760, 14342874, 15786453, 7326718},  // ItemHoverColor4
    {9026510, 9869205, 7638630, 15981760, 14342874, 15786453, 7326718},     // ItemHoverFrame
    {7516667, 13485757, 13097694, 16238993, 13487565, 15258303, 42495},     // ItemDownColor1
    {4228588, 12168866, 13097694, 16238993, 13487565, 15258303, 42495},     // ItemDownColor2
    {744161, 11115663, 13097694, 16238993, 13487565, 15258303, 42495},      // ItemDownColor3
    {5021692, 13551551, 13097694, 16238993, 13487565, 15258303, 42495},     // ItemDownColor4
    {4482426, 9865852, 7638630, 16238993, 13487565, 15258303, 42495},       // ItemDownFrame
    {15454394, 4605510, 14871019, 16116191, 16777215, 16777215, 15856113},  // MenuBackColor
    {7214336, 16777215, 0, 7214336, 0, 0, 2829099},                         // MenuFontColor
    {7214336, 131072, 0, 657930, 0, 0, 2829099},                            // MenuHoverFontColor
    {8816262, 4605510, 7638630, 8816262, 14342874, 14342874, 14013909},     // MenuFrameColor
    {13169919, 16316149, 13820646, 15981760, 14342874, 15786453, 15856113}, // MenuHoverColor1
    {7986431, 14012621, 10863819, 15981760, 14342874, 15786453, 15856113},  // MenuHoverColor2
    {6929919, 8026231, 7638630, 15981760, 14342874, 15786453, 15856113},    // MenuHoverFrame
    {16116191, 15065821, 14871019, 16116191, 15856113, 15856113, 15856113}, // ToolBarBackColor
    {13542014, 11512223, 7638630, 13542014, 13487565, 15258303, 2829099},   // ToolBarFrame
    {3577330, 9470080, 7638630, 13542014, 13487565, 15258303, 2829099},     // CheckedFrame
    {10086909, 14933983, 13097694, 16116191, 15856113, 15856113, 15856113}, // CheckedColor
    {8008496, 5324864, 0, 7214336, 3355443, 3355443, 2829099},              // CheckedArrow
};

// Fields that are not listed keep their value in the target, so one set can be filled from several
// sources. Passing the same object twice changes nothing.
void CopyFields(const TMenuColors& from, TMenuColors& to, std::initializer_list<Field> fields)
{
    for (Field f : fields)
        to.*f = from.*f;
}

// GutterColor through ItemHoverFrame and the three check colours.
const std::initializer_list<Field> kPopupFields = {
    &TMenuColors::GutterColor,     &TMenuColors::LineColor,       &TMenuColors::ItemBackColor,
    &TMenuColors::ItemFontColor,   &TMenuColors::ItemHintColor,   &TMenuColors::ItemFontDisabled,
    &TMenuColors::ItemHoverColor1, &TMenuColors::ItemHoverColor2, &TMenuColors::ItemHoverColor3,
    &TMenuColors::ItemHoverColor4, &TMenuColors::ItemHoverFrame,  &TMenuColors::CheckedFrame,
    &TMenuColors::CheckedColor,    &TMenuColors::CheckedArrow,
};

} // namespace

// Compares just the fields named in kFields; one missing there would not count as a difference.
bool TMenuColors::operator==(const TMenuColors& other) const
{
    for (Field f : kFields)
        if (this->*f != other.*f)
            return false;
    return true;
}

// The design is used directly as the column number and is not checked, so it must lie between 0
// and 6.
TMenuColors MenuSchemeColors(TMenuDesign design)
{
    TMenuColors c;
    // Row n fills the field kFields[n]. For example, row 3 of column 0 is 7214336, or 0x6E1500:
    // with red in the low byte, ItemFontColor becomes red 0, green 21, blue 110.
    for (size_t row = 0; row < kFields.size(); ++row)
        c.*kFields[row] = TColor(kSchemes[row][design]);
    return c;
}

// Starts from the blue design and then overrides single fields, so the scheme must be loaded
// first.
TMenuColors MenuColorsWithoutDesigner()
{
    TMenuColors c = MenuSchemeColors(mdBLUE);
    // The five pressed colours repeat the hover colours, so a pressed item looks the same as one
    // under the mouse.
    c.ItemDownColor1 = c.ItemHoverColor1;
    c.ItemDownColor2 = c.ItemHoverColor2;
    c.ItemDownColor3 = c.ItemHoverColor3;
    c.ItemDownColor4 = c.ItemHoverColor4;
    c.ItemDownFrame = c.ItemHoverFrame;
    // 16767935 is 0xFFDBBF, a light blue of red 191, green 219, blue 255.
    c.MenuBackColor = TColor(16767935);
    return c;
}

// Differs from the blue design only in the bar's ground and frame. The ground is the same light
// blue as the menu bar's above; the frame, 14593642 or 0xDEAE6A, is red 106, green 174, blue 222.
// The pressed colours stay those of the design, unlike in MenuColorsWithoutDesigner.
TMenuColors ToolBarColorsWithoutDesigner()
{
    TMenuColors c = MenuSchemeColors(mdBLUE);
    c.ToolBarBackColor = TColor(16767935);
    c.ToolBarFrame = TColor(14593642);
    return c;
}

// Copies 14 of the 28 fields. The pressed colours, the menu bar's fields and the two toolbar
// fields of the target stay as they were.
void CopyPopupMenuColors(const TMenuColors& from, TMenuColors& to)
{
    CopyFields(from, to, kPopupFields);
}

// The popup fields plus the seven of the menu bar. The five pressed colours and the two toolbar
// fields are left alone, so a target that needs them must get them elsewhere.
void CopyMainMenuColors(const TMenuColors& from, TMenuColors& to)
{
    CopyFields(from, to, kPopupFields);
    CopyFields(from, to,
               {&TMenuColors::MenuBackColor, &TMenuColors::MenuFontColor, &TMenuColors::MenuHoverFontColor,
                &TMenuColors::MenuFrameColor, &TMenuColors::MenuHoverColor1, &TMenuColors::MenuHoverColor2,
                &TMenuColors::MenuHoverFrame});
}

// Shares the line, the two item font and the five hover fields with the popup list. When both
// copies go into one target, the later call decides these eight. The gutter, item ground, hint,
// check and menu bar fields are not touched.
void CopyToolBarColors(const TMenuColors& from, TMenuColors& to)
{
    CopyFields(from, to,
               {&TMenuColors::LineColor, &TMenuColors::ItemFontColor, &TMenuColors::ItemFontDisabled,
                &TMenuColors::ItemHoverColor1, &TMenuColors::ItemHoverColor2, &TMenuColors::ItemHoverColor3,
                &TMenuColors::ItemHoverColor4, &TMenuColors::ItemHoverFrame, &TMenuColors::ItemDownColor1,
                &TMenuColors::ItemDownColor2, &TMenuColors::ItemDownColor3, &TMenuColors::ItemDownColor4,
                &TMenuColors::ItemDownFrame, &TMenuColors::ToolBarBackColor, &TMenuColors::ToolBarFrame});
}
