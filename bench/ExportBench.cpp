// Times the overview's CSV export, the ADIF export and the backup in the
// real main window against the bare engine doing the same: `sqlite3 -csv` of
// the statement's columns (for ADIF: of the same joined columns), and
// `sqlite3 .backup` of the logbook. Prints min/median/max of
// each and the peak memory the step added to the window's own.
//
// Usage: kalvo_bench_export [largest=1000000] [runs=3]   (runs offscreen; needs the sqlite3 program)
#include "AdifExport.h"
#include "Backup.h"
#include "BenchData.h"
#include "Clock.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "QSOList.h"
#include "TForm_Kalvo.h"
#include "TPanel_QSO.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// The sqlite3 program, its output into a file; false when it cannot run.
bool runSqlite3(const QStringList& arguments, const QString& output)
{
    QProcess p;
    if (!output.isEmpty())
        p.setStandardOutputFile(output);
    p.start(QStringLiteral("sqlite3"), arguments);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void printRow(int contacts, const char* what, const Spread& ours, const Spread& floor, double peakMB)
{
    std::printf("%9d %-12s %9.1f %9.1f %9.1f   %9.1f %9.1f %9.1f   %6.2f %9.1f\n", contacts, what, ours.min,
                ours.median, ours.max, floor.min, floor.median, floor.max, ours.median / floor.median, peakMB);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    UseBenchHome(home.path());
    KalvoApplication app(argc, argv);
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const int runs = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    ScriptedMessages messages; // start-up notices are answered silently
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };

    const QString dataDir = home.path() + QStringLiteral("/Documents/Kalvo/");
    std::printf("%9s %-12s %9s %9s %9s   %9s %9s %9s   %6s %9s\n", "contacts", "step", "min ms", "median", "max",
                "floor min", "median", "max", "ratio", "+peak MB");
    std::printf("%9s %-12s %29s   %29s\n", "", "", "Kalvo", "sqlite3 program");
    for (int count : {10000, 100000, 1000000}) {
        if (count > largest)
            break;
        QDir(dataDir).removeRecursively();
        QDir().mkpath(dataDir);
        FillLogbook(dataDir + QStringLiteral("Kalvo.db"), count, Now().date());
        TForm_Kalvo window; // opens the logbook and lists every contact
        auto* overview = window.findChild<TPanel_QSO*>(QStringLiteral("Panel_QSO"));
        const QString db = window.locations().DatabaseFileName;
        const QString out = home.path() + QStringLiteral("/out.csv");
        const QSOStatement& statement = overview->Statement();

        ResetPeakMemory();
        const double base = PeakMemoryMB();
        const Spread csv = SpreadOf(TimedRuns(runs, [&] { overview->ExportCsv(out); }));
        const double csvPeak = PeakMemoryMB() - base;
        // The same statement's columns, unformatted, as the engine's own program writes them.
        const Spread csvFloor = SpreadOf(TimedRuns(runs, [&] {
            if (!runSqlite3({QStringLiteral("-csv"), db, statement.sql}, out + QStringLiteral(".floor")))
                std::fprintf(stderr, "sqlite3 -csv failed\n");
        }));
        printRow(count, "CSV export", csv, csvFloor, csvPeak);

        const QString adi = home.path() + QStringLiteral("/out.adi");
        AdifExport how;
        how.programVersion = QStringLiteral("bench");
        how.created = Now();
        ResetPeakMemory();
        const double base1 = PeakMemoryMB();
        const Spread adif = SpreadOf(TimedRuns(runs, [&] {
            int written = 0;
            if (!ExportContacts(window.logbook(), AllContactsStatement(), adi, how, written) || written != count)
                std::fprintf(stderr, "ADIF export failed\n");
        }));
        const double adifPeak = PeakMemoryMB() - base1;
        const QString joined = ExportStatement(AllContactsStatement()).sql;
        const Spread adifFloor = SpreadOf(TimedRuns(runs, [&] {
            if (!runSqlite3({QStringLiteral("-csv"), db, joined}, adi + QStringLiteral(".floor")))
                std::fprintf(stderr, "sqlite3 -csv failed\n");
        }));
        printRow(count, "ADIF export", adif, adifFloor, adifPeak);

        const QString folder = home.path() + QStringLiteral("/Sicherung");
        ResetPeakMemory();
        const double base2 = PeakMemoryMB();
        const Spread backup = SpreadOf(TimedRuns(runs, [&] {
            QDir(folder).removeRecursively();
            if (!BackupDatabase(window.locations().DataDir, folder))
                std::fprintf(stderr, "backup failed\n");
        }));
        const double backupPeak = PeakMemoryMB() - base2;
        const QString copy = home.path() + QStringLiteral("/floor.db");
        const Spread backupFloor = SpreadOf(TimedRuns(runs, [&] {
            QFile::remove(copy);
            if (!runSqlite3({db, QStringLiteral(".backup '%1'").arg(copy)}, QString()))
                std::fprintf(stderr, "sqlite3 .backup failed\n");
        }));
        printRow(count, "backup", backup, backupFloor, backupPeak);
    }
    return 0;
}
