/*
 * Holds the remembered settings as process-wide variables and moves them between an ini file and
 * memory. ReadSettings fills the variables, replaces values that are out of range and returns the
 * window's place and column widths; WriteSettings stores the same keys again. FitWindowRect works
 * apart from the file and only computes a rectangle that lies on the screen. Apart from the option
 * table, key names are spelled out in both the reading and the writing code, so a renamed key must
 * be changed in both.
 */
#include "Settings.h"

#include "IniFile.h"

TSetupOptions SetupOptions;
int LibraryIndex = 2;
SearchColumn LastSearch = DefaultSearchColumn;
Period LastZeitraum = DefaultPeriod;
SortOrder LastSort = DefaultSortOrder;
int LastStationsSort = 0;
bool ShowKmLabel = true;
QString BackupPath;
QString BackupDate;
int PrinterIndex = -1;
QString CoordinatesUrl = DefaultCoordinatesUrl();

namespace {
const QString kWindow = QStringLiteral("WINDOW");
const QString kGrid = QStringLiteral("GRID");
const QString kLast = QStringLiteral("LAST");
const QString kSetup = QStringLiteral("SETUP");
const QString kBackup = QStringLiteral("BACKUP");

// A value outside low to high gives the default, not the nearest bound: a library index of 9 with
// the range 2 to 7 becomes 2, not 7.
int ranged(const IniFile& ini, const QString& section, const QString& key, int def, int low, int high)
{
    const int value = ini.readInteger(section, key, def);
    return value < low || value > high ? def : value;
}

// Pairs an ini key with the member it sets, so that one loop reads and another writes the whole
// table. A new option is remembered only once it has an entry here.
struct OptionKey {
    const char* key;
    bool TSetupOptions::*field;
};
const OptionKey kOptions[] = {
    {"DrawMods", &TSetupOptions::DrawMods}, {"ShowFlag", &TSetupOptions::ShowFlag},
    {"ShowComm", &TSetupOptions::ShowComm}, {"AutoWidth", &TSetupOptions::AutoWidth},
    {"OnlyRS", &TSetupOptions::OnlyRS},     {"CsvWindows1252", &TSetupOptions::CsvWindows1252},
};
} // namespace

std::array<int, StoredColumnCount> DefaultColumnWidths()
{
    std::array<int, StoredColumnCount> widths{};
    // Overview column 0 has no stored width: entry 0 here is column 1, which the file calls Col1.
    for (int i = 0; i < StoredColumnCount; ++i)
        widths[size_t(i)] = kOverviewColumns[size_t(i) + 1].width;
    return widths;
}

QString DefaultCoordinatesUrl()
{
    return QStringLiteral("https://www.google.com/maps");
}

void ResetSettings()
{
    // These values repeat the initial values of the variables above, so a changed default must be
    // changed in both spots.
    SetupOptions = TSetupOptions();
    LibraryIndex = 2;
    LastSearch = DefaultSearchColumn;
    LastZeitraum = DefaultPeriod;
    LastSort = DefaultSortOrder;
    LastStationsSort = 0;
    ShowKmLabel = true;
    BackupPath.clear();
    BackupDate.clear();
    PrinterIndex = -1;
    CoordinatesUrl = DefaultCoordinatesUrl();
}

