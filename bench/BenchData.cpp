/*
 * Builds logbooks of a chosen size directly through the SQLite C API and supplies the measuring
 * tools the benches share. A bench first fills a file, may then strip its added indexes, and
 * afterwards times its own code or the bare statement on it. Every function that takes a file name
 * opens and closes its own connection, so nothing stays open between calls. Errors that go through
 * check() end in an exception. The remaining helpers condense timings, redirect the process's
 * environment and read its peak memory from the Linux /proc files.
 */
#include "BenchData.h"

#include "Database.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>

namespace {
// Accepts the three result codes that mean success: OK from most calls, ROW and DONE from a step.
// Anything else throws with the connection's latest error text, so it has to be called before
// another call on db replaces that text.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Owns one prepared statement and finalizes it at the end of its scope, which must come before the
// connection is closed. A copy would finalize the same statement a second time, so pass it by
// reference only.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db); }
    ~Stmt() { sqlite3_finalize(s); }
    void text(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because b is gone when this
        // method returns. A null QString is bound as empty text, not as SQL NULL.
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, int v) { sqlite3_bind_int(s, i, v); }
    void run(sqlite3* db)
    {
        check(sqlite3_step(s), db);
        // A reset readies the statement for the next row but keeps the bound values, so a
        // parameter that isn't bound again would repeat the previous row's value.
        sqlite3_reset(s);
    }
};

const char* const kNames[] = {"Alpha",   "Bravo",   "Charlie", "Delta",   "Echo",    "Foxtrot",  "Golf",   "Hotel",
                              "India",   "Juliett", "Kilo",    "Lima",    "Mike",    "November", "Oscar",  "Papa",
                              "Tabasco", "Adler",   "Falke",   "Habicht", "Kranich", "Zander",   "Barsch", "Hecht"};
const char* const kOperators[] = {"Jürgen", "Klaus", "Petra", "Sabine", "Michael", "Andreas", "Monika",
                                  "Stefan", "Ute",   "Frank", "Karin",  "Thomas",  "Birgit",  "Uwe"};
const char* const kPlaces[] = {"Köln", "Berlin", "München", "Hamburg", "Bremen",     "Kassel",  "Ulm",    "Graz",
                               "Wien", "Bern",   "Linz",    "Gießen",  "Düsseldorf", "Dresden", "Leipzig"};
const char* const kLands[] = {"Deutschland", "Österreich",  "Schweiz", "Italien",  "Frankreich",
                              "Polen",       "Niederlande", "Belgien", "Dänemark", "Spanien"};

// N is deduced from the array, so a list can grow without a change here; bounded(N) yields 0 to
// N-1 and stays inside it.
template <size_t N> QString pick(const char* const (&list)[N], QRandomGenerator& rng)
{
    return QString::fromUtf8(list[rng.bounded(int(N))]);
}
} // namespace

