/*
 * Builds each message box as a MessageRequest and hands it to the installed seam, whose answer
 * goes back to the caller. ShowDialog and ShowMessageBox fill in the request, each taking caption
 * and icon from its own table, and both end in deliver, which logs the message first. The seam
 * pointer is state shared by the whole file: SetMessageSeam sets it, and ScriptedMessages puts
 * itself there for its lifetime. The remaining functions compose German texts or check form input.
 */
#include "Messages.h"

#include "Logging.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The installed object has to stay alive until it is replaced, because deliver calls through this
// pointer whenever it is not null.
MessageSeam* g_seam = nullptr;

struct KindInfo {
    MsgKind kind;
    const char* caption;
    MsgIcon icon;
};

// Captions are UTF-8 here; "Bestätigen" carries the information icon.
const KindInfo kKinds[] = {
    {MsgKind::Warning, "Warnung", MsgIcon::Warning},
    {MsgKind::Error, "Fehler", MsgIcon::Error},
    {MsgKind::Information, "Informationen", MsgIcon::Information},
    {MsgKind::Confirmation, "Bestätigen", MsgIcon::Information},
    {MsgKind::Plain, "Kalvo", MsgIcon::None},
};

struct BoxIconInfo {
    MsgBoxIcon icon;
    const char* caption;
    MsgIcon shown;
};

const BoxIconInfo kBoxIcons[] = {
    {MsgBoxIcon::Stop, "Fehlermeldung", MsgIcon::Error},
    {MsgBoxIcon::Question, "Bestätigung", MsgIcon::Question},
    {MsgBoxIcon::Exclamation, "Hinweis", MsgIcon::Warning},
    {MsgBoxIcon::Information, "Information", MsgIcon::Information},
};

MsgResult deliver(const MessageRequest& request)
{
    // Logging comes before the box, so the text is in the log while the box is still open, and
    // also when no seam is installed. noquote keeps line breaks in the text from being written as
    // escapes.
    if (request.kind == MsgKind::Error || request.kind == MsgKind::Warning)
        qCWarning(lcMessages).noquote() << request.caption << request.text;
    else
        qCInfo(lcMessages).noquote() << request.caption << request.text;
    if (!g_seam)
        return DefaultResult(request.buttons);
    return g_seam->show(request);
}
} // namespace

void SetMessageSeam(MessageSeam* seam)
{
    g_seam = seam;
}

// Equals the first entry of ButtonResults for the same set; keep the two in step.
MsgResult DefaultResult(MsgButtons buttons)
{
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes : MsgResult::Ok;
}

QList<QString> ButtonTexts(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return {QStringLiteral("OK")};
    case MsgButtons::YesNo:
        return {QStringLiteral("&Ja"), QStringLiteral("&Nein")};
    case MsgButtons::OkCancel:
        return {QStringLiteral("OK"), QStringLiteral("Abbrechen")};
    case MsgButtons::YesNoCancel:
        return {QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abbrechen")};
    }
    return {};
}

// Runs parallel to ButtonTexts: entry i is the result of button i. A change of order or number in
// one list needs the same change in the other.
QList<MsgResult> ButtonResults(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return {MsgResult::Ok};
    case MsgButtons::YesNo:
        return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::OkCancel:
        return {MsgResult::Ok, MsgResult::Cancel};
    case MsgButtons::YesNoCancel:
        return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    }
    return {};
}

MsgResult ShowDialog(MsgKind kind, const QString& text, MsgButtons buttons)
{
    MessageRequest request;
    request.kind = kind;
    request.text = text;
    // The error dialog and the plain notice only ever have "OK".
    request.buttons = (kind == MsgKind::Error || kind == MsgKind::Plain) ? MsgButtons::Ok : buttons;
    // A kind without a row in the table, such as System, would go out with an empty caption and no
    // icon.
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) {
            request.caption = QString::fromUtf8(info.caption);
            request.icon = info.icon;
        }
    }
    return deliver(request);
}

MsgResult ShowWarning(const QString& text, MsgButtons buttons)
{
    return ShowDialog(MsgKind::Warning, text, buttons);
}

void ShowError(const QString& text)
{
    ShowDialog(MsgKind::Error, text);
}

MsgResult ShowInformation(const QString& text, MsgButtons buttons)
{
    return ShowDialog(MsgKind::Information, text, buttons);
}

