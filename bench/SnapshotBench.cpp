// The automatic snapshot of a large logbook with many card scans, against
// copying the same files with cp.
//
// Usage: kalvo_bench_snapshot [contacts=100000] [pictures=2000] [MB per picture=2]
//
// The logbook and the pictures are made once in /tmp/kalvo-bench-snapshot
// and kept for the next run. Printed: cp of logbook and pictures into a new
// folder; the first snapshot into an empty folder; the second one with
// nothing changed; a third after 20 new pictures; and the share of the
// second in the first.
#include "BenchData.h"
#include "Snapshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <sqlite3.h>

namespace {
// Writes exactly the given number of bytes, in blocks of 1 MiB. The seed fixes the content, so
// callers pass a different one for each picture. A file that cannot be opened ends the program.
void writePicture(const QString& path, qint64 bytes, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QRandomGenerator rng(seed);
    // Needs no initial value, as each round fills it before writing. Its size must stay divisible
    // by 4 because it is filled as 32-bit numbers.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < bytes; done += block.size()) {
        // Scans do not compress: random bytes stand in for JPEG data.
        rng.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        // Trims the last block: 2.5 MiB is written as 1, 1 and 0.5 MiB.
        f.write(block.constData(), qMin<qint64>(block.size(), bytes - done));
    }
}

// Clears all card links, then gives picture i to the card with rowid 1 + 7 * i, so it can be
// called again with another list. Picture 1999 goes to rowid 13994; where no such card exists, the
// UPDATE changes nothing.
void linkPictures(const QString& db, const QStringList& pictures)
{
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(db).constData(), &h);
    sqlite3_exec(h, "BEGIN; UPDATE Cards SET Front = '', Back = ''", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "UPDATE Cards SET Front = ? WHERE rowid = ?", -1, &st, nullptr);
    for (int i = 0; i < pictures.size(); ++i) {
        const QByteArray p = pictures[i].toUtf8();
        sqlite3_bind_text(st, 1, p.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, 1 + i * 7);
        sqlite3_step(st);
        // A statement that has been stepped must be reset before SQLite accepts new bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// Runs the step just once, since a repeat would find the state the first run left: a second
// snapshot into the same folder is a different measurement.
double timed(const std::function<void()>& f)
{
    return TimedRuns(1, f).front();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int contacts = args.value(1, QStringLiteral("100000")).toInt();
    const int pictures = args.value(2, QStringLiteral("2000")).toInt();
    const qint64 mb = args.value(3, QStringLiteral("2")).toLongLong();
    // The three sizes are part of the path, so each combination keeps its own data and a run never
    // reuses files of another size.
    const QString root = QStringLiteral("/tmp/kalvo-bench-snapshot/%1-%2-%3/").arg(contacts).arg(pictures).arg(mb);
    const QString data = root + QStringLiteral("Kalvo/");
    const QString cards = data + QStringLiteral("QSLCards/");
    const QString db = data + QStringLiteral("Kalvo.db");
    QDir().mkpath(cards);
    QStringList files;
    for (int i = 0; i < pictures; ++i)
        files << cards + QStringLiteral("karte-%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
    // The logbook's presence alone decides whether the data is reused; to have it made again,
    // delete the folder.
    if (!QFile::exists(db)) {
        std::printf("making %d contacts and %d pictures of %lld MB in %s …\n", contacts, pictures, mb,
                    qPrintable(root));
        std::fflush(stdout);
        FillLogbook(db, contacts, QDate(2026, 12, 1));
        for (int i = 0; i < pictures; ++i)
            writePicture(files[i], mb * 1024 * 1024, quint32(i + 1));
        linkPictures(db, files);
    }
    const SnapshotSource source{db, QString(), data, cards};
    const QString folder = root + QStringLiteral("Sicherungen/");
    const QString copy = root + QStringLiteral("cp/");
    // Leftovers of an earlier run must go, because the first snapshot is meant to start from an
    // empty folder and cp from an empty target.
    QDir(folder).removeRecursively();
    QDir(copy).removeRecursively();
    QDir().mkpath(copy);

    // What the disk and the page cache allow: cp of the same files.
    const double cpMs = timed([&] {
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("cp -r '%1' '%2' && sync").arg(data, copy)});
    });
    SnapshotOutcome first, second, third;
    // Fixed times, one minute apart for the three snapshots, keep the result independent of the
    // clock and of how long a step takes.
    const QDateTime t0(QDate(2026, 12, 16), QTime(9, 0));
    const double firstMs = timed([&] { first = MakeSnapshot(source, folder, QStringLiteral("Bench"), {}, t0); });
    const double secondMs =
        timed([&] { second = MakeSnapshot(source, folder, QStringLiteral("Bench"), {}, t0.addSecs(60)); });
    // New pictures go at the end, so the old ones keep their cards and only 20 links are added;
    // with 2000 pictures the first new one gets rowid 14001.
    QStringList more = files;
    for (int i = 0; i < 20; ++i) {
        const QString name = cards + QStringLiteral("neu-%1.jpg").arg(i);
        writePicture(name, mb * 1024 * 1024, quint32(100000 + i));
        more << name;
    }
    linkPictures(db, more);
    const double thirdMs =
        timed([&] { third = MakeSnapshot(source, folder, QStringLiteral("Bench"), {}, t0.addSecs(120)); });
    // Puts the kept data back as it was, links first and then files, so that the next run again
    // starts without the 20 extra pictures.
    linkPictures(db, files);
    for (int i = 0; i < 20; ++i)
        QFile::remove(cards + QStringLiteral("neu-%1.jpg").arg(i));
    QDir(copy).removeRecursively();

    for (const SnapshotOutcome* o : {&first, &second, &third})
        if (!o->result)
            std::printf("FAILED: %s\n", qPrintable(o->result.message()));
    // Pictures are counted in units of 1024 * 1024 bytes, but the logbook and the archives in
    // units of 1,000,000.
    std::printf("%d contacts, %d pictures of %lld MB, logbook %.1f MB\n", contacts, pictures, mb,
                double(QFileInfo(db).size()) / 1e6);
    std::printf("| step | ms | pictures copied | archive MB |\n|---|---|---|---|\n");
    std::printf("| cp -r + sync | %.0f | %d | |\n", cpMs, pictures);
    std::printf("| first snapshot | %.0f | %d | %.1f |\n", firstMs, first.picturesCopied,
                double(QFileInfo(first.fileName).size()) / 1e6);
    std::printf("| second, unchanged | %.0f | %d | %.1f |\n", secondMs, second.picturesCopied,
                double(QFileInfo(second.fileName).size()) / 1e6);
    std::printf("| third, 20 new pictures | %.0f | %d | %.1f |\n", thirdMs, third.picturesCopied,
                double(QFileInfo(third.fileName).size()) / 1e6);
    // With 2000 ms for cp, 4000 ms for the first snapshot and 200 ms for the second, this prints
    // 5.0 % and 2.00.
    std::printf("second / first: %.1f %%; first / cp: %.2f\n", 100.0 * secondMs / firstMs, firstMs / cpMs);
    return 0;
}
