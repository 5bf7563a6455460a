/*
 * Drives the snapshot list and the snapshot viewer by simulated keys and clicks, then checks
 * labels, message boxes, files and database rows. The tests of the list window share a
 * SnapshotFixture, which holds the logbook, the backup folder and the scripted messages; the last
 * test runs the whole main window instead. Snapshots are made through MakeSnapshot at fixed times,
 * so the expected texts can be literals. An answer has to be queued before the key or click that
 * raises its question, and a callback for a modal window has to be registered before the command
 * that opens it.
 */
#include "Clock.h"
#include "Messages.h"
#include "QSORecord.h"
#include "Settings.h"
#include "Snapshots.h"
#include "TDLG_SnapshotView.h"
#include "TDLG_Snapshots.h"
#include "TForm_Kalvo.h"
#include "TKVXDsgStringGrid.h"
#include "TPanel_QSO.h"
#include "TVistaQuadButton.h"
#include "contactfixture.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>

// The "Automatische Sicherungen" window and its view of one snapshot, on
// real logbooks and real snapshots in temporary folders.
namespace {

// The values are matched by position, so their order here must stay in step with SnapshotSource.
SnapshotSource SourceOf(const Locations& l)
{
    return {l.DatabaseFileName, l.IniFileName, l.DataDir, l.QSLCardsDir};
}

// Only the day varies, the month is fixed to December 2026: At(14, 18, 5) is what the windows show
// as "14.12.2026 18:05".
QDateTime At(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

// Hex digest of the whole file. A file that cannot be opened gives an empty array, which never
// equals the 64 characters of a real digest.
QByteArray Sha256(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// A logbook with its own snapshot folder, and the window's view of them.
struct SnapshotFixture {
    TestLogbook log;
    QTemporaryDir backups;
    // Takes the place of the user: answer() queues a reply, and shown collects the messages in
    // order. Tests clear shown between steps so that their indices start at 0 again.
    ScriptedMessages messages;

    // The settings name the folder before a window can read them. The folder itself is not created
    // here: snapshot() relies on MakeSnapshot for that, and a test that needs it earlier calls
    // mkpath.
    SnapshotFixture() { log.settings().set(&SettingValues::AutoBackup, options(folder())); }
    // Static, so that a test can build options for another path without a second fixture.
    // Everything but the path keeps its default.
    static AutoBackupOptions options(const QString& path)
    {
        AutoBackupOptions o;
        o.Path = path;
        return o;
    }
    QString folder() const { return backups.path() + QStringLiteral("/Sicherungen"); }
    // The time passed in becomes the date shown in the list, so two snapshots in one test need
    // different times to be told apart.
    void snapshot(const QDateTime& when, const QString& reason = QStringLiteral("Täglich"))
    {
        const SnapshotOutcome outcome = MakeSnapshot(SourceOf(log.locations()), folder(), reason, {}, when);
        QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.message()));
    }
    // The inner SELECT sorts by id before group_concat joins the ids, so "QS000001,QS000003"
    // becomes a list of two in a fixed order. An empty table gives NULL, thus an empty string, and
    // SkipEmptyParts turns that into an empty list and not a list with one empty entry.
    QStringList contacts() const
    {
        return log.scalar(QStringLiteral("SELECT group_concat(QSO_ID, ',') FROM (SELECT QSO_ID FROM QSO ORDER BY 1)"))
            .toString()
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    // The caller owns the window, and the fixture must outlive it because the window is built on
    // the fixture's logbook and settings. Waiting for activation matters for the Alt shortcuts,
    // which Qt delivers only in an active window; a failure to activate is just a warning, as
    // tests that only read labels can still pass.
    std::unique_ptr<TDLG_Snapshots> window(TDLG_Snapshots::Viewer viewer = {})
    {
        auto d = std::make_unique<TDLG_Snapshots>(log.db(), log.settings(), log.locations(), std::move(viewer));
        d->show();
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d.get()))
            qWarning("the window did not become active");
        return d;
    }
};

