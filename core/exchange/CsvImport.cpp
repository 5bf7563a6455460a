/*
 * Turns the bytes of a CSV file into contacts in stages: decode makes text, split makes records,
 * detect finds the header, the mapping and the data rows, and contact reads one row on request.
 * setData guesses encoding and separator and runs all stages; setEncoding and setSeparator start
 * again at theirs and end in detect, which replaces the mapping, so setMapping belongs after them.
 * A table with the overview's title row has fixed columns with two values in a cell, any other
 * goes by its captions. A bad row becomes a fault in its contact and does not stop the others.
 */
#include "CsvImport.h"

#include "Adif.h"
#include "Channels.h"
#include "Countries.h"
#include "EngineText.h"
#include "Ids.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace {
// A caption as compared: small letters and digits only, umlauts spelt out.
QString captionKey(const QString& caption)
{
    QString key;
    for (const QChar c : caption.toLower()) {
        switch (c.unicode()) {
        case u'ä':
            key += QLatin1String("ae");
            break;
        case u'ö':
            key += QLatin1String("oe");
            break;
        case u'ü':
            key += QLatin1String("ue");
            break;
        case u'ß':
            key += QLatin1String("ss");
            break;
        // Blanks, hyphens, brackets and other letters are dropped, so "QSO-Date" and "qso date"
        // both become "qsodate".
        default:
            if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
                key += c;
        }
    }
    return key;
}

struct Caption {
    CsvColumn column;
    const char* keys; // blank-separated, as captionKey gives them
};
// The captions of the community's spreadsheet templates and of English logs.
const Caption kCaptions[] = {
    {CsvColumn::Datum, "datum date qsodate tag"},
    {CsvColumn::Zeit, "uhrzeit zeit utc time timeon ortszeit lokalzeit beginn start mez mesz"},
    {CsvColumn::Dauer, "dauer duration minuten min"},
    {CsvColumn::Kanal, "kanal ch channel kan"},
    {CsvColumn::Frequenz, "frequenz qrg freq frequency mhz"},
    {CsvColumn::Mode, "mode betriebsart modulation mod"},
    {CsvColumn::DX, "dx"},
    {CsvColumn::QSL, "qsl qslrcvd qslerhalten qslkarte karte"},
    {CsvColumn::Flagge, "flagge flag"},
    {CsvColumn::Bemerkung, "bemerkung bemerkungen notiz notizen kommentar comment comments remark remarks notes info"},
    {CsvColumn::Station, "rufzeichen call callsign station gegenstation rufname"},
    {CsvColumn::Operator, "name operator op vorname"},
    {CsvColumn::QTH, "qth ort standort location"},
    {CsvColumn::Land, "land country"},
    {CsvColumn::Position, "locator loc qthlocator grid gridsquare position"},
    {CsvColumn::RST, "rapport rst rs rstrcvd rstrx rsrx rstempfangen rsterhalten empfangen rcvd"},
    {CsvColumn::RSTSent, "rstsent rsttx rstx rstgesendet rstgegeben gesendet gegeben sent"},
    {CsvColumn::Funkgeraet, "funkgeraet geraet rig transceiver"},
    {CsvColumn::Mikrofon, "mikrofon mikro mic microphone"},
    {CsvColumn::Antenne, "antenne antenna ant"},
    {CsvColumn::Power, "power leistung watt pwr"},
    {CsvColumn::Adresse, "adresse address anschrift"},
};

// Case and outer blanks do not matter. All other texts, the empty one included, mean no.
bool isTrue(const QString& text)
{
    static const QStringList yes{"x", "ja", "j", "yes", "y", "1", "true", "wahr"};
    return yes.contains(text.trimmed().toLower());
}

