// Snapshots only ever touch their own files, and a snapshot file made by
// somebody else is read with bounded work and believed only as far as it
// is checked.
#include "Backup.h"
#include "Clock.h"
#include "Database.h"
#include "QSORecord.h"
#include "SnapshotArchive.h"
#include "SnapshotStore.h"
#include "Snapshots.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixed local time that init() sets as the program's clock. The tests derive other moments from it
// with addSecs or addDays, so file names, pruning and the "future" flag come out the same on every
// run.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 15, 30));

// Gives "<fehlt>" when the file cannot be opened, so a missing file does not compare equal to an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

QString sha256Of(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Every file below `dir` (links not followed) with its contents.
QMap<QString, QByteArray> filesBelow(const QString& dir)
{
    // Maps path to contents, so two maps taken before and after a run can be compared file by
    // file. QDir::System also lists links whose target is gone.
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // A link is recorded as "-> " plus its target and not read through. A file replaced by a
        // link to identical contents therefore still shows up as a change.
        files.insert(f, QFileInfo(f).isSymLink() ? QByteArray("-> ") + QFileInfo(f).symLinkTarget().toUtf8()
                                                 : readFile(f));
    }
    return files;
}

// Fills the members by position: logbook, settings file, data folder, card folder. The order must
// match SnapshotSource, since swapped strings would still compile.
SnapshotSource sourceOf(const Locations& l)
{
    return SnapshotSource{l.DatabaseFileName, l.IniFileName, l.DataDir, l.QSLCardsDir};
}

// lstat reports on the entry itself, so for a link this is not the target's mode. The result is -1
// when nothing is there, a value the mask 07777 can never yield.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A snapshot file as somebody else could make it: the manifest and the
// members as given.
void writeZip(const QString& file, const QList<snapshot::ArchiveMember>& members)
{
    QString why;
    // An archive left at this path goes first, so the file examined later comes from this call
    // alone.
    QFile::remove(file);
    QVERIFY2(snapshot::writeArchive(file, members, {}, &why, nullptr), qPrintable(why));
}

// Builds a manifest whose checksums match the bytes passed in, so a test can falsify one thing at
// a time. With declaredLogbookSize at its default of -1 the real size is written; any value from 0
// up is written instead, such as 4096 for a logbook that is really far larger.
QByteArray manifestWith(const QByteArray& logbook, const QList<QPair<QString, QByteArray>>& pictures,
                        const QString& qslCardsDir, qint64 declaredLogbookSize = -1)
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), 1);
    o.insert(QStringLiteral("programm"), QStringLiteral("Kalvo 1.4"));
    o.insert(QStringLiteral("zeitpunkt"), kNow.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("anlass"), QStringLiteral("Täglich"));
    o.insert(QStringLiteral("kartenordner"), qslCardsDir);
    QJsonObject db;
    db.insert(QStringLiteral("sha256"), sha256Of(logbook));
    // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53, far beyond any
    // size used in these tests.
    db.insert(QStringLiteral("groesse"), double(declaredLogbookSize >= 0 ? declaredLogbookSize : logbook.size()));
    o.insert(QStringLiteral("logbuch"), db);
    QJsonArray pics;
    for (const auto& p : pictures) {
        const QString sha = sha256Of(p.second);
        QJsonObject j;
        j.insert(QStringLiteral("verweis"), p.first);
        j.insert(QStringLiteral("sha256"), sha);
        j.insert(QStringLiteral("groesse"), double(p.second.size()));
        // The place in the store follows from the checksum and the link's name, the same way
        // storePicture() and the tests find the file again. It is relative to the snapshot folder.
        j.insert(QStringLiteral("ablage"), snapshot::storedName(sha, p.first));
        pics.append(j);
    }
    o.insert(QStringLiteral("karten"), pics);
    return QJsonDocument(o).toJson();
}

