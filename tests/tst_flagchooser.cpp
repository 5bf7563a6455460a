/*
 * Drives the flag chooser and the flag frame that opens it with mouse and key events, then
 * compares the results with fixed values and pictures. A flag is known by its row in the list: the
 * chooser returns this index, the frame keeps it, and FlagImage32() and FlagImage72() deliver its
 * pictures. In the full path a click on the frame leads to ChooseFlag(), the dialog opens, and a
 * callback registered beforehand answers it. The frame takes the new index if the dialog was
 * accepted and keeps the old one otherwise. The painting tests read single pixels from grabbed
 * widgets.
 */
#include "Flags.h"
#include "Pictures.h"
#include "TDLG_ChangeFlag.h"
#include "TFlagFrame.h"
#include "TKVXDsgListBox.h"
#include "TVistaQuadButton.h"

#include "dialogtest.h"
#include <QPainter>
#include <QTimer>

#include <QtTest>

namespace {

TKVXDsgListBox* flagList(QWidget* d)
{
    return child<TKVXDsgListBox>(d, QStringLiteral("ListBox_Flags"));
}

TVistaQuadButton* button(QWidget* d, const char* name)
{
    return child<TVistaQuadButton>(d, QLatin1String(name));
}

QRect itemRect(QWidget* d, int row)
{
    // The rectangle is relative to the list's viewport, so it fits both clicks sent to the
    // viewport and pixels read from its picture.
    return flagList(d)->visualItemRect(flagList(d)->item(row));
}

// Selects the flag of that name with the keyboard.
void selectByName(QWidget* d, const QString& name)
{
    const QList<QListWidgetItem*> found = flagList(d)->findItems(name, Qt::MatchExactly);
    // A name that is missing or listed twice stops the helper here, before first() is used.
    QCOMPARE(found.size(), 1);
    selectRow(flagList(d), flagList(d)->row(found.first()));
    QCOMPARE(flagList(d)->currentItem(), found.first());
}

// Writes a screenshot if KALVO_SCREENSHOTS names a folder. A failed save has no effect on the
// test.
void saveShot(QWidget* w, const char* name)
{
    const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

// Qt Test runs a slot once for each row of the table that its partner ending in _data fills, and
// QFETCH reads the values of the current row.
class TestFlagChooser : public QObject {
    Q_OBJECT
private slots:
    void listsAllFlagsWithoutSelection()
    {
        TDLG_ChangeFlag d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Landesflagge wählen"));
        QCOMPARE(d.size(), QSize(289, 457));
        TKVXDsgListBox* list = flagList(&d);
        QCOMPARE(list->geometry(), QRect(0, 0, 289, 416));
        // With 62 entries the valid indexes run from 0 to 61.
        QCOMPARE(list->count(), 62);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Keine Flagge"));
        QCOMPARE(list->item(13)->text(), QStringLiteral("Deutschland"));
        QCOMPARE(list->item(60)->text(), QStringLiteral("Weißrußland"));
        QCOMPARE(itemRect(&d, 1).height(), 24);
        // Without a selection the index is -1, which keeps it apart from 0, the entry "Keine
        // Flagge".
        QCOMPARE(d.GetFlagIndex(), -1);
        QCOMPARE(button(&d, "Button_OK")->Caption(), QStringLiteral("OK"));
        QCOMPARE(button(&d, "Button_Cancel")->Caption(), QStringLiteral("Abbrechen"));
    }

    // "OK" and Enter do nothing without a selection.
    void okNeedsSelection()
    {
        TDLG_ChangeFlag d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        click(button(&d, "Button_OK"));
        QVERIFY(d.isVisible());
        QTest::keyClick(button(&d, "Button_OK"), Qt::Key_Return);
        QVERIFY(d.isVisible());
        // Rejected is also the value before any answer, so this shows that nothing was accepted.
        // That the dialog stayed open is shown by isVisible().
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Once a row is selected, the button that did nothing before has to accept the dialog.
        selectRow(flagList(&d), 5);
        QCOMPARE(d.GetFlagIndex(), 5);
        click(button(&d, "Button_OK"));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void chooseThroughFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("changed");
        QTest::newRow("OK") << QStringLiteral("Deutschland") << QStringLiteral("ok") << 13 << true;
        QTest::newRow("double click") << QStringLiteral("Deutschland") << QStringLiteral("dblclick") << 13 << true;
        QTest::newRow("Enter") << QStringLiteral("Schweiz") << QStringLiteral("enter") << 50 << true;
        // Choosing "Keine Flagge" is a real choice: the index becomes 0 and the frame reports a
        // change.
        QTest::newRow("no flag") << QStringLiteral("Keine Flagge") << QStringLiteral("ok") << 0 << true;
        // The rows that leave the dialog without accepting expect 42, the index the frame starts
        // with, although Deutschland with index 13 was selected before.
        QTest::newRow("Abbrechen") << QStringLiteral("Deutschland") << QStringLiteral("cancel") << 42 << false;
        QTest::newRow("Esc") << QStringLiteral("Deutschland") << QStringLiteral("esc") << 42 << false;
        QTest::newRow("close box") << QStringLiteral("Deutschland") << QStringLiteral("close") << 42 << false;
    }

    void chooseThroughFrame()
    {
        QFETCH(QString, name);
        QFETCH(QString, how);
        QFETCH(int, expected);
        QFETCH(bool, changed);
        QWidget editor;
        auto* frame = new TFlagFrame(&editor);
        frame->move(10, 10);
        // The start value differs from every flag chosen in the table (13, 50 and 0), so a change
        // cannot go unnoticed.
        frame->SetFlagIndex(42);
        int result = -1;
        bool answered = false;
        // As the editor's Image_FlagClick does it.
        connect(frame, &TFlagFrame::clicked, frame, [&] {
            answered = frame->ChooseFlag();
            result = frame->FlagIndex();
        });
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        QWidget* owner = &editor;
        onNextDialog<TDLG_ChangeFlag>([name, how, owner](TDLG_ChangeFlag* d) {
            // The dialog has to belong to the window around the frame, not to the frame itself.
            QCOMPARE(d->parentWidget(), owner);
            QCOMPARE(d->GetFlagIndex(), -1); // the current flag is not preselected
            // A flag is selected for the cancelling ways too, so that there is a selection to
            // discard.
            selectByName(d, name);
            TKVXDsgListBox* list = flagList(d);
            if (how == QLatin1String("ok"))
                click(button(d, "Button_OK"));
            else if (how == QLatin1String("dblclick"))
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, itemRect(d, list->currentRow()).center());
            else if (how == QLatin1String("enter"))
                QTest::keyClick(list, Qt::Key_Return);
            else if (how == QLatin1String("cancel"))
                click(button(d, "Button_Cancel"));
            else if (how == QLatin1String("esc"))
                QTest::keyClick(list, Qt::Key_Escape);
            else
                d->close();
        });
        // The dialog is opened and answered within this click, so both variables can be compared
        // right after it.
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(38, 20));
        QCOMPARE(answered, changed);
        QCOMPARE(result, expected);
        QCOMPARE(frame->Picture(), FlagImage72(expected));
        // The picture starts 2 px inside the frame, so point (38, 20) of the frame shows point
        // (36, 18) of the picture.
        QCOMPARE(frame->grab().toImage().pixelColor(2 + 36, 2 + 18), FlagImage72(expected).pixelColor(36, 18));
        if (expected == 0)
            saveShot(frame, "flagframe_placeholder.png");
    }

