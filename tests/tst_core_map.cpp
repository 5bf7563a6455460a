/*
 * Tests how map markers are stored, drawn and saved. The storage tests each open their own
 * TestLogbook, write rows through the insert functions or plain SQL, and read them back through
 * the load functions or a query, so numbering starts anew at MP000001. The drawing tests need no
 * database: DrawMap builds a picture from points, and single pixels are checked at places worked
 * out from kHome, kContact and the 16 by 16 marker pictures. Moving either constant therefore
 * means recomputing expected pixels and distances. A slot ending in _data supplies the rows for
 * the slot named without that ending.
 */
#include "MapMarks.h"
#include "MapPicture.h"
#include "testsupport.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QPoint kHome(700, 700);
const QPoint kContact(760, 700); // 60 px east: the line's middle is (730, 700)

// Cuts off the alpha byte so that a pixel compares with a plain 0xRRGGBB number: opaque red is
// 0xFFFF0000 from QImage::pixel and 0xFF0000 from here.
QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// A house's wall pixel is red, its door grey, and the flag's cloth green.
bool isRed(QRgb c)
{
    // The limits are loose because this check also runs on a picture read back from a JPEG, where
    // lossy coding shifts the channels a little.
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool isGreen(QRgb c)
{
    return qGreen(c) > 150 && qRed(c) < 100 && qBlue(c) < 100;
}

// Reads the depth from the file's own header, as a decoded QImage may use another one. The BMP
// field is two bytes at offset 28, low byte first: 0x18 0x00 gives 24. A file that cannot be
// opened gives 0, which fails the comparison.
quint16 bmpBitsPerPixel(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(30);
    return quint16(quint8(header[28]) | (quint8(header[29]) << 8));
}
} // namespace

