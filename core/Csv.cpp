/*
 * Builds the CSV texts of the overview grid and the stations list and writes them to disk in
 * Windows-1252. Every field goes through CsvField, which holds the rules for quotes, NUL and
 * formulas, so the two builders only arrange fields and lines. The text stays Unicode until
 * WriteCsvFile converts it and replaces the file in one go.
 */
#include "Csv.h"

#include "OwnFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <iconv.h>

QByteArray ToWindows1252(const QString& text)
{
    QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    // Without a converter Latin-1 has to do; Qt then replaces what that lacks.
    if (cd == iconv_t(-1))
        return text.toLatin1();
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        // iconv moves the pointers and counters past what it has converted. Success means the
        // input is used up and ends the loop; after an error the next round resumes at the
        // character that stopped it.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            continue;
        if (errno == E2BIG) {
            // Resizing can move the buffer, so the write position is kept as an offset and the
            // pointer set anew.
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = size_t(out.size() - used);
        } else {
            // Not representable and no transliteration: "?" and go on.
            if (dstLeft == 0) {
                const qsizetype used = dst - out.data();
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = size_t(out.size() - used);
            }
            *dst++ = '?';
            --dstLeft;
            // Skip one UTF-8 sequence.
            int len = 1;
            // The lead byte gives the length of the sequence: 0xE2, for instance, starts one of
            // three bytes. Skipping fewer would leave continuation bytes that each fail again and
            // add another "?".
            const auto lead = static_cast<unsigned char>(*src);
            if (lead >= 0xF0)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
            // Limited to what is left, or the unsigned counter would wrap around on a sequence cut
            // short.
            len = int(qMin<size_t>(size_t(len), srcLeft));
            src += len;
            srcLeft -= size_t(len);
        }
    }
    iconv_close(cd);
    out.resize(dst - out.data());
    return out;
}

namespace {
// A spreadsheet takes a cell that begins with one of these for a formula
// (a tab or carriage return before one is skipped by some of them).
bool looksLikeFormula(const QString& value)
{
    if (value.isEmpty())
        return false;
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

QString quoted(const QString& value)
{
    // Titles, captions and items thus follow the same escaping rules as grid cells.
    return CsvField(QStringList{value});
}
} // namespace

QString CsvField(const QStringList& lines)
{
    QString out(QLatin1Char('"'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        QString value = lines[i];
        // Removed before the formula test, so that a NUL in front of "=" cannot hide it.
        value.remove(QChar(0));
        // The usual defence against formulas in exported data: the
        // apostrophe makes the spreadsheet take the value as text.
        if (looksLikeFormula(value))
            out += QLatin1Char('\'');
        // The test above runs for each line of a cell: the lines "=1" and 5" give "'=1, CR LF and
        // 5""" with the enclosing quotes. A plain "-5" gets the apostrophe too.
        for (const QChar c : std::as_const(value)) {
            if (c == QLatin1Char('"'))
                out += QLatin1Char('"');
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString GridToCsvText(int rowCount, int colCount, const std::function<QStringList(int col, int row)>& cellLines)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    for (int row = 0; row < rowCount; ++row) {
        for (int col = 0; col < colCount; ++col) {
            if (col > 0)
                out += QLatin1Char(';');
            // The callback takes the column first, then the row.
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
    // The first title is followed by a line with an empty field, the other titles by one more:
    // titles A and B give A, empty, B, empty, then the header. Without titles the text starts with
    // the empty field.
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
        // The first field is the running number from 1, so an item's own element 0 is not written.
        QStringList fields{quoted(QString::number(i + 1))};
        for (int col = 1; col < captions.size(); ++col)
            fields << quoted(col < items[i].size() ? items[i][col] : QString());
        out += fields.join(QLatin1Char(';')) + crlf;
    }
    return out;
}

Result WriteCsvFile(const QString& fileName, const QString& text)
{
    QSaveFile file(fileName);
    bool ok = OpenOwnFile(file);
    // Empty text writes 0 bytes and still counts as success. The commit runs only after a complete
    // write; otherwise the old file stays.
    if (ok)
        ok = file.write(ToWindows1252(text)) >= 0 && file.commit();
    if (ok)
        return Result::Ok();
    return Result::Fail(WithReason(
        QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(fileName)),
        file.errorString()));
}

QString WithCsvExtension(const QString& fileName)
{
    // Only the part after the last dot counts: "log.CSV" stays as it is, "log.txt" becomes
    // "log.txt.csv".
    if (QFileInfo(fileName).suffix().toLower() == QLatin1String("csv"))
        return fileName;
    return fileName + QStringLiteral(".csv");
}
