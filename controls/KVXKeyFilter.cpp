/*
 * Puts a character handler between the keyboard and a line edit. The event filter turns a key
 * press into one character with TypedChar, lets the handler change it, and then passes, swallows
 * or replaces the key. The rule functions below fit such a handler and explain a refusal in a
 * message.
 */
#include "KVXKeyFilter.h"

#include "Messages.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
class TKeyPressFilter : public QObject {
public:
    // The edit is the parent, so the filter and its handler are freed with it.
    TKeyPressFilter(QLineEdit* edit, TKeyPressHandler handler)
        : QObject(edit)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QChar typed = TypedChar(*static_cast<QKeyEvent*>(event));
        if (typed.isNull())
            return false;
        QChar key = typed;
        m_handler(watched, key);
        if (key.isNull())
            return true;
        // An unchanged character goes on to the edit as the original event. A replaced one is
        // inserted here, over any selection, and the event is swallowed, or both characters would
        // appear.
        if (key != typed) {
            static_cast<QLineEdit*>(watched)->insert(QString(key));
            return true;
        }
        return false;
    }

private:
    TKeyPressHandler m_handler;
};
} // namespace

void InstallKeyPress(QLineEdit* edit, TKeyPressHandler handler)
{
    edit->installEventFilter(new TKeyPressFilter(edit, std::move(handler)));
}

QChar TypedChar(const QKeyEvent& event)
{
    // Several of these keys carry a control character as their text, so they are sorted out before
    // the text is read.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return QChar();
    case Qt::Key_Backspace:
        return event.modifiers() == Qt::NoModifier ? kBackspace : QChar();
    default:
        break;
    }
    // Ctrl+A to Ctrl+Z become 1 to 26; Ctrl+C gives 3.
    if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return QChar(event.key() - Qt::Key_A + 1);
    const QString text = event.text();
    return text.isEmpty() ? QChar() : text.at(0);
}

bool IsDigitKey(QChar key)
{
    return key == kBackspace || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

bool IsFrequencyKey(QChar key)
{
    return IsDigitKey(key) || key == QLatin1Char('.');
}

bool IsReportKey(QChar key)
{
    return IsDigitKey(key) || key == QLatin1Char('+') || key == QLatin1Char('/');
}

namespace {
const QString kBreak = QStringLiteral("\r\n");
}

void DigitKeyPress(QChar& key)
{
    if (IsDigitKey(key))
        return;
    key = QChar();
    ShowInformation(QStringLiteral("Bitte nur Zahlenwerte eingeben."));
}

void FrequencyKeyPress(QChar& key)
{
    // Must precede the test, which refuses a comma.
    if (key == QLatin1Char(','))
        key = QLatin1Char('.');
    if (IsFrequencyKey(key))
        return;
    key = QChar();
    ShowInformation(QStringLiteral("Bitte geben Sie einen korrekten Wert ein.") + kBreak + kBreak +
                    QStringLiteral("Beispiel: \"27.265\""));
}

void ReportKeyPress(QChar& key)
{
    if (IsReportKey(key))
        return;
    key = QChar();
    ShowInformation(QStringLiteral("Bitte nur Zahlenwerte oder \"+\" oder \"/\" eingeben.") + kBreak + kBreak +
                    QStringLiteral("Beispiel RS: \"59\" oder \"5/9+30\""));
}
