#pragma once
#include <QHash>
#include <QList>
#include <QString>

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
    struct Line {
        QString key;   // empty for a line kept as it was
        QString value; // the value, or the whole kept line
    };
    struct Section {
        QString name; // empty for the lines before the first section
        QList<Line> lines;
        QHash<QString, qsizetype> keys; // folded key -> index in lines
    };
    const Section* find(const QString& section) const;
    Section& ensure(const QString& section);
    static void set(Section& s, const QString& key, const QString& value);

    QString m_fileName;
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_index; // folded section name -> index
};
