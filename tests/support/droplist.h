#pragma once
// Window tests: the drop-down list editing a grid cell, driven by the mouse as a user drives it:
// its arrow clicked, the pointer moved onto an entry of the open list and clicked there.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <tuple>

namespace ostrel::test {

// The list editing a cell of the grid whose viewport is cells (lists of edits that ended may still
// wait for their deletion); null when none is shown.
inline QComboBox* shownList(QWidget* cells) {
  for (QComboBox* list : cells->findChildren<QComboBox*>()) {
    if (list->isVisible()) return list;
  }
  return nullptr;
}

// Clicks the arrow of the list. True when its entries open and are still open after a
// double-click's time (the list then takes a click on an entry).
inline bool openByArrow(QComboBox* list) {
  const QPointer<QComboBox> kept = list;
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 4, list->height() / 2));
  if (!kept || !QTest::qWaitFor([&] { return !kept || kept->view()->isVisible(); }) || !kept) return false;
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  return kept && kept->view()->isVisible();
}

// In the open list: the pointer moves onto the entry, presses and lets go. The events go to the
// list's viewport itself: the offscreen platform routes no pointer events into a popup.
inline void clickEntry(QComboBox* list, int index) {
  QWidget* items = list->view()->viewport();
  const QPoint at(items->width() / 2, list->view()->visualRect(list->model()->index(index, 0)).center().y());
  for (const auto& [type, button, buttons] : {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::NoButton},
                                              std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
                                              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton}}) {
    QMouseEvent event(type, at, items->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(items, &event);
  }
}

}  // namespace ostrel::test
