// The automatic snapshots of the running program: on closing the window,
// left to the helper when the user does not wait, once a day, and what the
// user is told when they fail or stop.
#include "AutoBackup.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "Snapshots.h"
#include "TForm_Kalvo.h"
#include "TVistaQuadButton.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
// What was said about snapshots (a test machine has no help file and no printer).
QStringList shownTexts(const ScriptedMessages& messages)
{
    QStringList texts;
    for (const MessageRequest& r : messages.shown)
        if (r.text.contains(QStringLiteral("Sicherung")))
            texts << r.text;
    return texts;
}

const QStringList kOneContact = {
    QStringLiteral("INSERT INTO QSO (QSO_ID, Datum, Zeit, Kanal) VALUES ('QS000001', '2026-06-01', '12:00', 12)")};
} // namespace

class TestAutoBackup : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        SetSnapshotStepHook(nullptr);
        AutoBackup::StartHelper = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
    }

    void closingTakesASnapshot()
    {
        FreshHome home;
        home.makeLogbook(kOneContact);
        ScriptedMessages messages;
        {
            TForm_Kalvo window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.close();
        }
        const QList<SnapshotInfo> list = ListSnapshots(home.documents() + QStringLiteral("Sicherungen/"));
        QCOMPARE(list.size(), 1);
        QVERIFY(list[0].readable);
        QCOMPARE(list[0].manifest.reason, QStringLiteral("Beim Beenden"));
        QCOMPARE(list[0].manifest.contacts, 1);
        // The settings just written on closing are in it.
        QVERIFY(!list[0].manifest.settingsSha256.isEmpty());
        QVERIFY(!QFileInfo::exists(PendingSnapshotMarker(home.config())));
        QCOMPARE(shownTexts(messages).join(QLatin1Char('\n')), QString());
    }

    void slowSnapshotIsLeftToTheHelper()
    {
        FreshHome home;
        home.makeLogbook(kOneContact);
        ScriptedMessages messages;
        QStringList helper;
        AutoBackup::StartHelper = [&](const QString&, const QStringList& arguments) {
            helper = arguments;
            return true;
        };
        // A copy that takes long, as of a logbook on a slow stick.
        SetSnapshotStepHook([](SnapshotStep step) {
            if (step == SnapshotStep::CopyLogbook)
                QThread::msleep(1500);
            return 0;
        });
        bool clicked = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("DLG_ClosingBackup") && w->isVisible() && !clicked) {
                    auto* button = w->findChild<TVistaQuadButton*>(QStringLiteral("Button_Background"));
                    QCOMPARE(button->Caption(), QStringLiteral("Im &Hintergrund beenden"));
                    QCOMPARE(w->windowTitle(), QStringLiteral("Kalvo wird beendet"));
                    clicked = true;
                    QTest::keyClick(w, Qt::Key_Escape);
                }
            }
        });
        poll.start(20);
        {
            TForm_Kalvo window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.close();
        }
        poll.stop();
        QVERIFY(clicked);
        QCOMPARE(helper, QStringList{QStringLiteral("--sicherung")});
        // The helper, or the next start, finds the marker and takes it over.
        QVERIFY(QFileInfo::exists(PendingSnapshotMarker(home.config())));
        const QString folder = home.documents() + QStringLiteral("Sicherungen/");
        QCOMPARE(ListSnapshots(folder).size(), 0);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.teil")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void lostDisplayDuringClosingSnapshot()
    {
        // The display goes away while the closing snapshot runs: Qt ends the
        // program with exit() from the closing wait. The program hands the
        // snapshot to the helper and ends at once, never crashing under the
        // snapshot thread. It runs in a process of its own.
        FreshHome home;
        home.makeLogbook(kOneContact);
        const QString started = home.dir.path() + QStringLiteral("/helfer-gestartet");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALVO_TEST_CHILD"), started);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("closingUnderExit")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        QVERIFY(QFileInfo::exists(started));
        QVERIFY(QFileInfo::exists(PendingSnapshotMarker(home.config())));
    }

    void closingUnderExit()
    {
        const QByteArray started = qgetenv("KALVO_TEST_CHILD");
        if (started.isEmpty())
            QSKIP("The process that lostDisplayDuringClosingSnapshot starts.");
        static QByteArray flag;
        flag = started;
        AutoBackup::StartHelperAtExit = [](const char*) {
            const int fd = ::open(flag.constData(), O_WRONLY | O_CREAT, 0600);
            if (fd >= 0)
                ::close(fd);
        };
        SetSnapshotStepHook([](SnapshotStep step) {
            if (step == SnapshotStep::CopyLogbook)
                QThread::msleep(3000);
            return 0;
        });
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // As the platform plugin does when the X connection breaks: from
        // within the closing wait.
        QTimer::singleShot(500, [] { std::exit(1); });
        window.close();
        QFAIL("The program should have ended.");
    }

    void failureIsShownOnceWithFolder()
    {
        FreshHome home;
        home.makeLogbook(kOneContact);
        QTemporaryDir media;
        const QString stick = media.path() + QStringLiteral("/STICK/Kalvo");
        SettingValues values;
        values.AutoBackup.Path = stick;
        Settings settings(values);
        Locations here = dataLocations(QString(), GetAppDataDir(), GetDocumentsDir());
        ScriptedMessages messages;
        AutoBackup backup(settings, here);
        QSignalSpy done(&backup, &AutoBackup::finished);
        backup.checkDue();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done[0][0].toBool(), false);
        QStringList texts = shownTexts(messages);
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].startsWith(QStringLiteral("Die automatische Sicherung ist fehlgeschlagen!")));
        QVERIFY(texts[0].contains(QStringLiteral("nicht erreichbar")));
        QVERIFY(texts[0].endsWith(QStringLiteral("Sicherungsordner: ") + stick));
        // The same failure again stays quiet.
        backup.checkDue();
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(shownTexts(messages).size(), 1);

        // The stick is back: the snapshot is taken, and nothing is said.
        QVERIFY(QDir().mkpath(media.path() + QStringLiteral("/STICK")));
        backup.checkDue();
        QTRY_COMPARE(done.size(), 3);
        QCOMPARE(done[2][0].toBool(), true);
        QCOMPARE(shownTexts(messages).size(), 1);
        QVERIFY(backup.lastSnapshot().isValid());
        // Within the day nothing more is due.
        backup.checkDue();
        QVERIFY(!backup.running());
    }

    void weekWithoutSnapshotIsSaidAtStart()
    {
        FreshHome home;
        home.makeLogbook(kOneContact);
        const Locations here = dataLocations(QString(), GetAppDataDir(), GetDocumentsDir());
        const SnapshotSource source{here.DatabaseFileName, here.IniFileName, here.DataDir, here.QSLCardsDir};
        const QDateTime old = QDateTime::currentDateTime().addDays(-8);
        QVERIFY(MakeSnapshot(source, DefaultSnapshotFolder(), QStringLiteral("Täglich"), {}, old).result);
        ScriptedMessages messages;
        Settings settings;
        AutoBackup backup(settings, here);
        backup.start();
        const QStringList texts = shownTexts(messages);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("Seit dem ") + old.toString(QStringLiteral("dd.MM.yyyy"))),
                 qPrintable(texts[0]));
        QVERIFY(texts[0].contains(QDir::toNativeSeparators(DefaultSnapshotFolder())));
    }
};

QTEST_MAIN(TestAutoBackup)
#include "tst_autobackup.moc"