    void storedOutOfRangeShowsPlaceholder_data()
    {
        QTest::addColumn<int>("stored");
        // 62 is the first index past the end of the list.
        QTest::newRow("62") << 62;
        QTest::newRow("-1") << -1;
    }

    void storedOutOfRangeShowsPlaceholder()
    {
        QFETCH(int, stored);
        TFlagFrame frame;
        // A valid flag is set first, so the 0 expected below comes from the fallback and not from
        // the initial state.
        frame.SetFlagIndex(13);
        frame.SetFlagIndex(stored);
        QCOMPARE(frame.FlagIndex(), 0);
        QCOMPARE(frame.Picture(), FlagImage72(0));
        // If the two pictures were equal, the comparison above could not tell the placeholder from
        // the old flag.
        QVERIFY(FlagImage72(0) != FlagImage72(13));
    }

    void frameHoverColours()
    {
        QWidget editor;
        auto* frame = new TFlagFrame(&editor);
        frame->move(20, 20);
        editor.resize(150, 100);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The picture is 72 x 36. With 2 px on the left and top and 3 px on the right and bottom
        // this gives 77 x 41.
        QCOMPARE(frame->size(), QSize(77, 41));
        frame->clearFocus(); // the window's only focus stop; its focus ring is not looked at here
        // Each call grabs the frame anew, so it shows the current hover state.
        auto frameAt = [frame](int x, int y) { return frame->grab().toImage().pixelColor(x, y); };
        // Red is in the lowest byte of these numbers. 11579053 is B0AEAD in hex, so red is AD
        // (173), green AE (174) and blue B0 (176).
        const QColor rest = TColor(11579053), hover = TColor(10969878);
        QCOMPARE(rest, QColor(173, 174, 176));
        QCOMPARE(hover, QColor(22, 99, 167));
        // 2 px of the frame show on the left and top, 3 px on the right and bottom.
        for (const QPoint& p : {QPoint(0, 0), QPoint(1, 1), QPoint(74, 38), QPoint(76, 40)})
            QCOMPARE(frameAt(p.x(), p.y()), rest);
        QCOMPARE(frameAt(2, 2), frame->Picture().pixelColor(0, 0));
        QCOMPARE(frameAt(73, 37), frame->Picture().pixelColor(71, 35));

        QTest::mouseMove(frame, QPoint(30, 20));
        QTRY_VERIFY(frame->Hover());
        QCOMPARE(frameAt(0, 0), hover);
        QCOMPARE(frameAt(76, 40), hover);
        QCOMPARE(frameAt(30, 20), frame->Picture().pixelColor(28, 18));
        // The frame was moved to (20, 20), so this point of the window lies outside it and ends
        // the hover.
        QTest::mouseMove(&editor, QPoint(5, 5));
        QTRY_VERIFY(!frame->Hover());
        QCOMPARE(frameAt(0, 0), rest);
    }

