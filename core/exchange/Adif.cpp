#include "Adif.h"

#include "Csv.h"
#include "EngineText.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <cstring>

const char* const kAdifVersion = "3.1.4";

const AdifField* AdifRecord::find(QStringView name) const
{
    // Most names differ in length or first letter; those are skipped cheaply.
    for (const AdifField& f : fields) {
        if (f.name.size() == name.size() && !name.isEmpty() && f.name.front() == name.front() && f.name == name)
            return &f;
    }
    return nullptr;
}

QString AdifRecord::value(QStringView name) const
{
    const AdifField* f = find(name);
    return f ? f->value : QString();
}

void AdifRecord::add(const QString& name, const QString& value, QChar type)
{
    fields.append({name, value, type});
}

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool sameLetters(QByteArrayView a, const char* b)
{
    return a.size() == qsizetype(std::strlen(b)) && qstrnicmp(a.data(), b, size_t(a.size())) == 0;
}

// The fields that belong to the header wherever a file puts them.
bool isHeaderField(const QString& name)
{
    static const char* const kNames[] = {"ADIF_VER", "PROGRAMID", "PROGRAMVERSION", "CREATED_TIMESTAMP"};
    for (const char* n : kNames) {
        if (name == QLatin1String(n))
            return true;
    }
    if (!name.startsWith(QLatin1String("USERDEF")) || name.size() == 7)
        return false;
    for (qsizetype i = 7; i < name.size(); ++i) {
        if (!name[i].isDigit())
            return false;
    }
    return true;
}

// One tag "<NAME:LENGTH:TYPE>" as it stands in the file.
struct Tag {
    QByteArrayView name;
    qsizetype length = -1; // -1: no length (EOR, EOH or a word in angle brackets)
    char type = 0;
    qsizetype end = 0; // the position after ">"
    bool malformed = false;
};

constexpr qsizetype kLongestTag = 200;

// Reads the tag at `pos` (a "<"). False when the "<" starts no tag at all
// (a "<" in text between fields): no ">" before the next "<" or close by.
bool readTag(const QByteArray& data, qsizetype pos, Tag& tag)
{
    const qsizetype limit = qMin(data.size(), pos + kLongestTag);
    qsizetype close = pos + 1;
    while (close < limit && data[close] != '>' && data[close] != '<')
        ++close;
    if (close >= limit || data[close] != '>')
        return false;
    const QByteArrayView inside(data.constData() + pos + 1, close - pos - 1);
    const qsizetype colon = inside.indexOf(':');
    tag = Tag();
    tag.end = close + 1;
    tag.name = (colon < 0 ? inside : inside.first(colon)).trimmed();
    if (tag.name.isEmpty())
        return false;
    if (colon < 0)
        return true;
    QByteArrayView rest = inside.sliced(colon + 1);
    const qsizetype second = rest.indexOf(':');
    const QByteArrayView digits = (second < 0 ? rest : rest.first(second)).trimmed();
    if (second >= 0) {
        const QByteArrayView type = rest.sliced(second + 1).trimmed();
        if (!type.isEmpty())
            tag.type = type[0];
    }
    bool ok = !digits.isEmpty() && digits.size() <= 12;
    qsizetype length = 0;
    for (const char c : digits) {
        ok = ok && c >= '0' && c <= '9';
        length = length * 10 + (c - '0');
    }
    tag.malformed = !ok;
    tag.length = ok ? length : -1;
    return true;
}

} // namespace

// ---------------------------------------------------------------- reading

class AdifReader::Xml {
public:
    QXmlStreamReader xml;
    bool done = false;
};

AdifReader::AdifReader() = default;
AdifReader::~AdifReader() = default;

