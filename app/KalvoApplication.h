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

// Shows an escaped error as the general handler does.
void HandleUncaughtError(const QString& text);
