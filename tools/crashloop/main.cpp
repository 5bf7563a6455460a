// Kills a Kalvo process with SIGKILL at random moments and checks that no
// logbook was lost.
//
// Usage: crashloop [rounds=100] [contacts=5000] [write|restore|backup|snapshot|snapshot-restore|all]
//
// write:   a child saves new contacts, edits and deletes existing ones
//          through the same core functions as the editor and the main
//          window, and reports every commit that returned through a pipe;
//          it is killed after 0 to 60 ms. Afterwards every contact is whole
//          or gone (for every QSO row exactly one Transmitter, Receiver and
//          Cards row, no child row without its contact), PRAGMA
//          integrity_check says "ok", and every contact whose save returned
//          is still there.
// restore: a child restores a backup of half as many contacts over the
//          logbook and is killed somewhere within the time a restore takes.
//          After what the next start does (RecoverInterruptedRestore) the
//          logbook is sound and is either the old one or the backup, whole.
// backup:  the same for a backup over an older backup: the backup folder
//          holds either the old backup or the new one, whole.
// snapshot: a child takes an automatic snapshot (logbook and card pictures)
//          into a folder of earlier snapshots and is killed somewhere within
//          the time one takes. Afterwards every snapshot in the folder passes
//          the full check, none that the kept ones need is gone, and the
//          next snapshot succeeds.
// snapshot-restore: a child restores an automatic snapshot (with card
//          pictures to put back) over the logbook and is killed somewhere
//          within the time that takes. After what the next start does the
//          logbook is sound and the old one or the snapshot's, and no work
//          folder or half picture is left.
#include "Backup.h"
#include "Database.h"
#include "Locations.h"
#include "QSORecord.h"
#include "Snapshots.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
ContactValues someContact(QRandomGenerator& rng, int n)
{
    ContactValues v;
    v.qso = NewQSOValues(QDateTime(QDate(2026, 1, 1).addDays(n % 700), QTime(10, 0)));
    v.qso.kanal = QString::number(1 + rng.bounded(80));
    v.qso.frequenz = QStringLiteral("27.%1").arg(rng.bounded(1000), 3, 10, QLatin1Char('0'));
    v.qso.bemerkung = QStringLiteral("Runde %1\r\nzweite Zeile").arg(n);
    v.transmitter = NewStationValues();
    v.transmitter.Station = QStringLiteral("13AT%1").arg(n);
    v.transmitter.Adresse = QStringLiteral("Hauptstraße %1\r\n12345 Irgendwo").arg(n);
    v.receiver = NewStationValues();
    v.receiver.Station = QStringLiteral("Kalvo 1");
    v.front = QStringLiteral("/karten/%1-vorne.jpg").arg(n);
    return v;
}

// A line to the parent: "S id" after a save returned, "P id" before a
// delete and "D id" after it returned.
void report(int fd, char what, const QString& id)
{
    const QByteArray line = what + (' ' + id.toLatin1()) + '\n';
    if (::write(fd, line.constData(), size_t(line.size())) < 0)
        _exit(3);
}

// The first value of a statement's first row; empty when there is none.
QString firstValue(Logbook& db, const QString& sql, const QVariantList& values = {})
{
    QString value;
    (void)GuardDb(QString(), [&] {
        Query q(db, sql);
        for (const QVariant& v : values)
            q.bind(v);
        q.exec();
        if (q.next())
            value = q.value(0).toString();
    });
    return value;
}

