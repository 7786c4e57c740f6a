/*
 * Checks that a vehicle tax standard replaces the quantity 1 with 12.5, after a confirmation for
 * kind 1 and at once for kind 0. Each test starts on freshly seeded databases; a refusal returns 0
 * and leaves the quantity alone, a replacement returns 1.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "calc/ratesfixture.h"
#include "calc/ui/feeratesvehicletaxask.h"

using ostrel::test::RatesFixture;

class VehicleTaxQuestionTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    f_ = std::make_unique<RatesFixture>();
    // The rows link by value: the standard's name gives id 5, and id 5 with resource 8001 gives
    // 12.5 for the project row holding 8001.
    RatesFixture::insert(f_->standards, QStringLiteral("车船税地区 (ResRFeeAName, ResRFeeAID, IsUse, IsSys)"), {QStringLiteral("北京市标准"), 5, -1, 1});
    RatesFixture::insert(f_->standards, QStringLiteral("车船税 (ResRFeeAID, ResID, QuotaRoadTax)"), {5, QStringLiteral("8001"), 12.5});
    RatesFixture::insert(f_->project, QStringLiteral("cjphb (phid, cjid, sl)"), {QStringLiteral("8001"), QStringLiteral("1021"), 1});
  }
  void cleanup() { f_.reset(); }

  void kindOneAsksFirst() {
    // Must come before the call, which blocks while its message box is open.
    answer(QMessageBox::No);
    QCOMPARE(ostrel::calc::setccs(nullptr, f_->doc, 1, QStringLiteral("北京市标准")), 0);
    QCOMPARE(question_, QStringLiteral("是否替换成新的养路费及车船税标准?"));
    QCOMPARE(quantity(), 1.0);
    answer(QMessageBox::Yes);
    QCOMPARE(ostrel::calc::setccs(nullptr, f_->doc, 1, QStringLiteral("北京市标准")), 1);
    QCOMPARE(quantity(), 12.5);
  }

  void otherKindsReplaceAtOnce() {
    // init() renews only the fixture, so text from an earlier test could remain here.
    question_.clear();
    QCOMPARE(ostrel::calc::setccs(nullptr, f_->doc, 0, QStringLiteral("北京市标准")), 1);
    QCOMPARE(question_, QString());
    QCOMPARE(quantity(), 12.5);
  }

 private:
  double quantity() { return f_->project.scalar(QStringLiteral("SELECT sl FROM cjphb")).toDouble(); }
  // Answers the next message box with the given button.
  void answer(QMessageBox::StandardButton button) {
    question_.clear();
    // The zero timer fires once an event loop runs, here the message box's own.
    QTimer::singleShot(0, this, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      question_ = box->text();
      box->button(button)->click();
    });
  }

  std::unique_ptr<RatesFixture> f_;
  QString question_;
};

QTEST_MAIN(VehicleTaxQuestionTest)
#include "feeratesvehicletaxask_test.moc"
