// Measures the DX division features on logbooks of 1,000, 10,000 and
// 100,000 contacts with 11 m DX calls: the worked-before line while a call
// is typed into the QSO editor (per keystroke, through the real edit), the
// division tracker's count and its whole window, and the contacts of the
// busiest division.
//
// Usage: kalvo_bench_divisions [max contacts]   (runs offscreen)
#include "BenchData.h"

#include "Clock.h"
#include "Database.h"
#include "DivisionTracker.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_Divisions.h"
#include "TDLG_QSO.h"

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Ten stations that are worked very often (a tenth of all contacts).
QString busyCall(int i)
{
    return QStringLiteral("13AT%1").arg(100 + i);
}

// Gives the counter stations of a filled logbook 11 m DX calls: mostly
// "<division>AT<n>" over 60 divisions, some from another division ("35/...")
// or portable ("/P"), some without division, a tenth the busy stations.
void UseDxCalls(const QString& fileName)
{
    sqlite3* db = nullptr;
    sqlite3_open(fileName.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ids = nullptr;
    sqlite3_prepare_v2(db, "SELECT Transmitter_ID FROM Transmitter", -1, &ids, nullptr);
    QStringList all;
    while (sqlite3_step(ids) == SQLITE_ROW)
        all << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(ids, 0)));
    sqlite3_finalize(ids);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Transmitter SET Station=? WHERE Transmitter_ID=?", -1, &update, nullptr);
    QRandomGenerator rng(2711);
    for (const QString& id : all) {
        QString call;
        const int kind = rng.bounded(100);
        const int division = 1 + rng.bounded(60) * 5; // 60 divisions from 1 to 296
        if (kind < 10)
            call = busyCall(rng.bounded(10));
        else if (kind < 15)
            call = QStringLiteral("Alpha %1").arg(rng.bounded(100));
        else
            call = QStringLiteral("%1AT%2").arg(division).arg(1 + rng.bounded(300));
        if (kind >= 15 && kind < 25)
            call = QStringLiteral("%1/").arg(1 + rng.bounded(352)) + call;
        else if (kind >= 25 && kind < 30)
            call += QStringLiteral("/P");
        const QByteArray c = call.toUtf8();
        const QByteArray i = id.toUtf8();
        sqlite3_bind_text(update, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, i.constData(), int(i.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Stats {
    double median = 0, p95 = 0, max = 0;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    Stats s;
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    s.max = v.back();
    return s;
}

// Types the call into the edit key by key (after clearing it) and records
// the time of every keystroke, the edit's own work included.
void typeCall(QLineEdit* edit, const QString& call, std::vector<double>& times)
{
    edit->clear();
    for (const QChar c : call) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    UseBenchHome(home.path());
    KalvoApplication app(argc, argv);
    const int maxCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    ScriptedMessages messages;
    const QString dataDir = home.path() + QStringLiteral("/Documents/Kalvo/");
    const Locations locations =
        dataLocations(home.path() + QStringLiteral("/app/"), home.path() + QStringLiteral("/config/"),
                      home.path() + QStringLiteral("/Documents/"));
    Settings settings;

    const QStringList typed = {
        busyCall(3),                    // a station worked about a thousand times
        QStringLiteral("35/13at104/p"), // the same, other division, lower case, suffix
        QStringLiteral("161AT77"),      // an ordinary DX call
        QStringLiteral("46AT12"),       // ordinary, worked from another division only
        QStringLiteral("999ZZ999"),     // a new call
        QStringLiteral("Alpha 42"),     // no division
    };
    for (int count : {1000, 10000, 100000}) {
        if (count > maxCount)
            break;
        QDir(dataDir).removeRecursively();
        QDir().mkpath(dataDir);
        const QString file = dataDir + QStringLiteral("Kalvo.db");
        FillLogbook(file, count, Now().date());
        UseDxCalls(file);
        DropIndexes(file);
        Logbook logbook;
        (void)logbook.open(file, Logbook::OpenMode::Existing);
        QElapsedTimer upgrade;
        upgrade.start();
        const Result upgraded = logbook.upgrade();
        const double upgradeMs = double(upgrade.nsecsElapsed()) / 1e6;
        if (!upgraded) {
            std::printf("%s\n", qPrintable(upgraded.message()));
            return 1;
        }
        std::printf("%d contacts (start-up adds the indexes in %.1f ms)\n", count, upgradeMs);

        // Keystrokes in the editor's station field.
        {
            TDLG_QSO editor(logbook, settings, locations, QString());
            editor.show();
            auto* edit = editor.findChild<QLineEdit*>(QStringLiteral("Edit_Transmitter_Station"));
            std::vector<double> all;
            for (const QString& call : typed) {
                std::vector<double> times;
                for (int run = 0; run < 5; ++run)
                    typeCall(edit, call, times);
                const Stats s = stats(times);
                std::printf("  keystroke, typing %-16s median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n",
                            qPrintable(QLatin1Char('"') + call + QLatin1Char('"')), s.median, s.p95, s.max);
                all.insert(all.end(), times.begin(), times.end());
            }
            const Stats s = stats(all);
            std::printf("  keystroke, all %zu keys           median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", all.size(),
                        s.median, s.p95, s.max);
        }

        // The division tracker.
        {
            std::vector<double> countMs, windowMs, contactsMs;
            QList<DivisionCount> counts;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer t;
                t.start();
                CountDivisions(logbook, counts);
                countMs.push_back(double(t.nsecsElapsed()) / 1e6);
                t.restart();
                {
                    TDLG_Divisions window(logbook, settings);
                    window.show();
                    QCoreApplication::processEvents();
                    windowMs.push_back(double(t.nsecsElapsed()) / 1e6);
                }
                const auto busiest = std::max_element(counts.begin(), counts.end(),
                                                      [](auto& a, auto& b) { return a.worked < b.worked; });
                QList<LoggedContact> contacts;
                t.restart();
                LoadDivisionContacts(logbook, *busiest, contacts);
                contactsMs.push_back(double(t.nsecsElapsed()) / 1e6);
                if (run == 0)
                    std::printf("  busiest division %d: %d contacts, %d read back\n", busiest->number, busiest->worked,
                                int(contacts.size()));
            }
            std::printf("  tracker count (CountDivisions)     best %7.1f ms  worst %7.1f ms\n", Best(countMs),
                        *std::max_element(countMs.begin(), countMs.end()));
            std::printf("  tracker window, created and shown  best %7.1f ms  worst %7.1f ms\n", Best(windowMs),
                        *std::max_element(windowMs.begin(), windowMs.end()));
            std::printf("  busiest division's contacts        best %7.1f ms  worst %7.1f ms\n", Best(contactsMs),
                        *std::max_element(contactsMs.begin(), contactsMs.end()));
        }
        std::fflush(stdout);
        logbook.close();
    }
    return 0;
}
