/*
 * Turns ADIF records into Kalvo contacts and contacts back into records. Reading goes in two
 * layers: readStandard fills the contact from the ADIF fields, then the APP_KALVO_ fields found in
 * kColumns overwrite single columns. Writing fills the ADIF fields, passes them through the same
 * readStandard, and adds an application field where the result differs from the contact. A change
 * to readStandard therefore also changes what is written. The AdifTimes argument decides whether
 * the file's times are UTC or local to its zone; contacts hold local time.
 */
#include "AdifContact.h"
#include "AdifQsl.h"

#include "Channels.h"
#include "Countries.h"
#include "Maidenhead.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <array>
#include <cmath>
#include <limits>

namespace {
QString appName(const char* column)
{
    // ContactFromAdif tests for this prefix literally and kOwnStation spells it out, so all three
    // must stay the same.
    return QStringLiteral("APP_KALVO_") + QLatin1String(column);
}

// A value of a field or its "_INTL" twin, the twin first.
QString text(const AdifRecord& r, QStringView name, QStringView intlName)
{
    // An empty twin does not hide a filled plain field: with NAME_INTL empty and NAME "Anna" the
    // result is "Anna".
    if (const AdifField* intl = r.find(intlName); intl && !intl->value.isEmpty())
        return intl->value;
    return r.value(name);
}

// Reads with the C locale, so the decimal sign is a point whatever the user's settings are. Blank
// text, a leading plus and values that are not finite return false. Without `value` it serves as a
// mere check, as for the power fields.
bool adifNumber(const QString& s, double* value = nullptr)
{
    const QString t = s.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('+')))
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok && value)
        *value = v;
    return ok && std::isfinite(v);
}

// The number of the digits from `from` on, or -1 when one is no digit. (The
// date and time parsers of QDate and QTime are slow for a hundred thousand
// records; these fields have fixed forms.)
int digitsAt(QStringView s, qsizetype from, qsizetype count)
{
    // The caller must have checked the length, as nothing here guards `from + count` against the
    // end of the text. Four digits at most are asked for, so the sum stays far within an int.
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// "YYYYMMDD"; invalid for any other text and for a day that does not exist.
QDate adifDateOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 8)
        return {};
    const int y = digitsAt(t, 0, 4), m = digitsAt(t, 4, 2), d = digitsAt(t, 6, 2);
    // The test for -1 has to come first, because QDate accepts negative years and would make a
    // real date of year -1.
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

// "HHMM" or "HHMMSS" (colons allowed).
QTime adifTime(const QString& s)
{
    QString t = s.trimmed();
    // Colons go before the length is checked, so "09:30:15" counts as the six digits "093015".
    t.remove(QLatin1Char(':'));
    if (t.size() != 4 && t.size() != 6)
        return {};
    // The four-digit form gets 0 seconds. Digits out of range, such as hour 25, pass here and come
    // back as an invalid QTime.
    const int h = digitsAt(t, 0, 2), m = digitsAt(t, 2, 2), sec = t.size() == 6 ? digitsAt(t, 4, 2) : 0;
    return h < 0 || m < 0 || sec < 0 ? QTime() : QTime(h, m, sec);
}

// Numbers with leading zeros, joined by `sep` (none when null).
QString joined(std::initializer_list<std::pair<int, int>> parts, char16_t sep)
{
    QString out;
    out.reserve(12);
    bool first = true;
    for (const auto& [value, width] : parts) {
        if (!first && sep)
            out += QChar(sep);
        first = false;
        // The divisor starts at the highest place of the width: for 7 in width 2 it is 10, giving
        // 7 / 10 % 10 = 0, then 7 / 1 % 10 = 7, so "07". The loop ends when 1 / 10 becomes 0.
        int divisor = 1;
        for (int i = 1; i < width; ++i)
            divisor *= 10;
        for (int v = value; divisor > 0; divisor /= 10)
            out += QChar(char16_t(u'0' + (v / divisor) % 10));
    }
    return out;
}

QString adifDate(const QDate& d)
{
    return joined({{d.year(), 4}, {d.month(), 2}, {d.day(), 2}}, 0);
}

QString adifClock(const QTime& t)
{
    return joined({{t.hour(), 2}, {t.minute(), 2}, {t.second(), 2}}, 0);
}

