#pragma once
#include "Locations.h"
#include "Logbook.h"
#include "Settings.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A fresh logbook file in a temporary folder, opened.
class TestLogbook {
public:
    TestLogbook();
    ~TestLogbook();
    QString dir() const { return m_dir.path() + QLatin1Char('/'); }
    // The data locations in the temporary folder.
    const Locations& locations() const { return m_locations; }
    // The program's settings for the windows under test, all at their defaults.
    Settings& settings() { return m_settings; }
    Logbook& db() const { return m_logbook; }
    // Runs a statement with bound values; fails the test on error.
    void exec(const QString& sql, const QVariantList& values = {}) const;
    // The first column of the first row of a query.
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;

private:
    QTemporaryDir m_dir;
    Locations m_locations;
    Settings m_settings;
    mutable Logbook m_logbook;
};

// Runs statements on a database file of its own connection, creating the
// file when it is missing (another program's file, an old logbook); throws
// std::runtime_error with the engine's text.
void RunSqlOnFile(const QString& file, const QStringList& statements);

// Writes `bytes` into a new or emptied file, making its folder; a file that
// cannot be written fails the test.
void WriteTestFile(const QString& path, const QByteArray& bytes);

// Saves a contact of 1 June 2026, 12:00 on channel 12 with the counter
// station `station` and the card pictures; a contact that cannot be saved
// fails the test. Its QSO_ID.
QString AddTestContact(Logbook& db, const QString& station, const QString& front = QString(),
                       const QString& back = QString());

// Every data location in a temporary folder, the folders made (no database opened).
Locations UseTemporaryLocations(const QString& root);

// Points the desktop's folders (HOME, XDG config and documents) into a fresh
// temporary home for one test.
struct FreshHome {
    QTemporaryDir dir;
    FreshHome();
    QString config() const { return dir.path() + QStringLiteral("/.config/Kalvo/"); }
    QString documents() const { return dir.path() + QStringLiteral("/Documents/Kalvo/"); }
    // Puts a file where a folder should go, so that the folder cannot be made.
    void blockWithFile(const QString& path) const;
    // A logbook with tables at the documents place, filled by `sql` statements.
    void makeLogbook(const QStringList& sql) const;
};

// A JPEG photo of that size, as a phone writes it: a blue sky over green
// ground with a red square in the middle (a sixth of the height high).
// Written scan line by scan line, so that even 48 megapixels are quick.
QString WritePhoto(const QString& path, const QSize& size);

// A plain CSV reader as spreadsheet programs read our files: ";" between
// fields, CR LF after records; fields in double quotes may hold ";", line
// breaks and doubled quotes.
QList<QStringList> ParseCsv(const QString& text);
