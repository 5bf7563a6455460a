/*
 * Fills a test logbook with a fixed set of contacts whose totals and distances are known.
 * FillStatsFixture walks kStatsFixture in one transaction, writes a QSO, a Transmitter and a Cards
 * row per contact, and adds the own station's locator last. Ordinary rows stand beside awkward
 * ones: a date written with dots, text that is no date, a padded lower-case locator and one
 * outside the grid.
 */
#pragma once
#include "testsupport.h"

#include <QString>

// A small logbook for the statistics, counted by hand in the tests.
struct FixtureContact {
    // Stored as written, without conversion, so that odd notations reach the database.
    const char* datum;
    const char* zeit;
    int kanal;
    int mode;
    int dx;
    int qsl;
    // Decides only whether a front path is stored; a Cards row is written either way.
    bool card;
    const char* station;
    const char* land;
    const char* position;
};

// Seven contacts, counted by hand below. The own station is in JO31.
inline constexpr FixtureContact kStatsFixture[] = {
    {"2023-06-10", "14:05:00", 4, 2, 1, 1, false, "30AT200", "Spanien", "IM58"},
    {"2023-06-10", "14:40:00", 4, 2, 1, 0, true, "30AT201", "Spanien", "IM58"},
    {"2023-07-02", "09:15:00", 19, 1, 0, 0, false, "13AT101", "Deutschland", "JO40"},
    {"2023-08-15", "14:59:00", 38, 3, 1, 1, false, "26AT050", "Niederlande", ""},
    {"10.09.2023", "20:00:00", 4, 1, 0, 0, false, "13AT102", "Deutschland", "XX99"},
    {"2024-06-01", "14:30:00", 4, 2, 1, 0, false, "1AT001", "Italien", " jn61 "},
    {"kein Datum", "", 9, 0, 0, 0, false, "", "", ""},
};

// The haversine from the centre of JO31 to the squares' centres.
inline constexpr double kKmIM58 = 1907.83;
// JO31 is centred on 51.5° N 7° E and JN61 on 41.5° N 13° E; with an earth radius of 6371 km that
// gives 1202.05.
inline constexpr double kKmJN61 = 1202.05;
inline constexpr double kKmJO40 = 178.74;

inline void FillStatsFixture(const TestLogbook& log)
{
    Transaction batch(log.db());
    int n = 0;
    for (const FixtureContact& c : kStatsFixture) {
        // Counts from 1, padded to six digits: the first contact becomes QS000001, TM000001 and
        // CD000001.
        const QString num = QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'));
        log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Kanal,Mode,DX,QSL) VALUES (?,?,?,?,?,?,?)"),
                 {QStringLiteral("QS") + num, QString::fromUtf8(c.datum), QString::fromUtf8(c.zeit), c.kanal, c.mode,
                  c.dx, c.qsl});
        log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Land,Position) "
                                "VALUES (?,?,?,?,?)"),
                 {QStringLiteral("TM") + num, QStringLiteral("QS") + num, QString::fromUtf8(c.station),
                  QString::fromUtf8(c.land), QString::fromUtf8(c.position)});
        log.exec(QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES (?,?,?,?)"),
                 {QStringLiteral("CD") + num, QStringLiteral("QS") + num,
                  c.card ? QStringLiteral("/karten/vorne.jpg") : QString(), QString()});
    }
    log.exec(QStringLiteral("INSERT INTO Home (Home_ID,Position,Breite,Laenge) VALUES ('HM000001','JO31','','')"));
    batch.commit();
}
