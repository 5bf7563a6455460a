/*
 * Tests the automatic backups from end to end on real files: MakeSnapshot() stores a logbook with
 * its settings and card pictures in a folder, ListSnapshots() and VerifySnapshot() look at what is
 * there, and RestoreSnapshot() brings it back. Each test that makes snapshots works on a
 * TestLogbook with a few contacts and passes in the time, so dates and order do not depend on the
 * clock. A step hook makes a snapshot fail at a chosen point. The rule for removing old snapshots
 * is also run alone, on plain lists of times.
 */
#include "Backup.h"
#include "Database.h"
#include "LogbookCheck.h"
#include "QSORecord.h"
#include "Snapshots.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>

namespace {

// Gives the digest as 64 hex digits, or an empty string if the file cannot be opened, which then
// matches no real digest.
QString sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

// The contacts as comparable text: station, channel and both card links.
QStringList contactsIn(Logbook& db)
{
    QStringList out;
    // The LEFT JOIN keeps contacts without a card, whose links come out as empty text. The fixed
    // order by station lets two lists be compared directly, also after a restore. A contact with a
    // front picture only reads like "A|12|/path/a.jpg|".
    Query q(db, QStringLiteral("SELECT t.Station, q.Kanal, c.Front, c.Back FROM QSO q "
                               "JOIN Transmitter t ON t.QSO_ID = q.QSO_ID LEFT JOIN Cards c ON c.QSO_ID = q.QSO_ID "
                               "ORDER BY t.Station"));
    q.exec();
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                   .join(QLatin1Char('|'));
    return out;
}

// Narrows the locations to the four paths a snapshot works from, for making and for restoring
// alike.
SnapshotSource sourceOf(const Locations& l)
{
    return SnapshotSource{l.DatabaseFileName, l.IniFileName, l.DataDir, l.QSLCardsDir};
}

// Lists unfinished files, recognized by ".teil" in their path, in subfolders and among hidden
// files too. After a failed snapshot the list must be empty.
QStringList partFiles(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.contains(QStringLiteral(".teil")))
            found << f;
    }
    return found;
}

// The tests add seconds or days to this time, so that successive snapshots are distinct and in a
// known order.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 15, 30));

} // namespace

class TestCoreSnapshots : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, also when a check has failed and left the
    // function early. The hook refers to local variables of its test and must not outlive them.
    void cleanup() { SetSnapshotStepHook(nullptr); }

    void restoresContactsAndPicturesIntoAnEmptyHome();
    void secondSnapshotCopiesOnlyNewPictures();
    void retentionOverAYear();
    void interruptedSnapshotLeavesOlderOnesIntact_data();
    void interruptedSnapshotLeavesOlderOnesIntact();
    void unreachableFolderIsNotMade();
    void verifyFindsADamagedPicture();
    void takenPlaceMovesPictureIntoCards();
};

