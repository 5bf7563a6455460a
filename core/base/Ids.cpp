/*
 * Converts identifiers, dates and times between their typed, stored and shown forms. TryParseDate
 * and ParseUserDate share dottedOrIso, and two-digit years go through yearOf to FullYear, so both
 * read them alike. Unreadable text gives an invalid date or false, while the display functions cut
 * by position without checking the characters.
 */
#include "Ids.h"

#include "Clock.h"

#include <QRegularExpression>

QString FormatID(const QString& prefix, const QString& number)
{
    QString digits = number;
    while (digits.size() < 6)
        digits.prepend(QLatin1Char('0'));
    return prefix + digits;
}

QString DBDateToDisplay(const QString& stored)
{
    if (stored.size() < 10)
        return {};
    return stored.mid(8, 2) + QLatin1Char('.') + stored.mid(5, 2) + QLatin1Char('.') + stored.left(4);
}

QString DBTimeToDisplay(const QString& stored)
{
    if (stored.size() < 6)
        return {};
    return stored.left(2) + QLatin1Char(':') + stored.mid(3, 2);
}

namespace {
constexpr int kFirstPlausibleYear = 1958;

int yearOf(const QString& digits)
{
    const int year = digits.toInt();
    return digits.size() == 2 ? FullYear(year) : year;
}

QDate dottedOrIso(const QString& t)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QRegularExpressionMatch m = dotted.match(t);
    // QDate itself refuses impossible days: "31.02.2026" matches the pattern but comes out
    // invalid.
    if (m.hasMatch())
        return QDate(yearOf(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
    m = iso.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}
} // namespace

bool TryParseDate(const QString& text, QDate& date)
{
    const QDate d = dottedOrIso(text.trimmed());
    if (!d.isValid())
        return false;
    // Written only on success, so the caller's date keeps its value when the text cannot be read.
    date = d;
    return true;
}

int FullYear(int twoDigits, const QDate& today)
{
    // Whole-number division drops the last two digits: 1999 gives 1900, so "05" read in that year
    // is 1905.
    const int century = today.year() / 100 * 100;
    const int year = century + twoDigits % 100;
    return year > today.year() ? year - 100 : year;
}

int FullYear(int twoDigits)
{
    return FullYear(twoDigits, Now().date());
}

QDate ParseUserDate(const QString& text)
{
    // Without separators day and month need two digits each, so only six or eight digits match;
    // "201126" splits into 20, 11 and 26.
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4}|\\d{2})$"));
    const QString t = text.trimmed();
    const QDate d = dottedOrIso(t);
    if (d.isValid())
        return d;
    const QRegularExpressionMatch m = digits.match(t);
    if (!m.hasMatch())
        return {};
    return QDate(yearOf(m.captured(3)), m.captured(2).toInt(), m.captured(1).toInt());
}

QString DoubtfulDateQuestion(const QDate& date)
{
    if (!date.isValid())
        return {};
    const QString shown = date.toString(QStringLiteral("dd.MM.yyyy"));
    // Tomorrow itself passes; the first date asked about is the day after it.
    if (date > Now().date().addDays(1))
        return QStringLiteral("Das Datum %1 liegt in der Zukunft. Trotzdem speichern?").arg(shown);
    if (date.year() < kFirstPlausibleYear)
        return QStringLiteral("Das Datum %1 liegt vor dem Jahr %2. Trotzdem speichern?")
            .arg(shown)
            .arg(kFirstPlausibleYear);
    return {};
}

QString DateToDB(const QDate& date)
{
    // An invalid date gives an empty text.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TimeToDB(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}
