// Measures the overview's search in the real main window for 10,000,
// 100,000 and 1,000,000 contacts: the start to a filled list, the time from
// the last keystroke of a typed word to its list, the longest time the
// window did not answer while typing, a sort change to its list, and the
// resident memory after the start and at its peak. Each size runs in its
// own process (the peak only grows), which this program starts itself.
//
// Usage: kalvo_bench_search [max contacts]   (runs offscreen)
#include "BenchData.h"

#include "Clock.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "QSOList.h"
#include "TForm_Kalvo.h"
#include "TPanel_QSO.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {
constexpr int kRuns = 5;
constexpr int kKeyGapMs = 80;

// A value of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The bytes the overview's statement yields for all contacts: the raw row data.
double rawRowMB(const QString& fileName)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = BuildQSOListStatement(QSOFilter(), Now()).sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr);
    qint64 bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            sqlite3_column_text(s, c);
            bytes += sqlite3_column_bytes(s, c);
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return double(bytes) / (1024.0 * 1024.0);
}

// The longest gap between the ticks of a 5 ms timer: how long the window
// did not answer.
class BlockWatch {
public:
    BlockWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, double(m_clock.nsecsElapsed()) / 1e6);
            m_clock.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, double(m_clock.nsecsElapsed()) / 1e6);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
};

// Runs the event loop until the overview has its list; milliseconds since `since`.
double waitForList(TPanel_QSO* overview, const QElapsedTimer& since)
{
    while (overview->IsLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    QCoreApplication::processEvents(); // the grid paints the new list
    return double(since.nsecsElapsed()) / 1e6;
}

struct Stats {
    std::vector<double> runs;
    void add(double v) { runs.push_back(v); }
    QByteArray text() const
    {
        std::vector<double> s = runs;
        std::sort(s.begin(), s.end());
        return QByteArray::number(s.front(), 'f', 0) + '/' + QByteArray::number(s[s.size() / 2], 'f', 0) + '/' +
               QByteArray::number(s.back(), 'f', 0);
    }
};

int measure(int count, int argc, char** argv)
{
    QTemporaryDir home;
    UseBenchHome(home.path());
    KalvoApplication app(argc, argv);
    ScriptedMessages messages; // start-up notices are answered silently
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    const QString dataDir = home.path() + QStringLiteral("/Documents/Kalvo/");
    QDir().mkpath(dataDir);
    FillLogbook(dataDir + QStringLiteral("Kalvo.db"), count, Now().date());

    Stats start;
    double afterStart = 0;
    double startPeak = 0;
    double raw = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        TForm_Kalvo window; // opens the logbook and reads the list
        window.show();
        auto* overview = window.findChild<TPanel_QSO*>(QStringLiteral("Panel_QSO"));
        waitForList(overview, t);
        start.add(double(t.nsecsElapsed()) / 1e6);
        if (run == 0) {
            afterStart = statusMB("VmRSS");
            startPeak = statusMB("VmHWM");
            raw = rawRowMB(window.locations().DatabaseFileName);
        }
    }

    TForm_Kalvo window;
    window.show();
    auto* overview = window.findChild<TPanel_QSO*>(QStringLiteral("Panel_QSO"));
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("Edit_Search"));
    auto* sort = window.findChild<QComboBox*>(QStringLiteral("ComboBox_Sort"));
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    BlockWatch watch;
    Stats latency;
    Stats blocked;
    const char* const words[] = {"Fal", "Hech", "Kran", "Adl", "Zand"};
    int listed = 0;
    for (int run = 0; run < kRuns; ++run) {
        search->setFocus();
        search->clear();
        QElapsedTimer idle;
        idle.start();
        waitForList(overview, idle);
        watch.start();
        QElapsedTimer t;
        for (const char* c = words[run]; *c; ++c) {
            QTest::keyClick(search, *c);
            t.start();
            if (c[1])
                QTest::qWait(kKeyGapMs);
        }
        latency.add(waitForList(overview, t));
        blocked.add(watch.stop());
        listed = overview->title().section(QLatin1Char('('), 1).chopped(1).toInt();
    }
    search->clear();
    QElapsedTimer idle;
    idle.start();
    waitForList(overview, idle);

    Stats sorted;
    Stats sortBlocked;
    sort->setFocus();
    QTest::keyClick(sort, Qt::Key_Home);
    QTest::keyClick(sort, Qt::Key_Down);
    QTest::keyClick(sort, Qt::Key_Down); // Datum absteigend
    waitForList(overview, idle);
    for (int run = 0; run < kRuns; ++run) {
        watch.start();
        QElapsedTimer t;
        t.start();
        QTest::keyClick(sort, run % 2 == 0 ? Qt::Key_Down : Qt::Key_Up); // Station, Datum absteigend
        sorted.add(waitForList(overview, t));
        sortBlocked.add(watch.stop());
    }
    std::printf("%-9d %11s %13s %11s %13s %12s %8.0f %8.0f %8.0f %8.0f  (%d listed)\n", count, start.text().constData(),
                latency.text().constData(), blocked.text().constData(), sorted.text().constData(),
                sortBlocked.text().constData(), raw, afterStart, startPeak, statusMB("VmHWM"), listed);
    std::fflush(stdout);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--size") == 0)
        return measure(std::atoi(argv[2]), argc, argv);
    const int maxCount = argc > 1 ? std::atoi(argv[1]) : 1000000;
    std::printf("ms as min/median/max of %d runs; memory in MB (raw: the bytes the list's statement yields)\n", kRuns);
    std::printf("%-9s %11s %13s %11s %13s %12s %8s %8s %8s %8s\n", "contacts", "start", "search", "blocked", "sort",
                "sort-block", "raw", "RSS", "HWM-start", "HWM-end");
    std::fflush(stdout);
    for (int count : {10000, 100000, 1000000}) {
        if (count > maxCount)
            break;
        const QByteArray command = QByteArray("'") + argv[0] + "' --size " + QByteArray::number(count);
        if (std::system(command.constData()) != 0)
            std::printf("%-9d failed\n", count);
    }
    return 0;
}
