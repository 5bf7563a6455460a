#pragma once
#include <QApplication>

// The application object. Its notify() is the general error handler: an
// error that no operation caught is shown with its own text, and the
// program goes on.
class KalvoApplication : public QApplication {
public:
    KalvoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an escaped error as the general handler does.
void HandleUncaughtError(const QString& text);
