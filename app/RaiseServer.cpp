#include "RaiseServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kRequest = QByteArrayLiteral("raise\n");
// A request is one short line; a peer that sends more is not one of ours.
constexpr qint64 kMaxRequest = 64;

// Whether `path` is a folder of this user's that nobody else may enter
// (not a link; its mode is set to 0700 as Qt does for the runtime folder);
// with `create`, it is made when missing.
bool privateFolder(const QByteArray& path, bool create)
{
    if (create && ::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}
} // namespace

RaiseServer::RaiseServer(const QString& serverName, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_name(serverName)
    , m_window(window)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &RaiseServer::accept);
}

RaiseServer::~RaiseServer() = default;

QString RaiseServer::serverName(const QString& lockFile)
{
    const QByteArray hash = QCryptographicHash::hash(lockFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString name = QStringLiteral("kalvo-") + QString::fromLatin1(hash);
    // The session's runtime folder, but only while it is the user's own and
    // nobody else's to enter; else (no session, or a folder someone else
    // made in its place) a folder of the user's own beside the lock. Never
    // the shared temporary folder, where another user could be listening.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && privateFolder(runtime, false))
        return QFile::decodeName(runtime) + QLatin1Char('/') + name;
    const QString beside = QFileInfo(lockFile).absolutePath() + QStringLiteral("/.kalvo-laufzeit");
    privateFolder(QFile::encodeName(beside), true);
    return beside + QLatin1Char('/') + name;
}

bool RaiseServer::listen()
{
    // We hold the lock, so a socket at this name is a crashed copy's.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

QString RaiseServer::fullServerName() const
{
    return m_server->fullServerName();
}

void RaiseServer::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void RaiseServer::read(QLocalSocket* socket)
{
    if (!socket->canReadLine() && socket->bytesAvailable() < kMaxRequest)
        return; // the rest of the line is still on its way
    const QByteArray line = socket->readLine(kMaxRequest);
    socket->disconnectFromServer();
    if (line == kRequest)
        raiseWindow();
}

void RaiseServer::raiseWindow()
{
    if (m_window) {
        // Out of the task bar, but a maximised window stays maximised.
        m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    emit raised();
}

bool RaiseServer::requestRaise(const QString& serverName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRequest);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}
