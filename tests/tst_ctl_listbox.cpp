/*
 * Checks how TKVXDsgListBox paints itself by rendering it to images and comparing single pixels
 * with expected colours. Each test builds a ListFixture, which shows a window with four items,
 * then sets the selection and, where the colours depend on it, the focus, before taking a shot.
 * The positions come from the item rectangles, which share the viewport's coordinates with the
 * shot. The frame lies outside the viewport and is read from a grab of the whole list box.
 */
#include "TKVXDsgListBox.h"

#include "Pictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

QRgb rgb(unsigned tcolor)
{
    return TColor(tcolor).rgb();
}

} // namespace

// A window with the list box and an edit that can take the focus away from it.
class ListFixture {
public:
    ListFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        layout->addWidget(edit);
        window.resize(240, 200);
        list->setListStyle(TDSGStyle::dsWindows10);
        for (const char* name : {"Deutschland", "Österreich", "Schweiz", "Polen"})
            list->addItem(QString::fromUtf8(name));
        window.show();
        window.activateWindow();
        // A widget receives the focus only in the active window, so focusList() depends on this
        // activation.
        QApplication::setActiveWindow(&window);
    }
    void focusList(bool on)
    {
        (on ? static_cast<QWidget*>(list) : edit)->setFocus();
        // Focus changes are delivered as events, so this keeps processing them until the state
        // matches. On a timeout it records a failure and returns from this helper.
        QTRY_COMPARE(list->isFocused(), on);
    }
    QImage shot() const { return list->viewport()->grab().toImage(); }
    QRect itemRect(int i) const { return list->visualItemRect(list->item(i)); }
    // A point right of the text, away from the separator lines.
    QPoint background(int i) const
    {
        const QRect r = itemRect(i);
        return QPoint(r.right() - 5, r.top() + r.height() / 2);
    }

    QWidget window;
    // The layout makes list and edit children of window, which deletes them; no delete is needed
    // here.
    TKVXDsgListBox* list = new TKVXDsgListBox;
    QLineEdit* edit = new QLineEdit;
};

class TestListBox : public QObject {
    Q_OBJECT
private slots:
    void itemColours_data();
    void itemColours();
    void separatorLines();
    void boldSelection();
    void ownerDrawingReplacesOwn();
};

void TestListBox::itemColours_data()
{
    QTest::addColumn<bool>("focus");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("item");
    QTest::addColumn<unsigned>("expected");
    // Items 0 to 2 are measured while row 3 is selected, so they show their unselected colours;
    // the last two rows both measure item 1 and differ in the focus alone. The u suffix keeps the
    // values unsigned, the type the column was added with.
    QTest::newRow("item 0 white") << true << 3 << 0 << 16777215u;
    QTest::newRow("item 1 tinted") << true << 3 << 1 << 16578028u;
    QTest::newRow("item 2 white") << true << 3 << 2 << 16777215u;
    QTest::newRow("selected with focus") << true << 1 << 1 << 16246476u;
    QTest::newRow("selected without focus") << false << 1 << 1 << 14803425u;
}

void TestListBox::itemColours()
{
    QFETCH(bool, focus);
    QFETCH(int, selected);
    QFETCH(int, item);
    QFETCH(unsigned, expected);
    ListFixture f;
    f.list->setCurrentRow(selected);
    f.focusList(focus);
    QCOMPARE(f.itemRect(item).height(), 20);
    QCOMPARE(QColor(f.shot().pixel(f.background(item))).name(), TColor(expected).name());
}

void TestListBox::separatorLines()
{
    ListFixture f;
    f.list->setCurrentRow(3);
    f.focusList(true);
    const QImage img = f.shot();
    const QRgb line = rgb(13948116);
    const QRgb focusedLine = rgb(11579053);
    // First item: no line above (its top row is item colour), a line at its bottom.
    const QRect r0 = f.itemRect(0);
    QCOMPARE(img.pixel(r0.right() - 5, r0.top()), rgb(16777215));
    QCOMPARE(img.pixel(r0.right() - 5, r0.bottom()), line);
    QCOMPARE(img.pixel(f.itemRect(1).right() - 5, f.itemRect(1).bottom()), line);
    // The selected item's lines, above (on the item before) and below, take the focus colour.
    const QRect r3 = f.itemRect(3);
    // top() - 1 is the bottom pixel row of item 2: if r3 starts at y = 60, the line is read at y =
    // 59.
    QCOMPARE(img.pixel(r3.right() - 5, r3.top() - 1), focusedLine);
    QCOMPARE(img.pixel(r3.right() - 5, r3.bottom()), focusedLine);

    f.list->setShowLines(false);
    f.list->viewport()->update();
    QCOMPARE(f.shot().pixel(r0.right() - 5, r0.bottom()), rgb(16777215));
}

void TestListBox::boldSelection()
{
    ListFixture f;
    f.list->setCurrentRow(0);
    const QRect r = f.itemRect(0);
    const QRect other = f.itemRect(2);
    const QImage before = f.shot();
    f.list->setSelBold(false);
    f.list->viewport()->update();
    const QImage after = f.shot();
    // Only the selected item's text changes; a text drawn bold is wider.
    QVERIFY(before.copy(r) != after.copy(r));
    QCOMPARE(before.copy(other), after.copy(other));
    // Returns the rightmost column with a dark pixel, or -1 if there is none. For a 20 px item it
    // scans rows 2 to 17, so separator lines at the edges cannot count as text.
    auto textRight = [](const QImage& img, const QRect& rect) {
        int right = -1;
        for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y)
            for (int x = rect.left(); x < rect.right(); ++x)
                if (qGray(img.pixel(x, y)) < 100)
                    right = qMax(right, x);
        return right;
    };
    QVERIFY(textRight(before, r) > textRight(after, r));
}

void TestListBox::ownerDrawingReplacesOwn()
{
    ListFixture f;
    f.list->setCurrentRow(1);
    QList<int> drawn;
    // The callback paints nothing, so any pixel that is not white must come from the control. A
    // failed QCOMPARE returns from the callback alone, before the index is recorded.
    f.list->setOnDrawItem([&](QPainter&, int index, const QRect& rect, TListItemState state) {
        QCOMPARE(rect.height(), 20);
        QCOMPARE(state.selected, index == 1);
        drawn << index;
    });
    const QImage img = f.shot();
    QVERIFY(drawn.contains(0) && drawn.contains(3));
    // Nothing of the control's own item drawing: the whole viewport is the white background.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QCOMPARE(img.pixel(x, y), qRgb(255, 255, 255));
    // Only the frame remains around it.
    const QImage whole = f.list->grab().toImage();
    QCOMPARE(whole.pixel(0, 0), rgb(12758687));
    QCOMPARE(whole.pixel(whole.width() - 1, whole.height() / 2), rgb(12758687));
}

QTEST_MAIN(TestListBox)
#include "tst_ctl_listbox.moc"