// Puts a picture into the folder's store as a snapshot would have.
void storePicture(const QString& folder, const QString& link, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    // The folder is joined to names by plain concatenation, so callers pass it with a trailing
    // slash.
    snapshot::PictureStore store(folder);
    QString why;
    QVERIFY2(store.open(true, &why), qPrintable(why));
    // The store copies from an open file descriptor, not from bytes in memory, so the picture
    // first goes into a helper file. It is deleted at the end so that only the store's copy stays
    // in the folder.
    const QString source = folder + QStringLiteral("quelle.tmp");
    WriteTestFile(source, bytes);
    QFile in(source);
    QVERIFY(in.open(QIODevice::ReadOnly));
    SnapshotPicture p;
    bool copied = false;
    int error = 0;
    QString at;
    // The link is passed along with the descriptor because the stored name depends on it as well
    // as on the contents.
    QVERIFY(store.add(in.handle(), link, &p, &copied, &error, &at, {}, nullptr));
    QFile::remove(source);
}

} // namespace

// Tests of making, listing, checking, restoring and pruning snapshots against real files in
// temporary folders. Each test builds its own logbook and folder, plants foreign files, links or
// forged archives there, runs the public snapshot functions and then looks at the disk as well as
// at the returned result. Forged archives come from manifestWith() and writeZip(), and pictures
// they refer to are put in place by storePicture(). All tests share the overridden clock, which is
// set before and released after each run.
class TestSnapshotSafety : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no row
    // inherits a clock from the one before.
    void init() { SetClockOverride(kNow); }
    void cleanup()
    {
        // Runs even when a check failed and left the test early. An invalid time ends the
        // override, and the step hook is cleared so it cannot reach into the next test.
        SetClockOverride(QDateTime());
        SetSnapshotStepHook(nullptr);
    }

    void storeNeverTouchesWhatIsNotItsOwn_data();
    void storeNeverTouchesWhatIsNotItsOwn();
    void storeOfEarlierVersionsMoves();
    void restoredPictureGoesOnlyWhereItMay_data();
    void restoredPictureGoesOnlyWhereItMay();
    void failedRestoreTakesBackItsPictures();
    void inflatedMembersAreRefused_data();
    void inflatedMembersAreRefused();
    void futureSnapshotsNeverCostTheNewest();
    void linksAtMarkerAndLockAreNotFollowed();
    void leftoversOfCutOffRunsGo();
    void checkedMeansThisProgramChecked();
    void relativeFolderLiesInTheDataFolder();
};

void TestSnapshotSafety::storeNeverTouchesWhatIsNotItsOwn_data()
{
    // "setup" selects the scene built by the test below, and "refused" tells whether MakeSnapshot
    // must fail in it. In both cases the foreign files have to survive unchanged.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("refused");
    // The user's own picture folder at the old store's name: the snapshots
    // now keep theirs elsewhere and never prune it.
    QTest::newRow("user folder named Karten") << QStringLiteral("karten") << false;
    QTest::newRow("link named Karten") << QStringLiteral("karten-link") << false;
    // A folder at the store's own name that this program did not make, or a
    // link there: not used at all.
    QTest::newRow("user folder at the store's name") << QStringLiteral("store") << true;
    QTest::newRow("link at the store's name") << QStringLiteral("store-link") << true;
    QTest::newRow("store others may write to") << QStringLiteral("store-open") << true;
}

