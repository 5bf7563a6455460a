#pragma once
#include <QList>
#include <QString>

class QObject;

// File dialogs go through one seam so that tests can answer them.
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString directory;    // starting folder
    QString fileName;     // proposed name
    QString filters;      // "Desc (*.a)|*.a|..." as the windows describe them
    int filterIndex = 1;  // 1-based, as preselected
    bool folder = false;  // choose a folder (with a button for a new one); the answer is its path
    // Shows the selected picture beside the file list.
    bool picturePreview = false;
};

class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    // The chosen full path, or an empty text when cancelled.
    virtual QString run(QObject* parent, const FileDialogRequest& request) = 0;
};

void SetFileDialogSeam(FileDialogSeam* seam);
QString RunFileDialog(QObject* parent, const FileDialogRequest& request);

// Test form: answers with scripted names and records the requests.
class ScriptedFileDialogs : public FileDialogSeam {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    QString run(QObject* parent, const FileDialogRequest& request) override;
    void answer(const QString& fileName) { m_answers << fileName; }
    QList<FileDialogRequest> shown;

private:
    QList<QString> m_answers;
    FileDialogSeam* m_previous;
};
