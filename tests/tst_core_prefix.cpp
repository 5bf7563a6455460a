/*
 * Checks a numbered list of places held as Windows-1252 text, from its stored bytes through
 * decoding to the search for one entry. The first tests pin the bytes and the decoded lines, so an
 * edit that changes the encoding, the line breaks or the numbering fails here. The search tests
 * then run on the decoded lines and expect the first hit, or a negative index where nothing fits.
 * No state is shared between the tests.
 */
#include "Prefix.h"

#include <QSet>
#include <QtTest>

class TestPrefixList : public QObject {
    Q_OBJECT
private slots:
    void resourceBytes()
    {
        const QByteArray bytes = PrefixResource();
        QVERIFY(!bytes.isEmpty());
        // Lines end with CR LF, never a bare CR or LF, and the last has no break.
        QCOMPARE(bytes.count("\r\n"), 351);
        QCOMPARE(bytes.count('\r'), 351);
        QCOMPARE(bytes.count('\n'), 351);
        QVERIFY(!bytes.endsWith('\n') && !bytes.endsWith('\r'));
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        // Single bytes of Windows-1252: Å, ä, ç and the right quotation mark.
        QSet<unsigned char> high;
        // The cast comes first because char may be signed: 0xE4 would then be negative and never
        // reach 0x80.
        for (const char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80)
                high.insert(static_cast<unsigned char>(c));
        // The set must match exactly, so a list saved as UTF-8 fails: its umlauts would bring in
        // the lead byte 0xC3.
        QCOMPARE(high, (QSet<unsigned char>{0xC5, 0xE4, 0xE7, 0x92}));
    }

    void linesAreNumberedInOrder()
    {
        const QStringList lines = PrefixLines();
        QCOMPARE(lines.size(), 352);
        int longest = 0;
        for (int i = 0; i < lines.size(); ++i) {
            // The number is the index plus one and a blank; the size check below also demands text
            // after it.
            const QString number = QString::number(i + 1) + QLatin1Char(' ');
            QVERIFY2(lines[i].startsWith(number) && lines[i].size() > number.size(), qPrintable(lines[i]));
            longest = qMax(longest, int(lines[i].size()));
        }
        // Entry 166 has this length: 4 characters for "166 " and 52 for its text.
        QCOMPARE(longest, 56);
        QCOMPARE(lines.first(), QStringLiteral("1 Italy"));
        QCOMPARE(lines[6], QStringLiteral("7 Netherlands Antilles (deleted, see 347)"));
        QCOMPARE(lines[165], QStringLiteral("166 St. Maarten, Saba & St. Eustatius (deleted, see 348)"));
        QCOMPARE(lines[211], QStringLiteral("212 Åland Islands"));
        QCOMPARE(lines[212], QStringLiteral("213 Märket Reef"));
        QCOMPARE(lines[344], QStringLiteral("345 Swain\u2019s Island"));
        QCOMPARE(lines[346], QStringLiteral("347 Curaçao (ex 7 div)"));
        QCOMPARE(lines.last(), QStringLiteral("352 Kosovo"));
    }

    void decodesTheCodePage()
    {
        // The blank before the A ends the hex escape, which would otherwise take the A as a
        // further digit.
        QCOMPARE(DecodeWindows1252(QByteArray("\x80\x92\x9F\xC4\xE4\xFF A")),
                 QStringLiteral("\u20AC\u2019\u0178\u00C4\u00E4\u00FF A"));
        // The bytes the code page leaves unused keep their own code.
        QCOMPARE(DecodeWindows1252(QByteArray("\x81\x8D\x8F\x90\x9D")),
                 QStringLiteral("\u0081\u008D\u008F\u0090\u009D"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("found"); // empty: no line

        QTest::newRow("lower") << QStringLiteral("italy") << QStringLiteral("1 Italy");
        QTest::newRow("upper") << QStringLiteral("ITALY") << QStringLiteral("1 Italy");
        QTest::newRow("part") << QStringLiteral("Ital") << QStringLiteral("1 Italy");
        // The first hit wins: entry 7 contains "347" and so comes before entry 34 itself.
        QTest::newRow("digits anywhere") << QStringLiteral("34")
                                         << QStringLiteral("7 Netherlands Antilles (deleted, see 347)");
        QTest::newRow("umlaut as typed") << QStringLiteral("märket") << QStringLiteral("213 Märket Reef");
        // Only ASCII letters are folded: the search keeps its Ä while the entry keeps its ä, so
        // they differ.
        QTest::newRow("umlaut not upper-cased") << QStringLiteral("MÄRKET") << QString();
        QTest::newRow("quotation mark") << QStringLiteral("swain\u2019s") << QStringLiteral("345 Swain\u2019s Island");
        QTest::newRow("note") << QStringLiteral("(ex 166") << QStringLiteral("348 St. Maarten (ex 166 div)");
        QTest::newRow("last") << QStringLiteral("kosovo") << QStringLiteral("352 Kosovo");
        QTest::newRow("no match") << QStringLiteral("Atlantis") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QString, found);
        const QStringList lines = PrefixLines();
        const int index = FindPrefix(lines, search);
        // A negative index means no hit and must not be used to index the list.
        QCOMPARE(index < 0 ? QString() : lines[index], found);
    }

    void upperCaseOnlyForAscii()
    {
        QCOMPARE(AsciiUpper(QStringLiteral("märket ça z-a")), QStringLiteral("MäRKET çA Z-A"));
    }
};

QTEST_GUILESS_MAIN(TestPrefixList)
#include "tst_core_prefix.moc"
