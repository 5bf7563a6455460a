#include "Database.h"
#include "QSORecord.h"
#include "Snapshots.h"
#include "testsupport.h"

#include <QDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

namespace {
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 15, 30));

// What the worker reports, read by the window's thread as the automatic
// snapshot's progress window does.
struct Progress {
    std::mutex lock;
    qint64 done = 0;
    qint64 total = 0;
    int calls = 0;
};
} // namespace

// The automatic snapshot on a worker thread, at the core's level: the
// window's thread goes on writing the logbook, reads the progress and may
// cancel. ThreadSanitizer runs these.
class TestSnapshotWorker : public QObject {
    Q_OBJECT
private slots:
    // The snapshot is whole and checked while the logbook gets new contacts
    // meanwhile; the progress is read under the lock all along.
    void snapshotBesideWrites()
    {
        TestLogbook log;
        for (int i = 0; i < 6; ++i)
            WritePhoto(log.locations().QSLCardsDir + QStringLiteral("karte%1.jpg").arg(i), QSize(640, 480));
        for (int i = 0; i < 12; ++i)
            AddTestContact(log.db(), QStringLiteral("13AT%1").arg(i),
                           log.locations().QSLCardsDir + QStringLiteral("karte%1.jpg").arg(i % 6));
        QTemporaryDir outside;
        const QString folder = outside.path() + QStringLiteral("/Sicherungen/");
        const SnapshotSource source{log.locations().DatabaseFileName, log.locations().IniFileName,
                                    log.locations().DataDir, log.locations().QSLCardsDir};
        std::atomic<bool> cancel{false};
        std::atomic<bool> finished{false};
        Progress progress;
        SnapshotOutcome outcome;
        std::thread worker([&] {
            SnapshotControl control;
            control.cancel = &cancel;
            control.progress = [&progress](qint64 done, qint64 total, const QString&) {
                const std::lock_guard<std::mutex> guard(progress.lock);
                progress.done = done;
                progress.total = total;
                ++progress.calls;
            };
            outcome = MakeSnapshot(source, folder, QStringLiteral("Beim Beenden"), {}, kNow, control);
            finished = true;
        });
        int written = 0;
        bool sane = true;
        while (!finished && written < 20) {
            AddTestContact(log.db(), QStringLiteral("DL%1").arg(++written));
            {
                const std::lock_guard<std::mutex> guard(progress.lock);
                sane = sane && (progress.total == 0 || progress.done <= progress.total);
            }
            QThread::msleep(1);
        }
        worker.join();
        QVERIFY(sane);
        QVERIFY2(outcome.result, qPrintable(outcome.result.message()));
        QVERIFY(!outcome.cancelled);
        QVERIFY(progress.calls > 0);
        // The snapshot holds the contacts of one moment: at least those
        // before the start, at most those written until its end.
        QVERIFY(outcome.manifest.contacts >= 12);
        QVERIFY(outcome.manifest.contacts <= 12 + written);
        QCOMPARE(outcome.manifest.pictures.size(), 6);
        QVERIFY(VerifySnapshot(folder, outcome.fileName));
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO")).toInt(), 12 + written);
    }

    // Cancelled from the window's thread while it runs: either it ends
    // cancelled and leaves no archive behind, or it had already finished
    // and its archive is whole.
    void cancelFromTheWindowsThread()
    {
        TestLogbook log;
        for (int i = 0; i < 8; ++i)
            WritePhoto(log.locations().QSLCardsDir + QStringLiteral("karte%1.jpg").arg(i), QSize(1600, 1200));
        for (int i = 0; i < 8; ++i)
            AddTestContact(log.db(), QStringLiteral("13AT%1").arg(i),
                           log.locations().QSLCardsDir + QStringLiteral("karte%1.jpg").arg(i));
        QTemporaryDir outside;
        const QString folder = outside.path() + QStringLiteral("/Sicherungen/");
        const SnapshotSource source{log.locations().DatabaseFileName, log.locations().IniFileName,
                                    log.locations().DataDir, log.locations().QSLCardsDir};
        std::atomic<bool> cancel{false};
        std::atomic<int> calls{0};
        std::atomic<bool> finished{false};
        SnapshotOutcome outcome;
        std::thread worker([&] {
            SnapshotControl control;
            control.cancel = &cancel;
            control.progress = [&calls](qint64, qint64, const QString&) { ++calls; };
            outcome = MakeSnapshot(source, folder, QStringLiteral("Beim Beenden"), {}, kNow, control);
            finished = true;
        });
        while (calls == 0 && !finished)
            std::this_thread::yield();
        cancel = true;
        worker.join();
        if (outcome.cancelled) {
            QVERIFY(QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
        } else {
            QVERIFY2(outcome.result, qPrintable(outcome.result.message()));
            QVERIFY(VerifySnapshot(folder, outcome.fileName));
        }
        // The next snapshot runs to its end.
        cancel = false;
        const SnapshotOutcome next =
            MakeSnapshot(source, folder, QStringLiteral("Beim Beenden"), {}, kNow.addSecs(60), {});
        QVERIFY2(next.result, qPrintable(next.result.message()));
        QVERIFY(VerifySnapshot(folder, next.fileName));
    }
};

QTEST_GUILESS_MAIN(TestSnapshotWorker)
#include "tst_core_snapshotworker.moc"
