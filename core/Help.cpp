#include "Help.h"

#include "Locations.h"

#include <QFileInfo>

namespace {
HelpViewer g_viewer;
}

void SetHelpViewer(HelpViewer viewer)
{
    g_viewer = std::move(viewer);
}

void ShowHelpContext(int context)
{
    // Start-up has already said that the file is missing.
    if (HelpFileName.isEmpty() || !QFileInfo::exists(HelpFileName) || !g_viewer)
        return;
    g_viewer(HelpFileName, context);
}

QString HelpAnchor(int context)
{
    return QStringLiteral("ctx") + QString::number(context);
}
