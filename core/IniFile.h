#pragma once
#include <QList>
#include <QPair>
#include <QString>

// A Windows-style INI file: "[SECTION]" lines and "Key=Value" lines, kept in
// their order. Sections and keys are matched without regard to case, as the
// old files were written by hand at times. Unknown sections survive a save.
class IniFile {
public:
    explicit IniFile(const QString& fileName);

    QString fileName() const { return m_fileName; }
    bool load();        // false when the file is missing or unreadable
    bool save() const;  // UTF-8, CR-free lines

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
    struct Section {
        QString name;
        QList<QPair<QString, QString>> keys;
    };
    const Section* find(const QString& section) const;
    Section& ensure(const QString& section);

    QString m_fileName;
    QList<Section> m_sections;
};