// Kalvo's stored forms, "yyyy-mm-dd" and "hh:nn:ss".
QString storedDate(const QDate& d)
{
    // An invalid date becomes an empty text, so in the writer's comparison a missing date equals a
    // missing date.
    return d.isValid() ? joined({{d.year(), 4}, {d.month(), 2}, {d.day(), 2}}, u'-') : QString();
}

QString storedTime(const QTime& t)
{
    return t.isValid() ? joined({{t.hour(), 2}, {t.minute(), 2}, {t.second(), 2}}, u':') : QString();
}

// A whole number of minutes, or -1.
int wholeMinutes(const QString& dauer)
{
    // Empty text, fractions such as "5.5" and negative numbers all give -1, and the writer then
    // leaves out the end time.
    bool ok = false;
    const int m = dauer.trimmed().toInt(&ok);
    return ok && m >= 0 ? m : -1;
}

// Every column of a contact as text, with the name of the application field
// that carries it when ADIF has no field for it (`own`) or cannot carry it
// exactly. One table drives the writer's check and the reader's override.
struct Column {
    // The name without the APP_KALVO_ prefix, which appName() puts in front.
    const char* app;
    bool own; // no ADIF field: always written as the application field
    // `get` and `set` must mirror each other, since the text one returns is what the other
    // receives when the file is read again. `set` must also cope with empty text: a column that is
    // not `own` is written empty when the contact is empty but the ADIF fields suggest a value.
    QString (*get)(const ContactValues&);
    void (*set)(ContactValues&, const QString&);
};

// Makes a row for a plain text member of one station. The lambdas capture nothing, which is what
// lets them convert to the function pointers in Column.
#define KALVO_STATION(APP, OWN, SIDE, FIELD)                                                                           \
    Column                                                                                                             \
    {                                                                                                                  \
        APP, OWN, [](const ContactValues& c) { return c.SIDE.FIELD; },                                                 \
            [](ContactValues& c, const QString& v) { c.SIDE.FIELD = v; }                                               \
    }

// A row added here is at once written, read and counted as taken. `transmitter` is the station
// worked and `receiver` the own one, so RST_RCVD belongs to the first and RST_SENT to the second.
// An `own` column must return empty text for its default, because the writer omits it then: DX
// does so for false and FLAG for 0.
const Column kColumns[] = {
    {"DATE", false, [](const ContactValues& c) { return storedDate(c.qso.datum); },
     [](ContactValues& c, const QString& v) { c.qso.datum = QDate::fromString(v, Qt::ISODate); }},
    {"TIME", false, [](const ContactValues& c) { return storedTime(c.qso.zeit); },
     [](ContactValues& c, const QString& v) { c.qso.zeit = QTime::fromString(v, QStringLiteral("HH:mm:ss")); }},
    {"DURATION", false, [](const ContactValues& c) { return c.qso.dauer; },
     [](ContactValues& c, const QString& v) { c.qso.dauer = v; }},
    // Written whenever it differs from the channel the frequency gives, also
    // empty: a contact without a channel comes back without one.
    {"CHANNEL", false, [](const ContactValues& c) { return c.qso.kanal; },
     [](ContactValues& c, const QString& v) { c.qso.kanal = v; }},
    {"FREQ", false, [](const ContactValues& c) { return c.qso.frequenz; },
     [](ContactValues& c, const QString& v) { c.qso.frequenz = v; }},
    {"MODE", false, [](const ContactValues& c) { return ItemText(kModeNames, ToIndex(c.qso.mode)); },
     [](ContactValues& c, const QString& v) { c.qso.mode = ModeFromIndex(int(ModeList().indexOf(v))); }},
    {"DX", true, [](const ContactValues& c) { return c.qso.dx ? QStringLiteral("Y") : QString(); },
     [](ContactValues& c, const QString& v) { c.qso.dx = v == QLatin1String("Y"); }},
    {"QSL", false, [](const ContactValues& c) { return c.qso.qsl ? QStringLiteral("Y") : QStringLiteral("N"); },
     [](ContactValues& c, const QString& v) { c.qso.qsl = v == QLatin1String("Y"); }},
    {"FLAG", true, [](const ContactValues& c) { return c.qso.flagge != 0 ? QString::number(c.qso.flagge) : QString(); },
     [](ContactValues& c, const QString& v) { c.qso.flagge = v.toInt(); }},
    {"COMMENT", false, [](const ContactValues& c) { return c.qso.bemerkung; },
     [](ContactValues& c, const QString& v) { c.qso.bemerkung = v; }},
    KALVO_STATION("CALL", false, transmitter, Station),
    KALVO_STATION("NAME", false, transmitter, Operator),
    KALVO_STATION("QTH", false, transmitter, QTH),
    KALVO_STATION("COUNTRY", false, transmitter, Land),
    KALVO_STATION("POSITION", false, transmitter, Position),
    KALVO_STATION("RST_RCVD", false, transmitter, RST),
    KALVO_STATION("RIG", false, transmitter, Funkgeraet),
    KALVO_STATION("MICROPHONE", true, transmitter, Mikrofon),
    KALVO_STATION("ANTENNA", true, transmitter, Antenne),
    KALVO_STATION("RX_PWR", false, transmitter, Power),
    KALVO_STATION("ADDRESS", false, transmitter, Adresse),
    KALVO_STATION("MY_CALL", false, receiver, Station),
    KALVO_STATION("MY_NAME", false, receiver, Operator),
    KALVO_STATION("MY_QTH", false, receiver, QTH),
    KALVO_STATION("MY_COUNTRY", false, receiver, Land),
    KALVO_STATION("MY_POSITION", false, receiver, Position),
    KALVO_STATION("RST_SENT", false, receiver, RST),
    KALVO_STATION("MY_RIG", false, receiver, Funkgeraet),
    KALVO_STATION("MY_MICROPHONE", true, receiver, Mikrofon),
    KALVO_STATION("MY_ANTENNA", false, receiver, Antenne),
    KALVO_STATION("TX_PWR", false, receiver, Power),
    KALVO_STATION("MY_ADDRESS", true, receiver, Adresse),
};
#undef KALVO_STATION

