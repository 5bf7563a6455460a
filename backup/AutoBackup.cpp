/*
 * Takes the automatic snapshots of the logbook while the program runs, when it closes, and from a
 * separate helper process. A timer leads through checkDue to runInBackground, whose worker thread
 * gets copies of what it needs and a shared Job, and reports back through a queued call. On
 * closing, snapshotOnClose starts the same kind of job, waits for it in a local event loop and
 * hands over to the helper when the time is up. A marker file ties these paths together: it is
 * written before the closing snapshot, removed after a success, and makes the next check due at
 * once.
 */
#include "AutoBackup.h"

#include "Backup.h"
#include "Clock.h"
#include "IniFile.h"
#include "Logging.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_ClosingBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <string>
#include <unistd.h>

namespace {
// How often the window looks whether the day's snapshot is due.
constexpr int kCheckEveryMs = 15 * 60 * 1000;
// The first look after the start, once the window is up.
constexpr int kFirstCheckMs = 20 * 1000;
// Seconds in qint64, the type QDateTime::secsTo returns: a day is 86400, a week 604800.
constexpr qint64 kDaySecs = qint64(24) * 3600;
constexpr qint64 kWeekSecs = 7 * kDaySecs;
// How long the helper waits for a folder that another snapshot holds.
constexpr int kHelperAttempts = 10;
// Ten attempts with this pause make the helper wait about 5 seconds in all, not counting the time
// the attempts take themselves.
constexpr unsigned long kHelperWaitMs = 500;

// The reasons are UTF-8 literals; "Täglich" has an umlaut, which a Latin-1 conversion would
// garble.
QString reasonText(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The closing snapshot while it runs, for the exit handler below.
std::atomic<std::atomic<bool>*> gClosingCancel{nullptr};
// Filled before the exit handler is registered, so the handler finds the path without calling Qt.
// The string is also constructed before that registration, so it still exists when the handler
// runs.
std::string gHelperProgram;

// When the display goes away (a logout), Qt ends the program with exit()
// from the closing wait while the snapshot thread still hashes; the exit
// handlers would unload the libraries under it. This handler runs first:
// it hands the snapshot to the helper (the marker makes the next start
// take it if that fails) and ends the process without the others.
void exitDuringClosingSnapshot()
{
    // Set only during the closing wait. At any other exit it is null and the remaining handlers
    // run as usual.
    std::atomic<bool>* cancel = gClosingCancel.load();
    if (!cancel)
        return;
    // The worker is told to stop but not joined: the process ends a few steps later and takes the
    // thread with it.
    cancel->store(true);
    if (AutoBackup::StartHelperAtExit)
        AutoBackup::StartHelperAtExit(gHelperProgram.c_str());
    // _Exit runs no further exit handlers and no static destructors, so nothing is torn down under
    // the thread.
    std::_Exit(1);
}

void spawnHelper(const char* program)
{
    // The argument list starts with the program's own name and must end with a null pointer. The
    // casts only satisfy the C signature.
    char* const arguments[] = {const_cast<char*>(program), const_cast<char*>("--sicherung"), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own keeps signals meant for the ending program's process group or terminal
    // from reaching the helper.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    posix_spawn(&pid, program, nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
}
} // namespace

// A plain function pointer has no destructor, so it can still be called while the process is
// exiting.
void (*AutoBackup::StartHelperAtExit)(const char*) = spawnHelper;
// Null means that no session check is wired; every use tests the pointer before calling it.
bool (*AutoBackup::SessionEnding)() = nullptr;

std::function<bool(const QString&, const QStringList&)> AutoBackup::StartHelper =
    [](const QString& program, const QStringList& arguments) { return QProcess::startDetached(program, arguments); };

// One snapshot on its worker thread. The window keeps the job alive while
// it runs; the thread reports through queued calls on `owner`.
struct AutoBackup::Job {
    // Set from outside the worker, which sees it through SnapshotControl.
    std::atomic<bool> cancel{false};
    // Set once the outcome is complete. A reader that sees true may read the outcome without
    // taking the lock.
    std::atomic<bool> done{false};
    // Guards the three progress fields, which the worker writes while the closing wait reads them.
    std::mutex lock;
    qint64 progressDone = 0;
    qint64 progressTotal = 0;
    QString progressWhat;
    SnapshotOutcome outcome;
};

// Settings and locations are held by reference: both must outlive this object, and changed options
// count from the next check on.
AutoBackup::AutoBackup(const Settings& settings, const Locations& locations, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_locations(locations)
{
}

AutoBackup::~AutoBackup()
{
    // The thread must be joined here, because destroying a joinable std::thread ends the program.
    cancelRunning();
}

bool AutoBackup::enabled() const
{
    return m_settings.values().AutoBackup.Enabled;
}

QString AutoBackup::folder() const
{
    return SnapshotFolder(m_settings.values().AutoBackup.Path, m_locations.DataDir);
}

SnapshotSource AutoBackup::source() const
{
    return SnapshotSource{m_locations.DatabaseFileName, m_locations.IniFileName, m_locations.DataDir,
                          m_locations.QSLCardsDir};
}

SnapshotRetention AutoBackup::retention() const
{
    const AutoBackupOptions& a = m_settings.values().AutoBackup;
    return SnapshotRetention{a.KeepLast, a.KeepWeeks, a.KeepMonths};
}

QDateTime AutoBackup::lastSnapshot() const
{
    // The folder itself is the record, so a changed folder counts at the next check without
    // anything stored elsewhere.
    return LastSnapshotTime(folder());
}

void AutoBackup::start()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kCheckEveryMs);
        connect(m_timer, &QTimer::timeout, this, &AutoBackup::checkDue);
    }
    // The timer runs even with snapshots switched off; checkDue tests the option at each tick, so
    // switching them on later needs no second start().
    m_timer->start();
    if (!enabled())
        return;
    const QList<SnapshotInfo> all = ListSnapshots(folder());
    const auto ahead = std::find_if(all.cbegin(), all.cend(), [](const SnapshotInfo& s) { return s.future; });
    if (ahead != all.cend())
        ShowWarning(
            QStringLiteral("Im Sicherungsordner liegen automatische Sicherungen mit einem Datum in der "
                           "Zukunft (bis %1). Stimmt die Uhr des Rechners?\r\n\r\nDiese Sicherungen werden "
                           "behalten, zählen aber nicht als letzte Sicherung.\r\n\r\nSicherungsordner: %2")
                .arg(BackupStampText(BackupStamp(ahead->made.toLocalTime())), QDir::toNativeSeparators(folder())));
    const QDateTime last = lastSnapshot();
    // An empty folder gives an invalid time and no warning. The limit itself does not warn either:
    // it takes more than 604800 seconds.
    if (last.isValid() && last.secsTo(Now().toUTC()) > kWeekSecs)
        ShowWarning(QStringLiteral("Seit dem %1 wurde keine automatische Sicherung mehr erstellt.\r\n\r\n"
                                   "Sicherungsordner: %2\r\n\r\nIst der Datenträger angeschlossen? Den Ordner "
                                   "können Sie unter „Einstellungen“ ändern.")
                        .arg(BackupStampText(BackupStamp(last.toLocalTime())), QDir::toNativeSeparators(folder())));
    QTimer::singleShot(kFirstCheckMs, this, &AutoBackup::checkDue);
}

