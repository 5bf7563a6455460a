/*
 * Reads an INI file into sections of ordered lines, answers and changes values in memory, and
 * writes everything back on save. Each section keeps its lines in a list, with a hash from the
 * folded key to the line's position; m_index does the same for the sections. Reading goes through
 * find, which creates nothing, while loading and writing go through ensure and set, which add what
 * is missing. Changes reach the disk only through save.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace {
QString fold(const QString& name)
{
    return name.toCaseFolded();
}
} // namespace

IniFile::IniFile(const QString& fileName) : m_fileName(fileName) {}

IniFile::LoadStatus IniFile::loadStatus()
{
    // Cleared before the file is looked at, so a missing or unreadable file leaves no old values
    // behind.
    m_sections.clear();
    m_index.clear();
    QFile file(m_fileName);
    if (!file.exists())
        return LoadStatus::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadStatus::Unreadable;
    const QString content = QString::fromUtf8(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return LoadStatus::Unreadable;
    Section* current = nullptr;
    qsizetype start = 0;
    while (start <= content.size()) {
        qsizetype end = content.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = content.size();
        const QString raw = content.mid(start, end - start);
        start = end + 1;
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // `current` points into m_sections, which may move when ensure appends; it stays valid
            // because it is replaced at each such call. A section name that comes up again
            // continues the earlier section.
            current = &ensure(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        if (!current)
            current = &ensure(QString());
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=", one starting with "=" and a ";" comment are kept under an empty key,
        // which save writes back without "=".
        if (eq <= 0 || line.startsWith(QLatin1Char(';'))) {
            current->lines.append({QString(), line}); // kept as it was
            continue;
        }
        // A repeated key: the last one counts.
        set(*current, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return LoadStatus::Loaded;
}

bool IniFile::save(QString* reason) const
{
    QString out;
    for (const Section& s : m_sections) {
        // Only an unnamed section in first place goes without a header; further down, its lines
        // would otherwise join the section before it on the next load.
        if (!s.name.isEmpty() || &s != &m_sections.first())
            out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Line& l : s.lines)
            out += l.key.isEmpty() ? l.value + QLatin1Char('\n')
                                   : l.key + QLatin1Char('=') + l.value + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    // QSaveFile replaces the old file only at commit, so a failed write leaves it intact.
    QSaveFile file(m_fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok)
        ok = file.write(out.toUtf8()) >= 0 && file.commit();
    if (!ok && reason)
        *reason = file.errorString();
    return ok;
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    const auto it = m_index.constFind(fold(section));
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

// The hashes hold positions, so sections and lines may be appended but not removed or reordered on
// their own. The returned reference holds only until the next section is added.
IniFile::Section& IniFile::ensure(const QString& section)
{
    const QString key = fold(section);
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd())
        return m_sections[*it];
    m_index.insert(key, m_sections.size());
    m_sections.append({section, {}, {}});
    return m_sections.last();
}

void IniFile::set(Section& s, const QString& key, const QString& value)
{
    const QString folded = fold(key);
    const auto it = s.keys.constFind(folded);
    // An existing key keeps its place and first spelling: "Port=1" followed by "PORT=2" is saved
    // as "Port=2".
    if (it != s.keys.constEnd()) {
        s.lines[*it].value = value;
        return;
    }
    s.keys.insert(folded, s.lines.size());
    s.lines.append({key, value});
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    return s && s->keys.contains(fold(key));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = find(section);
    if (!s)
        return def;
    const auto it = s->keys.constFind(fold(key));
    return it == s->keys.constEnd() ? def : s->lines[*it].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // A missing key reads as an empty text, which toInt rejects, so it takes the same way to the
    // default as "1.5".
    const int value = readString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // A word such as "true" is no number and gives the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    set(ensure(section), key, value);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
