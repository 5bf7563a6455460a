/*
 * Streams CSV records into a file through a memory buffer. field() and fieldUtf8() append to the
 * buffer, endRecord() closes the record and is the one place where a full buffer goes to the file,
 * and finish() writes the rest and commits. Errors do not stop the caller: m_ok and m_refused
 * remember them, and finish() reports them. The quoting repeats CsvField's rules, so a change
 * there must be made here too.
 */
#include "CsvStream.h"

#include "OwnFile.h"

#include <QDir>

namespace {
constexpr qsizetype kFlushBytes = 1 << 20;

// ORs all bytes together, so one byte with its top bit set is enough to give 0x80 or more.
bool asciiOnly(QByteArrayView bytes)
{
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

// Must name the same characters as LooksLikeFormula, or the two field methods would differ.
bool formulaStart(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}
} // namespace

CsvStream::CsvStream(const QString& fileName, CsvEncoding encoding)
    : m_file(fileName)
    , m_fileName(fileName)
    , m_encoding(encoding)
{
    m_ok = OpenOwnFile(m_file);
    m_buffer.reserve(kFlushBytes + 4096);
}

CsvStream::~CsvStream()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void CsvStream::value(QStringView text)
{
    // As CsvField writes a value: NUL dropped, a formula's start made text,
    // quotes doubled; then into the file's code page.
    QString v = text.toString();
    v.remove(QChar(0));
    QString out;
    out.reserve(v.size() + 2);
    if (LooksLikeFormula(v))
        out += QLatin1Char('\'');
    for (const QChar c : std::as_const(v)) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    if (m_encoding == CsvEncoding::Utf8) {
        m_buffer += out.toUtf8();
        return;
    }
    QByteArray bytes;
    if (!ToWindows1252(out, &bytes)) {
        // The value is kept without the added apostrophe, and the record's name is asked for only
        // the first time a value is refused.
        if (!m_refusedValues.contains(v)) {
            m_refusedValues.insert(v);
            m_refused << RefusedValue{v, m_recordName ? m_recordName() : QString()};
        }
        return;
    }
    m_buffer += bytes;
}

void CsvStream::field(const QStringList& lines)
{
    if (!m_firstField)
        m_buffer += ';';
    m_firstField = false;
    m_buffer += '"';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            m_buffer += "\r\n";
        value(lines[i]);
    }
    m_buffer += '"';
}

// ASCII bytes are the same in UTF-8 and Windows-1252, so such lines go straight into the buffer
// without conversion.
void CsvStream::fieldUtf8(const QByteArrayView* lines, int count)
{
    if (!m_firstField)
        m_buffer += ';';
    m_firstField = false;
    m_buffer += '"';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            m_buffer += "\r\n";
        const QByteArrayView v = lines[i];
        if (!asciiOnly(v)) {
            // Through the text, so that bytes that are no valid UTF-8 come
            // out as they would from the grid's texts.
            value(QString::fromUtf8(v));
            continue;
        }
        // Leading NULs are passed over first, so that NUL followed by =1 still gets its
        // apostrophe.
        qsizetype start = 0;
        while (start < v.size() && v[start] == '\0')
            ++start;
        if (start < v.size() && formulaStart(v[start]))
            m_buffer += '\'';
        for (qsizetype k = start; k < v.size(); ++k) {
            const char c = v[k];
            if (c == '\0')
                continue;
            if (c == '"')
                m_buffer += '"';
            m_buffer += c;
        }
    }
    m_buffer += '"';
}

void CsvStream::endRecord()
{
    m_buffer += "\r\n";
    m_firstField = true;
    flushIfFull();
}

void CsvStream::flushIfFull()
{
    if (m_buffer.size() < kFlushBytes)
        return;
    // After a refused value nothing more is written: the file is dropped.
    if (m_ok && m_refused.isEmpty())
        m_ok = m_file.write(m_buffer) == m_buffer.size();
    // Emptied even when nothing was written, so that memory stays bounded after an error.
    m_buffer.clear();
}

Result CsvStream::failed() const
{
    return Result::Fail(WithReason(
        QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(m_fileName)),
        m_file.errorString()));
}

Result CsvStream::finish()
{
    // Refusals come before commit(), which would replace the old file with one that lacks the
    // refused values.
    if (!m_refused.isEmpty()) {
        if (m_file.isOpen())
            m_file.cancelWriting();
        return RefuseWindows1252(m_refused);
    }
    if (m_ok && !m_buffer.isEmpty())
        m_ok = m_file.write(m_buffer) == m_buffer.size();
    m_buffer.clear();
    if (m_ok)
        m_ok = m_file.commit();
    else if (m_file.isOpen())
        m_file.cancelWriting();
    return m_ok ? Result::Ok() : failed();
}
