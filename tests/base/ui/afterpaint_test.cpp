// Work left for after a widget's first paint: it runs once the paint is over, from the event loop;
// a widget never painted has it run at the latest given; a widget gone never runs it.

#include "base/ui/afterpaint.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

using namespace ostrel;

namespace {

// A widget that counts its paints and notes how many there were when the work ran.
class Painted : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Never reached while a test waits: the latest start of a test whose widget is painted.
constexpr int kNeverMs = 600000;

}  // namespace

class AfterPaintTest : public QObject {
  Q_OBJECT

 private slots:
  void runsOnceAfterTheFirstPaint() {
    Painted widget;
    int runs = 0, paintsBefore = -1;
    afterFirstPaint(&widget, [&] { paintsBefore = widget.paints, ++runs; }, kNeverMs);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);  // not shown, not painted
    widget.show();
    QTRY_COMPARE(runs, 1);
    QCOMPARE(paintsBefore, 1);
    widget.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
  }

  void runsAtTheLatestWhenNeverPainted() {
    Painted widget;
    int runs = 0;
    afterFirstPaint(&widget, [&] { ++runs; }, 10);
    QTRY_COMPARE(runs, 1);
    QCOMPARE(widget.paints, 0);
    widget.show();
    QTRY_VERIFY(widget.paints > 0);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
  }

  void neverRunsOnceTheWidgetIsGone() {
    auto* widget = new Painted;
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    int runs = 0;
    afterFirstPaint(widget, [&] { ++runs; }, 10);
    widget->repaint();  // the work is posted
    QCOMPARE(widget->paints > 0, true);
    delete widget;
    QTest::qWait(50);
    QCOMPARE(runs, 0);
  }
};

QTEST_MAIN(AfterPaintTest)
#include "afterpaint_test.moc"