QTreeWidget* list(QWidget* d)
{
    return child<QTreeWidget>(d, QStringLiteral("List_Snapshots"));
}

// The index in the result is the column number: 0 is the date, 4 the size, 5 the state of the
// check. The row must exist, since topLevelItem gives null beyond the end.
QStringList rowTexts(QTreeWidget* tree, int row)
{
    QStringList texts;
    for (int c = 0; c < tree->columnCount(); ++c)
        texts << tree->topLevelItem(row)->text(c);
    return texts;
}

QString labelText(QWidget* d, const char* name)
{
    return child<QLabel>(d, QLatin1String(name))->text();
}

bool enabled(QWidget* d, const char* name)
{
    return child<QWidget>(d, QLatin1String(name))->isEnabled();
}

// Restricts the overview of a window to the contacts of that station by
// typing into the search field, and waits for the list.
void searchStation(QWidget* window, const QString& station, int rows)
{
    // An empty station clears the filter, so the same helper also checks the full list.
    auto* search = child<QLineEdit>(window, QStringLiteral("Edit_Search"));
    search->setFocus();
    retype(search, station);
    auto* grid = child<TKVXDsgStringGrid>(window, QStringLiteral("StringGrid_QSOs"));
    auto* panel = child<TPanel_QSO>(window, QStringLiteral("Panel_QSO"));
    // The counts are only meaningful once the panel has finished loading.
    QTRY_VERIFY(!panel->IsLoading());
    // The header counts as a row of the grid: one matching contact means a rowCount of 2.
    QCOMPARE(grid->rowCount(), rows + 1);
    grid->setFocus();
}
} // namespace

