/*
 * Stores a font family and a point size and builds a QFont from them on request. The two values
 * come from the desktop's menu font, a preset or the setters, and each public change ends in
 * OnChangeFont, so a listener can call ToFont again for the new font.
 */
#include "TKVXRibbonFont.h"

#include <QApplication>

namespace {

struct RibbonFontPreset {
    TKVXRibbonFontStyle style;
    const char* name; // nullptr: keep the name and size
    int size;
};

constexpr RibbonFontPreset RibbonFontPresets[] = {
    {rfsStandard, "Tahoma", 8},
    {rfsLarge, "Tahoma", 10},
    {rfsDefault, nullptr, 0},
};

} // namespace

TKVXRibbonFont::TKVXRibbonFont(QObject* parent)
    : QObject(parent)
{
    TakeMenuFont();
}

void TKVXRibbonFont::TakeMenuFont()
{
    const QFont menu = QApplication::font("QMenu");
    m_name = menu.family();
    // pointSize() is -1 for a font sized in pixels; 9 points then stand in.
    m_size = menu.pointSize() > 0 ? menu.pointSize() : 9;
}

void TKVXRibbonFont::SetName(const QString& name)
{
    m_name = name;
    emit OnChangeFont();
}

void TKVXRibbonFont::SetSize(int points)
{
    m_size = points;
    emit OnChangeFont();
}

void TKVXRibbonFont::SetFontStyle(TKVXRibbonFontStyle style)
{
    if (style == rfsSystem)
        TakeMenuFont();
    for (const RibbonFontPreset& preset : RibbonFontPresets) {
        if (preset.style == style && preset.name) {
            m_name = QString::fromLatin1(preset.name);
            m_size = preset.size;
        }
    }
    emit OnChangeFont();
}

void TKVXRibbonFont::AssignTo(TKVXRibbonFont& other) const
{
    // Blocking holds back the signals of both setters; it must end before the emit, or that one
    // would be swallowed too.
    QSignalBlocker block(&other);
    other.SetName(m_name);
    other.SetSize(m_size);
    block.unblock();
    emit other.OnChangeFont();
}

QFont TKVXRibbonFont::ToFont() const
{
    // Where a Windows font is missing its metric-compatible Liberation font
    // takes its place, so that captions keep their widths.
    static const struct {
        const char* name;
        const char* substitute;
    } kSubstitutes[] = {
        {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    QFont font(m_name);
    // "arial" matches too and gets Liberation Sans as second family; Tahoma has no entry.
    for (const auto& s : kSubstitutes)
        if (m_name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            font.setFamilies({m_name, QLatin1String(s.substitute)});
    font.setPointSize(m_size > 0 ? m_size : 9);
    return font;
}
