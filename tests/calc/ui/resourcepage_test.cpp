// The labour-material-machine summary page of an open project: showing it builds the summary;
// a market price typed for cement reaches the price list, the lines and the mix containing it,
// and the estimate is recalculated; a price that is no number is refused; the coefficient
// dialog refuses a factor of 0; the lower panel shows a material's calculation and the users of
// a resource; 删除 takes a material's calculation away with its row on the self-procured sheet.

#include "store/numbers/values.h"
#include "calc/prices/materialcalc.h"
#include "calc/staleness.h"
#include "calc/ui/pricecoefficientdialog.h"
#include "calc/ui/resourcepage.h"
#include "grid/ui/gridview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "store/database.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using namespace ostrel;

// Each test runs against a whole main window with a fresh sample project open, so a typed value
// takes the full path from the grid cell through the page to the project database and back into
// the grids. init leaves the summary page showing, and the tests rely on that.
class ResourcePageTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void showingThePageBuildsTheSummary();
  void aTypedPriceReachesEveryStoreAndTheEstimate();
  void aPriceThatIsNoNumberIsRefused();
  void theCoefficientDialogRefusesZero();
  void theReverseLookupShowsTheRowsRecalculatedAfterAFactor();
  void theLowerPanel();
  void aCalculationIsDeletedWithItsSelfProcuredRow();

 private:
  // Finds a resource's row by its code; -1 when the page does not list it.
  int rowOf(const QString& code) const;
  // Types into a cell of the upper grid as a user would, Return included.
  void typeInto(int row, int col, const QString& text);

  // Declared before main_ so that members are destroyed in the right order: the window goes first,
  // then the home its files live in.
  std::unique_ptr<test::TestHome> home_;
  std::unique_ptr<MDIForm1> main_;
  // Borrowed from main_, as is page_; neither may be used once main_ is gone.
  Fortb* window_ = nullptr;
  calc::ResourcePage* page_ = nullptr;
  // Index of the open project in AppState, through which the tests reach its database.
  int slot_ = 0;
};

// Sub-item 4 (100 units): labour 1 × 2, cement 832 × 0.5 at 300, mix M1 × 1 (cement 0.3 per unit).
void ResourcePageTest::init() {
  home_ = std::make_unique<test::TestHome>();
  QString work;
  {
    // The database object lives only in this block, so the preparing connection is gone before the
    // main window opens the same file. Only the path is carried out.
    store::Database db = test::makeSampleProject(*home_);
    work = db.path();
    test::makeCementSubItem(db);
  }
  main_ = std::make_unique<MDIForm1>(loadBranding());
  main_->show();
  QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
  // The path is added to the work copies before xjck opens it.
  AppState::instance().workcopies.add(work);
  QCOMPARE(main_->xjck(work), std::optional<int>(1));
  slot_ = *AppState::instance().dqgc;
  window_ = main_->gcform(slot_);
  page_ = window_->resourcePage();
  QVERIFY(page_);
  // The summary is built when the page is shown, so a test that skipped this switch would find no
  // resource rows. The wait below lets the tab change take effect.
  window_->SSTab1_0->setCurrentIndex(Fortb::kResourcePage);
  QTRY_VERIFY(page_->isVisible());
}

void ResourcePageTest::cleanup() {
  // window_ is null if init stopped before assigning it.
  if (window_) {
    // The No is readied before unload, so that a question asked while the window closes does not
    // hold up the run.
    test::answerMessage(main_.get(), QMessageBox::No);
    window_->unload();
  }
  window_ = nullptr;
  // The window must go before the home, because the open project's file lies there.
  main_.reset();
  home_.reset();
}

// The scan starts below the heading rows, so a heading text can't be taken for a code. Callers
// that index the grid with the result need it to be 0 or more, which is why the first test checks
// the cement row before using it.
int ResourcePageTest::rowOf(const QString& code) const {
  const GridModel& g = page_->grid12();
  for (int r = calc::ResourcePage::kHeaderRows; r < g.rows(); ++r) {
    if (g.text(r, calc::ResourcePage::kCode) == code) return r;
  }
  return -1;
}

