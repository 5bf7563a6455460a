/*
 * Checks ChannelToFrequency twice: against single known channels, and for the form of the text
 * over the whole range from 1 to 80.
 */
#include "Channels.h"

#include <QtTest>

class TestChannels : public QObject {
    Q_OBJECT
private slots:
    void frequency_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("frequency");
        QTest::newRow("1") << 1 << "26.965";
        QTest::newRow("4 skips 26.995") << 4 << "27.005";
        // Frequencies do not simply rise with the number: 23 lies above 24 and 25, so no formula
        // with a fixed step covers them.
        QTest::newRow("23 above 24") << 23 << "27.255";
        QTest::newRow("24") << 24 << "27.235";
        QTest::newRow("25") << 25 << "27.245";
        QTest::newRow("40") << 40 << "27.405";
        QTest::newRow("41") << 41 << "26.565";
        QTest::newRow("51") << 51 << "26.665";
        QTest::newRow("72") << 72 << "26.875";
        QTest::newRow("80") << 80 << "26.955";
        // Numbers outside 1 to 80 give an empty text.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("81") << 81 << "";
        QTest::newRow("negative") << -3 << "";
    }
    void frequency()
    {
        QFETCH(int, channel);
        QFETCH(QString, frequency);
        QCOMPARE(ChannelToFrequency(channel), frequency);
    }
    void everyChannelHasThreeDecimalsWithPoint()
    {
        // The anchored pattern also rejects an empty text or a decimal comma.
        for (int ch = 1; ch <= 80; ++ch)
            QVERIFY2(QRegularExpression(QStringLiteral("^2[67]\\.\\d{3}$")).match(ChannelToFrequency(ch)).hasMatch(),
                     qPrintable(QString::number(ch)));
    }
};

QTEST_GUILESS_MAIN(TestChannels)
#include "tst_core_channels.moc"
