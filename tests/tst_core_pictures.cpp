#include "Pictures.h"

#include <QtTest>

namespace {
bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

QByteArray Describe(const QColor& c)
{
    return QStringLiteral("got %1").arg(c.name()).toLatin1();
}

// The map's colours.
const QColor Sea(190, 218, 240);
const QColor Land(244, 234, 206);
} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void everyPictureHasItsSize_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1 map") << 1 << QSize(1500, 1500);
        QTest::newRow("2 alphabet") << 2 << QSize(220, 350);
        QTest::newRow("3 channels") << 3 << QSize(290, 870);
        QTest::newRow("4 frequencies") << 4 << QSize(370, 940);
        QTest::newRow("5 q-groups") << 5 << QSize(400, 1270);
        QTest::newRow("6 rst") << 6 << QSize(315, 695);
        QTest::newRow("7 pins") << 7 << QSize(290, 650);
    }
    void everyPictureHasItsSize()
    {
        QFETCH(int, number);
        QFETCH(QSize, size);
        const QImage image = LoadJPGResource(number);
        QCOMPARE(image.size(), size);
    }

    // Points from the map's projection (Lambert azimuthal equal-area on
    // 15° E 53° N, 0.3 pixels a kilometre, centre at pixel 750, 750).
    void mapIsEurope_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("Bay of Biscay, 5° W 45.5° N") << QPoint(287, 937) << Sea << 8;
        QTest::newRow("Mediterranean, 5.5° E 37.5° N") << QPoint(497, 1249) << Sea << 8;
        QTest::newRow("Ukraine, 28° E 51° N") << QPoint(1022, 792) << Land << 12;
        QTest::newRow("Spain, 3° W 39.5° N") << QPoint(287, 1143) << Land << 12;
        QTest::newRow("capital mark of Berlin") << QPoint(717, 766) << QColor(Qt::black) << 40;
        // Scale bar at the lower left: black and white 100-km fields of 30 pixels.
        QTest::newRow("scale bar 0-100 km") << QPoint(60, 1452) << QColor(Qt::black) << 40;
        QTest::newRow("scale bar 100-200 km") << QPoint(90, 1452) << QColor(Qt::white) << 40;
        QTest::newRow("scale bar 200-300 km") << QPoint(120, 1452) << QColor(Qt::black) << 40;
    }
    void mapIsEurope()
    {
        QFETCH(QPoint, pixel);
        QFETCH(QColor, colour);
        QFETCH(int, tolerance);
        static const QImage map = LoadJPGResource(1);
        const QColor got = map.pixelColor(pixel);
        QVERIFY2(Near(got, colour, tolerance), Describe(got).constData());
    }

    // Each library picture starts with the blue title band on a white page.
    void libraryPicturesHaveTitleBand()
    {
        for (int number = 2; number <= 7; ++number) {
            const QImage image = LoadJPGResource(number);
            const QColor band = image.pixelColor(4, 4);
            const QColor page = image.pixelColor(image.width() - 3, image.height() - 3);
            QVERIFY2(Near(band, QColor(0x16, 0x63, 0xA7), 14), Describe(band).constData());
            QVERIFY2(Near(page, QColor(Qt::white), 8), Describe(page).constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_core_pictures.moc"