MsgResult ShowConfirmation(const QString& text, MsgButtons buttons)
{
    return ShowDialog(MsgKind::Confirmation, text, buttons);
}

void ShowPlainNotice(const QString& text)
{
    ShowDialog(MsgKind::Plain, text);
}

MsgResult ShowMessageBox(const QString& text, MsgBoxIcon icon, MsgButtons buttons)
{
    MessageRequest request;
    request.kind = MsgKind::System;
    request.text = text;
    request.buttons = buttons;
    for (const BoxIconInfo& info : kBoxIcons) {
        if (info.icon == icon) {
            request.caption = QString::fromUtf8(info.caption);
            request.icon = info.shown;
        }
    }
    return deliver(request);
}

QString NoPrinterText(const QString& lineBreak)
{
    return QString::fromUtf8("Es wurde kein Drucker gefunden! Ohne Drucker können Probleme während der "
                             "Programmausführung auftreten.") +
           lineBreak + lineBreak +
           QString::fromUtf8("Bitte richten Sie in den Druckereinstellungen Ihrer Arbeitsumgebung einen Drucker ein "
                             "und legen Sie ihn als Standarddrucker fest. Ist kein Gerät vorhanden, können Sie einen "
                             "PDF-Drucker einrichten, unter Debian z.B. mit dem Paket „printer-driver-cups-pdf“, "
                             "und das Problem beheben.");
}

QString NoBrowserText(const QString& address)
{
    return QString::fromUtf8("Es konnte kein Webbrowser geöffnet werden.") + QStringLiteral("\n\n") +
           QString::fromUtf8("Bitte öffnen Sie die Seite „%1“ selbst in einem Webbrowser.").arg(address);
}

QString NoProgramText(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Asks the file system now, so a path that does not exist gets the text for files.
    if (QFileInfo(path).isDir())
        return QString::fromUtf8("Es ist kein Dateimanager eingerichtet, der das Verzeichnis „%1“ öffnen kann.")
                   .arg(shown) +
               QStringLiteral("\n\n") + QString::fromUtf8("Bitte öffnen Sie das Verzeichnis selbst.");
    return QString::fromUtf8("Es ist kein Programm eingerichtet, das die Datei „%1“ öffnen kann.").arg(shown) +
           QStringLiteral("\n\n") +
           QString::fromUtf8("Bitte öffnen Sie die Datei selbst mit einem passenden Programm.");
}

void ShowNoPrinterMessage()
{
    ShowMessageBox(NoPrinterText(QStringLiteral("\n")), MsgBoxIcon::Information, MsgButtons::Ok);
}

void ShowNoPrinterDialog()
{
    ShowInformation(NoPrinterText(QStringLiteral("\r\n")));
}

// Remembers the seam in place so that the destructor can put it back. Nested objects therefore
// have to end in the reverse order of their creation.
ScriptedMessages::ScriptedMessages()
    : m_previous(g_seam)
{
    g_seam = this;
}

ScriptedMessages::~ScriptedMessages()
{
    // A seam installed after this object stays in place; only its own entry is taken back.
    if (g_seam == this)
        g_seam = m_previous;
}

// Answers are used up in the order they were queued, then the default button applies. With only No
// queued, two YesNo boxes return No and then Yes. A queued answer is not checked against the
// buttons of the box.
MsgResult ScriptedMessages::show(const MessageRequest& request)
{
    shown << request;
    if (m_answers.isEmpty())
        return DefaultResult(request.buttons);
    return m_answers.takeFirst();
}

bool IsBlankInput(const QString& text)
{
    // Everything up to U+0020 counts as blank, tabs and line ends included, and so does an empty
    // text. A non-breaking space (U+00A0) counts as input.
    for (QChar c : text)
        if (c > QLatin1Char(' '))
            return false;
    return true;
}

// The result tells the form whether it may go on; the box has already been answered when false
// comes back.
bool ReportInputFaults(const QList<QString>& faults)
{
    if (faults.isEmpty())
        return true;
    const QString lineBreak = QStringLiteral("\r\n");
    QString text = QStringLiteral("Folgende Angaben sind fehlerhaft:") + lineBreak + lineBreak;
    for (const QString& fault : faults)
        text += fault + lineBreak;
    ShowInformation(text);
    return false;
}
