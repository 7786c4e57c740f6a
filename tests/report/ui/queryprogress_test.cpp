// The watch of a long report query as the user meets it: nothing for a short query, then a modal
// progress dialog whose 取消 stops the query, and no dialog left once the query is over.

#include "report/ui/queryprogress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using namespace ostrel::report;

class QueryProgressTest : public QObject {
  Q_OBJECT

  static QProgressDialog* shown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QStringLiteral("queryProgress") && d->isVisible()) return d;
    }
    return nullptr;
  }

 private slots:
  void cancelStopsTheQueryAndTheDialogGoesWithIt() {
    QWidget window;
    window.show();
    {
      const auto keepRunning = queryProgress(&window);
      QVERIFY(keepRunning(100));
      QVERIFY(!shown());
      QVERIFY(keepRunning(1000));
      QProgressDialog* dialog = shown();
      QVERIFY(dialog);
      QCOMPARE(dialog->labelText(), QStringLiteral("正在读取报表数据……"));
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

QTEST_MAIN(QueryProgressTest)
#include "queryprogress_test.moc"
