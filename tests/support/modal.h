#pragma once
// Window tests: acting on a modal window when it appears.

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace ostrel::test {

// Runs action on the first modal widget of type T that appears.
template <class T>
void whenModal(QObject* owner, std::function<void(T*)> action) {
  auto* timer = new QTimer(owner);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(w);
    }
  });
  timer->start();
}

}  // namespace ostrel::test
