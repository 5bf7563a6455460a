/*
 * Reads contacts from the bytes of an ADIF or CSV file and either lists them with their state or
 * writes them to the logbook. Both ways draw their records from forEachRecord and ask a
 * DuplicateCheck of their own, so with equal options and an unchanged logbook the preview and the
 * import reach the same verdicts. One source is loaded at a time: a set FCsv means CSV, otherwise
 * FAdif is parsed with FFormat. Loading has to come before preview or run, and each pass starts
 * again at the first record.
 */
#include "ContactImport.h"
#include "OwnFile.h"
#include "QslCard.h"

#include "ContactWriter.h"
#include "Database.h"
#include "EngineText.h"
#include "Ids.h"
#include "Logging.h"
#include "RawStatement.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <map>

// Faulty leaves the switch for the return at the end, so a value outside the enumeration gets a
// text too. Without a default case a compiler can point out a state added later.
QString ImportStateText(ImportState state)
{
    switch (state) {
    case ImportState::New:
        return QStringLiteral("neu");
    case ImportState::Duplicate:
        return QStringLiteral("doppelt");
    case ImportState::Faulty:
        break;
    }
    return QStringLiteral("fehlerhaft");
}

namespace {
// Records between two calls of the progress callback.
constexpr int kProgressEvery = 256;
// A logbook read for more days than this starts its day cache anew.
constexpr int kCachedDays = 4096;

// Whole seconds since midnight, 14:07:30 giving 50850. An invalid time counts as midnight, so it
// still takes part in the comparison.
int secondsOf(const QTime& t)
{
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0;
}

// Empty, non-numeric, zero and negative texts all give 0, which Mark reads as "unknown" and
// sameContact therefore does not compare.
int channelOf(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// A decimal comma is accepted: "27,185" gives 27.185. What is no positive number becomes 0, the
// mark for an unknown frequency.
double megahertzOf(const QString& text)
{
    bool ok = false;
    const double f = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && f > 0 ? f : 0;
}

// Applied to the logbook's calls as well as the file's; both sides must go through it, or case and
// outer blanks would hide a repeat.
QString callKey(const QString& call)
{
    return call.trimmed().toUpper();
}

// What the duplicate check knows of a contact of its day and call.
struct Mark {
    int seconds = 0;
    int channel = 0; // 0: unknown
    double mhz = 0;  // 0: unknown
};

// Compares time, then channel, then frequency; the caller has already matched call and day. The
// tolerance is inclusive: with 10 minutes, contacts 600 seconds apart still match and 601 do not.
bool sameContact(const Mark& a, const Mark& b, int toleranceSeconds)
{
    if (std::abs(a.seconds - b.seconds) > toleranceSeconds)
        return false;
    // Two known channels decide alone, even where the frequencies differ. The frequency is looked
    // at when at least one channel is unknown.
    if (a.channel && b.channel)
        return a.channel == b.channel;
    // The values come from parsed texts, so they are compared with a margin: 27.185 and 27.1852
    // differ by 0.0002 and count as equal.
    if (a.mhz > 0 && b.mhz > 0)
        return std::abs(a.mhz - b.mhz) < 0.0005;
    // Nothing is left that could tell the two apart, so the closeness in time is enough.
    return true;
}

// A contact of the logbook, with its day and time for the preview's reason.
struct LoggedMark : Mark {
    QString where;
    QString qsoId; // the contact's identifier
};

// A record of the file before: its number (record or line) is enough.
struct FileMark : Mark {
    int number = 0;
};

// Finds earlier contacts of the same call, day and time: in the logbook
// (the contacts that were there before the import, found through the index
// on the day) and among the file's records before. The file's records are
// kept small (a number per call, no text), so that a file of a million
// records stays within memory.
class DuplicateCheck {
public:
    DuplicateCheck(const DbConnection& db, int minutes, bool csv)
        : FTolerance(minutes * 60)
        , FCsv(csv)
        , FDay(db,
               "SELECT t.Station,q.Zeit,q.Kanal,q.Frequenz,q.QSO_ID FROM QSO q JOIN Transmitter t ON t.QSO_ID=q.QSO_ID "
               "WHERE substr(q.Datum,1,10)=? AND q.rowid<=?")
    {
        // The highest rowid before the import bounds the day query. The check must therefore be
        // built before the first contact is inserted: otherwise rows written by this import would
        // be reported as logbook contacts, while they are meant to be found through FFile. An
        // empty table gives 0.
        RawStatement last(db, "SELECT IFNULL(MAX(rowid),0) FROM QSO");
        if (last.step())
            FLastRow = sqlite3_column_int64(last.get(), 0);
    }

    // The earlier contact the values repeat ("" when none); the contact is
    // remembered for the records after it. `loggedId` takes the identifier
    // of the logbook's contact it repeats.
    QString check(const ContactValues& c, int number, QString* loggedId = nullptr)
    {
        const QString day = DateToDB(c.qso.datum);
        const QString call = callKey(c.transmitter.Station);
        const Mark mark{secondsOf(c.qso.zeit), channelOf(c.qso.kanal), megahertzOf(c.qso.frequenz)};
        QString found;
        // The reference points into the day cache and holds until the next call of logbookDay,
        // which may clear or extend that cache.
        const Day& logged = logbookDay(day);
        if (const auto it = logged.constFind(call); it != logged.constEnd()) {
            if (const LoggedMark* same = repeated(*it, mark)) {
                found = same->where;
                if (loggedId)
                    *loggedId = same->qsoId;
            }
        }
        auto callIt = FCalls.constFind(call);
        // The size is read before the insertion, so the calls are numbered 0, 1, 2 in the order
        // they first appear.
        if (callIt == FCalls.constEnd())
            callIt = FCalls.insert(call, quint32(FCalls.size()));
        // Packs day and call into one number, the Julian day in the upper 32 bits and the call's
        // number in the lower. 5 March 2024 with call number 2 becomes 2460375 << 32 | 2. Entries
        // of one day and call thus lie side by side in FFile, sorted by time.
        const quint64 key = (quint64(qint64(c.qso.datum.toJulianDay()) & 0xffffffff) << 32) | *callIt;
        // A logbook match takes precedence. For a repeat found just within the file loggedId stays
        // untouched, which run uses to tell the two kinds apart.
        if (found.isEmpty()) {
            // Walks the entries of this key inside the time window: at 12:00 (43200) with 600
            // seconds of tolerance, those from 42600 to 43800. As the day is part of the key,
            // 23:58 and 00:03 of the next day are not compared.
            for (auto it = FFile.lower_bound({key, mark.seconds - FTolerance});
                 it != FFile.end() && it->first.first == key && it->first.second <= mark.seconds + FTolerance; ++it)
                if (sameContact(it->second, mark, FTolerance)) {
                    found = (FCsv ? QStringLiteral("wie Zeile %1") : QStringLiteral("wie Datensatz %1"))
                                .arg(it->second.number);
                    break;
                }
        }
        // Remembered even when it is a duplicate itself, so repeats can form a chain: with 10
        // minutes, 12:16 repeats 12:08, which repeats 12:00, although the first and last are 16
        // minutes apart.
        FileMark m;
        static_cast<Mark&>(m) = mark;
        m.number = number;
        FFile.emplace(std::pair(key, mark.seconds), m);
        return found;
    }

private:
    // The marks of a day and call by their time, so that a check looks only
    // at those within the tolerance (a file of one call all day long stays
    // quick).
    using Marks = std::multimap<int, LoggedMark>;
    using Day = QHash<QString, Marks>;

    // Returns the earliest match within the window or null. The pointer leads into the cached day
    // and shares its lifetime.
    const LoggedMark* repeated(const Marks& marks, const Mark& mark) const
    {
        for (auto it = marks.lower_bound(mark.seconds - FTolerance);
             it != marks.end() && it->first <= mark.seconds + FTolerance; ++it) {
            if (sameContact(it->second, mark, FTolerance))
                return &it->second;
        }
        return nullptr;
    }

    // Loads a day on its first use and answers from the cache afterwards. A day without contacts
    // is cached as well, so it is not queried again.
    const Day& logbookDay(const QString& day)
    {
        auto it = FDays.constFind(day);
        if (it != FDays.constEnd())
            return *it;
        // The cache is emptied as a whole to bound its memory. A day read again gives the same
        // contacts, since FLastRow keeps out the rows added meanwhile.
        if (FDays.size() >= kCachedDays)
            FDays.clear();
        Day calls;
        // With no contacts before the import there is nothing to query, and an empty day is
        // stored.
        if (FLastRow > 0) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the reset comes first.
            FDay.reset();
            FDay.bindText(1, day.toUtf8());
            FDay.bindInt(2, FLastRow);
            while (FDay.step()) {
                const QString time = QString::fromUtf8(FDay.bytes(1));
                LoggedMark m;
                // A stored time in another form than HH:mm:ss parses as invalid and is compared as
                // midnight.
                m.seconds = secondsOf(QTime::fromString(time, QStringLiteral("HH:mm:ss")));
                m.channel = channelOf(QString::fromUtf8(FDay.bytes(2)));
                m.mhz = megahertzOf(QString::fromUtf8(FDay.bytes(3)));
                m.where = QStringLiteral("schon im Logbuch (%1 %2)").arg(DBDateToDisplay(day), DBTimeToDisplay(time));
                m.qsoId = QString::fromUtf8(FDay.bytes(4));
                // Reading m.seconds next to the move is fine: emplace takes references, and moving
                // an int leaves its value in place.
                calls[callKey(QString::fromUtf8(FDay.bytes(0)))].emplace(m.seconds, std::move(m));
            }
        }
        return *FDays.insert(day, calls);
    }

    int FTolerance;
    bool FCsv;
    RawStatement FDay;
    qint64 FLastRow = 0;
    QHash<QString, Day> FDays;
    QHash<QString, quint32> FCalls;                         // the file's calls, numbered
    std::multimap<std::pair<quint64, int>, FileMark> FFile; // (day << 32 | call, seconds)
};

// Called by run for records it writes, so the fields of faulty and skipped records do not enter
// the counts.
void countNotTaken(QHash<QString, int>& counts, const QStringList& names)
{
    for (const QString& n : names)
        ++counts[n];
}

// QHash has no fixed order, so the list is sorted by name to make the summary come out the same
// each time.
QList<std::pair<QString, int>> sortedCounts(const QHash<QString, int>& counts)
{
    QList<std::pair<QString, int>> list;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        list << std::pair(it.key(), it.value());
    std::sort(list.begin(), list.end());
    return list;
}

const QString kImportFailed =
    QStringLiteral("Die Verbindungen konnten nicht importiert werden. Es wurde nichts übernommen.");
} // namespace

