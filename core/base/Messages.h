#pragma once
#include <QList>
#include <QString>

// The program's message boxes. Every box goes through one seam: the
// application installs a real one, tests install ScriptedMessages.
enum class MsgKind { Warning, Error, Information, Confirmation, Plain, System };
enum class MsgIcon { None, Warning, Error, Information, Question };
enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

struct MessageRequest {
    MsgKind kind = MsgKind::Plain;
    MsgIcon icon = MsgIcon::None;
    QString caption;
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    virtual MsgResult show(const MessageRequest& request) = 0;
};

// Installs the seam (not owned); nullptr leaves boxes unanswered (default button).
void SetMessageSeam(MessageSeam* seam);

// The default button of a set: "OK" where there is one, else "&Ja".
MsgResult DefaultResult(MsgButtons buttons);
// Button texts from left to right.
QList<QString> ButtonTexts(MsgButtons buttons);
QList<MsgResult> ButtonResults(MsgButtons buttons);

MsgResult ShowDialog(MsgKind kind, const QString& text, MsgButtons buttons = MsgButtons::Ok);
MsgResult ShowWarning(const QString& text, MsgButtons buttons = MsgButtons::Ok);
void ShowError(const QString& text);
MsgResult ShowInformation(const QString& text, MsgButtons buttons = MsgButtons::Ok);
MsgResult ShowConfirmation(const QString& text, MsgButtons buttons = MsgButtons::YesNo);
void ShowPlainNotice(const QString& text);

// An input form's check: blanks and control characters at both ends of a
// field do not count.
bool IsBlankInput(const QString& text);
// Shows the faults found in an input form, each on its own line under
// "Folgende Angaben sind fehlerhaft:", and returns false; true when there
// are none.
bool ReportInputFaults(const QList<QString>& faults);

enum class MsgBoxIcon { Stop, Question, Exclamation, Information };
// The system message box with a caption chosen by its icon kind.
MsgResult ShowMessageBox(const QString& text, MsgBoxIcon icon, MsgButtons buttons);

QString NoPrinterText(const QString& lineBreak);
// A web page could not be shown because no browser opened.
QString NoBrowserText(const QString& address);
// A folder or file could not be opened because the desktop has no program
// (file manager) for it; names the path.
QString NoProgramText(const QString& path);
void ShowNoPrinterMessage(); // two line feeds between the paragraphs
void ShowNoPrinterDialog();  // two CR LF pairs; the printer selection shows it

// The test form: answers from a script, records every box shown.
class ScriptedMessages : public MessageSeam {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    MsgResult show(const MessageRequest& request) override;
    void answer(MsgResult result) { m_answers << result; }
    QList<MessageRequest> shown;

private:
    QList<MsgResult> m_answers;
    MessageSeam* m_previous;
};
