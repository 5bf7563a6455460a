#pragma once
#include "Domain.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <array>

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

// Remembered settings, read once at start-up and written once at the end.
extern TSetupOptions SetupOptions;
extern int LibraryIndex;
extern SearchColumn LastSearch;
extern Period LastZeitraum;
extern SortOrder LastSort;
extern int LastStationsSort;
extern bool ShowKmLabel;
extern QString BackupPath;
extern QString BackupDate;
extern int PrinterIndex;
// The web page on which the own station's coordinates are looked up (MAPS/CoordinatesUrl).
extern QString CoordinatesUrl;
QString DefaultCoordinatesUrl();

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

// Reads every key with its default and range check into the process-wide
// values; returns the window part. `screen` is the size the default place
// is centred in. No printer: the caller shows the notice.
WindowSettings ReadSettings(const IniFile& ini, const QSize& screen, const PrinterInfo& printer);

// A window place that a user can see and reach on the available screen
// area: at most that large and at least `minimum`. A window that fits there
// is moved fully onto it (a place on a monitor that was unplugged moves back
// onto the screen); one whose least size is larger than the screen keeps
// its top-left corner, with the title bar, in the screen's top-left corner.
QRect FitWindowRect(int left, int top, int width, int height, const QRect& available, const QSize& minimum);

// Writes every key. A maximized window writes only WINDOW/Maximized = 1 so
// that the last normal placement stays in the file.
void WriteSettings(IniFile& ini, const WindowSettings& window);

// Restores the defaults of every remembered value (for a fresh start).
void ResetSettings();
