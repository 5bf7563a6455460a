/*
 * Moves the program's settings between an IniFile and the structures WindowSettings and
 * SettingValues. readSettings fills a fresh SettingValues key by key, replaces the caller's
 * Settings with it at the end and returns the window part separately; writeSettings puts both
 * parts back under the same sections and keys. Numbers outside their range fall back to a default
 * or are raised to a minimum while reading, depending on the key. FitWindowRect works apart from
 * the file, on plain numbers, and fits a window placement to a screen area.
 */
#include "Settings.h"

#include "IniFile.h"

namespace {
// Reading and writing share these section names; changing one makes values stored under the old
// name read as their defaults.
const QString kWindow = QStringLiteral("WINDOW");
const QString kGrid = QStringLiteral("GRID");
const QString kLast = QStringLiteral("LAST");
const QString kSetup = QStringLiteral("SETUP");
const QString kBackup = QStringLiteral("BACKUP");
const QString kAutoBackup = QStringLiteral("AUTOBACKUP");

// A value outside low to high gives the default, not the nearest limit: a KeepWeeks of 600 with
// the range 0 to 520 reads as 8.
int ranged(const IniFile& ini, const QString& section, const QString& key, int def, int low, int high)
{
    const int value = ini.readInteger(section, key, def);
    return value < low || value > high ? def : value;
}

// Pairs a key with the member it fills, so that reading and writing loop over one table. A new
// option needs a row here, or it is neither read nor written.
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
    // Entry 0 of kOverviewColumns has no stored width, so every index shifts by one: widths[0]
    // comes from column 1.
    for (int i = 0; i < StoredColumnCount; ++i)
        widths[size_t(i)] = kOverviewColumns[size_t(i) + 1].width;
    return widths;
}

CsvEncoding csvEncoding(const TSetupOptions& options)
{
    return options.CsvWindows1252 ? CsvEncoding::Windows1252 : CsvEncoding::Utf8;
}

QString DefaultCoordinatesUrl()
{
    return QStringLiteral("https://www.google.com/maps");
}

WindowSettings readSettings(const IniFile& ini, const QSize& screen, const PrinterInfo& printer, Settings& settings)
{
    WindowSettings w;
    w.maximized = ini.readBool(kWindow, QStringLiteral("Maximized"), false);
    w.width = ini.readInteger(kWindow, QStringLiteral("Width"), 1000);
    w.height = ini.readInteger(kWindow, QStringLiteral("Height"), 700);
    // The default centres a window of 1000 x 700: a screen 1920 wide gives 960 - 500 = 460. On one
    // 800 wide the result would be -100 and becomes 0, as does a negative stored position.
    w.left = qMax(0, ini.readInteger(kWindow, QStringLiteral("Left"), screen.width() / 2 - 500));
    w.top = qMax(0, ini.readInteger(kWindow, QStringLiteral("Top"), screen.height() / 2 - 350));
    const WindowSettings defaults;
    // Keys count from 1 and the array from 0, so Col1 fills cols[0]. Widths below 20 are raised to
    // 20, which keeps a column from vanishing.
    for (int i = 0; i < StoredColumnCount; ++i)
        w.cols[size_t(i)] =
            qMax(20, ini.readInteger(kGrid, QStringLiteral("Col%1").arg(i + 1), defaults.cols[size_t(i)]));

    SettingValues v;
    v.LibraryIndex = ranged(ini, QStringLiteral("LIBRARY"), QStringLiteral("Index"), 2, 2, 7);
    v.LastSearch =
        SearchColumnFromIndex(ini.readInteger(kLast, QStringLiteral("Search"), ToIndex(DefaultSearchColumn)));
    v.LastZeitraum = PeriodFromIndex(ini.readInteger(kLast, QStringLiteral("Zeitraum"), ToIndex(DefaultPeriod)));
    v.LastSort = SortOrderFromIndex(ini.readInteger(kLast, QStringLiteral("Sort"), ToIndex(DefaultSortOrder)));
    v.LastStationsSort = ranged(ini, kLast, QStringLiteral("StationsSort"), 0, 0, 4);
    v.LastExchangeFolder = ini.readString(kLast, QStringLiteral("ExchangeFolder"), QString());

    v.ShowKmLabel = ini.readBool(QStringLiteral("MAPS"), QStringLiteral("ShowKmLabel"), true);
    v.CoordinatesUrl = ini.readString(QStringLiteral("MAPS"), QStringLiteral("CoordinatesUrl"), QString()).trimmed();
    // The address was trimmed before this test, so a key holding only blanks also gets the
    // default.
    if (v.CoordinatesUrl.isEmpty())
        v.CoordinatesUrl = DefaultCoordinatesUrl();
    // A temporary TSetupOptions supplies each default, so the defaults stand only in the struct's
    // member initialisers.
    for (const OptionKey& o : kOptions)
        v.SetupOptions.*o.field = ini.readBool(kSetup, QLatin1String(o.key), TSetupOptions().*o.field);
    v.BackupPath = ini.readString(kBackup, QStringLiteral("Path"), QString());
    v.BackupDate = ini.readString(kBackup, QStringLiteral("Date"), QString());
    v.AutoBackup = readAutoBackupOptions(ini);
    // The current printer is only the default for a missing key; a stored index takes precedence
    // over it.
    v.PrinterIndex = ini.readInteger(QStringLiteral("PRINTER"), QStringLiteral("Index"),
                                     printer.hasPrinter ? printer.currentIndex : -1);
    // The whole value is replaced at once, so nothing the caller's Settings held before survives.
    settings = Settings(std::move(v));
    return w;
}

