/*
 * Builds the pages of the statistics window from the numbers read out of the logbook, and writes a
 * finished page as CSV text. LoadStatsPage picks the loader for a page id and hands the filled
 * struct to the page builder, which needs no database itself. The builders start from newPage and
 * fill chart and table in one loop, so that a bar and its row stay in step; the openings instead
 * derive their table from the finished chart. StatsCsvText sees only the shown strings of the
 * table and turns them back into plain numbers, so the format used here and the patterns there
 * belong together.
 */
#include "StatsPages.h"

#include "Csv.h"

#include <QLocale>
#include <QRegularExpression>

// The entries stand in the order of StatsPageId, because StatsPageInfoOf uses the id as index
// without comparing the `id` field. A new page needs its entry at the same place as its enumerator
// and a higher StatsPageCount; an entry left out at the end would have null texts.
const std::array<StatsPageInfo, StatsPageCount> kStatsPages = {{
    {StatsPageId::Months, "Monate", "Verbindungen pro Monat", "Statistik-Monate"},
    {StatsPageId::Openings, "Öffnungen", "Öffnungen nach Uhrzeit und Monat", "Statistik-Oeffnungen"},
    {StatsPageId::Channels, "Kanäle", "Verbindungen pro Kanal", "Statistik-Kanaele"},
    {StatsPageId::Modes, "Betriebsarten", "Verbindungen pro Betriebsart", "Statistik-Betriebsarten"},
    {StatsPageId::Countries, "Länder", "Die meistgearbeiteten Länder", "Statistik-Laender"},
    {StatsPageId::Divisions, "Divisionen", "Die meistgearbeiteten DX-Divisionen", "Statistik-Divisionen"},
    {StatsPageId::Odx, "ODX", "Die weitesten Verbindungen (ODX)", "Statistik-ODX"},
}};

const StatsPageInfo& StatsPageInfoOf(StatsPageId id)
{
    return kStatsPages[size_t(int(id))];
}

namespace {
// Fixed to German whatever the system locale is: 1234 is shown as "1.234". plainNumber relies on
// the dot as the thousands separator.
const QLocale kGerman(QLocale::German);

QString number(int n)
{
    return kGerman.toString(n);
}

StatsPage newPage(StatsPageId id)
{
    StatsPage page;
    page.id = id;
    page.chart.title = QString::fromUtf8(StatsPageInfoOf(id).title);
    return page;
}

// Bars of contacts and confirmed ones per category, with a table that adds
// the confirmed share.
StatsPage countPage(StatsPageId id, const QList<CountRow>& rows, const QString& categoryCaption, bool ranking)
{
    StatsPage page = newPage(id);
    ChartData& c = page.chart;
    c.categoryCaption = categoryCaption;
    c.valueCaption = QStringLiteral("Verbindungen");
    if (ranking) {
        // Lying bars, confirmed and the rest stacked: the whole bar is the count.
        c.kind = ChartKind::Stacked;
        c.horizontal = true;
        c.series = QStringList{QStringLiteral("bestätigt"), QStringLiteral("unbestätigt")};
    } else {
        c.kind = ChartKind::Bars;
        c.series = QStringList{QStringLiteral("Verbindungen"), QStringLiteral("bestätigt")};
    }
    // One empty row per series has to exist before the loop, which appends to values[0] and
    // values[1] by index.
    c.values = {{}, {}};
    page.table << QStringList{categoryCaption, QStringLiteral("Verbindungen"), QStringLiteral("bestätigt"),
                              QStringLiteral("Anteil bestätigt")};
    for (const CountRow& r : rows) {
        c.categories << r.caption;
        // With 40 contacts, 10 of them confirmed, a ranking stacks 10 and 30 to a bar of 40, while
        // the other pages put bars of 40 and 10 side by side. The table row has 40 and 10 in both
        // cases.
        if (ranking) {
            c.values[0] << r.confirmed;
            c.values[1] << r.count - r.confirmed;
        } else {
            c.values[0] << r.count;
            c.values[1] << r.confirmed;
        }
        page.table << QStringList{r.caption, number(r.count), number(r.confirmed), ShareText(r.confirmed, r.count)};
    }
    return page;
}
} // namespace

