#pragma once
#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <vector>

// Fills an empty logbook file with `count` realistic contacts, each with its
// Transmitter, Receiver and Cards rows, dated over the last five years up to `today`.
void FillLogbook(const QString& fileName, int count, const QDate& today);

// Fills an empty logbook file with `count` contacts of a CB DX operator in
// JO31 between `first` and `last`: local contacts on FM in the evenings all
// year, and DX contacts with locators across Europe when the band opens —
// sporadic E from May to August in daytime (800 to 2,300 km), and the F2
// layer around noon in the winters near the sunspot maximum (longer hops).
// Some counter stations give no locator or a wrong one. Same seed, same
// logbook.
void FillPropagationLogbook(const QString& fileName, int count, const QDate& first, const QDate& last,
                            quint32 seed = 2711);

// The floor: the statement prepared and stepped through all rows with the
// sqlite3 C API, nothing else. Returns milliseconds.
double FloorMs(const QString& fileName, const QString& sql, const QStringList& values, int* rows);

// Drops the indexes a start adds, so that a copy shows the older logbook's speed.
void DropIndexes(const QString& fileName);

// Runs the program offscreen with `home` as HOME, settings and documents
// folder, so that a bench never touches the user's logbook. Call before the
// application object is made.
void UseBenchHome(const QString& home);

// The fastest of the runs: what the code costs when the machine does not
// get in the way (both sides of a comparison are measured the same way).
double Best(const std::vector<double>& runs);

// The spread of timed runs as the bench tables print it.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};
Spread SpreadOf(std::vector<double> runs);

// The process's peak resident memory in MB since the last reset; the reset
// lets one process measure the peak of each step on its own.
void ResetPeakMemory();
double PeakMemoryMB();

// Runs `f` `runs` times and returns the milliseconds of each run.
template <class F> std::vector<double> TimedRuns(int runs, F f);

template <class F> std::vector<double> TimedRuns(int runs, F f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}
