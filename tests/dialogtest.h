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
