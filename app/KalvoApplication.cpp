#include "KalvoApplication.h"

#include "Database.h"
#include "Messages.h"

#include <QCursor>
#include <exception>

KalvoApplication::KalvoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kalvo"));
    setApplicationDisplayName(QStringLiteral("Kalvo"));
    BusyCursor::SetIndicator([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

KalvoApplication::~KalvoApplication()
{
    BusyCursor::SetIndicator(nullptr);
}

void HandleUncaughtError(const QString& text)
{
    // The busy cursor of the failed operation is already gone (RAII).
    ShowError(text);
}

bool KalvoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // A programming fault: core reports expected failures as results.
        HandleUncaughtError(QString::fromUtf8(e.what()));
    }
    return false;
}
