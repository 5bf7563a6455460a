#pragma once
#include "Csv.h"
#include "Domain.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <utility>

class IniFile;

// The display options of the overview and the code page of CSV files.
struct TSetupOptions {
    bool DrawMods = true;  // colour the rows alternately
    bool ShowFlag = true;  // show the flag column
    bool ShowComm = true;  // show the remark column
    bool AutoWidth = true; // fit column widths after every reload
    bool OnlyRS = true;    // reports as R/S instead of R/S/T
    // CSV files in Windows-1252 for recipients on Windows instead of UTF-8.
    bool CsvWindows1252 = false;
};

QString DefaultCoordinatesUrl();

// The code page CSV files are written in.
CsvEncoding csvEncoding(const TSetupOptions& options);

// The automatic snapshots ([AUTOBACKUP]): on at every close and once a day.
struct AutoBackupOptions {
    bool Enabled = true;
    QString Path; // empty: DefaultSnapshotFolder()
    int KeepLast = 10;
    int KeepWeeks = 8;
    int KeepMonths = 12;
    bool operator==(const AutoBackupOptions& o) const
    {
        return Enabled == o.Enabled && Path == o.Path && KeepLast == o.KeepLast && KeepWeeks == o.KeepWeeks &&
               KeepMonths == o.KeepMonths;
    }
    bool operator!=(const AutoBackupOptions& o) const { return !(*this == o); }
};

// Reads the [AUTOBACKUP] section, every number within its range; the
// background snapshot reads only this part of the file.
AutoBackupOptions readAutoBackupOptions(const IniFile& ini);

// The remembered values under the names the settings file gives them; a
// default-made value holds every default.
struct SettingValues {
    TSetupOptions SetupOptions;
    int LibraryIndex = 2;
    SearchColumn LastSearch = DefaultSearchColumn;
    Period LastZeitraum = DefaultPeriod;
    SortOrder LastSort = DefaultSortOrder;
    int LastStationsSort = 0;
    // The folder of the last file imported or exported (LAST/ExchangeFolder).
    QString LastExchangeFolder;
    bool ShowKmLabel = true;
    QString BackupPath;
    QString BackupDate;
    AutoBackupOptions AutoBackup;
    int PrinterIndex = -1;
    // The web page on which the own station's coordinates are looked up (MAPS/CoordinatesUrl).
    QString CoordinatesUrl = DefaultCoordinatesUrl();
};

// The program's settings, owned by the main window: read once at start-up,
// written once at the end. Windows read them through values(); a window
// that changes one does so through set(), the only way to change them, so
// that every change is in the value the end writes.
class Settings {
public:
    Settings() = default;
    explicit Settings(SettingValues values)
        : m_values(std::move(values))
    {
    }

    const SettingValues& values() const { return m_values; }

    // settings.set(&SettingValues::LastStationsSort, 2)
    template <typename T, typename V> void set(T SettingValues::*field, V&& value)
    {
        m_values.*field = std::forward<V>(value);
    }

private:
    SettingValues m_values;
};

// The designed widths of the overview's columns 1 to 9.
std::array<int, StoredColumnCount> DefaultColumnWidths();

// The main window's placement and the overview's column widths 1 to 9.
struct WindowSettings {
    bool maximized = false;
    int left = 0;
    int top = 0;
    int width = 1000;
    int height = 700;
    std::array<int, StoredColumnCount> cols = DefaultColumnWidths();
};

struct PrinterInfo {
    bool hasPrinter = false;
    int currentIndex = -1;
};

// Reads every key with its default and range check into `settings`; returns
// the window part. `screen` is the size the default place is centred in. No
// printer: the caller shows the notice.
WindowSettings readSettings(const IniFile& ini, const QSize& screen, const PrinterInfo& printer, Settings& settings);

// A window place that a user can see and reach on the available screen
// area: at most that large and at least `minimum`. A window that fits there
// is moved fully onto it (a place on a monitor that was unplugged moves back
// onto the screen); one whose least size is larger than the screen keeps
// its top-left corner, with the title bar, in the screen's top-left corner.
QRect FitWindowRect(int left, int top, int width, int height, const QRect& available, const QSize& minimum);

// Writes every key. A maximized window writes only WINDOW/Maximized = 1 so
// that the last normal placement stays in the file.
void writeSettings(IniFile& ini, const WindowSettings& window, const SettingValues& settings);
