#pragma once
#include "Formats.h"
#include "Logbook.h"
#include "QSOList.h"
#include "Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

// The numbers of the statistics window, one read per page. Every page is
// one grouped statement over the contacts (the engine does the counting,
// the program only maps the groups: a call to its division, a locator to
// its distance, once per distinct locator); the filter of the overview
// applies when `useFilter` is set.

struct StatsScope {
    bool useFilter = false;
    QSOFilter filter;
    QDateTime now; // for the filter's period
};

// Contacts per month, from the first month with a contact to the last, the
// months between without contacts included with zero.
struct MonthCount {
    int year = 0;
    int month = 0; // 1–12
    int all = 0;
    int dx = 0;
};
struct MonthlyStats {
    QList<MonthCount> months;
    int undated = 0; // contacts whose date is no date
};

// Contacts by month of the year (rows, January first) and hour of the day
// (columns, 0–23) of their time.
struct OpeningStats {
    std::array<std::array<int, 24>, 12> all{};
    std::array<std::array<int, 24>, 12> dx{};
    int untimed = 0; // date or time unreadable
    int maxCell(bool dxOnly) const;
};

// One bar of a ranking: its caption, the contacts and the confirmed ones
// (QSL mark set or a card picture linked).
struct CountRow {
    QString caption;
    int count = 0;
    int confirmed = 0;
};

// Channels in channel order (only those used), modes in the order of the
// mode list (only those used).
struct ChannelModeStats {
    QList<CountRow> channels;
    QList<CountRow> modes;
};

// The most worked countries or divisions, at most `RankingSize`, most
// contacts first (equal counts by caption).
constexpr int RankingSize = 20;
struct RankingStats {
    QList<CountRow> rows;
    int worked = 0; // different countries or divisions worked
};

// The contacts of greatest distance from the own station.
constexpr int OdxSize = 25;
struct OdxContact {
    QString datum; // "dd.mm.yyyy"
    QString zeit;  // "hh:mm"
    QString station;
    QString locator; // as stored
    double km = 0;
};
struct OdxStats {
    bool homeKnown = false; // the own station has a position
    QList<OdxContact> contacts;
    int withoutLocator = 0; // counter station without a locator
    int invalidLocator = 0; // a locator that is no Maidenhead locator
};

struct SummaryStats {
    int contacts = 0;
    int days = 0; // different dates
    int countries = 0;
    int divisions = 0;
    int confirmed = 0;
    double longestKm = -1; // -1: no distance known
};

Result LoadMonthlyStats(const Logbook& db, const StatsScope& scope, MonthlyStats& out);
Result LoadOpeningStats(const Logbook& db, const StatsScope& scope, OpeningStats& out);
Result LoadChannelModeStats(const Logbook& db, const StatsScope& scope, ChannelModeStats& out);
// Countries by the counter station's `Land`, divisions by its call.
Result LoadCountryRanking(const Logbook& db, const StatsScope& scope, RankingStats& out);
Result LoadDivisionRanking(const Logbook& db, const StatsScope& scope, RankingStats& out);
Result LoadOdxStats(const Logbook& db, const StatsScope& scope, OdxStats& out);
Result LoadSummaryStats(const Logbook& db, const StatsScope& scope, SummaryStats& out);

// "1.234 Verbindungen · 210 Tage · 31 Länder · 57 Divisionen · 62 % bestätigt · ODX 2.345 km"
QString SummaryText(const SummaryStats& summary);
// The share as a whole percentage ("62 %"); "–" when there are no contacts.
QString ShareText(int part, int whole);