// The ADIF fields the reader takes (their "_INTL" twins too).
const char* const kTaken[] = {
    "CALL",    "QSO_DATE",   "TIME_ON",       "TIME_OFF",         "QSO_DATE_OFF", "FREQ",
    "BAND",    "MODE",       "SUBMODE",       "RST_RCVD",         "RST_SENT",     "NAME",
    "QTH",     "COUNTRY",    "GRIDSQUARE",    "COMMENT",          "NOTES",        "QSL_RCVD",
    "RIG",     "RX_PWR",     "ADDRESS",       "STATION_CALLSIGN", "OPERATOR",     "MY_NAME",
    "MY_CITY", "MY_COUNTRY", "MY_GRIDSQUARE", "MY_RIG",           "MY_ANTENNA",   "TX_PWR",
};

// The fields that tell of the own station (its report belongs to the contact).
const char* const kOwnStation[] = {
    "STATION_CALLSIGN",
    "OPERATOR",
    "MY_NAME",
    "MY_CITY",
    "MY_COUNTRY",
    "MY_GRIDSQUARE",
    "MY_RIG",
    "MY_ANTENNA",
    "TX_PWR",
    "APP_KALVO_MY_MICROPHONE",
    "APP_KALVO_MY_ADDRESS",
    "APP_KALVO_MY_CALL",
    "APP_KALVO_MY_NAME",
};

const QSet<QString>& takenNames()
{
    // Built on the first call and shared afterwards. kTaken has to keep step with readStandard: a
    // field read there but not listed would still be reported to the user as not taken.
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char* n : kTaken) {
            s.insert(QLatin1String(n));
            s.insert(QLatin1String(n) + QStringLiteral("_INTL"));
        }
        for (const Column& c : kColumns)
            s.insert(appName(c.app));
        return s;
    }();
    return names;
}

// The mode of MODE and SUBMODE; false for a mode Kalvo does not have.
bool modeOf(const QString& mode, const QString& submode, double mhz, Mode& out)
{
    // `out` is left alone when the mode is unknown, so the caller's default survives. Case and
    // surrounding blanks in the file do not matter.
    const QString m = mode.trimmed().toUpper();
    const QString sub = submode.trimmed().toUpper();
    if (m == QLatin1String("SSB")) {
        if (sub == QLatin1String("USB") || sub == QLatin1String("LSB"))
            out = sub == QLatin1String("USB") ? Mode::USB : Mode::LSB;
        else // the usual side band: lower below 10 MHz, upper above
            out = mhz > 0 && mhz < 10 ? Mode::LSB : Mode::USB;
        // For SSB without a side band, 7.1 MHz gives LSB and 27.205 MHz gives USB. An unknown
        // frequency arrives as 0 and gives USB too.
        return true;
    }
    const int index = int(ModeList().indexOf(m));
    if (index < 0)
        return false;
    out = ModeFromIndex(index);
    return true;
}