// The overview file's title cells, the report column in both of its forms.
bool isOverviewTitle(const QStringList& r)
{
    auto cell = [&r](int i) {
        QString s = r.value(i);
        // Affects the comparison alone: the line break inside a title cell may be stored as CR LF
        // or as LF.
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return s;
    };
    // All ten titles must match exactly; with a single one renamed the table is read by its
    // captions instead. Further columns to the right are allowed.
    return r.size() >= 10 && cell(0) == QLatin1String("Nr") && cell(1) == QLatin1String("Datum\nZeit") &&
           cell(2) == QLatin1String("Kanal\nFrequenz") && cell(3) == QLatin1String("Mode\nDauer") &&
           cell(4) == QLatin1String("Station\nOperator") && cell(5) == QLatin1String("QTH\nLand") &&
           (cell(6) == QLatin1String("R/S/T (RX)\nR/S/T (TX)") || cell(6) == QLatin1String("R/S (RX)\nR/S (TX)")) &&
           cell(7) == QLatin1String("DX\nQSL") && cell(8) == QLatin1String("Flagge") &&
           cell(9) == QLatin1String("Bemerkung");
}

// A value as the overview wrote it: a value that a spreadsheet would take
// for a formula got a leading apostrophe, which goes again. (A value that
// itself began with an apostrophe before such a character cannot be told
// apart; such values are far rarer than "-" or "+49 ...".)
QString unguarded(const QString& value)
{
    if (value.startsWith(QLatin1Char('\'')) && LooksLikeFormula(value.mid(1)))
        return value.mid(1);
    return value;
}

// The two values of an overview cell, split at its first line break.
std::pair<QString, QString> twoValues(const QString& cell)
{
    const qsizetype cr = cell.indexOf(QLatin1String("\r\n"));
    const qsizetype lf = cell.indexOf(QLatin1Char('\n'));
    // An LF preceded by its CR gives cr just below lf. In "a", LF, "b", CR LF, "c" the LF comes
    // first, cr is greater, and the split happens at the LF. Later breaks stay in the second
    // value.
    if (cr >= 0 && cr <= lf)
        return {unguarded(cell.left(cr)), unguarded(cell.mid(cr + 2))};
    if (lf >= 0)
        return {unguarded(cell.left(lf)), unguarded(cell.mid(lf + 1))};
    return {unguarded(cell), QString()};
}

// A channel cell: the number, also from "CH 19" or "K19".
QString channelText(const QString& text)
{
    QString t = text.trimmed();
    bool ok = false;
    t.toInt(&ok);
    // A plain number is returned as typed, apart from outer blanks.
    if (ok || t.isEmpty())
        return t;
    // Letters, dots and blanks may stand before one or two final digits: "CH 19" gives "19". "CH
    // 123" does not fit and is returned unchanged, so the user's text is not lost.
    static const QRegularExpression number(QStringLiteral("^[A-Za-z. ]*(\\d{1,2})$"));
    const QRegularExpressionMatch m = number.match(t);
    return m.hasMatch() ? m.captured(1) : t;
}

// Empty text gives the default mode and counts as known, so no note arises from it. Any other text
// not in the list gives the default mode with known set to false.
Mode modeOfText(const QString& text, bool* known)
{
    const QString m = text.trimmed().toUpper();
    *known = true;
    // SSB does not name a sideband; it is settled as USB before the list is searched.
    if (m == QLatin1String("SSB"))
        return Mode::USB;
    const int index = int(ModeList().indexOf(m));
    if (index >= 0)
        return ModeFromIndex(index);
    *known = m.isEmpty();
    return DefaultMode;
}
} // namespace

CsvColumn CsvColumnOfCaption(const QString& caption)
{
    // Built once on first use. The whole key has to match: "RST (TX)" becomes "rsttx" and is
    // found, while "Rufzeichen 2" becomes "rufzeichen2" and gives None.
    static const QHash<QString, CsvColumn> byKey = [] {
        QHash<QString, CsvColumn> h;
        for (const Caption& c : kCaptions) {
            // insert replaces an existing entry, so a word may stand under one column only; listed
            // twice, it would go to the later one.
            for (const QString& k : QString::fromLatin1(c.keys).split(QLatin1Char(' ')))
                h.insert(k, c.column);
        }
        return h;
    }();
    return byKey.value(captionKey(caption), CsvColumn::None);
}

