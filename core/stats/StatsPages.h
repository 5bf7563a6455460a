#pragma once
#include "ChartData.h"
#include "Statistics.h"

#include <array>

// The pages of the statistics window: each a chart and the table of its
// numbers beside it, read from the logbook in one grouped statement (ODX:
// two). Window, print, CSV and the benchmark read them through here.

enum class StatsPageId { Months, Openings, Channels, Modes, Countries, Divisions, Odx };
constexpr int StatsPageCount = 7;

struct StatsPageInfo {
    StatsPageId id;
    const char* caption;  // the tab ("Monate")
    const char* title;    // above the chart and the print
    const char* fileName; // the suggested file name, without extension
};
extern const std::array<StatsPageInfo, StatsPageCount> kStatsPages;
const StatsPageInfo& StatsPageInfoOf(StatsPageId id);

struct StatsPage {
    StatsPageId id = StatsPageId::Months;
    ChartData chart;
    QList<QStringList> table; // the header row first
    QString note;             // below the table ("3 Verbindungen ohne Locator"); may be empty
};

// Reads the page. `dxOnly` counts only DX contacts in the openings.
Result LoadStatsPage(const Logbook& db, StatsPageId id, const StatsScope& scope, bool dxOnly, StatsPage& page);

// The pages from numbers already read (tests and print use them too).
StatsPage MonthsPage(const MonthlyStats& stats);
StatsPage OpeningsPage(const OpeningStats& stats, bool dxOnly);
StatsPage ChannelsPage(const ChannelModeStats& stats);
StatsPage ModesPage(const ChannelModeStats& stats);
StatsPage CountriesPage(const RankingStats& stats);
StatsPage DivisionsPage(const RankingStats& stats);
StatsPage OdxPage(const OdxStats& stats);

// The page as a CSV text: the title and `lines` (the scope, the summary)
// each on a line of its own, an empty line, the table, and the note.
QString StatsCsvText(const StatsPage& page, const QStringList& lines);

// "Jan" … "Dez".
QString ShortMonthName(int month);