void TestCoreSnapshots::restoresContactsAndPicturesIntoAnEmptyHome()
{
    // Lives outside the inner block, so the backup folder remains when the first logbook is
    // destroyed.
    QTemporaryDir outside;
    // A picture outside the data folder, elsewhere in the home.
    const QString outsidePicture = QDir::homePath() + QStringLiteral("/Scans/Rueckseite 1.png");
    // Clears what an earlier run may have left at this place, which lies in the home and not in a
    // temporary folder.
    QDir(QDir::homePath() + QStringLiteral("/Scans")).removeRecursively();
    QString insidePicture;
    QString folder;
    QStringList before;
    QString insideSha, outsideSha;
    {
        TestLogbook log;
        insidePicture = log.locations().QSLCardsDir + QStringLiteral("vorne1.jpg");
        WritePhoto(insidePicture, QSize(320, 200));
        WriteTestFile(outsidePicture, QByteArray(5000, 'x') + "Rückseite");
        insideSha = sha256Of(insidePicture);
        outsideSha = sha256Of(outsidePicture);
        AddTestContact(log.db(), QStringLiteral("13AT100"), insidePicture, outsidePicture);
        // This picture does not exist. The snapshot must still succeed, count the contact and name
        // the path in its list of missing pictures.
        AddTestContact(log.db(), QStringLiteral("13AT200"), QStringLiteral("/nirgends/fehlt.jpg"));
        AddTestContact(log.db(), QStringLiteral("13AT300"));
        before = contactsIn(log.db());
        WriteTestFile(log.locations().IniFileName, "[SETUP]\r\nDrawMods=1\r\n");

        folder = outside.path() + QStringLiteral("/Sicherungen/");
        const SnapshotOutcome made =
            MakeSnapshot(sourceOf(log.locations()), folder, QStringLiteral("Beim Beenden"), {}, kNow);
        QVERIFY2(made.result, qPrintable(made.result.message()));
        QCOMPARE(made.manifest.contacts, 3);
        // Three contacts give two stored pictures: both sides of the first card. The second
        // contact's picture is missing and the third has none.
        QCOMPARE(made.manifest.pictures.size(), 2);
        QCOMPARE(made.manifest.missing, QStringList{QStringLiteral("/nirgends/fehlt.jpg")});
        QCOMPARE(made.picturesCopied, 2);
        QVERIFY(QFileInfo(made.fileName).fileName().startsWith(QStringLiteral("Kalvo-Sicherung-2026-12-16_")));
        QVERIFY(VerifySnapshot(folder, made.fileName));
    }
    // The old home and the outside picture are gone, as after a disk failure.
    QFile::remove(outsidePicture);
    // The first TestLogbook is gone with its files, so a picture found later can only come from
    // the snapshot.
    QVERIFY(!QFileInfo::exists(insidePicture));

    TestLogbook fresh;
    const QList<SnapshotInfo> list = ListSnapshots(folder);
    QCOMPARE(list.size(), 1);
    QVERIFY(list[0].readable);
    const SnapshotRestoreOutcome restored =
        RestoreSnapshot(fresh.db(), sourceOf(fresh.locations()), folder, list[0].fileName, {}, kNow.addSecs(60));
    QVERIFY2(restored.result, qPrintable(restored.result.message()));
    // The restore leaves the logbook closed, so it has to be reopened before the contacts can be
    // read.
    QVERIFY(!fresh.db().isOpen());
    QVERIFY(QFileInfo::exists(restored.keptAs));
    // The state before the restore was itself kept as a snapshot, named by keptAs, so one has
    // become two.
    QCOMPARE(ListSnapshots(folder).size(), 2);
    QCOMPARE(restored.picturesPlaced, 2);

    // The picture of the old QSLCards/ lands in today's, the outside one at its place.
    const QString newInside = fresh.locations().QSLCardsDir + QStringLiteral("vorne1.jpg");
    QCOMPARE(sha256Of(newInside), insideSha);
    QCOMPARE(sha256Of(outsidePicture), outsideSha);
    QVERIFY(fresh.db().reopen());
    // The link to the picture in the cards folder must now name the new folder, while the outside
    // path and the missing one stay as they were.
    QStringList expected = before;
    expected.replaceInStrings(insidePicture, newInside);
    QCOMPARE(contactsIn(fresh.db()), expected);
}

