// Measures the overview's LoadQSOList in the real main window against the
// floor (the same statement stepped through with the sqlite3 C API), for
// 1,000, 10,000 and 100,000 contacts and four filter settings, then prints
// the peak resident memory.
//
// Usage: kalvo_bench [max contacts]   (runs offscreen)
#include "BenchData.h"

#include "Clock.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "QSOList.h"
#include "Settings.h"
#include "TForm_Kalvo.h"
#include "TPanel_QSO.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {
struct Case {
    const char* name;
    QSOFilter filter;
};
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    UseBenchHome(home.path());
    KalvoApplication app(argc, argv);
    const int maxCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    ScriptedMessages messages; // start-up notices are answered silently
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };

    const Case cases[] = {
        {"none", {QString(), SearchColumn::Station, Period::All, SortOrder::None}},
        {"search \"ab\" in Station", {QStringLiteral("ab"), SearchColumn::Station, Period::All, SortOrder::None}},
        {"Aktuelles Jahr", {QString(), SearchColumn::Station, Period::ThisYear, SortOrder::None}},
        {"Datum absteigend", {QString(), SearchColumn::Station, Period::All, SortOrder::DateDescending}},
    };
    const QString dataDir = home.path() + QStringLiteral("/Documents/Kalvo/");
    std::printf("%-9s %-26s %9s %9s %6s %12s %8s\n", "contacts", "filter", "ms", "floor ms", "ratio", "no-index ms",
                "speed-up");
    for (int count : {1000, 10000, 100000}) {
        if (count > maxCount)
            break;
        QDir(dataDir).removeRecursively();
        QDir().mkpath(dataDir);
        FillLogbook(dataDir + QStringLiteral("Kalvo.db"), count, Now().date());
        TForm_Kalvo window; // opens the logbook and loads it once
        auto* overview = window.findChild<TPanel_QSO*>(QStringLiteral("Panel_QSO"));
        // The same logbook as it was before start-up added its indexes.
        const QString plain = dataDir + QStringLiteral("plain.db");
        QFile::remove(plain);
        QFile::copy(window.locations().DatabaseFileName, plain);
        DropIndexes(plain);
        for (const Case& c : cases) {
            overview->RestoreFilter(c.filter);
            std::vector<double> load;
            std::vector<double> floor;
            std::vector<double> plainFloor;
            int rows = 0;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer t;
                t.start();
                overview->LoadQSOList();
                load.push_back(double(t.nsecsElapsed()) / 1e6);
                const QSOStatement st = BuildQSOListStatement(c.filter, Now());
                floor.push_back(FloorMs(window.locations().DatabaseFileName, st.sql, st.values, &rows));
                plainFloor.push_back(FloorMs(plain, st.sql, st.values, nullptr));
            }
            const double ms = Best(load);
            const double fl = Best(floor);
            const double pf = Best(plainFloor);
            std::printf("%-9d %-26s %9.1f %9.1f %6.2f %12.1f %7.2fx   (%d rows)\n", count, c.name, ms, fl, ms / fl, pf,
                        pf / fl, rows);
            std::fflush(stdout);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
