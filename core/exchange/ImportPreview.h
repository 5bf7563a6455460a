#pragma once
#include "ContactImport.h"

#include <QByteArray>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The preview's lines of a file of any size: per record its number, state
// and the few texts the preview shows, packed into one buffer.
class ImportPreviewRows {
public:
    // The texts of a line, in the preview's column order.
    enum Text { Datum, Zeit, Station, Kanal, Frequenz, Hint, TextCount };

    void add(const ImportEntry& entry);
    qsizetype size() const { return qsizetype(FRows.size()); }
    int number(qsizetype i) const { return FRows[size_t(i)].number; }
    ImportState state(qsizetype i) const { return FRows[size_t(i)].state; }
    QString text(qsizetype i, Text which) const;
    // Lines per state (neu, doppelt, fehlerhaft) and lines with a note.
    int count(ImportState state) const { return FCounts[size_t(ToIndex(state))]; }
    int noted() const { return FNoted; }

private:
    struct Row {
        qsizetype begin = 0; // in FText
        int number = 0;
        ImportState state = ImportState::New;
    };
    QByteArray FText; // every line's texts, each ended by a unit separator
    std::vector<Row> FRows;
    std::array<int, 3> FCounts{};
    int FNoted = 0;
};

// Reads the preview on a thread of its own with a reader of the logbook, so
// that the window stays responsive; it may be cancelled at any time. The
// import must not change (nor the logbook be written) while it runs.
class ImportPreviewJob {
public:
    // Starts at once. Without a second connection (a logbook without a
    // file) the preview is read here and now.
    ImportPreviewJob(const ContactImport& import, const Logbook& logbook, const ImportOptions& options);
    ~ImportPreviewJob(); // cancels and waits for the thread
    ImportPreviewJob(const ImportPreviewJob&) = delete;
    ImportPreviewJob& operator=(const ImportPreviewJob&) = delete;

    void cancel() { FCancel = true; }
    bool finished() const { return FFinished; }
    // The part of the file read, in thousandths.
    int permille() const { return FPermille; }
    // Once finished: the result (a cancelled read is no failure) and the lines.
    bool cancelled() const { return FCancel; }
    const Result& result() const { return FResult; }
    ImportPreviewRows takeRows() { return std::move(FRows); }

private:
    void read(const DbConnection& db);

    const ContactImport& FImport;
    ImportOptions FOptions;
    std::unique_ptr<LogbookReader> FReader;
    ImportPreviewRows FRows;
    Result FResult = Result::Ok();
    std::atomic<bool> FCancel{false};
    std::atomic<bool> FFinished{false};
    std::atomic<int> FPermille{0};
    std::unique_ptr<class JoiningThread> FThread;
};