void TestSnapshotSafety::storeNeverTouchesWhatIsNotItsOwn()
{
    QFETCH(QString, setup);
    QFETCH(bool, refused);
    TestLogbook log;
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/Bilder/");
    const QString victim = root.path() + QStringLiteral("/Urlaub/");
    // 64 characters, the length of a SHA-256 in hex. Stored as ab/<hex>.jpg the file has exactly
    // the layout of a stored picture, so pruning that goes by names alone would delete it.
    const QString hex = QStringLiteral("ab") + QString(62, QLatin1Char('c'));
    const QString scan = log.locations().QSLCardsDir + QStringLiteral("karte.jpg");
    WriteTestFile(scan, "eine Karte");
    AddTestContact(log.db(), QStringLiteral("13AT1"), scan);

    // Where the foreign files lie: for both link setups in a folder outside, which the link then
    // points to; for "karten" in Karten/ itself; for "store" and "store-open" at the store's own
    // name.
    const QString user = setup.endsWith(QLatin1String("link")) ? victim
                         : setup == QLatin1String("karten")    ? folder + QStringLiteral("Karten/")
                                                               : folder + snapshot::storeName();
    WriteTestFile(user + QStringLiteral("Strand.jpg"), "Foto");
    WriteTestFile(user + QStringLiteral("Alben/notiz.txt"), "Text");
    WriteTestFile(user + QStringLiteral("ab/") + hex + QStringLiteral(".jpg"), "sieht aus wie eine gesicherte Karte");
    // For the link setups nothing has been written below the folder yet, and a link can only be
    // created in a folder that exists.
    QDir().mkpath(folder);
    if (setup == QLatin1String("karten-link"))
        QVERIFY(QFile::link(victim, folder + QStringLiteral("Karten")));
    // storeName() ends in a slash, which a link's own name must not have, so the last character is
    // cut off.
    if (setup == QLatin1String("store-link"))
        QVERIFY(QFile::link(victim, folder + snapshot::storeName().chopped(1)));
    // This row needs a store the program really made. The planted files are removed, a snapshot
    // creates the store, and only then is it opened to everybody and given a foreign file.
    if (setup == QLatin1String("store-open")) {
        QFile::remove(user + QStringLiteral("Strand.jpg"));
        QDir(user).removeRecursively();
        QVERIFY(MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow.addSecs(-60)).result);
        // Qt's flags use one hex digit each for owner, user, group and others, so 0x7777 gives
        // read, write and execute to all.
        QVERIFY(QFile::setPermissions(user, QFileDevice::Permissions(0x7777)));
        WriteTestFile(user + QStringLiteral("Strand.jpg"), "Foto");
    }
    // Taken after the whole scene is built. For "store-open" it therefore also covers the picture
    // stored by the earlier snapshot, which must not be lost either.
    const QMap<QString, QByteArray> before = filesBelow(user);

    // Two snapshots with only one kept: the second prunes.
    SnapshotRetention one;
    // With one kept and no weekly or monthly ones, the second snapshot has to remove the first,
    // which is the count of 1 expected below.
    one.keepLast = 1;
    one.keepWeeks = 0;
    one.keepMonths = 0;
    const SnapshotOutcome first = MakeSnapshot(sourceOf(log.locations()), folder, QString(), one, kNow);
    // New contents mean a new checksum. Once the first snapshot is gone, no snapshot names its
    // picture any more, so the store has something to prune while the foreign files lie nearby.
    WriteTestFile(scan, "eine andere Karte");
    const SnapshotOutcome second = MakeSnapshot(sourceOf(log.locations()), folder, QString(), one, kNow.addSecs(5));
    if (refused) {
        QVERIFY(!first.result);
        // The message must name the place that was refused, so the user can find it.
        QVERIFY2(first.result.message().contains(QDir::toNativeSeparators(folder + snapshot::storeName().chopped(1))),
                 qPrintable(first.result.message()));
    } else {
        QVERIFY2(first.result, qPrintable(first.result.message()));
        QVERIFY2(second.result, qPrintable(second.result.message()));
        QCOMPARE(second.removed, 1);
        // Pruning must have spared the picture which the remaining snapshot still needs.
        QVERIFY(VerifySnapshot(folder, second.fileName));
    }
    const QMap<QString, QByteArray> after = filesBelow(user);
    // Only files from before are compared, so new ones are allowed. A deleted file yields
    // "<fehlt>" and fails the comparison.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key(), "<fehlt>"), it.value());
}

