/*
 * Runs the start of the program, its end on a signal, the single-instance lock, the handling of
 * stray database errors and the help window under Qt Test. The start tests first lay out a
 * temporary home with the files, links or obstacles of their case, then create ScriptedMessages,
 * and last construct TForm_Kalvo, whose constructor does the whole start. That order is needed
 * because the constructor already reads the folders and shows messages. Afterwards the tests look
 * at terminated(), databaseReady(), the recorded messages and the files on disk. The lock tests
 * use SingleInstance directly, without a window.
 */
#include "Database.h"
#include "Help.h"
#include "HelpWindow.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "QuitSignals.h"
#include "SingleInstance.h"
#include "TForm_Kalvo.h"
#include "TPanel_QSO.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace {
// Joins caption and text of each recorded message, so that one QCOMPARE checks wording, order and
// number together. A message with caption "Fehler" and text "X" becomes "Fehler:X".
QStringList texts(const ScriptedMessages& m)
{
    QStringList out;
    for (const MessageRequest& r : m.shown)
        out << r.caption + QLatin1Char(':') + r.text;
    return out;
}

// The first column of every row of a statement; empty when it fails.
QStringList strings(Logbook& db, const QString& sql)
{
    // Lives outside the lambda so that the rows outlast it. The result of GuardDb is dropped, so a
    // caller cannot tell a failed statement from one without rows.
    QStringList out;
    (void)GuardDb(QString(), [&] {
        Query q(db, sql);
        q.exec();
        while (q.next())
            out << q.value(0).toString();
    });
    return out;
}

// Written in the form texts() returns. The start reports the missing help file before anything
// else, so tests that index messages.shown find this message at 0 and the one they are after at 1.
const QString kHelpMissing = QStringLiteral("Fehler:Die Hilfedatei wurde nicht gefunden!");

// Lets a DbError escape from event delivery, for uncaughtDatabaseErrorIsShownAndProgramGoesOn.
// Events of other types go on to QObject, so the object otherwise behaves normally.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw DbError(QStringLiteral("no such table: Nirgends"));
        return QObject::event(e);
    }
};
} // namespace

