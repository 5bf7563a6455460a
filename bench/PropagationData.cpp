// A logbook that looks like years of operating on 11 m: the statistics'
// screenshots and benchmark read it.
#include "BenchData.h"

#include "Database.h"
#include "Divisions.h"
#include "Maidenhead.h"

#include <QRandomGenerator>
#include <cmath>
#include <sqlite3.h>
#include <stdexcept>

namespace {
constexpr double kPi = 3.14159265358979323846;
const GeoPoint kHome{51.45, 7.01}; // Essen, JO31na

// Where DX comes from: the German country name, the division's English
// name in the list, and a centre of the stations there.
struct Destination {
    const char* land;
    const char* division;
    GeoPoint centre;
};
// A destination's index here is its key in esTargets, f2Targets and divisions, so those lists must
// be built from this table in its order. The second name must match the division list exactly.
const Destination kDestinations[] = {
    {"Spanien", "Spain", {40.4, -3.7}},      {"Portugal", "Portugal", {39.4, -8.2}},
    {"Italien", "Italy", {42.5, 12.5}},      {"Sardinien", "Sardinia", {40.1, 9.0}},
    {"Sizilien", "Sicily", {37.5, 14.1}},    {"Frankreich", "France", {46.6, 2.4}},
    {"England", "England", {52.5, -1.5}},    {"Schottland", "Scotland", {56.5, -4.2}},
    {"Irland", "Ireland", {53.2, -8.0}},     {"Polen", "Poland", {52.1, 19.4}},
    {"Ungarn", "Hungary", {47.2, 19.5}},     {"Rumänien", "Romania", {45.9, 24.9}},
    {"Bulgarien", "Bulgaria", {42.7, 25.5}}, {"Griechenland", "Greece", {39.1, 22.0}},
    {"Kroatien", "Croatia", {45.1, 15.2}},   {"Serbien", "Serbia", {44.0, 20.9}},
    {"Ukraine", "Ukraine", {49.0, 31.4}},    {"Russland", "European Russia", {55.7, 37.6}},
    {"Finnland", "Finland", {62.0, 25.7}},   {"Schweden", "Sweden", {60.1, 15.6}},
    {"Norwegen", "Norway", {60.5, 8.5}},     {"Litauen", "Lithuania", {55.2, 23.9}},
    {"Türkei", "Turkey", {39.0, 32.0}},      {"Zypern", "Cyprus", {35.1, 33.4}},
    {"Malta", "Malta", {35.9, 14.4}},        {"Kanarische Inseln", "Canary Islands", {28.3, -15.6}},
    {"Marokko", "Morocco", {33.0, -6.8}},    {"Tunesien", "Tunisia", {34.0, 9.5}},
    {"Island", "Iceland", {64.9, -18.6}},    {"Azoren", "Azores", {38.7, -27.2}},
    {"Madeira", "Madeira", {32.7, -16.9}},   {"Balearen", "Balearic Islands", {39.6, 2.9}},
};
const char* const kLocalNames[] = {"Adler", "Falke", "Habicht", "Kranich", "Zander", "Barsch", "Hecht", "Tabasco"};

// Takes the first division with exactly this name that is not marked deleted. 0 means not found,
// and the caller uses it to choose a fallback.
int divisionNumber(const char* name)
{
    for (const Division& d : DivisionList())
        if (!d.deleted && d.name == QLatin1String(name))
            return d.number;
    return 0;
}

// Accepts the three codes that mean success: SQLITE_OK from open, prepare and exec, SQLITE_DONE
// from a finished INSERT, and SQLITE_ROW. Everything else becomes an exception with the
// connection's last message.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Owns one prepared statement for the length of a scope. Parameters are bound by their position
// from 1, then run() inserts the row, and the same statement serves the next contact.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db); }
    ~Stmt() { sqlite3_finalize(s); }
    void text(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which it must do because b is gone when
        // this method returns. An empty QString is stored as empty text, not as NULL.
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, int v) { sqlite3_bind_int(s, i, v); }
    void run(sqlite3* db)
    {
        check(sqlite3_step(s), db);
        // The reset allows the next binding but keeps the old values, so a caller must bind every
        // parameter again for each row or the previous contact's value is written once more.
        sqlite3_reset(s);
    }
};

// The band's state on a day: sporadic E (summer), F2 (sunspot cycle,
// strongest in autumn, winter and spring).
struct Band {
    double es;
    double f2;
};
// Depends on the date alone. es reaches at most 1.6 and f2 at most 0.9; the sampling loop in
// FillPropagationLogbook relies on these limits.
Band bandOn(const QDate& day)
{
    const double doy = day.dayOfYear();
    // Sporadic E peaks late June, almost nothing outside May to August.
    const double es = std::exp(-std::pow((doy - 178) / 28.0, 2)) * 1.6;
    // The sunspot cycle: maximum in mid-2025, eleven years long.
    const double years = day.year() + doy / 365.25;
    // Stays between 0 and 1: it is 1 where years equals 2025.0 and 0 half a cycle away, at 2019.5
    // and 2030.5. It is squared below, so a middling 0.5 counts only 0.25.
    const double sun = 0.5 * (1 + std::cos(2 * kPi * (years - 2025.0) / 11.0));
    const double season = 0.6 + 0.4 * std::cos(2 * kPi * (doy - 15) / 365.25 * 2); // equinoxes and winter
    return {es, sun * sun * season * 0.9};
}

