// The watch of long work as the user meets it: nothing for short work, then a modal progress
// dialog with the work's text whose 取消 stops the work, and no dialog left once the work is over.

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
};

QTEST_MAIN(WorkProgressTest)
#include "workprogress_test.moc"
