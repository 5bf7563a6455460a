#pragma once
#include <QSize>

class IniFile;

// Where the print preview opens: section PREVIEW of the settings file.
struct PreviewPlacement {
    bool maximized = false;
    int left = 0;
    int top = 0;
    int width = 800;
    int height = 600;
};

// Reads the keys with their defaults (centred 800 x 600 on the screen); a
// negative Left or Top becomes 0.
PreviewPlacement ReadPreviewPlacement(const IniFile& ini, const QSize& screen);
// A maximized window writes only Maximized = 1, so that the last normal
// placement stays in the file; otherwise all five keys.
void WritePreviewPlacement(IniFile& ini, const PreviewPlacement& placement);
