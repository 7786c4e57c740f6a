#pragma once
// Window tests: text typed as the keyboard (or an input method, for Chinese) delivers it, one
// character at a time.

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace ostrel::test {

// Types text into w.
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types text into whichever widget has the focus at each character (the first character typed
// into a grid opens its editor, which takes the rest).
inline void typeIntoFocus(const QString& text) {
  for (const QChar ch : text) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    typeText(target, QString(ch));
  }
}

}  // namespace ostrel::test
