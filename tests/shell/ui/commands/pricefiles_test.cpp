// Prices and the fee side from outside, as a cost engineer takes them in the document window: the
// shipped price file picked in the summary page's price-file box (the alternatives of cement chosen
// one material at a time), the market prices filled and the estimate total changed; a coefficient that is no
// number refused; and the template changed through 更换工程模板. The price file and the
// recalculation of every unit after a new template cancelled in their progress dialogs change
// nothing.

#include "base/ui/workprogress.h"
#include "calc/enginestate.h"
#include "calc/prices/marketprice.h"
#include "calc/ui/marketpricepicker.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "calc/ui/resourcepage.h"
#include "grid/gridmodel.h"
#include "document/projectfile.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/estimatesheetview.h"
#include "store/database.h"
#include "store/numbers/values.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QGroupBox>
#include <QListWidget>
#include <QtTest>

using namespace ostrel;

class PriceFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void thePriceFileFillsMarketPricesAndChangesTheTotal();
  void escapeKeepsThatMaterialsPriceOnly();
  void aPriceFileCancelledInItsProgressChangesNoPrice();
  void aCoefficientThatIsNoNumberIsRefused();
  void changingTheTemplateKeepsEveryUnitsProgram();
  void changingTheTemplateCancelledInItsRecalculationKeepsTheProject();
  void theTemplateReportStartsFromTheTrueTotal();
  void theFeeProgramBoxWritesTheFeeFileOfTheSheetInUse();
  void aVehicleTaxStandardIsSetIntoTheMachinesAfterTheQuestion();

 private:
  const store::Database& db() const { return AppState::instance().slot(slot_).gcdb; }
  double number(const QString& sql) const { return db().scalar(sql).toDouble(); }
  // 更换工程模板 with the shipped 2016 template, its question answered Yes; the report's text.
  void changeTemplate(QString* report);

  std::unique_ptr<test::TestHome> home_;
  std::unique_ptr<MDIForm1> main_;
  Fortb* window_ = nullptr;
  int slot_ = 0;
};

// Sub-item 4 (100 units): labour 1 × 2 at 49.2, cement 832 × 0.5 at 300, mix M1 × 1 (cement 0.3).
void PriceFilesTest::init() {
  home_ = std::make_unique<test::TestHome>();
  QString work;
  {
    store::Database d = test::makeSampleProject(*home_);
    work = d.path();
    test::makeCementSubItem(d);
    d.execute(QStringLiteral(
        "INSERT INTO xmb (id1, mc, lb, glb, dek, bh) VALUES (1, '第二合同段', 2, '一类', '公路工程预算定额2007', 3)"));
  }
  main_ = std::make_unique<MDIForm1>(loadBranding());
  main_->show();
  QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
  AppState::instance().workcopies.add(work);
  QCOMPARE(main_->xjck(work), std::optional<int>(1));
  slot_ = *AppState::instance().dqgc;
  window_ = main_->gcform(slot_);
  QVERIFY(window_);
}

void PriceFilesTest::cleanup() {
  if (window_) {
    test::answerMessage(main_.get(), QMessageBox::No);
    window_->unload();
  }
  window_ = nullptr;
  main_.reset();
  home_.reset();
}

