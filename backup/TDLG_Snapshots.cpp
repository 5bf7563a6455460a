/*
 * Lists the snapshots in the backup folder and lets the user check, view or restore the selected
 * one. LoadSnapshots() fills m_snapshots and the visible list in the same order, and Selected()
 * turns the current row back into an entry of m_snapshots; the commands and the enabling of the
 * buttons rest on this match. Viewing is left to the m_viewer callback, and checking and restoring
 * to functions that work on the folder. After a successful restore FRestored is set and the dialog
 * is accepted, while a failed one leaves it open with a freshly read list.
 */
#include "TDLG_Snapshots.h"

#include "Backup.h"
#include "Clock.h"
#include "Help.h"
#include "KVXLook.h"
#include "Logbook.h"
#include "Logging.h"
#include "Messages.h"
#include "Pictures.h"
#include "PlainText.h"
#include "TKVXLinkLabel.h"
#include "TVistaQuadButton.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QUrl>

namespace {
constexpr QSize kClientSize(760, 480);
constexpr int kLeft = 16;
// The left margin is kept on the right as well: 760 - 2 * 16 gives 728, so the contents end at x =
// 744.
constexpr int kWidth = 760 - 2 * kLeft;
constexpr int kBandHeight = 40;
// The lowest byte is red and the highest blue: 14741752 is E0F0F8 in hexadecimal, which gives red
// F8 (248), green F0 (240) and blue E0 (224).
constexpr unsigned kPathBack = 14741752; // RGB(248, 240, 224), as in the backup window

// The order is that of the header labels and the width table in CreateControls(), so a new column
// has to be added in all three places. ColumnCount must stay last, as it serves as the number of
// columns.
enum Column { ColDate, ColReason, ColContacts, ColPictures, ColSize, ColChecked, ColumnCount };

QLabel* textLabel(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Folder names and reasons come from the disk.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(r);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// An unreadable snapshot may have no valid time; its text is then empty.
QString DateText(const QDateTime& made)
{
    return made.isValid() ? made.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}
} // namespace

QString TDLG_Snapshots::SnapshotFolder(const Settings& settings, const Locations& locations)
{
    // The leading :: calls the free function. Without it the name would mean this static method,
    // whose parameters do not fit. The path is trimmed, so one made up of blanks counts as empty.
    return ::SnapshotFolder(settings.values().AutoBackup.Path.trimmed(), locations.DataDir);
}

QString TDLG_Snapshots::SizeText(qint64 bytes)
{
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB"};
    // Values below 1000 return here, so the loop below runs at least once and unit is never -1
    // when it indexes kUnits.
    if (bytes < 1000)
        return QStringLiteral("%1 Bytes").arg(bytes);
    double value = double(bytes);
    int unit = -1;
    // The limit is 999.95 and not 1000 because one decimal is shown: 999960 bytes would otherwise
    // read "1000,0 kB". They are divided once more, to 0.99996, and appear as "1,0 MB". A plain
    // case is 1500, which gives "1,5 kB". The test on unit stops at TB, the last entry, however
    // large the value is.
    while (value >= 999.95 && unit < 3) {
        value /= 1000.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')),
                                       QLatin1String(kUnits[unit]));
}

// The order of the calls matters: CreateButtons() puts the list into the tab order and connects
// its signals, and LoadSnapshots() ends in UpdateButtons(), which needs both the list and the
// buttons.
TDLG_Snapshots::TDLG_Snapshots(Logbook& logbook, Settings& settings, const Locations& locations, Viewer viewer,
                               QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
    , m_locations(locations)
    , m_viewer(std::move(viewer))
{
    setObjectName(QStringLiteral("DLG_Snapshots"));
    KVXLook::SetupDialog(this, QStringLiteral("Automatische Sicherungen"), kClientSize);
    CreateControls();
    CreateButtons();
    LoadSnapshots();
}

void TDLG_Snapshots::CreateControls()
{
    KVXLook::AddTitleBand(this, QStringLiteral("   Automatische Sicherungen von Logbuch, Karten und Einstellungen"),
                          kClientSize.width(), kBandHeight);

    Label_Last = textLabel(this, "Label_Last", QString(), QRect(kLeft, kBandHeight + 10, kWidth, 20));

    Label_Folder = textLabel(this, "Label_Folder", QStringLiteral("Ordner:"), QRect(kLeft, kBandHeight + 38, 0, 22));
    // The label is as wide as its text needs in the current font, and the edit field takes the
    // rest of the line. With a text width of 45 the label's right() is 16 + 45 - 1 = 60, the field
    // starts at 68 and is 744 - 68 = 676 wide.
    Label_Folder->setFixedWidth(Label_Folder->sizeHint().width());
    const int editLeft = Label_Folder->geometry().right() + 8;
    Edit_Folder = new QLineEdit(this);
    Edit_Folder->setObjectName(QStringLiteral("Edit_Folder"));
    Edit_Folder->setGeometry(editLeft, kBandHeight + 38, kLeft + kWidth - editLeft, 22);
    Edit_Folder->setReadOnly(true);
    Edit_Folder->setFocusPolicy(Qt::ClickFocus); // skipped by Tab; the folder is set in the settings
    Label_Folder->setBuddy(Edit_Folder);
    QPalette pathPal = Edit_Folder->palette();
    pathPal.setColor(QPalette::Base, TColor(kPathBack));
    Edit_Folder->setPalette(pathPal);

    Label_Snapshots = textLabel(this, "Label_Snapshots", QStringLiteral("&Liste der Sicherungen, die neueste zuerst:"),
                                QRect(kLeft, kBandHeight + 70, kWidth, 20));
    // This text is fixed in the code, so it does not need the plain format that textLabel() sets
    // for texts from the disk. Its ampersand makes L the shortcut that moves the focus to the
    // list, once that is set as the buddy below.
    Label_Snapshots->setTextFormat(Qt::AutoText);
    List_Snapshots = new QTreeWidget(this);
    List_Snapshots->setObjectName(QStringLiteral("List_Snapshots"));
    List_Snapshots->setAccessibleName(QStringLiteral("Sicherungen"));
    List_Snapshots->setGeometry(kLeft, kBandHeight + 92, kWidth, 272);
    List_Snapshots->setRootIsDecorated(false);
    List_Snapshots->setUniformRowHeights(true);
    List_Snapshots->setAllColumnsShowFocus(true);
    List_Snapshots->setSelectionMode(QAbstractItemView::SingleSelection);
    List_Snapshots->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List_Snapshots->setColumnCount(ColumnCount);
    List_Snapshots->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Anlass"), QStringLiteral("Verbindungen"),
                                     QStringLiteral("Karten"), QStringLiteral("Größe"), QStringLiteral("Geprüft")});
    QHeaderView* header = List_Snapshots->header();
    header->setSectionsMovable(false);
    // Widths in the order of Column. They add up to 720, which fits into the list's 728 pixels
    // when no scroll bar takes up room.
    const int widths[ColumnCount] = {130, 220, 100, 70, 100, 100};
    for (int c = 0; c < ColumnCount; ++c)
        List_Snapshots->setColumnWidth(c, widths[c]);
    for (int c : {ColContacts, ColPictures, ColSize})
        List_Snapshots->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    Label_Snapshots->setBuddy(List_Snapshots);

