/*
 * Packs each import entry's preview texts into one UTF-8 buffer and fills those rows from a
 * preview run, on a worker thread when a logbook reader could be opened, otherwise inside the
 * constructor. The callbacks store entries, publish progress and pass on the cancel flag. Result
 * and rows belong to the reading side until the finished flag is set, so wait for it before taking
 * them.
 */
#include "ImportPreview.h"

#include "JoiningThread.h"
#include "Logging.h"

namespace {
constexpr char kSeparator = '\x1f';
// The longest text a line keeps of a value (the preview's columns show
// less); a hostile file's huge value costs no memory here.
constexpr qsizetype kTextChars = 300;
} // namespace

void ImportPreviewRows::add(const ImportEntry& e)
{
    Row row;
    row.begin = FText.size();
    row.number = e.number;
    row.state = e.state;
    const QString hint =
        e.reason.isEmpty() || e.notes.isEmpty() ? e.reason + e.notes : e.reason + QStringLiteral("; ") + e.notes;
    for (const QString* text : {&e.datum, &e.zeit, &e.station, &e.kanal, &e.frequenz, &hint}) {
        QString t = text->left(kTextChars);
        // A separator inside a value would shift the texts after it, since text() finds them by
        // counting separators.
        t.replace(QChar(QLatin1Char(kSeparator)), QLatin1Char(' '));
        FText += t.toUtf8();
        FText += kSeparator;
    }
    FRows.push_back(row);
    ++FCounts[size_t(ToIndex(e.state))];
    FNoted += e.notes.isEmpty() ? 0 : 1;
}

QString ImportPreviewRows::text(qsizetype i, Text which) const
{
    qsizetype from = FRows[size_t(i)].begin;
    // Station is 2, so two separators are skipped from the row's begin.
    for (int t = 0; t < which; ++t)
        from = FText.indexOf(kSeparator, from) + 1;
    const qsizetype to = FText.indexOf(kSeparator, from);
    return QString::fromUtf8(FText.constData() + from, to - from);
}

ImportPreviewJob::ImportPreviewJob(const ContactImport& import, const Logbook& logbook, const ImportOptions& options)
    : FImport(import)
    , FOptions(options)
{
    try {
        FReader = logbook.openReader();
    } catch (const DbError& e) {
        qCInfo(lcExchange) << "preview without a reader:" << e.reason();
    }
    if (!FReader) {
        read(logbook);
        return;
    }
    FThread = std::make_unique<JoiningThread>([this] { read(*FReader); });
}

ImportPreviewJob::~ImportPreviewJob()
{
    // Set before the join, so that the progress callback returns false and the read can stop
    // early.
    FCancel = true;
    FThread.reset();
}

void ImportPreviewJob::read(const DbConnection& db)
{
    FResult = FImport.preview(
        db, FOptions, [this](ImportEntry&& e) { FRows.add(e); },
        [this](qint64 done, qint64 total) {
            FPermille = total > 0 ? int(done * 1000 / total) : 0;
            return !FCancel;
        });
    if (FCancel)
        FRows = ImportPreviewRows();
    FPermille = 1000;
    // Set last: whoever sees it may use FResult and FRows.
    FFinished = true;
}