// Qt Test runs the private slots in the order of declaration; a slot ending in _data is no test
// but fills the table for the slot it is named after. There is no shared set-up: each test keeps
// its state in local variables. These are destroyed in reverse order, so a window declared last
// goes before the message recorder and the home it uses. A failing QVERIFY or QCOMPARE returns
// from the function at once, which is why size checks stand before indexed access.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The session ends the program with SIGTERM: the main window closes as
    // when the user closes it, and writes its settings.
    void terminationSignalClosesTheWindowAndWritesSettings()
    {
        FreshHome home;
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString ini = window.locations().IniFileName;
        // Takes away a settings file the start may have written, so that the file found at the end
        // can only come from closing the window.
        QFile::remove(ini);
        // Has to exist before raise(): by default SIGTERM ends the process, and the test program
        // would go with it.
        QuitSignals quitSignals;
        ::raise(SIGTERM);
        // Keeps the event loop running until the window is hidden or the time limit is reached. A
        // plain QVERIFY would look before the close has been processed.
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(QFileInfo::exists(ini));
    }

    void firstLaunchCreatesFoldersAndLogbook()
    {
        FreshHome home;
        ScriptedMessages messages;
        {
            // The inner block destroys the window before the messages are compared, so a message
            // shown while closing would be noticed too.
            TForm_Kalvo window;
            QVERIFY(!window.terminated());
            QVERIFY(window.databaseReady());
            QCOMPARE(window.windowTitle(), QStringLiteral("Kalvo (64-bit)"));
            QCOMPARE(window.minimumSize(), QSize(900, 600));
            const Locations& l = window.locations();
            // Folder paths carry their trailing slash, so file and folder names are appended
            // without a separator.
            QCOMPARE(l.SettingsDir, home.config());
            QCOMPARE(l.DataDir, home.documents());
            QCOMPARE(l.QSLCardsDir, home.documents() + QStringLiteral("QSLCards/"));
            QCOMPARE(l.MapsDir, home.documents() + QStringLiteral("Maps/"));
            QCOMPARE(l.IniFileName, home.config() + QStringLiteral("Kalvo.ini"));
            QVERIFY(QFileInfo(l.QSLCardsDir).isDir());
            QVERIFY(QFileInfo(l.MapsDir).isDir());
            // Counts the tables alone, as indexes and views have another type in sqlite_master. A
            // table added to the schema changes this number.
            QCOMPARE(
                strings(window.logbook(), QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")).size(),
                7);
        }
        // The help file is not beside the test program: only that message.
        QCOMPARE(texts(messages), QStringList{kHelpMissing});
        QVERIFY(QFileInfo::exists(home.documents() + QStringLiteral("Kalvo.db")));
    }

    void folderFailures_data()
    {
        // "blocked" is a path below the home where a plain file takes the place of the folder,
        // "message" the text expected for it, and "ends" whether the start gives up.
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("ends");
        QTest::newRow("settings") << ".config/Kalvo"
                                  << "Verzeichnis für die Einstellungen konnte nicht angelegt werden!" << true;
        QTest::newRow("documents") << "Documents/Kalvo"
                                   << "Verzeichnis für die Dokumente konnte nicht angelegt werden!" << true;
        // The folders for cards and maps are not essential: their rows expect a message asking the
        // user to create the folder by hand, and a start that goes on.
        QTest::newRow("cards") << "Documents/Kalvo/QSLCards"
                               << "Verzeichnis für die QSL-Karten konnte nicht angelegt werden! Bitte "
                                  "erstellen Sie diesen Ordner manuell."
                               << false;
        QTest::newRow("maps") << "Documents/Kalvo/Maps"
                              << "Verzeichnis für eigene Karten konnte nicht angelegt werden! Bitte "
                                 "erstellen Sie diesen Ordner manuell."
                              << false;
    }
    void folderFailures()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, message);
        QFETCH(bool, ends);
        FreshHome home;
        // A file with the folder's name makes creating the folder fail for root as well, which
        // withdrawn permissions would not.
        home.blockWithFile(home.dir.path() + QLatin1Char('/') + blocked);
        ScriptedMessages messages;
        TForm_Kalvo window;
        QCOMPARE(window.terminated(), ends);
        // The logbook is open exactly when the start goes on: a missing maps folder leaves it
        // usable, while a missing settings folder means it is not opened.
        QCOMPARE(window.databaseReady(), !ends);
        // Comparing the whole list also shows that a folder failure brings one message and no
        // others in its wake.
        QCOMPARE(texts(messages), QStringList({kHelpMissing, QStringLiteral("Fehler:") + message}));
    }

    void readOnlyLogbookIsAnnouncedAtStart()
    {
        if (geteuid() == 0)
            QSKIP("root may write any file: a read-only logbook cannot be made here");
        FreshHome home;
        // A logbook of this version: nothing to add, so it opens without writing.
        const QStringList upToDate{QStringLiteral("ALTER TABLE Stations ADD Column NN TEXT"),
                                   QStringLiteral("ALTER TABLE Stations ADD Column Breite TEXT"),
                                   QStringLiteral("ALTER TABLE Stations ADD Column Laenge TEXT")};
        home.makeLogbook(upToDate);
        const QString file = home.documents() + QStringLiteral("Kalvo.db");
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        ScriptedMessages messages;
        TForm_Kalvo window;
        QVERIFY(!window.terminated());
        // Looks through all messages instead of at a fixed position. One and the same message must
        // have the caption, the word and the quoted path; finding them spread over several does
        // not count.
        bool announced = false;
        for (const MessageRequest& r : messages.shown)
            announced |= r.caption == QStringLiteral("Warnung") &&
                         r.text.contains(QStringLiteral("schreibgeschützt")) &&
                         r.text.contains(QStringLiteral("„%1“").arg(QDir::toNativeSeparators(file)));
        QVERIFY(announced);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void damagedLogbookOpensWithoutData()
    {
        FreshHome home;
        home.blockWithFile(home.documents() + QStringLiteral("Kalvo.db"));
        QFile f(home.documents() + QStringLiteral("Kalvo.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These bytes lack the header text with which an SQLite database begins, so the engine
        // rejects the file. An empty file would not do, because SQLite takes it for a new
        // database.
        f.write(QByteArray(8192, 'z'));
        f.close();
        ScriptedMessages messages;
        TForm_Kalvo window;
        // A damaged logbook does not end the program: the window stays, but without data. Both
        // flags are needed to tell this state from a start that was broken off.
        QVERIFY(!window.terminated());
        QVERIFY(!window.databaseReady());
        // The help message and one more; the check also guards the access to index 1 below.
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[1].caption, QStringLiteral("Fehler"));
        QVERIFY(messages.shown[1].text.contains(QStringLiteral("database"), Qt::CaseInsensitive));
    }

    void newLogbookThatCannotBeCreatedEndsTheProgram()
    {
        FreshHome home;
        // QFile::link() does not create folders, so the one that is to hold the link must be there
        // first.
        QDir().mkpath(home.documents());
        // A link into a folder that does not exist: the file cannot be made.
        QVERIFY(
            QFile::link(QStringLiteral("/nonexistent/folder/Kalvo.db"), home.documents() + QStringLiteral("Kalvo.db")));
        ScriptedMessages messages;
        TForm_Kalvo window;
        // Here, unlike with a damaged file, the start itself is broken off.
        QVERIFY(window.terminated());
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[1].caption, QStringLiteral("Kalvo"));
        QVERIFY(!messages.shown[1].text.isEmpty());
    }

    void olderLogbookIsUpgraded()
    {
        FreshHome home;
        QDir().mkpath(home.documents());
        // Builds a logbook with fewer columns: QSO has no Flagge, and Stations has only its key
        // and name. Opening the window has to add the rest and keep the stored contact.
        RunSqlOnFile(home.documents() + QStringLiteral("Kalvo.db"),
                     {QStringLiteral("CREATE TABLE QSO (QSO_ID TEXT PRIMARY KEY,Datum TEXT,Zeit TEXT,Dauer INTEGER,"
                                     "Kanal INTEGER,Frequenz TEXT,Mode INTEGER,DX TINYINT,QSL TINYINT,"
                                     "Bemerkung TEXT)"),
                      QStringLiteral("INSERT INTO QSO (QSO_ID,Datum) VALUES ('QS000001','2024-03-05')"),
                      QStringLiteral("CREATE TABLE Stations (Stations_ID TEXT PRIMARY KEY,Station TEXT)")});
        ScriptedMessages messages;
        TForm_Kalvo window;
        QVERIFY(window.databaseReady());
        // SQLite refuses a SELECT that names an unknown column even when the table is empty.
        // Stations has no rows here, so running the statements is enough to prove the columns
        // exist.
        QVERIFY(GuardDb(QString(), [&] {
            Execute(window.logbook(), QStringLiteral("SELECT Flagge FROM QSO"));
            Execute(window.logbook(), QStringLiteral("SELECT Position,RST,NN,Breite,Laenge FROM Stations"));
        }));
        // Only the help message: a successful upgrade is not announced.
        QCOMPARE(messages.shown.size(), 1);
        // The old contact is listed with flag 0.
        QCOMPARE(window.findChild<TPanel_QSO*>(QStringLiteral("Panel_QSO"))->title(),
                 QStringLiteral(" Funkverbindungen (1)"));
    }

    void columnThatCannotBeAddedEndsTheProgram()
    {
        FreshHome home;
        // A view cannot take new columns.
        home.makeLogbook({QStringLiteral("DROP TABLE Stations"),
                          QStringLiteral("CREATE VIEW Stations AS SELECT Home_ID AS Stations_ID FROM Home")});
        ScriptedMessages messages;
        TForm_Kalvo window;
        // A failed upgrade ends the program, in contrast to damagedLogbookOpensWithoutData, where
        // the window stays open.
        QVERIFY(window.terminated());
        QVERIFY(!window.databaseReady());
        QCOMPARE(messages.shown.last().text,
                 QStringLiteral("Fehler beim Hinzufügen neuer Datenbankfelder! Das Programm wird beendet."));
        QCOMPARE(messages.shown.last().caption, QStringLiteral("Fehler"));
    }

    void secondStartAddsNothing()
    {
        FreshHome home;
        ScriptedMessages messages;
        // The sql column holds the text that defines each object, and ALTER TABLE ADD COLUMN
        // changes that text. Comparing the lists therefore reveals an added column as well as an
        // added table or index; sorting by name keeps the order stable.
        const QString schema = QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name");
        QStringList first;
        {
            // Destroyed at the end of the block, so the second window meets a logbook that is no
            // longer in use.
            TForm_Kalvo window;
            first = strings(window.logbook(), schema);
        }
        TForm_Kalvo again;
        QCOMPARE(strings(again.logbook(), schema), first);
        const QStringList columns =
            strings(again.logbook(), QStringLiteral("SELECT name FROM pragma_table_info('Stations')"));
        // Takes the last four names: with 10 columns, mid(6) gives those at 6 to 9. Added columns
        // go to the end of a table, so NN, Breite and Laenge must follow Bemerkungen in the order
        // they were added.
        QCOMPARE(columns.mid(columns.size() - 4), QStringList({"Bemerkungen", "NN", "Breite", "Laenge"}));
    }

    void foreignFilesAreLeftUntouched_data()
    {
        // "sql" builds the foreign file, and "table" is the name the refusal has to quote as the
        // reason.
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("another program's database")
            << QStringList{QStringLiteral("CREATE TABLE contacts (call TEXT, band TEXT)"),
                           QStringLiteral("INSERT INTO contacts VALUES ('DL1ABC', '20m')")}
            << QStringLiteral("contacts");
        // The table name alone does not make a logbook: this QSO lacks the program's columns, so
        // the file must be refused.
        QTest::newRow("its own QSO table") << QStringList{QStringLiteral("CREATE TABLE QSO (call TEXT, band TEXT)"),
                                                          QStringLiteral("INSERT INTO QSO VALUES ('DL1ABC', '20m')")}
                                           << QStringLiteral("QSO");
        // Here QSO has columns the program knows, and the unknown table beside it is what gives
        // the file away. The message must therefore name Notizen and not QSO.
        QTest::newRow("Kalvo's tables and one more")
            << QStringList{QStringLiteral("CREATE TABLE QSO (QSO_ID TEXT PRIMARY KEY, Datum TEXT)"),
                           QStringLiteral("CREATE TABLE Notizen (Text TEXT)")}
            << QStringLiteral("Notizen");
    }
    void foreignFilesAreLeftUntouched()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, table);
        FreshHome home;
        QDir().mkpath(home.documents());
        const QString file = home.documents() + QStringLiteral("Kalvo.db");
        RunSqlOnFile(file, sql);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are kept from before the start and compared after the window is destroyed, so
        // a write on opening or on closing would show.
        const QByteArray before = f.readAll();
        f.close();

        ScriptedMessages messages;
        {
            TForm_Kalvo window;
            QVERIFY(!window.terminated());
            QVERIFY(!window.databaseReady());
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        const MessageRequest& said = messages.shown.last();
        QCOMPARE(said.caption, QStringLiteral("Fehler"));
        QVERIFY2(said.text.contains(file) && said.text.contains(QStringLiteral("kein Kalvo-Logbuch")) &&
                     said.text.contains(QStringLiteral("„%1“").arg(table)),
                 qPrintable(said.text));
    }

    void newerLogbookOpensOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void newerLogbookOpensOnlyWhenTheUserSaysSo()
    {
        QFETCH(bool, open);
        FreshHome home;
        // user_version is a number SQLite stores in the database file for the application's own
        // use. The test needs 7 to be above the version the program writes; once the schema
        // reaches 7, a higher number is needed here.
        home.makeLogbook({QStringLiteral("PRAGMA user_version = 7")});
        const QString file = home.documents() + QStringLiteral("Kalvo.db");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        ScriptedMessages messages;
        // Answers are used up in the order the messages appear. Without this one, the Yes or No
        // meant for the question would go to the help message.
        messages.answer(MsgResult::Ok); // the missing help file
        messages.answer(open ? MsgResult::Yes : MsgResult::No);
        {
            TForm_Kalvo window;
            QVERIFY(!window.terminated());
            QCOMPARE(window.databaseReady(), open);
            QVERIFY(messages.shown.size() >= 2);
            QCOMPARE(messages.shown[1].caption, QStringLiteral("Bestätigen"));
            QVERIFY2(messages.shown[1].text.contains(QStringLiteral("neueren Version")) &&
                         messages.shown[1].text.contains(file),
                     qPrintable(messages.shown[1].text));
            // Opening a newer logbook must not lower its version to the program's own.
            if (open)
                QCOMPARE(window.logbook().version(), 7);
        }
        // Only a refusal promises an unchanged file; after Yes the program may write to the
        // logbook.
        if (!open) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }

    void linksAtTheLogbookAreNotFollowed_data()
    {
        // "name" is the file in the documents folder that becomes a link. SQLite names its
        // rollback journal after the database with "-journal" added, so a link there could lead
        // writes to another file just as one at the logbook could.
        QTest::addColumn<QString>("name");
        QTest::newRow("logbook") << QStringLiteral("Kalvo.db");
        QTest::newRow("journal") << QStringLiteral("Kalvo.db-journal");
    }
    void linksAtTheLogbookAreNotFollowed()
    {
        QFETCH(QString, name);
        FreshHome home;
        home.makeLogbook({});
        QTemporaryDir other;
        const QString victim = other.path() + QStringLiteral("/fremd.db");
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("Daten eines anderen");
        v.close();
        const QString at = home.documents() + name;
        // QFile::link() does not replace an existing file, so the logbook makes way first. In the
        // journal row it stays, and the link beside it is the only thing out of order.
        if (name == QLatin1String("Kalvo.db"))
            QFile::remove(at);
        QVERIFY(QFile::link(victim, at));
        ScriptedMessages messages;
        {
            TForm_Kalvo window;
            QVERIFY(!window.databaseReady());
        }
        // The target must keep its content and the link must still be there: it is neither
        // followed nor replaced, unlike a link at the lock's name in
        // leftoverLockNeverBlocksAStart.
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("Daten eines anderen"));
        QVERIFY(QFileInfo(at).isSymLink());
        QVERIFY2(messages.shown.last().text.contains(QStringLiteral("symbolischer Verweis")),
                 qPrintable(messages.shown.last().text));
    }

    void interruptedRestoreIsToldAtStart()
    {
        FreshHome home;
        home.makeLogbook({QStringLiteral("INSERT INTO Stations (Stations_ID, Station) VALUES ('ST000001', 'Bleibt')")});
        const QString temp = home.documents() + QStringLiteral("Kalvo.db.wiederherstellung");
        QFile f(temp);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Just the 15 characters that open an SQLite header, so the leftover looks like the
        // beginning of a database but holds no data.
        f.write("SQLite format 3");
        f.close();
        ScriptedMessages messages;
        TForm_Kalvo window;
        QVERIFY(window.databaseReady());
        QVERIFY(!QFile::exists(temp));
        // Gathers only the messages with this caption, which leaves out the one about the help
        // file. There must be exactly one, and the size is checked before first(), which needs a
        // list that is not empty.
        QStringList told;
        for (const MessageRequest& r : messages.shown)
            if (r.caption == QStringLiteral("Informationen"))
                told << r.text;
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("verworfen")), qPrintable(told.first()));
        // The logbook itself must come through with its station: only the unfinished copy is
        // discarded.
        QCOMPARE(strings(window.logbook(), QStringLiteral("SELECT Station FROM Stations")),
                 QStringList{QStringLiteral("Bleibt")});
    }

    void secondCopyIsRefused()
    {
        // The guard follows the logbook: a copy started from another desktop
        // session (another runtime folder) is refused as well.
        FreshHome home;
        QTemporaryDir runtimeA;
        QTemporaryDir runtimeB;
        const Locations locations = UseTemporaryLocations(home.dir.path());
        qputenv("XDG_RUNTIME_DIR", runtimeA.path().toLocal8Bit());
        // Stays alive to the end of the test and so holds the lock while the second and third
        // copies try for it.
        SingleInstance first(SingleInstance::lockPath(locations.DatabaseFileName));
        QVERIFY(first.acquired());
        // The mask 0x0777 keeps the digits for user, group and others and drops the one for the
        // owner. A file only its owner may read and write gives 0x6600, and 0x6600 & 0x0777 is
        // 0x0600, which is ReadUser | WriteUser. Any right for group or others would make the
        // comparison fail.
        QCOMPARE(QFileInfo(locations.DataDir + QStringLiteral("Kalvo.db.lock")).permissions() & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser);
        qputenv("XDG_RUNTIME_DIR", runtimeB.path().toLocal8Bit());
        // The path is worked out again after the variable has changed. If it depended on the
        // runtime folder, this copy would get a lock of its own and be let in.
        SingleInstance second(SingleInstance::lockPath(locations.DatabaseFileName));
        QVERIFY(!second.acquired());
        // The same must hold when the session has no runtime folder at all.
        qunsetenv("XDG_RUNTIME_DIR");
        SingleInstance third(SingleInstance::lockPath(locations.DatabaseFileName));
        QVERIFY(!third.acquired());
    }

    void folderAtTheLockRefusesTheStart()
    {
        // A folder at the lock's name cannot be locked: the start refuses
        // with the reason instead of running unguarded.
        QTemporaryDir dir;
        const QString path = SingleInstance::lockPath(dir.path() + QStringLiteral("/Kalvo.db"));
        // The inner folder keeps the obstacle from being empty, and its presence further down
        // shows that nothing was cleared away to make room for the lock.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/innen")));
        SingleInstance guard(path);
        QVERIFY(!guard.acquired());
        QVERIFY2(guard.refusal().contains(path), qPrintable(guard.refusal()));
        QVERIFY(QFileInfo(path + QStringLiteral("/innen")).isDir());
        // The refusal lasts: a first failed attempt must not leave the path in a state that lets
        // the next one in.
        SingleInstance second(path);
        QVERIFY(!second.acquired());
    }

    void leftoverLockNeverBlocksAStart_data()
    {
        // "content" is what the file holds, and "kind" how it gets in the way: empty for a plain
        // file at the lock's name, "unreadable" for one without permissions, "link" and "dangling"
        // for a symbolic link there.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind");
        // pid, application name, host name: a process that no longer runs.
        QTest::newRow("crashed copy") << QByteArray("999999\nkalvo\n" + QSysInfo::machineHostName().toUtf8() + "\n")
                                      << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("garbage") << QByteArray("\xff\xfe garbage \x01\x02\n\n\nx") << QString();
        QTest::newRow("unreadable") << QByteArray("123\n") << QStringLiteral("unreadable");
        // Somebody's file behind a link at the lock's name is never opened.
        QTest::newRow("link to a logbook") << QByteArray("SQLite format 3") << QStringLiteral("link");
        QTest::newRow("dangling link") << QByteArray() << QStringLiteral("dangling");
    }
    void leftoverLockNeverBlocksAStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = SingleInstance::lockPath(dir.path() + QStringLiteral("/Kalvo.db"));
        const QString victim = dir.path() + QStringLiteral("/fremd");
        // For the plain and unreadable kinds f is the lock file itself. For the link kinds it is a
        // file beside it, and the lock's name is left free for the link made below.
        QFile f(kind.isEmpty() || kind == QLatin1String("unreadable") ? path : victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Takes every right away, the owner's included, so the leftover can be neither read nor
        // written by an ordinary user; the start must still go ahead.
        if (kind == QLatin1String("unreadable"))
            QVERIFY(f.setPermissions(QFileDevice::Permissions()));
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(victim, path));
        if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(dir.path() + QStringLiteral("/nirgends"), path));
        {
            SingleInstance guard(path);
            QVERIFY(guard.acquired());
            // While it runs, a second start is refused.
            SingleInstance second(path);
            QVERIFY(!second.acquired());
        }
        // After a normal end the next start goes ahead.
        SingleInstance again(path);
        QVERIFY(again.acquired());
        // After a link the lock must be a file of its own. Opening a dangling link for writing
        // would create its target, so "nirgends" must still be absent, and an existing target must
        // keep its bytes.
        if (!kind.isEmpty() && kind != QLatin1String("unreadable")) {
            QVERIFY(!QFileInfo(path).isSymLink());
            QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/nirgends")));
            if (kind == QLatin1String("link")) {
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), content);
            }
        }
    }

    void uncaughtDatabaseErrorIsShownAndProgramGoesOn()
    {
        ScriptedMessages messages;
        Thrower thrower;
        // The event queue takes ownership of the event. processEvents() delivers it through the
        // application object made in main(), and the DbError must have become a message by the
        // time that call returns; otherwise the exception would reach this function.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        // A German sentence first; the engine's own text follows.
        QCOMPARE(texts(messages), QStringList{QStringLiteral("Fehler:Bei der Ausführung ist ein unerwarteter Fehler "
                                                             "aufgetreten.\n\nno such table: Nirgends")});
    }

    void helpOpensAtContext()
    {
        // Returns an empty string when the file is not found, hence the check before the path is
        // used.
        const QString helpFile = QFINDTESTDATA("../resources/Kalvo.html");
        QVERIFY(!helpFile.isEmpty());
        setHelpFile(helpFile);
        HelpWindow::install();
        ShowHelpContext(HelpSetup);
        HelpWindow* help = HelpWindow::instance();
        QVERIFY(help->isVisible());
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Einstellungen")));
        // Each of the eleven context numbers from 1000 to 1010 must have its anchor in the page,
        // or its topic could not be jumped to. A context added beyond 1010 needs a wider range
        // here.
        for (int ctx = 1000; ctx <= 1010; ++ctx)
            QVERIFY2(help->browser()->toHtml().contains(HelpAnchor(ctx)), qPrintable(HelpAnchor(ctx)));
        help->close();

        setHelpFile(QStringLiteral("/nonexistent/Kalvo.html"));
        ShowHelpContext(HelpMain); // does nothing
    }
};

int main(int argc, char** argv)
{
    // Must exist before the first window, as Qt widgets need an application object. Its class
    // matters too: a plain QApplication would not show the error that Thrower raises.
    KalvoApplication app(argc, argv);
    // Set before any window is created, so the tests get a fixed answer and do not depend on the
    // printers of the machine.
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestStartup test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
