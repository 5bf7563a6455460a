/*
 * Runs each list read on a worker thread and brings its result back through the event queue.
 * start() launches a worker that calls ReadQSOList() and queues jobDone(), which joins the thread
 * and emits the result or drops it as stale. m_jobs and m_current have no lock, so start(),
 * cancel() and jobDone() must run on the loader's own thread.
 */
#include "QSOListLoader.h"

#include "Logbook.h"
#include "Logging.h"

#include <atomic>
#include <sqlite3.h>
#include <thread>

// Must keep its address while the thread runs: the worker and reading.cancelled point into it.
// m_jobs therefore holds pointers, which growing and erasing do not disturb.
struct QSOListLoader::Job {
    quint64 generation = 0;
    QSOStatement statement;
    QSOListReading reading;
    std::unique_ptr<LogbookReader> first;
    std::unique_ptr<LogbookReader> second;
    std::atomic<bool> cancelled{false};
    std::thread thread;
};

QSOListLoader::QSOListLoader(const Logbook& logbook, QObject* parent)
    : QObject(parent)
    , m_logbook(logbook)
{
    setObjectName(QStringLiteral("QSOListLoader"));
}

QSOListLoader::~QSOListLoader()
{
    // Every read is interrupted before the first join, so they wind down together. A thread
    // destroyed while still joinable would end the program.
    for (const auto& job : m_jobs)
        interrupt(*job);
    for (const auto& job : m_jobs) {
        if (job->thread.joinable())
            job->thread.join();
    }
}

quint64 QSOListLoader::start(const QSOStatement& statement, const QSOListReading& reading)
{
    // Comes before the checks, so a start that returns 0 leaves no older read awaited either.
    cancel();
    // A reader would not see the rows of an open transaction, and a logbook
    // without a file has nothing a second connection could open.
    if (!m_logbook.isOpen() || m_logbook.inTransaction() || m_logbook.fileName().isEmpty())
        return 0;
    auto job = std::make_unique<Job>();
    job->generation = ++m_generation;
    job->statement = statement;
    job->reading = reading;
    job->reading.cancelled = &job->cancelled;
    try {
        job->first = m_logbook.openReader();
    } catch (const DbError& e) {
        qCWarning(lcDb) << "no reader for the list, reading on the window's thread:" << e.text();
        return 0;
    }
    if (reading.twoParts) {
        // Without a second reader the list is read in one piece.
        try {
            job->second = m_logbook.openReader();
        } catch (const DbError& e) {
            qCWarning(lcDb) << "second reader failed, reading in one piece:" << e.text();
        }
    }
    Job* j = job.get();
    j->thread = std::thread([this, j] {
        auto rows = std::make_shared<QSOListRows>();
        Result result = ReadQSOList(*j->first, j->second.get(), j->statement, *rows, j->reading);
        // Dropped unread when the loader is gone (it joins this thread first).
        QMetaObject::invokeMethod(
            this, [this, j, rows, result] { jobDone(j, rows, result); }, Qt::QueuedConnection);
    });
    m_jobs.push_back(std::move(job));
    m_current = j->generation;
    return m_current;
}

void QSOListLoader::cancel()
{
    for (const auto& job : m_jobs) {
        if (job->generation == m_current)
            interrupt(*job);
    }
    m_current = 0;
}

void QSOListLoader::interrupt(Job& job)
{
    // sqlite3_interrupt() does not affect statements begun after it returns; the flag stays set
    // for those.
    job.cancelled = true;
    // The readers stay open until the job's thread is joined.
    sqlite3_interrupt(job.first->handle());
    if (job.second)
        sqlite3_interrupt(job.second->handle());
}

void QSOListLoader::jobDone(Job* job, const std::shared_ptr<QSOListRows>& rows, const Result& result)
{
    auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const auto& j) { return j.get() == job; });
    if (it == m_jobs.end())
        return;
    // Keeps the Job alive past erase(), since its thread still has to be joined.
    std::unique_ptr<Job> done = std::move(*it);
    m_jobs.erase(it);
    done->thread.join();
    // With reads 1 and 2 started, job 1 arrives while m_current is 2 and is dropped, even if it
    // had read everything.
    const bool stale = done->cancelled || done->generation != m_current;
    if (stale) {
        if (!result)
            ++m_interrupted;
        return;
    }
    // Cleared before the signal, so a slot can call start() without its new generation being
    // overwritten here.
    m_current = 0;
    if (result)
        emit finished(rows, done->generation);
    else
        emit failed(result.message(), done->generation);
}
