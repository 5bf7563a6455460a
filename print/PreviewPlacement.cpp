/*
 * Loads and saves the preview window's placement, with reading and writing sharing one section and
 * the same key names.
 */
#include "PreviewPlacement.h"

#include "IniFile.h"

namespace {
const QString kSection = QStringLiteral("PREVIEW");
}

PreviewPlacement ReadPreviewPlacement(const IniFile& ini, const QSize& screen)
{
    PreviewPlacement p;
    // Half of 800 x 600 is taken off the screen's centre: a 1920 x 1080 screen gives 560 and 240.
    // A screen 640 wide would give -80, which is raised to 0.
    p.left = qMax(0, ini.readInteger(kSection, QStringLiteral("Left"), screen.width() / 2 - 400));
    p.top = qMax(0, ini.readInteger(kSection, QStringLiteral("Top"), screen.height() / 2 - 300));
    p.width = ini.readInteger(kSection, QStringLiteral("Width"), 800);
    p.height = ini.readInteger(kSection, QStringLiteral("Height"), 600);
    p.maximized = ini.readBool(kSection, QStringLiteral("Maximized"), false);
    return p;
}

void WritePreviewPlacement(IniFile& ini, const PreviewPlacement& p)
{
    ini.writeBool(kSection, QStringLiteral("Maximized"), p.maximized);
    if (p.maximized)
        return;
    ini.writeInteger(kSection, QStringLiteral("Left"), p.left);
    ini.writeInteger(kSection, QStringLiteral("Top"), p.top);
    ini.writeInteger(kSection, QStringLiteral("Width"), p.width);
    ini.writeInteger(kSection, QStringLiteral("Height"), p.height);
}
