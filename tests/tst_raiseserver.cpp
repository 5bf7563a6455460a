// A second start's request to the running copy: only "raise" from the same
// user brings the window to the front.
#include "RaiseServer.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <thread>

class TestRaiseServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString name() const { return m_dir.path() + QStringLiteral("/kalvo-test"); }

    // Sends bytes as a foreign client would, and hangs up.
    void send(const QByteArray& bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(name());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(bytes);
        QVERIFY(socket.waitForBytesWritten(5000));
        socket.disconnectFromServer();
    }

private slots:
    void raiseBringsTheWindowBack()
    {
        QWidget window;
        window.showMinimized();
        RaiseServer server(name(), &window);
        QVERIFY(server.listen());
        QSignalSpy raised(&server, &RaiseServer::raised);
        // The second start waits for its answer with the event loop stopped,
        // so it talks to the server from a thread of its own.
        bool answered = false;
        std::thread second([&] { answered = RaiseServer::requestRaise(name()); });
        QTRY_COMPARE(raised.count(), 1);
        second.join();
        QVERIFY(answered);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }

    void foreignRequestsDoNothing_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("other word") << QByteArray("quit\n");
        QTest::newRow("upper case") << QByteArray("RAISE\n");
        QTest::newRow("trailing text") << QByteArray("raise now\n");
        QTest::newRow("no line end") << QByteArray("raise");
        QTest::newRow("empty line") << QByteArray("\n");
        QTest::newRow("long garbage") << QByteArray(4096, 'x');
    }
    void foreignRequestsDoNothing()
    {
        QFETCH(QByteArray, request);
        QWidget window;
        window.showMinimized();
        RaiseServer server(name(), &window);
        QVERIFY(server.listen());
        QSignalSpy raised(&server, &RaiseServer::raised);
        send(request);
        // A proper request afterwards is still served: the foreign one was
        // read and dropped, not left to block the server.
        std::thread second([&] { RaiseServer::requestRaise(name()); });
        QTRY_COMPARE(raised.count(), 1);
        second.join();
    }

    void staleSocketDoesNotBlock()
    {
        // A crashed copy leaves its socket file behind.
        QFile stale(name());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        RaiseServer server(name(), nullptr);
        QVERIFY(server.listen());
        QCOMPARE(server.fullServerName(), name());
    }

    void onlyTheUserMayConnect()
    {
        RaiseServer server(name(), nullptr);
        QVERIFY(server.listen());
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(server.fullServerName()).permissions() & others, QFileDevice::Permissions());
    }

    void noRunningCopyIsNoWait()
    {
        // Nobody listens: the second start ends at once with its notice.
        QVERIFY(!RaiseServer::requestRaise(name()));
    }

    void socketNeverInAFolderOfSomebodyElse_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::newRow("no runtime folder") << QString();
        // A link planted in the runtime folder's place, as another user could.
        QTest::newRow("link as runtime folder") << QStringLiteral("link");
    }
    void socketNeverInAFolderOfSomebodyElse()
    {
        QFETCH(QString, runtime);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        if (runtime.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            QVERIFY(QFile::link(elsewhere.path(), dir.path() + QStringLiteral("/run")));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path() + QStringLiteral("/run")));
        }
        const QString lock = dir.path() + QStringLiteral("/Kalvo.db.lock");
        const QString name = RaiseServer::serverName(lock);
        qputenv("XDG_RUNTIME_DIR", saved);
        QVERIFY2(name.startsWith(dir.path() + QStringLiteral("/.kalvo-laufzeit/kalvo-")), qPrintable(name));
        QCOMPARE(QFileInfo(dir.path() + QStringLiteral("/.kalvo-laufzeit")).permissions(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser | QFileDevice::ExeUser);
        QWidget window;
        RaiseServer server(name, &window);
        QVERIFY(server.listen());
        QVERIFY(RaiseServer::requestRaise(name));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void namesDifferPerLogbook()
    {
        const QString a = RaiseServer::serverName(QStringLiteral("/home/a/Documents/Kalvo/Kalvo.db.lock"));
        const QString b = RaiseServer::serverName(QStringLiteral("/home/b/Documents/Kalvo/Kalvo.db.lock"));
        QVERIFY(a != b);
        QCOMPARE(a, RaiseServer::serverName(QStringLiteral("/home/a/Documents/Kalvo/Kalvo.db.lock")));
        QVERIFY2(a.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/')),
                 qPrintable(a));
    }
};

QTEST_MAIN(TestRaiseServer)
#include "tst_raiseserver.moc"
