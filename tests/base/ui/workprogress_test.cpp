// The watch of long work as the user meets it: nothing for short work, then a modal progress
// dialog with the work's text whose 取消 stops the work, and no dialog left once the work is over;
// counted work shows its steps done.

#include "base/ui/workprogress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using namespace ostrel;

class WorkProgressTest : public QObject {
  Q_OBJECT

  static QProgressDialog* shown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QStringLiteral("workProgress") && d->isVisible()) return d;
    }
    return nullptr;
  }

 private slots:
  void cancelStopsTheQueryAndTheDialogGoesWithIt() {
    QWidget window;
    window.show();
    {
      const auto keepRunning = workProgress(&window, QStringLiteral("正在读取报表数据……"), QStringLiteral("报表"));
      QVERIFY(keepRunning(100));
      QVERIFY(!shown());
      QVERIFY(keepRunning(1000));
      QProgressDialog* dialog = shown();
      QVERIFY(dialog);
      QCOMPARE(dialog->labelText(), QStringLiteral("正在读取报表数据……"));
      QCOMPARE(dialog->windowTitle(), QStringLiteral("报表"));
      QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
      auto* cancel = dialog->findChild<QPushButton*>();
      QVERIFY(cancel);
      QCOMPARE(cancel->text(), QStringLiteral("取消"));
      QTest::mouseClick(cancel, Qt::LeftButton);
      QVERIFY(!keepRunning(1100));
    }
    QApplication::processEvents();
    QVERIFY(!shown());
  }

  // Counted work: the bar shows the steps done of all; with no delay the dialog shows at once.
  void countedWorkShowsTheStepsDone() {
    QWidget window;
    window.show();
    setWorkProgressDelay(0);
    {
      const auto keepRunning = countedWorkProgress(&window, QStringLiteral("正在计算各单位工程……"), QStringLiteral("工程"));
      QVERIFY(keepRunning(0, 0, 4));
      QProgressDialog* dialog = shown();
      QVERIFY(dialog);
      QCOMPARE(dialog->labelText(), QStringLiteral("正在计算各单位工程……"));
      QCOMPARE(dialog->maximum(), 4);
      QCOMPARE(dialog->value(), 0);
      QVERIFY(keepRunning(10, 3, 4));
      QCOMPARE(dialog->value(), 3);
      QVERIFY(keepRunning(20, 4, 4));
      QVERIFY(shown());  // the last step done does not close it: the work may still end
      QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
      QVERIFY(!keepRunning(30, 4, 4));
    }
    setWorkProgressDelay(700);
    QApplication::processEvents();
    QVERIFY(!shown());
  }
};

QTEST_MAIN(WorkProgressTest)
#include "workprogress_test.moc"
