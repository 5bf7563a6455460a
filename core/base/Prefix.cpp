/*
 * Reads a text resource, decodes it from Windows-1252 and searches it line by line. PrefixLines
 * goes from the raw bytes to a list of lines; FindPrefix takes such a list and returns an index
 * into it, or -1.
 */
#include "Prefix.h"

#include <QFile>

namespace {
// Windows-1252 at 0x80 to 0x9F; 0 marks the bytes the code page leaves unused.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
} // namespace

QByteArray PrefixResource()
{
    QFile file(QStringLiteral(":/text/PREFIX"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Byte 0x80 becomes U+20AC, while the unused 0x81 falls through and stays U+0081.
        if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0)
            text += QChar(kHighControls[b - 0x80]);
        else
            text += QChar(char16_t(b)); // the rest is Latin-1
    }
    return text;
}

QStringList PrefixLines()
{
    const QString text = DecodeWindows1252(PrefixResource());
    // Splitting an empty text would give one empty line instead of none.
    if (text.isEmpty())
        return {};
    return text.split(QStringLiteral("\r\n"));
}

// Letters outside a to z, such as umlauts, stay unchanged.
QString AsciiUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

int FindPrefix(const QStringList& lines, const QString& search)
{
    const QString needle = AsciiUpper(search);
    // An empty needle is contained in every line and would match the first one.
    if (needle.isEmpty())
        return -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (AsciiUpper(lines[i]).contains(needle))
            return i;
    }
    return -1;
}