    // Item colours and lines as painted: selected with and without the focus.
    void itemColoursAndLines_data()
    {
        QTest::addColumn<bool>("focus");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("line");
        QTest::newRow("focused") << true << QColor(205, 230, 247) << QColor(173, 174, 176);
        QTest::newRow("not focused") << false << QColor(218, 218, 218) << QColor(212, 212, 212);
    }

    void itemColoursAndLines()
    {
        QFETCH(bool, focus);
        QFETCH(QColor, back);
        QFETCH(QColor, line);
        const QColor white(255, 255, 255), plainLine(212, 212, 212);
        TDLG_ChangeFlag d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // A widget has the focus only in the active window, so the window is activated before the
        // focus is checked.
        QApplication::setActiveWindow(&d);
        TKVXDsgListBox* list = flagList(&d);
        selectRow(list, 3);
        if (!focus)
            QTest::keyClick(list, Qt::Key_Tab); // on to the buttons
        QTRY_COMPARE(list->isFocused(), focus);

        // The grab waits until the focus has settled, since the colours of the selected item
        // depend on it.
        const QImage img = list->viewport()->grab().toImage();
        const QRect r0 = itemRect(&d, 0), r2 = itemRect(&d, 2), r3 = itemRect(&d, 3);
        // Three items of 24 px lie above, so 72 also shows that the list has not scrolled.
        QCOMPARE(r3.top(), 72);
        const int x = 250; // right of every name
        // Item 0: white, no line above it, its own bottom line.
        QCOMPARE(img.pixelColor(x, r0.top()), white);
        QCOMPARE(img.pixelColor(x, r0.bottom()), plainLine);
        QCOMPARE(img.pixelColor(x, r2.top() + 10), white);
        // The selected item and the separator above it, on the last row of item 2.
        QCOMPARE(img.pixelColor(x, r3.top() + 10), back);
        QCOMPARE(img.pixelColor(0, r3.top() - 1), line);
        QCOMPARE(img.pixelColor(x, r3.top() - 1), line);
        QCOMPARE(img.pixelColor(img.width() - 1, r3.top() - 1), line);
        QCOMPARE(img.pixelColor(x, r3.top()), back);
        QCOMPARE(img.pixelColor(x, r3.bottom() - 1), back);
        // The item's own bottom line (in the list the next item's separator
        // is drawn over it afterwards).
        QImage one(r3.width(), 2 * 24, QImage::Format_RGB32);
        // The red ground reveals pixels the drawing leaves alone. The item covers y = 24 to 47,
        // its separator is drawn one row above at 23, and row 22 has to stay red.
        one.fill(Qt::red);
        {
            // The inner block ends the painter before the pixels of the image are read.
            QPainter p(&one);
            TDLG_ChangeFlag::DrawFlagItem(p, 3, QStringLiteral("Argentinien"), d.font(), QRect(0, 24, r3.width(), 24),
                                          TListItemState{true, focus});
        }
        QCOMPARE(one.pixelColor(x, 23), line);
        QCOMPARE(one.pixelColor(x, 47), line);
        QCOMPARE(one.pixelColor(x, 22), QColor(Qt::red));
        // The small flag at x = 4, y = top + 4; nothing between it and the name.
        const QImage flag = FlagImage32(3);
        QCOMPARE(img.pixelColor(4, r3.top() + 4), flag.pixelColor(0, 0));
        // The small flag is 32 x 16, so its last pixel (31, 15) lands at x = 4 + 31 = 35 and y = 4
        // + 15 = 19 below the item's top.
        QCOMPARE(img.pixelColor(35, r3.top() + 19), flag.pixelColor(31, 15));
        QCOMPARE(img.pixelColor(36, r3.top() + 10), back);
        QCOMPARE(img.pixelColor(39, r3.top() + 10), back);
        QCOMPARE(img.pixelColor(4, r3.top() + 3), back);
        // The name starts at x = 40 below top + 4.
        bool ink = false, above = false;
        for (int yy = r3.top(); yy < r3.bottom(); ++yy)
            for (int xx = 40; xx < 120; ++xx) {
                // Both selection grounds have a lightness above 200, so a value below 100 can be
                // taken as part of the name.
                const bool dark = img.pixelColor(xx, yy).lightness() < 100;
                ink = ink || dark;
                above = above || (dark && yy < r3.top() + 4);
            }
        QVERIFY(ink);
        QVERIFY(!above);
        // The placeholder's small picture in item 0.
        QCOMPARE(img.pixelColor(10, r0.top() + 10), FlagImage32(0).pixelColor(6, 6));
        // Both rows would write the same file, so the screenshot is taken with the focus alone.
        if (focus)
            saveShot(&d, "flagchooser.png");
    }
};

// The macro creates the application object and runs the slots, which suits this test because it
// uses no KalvoApplication.
QTEST_MAIN(TestFlagChooser)
#include "tst_flagchooser.moc"
