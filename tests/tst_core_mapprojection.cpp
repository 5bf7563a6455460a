#include "MapPicture.h"
#include "MapProjection.h"

#include <QtTest>

namespace {
// The centre of the dark pixels within 4 pixels of `around`: the black square
// or dot that the map picture draws on a city.
QPointF darkCentre(const QImage& map, const QPoint& around)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = around.y() - 4; y <= around.y() + 4; ++y)
        for (int x = around.x() - 4; x <= around.x() + 4; ++x) {
            const QRgb c = map.pixel(x, y);
            if (qRed(c) + qGreen(c) + qBlue(c) < 180) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    return n ? QPointF(sx / n, sy / n) : QPointF(-100, -100);
}
} // namespace

class TestMapProjection : public QObject {
    Q_OBJECT
private slots:
    // Cities whose marks the map picture draws, at the coordinates it uses.
    void cities_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("Berlin") << 52.52 << 13.40 << QPoint(717, 765);
        QTest::newRow("Paris") << 48.86 << 2.35 << QPoint(473, 864);
        QTest::newRow("Rom") << 41.90 << 12.50 << QPoint(687, 1118);
        QTest::newRow("Madrid") << 40.42 << -3.70 << QPoint(276, 1109);
        QTest::newRow("Oslo") << 59.91 << 10.75 << QPoint(678, 517);
        QTest::newRow("Reykjavík, far north-west") << 64.15 << -21.94 << QPoint(238, 236);
        QTest::newRow("Ankara, far south-east") << 39.93 << 32.86 << QPoint(1205, 1130);
        QTest::newRow("Murmansk, far north-east") << 68.97 << 33.08 << QPoint(966, 188);
        QTest::newRow("Rabat, far south-west") << 34.02 << -6.84 << QPoint(146, 1293);
    }
    void cities()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QPoint, pixel);
        static const QImage map = LoadMapImage();
        QPoint at;
        QVERIFY(MapPixelOf(GeoPoint{lat, lon}, at));
        QCOMPARE(at, pixel);
        // The picture itself has the city's mark there (its name may pull
        // the dark centre a pixel aside).
        const QPointF mark = darkCentre(map, at);
        QVERIFY2(qAbs(mark.x() - at.x()) <= 2 && qAbs(mark.y() - at.y()) <= 2,
                 qPrintable(QStringLiteral("mark at %1, %2").arg(mark.x()).arg(mark.y())));
    }

    void outsideThePicture_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::newRow("New York") << 40.71 << -74.01;
        QTest::newRow("Teneriffa, beyond the south-west corner") << 28.29 << -16.63;
        QTest::newRow("North pole, beyond the top") << 90.0 << 0.0;
        QTest::newRow("the point opposite the centre") << -53.0 << -165.0;
    }
    void outsideThePicture()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QPoint at(-7, -7);
        QVERIFY(!MapPixelOf(GeoPoint{lat, lon}, at));
        QCOMPARE(at, QPoint(-7, -7));
    }

    // The centre of the projection is the centre of the picture, and the
    // scale is 0.3 pixels a kilometre there.
    void centreAndScale()
    {
        QPointF km;
        QVERIFY(MapProjectKm(GeoPoint{53.0, 15.0}, km));
        QVERIFY(qAbs(km.x()) < 1e-9 && qAbs(km.y()) < 1e-9);
        QPoint at;
        QVERIFY(MapPixelOf(GeoPoint{53.0, 15.0}, at));
        QCOMPARE(at, QPoint(750, 750));
        // One degree of latitude north of the centre: about 111.3 km.
        QVERIFY(MapProjectKm(GeoPoint{54.0, 15.0}, km));
        QVERIFY2(qAbs(km.y() - 111.3) < 0.5, qPrintable(QString::number(km.y())));
    }
};

QTEST_GUILESS_MAIN(TestMapProjection)
#include "tst_core_mapprojection.moc"