WindowSettings ReadSettings(const IniFile& ini, const QSize& screen, const PrinterInfo& printer)
{
    WindowSettings w;
    w.maximized = ini.readBool(kWindow, QStringLiteral("Maximized"), false);
    w.width = ini.readInteger(kWindow, QStringLiteral("Width"), 1000);
    w.height = ini.readInteger(kWindow, QStringLiteral("Height"), 700);
    // Half of the default 1000 by 700 is subtracted to centre the window: on a screen of 1920 by
    // 1080 it starts at 460 and 190. A smaller screen, or a negative stored value, gives 0.
    w.left = qMax(0, ini.readInteger(kWindow, QStringLiteral("Left"), screen.width() / 2 - 500));
    w.top = qMax(0, ini.readInteger(kWindow, QStringLiteral("Top"), screen.height() / 2 - 350));
    const WindowSettings defaults;
    for (int i = 0; i < StoredColumnCount; ++i)
        w.cols[size_t(i)] =
            qMax(20, ini.readInteger(kGrid, QStringLiteral("Col%1").arg(i + 1), defaults.cols[size_t(i)]));

    LibraryIndex = ranged(ini, QStringLiteral("LIBRARY"), QStringLiteral("Index"), 2, 2, 7);
    LastSearch = SearchColumnFromIndex(ini.readInteger(kLast, QStringLiteral("Search"), ToIndex(DefaultSearchColumn)));
    LastZeitraum = PeriodFromIndex(ini.readInteger(kLast, QStringLiteral("Zeitraum"), ToIndex(DefaultPeriod)));
    LastSort = SortOrderFromIndex(ini.readInteger(kLast, QStringLiteral("Sort"), ToIndex(DefaultSortOrder)));
    LastStationsSort = ranged(ini, kLast, QStringLiteral("StationsSort"), 0, 0, 4);

    ShowKmLabel = ini.readBool(QStringLiteral("MAPS"), QStringLiteral("ShowKmLabel"), true);
    CoordinatesUrl = ini.readString(QStringLiteral("MAPS"), QStringLiteral("CoordinatesUrl"), QString()).trimmed();
    if (CoordinatesUrl.isEmpty())
        CoordinatesUrl = DefaultCoordinatesUrl();
    // The default comes from a fresh TSetupOptions, not from the present value, so an earlier read
    // has no influence on this one.
    for (const OptionKey& o : kOptions)
        SetupOptions.*o.field = ini.readBool(kSetup, QLatin1String(o.key), TSetupOptions().*o.field);
    BackupPath = ini.readString(kBackup, QStringLiteral("Path"), QString());
    BackupDate = ini.readString(kBackup, QStringLiteral("Date"), QString());
    PrinterIndex = ini.readInteger(QStringLiteral("PRINTER"), QStringLiteral("Index"),
                                   printer.hasPrinter ? printer.currentIndex : -1);
    return w;
}

QRect FitWindowRect(int left, int top, int width, int height, const QRect& available, const QSize& minimum)
{
    // Without a known screen area the place is kept as it is; only the size is limited, to at
    // least the minimum and at most 1048576 each way.
    if (available.isEmpty())
        return QRect(QPoint(left, top), QSize(width, height).expandedTo(minimum).boundedTo(QSize(1 << 20, 1 << 20)));
    const int w = qMax(minimum.width(), qMin(width, available.width()));
    const int h = qMax(minimum.height(), qMin(height, available.height()));
    // Along one axis: inside [first, first + extent) where the size fits.
    auto place = [](int wanted, int size, int first, int extent) {
        if (size >= extent)
            return first;
        // With 1920 pixels from 0 and a width of 1000, a wanted 2500 becomes 920 and a wanted -50
        // becomes 0. The sum is made in 64 bits so that it cannot overflow an int.
        return int(qBound(qint64(first), qint64(wanted), qint64(first) + extent - size));
    };
    return QRect(place(left, w, available.left(), available.width()),
                 place(top, h, available.top(), available.height()), w, h);
}

void WriteSettings(IniFile& ini, const WindowSettings& window)
{
    ini.writeBool(kWindow, QStringLiteral("Maximized"), window.maximized);
    if (!window.maximized) {
        ini.writeInteger(kWindow, QStringLiteral("Left"), window.left);
        ini.writeInteger(kWindow, QStringLiteral("Top"), window.top);
        ini.writeInteger(kWindow, QStringLiteral("Width"), window.width);
        ini.writeInteger(kWindow, QStringLiteral("Height"), window.height);
    }
    for (int i = 0; i < StoredColumnCount; ++i)
        ini.writeInteger(kGrid, QStringLiteral("Col%1").arg(i + 1), qMax(20, window.cols[size_t(i)]));
    ini.writeInteger(QStringLiteral("LIBRARY"), QStringLiteral("Index"), LibraryIndex);
    ini.writeInteger(kLast, QStringLiteral("Search"), ToIndex(LastSearch));
    ini.writeInteger(kLast, QStringLiteral("Zeitraum"), ToIndex(LastZeitraum));
    ini.writeInteger(kLast, QStringLiteral("Sort"), ToIndex(LastSort));
    ini.writeInteger(kLast, QStringLiteral("StationsSort"), LastStationsSort);
    ini.writeBool(QStringLiteral("MAPS"), QStringLiteral("ShowKmLabel"), ShowKmLabel);
    ini.writeString(QStringLiteral("MAPS"), QStringLiteral("CoordinatesUrl"), CoordinatesUrl);
    for (const OptionKey& o : kOptions)
        ini.writeBool(kSetup, QLatin1String(o.key), SetupOptions.*o.field);
    ini.writeString(kBackup, QStringLiteral("Path"), BackupPath);
    ini.writeString(kBackup, QStringLiteral("Date"), BackupDate);
    ini.writeInteger(QStringLiteral("PRINTER"), QStringLiteral("Index"), PrinterIndex);
}