// Shifts a point by up to the given degrees in latitude and one and a half times that in
// longitude, where a degree is shorter on the ground. With 1.2 that is ±1.2 and ±1.8 degrees.
GeoPoint jitter(const GeoPoint& p, QRandomGenerator& rng, double degrees)
{
    return {p.lat + (rng.generateDouble() - 0.5) * 2 * degrees, p.lon + (rng.generateDouble() - 0.5) * 3 * degrees};
}
} // namespace

// Writes count contacts on days from first to last, both included; last must not lie before first.
// Every random choice comes from the one seeded generator, so an added or removed draw changes all
// contacts after it. Database errors caught by check() leave as exceptions.
void FillPropagationLogbook(const QString& fileName, int count, const QDate& first, const QDate& last, quint32 seed)
{
    QRandomGenerator rng(seed);
    // The destinations by the hop that reaches them.
    QList<int> esTargets;
    QList<int> f2Targets;
    QList<int> divisions;
    for (int i = 0; i < int(std::size(kDestinations)); ++i) {
        const double km = DistanceKm(kHome, kDestinations[i].centre);
        // An island without a division of its own counts for its country (Sicily: Italy).
        const int number = divisionNumber(kDestinations[i].division);
        // The fallback catches every name that divisionNumber does not find, so a misspelt
        // division in the table also ends up as Italy without a message.
        divisions << (number ? number : divisionNumber("Italy"));
        // The two ranges overlap on purpose of distance: European Russia, about 2,050 km away, is
        // in both lists. England, about 590 km away, is in neither and is never drawn as DX.
        if (km >= 700 && km <= 2400)
            esTargets << i;
        if (km >= 1800)
            f2Targets << i;
    }
    // Counts both ends, so first equal to last gives 1. bounded(days) then yields 0 to days - 1,
    // which makes the last day reachable.
    const int days = int(first.daysTo(last)) + 1;

    sqlite3* db = nullptr;
    check(sqlite3_open(fileName.toUtf8().constData(), &db), db);
    for (const char* sql : kCreateStatements)
        check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    // One transaction around all rows. Without it each of the four INSERTs per contact would be
    // committed on its own, which is far slower.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    {
        // The statements live in this inner block so that they are finalized before sqlite3_close,
        // which refuses to close a connection that still has open statements.
        Stmt home(db,
                  "INSERT INTO Home (Home_ID,Station,Operator,QTH,Land,Position,NN,Breite,Laenge) "
                  "VALUES ('HM000001','13AT1000','Jürgen','Essen','Deutschland','JO31na','116','51,45 N','7,01 O')");
        home.run(db);
        // Eleven columns but ten parameters: Flagge is the literal 0, so parameter 10 is
        // Bemerkung.
        Stmt qso(db, "INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung) "
                     "VALUES (?,?,?,?,?,?,?,?,?,0,?)");
        Stmt tm(db, "INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST) "
                    "VALUES (?,?,?,?,?,?,?,?)");
        Stmt rc(db, "INSERT INTO Receiver (Receiver_ID,QSO_ID,Station,Land,Position,RST) "
                    "VALUES (?,?,'13AT1000','Deutschland','JO31na',?)");
        Stmt cd(db, "INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES (?,?,?,'')");
        for (int i = 1; i <= count; ++i) {
            // A day the band carried this contact: DX days follow the band.
            QDate day;
            Band band{};
            const double local = 0.35;
            // Rejection sampling: a random day is kept with the probability weight / 3.3. A quiet
            // weekday weighs 0.35 and is kept in about 11 % of the draws. The highest possible
            // weight, 0.56 + 1.6 + 0.9 = 3.06, must stay below 3.3, or the strongest days would be
            // cut off.
            for (;;) {
                day = first.addDays(rng.bounded(days));
                band = bandOn(day);
                const bool weekend = day.dayOfWeek() >= 6;
                const double weight = local * (weekend ? 1.6 : 1.0) + band.es + band.f2;
                if (rng.generateDouble() * 3.3 < weight)
                    break;
            }
            // Lays the three shares end to end and sees where a random point falls. With es 1.6
            // and f2 0.05 the total is 2.0: below 0.35 is local, up to 1.95 sporadic E, the rest
            // F2. An empty target list turns the contact into a local one.
            const double pick = rng.generateDouble() * (local + band.es + band.f2);
            const bool es = pick >= local && pick < local + band.es && !esTargets.isEmpty();
            const bool f2 = pick >= local + band.es && !f2Targets.isEmpty();
            const bool dx = es || f2;
            int hour = 0;
            if (es) // late morning and early evening
                hour = rng.bounded(2) ? 9 + rng.bounded(5) : 16 + rng.bounded(5);
            else if (f2) // around local noon
                hour = 10 + rng.bounded(6);
            else // evenings after work
                hour = rng.bounded(10) < 8 ? 18 + rng.bounded(5) : 7 + rng.bounded(11);
            // Ties the contact's rows together: the QS, TM, RC and CD keys and the card's file
            // name all use it. Six digits is a minimum width; contact 1,000,000 gets seven.
            const QString num = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString id = QStringLiteral("QS") + num;
            QString station, land, locator, qth;
            int mode = 1;
            int channel = 0;
            if (dx) {
                const QList<int>& targets = es ? esTargets : f2Targets;
                const int t = targets.at(rng.bounded(int(targets.size())));
                const Destination& dest = kDestinations[t];
                station = QStringLiteral("%1AT%2").arg(divisions.at(t)).arg(1 + rng.bounded(400));
                land = QString::fromUtf8(dest.land);
                // One draw splits the locators: 8 % missing, 2 % cut short, 20 % with four
                // characters and 70 % with six.
                const int kind = rng.bounded(100);
                if (kind < 8)
                    locator = QString(); // not given
                else if (kind < 10)
                    locator = QStringLiteral("JO3"); // misheard
                else
                    locator = PointToLocator(jitter(dest.centre, rng, 1.2), kind < 30 ? 4 : 6);
                mode = rng.bounded(10) < 7 ? 2 : (rng.bounded(2) ? 3 : 0); // USB, LSB or AM
                // Six in ten contacts are on channel 26 or 38, the others anywhere from 1 to 80.
                channel = rng.bounded(10) < 6 ? 26 + rng.bounded(2) * 12 : 1 + rng.bounded(80);
            } else {
                station = QString::fromUtf8(kLocalNames[rng.bounded(int(std::size(kLocalNames)))]) + QLatin1Char(' ') +
                          QString::number(1 + rng.bounded(60));
                // A third of the local stations carry a call sign from 13AT100 to 13AT999 instead
                // of the nickname already drawn.
                if (rng.bounded(3) == 0)
                    station = QStringLiteral("13AT%1").arg(100 + rng.bounded(900));
                land = QStringLiteral("Deutschland");
                locator = rng.bounded(3) == 0 ? QString() : PointToLocator(jitter(kHome, rng, 0.4), 6);
                mode = rng.bounded(10) < 7 ? 1 : 0; // FM, AM
                // Half of the local contacts are on channel 9, 19 or 29, the rest on 1 to 40.
                channel = rng.bounded(10) < 5 ? 9 + rng.bounded(3) * 10 : 1 + rng.bounded(40);
            }
            const bool confirmed = rng.bounded(100) < (dx ? 45 : 8);
            qso.text(1, id);
            qso.text(2, day.toString(QStringLiteral("yyyy-MM-dd")));
            qso.text(3, QStringLiteral("%1:%2:00")
                            .arg(hour, 2, 10, QLatin1Char('0'))
                            .arg(rng.bounded(60), 2, 10, QLatin1Char('0')));
            qso.integer(4, 1 + rng.bounded(15));
            qso.integer(5, channel);
            qso.text(6, QStringLiteral("27.%1").arg(rng.bounded(1000), 3, 10, QLatin1Char('0')));
            qso.integer(7, mode);
            qso.integer(8, dx ? 1 : 0);
            // Only about half of the confirmed contacts get the QSL mark, while all of them get a
            // card path below.
            qso.integer(9, confirmed && rng.bounded(2) ? 1 : 0);
            qso.text(10, dx && rng.bounded(4) == 0 ? QStringLiteral("Short Skip") : QString());
            qso.run(db);
            tm.text(1, QStringLiteral("TM") + num);
            tm.text(2, id);
            tm.text(3, station);
            tm.text(4, QString());
            tm.text(5, qth);
            tm.text(6, land);
            tm.text(7, locator);
            tm.text(8, QStringLiteral("5%1").arg(5 + rng.bounded(5)));
            tm.run(db);
            rc.text(1, QStringLiteral("RC") + num);
            rc.text(2, id);
            rc.text(3, QStringLiteral("5%1").arg(5 + rng.bounded(5)));
            rc.run(db);
            cd.text(1, QStringLiteral("CD") + num);
            cd.text(2, id);
            // Only the path is stored; no picture is written here.
            cd.text(3, confirmed ? QStringLiteral("/karten/%1.jpg").arg(num) : QString());
            cd.run(db);
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}
