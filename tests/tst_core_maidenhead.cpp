/*
 * Checks the conversion between Maidenhead locators and points, the distance between points, the
 * reading of typed coordinates and the choice of the own station's position. The tests work on
 * plain values without a database, and most take their cases from a _data table. Several first
 * turn a locator into a point with LocatorToPoint, so a fault there shows up in the distance and
 * round-trip tests as well.
 */
#include "Maidenhead.h"

#include <QtTest>

class TestMaidenhead : public QObject {
    Q_OBJECT

private slots:
    void centres_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // A locator stands for the centre of its cell. JO31: J is the tenth letter, so 9 * 20 -
        // 180 = 0, plus 3 * 2 = 6, plus half of 2 degrees gives longitude 7. O gives 14 * 10 - 90
        // = 50, plus 1, plus half a degree gives latitude 51.5. Letters a to x then split the
        // square by 24, and a further pair of digits splits that by 10.
        QTest::newRow("square") << "JO31" << 51.5 << 7.0;
        QTest::newRow("subsquare") << "JO31ab" << 51.0 + 1.0 / 24 + 1.0 / 48 << 6.0 + 1.0 / 24;
        QTest::newRow("extended") << "JO31ab12" << 51.0 + 1.0 / 24 + 2.0 / 240 + 1.0 / 480
                                  << 6.0 + 2.0 / 240 + 1.0 / 240;
        QTest::newRow("lower case") << "jo31AB" << 51.0 + 1.0 / 24 + 1.0 / 48 << 6.0 + 1.0 / 24;
        QTest::newRow("blanks around") << "  IO91  " << 51.5 << -1.0;
        QTest::newRow("south-west corner") << "AA00aa" << -90.0 + 1.0 / 48 << -180.0 + 1.0 / 24;
        QTest::newRow("north-east corner") << "RR99xx99" << 90.0 - 1.0 / 480 << 180.0 - 1.0 / 240;
    }
    void centres()
    {
        QFETCH(QString, locator);
        QFETCH(double, lat);
        QFETCH(double, lon);
        GeoPoint p;
        QVERIFY(LocatorToPoint(locator, p));
        QVERIFY2(qAbs(p.lat - lat) < 1e-9, qPrintable(QString::number(p.lat, 'f', 6)));
        QVERIFY2(qAbs(p.lon - lon) < 1e-9, qPrintable(QString::number(p.lon, 'f', 6)));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("locator");
        // Accepted are 4, 6 or 8 characters, with A to R in the field and A to X in the subsquare.
        // Blanks are dropped around a locator but not inside it.
        QTest::newRow("empty") << "";
        QTest::newRow("field only") << "JO";
        QTest::newRow("odd length") << "JO31a";
        QTest::newRow("ten characters") << "JO31ab12cd";
        QTest::newRow("field beyond R") << "SO31";
        QTest::newRow("subsquare beyond X") << "JO31ay";
        QTest::newRow("letters for digits") << "JOAB";
        QTest::newRow("digits for letters") << "1231";
        QTest::newRow("blank inside") << "JO 31";
        QTest::newRow("umlaut") << "JÖ31";
    }
    void refused()
    {
        QFETCH(QString, locator);
        GeoPoint p{1, 2};
        QVERIFY(!LocatorToPoint(locator, p));
        QCOMPARE(p.lat, 1.0); // untouched
    }

    // Reference figures from the haversine on the squares' centres, R = 6371 km.
    void distances_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("km");
        QTest::newRow("JO31-JN58") << "JO31"
                                   << "JN58" << 439.2;
        QTest::newRow("JO40-IO91") << "JO40"
                                   << "IO91" << 708.0;
        QTest::newRow("JO62qm-JN48pw") << "JO62qm"
                                       << "JN48pw" << 491.1;
        QTest::newRow("IO91wm-KP20le") << "IO91wm"
                                       << "KP20le" << 1821.5;
        QTest::newRow("JN58-IM58") << "JN58"
                                   << "IM58" << 1949.8;
        QTest::newRow("same square") << "JO31"
                                     << "jo31" << 0.0;
    }
    void distances()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, km);
        GeoPoint a;
        GeoPoint b;
        QVERIFY(LocatorToPoint(from, a));
        QVERIFY(LocatorToPoint(to, b));
        // The reference figures are rounded to one decimal, so a tolerance of 0.1 km is as narrow
        // as they allow.
        QVERIFY2(qAbs(DistanceKm(a, b) - km) < 0.1, qPrintable(QString::number(DistanceKm(a, b), 'f', 2)));
        QCOMPARE(DistanceKm(a, b), DistanceKm(b, a));
    }

    void antipodes()
    {
        // Half the circumference, and no NaN from rounding past 1 in the root.
        QVERIFY(qAbs(DistanceKm({0, 0}, {0, 180}) - 3.14159265358979 * 6371) < 0.01);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("locator");
        QTest::newRow("4") << "JO31";
        QTest::newRow("6") << "JO31ns";
        QTest::newRow("8") << "JO31ns47";
        QTest::newRow("west and south") << "FF45aa";
        QTest::newRow("last field") << "RR99xx";
    }
    void roundTrip()
    {
        QFETCH(QString, locator);
        GeoPoint p;
        QVERIFY(LocatorToPoint(locator, p));
        // The centre lies half a cell away from each border, so rounding cannot tip it into the
        // neighbouring cell. The rows are written in the case that PointToLocator returns:
        // capitals for the field, small letters for the subsquare.
        QCOMPARE(PointToLocator(p, int(locator.size())), locator);
    }

    void pointToLocatorEdges()
    {
        // The upper edges belong to the last cell: (90 + 90) / 10 = 18 would give the letter S,
        // which does not exist, so the result has to stay at R and 9.
        QCOMPARE(PointToLocator({90, 180}, 4), QStringLiteral("RR99"));
        QCOMPARE(PointToLocator({-90, -180}, 6), QStringLiteral("AA00aa"));
        // Without a length, six characters are returned. The middle is 12 of 24 steps into the
        // square both ways, and counting from a = 0 that is m.
        QCOMPARE(PointToLocator({51.5, 7.0}), QStringLiteral("JO31mm")); // the square's middle
    }

    void coordinates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("latitude");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("degrees");
        QTest::newRow("decimal point") << "51.5" << true << true << 51.5;
        QTest::newRow("decimal comma") << "7,25" << false << true << 7.25;
        QTest::newRow("negative") << "-3.7" << false << true << -3.7;
        QTest::newRow("north letter") << "51.5 N" << true << true << 51.5;
        QTest::newRow("south letter") << "33.9S" << true << true << -33.9;
        // O is the German Ost, east, and must not be read as a zero.
        QTest::newRow("german east") << "7°15' O" << false << true << 7.25;
        // The sign has to come from the letter, as the degrees are 0 and cannot carry it.
        QTest::newRow("west in front") << "W 0°30'" << false << true << -0.5;
        // 51 + 30 / 60 + 36 / 3600 = 51.51.
        QTest::newRow("degrees minutes seconds") << "51 30 36 N" << true << true << 51.51;
        QTest::newRow("decimal minutes") << "N 51°30.5'" << true << true << 51.0 + 30.5 / 60;
        QTest::newRow("empty") << "" << true << false << 0.0;
        QTest::newRow("words") << "Köln" << true << false << 0.0;
        // The latitude flag sets the limit, 90 or 180 degrees, and the letters that are allowed.
        QTest::newRow("beyond the pole") << "91" << true << false << 0.0;
        QTest::newRow("beyond 180") << "181" << false << false << 0.0;
        QTest::newRow("north for a longitude") << "7 N" << false << false << 0.0;
        QTest::newRow("sixty minutes") << "51 60" << true << false << 0.0;
    }
    void coordinates()
    {
        QFETCH(QString, text);
        QFETCH(bool, latitude);
        QFETCH(bool, ok);
        QFETCH(double, degrees);
        double value = 0;
        QCOMPARE(ParseCoordinate(text, latitude, value), ok);
        if (ok)
            QVERIFY2(qAbs(value - degrees) < 1e-9, qPrintable(QString::number(value, 'f', 6)));
    }

    void ownStation()
    {
        GeoPoint p;
        // Readable coordinates go before the locator: the result is 50.1 and 8.7, not the centre
        // of JO31.
        QVERIFY(OwnStationPoint(QStringLiteral("50.1"), QStringLiteral("8,7"), QStringLiteral("JO31"), p));
        QCOMPARE(p.lat, 50.1);
        QCOMPARE(p.lon, 8.7);
        // One unreadable coordinate: the locator's centre.
        QVERIFY(OwnStationPoint(QStringLiteral("50.1"), QString(), QStringLiteral("jo31"), p));
        // The readable latitude 50.1 is dropped too, so a point never mixes a typed value with one
        // from the locator.
        QCOMPARE(p.lat, 51.5);
        QCOMPARE(p.lon, 7.0);
        QVERIFY(!OwnStationPoint(QString(), QString(), QStringLiteral("Köln"), p));
    }
};

QTEST_GUILESS_MAIN(TestMaidenhead)
#include "tst_core_maidenhead.moc"
