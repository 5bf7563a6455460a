/*
 * Loads an INI file into sections of lines, answers lookups from them and writes them back in
 * their order. The lines hold views, not copies: loading points them into m_content and
 * m_foldedContent or into texts stored by keep, and writing uses keep too, so these stores must
 * outlive the sections and indexes. A section is found through m_index and a key through findKey,
 * both by case-folded name. The write methods change memory only; nothing reaches the disk before
 * save. After a load that failed the object is empty, and a save would write just what was set
 * since.
 */
#include "IniFile.h"

#include "OwnFile.h"

#include <QFile>
#include <QSaveFile>

namespace {
// Names are matched case folded; most are plain ASCII already.
bool needsFolding(QStringView name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= 'A' && u <= 'Z'))
            return true;
    }
    return false;
}
} // namespace

IniFile::IniFile(const QString& fileName)
    : m_fileName(fileName)
{
}

QStringView IniFile::keep(const QString& text)
{
    // A deque leaves its elements where they are when it grows at the end, so views handed out
    // earlier stay valid. Replaced values stay here until the next load.
    m_kept.push_back(text);
    return QStringView(m_kept.back());
}

IniFile::LoadStatus IniFile::loadStatus()
{
    m_sections.clear();
    m_index.clear();
    m_kept.clear();
    m_content.clear();
    m_foldedContent.clear();
    QFile file(m_fileName);
    if (!file.exists())
        return LoadStatus::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadStatus::Unreadable;
    m_content = QString::fromUtf8(file.readAll());
    // readAll returns what it got even when reading breaks off; taking half a file as loaded would
    // let the next save drop the rest.
    if (file.error() != QFileDevice::NoError) {
        m_content.clear();
        return LoadStatus::Unreadable;
    }
    // Folding the whole text once gives every name's folded form at the same
    // place, unless folding changed a length somewhere.
    m_foldedContent = m_content.toCaseFolded();
    const bool sameLength = m_foldedContent.size() == m_content.size();
    const QStringView all(m_content);
    auto foldedAt = [&](QStringView part) -> QStringView {
        if (!sameLength)
            return keep(part.toString().toCaseFolded());
        // Works only for parts that are views into m_content, as their place is measured from its
        // start.
        return QStringView(m_foldedContent).mid(part.data() - all.data(), part.size());
    };

    // Every index is made once at its full size: growing it line by line
    // would hash every name again at each growth.
    const qsizetype sections = all.count(QStringLiteral("\n[")) + 2;
    m_index.reserve(sections);
    m_sections.reserve(sections);
    Section* current = nullptr;
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        const QStringView line = all.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QStringView name = line.mid(1, line.size() - 2).trimmed();
            // Taken anew at each header, because appending a section may move the others. A
            // repeated header finds the earlier section, so its lines join that one.
            current = &ensure(name, foldedAt(name));
            continue;
        }
        if (!current)
            current = &ensure(QStringView(), QStringView());
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The line is trimmed, so an = at a place above 0 has a non-empty key before it, while
        // "=x" is kept as text. Only the first = splits: "a=b=c" gives the value "b=c".
        if (eq <= 0 || line.startsWith(QLatin1Char(';'))) {
            current->lines.append({QStringView(), line, QStringView()}); // kept as it was
            continue;
        }
        const QStringView key = line.left(eq).trimmed();
        current->lines.append({key, line.mid(eq + 1).trimmed(), foldedAt(key)});
    }
    for (Section& s : m_sections)
        indexKeys(s);
    return LoadStatus::Loaded;
}

