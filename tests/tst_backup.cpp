/*
 * Drives the backup dialog TDLG_Backup the way a user would, with mouse clicks on its named
 * buttons, and checks what ends up in the settings, on disk and in the logbook. BackupFixture
 * supplies a temporary logbook with one station, a target folder and settings, while scripted
 * message boxes and folder choosers give the answers. A test writes its settings before it builds
 * the dialog, sets the dialog to watch, clicks, and then reads the recorded boxes. After a
 * successful restore the database is reopened before its content is compared.
 */
#include "Backup.h"
#include "Clock.h"
#include "Database.h"
#include "FileDialogs.h"
#include "Help.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "Snapshots.h"
#include "TDLG_Backup.h"
#include "TVistaQuadButton.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
// Object names, not captions. Lookups by these names use the result directly, so a control renamed
// in the dialog has to be renamed here too.
const char* const kLocked[] = {"Edit_BackupPath", "Button_BackupPath", "Button_Backup", "Button_Restore",
                               "Button_Help",     "Button_Cancel",     "Label_Backup",  "Label_BackupDate"};

// Answers like ScriptedMessages and notes, for every box, whether the
// dialog's controls were locked while it was shown.
class LockWatchingMessages : public ScriptedMessages {
public:
    // Not owned. A test that builds a second dialog has to set this again, because the first one
    // is gone by then. While it is null, boxes are noted as not locked.
    QDialog* dialog = nullptr;
    // Grows by one entry per box, in the order shown. Clearing the inherited list of shown boxes
    // leaves these entries in place.
    QList<bool> locked;
    MsgResult show(const MessageRequest& request) override
    {
        // Starting from false for a null dialog makes the && below stop before it touches the
        // pointer.
        bool all = dialog != nullptr;
        for (const char* name : kLocked)
            all = all && !dialog->findChild<QWidget*>(QLatin1String(name))->isEnabled();
        // Noted before the answer is returned, so it is the state while the box is up and not what
        // the dialog does afterwards.
        locked << all;
        return ScriptedMessages::show(request);
    }
};

// The dialog is handed the database, the settings and the locations from here, but not the
// messages object, which records the boxes without being passed in. The fixture is declared before
// the dialog in each test, so it outlives it.
struct BackupFixture {
    TestLogbook log;
    QTemporaryDir target;
    LockWatchingMessages messages;
    Settings settings;

    BackupFixture()
    {
        // The known starting content: a logbook that was left alone or correctly restored reads
        // "Erste" in the tests below.
        log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID, Station) VALUES ('ST000001', 'Erste')"));
        // Automatic snapshots are off unless a test turns them on.
        AutoBackupOptions off;
        off.Enabled = false;
        settings.set(&SettingValues::AutoBackup, off);
    }
    // A subfolder that is deliberately not created here, so a test can tell by its existence
    // whether a backup was written.
    QString backupFolder() const { return target.path() + QStringLiteral("/Sicherung"); }
    QString stations() const
    {
        // group_concat joins with a comma by default, so two stations come back as one string such
        // as "Erste,Zweite".
        return log.scalar(QStringLiteral("SELECT group_concat(Station) FROM Stations")).toString();
    }
};

// Gives null for an unknown name. click() checks for that; the direct callers below do not.
TVistaQuadButton* button(QDialog& d, const char* name)
{
    return d.findChild<TVistaQuadButton*>(QLatin1String(name));
}