class TestMapCore : public QObject {
    Q_OBJECT
private slots:
    void distanceText_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("text");
        QTest::newRow("same pixel") << QPoint(700, 700) << "0 Km";
        QTest::newRow("one pixel") << QPoint(701, 700) << "3 Km";
        QTest::newRow("diagonal, root of two cut to 1") << QPoint(701, 701) << "3 Km";
        QTest::newRow("ten pixels") << QPoint(700, 710) << "33 Km";
        QTest::newRow("thirty pixels east") << QPoint(730, 700) << "100 Km";
        QTest::newRow("thirty pixels north") << QPoint(700, 670) << "100 Km";
        // 18 pixels west and 24 south are exactly 30 (324 + 576 = 900), so a slanting line must
        // give the same text as the two straight ones.
        QTest::newRow("thirty pixels slanting") << QPoint(682, 724) << "100 Km";
        // The length is cut to whole pixels before it is scaled, and the result is cut again: 700
        // by 700 gives 989.9, cut to 989, and 989 / 0.3 = 3296.7 becomes 3296. Scaling the uncut
        // length would give 3299.
        QTest::newRow("across the map") << QPoint(0, 0) << "3296 Km";
    }
    void distanceText()
    {
        QFETCH(QPoint, to);
        QFETCH(QString, text);
        QCOMPARE(GetDistanceText(kHome, to), text);
    }

    void markersAreWrittenAndRead()
    {
        TestLogbook log;
        // Starts with values other than the expected ones, so the checks prove that loading
        // without a home row resets the point and still counts as success.
        THomePoint home{5, 5, true};
        QVERIFY(LoadHomePoint(log.db(), home));
        QVERIFY(!home.Visible);
        QCOMPARE(QPoint(home.X, home.Y), QPoint(0, 0));

        // Each successful insert overwrites this with the identifier of its new row. Home and
        // contact markers draw on one number sequence.
        QString id;
        QVERIFY(InsertHomeMarker(log.db(), kHome, id));
        QCOMPARE(id, QStringLiteral("MP000001"));
        QVERIFY(InsertContactMarker(log.db(), kContact, id));
        QCOMPARE(id, QStringLiteral("MP000002"));
        QVERIFY(InsertContactMarker(log.db(), QPoint(300, 1200), id));
        QCOMPARE(id, QStringLiteral("MP000003"));
        QCOMPARE(log.scalar(QStringLiteral("SELECT PosX || ',' || PosY || ',' || Home FROM Maps WHERE Map_ID = ?"),
                            {QStringLiteral("MP000001")})
                     .toString(),
                 QStringLiteral("700,700,1"));
        QCOMPARE(
            log.scalar(QStringLiteral("SELECT Home FROM Maps WHERE Map_ID = ?"), {QStringLiteral("MP000002")}).toInt(),
            0);

        QVERIFY(LoadHomePoint(log.db(), home));
        QVERIFY(home.Visible);
        QCOMPARE(QPoint(home.X, home.Y), kHome);
        QList<QPoint> contacts;
        QVERIFY(LoadContactPoints(log.db(), contacts));
        QCOMPARE(contacts, (QList<QPoint>{kContact, QPoint(300, 1200)}));
    }

    void positionsThatAreNoIntegersCountAsZero()
    {
        TestLogbook log;
        // Plain SQL is needed because the insert functions take a QPoint and can only write
        // integers. Each row pairs a bad value with a good one: the bad one must become 0 without
        // spoiling the other or failing the load.
        log.exec(QStringLiteral("INSERT INTO Maps VALUES ('MP000001', 'abc', 12, 1)"));
        log.exec(QStringLiteral("INSERT INTO Maps VALUES ('MP000002', 40, '', 0)"));
        THomePoint home;
        QVERIFY(LoadHomePoint(log.db(), home));
        QCOMPARE(QPoint(home.X, home.Y), QPoint(0, 12));
        QList<QPoint> contacts;
        QVERIFY(LoadContactPoints(log.db(), contacts));
        QCOMPARE(contacts, QList<QPoint>{QPoint(40, 0)});
    }

    void deletingMarkers_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("left");
        QTest::newRow("contacts") << int(MarkersToDelete::Contacts) << "MP000001";
        QTest::newRow("all") << int(MarkersToDelete::All) << "";
    }
    void deletingMarkers()
    {
        // The enum travels through the data table as an int and is cast back for the call.
        QFETCH(int, which);
        QFETCH(QString, left);
        TestLogbook log;
        QString id;
        QVERIFY(InsertHomeMarker(log.db(), kHome, id));
        QVERIFY(InsertContactMarker(log.db(), kContact, id));
        // Same position as the contact before: a duplicate point is accepted as a row of its own.
        QVERIFY(InsertContactMarker(log.db(), kContact, id));
        QVERIFY(DeleteAllMarkers(log.db(), MarkersToDelete(which)));
        QCOMPARE(log.scalar(QStringLiteral("SELECT group_concat(Map_ID) FROM Maps")).toString(), left);
        // Nothing left to delete is no failure.
        QVERIFY(DeleteAllMarkers(log.db(), MarkersToDelete(which)));
    }

    void deleteFailuresRollBack()
    {
        TestLogbook log;
        QString id;
        QVERIFY(InsertHomeMarker(log.db(), kHome, id));
        QVERIFY(InsertContactMarker(log.db(), kContact, id));
        QVERIFY(InsertContactMarker(log.db(), QPoint(10, 10), id));
        // Blocks the deletion of MP000003 alone. MP000002 is a contact too, so the count of 3
        // further down shows that a failed delete leaves no partial result behind.
        log.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Maps WHEN old.Map_ID = 'MP000003' "
                                "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));

        Result r = DeleteAllMarkers(log.db(), MarkersToDelete::Contacts);
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(QStringLiteral("Fehler beim Löschen der Verbindungen!")));
        // The trigger's text has to come through: the message is a fixed heading followed by the
        // database's error.
        QVERIFY(r.message().contains(QStringLiteral("gesperrt")));
        QCOMPARE(log.scalar(QStringLiteral("SELECT COUNT(*) FROM Maps")).toInt(), 3);

        r = DeleteMarker(log.db(), QStringLiteral("MP000003"));
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(QStringLiteral("Fehler beim Löschen der letzten Verbindung!")));
        // A row that is not there is no success either.
        r = DeleteMarker(log.db(), QStringLiteral("MP000009"));
        // Compared whole, not just by its start: when no row is hit there is no database error to
        // append to the heading.
        QCOMPARE(r.message(), QStringLiteral("Fehler beim Löschen der letzten Verbindung!"));
        QVERIFY(DeleteMarker(log.db(), QStringLiteral("MP000002")));
        QCOMPARE(log.scalar(QStringLiteral("SELECT group_concat(Map_ID) FROM Maps")).toString(),
                 QStringLiteral("MP000001,MP000003"));
    }

    void insertFailureKeepsTheIdentifier()
    {
        TestLogbook log;
        log.exec(QStringLiteral("DROP TABLE Maps"));
        // Preset so that the last check can tell an untouched identifier from a cleared or newly
        // made one. With the table gone, the failure already comes while the new identifier is
        // being made.
        QString id = QStringLiteral("MP000007");
        const Result r = InsertHomeMarker(log.db(), kHome, id);
        QVERIFY(!r);
        QVERIFY(r.message().startsWith(QStringLiteral("Fehler beim Erstellen der \"Map_ID\"!")));
        QCOMPARE(id, QStringLiteral("MP000007"));
    }

    void markerPictures()
    {
        const QImage house = MarkerImage(MarkerHome);
        const QImage flag = MarkerImage(MarkerContact);
        QCOMPARE(house.size(), QSize(16, 16));
        QCOMPARE(flag.size(), QSize(16, 16));
        QCOMPARE(MarkerImage(MarkerDot).size(), QSize(16, 16));
        QCOMPARE(qAlpha(house.pixel(0, 0)), 0);
        QVERIFY(isRed(house.pixel(8, 9)));
        const QRgb door = house.pixel(7, 12);
        QVERIFY(qRed(door) == qGreen(door) && qGreen(door) == qBlue(door));
        // The pole's foot is the bottom left pixel.
        QCOMPARE(qAlpha(flag.pixel(0, 15)), 255);
        // Transparent right beside the foot, so the pole is one pixel wide there and marks the
        // contact's exact position.
        QCOMPARE(qAlpha(flag.pixel(1, 15)), 0);
        QVERIFY(isGreen(flag.pixel(5, 3)));
    }

    void drawsMarkersAndLines()
    {
        const QImage plain = LoadMapImage();
        QCOMPARE(plain.size(), QSize(1500, 1500));
        QCOMPARE(plain.format(), QImage::Format_RGB888);

        const THomePoint home{kHome.x(), kHome.y(), true};
        const QImage map = DrawMap(home, {kContact, QPoint(700, 760)});
        QCOMPARE(map.size(), QSize(1500, 1500));
        // Both lines are pure red between their ends.
        QCOMPARE(at(map, 740, 700), 0xFF0000u);
        QCOMPARE(at(map, 700, 735), 0xFF0000u);
        // The house lies on top of the lines, centred on the point.
        QCOMPARE(at(map, 700, 701), at(MarkerImage(MarkerHome).convertToFormat(QImage::Format_RGB888), 8, 9));
        QVERIFY(isRed(at(map, 700, 701)));
        // The flag stands on the contact: pole at the point, cloth above right of it.
        QCOMPARE(at(map, 760, 700), MarkerImage(MarkerContact).pixel(0, 15) & 0xFFFFFF);
        QVERIFY(isGreen(at(map, 765, 688)));
        // Away from the markers the map is untouched.
        QCOMPARE(at(map, 100, 100), at(plain, 100, 100));

        // Contacts need an own location.
        const QImage noHome = DrawMap(THomePoint{}, {kContact});
        // Compares the whole picture, so neither a line nor a flag may have been drawn.
        QCOMPARE(noHome, plain);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        // Type 1 adds .jpg and type 2 adds .bmp, but only to a name without an extension. Name and
        // type can therefore disagree, which savesPictures covers.
        QTest::newRow("jpg filter") << "/tmp/Karte_Europa" << 1 << "/tmp/Karte_Europa.jpg";
        QTest::newRow("bmp filter") << "/tmp/Karte_Europa" << 2 << "/tmp/Karte_Europa.bmp";
        QTest::newRow("other extension kept") << "/tmp/Karte.bmp" << 1 << "/tmp/Karte.bmp";
        QTest::newRow("any extension kept") << "/tmp/Karte.png" << 2 << "/tmp/Karte.png";
        QTest::newRow("dot in the folder only") << "/tmp/a.b/Karte" << 2 << "/tmp/a.b/Karte.bmp";
    }
    void fileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(MapFileName(chosen, MapFileType(type)), name);
    }

    void savesPictures()
    {
        QTemporaryDir dir;
        const THomePoint home{kHome.x(), kHome.y(), true};
        const QImage map = DrawMap(home, {kContact});

        // The content follows the chosen type, not the extension.
        const QString jpg = dir.filePath(QStringLiteral("Karte.bmp"));
        QVERIFY(SaveMapPicture(map, jpg, MapFileType::Jpeg));
        QImageReader jpgReader(jpg);
        QCOMPARE(jpgReader.format(), QByteArray("jpeg"));
        const QImage jpgImage = jpgReader.read();
        QCOMPARE(jpgImage.size(), QSize(1500, 1500));
        // JPEG changes colours slightly, so red is only checked roughly here; the bitmap below is
        // lossless and has to match exactly.
        QVERIFY(isRed(jpgImage.pixel(700, 701)));

        const QString bmp = dir.filePath(QStringLiteral("Karte.bmp.x"));
        QVERIFY(SaveMapPicture(map, bmp, MapFileType::Bitmap));
        QCOMPARE(bmpBitsPerPixel(bmp), quint16(24));
        QImageReader bmpReader(bmp);
        QCOMPARE(bmpReader.format(), QByteArray("bmp"));
        const QImage bmpImage = bmpReader.read();
        QCOMPARE(bmpImage.size(), QSize(1500, 1500));
        QCOMPARE(at(bmpImage, 730, 700), 0xFF0000u);
        QCOMPARE(at(bmpImage, 760, 700), at(map, 760, 700));

        // The folder does not exist in the fresh temporary directory, and saving must report that
        // with the path instead of creating it.
        const Result r = SaveMapPicture(map, dir.filePath(QStringLiteral("fehlt/Karte.jpg")), MapFileType::Jpeg);
        QVERIFY(!r);
        QVERIFY(r.message().contains(QStringLiteral("fehlt/Karte.jpg")));
    }
};

// A QCoreApplication is enough for work on QImage, so the test runs without a display.
QTEST_GUILESS_MAIN(TestMapCore)
#include "tst_core_map.moc"
