// The calculation commands of the main window on an open project: 造价计算 recalculates the unit and
// shows its total in the status bar; the calculator opens modeless and only hides when closed.

#include "calc/engine.h"
#include "calc/ui/calculator.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "base/keys.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "store/database.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QLabel>
#include <QtTest>

#include <memory>

using namespace ostrel;

class CalcCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void recalculationShowsTheTotal();
  void calculatorOpensModeless();
};

void CalcCommandsTest::recalculationShowsTheTotal() {
  test::TestHome home;
  QString work;
  {
    store::Database db = test::makeSampleProject(home);
    work = db.path();
    // The sub-item: 1.25 units of 10 工日 at 49.20 and 2 台班 of a machine at 800.
    db.execute(QStringLiteral("UPDATE tjb SET lb='子目', deh='1-1-1-1', mc='人工挖土方', dw='1000m3', gcl=1.25, fy='1)人工土方' WHERE id=4"));
    db.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb) VALUES "
                              "(4, 2, '1', '人工', '工日', 49.2, 49.2, 10, 1), (4, 2, '1003', '机械', '台班', 800, 800, 2, 3)"));
  }
  MDIForm1 main(loadBranding());
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  AppState::instance().workcopies.add(work);
  QCOMPARE(main.xjck(work), std::optional<int>(1));
  const int slot = *AppState::instance().dqgc;

  main.dispatch(QStringLiteral("miEzjs"));

  const store::Database& db = AppState::instance().slot(slot).gcdb;
  const double total = db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE id=1")).toDouble();
  QVERIFY2(total >= 615 + 2000, qPrintable(QString::number(total)));  // at least the direct cost
  QCOMPARE(main.text->text(), calc::statusText(total));
  QVERIFY(main.gcform(slot)->unload());
}

void CalcCommandsTest::calculatorOpensModeless() {
  test::TestHome home;
  MDIForm1 main(loadBranding());
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  main.dispatch(QStringLiteral("mifjsq"));
  auto* calculator = main.findChild<calc::Frmjsq*>();
  QVERIFY(calculator);
  QTRY_VERIFY(calculator->isVisible());
  QVERIFY(!calculator->isModal());
  calculator->close();
  QVERIFY(!calculator->isVisible());
  main.dispatch(QStringLiteral("mifjsq"));
  QCOMPARE(main.findChildren<calc::Frmjsq*>().size(), 1);
  QTRY_VERIFY(calculator->isVisible());
}

QTEST_MAIN(CalcCommandsTest)
#include "calccommands_test.moc"