// The child: writes until it is killed.
[[noreturn]] void writeForever(const QString& file, quint32 seed, int pipe)
{
    Logbook db;
    if (!db.open(file, Logbook::OpenMode::Existing))
        _exit(2);
    QRandomGenerator rng(seed);
    for (int n = 0;; ++n) {
        const int what = rng.bounded(3);
        if (what == 0) {
            ContactIds ids;
            if (SaveContact(db, ids, someContact(rng, n)))
                report(pipe, 'S', ids.qso);
        } else {
            const QString id = firstValue(db, QStringLiteral("SELECT QSO_ID FROM QSO ORDER BY random() LIMIT 1"));
            if (id.isEmpty())
                continue;
            if (what == 1) {
                report(pipe, 'P', id);
                if (DeleteQSO(db, id))
                    report(pipe, 'D', id);
            } else {
                ContactIds ids;
                ids.qso = id;
                ids.transmitter =
                    firstValue(db, QStringLiteral("SELECT Transmitter_ID FROM Transmitter WHERE QSO_ID=?"), {id});
                ids.receiver = firstValue(db, QStringLiteral("SELECT Receiver_ID FROM Receiver WHERE QSO_ID=?"), {id});
                (void)SaveContact(db, ids, someContact(rng, n));
            }
        }
    }
}

struct Check {
    QString integrity;
    int contacts = 0;
    int halfContacts = 0; // a QSO row without exactly one row in each child table
    int orphans = 0;      // a child row without its QSO row
    QSet<QString> ids;
};

Check check(const QString& file)
{
    Check c;
    // A connection of its own that only reads, as the next start would see the file.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        c.integrity = QStringLiteral("cannot open");
        return c;
    }
    const auto each = [db](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                row(st);
        }
        sqlite3_finalize(st);
    };
    const auto text = [](sqlite3_stmt* st) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    };
    c.integrity = QStringLiteral("no answer");
    c.contacts = c.halfContacts = c.orphans = -1;
    each("PRAGMA integrity_check", [&](sqlite3_stmt* st) { c.integrity = text(st); });
    each("SELECT COUNT(*) FROM QSO", [&](sqlite3_stmt* st) { c.contacts = sqlite3_column_int(st, 0); });
    each("SELECT COUNT(*) FROM QSO q WHERE (SELECT COUNT(*) FROM Transmitter t WHERE t.QSO_ID=q.QSO_ID) <> 1 "
         "OR (SELECT COUNT(*) FROM Receiver r WHERE r.QSO_ID=q.QSO_ID) <> 1 "
         "OR (SELECT COUNT(*) FROM Cards k WHERE k.QSO_ID=q.QSO_ID) <> 1",
         [&](sqlite3_stmt* st) { c.halfContacts = sqlite3_column_int(st, 0); });
    each("SELECT (SELECT COUNT(*) FROM Transmitter WHERE QSO_ID NOT IN (SELECT QSO_ID FROM QSO))"
         "+(SELECT COUNT(*) FROM Receiver WHERE QSO_ID NOT IN (SELECT QSO_ID FROM QSO))"
         "+(SELECT COUNT(*) FROM Cards WHERE QSO_ID NOT IN (SELECT QSO_ID FROM QSO))",
         [&](sqlite3_stmt* st) { c.orphans = sqlite3_column_int(st, 0); });
    each("SELECT QSO_ID FROM QSO", [&](sqlite3_stmt* st) { c.ids.insert(text(st)); });
    sqlite3_close(db);
    return c;
}

bool sound(const Check& c)
{
    return c.integrity == QLatin1String("ok") && c.halfContacts == 0 && c.orphans == 0;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putBytes(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path + QStringLiteral("-journal"));
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Reads what the dead child reported.
QList<QByteArray> drain(int fd)
{
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        all.append(buffer, int(n));
    }
    return all.split('\n');
}