Result AdifReader::open(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Result::Fail(
            WithReason(QStringLiteral("Die Datei %1 konnte nicht gelesen werden.").arg(QuotedFileName(fileName)),
                       file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result::Fail(
            WithReason(QStringLiteral("Die Datei %1 konnte nicht gelesen werden.").arg(QuotedFileName(fileName)),
                       file.errorString()));
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() && isBlank(bytes[start]))
        ++start;
    const QByteArrayView begin = QByteArrayView(bytes).sliced(start, qMin<qsizetype>(5, bytes.size() - start));
    const bool xml = QFileInfo(fileName).suffix().compare(QLatin1String("adx"), Qt::CaseInsensitive) == 0 ||
                     sameLetters(begin, "<?xml") || sameLetters(begin.first(qMin<qsizetype>(4, begin.size())), "<ADX");
    setData(bytes, xml ? AdifFormat::Adx : AdifFormat::Adi);
    return Result::Ok();
}

void AdifReader::setData(const QByteArray& bytes, AdifFormat format)
{
    FData = bytes;
    FFormat = format;
    FPos = 0;
    FNumber = 0;
    FRecordSeen = false;
    FHeader.clear();
    FXml.reset();
    FWindows1252 = false;
    if (format == AdifFormat::Adx) {
        FXml = std::make_unique<Xml>();
        FXml->xml.addData(FData);
        return;
    }
    if (FData.startsWith("\xEF\xBB\xBF"))
        FPos = 3;
}

qsizetype AdifReader::position() const
{
    if (FFormat == AdifFormat::Adx && FXml)
        return qsizetype(FXml->xml.characterOffset()); // close enough for ASCII-heavy files
    return FPos;
}

AdifStep AdifReader::next(AdifRecord& record, QString& reason)
{
    record.clear();
    reason.clear();
    return FFormat == AdifFormat::Adx ? nextAdx(record, reason) : nextAdi(record, reason);
}

// Latin-1 or Windows-1252 text is almost never valid UTF-8 by chance (an
// umlaut byte is followed by a letter, never by a continuation byte), so a
// value that is valid UTF-8 is taken as such and any other as Windows-1252.
// Deciding per value keeps a file whose program let a few stray bytes into
// one field readable everywhere else.
QString AdifReader::decode(qsizetype from, qsizetype length, bool& windows1252)
{
    const QByteArrayView bytes(FData.constData() + from, length);
    windows1252 =
        FEncoding == AdifEncoding::Windows1252 || (FEncoding == AdifEncoding::PerValue && !IsValidUtf8(bytes));
    if (!windows1252)
        return QString::fromUtf8(bytes);
    // ASCII reads the same either way.
    windows1252 = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    FWindows1252 = FWindows1252 || windows1252;
    return FromWindows1252(bytes);
}

bool AdifReader::cleanEnd(qsizetype pos) const
{
    while (pos < FData.size() && isBlank(FData[pos]))
        ++pos;
    return pos >= FData.size() || FData[pos] == '<';
}

// Whether an "<EOR>" stands between `from` and `end`.
bool AdifReader::crossesEor(qsizetype from, qsizetype end) const
{
    const char* const data = FData.constData();
    for (qsizetype p = from; p < end;) {
        const void* found = std::memchr(data + p, '<', size_t(end - p));
        if (!found)
            return false;
        p = static_cast<const char*>(found) - data;
        if (p + 5 <= end && sameLetters(QByteArrayView(data + p, 5), "<EOR>"))
            return true;
        ++p;
    }
    return false;
}

// Goes on after the next "<EOR>" (or at the end).
void AdifReader::skipToEor(qsizetype from)
{
    const qsizetype size = FData.size();
    for (qsizetype p = from; p < size;) {
        const void* found = std::memchr(FData.constData() + p, '<', size_t(size - p));
        if (!found)
            break;
        p = static_cast<const char*>(found) - FData.constData();
        Tag t;
        if (readTag(FData, p, t) && t.length < 0 && !t.malformed && sameLetters(t.name, "EOR")) {
            FPos = t.end;
            return;
        }
        ++p;
    }
    FPos = size;
}

// Lengths are meant as UTF-8 bytes, which is what the standard and most
// programs count, but some programs count characters. The two readings
// differ only for a value with characters beyond ASCII, and then the wrong
// one either ends inside a character or leaves part of the value (or takes
// part of the next tag), so that something other than blanks stands before
// the next "<". Hence: the byte count when it ends on a character boundary
// and only blanks follow up to the next "<" (or the end); else the character
// count when that ends so; else the byte count when it at least ends on a
// character boundary within the file (text between fields is allowed, and
// we keep to the standard); else the character count. A value counted in
// characters whose last characters are as many blanks as it has extra bytes
// would be cut short; no program writes such values.
qsizetype AdifReader::valueEnd(qsizetype from, qsizetype length) const
{
    const qsizetype size = FData.size();
    const qsizetype byteEnd = from + length;
    if (FEncoding == AdifEncoding::Windows1252)
        return byteEnd <= size ? byteEnd : -1;
    auto insideCharacter = [&](qsizetype pos) { return pos < size && (uchar(FData[pos]) & 0xC0) == 0x80; };
    auto clean = [this](qsizetype pos) { return cleanEnd(pos); };
    const bool byteBoundary = byteEnd <= size && !insideCharacter(byteEnd);
    if (byteBoundary && clean(byteEnd))
        return byteEnd;
    qsizetype charEnd = from;
    qsizetype counted = 0;
    for (; counted < length && charEnd < size; ++counted) {
        ++charEnd;
        while (insideCharacter(charEnd))
            ++charEnd;
    }
    const bool charsComplete = counted == length;
    if (charsComplete && charEnd != byteEnd && clean(charEnd))
        return charEnd;
    if (byteBoundary)
        return byteEnd;
    return charsComplete ? charEnd : -1;
}

QString AdifReader::fieldName(QByteArrayView spelling)
{
    // A file spells the same few dozen names again and again; each is
    // made once and then shared.
    const QByteArray key = QByteArray::fromRawData(spelling.data(), spelling.size());
    if (const auto it = FNames.constFind(key); it != FNames.constEnd())
        return it.value();
    QString name = QString::fromUtf8(spelling).toUpper();
    FNames.insert(QByteArray(spelling.data(), spelling.size()), name);
    return name;
}

void AdifReader::keepHeaderField(AdifRecord& record)
{
    // A header without "<EOH>" puts its fields into the first record.
    if (FRecordSeen)
        return;
    if (std::none_of(record.fields.cbegin(), record.fields.cend(),
                     [](const AdifField& f) { return isHeaderField(f.name); }))
        return;
    QList<AdifField> rest;
    for (AdifField& f : record.fields)
        (isHeaderField(f.name) ? FHeader.fields : rest).append(std::move(f));
    record.fields = std::move(rest);
}

AdifStep AdifReader::nextAdi(AdifRecord& record, QString& reason)
{
    const qsizetype size = FData.size();
    while (FPos < size) {
        const char* found = static_cast<const char*>(std::memchr(FData.constData() + FPos, '<', size_t(size - FPos)));
        if (!found) {
            FPos = size;
            break;
        }
        const qsizetype at = found - FData.constData();
        Tag tag;
        if (!readTag(FData, at, tag)) {
            FPos = at + 1;
            continue;
        }
        FPos = tag.end;
        if (tag.length < 0 && !tag.malformed) {
            if (sameLetters(tag.name, "EOR")) {
                keepHeaderField(record);
                if (record.isEmpty())
                    continue;
                FRecordSeen = true;
                ++FNumber;
                return AdifStep::Record;
            }
            if (sameLetters(tag.name, "EOH") && !FRecordSeen) {
                FHeader.fields.append(record.fields);
                record.clear();
            }
            continue; // any other word in angle brackets is text
        }
        const QString name = fieldName(tag.name);
        qsizetype end = tag.malformed ? -1 : valueEnd(FPos, tag.length);
        // A length far too large runs over the end of its record. A value
        // may hold the text "<EOR>" (in a remark), but then it ends where
        // the next tag begins.
        const bool overEor = end >= 0 && crossesEor(FPos, end) && !cleanEnd(end);
        if (end < 0 || overEor) {
            if (tag.malformed)
                reason = QStringLiteral("Die Längenangabe des Feldes „%1“ ist keine Zahl.").arg(name);
            else if (end < 0)
                reason = QStringLiteral("Das Feld „%1“ ist länger als der Rest der Datei (%2 Zeichen angegeben).")
                             .arg(name)
                             .arg(tag.length);
            else
                reason = QStringLiteral("Das Feld „%1“ reicht über das Ende des Datensatzes hinaus (%2 Zeichen "
                                        "angegeben).")
                             .arg(name)
                             .arg(tag.length);
            // The rest of the record is skipped up to its "<EOR>"; the
            // records after it are read as usual.
            skipToEor(tag.end);
            FRecordSeen = true;
            ++FNumber;
            record.clear();
            return AdifStep::Fault;
        }
        bool windows1252 = false;
        QString value = decode(FPos, end - FPos, windows1252);
        record.fields.append(
            {name, std::move(value), tag.type ? QChar::fromLatin1(tag.type).toUpper() : QChar(), windows1252});
        FPos = end;
    }
    keepHeaderField(record);
    if (record.isEmpty())
        return AdifStep::End;
    // The last record without its "<EOR>".
    FRecordSeen = true;
    ++FNumber;
    return AdifStep::Record;
}

namespace {
// Levels of elements inside a field's element; a record nested deeper is
// faulty (a field holds text, and a file nested thousands of levels deep
// is a broken or hostile one).
constexpr int kDeepestAdx = 32;

// Reads the children of the current element (HEADER or RECORD) as fields up
// to its end, one token after the other, whatever the nesting: the text of
// a field's element with every element inside it. False when the nesting
// goes deeper than kDeepestAdx (the fields are left incomplete, the reader
// stands after the element's end).
bool readAdxFields(QXmlStreamReader& x, AdifRecord& into, bool header)
{
    int depth = 0; // 0: between fields; 1: in a field's element
    bool tooDeep = false;
    QString name;
    QString value;
    QChar type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.hasError())
            return !tooDeep;
        if (x.isStartElement()) {
            if (depth == 0) {
                const QString element = x.name().toString().toUpper();
                const QXmlStreamAttributes a = x.attributes();
                name = element;
                if (element == QLatin1String("USERDEF")) {
                    name = header ? element + a.value(QLatin1String("FIELDID")).toString()
                                  : a.value(QLatin1String("FIELDNAME")).toString().toUpper();
                } else if (element == QLatin1String("APP")) {
                    name = QStringLiteral("APP_") + a.value(QLatin1String("PROGRAMID")).toString().toUpper() +
                           QLatin1Char('_') + a.value(QLatin1String("FIELDNAME")).toString().toUpper();
                }
                const QStringView t = a.value(QLatin1String("TYPE"));
                type = t.isEmpty() ? QChar() : t.front().toUpper();
                value.clear();
            } else if (depth > kDeepestAdx) {
                tooDeep = true;
            }
            ++depth;
        } else if (x.isEndElement()) {
            if (depth == 0)
                return !tooDeep;
            if (--depth == 0 && !tooDeep)
                into.add(name, value, type);
        } else if (x.isCharacters() && depth > 0 && !tooDeep) {
            value += x.text();
        }
    }
    return !tooDeep;
}
} // namespace

