#pragma once
#include <QString>
#include <QtCore/qnamespace.h>

#include <array>

// The logbook's named values: each enum with the table of its item texts and
// its default, read by the settings, the overview's query, the windows, the
// tests and the benchmark. The enumerators' order is the order of the items
// in the filter bar and the number stored in the settings file.

// The overview's period choice ("Zeitraum").
enum class Period {
    Today,
    Yesterday,
    ThisWeek,
    LastWeek,
    ThisMonth,
    LastMonth,
    ThisQuarter,
    LastQuarter,
    ThisYear,
    LastYear,
    All,
};
constexpr int PeriodCount = 11;
constexpr Period DefaultPeriod = Period::All;
inline constexpr std::array<const char*, PeriodCount> kPeriodItems = {
    "Heute",           "Gestern",       "Aktuelle Woche",    "Letzte Woche",
    "Aktueller Monat", "Letzter Monat", "Aktuelles Quartal", "Letztes Quartal",
    "Aktuelles Jahr",  "Letztes Jahr",  "Alle Verbindungen",
};

// The overview's sort order.
enum class SortOrder { None, DateAscending, DateDescending, Station, Land };
constexpr int SortOrderCount = 5;
constexpr SortOrder DefaultSortOrder = SortOrder::None;
inline constexpr std::array<const char*, SortOrderCount> kSortItems = {
    "Keine", "Datum aufsteigend", "Datum absteigend", "Station", "Land",
};

// The column the overview's search text is looked for in.
enum class SearchColumn { Station, Operator, QTH, Land, Bemerkung };
constexpr int SearchColumnCount = 5;
constexpr SearchColumn DefaultSearchColumn = SearchColumn::Station;
inline constexpr std::array<const char*, SearchColumnCount> kSearchItems = {
    "Station", "Operator", "QTH", "Land", "Bemerkung",
};

// The operating mode stored in QSO.Mode.
enum class Mode { AM, FM, USB, LSB, CW };
constexpr int ModeCount = 5;
constexpr Mode DefaultMode = Mode::FM;
inline constexpr std::array<const char*, ModeCount> kModeNames = {"AM", "FM", "USB", "LSB", "CW"};

// The overview's grid columns; every data column shows two values, one
// above the other ("Datum|Zeit").
enum class OverviewColumn {
    Nr,
    DatumZeit,
    KanalFrequenz,
    ModeDauer,
    StationOperator,
    QTHLand,
    RST,
    DXQSL,
    Flagge,
    Bemerkung,
};
constexpr int OverviewColumnCount = 10;
// The columns whose widths the settings file keeps (GRID/Col1 to Col9).
constexpr int StoredColumnCount = OverviewColumnCount - 1;

struct OverviewColumnInfo {
    const char* title;
    int width; // the designed width and the settings' default
    Qt::Alignment align;
};
inline constexpr std::array<OverviewColumnInfo, OverviewColumnCount> kOverviewColumns = {{
    {"Nr", 30, Qt::AlignRight},
    {"Datum|Zeit", 80, Qt::AlignLeft},
    {"Kanal|Frequenz", 70, Qt::AlignHCenter},
    {"Mode|Dauer", 60, Qt::AlignHCenter},
    {"Station|Operator", 120, Qt::AlignLeft},
    {"QTH|Land", 180, Qt::AlignLeft},
    {"R/S/T (RX)|R/S/T (TX)", 80, Qt::AlignHCenter},
    {"DX|QSL", 50, Qt::AlignHCenter},
    {"Flagge", 40, Qt::AlignHCenter},
    {"Bemerkung", 180, Qt::AlignLeft},
}};

constexpr int ColumnIndex(OverviewColumn c)
{
    return static_cast<int>(c);
}
constexpr int DefaultColumnWidth(OverviewColumn c)
{
    return kOverviewColumns[size_t(ColumnIndex(c))].width;
}

// Item index <-> value; an index outside the items gives the fallback.
template <typename E, int Count> constexpr E FromIndex(int index, E fallback)
{
    return index >= 0 && index < Count ? static_cast<E>(index) : fallback;
}
template <typename E> constexpr int ToIndex(E value)
{
    return static_cast<int>(value);
}

inline Period PeriodFromIndex(int i, Period fallback = DefaultPeriod)
{
    return FromIndex<Period, PeriodCount>(i, fallback);
}
inline SortOrder SortOrderFromIndex(int i, SortOrder fallback = DefaultSortOrder)
{
    return FromIndex<SortOrder, SortOrderCount>(i, fallback);
}
inline SearchColumn SearchColumnFromIndex(int i, SearchColumn fallback = DefaultSearchColumn)
{
    return FromIndex<SearchColumn, SearchColumnCount>(i, fallback);
}
inline Mode ModeFromIndex(int i, Mode fallback = DefaultMode)
{
    return FromIndex<Mode, ModeCount>(i, fallback);
}

template <size_t N> QString ItemText(const std::array<const char*, N>& items, int index)
{
    return index >= 0 && index < int(N) ? QString::fromUtf8(items[size_t(index)]) : QString();
}