QString ImportSummary::faultListText(const QString& fileName) const
{
    // The entries already carry their record or line number, so just the heading and the line ends
    // are added.
    QString text = QStringLiteral("Fehlerhafte Datensätze in %1\n\n").arg(fileName);
    for (const QString& f : faults)
        text += f + QLatin1Char('\n');
    return text;
}

QString ImportSummary::text() const
{
    QStringList lines;
    lines << QStringLiteral("Datensätze in der Datei: %1").arg(records);
    lines << QStringLiteral("Importiert: %1 Verbindungen").arg(imported);
    // This line and the QSL line appear when their count is above zero; the totals for imported,
    // skipped and faulty records are shown even at 0.
    if (duplicatesImported > 0)
        lines << QStringLiteral("Davon doppelt: %1").arg(duplicatesImported);
    lines << QStringLiteral("Als doppelt übersprungen: %1").arg(duplicatesSkipped);
    if (qslTaken > 0)
        lines << QStringLiteral("Davon QSL-Status übernommen: %1").arg(qslTaken);
    lines << QStringLiteral("Fehlerhaft: %1").arg(faults.size());
    if (!notTaken.isEmpty()) {
        lines << QString() << QStringLiteral("Nicht übernommene Felder:");
        for (const auto& [name, count] : notTaken)
            lines << QStringLiteral("  %1: %2×").arg(name).arg(count);
    }
    return lines.join(QLatin1Char('\n'));
}

