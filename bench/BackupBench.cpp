// Times what a backup and a restore add to the copy itself: the engine's
// full consistency check against its quick one on logbooks of growing size,
// and the whole BackupDatabase and RestoreDatabase.
//
// Usage: kalvo_bench_backup [largest=300000]
#include "Backup.h"
#include "BenchData.h"
#include "Database.h"
#include "Locations.h"
#include "LogbookCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
double pragmaMs(const QString& file, const char* pragma)
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QElapsedTimer t;
        // The clock starts after the open and is read before the close, so neither call is part of
        // the result.
        t.start();
        sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        sqlite3_close(db);
    }
    return Best(runs);
}

template <class F> double timeMs(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is no number becomes 0, and then only the table's header is printed.
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300000;
    std::printf("%9s %8s %14s %14s %12s %12s %12s\n", "contacts", "MB", "integrity ms", "quick ms", "check ms",
                "backup ms", "restore ms");
    for (int count : {10000, 100000, 300000}) {
        // The sizes ascend, so the first one above the limit ends the run: with 50000 only the
        // 10000 row appears.
        if (count > largest)
            break;
        // Each size gets a fresh directory, which is deleted with its logbook and backup when the
        // iteration ends.
        QTemporaryDir dir;
        const Locations locations = dataLocations(dir.path(), dir.path(), dir.path());
        createDataFolder(locations, DataFolder::Data);
        FillLogbook(locations.DatabaseFileName, count, QDate(2026, 12, 1));
        Logbook logbook;
        if (!logbook.open(locations.DatabaseFileName, Logbook::OpenMode::Existing) || !logbook.upgrade())
            return 2;
        const double mb = double(QFileInfo(locations.DatabaseFileName).size()) / 1e6;
        const double integrity = pragmaMs(locations.DatabaseFileName, "PRAGMA integrity_check(1)");
        const double quick = pragmaMs(locations.DatabaseFileName, "PRAGMA quick_check(1)");
        const double check = timeMs([&] { CheckLogbookFile(locations.DatabaseFileName); });
        const QString folder = dir.path() + QStringLiteral("/Sicherung");
        const double backup = timeMs([&] { BackupDatabase(locations.DataDir, folder); });
        // Reads the folder that the backup timed just before has written, so these two steps can't
        // be swapped.
        const double restore = timeMs([&] { RestoreDatabase(logbook, locations.DataDir, folder); });
        logbook.close();
        std::printf("%9d %8.1f %14.1f %14.1f %12.1f %12.1f %12.1f\n", count, mb, integrity, quick, check, backup,
                    restore);
        // Shows each finished row at once even when the output goes into a pipe or file.
        std::fflush(stdout);
    }
    return 0;
}
