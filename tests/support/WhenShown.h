#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs action on the next modal dialog of type T once it is up: it checks for that
// state whenever the check comes, however soon or late the dialog shows.
template <typename T>
void WhenShown(std::function<void(T*)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}