// The zone's offset from UTC (s) when it holds from a day before the local
// or UTC day `date` to a day after; false when it changes near that day.
// Asking the zone for every record costs more than all else of it, so the
// answer is kept per day.
bool constantOffset(const QTimeZone& zone, const QDate& date, int& offset)
{
    struct Cache {
        QByteArray zone;
        QHash<qint64, int> days; // INT_MIN: the offset changes
    };
    // One cache per thread, so no lock is needed. It holds the days of a single zone.
    thread_local Cache cache;
    // A mark that no real offset can equal; 0 and negative values are ordinary offsets.
    constexpr int kChanges = std::numeric_limits<int>::min();
    if (!zone.isValid() || !date.isValid())
        return false;
    // Another zone makes the kept days worthless. The size limit keeps a long run over many
    // different days from growing the table without end.
    if (cache.zone != zone.id() || cache.days.size() > 100000) {
        cache.zone = zone.id();
        cache.days.clear();
    }
    auto found = cache.days.constFind(date.toJulianDay());
    if (found == cache.days.constEnd()) {
        // The window covers the day both as a UTC day and as a local day in any zone. At UTC+14
        // local midnight is 10:00 UTC of the day before, and at UTC-12 the day ends at 12:00 UTC
        // of the day after. That is why the reader may ask with a UTC date and the writer with a
        // local one.
        const QDateTime from = QDateTime(date.addDays(-1), QTime(10, 0), Qt::UTC);
        const QDateTime to = QDateTime(date.addDays(1), QTime(14, 0), Qt::UTC);
        const int first = zone.offsetFromUtc(from);
        const QTimeZone::OffsetData next = zone.nextTransition(from);
        // Equal offsets at both ends are not enough, since the zone could change and change back
        // in between; hence the look at the next transition. An invalid one means that none
        // follows. A wrong "changes" costs only time, as the callers then ask the zone itself.
        const bool constant = first == zone.offsetFromUtc(to) && (!next.atUtc.isValid() || next.atUtc > to);
        found = cache.days.insert(date.toJulianDay(), constant ? first : kChanges);
    }
    if (*found == kChanges)
        return false;
    offset = *found;
    return true;
}

