#pragma once
#include <QApplication>
#include <QTimer>
#include <QtTest>

// Answers the next modal dialog with a function, once it is shown.
template <typename Dialog, typename F>
void onNextDialog(F f)
{
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        f(d);
    });
}

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

// The named child of a window; the test fails when there is none.
template <typename T>
T* child(const QObject* root, const char* name)
{
    T* w = root->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Presses the tool bar button of the named action with the mouse.
inline void clickToolButton(const QWidget* root, const char* actionName)
{
    auto* action = child<QAction>(root, actionName);
    const auto buttons = root->findChildren<QToolButton*>();
    for (QToolButton* b : buttons) {
        if (b->defaultAction() == action) {
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            return;
        }
    }
    qFatal("no button for %s", actionName);
}

// Opens the window's menu with the mouse and clicks the named item.
inline void clickMenuItem(QMainWindow* window, const char* menuName, const char* actionName)
{
    QMenuBar* bar = window->menuBar();
    auto* menu = child<QMenu>(window, menuName);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        qFatal("menu %s did not open", menuName);
    auto* action = child<QAction>(window, actionName);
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