void TestCoreSnapshots::secondSnapshotCopiesOnlyNewPictures()
{
    TestLogbook log;
    QTemporaryDir backup;
    const QString folder = backup.path() + QStringLiteral("/S/");
    const QString a = log.locations().QSLCardsDir + QStringLiteral("a.jpg");
    const QString b = log.locations().QSLCardsDir + QStringLiteral("b.jpg");
    WriteTestFile(a, QByteArray(100000, 'a'));
    WriteTestFile(b, QByteArray(100000, 'b'));
    AddTestContact(log.db(), QStringLiteral("A"), a, b);
    // The folder S/ does not exist before this call; the snapshot makes it inside the existing
    // temporary folder.
    QCOMPARE(MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow).picturesCopied, 2);

    // The same picture under a second name is stored once.
    const QString c = log.locations().QSLCardsDir + QStringLiteral("kopie.jpg");
    QVERIFY(QFile::copy(a, c));
    AddTestContact(log.db(), QStringLiteral("B"), c);
    SnapshotOutcome second = MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow.addSecs(1));
    QVERIFY(second.result);
    // The manifest lists each name, so it has three entries, but the content of kopie.jpg equals
    // that of a.jpg and nothing needs copying.
    QCOMPARE(second.manifest.pictures.size(), 3);
    QCOMPARE(second.picturesCopied, 0);

    // A picture changed in place is copied again.
    WriteTestFile(b, QByteArray(100001, 'c'));
    second = MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow.addSecs(2));
    QCOMPARE(second.picturesCopied, 1);
    QCOMPARE(ListSnapshots(folder).size(), 3);
}

void TestCoreSnapshots::retentionOverAYear()
{
    // A year of use: a snapshot at every close (twice on weekends) and one a day.
    const SnapshotRetention rule;
    QList<QDateTime> kept, made;
    const QDateTime start(QDate(2026, 1, 1), QTime(20, 0));
    QDateTime now;
    for (int day = 0; day < 365; ++day) {
        // Saturday and Sunday are days 6 and 7. Their second snapshot follows one hour after the
        // first.
        const int runs = QDate(2026, 1, 1).addDays(day).dayOfWeek() >= 6 ? 2 : 1;
        for (int run = 0; run < runs; ++run) {
            now = start.addDays(day).addSecs(qint64(run) * 3600);
            kept << now;
            made << now;
            // Applies the rule after each new snapshot, as in real use, so later decisions see
            // only what earlier ones have left.
            const QList<int> remove = SnapshotsToRemove(kept, now, rule);
            // The result holds positions in kept. Removing from the back keeps the remaining
            // positions valid, as each removal shifts only what follows it.
            for (int i = int(remove.size()) - 1; i >= 0; --i)
                kept.removeAt(remove[i]);
        }
    }
    std::sort(kept.begin(), kept.end(), std::greater<QDateTime>());
    // The newest ten, one per week for eight weeks, one per month for a year.
    for (int i = 1; i <= 10; ++i)
        QVERIFY(kept.contains(made[made.size() - i]));
    QSet<int> weeks, months;
    for (const QDateTime& t : kept) {
        int year = 0;
        // weekNumber() also gives the year the week belongs to, which can differ from the calendar
        // year around New Year. Week 53 of 2026 becomes 53 + 202600 = 202653, so equal week
        // numbers of two years stay apart.
        weeks.insert(t.date().weekNumber(&year) + 100 * year);
        months.insert(t.date().month() + 12 * t.date().year());
        QVERIFY(t >= now.addMonths(-12));
    }
    for (int w = 0; w < 8; ++w) {
        int year = 0;
        const int week = now.date().addDays(qint64(-7) * w).weekNumber(&year);
        QVERIFY2(weeks.contains(week + 100 * year), qPrintable(QString::number(w)));
    }
    for (int m = 0; m < 12; ++m) {
        // addMonths() falls back to the last day of a shorter month: from 31 December one month
        // back is 30 November, so no month is skipped.
        const QDate d = now.date().addMonths(-m);
        QVERIFY2(months.contains(d.month() + 12 * d.year()), qPrintable(d.toString()));
    }
    // Thirty is the upper limit, as one snapshot can count for several rules at once: the newest
    // is also that of its week and its month.
    QVERIFY2(kept.size() <= 10 + 8 + 12, qPrintable(QString::number(kept.size())));

    // Nothing is ever left without its newest snapshot, also when keeping none.
    QCOMPARE(SnapshotsToRemove({now.addDays(-400)}, now, SnapshotRetention{0, 0, 0}), QList<int>());
}