QRect FitWindowRect(int left, int top, int width, int height, const QRect& available, const QSize& minimum)
{
    // Without a screen area the position stays as given; the size is still held between the
    // minimum and 1048576 per side.
    if (available.isEmpty())
        return QRect(QPoint(left, top), QSize(width, height).expandedTo(minimum).boundedTo(QSize(1 << 20, 1 << 20)));
    // The minimum is applied last and therefore wins over the screen: with 1280 available, a
    // wanted 1400 becomes 1280, but a minimum of 1300 gives 1300.
    const int w = qMax(minimum.width(), qMin(width, available.width()));
    const int h = qMax(minimum.height(), qMin(height, available.height()));
    // Along one axis: inside [first, first + extent) where the size fits.
    auto place = [](int wanted, int size, int first, int extent) {
        // A window that fills or exceeds the axis starts at its beginning. This also keeps the
        // upper bound below from falling under the lower one.
        if (size >= extent)
            return first;
        // With 1920 available from 0 and a size of 1000, a wanted 3000 becomes 920. The sum is
        // made in 64 bits so that it cannot overflow before it is bounded.
        return int(qBound(qint64(first), qint64(wanted), qint64(first) + extent - size));
    };
    return QRect(place(left, w, available.left(), available.width()),
                 place(top, h, available.top(), available.height()), w, h);
}

void writeSettings(IniFile& ini, const WindowSettings& window, const SettingValues& settings)
{
    ini.writeBool(kWindow, QStringLiteral("Maximized"), window.maximized);
    if (!window.maximized) {
        ini.writeInteger(kWindow, QStringLiteral("Left"), window.left);
        ini.writeInteger(kWindow, QStringLiteral("Top"), window.top);
        ini.writeInteger(kWindow, QStringLiteral("Width"), window.width);
        ini.writeInteger(kWindow, QStringLiteral("Height"), window.height);
    }
    // The lower limit of 20 matches the one in readSettings, so a narrower column is stored as it
    // would be read back.
    for (int i = 0; i < StoredColumnCount; ++i)
        ini.writeInteger(kGrid, QStringLiteral("Col%1").arg(i + 1), qMax(20, window.cols[size_t(i)]));
    ini.writeInteger(QStringLiteral("LIBRARY"), QStringLiteral("Index"), settings.LibraryIndex);
    ini.writeInteger(kLast, QStringLiteral("Search"), ToIndex(settings.LastSearch));
    ini.writeInteger(kLast, QStringLiteral("Zeitraum"), ToIndex(settings.LastZeitraum));
    ini.writeInteger(kLast, QStringLiteral("Sort"), ToIndex(settings.LastSort));
    ini.writeInteger(kLast, QStringLiteral("StationsSort"), settings.LastStationsSort);
    ini.writeString(kLast, QStringLiteral("ExchangeFolder"), settings.LastExchangeFolder);
    ini.writeBool(QStringLiteral("MAPS"), QStringLiteral("ShowKmLabel"), settings.ShowKmLabel);
    ini.writeString(QStringLiteral("MAPS"), QStringLiteral("CoordinatesUrl"), settings.CoordinatesUrl);
    for (const OptionKey& o : kOptions)
        ini.writeBool(kSetup, QLatin1String(o.key), settings.SetupOptions.*o.field);
    ini.writeString(kBackup, QStringLiteral("Path"), settings.BackupPath);
    ini.writeString(kBackup, QStringLiteral("Date"), settings.BackupDate);
    ini.writeInteger(QStringLiteral("PRINTER"), QStringLiteral("Index"), settings.PrinterIndex);
    const AutoBackupOptions& a = settings.AutoBackup;
    ini.writeBool(kAutoBackup, QStringLiteral("Enabled"), a.Enabled);
    ini.writeString(kAutoBackup, QStringLiteral("Path"), a.Path);
    ini.writeInteger(kAutoBackup, QStringLiteral("KeepLast"), a.KeepLast);
    ini.writeInteger(kAutoBackup, QStringLiteral("KeepWeeks"), a.KeepWeeks);
    ini.writeInteger(kAutoBackup, QStringLiteral("KeepMonths"), a.KeepMonths);
}

AutoBackupOptions readAutoBackupOptions(const IniFile& ini)
{
    // The untouched copy supplies the defaults, which keeps them in the struct alone.
    const AutoBackupOptions d;
    AutoBackupOptions a;
    a.Enabled = ini.readBool(kAutoBackup, QStringLiteral("Enabled"), d.Enabled);
    a.Path = ini.readString(kAutoBackup, QStringLiteral("Path"), QString()).trimmed();
    // At least one recent snapshot must be kept, while weeks and months may be 0. A stored
    // KeepLast of 0 therefore reads as the default 10, not as 1.
    a.KeepLast = ranged(ini, kAutoBackup, QStringLiteral("KeepLast"), d.KeepLast, 1, 1000);
    a.KeepWeeks = ranged(ini, kAutoBackup, QStringLiteral("KeepWeeks"), d.KeepWeeks, 0, 520);
    a.KeepMonths = ranged(ini, kAutoBackup, QStringLiteral("KeepMonths"), d.KeepMonths, 0, 1200);
    return a;
}
