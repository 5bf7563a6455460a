/*
 * Checks that a row of texts packed into one string comes back unchanged, whether packed from a
 * list or built cell by cell.
 */
#include "PackedRow.h"

#include <QtTest>

class TestPackedRow : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("plain") << QStringList{"1", "05.03.2024|14:07", "", "Jürgen|Öz", ""};
        QTest::newRow("one empty cell") << QStringList{""};
        // 70000 characters do not fit a 16-bit length, so cell lengths must be stored wider.
        QTest::newRow("long remark") << QStringList{"x", QString(70000, QLatin1Char('a')), "y"};
    }
    void roundTrip()
    {
        QFETCH(QStringList, cells);
        const QString packed = PackedRow::pack(cells);
        QCOMPARE(PackedRow::cellCount(packed), cells.size());
        QCOMPARE(PackedRow::unpack(packed), cells);
        // An index past the end or below zero gives an empty text, not an error.
        QVERIFY(PackedRow::cell(packed, int(cells.size())).isEmpty());
        QVERIFY(PackedRow::cell(packed, -1).isEmpty());
        QVERIFY(PackedRow::cell(QString(), 0).isEmpty());
    }

    void builderReusesItsBuffer()
    {
        PackedRowBuilder b(3);
        // The 5 counts bytes, not characters: the ö takes two.
        b.appendUtf8("K\xc3\xb6ln", 5).append(QLatin1Char('|')).appendLatin1(QLatin1StringView("DE"));
        b.endCell();
        const QString first = b.take(); // missing cells end empty
        QCOMPARE(PackedRow::unpack(first), QStringList({"Köln|DE", "", ""}));
        b.append(QStringLiteral("a"));
        b.endCell();
        b.endCell();
        b.append(QStringLiteral("c"));
        QCOMPARE(PackedRow::unpack(b.take()), QStringList({"a", "", "c"}));
        // Checked again after the builder's reuse, as the string taken first must not change with
        // it.
        QCOMPARE(PackedRow::unpack(first), QStringList({"Köln|DE", "", ""}));
    }
};

QTEST_GUILESS_MAIN(TestPackedRow)
#include "tst_core_packedrow.moc"