// One record of the source as a contact.
struct ContactImport::Record {
    int number = 0;
    AdifContact read;  // read.fault: why it cannot be imported
    QString faultText; // "Datensatz 3: …"
    // Progress through the source: row index and row count for CSV, the reader's own position and
    // size for ADIF. Just their ratio has a common meaning.
    qint64 position = 0, size = 0;
};

ContactImport::ContactImport() = default;
ContactImport::~ContactImport() = default;

Result ContactImport::open(const QString& fileName)
{
    FFileName = fileName;
    // The suffix is compared without regard to case, so "LOG.CSV" is CSV too. The new source is
    // built in a local object and replaces the loaded one after it was read; a file that cannot be
    // read leaves the earlier records in place.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        auto csv = std::make_unique<CsvImport>();
        if (Result r = csv->open(fileName); !r)
            return r;
        FCsv = std::move(csv);
        FAdif.clear();
        return Result::Ok();
    }
    AdifReader reader;
    if (Result r = reader.open(fileName); !r)
        return r;
    // FCsv has to go here: isCsv and forEachRecord choose the format by that pointer, and a
    // leftover one would hide the ADIF data.
    FCsv.reset();
    FAdif = reader.data();
    FFormat = reader.format();
    return Result::Ok();
}

void ContactImport::setAdif(const QByteArray& bytes, AdifFormat format)
{
    FCsv.reset();
    FAdif = bytes;
    FFormat = format;
}