// The contact of the ADIF fields alone, before the application fields.
void readStandard(const AdifRecord& r, const AdifTimes& times, AdifContact& out)
{
    ContactValues& c = out.contact;
    // Starts from default values, so that a field missing in the record leaves its default.
    // modeOf() relies on the mode set here when it does not know the file's mode.
    c.qso = QSOValues();
    c.qso.mode = DefaultMode;
    const QString dateText = r.value(u"QSO_DATE").trimmed();
    const QString timeText = r.value(u"TIME_ON");
    const QDate date = adifDateOf(dateText);
    // A missing time counts as midnight, while a time that is present but unreadable is a fault.
    const QTime time = timeText.trimmed().isEmpty() ? QTime(0, 0) : adifTime(timeText);
    // Only the first fault is kept, and reading goes on after it, because application fields may
    // still supply the date. ContactFromAdif recognises this case by the opening words "Das Datum
    // fehlt", so the wording must change in both places together.
    if (dateText.isEmpty())
        out.fault = QStringLiteral("Das Datum fehlt (QSO_DATE).");
    else if (!date.isValid())
        out.fault = QStringLiteral("Das Datum „%1“ gibt es nicht.").arg(dateText);
    else if (!time.isValid())
        out.fault = QStringLiteral("Die Uhrzeit „%1“ ist ungültig.").arg(timeText.trimmed());
    QDateTime on;
    if (int offset = 0; date.isValid() && time.isValid() && times.utc && constantOffset(times.zone, date, offset)) {
        // With an offset of 7200 s, 23:30 UTC on 1 July becomes 01:30 on 2 July, so the date has
        // to be taken from the shifted moment too. `local` is still labelled UTC; only its date
        // and clock are used.
        on = QDateTime(date, time, Qt::UTC);
        const QDateTime local = on.addSecs(offset);
        c.qso.datum = local.date();
        c.qso.zeit = local.time();
    } else if (date.isValid() && time.isValid()) {
        // The slower way through the zone, for days near a clock change and for files in local
        // time.
        on = QDateTime(date, time, times.utc ? QTimeZone::utc() : times.zone);
        const QDateTime local = on.toTimeZone(times.zone);
        c.qso.datum = local.date();
        c.qso.zeit = local.time();
    }
    if (const QString offText = r.value(u"TIME_OFF"); !offText.trimmed().isEmpty() && on.isValid()) {
        const QTime offTime = adifTime(offText);
        const QDate offDate = adifDateOf(r.value(u"QSO_DATE_OFF"));
        if (offTime.isValid()) {
            // The end is built in the time zone of the start, so that the two can be compared and
            // subtracted.
            QDateTime off(offDate.isValid() ? offDate : date, offTime, on.timeZone());
            // Without an end date, an end before the start means past midnight: 23:50 to 00:10
            // becomes 20 minutes.
            if (!offDate.isValid() && off < on)
                off = off.addDays(1);
            // An end date that puts the end before the start leaves the duration empty. Seconds
            // are dropped: 90 s give "1".
            if (off >= on)
                c.qso.dauer = QString::number(on.secsTo(off) / 60);
        } else {
            // TIME_OFF is among the taken names, so the general search for fields not taken would
            // never report it.
            out.notTaken << QStringLiteral("TIME_OFF");
        }
    }
    const QString freq = r.value(u"FREQ");
    c.qso.frequenz = FrequencyText(freq);
    // The channel is looked up with the normalised frequency text. When none fits, the contact
    // keeps its default.
    if (const int channel = ChannelOfFrequency(c.qso.frequenz); channel > 0)
        c.qso.kanal = QString::number(channel);
    double mhz = 0;
    // `mhz` stays 0 when FREQ is missing, and modeOf() takes that as unknown.
    adifNumber(freq, &mhz);
    const QString comment = text(r, u"COMMENT", u"COMMENT_INTL");
    const QString notes = text(r, u"NOTES", u"NOTES_INTL");
    // Both texts are kept only when both are filled and differ, COMMENT first and NOTES on the
    // next line; the same text in both is not doubled.
    c.qso.bemerkung = comment.isEmpty() || notes.isEmpty() || comment == notes
                          ? (comment.isEmpty() ? notes : comment)
                          : comment + QStringLiteral("\r\n") + notes;
    // A mode Kalvo does not have stays FM, and the remark keeps what the
    // file said, so that nothing is lost.
    const QString mode = r.value(u"MODE").trimmed();
    if (mode.isEmpty()) {
        out.notes << MissingModeNote();
    } else if (!modeOf(mode, r.value(u"SUBMODE"), mhz, c.qso.mode)) {
        const QString submode = r.value(u"SUBMODE").trimmed();
        // With MODE "DATA" and SUBMODE "FT8" the remark and the note say "DATA/FT8".
        const QString said = submode.isEmpty() ? mode : mode + QLatin1Char('/') + submode;
        out.notes << UnknownModeNote(said);
        c.qso.bemerkung = WithModeRemark(c.qso.bemerkung, said);
    }
    const QString qsl = r.value(u"QSL_RCVD").trimmed().toUpper();
    // V, "verified" in ADIF, implies that the card was received.
    c.qso.qsl = qsl == QLatin1String("Y") || qsl == QLatin1String("V");

    StationValues& t = c.transmitter;
    t = StationValues();
    t.Station = r.value(u"CALL").trimmed();
    t.Operator = text(r, u"NAME", u"NAME_INTL");
    t.QTH = text(r, u"QTH", u"QTH_INTL");
    t.Land = CountryFromAdif(text(r, u"COUNTRY", u"COUNTRY_INTL"));
    t.Position = r.value(u"GRIDSQUARE");
    t.RST = r.value(u"RST_RCVD");
    t.Funkgeraet = text(r, u"RIG", u"RIG_INTL");
    t.Power = r.value(u"RX_PWR");
    t.Adresse = text(r, u"ADDRESS", u"ADDRESS_INTL");

    StationValues& o = c.receiver;
    o = StationValues();
    o.Station = r.value(u"STATION_CALLSIGN").trimmed();
    // The operator's call stands in for the station's when the file does not name the station.
    if (o.Station.isEmpty())
        o.Station = r.value(u"OPERATOR").trimmed();
    o.Operator = text(r, u"MY_NAME", u"MY_NAME_INTL");
    o.QTH = text(r, u"MY_CITY", u"MY_CITY_INTL");
    o.Land = CountryFromAdif(text(r, u"MY_COUNTRY", u"MY_COUNTRY_INTL"));
    o.Position = r.value(u"MY_GRIDSQUARE");
    o.RST = r.value(u"RST_SENT");
    o.Funkgeraet = text(r, u"MY_RIG", u"MY_RIG_INTL");
    o.Antenne = text(r, u"MY_ANTENNA", u"MY_ANTENNA_INTL");
    o.Power = r.value(u"TX_PWR");
}