    Label_State = textLabel(this, "Label_State", QString(), QRect(kLeft, kBandHeight + 370, kWidth, 20));
    Label_State->setWordWrap(true);
}

void TDLG_Snapshots::CreateButtons()
{
    // The bottom row is placed from the window's edges: y is 480 - 14 - 30 = 436. Help and folder
    // are counted from the left, the others from the right edge at 744 with gaps of 8: close at
    // 654, restore at 516, view at 408 and verify at 310. A change to one width moves the buttons
    // to its left, and the repeated sums must follow.
    const int y = kClientSize.height() - 14 - 30;
    const int right = kLeft + kWidth;
    Button_Help =
        KVXLook::FlatButton(this, "Button_Help", QStringLiteral("?"), QRect(kLeft, y, 32, 30), QStringLiteral("Hilfe"));
    Button_Folder =
        KVXLook::FlatButton(this, "Button_Folder", QStringLiteral("Ordner ö&ffnen"), QRect(kLeft + 32 + 8, y, 120, 30),
                            QStringLiteral("Den Sicherungsordner im Dateimanager öffnen"));
    Button_Close =
        KVXLook::FlatButton(this, "Button_Close", QStringLiteral("&Schließen"), QRect(right - 90, y, 90, 30));
    Button_Close->SetCancel(true);
    Button_Restore = KVXLook::FlatButton(this, "Button_Restore", QStringLiteral("&Wiederherstellen"),
                                         QRect(right - 90 - 8 - 130, y, 130, 30),
                                         QStringLiteral("Die gewählte Sicherung zurückholen; Kalvo endet danach"));
    Button_View = KVXLook::FlatButton(this, "Button_View", QStringLiteral("&Ansehen"),
                                      QRect(right - 90 - 8 - 130 - 8 - 100, y, 100, 30),
                                      QStringLiteral("Das Logbuch der gewählten Sicherung ansehen (Eingabetaste)"));
    Button_Verify = KVXLook::FlatButton(this, "Button_Verify", QStringLiteral("&Prüfen"),
                                        QRect(right - 90 - 8 - 130 - 8 - 100 - 8 - 90, y, 90, 30),
                                        QStringLiteral("Die gewählte Sicherung ganz lesen und mit ihren Prüfsummen "
                                                       "vergleichen"));

    // Tab follows the eye: the list, then the buttons from the left.
    setTabOrder(List_Snapshots, Button_Help);
    setTabOrder(Button_Help, Button_Folder);
    setTabOrder(Button_Folder, Button_Verify);
    setTabOrder(Button_Verify, Button_View);
    setTabOrder(Button_View, Button_Restore);
    setTabOrder(Button_Restore, Button_Close);

    connect(Button_Help, &TVistaQuadButton::clicked, this, &TDLG_Snapshots::Button_HelpClick);
    KVXLook::AddHelpKey(Button_Help);
    connect(Button_Folder, &TVistaQuadButton::clicked, this, &TDLG_Snapshots::Button_FolderClick);
    connect(Button_Verify, &TVistaQuadButton::clicked, this, &TDLG_Snapshots::Button_VerifyClick);
    connect(Button_View, &TVistaQuadButton::clicked, this, &TDLG_Snapshots::Button_ViewClick);
    connect(Button_Restore, &TVistaQuadButton::clicked, this, &TDLG_Snapshots::Button_RestoreClick);
    connect(Button_Close, &TVistaQuadButton::clicked, this, &TDLG_Snapshots::Button_CloseClick);
    // Enter and a double click on a snapshot look into it: the one command
    // that changes nothing.
    connect(List_Snapshots, &QTreeWidget::itemActivated, this, &TDLG_Snapshots::Button_ViewClick);
    // Also fires while LoadSnapshots() rebuilds the list, so UpdateButtons() has to cope with a
    // list that is only partly filled.
    connect(List_Snapshots, &QTreeWidget::currentItemChanged, this, &TDLG_Snapshots::UpdateButtons);
}