void ContactImport::setCsv(const QByteArray& bytes)
{
    FAdif.clear();
    FCsv = std::make_unique<CsvImport>();
    FCsv->setData(bytes);
}

// Hands the records to f one after another and stops when f returns false; the result is true just
// when the source was read to its end. One Record object is reused, and f may change it, so both
// branches have to set all its fields again for each record.
template <typename F> bool ContactImport::forEachRecord(const ImportOptions& options, F&& f) const
{
    Record record;
    if (FCsv) {
        const int rows = FCsv->rowCount();
        record.size = rows;
        // Columns the mapping leaves out count as fields not taken where
        // they hold something.
        const QList<CsvColumn> mapping = FCsv->mapping();
        const QStringList header = FCsv->header();
        for (int i = 0; i < rows; ++i) {
            CsvContact c = FCsv->contact(i, options.times);
            const QStringList fields = FCsv->row(i);
            for (int col = 0; col < fields.size(); ++col) {
                // value() gives None for a column past the end of the mapping, so the cells of an
                // overlong row are counted too. A column without a caption is named by its
                // position, index 3 as "Spalte 4".
                if (mapping.value(col, CsvColumn::None) == CsvColumn::None && !fields[col].trimmed().isEmpty())
                    c.notTaken << (header.value(col).trimmed().isEmpty() ? QStringLiteral("Spalte %1").arg(col + 1)
                                                                         : header.value(col).trimmed());
            }
            record.number = c.line;
            record.position = i;
            record.read.contact = std::move(c.contact);
            record.read.fault = c.fault;
            record.read.notTaken = c.notTaken;
            record.read.notes = c.notes;
            record.read.ownStation = false;
            record.faultText = c.fault.isEmpty() ? QString() : QStringLiteral("Zeile %1: %2").arg(c.line).arg(c.fault);
            if (!f(record))
                return false;
        }
        return true;
    }
    AdifReader reader;
    reader.setData(FAdif, FFormat);
    reader.setEncoding(options.encoding);
    record.size = reader.size();
    AdifRecord adif;
    QString reason;
    // The condition assigns step before its first use. Any step other than Record and End is a
    // record that could not be read; it is passed on as faulty and the loop goes on behind it.
    for (AdifStep step; (step = reader.next(adif, reason)) != AdifStep::End;) {
        record.number = reader.recordNumber();
        record.position = reader.position();
        if (step == AdifStep::Record) {
            record.read = ContactFromAdif(adif, options.times);
        } else {
            // A fresh contact, because the reused Record would otherwise still carry the values of
            // the record before.
            record.read = AdifContact();
            record.read.fault = reason;
        }
        record.faultText = record.read.fault.isEmpty() ? QString() : AdifFaultText(record.number, record.read.fault);
        if (!f(record))
            return false;
    }
    return true;
}