bool IniFile::save(QString* reason) const
{
    QString out;
    out.reserve(m_content.size() + 256);
    for (const Section& s : m_sections) {
        // The nameless section goes without a header only at the top; further down it needs "[]",
        // or its lines would join the section above.
        if (!s.name.isEmpty() || &s != &m_sections.first())
            out.append(QLatin1Char('[')).append(s.name).append(QLatin1String("]\n"));
        for (const Line& l : s.lines) {
            if (l.dropped)
                continue;
            if (!l.key.isEmpty())
                out.append(l.key).append(QLatin1Char('='));
            out.append(l.value).append(QLatin1Char('\n'));
        }
        // Loading skips empty lines, so these separators do not add up over repeated saves.
        out.append(QLatin1Char('\n'));
    }
    QSaveFile file(m_fileName);
    bool ok = OpenOwnFile(file);
    if (ok)
        ok = file.write(out.toUtf8()) >= 0 && file.commit();
    if (!ok && reason)
        *reason = file.errorString();
    return ok;
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    const QString folded = needsFolding(section) ? section.toCaseFolded() : section;
    const auto it = m_index.constFind(QStringView(folded));
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

IniFile::Section& IniFile::ensure(QStringView name, QStringView foldedName)
{
    const auto it = m_index.constFind(foldedName);
    if (it != m_index.constEnd())
        return m_sections[*it];
    m_index.insert(foldedName, m_sections.size());
    m_sections.append({name, {}, {}});
    return m_sections.last();
}

namespace {
constexpr qsizetype kIndexFrom = 16; // keys in a section before it gets an index
} // namespace

qsizetype IniFile::findKey(const Section& s, QStringView folded)
{
    if (!s.keys.isEmpty()) {
        const auto it = s.keys.constFind(folded);
        return it == s.keys.constEnd() ? -1 : *it;
    }
    for (qsizetype i = 0; i < s.lines.size(); ++i)
        if (!s.lines[i].dropped && !s.lines[i].key.isEmpty() && s.lines[i].folded == folded)
            return i;
    return -1;
}

void IniFile::indexKeys(Section& s)
{
    const bool indexed = s.lines.size() >= kIndexFrom;
    if (indexed)
        s.keys.reserve(s.lines.size());
    for (qsizetype i = 0; i < s.lines.size(); ++i) {
        Line& line = s.lines[i];
        if (line.key.isEmpty())
            continue;
        const qsizetype first = findKey(s, line.folded);
        // While the index is still empty, findKey searches the lines and can meet line i itself,
        // hence first == i. Once the index has entries, a new key gives -1.
        if (first < 0 || first == i) {
            if (indexed)
                s.keys.insert(line.folded, i);
        } else {
            // A repeated key: the last value counts, in the first one's place.
            s.lines[first].value = line.value;
            line.dropped = true;
        }
    }
}

void IniFile::set(Section& s, QStringView key, QStringView foldedKey, QStringView value)
{
    const qsizetype at = findKey(s, foldedKey);
    if (at >= 0) {
        s.lines[at].value = value;
        return;
    }
    // The new line counts too: with 15 lines present, the sixteenth builds the index. The earlier
    // keys must all go in at once, since findKey no longer searches the lines when the index has
    // entries.
    if (!s.keys.isEmpty() || s.lines.size() + 1 >= kIndexFrom) {
        if (s.keys.isEmpty())
            for (qsizetype i = 0; i < s.lines.size(); ++i)
                if (!s.lines[i].dropped && !s.lines[i].key.isEmpty())
                    s.keys.insert(s.lines[i].folded, i);
        s.keys.insert(foldedKey, s.lines.size());
    }
    s.lines.append({key, value, foldedKey});
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    if (!s)
        return false;
    const QString folded = needsFolding(key) ? key.toCaseFolded() : key;
    return findKey(*s, folded) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = find(section);
    if (!s)
        return def;
    const QString folded = needsFolding(key) ? key.toCaseFolded() : key;
    const qsizetype at = findKey(*s, folded);
    return at < 0 ? def : s->lines[at].value.toString();
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // The empty text passed as default does not convert, so a missing key takes the same way as a
    // bad number.
    const int value = readString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const Section* existing = find(section);
    Section& s = existing ? const_cast<Section&>(*existing) : ensure(keep(section), keep(section.toCaseFolded()));
    const QString foldedKey = key.toCaseFolded();
    // Searched here before set is called, so that changing a value stores no further copy of the
    // key.
    const qsizetype at = findKey(s, foldedKey);
    if (at >= 0) {
        s.lines[at].value = keep(value);
        return;
    }
    set(s, keep(key), keep(foldedKey), keep(value));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