void addIf(AdifRecord& r, const QString& name, const QString& value)
{
    if (!value.isEmpty())
        r.add(name, value);
}

// A value for a one-line ADIF field: tabs, line breaks and other control
// characters become blanks (the exact text travels in the application field).
QString oneLine(const QString& value)
{
    // Each control character becomes one blank, so the length stays the same and a CR LF turns
    // into two blanks.
    QString out = value;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return out;
}

// A value for a multi-line ADIF field: every line break CR LF, other control
// characters blanks.
QString multiLine(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is taken as one break by skipping the LF; without this it would become two. A
            // lone CR or LF also becomes CR LF.
            if (c == QLatin1Char('\r') && i + 1 < value.size() && value[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\r\n");
        } else {
            out += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(QLatin1Char(' ')) : c;
        }
    }
    return out;
}

void addLine(AdifRecord& r, const QString& name, const QString& value)
{
    addIf(r, name, oneLine(value));
}

// GRIDSQUARE holds Maidenhead locators only.
void addLocator(AdifRecord& r, const QString& name, const QString& position)
{
    // The point itself is not used, only whether the text is a locator. Any other position is left
    // out here, and the writer's check then saves it in the POSITION application field.
    GeoPoint centre;
    if (LocatorToPoint(position, centre))
        r.add(name, position.trimmed());
}

// The moment of a local date and time. A time in the gap of the spring
// clock change does not exist; the first that does after it is taken.
QDateTime localMoment(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    QDateTime local(date, time, zone);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    // UTC serves as a plain calendar without gaps for counting on. With a gap from 02:00 to 03:00,
    // 02:30 is moved minute by minute until 03:00 is valid.
    const QDateTime start = QDateTime(date, time, QTimeZone::utc());
    for (int minutes = 1; minutes <= 24 * 60; ++minutes) {
        const QDateTime later = start.addSecs(qint64(minutes) * 60);
        QDateTime moment(later.date(), later.time(), zone);
        if (moment.isValid())
            return moment;
    }
    // After a day without a valid moment the invalid one is returned, so the search always ends.
    return local;
}
} // namespace

QString FrequencyText(const QString& mhz)
{
    double value = 0;
    // Text that is no number, zero and negative values give an empty text, which the callers treat
    // as no frequency.
    if (!adifNumber(mhz, &value) || value <= 0)
        return {};
    QString s = QString::number(value, 'f', 6);
    // Drops trailing zeros but keeps three decimals: the limit of 4 counts the point and three
    // digits. "27.000000" becomes "27.000", and "27.125500" becomes "27.1255".
    while (s.endsWith(QLatin1Char('0')) && s.size() - s.indexOf(QLatin1Char('.')) > 4)
        s.chop(1);
    return s;
}

QString UnknownModeNote(const QString& mode)
{
    // The single arg() fills both places. The text promises a line in the remark, so whoever uses
    // this note must also call WithModeRemark().
    return QStringLiteral("Betriebsart „%1“ unbekannt: als FM übernommen, „%1“ steht in der Bemerkung").arg(mode);
}

QString MissingModeNote()
{
    return QStringLiteral("Betriebsart fehlt: als FM übernommen");
}

QString Windows1252Note()
{
    return QStringLiteral("Text als Windows-1252 gelesen");
}

