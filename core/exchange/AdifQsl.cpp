/*
 * Translates the state of a QSL card to and from ADIF fields. Letters and enum values are matched
 * by position: letterIndex finds a letter's place when reading, and the enum value picks the
 * letter when writing. Values that are unset are left out of the record, and the reader takes a
 * missing field as unset.
 */
#include "AdifQsl.h"

namespace {
// Letters by QslSent and QslRoute index.
const char kSentLetters[QslSentCount + 1] = "NRQYI";
// The blank holds the place of "no route", which addRoute does not write. The order must follow
// QslRoute, or routes would change on the way.
const char kRouteLetters[QslRouteCount + 1] = " BDME";

const char* const kFields[] = {"QSL_SENT", "QSLSDATE", "QSL_SENT_VIA", "QSLRDATE", "QSL_RCVD_VIA", "QSL_VIA"};

// " q " is trimmed and raised to "Q", index 2 of the sent letters; empty, longer or unknown text
// gives -1.
int letterIndex(const char* letters, const QString& value)
{
    const QString v = value.trimmed().toUpper();
    if (v.size() != 1 || v[0] == QLatin1Char(' '))
        return -1;
    for (int i = 0; letters[i]; ++i)
        if (v[0] == QLatin1Char(letters[i]))
            return i;
    return -1;
}

QDate adifDate(const QString& value)
{
    // Any other spelling gives an invalid date, which addDate later leaves out.
    return QDate::fromString(value.trimmed(), QStringLiteral("yyyyMMdd"));
}

void addDate(AdifRecord& r, const char* name, const QDate& date)
{
    if (date.isValid())
        r.add(QLatin1String(name), date.toString(QStringLiteral("yyyyMMdd")));
}

void addRoute(AdifRecord& r, const char* name, QslRoute route)
{
    if (route != QslRoute::Keine)
        r.add(QLatin1String(name), QString(QLatin1Char(kRouteLetters[int(route)])));
}
} // namespace

QslState QslFromAdif(const AdifRecord& r)
{
    QslState s;
    s.sent = QslSentFromIndex(qMax(0, letterIndex(kSentLetters, r.value(u"QSL_SENT"))));
    s.sentDate = adifDate(r.value(u"QSLSDATE"));
    s.sentVia = QslRouteFromIndex(letterIndex(kRouteLetters, r.value(u"QSL_SENT_VIA")));
    s.rcvdDate = adifDate(r.value(u"QSLRDATE"));
    s.rcvdVia = QslRouteFromIndex(letterIndex(kRouteLetters, r.value(u"QSL_RCVD_VIA")));
    // One line: a manager's call or a short address note.
    s.manager = r.value(u"QSL_VIA").simplified();
    // A card with a day it went out was sent, whatever the file forgot to say.
    if (s.sent == QslSent::Nein && s.sentDate.isValid())
        s.sent = QslSent::Gesendet;
    return s;
}

void QslToAdif(const QslState& s, AdifRecord& r)
{
    if (s.sent != QslSent::Nein)
        r.add(QStringLiteral("QSL_SENT"), QString(QLatin1Char(kSentLetters[int(s.sent)])));
    addDate(r, "QSLSDATE", s.sentDate);
    addRoute(r, "QSL_SENT_VIA", s.sentVia);
    addDate(r, "QSLRDATE", s.rcvdDate);
    addRoute(r, "QSL_RCVD_VIA", s.rcvdVia);
    if (!s.manager.simplified().isEmpty())
        r.add(QStringLiteral("QSL_VIA"), s.manager.simplified());
}

bool IsAdifQslField(const QString& name)
{
    // The comparison is exact, so the name must come in upper case. QSL_RCVD is not in the list.
    for (const char* f : kFields)
        if (name == QLatin1String(f))
            return true;
    return false;
}
