// The text helpers of the ADIF reader and writer: UTF-8 checked byte by
// byte, the fields with an "_INTL" twin, and ASCII renderings of text.
#include "Adif.h"

// Empty input is valid. The lead byte sets how many bytes follow and the smallest code point that
// needs that length; the rest is checked against both.
bool IsValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        uint min = 0;
        uint cp = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte counts in end - p: a three-byte form (more = 2) with two bytes left is cut
        // off and refused before p[i] could read past the end.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Refuses overlong forms (C0 80 gives 0, below 0x80), surrogates (ED A0 80 gives D800) and
        // values above the Unicode range.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

bool HasIntlField(QStringView name)
{
    // The names stand without "_INTL" and are compared exactly, in upper case.
    static const char* const kIntl[] = {
        "ADDRESS",        "COMMENT", "COUNTRY", "MY_ANTENNA",  "MY_CITY",   "MY_COUNTRY", "MY_NAME",
        "MY_POSTAL_CODE", "MY_RIG",  "MY_SIG",  "MY_SIG_INFO", "MY_STREET", "NAME",       "NOTES",
        "QSLMSG",         "QTH",     "RIG",     "SIG",         "SIG_INFO",
    };
    for (const char* n : kIntl) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

QString AsciiRendering(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The German letters must come before the decomposition, which would turn "ä" into "a"
        // instead of "ae". Only the composed letter is matched: an "a" followed by a separate
        // combining mark comes out as "a".
        switch (c.unicode()) {
        case u'ä':
            out += QLatin1String("ae");
            continue;
        case u'ö':
            out += QLatin1String("oe");
            continue;
        case u'ü':
            out += QLatin1String("ue");
            continue;
        case u'Ä':
            out += QLatin1String("Ae");
            continue;
        case u'Ö':
            out += QLatin1String("Oe");
            continue;
        case u'Ü':
            out += QLatin1String("Ue");
            continue;
        case u'ß':
            out += QLatin1String("ss");
            continue;
        default:
            break;
        }
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        // "é" decomposes into "e" and an accent, which is dropped.
        for (const QChar d : QString(c).normalized(QString::NormalizationForm_KD)) {
            // The compatibility form also splits ligatures, so "ﬁ" gives "fi". A character without
            // ASCII parts, such as "Ł" or a Cyrillic letter, disappears, so the result can be
            // shorter than the text or empty.
            if (d.unicode() < 0x80)
                out += d;
        }
    }
    return out;
}
