/*
 * Passes file dialog requests to the one installed seam; with none installed the answer is empty,
 * as if cancelled.
 */
#include "FileDialogs.h"

#include <QList>

namespace {
FileDialogSeam* g_seam = nullptr;
}

void SetFileDialogSeam(FileDialogSeam* seam)
{
    g_seam = seam;
}

QString RunFileDialog(QObject* parent, const FileDialogRequest& request)
{
    return g_seam ? g_seam->run(parent, request) : QString();
}

ScriptedFileDialogs::ScriptedFileDialogs() : m_previous(g_seam)
{
    g_seam = this;
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    // A seam installed after this one stays in place.
    if (g_seam == this)
        g_seam = m_previous;
}

QString ScriptedFileDialogs::run(QObject*, const FileDialogRequest& request)
{
    shown << request;
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}
