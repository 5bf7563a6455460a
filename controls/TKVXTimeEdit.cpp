/*
 * Keeps one QTime in FTime and shows it as hours and minutes. Typed text goes through Interpret
 * and ParseTime to Change, while steps go through StepSection to the same Change, the one place
 * that assigns a new time and emits timeChanged. Text that yields no valid time leaves FTime as it
 * was.
 */
#include "TKVXTimeEdit.h"

#include <QRegularExpression>

namespace {
const QString kFormat = QStringLiteral("HH:mm");
}

TKVXTimeEdit::TKVXTimeEdit(QWidget* parent)
    : TKVXSectionEdit(parent)
    , FTime(0, 0)
{
    SetAllowedLength(5);
    ShowValue();
}

void TKVXTimeEdit::setTime(const QTime& time)
{
    if (!time.isValid())
        return;
    Change(time);
    ShowValue();
}

QTime TKVXTimeEdit::time() const
{
    // Unchanged text must not be parsed: with 14:05:30 set it reads "14:05", and parsing that
    // would lose the 30 seconds.
    if (text() == Shown())
        return FTime;
    const QTime typed = ParseTime(text());
    return typed.isValid() ? typed : FTime;
}

QString TKVXTimeEdit::displayFormat() const
{
    return kFormat;
}

QTime TKVXTimeEdit::ParseTime(const QString& text)
{
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
    // At least three digits are needed, and the last two are the minutes: "905" gives 9 and 05,
    // "1405" gives 14 and 05. "14" falls through to the hours pattern.
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,2}?)(\\d{2})$"));
    static const QRegularExpression hours(QStringLiteral("^(\\d{1,2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = separated.match(t);
    // The patterns check digit counts, not ranges; "2575" matches, but QTime(25, 75) is invalid,
    // which callers test for.
    if (m.hasMatch() || (m = digits.match(t)).hasMatch())
        return QTime(m.captured(1).toInt(), m.captured(2).toInt());
    if ((m = hours.match(t)).hasMatch())
        return QTime(m.captured(1).toInt(), 0);
    return QTime();
}

bool TKVXTimeEdit::Interpret(const QString& text)
{
    const QTime time = ParseTime(text);
    if (!time.isValid())
        return false;
    Change(time);
    return true;
}

QString TKVXTimeEdit::Shown() const
{
    return FTime.toString(kFormat);
}

void TKVXTimeEdit::StepSection(int section, int steps)
{
    // Whole minutes from here on, as after typing.
    const QTime minutes(FTime.hour(), FTime.minute());
    // addSecs wraps at midnight and carries between fields: 23:30 plus one hour gives 00:30, and
    // 10:59 plus one minute gives 11:00.
    Change(minutes.addSecs(section == 0 ? steps * 3600 : steps * 60));
}

QString TKVXTimeEdit::Separators() const
{
    return QStringLiteral(":.");
}

void TKVXTimeEdit::Change(const QTime& time)
{
    if (!time.isValid() || time == FTime)
        return;
    FTime = time;
    emit timeChanged(FTime);
}
