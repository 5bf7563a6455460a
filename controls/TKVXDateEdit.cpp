/*
 * A date field that can be typed in, stepped by day, month or year, or filled from a calendar
 * popup. FDate holds the last valid date; after construction, every new value reaches it through
 * Change, which drops invalid and equal dates and emits dateChanged for the rest. Change does not
 * touch the text, so setDate and the calendar call ShowValue after it.
 */
#include "TKVXDateEdit.h"

#include "Clock.h"
#include "Ids.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

namespace {
const QString kFormat = QStringLiteral("dd.MM.yyyy");
constexpr int kButtonWidth = 18;
} // namespace

TKVXDateEdit::TKVXDateEdit(QWidget* parent)
    : TKVXSectionEdit(parent)
    , FDate(Now().date())
{
    // The length of a date in kFormat, such as 31.12.2024.
    SetAllowedLength(10);
    Button_Kalender = new QToolButton(this);
    Button_Kalender->setObjectName(QStringLiteral("Button_Kalender"));
    Button_Kalender->setArrowType(Qt::DownArrow);
    Button_Kalender->setAutoRaise(true);
    // A click on the button leaves the focus in the field, and Tab does not stop at it.
    Button_Kalender->setFocusPolicy(Qt::NoFocus);
    Button_Kalender->setCursor(Qt::ArrowCursor);
    Button_Kalender->setToolTip(QStringLiteral("Kalender öffnen (Alt+Pfeil nach unten)"));
    Button_Kalender->setAccessibleName(QStringLiteral("Kalender öffnen"));
    // Keeps the text from running under the button, which resizeEvent places at the right edge
    // with the same width.
    setTextMargins(0, 0, kButtonWidth, 0);
    connect(Button_Kalender, &QToolButton::clicked, this, &TKVXDateEdit::ShowCalendar);
    ShowValue();
}

void TKVXDateEdit::setDate(const QDate& date)
{
    if (!date.isValid())
        return;
    Change(date);
    ShowValue();
}

QDate TKVXDateEdit::date() const
{
    // A complete date still being typed counts already, although FDate and dateChanged follow only
    // once it is taken. Text that is no date gives the last valid one.
    const QDate typed = ParseDate(text());
    return typed.isValid() ? typed : FDate;
}

QString TKVXDateEdit::displayFormat() const
{
    return kFormat;
}

QDate TKVXDateEdit::ParseDate(const QString& text)
{
    return ParseUserDate(text);
}

bool TKVXDateEdit::Interpret(const QString& text)
{
    // On false FDate stays as it was, which is the date RefusedText names as still valid.
    const QDate date = ParseDate(text);
    if (!date.isValid())
        return false;
    Change(date);
    return true;
}

QString TKVXDateEdit::Shown() const
{
    return FDate.toString(kFormat);
}

void TKVXDateEdit::StepSection(int section, int steps)
{
    // The sections follow the order in kFormat: 0 is the day, 1 the month, the rest the year. Qt
    // moves a day the target month lacks to its last one: 31.01. plus one month gives 28.02. or
    // 29.02.
    switch (section) {
    case 0:
        Change(FDate.addDays(steps));
        break;
    case 1:
        Change(FDate.addMonths(steps));
        break;
    default:
        Change(FDate.addYears(steps));
        break;
    }
}

QString TKVXDateEdit::Separators() const
{
    // "-" lets a date in its stored form be pasted.
    return QStringLiteral(".-");
}

QString TKVXDateEdit::RefusedText(const QString& text) const
{
    return QStringLiteral("„%1“ ist kein Datum; es gilt weiter %2.").arg(text, Shown());
}

void TKVXDateEdit::Change(const QDate& date)
{
    if (!date.isValid() || date == FDate)
        return;
    FDate = date;
    emit dateChanged(FDate);
}

void TKVXDateEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowCalendar();
        event->accept();
        return;
    }
    TKVXSectionEdit::keyPressEvent(event);
}

void TKVXDateEdit::resizeEvent(QResizeEvent* event)
{
    TKVXSectionEdit::resizeEvent(event);
    Button_Kalender->setGeometry(width() - kButtonWidth - 1, 1, kButtonWidth, height() - 2);
}

void TKVXDateEdit::ShowCalendar()
{
    // What is typed so far counts before the calendar opens on it.
    Commit();
    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("Calendar_Popup"));
    calendar->setWindowFlags(Qt::Popup);
    // The popup is deleted once closed, so each opening builds a new one.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    // German month and day names, whatever the desktop's language.
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setSelectedDate(FDate);
    // Connected to both clicked and activated. If both arrive for one choice, the second finds the
    // same date and Change emits nothing. Deletion after close() is deferred, so `calendar` is
    // still valid while this runs.
    auto take = [this, calendar](QDate date) {
        Change(date);
        ShowValue();
        calendar->close();
        setFocus(Qt::PopupFocusReason);
    };
    connect(calendar, &QCalendarWidget::clicked, this, take);
    connect(calendar, &QCalendarWidget::activated, this, take);
    // Its size must be settled before show(), as the placement below calculates with it.
    calendar->adjustSize();
    // Below the field, moved up or left where the screen ends.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        if (at.y() + calendar->height() > avail.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - calendar->height());
        // With a right edge at 1919 and a calendar 250 wide, an x of 1800 becomes 1669. On a
        // screen narrower than the calendar the left edge wins.
        at.setX(std::max(avail.left(), std::min(at.x(), avail.right() - calendar->width())));
    }
    calendar->move(at);
    calendar->show();
    calendar->setFocus();
}
