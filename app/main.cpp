#include "AutoBackup.h"
#include "CommandLine.h"
#include "HelpWindow.h"
#include "KVXSeams.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "QuitSignals.h"
#include "RaiseServer.h"
#include "SingleInstance.h"
#include "TForm_Kalvo.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Before anything else: "--help" and "--version" need no display and
    // leave the logbook alone.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineResult command = ParseCommandLine(arguments);
    switch (command.action) {
    case StartAction::Run:
        break;
    case StartAction::Help:
    case StartAction::Version:
        std::fputs(command.text.toLocal8Bit().constData(), stdout);
        return 0;
    case StartAction::Error:
        std::fputs(command.text.toLocal8Bit().constData(), stderr);
        return kExitUsageError;
    case StartAction::Snapshot: {
        // The helper a closing window leaves its snapshot to: no display.
        QCoreApplication helper(argc, argv);
        return RunSnapshotHelper();
    }
    }

    KalvoApplication app(argc, argv);
    QtMessageSeam messages;
    SetMessageSeam(&messages);
    QtFileDialogSeam fileDialogs;
    SetFileDialogSeam(&fileDialogs);

    // The guard sits beside the logbook, so the data folder is known and
    // made first (the window reports a folder that cannot be made).
    const Locations locations =
        dataLocations(QCoreApplication::applicationDirPath(), GetAppDataDir(), GetDocumentsDir());
    createDataFolder(locations, DataFolder::Data);
    const QString lockFile = SingleInstance::lockPath(locations.DatabaseFileName);
    SingleInstance guard(lockFile);
    if (!guard.refusal().isEmpty()) {
        ShowError(guard.refusal());
        return 1;
    }
    if (!guard.acquired()) {
        ShowPlainNotice(QStringLiteral("Kalvo wurde bereits gestartet!"));
        // Then the running copy comes to the front.
        RaiseServer::requestRaise(RaiseServer::serverName(lockFile));
        return 0;
    }
    HelpWindow::install();

    TForm_Kalvo window;
    if (window.terminated())
        return 1;
    QuitSignals quitSignals;
    // A second start on the same logbook asks this copy to show its window.
    RaiseServer raiseServer(RaiseServer::serverName(lockFile), &window);
    raiseServer.listen();
    window.show();
    return app.exec();
}
