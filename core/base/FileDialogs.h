#pragma once
#include <QList>
#include <QString>

class QObject;

// File dialogs go through one seam so that tests can answer them.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString directory;   // starting folder
    QString fileName;    // proposed name
    QString filters;     // "Desc (*.a)|*.a|..." as the windows describe them
    int filterIndex = 1; // 1-based, as preselected
    bool folder = false; // choose a folder (with a button for a new one); the answer is its path
    // Shows the selected picture beside the file list.
    bool picturePreview = false;
};

class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    // The chosen full path, or an empty text when cancelled.
    virtual QString run(QObject* parent, const FileDialogRequest& request) = 0;
    // Likewise, and the 1-based filter the user had chosen when accepting.
    virtual QString runChoosingFilter(QObject* parent, const FileDialogRequest& request, int& chosenFilter)
    {
        chosenFilter = request.filterIndex;
        return run(parent, request);
    }
};

void SetFileDialogSeam(FileDialogSeam* seam);
QString RunFileDialog(QObject* parent, const FileDialogRequest& request);
// For dialogs whose filter decides what is written (a picture's file type).
QString RunFileDialog(QObject* parent, const FileDialogRequest& request, int& chosenFilter);

// Test form: answers with scripted names and records the requests.
class ScriptedFileDialogs : public FileDialogSeam {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    QString run(QObject* parent, const FileDialogRequest& request) override;
    QString runChoosingFilter(QObject* parent, const FileDialogRequest& request, int& chosenFilter) override;
    // The filter chosen with the name; 0 keeps the preselected one.
    void answer(const QString& fileName, int filterIndex = 0) { m_answers << Answer{fileName, filterIndex}; }
    QList<FileDialogRequest> shown;

private:
    struct Answer {
        QString fileName;
        int filterIndex;
    };
    QList<Answer> m_answers;
    FileDialogSeam* m_previous;
};

// The file to import from: ADIF (".adi", ".adif", ".adx") or CSV; empty
// when cancelled.
QString ChooseImportFile(QObject* parent, const QString& directory);
// The file to export to, in ADI or ADX; the extension of the format is
// added when the name has none of it. Empty when cancelled.
QString ChooseExportFile(QObject* parent, const QString& directory, bool adx);

// Where the import's and export's file dialogs start: the folder last used
// when it still is one, else the documents folder.
QString ExchangeStartFolder(const QString& remembered);