AdifStep AdifReader::nextAdx(AdifRecord& record, QString& reason)
{
    if (!FXml || FXml->done)
        return AdifStep::End;
    QXmlStreamReader& x = FXml->xml;
    bool inRecord = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString element = x.name().toString().toUpper();
            if (element == QLatin1String("HEADER")) {
                AdifRecord header;
                if (readAdxFields(x, header, true))
                    FHeader.fields.append(header.fields);
            } else if (element == QLatin1String("RECORD")) {
                ++FNumber;
                inRecord = true;
                const bool shallow = readAdxFields(x, record, false);
                if (!x.hasError() && shallow)
                    return AdifStep::Record;
                if (!x.hasError()) {
                    record.clear();
                    reason = QStringLiteral("Der Datensatz ist zu tief verschachtelt (mehr als %1 Ebenen).")
                                 .arg(kDeepestAdx);
                    return AdifStep::Fault;
                }
            }
        }
        if (x.hasError())
            break;
    }
    FXml->done = true;
    if (!x.hasError())
        return AdifStep::End;
    if (!inRecord) {
        // A file cut off after a complete record has lost nothing.
        if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return AdifStep::End;
        ++FNumber;
    }
    record.clear();
    reason = QStringLiteral("Die XML-Datei ist ab Zeile %1 nicht lesbar (%2); der Rest der Datei wurde nicht gelesen.")
                 .arg(x.lineNumber())
                 .arg(x.errorString());
    return AdifStep::Fault;
}