void TestSnapshotSafety::storeOfEarlierVersionsMoves()
{
    // A snapshot of an earlier version names its pictures in "Karten/".
    TestLogbook log;
    QTemporaryDir root;
    const QString folder = root.path() + QLatin1Char('/');
    const QString scan = log.locations().QSLCardsDir + QStringLiteral("karte.jpg");
    const QByteArray picture("eine alte Karte");
    WriteTestFile(scan, picture);
    AddTestContact(log.db(), QStringLiteral("13AT1"), scan);
    const SnapshotOutcome made = MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow);
    QVERIFY(made.result);
    const QString sha = sha256Of(picture);
    // The old layout is the same as the store's below another top folder: the first two hex
    // digits, then the full checksum with the picture's suffix.
    const QString legacy = QStringLiteral("Karten/") + sha.left(2) + QLatin1Char('/') + sha + QStringLiteral(".jpg");
    WriteTestFile(folder + legacy, picture);
    // 0x7000 is full access for the owner and none for group and others, whatever rights the new
    // folder got from the umask.
    QVERIFY(QFile::setPermissions(folder + QStringLiteral("Karten"), QFileDevice::Permissions(0x7000)));
    // From here on the picture's only stored copy is the one in Karten/, so the first check below
    // can succeed only by reading it there.
    QDir(folder + snapshot::storeName()).removeRecursively();
    QByteArray json = made.manifest.toJson();
    // Turns the new manifest into an old one by changing just the folder in the stored names. The
    // checksums stay right.
    json.replace(snapshot::storeName().toUtf8(), "Karten/");
    QString db = root.path() + QStringLiteral("/db");
    QVERIFY(ExtractSnapshotLogbook(made.fileName, db));
    const QString old = folder + QStringLiteral("Kalvo-Sicherung-2026-12-01_10-00-00.zip");
    // A member takes its contents either from a file, named second, or from the bytes given third;
    // the other one stays empty.
    writeZip(old, {{SnapshotManifestName(), QString(), json}, {SnapshotLogbookName(), db, QByteArray()}});
    // This archive names pictures in the store removed above. Without it the old archive is the
    // only snapshot left in the folder.
    QFile::remove(made.fileName);

    // Readable and sound before the move …
    QVERIFY(VerifySnapshot(folder, old));
    // … and after the next snapshot moved the picture into the store.
    const SnapshotOutcome next = MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow.addSecs(9));
    QVERIFY2(next.result, qPrintable(next.result.message()));
    // Zero copies although the card is in the logbook: the picture was already in the store when
    // the new snapshot needed it, because the old folder had been moved first.
    QCOMPARE(next.picturesCopied, 0);
    QVERIFY(!QFileInfo::exists(folder + legacy));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("Karten")));
    QVERIFY(QFileInfo::exists(folder + snapshot::storedName(sha, scan)));
    // The old archive still says "Karten/" inside, so its names have to be looked up in the store
    // after the move.
    QVERIFY(VerifySnapshot(folder, old));
}

void TestSnapshotSafety::restoredPictureGoesOnlyWhereItMay_data()
{
    QTest::addColumn<QString>("link");     // the picture's recorded place; ~ is the home
    QTest::addColumn<QString>("expected"); // where it lands; "cards:" a name in QSLCards/
    QTest::newRow("own place in the home") << QStringLiteral("~/Bilder/ok.jpg") << QStringLiteral("~/Bilder/ok.jpg");
    QTest::newRow("snapshot's card folder")
        << QStringLiteral("@/Sammlung/a.png") << QStringLiteral("cards:Sammlung/a.png");
    // A place outside the home is not used. Only the file name survives, and the picture lands in
    // the current card folder.
    QTest::newRow("outside the home") << QStringLiteral("/tmp/kalvo-fremd/x.jpg") << QStringLiteral("cards:x.jpg");
    // The name has no picture suffix, so ".jpg" is appended. The restored file can then not act as
    // an autostart entry even by its name.
    QTest::newRow("hidden folder") << QStringLiteral("~/.config/autostart/kalvo-evil.desktop")
                                   << QStringLiteral("cards:kalvo-evil.desktop.jpg");
    QTest::newRow("hidden picture") << QStringLiteral("~/.config/autostart/bild.jpg")
                                    << QStringLiteral("cards:bild.jpg");
    // Starts in the recorded card folder but climbs out of it. The leading dot is dropped as well,
    // so .bash_profile becomes bash_profile.jpg.
    QTest::newRow("out of the card folder")
        << QStringLiteral("@/../../../.bash_profile") << QStringLiteral("cards:bash_profile.jpg");
    // Resolves to a hidden file directly in the home. It already ends in .jpg, so only the dot
    // goes and no second suffix is added.
    QTest::newRow("dot-dot in the home") << QStringLiteral("~/Bilder/../.profile.jpg")
                                         << QStringLiteral("cards:profile.jpg");
    QTest::newRow("not a picture") << QStringLiteral("~/Bilder/start.sh") << QStringLiteral("cards:start.sh.jpg");
    QTest::newRow("folder missing") << QStringLiteral("~/Neu/ok.jpg") << QStringLiteral("cards:ok.jpg");
    QTest::newRow("place taken") << QStringLiteral("~/Bilder/belegt.jpg") << QStringLiteral("cards:belegt.jpg");
    // The path looks harmless, but "weiter" is a link to the hidden autostart folder, so checking
    // the text of the path alone would not be enough.
    QTest::newRow("link in the path") << QStringLiteral("~/Bilder/weiter/boese.jpg")
                                      << QStringLiteral("cards:boese.jpg");
}

