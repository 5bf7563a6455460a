#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// The running copy's answer to a second start: it listens on a local socket
// in the user's runtime folder and, when a second start sends "raise",
// brings its main window to the front. Only the same user may connect, and
// any other request is ignored.
class RaiseServer : public QObject {
    Q_OBJECT
public:
    // Listens only once listen() is called, which the holder of the
    // single-instance lock does.
    RaiseServer(const QString& serverName, QWidget* window, QObject* parent = nullptr);
    ~RaiseServer() override;

    // Removes a socket file left by a crashed copy and listens; false when
    // the socket cannot be made (a second start then only shows its notice).
    bool listen();
    QString fullServerName() const;

    // The socket's name for a logbook's lock file: in the runtime folder
    // (or, without a private one, in a folder of the user's beside the lock),
    // named after the lock's path, so that two logbooks or two users never
    // share one.
    static QString serverName(const QString& lockFile);
    // Asks the copy that listens on that name to raise its window; false
    // when none answers within the time.
    static bool requestRaise(const QString& serverName, int timeoutMs = 2000);

signals:
    void raised();

private:
    void accept();
    void read(QLocalSocket* socket);
    void raiseWindow();

    QString m_name;
    QPointer<QWidget> m_window;
    QLocalServer* m_server;
};
