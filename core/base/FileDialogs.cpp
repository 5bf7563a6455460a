/*
 * Sends file dialog requests through the one installed seam, so that callers need not know what
 * answers them. The Choose functions fill in a request and hand it to RunFileDialog, with an empty
 * name standing for cancelled throughout. A ScriptedFileDialogs object installs itself for its
 * lifetime and puts the former seam back afterwards. The seam is a plain pointer shared by the
 * whole process.
 */
#include "FileDialogs.h"

#include "Locations.h"

#include <QFileInfo>
#include <QList>

namespace {
// Not owned: whoever installs a seam must take it out before destroying it. While it is null,
// requests end as if cancelled.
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

// Restores only while this object is still the installed one, so a seam set later stays. Nested
// objects must therefore end in the reverse order of their creation.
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

QString ChooseImportFile(QObject* parent, const QString& directory)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Verbindungen importieren");
    request.directory = directory;
    request.filters = QStringLiteral("ADIF- und CSV-Dateien (*.adi;*.adif;*.adx;*.csv)|*.adi;*.adif;*.adx;*.csv|"
                                     "ADIF-Dateien (*.adi;*.adif)|*.adi;*.adif|ADX-Dateien (*.adx)|*.adx|"
                                     "CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*");
    return RunFileDialog(parent, request);
}

QString ChooseExportFile(QObject* parent, const QString& directory, bool adx)
{
    const QString suffix = adx ? QStringLiteral(".adx") : QStringLiteral(".adi");
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Verbindungen exportieren");
    request.directory = directory;
    request.fileName = QStringLiteral("Logbuch") + suffix;
    request.filters = adx ? QStringLiteral("ADX-Dateien (*.adx)|*.adx") : QStringLiteral("ADIF-Dateien (*.adi)|*.adi");
    QString fileName = RunFileDialog(parent, request);
    if (fileName.isEmpty())
        return {};
    // For ADI, "log.ADIF" stays as it is and "log.txt" becomes "log.txt.adi"; for ADX, "log.adi"
    // becomes "log.adi.adx".
    if (!fileName.endsWith(suffix, Qt::CaseInsensitive) &&
        !(!adx && fileName.endsWith(QLatin1String(".adif"), Qt::CaseInsensitive)))
        fileName += suffix;
    return fileName;
}

QString ExchangeStartFolder(const QString& remembered)
{
    // A value from the settings file: only an absolute path to a folder.
    const QFileInfo folder(remembered);
    // The tests on the text come first; isDir asks the file system only about what passes them.
    if (!remembered.isEmpty() && remembered.size() < 4096 && folder.isAbsolute() && folder.isDir())
        return folder.absoluteFilePath();
    return GetDocumentsDir();
}
