// The main window's place from the settings file, on a screen of 1600 x 1000
// (this test's own offscreen screen): a window that fits is shown whole.
#include "IniFile.h"
#include "KalvoApplication.h"
#include "Messages.h"
#include "Settings.h"
#include "TForm_Kalvo.h"
#include "testsupport.h"

#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// Writes a stored place to the settings file, opens the main window and compares where it appears.
// Each data row gets its own home folder, so no row sees the settings of another.
class TestWindowPlace : public QObject {
    Q_OBJECT
private slots:
    void restoredWindowIsOnTheScreen_data()
    {
        QTest::addColumn<QRect>("stored"); // WINDOW/Left, Top, Width, Height
        QTest::addColumn<QRect>("shown");
        QTest::newRow("on the screen") << QRect(100, 50, 1000, 700) << QRect(100, 50, 1000, 700);
        // Moved back just far enough to fit: 1600 - 1000 = 600 and 1000 - 700 = 300.
        QTest::newRow("monitor unplugged") << QRect(3000, 2000, 1000, 700) << QRect(600, 300, 1000, 700);
        QTest::newRow("beyond the right edge") << QRect(1000, 120, 1000, 700) << QRect(600, 120, 1000, 700);
        QTest::newRow("beyond the bottom") << QRect(40, 900, 1000, 700) << QRect(40, 300, 1000, 700);
        QTest::newRow("left of and above the screen") << QRect(-500, -300, 1000, 700) << QRect(0, 0, 1000, 700);
        // The size is cut to the screen first, which leaves 0, 0 as the only place.
        QTest::newRow("larger than the screen") << QRect(200, 100, 2000, 1500) << QRect(0, 0, 1600, 1000);
        // The size is raised to 900 x 600 before the place is worked out: 1600 - 900 = 700 and
        // 1000 - 600 = 400.
        QTest::newRow("smaller than the least size") << QRect(1500, 900, 300, 200) << QRect(700, 400, 900, 600);
    }
    void restoredWindowIsOnTheScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, shown);
        // The expected places hold only for this screen, so a wrong setup fails here with a clear
        // reason.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1600, 1000));
        FreshHome home;
        QDir().mkpath(home.config());
        IniFile ini(home.config() + QStringLiteral("Kalvo.ini"));
        ini.writeBool(QStringLiteral("WINDOW"), QStringLiteral("Maximized"), false);
        ini.writeInteger(QStringLiteral("WINDOW"), QStringLiteral("Left"), stored.left());
        ini.writeInteger(QStringLiteral("WINDOW"), QStringLiteral("Top"), stored.top());
        ini.writeInteger(QStringLiteral("WINDOW"), QStringLiteral("Width"), stored.width());
        ini.writeInteger(QStringLiteral("WINDOW"), QStringLiteral("Height"), stored.height());
        // Saved before the main window is created, so that it finds these values.
        QVERIFY(ini.save());
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Retried for a while, as the window may reach its place only after some events. Without
        // frame margins the frame is the window itself.
        QTRY_COMPARE(window.frameGeometry(), shown);
    }
};

int main(int argc, char** argv)
{
    // One screen of 1600 x 1000 without window frames.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen configuration");
    file.write(R"({"windowFrameMargins": false, "screens": [{"name": "Test", "x": 0, "y": 0,
                   "width": 1600, "height": 1000, "logicalDpiX": 96, "logicalDpiY": 96}]})");
    file.close();
    // Qt reads this variable when the application object is created, so it must be set before
    // that, with the file already written and closed.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestWindowPlace test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowplace.moc"
