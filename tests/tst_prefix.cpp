/*
 * Drives the prefix dialog through real key, mouse and paste events and checks what the user would
 * then see: the text in the search field, the selected list line, button states and pixels. Tests
 * build a new PrefixFixture, so no typed text or selection carries over from one to the next. They
 * send input through the fixture's helpers or QTest and read the result back through selected() or
 * the widgets themselves.
 */
#include "Help.h"
#include "Locations.h"
#include "TDLG_Prefix.h"
#include "TImageButton.h"
#include "TKVXDsgListBox.h"
#include "TVistaQuadButton.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The dialog as the user sees it, with its controls found by name.
struct PrefixFixture {
    // Must stay the first member: members are initialised in declaration order, and the pointers
    // below are looked up in this dialog, which also owns the widgets.
    TDLG_Prefix dialog{nullptr};
    TKVXDsgListBox* list = dialog.findChild<TKVXDsgListBox*>(QStringLiteral("ListBox_Prefix"));
    QLineEdit* search = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Search"));
    TImageButton* clear = dialog.findChild<TImageButton*>(QStringLiteral("Button_Clear"));

    PrefixFixture()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    // An empty string means that no line is selected.
    QString selected() const
    {
        const QList<QListWidgetItem*> items = list->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text();
    }
    // Key by key, umlauts included (QTest::keyClicks takes ASCII only).
    void type(const QString& text) const
    {
        // The character travels as the event's text, with no matching key code. One event per
        // character makes the field change step by step, and new text joins what is already there.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void erase() const
    {
        search->setFocus();
        // Selecting everything first lets one Backspace empty the field in a single change,
        // without passing through shorter texts.
        QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(search, Qt::Key_Backspace);
    }
};
} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for its
// namesake, which then runs once per row.
class TestPrefixDialog : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheWholeList()
    {
        PrefixFixture f;
        QVERIFY(f.list && f.search && f.clear);
        QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Landesliste"));
        QCOMPARE(f.dialog.size(), QSize(594, 571));
        QCOMPARE(f.dialog.findChild<QLabel*>(QStringLiteral("Label_Title"))->text(),
                 QStringLiteral(" CB-Funk 11 Meter Prefix für DX"));
        QCOMPARE(f.dialog.findChild<QLabel*>(QStringLiteral("Label_EditSearch"))->text(), QStringLiteral("Suche:"));
        QCOMPARE(f.list->count(), 352);
        QCOMPARE(f.list->item(0)->text(), QStringLiteral("1 Italy"));
        // Line numbers in the texts start at 1 and rows at 0, so the last of 352 lines is row 351.
        QCOMPARE(f.list->item(351)->text(), QStringLiteral("352 Kosovo"));
        QCOMPARE(f.selected(), QString());
        QCOMPARE(f.list->itemHeight(), 20);
        QCOMPARE(f.list->borderColor(), QColor(218, 218, 218));
        QVERIFY(!f.clear->isEnabled());
    }

    void typingSelects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::newRow("italy") << QStringLiteral("italy") << QStringLiteral("1 Italy");
        QTest::newRow("ITALY") << QStringLiteral("ITALY") << QStringLiteral("1 Italy");
        QTest::newRow("Ital") << QStringLiteral("Ital") << QStringLiteral("1 Italy");
        QTest::newRow("34") << QStringLiteral("34") << QStringLiteral("7 Netherlands Antilles (deleted, see 347)");
        QTest::newRow("märket") << QStringLiteral("märket") << QStringLiteral("213 Märket Reef");
    }

    void typingSelects()
    {
        QFETCH(QString, text);
        QFETCH(QString, selected);
        PrefixFixture f;
        f.type(text);
        QCOMPARE(f.search->text(), text);
        QCOMPARE(f.selected(), selected);
    }

    void pastedTextWithoutMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("MÄRKET") << QStringLiteral("MÄRKET");
        QTest::newRow("Atlantis") << QStringLiteral("Atlantis");
    }

    // Typed key by key, each beginning of these texts finds some line; pasted
    // whole, they find none and the selection stays.
    void pastedTextWithoutMatch()
    {
        QFETCH(QString, text);
        PrefixFixture f;
        // Sets a selection first, so that a kept selection can be told from none at all.
        f.type(QStringLiteral("Ital"));
        QGuiApplication::clipboard()->setText(text);
        // With the old text selected, the paste replaces it in one change; otherwise the field
        // would hold "Ital" plus the pasted text.
        QTest::keyClick(f.search, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.search, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.search->text(), text);
        QCOMPARE(f.selected(), QStringLiteral("1 Italy"));
    }

    void selectionStaysWithoutMatch()
    {
        PrefixFixture f;
        f.type(QStringLiteral("kosovo"));
        QCOMPARE(f.selected(), QStringLiteral("352 Kosovo"));
        // The found line was scrolled into view.
        const QRect row = f.list->visualItemRect(f.list->item(351));
        // The rectangle is in viewport coordinates. At 20 pixels a row, row 351 would start at
        // 7020 in an unscrolled list, far below the visible part.
        QVERIFY(row.top() >= 0 && row.bottom() < f.list->viewport()->height());
        // The field now holds "kosovoxyz", which no line contains.
        f.type(QStringLiteral("xyz"));
        QCOMPARE(f.selected(), QStringLiteral("352 Kosovo"));
        f.erase();
        QCOMPARE(f.search->text(), QString());
        // An emptied field must not count as a match for the first line, although every string
        // contains the empty one.
        QCOMPARE(f.selected(), QStringLiteral("352 Kosovo"));
    }

    void clearButton()
    {
        PrefixFixture f;
        f.type(QStringLiteral("Ital"));
        // Polls, because the button may change state only after further events are processed.
        QTRY_VERIFY(f.clear->isEnabled());
        QTest::mouseClick(f.clear, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(f.search->text(), QString());
        QCOMPARE(f.selected(), QStringLiteral("1 Italy"));
        QTRY_VERIFY(!f.clear->isEnabled());
        // Compared as images, since QPixmap has no comparison by content.
        QCOMPARE(f.clear->Picture().toImage(), f.clear->PicDsbld().toImage());
    }

    void helpAndClose()
    {
        QTemporaryDir dir;
        const QString helpFile = dir.filePath(QStringLiteral("Kalvo.html"));
        setHelpFile(helpFile);
        QFile help(helpFile);
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        QList<int> contexts;
        SetHelpViewer([&contexts](const QString&, int context) { contexts << context; });
        PrefixFixture f;
        auto* helpButton = f.dialog.findChild<TVistaQuadButton*>(QStringLiteral("Button_Help"));
        QCOMPARE(helpButton->Caption(), QStringLiteral("?"));
        QCOMPARE(helpButton->toolTip(), QStringLiteral("Hilfe"));
        QTest::mouseClick(helpButton, Qt::LeftButton, {}, QPoint(10, 10));
        // Comparing the whole list checks the number of calls as well as the context: one click,
        // one entry.
        QCOMPARE(contexts, QList<int>{1005});
        SetHelpViewer({});

        auto* ok = f.dialog.findChild<TVistaQuadButton*>(QStringLiteral("Button_OK"));
        QCOMPARE(ok->Caption(), QStringLiteral("Schließen"));
        // The key goes to the search field, so this also shows that the field lets Escape through
        // to the dialog.
        QTest::keyClick(f.search, Qt::Key_Escape);
        QVERIFY(!f.dialog.isVisible());
    }

    void drawsTheListColours()
    {
        PrefixFixture f;
        f.type(QStringLiteral("Brazil")); // row 2, selected while the focus stays in the search field
        const QImage image = f.dialog.grab().toImage();
        QCOMPARE(image.pixelColor(300, 4), QColor(22, 99, 167)); // title band
        // The grabbed image has its origin at the dialog's corner, so row positions need the
        // viewport's offset added.
        const QPoint listAt = f.list->viewport()->mapTo(&f.dialog, QPoint(0, 0));
        auto rowPixel = [&](int row) {
            const QRect r = f.list->visualItemRect(f.list->item(row));
            // Samples the background near the right end of the row, away from the start of the
            // text.
            return image.pixelColor(listAt + QPoint(r.right() - 20, r.top() + 8));
        };
        QCOMPARE(rowPixel(0), QColor(Qt::white));
        QCOMPARE(rowPixel(1), QColor(236, 245, 252));
        // Row 2 differs from both backgrounds above, so this grey comes from the selection and
        // shows without list focus.
        QCOMPARE(rowPixel(2), QColor(225, 225, 225));
    }
};

QTEST_MAIN(TestPrefixDialog)
#include "tst_prefix.moc"
