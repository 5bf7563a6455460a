/*
 * Turns termination signals into an orderly end of the program inside the Qt event loop. The
 * signal handler sets a flag and writes a byte to one end of a socket pair; the notifier on the
 * other end then calls received(), which closes the windows and quits. The descriptors and the
 * flag are global because a signal handler gets no object, so only one QuitSignals may exist at a
 * time.
 */
#include "QuitSignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_fds[2] = {-1, -1};
volatile std::sig_atomic_t g_ending = 0;

void onSignal(int)
{
    // Only async-signal-safe work is allowed here. errno is put back because the interrupted code
    // may be about to read it.
    g_ending = 1;
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
    errno = saved;
}
} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent)
{
    // Non-blocking on both ends: the handler never waits on a full buffer, and the read loop in
    // received() ends once it is empty. If the pair cannot be made, no handler is installed and
    // the signals keep their previous effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::received);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // The handlers go first, so that no signal writes to a closed descriptor.
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        std::signal(s, SIG_DFL);
    for (int& fd : g_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool QuitSignals::sessionEnding()
{
    return g_ending != 0;
}

void QuitSignals::received()
{
    char buffer[16];
    // Empties the socket, so that several signals lead to one shutdown and the notifier does not
    // fire again for old bytes.
    while (::read(g_fds[1], buffer, sizeof buffer) > 0) {
    }
    // The main window's close writes the settings; open dialogs close with it.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}
