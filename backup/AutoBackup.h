#pragma once
#include "Locations.h"
#include "Snapshots.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class QTimer;
class QWidget;
class Settings;

// The automatic snapshots of the running program: one a day on a worker
// thread while the window is open (the logbook is copied on a connection of
// its own, so the window goes on working), and one when the window closes.
// A failure is shown once, in German with its reason and the folder; the
// same failure again stays quiet until a snapshot has succeeded.
class AutoBackup : public QObject {
    Q_OBJECT
public:
    AutoBackup(const Settings& settings, const Locations& locations, QObject* parent = nullptr);
    ~AutoBackup() override;

    // Starts the daily check; when a snapshot is due (none today, or one
    // that a closing window left to the background never finished), it is
    // taken soon after the start. Says so at once when none succeeded for
    // seven days.
    void start();

    // The snapshot on closing, after the logbook was closed: waits at most
    // `waitMs` with a progress window; then, or when the user asks, the
    // snapshot is left to a helper process ("kalvo --sicherung"), which
    // finishes it after the window has gone.
    void snapshotOnClose(QWidget* window, int waitMs = 4000);

    // Takes a snapshot in the background when one is due: none in the last
    // 24 hours, or one that a closing window left undone. The timer calls it.
    void checkDue();

    // When the newest snapshot in the folder was taken (invalid: none).
    QDateTime lastSnapshot() const;
    bool running() const { return m_running; }
    // The folder the snapshots go to.
    QString folder() const;

    // How the background helper is started; tests replace it.
    static std::function<bool(const QString& program, const QStringList& arguments)> StartHelper;
    // How it is started from the exit handler, when the program is ended
    // under a closing snapshot (no Qt there, only the system's calls).
    static void (*StartHelperAtExit)(const char* program);
    // Whether the session ends the program (a quit signal came): the
    // closing snapshot then keeps nothing waiting. The program wires it.
    static bool (*SessionEnding)();

signals:
    void finished(bool ok);

private:
    bool enabled() const;
    SnapshotSource source() const;
    SnapshotRetention retention() const;
    void runInBackground(const QString& reason);
    void cancelRunning();
    void handToHelper();
    void report(const SnapshotOutcome& outcome);

    const Settings& m_settings;
    const Locations& m_locations;
    QTimer* m_timer = nullptr;
    struct Job;
    std::shared_ptr<Job> m_job;
    std::thread m_thread;
    bool m_running = false;
    QString m_shownFailure;
};

// "kalvo --sicherung": takes the snapshot with the settings file's options
// and removes the marker of a snapshot left to the background. Returns the
// process's exit code; prints a failure to stderr.
int RunSnapshotHelper();