void FillLogbook(const QString& fileName, int count, const QDate& today)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(fileName.toUtf8().constData(), &db), db);
    for (const char* sql : kCreateStatements)
        check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    // One transaction spans all rows. Without it each of the four inserts per contact would commit
    // on its own, 400,000 commits for 100,000 contacts.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    {
        // The four statements live in an inner block so that they are finalized before
        // sqlite3_close, which refuses to close a connection that still has statements.
        Stmt qso(db, "INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung) "
                     "VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        Stmt tm(db, "INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST,"
                    "Funkgeraet,Mikrofon,Antenne,Power,Adresse) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Stmt rc(db, "INSERT INTO Receiver (Receiver_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST,"
                    "Funkgeraet,Mikrofon,Antenne,Power,Adresse) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Stmt cd(db, "INSERT INTO Cards (QSO_ID,Card_ID,Front,Back) VALUES (?,?,?,?)");
        // The fixed seed makes repeated runs with the same count and date work on the same data.
        // An added, removed or moved rng call shifts all values drawn after it, and earlier
        // timings then no longer compare exactly.
        QRandomGenerator rng(4711);
        for (int i = 1; i <= count; ++i) {
            // Pads to six digits, so contact 42 becomes QS000042, TM000042, RC000042 and CD000042.
            // The QS key is what ties the other three rows to their contact.
            const QString num = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString id = QStringLiteral("QS") + num;
            // Draws 0 to 1824 days back, so today itself can occur and no date lies in the future.
            const QDate date = today.addDays(-rng.bounded(5 * 365));
            const int channel = 1 + rng.bounded(80);
            qso.text(1, id);
            qso.text(2, date.toString(QStringLiteral("yyyy-MM-dd")));
            qso.text(3, QStringLiteral("%1:%2:00")
                            .arg(rng.bounded(24), 2, 10, QLatin1Char('0'))
                            .arg(rng.bounded(60), 2, 10, QLatin1Char('0')));
            qso.integer(4, 1 + rng.bounded(30));
            qso.integer(5, channel);
            // Drawn independently of the channel, from 27.000 to 27.999, so the two values of a
            // row need not belong together.
            qso.text(6, QStringLiteral("27.%1").arg(rng.bounded(1000), 3, 10, QLatin1Char('0')));
            qso.integer(7, rng.bounded(5));
            qso.integer(8, rng.bounded(4) == 0 ? 1 : 0);
            qso.integer(9, rng.bounded(3) == 0 ? 1 : 0);
            qso.integer(10, rng.bounded(62));
            qso.text(11, rng.bounded(3) == 0 ? QStringLiteral("Gutes Signal, QSL per Büro") : QString());
            qso.run(db);
            const QString station = pick(kNames, rng) + QLatin1Char(' ') + QString::number(rng.bounded(100));
            tm.text(1, QStringLiteral("TM") + num);
            tm.text(2, id);
            tm.text(3, station);
            tm.text(4, pick(kOperators, rng));
            tm.text(5, pick(kPlaces, rng));
            tm.text(6, pick(kLands, rng));
            tm.text(7, QStringLiteral("JO30AB"));
            // Gives 51 to 59, since the second digit is drawn from 1 to 9.
            tm.text(8, QStringLiteral("5%1").arg(1 + rng.bounded(9)));
            tm.text(9, QStringLiteral("President Lincoln"));
            tm.text(10, QStringLiteral("Astatic 575"));
            tm.text(11, QStringLiteral("Sirio 2016"));
            tm.text(12, QStringLiteral("4"));
            tm.text(13, QStringLiteral("Hauptstraße 1\n12345 Irgendwo"));
            tm.run(db);
            rc.text(1, QStringLiteral("RC") + num);
            rc.text(2, id);
            rc.text(3, QStringLiteral("Kalvo 1"));
            rc.text(4, QStringLiteral("Ich"));
            rc.text(5, QStringLiteral("Köln"));
            rc.text(6, QStringLiteral("Deutschland"));
            rc.text(7, QStringLiteral("JO30AA"));
            rc.text(8, QStringLiteral("5%1").arg(1 + rng.bounded(9)));
            rc.text(9, QStringLiteral("Stabo xm 3082"));
            rc.text(10, QStringLiteral("Stabo"));
            rc.text(11, QStringLiteral("Sirio 827"));
            rc.text(12, QStringLiteral("4"));
            rc.text(13, QString());
            rc.run(db);
            cd.text(1, id);
            cd.text(2, QStringLiteral("CD") + num);
            cd.text(3, QString());
            cd.text(4, QString());
            cd.run(db);
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The time covers preparing, binding, stepping and finalizing, but not opening and closing the
// file. SQLite reads the schema when it first needs it, so that cost falls into the prepare and is
// included.
double FloorMs(const QString& fileName, const QString& sql, const QStringList& values, int* rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(fileName.toUtf8().constData(), &db), db);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    check(sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr), db);
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray v = values[i].toUtf8();
        // SQLite counts parameters from 1, hence i + 1. Every value is bound as text, in the order
        // of the placeholders.
        sqlite3_bind_text(s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int n = 0;
    // Rows are only counted and no column is fetched, which keeps the result a lower bound for
    // code that also reads the values.
    while (sqlite3_step(s) == SQLITE_ROW)
        ++n;
    sqlite3_finalize(s);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    // A caller that doesn't need the row count may pass nullptr.
    if (rows)
        *rows = n;
    return ms;
}

void DropIndexes(const QString& fileName)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(fileName.toUtf8().constData(), &db), db);
    // The names are collected first and the SELECT is finalized with its block, because SQLite
    // refuses to drop an index while a statement is still reading on the same connection.
    QStringList names;
    {
        // Indexes with a creation text are the added ones (primary keys have none).
        Stmt list(db, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL");
        while (sqlite3_step(list.s) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.s, 0)));
    }
    for (const QString& name : names)
        check(sqlite3_exec(db, ("DROP INDEX \"" + name.toUtf8() + "\"").constData(), nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void UseBenchHome(const QString& home)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.toLocal8Bit());
    // Set in addition to HOME because a value inherited from the user's session would take
    // precedence over the .config folder below HOME.
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toLocal8Bit());
}

// Needs at least one run: for an empty list min_element returns end(), which must not be
// dereferenced.
double Best(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

// Takes the runs by value, so sorting leaves the caller's order alone. No runs give three zeros.
Spread SpreadOf(std::vector<double> runs)
{
    if (runs.empty())
        return {};
    std::sort(runs.begin(), runs.end());
    const size_t n = runs.size();
    // An even count averages the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5,
    // while 5, 1, 3 gives 3.
    const double median = n % 2 == 1 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
    return {runs.front(), median, runs.back()};
}

void ResetPeakMemory()
{
    // Writing 5 to clear_refs sets the peak back to the resident size now.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Where the file can't be opened, as on systems without /proc, the peak simply isn't reset.
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double PeakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel reports kB, so "VmHWM:   20480 kB" is cut to "20480" and returned as 20. A
        // result of 0 means that no figure was available.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}