void TestSnapshotSafety::restoredPictureGoesOnlyWhereItMay()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    const QString home = QDir::homePath();
    const QString hidden = home + QStringLiteral("/.config/autostart/");
    // All rows share these folders, so each starts by clearing them; otherwise a picture restored
    // by one row would occupy the place in the next, and the link below could not be created
    // again. The test needs a home folder whose contents here may be deleted.
    QDir(home + QStringLiteral("/Bilder")).removeRecursively();
    QDir(home + QStringLiteral("/Neu")).removeRecursively();
    QDir(hidden).removeRecursively();
    QDir().mkpath(hidden);
    QDir().mkpath(home + QStringLiteral("/Bilder"));
    WriteTestFile(home + QStringLiteral("/Bilder/belegt.jpg"), "eine andere Datei");
    QVERIFY(QFile::link(hidden, home + QStringLiteral("/Bilder/weiter")));
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/S/");
    const QString cards = root.path() + QStringLiteral("/QSLCards/");
    const QString oldCards = QStringLiteral("/alt/QSLCards/");
    // The @ stands for the recorded card folder without its slash: "@/Sammlung/a.png" becomes
    // "/alt/QSLCards/Sammlung/a.png". That folder differs from the current one, so the expected
    // result shows the subfolder being carried over.
    link.replace(QLatin1Char('~'), home).replace(QLatin1Char('@'), oldCards.chopped(1));
    expected.replace(QLatin1Char('~'), home).replace(QStringLiteral("cards:"), cards);

    const QByteArray bytes("das Kartenbild");
    storePicture(folder, link, bytes);
    SnapshotManifest m;
    // The logbook bytes are a dummy, since only the picture entry of this manifest is used.
    QVERIFY(SnapshotManifest::fromJson(manifestWith("x", {{link, bytes}}, oldCards), m));
    QString placed;
    bool created = false;
    const Result r = RestoreSnapshotPicture(folder, m, m.pictures[0], cards, &placed, &created);
    QVERIFY2(r, qPrintable(r.message()));
    QCOMPARE(placed, expected);
    // The caller needs this flag to know which files it may take back if a later step fails.
    QVERIFY(created);
    QCOMPARE(readFile(placed), bytes);
    // Readable and writable by the owner only, wherever the picture landed.
    QCOMPARE(modeOf(placed), 0600);
    // The result alone would not show side effects: the occupied file keeps its contents, nothing
    // appears behind the link, and missing folders are not created.
    QCOMPARE(readFile(home + QStringLiteral("/Bilder/belegt.jpg")), QByteArray("eine andere Datei"));
    QCOMPARE(QDir(hidden).entryList(QDir::Files | QDir::Hidden).size(), 0);
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/Neu")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/kalvo-fremd")));
}

