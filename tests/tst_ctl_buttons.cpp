/*
 * Drives the custom buttons, check boxes, image button and link labels with simulated or hand-made
 * Qt events and reads back what they paint and signal. Painting is checked by grabbing a widget
 * into an image and comparing single pixels, which ties the tests to exact sizes and positions;
 * clicks are counted with signal spies. Focus and hover change the colours, so the tests set them
 * on purpose before they grab. Keyboard tests first wait until the window is active and the target
 * has the focus.
 */
#include "Pictures.h"
#include "TImageButton.h"
#include "TKVXMailLabel.h"
#include "TKVXUrlLabel.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A size in pixels keeps text widths independent of the screen's resolution setting.
QFont RobotoFont()
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(13);
    return f;
}

// Renders the widget into an image of its own, so other windows cannot cover it. The coordinates
// are image pixels, which equal widget coordinates at a pixel ratio of 1.
QColor At(QWidget& w, int x, int y)
{
    return w.grab().toImage().pixelColor(x, y);
}

// Stops at the first exact match. Smoothed text is blended with the background at its edges, so a
// caption is found by the pixels that have its full colour. The area must lie inside the image;
// right() and bottom() are inclusive, hence the <=.
bool HasColor(const QImage& img, const QRect& area, const QColor& c)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y).rgb() == c.rgb())
                return true;
    return false;
}

// Sends the event straight to the widget, so the hover state does not depend on where the real
// pointer is.
void Enter(QWidget& w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&w, &e);
}

void Leave(QWidget& w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

// The parent owns the button. The square edge matters: flatBlueStates expects the frame colour in
// the very corner.
TVistaQuadButton* FlatBlue(QWidget* parent, const QString& caption)
{
    auto* b = new TVistaQuadButton(parent);
    b->SetStyle(TVistaQuadButton::sFlatBlue);
    b->SetRoundEdge(false);
    b->setFont(RobotoFont());
    b->SetCaption(caption);
    return b;
}

// A dialog with an edit, a plain button, and Default / Cancel buttons.
struct DialogFixture {
    // The order of the members matters. The widgets need the dialog as their parent and the spies
    // need the buttons. On destruction the spies go first, and the dialog deletes its child
    // widgets last.
    QDialog dialog;
    QLineEdit* edit = new QLineEdit(&dialog);
    TVistaQuadButton* plain = FlatBlue(&dialog, QStringLiteral("Drucken"));
    TVistaQuadButton* ok = FlatBlue(&dialog, QStringLiteral("OK"));
    TVistaQuadButton* cancel = FlatBlue(&dialog, QStringLiteral("Abbrechen"));
    QSignalSpy plainSpy{plain, &TVistaQuadButton::clicked};
    QSignalSpy okSpy{ok, &TVistaQuadButton::clicked};
    QSignalSpy cancelSpy{cancel, &TVistaQuadButton::clicked};

    DialogFixture()
    {
        auto* l = new QVBoxLayout(&dialog);
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(plain), static_cast<QWidget*>(ok),
                           static_cast<QWidget*>(cancel)})
            l->addWidget(w);
        // ok answers Enter and cancel answers Esc while the focus is in the edit; plain has
        // neither role.
        ok->SetDefault(true);
        cancel->SetCancel(true);
        dialog.show();
        dialog.activateWindow();
        // hasFocus() is true only in an active window, so the tests' focus checks depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
};

} // namespace

class TestButtons : public QObject {
    Q_OBJECT
private slots:
    void flatBlueStates_data();
    void flatBlueStates();
    void pressedMoveOutAndBack();
    void iconPlacement();
    void twoLineCaption();
    void dialogKeys_data();
    void dialogKeys();
    void disabledDefaultSwallowsEnter();
    void enterClicksFocusedButtonWithoutDefault();
    void checkBoxBoxAndCross();
    void checkBoxAutosize();
    void checkBoxClickAndDisabled();
    void radioGroup();
    void imageButtonStates();
    void linkLabels();
    void linkLabelUnderline();
};

// fill is read inside the button, frame on its border and caption in the area of the text. Focus
// changes nothing but the frame, which then takes the value of the pressed one.
void TestButtons::flatBlueStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<unsigned>("fill");
    QTest::addColumn<unsigned>("frame");
    QTest::addColumn<unsigned>("caption");
    QTest::newRow("normal") << "normal" << 10969878u << 10969878u << 16777215u;
    QTest::newRow("hover") << "hover" << 13929002u << 13929002u << 16777215u;
    QTest::newRow("pressed") << "pressed" << 8277008u << 8277008u << 16777215u;
    QTest::newRow("disabled") << "disabled" << 12763842u << 12763842u << 8421504u;
    QTest::newRow("focused") << "focused" << 10969878u << 8277008u << 16777215u;
    QTest::newRow("downed") << "downed" << 8277008u << 8277008u << 16777215u;
}