QString WithModeRemark(const QString& remark, const QString& mode)
{
    // The remark that was there stays in front and the mode goes on a line of its own.
    const QString line = QStringLiteral("Betriebsart: ") + mode;
    return remark.isEmpty() ? line : remark + QStringLiteral("\r\n") + line;
}

QString AdifFaultText(int recordNumber, const QString& reason)
{
    // The reason is put in last, so a percent sign followed by a digit in it is not taken for a
    // place to fill.
    return QStringLiteral("Datensatz %1: %2").arg(recordNumber).arg(reason);
}

AdifContact ContactFromAdif(const AdifRecord& record, const AdifTimes& times)
{
    AdifContact out;
    readStandard(record, times, out);
    out.contact.qso.card = QslFromAdif(record);
    // The pointers lead into the constant table, which lives as long as the program.
    static const QHash<QString, const Column*> byName = [] {
        QHash<QString, const Column*> h;
        for (const Column& c : kColumns)
            h.insert(appName(c.app), &c);
        return h;
    }();
    // Runs after readStandard, so application fields win wherever they stand in the record, and an
    // empty one clears its column. If a name occurs twice the last one counts, whereas find()
    // takes the first for ADIF fields.
    for (const AdifField& f : record.fields) {
        if (f.name.startsWith(QLatin1String("APP_KALVO_"))) {
            if (const Column* c = byName.value(f.name))
                c->set(out.contact, f.value);
        }
    }
    // A Kalvo file may carry the date and time in its own fields alone.
    if (out.fault.startsWith(QLatin1String("Das Datum fehlt")) && record.has(appName("DATE")) &&
        out.contact.qso.datum.isValid())
        out.fault.clear();
    // Reached when QSO_DATE was good but an application DATE that is empty or unreadable replaced
    // it.
    if (out.fault.isEmpty() && !out.contact.qso.datum.isValid())
        out.fault = QStringLiteral("Das Datum fehlt (QSO_DATE).");
    // A record reports one fault, and one about the date or time comes before a missing call.
    if (out.fault.isEmpty() && out.contact.transmitter.Station.trimmed().isEmpty())
        out.fault = QStringLiteral("Das Rufzeichen fehlt (CALL).");
    const QSet<QString>& taken = takenNames();
    QSet<QString> named;
    bool windows1252 = false;
    for (const AdifField& f : record.fields) {
        const bool isTaken = taken.contains(f.name) || IsAdifQslField(f.name);
        // Only fields that are taken count, so a stray byte in a field Kalvo ignores raises no
        // note.
        windows1252 = windows1252 || (f.windows1252 && isTaken);
        // Blank fields are not worth reporting, and a name that occurs several times is listed
        // once.
        if (!isTaken && !f.value.trimmed().isEmpty() && !named.contains(f.name)) {
            named.insert(f.name);
            out.notTaken << f.name;
        }
    }
    if (windows1252)
        out.notes << Windows1252Note();
    // One filled field is enough to say that the record describes the own station.
    for (const char* n : kOwnStation)
        out.ownStation = out.ownStation || !record.value(QString(QLatin1String(n))).trimmed().isEmpty();
    return out;
}

