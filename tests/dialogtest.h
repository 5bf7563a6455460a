#pragma once
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

// Helpers that drive windows as a user does: widgets are found by their
// object name, and keys and mouse clicks reach them as QTest events.

// Answers the next modal dialog with a function, once it is shown.
template <typename Dialog, typename F> void onNextDialog(F f)
{
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        f(d);
    });
}

// Runs `f` on the next modal dialog of that type once it is shown (a
// window that builds its pages first shows later than the next event).
template <typename Dialog, typename F> void whenShown(F f)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        f(d);
    });
    timer->start();
}

// The child of that object name; a missing one ends the test run.
template <typename W = QWidget> W* child(const QObject* parent, const QString& name)
{
    W* w = parent->findChild<W*>(name);
    if (!w)
        qFatal("no child named %s", qPrintable(name));
    return w;
}

// A left click on the middle of a widget.
inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

inline void clickChild(const QObject* parent, const QString& name)
{
    click(child<QWidget>(parent, name));
}

// Replaces the text of a line edit by typing: End, Backspace over the old
// text, then the new one (no shortcuts, which the number fields refuse).
inline void retype(QLineEdit* edit, const QString& text)
{
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = edit->text().size(); i > 0; --i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline void retypeChild(const QObject* parent, const QString& name, const QString& text)
{
    retype(child<QLineEdit>(parent, name), text);
}

// Makes `row` the selected row of a list with the keyboard: Home, then Down.
inline void selectRow(QAbstractItemView* view, int row)
{
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(view, Qt::Key_Down);
}

// Opens a combo box's list with Alt+Down and picks the item with that text.
inline void chooseComboItem(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text, Qt::MatchExactly);
    QVERIFY2(row >= 0, qPrintable(text));
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    selectRow(list, row);
    QTest::keyClick(list, Qt::Key_Return);
}

// Opens a widget's context menu (as a right click does) and hands the open
// menu to `f`; the menu is closed afterwards if `f` left it open.
template <typename F> void withContextMenu(QWidget* w, F f)
{
    bool opened = false;
    QTimer::singleShot(20, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened = true;
        f(menu);
        if (menu->isVisible())
            menu->close();
    });
    const QPoint at = w->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    QVERIFY(opened);
}

// The item of that object name in an open menu.
inline QAction* menuItem(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Clicks the menu item of that object name in the widget's context menu.
inline void chooseFromContextMenu(QWidget* w, const QString& name)
{
    bool found = false;
    withContextMenu(w, [&](QMenu* menu) {
        QAction* a = menuItem(menu, name);
        found = a && a->isEnabled();
        if (found)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    });
    QVERIFY2(found, qPrintable(name));
}

// Whether each item of the widget's context menu is enabled, by object name.
inline QMap<QString, bool> contextMenuStates(QWidget* w)
{
    QMap<QString, bool> states;
    withContextMenu(w, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                states.insert(a->objectName(), a->isEnabled());
    });
    return states;
}

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>

// Presses the tool bar button of the named action with the mouse.
inline void clickToolButton(const QWidget* root, const char* actionName)
{
    auto* action = child<QAction>(root, QLatin1String(actionName));
    const auto buttons = root->findChildren<QToolButton*>();
    for (QToolButton* b : buttons) {
        if (b->defaultAction() == action) {
            click(b);
            return;
        }
    }
    qFatal("no button for %s", actionName);
}

// Opens the window's menu with the mouse and clicks the named item.
inline void clickMenuItem(QMainWindow* window, const char* menuName, const char* actionName)
{
    QMenuBar* bar = window->menuBar();
    auto* menu = child<QMenu>(window, QLatin1String(menuName));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        qFatal("menu %s did not open", menuName);
    auto* action = child<QAction>(window, QLatin1String(actionName));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Chooses an item of a closed drop-down list with the keyboard, as a user does.
inline void chooseItem(QComboBox* box, int index)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

// Closes every modal dialog that shows up while it lives and keeps its caption.
struct ModalWatch {
    QStringList captions;
    QTimer timer;
    ModalWatch()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                captions << w->windowTitle();
                w->close();
            }
        });
        timer.start();
    }
};