void TestSnapshotSafety::failedRestoreTakesBackItsPictures()
{
    // A hand-made snapshot: the first picture goes back, the second is
    // damaged in the store, so the restore stops before the logbook changes
    // and takes back the picture it had put back.
    TestLogbook log;
    AddTestContact(log.db(), QStringLiteral("13AT1"));
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/S/");
    const QString home = QDir::homePath();
    QDir(home + QStringLiteral("/Bilder")).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/Bilder"));
    const QString good = home + QStringLiteral("/Bilder/gut.jpg");
    const QString bad = home + QStringLiteral("/Bilder/kaputt.jpg");
    storePicture(folder, good, "gut");
    storePicture(folder, bad, "kaputt");
    // The stored name comes from the checksum of the sound contents, so this is the very file the
    // store wrote.
    const QString stored = folder + snapshot::storedName(sha256Of("kaputt"), bad);
    // Same length, other bytes: a comparison of sizes would let it pass, and only the checksum
    // reveals the damage.
    WriteTestFile(stored, "KAPUTT");
    const QByteArray logbook = readFile(log.locations().DatabaseFileName);
    const QString archive = folder + QStringLiteral("Kalvo-Sicherung-2026-12-15_10-00-00.zip");
    writeZip(archive, {{SnapshotManifestName(), QString(),
                        manifestWith(logbook, {{good, "gut"}, {bad, "kaputt"}}, log.locations().QSLCardsDir)},
                       {SnapshotLogbookName(), QString(), logbook}});
    const SnapshotRestoreOutcome r = RestoreSnapshot(log.db(), sourceOf(log.locations()), folder, archive, {}, kNow);
    QVERIFY(!r.result);
    QVERIFY2(r.result.message().contains(QStringLiteral("Prüfsumme")), qPrintable(r.result.message()));
    // The sound picture comes first in the manifest, so it may already have been put back when the
    // second one fails. Neither may remain.
    QVERIFY(!QFileInfo::exists(good));
    QVERIFY(!QFileInfo::exists(bad));
    // After a failed restore the program must be able to go on with its logbook.
    QVERIFY(log.db().isOpen());

    // With a sound store it restores, and the logbook is the user's alone.
    WriteTestFile(stored, "kaputt");
    const SnapshotRestoreOutcome ok =
        RestoreSnapshot(log.db(), sourceOf(log.locations()), folder, archive, {}, kNow.addSecs(60));
    QVERIFY2(ok.result, qPrintable(ok.result.message()));
    QCOMPARE(readFile(good), QByteArray("gut"));
    QCOMPARE(modeOf(log.locations().DatabaseFileName), 0600);
}

void TestSnapshotSafety::inflatedMembersAreRefused_data()
{
    QTest::addColumn<QString>("member");
    QTest::newRow("manifest beyond its cap") << SnapshotManifestName();
    QTest::newRow("logbook beyond its declared size") << SnapshotLogbookName();
}

void TestSnapshotSafety::inflatedMembersAreRefused()
{
    QFETCH(QString, member);
    TestLogbook log;
    QTemporaryDir root;
    const QString folder = root.path() + QLatin1Char('/');
    const QString archive = folder + QStringLiteral("Kalvo-Sicherung-2026-12-15_10-00-00.zip");
    // Zeros inflate a thousandfold: a small file, a large member.
    const QByteArray big(int(snapshot::kManifestLimit + (1 << 20)), ' ');
    const QByteArray logbook = readFile(log.locations().DatabaseFileName);
    // In this row the manifest is too large and the logbook honest. In the other the manifest is
    // small and its checksum fits the swollen logbook, but it declares 4096 bytes, so only the
    // size betrays it.
    if (member == SnapshotManifestName())
        writeZip(archive, {{SnapshotManifestName(), QString(), manifestWith(logbook, {}, QString()) + big},
                           {SnapshotLogbookName(), QString(), logbook}});
    else
        writeZip(archive, {{SnapshotManifestName(), QString(), manifestWith(logbook + big, {}, QString(), 4096)},
                           {SnapshotLogbookName(), QString(), logbook + big}});
    // Makes sure the case is the intended one: the file on disk stays below 1 MiB although one
    // member unpacks to more than that.
    QVERIFY(QFileInfo(archive).size() < 1 << 20);

    const QList<SnapshotInfo> list = ListSnapshots(folder);
    QCOMPARE(list.size(), 1);
    // Listing keeps an archive with a bad manifest and marks it unreadable. A swollen logbook does
    // not show here, only when it is unpacked.
    QCOMPARE(list[0].readable, member != SnapshotManifestName());
    const QString target = folder + QStringLiteral("entpackt.db");
    const Result extracted = ExtractSnapshotLogbook(archive, target);
    QVERIFY(!extracted);
    QVERIFY2(extracted.message().contains(QDir::toNativeSeparators(archive)), qPrintable(extracted.message()));
    // Unpacking stops partway, so the part already written must not stay behind as if it were a
    // logbook.
    QVERIFY(!QFileInfo::exists(target));
    const Result restored = RestoreSnapshot(log.db(), sourceOf(log.locations()), folder, archive, {}, kNow).result;
    QVERIFY(!restored);
    QVERIFY(restored.message().contains(QDir::toNativeSeparators(archive)));
    // The restore's working folders in the data folder carry this prefix, and a refused restore
    // must leave none.
    QCOMPARE(QDir(log.locations().DataDir).entryList({QStringLiteral(".sicherung-*")}, QDir::Dirs | QDir::Hidden),
             QStringList());
    QVERIFY(log.db().isOpen());
}

