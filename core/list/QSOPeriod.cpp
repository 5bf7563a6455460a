/*
 * Turns a named week, month, quarter or year into whole calendar days around `now`. The switch
 * finds the period's first day and derives the last from it; startOf() and endOf() then add the
 * times, so both ends are inclusive.
 */
#include "QSOList.h"

// The periods of the filter bar as a first and last moment.

namespace {
QDateTime startOf(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

QDateTime endOf(const QDate& d)
{
    return QDateTime(d, QTime(23, 59, 59, 999));
}

// dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days.
QDate monday(const QDate& d)
{
    return d.addDays(1 - d.dayOfWeek());
}

// Integer division drops the months within the quarter: November gives 10 / 3 * 3 + 1 = 10,
// October.
QDate quarterStart(const QDate& d)
{
    return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
}
} // namespace

bool GetPeriodRange(Period period, const QDateTime& now, QDateTime& first, QDateTime& last)
{
    if (!now.isValid())
        return false;
    const QDate today = now.date();
    QDate from;
    QDate to;
    switch (period) {
    case Period::ThisWeek:
    case Period::LastWeek:
        from = monday(period == Period::ThisWeek ? today : today.addDays(-7));
        to = from.addDays(6);
        break;
    case Period::ThisMonth:
    case Period::LastMonth: {
        // addMonths keeps the day where it can, else takes the month's last day.
        const QDate d = period == Period::ThisMonth ? today : today.addMonths(-1);
        from = QDate(d.year(), d.month(), 1);
        // Stepping back from the next month's first day gives the right length, such as 29
        // February in 2024.
        to = from.addMonths(1).addDays(-1);
        break;
    }
    case Period::ThisQuarter:
    case Period::LastQuarter:
        from = quarterStart(period == Period::ThisQuarter ? today : today.addMonths(-3));
        to = from.addMonths(3).addDays(-1);
        break;
    case Period::ThisYear:
    case Period::LastYear: {
        const int year = period == Period::ThisYear ? today.year() : today.year() - 1;
        from = QDate(year, 1, 1);
        to = QDate(year, 12, 31);
        break;
    }
    case Period::Today:
    case Period::Yesterday:
    case Period::All:
        // `first` and `last` stay untouched here.
        return false;
    }
    first = startOf(from);
    last = endOf(to);
    return true;
}
