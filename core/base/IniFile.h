#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <deque>

// A Windows-style INI file: "[SECTION]" lines and "Key=Value" lines, kept in
// their order. Sections and keys are matched without regard to case, as the
// old files were written by hand at times. What the program does not know,
// other sections, comments and lines it cannot read, survives a save as it
// was. Reading and writing take time in proportion to the file's size.
class IniFile {
public:
    explicit IniFile(const QString& fileName);

    enum class LoadStatus { Loaded, Missing, Unreadable };

    QString fileName() const { return m_fileName; }
    bool load() { return loadStatus() == LoadStatus::Loaded; } // false when missing or unreadable
    LoadStatus loadStatus();
    // UTF-8, CR-free lines; false (with the system's reason) when the file
    // could not be written.
    bool save(QString* reason = nullptr) const;

    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A missing key or a value that is not a whole number gives the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    // True for a non-zero number.
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

private:
    // Texts point into the loaded file's text or into texts written since;
    // nothing is copied per line while loading.
    struct Line {
        QStringView key;      // empty for a line kept as it was
        QStringView value;    // the value, or the whole kept line
        QStringView folded;   // the key as it is matched
        bool dropped = false; // a repeated key whose value went to the first
    };
    struct Section {
        QStringView name; // empty for the lines before the first section
        QList<Line> lines;
        QHash<QStringView, qsizetype> keys; // folded key -> index in lines
    };
    const Section* find(const QString& section) const;
    Section& ensure(QStringView name, QStringView folded);
    void set(Section& s, QStringView key, QStringView folded, QStringView value);
    static void indexKeys(Section& s);
    // The line of a key, or -1; small sections are searched without an index.
    static qsizetype findKey(const Section& s, QStringView folded);
    // A text that lives as long as the file object.
    QStringView keep(const QString& text);

    QString m_fileName;
    QString m_content;       // the file as loaded
    QString m_foldedContent; // the same, case folded, where that keeps every position
    std::deque<QString> m_kept;
    QList<Section> m_sections;
    QHash<QStringView, qsizetype> m_index; // folded section name -> index
};