// Goes through the cell's own editor instead of setting the grid text, because the checks and the
// storing under test hang on the end of an edit. A failed QVERIFY returns from this helper only,
// so the calling test carries on and fails at its next comparison.
void ResourcePageTest::typeInto(int row, int col, const QString& text) {
  page_->mstj12()->setFocus();
  page_->grid12().setCurrent(row, col);
  QVERIFY(page_->mstj12()->startEdit());
  auto* editor = qobject_cast<QLineEdit*>(page_->mstj12()->editor());
  QVERIFY(editor);
  // Without this the typed digits would join the price already in the editor.
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

void ResourcePageTest::showingThePageBuildsTheSummary() {
  const GridModel& g = page_->grid12();
  QCOMPARE(g.text(0, calc::ResourcePage::kQuotaPrice), QStringLiteral("单   价"));
  QCOMPARE(g.text(1, calc::ResourcePage::kMarketPrice), QStringLiteral("市场单价"));
  const int cement = rowOf(QStringLiteral("832"));
  QVERIFY(cement >= 0);
  QCOMPARE(g.text(cement, calc::ResourcePage::kQuantity).toDouble(), 50.0);  // 100 × 0.5; the mix is not broken down
  QCOMPARE(g.text(rowOf(QStringLiteral("M1")), calc::ResourcePage::kQuantity).toDouble(), 100.0);
  // 100 units × 2 is 200 of labour, so 9840 means a quota price of 49.2 each.
  QCOMPARE(g.text(rowOf(QStringLiteral("1")), calc::ResourcePage::kQuotaAmount).toDouble(), 9840.0);
  // The category tree lists one category.
  QTreeWidgetItem* labour = nullptr;
  // The iterator visits items at every depth, so the category is found wherever it is nested.
  for (QTreeWidgetItemIterator it(window_->Tree1_5); *it; ++it) {
    if ((*it)->text(0) == QStringLiteral("人工")) labour = *it;
  }
  if (labour) {
    // Emitting the signal has the same effect on its listeners as a click, without the item having
    // to be scrolled into view.
    emit window_->Tree1_5->itemClicked(labour, 0);
    // The sample has a single labour resource, so one row remains under the headings.
    QCOMPARE(page_->grid12().rows(), calc::ResourcePage::kHeaderRows + 1);
  }
}

void ResourcePageTest::aTypedPriceReachesEveryStoreAndTheEstimate() {
  // A reference to the project's own open database, so the queries below see what the page has
  // just written.
  const store::Database& db = AppState::instance().slot(slot_).gcdb;
  const double before = db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE id=1")).toDouble();
  const int cement = rowOf(QStringLiteral("832"));
  typeInto(cement, calc::ResourcePage::kMarketPrice, QStringLiteral("350"));
  // The same price is held in three tables, and all of them must follow one typed value. If one
  // were missed, the figures worked out from it would disagree with the list on the page.
  QCOMPARE(db.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='832'")).toDouble(), 350.0);
  QCOMPARE(db.scalar(QStringLiteral("SELECT scdj FROM hlb WHERE cjid='832'")).toDouble(), 350.0);
  QCOMPARE(db.scalar(QStringLiteral("SELECT scdj FROM rcj WHERE cjid='832'")).toDouble(), 350.0);
  QCOMPARE(db.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='M1'")).toDouble(), 105.0);  // 0.3 × 350
  const GridModel& g = page_->grid12();
  // The mix's new price has to reach the grid too, although only the cement cell was edited.
  QCOMPARE(g.text(rowOf(QStringLiteral("M1")), calc::ResourcePage::kMarketPrice).toDouble(), 105.0);
  QCOMPARE(g.text(cement, calc::ResourcePage::kDifferenceAmount).toDouble(), 2500.0);  // 50 × (350 − 300)
  QVERIFY(g.isBold(cement, calc::ResourcePage::kMarketPrice));
  const double after = db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE id=1")).toDouble();
  // Only the direction is checked, because rates are added on top. The cement used directly costs
  // 50 × 50 = 2500 more, and that in the mix 100 × 0.3 × 50 = 1500 more.
  QVERIFY2(after > before, qPrintable(QStringLiteral("%1 → %2").arg(before).arg(after)));
  // The typed price must trigger the recalculation itself; a stale mark left for later would fail
  // here.
  QVERIFY(!calc::isStale(AppState::instance().slot(slot_), AppState::instance().slot(slot_).dqsy, calc::Derived::Estimate));
}

void ResourcePageTest::aPriceThatIsNoNumberIsRefused() {
  QString message;
  // Readied before the typing, since the message comes up in answer to the Return key.
  test::answerMessage(main_.get(), QMessageBox::Ok, &message);
  const int cement = rowOf(QStringLiteral("832"));
  typeInto(cement, calc::ResourcePage::kMarketPrice, QStringLiteral("abc"));
  QTRY_COMPARE(message, QStringLiteral("输入有误,请输入数字!"));
  // The cell must fall back to the old price, and the query below shows that the table never took
  // the bad text.
  QCOMPARE(page_->grid12().text(cement, calc::ResourcePage::kMarketPrice).toDouble(), 300.0);
  const store::Database& db = AppState::instance().slot(slot_).gcdb;
  QCOMPARE(db.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='832'")).toDouble(), 300.0);
}

void ResourcePageTest::theCoefficientDialogRefusesZero() {
  QString refusal;
  // Noted inside the callback, because the dialog is closed by the time the outer click returns.
  bool stayedOpen = false;
  // This callback does not run here. It waits for the dialog that the click on coefficientButton
  // opens, and that click returns only once the dialog has closed.
  test::whenModal<calc::Frmxs>(main_.get(), [&](calc::Frmxs* dialog) {
    // With this choice the factor reaches cement but not labour, as the two xs values at the end
    // show.
    dialog->Option1[2]->setChecked(true);
    dialog->Check1->setChecked(false);
    dialog->Text1->setText(QStringLiteral("0"));
    test::answerMessage(main_.get(), QMessageBox::Ok, &refusal, dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
    QTRY_VERIFY(!refusal.isEmpty());
    stayedOpen = dialog->isVisible();
    // The second try needs a valid factor, because only an accepted OK closes the dialog and lets
    // the outer click return.
    dialog->Text1->setText(QStringLiteral("1.1"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
  });
  QTest::mouseClick(page_->coefficientButton, Qt::LeftButton);
  QCOMPARE(refusal, QStringLiteral("调价系数不能为0!"));
  QVERIFY(stayedOpen);
  const store::Database& db = AppState::instance().slot(slot_).gcdb;
  QCOMPARE(db.scalar(QStringLiteral("SELECT xs FROM cjb WHERE cjid='832'")).toDouble(), 1.1);
  // Labour was not part of the choice and keeps its factor of 1.
  QCOMPARE(db.scalar(QStringLiteral("SELECT xs FROM cjb WHERE cjid='1'")).toDouble(), 1.0);
  QCOMPARE(page_->grid12().text(rowOf(QStringLiteral("832")), calc::ResourcePage::kFactor).toDouble(), 1.1);
}

// 系数调整 on every price with 反查相关子目 shown: the rows listed show their totals as recalculated.
void ResourcePageTest::theReverseLookupShowsTheRowsRecalculatedAfterAFactor() {
  page_->grid12().setCurrent(rowOf(QStringLiteral("832")), calc::ResourcePage::kName);
  // Switches the lower panel to the rows that use the current resource, so cement must be made
  // current first.
  page_->optrcj[0]->setChecked(true);
  QCOMPARE(page_->grid15().text(1, 0), QStringLiteral("1-1-1-1"));
  const store::Database& db = AppState::instance().slot(slot_).gcdb;
  // Read before the factor is applied, as the recalculation overwrites the total in place.
  const double before = db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE deh='1-1-1-1'")).toDouble();
  test::whenModal<calc::Frmxs>(main_.get(), [&](calc::Frmxs* dialog) {
    dialog->Option1[0]->setChecked(true);
    dialog->Check1->setChecked(true);
    dialog->Text1->setText(QStringLiteral("1.1"));
    // Applying the factor to every price asks for confirmation; the Yes lets the dialog go on.
    test::answerMessage(main_.get(), QMessageBox::Yes, nullptr, dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
  });
  QTest::mouseClick(page_->coefficientButton, Qt::LeftButton);
  const double after = db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE deh='1-1-1-1'")).toDouble();
  QVERIFY2(after > before, qPrintable(QStringLiteral("%1 → %2").arg(before).arg(after)));
  // Column 5 holds the row's total. It must equal the recalculated figure in the database, so the
  // list has to be filled again after the recalculation and not before it. The comparison is
  // retried because the refill may come after the click has returned.
  QTRY_COMPARE(val(page_->grid15().text(1, 5)), after);
}

void ResourcePageTest::theLowerPanel() {
  const int cement = rowOf(QStringLiteral("832"));
  page_->grid12().setCurrent(cement, calc::ResourcePage::kName);
  // Selecting a material brings up its price calculation without a further click.
  QVERIFY(page_->optrcj[1]->isChecked());
  QCOMPARE(page_->optrcj[1]->text(), QStringLiteral("材料单价计算"));
  QVERIFY(page_->mstj5()->isVisible());
  QCOMPARE(page_->grid15().rows(), 1 + 21);
  QCOMPARE(page_->grid5().text(2, 0), QStringLiteral("原价"));

  // The calculation starts from the quota price; asked whether it is self-procured: no.
  test::answerMessage(main_.get(), QMessageBox::No);
  page_->startCalculation(cement);
  // Row 2 is the original price, and the new card takes it from the quota price of 300.
  QCOMPARE(page_->grid5().text(2, 1).toDouble(), 300.0);
  page_->mstj5()->setFocus();
  page_->grid5().setCurrent(calc::kCgbgfl, 1);
  QVERIFY(page_->mstj5()->startEdit());
  auto* editor = qobject_cast<QLineEdit*>(page_->mstj5()->editor());
  QVERIFY(editor);
  editor->selectAll();
  // The rate is entered as a percentage, so 2 gives the factor 1.02 used below.
  QTest::keyClicks(editor, QStringLiteral("2"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The library's transport loss rate of cement is the card's default: (300 + loss) × 1.02.
  const double loss = page_->grid5().text(calc::kYwsh, 1).toDouble();
  // Card values show two decimals at most.
  QCOMPARE(page_->grid5().text(0, 1), formatNumber((300 + loss) * 1.02, QStringLiteral("0.##")));
  // The price list gets the computed price without the card's rounding to two decimals. With a
  // loss of 3, for example, both would show 303 × 1.02 = 309.06.
  QCOMPARE(page_->grid12().text(cement, calc::ResourcePage::kMarketPrice).toDouble(), (300 + loss) * 1.02);

  page_->optrcj[0]->setChecked(true);
  QCOMPARE(page_->grid15().text(0, 0), QStringLiteral("编号"));
  QCOMPARE(page_->grid15().rows(), 3);  // the sub-item directly, then through the mix
  QCOMPARE(page_->grid15().text(1, 0), QStringLiteral("1-1-1-1"));
  // Direct use: 100 units × 0.5.
  QCOMPARE(page_->grid15().text(1, 6).toDouble(), 50.0);
  // Use through the mix: 100 units × 1 of M1 × 0.3 of cement. The two uses stay separate rows and
  // are not added up to 80.
  QCOMPARE(page_->grid15().text(2, 6).toDouble(), 30.0);
}

void ResourcePageTest::aCalculationIsDeletedWithItsSelfProcuredRow() {
  const store::Database& db = AppState::instance().slot(slot_).gcdb;
  const auto count = [&db](const QString& sql) { return db.scalar(sql).toInt(); };
  // The shared delete command of the main window. Whether it is enabled depends on the current row
  // of this page, so the test moves the row and looks again.
  QAction* remove = main_->tool(QStringLiteral("miEDelete"));
  const int cement = rowOf(QStringLiteral("832"));
  page_->grid12().setCurrent(cement, calc::ResourcePage::kName);
  QVERIFY(!remove->isEnabled());  // no calculation yet

  // A calculation of a self-procured material: its card, a freight line and a row on sheet 10.
  test::answerMessage(main_.get(), QMessageBox::Yes);
  page_->startCalculation(cement);
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tjb WHERE bg=10 AND debh='832'")), 1);
  // Lists sheet 10 anew so that the count taken next includes the row just created.
  window_->mstj(10)->rexmb(0);
  // Kept for the end of the test, where the sheet must have exactly one row less.
  const int sheetRows = window_->mstj(10)->sheet().grid().rows();
  page_->grid12().setCurrent(rowOf(QStringLiteral("1")), calc::ResourcePage::kName);
  QVERIFY(!remove->isEnabled());  // labour has no calculation
  page_->grid12().setCurrent(cement, calc::ResourcePage::kName);
  QVERIFY(remove->isEnabled());

  // Declined: everything stays.
  QString question;
  test::answerMessage(main_.get(), QMessageBox::No, &question);
  // Runs the command through the main window by its name, the route that also picks the page it
  // applies to.
  main_->dispatch(QStringLiteral("miEDelete"));
  // The question has to name the material by its name, not by its code 832.
  QCOMPARE(question, calc::materialCalculationQuestion(QStringLiteral("32.5级水泥")));
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料计算 WHERE cjid='832'")), 1);

  test::answerMessage(main_.get(), QMessageBox::Yes);
  main_->dispatch(QStringLiteral("miEDelete"));
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 材料计算 WHERE cjid='832'")), 0);
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM 运费计算 WHERE cjid='832'")), 0);
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tjb WHERE bg=10 AND debh='832'")), 0);
  // The sheet's grid must drop the row by itself; the test does not list the sheet again after the
  // deletion.
  QCOMPARE(window_->mstj(10)->sheet().grid().rows(), sheetRows - 1);
  // With the calculation gone there is nothing left to delete for cement, although it is still the
  // current row.
  QVERIFY(!remove->isEnabled());
  QVERIFY(page_->grid5().text(0, 1).isEmpty());  // the panel shows no card any more
  // One command: the summary was listed anew with the figures.
  QVERIFY(!calc::anyStale(AppState::instance().slot(slot_), AppState::instance().slot(slot_).dqsy, true));
}

QTEST_MAIN(ResourcePageTest)
#include "resourcepage_test.moc"