// Reads the folder path, the last backup time and the snapshots anew, so it can be called again
// whenever the folder may have changed. Pointers from an earlier Selected() are invalid
// afterwards, because m_snapshots is replaced.
void TDLG_Snapshots::LoadSnapshots()
{
    m_folder = SnapshotFolder(m_settings, m_locations);
    Edit_Folder->setText(QDir::toNativeSeparators(m_folder));
    Edit_Folder->setToolTip(PlainToolTip(QDir::toNativeSeparators(m_folder)));

    const QDateTime last = LastSnapshotTime(m_folder);
    Label_Last->setText(QStringLiteral("Letzte automatische Sicherung: ") +
                        BackupStampText(last.isValid() ? BackupStamp(last.toLocalTime()) : QString()));

    m_snapshots = ListSnapshots(m_folder);
    List_Snapshots->clear();
    // One row for each entry, in the same order and without sorting: Selected() uses the row
    // number as the index into m_snapshots. Sorting the widget alone would make the commands act
    // on the wrong snapshot.
    for (const SnapshotInfo& s : m_snapshots) {
        auto* item = new QTreeWidgetItem(List_Snapshots);
        item->setText(ColDate, DateText(s.made));
        if (s.readable) {
            item->setText(ColReason, s.manifest.reason);
            item->setText(ColContacts, QString::number(s.manifest.contacts));
            item->setText(ColPictures, QString::number(s.manifest.pictures.size()));
            // The size counts the snapshot's own file plus the pictures named in its manifest. For
            // an unreadable snapshot the manifest is not used, so the other branch shows the
            // file's size alone and leaves reason, contacts and pictures blank.
            item->setText(ColSize, SizeText(s.size + s.manifest.picturesBytes()));
            // A date in the future takes precedence: such a row shows this instead of whether it
            // was checked.
            item->setText(ColChecked, s.future    ? QStringLiteral("Datum in der Zukunft")
                                      : s.checked ? QStringLiteral("ja")
                                                  : QStringLiteral("nein"));
        } else {
            item->setText(ColSize, SizeText(s.size));
            item->setText(ColChecked, QStringLiteral("nicht lesbar"));
        }
        for (int c : {ColContacts, ColPictures, ColSize})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(ColDate, PlainToolTip(QDir::toNativeSeparators(s.fileName)));
    }
    // Selects the first row, so that the buttons have a snapshot to work on at once. An empty list
    // leaves nothing selected.
    if (List_Snapshots->topLevelItemCount() > 0)
        List_Snapshots->setCurrentItem(List_Snapshots->topLevelItem(0));

    // The folder is tested before the list. With a drive that is not connected there are no rows
    // to show either, and the user would otherwise read that no backup has been made yet.
    if (!QFileInfo(m_folder).isDir())
        Label_State->setText(QStringLiteral("Der Sicherungsordner wurde nicht gefunden. Ist der Datenträger "
                                            "angeschlossen? Den Ordner legen Sie in den Einstellungen fest."));
    else if (m_snapshots.isEmpty())
        Label_State->setText(QStringLiteral("In diesem Ordner liegt noch keine automatische Sicherung."));
    else
        Label_State->setText(m_snapshots.size() == 1 ? QStringLiteral("1 Sicherung")
                                                     : QStringLiteral("%1 Sicherungen").arg(m_snapshots.size()));
    UpdateButtons();
}

