/*
 * Tests RowBlock, a table of UTF-8 cells filled one after the other through append() and
 * endCell(). The merge test builds two blocks, draws up a list saying which of them gives each
 * row, and lets a plain copy into a third block predict what mergeInPlace() must leave in the
 * first. The other test fills, reads, truncates and clears a single block to check that it can be
 * filled again after each step.
 */
#include "RowBlock.h"

#include <QtTest>

class TestRowBlock : public QObject {
    Q_OBJECT
private slots:
    // The merge moves rows inside the first block's own memory from the back:
    // every interleaving must come out as a plain copy would, numbers
    // crossing into more digits and empty blocks and cells included.
    void mergeInPlaceEqualsACopy_data()
    {
        QTest::addColumn<int>("rowsA");
        QTest::addColumn<int>("rowsB");
        QTest::addColumn<int>("pattern"); // 0: all of A first, 1: alternating, 2: all of B first, 3: runs
        QTest::addColumn<bool>("numbered");
        QTest::newRow("one after the other") << 700 << 600 << 0 << true;
        QTest::newRow("alternating") << 600 << 600 << 1 << true;
        QTest::newRow("second first") << 5 << 1200 << 2 << true;
        QTest::newRow("runs") << 1100 << 900 << 3 << true;
        QTest::newRow("runs, not numbered") << 30 << 40 << 3 << false;
        QTest::newRow("first empty") << 0 << 12 << 1 << true;
        QTest::newRow("second empty") << 12 << 0 << 1 << true;
        QTest::newRow("both empty") << 0 << 0 << 0 << true;
    }
    void mergeInPlaceEqualsACopy()
    {
        QFETCH(int, rowsA);
        QFETCH(int, rowsB);
        QFETCH(int, pattern);
        QFETCH(bool, numbered);
        // Gives each row three cells: up to three tag letters before the row number, an empty
        // cell, and an ä unless the row divides by 3. Row 5 of 'a' becomes "a5", "" and "ä".
        auto fill = [](RowBlock& b, int rows, char tag) {
            for (int r = 0; r < rows; ++r) {
                // Cells of changing length, some empty.
                const QByteArray cell = QByteArray(r % 4, tag) + QByteArray::number(r);
                b.append(cell.constData(), cell.size());
                b.endCell();
                b.endCell();
                if (r % 3)
                    b.append("\xC3\xA4", 2);
                b.endCell();
            }
        };
        RowBlock a(3);
        RowBlock b(3);
        fill(a, rowsA, 'a');
        fill(b, rowsB, 'b');
        std::vector<bool> fromB;
        int i = 0;
        int j = 0;
        while (i < rowsA || j < rowsB) {
            // Once A is used up B must supply the rest, and with B used up second stays false. In
            // between, pattern 3 takes positions 0 to 6 from A and 7 to 13 from B, as (i + j) / 7
            // is 0 and then 1.
            bool second = i >= rowsA;
            if (!second && j < rowsB)
                second = pattern == 2 || (pattern == 1 && (i + j) % 2 == 1) || (pattern == 3 && (i + j) / 7 % 2 == 1);
            fromB.push_back(second);
            second ? ++j : ++i;
        }
        RowBlock expected(numbered ? 4 : 3);
        i = 0;
        j = 0;
        for (size_t k = 0; k < fromB.size(); ++k) {
            if (numbered) {
                const QByteArray n = QByteArray::number(qulonglong(k + 1));
                expected.append(n.constData(), n.size());
                expected.endCell();
            }
            // The copy has to be finished before the merge, which changes the rows of a that are
            // read here.
            expected.appendCells(fromB[k] ? b : a, fromB[k] ? j++ : i++);
        }
        a.mergeInPlace(b, fromB, numbered);
        QCOMPARE(a.cellsPerRow(), expected.cellsPerRow());
        QCOMPARE(a.rowCount(), rowsA + rowsB);
        for (int r = 0; r < a.rowCount(); ++r) {
            for (int c = 0; c < a.cellsPerRow(); ++c)
                QCOMPARE(a.utf8(r, c), expected.utf8(r, c));
        }
    }

    void fillReadAndRefill()
    {
        RowBlock b(2);
        const QByteArray long_(100000, 'x'); // grows the buffer past its first size
        for (const QByteArray& text : {QByteArray("K\xC3\xB6ln"), QByteArray(), long_, QByteArray("|")}) {
            b.append(text.constData(), text.size());
            b.endCell();
        }
        // Four ended cells in a block two wide make two rows: Köln and an empty cell, then the
        // long text and the bar.
        QCOMPARE(b.rowCount(), 2);
        QCOMPARE(b.text(0, 0), QStringLiteral("Köln"));
        QCOMPARE(b.text(0, 1), QString());
        QCOMPARE(b.utf8(1, 0), QByteArrayView(long_));
        QCOMPARE(b.text(1, 1), QStringLiteral("|"));
        // Row 2, column 2 and row -1 lie outside the block and read as empty.
        QVERIFY(b.utf8(2, 0).isEmpty());
        QVERIFY(b.utf8(0, 2).isEmpty());
        QVERIFY(b.utf8(-1, 0).isEmpty());

        // Only row 0 stays, so the next cell lands in row 1, column 0, where the long text stood.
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
