#include "TForm_Kalvo.h"

#include "Database.h"
#include "Formats.h"
#include "Help.h"
#include "Locations.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMenuBar>

TForm_Kalvo::TForm_Kalvo(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Kalvo"));
    FormCreate();
}

TForm_Kalvo::~TForm_Kalvo()
{
    FormDestroy();
}

void TForm_Kalvo::FormCreate()
{
    SetupFormatSettings();
    setWindowTitle(QStringLiteral("Kalvo") + QStringLiteral(" (64-bit)"));
    setMinimumSize(900, 600);
    resize(1000, 700);
    CreateMenu();

    AppDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    HelpFileName = AppDir + QStringLiteral("Kalvo.html");
    if (!QFileInfo::exists(HelpFileName))
        ShowError(QStringLiteral("Die Hilfedatei wurde nicht gefunden!"));

    const QString appData = GetAppDataDir();
    SettingsDir = appData.isEmpty() ? QString() : appData + QStringLiteral("Kalvo/");
    if (!ForceDirectories(SettingsDir)) {
        ShowError(QStringLiteral("Verzeichnis für die Einstellungen konnte nicht angelegt werden!"));
        FTerminated = true;
        return;
    }
    const QString documents = GetDocumentsDir();
    DataDir = documents.isEmpty() ? QString() : documents + QStringLiteral("Kalvo/");
    if (!ForceDirectories(DataDir)) {
        ShowError(QStringLiteral("Verzeichnis für die Dokumente konnte nicht angelegt werden!"));
        FTerminated = true;
        return;
    }
    QSLCardsDir = DataDir + QStringLiteral("QSLCards/");
    if (!ForceDirectories(QSLCardsDir))
        ShowError(QStringLiteral("Verzeichnis für die QSL-Karten konnte nicht angelegt werden! "
                                 "Bitte erstellen Sie diesen Ordner manuell."));
    MapsDir = DataDir + QStringLiteral("Maps/");
    if (!ForceDirectories(MapsDir))
        ShowError(QStringLiteral("Verzeichnis für eigene Karten konnte nicht angelegt werden! "
                                 "Bitte erstellen Sie diesen Ordner manuell."));

    IniFileName = SettingsDir + QStringLiteral("Kalvo.ini");

    DatabaseFileName = DataDir + QStringLiteral("Kalvo.db");
    if (!OpenDatabase())
        return;
    if (!UpgradeDatabase())
        return;
    FDatabaseReady = true;
}

bool TForm_Kalvo::OpenDatabase()
{
    QString error;
    if (QFileInfo::exists(DatabaseFileName)) {
        // An existing file that cannot be opened: the window opens without data.
        if (!OpenMainConnection(DatabaseFileName, false, &error)) {
            ShowError(error);
            return false;
        }
        return true;
    }
    if (!OpenMainConnection(DatabaseFileName, true, &error)) {
        ShowPlainNotice(error);
        FTerminated = true;
        return false;
    }
    return true;
}

bool TForm_Kalvo::UpgradeDatabase()
{
    try {
        QSqlDatabase db = MainConnection();
        for (const UpgradeColumn& c : kUpgradeColumns) {
            if (!AddColumnIfMissing(db, QLatin1String(c.table), QLatin1String(c.column),
                                    QLatin1String(c.type)))
                throw DbError(QString());
        }
    } catch (const DbError&) {
        ShowError(QStringLiteral("Fehler beim Hinzufügen neuer Datenbankfelder! Das Programm wird beendet."));
        FTerminated = true;
        return false;
    }
    return true;
}

void TForm_Kalvo::CreateMenu()
{
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Menü"));
    menu->setObjectName(QStringLiteral("mMenu"));
    QAction* help = menu->addAction(QStringLiteral("&Hilfe"), this, &TForm_Kalvo::mHelpClick);
    help->setObjectName(QStringLiteral("mHelp"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    menu->addSeparator();
    QAction* close = menu->addAction(QStringLiteral("&Beenden"), this, &TForm_Kalvo::mCloseClick);
    close->setObjectName(QStringLiteral("mClose"));
}

void TForm_Kalvo::mHelpClick()
{
    ShowHelpContext(HelpMain);
}

void TForm_Kalvo::mCloseClick()
{
    close();
}

void TForm_Kalvo::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm_Kalvo::FormActivate()
{
    // A window restored as maximized is set to normal and back, so that it
    // fills the work area.
    if (FReactivating || !isMaximized())
        return;
    FReactivating = true;
    showNormal();
    showMaximized();
    FReactivating = false;
}

void TForm_Kalvo::FormDestroy()
{
    CloseMainConnection();
}