Result ContactImport::preview(Logbook& db, const ImportOptions& options, QList<ImportEntry>& entries,
                              const ImportProgress& progress) const
{
    // The entries are collected aside, so after a failure the caller's list is empty instead of
    // half filled. After a cancel it holds what was listed until then.
    entries.clear();
    QList<ImportEntry> list;
    Result r = preview(
        db, options, [&list](ImportEntry&& e) { list << std::move(e); }, progress);
    if (r)
        entries = std::move(list);
    return r;
}

Result ContactImport::preview(const DbConnection& db, const ImportOptions& options, const ImportEntrySink& sink,
                              const ImportProgress& progress) const
{
    return GuardDb(QStringLiteral("Das Logbuch konnte nicht nach doppelten Verbindungen durchsucht werden."), [&] {
        DuplicateCheck duplicates(db, options.duplicateMinutes, isCsv());
        int n = 0;
        // The result is dropped on purpose: a cancel ends the listing but is no failure here.
        forEachRecord(options, [&](const Record& rec) {
            // Testing progress first keeps an empty function from being called. The callback runs
            // before records 256, 512 and so on are handled; a shorter file does not reach it.
            if (progress && ++n % kProgressEvery == 0 && !progress(rec.position, rec.size))
                return false;
            const ContactValues& c = rec.read.contact;
            ImportEntry e;
            e.number = rec.number;
            e.station = c.transmitter.Station;
            // Faulty records are listed as well and may lack a valid date or time, which are then
            // shown empty.
            e.datum = c.qso.datum.isValid() ? c.qso.datum.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            e.zeit = c.qso.zeit.isValid() ? c.qso.zeit.toString(QStringLiteral("HH:mm")) : QString();
            e.kanal = c.qso.kanal;
            e.frequenz = c.qso.frequenz;
            if (!rec.read.fault.isEmpty()) {
                e.state = ImportState::Faulty;
                e.reason = rec.read.fault;
            } else {
                // What was made of a record that is taken; a faulty one is not.
                e.notes = rec.read.notes.join(QStringLiteral("; "));
                // Faulty records do not get here, so a later good record is not called a repeat of
                // one that will not be imported. run keeps the same rule.
                if (QString same = duplicates.check(c, rec.number); !same.isEmpty()) {
                    e.state = ImportState::Duplicate;
                    e.reason = same;
                }
            }
            sink(std::move(e));
            return true;
        });
    });
}

