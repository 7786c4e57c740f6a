#pragma once
// Window tests: text typed as the keyboard (or an input method, for Chinese) delivers it, one
// character at a time.

#include <QApplication>
#include <QMainWindow>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace ostrel::test {

// Types text into w.
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The widget with the keyboard focus. A closed message box leaves no window active on the offscreen
// platform; the main window then takes the activation back, as a window manager gives it.
inline QWidget* focusedWidget() {
  if (!QApplication::focusWidget()) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) return nullptr;
      }
    }
  }
  return QApplication::focusWidget();
}

// Types text into whichever widget has the focus at each character (the first character typed
// into a grid opens its editor, which takes the rest).
inline void typeIntoFocus(const QString& text) {
  for (const QChar ch : text) {
    QWidget* target = focusedWidget();
    QVERIFY(target);
    typeText(target, QString(ch));
  }
}

}  // namespace ostrel::test