void AutoBackup::checkDue()
{
    // Without the test for a running snapshot, runInBackground would cancel it and begin again.
    if (!enabled() || m_running)
        return;
    const bool pending = PendingSnapshotMarkerExists(m_locations.SettingsDir);
    const QDateTime last = lastSnapshot();
    // With the last snapshot 23 h 50 min old (85800 s) nothing happens; the tick 15 minutes later
    // sees 86700 s and takes one. A pending marker or a folder without a snapshot does not wait
    // for the day to pass.
    if (pending || !last.isValid() || last.secsTo(Now().toUTC()) >= kDaySecs)
        runInBackground(pending ? reasonText("Nachgeholt") : reasonText("Täglich"));
}

void AutoBackup::runInBackground(const QString& reason)
{
    // The old thread has to be joined first: assigning to a std::thread that is still joinable
    // ends the program.
    cancelRunning();
    auto job = std::make_shared<Job>();
    m_job = job;
    m_running = true;
    // Everything the worker needs is copied here, so it reads no member of this object while the
    // window goes on changing settings.
    const SnapshotSource from = source();
    const QString to = folder();
    const SnapshotRetention keep = retention();
    const QString marker = PendingSnapshotMarker(m_locations.SettingsDir);
    QPointer<AutoBackup> self(this);
    m_thread = std::thread([job, from, to, keep, reason, marker, self] {
        SnapshotControl control;
        control.cancel = &job->cancel;
        control.progress = [job](qint64 done, qint64 total, const QString& what) {
            const std::lock_guard<std::mutex> guard(job->lock);
            job->progressDone = done;
            job->progressTotal = total;
            job->progressWhat = what;
        };
        job->outcome = MakeSnapshot(from, to, reason, keep, Now(), control);
        // A busy or cancelled run is checked apart from the result, since neither has written the
        // pending snapshot; the marker then stays for a later attempt.
        if (job->outcome.result && !job->outcome.cancelled && !job->outcome.busy)
            QFile::remove(marker);
        // Must come after the outcome and the marker are settled, as the closing wait acts on this
        // flag.
        job->done = true;
        // The object is still alive at this point because its destructor joins this thread. The
        // call itself runs later, in the event loop of the object's own thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, job] {
                // A job that was cancelled, replaced or already settled by snapshotOnClose is no
                // longer m_job, so its late report is dropped.
                if (self && self->m_job == job) {
                    self->m_running = false;
                    self->report(job->outcome);
                }
            },
            Qt::QueuedConnection);
    });
}

