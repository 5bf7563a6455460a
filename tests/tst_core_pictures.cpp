/*
 * Checks the contents of the seven numbered pictures and the loading of the user's own picture
 * files. The numbered ones are tested by size and by the colour of chosen pixels, with a tolerance
 * because coding and smoothing shift colours. The user's files are made on the spot, small, huge,
 * damaged or no picture at all, and go through LoadImageFileToFit, which fits them to a box. Qt's
 * allocation limit is shared by the whole process, so a test that changes it has to put it back
 * for those that follow.
 */
#include "Pictures.h"
#include "testsupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

namespace {
// Each channel is compared on its own and the tolerance itself still counts as near; alpha is left
// out.
bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Returns a QByteArray by value; the callers use its constData within the same statement, while
// the temporary still lives.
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
        // The three points lie one field of 30 pixels apart, so the colours must alternate. A
        // change of the map's scale or a shifted bar would break the pattern.
        QTest::newRow("scale bar 100-200 km") << QPoint(90, 1452) << QColor(Qt::white) << 40;
        QTest::newRow("scale bar 200-300 km") << QPoint(120, 1452) << QColor(Qt::black) << 40;
    }
    void mapIsEurope()
    {
        QFETCH(QPoint, pixel);
        QFETCH(QColor, colour);
        QFETCH(int, tolerance);
        // Static, so that the 1500 by 1500 picture is decoded once and not again for each row.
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
            // Three pixels in from the lower right corner, far from the title band.
            const QColor page = image.pixelColor(image.width() - 3, image.height() - 3);
            QVERIFY2(Near(band, QColor(0x16, 0x63, 0xA7), 14), Describe(band).constData());
            QVERIFY2(Near(page, QColor(Qt::white), 8), Describe(page).constData());
        }
    }
    // A phone photo is decoded at the size it is shown: with the reader
    // allowed only 8 MB, 48 megapixels (192 MB decoded whole) still load,
    // scaled as the card box and the viewer show them.
    void largePhotoLoadsAtShownSize_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("shown");
        // The width decides in both rows: 6000 * 200 / 8000 = 150, and 6000 * 794 / 8000 = 595.5,
        // cut to 595.
        QTest::newRow("card box") << QSize(200, 240) << QSize(200, 150);
        QTest::newRow("viewer") << QSize(794, 671) << QSize(794, 595);
    }
    void largePhotoLoadsAtShownSize()
    {
        QFETCH(QSize, box);
        QFETCH(QSize, shown);
        // Directory and photo are static so that the 48 megapixel file is written once for both
        // rows; the directory has to outlive the first call.
        static QTemporaryDir dir;
        static const QString photo = WritePhoto(dir.filePath(QStringLiteral("IMG_0001.jpg")), QSize(8000, 6000));
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(8);
        QImage bitmap;
        const Result result = LoadImageFileToFit(photo, bitmap, box.width(), box.height());
        // Restored before the first check on the result, because a failing QVERIFY2 leaves the
        // function at once. The limit of 8 would then stay in force for later tests, and
        // unreadablePictures expects 128.
        QImageReader::setAllocationLimit(limit);
        QVERIFY2(result, qPrintable(result.message()));
        QCOMPARE(bitmap.size(), shown);
        // Sky at the top, ground at the bottom, the red square in the middle.
        QVERIFY(Near(bitmap.pixelColor(shown.width() / 2, 3), QColor(40, 110, 220), 20));
        QVERIFY(Near(bitmap.pixelColor(3, shown.height() - 3), QColor(30, 150, 40), 20));
        QVERIFY(Near(bitmap.pixelColor(shown.width() / 2, shown.height() / 2), QColor(220, 20, 20), 30));
    }

    // Small pictures are scaled up to the box as before; transparent ones
    // lie on white.
    void smallPictureFillsBox()
    {
        QTemporaryDir dir;
        QImage src(50, 100, QImage::Format_ARGB32);
        src.fill(Qt::transparent);
        const QString png = dir.filePath(QStringLiteral("klein.png"));
        QVERIFY(src.save(png));
        QImage bitmap;
        QVERIFY(LoadImageFileToFit(png, bitmap, 200, 240));
        // The height decides: 240 / 100 enlarges 50 to 120.
        QCOMPARE(bitmap.size(), QSize(120, 240));
        QCOMPARE(bitmap.pixelColor(60, 120), QColor(Qt::white));
        // A missing file leaves the bitmap as it was.
        QVERIFY(LoadImageFileToFit(dir.filePath(QStringLiteral("fehlt.jpg")), bitmap, 200, 240));
        QCOMPARE(bitmap.size(), QSize(120, 240));
    }

    // Three failures, three messages, each naming the file and what is wrong.
    void unreadablePictures_data()
    {
        // The kind picks the branch that makes the file and also serves as its base name. The %1
        // in each message is filled with the full path in the test.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no picture") << "text"
                                    << "Die QSL-Vorderseite „%1“ konnte nicht gelesen werden.\n\nDie Datei ist kein "
                                       "Bild in einem lesbaren Format.";
        QTest::newRow("damaged") << "damaged"
                                 << "Die QSL-Vorderseite „%1“ konnte nicht gelesen werden.\n\nDie Bilddaten sind "
                                    "ungültig oder beschädigt.";
        QTest::newRow("too large")
            << "huge"
            << "Die QSL-Vorderseite „%1“ kann nicht angezeigt werden, weil das Bild zu groß ist (12000 × 12000 "
               "Bildpunkte).\n\nBilder im Format BMP oder PNG werden bis 33 Megapixel gelesen, Fotos im Format JPEG "
               "auch größer. Bitte speichern Sie das Bild verkleinert oder als JPEG.";
    }
    void unreadablePictures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(kind + QStringLiteral(".png"));
        if (kind == QLatin1String("text")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Kein Bild, nur Text.");
        } else if (kind == QLatin1String("damaged")) {
            // A picture whose data were cut off after its header.
            QImage image(300, 300, QImage::Format_RGB32);
            // The gradient fills every pixel, so the image's uninitialised memory never reaches
            // the file.
            QPainter p(&image);
            p.fillRect(image.rect(), QLinearGradient(0, 0, 300, 300));
            p.end();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first third still holds the PNG header, so the format is recognised and only the
            // decoding of the data fails. That separates this case from the text file.
            f.write(bytes.left(bytes.size() / 3));
        } else {
            // One bit a pixel keeps the test image itself at 18 million bytes. Qt's limit reckons
            // with at least 4 bytes a pixel, so reading it back counts as 576 million and is
            // refused.
            QImage image(12000, 12000, QImage::Format_Mono);
            image.fill(0);
            QVERIFY(image.save(file));
        }
        // The expected message names 33 megapixels, which follows from this limit: 128 MB at 4
        // bytes a pixel is about 33.5 million pixels. If the limit changes, that text no longer
        // fits.
        QCOMPARE(QImageReader::allocationLimit(), 128);
        QImage bitmap(5, 5, QImage::Format_RGB32);
        // The last argument is the subject that opens the message, so the user learns which
        // picture is meant.
        const Result result = LoadImageFileToFit(file, bitmap, 200, 240, QStringLiteral("Die QSL-Vorderseite"));
        QVERIFY(!result);
        QCOMPARE(result.message(), message.arg(QDir::toNativeSeparators(file)));
        // After a failure the bitmap must still be the one passed in.
        QCOMPARE(bitmap.size(), QSize(5, 5));
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_core_pictures.moc"
