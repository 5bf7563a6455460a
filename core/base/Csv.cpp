/*
 * Builds CSV text from grids or lists, converts between text and Windows-1252, and writes the
 * result to a file. GridToCsvText and ListToCsvText pass their values through CsvField, which does
 * the quoting and marks formulas as text, so both exports follow the same rules. Encoding comes
 * last, in WriteCsvFile, and before the file is opened. Calling CheckCsvValues first gives a
 * message that names the values, since WriteCsvFile only says that some character does not fit.
 */
#include "Csv.h"

#include "OwnFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace {
// Windows-1252 is Latin-1 except for 0x80 to 0x9F, which hold these
// characters (0 where the code page leaves a byte unused).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte of a character in Windows-1252, or -1 when it has none.
int windows1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    // These ranges have the same number in both. U+0080 to U+009F fall through and find no entry
    // in the table, so those control characters are refused, and so is each half of a surrogate
    // pair, as in an emoji.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return int(u);
    // The position gives the byte: U+201C stands at index 19, so it becomes 0x80 + 19 = 0x93.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == u)
            return 0x80 + i;
    }
    return -1;
}
} // namespace

bool FitsWindows1252(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return windows1252Byte(c) >= 0; });
}

bool ToWindows1252(const QString& text, QByteArray* out)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int b = windows1252Byte(c);
        if (b < 0)
            return false;
        bytes.append(char(b));
    }
    *out = bytes;
    return true;
}

QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        // char may be signed; without the cast, 0x93 could be negative and miss the range test
        // below.
        const auto u = uchar(b);
        const char16_t high = u >= 0x80 && u < 0xA0 ? kHighControls[u - 0x80] : 0;
        *out++ = QChar(high != 0 ? high : char16_t(u));
    }
    return text;
}

Result CheckCsvValues(const QStringList& values, CsvEncoding encoding)
{
    if (encoding == CsvEncoding::Utf8)
        return Result::Ok();
    QList<RefusedValue> refused;
    QSet<QString> seen;
    for (const QString& v : values) {
        if (!FitsWindows1252(v) && !seen.contains(v)) {
            seen.insert(v);
            refused << RefusedValue{v, QString()};
        }
    }
    return refused.isEmpty() ? Result::Ok() : RefuseWindows1252(refused);
}

Result RefuseWindows1252(const QList<RefusedValue>& refused)
{
    constexpr int kNamed = 10; // a longer list would not fit the message box
    QString list;
    for (int i = 0; i < refused.size() && i < kNamed; ++i) {
        list += QStringLiteral("\n„%1“").arg(refused[i].value);
        if (!refused[i].where.isEmpty())
            list += QStringLiteral(" (%1)").arg(refused[i].where);
    }
    // With twelve refused values the message names ten and adds "und 2 weitere".
    if (refused.size() > kNamed)
        list += QStringLiteral("\nund %1 weitere").arg(refused.size() - kNamed);
    const bool one = refused.size() == 1;
    return Result::Fail(
        (one ? QStringLiteral("Dieser Wert lässt sich in Windows-1252 nicht schreiben:")
             : QStringLiteral("Diese Werte lassen sich in Windows-1252 nicht schreiben:")) +
        list +
        QStringLiteral("\n\nDie CSV-Datei wurde nicht gespeichert. Ändern Sie den Wert, oder schalten Sie in den "
                       "Einstellungen „CSV für Windows (Windows-1252)“ aus, um die Datei in UTF-8 zu "
                       "schreiben."));
}

// A spreadsheet takes a cell that begins with one of these for a formula
// (a tab or carriage return before one is skipped by some of them).
bool LooksLikeFormula(const QString& value)
{
    if (value.isEmpty())
        return false;
    // Only the first character counts: "-5" is taken for a formula, " =1" with a leading blank is
    // not.
    switch (value.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

namespace {
QString quoted(const QString& value)
{
    return CsvField(QStringList{value});
}
} // namespace

// Each line is tested for a formula by itself: for the two lines =1 and a"b the field is "'=1, a
// line break, and a""b".
QString CsvField(const QStringList& lines)
{
    QString out(QLatin1Char('"'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        QString value = lines[i];
        // NUL goes first, because one in front of "=" would hide the formula from the test below.
        value.remove(QChar(0));
        // The usual defence against formulas in exported data: the
        // apostrophe makes the spreadsheet take the value as text.
        if (LooksLikeFormula(value))
            out += QLatin1Char('\'');
        for (const QChar c : std::as_const(value)) {
            if (c == QLatin1Char('"'))
                out += QLatin1Char('"');
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Asks for the cells row by row and left to right, with the column as the first argument. No rows
// give an empty text.
QString GridToCsvText(int rowCount, int colCount, const std::function<QStringList(int col, int row)>& cellLines)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    for (int row = 0; row < rowCount; ++row) {
        for (int col = 0; col < colCount; ++col) {
            if (col > 0)
                out += QLatin1Char(';');
            out += CsvField(cellLines(col, row));
        }
        out += crlf;
    }
    return out;
}

QString ListToCsvText(const QStringList& titles, const QStringList& captions, const QList<QStringList>& items)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString empty = QStringLiteral("\"\"");
    QString out;
    // The first title is set off by an empty record, the others follow directly: titles A and B
    // give A, an empty record, B, an empty record and then the header.
    if (!titles.isEmpty())
        out += quoted(titles.first()) + crlf + empty + crlf;
    for (int i = 1; i < titles.size(); ++i)
        out += quoted(titles[i]) + crlf;
    out += empty + crlf;
    QStringList header;
    for (const QString& c : captions)
        header << quoted(c);
    out += header.join(QLatin1Char(';')) + crlf;
    for (int i = 0; i < items.size(); ++i) {
        // The running number takes the first column, so items[i][0] is never written; an item
        // shorter than the captions is filled up with empty fields.
        QStringList fields{quoted(QString::number(i + 1))};
        for (int col = 1; col < captions.size(); ++col)
            fields << quoted(col < items[i].size() ? items[i][col] : QString());
        out += fields.join(QLatin1Char(';')) + crlf;
    }
    return out;
}

Result WriteCsvFile(const QString& fileName, const QString& text, CsvEncoding encoding)
{
    QByteArray bytes;
    if (encoding == CsvEncoding::Utf8)
        bytes = text.toUtf8();
    else if (!ToWindows1252(text, &bytes))
        return Result::Fail(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: Sie enthält Zeichen, die "
                                           "Windows-1252 nicht kennt.")
                                .arg(QDir::toNativeSeparators(fileName)));
    // QSaveFile writes to a temporary file and puts it in place of the old one only in commit();
    // returning without commit() drops it.
    QSaveFile file(fileName);
    bool ok = OpenOwnFile(file);
    if (ok)
        ok = file.write(bytes) >= 0 && file.commit();
    if (ok)
        return Result::Ok();
    return Result::Fail(WithReason(
        QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(fileName)),
        file.errorString()));
}

QString WithCsvExtension(const QString& fileName)
{
    // Only the part after the last dot counts: "log.2024" becomes "log.2024.csv", "LOG.CSV" stays.
    if (QFileInfo(fileName).suffix().toLower() == QLatin1String("csv"))
        return fileName;
    return fileName + QStringLiteral(".csv");
}