void TestCoreSnapshots::interruptedSnapshotLeavesOlderOnesIntact_data()
{
    QTest::addColumn<int>("step");
    // The hook hands this errno value to the chosen step; cause is the text the message must then
    // contain. Rows with an empty cause check only the opening sentence of the message, since an
    // empty text is contained in every string.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    const QString full = QStringLiteral("kein Platz");
    const QString readOnly = QStringLiteral("schreibgeschützt");
    QTest::newRow("folder read-only") << int(SnapshotStep::Folder) << EROFS << readOnly;
    QTest::newRow("copy, disk full") << int(SnapshotStep::CopyLogbook) << ENOSPC << full;
    QTest::newRow("check") << int(SnapshotStep::CheckLogbook) << EIO << QString();
    QTest::newRow("pictures, disk full") << int(SnapshotStep::Pictures) << ENOSPC << full;
    QTest::newRow("archive, disk full") << int(SnapshotStep::Archive) << ENOSPC << full;
    QTest::newRow("verify") << int(SnapshotStep::Verify) << EIO << QString();
    QTest::newRow("publish, stick pulled") << int(SnapshotStep::Publish) << ENOENT << QString();
}

void TestCoreSnapshots::interruptedSnapshotLeavesOlderOnesIntact()
{
    QFETCH(int, step);
    QFETCH(int, error);
    QFETCH(QString, cause);
    TestLogbook log;
    QTemporaryDir backup;
    const QString folder = backup.path() + QStringLiteral("/S/");
    // Keeps just the newest snapshot, so a successful second one would remove the first. That
    // makes it visible if a failing run removes too early.
    const SnapshotRetention keepOne{1, 0, 0};
    const QString a = log.locations().QSLCardsDir + QStringLiteral("a.jpg");
    WriteTestFile(a, QByteArray(1000, 'a'));
    AddTestContact(log.db(), QStringLiteral("A"), a);
    const SnapshotOutcome first = MakeSnapshot(sourceOf(log.locations()), folder, QString(), keepOne, kNow);
    QVERIFY(first.result);

    // A new picture gives the second snapshot something to copy in its picture step.
    const QString b = log.locations().QSLCardsDir + QStringLiteral("b.jpg");
    WriteTestFile(b, QByteArray(1000, 'b'));
    AddTestContact(log.db(), QStringLiteral("B"), b);
    // A result of 0 lets a step go on; any other value makes it fail with that error.
    SetSnapshotStepHook([&](SnapshotStep s) { return int(s) == step ? error : 0; });
    const SnapshotOutcome failed = MakeSnapshot(sourceOf(log.locations()), folder, QString(), keepOne, kNow.addDays(1));
    QVERIFY(!failed.result);
    QVERIFY(failed.result.message().startsWith(QStringLiteral("Die automatische Sicherung ist fehlgeschlagen!")));
    QVERIFY2(failed.result.message().contains(cause), qPrintable(failed.result.message()));

    // The first snapshot must still be the only one listed, pass its check and have no partial
    // files beside it.
    const QList<SnapshotInfo> list = ListSnapshots(folder);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].fileName, first.fileName);
    QVERIFY(VerifySnapshot(folder, first.fileName));
    QCOMPARE(partFiles(folder), QStringList());

    // The next snapshot works and only then the old one goes.
    SetSnapshotStepHook(nullptr);
    const SnapshotOutcome next = MakeSnapshot(sourceOf(log.locations()), folder, QString(), keepOne, kNow.addDays(2));
    QVERIFY(next.result);
    // The failed attempt does not count: the run after it removes the first snapshot and holds
    // both contacts.
    QCOMPARE(next.removed, 1);
    QCOMPARE(ListSnapshots(folder).size(), 1);
    QCOMPARE(next.manifest.contacts, 2);
    QVERIFY(VerifySnapshot(folder, next.fileName));
}