void AutoBackup::cancelRunning()
{
    // The flag goes first; otherwise the join below would wait for the whole snapshot. The call
    // still blocks until the worker notices it.
    if (m_job)
        m_job->cancel = true;
    if (m_thread.joinable())
        m_thread.join();
    m_job.reset();
    m_running = false;
}

void AutoBackup::report(const SnapshotOutcome& outcome)
{
    const bool ok = bool(outcome.result);
    if (ok) {
        // Forgetting the text after a success lets the same failure be shown again later.
        m_shownFailure.clear();
    } else if (outcome.result.message() != m_shownFailure) {
        m_shownFailure = outcome.result.message();
        ShowError(outcome.result.message() + QStringLiteral("\r\n\r\nSicherungsordner: ") +
                  QDir::toNativeSeparators(folder()));
    }
    emit finished(ok);
}

void AutoBackup::snapshotOnClose(QWidget* window, int waitMs)
{
    // A daily snapshot still under way is given up; the closing one below starts afresh from the
    // closed logbook.
    cancelRunning();
    if (!enabled() || !QFileInfo::exists(m_locations.DatabaseFileName))
        return;
    // Written before anything that may be interrupted, so a snapshot that never finishes is made
    // up for by a later check.
    WritePendingSnapshotMarker(m_locations.SettingsDir);
    if (SessionEnding && SessionEnding()) {
        // The session ends the program: nothing may keep it waiting.
        handToHelper();
        return;
    }
    // Runs once per process, however often this method is called. Exit handlers run in reverse
    // order of registration, so the libraries are set up first and this handler is registered
    // after them.
    static const bool exitHandled = [] {
        InitSnapshotLibraries();
        gHelperProgram = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
        return std::atexit(exitDuringClosingSnapshot) == 0;
    }();
    Q_UNUSED(exitHandled);
    runInBackground(reasonText("Beim Beenden"));
    // This copy keeps the job alive for the exit handler's pointer and the poll below, whatever
    // happens to m_job meanwhile.
    const std::shared_ptr<Job> job = m_job;
    gClosingCancel = &job->cancel;

    // The window is gone for the user; its logbook is already closed.
    if (window)
        window->hide();
    TDLG_ClosingBackup progress(window);
    progress.setWindowModality(Qt::ApplicationModal);
    QEventLoop wait;
    QTimer poll;
    poll.setInterval(50);
    QElapsedTimer elapsed;
    elapsed.start();
    // Looks every 50 ms and ends the wait for a finished job, an expired time, the user's wish or
    // an ending session. With 4000 ms allowed, a snapshot of 300 ms never shows the progress
    // window, while one of 6 s shows it from about 400 ms and is handed over at about 4 s.
    connect(&poll, &QTimer::timeout, &wait, [&] {
        if (job->done || elapsed.elapsed() >= waitMs || progress.toBackground() || (SessionEnding && SessionEnding())) {
            wait.quit();
            return;
        }
        // The window appears only for a snapshot that takes a while.
        if (elapsed.elapsed() >= 400 && !progress.isVisible())
            progress.show();
        const std::lock_guard<std::mutex> guard(job->lock);
        progress.setProgress(job->progressDone, job->progressTotal, job->progressWhat);
    });
    poll.start();
    wait.exec();
    poll.stop();
    progress.hide();
    // Cleared before the job can be freed, so the exit handler never follows a stale pointer.
    gClosingCancel = nullptr;

    if (job->done) {
        // Returns almost at once: after setting done, the worker only posts its report.
        m_thread.join();
        m_running = false;
        m_job.reset();
        // The queued report may already have run inside the wait loop and shown this failure;
        // comparing the texts keeps it from appearing twice.
        if (!job->outcome.result && job->outcome.result.message() != m_shownFailure)
            ShowError(job->outcome.result.message() + QStringLiteral("\r\n\r\nSicherungsordner: ") +
                      QDir::toNativeSeparators(folder()));
        return;
    }
    handToHelper();
}

