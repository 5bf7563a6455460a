// Starts Kalvo again and again while a second process keeps a processor
// busy, and checks every start: the main window must be shown, and the
// program must end cleanly (exit code 0) on SIGTERM, all within 10 s.
// A start that does not show its window in time is taken for a hang: the
// stacks of all its threads are written to startloop-hang-<n>.txt (gdb)
// before it is killed.
//
// Usage (needs an X display and xdotool; gdb for the stacks):
//   xvfb-run -a build/tools/startloop [starts=200] [contacts=20000] [busy processes=1] [program]
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
// The limit covers a whole start: window and end are measured on one clock, so the end gets only
// what the window left over. Messages below spell it out as "10 s" and must change with it.
constexpr qint64 kLimitMs = 10000;
// xdotool reads this as a regular expression, so the brackets are escaped, and the anchors keep
// out longer titles that merely contain the name.
const char* const kTitle = "^Kalvo \\(64-bit\\)$";

// Needs both exit code 0 and some output. If xdotool cannot be started the output is empty, which
// counts as "no window". The call blocks, so a slow search uses up the caller's time limit.
bool windowShown(qint64 pid)
{
    QProcess x;
    x.start(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
             QStringLiteral("--name"), QString::fromLatin1(kTitle)});
    x.waitForFinished(5000);
    return x.exitCode() == 0 && !x.readAllStandardOutput().trimmed().isEmpty();
}

// gdb holds the process while attached and lets go when the batch ends, so the caller still has to
// kill it. Merged channels put gdb's own errors into the file too.
void writeStacks(qint64 pid, const QString& file)
{
    QProcess gdb;
    gdb.setStandardOutputFile(file);
    gdb.setProcessChannelMode(QProcess::MergedChannels);
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                      QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
    gdb.waitForFinished(60000);
}

// The defaults describe a failed start. Times count from just before the launch; -1 means that
// point was not reached, or, for exitCode, a crash or no end in time.
struct Start {
    bool shown = false;
    bool clean = false;
    qint64 shownMs = -1;
    qint64 endedMs = -1;
    int exitCode = -1;
};

Start startOnce(const QString& program, const QProcessEnvironment& env, int round)
{
    Start s;
    QProcess kalvo;
    kalvo.setProcessEnvironment(env);
    kalvo.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    kalvo.start(program, {});
    if (!kalvo.waitForStarted(kLimitMs))
        return s;
    const qint64 pid = kalvo.processId();
    // No event loop runs here, so the waiting calls are also what lets state() change. shownMs
    // includes the time of the xdotool runs, so it is slightly late.
    while (t.elapsed() < kLimitMs && kalvo.state() == QProcess::Running) {
        if (windowShown(pid)) {
            s.shown = true;
            s.shownMs = t.elapsed();
            break;
        }
        // Waiting on the process, not sleeping: an end is noticed at once.
        kalvo.waitForFinished(20);
    }
    if (s.shown) {
        ::kill(pid_t(pid), SIGTERM);
        // Only the rest of the limit is left: a window after 9,400 ms leaves 600 ms. The minimum
        // of 1 matters because QProcess takes -1 as "wait without limit".
        if (kalvo.waitForFinished(int(qMax<qint64>(1, kLimitMs - t.elapsed())))) {
            s.endedMs = t.elapsed();
            // Dying from the signal itself is not a NormalExit, so the program has to handle
            // SIGTERM and return 0 to count as clean.
            s.exitCode = kalvo.exitStatus() == QProcess::NormalExit ? kalvo.exitCode() : -1;
            s.clean = s.exitCode == 0;
        }
    } else if (kalvo.state() != QProcess::Running) {
        // An early end stays unclean even with exit code 0, because clean is set only after a
        // window was shown.
        s.exitCode = kalvo.exitStatus() == QProcess::NormalExit ? kalvo.exitCode() : -1;
        std::fprintf(stderr, "start %d ended after %lld ms without a window (%s, code %d):\n%s\n", round, t.elapsed(),
                     kalvo.exitStatus() == QProcess::NormalExit ? "exit" : "crash", kalvo.exitCode(),
                     kalvo.readAll().constData());
    }
    if (kalvo.state() == QProcess::Running) {
        const QString file = QStringLiteral("startloop-hang-%1.txt").arg(round);
        // Must come before kill(), as a dead process has no stacks to read.
        writeStacks(pid, file);
        std::fprintf(stderr, "start %d: %s; stacks in %s\n", round,
                     s.shown ? "did not end after SIGTERM" : "no window within 10 s", qPrintable(file));
        kalvo.kill();
        kalvo.waitForFinished(kLimitMs);
    }
    return s;
}