void TestButtons::flatBlueStates()
{
    QFETCH(QString, state);
    QFETCH(unsigned, fill);
    QFETCH(unsigned, frame);
    QFETCH(unsigned, caption);
    QWidget form;
    auto* other = new QLineEdit(&form);
    TVistaQuadButton* b = FlatBlue(&form, QStringLiteral("Speichern"));
    b->setGeometry(10, 40, 100, 24);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The edit takes the focus, because a focused button would show another frame colour in the
    // normal row.
    other->setFocus();
    if (state == QLatin1String("hover"))
        Enter(*b);
    else if (state == QLatin1String("pressed"))
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 12));
    else if (state == QLatin1String("disabled"))
        b->setEnabled(false);
    else if (state == QLatin1String("focused"))
        b->setFocus();
    else if (state == QLatin1String("downed"))
        b->SetDowned(true);
    if (state == QLatin1String("focused"))
        QTRY_VERIFY(b->hasFocus());
    const QImage img = b->grab().toImage();
    // (3, 3) and (96, 20) lie inside the frame and clear of the caption. The button is 100 by 24,
    // so x = 99 and y = 23 are its last column and row.
    QCOMPARE(img.pixelColor(3, 3), TColor(fill));
    QCOMPARE(img.pixelColor(96, 20), TColor(fill));
    for (const QPoint& p : {QPoint(0, 0), QPoint(99, 12), QPoint(50, 23), QPoint(50, 0)})
        QCOMPARE(img.pixelColor(p), TColor(frame));
    QVERIFY(HasColor(img, QRect(20, 4, 60, 16), TColor(caption)));
    if (state == QLatin1String("disabled"))
        QCOMPARE(b->font().family(), QStringLiteral("Roboto")); // Font itself untouched
}

// A press holds while the pointer is over the button: moving out shows the normal state, moving
// back the pressed one, and a release outside gives no click. The full click at the end shows that
// the button still works after that.
void TestButtons::pressedMoveOutAndBack()
{
    QWidget form;
    TVistaQuadButton* b = FlatBlue(&form, QStringLiteral("OK"));
    b->setGeometry(0, 0, 100, 24);
    form.resize(300, 100);
    form.show();
    QSignalSpy spy(b, &TVistaQuadButton::clicked);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(50, 12));
    QCOMPARE(b->State(), TVistaQuadButton::stPressed);
    // A move event names no button as its cause; the left button is passed as held down. (200, 50)
    // is outside the 100 by 24 button.
    QMouseEvent out(QEvent::MouseMove, QPointF(200, 50), b->mapToGlobal(QPointF(200, 50)), Qt::NoButton, Qt::LeftButton,
                    {});
    QApplication::sendEvent(b, &out);
    QCOMPARE(b->State(), TVistaQuadButton::stNormal);
    QCOMPARE(At(*b, 3, 3), TColor(10969878));
    QMouseEvent back(QEvent::MouseMove, QPointF(40, 10), b->mapToGlobal(QPointF(40, 10)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(b, &back);
    QCOMPARE(b->State(), TVistaQuadButton::stPressed);
    QApplication::sendEvent(b, &out);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 50));
    QCOMPARE(spy.count(), 0);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(50, 12));
    QCOMPARE(spy.count(), 1);
}

void TestButtons::iconPlacement()
{
    QImage icon(10, 10, QImage::Format_RGB32);
    icon.fill(Qt::white); // top-left colour: transparent
    // Red fills 1 to 8 in both directions and leaves a white rim one pixel wide.
    for (int y = 1; y < 9; ++y)
        for (int x = 1; x < 9; ++x)
            icon.setPixelColor(x, y, Qt::red);
    TVistaQuadButton b;
    b.SetStyle(TVistaQuadButton::sFlatBlue);
    b.SetRoundEdge(false);
    b.resize(100, 24);
    b.SetPicIdle(icon);
    b.SetCaption(QStringLiteral("Drucken"));
    QImage img = b.grab().toImage();
    QCOMPARE(img.pixelColor(4 + 5, 7 + 5), QColor(Qt::red)); // left 4, top 24/2-10/2
    QCOMPARE(img.pixelColor(4, 7), TColor(10969878));        // transparent corner
    // Without a caption the icon moves to the middle, and its old place at x = 9 shows the plain
    // fill.
    b.SetCaption(QString());
    img = b.grab().toImage();
    QCOMPARE(img.pixelColor(45 + 5, 12), QColor(Qt::red)); // centred: 100/2-10/2
    QCOMPARE(img.pixelColor(9, 12), TColor(10969878));
    b.setEnabled(false);
    // The disabled icon is drawn in grey. Red has a weight of 77 in 256, so full red gives 77 *
    // 255 / 256 = 76 in whole numbers.
    const QColor gray = b.grab().toImage().pixelColor(50, 12);
    QCOMPARE(gray.red(), 77 * 255 / 256);
    QCOMPARE(gray.green(), gray.red());
}

