#pragma once
#include "AdifContact.h"
#include "CsvImport.h"
#include "Logbook.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

// Contacts brought in from an ADIF file (ADI or ADX) or a CSV file: a
// preview of every record with its state, then the import of them all in
// one transaction.

enum class ImportState { New, Duplicate, Faulty };
// "neu", "doppelt", "fehlerhaft"
QString ImportStateText(ImportState state);

// Where the own station's values of a contact without any come from.
enum class OwnStationSource {
    Home, // the own station record ("Meine Station"), as a new contact gets it
    None, // left as the file has them
};

// Two contacts are the same when the call and the day agree and the times
// lie this close together (and the channels, or else the frequencies, are
// the same where both contacts have one).
constexpr int DefaultDuplicateMinutes = 10;

struct ImportOptions {
    AdifTimes times;
    // How an ADI file's values are decoded.
    AdifEncoding encoding = AdifEncoding::PerValue;
    int duplicateMinutes = DefaultDuplicateMinutes;
    bool importDuplicates = false; // skipped by default
    // A record that repeats a logged contact is skipped, and its card state
    // (and the "QSL" mark when it says the card came) goes to that contact.
    bool takeQslState = false;
    OwnStationSource ownStation = OwnStationSource::Home;
};

// One line of the preview.
struct ImportEntry {
    int number = 0; // the record's number (ADIF) or line (CSV)
    ImportState state = ImportState::New;
    QString datum, zeit, station, kanal, frequenz;
    QString reason; // why a record is faulty or which contact it repeats
    QString notes;  // what was made of the record: an unknown mode, Windows-1252 text
};

// What an import did.
struct ImportSummary {
    int records = 0; // imported + skipped duplicates + faulty
    int imported = 0;
    int duplicatesSkipped = 0;
    int duplicatesImported = 0;
    int qslTaken = 0;   // logged contacts whose card state a duplicate changed
    QStringList faults; // "Datensatz 3: …" / "Zeile 7: …"
    // Fields (ADIF) or columns and values (CSV) that were not taken, with
    // how many records had them, by name.
    QList<std::pair<QString, int>> notTaken;
    bool cancelled = false; // nothing was written

    // The faulty records as a text file's lines ("Liste speichern…").
    QString faultListText(const QString& fileName) const;
    // The lines of the summary message.
    QString text() const;
};

// Called every few records with the part of the file read so far; false
// cancels (everything written is rolled back).
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

class ContactImport {
public:
    ContactImport();
    ~ContactImport();
    ContactImport(const ContactImport&) = delete;
    ContactImport& operator=(const ContactImport&) = delete;

    // ".csv" files are read as CSV, all others (".adi", ".adif", ".adx") as ADIF.
    Result open(const QString& fileName);
    // An ADIF file's bytes or a CSV file's, for tests and the bench.
    void setAdif(const QByteArray& bytes, AdifFormat format);
    void setCsv(const QByteArray& bytes);

    QString fileName() const { return FFileName; }
    bool isCsv() const { return FCsv != nullptr; }
    // The CSV file's separator, encoding and mapping (only for a CSV file).
    CsvImport& csv() { return *FCsv; }
    // True for an ADIF file; ADX files name their encoding themselves.
    bool isAdi() const { return !FCsv && FFormat == AdifFormat::Adi; }

    // Every record with its state, as the import would see it now.
    Result preview(Logbook& db, const ImportOptions& options, QList<ImportEntry>& entries,
                   const ImportProgress& progress = {}) const;
    // The same, line by line, on any connection (a reader on another
    // thread); a cancel ends it early without a failure.
    using ImportEntrySink = std::function<void(ImportEntry&&)>;
    Result preview(const DbConnection& db, const ImportOptions& options, const ImportEntrySink& sink,
                   const ImportProgress& progress = {}) const;
    // Writes the new records (and the duplicates when asked) in one
    // transaction. A failing step or a cancel rolls all of it back; a
    // failure comes back as a failed result, a cancel as `cancelled`.
    Result run(Logbook& db, const ImportOptions& options, ImportSummary& summary, const ImportProgress& progress = {});

private:
    struct Record;
    class Source;
    template <typename F> bool forEachRecord(const ImportOptions& options, F&& f) const;

    QString FFileName;
    QByteArray FAdif;
    AdifFormat FFormat = AdifFormat::Adi;
    std::unique_ptr<CsvImport> FCsv;
};

// The file of a drop from a file manager that the import opens: one local
// ADIF (".adi", ".adif", ".adx") or CSV file; empty for anything else.
QString DroppedImportFile(const QList<QUrl>& urls);

// Writes the list of faulty records as a UTF-8 text file.
Result SaveFaultList(const QString& fileName, const QString& text);
