/*
 * Checks the table of flags, in which one index leads to a name, a 32 x 16 picture and a 72 x 36
 * picture. Index 0 is the placeholder for no flag, and every index outside the table falls back to
 * it. The pictures are judged by size, by difference from the placeholder and by the colour of
 * sample points, not by comparison with stored images.
 */
#include "Flags.h"

#include <QtTest>

class TestFlags : public QObject {
    Q_OBJECT
private slots:
    void names()
    {
        // Valid indexes run from 0 to 61, so 62 below is the first one outside and gets the name
        // of entry 0.
        QCOMPARE(FlagCount, 62);
        QCOMPARE(FlagName(0), QStringLiteral("Keine Flagge"));
        QCOMPARE(FlagName(4), QStringLiteral("Äthiopien"));
        QCOMPARE(FlagName(13), QStringLiteral("Deutschland"));
        QCOMPARE(FlagName(34), QStringLiteral("Makedonien"));
        QCOMPARE(FlagName(42), QStringLiteral("Österreich"));
        QCOMPARE(FlagName(60), QStringLiteral("Weißrußland"));
        QCOMPARE(FlagName(61), QStringLiteral("Zypern"));
        QCOMPARE(FlagName(62), QStringLiteral("Keine Flagge"));
    }

    void everyPictureHasItsSize()
    {
        for (int i = 0; i < FlagCount; ++i) {
            QCOMPARE(FlagImage32(i).size(), QSize(32, 16));
            QCOMPARE(FlagImage72(i).size(), QSize(72, 36));
        }
        // Only the placeholders are alike; every flag differs from them.
        for (int i = 1; i < FlagCount; ++i) {
            QVERIFY2(FlagImage32(i) != FlagImage32(0), FlagNames[i]);
            QVERIFY2(FlagImage72(i) != FlagImage72(0), FlagNames[i]);
        }
    }

    void outOfRangeGivesPlaceholder_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("62") << 62;
        QTest::newRow("1000") << 1000;
    }
    void outOfRangeGivesPlaceholder()
    {
        QFETCH(int, index);
        QCOMPARE(FlagImage32(index), FlagImage32(0));
        QCOMPARE(FlagImage72(index), FlagImage72(0));
        // The index itself is also brought back to 0, for negative values as well as for those
        // that are too large.
        QCOMPARE(ValidFlagIndex(index), 0);
    }

    void placeholders()
    {
        // Large: light grey with dark writing in the middle; small: crossed diagonals.
        const QImage large = FlagImage72(0);
        const QColor field = large.pixelColor(2, 2);
        // Lightness and saturation run from 0 to 255, so this accepts any light, nearly colourless
        // grey instead of one exact shade.
        QVERIFY(field.lightness() > 190 && field.saturation() < 10);
        int dark = 0;
        for (int y = 0; y < 36; ++y) {
            // The comparison adds 1 for each dark pixel. More than 20 of the 2592 are asked for,
            // which proves writing without fixing its font or shape.
            for (int x = 0; x < 72; ++x)
                dark += large.pixelColor(x, y).lightness() < 140;
        }
        QVERIFY(dark > 20);
        const QImage small = FlagImage32(0);
        // The two upper corners are where the diagonals begin; the point near the middle of the
        // top edge lies between them and must stay light.
        QVERIFY(small.pixelColor(0, 0).lightness() < 140);
        QVERIFY(small.pixelColor(31, 0).lightness() < 140);
        QVERIFY(small.pixelColor(16, 2).lightness() > 190);
    }

    // Sample points well inside the stripes reach every edge of the picture.
    void flagsFillTheirPicture_data()
    {
        QTest::addColumn<int>("index");
        // Fractions let one row test both picture sizes.
        QTest::addColumn<QPointF>("at"); // fraction of width and height
        QTest::addColumn<QColor>("colour");
        const QColor black(0, 0, 0), red(0xFF, 0x00, 0x00), gold(0xFF, 0xE6, 0x00);
        QTest::newRow("Deutschland top left") << 13 << QPointF(0.0, 0.0) << black;
        QTest::newRow("Deutschland top right") << 13 << QPointF(0.99, 0.1) << black;
        QTest::newRow("Deutschland middle") << 13 << QPointF(0.5, 0.5) << red;
        QTest::newRow("Deutschland bottom left") << 13 << QPointF(0.0, 0.99) << gold;
        QTest::newRow("Deutschland bottom right") << 13 << QPointF(0.99, 0.99) << gold;
        QTest::newRow("Frankreich right") << 17 << QPointF(0.99, 0.5) << QColor(0xF3, 0x1B, 0x29);
        QTest::newRow("England cross") << 14 << QPointF(0.5, 0.1) << QColor(0xCE, 0x11, 0x24);
        QTest::newRow("England corner") << 14 << QPointF(0.0, 0.0) << QColor(Qt::white);
        QTest::newRow("Jugoslawien top") << 26 << QPointF(0.05, 0.05) << QColor(0x00, 0x38, 0x93);
        QTest::newRow("Jugoslawien bottom") << 26 << QPointF(0.95, 0.95) << QColor(0xDE, 0x00, 0x00);
        QTest::newRow("Japan corner") << 25 << QPointF(0.0, 0.0) << QColor(Qt::white);
    }
    void flagsFillTheirPicture()
    {
        QFETCH(int, index);
        QFETCH(QPointF, at);
        QFETCH(QColor, colour);
        for (const QImage& image : {FlagImage32(index), FlagImage72(index)}) {
            // Scaling by width - 1 keeps the point inside: 0.99 gives column 30 of 0 to 31 in the
            // small picture and 70 of 0 to 71 in the large one.
            const QColor got = image.pixelColor(int(at.x() * (image.width() - 1)), int(at.y() * (image.height() - 1)));
            // The distance is the largest difference in any one channel. Up to 24 is accepted, so
            // slight blending from drawing or scaling passes but another stripe's colour does not.
            const int distance = qMax(qAbs(got.red() - colour.red()),
                                      qMax(qAbs(got.green() - colour.green()), qAbs(got.blue() - colour.blue())));
            QVERIFY2(distance <= 24, qPrintable(got.name() + QStringLiteral(" vs ") + colour.name()));
        }
    }
};

// Unlike QTEST_GUILESS_MAIN, this sets up an application with GUI support before the pictures are
// drawn.
QTEST_MAIN(TestFlags)
#include "tst_core_flags.moc"