// Months count from 1; a number outside 1–12 gives an empty string instead of reading past the
// names.
QString ShortMonthName(int month)
{
    static const char* const kNames[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                           "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(kNames[month - 1]) : QString();
}

StatsPage MonthsPage(const MonthlyStats& stats)
{
    StatsPage page = newPage(StatsPageId::Months);
    ChartData& c = page.chart;
    c.kind = ChartKind::Stacked;
    c.categoryCaption = QStringLiteral("Monat");
    c.valueCaption = QStringLiteral("Verbindungen");
    c.series = QStringList{QStringLiteral("DX"), QStringLiteral("übrige"), QStringLiteral("Mittel über 12 Monate")};
    // Index of the mean within `series` and `values`, counted from 0. It has to move along if a
    // series is put in front of it.
    c.lineSeries = 2;
    c.values = {{}, {}, {}};
    page.table << QStringList{QStringLiteral("Monat"), QStringLiteral("Verbindungen"), QStringLiteral("davon DX")};
    // The mean of the last twelve months (fewer at the start) shows the
    // slow swing of the sunspot cycle under the seasons.
    double sum = 0;
    // The window of the mean counts list entries, not calendar months, so it spans a year only
    // because the list also holds the months without contacts.
    for (int i = 0; i < stats.months.size(); ++i) {
        const MonthCount& m = stats.months.at(i);
        const QString caption = QStringLiteral("%1.%2").arg(m.month, 2, 10, QLatin1Char('0')).arg(m.year);
        c.categories << caption;
        c.values[0] << m.dx;
        // `all` includes the DX contacts, so the rest is the difference and both parts stack up to
        // `all`.
        c.values[1] << m.all - m.dx;
        sum += m.all;
        // From the 13th month on, the month that falls out of the window is subtracted: at i = 12
        // entry 0 goes and entries 1 to 12 remain. The sum holds whole numbers, so adding and
        // subtracting leaves no rounding error behind.
        if (i >= 12)
            sum -= stats.months.at(i - 12).all;
        // At the start the divisor is the number of months so far: 10, 20 and 30 contacts give
        // means of 10, 15 and 20. `sum` is a double, so the division keeps its fraction.
        c.values[2] << sum / std::min(i + 1, 12);
        page.table << QStringList{caption, number(m.all), number(m.dx)};
    }
    if (stats.undated > 0)
        page.note =
            QStringLiteral("%1 Verbindungen ohne gültiges Datum sind nicht gezählt.").arg(number(stats.undated));
    return page;
}

StatsPage OpeningsPage(const OpeningStats& stats, bool dxOnly)
{
    StatsPage page = newPage(StatsPageId::Openings);
    ChartData& c = page.chart;
    c.kind = ChartKind::HeatMap;
    // The addition goes into the chart's title, which StatsCsvText writes as its first line, so
    // the CSV also tells the two variants apart.
    if (dxOnly)
        c.title += QStringLiteral(" (nur DX)");
    c.categoryCaption = QStringLiteral("Monat / Stunde");
    c.valueCaption = dxOnly ? QStringLiteral("DX-Verbindungen") : QStringLiteral("Verbindungen");
    for (int h = 0; h < 24; ++h)
        c.categories << QString::number(h);
    const auto& cells = dxOnly ? stats.dx : stats.all;
    // Each month becomes a series and each hour a category, so values[m][h] is the cell of month m
    // + 1 and hour h.
    for (int m = 0; m < 12; ++m) {
        c.series << ShortMonthName(m + 1);
        QList<double> row;
        for (int h = 0; h < 24; ++h)
            row << cells[size_t(m)][size_t(h)];
        c.values << row;
    }
    // Has to come after the loops, since the table is made from the categories, series and values
    // filled there.
    page.table = ChartTable(c);
    if (stats.untimed > 0)
        page.note = QStringLiteral("%1 Verbindungen ohne gültiges Datum oder Uhrzeit sind nicht gezählt.")
                        .arg(number(stats.untimed));
    return page;
}

StatsPage ChannelsPage(const ChannelModeStats& stats)
{
    return countPage(StatsPageId::Channels, stats.channels, QStringLiteral("Kanal"), false);
}

StatsPage ModesPage(const ChannelModeStats& stats)
{
    return countPage(StatsPageId::Modes, stats.modes, QStringLiteral("Betriebsart"), false);
}

StatsPage CountriesPage(const RankingStats& stats)
{
    StatsPage page = countPage(StatsPageId::Countries, stats.rows, QStringLiteral("Land"), true);
    // `worked` counts all different countries, the rows only the top of the ranking: with 31
    // worked the note says 31 beside at most 20 bars.
    page.note = QStringLiteral("%1 Länder gearbeitet").arg(number(stats.worked));
    return page;
}

StatsPage DivisionsPage(const RankingStats& stats)
{
    StatsPage page = countPage(StatsPageId::Divisions, stats.rows, QStringLiteral("Division"), true);
    page.note = QStringLiteral("%1 Divisionen gearbeitet").arg(number(stats.worked));
    return page;
}

StatsPage OdxPage(const OdxStats& stats)
{
    StatsPage page = newPage(StatsPageId::Odx);
    ChartData& c = page.chart;
    c.kind = ChartKind::Bars;
    c.horizontal = true;
    c.categoryCaption = QStringLiteral("Station");
    c.valueCaption = QStringLiteral("km");
    c.series = QStringList{QStringLiteral("Entfernung in km")};
    c.values = {{}};
    page.table << QStringList{QStringLiteral("Nr"), QStringLiteral("Datum"), QStringLiteral("Station"),
                              QStringLiteral("Locator"), QStringLiteral("Entfernung")};
    int n = 0;
    // The contacts are taken in the order given; nothing is sorted here, and the number in the
    // first column is just the position in that order.
    for (const OdxContact& o : stats.contacts) {
        c.categories << o.station + QStringLiteral(" (") + o.locator + QLatin1Char(')');
        // The bar has whole kilometres, so 2344.6 becomes 2345; the table formats the unrounded
        // distance through KmText.
        c.values[0] << double(qRound(o.km));
        page.table << QStringList{QString::number(++n), o.datum, o.station, o.locator, KmText(o.km)};
    }
    QStringList notes;
    if (!stats.homeKnown)
        notes << QStringLiteral("Die eigene Position ist unbekannt: Bitte unter „Meine Station“ Breite und Länge "
                                "oder den QTH-Locator eintragen.");
    if (stats.withoutLocator > 0)
        notes << QStringLiteral("%1 Verbindungen ohne Locator").arg(number(stats.withoutLocator));
    if (stats.invalidLocator > 0)
        notes << QStringLiteral("%1 Verbindungen mit ungültigem Locator").arg(number(stats.invalidLocator));
    // Joining no notes gives an empty string, which StatsCsvText takes as "no note".
    page.note = notes.join(QStringLiteral(" · "));
    return page;
}

// The page is built even if the loader fails, from whatever its struct then holds, so the caller
// has to go by the returned Result and not by the page.
Result LoadStatsPage(const Logbook& db, StatsPageId id, const StatsScope& scope, bool dxOnly, StatsPage& page)
{
    Result r = Result::Ok();
    switch (id) {
    case StatsPageId::Months: {
        MonthlyStats s;
        r = LoadMonthlyStats(db, scope, s);
        page = MonthsPage(s);
        break;
    }
    case StatsPageId::Openings: {
        OpeningStats s;
        r = LoadOpeningStats(db, scope, s);
        page = OpeningsPage(s, dxOnly);
        break;
    }
    case StatsPageId::Channels:
    // Channels and modes come from the same read; each page uses its half of the struct.
    case StatsPageId::Modes: {
        ChannelModeStats s;
        r = LoadChannelModeStats(db, scope, s);
        page = id == StatsPageId::Channels ? ChannelsPage(s) : ModesPage(s);
        break;
    }
    case StatsPageId::Countries: {
        RankingStats s;
        r = LoadCountryRanking(db, scope, s);
        page = CountriesPage(s);
        break;
    }
    case StatsPageId::Divisions: {
        RankingStats s;
        r = LoadDivisionRanking(db, scope, s);
        page = DivisionsPage(s);
        break;
    }
    case StatsPageId::Odx: {
        OdxStats s;
        r = LoadOdxStats(db, scope, s);
        page = OdxPage(s);
        break;
    }
    }
    return r;
}

namespace {
// A shown number as a spreadsheet reads it: "3.359" (thousands) is 3359;
// a date such as "01.12.2026" or "06.2023" is not a number and stays.
QString plainNumber(const QString& shown)
{
    // Anchored at both ends, with exactly three digits after each dot: "1.234.567" matches, while
    // "57", "12.5" and "06.2023" do not and are returned unchanged.
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    return grouped.match(shown).hasMatch() ? QString(shown).remove(QLatin1Char('.')) : shown;
}

// The unit every value of a table column ends with (" km", " %"), or none.
QString columnUnit(const QList<QStringList>& table, int column)
{
    static const QRegularExpression withUnit(QStringLiteral("^[\\d.,]+ (km|%)$"));
    QString unit;
    // Row 0 is the header and has no unit. A single differing value settles it for the column: "62
    // %" and "40 %" give "%", but "62 %" and "–" give none, and the values then keep their text.
    for (int r = 1; r < table.size(); ++r) {
        const QString value = table.at(r).value(column);
        const QRegularExpressionMatch m = withUnit.match(value);
        if (!m.hasMatch() || (!unit.isEmpty() && unit != m.captured(1)))
            return {};
        unit = m.captured(1);
    }
    return unit;
}
} // namespace

QString StatsCsvText(const StatsPage& page, const QStringList& lines)
{
    const QString end = QStringLiteral("\r\n");
    QString text = CsvField({page.chart.title}) + end;
    for (const QString& line : lines)
        text += CsvField({line}) + end;
    text += end;
    // Numbers are written as numbers, the unit goes into the column title.
    QStringList units;
    // value(0) yields an empty row for an empty table, so no units are collected and the loop
    // below writes nothing.
    for (int c = 0; c < page.table.value(0).size(); ++c)
        units << (page.table.size() > 1 ? columnUnit(page.table, c) : QString());
    for (int r = 0; r < page.table.size(); ++r) {
        QStringList fields;
        const QStringList& row = page.table.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QString unit = units.value(c);
            // In a column with the unit "km" the header "Entfernung" becomes "Entfernung (km)",
            // and "2.345 km" loses the unit and the blank before it (size + 1 characters), then
            // its dot: 2345.
            QString value = row.at(c);
            if (r == 0 && !unit.isEmpty())
                value += QStringLiteral(" (%1)").arg(unit);
            else if (r > 0)
                value = plainNumber(unit.isEmpty() ? value : value.chopped(unit.size() + 1));
            fields << CsvField({value});
        }
        text += fields.join(QLatin1Char(';')) + end;
    }
    if (!page.note.isEmpty())
        text += end + CsvField({page.note}) + end;
    return text;
}
