/*
 * Tests the dialog that works out a combined mileage from numbered boxes: 0 to 3 hold distances, 4
 * to 7 their weights and 8 the result. Typing recomputes box 8 at once. OK writes the result to
 * the flset parameter and marks the unit's estimate stale, and it keeps the inputs for the next
 * opening; Cancel writes none of this.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "calc/ratesfixture.h"
#include "calc/staleness.h"
#include "calc/ui/mileagedialog.h"

using ostrel::calc::Frmlc;
using ostrel::test::RatesFixture;

class FrmlcTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    f_ = std::make_unique<RatesFixture>();
    f_->addRates(2);
    // The id of the flset row that the dialog writes its result to; the tests read the same row
    // back.
    mileage_ = f_->parameter(2, QStringLiteral("综合里程(km)"));
  }
  void cleanup() { f_.reset(); }

  void captionsAndDefaults() {
    Frmlc dialog(f_->doc, 2, mileage_);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("综合里程计算"));
    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
    for (const char* caption : {"粮食运距(km):", "燃料运距(km):", "蔬菜运距(km):", "水运距(km)", "综合里程(km)"}) {
      QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
    }
    const QStringList defaults = {"0", "0", "0", "0", "0.06", "0.09", "0.15", "0.7", "0"};
    for (int i = 0; i < defaults.size(); ++i) QCOMPARE(box(dialog, i)->text(), defaults[i]);
  }

  void typingRecomputesAndOkAppliesTheResult() {
    Frmlc dialog(f_->doc, 2, mileage_);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    type(dialog, 0, "10");
    type(dialog, 1, "20");
    type(dialog, 2, "5");
    type(dialog, 3, "1");
    // 10 × 0.06 + 20 × 0.09 + 5 × 0.15 + 1 × 0.7 = 0.6 + 1.8 + 0.75 + 0.7 = 3.85.
    QCOMPARE(box(dialog, 8)->text(), QStringLiteral("3.85"));
    box(dialog, 1)->clear();
    QCOMPARE(box(dialog, 8)->text(), QStringLiteral("5.05"));  // without a fuel distance the fuel term is 3
    // Typed again so that OK stores 3.85 and not the 5.05 of the cleared box.
    type(dialog, 1, "20");
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.mileage(), QStringLiteral("3.85"));
    const auto parameter = f_->project.queryOne(QStringLiteral("SELECT PValue, blz FROM flset WHERE id = ?"), {mileage_});
    QCOMPARE((*parameter)[0].toString(), QStringLiteral("3.85"));
    QCOMPARE((*parameter)[1].toString(), QStringLiteral("999"));
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT spyf FROM fl WHERE sy = 2 AND Code = 1")).toDouble(), 0.25);
    QVERIFY(ostrel::calc::isStale(f_->doc, 2, ostrel::calc::Derived::Estimate));

    // The next time the dialog shows what was typed.
    Frmlc again(f_->doc, 2, mileage_);
    // A second dialog object can only know the 10 from the project, so this proves the inputs were
    // stored and not just left in the first dialog's boxes.
    QCOMPARE(box(again, 0)->text(), QStringLiteral("10"));
    QCOMPARE(box(again, 3)->text(), QStringLiteral("1"));
    QCOMPARE(box(again, 8)->text(), QStringLiteral("3.85"));
  }

  void cancelStoresNothing() {
    Frmlc dialog(f_->doc, 2, mileage_);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    type(dialog, 0, "40");
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdqd(1)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // One xtxx row packs the inputs into nr, separated by backslashes. The first section belongs
    // to box 0 and would read 40 had Cancel stored it.
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc = '里程计算'")).toString().section(u'\\', 0, 0),
             QStringLiteral("0"));  // the template's value
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT PValue FROM flset WHERE id = ?"), {mileage_}).toString(), QStringLiteral("5"));
  }

 private:
  static QLineEdit* box(Frmlc& dialog, int i) { return dialog.findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i)); }
  // Selecting first makes the keys replace the old text; otherwise they would be added to the 0
  // already in the box.
  static void type(Frmlc& dialog, int i, const char* text) {
    QLineEdit* b = box(dialog, i);
    b->selectAll();
    QTest::keyClicks(b, text);
  }

  std::unique_ptr<RatesFixture> f_;
  qint64 mileage_ = 0;
};

QTEST_MAIN(FrmlcTest)
#include "mileagedialog_test.moc"
