// Measures the overview's LoadQSOList in the real main window against the
// floor (the same statement stepped through with the sqlite3 C API), for
// 1,000, 10,000 and 100,000 contacts and four filter settings, then prints
// the peak resident memory. Two fair comparisons beside it, both warm (one
// untimed run first): the list read in one piece against the statement
// stepped on one thread, and the list read in two halves against the same
// two halves stepped at once on two threads and two connections.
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
#include <sqlite3.h>
#include <sys/resource.h>
#include <thread>

namespace {
struct Case {
    const char* name;
    QSOFilter filter;
};

// A floor on connections that stay open between runs.
class WarmFloor {
public:
    explicit WarmFloor(const QString& fileName)
    {
        for (sqlite3*& db : m_db)
            sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~WarmFloor()
    {
        for (sqlite3* db : m_db)
            sqlite3_close(db);
    }
    WarmFloor(const WarmFloor&) = delete;
    WarmFloor& operator=(const WarmFloor&) = delete;

    // The whole statement on one thread.
    double oneMs(const QSOStatement& st)
    {
        QElapsedTimer t;
        t.start();
        step(m_db[0], st.sql, st.values, {});
        return double(t.nsecsElapsed()) / 1e6;
    }
    // The two halves by rowid the overview reads, at once on two threads.
    double twoMs(const QSOStatement& st)
    {
        QElapsedTimer t;
        t.start();
        sqlite3_int64 first = 0;
        sqlite3_int64 last = 0;
        sqlite3_stmt* span = nullptr;
        sqlite3_prepare_v2(m_db[0], "SELECT (SELECT min(rowid) FROM QSO),(SELECT max(rowid) FROM QSO)", -1, &span,
                           nullptr);
        if (sqlite3_step(span) == SQLITE_ROW) {
            first = sqlite3_column_int64(span, 0);
            last = sqlite3_column_int64(span, 1);
        }
        sqlite3_finalize(span);
        const sqlite3_int64 middle = first + (last - first) / 2;
        std::thread second([&] { step(m_db[1], st.partSql, st.values, {middle + 1, last}); });
        step(m_db[0], st.partSql, st.values, {first, middle});
        second.join();
        return double(t.nsecsElapsed()) / 1e6;
    }

private:
    static void step(sqlite3* db, const QString& sql, const QStringList& values, std::vector<sqlite3_int64> range)
    {
        sqlite3_stmt* s = nullptr;
        const QByteArray text = sql.toUtf8();
        sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].toUtf8();
            sqlite3_bind_text(s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        for (size_t i = 0; i < range.size(); ++i)
            sqlite3_bind_int64(s, int(values.size() + i) + 1, range[i]);
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_finalize(s);
    }
    sqlite3* m_db[2] = {nullptr, nullptr};
};

double readMs(Logbook& db, const QSOStatement& st, bool twoParts, int* parts)
{
    QSOListRows rows;
    QElapsedTimer t;
    t.start();
    ReadQSOList(db, st, rows, QSOListReading{twoParts, QSOListPartRows});
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *parts = rows.partsRead;
    return ms;
}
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
    std::printf("%-9s %-26s %9s %9s %6s %12s %8s | %8s %8s %6s | %8s %8s %6s\n", "contacts", "filter", "ms", "floor ms",
                "ratio", "no-index ms", "speed-up", "1-part", "floor-1", "ratio", "2-part", "floor-2", "ratio");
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
            std::vector<double> one;
            std::vector<double> oneFloor;
            std::vector<double> two;
            std::vector<double> twoFloor;
            int rows = 0;
            int parts = 0;
            const QSOStatement statement = BuildQSOListStatement(c.filter, Now());
            WarmFloor warm(window.locations().DatabaseFileName);
            readMs(window.logbook(), statement, false, &parts); // warm, untimed
            warm.oneMs(statement);
            warm.twoMs(statement);
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer t;
                t.start();
                overview->LoadQSOList();
                load.push_back(double(t.nsecsElapsed()) / 1e6);
                const QSOStatement st = BuildQSOListStatement(c.filter, Now());
                floor.push_back(FloorMs(window.locations().DatabaseFileName, st.sql, st.values, &rows));
                plainFloor.push_back(FloorMs(plain, st.sql, st.values, nullptr));
                one.push_back(readMs(window.logbook(), statement, false, &parts));
                oneFloor.push_back(warm.oneMs(statement));
                two.push_back(readMs(window.logbook(), statement, true, &parts));
                twoFloor.push_back(warm.twoMs(statement));
            }
            const double ms = Best(load);
            const double fl = Best(floor);
            const double pf = Best(plainFloor);
            const double o = Best(one);
            const double of = Best(oneFloor);
            const double tw = Best(two);
            const double tf = Best(twoFloor);
            std::printf(
                "%-9d %-26s %9.1f %9.1f %6.2f %12.1f %7.2fx | %8.1f %8.1f %6.2f | %8.1f %8.1f %6.2f%s  (%d rows)\n",
                count, c.name, ms, fl, ms / fl, pf, pf / fl, o, of, o / of, tw, tf, tw / tf, parts == 2 ? "" : "*",
                rows);
            std::fflush(stdout);
        }
    }
    std::printf("* the list was too short for two parts: read in one piece\n");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