// ---------------------------------------------------------------- writing

class AdifWriter::Xml {
public:
    explicit Xml(QIODevice* d)
        : xml(d)
    {
    }
    QXmlStreamWriter xml;
    bool records = false;
};

AdifWriter::AdifWriter(QIODevice* device, AdifFormat format)
    : FDevice(device)
    , FFormat(format)
{
    if (format == AdifFormat::Adx) {
        FXml = std::make_unique<Xml>(device);
        FXml->xml.setAutoFormatting(true);
        FXml->xml.setAutoFormattingIndent(1);
    }
}

AdifWriter::~AdifWriter() = default;

Result AdifWriter::status()
{
    const bool failed = FXml ? FXml->xml.hasError() : false;
    if (!failed)
        return Result::Ok();
    return Result::Fail(
        WithReason(QStringLiteral("Die ADIF-Datei konnte nicht geschrieben werden."), FDevice->errorString()));
}

void AdifWriter::writeAdiField(const QString& name, const QString& value)
{
    // Names are ASCII, and so are most values: those go to the buffer
    // without a converted copy.
    const bool ascii = std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray bytes = ascii ? QByteArray() : value.toUtf8();
    char number[24];
    const int length = std::snprintf(number, sizeof number, "%lld", qlonglong(ascii ? value.size() : bytes.size()));
    const qsizetype at = FBuffer.size();
    FBuffer.resize(at + name.size() + length + 3 + (ascii ? value.size() : 0));
    char* out = FBuffer.data() + at;
    *out++ = '<';
    for (const QChar c : name)
        *out++ = char(c.unicode() < 0x100 ? c.unicode() : '?');
    *out++ = ':';
    out = std::copy(number, number + length, out);
    *out++ = '>';
    for (const QChar c : value) {
        if (!ascii)
            break;
        *out++ = char(c.unicode());
    }
    if (!ascii)
        FBuffer += bytes;
}

