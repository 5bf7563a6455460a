#pragma once
#include <QObject>

class QSocketNotifier;

// Ends the program as closing its windows does when the session ends it
// with SIGTERM, SIGINT or SIGHUP: the main window writes its settings, then
// every event loop is left. The handler itself only writes a byte to a
// pipe; the work happens in the event loop.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // Whether the session ends the program (a signal came): nothing may
    // then keep it waiting.
    static bool sessionEnding();

private:
    void received();
    QSocketNotifier* m_notifier = nullptr;
};