// A failed QVERIFY2 in a helper leaves just the helper: the failure is recorded, but the calling
// test runs on.
void click(QDialog& d, const char* name)
{
    TVistaQuadButton* b = button(d, name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
}

// Looks for a line edit first and falls back to a label, so one helper serves both kinds. The name
// has to belong to one of the two.
QString text(QDialog& d, const char* name)
{
    if (auto* edit = d.findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    return d.findChild<QLabel*>(QLatin1String(name))->text();
}
} // namespace

class TestBackupDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, also after a failed one, so a clock
    // fixed by one test cannot leak into the next.
    void cleanup() { SetClockOverride(QDateTime()); }

    // The dialog is never shown here: what is checked has to be in place once the constructor
    // returns.
    void opensWithTheSettings()
    {
        BackupFixture f;
        f.settings.set(&SettingValues::BackupPath, QStringLiteral("/media/stick/Kalvo-Sicherung"));
        f.settings.set(&SettingValues::BackupDate, QStringLiteral("07.03.2025 18:05"));
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        QCOMPARE(d.windowTitle(), QStringLiteral("Datensicherung"));
        QCOMPARE(d.size(), QSize(505, 345));
        auto* path = d.findChild<QLineEdit*>(QStringLiteral("Edit_BackupPath"));
        QCOMPARE(path->text(), f.settings.values().BackupPath);
        QCOMPARE(path->toolTip(), f.settings.values().BackupPath);
        QVERIFY(path->isReadOnly());
        // The focus policy is a set of bits. Masking with TabFocus checks that the Tab key skips
        // the field and still allows focus by mouse.
        QVERIFY(!(path->focusPolicy() & Qt::TabFocus));
        QCOMPARE(path->palette().color(QPalette::Base), QColor(248, 240, 224));
        // The settings hold the bare stamp; the label adds " Uhr" when it shows it.
        QCOMPARE(text(d, "Label_BackupDate"), QStringLiteral("07.03.2025 18:05 Uhr"));
        QCOMPARE(button(d, "Button_Backup")->toolTip(), QStringLiteral("Datensicherung starten"));
        QCOMPARE(button(d, "Button_Restore")->toolTip(), QStringLiteral("Gesicherte Daten ins Programm übernehmen"));
        // The folder is not created by the test, so a path that is not blank is enough to enable
        // both buttons.
        QVERIFY(button(d, "Button_Backup")->isEnabled());
        QVERIFY(button(d, "Button_Restore")->isEnabled());
    }

    void buttonsNeedAFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        // Three blanks have to count as no folder, so a plain check for an empty string in the
        // dialog would fail this row.
        QTest::newRow("blanks") << QStringLiteral("   ");
    }

    // Starts without a folder, chooses one, then cancels a second choice, and follows the buttons,
    // the field and the stored setting through these steps.
    void buttonsNeedAFolder()
    {
        QFETCH(QString, path);
        BackupFixture f;
        f.settings.set(&SettingValues::BackupPath, path);
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        // Before the first backup the line reads "Letzte Datensicherung: noch keine".
        QCOMPARE(text(d, "Label_Backup") + QLatin1Char(' ') + text(d, "Label_BackupDate"),
                 QStringLiteral("Letzte Datensicherung: noch keine"));
        // With Qt's default format a stamp from the settings that looks like markup would be
        // rendered as rich text; plain text shows it literally.
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Label_BackupDate"))->textFormat(), Qt::PlainText);
        // Runs only when the environment variable names a folder. Both data rows save under the
        // same file name, so the later row replaces the picture of the earlier one.
        if (const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS"); !dir.isEmpty())
            QVERIFY(d.grab().save(dir + QStringLiteral("/backup_before_first.png")));
        QVERIFY(!button(d, "Button_Backup")->isEnabled());
        QVERIFY(!button(d, "Button_Restore")->isEnabled());

        ScriptedFileDialogs dialogs;
        // Just one answer is queued. The second click on the folder button below finds none left,
        // and that stands for cancelling.
        dialogs.answer(f.backupFolder());
        click(d, "Button_BackupPath");
        // The count is checked first, because indexing shown[0] in an empty list would abort the
        // program instead of failing the test.
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.shown[0].folder);
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Verzeichnis wählen..."));
        // Without a backup folder the chooser starts at home, not in the
        // folder a file dialog was last in.
        QCOMPARE(dialogs.shown[0].directory, QDir::homePath());
        QCOMPARE(text(d, "Edit_BackupPath"), f.backupFolder());
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("Edit_BackupPath"))->toolTip(), f.backupFolder());
        // QTRY_VERIFY keeps the event loop running and checks again until its timeout, so the
        // buttons may also be enabled shortly after the click has returned.
        QTRY_VERIFY(button(d, "Button_Backup")->isEnabled() && button(d, "Button_Restore")->isEnabled());

        // Cancelling the folder browser changes nothing. The chosen folder
        // exists now: the chooser starts in it.
        QVERIFY(QDir().mkpath(f.backupFolder()));
        click(d, "Button_BackupPath");
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[1].directory, f.backupFolder());
        QCOMPARE(text(d, "Edit_BackupPath"), f.backupFolder());
        QCOMPARE(f.settings.values().BackupPath, path); // only a backup or restore stores the folder
    }

    void backupAndReplaceIt()
    {
        BackupFixture f;
        f.settings.set(&SettingValues::BackupPath, f.backupFolder());
        // The 30 seconds are there to be dropped: the stamp expected below is 07.03.2025 18:05.
        SetClockOverride(QDateTime(QDate(2025, 3, 7), QTime(18, 5, 30)));
        {
            TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
            f.messages.dialog = &d;
            // One answer for two boxes, the question and the result. The second backup below
            // queues none and is still accepted, so an empty queue has to act as consent.
            f.messages.answer(MsgResult::Ok);
            click(d, "Button_Backup");
            QCOMPARE(f.messages.shown.size(), 2);
            QCOMPARE(f.messages.shown[0].kind, MsgKind::Confirmation);
            QCOMPARE(f.messages.shown[0].buttons, MsgButtons::OkCancel);
            QCOMPARE(f.messages.shown[0].text, QStringLiteral("Soll die Datensicherung jetzt durchgeführt werden?"));
            QCOMPARE(f.messages.shown[1].kind, MsgKind::Information);
            QCOMPARE(f.messages.shown[1].text, QStringLiteral("Die Datensicherung wurde erfolgreich abgeschlossen."));
            // The question comes up while the controls are still usable, the result while they are
            // locked. The lock therefore begins after the consent and lasts until the last box is
            // closed.
            QCOMPARE(f.messages.locked, (QList<bool>{false, true}));
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(!d.restored());
        }
        QCOMPARE(f.settings.values().BackupDate, QStringLiteral("07.03.2025 18:05"));
        QVERIFY(QFile::exists(f.backupFolder() + QStringLiteral("/Kalvo.db")));

        // The second backup replaces the first; the stamp is the latest.
        f.log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID, Station) VALUES ('ST000002', 'Zweite')"));
        // A single-digit hour, to show that the stamp pads it: 9:41 is stored as "09:41".
        SetClockOverride(QDateTime(QDate(2025, 3, 8), QTime(9, 41)));
        f.messages.shown.clear();
        {
            TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
            f.messages.dialog = &d;
            // A new dialog picks up the stamp the first one stored, which shows that it went
            // through the settings and not just into the label.
            QCOMPARE(text(d, "Label_BackupDate"), QStringLiteral("07.03.2025 18:05 Uhr"));
            click(d, "Button_Backup");
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(f.settings.values().BackupDate, QStringLiteral("08.03.2025 09:41"));
        QVERIFY(f.log.db().isOpen());
        QCOMPARE(QDir(f.backupFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Kalvo.db")});
        // Restoring that backup brings back both stations.
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        f.messages.dialog = &d;
        click(d, "Button_Restore");
        QVERIFY(d.restored());
        // After a successful restore the logbook is reopened by the caller of the dialog, here the
        // test, before it is queried.
        QVERIFY(f.log.db().reopen());
        QCOMPARE(f.stations(), QStringLiteral("Erste,Zweite"));
    }

    // With automatic snapshots on, the state before the restore is kept as
    // a snapshot "Vor der Wiederherstellung", and the result names it.
    void restoreKeepsTheStateBefore()
    {
        BackupFixture f;
        // Enabled is left as the default constructor sets it, and this test needs that default to
        // be on.
        AutoBackupOptions on;
        on.Path = f.target.path() + QStringLiteral("/Sicherungen");
        f.settings.set(&SettingValues::AutoBackup, on);
        f.settings.set(&SettingValues::BackupPath, f.backupFolder());
        // Made directly and not through the dialog, before the second station is added, so the
        // backup holds "Erste" alone.
        QVERIFY(BackupDatabase(f.log.locations().DataDir, f.backupFolder()).ok());
        f.log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID, Station) VALUES ('ST000002', 'Zweite')"));
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        f.messages.dialog = &d;
        click(d, "Button_Restore");
        QVERIFY(d.restored());
        const QList<SnapshotInfo> kept = ListSnapshots(on.Path);
        // One snapshot, from the restore. The direct backup above must not add one of its own.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].manifest.reason, QStringLiteral("Vor der Wiederherstellung"));
        QVERIFY(f.messages.shown.last().text.contains(QStringLiteral("Der Stand vor der Wiederherstellung ist "
                                                                     "gesichert als:")));
        QVERIFY(f.messages.shown.last().text.contains(QFileInfo(kept[0].fileName).fileName()));
        // The restored logbook has the first station only.
        QVERIFY(f.log.db().reopen());
        QCOMPARE(f.stations(), QStringLiteral("Erste"));
    }

    void cancelledQuestionsChangeNothing()
    {
        BackupFixture f;
        // Differs from the folder chosen below, so storing the choice too early would show in the
        // settings.
        f.settings.set(&SettingValues::BackupPath, QStringLiteral("/alt"));
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        d.show();
        ScriptedFileDialogs dialogs;
        dialogs.answer(f.backupFolder());
        click(d, "Button_BackupPath");
        // One Cancel for each of the two buttons. Without them the empty queue would let both
        // actions run.
        f.messages.answer(MsgResult::Cancel);
        f.messages.answer(MsgResult::Cancel);
        click(d, "Button_Backup");
        click(d, "Button_Restore");
        QCOMPARE(f.messages.shown.size(), 2);
        // The restore question is an information box with OK and Cancel, unlike the backup
        // question, which is of the confirmation kind.
        QCOMPARE(f.messages.shown[1].kind, MsgKind::Information);
        QCOMPARE(f.messages.shown[1].buttons, MsgButtons::OkCancel);
        QCOMPARE(f.messages.shown[1].text,
                 QStringLiteral("Beim Wiederherstellen werden die aktuellen Daten überschrieben!"));
        QCOMPARE(f.settings.values().BackupPath, QStringLiteral("/alt"));
        QVERIFY(!QFileInfo::exists(f.backupFolder()));
        QVERIFY(d.isVisible());
        QVERIFY(f.log.db().isOpen());
    }

    void failuresKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("sameFolder");
        QTest::addColumn<QString>("error");
        // The first column is the button to press, the second whether the data folder itself is
        // chosen, the third the whole text of the error box.
        QTest::newRow("backup into the data folder")
            << QStringLiteral("Button_Backup") << true
            << QStringLiteral("Backup- und Datenverzeichnis dürfen nicht identisch sein!");
        QTest::newRow("restore from the data folder")
            << QStringLiteral("Button_Restore") << true
            << QStringLiteral("Backup- und Datenverzeichnis dürfen nicht identisch sein!");
        QTest::newRow("restore from an empty folder") << QStringLiteral("Button_Restore") << false
                                                      << QStringLiteral("Es wurden keine gesicherten Daten gefunden!");
    }

    void failuresKeepTheDialogOpen()
    {
        QFETCH(QString, press);
        QFETCH(bool, sameFolder);
        QFETCH(QString, error);
        BackupFixture f;
        // The folder has to exist, so that the row for the empty folder fails for want of a backup
        // in it and not for want of the folder.
        QDir().mkpath(f.backupFolder());
        // The data folder in another spelling: the last character is cut off and the rest is in
        // capitals, so "/tmp/ab/" becomes "/TMP/AB". The dialog still has to see it as the same
        // folder.
        const QString folder = sameFolder ? f.log.locations().DataDir.chopped(1).toUpper() : f.backupFolder();
        f.settings.set(&SettingValues::BackupDate, QStringLiteral("01.01.2025 10:00"));
        ScriptedFileDialogs dialogs;
        dialogs.answer(folder);
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        d.show();
        f.messages.dialog = &d;
        click(d, "Button_BackupPath");
        click(d, press.toLatin1().constData());
        QCOMPARE(f.messages.shown.size(), 2);
        QCOMPARE(f.messages.shown[1].kind, MsgKind::Error);
        QCOMPARE(f.messages.shown[1].text, error);
        QCOMPARE(f.messages.locked, (QList<bool>{false, true}));
        // Unlocked and still open; the folder is remembered, the stamp is not touched.
        for (const char* name : kLocked)
            QVERIFY2(d.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(d.isVisible());
        QVERIFY(!d.restored());
        // A failed attempt stores the chosen folder, whereas a cancelled question leaves the old
        // one, as cancelledQuestionsChangeNothing shows.
        QCOMPARE(f.settings.values().BackupPath, folder);
        QCOMPARE(f.settings.values().BackupDate, QStringLiteral("01.01.2025 10:00"));
        QVERIFY(f.log.db().isOpen());
        QCOMPARE(f.stations(), QStringLiteral("Erste"));
    }

    // A file that exists under the right name but is no database must end in an error box, with
    // the logbook open and its content as before.
    void failedRestoreReopensTheLogbook()
    {
        BackupFixture f;
        QDir().mkpath(f.backupFolder());
        QFile garbage(f.backupFolder() + QStringLiteral("/Kalvo.db"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(2048, 'x'));
        // Closing flushes the bytes to disk, so the dialog finds the full 2048 and not an empty
        // file.
        garbage.close();
        f.settings.set(&SettingValues::BackupPath, f.backupFolder());
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        d.show();
        click(d, "Button_Restore");
        QCOMPARE(f.messages.shown.size(), 2);
        QCOMPARE(f.messages.shown[1].kind, MsgKind::Error);
        // The backup is checked before anything of the logbook is touched.
        QVERIFY(f.messages.shown[1].text.startsWith(QStringLiteral("Die Datensicherung")));
        QVERIFY(f.messages.shown[1].text.contains(QStringLiteral("keine Datenbank")));
        QVERIFY(d.isVisible());
        QVERIFY(!d.restored());
        // The test does not call reopen() here, so the connection has to be usable again by the
        // time the dialog reports the error.
        QVERIFY(f.log.db().isOpen());
        QCOMPARE(f.stations(), QStringLiteral("Erste"));
    }

    void helpAndEscape()
    {
        BackupFixture f;
        QTemporaryDir dir;
        const QString helpFile = dir.filePath(QStringLiteral("Kalvo.html"));
        setHelpFile(helpFile);
        QFile help(helpFile);
        QVERIFY(help.open(QIODevice::WriteOnly));
        // An empty file is enough, since the viewer that would display it is replaced below.
        help.close();
        QList<int> contexts;
        // The lambda holds a reference to the local list, so the viewer is reset below before the
        // list goes out of scope.
        SetHelpViewer([&contexts](const QString&, int context) { contexts << context; });
        f.settings.set(&SettingValues::BackupPath, f.backupFolder());
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        click(d, "Button_Help");
        QCOMPARE(contexts, QList<int>{1009});
        SetHelpViewer({});
        // QDialog answers Escape with reject(), which hides the dialog and sets the result to
        // Rejected. No box may appear on that way out.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(!QFileInfo::exists(f.backupFolder()));
    }

    void drawsTheBandAndTheFolderField()
    {
        BackupFixture f;
        f.settings.set(&SettingValues::BackupPath, f.backupFolder());
        TDLG_Backup d(f.log.db(), f.settings, f.log.locations());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Pixel positions below are those of the grabbed image, so they match the dialog's
        // coordinates at a device pixel ratio of 1.
        const QImage image = d.grab().toImage();
        // Rows 2 and 72 are band colour and row 74 is background, which puts the lower edge of the
        // band between 72 and 74. Column 500 lies close to the right edge of the 505 pixel wide
        // dialog, so the band has to reach that far.
        QCOMPARE(image.pixelColor(500, 2), QColor(22, 99, 167));
        QCOMPARE(image.pixelColor(500, 72), QColor(22, 99, 167));
        QCOMPARE(image.pixelColor(500, 74), QColor(240, 240, 240));
        auto* path = d.findChild<QLineEdit*>(QStringLiteral("Edit_BackupPath"));
        // Measured from the right end of the field, at half its height, where a short path leaves
        // the field colour uncovered. mapTo converts the point to dialog coordinates.
        const QPoint inside = path->mapTo(&d, QPoint(path->width() - 8, path->height() / 2));
        QCOMPARE(image.pixelColor(inside), QColor(248, 240, 224));
    }
};

// Creates a QApplication, which widgets need; the guiless variant used for tests without windows
// would not do.
QTEST_MAIN(TestBackupDialog)
#include "tst_backup.moc"