namespace {
// XML readers turn a carriage return into a line feed unless it stands as a
// character reference; a value's line ends are kept so.
void writeXmlText(QXmlStreamWriter& x, const QString& value)
{
    qsizetype from = 0;
    for (qsizetype cr; (cr = value.indexOf(QLatin1Char('\r'), from)) >= 0; from = cr + 1) {
        x.writeCharacters(value.mid(from, cr - from));
        x.writeEntityReference(QStringLiteral("#13"));
    }
    x.writeCharacters(value.mid(from));
}

void writeXmlField(QXmlStreamWriter& x, const QString& name, const QString& value)
{
    x.writeStartElement(name);
    writeXmlText(x, value);
    x.writeEndElement();
}

Result writeBytes(QIODevice* device, const QByteArray& bytes)
{
    if (device->write(bytes) == bytes.size())
        return Result::Ok();
    return Result::Fail(
        WithReason(QStringLiteral("Die ADIF-Datei konnte nicht geschrieben werden."), device->errorString()));
}
} // namespace

Result AdifWriter::writeHeader(const QString& programVersion, const QDateTime& created)
{
    const QString stamp = created.toUTC().toString(QStringLiteral("yyyyMMdd HHmmss"));
    const QList<std::pair<const char*, QString>> fields{
        {"ADIF_VER", QLatin1String(kAdifVersion)},
        {"PROGRAMID", QStringLiteral("Kalvo")},
        {"PROGRAMVERSION", programVersion},
        {"CREATED_TIMESTAMP", stamp},
    };
    if (FFormat == AdifFormat::Adx) {
        QXmlStreamWriter& x = FXml->xml;
        x.writeStartDocument();
        x.writeStartElement(QStringLiteral("ADX"));
        x.writeStartElement(QStringLiteral("HEADER"));
        for (const auto& f : fields)
            x.writeTextElement(QLatin1String(f.first), f.second);
        x.writeEndElement();
        return status();
    }
    // An ADI header must not begin with "<"; the line says what the file is.
    FBuffer = "Verbindungen aus dem Kalvo-Logbuch\n";
    for (const auto& f : fields) {
        writeAdiField(QLatin1String(f.first), f.second);
        FBuffer += '\n';
    }
    FBuffer += "<EOH>\n\n";
    return writeBytes(FDevice, FBuffer);
}

