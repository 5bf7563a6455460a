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

ScriptedFileDialogs::ScriptedFileDialogs()
    : m_previous(g_seam)
{
    g_seam = this;
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    if (g_seam == this)
        g_seam = m_previous;
}

QString RunFileDialog(QObject* parent, const FileDialogRequest& request, int& chosenFilter)
{
    chosenFilter = request.filterIndex;
    return g_seam ? g_seam->runChoosingFilter(parent, request, chosenFilter) : QString();
}

QString ScriptedFileDialogs::run(QObject* parent, const FileDialogRequest& request)
{
    int chosenFilter = 0;
    return runChoosingFilter(parent, request, chosenFilter);
}

QString ScriptedFileDialogs::runChoosingFilter(QObject*, const FileDialogRequest& request, int& chosenFilter)
{
    shown << request;
    chosenFilter = request.filterIndex;
    if (m_answers.isEmpty())
        return QString();
    const Answer a = m_answers.takeFirst();
    if (a.filterIndex > 0)
        chosenFilter = a.filterIndex;
    return a.fileName;
}