void TestButtons::twoLineCaption()
{
    TVistaQuadButton b;
    b.SetStyle(TVistaQuadButton::sFlatBlue);
    b.SetRoundEdge(false);
    b.setFont(RobotoFont());
    b.resize(120, 40);
    // The # splits the caption into two lines. At a height of 40 the middle is 20, so the areas
    // checked below are rows 2 to 18 and 20 to 36.
    b.SetCaption(QStringLiteral("Stationsdaten#übernehmen"));
    const QImage img = b.grab().toImage();
    const QColor white = TColor(16777215);
    // The first line ends above the middle, the second starts at it.
    QVERIFY(HasColor(img, QRect(2, 2, 116, 17), white));
    QVERIFY(HasColor(img, QRect(2, 20, 116, 17), white));
    // An empty second line still counts as a line: the text stays in the upper half instead of
    // being centred.
    b.SetCaption(QStringLiteral("Nur oben#"));
    QVERIFY(!HasColor(b.grab().toImage(), QRect(2, 22, 116, 16), white));
}

// ok, cancel and plain are the expected numbers of clicks. key can carry modifiers in the same
// number, as in the last row, where Ctrl+Enter must click nothing.
void TestButtons::dialogKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("ok");
    QTest::addColumn<int>("cancel");
    QTest::addColumn<int>("plain");
    QTest::newRow("edit, Enter") << "edit" << int(Qt::Key_Return) << 1 << 0 << 0;
    QTest::newRow("edit, keypad Enter") << "edit" << int(Qt::Key_Enter) << 1 << 0 << 0;
    QTest::newRow("edit, Esc") << "edit" << int(Qt::Key_Escape) << 0 << 1 << 0;
    // A focused button takes Enter and Space itself, as desktop buttons do.
    QTest::newRow("plain button, Enter") << "plain" << int(Qt::Key_Return) << 0 << 0 << 1;
    QTest::newRow("plain button, Space") << "plain" << int(Qt::Key_Space) << 0 << 0 << 1;
    QTest::newRow("plain button, Esc") << "plain" << int(Qt::Key_Escape) << 0 << 1 << 0;
    QTest::newRow("cancel button, Enter") << "cancel" << int(Qt::Key_Return) << 0 << 1 << 0;
    QTest::newRow("edit, Ctrl+Enter") << "edit" << (int(Qt::Key_Return) | int(Qt::ControlModifier)) << 0 << 0 << 0;
}

void TestButtons::dialogKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, ok);
    QFETCH(int, cancel);
    QFETCH(int, plain);
    DialogFixture f;
    QWidget* target = focus == QLatin1String("edit")    ? static_cast<QWidget*>(f.edit)
                      : focus == QLatin1String("plain") ? static_cast<QWidget*>(f.plain)
                                                        : static_cast<QWidget*>(f.cancel);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // The mask separates the number into the key and its modifiers again.
    QTest::keyClick(target, Qt::Key(key & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    QCOMPARE(f.okSpy.count(), ok);
    QCOMPARE(f.cancelSpy.count(), cancel);
    QCOMPARE(f.plainSpy.count(), plain);
}

// With the default button disabled, Enter must not fall through to another button or to the
// dialog's own accept.
void TestButtons::disabledDefaultSwallowsEnter()
{
    DialogFixture f;
    QSignalSpy accepted(&f.dialog, &QDialog::accepted);
    f.ok->setEnabled(false);
    f.edit->setFocus();
    QTRY_VERIFY(f.edit->hasFocus());
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.okSpy.count(), 0);
    QCOMPARE(f.plainSpy.count(), 0);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(f.dialog.isVisible());
}

