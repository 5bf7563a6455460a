#include "RowBlock.h"

#include <QtTest>

class TestRowBlock : public QObject {
    Q_OBJECT
private slots:
    void fillReadAndRefill()
    {
        RowBlock b(2);
        const QByteArray long_(100000, 'x'); // grows the buffer past its first size
        for (const QByteArray& text : {QByteArray("K\xC3\xB6ln"), QByteArray(), long_, QByteArray("|")}) {
            b.append(text.constData(), text.size());
            b.endCell();
        }
        QCOMPARE(b.rowCount(), 2);
        QCOMPARE(b.text(0, 0), QStringLiteral("Köln"));
        QCOMPARE(b.text(0, 1), QString());
        QCOMPARE(b.utf8(1, 0), QByteArrayView(long_));
        QCOMPARE(b.text(1, 1), QStringLiteral("|"));
        QVERIFY(b.utf8(2, 0).isEmpty());
        QVERIFY(b.utf8(0, 2).isEmpty());
        QVERIFY(b.utf8(-1, 0).isEmpty());

        b.truncate(1);
        QCOMPARE(b.rowCount(), 1);
        b.append('a');
        b.endCell();
        b.endCell();
        QCOMPARE(b.text(1, 0), QStringLiteral("a"));

        b.clear(3);
        QCOMPARE(b.rowCount(), 0);
        QCOMPARE(b.cellsPerRow(), 3);
        for (int i = 0; i < 3; ++i) {
            b.append("ab", 2);
            b.endCell();
        }
        QCOMPARE(b.text(0, 2), QStringLiteral("ab"));
    }
};

QTEST_GUILESS_MAIN(TestRowBlock)
#include "tst_core_rowblock.moc"