// Adds `count` contacts with their station, receiver and card rows.
bool fill(const QString& file, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    // QSO rows run from 1 to the count; the other tables derive their keys from them, QS00000007
    // giving TM00000007. Only the count may read "%1": the space in "i % 1800" keeps that text
    // from being replaced as well. A count of 0 still adds one contact, since the recursion begins
    // with row 1.
    QByteArray sql = QByteArrayLiteral(
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1)"
        " INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung)"
        " SELECT printf('QS%08d',i), date('2021-01-01', '+' || (i % 1800) || ' days'), '12:00:00', 5,"
        " i % 80 + 1, '27.405', 1, i % 2, 0, i % 60, 'Runde ' || i FROM n;"
        "INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST)"
        " SELECT 'TM' || substr(QSO_ID,3), QSO_ID, 'Station ' || rowid, 'Op', 'Köln', 'Deutschland', '59' FROM QSO;"
        "INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) SELECT 'RC' || substr(QSO_ID,3), QSO_ID, '57' FROM QSO;"
        "INSERT INTO Cards (Card_ID,QSO_ID) SELECT 'CA' || substr(QSO_ID,3), QSO_ID FROM QSO;"
        "COMMIT;");
    char* error = nullptr;
    // sqlite3_exec stops at the first error, before COMMIT, and closing the database then rolls
    // the open transaction back.
    const bool ok = sqlite3_exec(db, sql.replace("%1", QByteArray::number(count)).constData(), nullptr, nullptr,
                                 &error) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "filling the logbook: %s\n", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

// Takes a copy, so sorting leaves the caller's order alone. The index is rounded down: for 200
// values and p = 0.95, 189.05 becomes 189, the 190th smallest.
double percentile(std::vector<qint64> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[size_t(p * double(v.size() - 1))]);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int starts = args.size() > 1 ? args[1].toInt() : 200;
    const int contacts = args.size() > 2 ? args[2].toInt() : 20000;
    const int busyCount = args.size() > 3 ? args[3].toInt() : 1;
    const QString program =
        args.size() > 4 ? args[4] : QCoreApplication::applicationDirPath() + QStringLiteral("/../app/kalvo");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "startloop needs an X display: xvfb-run -a %s\n", argv[0]);
        return 2;
    }

    // All rounds share this home, so each opens the filled logbook; it is deleted when main
    // returns.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    // An inherited value such as "offscreen" would keep the window off the X display, where
    // xdotool looks.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));

    // The first start makes the logbook; then it gets its contacts.
    const Start first = startOnce(program, env, 0);
    if (!first.clean) {
        std::fprintf(stderr, "the first start failed\n");
        return 1;
    }
    QString logbook;
    QDirIterator it(home.path(), {QStringLiteral("Kalvo.db")}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        logbook = it.next();
    // The first start has ended by now, so the logbook is not being written by the program it
    // belongs to.
    if (logbook.isEmpty() || !fill(logbook, contacts))
        return 1;

    std::vector<QProcess*> busy;
    for (int i = 0; i < busyCount; ++i) {
        auto* p = new QProcess(&app);
        // The loop uses only shell builtins, so it spins in one process without starting others.
        p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        busy.push_back(p);
    }

    int shown = 0;
    int clean = 0;
    std::vector<qint64> toWindow;
    std::vector<qint64> toEnd;
    for (int round = 1; round <= starts; ++round) {
        const Start s = startOnce(program, env, round);
        shown += s.shown ? 1 : 0;
        clean += s.clean ? 1 : 0;
        if (s.shown)
            toWindow.push_back(s.shownMs);
        // Clean implies shown, so both times are set: shown at 850 and ended at 1,010 gives 160
        // ms.
        if (s.clean)
            toEnd.push_back(s.endedMs - s.shownMs);
        if (!s.clean)
            std::fprintf(stderr, "start %d: window %s, exit code %d\n", round, s.shown ? "shown" : "not shown",
                         s.exitCode);
        if (round % 20 == 0) {
            std::printf("%d starts: %d windows shown, %d clean ends\n", round, shown, clean);
            std::fflush(stdout);
        }
    }
    // These loops never end by themselves.
    for (QProcess* p : busy) {
        p->kill();
        p->waitForFinished();
    }
    std::printf("starts %d, contacts %d, busy processes %d\n", starts, contacts, busyCount);
    std::printf("window shown %d, clean end %d, failed %d\n", shown, clean, starts - clean);
    std::printf("to window ms: median %.0f, 95%% %.0f, max %.0f\n", percentile(toWindow, 0.5),
                percentile(toWindow, 0.95), percentile(toWindow, 1.0));
    std::printf("SIGTERM to end ms: median %.0f, max %.0f\n", percentile(toEnd, 0.5), percentile(toEnd, 1.0));
    return clean == starts ? 0 : 1;
}
