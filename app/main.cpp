#include "HelpWindow.h"
#include "KVXSeams.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "QuitSignals.h"
#include "SingleInstance.h"
#include "TForm_Kalvo.h"

int main(int argc, char** argv)
{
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
    SingleInstance guard(SingleInstance::lockPath(locations.DatabaseFileName));
    if (!guard.acquired()) {
        ShowPlainNotice(QStringLiteral("Kalvo wurde bereits gestartet!"));
        return 0;
    }
    HelpWindow::install();

    TForm_Kalvo window;
    if (window.terminated())
        return 1;
    QuitSignals quitSignals;
    window.show();
    return app.exec();
}
