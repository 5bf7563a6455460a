/*
 * Checks the text forms the logbook stores and shows: record IDs made of a two-letter prefix and a
 * padded number, and dates and times that are stored with the year first but displayed the German
 * way. New IDs are derived from the keys already in a table, so those tests fill a TestLogbook
 * first; the conversions need no database.
 */
#include "Formats.h"
#include "Ids.h"
#include "Logbook.h"
#include "testsupport.h"

#include <QtTest>

class TestIds : public QObject {
    Q_OBJECT
private slots:
    void nextId_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << QStringList() << "QS000001";
        // The next number is the highest plus one; the free numbers between 3 and 41 are not
        // filled.
        QTest::newRow("gaps stay") << QStringList{"QS000003", "QS000041"} << "QS000042";
        // Six digits are a minimum width, not a limit. From here on the highest key must be found
        // by number, because as text "QS1000000" sorts before "QS999999".
        QTest::newRow("seven digits") << QStringList{"QS999999"} << "QS1000000";
        // Neither the other prefix with its 50 nor the key without a number raises the maximum, so
        // 7 leads to 8.
        QTest::newRow("foreign keys count as 0") << QStringList{"XX000050", "QSabc", "QS000007"} << "QS000008";
    }
    void nextId()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, next);
        TestLogbook log;
        Transaction batch(log.db());
        for (const QString& k : keys)
            log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID) VALUES (?)"), {k});
        // The inserted keys are committed before the next ID is asked for.
        batch.commit();
        QCOMPARE(GetNextID(log.db(), QStringLiteral("QS"), QStringLiteral("QSO"), QStringLiteral("QSO_ID")), next);
    }

    void nextIdPerPrefix()
    {
        TestLogbook log;
        log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID) VALUES (?)"), {QStringLiteral("TM000012")});
        QCOMPARE(
            GetNextID(log.db(), QStringLiteral("TM"), QStringLiteral("Transmitter"), QStringLiteral("Transmitter_ID")),
            QStringLiteral("TM000013"));
        // Each table is numbered by itself: TM000012 has no effect on Cards, which starts at 1.
        QCOMPARE(GetNextID(log.db(), QStringLiteral("CD"), QStringLiteral("Cards"), QStringLiteral("Card_ID")),
                 QStringLiteral("CD000001"));
    }

    void formatId()
    {
        QCOMPARE(FormatID(QStringLiteral("ST"), QStringLiteral("7")), QStringLiteral("ST000007"));
        // Padding only lengthens: seven digits stay whole and are not cut to six.
        QCOMPARE(FormatID(QStringLiteral("QS"), QStringLiteral("1234567")), QStringLiteral("QS1234567"));
    }

    void display_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shownDate");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("shownTime");
        QTest::newRow("normal") << "2024-03-05"
                                << "05.03.2024"
                                << "14:07:59"
                                << "14:07";
        // The stored form is expected at full length. A date without leading zeros or a time
        // without seconds gives an empty text, not a partial one.
        QTest::newRow("too short") << "2024-3-5"
                                   << ""
                                   << "14:07"
                                   << "";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }
    void display()
    {
        QFETCH(QString, date);
        QFETCH(QString, shownDate);
        QFETCH(QString, time);
        QFETCH(QString, shownTime);
        QCOMPARE(DBDateToDisplay(date), shownDate);
        QCOMPARE(DBTimeToDisplay(time), shownTime);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("date");
        QTest::newRow("display form") << "05.03.2024" << true << QDate(2024, 3, 5);
        QTest::newRow("stored form") << "2024-03-05" << true << QDate(2024, 3, 5);
        // The century has to be added: Qt's own two-digit year format would by default read 24 as
        // 1924.
        QTest::newRow("two-digit year") << "05.03.24" << true << QDate(2024, 3, 5);
        // The pattern fits, but February has no 31st, so the date is refused and not moved into
        // March.
        QTest::newRow("not a date") << "31.02.2024" << false << QDate();
        QTest::newRow("text") << "gestern" << false << QDate();
    }
    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDate, date);
        QDate parsed;
        QCOMPARE(TryParseDate(text, parsed), ok);
        // The date is compared only after success; what a failed call leaves in it is not laid
        // down here.
        if (ok)
            QCOMPARE(parsed, date);
    }

    void germanFormats()
    {
        // Has to come first, because QLocale() takes the default locale in force when it is
        // created.
        SetupFormatSettings();
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
        QCOMPARE(QLocale().toString(QDate(2024, 3, 5), QStringLiteral("dd.MM.yyyy")), QStringLiteral("05.03.2024"));
        // The stored forms keep their fixed layout even with German formats active.
        QCOMPARE(DateToDB(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
        QCOMPARE(TimeToDB(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
    }
};

QTEST_GUILESS_MAIN(TestIds)
#include "tst_core_ids.moc"