// Without a default button Enter still reaches the focused one, and clicks it once.
void TestButtons::enterClicksFocusedButtonWithoutDefault()
{
    DialogFixture f;
    f.ok->SetDefault(false);
    f.plain->setFocus();
    QTRY_VERIFY(f.plain->hasFocus());
    QTest::keyClick(f.plain, Qt::Key_Return);
    QCOMPARE(f.plainSpy.count(), 1);
    QCOMPARE(f.okSpy.count(), 0);
}

// The box takes the first 15 pixels in both directions and the caption follows on its right. So
// (7, 7) is the middle of the box, (0, 7) its left border and (16, 7) already the background.
void TestButtons::checkBoxBoxAndCross()
{
    QWidget form;
    auto* other = new QLineEdit(&form);
    auto* box = new TVistaQuadCheckBox(&form);
    box->move(10, 40);
    box->SetStyle(TVistaQuadCheckBox::sFLATBLUE);
    box->SetColor(TColor(15790320));
    box->setFont(RobotoFont());
    box->SetCaption(QStringLiteral("DX"));
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    QImage img = box->grab().toImage();
    QCOMPARE(img.pixelColor(7, 7), TColor(10969878)); // unchecked: plain box
    QCOMPARE(img.pixelColor(0, 7), TColor(10969878));
    QCOMPARE(img.pixelColor(16, 7), TColor(15790320)); // background
    QVERIFY(HasColor(img, QRect(18, 0, box->width() - 18, 15), QColor(Qt::black)));
    box->SetChecked(true);
    img = box->grab().toImage();
    // The arms of the cross run along the diagonals through (7, 7); (7, 2) lies above the point
    // where they meet.
    for (const QPoint& p : {QPoint(4, 4), QPoint(7, 7), QPoint(10, 4), QPoint(4, 10)})
        QCOMPARE(img.pixelColor(p), QColor(Qt::white));
    QCOMPARE(img.pixelColor(7, 2), TColor(10969878)); // between the arms
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    img = box->grab().toImage();
    QCOMPARE(img.pixelColor(0, 7), TColor(10197915));
    QCOMPARE(img.pixelColor(14, 14), TColor(10197915));
    box->SetCheckSymbol(TVistaQuadCheckBox::sHook);
    img = box->grab().toImage();
    // The hook passes through (7, 10) but leaves out (4, 10), where the cross had its lower left
    // arm.
    QCOMPARE(img.pixelColor(7, 10), QColor(Qt::white));
    QCOMPARE(img.pixelColor(4, 10), TColor(10969878));
}

// With autosize the resize to 200 by 40 has no lasting effect: the width becomes that of the text
// plus 22, the height 15. With it off, a resize to 5 by 5 ends at 15 by 15, the size of the bare
// box.
void TestButtons::checkBoxAutosize()
{
    QWidget form;
    auto* box = new TVistaQuadCheckBox(&form);
    box->setFont(RobotoFont());
    box->SetCaption(QStringLiteral("DX"));
    box->resize(200, 40);
    form.show();
    const int expected = QFontMetrics(RobotoFont()).horizontalAdvance(QStringLiteral("DX")) + 22;
    QCOMPARE(box->size(), QSize(expected, 15));
    box->SetAutosize(false);
    box->resize(5, 5);
    QCOMPARE(box->size(), QSize(15, 15));
}

// A mouse click and Space toggle the box and send both signals, with the new state as the second
// argument of OnChangeCheck. SetChecked changes the state silently, so the count stays at 2, and
// Click() on a disabled box does nothing.
void TestButtons::checkBoxClickAndDisabled()
{
    TVistaQuadCheckBox box;
    box.SetCaption(QStringLiteral("QSL"));
    box.show();
    QSignalSpy change(&box, &TVistaQuadCheckBox::OnChangeCheck);
    QSignalSpy toggled(&box, &TVistaQuadCheckBox::toggled);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(7, 7));
    QVERIFY(box.Checked());
    QCOMPARE(change.count(), 1);
    QCOMPARE(change.at(0).at(1).toBool(), true);
    QTest::keyClick(&box, Qt::Key_Space);
    QVERIFY(!box.Checked());
    QCOMPARE(toggled.count(), 2);
    box.SetChecked(true); // no event
    QCOMPARE(change.count(), 2);
    box.setEnabled(false);
    box.Click();
    QVERIFY(box.Checked());
    QCOMPARE(change.count(), 2);
}

