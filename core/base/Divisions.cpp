/*
 * Parses the prefix list into divisions once and works out which division and which station a call
 * sign stands for. NormalizeCall cleans a call; CallKey and DivisionOfCall build on it and both
 * use prefixLength to recognise the number and slash in front. DivisionOfCall accepts only numbers
 * that FindDivision knows. CallKeySql states CallKey's rules a second time for the database, so a
 * change to either must be made in both.
 */
#include "Divisions.h"

#include "Prefix.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QList<Division> parseDivisions()
{
    // "7 Netherlands Antilles (deleted, see 347)", "46 East Germany (deleted)",
    // "347 Curaçao (ex 7 div)"; other parentheses belong to the name.
    static const QRegularExpression line(QStringLiteral("^(\\d+) (.*?)(?: \\((deleted)(?:, see (\\d+))?\\)|"
                                                        " \\(ex (\\d+) div\\))?$"));
    QList<Division> list;
    for (const QString& text : PrefixLines()) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        Division d;
        // A note that is absent leaves its captures empty, so toInt() gives 0 for them.
        d.number = m.captured(1).toInt();
        d.name = m.captured(2);
        d.deleted = !m.captured(3).isEmpty();
        d.replacement = m.captured(4).toInt();
        d.replaces = m.captured(5).toInt();
        list << d;
    }
    return list;
}

// Strips U+0020 only, unlike trimmed(), because SQLite's trim() leaves tabs and line feeds alone.
QString trimBlanks(const QString& text)
{
    int first = 0;
    int last = int(text.size());
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The length of a "NN/" in front (1 to 3 digits and the slash), else 0.
int prefixLength(const QString& call)
{
    int digits = 0;
    while (digits < call.size() && digits < 4 && isAsciiDigit(call[digits]))
        ++digits;
    if (digits >= 1 && digits <= 3 && digits < call.size() && call[digits] == QLatin1Char('/'))
        return digits + 1;
    return 0;
}

// A number of the list written as it is there (no leading zero).
int listedNumber(QStringView digits)
{
    // Without the test for a zero, "013" would be read as 13.
    if (digits.isEmpty() || digits.front() == QLatin1Char('0'))
        return 0;
    const int n = digits.toInt();
    return FindDivision(n) ? n : 0;
}

} // namespace

const QList<Division>& DivisionList()
{
    static const QList<Division> list = parseDivisions();
    return list;
}

const Division* FindDivision(int number)
{
    const QList<Division>& list = DivisionList();
    // Position and number must agree: if a line of the list were skipped, the entries behind it
    // would move up, and this test gives nullptr instead of a neighbour.
    if (number < 1 || number > list.size() || list[number - 1].number != number)
        return nullptr;
    return &list[number - 1];
}

int ValidDivisionCount()
{
    static const int count =
        int(std::count_if(DivisionList().begin(), DivisionList().end(), [](const Division& d) { return !d.deleted; }));
    return count;
}

QString DivisionCaption(const Division& d)
{
    if (d.deleted && d.replacement)
        return QStringLiteral("%1 (gestrichen, ersetzt durch %2)").arg(d.name).arg(d.replacement);
    if (d.deleted)
        return QStringLiteral("%1 (gestrichen)").arg(d.name);
    if (d.replaces)
        return QStringLiteral("%1 (ersetzt %2)").arg(d.name).arg(d.replaces);
    return d.name;
}

QString NormalizeCall(const QString& call)
{
    return AsciiUpper(trimBlanks(call));
}

QString CallKey(const QString& call)
{
    QString s = NormalizeCall(call);
    // Only one numeric prefix is removed, then all from the next slash on: "DL/13AT101" has no
    // numeric prefix and yields "DL".
    if (const int p = prefixLength(s))
        s = trimBlanks(s.mid(p));
    const int slash = int(s.indexOf(QLatin1Char('/')));
    if (slash >= 0)
        s = trimBlanks(s.left(slash));
    return s;
}

QString CallKeySql()
{
    // SQLite's upper() and trim() change only ASCII letters and blanks, as
    // NormalizeCall does. Built from fixed text only.
    const QString s = QStringLiteral("upper(trim(Station))");
    // The three patterns stand for the one to three digits of prefixLength. GLOB's * also matches
    // nothing, so "35/" yields an empty key here as in CallKey.
    const QString prefixed = QStringLiteral("(%1 GLOB '[0-9]/*' OR %1 GLOB '[0-9][0-9]/*' OR "
                                            "%1 GLOB '[0-9][0-9][0-9]/*')")
                                 .arg(s);
    const QString rest =
        QStringLiteral("(CASE WHEN %1 THEN trim(substr(%2,instr(%2,'/')+1)) ELSE %2 END)").arg(prefixed, s);
    return QStringLiteral("(CASE WHEN instr(%1,'/')>0 THEN trim(substr(%1,1,instr(%1,'/')-1)) ELSE %1 END)").arg(rest);
}

int DivisionOfCall(const QString& call)
{
    const QString s = NormalizeCall(call);
    QStringView rest(s);
    if (const int p = prefixLength(s)) {
        // An unlisted prefix is passed over: with 999 not in the list, "999/13AT101" gives 13.
        if (const int n = listedNumber(QStringView(s).left(p - 1)))
            return n;
        rest = QStringView(s).mid(p);
        while (!rest.isEmpty() && rest.front() == QLatin1Char(' '))
            rest = rest.mid(1);
    }
    int digits = 0;
    while (digits < rest.size() && digits < 3 && isAsciiDigit(rest[digits]))
        ++digits;
    // Longest first: "135AT1" gives 135 if that is listed, else 13. Deleted divisions count as
    // well.
    for (int len = digits; len >= 1; --len)
        if (const int n = listedNumber(rest.left(len)))
            return n;
    return 0;
}

QString CallKeyIndexStatement()
{
    // An index of this name that already exists stays unchanged, so after a change to CallKeySql
    // the old one must be dropped for the new expression to take effect.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS Transmitter_CallKey ON Transmitter ") + CallKeySql();
}
