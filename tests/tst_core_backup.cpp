#include "Backup.h"
#include "Database.h"
#include "Locations.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

namespace {
const QString kSame = QStringLiteral("Backup- und Datenverzeichnis dürfen nicht identisch sein!");
const QString kNoBackup = QStringLiteral("Es wurden keine gesicherten Daten gefunden!");

QString storage(const char* firstLine)
{
    return QString::fromUtf8(firstLine) +
           QStringLiteral("\r\n\r\nMögliche Ursachen:\r\n- Kein Datenträger vorhanden\r\n"
                          "- Datenträger ist schreibgeschützt\r\n- Es fehlen die nötigen Zugriffsrechte");
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The stations' names in a logbook file, read through a connection of its own.
QStringList stationsIn(const QString& file)
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT Station FROM Stations ORDER BY Stations_ID"), db);
            while (q.next())
                names << q.value(0).toString();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return names;
}

void addStation(const TestLogbook& log, const QString& id, const QString& name)
{
    log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID, Station) VALUES (?, ?)"), {id, name});
}
} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void texts()
    {
        QCOMPARE(StorageFailureText(QStringLiteral("Erste Zeile")), storage("Erste Zeile"));
        QCOMPARE(BackupStamp(QDateTime(QDate(2025, 3, 7), QTime(18, 5, 59))), QStringLiteral("07.03.2025 18:05"));
    }

    void backupIntoMissingFolderAndReplaceIt()
    {
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Erste"));
        writeFile(QSLCardsDir + QStringLiteral("karte.jpg"), "jpg");
        const QByteArray before = bytesOf(DatabaseFileName);
        QTemporaryDir target;
        const QString folder = target.path() + QStringLiteral("/neu/tiefer/Sicherung");

        QVERIFY(BackupDatabase(DataDir, folder).ok());
        QCOMPARE(stationsIn(folder + QStringLiteral("/Kalvo.db")), QStringList{QStringLiteral("Erste")});
        // Only the logbook goes into the backup; the data folder is untouched.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Kalvo.db")});
        QCOMPARE(bytesOf(DatabaseFileName), before);
        QVERIFY(MainConnectionOpen());

        addStation(log, QStringLiteral("ST000002"), QStringLiteral("Zweite"));
        QVERIFY(BackupDatabase(DataDir, folder + QLatin1Char('/')).ok());
        QCOMPARE(stationsIn(folder + QStringLiteral("/Kalvo.db")),
                 (QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")}));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Kalvo.db")});
    }

    void sameFolderRefused_data()
    {
        QTest::addColumn<QString>("spelling"); // relative to the data folder, "%" for the data folder itself
        QTest::newRow("same") << QStringLiteral("%");
        QTest::newRow("without separator") << QStringLiteral("%-");
        QTest::newRow("upper case") << QStringLiteral("%U");
        QTest::newRow("lower case") << QStringLiteral("%L");
        QTest::newRow("dot and double separator") << QStringLiteral("%.");
        QTest::newRow("through a subfolder and back") << QStringLiteral("%..");
        QTest::newRow("through a link") << QStringLiteral("%link");
    }

    void sameFolderRefused()
    {
        QFETCH(QString, spelling);
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Erste"));
        const QString data = DataDir; // ends with "/"
        QString folder;
        if (spelling == QLatin1String("%"))
            folder = data;
        else if (spelling == QLatin1String("%-"))
            folder = data.chopped(1);
        else if (spelling == QLatin1String("%U"))
            folder = data.toUpper();
        else if (spelling == QLatin1String("%L"))
            folder = data.toLower();
        else if (spelling == QLatin1String("%."))
            folder = data + QStringLiteral("./");
        else if (spelling == QLatin1String("%.."))
            folder = data + QStringLiteral("QSLCards/..");
        else {
            folder = log.dir() + QStringLiteral("Verweis");
            QVERIFY(QFile::link(data.chopped(1), folder));
        }
        const QByteArray before = bytesOf(DatabaseFileName);
        const Result backup = BackupDatabase(DataDir, folder);
        QCOMPARE(backup.message(), kSame);
        const Result restore = RestoreDatabase(DataDir, folder);
        QCOMPARE(restore.message(), kSame);
        // Refused before anything was deleted or closed.
        QCOMPARE(bytesOf(DatabaseFileName), before);
        QVERIFY(MainConnectionOpen());
    }

    void backupFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("needsUser"); // chmod does not stop root

        QTest::newRow("old backup cannot be removed")
            << QStringLiteral("old is folder") << storage("Fehler beim Entfernen alter Sicherungsdaten!") << false;
        QTest::newRow("old backup in a write-protected folder")
            << QStringLiteral("old read-only") << storage("Fehler beim Entfernen alter Sicherungsdaten!") << true;
        QTest::newRow("folder is a file")
            << QStringLiteral("folder is file")
            << storage("Verzeichnis für die Datensicherung konnte nicht angelegt werden!") << false;
        QTest::newRow("parent is a file")
            << QStringLiteral("parent is file")
            << storage("Verzeichnis für die Datensicherung konnte nicht angelegt werden!") << false;
        QTest::newRow("no data folder") << QStringLiteral("no data folder")
                                        << QStringLiteral("Datenverzeichnis wurde nicht gefunden!") << false;
        QTest::newRow("logbook is no database")
            << QStringLiteral("not a database") << storage("Fehler beim Kopieren der Sicherungsdaten!") << false;
        QTest::newRow("backup folder write-protected")
            << QStringLiteral("folder read-only") << storage("Fehler beim Kopieren der Sicherungsdaten!") << true;
    }

    void backupFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        QFETCH(bool, needsUser);
        if (needsUser && runningAsRoot())
            QSKIP("Running as root: write protection by file modes does not apply.");
        TestLogbook log;
        QTemporaryDir target;
        QString folder = target.path() + QStringLiteral("/Sicherung");
        QString data = DataDir;
        QDir().mkpath(folder);
        if (situation == QLatin1String("old is folder")) {
            writeFile(folder + QStringLiteral("/Kalvo.db/inhalt"), "x");
        } else if (situation == QLatin1String("old read-only") || situation == QLatin1String("folder read-only")) {
            if (situation == QLatin1String("old read-only"))
                writeFile(folder + QStringLiteral("/Kalvo.db"), "alt");
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else if (situation == QLatin1String("folder is file")) {
            folder = target.path() + QStringLiteral("/Datei");
            writeFile(folder, "x");
        } else if (situation == QLatin1String("parent is file")) {
            writeFile(target.path() + QStringLiteral("/Datei"), "x");
            folder = target.path() + QStringLiteral("/Datei/Sicherung");
        } else if (situation == QLatin1String("no data folder")) {
            data = log.dir() + QStringLiteral("Fehlt/");
        } else if (situation == QLatin1String("not a database")) {
            CloseMainConnection();
            writeFile(DatabaseFileName, QByteArray(4096, 'x'));
        }
        const QByteArray before = bytesOf(DatabaseFileName);

        const Result result = BackupDatabase(data, folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result.ok());
        QCOMPARE(result.message(), message);
        QCOMPARE(bytesOf(DatabaseFileName), before);
        if (situation == QLatin1String("not a database") || situation == QLatin1String("folder read-only"))
            QVERIFY2(!QFile::exists(folder + QStringLiteral("/Kalvo.db")), "a failed copy leaves no backup file");
    }

    void restoreFromEmptyFolder()
    {
        TestLogbook log;
        QTemporaryDir target;
        const Result result = RestoreDatabase(DataDir, target.path());
        QCOMPARE(result.message(), kNoBackup);
        QVERIFY(MainConnectionOpen());
        // A folder called Kalvo.db is no backup either.
        QDir().mkpath(target.path() + QStringLiteral("/Kalvo.db"));
        QCOMPARE(RestoreDatabase(DataDir, target.path()).message(), kNoBackup);
        QVERIFY(MainConnectionOpen());
    }

    void restoreReplacesTheLogbook()
    {
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Gesichert"));
        writeFile(QSLCardsDir + QStringLiteral("karte.jpg"), "jpg");
        QTemporaryDir target;
        QVERIFY(BackupDatabase(DataDir, target.path()).ok());
        log.exec(QStringLiteral("UPDATE Stations SET Station = 'Später'"));
        addStation(log, QStringLiteral("ST000002"), QStringLiteral("Neu"));
        const QStringList before = QDir(DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QVERIFY(RestoreDatabase(DataDir, target.path()).ok());
        // The program ends now: the connection stays closed, and nothing set
        // aside is left behind; the card pictures were not touched.
        QVERIFY(!MainConnectionOpen());
        QCOMPARE(QDir(DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(bytesOf(QSLCardsDir + QStringLiteral("karte.jpg")), QByteArray("jpg"));
        QVERIFY(QFile::exists(target.path() + QStringLiteral("/Kalvo.db")));

        // The next start opens the restored data.
        const Result opened = OpenMainConnection(DatabaseFileName, false);
        QVERIFY2(opened, qPrintable(opened.message()));
        QCOMPARE(log.scalar(QStringLiteral("SELECT group_concat(Station) FROM Stations")).toString(),
                 QStringLiteral("Gesichert"));
    }

    void restoreFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("needsUser");

        QTest::newRow("backup is no database")
            << QStringLiteral("not a database") << storage("Fehler beim Wiederherstellen der Daten!") << false;
        QTest::newRow("backup cannot be read")
            << QStringLiteral("unreadable") << storage("Fehler beim Wiederherstellen der Daten!") << true;
        QTest::newRow("data folder write-protected")
            << QStringLiteral("data read-only") << storage("Fehler beim Entfernen der aktuellen Daten!") << true;
    }

    void restoreFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        QFETCH(bool, needsUser);
        if (needsUser && runningAsRoot())
            QSKIP("Running as root: write protection by file modes does not apply.");
        TestLogbook log;
        addStation(log, QStringLiteral("ST000001"), QStringLiteral("Aktuell"));
        QTemporaryDir target;
        const QString backupFile = target.path() + QStringLiteral("/Kalvo.db");
        QVERIFY(BackupDatabase(DataDir, target.path()).ok());
        if (situation == QLatin1String("not a database")) {
            QFile::remove(backupFile);
            writeFile(backupFile, QByteArray(4096, 'x'));
        } else if (situation == QLatin1String("unreadable")) {
            QFile::setPermissions(backupFile, QFile::Permissions());
        } else {
            QFile::setPermissions(DataDir, QFile::ReadOwner | QFile::ExeOwner);
        }
        const QByteArray before = bytesOf(DatabaseFileName);
        const QStringList entries = QDir(DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const Result result = RestoreDatabase(DataDir, target.path());
        QFile::setPermissions(DataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result.ok());
        QCOMPARE(result.message(), message);
        // The unchanged logbook is in place and open again.
        QCOMPARE(bytesOf(DatabaseFileName), before);
        QCOMPARE(QDir(DataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        QVERIFY(MainConnectionOpen());
        QCOMPARE(log.scalar(QStringLiteral("SELECT Station FROM Stations")).toString(), QStringLiteral("Aktuell"));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_core_backup.moc"