void TestSnapshotSafety::futureSnapshotsNeverCostTheNewest()
{
    TestLogbook log;
    QTemporaryDir root;
    const QString folder = root.path() + QLatin1Char('/');
    // A clock one day ahead made ten snapshots.
    for (int i = 0; i < 10; ++i)
        QVERIFY(MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow.addDays(1).addSecs(i)).result);
    // Only keepLast is set, the other limits keep their defaults. Counted by time alone, the ten
    // snapshots ahead would fill the three places and the one just made would be the first to go.
    SnapshotRetention few;
    few.keepLast = 3;
    const SnapshotOutcome now = MakeSnapshot(sourceOf(log.locations()), folder, QString(), few, kNow);
    QVERIFY(now.result);
    QVERIFY(QFileInfo::exists(now.fileName));
    QCOMPARE(now.removed, 0);
    const QList<SnapshotInfo> list = ListSnapshots(folder);
    // Ten from ahead plus the new one: nothing was pruned on either side.
    QCOMPARE(list.size(), 11);
    QCOMPARE(std::count_if(list.cbegin(), list.cend(), [](const SnapshotInfo& s) { return s.future; }), 10);
    // The daily check counts the snapshot of now, not the ones ahead.
    QCOMPARE(LastSnapshotTime(folder), kNow.toUTC());
    // The same rule on bare times: when all of them lie after now, none is offered for removal.
    QVERIFY(SnapshotsToRemove({kNow.addDays(1), kNow.addDays(2)}, kNow, few).isEmpty());
}

void TestSnapshotSafety::linksAtMarkerAndLockAreNotFollowed()
{
    TestLogbook log;
    QTemporaryDir root;
    const QString victim = root.path() + QStringLiteral("/notizen.txt");
    WriteTestFile(victim, "wichtige Notizen");
    const QString settingsDir = root.path() + QStringLiteral("/config/");
    QDir().mkpath(settingsDir);
    // The marker's own path is a link to the user's file, so a plain open for writing would empty
    // that file.
    QVERIFY(QFile::link(victim, PendingSnapshotMarker(settingsDir)));
    QVERIFY(WritePendingSnapshotMarker(settingsDir));
    // The link was replaced by a real file, not written through.
    QVERIFY(!QFileInfo(PendingSnapshotMarker(settingsDir)).isSymLink());
    QVERIFY(PendingSnapshotMarkerExists(settingsDir));
    QCOMPARE(readFile(victim), QByteArray("wichtige Notizen"));

    const QString folder = root.path() + QStringLiteral("/S/");
    QDir().mkpath(folder);
    // Here the link sits at the lock's name. Unlike the marker it is not replaced: the snapshot
    // fails, names the file and leaves no archive.
    QVERIFY(QFile::link(victim, folder + QStringLiteral(".sperre")));
    const SnapshotOutcome made = MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow);
    QVERIFY(!made.result);
    QVERIFY(made.result.message().contains(QStringLiteral(".sperre")));
    QCOMPARE(readFile(victim), QByteArray("wichtige Notizen"));
    QCOMPARE(ListSnapshots(folder).size(), 0);
}

