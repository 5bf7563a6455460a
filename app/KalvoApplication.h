#pragma once
#include <QApplication>

// The application object. Its notify() is the general error handler: an
// exception that reaches it is a programming fault; it is shown with its own
// text, and the program goes on.
class KalvoApplication : public QApplication {
public:
    KalvoApplication(int& argc, char** argv);
    ~KalvoApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an escaped error as the general handler does: a German sentence,
// then the error's own text.
void HandleUncaughtError(const QString& text);

// Installs Qt's own German texts (file dialogs, edit menus, standard
// buttons) from the translations folder of the Qt installation. False when
// they are not installed; the program then goes on with Qt's English texts.
bool InstallQtTranslations(QCoreApplication* app);
