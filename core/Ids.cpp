/*
 * Creates the logbook's identifiers and converts dates and times between their stored and
 * displayed forms. The display functions cut the text by position and do not check that it is a
 * real date or time.
 */
#include "Ids.h"

#include "Database.h"

// On an empty table MAX gives one row holding NULL, so the empty value leads to number 1.
QString GetNextID(Logbook& db, const QString& prefix, const QString& table, const QString& keyColumn)
{
    // Table and column come from the fixed prefix table; the prefix is bound.
    Query q(db, QStringLiteral("SELECT MAX(CAST(LTRIM(") + keyColumn + QStringLiteral(",?) AS INTEGER)) + 1 ID FROM ") +
                    table);
    q.bind(prefix);
    q.exec();
    if (!q.next())
        return FormatID(prefix, QStringLiteral("1"));
    const QString value = q.value("ID").toString();
    if (value.trimmed().isEmpty())
        return FormatID(prefix, QStringLiteral("1"));
    return FormatID(prefix, value);
}

// Pads but never shortens: "42" becomes "000042" after the prefix, and a seven-digit number stays
// whole.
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

// `date` is left untouched when neither form fits.
bool TryParseDate(const QString& text, QDate& date)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

QString DateToDB(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TimeToDB(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}