void TestCoreSnapshots::unreachableFolderIsNotMade()
{
    TestLogbook log;
    QTemporaryDir media;
    // Here the parent STICK is missing as well, as with a stick that is not plugged in. Making the
    // whole path would put the backup on the wrong disk.
    const QString stick = media.path() + QStringLiteral("/STICK/Kalvo/");
    const SnapshotOutcome out = MakeSnapshot(sourceOf(log.locations()), stick, QString(), {}, kNow);
    QVERIFY(!out.result);
    QVERIFY(out.result.message().contains(QStringLiteral("nicht erreichbar")));
    QVERIFY(!QFileInfo::exists(media.path() + QStringLiteral("/STICK")));
    QVERIFY(ListSnapshots(stick).isEmpty());
    QVERIFY(!LastSnapshotTime(stick).isValid());

    // The data folder itself is no backup folder.
    QVERIFY(!MakeSnapshot(sourceOf(log.locations()), log.locations().DataDir, QString(), {}, kNow).result);
}

void TestCoreSnapshots::verifyFindsADamagedPicture()
{
    TestLogbook log;
    QTemporaryDir backup;
    const QString folder = backup.path() + QLatin1Char('/');
    const QString a = log.locations().QSLCardsDir + QStringLiteral("a.jpg");
    WriteTestFile(a, QByteArray(1000, 'a'));
    AddTestContact(log.db(), QStringLiteral("A"), a);
    const SnapshotOutcome made = MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow);
    QVERIFY(made.result);
    // The damaged content has the same 1000 bytes as the picture, so comparing sizes would not
    // find it; the checksum has to.
    WriteTestFile(folder + made.manifest.pictures[0].stored, QByteArray(1000, 'X'));
    const Result r = VerifySnapshot(folder, made.fileName);
    QVERIFY(!r);
    QVERIFY(r.message().contains(QStringLiteral("Prüfsumme")));

    // A damaged archive is listed as unreadable, never taken for a good one.
    WriteTestFile(made.fileName, "kein zip");
    const QList<SnapshotInfo> list = ListSnapshots(folder);
    QCOMPARE(list.size(), 1);
    QVERIFY(!list[0].readable);
    // The only archive is unreadable, so there is no valid time of a last snapshot, although the
    // list still shows the file.
    QVERIFY(!LastSnapshotTime(folder).isValid());
}

void TestCoreSnapshots::takenPlaceMovesPictureIntoCards()
{
    TestLogbook log;
    QTemporaryDir elsewhere;
    const QString folder = elsewhere.path() + QStringLiteral("/S/");
    const QString scan = QDir::homePath() + QStringLiteral("/scan.png");
    WriteTestFile(scan, "alte Karte");
    AddTestContact(log.db(), QStringLiteral("A"), scan);
    const SnapshotOutcome made = MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow);
    QVERIFY(made.result);

    // Another file now has the picture's name: it stays, and the picture
    // goes into QSLCards/ under a free name.
    WriteTestFile(scan, "etwas anderes");
    WriteTestFile(log.locations().QSLCardsDir + QStringLiteral("scan.png"), "noch etwas");
    const SnapshotRestoreOutcome r =
        RestoreSnapshot(log.db(), sourceOf(log.locations()), folder, made.fileName, {}, kNow.addSecs(5));
    QVERIFY2(r.result, qPrintable(r.result.message()));
    QCOMPARE(r.picturesMoved, 1);
    // "etwas anderes" has 13 bytes and the old picture's "alte Karte" 10, so the size shows that
    // the newer file was not overwritten.
    QCOMPARE(QFile(scan).size(), qint64(13));
    const QString moved = log.locations().QSLCardsDir + QStringLiteral("scan-2.png");
    QCOMPARE(sha256Of(moved), made.manifest.pictures[0].sha256);
    QVERIFY(log.db().reopen());
    // The restored contact must point to the moved picture; the empty text after the last bar is
    // the missing back side.
    QCOMPARE(contactsIn(log.db()), QStringList{QStringLiteral("A|12|") + moved + QLatin1Char('|')});
}

QTEST_GUILESS_MAIN(TestCoreSnapshots)
#include "tst_core_snapshots.moc"
