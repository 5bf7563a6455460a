#include "KalvoApplication.h"

#include "Database.h"
#include "KVXAccessible.h"
#include "KVXLook.h"
#include "Messages.h"
#include "Result.h"

#include <QCursor>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

KalvoApplication::KalvoApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // No display name: the desktop would append it to every window title.
    setApplicationName(QStringLiteral("Kalvo"));
    // The desktop finds the program's menu entry and symbol by this name.
    setDesktopFileName(QStringLiteral("de.kalvo_funk.kalvo"));
    InstallQtTranslations(this);
    setPalette(KVXLook::Palette());
    InstallAccessibleFactories();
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
    ShowError(WithReason(QStringLiteral("Bei der Ausführung ist ein unerwarteter Fehler aufgetreten."), text));
}

bool InstallQtTranslations(QCoreApplication* app)
{
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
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
