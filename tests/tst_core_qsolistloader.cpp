#include "Database.h"
#include "QSOList.h"
#include "QSOListLoader.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>

Q_DECLARE_METATYPE(std::shared_ptr<QSOListRows>)

namespace {
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30));

// `count` contacts with a counter station each, in one transaction.
void fill(const TestLogbook& log, int count)
{
    Transaction batch(log.db());
    for (int i = 1; i <= count; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        log.exec(
            QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Kanal,Mode) VALUES (?,'2026-12-01',?,?,1)"),
            {QStringLiteral("QS") + id, QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')), i % 80 + 1});
        log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station) VALUES (?,?,?)"),
                 {QStringLiteral("TM") + id, QStringLiteral("QS") + id, QStringLiteral("Station %1").arg(i % 97)});
    }
    batch.commit();
}

QSOStatement statement(SortOrder sort)
{
    QSOFilter f;
    f.period = Period::All;
    f.sort = sort;
    return BuildQSOListStatement(f, kNow);
}

QStringList ids(const QSOListRows& rows)
{
    QStringList out;
    for (int i = 0; i < rows.count(); ++i)
        out << rows.ids.text(i, 0);
    return out;
}
} // namespace

// The overview's reads on their own threads, at the core's level: what comes
// back, what a newer read does to an older one, and the loader's end while
// a read runs. ThreadSanitizer runs these.
class TestQSOListLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<std::shared_ptr<QSOListRows>>(); }

    // In one piece and in two halves on two readers: the rows of a read on
    // the caller's thread, in the same order.
    void readsTheListOffTheThread_data()
    {
        QTest::addColumn<bool>("twoParts");
        QTest::newRow("one piece") << false;
        QTest::newRow("two halves") << true;
    }
    void readsTheListOffTheThread()
    {
        QFETCH(bool, twoParts);
        TestLogbook log;
        fill(log, 3000);
        const QSOStatement s = statement(SortOrder::Station);
        QSOListRows here;
        QVERIFY(ReadQSOList(log.db(), s, here, QSOListReading{false, QSOListPartRows}));

        QSOListLoader loader(log.db());
        QSignalSpy done(&loader, &QSOListLoader::finished);
        QSignalSpy failed(&loader, &QSOListLoader::failed);
        const quint64 generation = loader.start(s, QSOListReading{twoParts, 100});
        QVERIFY(generation != 0);
        QVERIFY(loader.isBusy());
        QVERIFY(done.wait(20000));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(done.first().at(1).value<quint64>(), generation);
        const auto rows = done.first().at(0).value<std::shared_ptr<QSOListRows>>();
        QCOMPARE(rows->partsRead, twoParts ? 2 : 1);
        QCOMPARE(rows->count(), 3000);
        QCOMPARE(ids(*rows), ids(here));
        QCOMPARE(rows->cells.text(2999, 3), here.cells.text(2999, 3));
        QVERIFY(!loader.isBusy());
    }

    // Reads started one after the other: the older ones are interrupted and
    // deliver nothing, only the newest comes back.
    void newerReadInterruptsTheOlder()
    {
        TestLogbook log;
        fill(log, 200);
        std::atomic<int> steps{0}; // outlives the loader, which joins its threads
        QSOListLoader loader(log.db());
        QSignalSpy done(&loader, &QSOListLoader::finished);
        QSignalSpy failed(&loader, &QSOListLoader::failed);
        log.db().setFailureHook([&steps](DbStep step, const QByteArray&, bool reader) {
            if (reader && step == DbStep::Step && ++steps < 40)
                QThread::msleep(5);
            return 0;
        });
        loader.start(statement(SortOrder::None), QSOListReading{true, 10});
        loader.start(statement(SortOrder::Station), QSOListReading{true, 10});
        const quint64 last = loader.start(statement(SortOrder::DateDescending), QSOListReading{false, 10});
        QVERIFY(done.wait(20000));
        QTest::qWait(50);
        log.db().setFailureHook({});
        QCOMPARE(done.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(done.first().at(1).value<quint64>(), last);
        QCOMPARE(done.first().at(0).value<std::shared_ptr<QSOListRows>>()->count(), 200);
        QVERIFY(loader.interruptedReads() <= 2);
    }

    // A loader that goes away while its read runs waits for the thread and
    // delivers nothing; the logbook stays usable.
    void endsWhileReading()
    {
        TestLogbook log;
        fill(log, 500);
        std::atomic<bool> reading{false};
        log.db().setFailureHook([&reading](DbStep step, const QByteArray&, bool reader) {
            if (reader && step == DbStep::Step) {
                reading = true;
                QThread::msleep(2);
            }
            return 0;
        });
        {
            QSOListLoader loader(log.db());
            QSignalSpy done(&loader, &QSOListLoader::finished);
            QVERIFY(loader.start(statement(SortOrder::Land), QSOListReading{true, 10}) != 0);
            QTRY_VERIFY(reading.load());
            QCOMPARE(done.count(), 0);
        }
        log.db().setFailureHook({});
        QCoreApplication::processEvents();
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO")).toInt(), 500);
    }

    // Inside an open transaction a reader would not see its rows: the loader
    // declines and the caller reads on its own thread.
    void declinesInsideATransaction()
    {
        TestLogbook log;
        fill(log, 3);
        QSOListLoader loader(log.db());
        Transaction open(log.db());
        QCOMPARE(loader.start(statement(SortOrder::None)), quint64(0));
        QVERIFY(!loader.isBusy());
    }
};

QTEST_GUILESS_MAIN(TestQSOListLoader)
#include "tst_core_qsolistloader.moc"
