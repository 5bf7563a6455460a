/*
 * Checks how settings travel between an INI file, the Settings object and the window's geometry.
 * Most tests write a small file into a temporary folder, load it with IniFile, pass it through
 * readSettings() and compare the result; others go back through writeSettings() and save() and
 * read the file a second time. Further tests cover the start folder of the exchange dialogs, the
 * fitting of a window into a screen, and what IniFile does with foreign lines, repeated keys, file
 * modes and paths it cannot read. The tests share m_settings, which is reset before each run.
 */
#include "FileDialogs.h"
#include "IniFile.h"
#include "Locations.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Without stored values the 1000 x 700 window is centred on this screen: left (1920 - 1000) / 2 =
// 460, top (1080 - 700) / 2 = 190.
const QSize kScreen(1920, 1080);
// The index 3 is what PrinterIndex falls back to when the file names no printer.
const PrinterInfo kPrinter{true, 3};

// Returns the path of the written file. The QFile closes when the function ends, so the content is
// on disk before the caller's IniFile opens it.
QString writeIni(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("Kalvo.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}
} // namespace

Q_DECLARE_METATYPE(Period)
Q_DECLARE_METATYPE(SortOrder)

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and again for each data row, so values read
    // by one run cannot pass for defaults in the next.
    void init() { m_settings = Settings(); }

    void defaultsWithoutFile()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("missing.ini")));
        // A failed load() leaves an object that can still be read: readSettings() then finds no
        // key and takes the default for each value.
        QVERIFY(!ini.load());
        const WindowSettings w = readSettings(ini, kScreen, kPrinter, m_settings);
        const SettingValues& s = m_settings.values();
        QCOMPARE(w.width, 1000);
        QCOMPARE(w.height, 700);
        QCOMPARE(w.left, 460);
        QCOMPARE(w.top, 190);
        QVERIFY(!w.maximized);
        QCOMPARE(w.cols, (std::array<int, StoredColumnCount>{{80, 70, 60, 120, 180, 80, 50, 40, 180}}));
        QCOMPARE(s.LibraryIndex, 2);
        QCOMPARE(s.LastSearch, SearchColumn::Station);
        QCOMPARE(s.LastZeitraum, Period::All);
        QCOMPARE(s.LastSort, SortOrder::None);
        const TSetupOptions& o = s.SetupOptions;
        QVERIFY(o.DrawMods && o.ShowFlag && o.ShowComm && o.AutoWidth && o.OnlyRS);
        QVERIFY(!o.CsvWindows1252); // CSV files in UTF-8
        QVERIFY(s.ShowKmLabel);
        QCOMPARE(s.PrinterIndex, 3);
        // Reading again into the same object replaces the earlier index 3: the fallback follows
        // the printer information that is passed in.
        readSettings(ini, kScreen, PrinterInfo{false, -1}, m_settings);
        QCOMPARE(m_settings.values().PrinterIndex, -1);
    }

    void rangeReplacements_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("library");
        QTest::addColumn<Period>("zeitraum");
        QTest::addColumn<SortOrder>("sort");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("col8");
        // Valid numbers are taken as they are; period 3 is LastWeek and sort 2 is DateDescending.
        QTest::newRow("in range") << QByteArray("[LIBRARY]\nIndex=5\n[LAST]\nZeitraum=3\nSort=2\n"
                                                "[WINDOW]\nLeft=12\n[GRID]\nCol8=44\n")
                                  << 5 << Period::LastWeek << SortOrder::DateDescending << 12 << 44;
        // Index, Zeitraum and Sort fall back to their defaults when out of range, while the
        // geometry moves to the nearest limit: Left -40 becomes 0 and Col8 5 becomes 20. Index 8
        // is just past the end, as 7 is still accepted below.
        QTest::newRow("out of range") << QByteArray("[LIBRARY]\nIndex=8\n[LAST]\nZeitraum=11\nSort=5\n"
                                                    "[WINDOW]\nLeft=-40\n[GRID]\nCol8=5\n")
                                      << 2 << Period::All << SortOrder::None << 0 << 20;
        // A Left that is no number counts as absent and gives the centred 460, unlike a negative
        // number, which becomes 0.
        QTest::newRow("negative period") << QByteArray("[LAST]\nZeitraum=-1\n[WINDOW]\nLeft=x\n") << 2 << Period::All
                                         << SortOrder::None << 460 << 40;
        // Section and key names match in any case, and blanks around the equals sign and CRLF line
        // ends do not disturb the values.
        QTest::newRow("case and blanks") << QByteArray("[last]\r\nsort = 4\r\n[Library]\r\nINDEX=7\r\n") << 7
                                         << Period::All << SortOrder::Land << 460 << 40;
    }
    void rangeReplacements()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        IniFile ini(writeIni(dir, content));
        QVERIFY(ini.load());
        const WindowSettings w = readSettings(ini, kScreen, kPrinter, m_settings);
        QTEST(m_settings.values().LibraryIndex, "library");
        QTEST(m_settings.values().LastZeitraum, "zeitraum");
        QTEST(m_settings.values().LastSort, "sort");
        QTEST(w.left, "left");
        // The keys count from 1 and the array from 0, so Col8 is cols[7].
        QTEST(w.cols[7], "col8");
    }

    void booleansAreNonZeroNumbers()
    {
        QTemporaryDir dir;
        // ShowFlag=2 shows that every number but 0 is true, not just 1. The three zeros belong to
        // options whose default is true, so a value that was not read would be noticed.
        IniFile ini(writeIni(dir, "[SETUP]\nDrawMods=0\nShowFlag=2\nShowComm=nein\nOnlyRS=0\n[MAPS]\nShowKmLabel=0\n"));
        QVERIFY(ini.load());
        readSettings(ini, kScreen, kPrinter, m_settings);
        const TSetupOptions& o = m_settings.values().SetupOptions;
        QVERIFY(!o.DrawMods);
        QVERIFY(o.ShowFlag);
        QVERIFY(o.ShowComm); // not a number: the default
        QVERIFY(!o.OnlyRS);
        QVERIFY(!m_settings.values().ShowKmLabel);
    }

    void maximizedWritesOnlyTheFlag()
    {
        QTemporaryDir dir;
        const QString path = writeIni(dir, "[WINDOW]\nMaximized=0\nLeft=10\nTop=20\nWidth=1100\nHeight=750\n"
                                           "[PREVIEW]\nWidth=800\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        WindowSettings w = readSettings(ini, kScreen, kPrinter, m_settings);
        // Mimics a maximized window, whose position and size are those of the screen. Storing them
        // would lose the normal size to go back to, so Left and Width must keep the 10 and 1100 of
        // the file.
        w.maximized = true;
        w.left = 0;
        w.width = 1920;
        w.cols[8] = -1; // hidden column
        writeSettings(ini, w, m_settings.values());
        QVERIFY(ini.save());

        IniFile again(path);
        QVERIFY(again.load());
        // The fallback -9 differs from each expected value, so a missing key fails the comparison.
        QCOMPARE(again.readInteger(QStringLiteral("WINDOW"), QStringLiteral("Maximized"), -9), 1);
        QCOMPARE(again.readInteger(QStringLiteral("WINDOW"), QStringLiteral("Left"), -9), 10);
        QCOMPARE(again.readInteger(QStringLiteral("WINDOW"), QStringLiteral("Width"), -9), 1100);
        // The column widths are written even when maximized, and the -1 of the hidden column is
        // stored as the least width, 20. This reads the raw key, so the limit was applied on
        // writing.
        QCOMPARE(again.readInteger(QStringLiteral("GRID"), QStringLiteral("Col9"), -9), 20);
        QCOMPARE(again.readInteger(QStringLiteral("PREVIEW"), QStringLiteral("Width"), -9), 800);
        const WindowSettings restored = readSettings(again, kScreen, kPrinter, m_settings);
        QVERIFY(restored.maximized);
        QCOMPARE(restored.width, 1100);
    }

    void roundTripOfEveryValue()
    {
        QTemporaryDir dir;
        // The file does not exist yet and is never loaded here: the values are written into an
        // empty object and save() creates the file.
        IniFile ini(dir.filePath(QStringLiteral("Kalvo.ini")));
        WindowSettings w;
        w.left = 33;
        w.top = 44;
        w.width = 1200;
        w.height = 800;
        // Nine different widths above the least width of 20: none is adjusted on the way, and two
        // swapped columns would show.
        w.cols = {{21, 22, 23, 24, 25, 26, 27, 28, 29}};
        SettingValues v;
        v.LibraryIndex = 6;
        v.LastSearch = SearchColumn::Bemerkung;
        v.LastZeitraum = Period::LastQuarter;
        v.LastSort = SortOrder::Station;
        v.LastStationsSort = 2;
        // The ü checks that text outside ASCII comes back unchanged from the file.
        v.LastExchangeFolder = QStringLiteral("/home/fünf/Logs");
        v.ShowKmLabel = false;
        v.SetupOptions.AutoWidth = false;
        v.SetupOptions.CsvWindows1252 = true;
        v.BackupPath = QStringLiteral("/home/fünf/Sicherung/");
        v.BackupDate = QStringLiteral("15.12.2026");
        // Differs from the index 3 in kPrinter, so the stored printer has to win over the
        // fallback.
        v.PrinterIndex = 1;
        writeSettings(ini, w, v);
        QVERIFY(ini.save());
        IniFile again(ini.fileName());
        QVERIFY(again.load());
        const WindowSettings r = readSettings(again, kScreen, kPrinter, m_settings);
        const SettingValues& s = m_settings.values();
        QCOMPARE(r.left, 33);
        QCOMPARE(r.top, 44);
        QCOMPARE(r.width, 1200);
        QCOMPARE(r.height, 800);
        QCOMPARE(r.cols, w.cols);
        QCOMPARE(s.LibraryIndex, 6);
        QCOMPARE(s.LastSearch, SearchColumn::Bemerkung);
        QCOMPARE(s.LastZeitraum, Period::LastQuarter);
        QCOMPARE(s.LastSort, SortOrder::Station);
        QCOMPARE(s.LastStationsSort, 2);
        QCOMPARE(s.LastExchangeFolder, QStringLiteral("/home/fünf/Logs"));
        QVERIFY(!s.ShowKmLabel);
        QVERIFY(!s.SetupOptions.AutoWidth);
        QVERIFY(s.SetupOptions.CsvWindows1252);
        // Looks at the key itself: true is stored as the number 1.
        QCOMPARE(again.readInteger(QStringLiteral("SETUP"), QStringLiteral("CsvWindows1252"), -9), 1);
        QCOMPARE(s.BackupPath, QStringLiteral("/home/fünf/Sicherung/"));
        QCOMPARE(s.BackupDate, QStringLiteral("15.12.2026"));
        QCOMPARE(s.PrinterIndex, 1);
    }

    // The folder the import's and export's dialogs start in: the one last
    // used while it is a folder, else the documents folder.
    void exchangeStartFolder_data()
    {
        QTest::addColumn<QString>("remembered"); // below the temporary folder, "" for none
        QTest::addColumn<bool>("taken");
        QTest::newRow("a folder") << "Logs" << true;
        QTest::newRow("nothing remembered") << "" << false;
        QTest::newRow("gone") << "weg" << false;
        QTest::newRow("a file") << "datei.adi" << false;
        // A relative path is refused and gives the documents folder, even though a folder named
        // Logs is made for the test.
        QTest::newRow("relative") << "./Logs" << false;
    }
    void exchangeStartFolder()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Logs")));
        QFile file(dir.path() + QStringLiteral("/datei.adi"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A name starting with a dot is passed on as it is, to stay relative; other names are put
        // below the temporary folder. "Logs" becomes the folder made above, "weg" a path where
        // nothing exists.
        const QString path = remembered.isEmpty()          ? QString()
                             : remembered.startsWith(u'.') ? remembered
                                                           : dir.path() + QLatin1Char('/') + remembered;
        QCOMPARE(ExchangeStartFolder(path), taken ? path : GetDocumentsDir());
    }

    void windowStaysOnTheScreen_data()
    {
        QTest::addColumn<QList<int>>("wanted"); // left, top, width, height as stored
        QTest::addColumn<QRect>("screen");      // the available area
        QTest::addColumn<QRect>("fitted");
        const QRect screen(0, 0, 1600, 1000);
        QTest::newRow("fits") << QList<int>{100, 50, 1000, 700} << screen << QRect(100, 50, 1000, 700);
        // A size beyond the screen shrinks to the screen, and one below the least size of 900 x
        // 600 grows to it, as the next row shows.
        QTest::newRow("huge") << QList<int>{0, 0, 2147483647, 2147483647} << screen << QRect(0, 0, 1600, 1000);
        QTest::newRow("tiny") << QList<int>{10, 10, 5, 5} << screen << QRect(10, 10, 900, 600);
        // A window that would leave the screen is moved, not shrunk: left becomes 1600 - 1000 =
        // 600 and top 1000 - 700 = 300.
        QTest::newRow("unplugged monitor") << QList<int>{3000, 2000, 1000, 700} << screen << QRect(600, 300, 1000, 700);
        QTest::newRow("partly beyond the right edge")
            << QList<int>{1000, 120, 1000, 700} << screen << QRect(600, 120, 1000, 700);
        QTest::newRow("partly below the bottom")
            << QList<int>{50, 800, 1000, 700} << screen << QRect(50, 300, 1000, 700);
        QTest::newRow("far left and above") << QList<int>{-5000, -300, 1000, 700} << screen << QRect(0, 0, 1000, 700);
        // Adding left and width as int would overflow here, so the fitting has to cope with the
        // extremes of the type, and with the smallest ones in the next row.
        QTest::newRow("largest numbers") << QList<int>{2147483647, 2147483647, 2147483647, 2147483647} << screen
                                         << QRect(0, 0, 1600, 1000);
        QTest::newRow("smallest numbers")
            << QList<int>{-2147483647 - 1, -2147483647 - 1, -5, -5} << screen << QRect(0, 0, 900, 600);
        // The available area starts at y = 40, so a stored top of 0 moves down to 40.
        QTest::newRow("panel above the work area")
            << QList<int>{100, 0, 1000, 700} << QRect(0, 40, 1600, 960) << QRect(100, 40, 1000, 700);
        // Screens left of the primary one have negative coordinates. The right edge is at x = 0,
        // so the greatest left is 0 - 1000 = -1000, and the greatest top is 1024 - 700 = 324.
        QTest::newRow("screen left of the primary one")
            << QList<int>{3000, 2000, 1000, 700} << QRect(-1280, 0, 1280, 1024) << QRect(-1000, 324, 1000, 700);
        // The least size wins over the screen: the window stays 900 x 600 on 800 x 500 and starts
        // at the top left corner, where its title can be reached.
        QTest::newRow("screen smaller than the least size")
            << QList<int>{200, 100, 1000, 700} << QRect(0, 0, 800, 500) << QRect(0, 0, 900, 600);
        QTest::newRow("exactly the screen") << QList<int>{5, 5, 1600, 1000} << screen << QRect(0, 0, 1600, 1000);
    }
    void windowStaysOnTheScreen()
    {
        QFETCH(QList<int>, wanted);
        QFETCH(QRect, screen);
        QFETCH(QRect, fitted);
        const QRect place = FitWindowRect(wanted[0], wanted[1], wanted[2], wanted[3], screen, QSize(900, 600));
        QCOMPARE(place, fitted);
        // The row with the small screen is left out, because 900 x 600 cannot lie within 800 x
        // 500.
        if (fitted.width() <= screen.width() && fitted.height() <= screen.height())
            QVERIFY(screen.contains(place));
    }

    // Everything the program does not know survives a save as it was.
    void unknownPartsOfTheFileSurvive()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Kalvo.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; comment before any section\n[PREVIEW]\nLeft=7\n; the preview's note\nno equals sign\n"
                "[Window]\nwidth=1200\n");
        f.close();
        IniFile ini(file);
        QCOMPARE(ini.loadStatus(), IniFile::LoadStatus::Loaded);
        // The section is found as [Window] and the key as width; only the value changes, and both
        // keep the spelling of the file. LAST does not exist yet and is added at the end.
        ini.writeInteger(QStringLiteral("WINDOW"), QStringLiteral("Width"), 1300);
        ini.writeInteger(QStringLiteral("LAST"), QStringLiteral("Sort"), 2);
        QVERIFY(ini.save());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The lines keep their order, but save() puts one blank line after each section and after
        // the leading comment.
        QCOMPARE(f.readAll(), QByteArray("; comment before any section\n\n[PREVIEW]\nLeft=7\n; the preview's note\n"
                                         "no equals sign\n\n[Window]\nwidth=1300\n\n[LAST]\nSort=2\n\n"));
    }

    // The settings name the backup folder and the last searches: a new file
    // is the owner's alone, a file that is replaced keeps its mode.
    void newFileIsTheOwnersOnly()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Kalvo.ini"));
        // Masks out 0x0700, the bits that tell what the current user may do, and leaves those of
        // owner, group and others. A new QFileInfo for each call avoids cached permissions.
        auto mode = [&file] { return QFileInfo(file).permissions().toInt() & 0x7077; }; // not the "user" bits
        IniFile ini(file);
        ini.writeInteger(QStringLiteral("LAST"), QStringLiteral("Sort"), 2);
        QVERIFY(ini.save());
        const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QCOMPARE(mode(), own.toInt());
        const auto shared = own | QFileDevice::ReadGroup;
        // Adds read access for the group, so the second save() has a mode to keep that differs
        // from the one given to new files.
        QVERIFY(QFile::setPermissions(file, shared));
        QVERIFY(ini.save());
        QCOMPARE(mode(), shared.toInt());
    }

    // A key given twice counts with its last value, in the place of the
    // first; that holds in small sections and in large ones alike.
    void repeatedKeysInSmallAndLargeSections_data()
    {
        QTest::addColumn<int>("others");
        QTest::newRow("small") << 2;
        QTest::newRow("large") << 40;
    }
    void repeatedKeysInSmallAndLargeSections()
    {
        QFETCH(int, others);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Kalvo.ini"));
        QByteArray content("[Last]\nSort=1\n");
        // The first line keeps its place and its spelling "Sort" but takes the 3 from the "SORT"
        // at the end, which then disappears.
        QByteArray expected("[Last]\nSort=3\n");
        for (int i = 0; i < others; ++i) {
            content += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
            expected += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        }
        content += "SORT=3\n";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        IniFile ini(file);
        QVERIFY(ini.load());
        QCOMPARE(ini.readInteger(QStringLiteral("LAST"), QStringLiteral("sort"), 0), 3);
        // Needs at least two other keys, as K1 is written only from others = 2 on.
        QCOMPARE(ini.readInteger(QStringLiteral("last"), QStringLiteral("k1"), -1), 1);
        ini.writeInteger(QStringLiteral("LAST"), QStringLiteral("New"), 7);
        // A key added after loading must be found at once, before any save and in any case.
        QCOMPARE(ini.readInteger(QStringLiteral("Last"), QStringLiteral("NEW"), 0), 7);
        QVERIFY(ini.save());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), expected + "New=7\n\n");
    }

    void missingAndUnreadableFiles()
    {
        QTemporaryDir dir;
        IniFile missing(dir.filePath(QStringLiteral("none.ini")));
        // No load() comes first: the status can be asked for right after construction, and it
        // tells a missing file from one that exists but cannot be read.
        QCOMPARE(missing.loadStatus(), IniFile::LoadStatus::Missing);
        // A folder where the file should be: it exists but cannot be read or written.
        const QString folder = dir.filePath(QStringLiteral("Kalvo.ini"));
        QVERIFY(QDir().mkpath(folder));
        IniFile blocked(folder);
        QCOMPARE(blocked.loadStatus(), IniFile::LoadStatus::Unreadable);
        QString reason;
        QVERIFY(!blocked.save(&reason));
        QVERIFY(!reason.isEmpty());
    }

private:
    // Filled by readSettings() and compared through values(); init() replaces it before each run.
    Settings m_settings;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_core_settings.moc"