void PriceFilesTest::thePriceFileFillsMarketPricesAndChangesTheTotal() {
  window_->SSTab1_0->setCurrentIndex(Fortb::kResourcePage);
  QTRY_VERIFY(window_->resourcePage()->isVisible());
  QComboBox* priceFiles = window_->ImageCombo1[1];
  // The shipped price files, by name: 2016 Q4 first, then the two quarters of 2026.
  QCOMPARE(priceFiles->count(), 3);
  QCOMPARE(priceFiles->itemText(0), QStringLiteral("2016年4季度信息价"));
  const double before = number(QStringLiteral("SELECT hj FROM tjb WHERE id=1"));

  // Cement has three prices in the file: the picker opens on the file's own price, with cement's
  // summary row current; the second supplier's (352) is taken with Enter.
  bool listed = false;
  test::whenModal<calc::Frmscdj>(main_.get(), [this, &listed](calc::Frmscdj* picker) {
    QCOMPARE(picker->Frame2->title(), QStringLiteral("32.5级水泥"));
    QCOMPARE(picker->List2->count(), 3);
    GridModel& summary = window_->resourcePage()->grid12();
    QCOMPARE(summary.text(summary.row(), calc::ResourcePage::kCode), QStringLiteral("832"));
    QVERIFY(picker->List2->currentItem()->text().startsWith(QStringLiteral("365       省造价站信息价")));
    QTest::keyClick(picker->List2, Qt::Key_Down);
    QVERIFY(picker->List2->currentItem()->text().startsWith(QStringLiteral("352       ")));
    listed = true;
    test::answerMessage(main_.get(), QMessageBox::Ok);
    QTest::keyClick(picker->List2, Qt::Key_Return);
  });
  priceFiles->setFocus();
  QTest::keyClick(priceFiles, Qt::Key_Down);
  QTRY_VERIFY(listed);

  QCOMPARE(number(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='832'")), 352.0);
  QCOMPARE(number(QStringLiteral("SELECT scdj FROM hlb WHERE cjid='832'")), 352.0);
  QCOMPARE(number(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='1'")), 95.0);      // the file's labour price
  QCOMPARE(number(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='M1'")), 105.6);    // 0.3 × 352
  QVERIFY(number(QStringLiteral("SELECT hj FROM tjb WHERE id=1")) != before);
  QCOMPARE(document::readSetting(db(), QStringLiteral("下拉名称1")), QStringLiteral("2016年4季度信息价"));
  // The coefficients of the file are offered in the 辅材系数 box.
  QVERIFY(window_->Combo1_5->findText(QStringLiteral("1.05-一般地区")) >= 0);
}

// Esc in the picker skips cement only: the file's other prices are taken.
void PriceFilesTest::escapeKeepsThatMaterialsPriceOnly() {
  window_->SSTab1_0->setCurrentIndex(Fortb::kResourcePage);
  QTRY_VERIFY(window_->resourcePage()->isVisible());
  bool skipped = false;
  test::whenModal<calc::Frmscdj>(main_.get(), [this, &skipped](calc::Frmscdj* picker) {
    skipped = true;
    test::answerMessage(main_.get(), QMessageBox::Ok);
    QTest::keyClick(picker->List2, Qt::Key_Escape);
  });
  window_->ImageCombo1[1]->setFocus();
  QTest::keyClick(window_->ImageCombo1[1], Qt::Key_Down);
  QTRY_VERIFY(skipped);
  QTRY_COMPARE(number(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='1'")), 95.0);
  QCOMPARE(number(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='832'")), 300.0);
}

// 取消 in the progress of the price file's application: no market price changes, the estimate keeps
// its total and the user is told.
void PriceFilesTest::aPriceFileCancelledInItsProgressChangesNoPrice() {
  window_->SSTab1_0->setCurrentIndex(Fortb::kResourcePage);
  QTRY_VERIFY(window_->resourcePage()->isVisible());
  const QString prices = QStringLiteral("SELECT group_concat(cjid || '=' || scdj, ';') FROM (SELECT cjid, scdj FROM %1 ORDER BY rowid)");
  const QString summaryBefore = db().scalar(prices.arg(QStringLiteral("cjb"))).toString();
  const QString linesBefore = db().scalar(prices.arg(QStringLiteral("hlb"))).toString();
  const double totalBefore = number(QStringLiteral("SELECT hj FROM tjb WHERE id=1"));
  QString told;
  bool picked = false;
  test::whenModal<calc::Frmscdj>(main_.get(), [this, &told, &picked](calc::Frmscdj* picker) {
    picked = true;
    test::answerMessage(main_.get(), QMessageBox::Ok, &told);
    QTest::keyClick(picker->List2, Qt::Key_Return);
  });
  setWorkProgressDelay(0);
  test::cancelWorkProgress(main_.get());
  window_->ImageCombo1[1]->setFocus();
  QTest::keyClick(window_->ImageCombo1[1], Qt::Key_Down);
  QTRY_VERIFY(picked);
  QTRY_COMPARE(told, calc::kPricesCancelled);
  setWorkProgressDelay(700);
  QCOMPARE(db().scalar(prices.arg(QStringLiteral("cjb"))).toString(), summaryBefore);
  QCOMPARE(db().scalar(prices.arg(QStringLiteral("hlb"))).toString(), linesBefore);
  QCOMPARE(number(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='832'")), 300.0);
  QCOMPARE(number(QStringLiteral("SELECT hj FROM tjb WHERE id=1")), totalBefore);
}

void PriceFilesTest::aCoefficientThatIsNoNumberIsRefused() {
  window_->SSTab1_0->setCurrentIndex(Fortb::kSummaryPage);
  QComboBox* box = window_->Combo1_5;
  QTRY_VERIFY(box->isVisible());
  db().execute(QStringLiteral("UPDATE hzb SET st='tz', fl=1 WHERE sy=2 AND id=(SELECT min(id) FROM hzb WHERE sy=2)"));
  QString message;
  test::answerMessage(main_.get(), QMessageBox::Ok, &message);
  box->lineEdit()->setFocus();
  box->lineEdit()->selectAll();
  test::typeText(box->lineEdit(), QStringLiteral("一般"));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QTRY_COMPARE(message, QStringLiteral("输入有误,请输入数字!"));
  QCOMPARE(number(QStringLiteral("SELECT fl FROM hzb WHERE sy=2 AND st='tz'")), 1.0);

  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), QStringLiteral("1.1"));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QTRY_COMPARE(number(QStringLiteral("SELECT fl FROM hzb WHERE sy=2 AND st='tz'")), 1.1);
}

// The new template asked for first and reported after; the estimate sheet in view shows the new
// total at once.
void PriceFilesTest::changingTheTemplateKeepsEveryUnitsProgram() {
  window_->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
  sheet::EstimateSheetView* view = window_->mstj(1);
  QTRY_VERIFY(view->isVisible());
  const auto shownTotal = [view] { return view->sheet().grid().text(view->sheet().findRow(1), sheet::kTotalCol); };
  const QString before = shownTotal();
  QCOMPARE(before, numberText(number(QStringLiteral("SELECT hj FROM tjb WHERE id=1"))));
  QString report;
  changeTemplate(&report);
  QTRY_VERIFY(report.startsWith(QStringLiteral("已用模板[公路工程概预算2016营改增]更换工程模板，工程总造价由")));
  const int units = int(number(QStringLiteral("SELECT count(*) FROM xmb WHERE lb=2")));
  QCOMPARE(units, 2);
  for (const auto& unit : db().query(QStringLiteral("SELECT id FROM xmb WHERE lb=2"))) {
    const QString fy = unit[0].toString();
    QVERIFY2(number(QStringLiteral("SELECT count(*) FROM zjb WHERE fy='%1'").arg(fy)) > 0, qPrintable(fy));
    QVERIFY2(number(QStringLiteral("SELECT count(*) FROM hzb WHERE sy=%1").arg(fy)) > 0, qPrintable(fy));
  }
  QVERIFY(number(QStringLiteral("SELECT hj FROM tjb WHERE id=1")) > 0);
  QCOMPARE(window_->SSTab1_0->currentIndex(), int(Fortb::kEstimatePage));
  QCOMPARE(shownTotal(), numberText(number(QStringLiteral("SELECT hj FROM tjb WHERE id=1"))));
  QVERIFY(shownTotal() != before);
}

void PriceFilesTest::changeTemplate(QString* report) {
  const QString tpl = home_->file(QStringLiteral("模板文件/公路工程概预算2016营改增.qzgl"));
  test::whenModal<QFileDialog>(main_.get(), [tpl](QFileDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(tpl);
    QTest::keyClick(edit, Qt::Key_Return);
  });
  // Asked first, reported after.
  QString question;
  test::whenModal<QMessageBox>(main_.get(), [this, &question, report](QMessageBox* box) {
    question = box->text();
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    test::answerMessage(main_.get(), QMessageBox::Ok, report);
  });
  QAction* command = main_->findChild<QAction*>(QStringLiteral("miFmb"));
  QVERIFY(command);
  QVERIFY(command->isEnabled());
  command->trigger();
  QCOMPARE(question, QStringLiteral("是否用模板[公路工程概预算2016营改增]更换本工程的取费程序、费率、费用表和报表？更换后所有单位工程将重新计算。"));
}

// A unit whose stored total is stale (a price changed while it was not in use) is brought up to date
// before the report takes the total it starts from.
void PriceFilesTest::theTemplateReportStartsFromTheTrueTotal() {
  DocSlot& doc = AppState::instance().slot(slot_);
  QString first;
  changeTemplate(&first);  // a fee program that costs the rows
  QTRY_VERIFY(!first.isEmpty());
  const double trueTotal = number(QStringLiteral("SELECT hj FROM tjb WHERE id=1"));
  QVERIFY(trueTotal > 0);
  // The unit's stored total says 1 元 while its figures are stale.
  db().execute(QStringLiteral("INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (?, '0107', 99, 'zzj', '工程总造价(元)', '1')"),
               {doc.dqsy});
  calc::markStale(doc, doc.dqsy, calc::Derived::Estimate);
  QString report;
  changeTemplate(&report);
  QTRY_VERIFY(!report.isEmpty());
  QVERIFY2(report.contains(QStringLiteral("工程总造价由%1元变为").arg(formatNumber(trueTotal, doc.xsfmt))), qPrintable(report));
}

// 取消 in the progress of the recalculation of every unit after a new template: the template is not
// taken either (the fee programs, the figures and the sheet as they were) and the user is told.
void PriceFilesTest::changingTheTemplateCancelledInItsRecalculationKeepsTheProject() {
  window_->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
  sheet::EstimateSheetView* view = window_->mstj(1);
  QTRY_VERIFY(view->isVisible());
  const auto shownTotal = [view] { return view->sheet().grid().text(view->sheet().findRow(1), sheet::kTotalCol); };
  const auto programs = [this] { return db().scalar(QStringLiteral("SELECT group_concat(fy || ':' || gs, ';') FROM (SELECT fy, gs FROM zjb ORDER BY rowid)")).toString(); };
  const auto figures = [this] { return db().scalar(QStringLiteral("SELECT group_concat(id || '=' || hj, ';') FROM (SELECT id, hj FROM tjb ORDER BY id)")).toString(); };
  const QString programsBefore = programs(), figuresBefore = figures(), shownBefore = shownTotal();
  const auto staleBefore = calc::engine(AppState::instance().slot(slot_)).stale;
  setWorkProgressDelay(0);
  test::cancelWorkProgress(main_.get());
  QString report;
  changeTemplate(&report);
  QTRY_COMPARE(report, calc::kCalculationCancelled);
  setWorkProgressDelay(700);
  QCOMPARE(programs(), programsBefore);
  QCOMPARE(figures(), figuresBefore);
  QCOMPARE(shownTotal(), shownBefore);
  QCOMPARE(calc::engine(AppState::instance().slot(slot_)).stale, staleBefore);
}

// 子目取费文件 chosen while the self-procured sheet is in use replaces that sheet's fee program
// (fee file unit + 900); the estimate's stays.
void PriceFilesTest::theFeeProgramBoxWritesTheFeeFileOfTheSheetInUse() {
  window_->SSTab1_0->setCurrentIndex(Fortb::kSelfMaterialPage);
  QTRY_COMPARE(AppState::instance().dqbg, 10);
  const int unit = AppState::instance().slot(slot_).dqsy;
  const auto lines = [this](int fy) {
    QStringList out;
    for (const auto& r : db().query(QStringLiteral("SELECT \"row\", mc, gs FROM zjb WHERE fy=? ORDER BY \"row\""), {QString::number(fy)})) {
      out << r[0].toString() + u'|' + r[1].toString() + u'|' + r[2].toString();
    }
    return out;
  };
  const QStringList estimate = lines(unit);
  const QStringList self = lines(unit + 900);
  QComboBox* box = window_->ImageCombo1[0];
  const int i = box->findText(QStringLiteral("公路工程概预算2007"));
  QVERIFY(i >= 0);
  QString question;
  test::answerMessage(main_.get(), QMessageBox::Yes, &question);
  box->setCurrentIndex(i);
  emit box->activated(i);
  QTRY_COMPARE(question, QStringLiteral("是否更新当前子目取费程序？"));
  QCOMPARE(lines(unit), estimate);
  QVERIFY(!lines(unit + 900).isEmpty());
  QVERIFY(lines(unit + 900) != self);
}

// 养路费车船税标准 box: the question first; No leaves the machines and the choice as they were, Yes
// sets the standard's road tax into every machine of the project.
void PriceFilesTest::aVehicleTaxStandardIsSetIntoTheMachinesAfterTheQuestion() {
  db().execute(QStringLiteral("DELETE FROM cjphb WHERE phid = '1231'"));
  db().execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES ('1231', '1021', 8.4)"));
  const auto roadTax = [this] { return number(QStringLiteral("SELECT sl FROM cjphb WHERE phid = '1231' AND cjid = '1021'")); };
  QComboBox* box = window_->ImageCombo1[3];
  const int beijing = box->findText(QStringLiteral("北京市(2016)"));
  QVERIFY(beijing >= 0);
  const QString before = AppState::instance().slot(slot_).settings.xlmc[3];

  QString question;
  test::answerMessage(main_.get(), QMessageBox::No, &question);
  box->setCurrentIndex(beijing);
  emit box->activated(beijing);
  QTRY_COMPARE(question, QStringLiteral("是否替换成新的养路费及车船税标准?"));
  QCOMPARE(roadTax(), 8.4);
  QCOMPARE(AppState::instance().slot(slot_).settings.xlmc[3], before);
  QCOMPARE(box->currentText(), before);

  box->setCurrentIndex(beijing);
  question.clear();
  test::answerMessage(main_.get(), QMessageBox::Yes, &question);
  emit box->activated(beijing);
  QTRY_COMPARE(question, QStringLiteral("是否替换成新的养路费及车船税标准?"));
  QTRY_COMPARE(roadTax(), 7.14);
  QCOMPARE(AppState::instance().slot(slot_).settings.xlmc[3], QStringLiteral("北京市(2016)"));
}

QTEST_MAIN(PriceFilesTest)
#include "pricefiles_test.moc"
