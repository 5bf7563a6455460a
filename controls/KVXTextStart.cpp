/*
 * Sets the cursor of line edits and plain-text edits back to the start of their text.
 */
#include "KVXTextStart.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

void ShowTextStarts(QWidget* root)
{
    if (!root)
        return;
    QList<QLineEdit*> edits = root->findChildren<QLineEdit*>();
    // findChildren does not return the root itself.
    if (auto* self = qobject_cast<QLineEdit*>(root))
        edits << self;
    for (QLineEdit* e : edits)
        e->setCursorPosition(0);
    for (QPlainTextEdit* memo : root->findChildren<QPlainTextEdit*>()) {
        memo->moveCursor(QTextCursor::Start);
        memo->ensureCursorVisible();
    }
}
