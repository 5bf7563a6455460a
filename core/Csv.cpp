#include "Csv.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <iconv.h>

QByteArray ToWindows1252(const QString& text)
{
    QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            continue;
        if (errno == E2BIG) {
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
            const auto lead = static_cast<unsigned char>(*src);
            if (lead >= 0xF0)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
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
// A field in double quotes; a double quote inside it is doubled, as every
// CSV reader expects.
QString quoted(const QString& value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}
} // namespace

QString GridToCsvText(int rowCount, int colCount, const std::function<QString(int col, int row)>& cell)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    for (int row = 0; row < rowCount; ++row) {
        QString line;
        for (int col = 0; col < colCount; ++col) {
            line += quoted(cell(col, row));
            // One "|" of the line so far becomes a line break per column step.
            const int bar = int(line.indexOf(QLatin1Char('|')));
            if (bar >= 0) {
                out += line.left(bar) + crlf;
                line = line.mid(bar + 1);
            }
            if (col < colCount - 1)
                line += QLatin1Char(';');
        }
        out += line + crlf;
    }
    return out;
}

QString ListToCsvText(const QStringList& titles, const QStringList& captions, const QList<QStringList>& items)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString empty = QStringLiteral("\"\"");
    QString out;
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
    bool ok = file.open(QIODevice::WriteOnly);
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
    if (QFileInfo(fileName).suffix().toLower() == QLatin1String("csv"))
        return fileName;
    return fileName + QStringLiteral(".csv");
}