void TestSnapshotSafety::leftoversOfCutOffRunsGo()
{
    TestLogbook log;
    QTemporaryDir root;
    const QString folder = root.path() + QLatin1Char('/');
    // The working names carry an id of 32 characters; the look-alikes below lack it or sit beside
    // files the program did make.
    const QString id = QString(32, QLatin1Char('a'));
    // The first four lie in the snapshot folder, the last two in the data folder. The checks below
    // rely on this order.
    const QStringList ours{folder + QStringLiteral("Kalvo-Sicherung-2026-12-01_10-00-00.db.teil"),
                           folder + QStringLiteral("Kalvo-Sicherung-2026-12-01_10-00-00.db.teil-journal"),
                           folder + QStringLiteral("Kalvo-Sicherung-2026-12-01_10-00-00.zip.teil"),
                           folder + QStringLiteral(".pruefung-") + id + QStringLiteral(".db"),
                           log.locations().DataDir + QStringLiteral(".sicherung-") + id + QStringLiteral("/Kalvo.db"),
                           log.locations().DataDir + QStringLiteral(".sicherung-") + id +
                               QStringLiteral("/Kalvo.db-journal")};
    // Near misses that must stay: the suffix without the snapshot name, a working folder without a
    // proper id, and a foreign file inside a folder whose name does match.
    const QStringList theirs{folder + QStringLiteral("Bericht.teil"), folder + QStringLiteral("notizen.db.teil"),
                             log.locations().DataDir + QStringLiteral(".sicherung-eigenes/Kalvo.db"),
                             log.locations().DataDir + QStringLiteral(".sicherung-") + id +
                                 QStringLiteral("/Brief.txt")};
    for (const QString& f : ours + theirs)
        WriteTestFile(f, "x");
    // The snapshot folder is cleared in the course of making a snapshot; the data folder is handed
    // to RemoveSnapshotLeftovers separately.
    QVERIFY(MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow).result);
    RemoveSnapshotLeftovers(log.locations().DataDir);
    for (const QString& f : ours.mid(0, 4))
        QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
    QVERIFY(!QFileInfo::exists(ours[4]));
    for (const QString& f : theirs)
        QVERIFY2(QFileInfo::exists(f), qPrintable(f));
}

void TestSnapshotSafety::checkedMeansThisProgramChecked()
{
    TestLogbook log;
    QTemporaryDir root;
    const QString folder = root.path() + QLatin1Char('/');
    const SnapshotOutcome made = MakeSnapshot(sourceOf(log.locations()), folder, QString(), {}, kNow);
    QVERIFY(made.result);
    // A copy put into the folder by hand was never checked here.
    const QString copy = folder + QStringLiteral("Kalvo-Sicherung-2026-12-01_10-00-00.zip");
    QVERIFY(QFile::copy(made.fileName, copy));
    QList<SnapshotInfo> list = ListSnapshots(folder);
    QCOMPARE(list.size(), 2);
    // list[0] is the new snapshot, which counts as checked from being made. list[1] is the copy,
    // with the older date in its name.
    QVERIFY(list[0].checked);
    QVERIFY(list[1].readable);
    QVERIFY(!list[1].checked);
    QVERIFY(VerifySnapshot(folder, copy));
    QVERIFY(ListSnapshots(folder)[1].checked);
    // Changed afterwards, it is no longer the file that was checked.
    WriteTestFile(copy, readFile(made.fileName));
    QVERIFY(!ListSnapshots(folder)[1].checked);

    // Sound snapshots in a folder that cannot be written pass the check.
    if (::geteuid() == 0)
        QSKIP("File modes do not stop root; scripts/test runs this as an ordinary user.");
    // Files in the folder can still be read, but none can be created, so the check must manage
    // without writing there.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const Result r = VerifySnapshot(folder, made.fileName);
    // Write access comes back before the result is looked at. A failing check leaves the function,
    // and the temporary folder could then not be cleaned up.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7700)));
    QVERIFY2(r, qPrintable(r.message()));
}

void TestSnapshotSafety::relativeFolderLiesInTheDataFolder()
{
    // A relative setting is joined to the data folder, and an absolute one below is returned as it
    // is.
    QCOMPARE(SnapshotFolder(QStringLiteral("Sicherungen"), QStringLiteral("/home/u/Dokumente/Kalvo/")),
             QStringLiteral("/home/u/Dokumente/Kalvo/Sicherungen"));
    QCOMPARE(SnapshotFolder(QStringLiteral("/media/stick/S"), QStringLiteral("/home/u/Dokumente/Kalvo/")),
             QStringLiteral("/media/stick/S"));
    // An empty setting means the default folder, whatever the data folder is.
    QCOMPARE(SnapshotFolder(QString(), QStringLiteral("/x/")), DefaultSnapshotFolder());
}

// Runs the tests with a core application only, so no display is needed. The moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSnapshotSafety)
#include "tst_core_snapshotsafety.moc"
