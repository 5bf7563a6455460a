/*
 * Keeps the installed viewer and the help file's name, and calls the viewer with that name when
 * help is asked for; either may be set first.
 */
#include "Help.h"

#include <QFileInfo>

namespace {
HelpViewer g_viewer;
QString g_fileName;
} // namespace

void SetHelpViewer(HelpViewer viewer)
{
    g_viewer = std::move(viewer);
}

void setHelpFile(const QString& fileName)
{
    g_fileName = fileName;
}

void ShowHelpContext(int context)
{
    // Start-up has already said that the file is missing.
    if (g_fileName.isEmpty() || !QFileInfo::exists(g_fileName) || !g_viewer)
        return;
    g_viewer(g_fileName, context);
}

QString HelpAnchor(int context)
{
    return QStringLiteral("ctx") + QString::number(context);
}