AdifRecord ContactToAdif(const ContactValues& contact, const AdifTimes& times)
{
    const QSOValues& q = contact.qso;
    AdifRecord r;
    r.fields.reserve(48);
    QDateTime on;
    if (int offset = 0; times.utc && q.zeit.isValid() && constantOffset(times.zone, q.datum, offset)) {
        // The reverse of the reader's step: 01:30 on 2 July with an offset of 7200 s is written as
        // 23:30 on 1 July.
        on = QDateTime(q.datum, q.zeit, Qt::UTC).addSecs(-offset);
    } else {
        // Taken for files in local time, for days near a clock change and for a contact without a
        // valid time.
        const QDateTime local = localMoment(q.datum, q.zeit, times.zone);
        on = times.utc ? local.toUTC() : local;
    }
    // The date comes from the converted moment and not from the contact, since the conversion can
    // cross midnight.
    r.add(QStringLiteral("QSO_DATE"), adifDate(on.date()));
    r.add(QStringLiteral("TIME_ON"), adifClock(on.time()));
    // A duration that is no whole number gives no end time; the DURATION application field then
    // carries its text.
    if (const int minutes = wholeMinutes(q.dauer); minutes >= 0) {
        const QDateTime off = on.addSecs(qint64(minutes) * 60);
        r.add(QStringLiteral("QSO_DATE_OFF"), adifDate(off.date()));
        r.add(QStringLiteral("TIME_OFF"), adifClock(off.time()));
    }
    addLine(r, QStringLiteral("CALL"), contact.transmitter.Station);
    QString freq = FrequencyText(q.frequenz);
    if (freq.isEmpty()) {
        bool ok = false;
        // Text that is no number reaches the lookup as 0. When a channel supplies the frequency,
        // the reader would see one the contact does not have, so the check at the end adds an
        // empty APP_KALVO_FREQ.
        freq = ChannelToFrequency(q.kanal.trimmed().toInt(&ok));
    }
    addIf(r, QStringLiteral("FREQ"), freq);
    // ADIF treats the side bands as submodes of SSB; modeOf() puts the pair together again.
    if (q.mode == Mode::USB || q.mode == Mode::LSB) {
        r.add(QStringLiteral("MODE"), QStringLiteral("SSB"));
        r.add(QStringLiteral("SUBMODE"), ItemText(kModeNames, ToIndex(q.mode)));
    } else {
        r.add(QStringLiteral("MODE"), ItemText(kModeNames, ToIndex(q.mode)));
    }
    const StationValues& t = contact.transmitter;
    const StationValues& o = contact.receiver;
    addLine(r, QStringLiteral("RST_RCVD"), t.RST);
    addLine(r, QStringLiteral("RST_SENT"), o.RST);
    addLine(r, QStringLiteral("NAME"), t.Operator);
    addLine(r, QStringLiteral("QTH"), t.QTH);
    addLine(r, QStringLiteral("COUNTRY"), CountryToAdif(t.Land));
    addLocator(r, QStringLiteral("GRIDSQUARE"), t.Position);
    // COMMENT is one line; a remark of more lines, or with a tab, goes whole
    // into NOTES.
    const bool lines = std::any_of(q.bemerkung.begin(), q.bemerkung.end(), [](QChar c) { return c.unicode() < 0x20; });
    // Only one of the two fields is written, because readStandard would join two different texts
    // into one remark.
    if (lines)
        addIf(r, QStringLiteral("NOTES"), multiLine(q.bemerkung));
    else
        addIf(r, QStringLiteral("COMMENT"), q.bemerkung);
    r.add(QStringLiteral("QSL_RCVD"), q.qsl ? QStringLiteral("Y") : QStringLiteral("N"));
    QslToAdif(q.card, r);
    addIf(r, QStringLiteral("RIG"), multiLine(t.Funkgeraet));
    // ADIF wants a number here. A power such as "4 W" is left out and travels in the RX_PWR
    // application field instead.
    if (adifNumber(t.Power))
        r.add(QStringLiteral("RX_PWR"), t.Power.trimmed());
    addIf(r, QStringLiteral("ADDRESS"), multiLine(t.Adresse));
    addLine(r, QStringLiteral("STATION_CALLSIGN"), o.Station);
    addLine(r, QStringLiteral("MY_NAME"), o.Operator);
    addLine(r, QStringLiteral("MY_CITY"), o.QTH);
    addLine(r, QStringLiteral("MY_COUNTRY"), CountryToAdif(o.Land));
    addLocator(r, QStringLiteral("MY_GRIDSQUARE"), o.Position);
    addLine(r, QStringLiteral("MY_RIG"), o.Funkgeraet);
    addLine(r, QStringLiteral("MY_ANTENNA"), o.Antenne);
    if (adifNumber(o.Power))
        r.add(QStringLiteral("TX_PWR"), o.Power.trimmed());

    // What a reader makes of the ADIF fields; where that differs from the
    // contact, the application field carries the value as it is.
    AdifContact back;
    // Must come after all ADIF fields and before the first application field, with the same
    // `times`, so that it sees what a reader without Kalvo's fields would see. Faults and notes of
    // this pass are ignored.
    readStandard(r, times, back);
    for (const Column& c : kColumns) {
        const QString value = c.get(contact);
        // For columns with an ADIF field any difference counts, also against an empty value. A
        // stored frequency "27.2050" reads back as "27.205", so it is written again exactly as it
        // stands.
        if (c.own ? !value.isEmpty() : value != c.get(back.contact))
            r.add(appName(c.app), value);
    }
    return r;
}