// Radio boxes under the same parent act as a group, where checking one clears the one checked
// before. A box without SetRadioCheck keeps its own state.
void TestButtons::radioGroup()
{
    QWidget form;
    auto* l = new QVBoxLayout(&form);
    TVistaQuadCheckBox* boxes[3];
    for (auto*& b : boxes) {
        b = new TVistaQuadCheckBox(&form);
        b->SetRadioCheck(true);
        l->addWidget(b);
    }
    auto* plain = new TVistaQuadCheckBox(&form);
    plain->SetChecked(true);
    l->addWidget(plain);
    form.show();
    boxes[0]->Click();
    QVERIFY(boxes[0]->Checked());
    boxes[2]->Click();
    QVERIFY(!boxes[0]->Checked());
    QVERIFY(boxes[2]->Checked());
    QVERIFY(plain->Checked()); // not part of the group
    // The spy is attached late, so it records just the click on the box that is already checked.
    // That box stays checked but reports twice, first false and then true.
    QSignalSpy spy(boxes[2], &TVistaQuadCheckBox::OnChangeCheck);
    boxes[2]->Click();
    QVERIFY(boxes[2]->Checked());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(1).toBool(), false);
    QCOMPARE(spy.at(1).at(1).toBool(), true);
    QCOMPARE(spy.at(0).at(0).value<QObject*>(), boxes[2]);
}

// The picture follows the state: green under the pointer, blue while pressed, gray when disabled.
// After the release the pointer is still inside, so green returns; enabling the button again
// starts from the red one.
void TestButtons::imageButtonStates()
{
    const auto pic = [](Qt::GlobalColor c) {
        QPixmap p(16, 16);
        p.fill(c);
        return p;
    };
    TImageButton b;
    b.SetPicUp(pic(Qt::red));
    b.SetPicMove(pic(Qt::green));
    b.SetPicDown(pic(Qt::blue));
    b.SetPicDsbld(pic(Qt::gray));
    // The button has taken the size of its pictures.
    QCOMPARE(b.size(), QSize(16, 16));
    b.show();
    QSignalSpy spy(&b, &TImageButton::clicked);
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 8), b.mapToGlobal(QPointF(8, 8)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&b, &move);
    QCOMPARE(b.Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(b.Picture().toImage().pixelColor(0, 0), QColor(Qt::blue));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(b.Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(spy.count(), 1);
    b.setEnabled(false);
    QCOMPARE(b.Picture().toImage().pixelColor(0, 0), QColor(Qt::gray));
    b.setEnabled(true); // mouse still over it
    QCOMPARE(b.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
}

void TestButtons::linkLabels()
{
    QStringList opened;
    QStringList order;
    // Both labels open their address through this function, so the test starts no browser or mail
    // program. The lambda refers to the two local lists, so it must be removed before they go out
    // of scope.
    SetLinkOpener([&](const QString& a) {
        opened << a;
        order << QStringLiteral("open");
    });
    TKVXUrlLabel url;
    TKVXMailLabel mail;
    url.SetUrl(QStringLiteral("https://example.org/kalvo"));
    mail.SetMailAdress(QStringLiteral("mailto:op@example.org"));
    connect(&url, &TKVXLinkLabel::clicked, [&] { order << QStringLiteral("click"); });
    url.show();
    mail.show();
    QTest::mouseClick(&url, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(&mail, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(opened,
             QStringList({QStringLiteral("https://example.org/kalvo"), QStringLiteral("mailto:op@example.org")}));
    // The clicked handlers run before the address is opened.
    QCOMPARE(order.first(), QStringLiteral("click"));
    // The shown text does not come from the address, which begins with "mailto:op@".
    QVERIFY(mail.text().startsWith(QStringLiteral("info@")));
    QVERIFY(!mail.MailAdress().isEmpty());
    QCOMPARE(url.palette().color(QPalette::WindowText), TColor(16711680));
    QCOMPARE(url.cursor().shape(), Qt::PointingHandCursor);
    SetLinkOpener(nullptr);
}

// Hovering underlines the text and drops bold; leaving takes the underline away but does not bring
// bold back.
void TestButtons::linkLabelUnderline()
{
    TKVXLinkLabel label;
    label.setText(QStringLiteral("Hilfe"));
    QFont bold = label.font();
    bold.setBold(true);
    label.setFont(bold);
    label.show();
    QTest::mouseMove(&label, QPoint(3, 3));
    QVERIFY(label.Over());
    QVERIFY(label.font().underline());
    QVERIFY(!label.font().bold());
    Leave(label);
    QVERIFY(!label.Over());
    QVERIFY(!label.font().underline());
    QVERIFY(!label.font().bold());
}

// Widgets need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestButtons)
#include "tst_ctl_buttons.moc"
