/*
 * Builds and runs the dialog that copies the data to a chosen folder and brings it back from
 * there. The constructor creates the top band, controls and buttons, then fills them from the
 * settings and starts a timer that keeps two buttons in step with the path field. Backup and
 * restore both run on the window's own thread with the controls locked; success closes the dialog,
 * failure shows the reason and unlocks them. A restore may first keep the current state as a
 * snapshot and does not go ahead if that fails. The chosen path reaches the settings only once a
 * backup or restore is confirmed.
 */
#include "TDLG_Backup.h"

#include "Backup.h"
#include "Clock.h"
#include "Database.h"
#include "FileDialogs.h"
#include "Help.h"
#include "KVXLook.h"
#include "Locations.h"
#include "LogbookCheck.h"
#include "Messages.h"
#include "Pictures.h"
#include "PlainText.h"
#include "Settings.h"
#include "Snapshots.h"
#include "TDLG_Snapshots.h"
#include "TVistaQuadButton.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <limits>

namespace {
// All positions below are fixed pixels within this area.
constexpr QSize kClientSize(505, 345);
constexpr int kTopHeight = 73;
constexpr int kLeft = 16;
// 505 - 2 * 16 = 473, so the content runs from x = 16 to x = 489.
constexpr int kWidth = 505 - 2 * kLeft;
// Red sits in the lowest byte and blue in the highest: 22 + 99 * 256 + 167 * 65536 = 10969878.
constexpr unsigned kBlue = 10969878;     // RGB(22, 99, 167)
constexpr unsigned kPathBack = 14741752; // RGB(248, 240, 224)

// The parent owns the label. Positions are relative to it, so labels in the top band count from
// the band's corner.
QLabel* textLabel(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // The date line shows a value of the settings file.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(r);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void setTextColor(QWidget* w, const QColor& color)
{
    // Works on a copy of the palette and replaces only the text colour, leaving the other roles as
    // they are.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}
} // namespace

// Draws the 48 by 48 picture in white on a transparent ground, so it needs the blue band behind it
// to be seen.
QImage TDLG_Backup::BackupImage()
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // A database drum: three discs, joined at the sides.
    const QRectF top(6, 5, 28, 9);
    p.drawEllipse(top);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
    // at 180 degrees and turning by 180 draws the lower half only, the visible front edge of a
    // disc.
    p.drawArc(QRectF(6, 17, 28, 9), 180 * 16, 180 * 16);
    p.drawArc(QRectF(6, 29, 28, 9), 180 * 16, 180 * 16);
    // The sides begin at the middle of the top ellipse, 5 + 9 / 2 = 9.5, and the left one ends at
    // the middle of the lowest, 29 + 4.5 = 33.5. The right side stops at 24 because the round
    // badge covers that corner.
    p.drawLine(QPointF(6, 9.5), QPointF(6, 33.5));
    p.drawLine(QPointF(34, 9.5), QPointF(34, 24));
    // A round arrow in front of its lower right corner: save and bring back.
    p.setBrush(QColor(22, 99, 167));
    // The fill has the band's blue, so it hides the part of the drum behind it. It must therefore
    // be painted after the drum.
    p.drawEllipse(QRectF(26, 26, 19, 19));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
    // From twelve o'clock counter-clockwise by 270 degrees to three o'clock, which leaves the
    // upper right quarter open. The flat cap gives a straight end for the arrowhead.
    p.drawArc(QRectF(30, 30.5, 11, 11), 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The head sits on the arc's end near (41, 36) and points upwards into the open quarter.
    p.drawPolygon(QPolygonF({QPointF(41.5, 30.5), QPointF(38, 36.5), QPointF(45, 36.5)}));
    return image;
}

// Draws the 16 by 16 folder picture in white outline for the button that chooses the path.
QImage TDLG_Backup::FolderImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath folder;
    folder.moveTo(1.5, 13.5);
    folder.lineTo(1.5, 3.5);
    folder.lineTo(6, 3.5);
    folder.lineTo(7.5, 5.5);
    folder.lineTo(14.5, 5.5);
    folder.lineTo(14.5, 13.5);
    // Closing the path draws the bottom edge back to the first point; the line at 7.5 below adds
    // the front flap.
    folder.closeSubpath();
    p.drawPath(folder);
    p.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
    return image;
}

// Logbook, settings and locations are kept as references and must outlive the dialog.
TDLG_Backup::TDLG_Backup(Logbook& logbook, Settings& settings, const Locations& locations, QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
    , m_locations(locations)
{
    setObjectName(QStringLiteral("DLG_Backup"));
    KVXLook::SetupDialog(this, QStringLiteral("Datensicherung"), kClientSize);
    CreateTopBand();
    CreateControls();
    CreateButtons();
    // Has to come last: it uses the path field, the date label, both action buttons and the timer
    // made above.
    FormCreate();
}

void TDLG_Backup::CreateTopBand()
{
    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // band would stay unfilled.
    Panel_Top->setAutoFillBackground(true);
    QPalette pal = Panel_Top->palette();
    pal.setColor(QPalette::Window, TColor(kBlue));
    // The labels in the band inherit this colour, so they need no palette of their own.
    pal.setColor(QPalette::WindowText, Qt::white);
    Panel_Top->setPalette(pal);
    Panel_Top->setGeometry(0, 0, kClientSize.width(), kTopHeight);

    Image_Backup = new QLabel(Panel_Top);
    Image_Backup->setObjectName(QStringLiteral("Image_Backup"));
    Image_Backup->setAccessibleName(QStringLiteral("Datensicherung"));
    Image_Backup->setPixmap(QPixmap::fromImage(BackupImage()));
    // Centred in the band's height: (73 - 48) / 2 gives 12 in whole numbers.
    Image_Backup->setGeometry(14, (kTopHeight - 48) / 2, 48, 48);
    Label_Title = textLabel(Panel_Top, "Label_Title", QStringLiteral("Daten sichern und wiederherstellen"),
                            QRect(76, 12, 420, 28));
    Label_Title->setFont(KVXLook::Font(21));
    Label_SubTitle =
        textLabel(Panel_Top, "Label_SubTitle", QStringLiteral("Sichern Sie Ihre Daten, um Datenverluste zu vermeiden"),
                  QRect(77, 42, 420, 18));
}

void TDLG_Backup::CreateControls()
{
    Label_Backup_Info = textLabel(this, "Label_Backup_Info",
                                  QStringLiteral("Bitte wählen Sie das Verzeichnis, in das die zu sichernden Daten "
                                                 "kopiert werden sollen. Aus diesem Verzeichnis erfolgt später auch "
                                                 "die Daten- Wiederherstellung."),
                                  QRect(kLeft, 86, kWidth, 48));
    Label_Backup_Info->setWordWrap(true);
    // Replaces the vertical centring from textLabel, so the wrapped text starts at the top of its
    // 48 pixels.
    Label_Backup_Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label_BackupPath = textLabel(this, "Label_BackupPath", QStringLiteral("Verzeichnis der Datensicherung:"),
                                 QRect(kLeft, 138, kWidth, 20));
    Edit_BackupPath = new QLineEdit(this);
    Edit_BackupPath->setObjectName(QStringLiteral("Edit_BackupPath"));
    Edit_BackupPath->setGeometry(kLeft, 160, kWidth, 22);
    // The path changes only through the folder dialog; the field can still be clicked to select
    // and copy its text.
    Edit_BackupPath->setReadOnly(true);
    Label_BackupPath->setBuddy(Edit_BackupPath);
    Edit_BackupPath->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    QPalette pathPal = Edit_BackupPath->palette();
    pathPal.setColor(QPalette::Base, TColor(kPathBack));
    Edit_BackupPath->setPalette(pathPal);
    // A long path can be read in full in the tooltip.
    connect(Edit_BackupPath, &QLineEdit::textChanged, Edit_BackupPath,
            [this](const QString& path) { Edit_BackupPath->setToolTip(PlainToolTip(path)); });

    Button_BackupPath = KVXLook::FlatButton(this, "Button_BackupPath", QStringLiteral("Verzeichnis wählen"),
                                            QRect(kLeft + kWidth - 160, 190, 160, 30));
    Button_BackupPath->SetPicIdle(FolderImage());

    Label1 = textLabel(this, "Label1", QStringLiteral("Bitte denken auch daran, Ihre QSL-Karten zu sichern."),
                       QRect(kLeft, 230, kWidth, 20));
    setTextColor(Label1, TColor(kBlue));
    Label_Backup = textLabel(this, "Label_Backup", QStringLiteral("Letzte Datensicherung:"), QRect(kLeft, 256, 0, 20));
    // Made with width 0 and then fitted to the text in the actual font. The date label is placed 6
    // pixels after this right edge, so the width must be set before that label is created.
    Label_Backup->setFixedWidth(Label_Backup->sizeHint().width());
    Label_BackupDate =
        textLabel(this, "Label_BackupDate", QString(), QRect(Label_Backup->geometry().right() + 6, 256, 250, 20));
}

void TDLG_Backup::CreateButtons()
{
    // 345 - 14 - 30 = 301, which leaves 14 pixels below the row of buttons.
    const int y = kClientSize.height() - 14 - 30;
    const int right = kLeft + kWidth;
    Button_Help =
        KVXLook::FlatButton(this, "Button_Help", QStringLiteral("?"), QRect(kLeft, y, 32, 30), QStringLiteral("Hilfe"));
    // The row is laid out from the right edge at 489 with gaps of 8: Cancel starts at 405, Restore
    // at 277 and Backup at 139. Changing one width means changing the sums of the buttons to its
    // left.
    Button_Cancel =
        KVXLook::FlatButton(this, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(right - 84, y, 84, 30));
    Button_Cancel->SetCancel(true);
    Button_Restore = KVXLook::FlatButton(this, "Button_Restore", QStringLiteral("Wiederherstellen"),
                                         QRect(right - 84 - 8 - 120, y, 120, 30),
                                         QStringLiteral("Gesicherte Daten ins Programm übernehmen"));
    Button_Backup = KVXLook::FlatButton(this, "Button_Backup", QStringLiteral("Datenbank sichern"),
                                        QRect(right - 84 - 8 - 120 - 8 - 130, y, 130, 30),
                                        QStringLiteral("Datensicherung starten"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);

    connect(Button_BackupPath, &TVistaQuadButton::clicked, this, &TDLG_Backup::Button_BackupPathClick);
    connect(Button_Help, &TVistaQuadButton::clicked, this, &TDLG_Backup::Button_HelpClick);
    KVXLook::AddHelpKey(Button_Help);
    connect(Button_Backup, &TVistaQuadButton::clicked, this, &TDLG_Backup::Button_BackupClick);
    connect(Button_Restore, &TVistaQuadButton::clicked, this, &TDLG_Backup::Button_RestoreClick);
    connect(Button_Cancel, &TVistaQuadButton::clicked, this, &TDLG_Backup::Button_CancelClick);
    connect(Timer1, &QTimer::timeout, this, &TDLG_Backup::Timer1Timer);
}

void TDLG_Backup::FormCreate()
{
    Edit_BackupPath->setText(m_settings.values().BackupPath);
    // Set directly as well, because textChanged is not emitted when the stored path equals the
    // field's empty text.
    Edit_BackupPath->setToolTip(PlainToolTip(m_settings.values().BackupPath));
    Label_BackupDate->setText(BackupStampText(m_settings.values().BackupDate));
    // One pass by hand, so the buttons are right before the first tick after 300 ms.
    Timer1Timer();
    Timer1->start();
}

void TDLG_Backup::Timer1Timer()
{
    // Message boxes during a running backup let the timer tick; the locked
    // buttons stay locked until the procedure has ended.
    if (FLocked)
        return;
    // A path of blanks counts as none. Whether the folder exists is not tested here.
    const bool enable = !Edit_BackupPath->text().trimmed().isEmpty();
    if (Button_Backup->isEnabled() != enable)
        Button_Backup->setEnabled(enable);
    if (Button_Restore->isEnabled() != enable)
        Button_Restore->setEnabled(enable);
}

void TDLG_Backup::SetControlsEnabled(bool on)
{
    // Set before the widgets change and cleared before Timer1Timer is called below, which would
    // otherwise return at once.
    FLocked = !on;
    for (QWidget* w : {static_cast<QWidget*>(Edit_BackupPath), static_cast<QWidget*>(Button_BackupPath),
                       static_cast<QWidget*>(Button_Backup), static_cast<QWidget*>(Button_Restore),
                       static_cast<QWidget*>(Button_Help), static_cast<QWidget*>(Button_Cancel),
                       static_cast<QWidget*>(Label_Backup), static_cast<QWidget*>(Label_BackupDate)})
        w->setEnabled(on);
    // The loop has just enabled Backup and Restore whatever the path is; this turns them off again
    // if the field is empty.
    if (on)
        Timer1Timer();
    // Paints at once. The work that follows blocks the event loop, so an ordinary update would
    // show the locked controls only afterwards.
    repaint();
}

void TDLG_Backup::Button_BackupPathClick()
{
    FileDialogRequest request;
    request.folder = true;
    request.title = QStringLiteral("Verzeichnis wählen...");
    request.directory = BackupChooserStart(Edit_BackupPath->text());
    const QString folder = RunFileDialog(this, request);
    // An empty answer means that no folder was chosen, and the old path stays.
    if (!folder.isEmpty())
        Edit_BackupPath->setText(folder);
    Timer1Timer();
}

void TDLG_Backup::Button_BackupClick()
{
    if (ShowConfirmation(QStringLiteral("Soll die Datensicherung jetzt durchgeführt werden?"), MsgButtons::OkCancel) !=
        MsgResult::Ok)
        return;
    // Stored before the work starts, since BackupDatabase below is given the path from the
    // settings. It stays stored even if the backup fails.
    m_settings.set(&SettingValues::BackupPath, Edit_BackupPath->text());
    SetControlsEnabled(false);
    Result result = Result::Ok();
    {
        // Lives only in this block, so the busy cursor is gone before a message box asks for a
        // click.
        BusyCursor busy;
        result = BackupDatabase(m_locations.DataDir, m_settings.values().BackupPath);
    }
    if (result) {
        // The date moves only after a success, so the label keeps naming the last backup that was
        // completed.
        m_settings.set(&SettingValues::BackupDate, BackupStamp(Now()));
        Label_BackupDate->setText(BackupStampText(m_settings.values().BackupDate));
        ShowInformation(QStringLiteral("Die Datensicherung wurde erfolgreich abgeschlossen."));
        SetControlsEnabled(true);
        accept();
        return;
    }
    ShowError(result.message());
    SetControlsEnabled(true);
}

void TDLG_Backup::Button_RestoreClick()
{
    if (ShowInformation(QStringLiteral("Beim Wiederherstellen werden die aktuellen Daten überschrieben!"),
                        MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    m_settings.set(&SettingValues::BackupPath, Edit_BackupPath->text());
    SetControlsEnabled(false);
    Result result = Result::Ok();
    QString keptAs;
    {
        BusyCursor busy;
        // The current state has to be kept before the restore overwrites it. A failure here skips
        // the restore and ends in the same error message below.
        result = KeepStateBeforeRestore(keptAs);
        if (result)
            result = RestoreDatabase(m_logbook, m_locations.DataDir, m_settings.values().BackupPath);
    }
    if (result) {
        // Set only after a successful restore, and before the message box.
        FRestored = true;
        QString text = QStringLiteral("Das Wiederherstellen der Daten war erfolgreich. Zur Datenübernahme muss das "
                                      "Programm neu gestartet werden.");
        // Empty when nothing was kept, for instance with automatic snapshots switched off; the
        // message then names no file.
        if (!keptAs.isEmpty())
            text += QStringLiteral("\n\nDer Stand vor der Wiederherstellung ist gesichert als:\n%1")
                        .arg(QDir::toNativeSeparators(keptAs));
        ShowInformation(text);
        accept();
        return;
    }
    ShowError(result.message());
    SetControlsEnabled(true);
}

// Returns Ok with keptAs untouched when there is nothing to keep, which lets the restore go on.
// Only a Fail stops it, and keptAs is filled only when the snapshot was really written.
Result TDLG_Backup::KeepStateBeforeRestore(QString& keptAs)
{
    // With automatic snapshots on, the state of now is kept as one, so the
    // restore can be undone as a snapshot's restore can.
    const AutoBackupOptions& options = m_settings.values().AutoBackup;
    if (!options.Enabled)
        return Result::Ok();
    // A missing or unsound backup is refused by the restore, which says why;
    // nothing is kept for a restore that will not happen.
    const QString backupFile = QDir(m_settings.values().BackupPath).filePath(LogbookFileName());
    if (!QFileInfo(backupFile).isFile() || !LogbookRefusalText(CheckLogbookFile(backupFile), backupFile).isEmpty())
        return Result::Ok();
    SnapshotSource source;
    source.logbookFile = m_locations.DatabaseFileName;
    source.settingsFile = m_locations.IniFileName;
    source.dataDir = m_locations.DataDir;
    source.qslCardsDir = m_locations.QSLCardsDir;
    // Nothing is pruned now: the newest snapshots stay as they are.
    SnapshotRetention keepAll;
    // The largest int is more than any folder will hold, so the count alone already keeps every
    // snapshot.
    keepAll.keepLast = std::numeric_limits<int>::max();
    const SnapshotOutcome kept = MakeSnapshot(source, TDLG_Snapshots::SnapshotFolder(m_settings, m_locations),
                                              QStringLiteral("Vor der Wiederherstellung"), keepAll, Now());
    const QString refused = QStringLiteral("Der jetzige Stand konnte nicht gesichert werden; die Wiederherstellung "
                                           "unterbleibt.");
    // The snapshot's own reason comes first, followed by the sentence that the restore does not
    // take place.
    if (!kept.result)
        return Result::Fail(kept.result.message() + QStringLiteral("\r\n\r\n") + refused);
    // A busy or cancelled snapshot can come with an Ok result, so both need a test of their own;
    // without it the restore would overwrite a state that was never kept.
    if (kept.busy || kept.cancelled)
        return Result::Fail(refused);
    keptAs = kept.fileName;
    return Result::Ok();
}

void TDLG_Backup::Button_HelpClick()
{
    ShowHelpContext(HelpBackup);
}

void TDLG_Backup::Button_CancelClick()
{
    // Leaves the settings as they were, so a folder chosen but not used for a backup or restore is
    // forgotten.
    reject();
}
