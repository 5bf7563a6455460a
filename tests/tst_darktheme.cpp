// The windows under a dark desktop theme (qt6ct's "darker" colours with
// the Fusion style): the program's light panels keep their dark texts.
#include "KalvoApplication.h"
#include "Messages.h"
#include "TDLG_QSO.h"
#include "TForm_Kalvo.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The plugin's file is looked up in the plugin folder of the Qt that runs the test, since a copy
// belonging to another Qt installation would not be loaded.
QString qt6ctPlugin()
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqt6ct.so");
}

// The darkest and the lightest grey of a widget's picture.
struct Greys {
    // The start values are the wrong way round on purpose: the first pixel replaces both. An empty
    // picture keeps 255 and 0 and so fails both limits in checkLabels().
    int darkest = 255;
    int lightest = 0;
};
Greys greysOf(QWidget* w)
{
    const QImage image = w->grab().toImage();
    Greys g;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            g.darkest = qMin(g.darkest, grey);
            g.lightest = qMax(g.lightest, grey);
        }
    }
    return g;
}

// A failed QVERIFY2 returns from this helper, not from the calling test. The labels after it are
// then left out, and code that follows the call would still run, so the tests call it last.
void checkLabels(QWidget* window, const QStringList& names)
{
    for (const QString& name : names) {
        auto* label = child<QLabel>(window, name);
        QVERIFY2(label->isVisible(), qPrintable(name));
        const Greys g = greysOf(label);
        // Dark letters on a light ground.
        QVERIFY2(g.darkest < 90, qPrintable(QStringLiteral("%1: darkest %2").arg(name).arg(g.darkest)));
        QVERIFY2(g.lightest > 200, qPrintable(QStringLiteral("%1: lightest %2").arg(name).arg(g.lightest)));
    }
}
} // namespace

// Both tests need the theme that main() sets up before the application exists; under another main
// they would run with the ordinary colours and prove nothing.
class TestDarkTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the tests of the whole class, so a machine without the
        // plugin reports no false result.
        if (!QFileInfo::exists(qt6ctPlugin()))
            QSKIP("qt6ct is not installed (Debian package qt6ct): no dark desktop theme to start under");
    }

    void mainWindowLabelsStayReadable()
    {
        // Home folder and message script are created before the window and, as locals, are
        // destroyed after it.
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        checkLabels(&window, {QStringLiteral("Label_EditSearch"), QStringLiteral("Label_Zeitraum"),
                              QStringLiteral("Label_Sort")});
    }

    void editorLabelsStayReadable()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        checkLabels(&d,
                    {QStringLiteral("Label_Datum"), QStringLiteral("Label_Kanal"), QStringLiteral("Label_Bemerkung")});
    }
};

// Qt picks the platform theme while the application object is constructed, so the settings file
// and both variables must be ready by then. That is why QTEST_MAIN, which creates the application
// itself, is not used. The temporary folder is declared before the application and outlives it.
int main(int argc, char** argv)
{
    // The desktop's theme is chosen before the application starts.
    QTemporaryDir config;
    QDir().mkpath(config.path() + QStringLiteral("/qt6ct"));
    QFile conf(config.path() + QStringLiteral("/qt6ct/qt6ct.conf"));
    if (conf.open(QIODevice::WriteOnly)) {
        conf.write("[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\n"
                   "style=Fusion\n");
        // Closing writes the buffered text to disk before the theme plugin reads it.
        conf.close();
    }
    // Points the theme at the temporary folder, so the qt6ct settings of the user who runs the
    // test have no influence.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
    KalvoApplication app(argc, argv);
    // The probe gets a fixed answer before a window is built, so the result does not depend on the
    // machine's printers.
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestDarkTheme test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_darktheme.moc"