Result AdifWriter::writeRecord(const AdifRecord& record)
{
    if (FFormat == AdifFormat::Adi) {
        FBuffer.resize(0); // keeps its room for the next record
        for (const AdifField& f : record.fields) {
            writeAdiField(f.name, f.value);
            FBuffer += ' ';
        }
        FBuffer += "<EOR>\n";
        return writeBytes(FDevice, FBuffer);
    }
    QXmlStreamWriter& x = FXml->xml;
    if (!FXml->records) {
        x.writeStartElement(QStringLiteral("RECORDS"));
        FXml->records = true;
    }
    x.writeStartElement(QStringLiteral("RECORD"));
    for (const AdifField& f : record.fields) {
        if (f.name.startsWith(QLatin1String("APP_"))) {
            const qsizetype cut = f.name.indexOf(QLatin1Char('_'), 4);
            x.writeStartElement(QStringLiteral("APP"));
            x.writeAttribute(QStringLiteral("PROGRAMID"), f.name.mid(4, cut - 4));
            x.writeAttribute(QStringLiteral("FIELDNAME"), cut < 0 ? QString() : f.name.mid(cut + 1));
            const bool lines = f.value.contains(QLatin1Char('\n')) || f.value.contains(QLatin1Char('\r'));
            const bool ascii = std::all_of(f.value.begin(), f.value.end(), [](QChar c) { return c.unicode() < 0x80; });
            // Text beyond ASCII is of the international types: G has lines, I has one.
            const char* type = ascii ? (lines ? "M" : "S") : (lines ? "G" : "I");
            x.writeAttribute(QStringLiteral("TYPE"), f.type.isNull() ? QLatin1String(type) : QString(f.type));
            writeXmlText(x, f.value);
            x.writeEndElement();
            continue;
        }
        const bool ascii = std::all_of(f.value.begin(), f.value.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii || !HasIntlField(f.name)) {
            writeXmlField(x, f.name, f.value);
            continue;
        }
        const QString plain = AsciiRendering(f.value);
        if (!plain.isEmpty())
            writeXmlField(x, f.name, plain);
        writeXmlField(x, f.name + QStringLiteral("_INTL"), f.value);
    }
    x.writeEndElement();
    return status();
}

Result AdifWriter::finish()
{
    if (FFormat == AdifFormat::Adi)
        return Result::Ok();
    QXmlStreamWriter& x = FXml->xml;
    if (!FXml->records)
        x.writeStartElement(QStringLiteral("RECORDS"));
    x.writeEndDocument(); // closes RECORDS and ADX
    return status();
}