// Returns a pointer into m_snapshots, valid until LoadSnapshots() runs again, or null when no row
// is current. The range check covers moments in which rows and entries do not match, as during a
// rebuild.
const SnapshotInfo* TDLG_Snapshots::Selected() const
{
    QTreeWidgetItem* item = List_Snapshots->currentItem();
    if (!item)
        return nullptr;
    const int row = List_Snapshots->indexOfTopLevelItem(item);
    return row >= 0 && row < m_snapshots.size() ? &m_snapshots[row] : nullptr;
}

// Checking needs only a selected row, so an unreadable snapshot can be checked too and the message
// then gives the reason. Viewing and restoring need a readable one, and viewing also a viewer
// callback. The folder button does not depend on the selection.
void TDLG_Snapshots::UpdateButtons()
{
    const SnapshotInfo* s = Selected();
    const bool readable = s && s->readable;
    Button_Verify->setEnabled(s != nullptr);
    Button_View->setEnabled(readable && m_viewer);
    Button_Restore->setEnabled(readable);
    Button_Folder->setEnabled(QFileInfo(m_folder).isDir());
}

// Copied from the settings at the moment of the restore, which passes these limits on together
// with the files named by Source().
SnapshotRetention TDLG_Snapshots::Retention() const
{
    const AutoBackupOptions& o = m_settings.values().AutoBackup;
    SnapshotRetention r;
    r.keepLast = o.KeepLast;
    r.keepWeeks = o.KeepWeeks;
    r.keepMonths = o.KeepMonths;
    return r;
}

SnapshotSource TDLG_Snapshots::Source() const
{
    SnapshotSource s;
    s.logbookFile = m_locations.DatabaseFileName;
    s.settingsFile = m_locations.IniFileName;
    s.dataDir = m_locations.DataDir;
    s.qslCardsDir = m_locations.QSLCardsDir;
    return s;
}