Result ContactImport::run(Logbook& db, const ImportOptions& options, ImportSummary& summary,
                          const ImportProgress& progress)
{
    summary = ImportSummary();
    HomeValues home;
    // Read before the transaction opens, so a failure here returns with nothing to roll back.
    if (options.ownStation == OwnStationSource::Home)
        if (Result r = LoadHomeValues(db, home); !r)
            return r;
    ImportSummary s;
    QHash<QString, int> notTaken;
    bool completed = false;
    Result r = GuardDb(kImportFailed, [&] {
        // Declared first and so destroyed last, after the prepared statements of writer and check.
        // Leaving the scope without commit, by a cancel or an exception, undoes what was written.
        Transaction transaction(db);
        ContactWriter writer(db);
        DuplicateCheck duplicates(db, options.duplicateMinutes, isCsv());
        int n = 0;
        completed = forEachRecord(options, [&](Record& rec) {
            if (progress && ++n % kProgressEvery == 0 && !progress(rec.position, rec.size))
                return false;
            ++s.records;
            if (!rec.read.fault.isEmpty()) {
                qCDebug(lcExchange) << "record" << rec.number << "faulty, not imported:" << rec.read.fault;
                s.faults << rec.faultText;
                return true;
            }
            ContactValues& c = rec.read.contact;
            QString loggedId;
            if (const QString same = duplicates.check(c, rec.number, &loggedId); !same.isEmpty()) {
                qCDebug(lcExchange) << "record" << rec.number << "duplicate:" << same
                                    << (options.importDuplicates ? "imported all the same" : "skipped");
                // Goes before importDuplicates: a repeat of a logged contact is skipped here even
                // when duplicates are to be imported. A repeat within the file has no loggedId and
                // follows the rule below.
                if (options.takeQslState && !loggedId.isEmpty()) {
                    if (TakeQslState(db, loggedId, c.qso.card, c.qso.qsl))
                        ++s.qslTaken;
                    ++s.duplicatesSkipped;
                    return true;
                }
                if (!options.importDuplicates) {
                    ++s.duplicatesSkipped;
                    return true;
                }
                ++s.duplicatesImported;
            } else {
                qCDebug(lcExchange) << "record" << rec.number << "new, imported";
            }
            if (options.ownStation == OwnStationSource::Home) {
                // CSV records come with ownStation false and so take this branch.
                if (!rec.read.ownStation) {
                    FillOwnStation(c.receiver, home);
                } else {
                    // A file that names the own locator but not the call (or
                    // the other way round) still gets the own station's.
                    if (c.receiver.Station.trimmed().isEmpty())
                        c.receiver.Station = home.Station;
                    if (c.receiver.Position.trimmed().isEmpty())
                        c.receiver.Position = home.Position;
                }
            }
            // An error thrown here passes through forEachRecord to GuardDb, leaving the
            // transaction uncommitted.
            writer.add(c);
            ++s.imported;
            countNotTaken(notTaken, rec.read.notTaken);
            return true;
        });
        // Inside GuardDb, so that an error while committing also ends as a failed result.
        if (completed)
            transaction.commit();
    });
    if (!r)
        return r;
    // The counts gathered so far are not handed out, since the contacts they speak of were rolled
    // back.
    if (!completed) {
        summary.cancelled = true;
        return Result::Ok();
    }
    s.notTaken = sortedCounts(notTaken);
    qCInfo(lcExchange) << "import done:" << s.imported << "imported," << s.duplicatesSkipped << "duplicates skipped,"
                       << s.faults.size() << "faulty";
    summary = std::move(s);
    // Reports the end, also for files too short for a call in the loop. The answer is ignored, as
    // the contacts are already committed.
    if (progress)
        progress(1, 1);
    return Result::Ok();
}

Result SaveFaultList(const QString& fileName, const QString& text)
{
    const QString what =
        QStringLiteral("Die Liste konnte nicht in der Datei %1 gespeichert werden.").arg(QuotedFileName(fileName));
    QSaveFile file(fileName);
    if (!OpenOwnFile(file))
        return Result::Fail(WithReason(what, file.errorString()));
    // The result needs no check of its own: QSaveFile remembers a write error and then fails in
    // commit, leaving an existing file of that name as it was.
    file.write(text.toUtf8());
    if (!file.commit())
        return Result::Fail(WithReason(what, file.errorString()));
    return Result::Ok();
}

QString DroppedImportFile(const QList<QUrl>& urls)
{
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    const QString fileName = urls.first().toLocalFile();
    const QFileInfo info(fileName);
    static const QStringList kSuffixes{"adi", "adif", "adx", "csv"};
    // isFile turns away a folder named like "log.csv". The suffix is what follows the last dot, so
    // "log.march.ADI" is accepted.
    if (!info.isFile() || !kSuffixes.contains(info.suffix().toLower()))
        return {};
    return info.absoluteFilePath();
}
