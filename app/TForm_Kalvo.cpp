/*
 * Runs the main window from start-up to shutdown. Start-up builds the widgets, resolves the
 * folders, reads the settings and opens and upgrades the logbook before the first list is loaded;
 * a failed step leaves early, either with an empty window or with FTerminated set. Menu and tool
 * bar commands run modal dialogs on the shared m_logbook, m_settings and m_locations, and those
 * that may change contacts reload the grid and select the same contact again. Closing passes
 * through FormDestroy, which saves the settings while the widgets still exist and then closes the
 * logbook, so that a final snapshot can follow.
 */
#include "TForm_Kalvo.h"

#include "Snapshots.h"

#include "AutoBackup.h"
#include "Backup.h"
#include "ContactImport.h"
#include "Csv.h"
#include "Database.h"
#include "FileDialogs.h"
#include "Formats.h"
#include "Help.h"
#include "IniFile.h"
#include "KVXCsvExport.h"
#include "KVXListPrint.h"
#include "KVXLook.h"
#include "KalvoApplication.h"
#include "ListPreview.h"
#include "Locations.h"
#include "LogbookCheck.h"
#include "Logging.h"
#include "Messages.h"
#include "QSORecord.h"
#include "QuitSignals.h"
#include "Snapshots.h"
#include "TDLG_Backup.h"
#include "TDLG_Divisions.h"
#include "TDLG_Export.h"
#include "TDLG_Home.h"
#include "TDLG_Import.h"
#include "TDLG_Info.h"
#include "TDLG_Prefix.h"
#include "TDLG_Preview.h"
#include "TDLG_QSLCards.h"
#include "TDLG_QSO.h"
#include "TDLG_Setup.h"
#include "TDLG_SnapshotView.h"
#include "TDLG_Snapshots.h"
#include "TDLG_Stations.h"
#include "TDLG_Statistics.h"
#include "TKVXLinkLabel.h"
#include "TKVXMainMenu.h"
#include "TKVXMenuDesigner.h"
#include "TKVXPopupMenu.h"
#include "TMapView.h"
#include "TPanel_Library.h"
#include "TPanel_QSO.h"
#include "TVistaGradPanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPrinterInfo>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

// Lists the installed printers and picks the index of the system's default one. With printers A, B
// and C and B as the default, currentIndex becomes 1.
std::function<PrinterInfo()> TForm_Kalvo::PrinterProbe = [] {
    PrinterInfo info;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    info.hasPrinter = !printers.isEmpty();
    const QString def = QPrinterInfo::defaultPrinterName();
    for (int i = 0; i < printers.size(); ++i)
        if (printers[i].printerName() == def)
            info.currentIndex = i;
    // No name matched, for instance because the system has no default printer: the first one is
    // taken. Without printers the index stays as PrinterInfo set it.
    if (info.hasPrinter && info.currentIndex < 0)
        info.currentIndex = 0;
    return info;
};

TForm_Kalvo::TForm_Kalvo(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Kalvo"));
    FormCreate();
}

// Covers a window that is destroyed without having been closed; after a closeEvent the FDestroyed
// flag makes this call do nothing. Panel_QSO can still be used here, because Qt deletes child
// widgets in the base class destructor, which runs after this body.
TForm_Kalvo::~TForm_Kalvo()
{
    FormDestroy();
}

