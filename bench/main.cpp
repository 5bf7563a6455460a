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

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
struct Case {
    const char* name;
    QSOFilter filter;
};

// The fastest of the runs: what the code costs when the machine does not
// get in the way (both sides are measured the same way, turn about).
double best(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + QStringLiteral("/Documents")).toLocal8Bit());
    KalvoApplication app(argc, argv);
    const int maxCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    ScriptedMessages messages; // start-up notices are answered silently
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };

    const Case cases[] = {
        {"none", {QString(), 0, 10, 0}},
        {"search \"ab\" in Station", {QStringLiteral("ab"), 0, 10, 0}},
        {"Aktuelles Jahr", {QString(), 0, 8, 0}},
        {"Datum absteigend", {QString(), 0, 10, 2}},
    };
    const QString dataDir = home.path() + QStringLiteral("/Documents/Kalvo/");
    std::printf("%-9s %-26s %10s %10s %7s\n", "contacts", "filter", "ms", "floor ms", "ratio");
    for (int count : {1000, 10000, 100000}) {
        if (count > maxCount)
            break;
        QDir(dataDir).removeRecursively();
        QDir().mkpath(dataDir);
        FillLogbook(dataDir + QStringLiteral("Kalvo.db"), count, Now().date());
        ResetSettings();
        TForm_Kalvo window; // opens the logbook and loads it once
        TPanel_QSO* overview = window.overview();
        for (const Case& c : cases) {
            overview->FChangeLocked = true;
            overview->searchEdit()->setText(c.filter.searchText);
            overview->searchBox()->setCurrentIndex(c.filter.searchColumn);
            overview->zeitraumBox()->setCurrentIndex(c.filter.zeitraum);
            overview->sortBox()->setCurrentIndex(c.filter.sort);
            overview->FChangeLocked = false;
            std::vector<double> load;
            std::vector<double> floor;
            int rows = 0;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer t;
                t.start();
                overview->LoadQSOList();
                load.push_back(double(t.nsecsElapsed()) / 1e6);
                const QSOStatement st = BuildQSOListStatement(c.filter, Now());
                floor.push_back(FloorMs(DatabaseFileName, st.sql, st.values, &rows));
            }
            const double ms = best(load);
            const double fl = best(floor);
            std::printf("%-9d %-26s %10.1f %10.1f %7.2f   (%d rows)\n", count, c.name, ms, fl, ms / fl, rows);
            std::fflush(stdout);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