void TDLG_Snapshots::Button_RestoreClick()
{
    const SnapshotInfo* s = Selected();
    if (!s || !s->readable)
        return;
    // A copy, because LoadSnapshots() in the failure branch below replaces m_snapshots and would
    // leave the pointer dangling.
    const SnapshotInfo snapshot = *s;
    const QString when = DateText(snapshot.made);
    // Two snapshots of one minute are told apart by their seconds, reason and size.
    const QString named =
        QStringLiteral("%1 (%2, %3 Verbindungen)")
            .arg(snapshot.made.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                 snapshot.manifest.reason.isEmpty() ? QStringLiteral("ohne Anlass") : snapshot.manifest.reason)
            .arg(snapshot.manifest.contacts);
    if (ShowConfirmation(QStringLiteral("Soll die Sicherung vom %1 wiederhergestellt werden?\n\n"
                                        "Der jetzige Stand wird vorher als eigene Sicherung aufbewahrt, so dass "
                                        "sich das Wiederherstellen rückgängig machen lässt.\n\n"
                                        "Kalvo wird danach beendet und öffnet beim nächsten Start das "
                                        "wiederhergestellte Logbuch.")
                             .arg(named)) != MsgResult::Yes)
        return;
    qCInfo(lcBackup) << "restoring snapshot" << snapshot.fileName;
    SnapshotRestoreOutcome outcome;
    {
        // The block ends the wait cursor before a message appears. The window is disabled
        // meanwhile, so that input cannot start a second command during the restore, and is
        // enabled again whatever the outcome.
        BusyCursor busy;
        setEnabled(false);
        outcome = RestoreSnapshot(m_logbook, Source(), m_folder, snapshot.fileName, Retention(), Now());
        setEnabled(true);
    }
    if (!outcome.result) {
        ShowError(outcome.result.message());
        // Even a failed attempt may have changed the folder, for example by keeping the present
        // state as a snapshot, so the list is read again. FRestored stays false and the dialog
        // stays open.
        LoadSnapshots();
        return;
    }
    FRestored = true;
    QString text = QStringLiteral("Die Sicherung vom %1 wurde wiederhergestellt.").arg(when);
    if (outcome.picturesPlaced > 0)
        text += outcome.picturesPlaced == 1
                    ? QStringLiteral("\n1 Kartenbild wurde zurückgelegt.")
                    : QStringLiteral("\n%1 Kartenbilder wurden zurückgelegt.").arg(outcome.picturesPlaced);
    // The moved pictures are a part of those placed, as "davon" says: with 5 placed and 2 moved,
    // the message names 5 and then 2 of them.
    if (outcome.picturesMoved > 0)
        text += QStringLiteral("\n%1 davon liegen jetzt im Ordner „QSLCards“, weil ihr alter Platz belegt war; "
                               "die Verbindungen verweisen auf die neuen Dateien.")
                    .arg(outcome.picturesMoved);
    if (!outcome.keptAs.isEmpty())
        text += QStringLiteral("\n\nDer Stand vor der Wiederherstellung ist gesichert als:\n%1")
                    .arg(QDir::toNativeSeparators(outcome.keptAs));
    text += QStringLiteral("\n\nKalvo wird jetzt beendet. Beim nächsten Start wird das wiederhergestellte Logbuch "
                           "geöffnet.");
    ShowInformation(text);
    accept();
}

void TDLG_Snapshots::Button_ViewClick()
{
    const SnapshotInfo* s = Selected();
    // The same conditions as in UpdateButtons(), needed again here because Enter and a double
    // click on a row arrive through itemActivated, whatever the state of the button.
    if (!s || !s->readable || !m_viewer)
        return;
    // The viewer gets a copy, so it does not depend on m_snapshots while its window is open.
    const SnapshotInfo snapshot = *s;
    m_viewer(this, m_folder, snapshot);
}

// Reads the whole snapshot and shows the outcome in the row's last column. Only that cell changes,
// not the entry in m_snapshots, so the next LoadSnapshots() fills the column from the folder
// again.
void TDLG_Snapshots::Button_VerifyClick()
{
    const SnapshotInfo* s = Selected();
    if (!s)
        return;
    const int row = List_Snapshots->indexOfTopLevelItem(List_Snapshots->currentItem());
    const QString when = DateText(s->made);
    // Filled by VerifySnapshot(), so the counts in the message below come from this check and not
    // from the list read earlier.
    SnapshotManifest manifest;
    Result result = Result::Ok();
    {
        BusyCursor busy;
        result = VerifySnapshot(m_folder, s->fileName, &manifest);
    }
    QTreeWidgetItem* item = List_Snapshots->topLevelItem(row);
    if (!result) {
        if (item)
            item->setText(ColChecked, QStringLiteral("fehlerhaft"));
        ShowError(result.message());
        return;
    }
    if (item)
        item->setText(ColChecked, QStringLiteral("ja"));
    ShowInformation(QStringLiteral("Die Sicherung vom %1 ist in Ordnung: Das Logbuch (%2 Verbindungen) besteht "
                                   "die Prüfung der Datenbank, und alle Dateien (%3 Kartenbilder) stimmen mit "
                                   "ihren Prüfsummen überein.")
                        .arg(when)
                        .arg(manifest.contacts)
                        .arg(manifest.pictures.size()));
}

void TDLG_Snapshots::Button_FolderClick()
{
    // Made absolute because a file URL needs a full path. The closing slash marks the target as a
    // folder.
    const QString folder = QDir(m_folder).absolutePath() + QLatin1Char('/');
    if (!OpenLink(QUrl::fromLocalFile(folder).toString()))
        ShowError(NoProgramText(folder));
}

void TDLG_Snapshots::Button_HelpClick()
{
    ShowHelpContext(HelpSnapshots);
}

// Ends the dialog as rejected; accept() is called only after a successful restore.
void TDLG_Snapshots::Button_CloseClick()
{
    reject();
}