void AutoBackup::handToHelper()
{
    // The rest is left to a helper: it starts over on the closed logbook.
    cancelRunning();
    // Started only after the worker has been joined, so the two do not write at once. If no helper
    // starts, the marker is still there and a check after the next start takes the snapshot.
    const bool started =
        StartHelper && StartHelper(QCoreApplication::applicationFilePath(), {QStringLiteral("--sicherung")});
    qCInfo(lcBackup) << "snapshot on closing left to the background:" << (started ? "helper started" : "next start");
}

int RunSnapshotHelper()
{
    const Locations locations =
        dataLocations(QCoreApplication::applicationDirPath(), GetAppDataDir(), GetDocumentsDir());
    IniFile ini(locations.IniFileName);
    ini.load();
    const AutoBackupOptions options = readAutoBackupOptions(ini);
    const QString marker = PendingSnapshotMarker(locations.SettingsDir);
    // With automatic snapshots off nothing is owed any more, so the marker goes and the exit code
    // is 0.
    if (!options.Enabled) {
        QFile::remove(marker);
        return 0;
    }
    // Message texts carry the line ends of the message boxes; the terminal gets plain newlines.
    auto say = [](FILE* to, QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), to);
    };
    if (!QFileInfo(locations.DatabaseFileName).isFile()) {
        say(stderr, QStringLiteral("Es gibt kein Logbuch unter „%1“; es wurde nichts gesichert.")
                        .arg(QDir::toNativeSeparators(locations.DatabaseFileName)));
        return 1;
    }
    const SnapshotSource source{locations.DatabaseFileName, locations.IniFileName, locations.DataDir,
                                locations.QSLCardsDir};
    const QString folder = SnapshotFolder(options.Path, locations.DataDir);
    // The window that left the snapshot to this helper may still be ending
    // and hold the folder's lock for a moment.
    SnapshotOutcome outcome;
    for (int attempt = 0; attempt < kHelperAttempts; ++attempt) {
        outcome = MakeSnapshot(source, folder, QString::fromUtf8("Beim Beenden"),
                               SnapshotRetention{options.KeepLast, options.KeepWeeks, options.KeepMonths}, Now());
        // Only a held folder is worth another try; a success or a real failure leaves the loop at
        // once.
        if (!outcome.busy)
            break;
        QThread::msleep(kHelperWaitMs);
    }
    if (!outcome.result) {
        say(stderr, outcome.result.message());
        return 1;
    }
    // Still busy after all attempts: this is no failure, but the marker stays so that a later
    // check looks again.
    if (outcome.busy) {
        say(stdout,
            QStringLiteral("Eine andere Sicherung läuft gerade in „%1“.").arg(QDir::toNativeSeparators(folder)));
        return 0;
    }
    QFile::remove(marker);
    say(stdout, QStringLiteral("Sicherung geschrieben: %1").arg(QDir::toNativeSeparators(outcome.fileName)));
    return 0;
}
