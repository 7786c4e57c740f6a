#pragma once
// Window tests: acting on a modal window when it appears, and answering message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

#include <functional>

namespace ostrel::test {

// Runs action on the first modal widget of type T that appears, other than skip (a modal widget
// already open that is not the one awaited). The watching timer belongs to owner: deleting the
// owner stops a watch that never fired.
template <class T>
void whenModal(QObject* owner, std::function<void(T*)> action, QWidget* skip = nullptr) {
  auto* timer = new QTimer(owner);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action, skip] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (w && w != skip) {
      timer->stop();
      timer->deleteLater();
      action(w);
    }
  });
  timer->start();
}

// Answers the next message box by clicking button, keeping its text (when text is given).
inline void answerMessage(QObject* owner, QMessageBox::StandardButton button, QString* text = nullptr,
                          QWidget* skip = nullptr) {
  whenModal<QMessageBox>(
      owner,
      [button, text](QMessageBox* box) {
        if (text) *text = box->text();
        QAbstractButton* b = box->button(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
      },
      skip);
}

// Clicks 取消 in the progress dialog of long work (base/ui/workprogress.h) as soon as one shows, at
// the first moment the work looks at events (with the dialog's delay set to 0, its first ask); with
// ready, at the first such moment at which ready() answers true.
inline void cancelWorkProgress(QObject* owner, std::function<bool()> ready = {}) {
  auto* timer = new QTimer(owner);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, ready] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QProgressDialog*>(w);
      if (!dialog || dialog->objectName() != QLatin1String("workProgress") || !dialog->isVisible()) continue;
      if (ready && !ready()) return;
      auto* cancel = dialog->findChild<QAbstractButton*>();
      if (!cancel) continue;
      timer->stop();
      timer->deleteLater();
      QTest::mouseClick(cancel, Qt::LeftButton);
      return;
    }
  });
  timer->start();
}

}  // namespace ostrel::test