QDate ParseCsvDate(const QString& text)
{
    // Just the part before the first blank is a date; a time after it is left to timeInDate.
    const QString t = text.trimmed().section(QLatin1Char(' '), 0, 0);
    static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression slash(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression serial(QStringLiteral("^(\\d{1,6})([.,]\\d+)?$"));
    QRegularExpressionMatch m;
    // Both forms are read as day, month, year, so 03/04/2024 is 3 April. The form with slashes
    // needs a four-digit year. A day that does not exist, such as 31.02.2024, gives an invalid
    // QDate, which rowFault reports.
    if ((m = german.match(t)).hasMatch() || (m = slash.match(t)).hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year = FullYear(year);
        return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
    if ((m = iso.match(t)).hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if ((m = serial.match(t)).hasMatch()) {
        const int days = m.captured(1).toInt();
        // A spreadsheet's dates of this and the last centuries.
        if (days >= 1 && days <= 2958465)
            return QDate(1899, 12, 30).addDays(days);
    }
    return {};
}

QTime ParseCsvTime(const QString& text)
{
    QString t = text.trimmed();
    // "05.03.2024 14:07" holds the time after the date.
    if (t.contains(QLatin1Char(' ')))
        t = t.section(QLatin1Char(' '), -1);
    static const QRegularExpression colon(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    // The last two digits are the minutes: "907" is 9:07 and "1407" is 14:07. One or two digits
    // alone do not match and make the time invalid.
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,2})(\\d{2})$"));
    static const QRegularExpression fraction(QStringLiteral("^0?[.,](\\d+)$"));
    QRegularExpressionMatch m;
    // Without seconds the third group is empty and toInt gives 0. Values out of range, such as
    // 24:00, produce an invalid time.
    if ((m = colon.match(t)).hasMatch() || (m = digits.match(t)).hasMatch())
        return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if ((m = fraction.match(t)).hasMatch()) {
        const double day = QStringLiteral("0.%1").arg(m.captured(1)).toDouble();
        // A fraction of a day, rounded to the nearest second: 0.588194 is 50819.96 seconds and
        // becomes 14:07:00, where cutting off would give 14:06:59. A fraction that rounds up to
        // 86400 wraps to midnight.
        return QTime(0, 0).addSecs(int(std::lround(day * 86400) % 86400));
    }
    return {};
}

// Counts the candidates outside quotes in the first 20 lines and takes the most frequent one.
QChar DetectCsvSeparator(const QString& text)
{
    const QChar candidates[] = {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')};
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    int lines = 0;
    for (qsizetype i = 0; i < text.size() && lines < 20; ++i) {
        const QChar c = text[i];
        // A doubled quote switches the state twice and so needs no special case.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\n'))
            ++lines;
        else if (!quoted) {
            for (int k = 0; k < 3; ++k)
                counts[k] += c == candidates[k] ? 1 : 0;
        }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        // Strictly greater, so a tie goes to the earlier candidate. In "19;27,185" semicolon and
        // comma both occur once and the semicolon wins; it is also the answer when none occurs.
        if (counts[k] > counts[best])
            best = k;
    }
    return candidates[best];
}

namespace {
// A quote doubled inside a quoted field.
bool doubledQuote(const QString& text, qsizetype i)
{
    return text[i] == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"');
}

// A line ends at i: LF, or a CR without LF after it (a CR LF ends at its LF).
bool lineEndsAt(const QString& text, qsizetype i)
{
    return text[i] == QLatin1Char('\n') ||
           (text[i] == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n')));
}

// The end of the line that `from` stands on: its LF, CR or the text's end.
qsizetype endOfLine(const QString& text, qsizetype from)
{
    qsizetype j = from;
    while (j < text.size() && !lineEndsAt(text, j))
        ++j;
    return j;
}
} // namespace

// Splits the text in one pass, character by character, with quoted telling whether separators and
// line ends are plain content. lines receives the starting line of each record, in step with the
// result; unclosed maps a record's index to the line of a quote that was not closed.
QList<QStringList> SplitCsv(const QString& text, QChar separator, QList<int>* lines, QHash<int, int>* unclosed)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool any = false; // the record has begun
    int line = 1;
    int start = 1;
    qsizetype quoteAt = 0; // where the open quote stands
    int quoteLine = 0;
    int quotedLines = 0;
    const qsizetype size = text.size();
    auto endRecord = [&] {
        record << field;
        field.clear();
        records << record;
        record.clear();
        // The first line of the record, which differs from the current one when a quoted field
        // spans several lines.
        if (lines)
            *lines << start;
        any = false;
    };
    // The record ends before the open quote's field; the next one begins
    // on the line after the quote's. Returns where the loop goes on.
    auto unclosedQuote = [&]() -> qsizetype {
        // What the open quote had swallowed is thrown away. endRecord adds the field as empty, so
        // the cells before it keep their places, and the record's index is known after that.
        field.clear();
        endRecord();
        if (unclosed)
            unclosed->insert(int(records.size() - 1), quoteLine);
        quoted = false;
        line = quoteLine + 1;
        // The text after the quote's line is read again as ordinary records. The position returned
        // is past the quote, so the loop moves forward even after such a return.
        return endOfLine(text, quoteAt); // passed by the loop's step
    };
    // No end condition stands here, because a quote still open at the end of the text sends the
    // loop back to an earlier line.
    for (qsizetype i = 0;; ++i) {
        if (i >= size) {
            if (!quoted)
                break;
            i = unclosedQuote();
            continue;
        }
        const QChar c = text[i];
        if (!any) {
            start = line;
            any = true;
        }
        if (quoted) {
            if (doubledQuote(text, i)) {
                // One quote is kept and the other skipped: "a""b" in quotes gives a"b.
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                // A CR LF is counted once, at its LF.
                if (lineEndsAt(text, i)) {
                    ++line;
                    ++quotedLines;
                }
                field += c;
                // Without these limits one stray quote would swallow the rest of the file. The
                // price is that a properly closed field beyond them is treated as unclosed as
                // well.
                if (quotedLines > CsvQuotedLines || i - quoteAt > CsvQuotedChars)
                    i = unclosedQuote();
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            // A quote opens a field when just blanks stand before it, and those are dropped.
            // Inside a text, as in 5" Antenne, it is an ordinary character.
            field.clear();
            quoted = true;
            quoteAt = i;
            quoteLine = line;
            quotedLines = 0;
        } else if (c == separator) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            // An empty line yields a record with one empty field. It stays in the list, so indexes
            // and line numbers agree, and detect leaves it out of the rows.
            endRecord();
        } else {
            field += c;
        }
    }
    // Takes in a last line without a line end. After a final line end no record has begun, so no
    // empty one is added.
    if (any)
        endRecord();
    return records;
}

Result CsvImport::open(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Result::Fail(
            WithReason(QStringLiteral("Die Datei %1 konnte nicht gelesen werden.").arg(QuotedFileName(fileName)),
                       file.errorString()));
    setData(file.readAll());
    return Result::Ok();
}

void CsvImport::setData(const QByteArray& bytes)
{
    // The raw bytes are kept so that setEncoding can decode them anew without reading the file
    // again.
    FBytes = bytes;
    // Pure ASCII also passes as UTF-8, and reads the same either way. A single byte FC, the "ü" of
    // Windows-1252, is not valid UTF-8 and leads to the other encoding.
    FEncoding = IsValidUtf8(bytes) ? CsvEncoding::Utf8 : CsvEncoding::Windows1252;
    decode();
    // The separator is guessed on the decoded text, so decode has to run before it. A later
    // setEncoding keeps the separator.
    FSeparator = DetectCsvSeparator(FText);
    split();
}

void CsvImport::setEncoding(CsvEncoding encoding)
{
    FEncoding = encoding;
    decode();
    split();
}

void CsvImport::setSeparator(QChar separator)
{
    FSeparator = separator;
    split();
}

void CsvImport::decode()
{
    const bool bom = FBytes.startsWith("\xEF\xBB\xBF") && FEncoding == CsvEncoding::Utf8;
    const QByteArrayView bytes = QByteArrayView(FBytes).sliced(bom ? 3 : 0);
    FText = FEncoding == CsvEncoding::Utf8 ? QString::fromUtf8(bytes) : FromWindows1252(bytes);
}

void CsvImport::split()
{
    // SplitCsv appends to the list and adds to the map, so both must be emptied first or the line
    // numbers would no longer match the records.
    FLines.clear();
    FUnclosed.clear();
    FRecords = SplitCsv(FText, FSeparator, &FLines, &FUnclosed);
    detect();
}

// Rebuilds everything derived from FRecords. FHeader stays at -1 when no header is found, and the
// rows then begin with record 0.
void CsvImport::detect()
{
    FHeader = -1;
    FOverview = false;
    FColumns = 0;
    FMapping.clear();
    FRows.clear();
    for (const QStringList& r : std::as_const(FRecords))
        FColumns = qMax(FColumns, int(r.size()));
    FColumns = qMin(FColumns, CsvMappedColumns);
    if (!FRecords.isEmpty() && isOverviewTitle(FRecords.first())) {
        FOverview = true;
        FHeader = 0;
    } else {
        // Templates put title lines above the header: the first of the
        // first ten lines that names two known columns is the header.
        for (int i = 0; i < FRecords.size() && i < 10 && FHeader < 0; ++i) {
            int known = 0;
            for (const QString& caption : FRecords[i])
                known += CsvColumnOfCaption(caption) != CsvColumn::None ? 1 : 0;
            // One known word is not enough, since a title line may well contain a word like "Info"
            // in a cell.
            if (known >= 2)
                FHeader = i;
        }
        for (int c = 0; c < FColumns; ++c) {
            // Without a header all columns stay None until setMapping assigns them.
            const CsvColumn column = FHeader >= 0 ? CsvColumnOfCaption(FRecords[FHeader].value(c)) : CsvColumn::None;
            // A column is taken once; a second "Name" column stays out.
            FMapping << (FMapping.contains(column) ? CsvColumn::None : column);
        }
    }
    for (int i = FHeader + 1; i < FRecords.size(); ++i) {
        const QStringList& r = FRecords[i];
        // Rows hold indexes into FRecords. Blank records are left out, but one with an unclosed
        // quote is kept even if its cells are empty, so that contact can report it.
        if (FUnclosed.contains(i) ||
            std::any_of(r.begin(), r.end(), [](const QString& f) { return !f.trimmed().isEmpty(); }))
            FRows << i;
    }
}

QStringList CsvImport::header() const
{
    return FHeader >= 0 ? FRecords[FHeader] : QStringList();
}

void CsvImport::setMapping(const QList<CsvColumn>& mapping)
{
    // The overview has fixed columns, so a mapping is ignored for it.
    if (!FOverview)
        FMapping = mapping;
}

namespace {
// Names the first fault found, in the order date, time, call; an empty result means the row can be
// imported. A missing time does not show up here, because both callers put midnight in its place.
QString rowFault(const QString& dateText, const QDate& date, const QString& timeText, const QTime& time,
                 const QString& call)
{
    if (dateText.trimmed().isEmpty())
        return QStringLiteral("Das Datum fehlt.");
    if (!date.isValid())
        return QStringLiteral("Das Datum „%1“ gibt es nicht.").arg(dateText.trimmed());
    if (!time.isValid())
        return QStringLiteral("Die Uhrzeit „%1“ ist ungültig.").arg(timeText.trimmed());
    if (call.trimmed().isEmpty())
        return QStringLiteral("Das Rufzeichen fehlt.");
    return {};
}
} // namespace

CsvContact CsvImport::overviewContact(const QStringList& f) const
{
    CsvContact out;
    ContactValues& c = out.contact;
    // Cell 0, the running number, is not read. Cells missing at the end of a short row come out
    // empty.
    const auto [datum, zeit] = twoValues(f.value(1));
    const auto [kanal, frequenz] = twoValues(f.value(2));
    const auto [mode, dauer] = twoValues(f.value(3));
    const auto [station, op] = twoValues(f.value(4));
    const auto [qth, land] = twoValues(f.value(5));
    const auto [rx, tx] = twoValues(f.value(6));
    const auto [dx, qsl] = twoValues(f.value(7));
    // Date and time are taken as they stand; unlike other tables, the overview is not converted
    // between time zones.
    c.qso.datum = QDate::fromString(datum, QStringLiteral("dd.MM.yyyy"));
    c.qso.zeit = zeit.isEmpty() ? QTime(0, 0) : QTime::fromString(zeit, QStringLiteral("HH:mm"));
    c.qso.kanal = kanal;
    c.qso.frequenz = frequenz;
    bool known = false;
    c.qso.mode = modeOfText(mode, &known);
    c.qso.dauer = dauer;
    c.qso.dx = dx == QLatin1String("X");
    c.qso.qsl = qsl == QLatin1String("X");
    c.qso.bemerkung = unguarded(f.value(9));
    c.transmitter.Station = station;
    c.transmitter.Operator = op;
    c.transmitter.QTH = qth;
    c.transmitter.Land = land;
    c.transmitter.RST = rx;
    // The second value is the report that was sent, which belongs to the receiver's side.
    c.receiver.RST = tx;
    out.fault = rowFault(datum, c.qso.datum, zeit, c.qso.zeit, station);
    return out;
}

namespace {
// What a row's cells give beside the contact's values.
struct RowTexts {
    // Kept as text until the whole row is read, because the time may have to be taken out of the
    // date's cell.
    QString date, time, unknownMode;
};

// The counter station's value a column goes to, or null.
QString* stationValue(CsvColumn column, ContactValues& c)
{
    StationValues& t = c.transmitter;
    switch (column) {
    case CsvColumn::Station:
        return &t.Station;
    case CsvColumn::Operator:
        return &t.Operator;
    case CsvColumn::QTH:
        return &t.QTH;
    case CsvColumn::Position:
        return &t.Position;
    case CsvColumn::RST:
        return &t.RST;
    case CsvColumn::RSTSent:
        // The one case that leads to the receiver; the others belong to the transmitter.
        return &c.receiver.RST;
    case CsvColumn::Funkgeraet:
        return &t.Funkgeraet;
    case CsvColumn::Mikrofon:
        return &t.Mikrofon;
    case CsvColumn::Antenne:
        return &t.Antenne;
    case CsvColumn::Power:
        return &t.Power;
    default:
        // Null sends takeCell on to its own switch, which also handles the country and the
        // address: the one is converted, the other stored untrimmed.
        return nullptr;
    }
}

// One cell into the contact as its column's mapping says: `v` as it stands,
// `t` trimmed.
void takeCell(CsvColumn column, const QString& v, const QString& t, ContactValues& c, RowTexts& row)
{
    if (QString* station = stationValue(column, c)) {
        *station = t;
        return;
    }
    switch (column) {
    case CsvColumn::Datum:
        row.date = v;
        break;
    case CsvColumn::Zeit:
        row.time = v;
        break;
    case CsvColumn::Dauer:
        c.qso.dauer = t;
        break;
    case CsvColumn::Kanal:
        c.qso.kanal = channelText(t);
        break;
    case CsvColumn::Frequenz:
        c.qso.frequenz = FrequencyText(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
        // A text that gives no frequency stays in the contact as typed.
        if (c.qso.frequenz.isEmpty())
            c.qso.frequenz = t;
        break;
    case CsvColumn::Mode: {
        bool known = false;
        c.qso.mode = modeOfText(t, &known);
        if (!known)
            row.unknownMode = t;
        break;
    }
    case CsvColumn::DX:
        c.qso.dx = isTrue(t);
        break;
    case CsvColumn::QSL:
        c.qso.qsl = isTrue(t);
        break;
    case CsvColumn::Flagge: {
        const int flag = t.toInt();
        // Texts that are no number become 0 through toInt, and values outside 0 to 61 are set to 0
        // as well.
        c.qso.flagge = flag >= 0 && flag <= 61 ? flag : 0;
        break;
    }
    case CsvColumn::Bemerkung:
        // Several columns may be mapped to the remark; their texts are joined line by line in
        // column order. For other targets the last column wins.
        if (!c.qso.bemerkung.isEmpty() && !v.isEmpty())
            c.qso.bemerkung += QStringLiteral("\r\n");
        c.qso.bemerkung += v;
        break;
    case CsvColumn::Land:
        c.transmitter.Land = CountryFromAdif(t);
        break;
    case CsvColumn::Adresse:
        c.transmitter.Adresse = v;
        break;
    default:
        break;
    }
}

// Without a time column the time may stand in the date's cell: after a
// blank, or as the fraction of a serial number.
QString timeInDate(const QString& dateText)
{
    static const QRegularExpression serialTime(QStringLiteral("^\\d+([.,]\\d+)$"));
    const QString d = dateText.trimmed();
    if (d.contains(QLatin1Char(' ')))
        return d.section(QLatin1Char(' '), -1);
    // "45356.588194" gives ".588194", which ParseCsvTime reads as 14:07. A date like 05.03.2024
    // has two dots and does not match, so it yields no time.
    if (const QRegularExpressionMatch m = serialTime.match(d); m.hasMatch())
        return m.captured(1);
    return {};
}
} // namespace

CsvContact CsvImport::contact(int i, const AdifTimes& times) const
{
    const QStringList& f = FRecords[FRows[i]];
    // Comes before both layouts, because the cells after the open quote are missing and the rest
    // must not pass as a contact.
    if (const auto quote = FUnclosed.constFind(FRows[i]); quote != FUnclosed.constEnd()) {
        CsvContact out;
        out.line = FLines[FRows[i]];
        out.fault = QStringLiteral("Das Anführungszeichen in Zeile %1 wird nicht geschlossen; die Zeile wurde nicht "
                                   "übernommen.")
                        .arg(quote.value());
        return out;
    }
    if (FOverview) {
        CsvContact out = overviewContact(f);
        out.line = FLines[FRows[i]];
        return out;
    }
    CsvContact out;
    out.line = FLines[FRows[i]];
    ContactValues& c = out.contact;
    RowTexts row;
    // Row and mapping may differ in length; cells without a mapping and mappings without a cell
    // are passed over.
    const int columns = int(qMin(FMapping.size(), f.size()));
    for (int col = 0; col < columns; ++col) {
        if (FMapping[col] != CsvColumn::None)
            takeCell(FMapping[col], f[col], f[col].trimmed(), c, row);
    }
    // The editor asks for both; each is filled from the other where the
    // channel plan knows it.
    if (c.qso.kanal.isEmpty()) {
        if (const int channel = ChannelOfFrequency(c.qso.frequenz); channel > 0)
            c.qso.kanal = QString::number(channel);
    }
    if (c.qso.frequenz.isEmpty()) {
        bool ok = false;
        c.qso.frequenz = ChannelToFrequency(c.qso.kanal.toInt(&ok));
    }
    // A mode Kalvo does not have stays FM; the remark keeps it.
    if (!row.unknownMode.isEmpty()) {
        // Done after the loop, since a remark column to the right of the mode column still adds
        // its text to the remark.
        out.notes << UnknownModeNote(row.unknownMode);
        c.qso.bemerkung = WithModeRemark(c.qso.bemerkung, row.unknownMode);
    }
    const QDate date = ParseCsvDate(row.date);
    // Applies to a missing time column and to a blank cell alike. If the date's cell has no time
    // either, midnight is taken.
    if (row.time.trimmed().isEmpty())
        row.time = timeInDate(row.date);
    const QTime time = row.time.trimmed().isEmpty() ? QTime(0, 0) : ParseCsvTime(row.time);
    out.fault = rowFault(row.date, date, row.time, time, c.transmitter.Station);
    // Set even when the call is missing, so the preview can still show when the faulty contact
    // took place.
    if (date.isValid() && time.isValid()) {
        const QDateTime moment(date, time, times.utc ? QTimeZone::utc() : times.zone);
        const QDateTime local = moment.toTimeZone(times.zone);
        // Both come from the converted moment, because the day can change too: 23:30 UTC on 5
        // March is 00:30 on 6 March one hour further east.
        c.qso.datum = local.date();
        c.qso.zeit = local.time();
    }
    return out;
}