// The order matters: each step uses what earlier ones set up. CreateLayout comes before every
// early return, so Panel_QSO exists whenever FormDestroy runs. After an early return
// FDatabaseReady stays false and m_autoBackup stays null, which the drop and close handlers check.
void TForm_Kalvo::FormCreate()
{
    SetupFormatSettings();
    setWindowTitle(QStringLiteral("Kalvo") + QStringLiteral(" (64-bit)"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/kalvo.png")));
    setMinimumSize(900, 600);
    resize(1126, 661);
    CreateLayout();
    // Needs KVXMenuDesigner1, which CreateLayout makes.
    CreateMenu();

    // The stations list and the division tracker print through the preview,
    // with this window's printer choice and settings file.
    SetListViewPrinter([self = QPointer<TForm_Kalvo>(this)](QWidget* owner, const TKVXDsgListView* list,
                                                            const QString& title, const QStringList& lines) {
        // The callback is held outside this window and can outlive it. The QPointer turns null
        // when the window is deleted, and a print request then does nothing.
        if (self)
            PreviewListView(self->m_settings, self->m_locations, owner, list, title, lines);
    });
    // ReadIniFile, OpenDatabase and the dialogs take their paths from m_locations, so it is filled
    // before any of them runs.
    m_locations = dataLocations(QCoreApplication::applicationDirPath(), GetAppDataDir(), GetDocumentsDir());
    setHelpFile(m_locations.HelpFileName);
    if (!QFileInfo::exists(m_locations.HelpFileName))
        ShowError(QStringLiteral("Die Hilfedatei wurde nicht gefunden!"));
    // A missing folder for QSL cards or maps is reported and start-up goes on; a missing settings
    // or data folder ends it.
    for (DataFolder folder : kDataFolders) {
        if (createDataFolder(m_locations, folder))
            continue;
        ShowError(FolderErrorText(folder));
        // Without settings or data folder there is nothing to work with.
        if (folder == DataFolder::Settings || folder == DataFolder::Data) {
            // Besides telling the caller to leave, the flag keeps FormDestroy from writing the
            // settings. ReadIniFile has not run at this point, so saving would replace the stored
            // values with defaults.
            FTerminated = true;
            return;
        }
    }

    // The grid's layout was set when the overview was made; the settings
    // file now places the window and sets the column widths.
    ReadIniFile();

    // False has two meanings, told apart by FTerminated: an existing logbook that was not opened
    // leaves the flag unset and the window usable, while a new logbook that could not be created
    // sets it.
    if (!OpenDatabase()) {
        // The window opens without data.
        Panel_QSO->ShowNoLogbook();
        return;
    }
    if (!UpgradeDatabase())
        return;
    // Set only after both opening and upgrading succeeded. Dropped files are accepted and the
    // closing snapshot is made only while this is true.
    FDatabaseReady = true;

    // The stored search column, period and sort order go to the panel before the load, so the
    // first list needs no second pass.
    QSOFilter filter;
    filter.searchColumn = m_settings.values().LastSearch;
    filter.period = m_settings.values().LastZeitraum;
    filter.sort = m_settings.values().LastSort;
    Panel_QSO->RestoreFilter(filter);
    Panel_QSO->ApplyOptions();
    Panel_QSO->LoadQSOList();
    Panel_Library->ShowLibraryImage(m_settings.values().LibraryIndex);

    // Snapshots once a day while the window is open, and when it closes.
    m_autoBackup = new AutoBackup(m_settings, m_locations, this);
    // The hook belongs to the class and not to this object; it is set before start() so that it is
    // in place when the automatic snapshots begin to run.
    AutoBackup::SessionEnding = &QuitSignals::sessionEnding;
    m_autoBackup->start();
}

// Gives the message for each kind of folder. The switch has no default branch, so a compiler can
// warn when a new DataFolder value is left out; such a value would get an empty text.
QString TForm_Kalvo::FolderErrorText(DataFolder folder)
{
    switch (folder) {
    case DataFolder::Settings:
        return QStringLiteral("Verzeichnis für die Einstellungen konnte nicht angelegt werden!");
    case DataFolder::Data:
        return QStringLiteral("Verzeichnis für die Dokumente konnte nicht angelegt werden!");
    case DataFolder::QSLCards:
        return QStringLiteral("Verzeichnis für die QSL-Karten konnte nicht angelegt werden! "
                              "Bitte erstellen Sie diesen Ordner manuell.");
    case DataFolder::Maps:
        return QStringLiteral("Verzeichnis für eigene Karten konnte nicht angelegt werden! "
                              "Bitte erstellen Sie diesen Ordner manuell.");
    }
    return {};
}

// Builds the caption bar on top and, below it, the contact overview beside the library panel. The
// panels receive references to m_logbook and m_settings before the logbook is open and the
// settings are read, so nothing here may rely on their contents.
void TForm_Kalvo::CreateLayout()
{
    // Without this Qt sends the window no drag or drop events, and dragEnterEvent and dropEvent
    // would not run.
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form_Kalvo_Client"));
    // A plain child widget does not paint its palette's window colour unless this is on.
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, KVXLook::WindowColor());
    central->setPalette(pal);
    setFont(KVXLook::Font(13));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    VGradPanel_Home = new TVistaGradPanel(central);
    VGradPanel_Home->setObjectName(QStringLiteral("VGradPanel_Home"));
    VGradPanel_Home->setFixedHeight(24);
    VGradPanel_Home->SetGradStyle(TVistaGradPanel::gsDEFAULT);
    VGradPanel_Home->SetStartColor(KVXLook::WindowColor());
    VGradPanel_Home->SetEndColor(KVXLook::WindowColor());
    VGradPanel_Home->SetLineColor(QColor(0xD4, 0xD4, 0xD4));
    VGradPanel_Home->SetButtomLine(true);
    VGradPanel_Home->setFont(KVXLook::Font(15));
    VGradPanel_Home->SetFontColor(QColor(0x22, 0x22, 0x22));
    VGradPanel_Home->SetCaption(QStringLiteral("Kalvo"));
    VGradPanel_Home->SetShowDate(true);
    VGradPanel_Home->SetShowTime(true);
    v->addWidget(VGradPanel_Home);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Made before the panels, since both take the pointer in their constructors; CreateMenu uses
    // it later as well.
    KVXMenuDesigner1 = new TKVXMenuDesigner(this);
    KVXMenuDesigner1->setObjectName(QStringLiteral("KVXMenuDesigner1"));
    KVXMenuDesigner1->SetMenuDesign(mdMODERN);
    Panel_QSO = new TPanel_QSO(m_logbook, m_settings, KVXMenuDesigner1, central);
    // The stretch factor of 1 gives the overview the spare width when the window grows; the
    // library panel is added without one.
    body->addWidget(Panel_QSO, 1);

    Panel_Library = new TPanel_Library(m_settings, KVXMenuDesigner1, central);
    body->addWidget(Panel_Library);
    v->addLayout(body, 1);
    setCentralWidget(central);

    // The panel only asks for these actions. The work is done here, where the dialogs, the file
    // choice and the reload are at hand.
    connect(Panel_QSO, &TPanel_QSO::newRequested, this, &TForm_Kalvo::TB_QSO_NewClick);
    connect(Panel_QSO, &TPanel_QSO::editRequested, this, &TForm_Kalvo::TB_QSO_EditClick);
    connect(Panel_QSO, &TPanel_QSO::deleteRequested, this, &TForm_Kalvo::TB_QSO_DeleteClick);
    connect(Panel_QSO, &TPanel_QSO::printRequested, this, &TForm_Kalvo::TB_QSO_PrintClick);
    connect(Panel_QSO, &TPanel_QSO::saveRequested, this, &TForm_Kalvo::TB_QSO_SaveClick);
}

void TForm_Kalvo::CreateMenu()
{
    KVXMainMenu1 = new TKVXMainMenu(this);
    KVXMainMenu1->setObjectName(QStringLiteral("KVXMainMenu1"));
    KVXMainMenu1->SetMenuFont(KVXLook::Font(13));
    KVXMainMenu1->SetBoldCaption(false);
    KVXMainMenu1->SetMenuDesigner(KVXMenuDesigner1);
    TKVXPopupMenu* menu = KVXMainMenu1->AddMenu(QStringLiteral("&Menü"));
    menu->setObjectName(QStringLiteral("mMenu"));
    // Makes one menu entry and connects it to a member function of this window. The action is
    // returned so that a caller can add a short-cut. An ampersand in the caption marks the access
    // key, so each new entry needs a letter not yet used in this menu.
    auto add = [this, menu](const char* name, const char* icon, const QString& caption, const QString& hint,
                            void (TForm_Kalvo::*handler)()) {
        QAction* a = menu->addAction(QIcon(QLatin1String(icon)), caption);
        a->setObjectName(QLatin1String(name));
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    add("mHome", ":/icons/m_home.png", QStringLiteral("&Meine Station"), QStringLiteral("Angaben zur eigenen Station"),
        &TForm_Kalvo::mHomeClick);
    add("mMap", ":/icons/m_map.png", QStringLiteral("&Karte Europa"), QStringLiteral("Meine Verbindungen einzeichnen"),
        &TForm_Kalvo::mMapClick);
    add("mPrefix", ":/icons/m_prefix.png", QStringLiteral("&Landesliste"),
        QStringLiteral("CB-Funk 11 Meter Prefix für DX"), &TForm_Kalvo::mPrefixClick);
    add("mDivisions", ":/icons/m_prefix.png", QStringLiteral("D&X-Divisionen"),
        QStringLiteral("Gearbeitete und bestätigte DX-Divisionen"), &TForm_Kalvo::mDivisionsClick);
    QAction* qslCards = add("mQSLCards", ":/icons/m_prefix.png", QStringLiteral("&QSL-Karten…"),
                            QStringLiteral("QSL-Karten senden, verfolgen und abhaken"), &TForm_Kalvo::mQSLCardsClick);
    qslCards->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    add("mStatistics", ":/icons/m_prefix.png", QStringLiteral("S&tatistik"),
        QStringLiteral("Verbindungen nach Monat, Uhrzeit, Kanal, Land und Entfernung"), &TForm_Kalvo::mStatisticsClick);
    add("mImport", ":/icons/tb_new.png", QStringLiteral("&Verbindungen importieren…"),
        QStringLiteral("Verbindungen aus einer ADIF- oder CSV-Datei übernehmen"), &TForm_Kalvo::mImportClick);
    add("mExport", ":/icons/tb_save.png", QStringLiteral("Verbindungen exp&ortieren…"),
        QStringLiteral("Verbindungen als ADIF-Datei speichern"), &TForm_Kalvo::mExportClick);
    menu->addSeparator();
    add("mCBStations", ":/icons/m_stations.png", QStringLiteral("&CB-Stationen"),
        QStringLiteral("Übersicht lokaler Stationen"), &TForm_Kalvo::mCBStationsClick);
    menu->addSeparator();
    add("mExplore", ":/icons/m_explore.png", QStringLiteral("&Datenverzeichnis"),
        QStringLiteral("Verzeichnis im Dateimanager öffnen"), &TForm_Kalvo::mExploreClick);
    add("mBackup", ":/icons/m_backup.png", QStringLiteral("Daten&sicherung"),
        QStringLiteral("Daten sichern und wiederherstellen"), &TForm_Kalvo::mBackupClick);
    add("mSnapshots", ":/icons/m_backup.png", QStringLiteral("A&utomatische Sicherungen…"),
        QStringLiteral("Automatische Sicherungen ansehen, prüfen und wiederherstellen"), &TForm_Kalvo::mSnapshotsClick);
    menu->addSeparator();
    add("mSetup", ":/icons/m_setup.png", QStringLiteral("&Einstellungen"), QStringLiteral("Programm anpassen"),
        &TForm_Kalvo::mSetupClick);
    menu->addSeparator();
    QAction* help = add("mHelp", ":/icons/m_help.png", QStringLiteral("&Hilfe"),
                        QStringLiteral("Anleitung zum Programm"), &TForm_Kalvo::mHelpClick);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    QAction* info = add("mInfo", ":/icons/m_info.png", QStringLiteral("&Information"),
                        QStringLiteral("Über dieses Programm"), &TForm_Kalvo::mInfoClick);
    info->setShortcut(QKeySequence(Qt::Key_F2));
    menu->addSeparator();
    add("mClose", ":/icons/m_close.png", QStringLiteral("&Beenden"), QStringLiteral("Programm verlassen"),
        &TForm_Kalvo::mCloseClick);
    // The short-cuts work from anywhere in the window, also with the menu closed.
    addAction(help);
    addAction(info);
    addAction(qslCards);
    setMenuBar(KVXMainMenu1);
}

// Opens the logbook or creates it when there is no file yet, and returns whether it is open.
// Failure with an existing file leaves the program running; failure to create a new one sets
// FTerminated.
bool TForm_Kalvo::OpenDatabase()
{
    // What an interrupted restore left is sorted out before anything opens.
    const QString recovered = RecoverInterruptedRestore(m_locations.DataDir);
    RemoveSnapshotLeftovers(m_locations.DataDir);
    if (!recovered.isEmpty())
        ShowInformation(recovered);
    // This is a warning only: opening goes on, and the contacts can still be viewed.
    if (LogbookIsReadOnly(m_locations.DatabaseFileName))
        ShowWarning(QStringLiteral("Das Logbuch „%1“ ist schreibgeschützt: Verbindungen können angesehen, aber "
                                   "nicht gespeichert oder gelöscht werden.")
                        .arg(QDir::toNativeSeparators(m_locations.DatabaseFileName)));
    // The mode follows from whether the file exists, so CreateNew is not used on a logbook that is
    // already there.
    if (QFileInfo::exists(m_locations.DatabaseFileName)) {
        // An existing file that cannot be opened: the window opens without data.
        int newer = 0;
        // The first attempt does not permit a newer logbook version. If that is why it fails,
        // newer receives the version found; it stays 0 for other errors, which go straight to the
        // message below.
        Result r = m_logbook.open(m_locations.DatabaseFileName, Logbook::OpenMode::Existing, false, &newer);
        if (!r && newer > 0) {
            QString said = r.message();
            // The full stop is removed because the sentence continues with a bracket: "Text."
            // becomes "Text (Version …".
            if (said.endsWith(QLatin1Char('.')))
                said.chop(1);
            const QString question =
                said +
                QStringLiteral(" (Version %1; dieses Programm kennt Version %2).\n\nKalvo verändert den Aufbau des "
                               "Logbuchs nicht, kann aber Angaben der neueren Version nicht zeigen. Wollen Sie es "
                               "trotzdem öffnen?")
                    .arg(newer)
                    .arg(kLogbookVersion);
            const bool open = ShowConfirmation(question, MsgButtons::YesNo) == MsgResult::Yes;
            qCInfo(lcStart) << "newer logbook version" << newer << (open ? "opened" : "left closed");
            // The user has just answered the question, so no error message follows. FTerminated
            // stays unset, and the window opens without data.
            if (!open)
                return false;
            // The second attempt permits the newer version. Its result replaces the first one, so
            // the check below reports a failure of either attempt.
            r = m_logbook.open(m_locations.DatabaseFileName, Logbook::OpenMode::Existing, true);
        }
        if (!r)
            ShowError(r.message());
        return bool(r);
    }
    const Result r = m_logbook.open(m_locations.DatabaseFileName, Logbook::OpenMode::CreateNew);
    if (!r) {
        ShowPlainNotice(r.message());
        FTerminated = true;
    }
    return bool(r);
}

// Brings the opened logbook up to date. Unlike an existing logbook that cannot be opened, a
// failure here ends the program, and FTerminated also keeps the settings from being written.
bool TForm_Kalvo::UpgradeDatabase()
{
    if (m_logbook.upgrade())
        return true;
    ShowError(QStringLiteral("Fehler beim Hinzufügen neuer Datenbankfelder! Das Programm wird beendet."));
    FTerminated = true;
    return false;
}

// Fills m_settings from the settings file and places the window. The screen size and printers are
// collected first because readSettings needs them to work out its values.
void TForm_Kalvo::ReadIniFile()
{
    IniFile ini(m_locations.IniFileName);
    ini.load();
    // An empty PrinterProbe is allowed and counts as a default PrinterInfo; calling an empty
    // std::function would throw.
    const PrinterInfo printers = PrinterProbe ? PrinterProbe() : PrinterInfo();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a size of 1920 by 1080 is assumed, and the available area is an
    // empty rectangle.
    const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const WindowSettings w = readSettings(ini, screenSize, printers, m_settings);
    // The stored rectangle may come from another screen arrangement, so it is fitted to the
    // present work area and the window's minimum size before use.
    const QRect place = FitWindowRect(w.left, w.top, w.width, w.height, available, minimumSize());
    resize(place.size());
    move(place.topLeft());
    // The normal size and position are set before this, which gives the window a placement to
    // return to. The flag is added with OR so that other state bits stay.
    if (w.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    Panel_QSO->SetColumnWidths(w.cols);
    if (!printers.hasPrinter)
        ShowNoPrinterMessage();
}

// Writes the placement, column widths and settings. It has to run while Panel_QSO and the window
// still exist, which is why FormDestroy calls it first.
void TForm_Kalvo::SaveIniFile()
{
    IniFile ini(m_locations.IniFileName);
    // The file is read again so that what others wrote into it (the print
    // preview's own section) stays. A file that exists but cannot be read
    // is left as it is: writing it would lose what it holds.
    if (ini.loadStatus() == IniFile::LoadStatus::Unreadable) {
        ShowError(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden, weil die Datei „%1“ "
                                 "nicht gelesen werden kann.")
                      .arg(QDir::toNativeSeparators(m_locations.IniFileName)));
        return;
    }
    WindowSettings w;
    w.maximized = isMaximized();
    // x() and y() include the window frame while width() and height() do not. That matches move()
    // and resize() in ReadIniFile, so the window does not drift from one start to the next.
    w.left = x();
    w.top = y();
    w.width = width();
    w.height = height();
    w.cols = Panel_QSO->ColumnWidths();
    writeSettings(ini, w, m_settings.values());
    QString reason;
    if (!ini.save(&reason))
        ShowError(WithReason(QStringLiteral("Die Einstellungen konnten nicht in „%1“ gespeichert werden.")
                                 .arg(QDir::toNativeSeparators(m_locations.IniFileName)),
                             reason));
}

void TForm_Kalvo::TB_QSO_NewClick()
{
    OpenQSOEditor(QString());
}

void TForm_Kalvo::TB_QSO_EditClick()
{
    const QString id = Panel_QSO->GetSelectedQSOID();
    if (id.isEmpty())
        return;
    OpenQSOEditor(id);
}

// Serves both the new and the edit command. The ID is taken from the dialog after OK, because a
// new contact has none beforehand; the inner block destroys the dialog before the list is
// reloaded.
void TForm_Kalvo::OpenQSOEditor(const QString& qsoId)
{
    QString saved;
    {
        // A contact that cannot be read is not shown; the editor says why.
        TDLG_QSO dialog(m_logbook, m_settings, m_locations, qsoId, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        saved = dialog.GetQSOID();
    }
    Panel_QSO->LoadQSOList();
    Panel_QSO->SelectQSO(saved);
}

void TForm_Kalvo::TB_QSO_DeleteClick()
{
    const QString id = Panel_QSO->GetSelectedQSOID();
    if (id.isEmpty())
        return;
    if (ShowConfirmation(QStringLiteral("Sind Sie sicher, dass die gewählte Verbindung entfernt werden soll?"),
                         MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // When deleting fails the list is left as it is, with the contact still selected.
    if (const Result result = DeleteQSO(m_logbook, id); !result) {
        ShowError(result.message());
        return;
    }
    Panel_QSO->LoadQSOList();
}

void TForm_Kalvo::TB_QSO_PrintClick()
{
    // The preview reads the grid's cells while it is open.
    const TPanel_QSO::ReloadHold hold = Panel_QSO->HoldReloads();
    // The grid is looked up by its object name among all descendants of the window. If the name
    // changes in the panel it has to change here too, or findChild returns null.
    TDLG_Preview preview(m_settings, m_locations, findChild<TKVXDsgStringGrid*>(QStringLiteral("StringGrid_QSOs")),
                         QStringLiteral("Kalvo"), QPageLayout::Landscape, this);
    preview.exec();
}

void TForm_Kalvo::TB_QSO_SaveClick()
{
    ShowInformation(QStringLiteral("Da die Übersicht doppelte Zeilen enthält, muss die Zeilenhöhe in der "
                                   "Tabellenkalkulation (z.B. LibreOffice Calc oder Excel) vergrößert werden (z.B. "
                                   "30). Bitte passen Sie auch die Spaltenbreite an die Textlänge an."));
    const QString fileName = ChooseCsvFile(this, QStringLiteral("Logbuch.csv"));
    if (fileName.isEmpty())
        return;
    Panel_QSO->ExportCsv(fileName);
}

void TForm_Kalvo::mHomeClick()
{
    TDLG_Home dialog(m_logbook, m_settings, this);
    dialog.exec();
}

void TForm_Kalvo::mMapClick()
{
    TMapView view(m_logbook, m_settings, m_locations, Panel_QSO->GetSelectedQSOID(), this);
    // Has to come before exec(), which does not return until the map is closed.
    view.SetListedContacts(Panel_QSO->Statement());
    view.exec();
}

void TForm_Kalvo::mPrefixClick()
{
    TDLG_Prefix dialog(this);
    dialog.exec();
}

void TForm_Kalvo::mDivisionsClick()
{
    TDLG_Divisions dialog(m_logbook, m_settings, this);
    dialog.exec();
}

void TForm_Kalvo::mQSLCardsClick()
{
    TDLG_QSLCards dialog(m_logbook, m_settings, m_locations, this);
    dialog.exec();
    if (!dialog.Changed())
        return;
    // Read before the reload, which rebuilds the list, so that the same contact can be selected
    // again afterwards.
    const QString selected = Panel_QSO->GetSelectedQSOID();
    Panel_QSO->LoadQSOList();
    Panel_QSO->SelectQSO(selected);
}

void TForm_Kalvo::mStatisticsClick()
{
    TDLG_Statistics dialog(m_logbook, m_settings, m_locations, Panel_QSO->CurrentFilter(), this);
    dialog.exec();
}

void TForm_Kalvo::mImportClick()
{
    RunImport(QString());
}

// Shared by the menu and by dropped files. An empty name opens the dialog without a file;
// otherwise the file is opened before the dialog shows. The overview reloads only after the dialog
// was accepted.
void TForm_Kalvo::RunImport(const QString& fileName)
{
    TDLG_Import dialog(m_logbook, m_settings, this);
    if (!fileName.isEmpty())
        dialog.OpenFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString selected = Panel_QSO->GetSelectedQSOID();
    Panel_QSO->LoadQSOList();
    Panel_QSO->SelectQSO(selected);
}

void TForm_Kalvo::mExportClick()
{
    TDLG_Export dialog(m_logbook, m_settings, Panel_QSO->Statement(), this);
    dialog.exec();
}

void TForm_Kalvo::dragEnterEvent(QDragEnterEvent* event)
{
    // An event that is not accepted makes the pointer show that dropping is not possible here.
    // This applies to unsuitable files and while no logbook is ready.
    if (FDatabaseReady && !DroppedImportFile(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void TForm_Kalvo::dropEvent(QDropEvent* event)
{
    const QString fileName = FDatabaseReady ? DroppedImportFile(event->mimeData()->urls()) : QString();
    if (fileName.isEmpty())
        return;
    // The file name is copied into the queued call because the event is gone by the time it runs.
    // With this window as the context object, Qt discards the call if the window is deleted first.
    event->acceptProposedAction();
    // The file manager's drag ends first; the dialog opens after it.
    QMetaObject::invokeMethod(
        this, [this, fileName] { RunImport(fileName); }, Qt::QueuedConnection);
}

void TForm_Kalvo::mCBStationsClick()
{
    TDLG_Stations dialog(m_logbook, m_settings, this);
    dialog.exec();
}

void TForm_Kalvo::mBackupClick()
{
    bool restored = false;
    {
        TDLG_Backup dialog(m_logbook, m_settings, m_locations, this);
        dialog.exec();
        // Read inside the block, since the dialog is destroyed at its end. close() then runs with
        // no backup dialog left on the logbook.
        restored = dialog.restored();
    }
    // The restored logbook is read at the next start: the program ends now,
    // through the window's own end, which writes the settings.
    if (restored)
        close();
}

void TForm_Kalvo::mSnapshotsClick()
{
    bool restored = false;
    {
        TDLG_Snapshots dialog(
            m_logbook, m_settings, m_locations,
            [this](QWidget* owner, const QString& folder, const SnapshotInfo& snapshot) {
                // The snapshot view is opened through this callback, so the list dialog gets a
                // view that works on this window's logbook and settings without creating it
                // itself.
                TDLG_SnapshotView::Show(m_logbook, m_settings, m_locations, folder, snapshot, owner);
            },
            this);
        dialog.exec();
        restored = dialog.restored();
    }
    // As after the backup window's restore, the program ends now.
    if (restored) {
        close();
        return;
    }
    // Contacts taken over from a snapshot show at once.
    const QString selected = Panel_QSO->GetSelectedQSOID();
    // The reload happens after every visit that restored nothing, whether or not contacts were
    // taken over.
    Panel_QSO->LoadQSOList();
    Panel_QSO->SelectQSO(selected);
}

void TForm_Kalvo::mExploreClick()
{
    // absolutePath() returns the folder without a slash at the end, so one is added to mark it as
    // a directory.
    const QString folder = QFileInfo(m_locations.DatabaseFileName).absolutePath() + QLatin1Char('/');
    if (!OpenLink(QUrl::fromLocalFile(folder).toString()))
        ShowError(NoProgramText(folder));
}

void TForm_Kalvo::mSetupClick()
{
    const QString selected = Panel_QSO->GetSelectedQSOID();
    // A copy, not a reference: the dialog changes m_settings itself, and a reference would show
    // the new values on both sides of the comparisons below.
    const TSetupOptions before = m_settings.values().SetupOptions;
    TDLG_Setup dialog(m_settings, m_locations.DataDir, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TSetupOptions& options = m_settings.values().SetupOptions;
    // Only options that differ are passed on. If ShowFlag goes from off to on and the rest stay,
    // ShowFlagColumn(true) is the one call made before the reload.
    if (options.DrawMods != before.DrawMods)
        Panel_QSO->SetDrawMods(options.DrawMods);
    if (options.OnlyRS != before.OnlyRS)
        Panel_QSO->SetRSTitle(options.OnlyRS);
    if (options.ShowFlag != before.ShowFlag)
        Panel_QSO->ShowFlagColumn(options.ShowFlag);
    if (options.ShowComm != before.ShowComm)
        Panel_QSO->ShowRemarkColumn(options.ShowComm);
    // Runs after every OK, also when none of the four options compared above has changed.
    Panel_QSO->LoadQSOList();
    Panel_QSO->SelectQSO(selected);
}

void TForm_Kalvo::mHelpClick()
{
    ShowHelpContext(HelpMain);
}

void TForm_Kalvo::mInfoClick()
{
    TDLG_Info dialog(this);
    dialog.exec();
}

void TForm_Kalvo::mCloseClick()
{
    close();
}

void TForm_Kalvo::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event both when the window becomes active and when it stops being so; the
    // second test lets only the first case through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm_Kalvo::closeEvent(QCloseEvent* event)
{
    // Closing the window ends the program: settings are written now, while
    // the window still has its placement. The snapshot follows on the
    // closed logbook, with the settings just written.
    const bool snapshot = !FDestroyed && FDatabaseReady && !FTerminated;
    FormDestroy();
    if (snapshot && m_autoBackup)
        m_autoBackup->snapshotOnClose(this);
    event->accept();
}

void TForm_Kalvo::FormActivate()
{
    // A window restored as maximized is set to normal and back, so that it
    // fills the work area.
    if (FReactivating || !isMaximized())
        return;
    // The two calls below can cause activation events of their own, which come back here through
    // changeEvent. The flag stops that from repeating without end.
    FReactivating = true;
    showNormal();
    showMaximized();
    FReactivating = false;
}

// Shuts down once, whether closeEvent or the destructor gets here first. The column widths are
// read by SaveIniFile before the list is cleared, and the list is cleared before the logbook
// closes.
void TForm_Kalvo::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    // After a start-up that ended the program the settings file keeps its contents. A window that
    // merely opened without data still saves its settings.
    if (!FTerminated)
        SaveIniFile();
    Panel_QSO->ClearQSOList();
    m_logbook.close();
}
