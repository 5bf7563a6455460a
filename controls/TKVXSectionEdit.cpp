#include "TKVXSectionEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>

TKVXSectionEdit::TKVXSectionEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &TKVXSectionEdit::Commit);
    connect(this, &QLineEdit::textEdited, this, [this] { SetRefused(false); });
}

QString TKVXSectionEdit::RefusedText(const QString& text) const
{
    return QStringLiteral("„%1“ wurde nicht übernommen; es gilt weiter %2.").arg(text, Shown());
}

void TKVXSectionEdit::SetRefused(bool refused, const QString& text)
{
    if (refused) {
        if (!FRefused)
            FToolTip = toolTip();
        FRefused = true;
        const QString why = RefusedText(text);
        setToolTip(why);
        if (isVisible())
            QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
    } else if (FRefused) {
        FRefused = false;
        setToolTip(FToolTip);
    }
    update();
}

void TKVXSectionEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!FRefused)
        return;
    QPainter p(this);
    p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void TKVXSectionEdit::SetAllowedLength(int maxChars)
{
    // Blanks around a pasted value are allowed and not part of it.
    const QString pattern =
        QStringLiteral("\\s*[0-9%1]{0,%2}\\s*").arg(QRegularExpression::escape(Separators())).arg(maxChars);
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void TKVXSectionEdit::Commit()
{
    // An unchanged text keeps the value as it is (a time with its seconds).
    const QString typed = text().trimmed();
    if (text() != Shown() && !Interpret(typed)) {
        ShowValue();
        SetRefused(true, typed);
        return;
    }
    ShowValue();
}

void TKVXSectionEdit::ShowValue()
{
    const QString shown = Shown();
    if (text() != shown)
        setText(shown);
    setCursorPosition(0);
}

void TKVXSectionEdit::SelectAllFromStart()
{
    // The cursor stays at the start, so the field keeps showing it.
    const int length = int(text().size());
    setSelection(length, -length);
}

void TKVXSectionEdit::focusInEvent(QFocusEvent* event)
{
    // Typing at once replaces the value: focus by the keyboard or on opening
    // the dialog selects it all; for a click, the press that follows would
    // place the cursor, so it selects all instead. Coming back from a popup
    // or a context menu keeps the selection as it was.
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    FSelectOnPress = true;
    if (event->reason() != Qt::MouseFocusReason)
        SelectAllFromStart();
}

void TKVXSectionEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (FSelectOnPress && event->button() == Qt::LeftButton)
        SelectAllFromStart();
    FSelectOnPress = false;
}

void TKVXSectionEdit::keyPressEvent(QKeyEvent* event)
{
    FSelectOnPress = false; // once typing has begun, a click places the cursor
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Step(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TKVXSectionEdit::Step(int steps)
{
    // The part under the cursor (or at the start of a selection) of what is
    // typed; a text that is no value first gives way to the value in effect.
    const int at = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString typed = text().left(at);
    Commit();
    int section = 0;
    for (const QChar c : typed)
        if (Separators().contains(c))
            ++section;
    StepSection(section, steps);
    const QString shown = Shown();
    setText(shown);
    const QChar separator = Separators().at(0);
    int start = 0;
    for (int i = 0; i < section; ++i) {
        const int next = int(shown.indexOf(separator, start));
        if (next < 0)
            break;
        start = next + 1;
    }
    int end = int(shown.indexOf(separator, start));
    if (end < 0)
        end = int(shown.size());
    setSelection(start, end - start);
}
