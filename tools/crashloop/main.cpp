// Kills a writing Kalvo process at random moments and checks that every
// contact in the logbook is whole or gone: for every QSO row exactly one
// Transmitter, Receiver and Cards row, no child row without its contact,
// and PRAGMA integrity_check "ok".
//
// Usage: crashloop [rounds=100] [contacts=5000]
// A child process saves new contacts, edits and deletes existing ones
// through the same core functions as the editor and the main window, until
// the parent kills it with SIGKILL after 0 to 60 ms.
#include "Database.h"
#include "Locations.h"
#include "QSORecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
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

// The child: writes until it is killed.
[[noreturn]] void writeForever(const QString& file, quint32 seed)
{
    if (!OpenMainConnection(file, false))
        _exit(2);
    QSqlDatabase db = MainConnection();
    QRandomGenerator rng(seed);
    for (int n = 0;; ++n) {
        const int what = rng.bounded(3);
        if (what == 0) {
            ContactIds ids;
            (void)SaveContact(db, ids, someContact(rng, n));
        } else {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT QSO_ID FROM QSO ORDER BY random() LIMIT 1"));
            if (!q.next())
                continue;
            const QString id = q.value(0).toString();
            q.finish();
            if (what == 1) {
                (void)DeleteQSO(db, id);
            } else {
                ContactIds ids;
                ids.qso = id;
                QSqlQuery t(db);
                t.prepare(QStringLiteral("SELECT Transmitter_ID FROM Transmitter WHERE QSO_ID=?"));
                t.addBindValue(id);
                t.exec();
                if (t.next())
                    ids.transmitter = t.value(0).toString();
                t.prepare(QStringLiteral("SELECT Receiver_ID FROM Receiver WHERE QSO_ID=?"));
                t.addBindValue(id);
                t.exec();
                if (t.next())
                    ids.receiver = t.value(0).toString();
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
};

Check check(const QString& file)
{
    Check c;
    const QString name = QStringLiteral("check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            c.integrity = QStringLiteral("cannot open");
            return c;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA integrity_check"));
        c.integrity = q.next() ? q.value(0).toString() : QStringLiteral("no answer");
        q.exec(QStringLiteral("SELECT COUNT(*) FROM QSO"));
        c.contacts = q.next() ? q.value(0).toInt() : -1;
        q.exec(QStringLiteral(
            "SELECT COUNT(*) FROM QSO q WHERE (SELECT COUNT(*) FROM Transmitter t WHERE t.QSO_ID=q.QSO_ID) <> 1 "
            "OR (SELECT COUNT(*) FROM Receiver r WHERE r.QSO_ID=q.QSO_ID) <> 1 "
            "OR (SELECT COUNT(*) FROM Cards k WHERE k.QSO_ID=q.QSO_ID) <> 1"));
        c.halfContacts = q.next() ? q.value(0).toInt() : -1;
        q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Transmitter WHERE QSO_ID NOT IN (SELECT QSO_ID FROM QSO))"
                              "+(SELECT COUNT(*) FROM Receiver WHERE QSO_ID NOT IN (SELECT QSO_ID FROM QSO))"
                              "+(SELECT COUNT(*) FROM Cards WHERE QSO_ID NOT IN (SELECT QSO_ID FROM QSO))"));
        c.orphans = q.next() ? q.value(0).toInt() : -1;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return c;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    const int start = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5000;
    QTemporaryDir dir;
    SetDataLocations(dir.path(), dir.path(), dir.path());
    for (DataFolder f : kDataFolders)
        CreateDataFolder(f);
    const QString file = DatabaseFileName;
    {
        if (!OpenMainConnection(file, true) || !UpgradeLogbook(MainConnection()))
            return 2;
        QSqlDatabase db = MainConnection();
        // Only the filling may skip waiting for the disk; the killed writer does not.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
        QRandomGenerator rng(1);
        for (int n = 0; n < start; ++n) {
            ContactIds ids;
            if (!SaveContact(db, ids, someContact(rng, n)))
                return 2;
        }
        CloseMainConnection();
    }
    std::printf("round  killed after ms  contacts  half  orphans  integrity\n");
    int bad = 0;
    QRandomGenerator rng(4711);
    for (int round = 1; round <= rounds; ++round) {
        const int delay = rng.bounded(61);
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0)
            writeForever(file, rng.generate());
        usleep(useconds_t(delay) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const Check c = check(file);
        const bool ok = c.integrity == QLatin1String("ok") && c.halfContacts == 0 && c.orphans == 0;
        if (!ok)
            ++bad;
        std::printf("%5d  %15d  %8d  %4d  %7d  %s\n", round, delay, c.contacts, c.halfContacts, c.orphans,
                    qPrintable(c.integrity));
    }
    std::printf("%d of %d rounds left the logbook damaged or a contact half saved\n", bad, rounds);
    return bad == 0 ? 0 : 1;
}
