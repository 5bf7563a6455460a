// The program's command line, run on the built program as a user would
// from a terminal without a display.
#include "Logbook.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each test starts the program as its own process and judges it by exit code, standard output and
// standard error. Code 0 stands for success, 1 for a snapshot that could not be made and 2 for a
// faulty command line.
class TestCommandLine : public QObject {
    Q_OBJECT

    struct Run {
        // Stays at -1 when the program did not finish or crashed, so such a run cannot match one
        // of the expected codes 0, 1 and 2.
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Starts the program without a display and with an empty home, so that
    // opening a window or touching a logbook would show.
    Run run(const QStringList& arguments) { return run(arguments, m_home.path()); }
    // Variant for tests that need a home folder with content. The one above shares the empty
    // m_home.
    Run run(const QStringList& arguments, const QString& home)
    {
        // Based on the real environment, so that the program still finds its libraries; just the
        // variables that select a display are taken out.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        // Set as well as HOME, because a value inherited from the session would take precedence
        // over ~/.config and lead to the user's real settings.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KALVO_PROGRAM), arguments);
        Run r;
        // Also false when the program could not be started. The process is then killed and waited
        // for, and the result goes back with exit code -1 and no output.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // After a crash the value of exitCode() has no meaning, so it is replaced by -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Lives as long as the test object and is shared by the runs without a home of their own. It
    // has to stay empty, since answersWithoutWindow lists its content after each row.
    QTemporaryDir m_home;

private slots:
    void answersWithoutWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString usage = QStringLiteral("Aufruf: kalvo [Optionen]");
        // The line end belongs to the expected text. The output is compared by its beginning, and
        // without it a longer version number would pass too.
        const QString version = QStringLiteral("Kalvo ") + QStringLiteral(KALVO_TEST_VERSION) + QLatin1Char('\n');
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << usage << QString();
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << QString();
        // Help wins over the version, whatever the order.
        QTest::newRow("-v -h") << QStringList{QStringLiteral("-v"), QStringLiteral("-h")} << 0 << usage << QString();
        // Qt's own options of a graphical program are no error.
        QTest::newRow("Qt option") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                  QStringLiteral("--version")}
                                   << 0 << version << QString();
        QTest::newRow("unknown long") << QStringList{QStringLiteral("--logbuch")} << 2 << QString()
                                      << QStringLiteral("kalvo: Unbekannte Option „--logbuch“.");
        QTest::newRow("unknown short") << QStringList{QStringLiteral("-x")} << 2 << QString()
                                       << QStringLiteral("kalvo: Unbekannte Option „-x“.");
        // An unknown option beats a request for help: the result is an error with code 2, and the
        // usage does not go to standard output.
        QTest::newRow("unknown beside help") << QStringList{QStringLiteral("--help"), QStringLiteral("--hilfe")} << 2
                                             << QString() << QStringLiteral("kalvo: Unbekannte Option „--hilfe“.");
        QTest::newRow("argument") << QStringList{QStringLiteral("Kalvo.db")} << 2 << QString()
                                  << QStringLiteral("kalvo: Unerwartetes Argument „Kalvo.db“.");
        QTest::newRow("value to a switch") << QStringList{QStringLiteral("--version=2")} << 2 << QString()
                                           << QStringLiteral("kalvo: Die Argumente „--version=2“ sind fehlerhaft.");
    }
    void answersWithoutWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = run(arguments);
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode == 0) {
            // Only the beginning is compared here; usageNamesEveryOption checks the help text in
            // full.
            QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
            QCOMPARE(r.err, QString());
        } else {
            // The reason first, then the usage; nothing on standard output.
            QCOMPARE(r.out, QString());
            // The blank line between reason and usage is part of the check.
            QVERIFY2(r.err.startsWith(err + QStringLiteral("\n\nAufruf: kalvo [Optionen]\n")), qPrintable(r.err));
        }
        // No folder, settings file or logbook was made.
        QCOMPARE(QDir(m_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Compares the complete text including the column alignment, so an option added to the program
    // needs its line here as well.
    void usageNamesEveryOption()
    {
        const Run r = run({QStringLiteral("--help")});
        QCOMPARE(r.out, QStringLiteral("Aufruf: kalvo [Optionen]\n"
                                       "Kalvo führt das Logbuch eines CB-Funkers; ohne Optionen öffnet es das "
                                       "Hauptfenster.\n"
                                       "\n"
                                       "Optionen:\n"
                                       "  -h, --help     Zeigt diese Hilfe an und endet.\n"
                                       "  -v, --version  Zeigt die Version an und endet.\n"
                                       "  --sicherung    Erstellt eine automatische Sicherung in den eingestellten\n"
                                       "                 Sicherungsordner und endet (ohne Fenster).\n"));
    }

    // The helper that finishes a snapshot left to the background by a
    // closing window: no display, the settings file's folder.
    void snapshotHelper()
    {
        // A home of its own, because this test creates files and m_home must remain empty.
        QTemporaryDir home;
        // Where the program looks for its logbook when HOME is all it is told. The slash at the
        // end is needed, as file names are appended directly.
        const QString data = home.path() + QStringLiteral("/Documents/Kalvo/");
        const QString marker = home.path() + QStringLiteral("/.config/Kalvo/Sicherung-ausstehend");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(QFileInfo(marker).absolutePath()));

        // Without a logbook there is nothing to save: a failure that names
        // the missing logbook, said in German.
        Run r = run({QStringLiteral("--sicherung")}, home.path());
        QCOMPARE(r.exitCode, 1);
        // Compares the end of the output, so other text may come before the message. The path is
        // expected with the separators of the platform.
        QVERIFY2(r.err.endsWith(QStringLiteral("Es gibt kein Logbuch unter „%1Kalvo.db“; es wurde nichts gesichert.\n")
                                    .arg(QDir::toNativeSeparators(data))),
                 qPrintable(r.err));

        {
            // The block closes the logbook before the helper process opens the same file.
            Logbook log;
            QVERIFY(log.open(data + QStringLiteral("Kalvo.db"), Logbook::OpenMode::CreateNew));
            QVERIFY(log.upgrade());
        }
        // The marker is an empty file, so the check at the end concerns its existence and not its
        // content.
        QFile touch(marker);
        QVERIFY(touch.open(QIODevice::WriteOnly));
        touch.close();
        r = run({QStringLiteral("--sicherung")}, home.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        // No settings file was written, so the snapshot has to land in the folder the program uses
        // by default.
        const QStringList made = QDir(data + QStringLiteral("Sicherungen")).entryList({QStringLiteral("*.zip")});
        QCOMPARE(made.size(), 1);
        // One line on success, naming the snapshot.
        QCOMPARE(r.out.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.out.startsWith(QStringLiteral("Sicherung geschrieben: ")) && r.out.contains(made[0]),
                 qPrintable(r.out));
        QVERIFY(made[0].startsWith(QStringLiteral("Kalvo-Sicherung-")));
        // A successful snapshot removes the marker; otherwise the backup would still count as
        // pending.
        QVERIFY(!QFileInfo::exists(marker));
    }
};

// Runs without a graphical application, so the test itself needs no display either. QProcess makes
// do with the core application.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
