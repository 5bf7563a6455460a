// Measures every page of the statistics window and its summary line on
// logbooks of 100,000 and 1,000,000 contacts of the propagation generator
// (years of local contacts and summer openings). The logbooks are made once
// and kept in $KALVO_BENCH_DIR (default: /tmp/kalvo-bench-stats).
//
// Usage: kalvo_bench_stats [max contacts]
//        kalvo_bench_stats --make <file> <contacts>   (a logbook for screenshots)
#include "BenchData.h"

#include "Logbook.h"
#include "StatsPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {
QString benchDir()
{
    const QString dir = qEnvironmentVariable("KALVO_BENCH_DIR");
    return dir.isEmpty() ? QStringLiteral("/tmp/kalvo-bench-stats") : dir;
}

// Made once: the 1,000,000 contacts take minutes to write.
QString logbookOf(int count)
{
    QDir().mkpath(benchDir());
    QString file = benchDir() + QStringLiteral("/stats-%1.kalvo").arg(count);
    if (QFileInfo::exists(file))
        return file;
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    std::printf("Erzeuge %d Verbindungen in %s …\n", count, qPrintable(file));
    std::fflush(stdout);
    FillPropagationLogbook(part, count, QDate(2014, 1, 1), QDate(2026, 9, 30));
    // As the program finds it after its first start: indexes and version.
    Logbook log;
    if (!log.open(part, Logbook::OpenMode::Existing) || !log.upgrade())
        return QString();
    log.close();
    QFile::rename(part, file);
    return file;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--make")) {
        const QString file = args.value(2);
        QFile::remove(file);
        FillPropagationLogbook(file, args.value(3).toInt(), QDate(2014, 1, 1), QDate(2026, 9, 30));
        Logbook log;
        return log.open(file, Logbook::OpenMode::Existing) && log.upgrade() ? 0 : 1;
    }
    const int max = args.size() > 1 ? args.value(1).toInt() : 1000000;
    std::printf("Statistik: Zeit je Seite (bester / Median von 3 Läufen, ms)\n");
    std::printf("%-14s %12s %12s %12s\n", "Seite", "Verbindungen", "bester", "Median");
    for (int count : {100000, 1000000}) {
        if (count > max)
            break;
        const QString file = logbookOf(count);
        Logbook log;
        if (file.isEmpty() || !log.open(file, Logbook::OpenMode::Existing)) {
            std::printf("Logbuch %s nicht lesbar\n", qPrintable(file));
            return 1;
        }
        const StatsScope all;
        for (const StatsPageInfo& info : kStatsPages) {
            StatsPage page;
            bool ok = true;
            const Spread s = SpreadOf(TimedRuns(3, [&] { ok = ok && LoadStatsPage(log, info.id, all, false, page); }));
            std::printf("%-14s %12d %12.1f %12.1f%s\n", info.caption, count, s.min, s.median, ok ? "" : "  FEHLER");
        }
        SummaryStats summary;
        const Spread s = SpreadOf(TimedRuns(3, [&] { (void)LoadSummaryStats(log, all, summary); }));
        std::printf("%-14s %12d %12.1f %12.1f\n", "Zusammenfassung", count, s.min, s.median);
        std::printf("  %s\n", qPrintable(SummaryText(summary)));
        std::fflush(stdout);
    }
    return 0;
}