int writeRounds(const QString& file, int rounds, QSet<QString>& committed)
{
    std::printf("write rounds\nround  killed after ms  contacts  half  orphans  missing  integrity\n");
    int bad = 0;
    QRandomGenerator rng(4711);
    for (int round = 1; round <= rounds; ++round) {
        const int delay = rng.bounded(61);
        std::fflush(stdout);
        int fds[2];
        if (::pipe(fds) != 0)
            return rounds;
        const quint32 seed = rng.generate();
        const pid_t child = fork();
        if (child == 0) {
            ::close(fds[0]);
            writeForever(file, seed, fds[1]);
        }
        ::close(fds[1]);
        usleep(useconds_t(delay) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        QSet<QString> maybeDeleted;
        for (const QByteArray& line : drain(fds[0])) {
            if (line.size() < 3)
                continue;
            const QString id = QString::fromLatin1(line.mid(2));
            if (line[0] == 'S')
                committed.insert(id);
            else if (line[0] == 'P')
                maybeDeleted.insert(id);
            else if (line[0] == 'D')
                committed.remove(id);
        }
        ::close(fds[0]);
        const Check c = check(file);
        // A delete that was under way may have committed before the kill.
        for (const QString& id : maybeDeleted)
            if (!c.ids.contains(id))
                committed.remove(id);
        int missing = 0;
        for (const QString& id : committed)
            missing += c.ids.contains(id) ? 0 : 1;
        const bool ok = sound(c) && missing == 0;
        if (!ok)
            ++bad;
        std::printf("%5d  %15d  %8d  %4d  %7d  %7d  %s\n", round, delay, c.contacts, c.halfContacts, c.orphans, missing,
                    qPrintable(c.integrity));
    }
    std::printf("%d of %d write rounds left the logbook damaged, a contact half saved or a saved one missing\n", bad,
                rounds);
    return bad;
}

// Runs `work` in a child that is killed after `delayUs`; returns how long the
// child ran when it was not killed (or the delay).
template <class Work> qint64 runKilled(qint64 delayUs, Work work)
{
    QElapsedTimer t;
    t.start();
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    if (delayUs >= 0) {
        usleep(useconds_t(delayUs));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return t.nsecsElapsed() / 1000;
}

// restore == true: the backup goes over the logbook; false: the logbook
// goes over an older backup. Both files start each round as they were.
int replaceRounds(bool restore, const QString& file, const QString& backupDir, int rounds)
{
    const QString backupFile = backupDir + QStringLiteral("Kalvo.db");
    const QByteArray logbook = bytesOf(file);
    const QByteArray backup = bytesOf(backupFile);
    const int logbookCount = check(file).contacts;
    const int backupCount = check(backupFile).contacts;
    const QString target = restore ? file : backupFile;
    const QString dataDir = QFileInfo(file).path() + QLatin1Char('/');
    auto reset = [&] {
        QFile::remove(dataDir + RestoreTempFileName());
        QFile::remove(dataDir + RestoreTempFileName() + QStringLiteral("-journal"));
        return putBytes(file, logbook) && putBytes(backupFile, backup);
    };
    auto work = [&] {
        Logbook logbook;
        if (!logbook.open(file, Logbook::OpenMode::Existing))
            _exit(2);
        const Result r = restore ? RestoreDatabase(logbook, dataDir, backupDir) : BackupDatabase(dataDir, backupDir);
        _exit(r ? 0 : 1);
    };
    // How long one undisturbed run takes, to spread the kills over it.
    if (!reset())
        return rounds;
    const qint64 whole = qMax<qint64>(runKilled(-1, work), 1000);
    std::printf("%s rounds (%d and %d contacts, one run %.1f ms)\n", restore ? "restore" : "backup", logbookCount,
                backupCount, double(whole) / 1000.0);
    std::printf("round  killed after ms  contacts  integrity  is\n");
    int bad = 0;
    int olds = 0;
    int news = 0;
    QRandomGenerator rng(restore ? 815 : 4242);
    for (int round = 1; round <= rounds; ++round) {
        if (!reset())
            return rounds;
        const qint64 delay = qint64(rng.bounded(quint32(whole * 13 / 10)));
        std::fflush(stdout);
        runKilled(delay, work);
        // What the next start does before it opens the logbook.
        if (restore)
            (void)RecoverInterruptedRestore(dataDir);
        const Check c = check(target);
        const int oldCount = restore ? logbookCount : backupCount;
        const int newCount = restore ? backupCount : logbookCount;
        const char* is = c.contacts == oldCount ? "old" : c.contacts == newCount ? "new" : "neither";
        const bool ok = sound(c) && (c.contacts == oldCount || c.contacts == newCount);
        olds += c.contacts == oldCount ? 1 : 0;
        news += c.contacts == newCount ? 1 : 0;
        if (!ok)
            ++bad;
        std::printf("%5d  %15.1f  %8d  %9s  %s\n", round, double(delay) / 1000.0, c.contacts, qPrintable(c.integrity),
                    is);
    }
    // The next kind of round starts from the same two files.
    if (!reset())
        return rounds;
    std::printf("%d of %d %s rounds lost the %s (%d left the old one, %d the new one)\n", bad, rounds,
                restore ? "restore" : "backup", restore ? "logbook" : "backup", olds, news);
    return bad;
}
int snapshotRounds(const Locations& locations, const QString& folder, int rounds)
{
    const SnapshotSource source{locations.DatabaseFileName, locations.IniFileName, locations.DataDir,
                                locations.QSLCardsDir};
    const SnapshotRetention keep{3, 0, 0};
    QDateTime when(QDate(2026, 1, 1), QTime(12, 0));
    QRandomGenerator rng(77);
    // Each round brings a new card picture, so that every snapshot has
    // pictures to copy as well as the logbook.
    auto newPicture = [&](int round) {
        const QString name = locations.QSLCardsDir + QStringLiteral("runde-%1.jpg").arg(round);
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        QByteArray bytes(qsizetype(300) * 1024, char(round));
        f.write(bytes);
        f.close();
        Logbook db;
        if (!db.open(locations.DatabaseFileName, Logbook::OpenMode::Existing))
            return false;
        return bool(GuardDb(QString(), [&] {
            Execute(db, QStringLiteral("UPDATE Cards SET Front = ? WHERE rowid = ?"), {name, 1 + round % 500});
        }));
    };
    auto work = [&] {
        const SnapshotOutcome o = MakeSnapshot(source, folder, QStringLiteral("Test"), keep, when);
        _exit(o.result ? 0 : 1);
    };
    auto allSound = [&](int* count) {
        const QList<SnapshotInfo> list = ListSnapshots(folder);
        *count = int(list.size());
        for (const SnapshotInfo& s : list)
            if (!VerifySnapshot(folder, s.fileName))
                return false;
        return true;
    };
    for (int i = 0; i < 40; ++i)
        if (!newPicture(-1 - i))
            return rounds;
    if (!MakeSnapshot(source, folder, QStringLiteral("Test"), keep, when).result)
        return rounds;
    when = when.addDays(1);
    if (!newPicture(0))
        return rounds;
    const qint64 whole = qMax<qint64>(runKilled(-1, work), 1000);
    std::printf("snapshot rounds (one run %.1f ms)\n", double(whole) / 1000.0);
    std::printf("round  killed after ms  snapshots  all sound  next one\n");
    int bad = 0;
    for (int round = 1; round <= rounds; ++round) {
        when = when.addDays(1);
        if (!newPicture(round))
            return rounds;
        int before = 0;
        allSound(&before);
        const qint64 delay = qint64(rng.bounded(quint32(whole * 13 / 10)));
        std::fflush(stdout);
        runKilled(delay, work);
        int after = 0;
        const bool sound = allSound(&after);
        // The next snapshot clears what the killed one left and succeeds.
        when = when.addSecs(60);
        const SnapshotOutcome next = MakeSnapshot(source, folder, QStringLiteral("Test"), keep, when);
        const bool ok = sound && after >= qMin(before, keep.keepLast) && next.result;
        if (!ok)
            ++bad;
        std::printf("%5d  %15.1f  %9d  %9s  %s\n", round, double(delay) / 1000.0, after, sound ? "yes" : "NO",
                    next.result ? "ok" : qPrintable(next.result.message()));
    }
    std::printf("%d of %d snapshot rounds left a damaged snapshot, lost a kept one or blocked the next\n", bad, rounds);
    return bad;
}

// A child restores a snapshot of more contacts (with card pictures that
// are gone from QSLCards/) over the logbook and is killed somewhere within
// the time a restore takes. After what the next start does, the logbook is
// sound and either the old one or the snapshot's, whole, and nothing that
// the cut-off restore made is left: no work folder, no half picture.
int snapshotRestoreRounds(const Locations& locations, const QString& folder, int rounds)
{
    const SnapshotSource source{locations.DatabaseFileName, locations.IniFileName, locations.DataDir,
                                locations.QSLCardsDir};
    const QString file = locations.DatabaseFileName;
    const QDateTime when(QDate(2026, 3, 1), QTime(12, 0));
    QStringList pictures;
    {
        Logbook db;
        if (!db.open(file, Logbook::OpenMode::Existing))
            return rounds;
        for (int i = 0; i < 30; ++i) {
            const QString name = locations.QSLCardsDir + QStringLiteral("karte-%1.jpg").arg(i);
            if (!putBytes(name, QByteArray(qsizetype(200) * 1024, char('a' + i % 26))))
                return rounds;
            pictures << name;
            if (!GuardDb(QString(), [&] {
                    Execute(db, QStringLiteral("UPDATE Cards SET Front = ? WHERE rowid = ?"), {name, 1 + i});
                }))
                return rounds;
        }
    }
    const SnapshotOutcome made = MakeSnapshot(source, folder, QStringLiteral("Test"), {}, when);
    if (!made.result)
        return rounds;
    const int snapshotCount = check(file).contacts;
    {
        Logbook db;
        if (!db.open(file, Logbook::OpenMode::Existing) || !GuardDb(QString(), [&] {
                for (const char* table : {"Transmitter", "Receiver", "Cards"})
                    Execute(db, QStringLiteral("DELETE FROM %1 WHERE QSO_ID IN (SELECT QSO_ID FROM QSO WHERE "
                                               "rowid % 2 = 0)")
                                    .arg(QLatin1String(table)));
                Execute(db, QStringLiteral("DELETE FROM QSO WHERE rowid % 2 = 0"));
            }))
            return rounds;
    }
    const QByteArray current = bytesOf(file);
    const int currentCount = check(file).contacts;
    auto reset = [&] {
        for (const QString& p : pictures)
            QFile::remove(p);
        // Only the snapshot restored from stays in the folder.
        for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("Kalvo-Sicherung-*")}, QDir::Files))
            if (f.absoluteFilePath() != made.fileName)
                QFile::remove(f.absoluteFilePath());
        return putBytes(file, current);
    };
    auto work = [&] {
        Logbook logbook;
        if (!logbook.open(file, Logbook::OpenMode::Existing))
            _exit(2);
        const SnapshotRestoreOutcome r = RestoreSnapshot(logbook, source, folder, made.fileName, {}, when.addDays(1));
        _exit(r.result ? 0 : 1);
    };
    auto leftovers = [&] {
        qsizetype n = QDir(locations.DataDir)
                          .entryList({QStringLiteral(".sicherung-*"), RestoreTempFileName() + QStringLiteral("*")},
                                     QDir::AllEntries | QDir::Hidden | QDir::System)
                          .size();
        // A picture is there whole or not at all.
        for (const QFileInfo& f : QDir(locations.QSLCardsDir).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.size() != qint64(200) * 1024)
                ++n;
        return int(n);
    };
    if (!reset())
        return rounds;
    const qint64 whole = qMax<qint64>(runKilled(-1, work), 1000);
    std::printf("snapshot restore rounds (%d and %d contacts, one run %.1f ms)\n", currentCount, snapshotCount,
                double(whole) / 1000.0);
    std::printf("round  killed after ms  contacts  integrity  is   leftovers\n");
    int bad = 0;
    int lost = 0;
    int left = 0;
    QRandomGenerator rng(31);
    for (int round = 1; round <= rounds; ++round) {
        if (!reset())
            return rounds;
        const qint64 delay = qint64(rng.bounded(quint32(whole * 13 / 10)));
        std::fflush(stdout);
        runKilled(delay, work);
        // What the next start does before it opens the logbook.
        (void)RecoverInterruptedRestore(locations.DataDir);
        RemoveSnapshotLeftovers(locations.DataDir);
        const Check c = check(file);
        const bool intact = sound(c) && (c.contacts == currentCount || c.contacts == snapshotCount);
        const int n = leftovers();
        lost += intact ? 0 : 1;
        left += n;
        if (!intact || n > 0)
            ++bad;
        std::printf("%5d  %15.1f  %8d  %9s  %-4s %9d\n", round, double(delay) / 1000.0, c.contacts,
                    qPrintable(c.integrity), c.contacts == currentCount ? "old" : "new", n);
    }
    if (!reset())
        return rounds;
    std::printf("%d of %d snapshot restore rounds went wrong: %d logbooks lost, %d leftovers\n", bad, rounds, lost,
                left);
    return bad;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    const int start = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5000;
    const QString mode = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("all");
    QTemporaryDir dir;
    const Locations locations = dataLocations(dir.path(), dir.path(), dir.path());
    for (DataFolder f : kDataFolders)
        createDataFolder(locations, f);
    const QString file = locations.DatabaseFileName;
    QSet<QString> committed;
    {
        Logbook db;
        if (!db.open(file, Logbook::OpenMode::CreateNew) || !db.upgrade())
            return 2;
        // Only the filling may skip waiting for the disk; the killed writer does not.
        (void)GuardDb(QString(), [&] { Execute(db, QStringLiteral("PRAGMA synchronous=OFF")); });
        QRandomGenerator rng(1);
        for (int n = 0; n < start; ++n) {
            ContactIds ids;
            if (!SaveContact(db, ids, someContact(rng, n)))
                return 2;
            committed.insert(ids.qso);
        }
    }
    int bad = 0;
    if (mode == QLatin1String("snapshot") || mode == QLatin1String("all"))
        bad += snapshotRounds(locations, dir.path() + QStringLiteral("/Sicherungen/"), rounds);
    if (mode == QLatin1String("snapshot"))
        return bad == 0 ? 0 : 1;
    if (mode == QLatin1String("snapshot-restore") || mode == QLatin1String("all"))
        bad += snapshotRestoreRounds(locations, dir.path() + QStringLiteral("/Wiederherstellung/"), rounds);
    if (mode == QLatin1String("snapshot-restore"))
        return bad == 0 ? 0 : 1;
    if (mode == QLatin1String("write") || mode == QLatin1String("all"))
        bad += writeRounds(file, rounds, committed);
    if (mode == QLatin1String("write"))
        return bad == 0 ? 0 : 1;

    // A backup of half the contacts beside the logbook.
    const QString backupDir = dir.path() + QStringLiteral("/Sicherung/");
    if (!BackupDatabase(locations.DataDir, backupDir))
        return 2;
    {
        Logbook db;
        if (!db.open(backupDir + QStringLiteral("Kalvo.db"), Logbook::OpenMode::Existing))
            return 2;
        const Result halved = GuardDb(QString(), [&] {
            for (const char* table : {"Transmitter", "Receiver", "Cards"})
                Execute(db,
                        QStringLiteral("DELETE FROM %1 WHERE QSO_ID IN (SELECT QSO_ID FROM QSO WHERE rowid % 2 = 0)")
                            .arg(QLatin1String(table)));
            Execute(db, QStringLiteral("DELETE FROM QSO WHERE rowid % 2 = 0"));
        });
        if (!halved)
            return 2;
    }
    if (mode == QLatin1String("restore") || mode == QLatin1String("all"))
        bad += replaceRounds(true, file, backupDir, rounds);
    if (mode == QLatin1String("backup") || mode == QLatin1String("all"))
        bad += replaceRounds(false, file, backupDir, rounds);
    return bad == 0 ? 0 : 1;
}