class TestSnapshots : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. Test mode sends QStandardPaths to separate
    // locations, so the user's own files there stay out of the tests.
    void init() { QStandardPaths::setTestModeEnabled(true); }
    // Also runs after a failed check, so the clock that restore() sets does not reach the next
    // test.
    void cleanup() { SetClockOverride(QDateTime()); }

    // Units step by 1000, not 1024, with one decimal and a German comma from kB upwards; plain
    // bytes have no decimal.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("0 Bytes");
        QTest::newRow("below a kilobyte") << qint64(999) << QStringLiteral("999 Bytes");
        QTest::newRow("one kilobyte") << qint64(1000) << QStringLiteral("1,0 kB");
        // 999,960 bytes are 999.96 kB, which one decimal would round to "1000,0 kB". The unit has
        // to be chosen after rounding, which gives "1,0 MB".
        QTest::newRow("rounds up into the next unit") << qint64(999'960) << QStringLiteral("1,0 MB");
        QTest::newRow("megabytes") << qint64(12'345'678) << QStringLiteral("12,3 MB");
        // Five billion does not fit into 32 bits, so this row also guards the qint64 along the
        // way.
        QTest::newRow("gigabytes") << qint64(5'000'000'000) << QStringLiteral("5,0 GB");
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(TDLG_Snapshots::SizeText(bytes), text);
    }

    // Two snapshots of different logbooks, newest first, with what they hold.
    void listsTheSnapshots()
    {
        SnapshotFixture f;
        // The second contact is added only after the first snapshot, so the two rows must show 1
        // and 2 contacts and cannot be mixed up unnoticed.
        AddTestContact(f.log, 1, QStringLiteral("Adler"), QStringLiteral("2026-12-01"), 5);
        f.snapshot(At(14, 18, 5), QStringLiteral("Beim Beenden"));
        AddTestContact(f.log, 2, QStringLiteral("Tabasco"), QStringLiteral("2026-12-02"), 9);
        const QString picture = WritePhoto(f.log.locations().QSLCardsDir + QStringLiteral("karte2.jpg"), {320, 200});
        // Only the second contact gets a picture, hence one card in the newer snapshot and none in
        // the older. The UPDATE needs the Cards row that AddTestContact has made.
        f.log.exec(QStringLiteral("UPDATE Cards SET Front=? WHERE QSO_ID='QS000002'"), {picture});
        f.snapshot(At(16, 9, 15));

        auto d = f.window();
        QCOMPARE(d->windowTitle(), QStringLiteral("Automatische Sicherungen"));
        QCOMPARE(labelText(d.get(), "Label_Last"),
                 QStringLiteral("Letzte automatische Sicherung: 16.12.2026 09:15 Uhr"));
        QCOMPARE(child<QLineEdit>(d.get(), QStringLiteral("Edit_Folder"))->text(),
                 QDir::toNativeSeparators(f.folder()));
        QTreeWidget* tree = list(d.get());
        QCOMPARE(tree->topLevelItemCount(), 2);
        QStringList headers;
        for (int c = 0; c < tree->columnCount(); ++c)
            headers << tree->headerItem()->text(c);
        QCOMPARE(headers,
                 (QStringList{QStringLiteral("Datum"), QStringLiteral("Anlass"), QStringLiteral("Verbindungen"),
                              QStringLiteral("Karten"), QStringLiteral("Größe"), QStringLiteral("Geprüft")}));
        // The size depends on how the archive turns out, so takeAt(4) removes it and matches it
        // against a pattern; the other five columns are compared exactly. The failure text reads
        // the row afresh because the list has already lost that column.
        QStringList newest = rowTexts(tree, 0);
        QStringList oldest = rowTexts(tree, 1);
        // The size counts the pictures in the store as well as the archive.
        const QRegularExpression size(QStringLiteral("^\\d+(,\\d)? (Bytes|kB|MB)$"));
        QVERIFY2(size.match(newest.takeAt(4)).hasMatch(), qPrintable(rowTexts(tree, 0).join(QLatin1Char('|'))));
        QVERIFY2(size.match(oldest.takeAt(4)).hasMatch(), qPrintable(rowTexts(tree, 1).join(QLatin1Char('|'))));
        QCOMPARE(newest, (QStringList{QStringLiteral("16.12.2026 09:15"), QStringLiteral("Täglich"),
                                      QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("ja")}));
        QCOMPARE(oldest, (QStringList{QStringLiteral("14.12.2026 18:05"), QStringLiteral("Beim Beenden"),
                                      QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("ja")}));
        QCOMPARE(labelText(d.get(), "Label_State"), QStringLiteral("2 Sicherungen"));
        // Pictures of the window are written only where this variable names a folder. The folder
        // must exist, or save() fails and the test with it.
        if (const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS"); !dir.isEmpty())
            QVERIFY(d->grab().save(dir + QStringLiteral("/snapshots_list.png")));

        // "Prüfen" reads the chosen one whole; a picture changed in the
        // store since makes the newest fail, with the reason.
        selectRow(tree, 1);
        // Row 1 is the older snapshot, which holds no picture and so stays sound when the store is
        // damaged below.
        QTest::keyClick(tree, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, MsgKind::Information);
        QVERIFY2(
            f.messages.shown[0].text.startsWith(QStringLiteral("Die Sicherung vom 14.12.2026 18:05 ist in Ordnung")),
            qPrintable(f.messages.shown[0].text));

        // The store holds the picture of one contact only, so the first file found belongs to the
        // newest snapshot.
        QDirIterator it(f.folder() + QStringLiteral("/Kalvo-Kartenablage"), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        const QString stored = it.next();
        // A stored picture may be write-protected, so the owner's write permission is set before
        // opening.
        QFile::setPermissions(stored, QFile::ReadOwner | QFile::WriteOwner);
        QFile damaged(stored);
        // ReadWrite keeps the contents, where WriteOnly would truncate the file. Six bytes in the
        // middle are replaced and the size stays the same, so the check has to look at the
        // contents and not just at the length.
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        damaged.seek(damaged.size() / 2);
        damaged.write("kaputt");
        damaged.close();
        selectRow(tree, 0);
        click(child<QWidget>(d.get(), QStringLiteral("Button_Verify")));
        QCOMPARE(f.messages.shown.size(), 2);
        QCOMPARE(f.messages.shown[1].kind, MsgKind::Error);
        QVERIFY(!f.messages.shown[1].text.isEmpty());
        // The same open window changes the column from "ja" to "fehlerhaft"; the list is not
        // opened anew.
        QCOMPARE(tree->topLevelItem(0)->text(5), QStringLiteral("fehlerhaft"));
    }

    // Where the folder is gone (a stick not plugged in) or still empty,
    // the list is empty, a line says why and the commands are off.
    void noSnapshots_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("state");
        QTest::newRow("gone") << false
                              << QStringLiteral("Der Sicherungsordner wurde nicht gefunden. Ist der Datenträger "
                                                "angeschlossen? Den Ordner legen Sie in den Einstellungen fest.");
        QTest::newRow("empty") << true << QStringLiteral("In diesem Ordner liegt noch keine automatische Sicherung.");
    }
    void noSnapshots()
    {
        QFETCH(bool, folderExists);
        QFETCH(QString, state);
        SnapshotFixture f;
        // Two levels below the temporary folder, so in the "gone" case the parent is missing as
        // well, as with an absent drive.
        const QString folder = f.backups.path() + QStringLiteral("/Stick/Sicherungen");
        if (folderExists)
            QVERIFY(QDir().mkpath(folder));
        f.log.settings().set(&SettingValues::AutoBackup, SnapshotFixture::options(folder));
        bool viewed = false;
        // A viewer is supplied, so a disabled Button_View cannot be put down to a missing one. It
        // also records whether Return on the empty list opens anything.
        auto d = f.window([&viewed](QWidget*, const QString&, const SnapshotInfo&) { viewed = true; });
        QCOMPARE(list(d.get())->topLevelItemCount(), 0);
        QCOMPARE(labelText(d.get(), "Label_Last"), QStringLiteral("Letzte automatische Sicherung: noch keine"));
        QCOMPARE(labelText(d.get(), "Label_State"), state);
        for (const char* name : {"Button_Verify", "Button_View", "Button_Restore"})
            QVERIFY2(!enabled(d.get(), name), name);
        QCOMPARE(enabled(d.get(), "Button_Folder"), folderExists);
        QTest::keyClick(list(d.get()), Qt::Key_Return);
        QVERIFY(!viewed);
        QVERIFY(f.messages.shown.isEmpty());
        // The window never makes the folder.
        QCOMPARE(QFileInfo::exists(folder), folderExists);
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    }

    // An archive whose contents cannot be read is listed, can be checked,
    // and can be neither viewed nor restored.
    void unreadableSnapshot()
    {
        SnapshotFixture f;
        QVERIFY(QDir().mkpath(f.folder()));
        // The file has a proper snapshot name but no archive inside. The date expected below,
        // 10.12.2026 08:00, can therefore come only from the name.
        QFile junk(f.folder() + QLatin1Char('/') + SnapshotFileName(At(10, 8, 0)));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("kein Archiv");
        junk.close();
        auto d = f.window([](QWidget*, const QString&, const SnapshotInfo&) {});
        QTreeWidget* tree = list(d.get());
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("10.12.2026 08:00"));
        QCOMPARE(tree->topLevelItem(0)->text(5), QStringLiteral("nicht lesbar"));
        QVERIFY(!enabled(d.get(), "Button_View"));
        QVERIFY(!enabled(d.get(), "Button_Restore"));
        click(child<QWidget>(d.get(), QStringLiteral("Button_Verify")));
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, MsgKind::Error);
    }

    // "Wiederherstellen" asks first; a "No" changes nothing, a damaged
    // archive leaves the logbook as it was, and a sound one puts its
    // contacts back after keeping the current state as a snapshot.
    void restore()
    {
        SnapshotFixture f;
        AddTestContact(f.log, 1, QStringLiteral("Adler"), QStringLiteral("2026-12-01"), 5);
        AddTestContact(f.log, 2, QStringLiteral("Tabasco"), QStringLiteral("2026-12-02"), 9);
        f.snapshot(At(14, 18, 5));
        // The snapshot holds contacts 1 and 2, the logbook now 1 and 3. A restore must therefore
        // bring 2 back and drop 3, and neither list can pass for the other.
        QVERIFY(DeleteQSO(f.log.db(), QStringLiteral("QS000002")));
        AddTestContact(f.log, 3, QStringLiteral("Bravo"), QStringLiteral("2026-12-15"), 12);
        const QStringList current{QStringLiteral("QS000001"), QStringLiteral("QS000003")};
        // Fixes the time for the snapshot that a restore makes of the current state, well apart
        // from the one of 14.12.
        SetClockOverride(At(16, 9, 15));

        auto d = f.window();
        QTreeWidget* tree = list(d.get());
        QCOMPARE(tree->topLevelItemCount(), 1);
        f.messages.answer(MsgResult::No);
        QTest::keyClick(tree, Qt::Key_W, Qt::AltModifier);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, MsgKind::Confirmation);
        QCOMPARE(f.messages.shown[0].buttons, MsgButtons::YesNo);
        const QString question = f.messages.shown[0].text;
        QVERIFY2(question.contains(QStringLiteral("als eigene Sicherung aufbewahrt")) &&
                     question.contains(QStringLiteral("Kalvo wird danach beendet")),
                 qPrintable(question));
        QVERIFY(d->isVisible());
        QVERIFY(!d->restored());
        QCOMPARE(f.contacts(), current);

        // A copy whose archive broke since the list was read is refused.
        const QString archive = ListSnapshots(f.folder()).value(0).fileName;
        const QString saved = archive + QStringLiteral(".gut");
        QVERIFY(QFile::copy(archive, saved));
        // The window read its list while the archive was whole, so the button is still enabled and
        // the damage has to be noticed during the restore itself.
        QVERIFY(QFile::resize(archive, QFileInfo(archive).size() / 2));
        f.messages.shown.clear();
        f.messages.answer(MsgResult::Yes);
        click(child<QWidget>(d.get(), QStringLiteral("Button_Restore")));
        // The first message is the question, the second the outcome.
        QCOMPARE(f.messages.shown.size(), 2);
        QCOMPARE(f.messages.shown[1].kind, MsgKind::Error);
        QVERIFY(!d->restored());
        // A refused restore must leave the connection open and the contacts untouched.
        QVERIFY(f.log.db().isOpen());
        QCOMPARE(f.contacts(), current);

        // Sound again, and chosen in a window opened anew.
        QVERIFY(QFile::remove(archive));
        // QFile::rename does not overwrite, so the halved archive has to be removed first.
        QVERIFY(QFile::rename(saved, archive));
        // The tree pointer belongs to the old window and is dangling from here until it is fetched
        // again from the new one.
        d.reset();
        SetClockOverride(At(16, 9, 20));
        d = f.window();
        tree = list(d.get());
        // Searched by date because the list may now hold more than this snapshot, so its row
        // number is not certain.
        const QList<QTreeWidgetItem*> rows = tree->findItems(QStringLiteral("14.12.2026 18:05"), Qt::MatchExactly, 0);
        QCOMPARE(rows.size(), 1);
        selectRow(tree, tree->indexOfTopLevelItem(rows[0]));
        f.messages.shown.clear();
        f.messages.answer(MsgResult::Yes);
        click(child<QWidget>(d.get(), QStringLiteral("Button_Restore")));
        QCOMPARE(f.messages.shown.size(), 2);
        QCOMPARE(f.messages.shown[1].kind, MsgKind::Information);
        QVERIFY2(f.messages.shown[1].text.startsWith(
                     QStringLiteral("Die Sicherung vom 14.12.2026 18:05 wurde wiederhergestellt.")),
                 qPrintable(f.messages.shown[1].text));
        QVERIFY(d->restored());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));

        // Reopened before reading, so that the query sees the file that was put back.
        QVERIFY(f.log.db().reopen());
        QCOMPARE(f.contacts(), (QStringList{QStringLiteral("QS000001"), QStringLiteral("QS000002")}));
        QStringList reasons;
        for (const SnapshotInfo& s : ListSnapshots(f.folder()))
            reasons << s.manifest.reason;
        // The state with contact 3 is kept under this reason. Only its presence is checked, not
        // its place in the list.
        QVERIFY2(reasons.contains(QStringLiteral("Vor der Wiederherstellung")), qPrintable(reasons.join(", ")));
    }

    // From the main window: a contact deleted since the snapshot, whose
    // card picture is gone too, comes back through "Ansehen" and
    // "Verbindung übernehmen"; one still there is added only when the user
    // says so.
    void takeOverALostContact()
    {
        // Must come before the main window, which opens the logbook prepared here.
        FreshHome home;
        const QString picture = home.dir.path() + QStringLiteral("/Bilder/Tabasco vorne.jpg");
        QVERIFY(QDir().mkpath(QFileInfo(picture).absolutePath()));
        WritePhoto(picture, {400, 260});
        // Taken while the original still exists; the end of the test compares the returned picture
        // with it.
        const QByteArray pictureSum = Sha256(picture);
        home.makeLogbook({
            QStringLiteral("INSERT INTO QSO VALUES ('QS000001','2026-12-01','10:01:00',5,1,'27.005',1,1,0,13,'')"),
            QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                           "('TM000001','QS000001','Adler','Jan','Bonn','Deutschland','59')"),
            QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES ('CD000001','QS000001','','')"),
            QStringLiteral(
                "INSERT INTO QSO VALUES ('QS000002','2026-12-02','10:02:00',9,2,'27.065',1,0,0,0,'Funkrunde')"),
            QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                           "('TM000002','QS000002','Tabasco','Op','Linz','Österreich','55')"),
            QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES ('RC000002','QS000002','53')"),
            QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES ('CD000002','QS000002','%1','')")
                .arg(picture),
        });
        ScriptedMessages messages;
        TForm_Kalvo main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.databaseReady());
        // Asked from the dialog class itself, so the snapshot lies where the window opened later
        // will look.
        const QString folder = TDLG_Snapshots::SnapshotFolder(main.settings(), main.locations());
        const SnapshotOutcome made =
            MakeSnapshot(SourceOf(main.locations()), folder, QStringLiteral("Täglich"), {}, At(14, 18, 5));
        QVERIFY2(made.result.ok(), qPrintable(made.result.message()));

        // The contact is deleted in the overview, its picture on the disk.
        searchStation(&main, QStringLiteral("Tabasco"), 1);
        auto* grid = child<TKVXDsgStringGrid>(&main, QStringLiteral("StringGrid_QSOs"));
        messages.answer(MsgResult::Yes);
        QTest::keyClick(grid, Qt::Key_Delete);
        // With the filter cleared one contact is left, which shows that the deletion went through.
        searchStation(&main, QString(), 1);
        // The removal must succeed, so deleting the contact has to leave its picture file in
        // place.
        QVERIFY(QFile::remove(picture));
        messages.shown.clear();

        bool viewed = false;
        // Registered before the menu click, because that click returns only after the modal window
        // has closed. The nested callback for the viewer has to be set before the Return key for
        // the same reason.
        whenShown<TDLG_Snapshots>([&](TDLG_Snapshots* d) {
            // A failed check returns from this callback only. Without the guard the modal window
            // would stay open and the test would hang.
            const auto close = qScopeGuard([d] { d->reject(); });
            QTreeWidget* tree = list(d);
            QCOMPARE(tree->topLevelItemCount(), 1);
            whenShown<TDLG_SnapshotView>([&](TDLG_SnapshotView* v) {
                viewed = true;
                // Closed also when a check fails half-way.
                const auto close = qScopeGuard([v] { v->reject(); });
                QCOMPARE(v->windowTitle(), QStringLiteral("Sicherung vom 14.12.2026 18:05"));
                // No command of the overview that would change the copy.
                QVERIFY(!child<QWidget>(v, QStringLiteral("KVXToolBar_QSOs"))->isVisible());
                auto* shown = child<TKVXDsgStringGrid>(v, QStringLiteral("StringGrid_QSOs"));
                // Header plus both contacts: the snapshot still has the one deleted from the
                // logbook.
                QTRY_COMPARE(shown->rowCount(), 3);

                // Adler is still in the logbook: asked, and "No" adds nothing.
                searchStation(v, QStringLiteral("Adler"), 1);
                messages.answer(MsgResult::No);
                QTest::keyClick(shown, Qt::Key_Return, Qt::ControlModifier);
                QCOMPARE(messages.shown.size(), 1);
                QCOMPARE(messages.shown[0].kind, MsgKind::Confirmation);
                QVERIFY2(messages.shown[0].text.contains(QStringLiteral("als weitere Verbindung")),
                         qPrintable(messages.shown[0].text));

                // Tabasco is gone from the logbook, so no question is expected and no answer is
                // queued: the count rises from 1 to 2 by the closing notice alone.
                searchStation(v, QStringLiteral("Tabasco"), 1);
                click(child<QWidget>(v, QStringLiteral("Button_TakeOver")));
                QCOMPARE(messages.shown.size(), 2);
                QCOMPARE(messages.shown[1].kind, MsgKind::Information);
                QCOMPARE(messages.shown[1].text,
                         QStringLiteral("Die Verbindung mit „Tabasco“ vom 02.12.2026 10:02 wurde in das aktuelle "
                                        "Logbuch übernommen.\nIhr Kartenbild wurde aus der Sicherung zurückgelegt."));
                if (const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS"); !dir.isEmpty())
                    QVERIFY(v->grab().save(dir + QStringLiteral("/snapshot_view.png")));
                QTest::keyClick(v, Qt::Key_Escape);
            });
            // Returns once the viewer has been closed by its callback; only then does Escape close
            // the list.
            QTest::keyClick(tree, Qt::Key_Return);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        clickMenuItem(&main, "mMenu", "mSnapshots");
        // Without this the test could pass with none of the checks in the callbacks having run.
        QVERIFY(viewed);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        // The overview shows it again at once, with its values and picture.
        QCOMPARE(grid->rowCount(), 3);
        Logbook& db = main.logbook();
        // The inner joins give a row only if transmitter, receiver and card have all been taken
        // over, and the failing second next() below rules out a duplicate. The id is read but not
        // compared.
        Query q(db,
                QStringLiteral("SELECT q.QSO_ID, q.Frequenz, q.Bemerkung, t.Station, t.QTH, r.RST, c.Front FROM QSO q "
                               "JOIN Transmitter t ON t.QSO_ID = q.QSO_ID JOIN Receiver r ON r.QSO_ID = q.QSO_ID "
                               "JOIN Cards c ON c.QSO_ID = q.QSO_ID WHERE t.Station = 'Tabasco'"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("27.065"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Funkrunde"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("Linz"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("53"));
        QCOMPARE(q.value(6).toString(), picture); // its old place was free
        QVERIFY(!q.next());
        QCOMPARE(Sha256(picture), pictureSum);
        // Two contacts in total: Tabasco came back once, and the "No" for Adler added nothing.
        Query count(db, QStringLiteral("SELECT count(*) FROM QSO"));
        count.exec();
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 2);
    }
};

QTEST_MAIN(TestSnapshots)
#include "tst_snapshots.moc"
