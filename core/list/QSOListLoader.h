#pragma once
#include "QSOList.h"

#include <QObject>
#include <memory>
#include <vector>

class Logbook;

// Reads the overview's list off the window's thread, so that typing in the
// search field never waits for the whole list. Every read gets readers of
// its own, opened on the window's thread and used on a thread of the read;
// a newer read interrupts the one still running, whose rows are never
// delivered. Results come back on the window's thread.
class QSOListLoader : public QObject {
    Q_OBJECT
public:
    explicit QSOListLoader(const Logbook& logbook, QObject* parent = nullptr);
    ~QSOListLoader() override; // interrupts the reads and waits for their threads

    // Starts reading `statement`; a read still running becomes stale and is
    // interrupted. Returns the read's generation, or 0 when it could not be
    // started (no file, an open transaction, no reader): then the caller
    // reads on its own thread.
    quint64 start(const QSOStatement& statement, const QSOListReading& reading = QSOListReading::forThisMachine());
    // The running read becomes stale and is interrupted.
    void cancel();
    // A read is running whose result is still to come.
    bool isBusy() const { return m_current != 0; }
    // Stale reads that an interrupt stopped before their end.
    int interruptedReads() const { return m_interrupted; }

signals:
    void finished(std::shared_ptr<QSOListRows> rows, quint64 generation);
    // A failed read (never an interrupted one), with its German message.
    void failed(const QString& message, quint64 generation);

private:
    struct Job;
    void interrupt(Job& job);
    void jobDone(Job* job, const std::shared_ptr<QSOListRows>& rows, const Result& result);

    const Logbook& m_logbook;
    std::vector<std::unique_ptr<Job>> m_jobs; // running, or ended and not yet joined
    quint64 m_generation = 0;
    quint64 m_current = 0; // the generation whose result is awaited; 0: none
    int m_interrupted = 0;
};
