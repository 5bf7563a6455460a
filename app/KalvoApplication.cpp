#include "KalvoApplication.h"

#include "Database.h"
#include "Messages.h"

#include <exception>

KalvoApplication::KalvoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kalvo"));
    setApplicationDisplayName(QStringLiteral("Kalvo"));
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
    } catch (const DbError& e) {
        HandleUncaughtError(e.text());
    } catch (const std::exception& e) {
        HandleUncaughtError(QString::fromUtf8(e.what()));
    }
    return false;
}
