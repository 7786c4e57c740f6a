// The fee-rate page of an open project as a user works it: a project made by the new-project code
// from the shipped template shows its rate parameters and the rates that follow from the standards;
// choosing another winter zone or region, computing the combined mileage in its dialog and typing a
// rate change the project's rates; leaving the page and saving recalculate the estimate. The calculator of
// the tools menu evaluates typed expressions and the variable list shows the project's variables
// with their values.

#include "calc/ui/feeratepage.h"
#include "calc/staleness.h"
#include "calc/ui/variablepicker.h"
#include "calc/ui/calculator.h"
#include "calc/ui/mileagedialog.h"
#include "sheet/editing/celledit.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "base/keys.h"
#include "store/numbers/values.h"
#include "grid/ui/gridview.h"
#include "shell/manager/newproject.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "store/database.h"
#include "shell/managerwizard.h"
#include "support/modal.h"
#include "support/testhome.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

using namespace ostrel;
using calc::FeeRatePage;

namespace {

AppState& state() { return AppState::instance(); }

}  // namespace

class FeeRatePageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void theRatesFollowFromTheStandards();
  void anotherWinterZoneRecomputesItsRates();
  void theMileageDialogSetsTheCombinedMileage();
  void theRegionShowsItsSeasonNotes();
  void typedRatesAreStoredAndComputedColumnsLocked();
  void theEstimateFollowsTheRatesOnThePage();
  void savingKeepsTheFiguresOfTheNewRates();
  void anotherUnitShowsItsOwnRates();
  void theCalculatorEvaluatesTypedExpressions();
  void theVariableListShowsTheProjectsVariables();
  void theProfitRateIsTypedAndStored();

 private:
  Fortb* window() const { return main->gcform(slot); }
  FeeRatePage* page() const { return window()->ratePage(); }
  const store::Database& db() const { return state().slot(slot).gcdb; }
  DocSlot& doc() const { return state().slot(slot); }
  // The winter-season fee of the sub-item (line 2 of its fee program).
  double winterFee() const { return db().scalar(QStringLiteral("SELECT f2 FROM tjb WHERE id = 6")).toDouble(); }
  double rate(int feeClass, const char* column) const {
    return db().scalar(QStringLiteral("SELECT %1 FROM fl WHERE sy = ? AND Code = ?").arg(QLatin1String(column)), {unit, feeClass}).toDouble();
  }
  // The standard's rate of a fee class for an option of a rate item (费率值 of st.stk).
  static double standardRate(int item, int option, int feeClass) {
    return state().xtdb.scalar(QStringLiteral("SELECT Value%1 FROM 费率值 WHERE fid = 1 AND XM_ID = ? AND PValue = ?").arg(feeClass),
                               {item, option}).toDouble();
  }
  // Grid 18's row of a parameter, grid 19's row of a fee class and column under a heading.
  int parameterRow(const QString& name) const { return page()->grid18().findRow(name, 1, FeeRatePage::kNameCol); }
  int classRow(int feeClass) const { return page()->grid19().findRow(QString::number(feeClass), 2, 0); }
  int rateCol(const QString& heading) const {
    const GridModel& g = page()->grid19();
    for (int c = 0; c < g.cols(); ++c)
      if (g.text(1, c) == heading) return c;
    return -1;
  }
  double shownRate(int feeClass, const QString& heading) const { return val(page()->grid19().text(classRow(feeClass), rateCol(heading))); }

  void clickCell(GridView* view, int row, int col) {
    view->showCell(row, col);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->cellRect(row, col).center());
    QCOMPARE(view->model()->row(), row);
    QCOMPARE(view->model()->col(), col);
  }
  // Types an item of the drop-down list of a parameter's value over the value, then Enter.
  void chooseValue(const QString& parameter, const QString& item) {
    GridView* view = page()->mstj18();
    const int row = parameterRow(parameter);
    QVERIFY(row > 0);
    clickCell(view, row, FeeRatePage::kValueCol);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->cellRect(row, FeeRatePage::kValueCol).center());
    auto* combo = qobject_cast<QComboBox*>(view->editor());
    QVERIFY(combo && combo->lineEdit());
    QVERIFY2(combo->findText(item) >= 0, qPrintable(item));
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    type(combo->lineEdit(), item);
    QCOMPARE(combo->currentText(), item);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QVERIFY(!view->isEditing());
    QCOMPARE(page()->grid18().text(row, FeeRatePage::kValueCol), item);
  }
  static void type(QWidget* to, const QString& text) {
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  int slot = -1;
  int unit = 0;
  qint64 secondUnit = 0;
};

void FeeRatePageTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  main = std::make_unique<MDIForm1>(loadBranding());
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));

  test::RoadProject road = test::makeRoadProject(*home, state().xtdb, QStringLiteral("费率示例公路"));
  const manager::WizardOutcome& made = road.made;
  QVERIFY2(made.ok, qPrintable(made.message));
  unit = int(made.unit);
  {
    store::Database project = store::Database::open(made.path, Keys::current().project, store::OpenMode::ReadWrite);
    project.execute(QStringLiteral("UPDATE xtbl SET je = 1234.5 WHERE bl = 'sczc'"));
    // A sub-item of fee class 1 under the first part: 1.25 units of 10 工日 at 49.20, a direct cost
    // of 615 that the fee program raises by the winter rate among others.
    project.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl, fy) "
                                   "VALUES (6, ?, 1, 2, 5, 3, '子目', '1-1-1-1', '人工挖土方', '1000m3', 1.25, '1)人工土方')"),
                    {unit});
    project.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb) "
                                   "VALUES (6, 2, '1', '人工', '工日', 49.2, 49.2, 10, 1)"));
    // A second unit project with the first one's rates, then its own winter zone.
    road.request.unitName = QStringLiteral("第二合同段");
    const manager::WizardOutcome added = manager::addUnitProject(project, road.request, road.sources);
    QVERIFY2(added.ok, qPrintable(added.message));
    secondUnit = added.unit;
    project.execute(QStringLiteral("UPDATE flset SET PValue = '9)冬四区', blz = '9' WHERE sy = ? AND Name = '冬季施工'"), {secondUnit});
    project.execute(QStringLiteral("UPDATE fl SET djsg = 1.04 WHERE sy = ? AND Code = 1"), {secondUnit});
  }

  main->openProjectFile(made.path);
  QVERIFY(state().dqgc);
  slot = *state().dqgc;
  QVERIFY(window());
  window()->frame()->showMaximized();
  QCOMPARE(doc().dqsy, unit);
  main->dispatch(QStringLiteral("miEzjs"));
  QCOMPARE(winterFee(), 2.21);  // 615 × 0.36 %
}

void FeeRatePageTest::cleanupTestCase() {
  if (window()) {
    test::whenModal<QMessageBox>(this, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    QVERIFY(window()->unload());
  }
  main.reset();
  home.reset();
}

void FeeRatePageTest::theRatesFollowFromTheStandards() {
  QTabBar* tabs = window()->SSTab1_0->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(Fortb::kRatePage).center());
  QCOMPARE(window()->SSTab1_0->currentIndex(), int(Fortb::kRatePage));
  QTRY_VERIFY(page()->isVisible());
  QCOMPARE(state().dqgrid, 18);

  // The parameters of the unit in their order, the region first.
  const GridModel& parameters = page()->grid18();
  QCOMPARE(parameters.dataRowCount(), 24);
  QCOMPARE(parameters.text(1, FeeRatePage::kNameCol), QStringLiteral("工程所在地"));
  QCOMPARE(parameters.text(1, FeeRatePage::kValueCol), QStringLiteral("1)北京市"));
  QCOMPARE(parameters.text(parameterRow(QStringLiteral("冬季施工")), FeeRatePage::kValueCol), QStringLiteral("6)冬二区Ⅰ"));
  QVERIFY(page()->Text6->toPlainText().startsWith(QStringLiteral("[雨季施工]:\n北京市全境")));

  // One row per fee class under the two heading rows, the rates those of the standard.
  const GridModel& rates = page()->grid19();
  QCOMPARE(rates.dataRowCount(), 13);
  QCOMPARE(rates.text(0, rateCol(QStringLiteral("冬季施工"))), QStringLiteral("其他工程费"));
  QCOMPARE(rates.text(classRow(1), 1), QStringLiteral("人工土方"));
  for (int feeClass = 1; feeClass <= 13; ++feeClass) {
    QCOMPARE(shownRate(feeClass, QStringLiteral("冬季施工")), standardRate(1, 6, feeClass));
    QCOMPARE(shownRate(feeClass, QStringLiteral("雨季施工")), standardRate(2, 5, feeClass));
    QCOMPARE(shownRate(feeClass, QStringLiteral("主副食运费补贴")), standardRate(12, 5, feeClass));
  }
  // The computed column sums its rates.
  const double sum = shownRate(3, QStringLiteral("冬季施工")) + shownRate(3, QStringLiteral("雨季施工")) + shownRate(3, QStringLiteral("夜间施工")) +
                     shownRate(3, QStringLiteral("安全文明")) + shownRate(3, QStringLiteral("临时设施")) + shownRate(3, QStringLiteral("施工辅助")) +
                     shownRate(3, QStringLiteral("工地转移"));
  QCOMPARE(shownRate(3, QStringLiteral("综合费率I")), roundHalfEven(sum, 2));

  // The fee classes are the choices of the sheets' fee-class column.
  for (int sheet : {1, 10}) {
    QVERIFY(window()->mstj(sheet)->sheet().grid().colComboList(sheet::kFeeClassCol).startsWith(QStringLiteral("|1)人工土方|2)机械土方|")));
  }
}

void FeeRatePageTest::anotherWinterZoneRecomputesItsRates() {
  chooseValue(QStringLiteral("冬季施工"), QStringLiteral("8)冬三区"));
  QCOMPARE(page()->grid18().text(parameterRow(QStringLiteral("冬季施工")), FeeRatePage::kCodeCol), QStringLiteral("8"));
  for (int feeClass : {1, 2, 10, 13}) {
    QCOMPARE(rate(feeClass, "djsg"), standardRate(1, 8, feeClass));
    QCOMPARE(shownRate(feeClass, QStringLiteral("冬季施工")), standardRate(1, 8, feeClass));
  }
  QCOMPARE(db().scalar(QStringLiteral("SELECT PValue FROM flset WHERE sy = ? AND Name = '冬季施工'"), {unit}).toString(), QStringLiteral("8)冬三区"));
  // The estimate and the status bar follow at once, on the rate page.
  QVERIFY(!calc::anyStale(doc(), unit, false));
}

void FeeRatePageTest::theMileageDialogSetsTheCombinedMileage() {
  GridView* view = page()->mstj18();
  const int row = parameterRow(QStringLiteral("综合里程(km)"));
  clickCell(view, row, FeeRatePage::kValueCol);
  const QRect cell = view->cellRect(row, FeeRatePage::kValueCol);
  const QPoint button(cell.right() - 5, cell.center().y());
  QVERIFY(view->hitTest(button).onCellButton);

  QString result;
  test::whenModal<calc::Frmlc>(this, [&result](calc::Frmlc* dialog) {
    const char* const distances[] = {"10", "20", "5", "1"};
    for (int i = 0; i < 4; ++i) {
      auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i));
      box->setFocus();
      box->selectAll();
      type(box, QString::fromLatin1(distances[i]));
    }
    result = dialog->mileage();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
  });
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, button);
  QCOMPARE(result, QStringLiteral("3.85"));
  QCOMPARE(page()->grid18().text(row, FeeRatePage::kValueCol), QStringLiteral("3.85"));
  QCOMPARE(page()->grid18().text(row, FeeRatePage::kCodeCol), QStringLiteral("999"));
  // 3.85 km lies between the thresholds 3 and 5 km: class 1 0.23 + 0.85 × 0.05 / 2.
  QCOMPARE(rate(1, "spyf"), 0.25);
  QCOMPARE(shownRate(1, QStringLiteral("主副食运费补贴")), 0.25);
  QCOMPARE(shownRate(10, QStringLiteral("主副食运费补贴")), 0.56);
}

void FeeRatePageTest::theRegionShowsItsSeasonNotes() {
  const double winter = rate(1, "djsg");
  chooseValue(QStringLiteral("工程所在地"), QStringLiteral("6)广东省"));
  QCOMPARE(page()->grid18().text(1, FeeRatePage::kCodeCol), QStringLiteral("6"));
  QCOMPARE(page()->Text6->toPlainText(),
           QStringLiteral("[雨季施工]:\n广东省全境：雨季施工Ⅱ区，雨季期6个月（4～9月）。\n[冬季施工]:\n广东省全境：不计冬季施工增加费。"));
  QCOMPARE(rate(1, "djsg"), winter);  // the region itself sets no rate
}

void FeeRatePageTest::typedRatesAreStoredAndComputedColumnsLocked() {
  GridView* view = page()->mstj19();
  const int profit = rateCol(QStringLiteral("利润率"));
  QVERIFY(profit > 0);
  clickCell(view, classRow(2), profit);
  type(view, QStringLiteral("8"));
  QTest::keyClick(view->editor(), Qt::Key_Return);
  QCOMPARE(rate(2, "lr"), 8.0);
  QCOMPARE(rate(1, "lr"), 7.0);
  QCOMPARE(page()->grid19().text(classRow(2), profit), QStringLiteral("8"));
  QCOMPARE(state().dqgrid, 19);

  // Not a number: the stored rate stays and shows again.
  clickCell(view, classRow(2), profit);
  type(view, QStringLiteral("x"));
  QTest::keyClick(view->editor(), Qt::Key_Return);
  QCOMPARE(rate(2, "lr"), 8.0);
  QCOMPARE(page()->grid19().text(classRow(2), profit), QStringLiteral("8"));

  const int computed = rateCol(QStringLiteral("综合费率I"));
  clickCell(view, classRow(2), computed);
  QTest::keyClick(view, Qt::Key_F2);
  QVERIFY(!view->isEditing());
}

void FeeRatePageTest::theEstimateFollowsTheRatesOnThePage() {
  QVERIFY(!calc::anyStale(doc(), unit, false));
  QTabBar* tabs = window()->SSTab1_0->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(Fortb::kEstimatePage).center());
  QCOMPARE(window()->SSTab1_0->currentIndex(), int(Fortb::kEstimatePage));
  QVERIFY(!calc::anyStale(doc(), unit, false));
  QCOMPARE(winterFee(), roundHalfAway(615 * standardRate(1, 8, 1) / 100, 2));  // the winter rate of 冬三区
  QVERIFY(main->text->text().startsWith(QStringLiteral("工程造价:")));

  // Rates changed elsewhere show when the page is chosen again.
  db().execute(QStringLiteral("UPDATE fl SET lr = 6.5 WHERE sy = ? AND Code = 1"), {unit});
  doc().gxbz[1] = true;
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(Fortb::kRatePage).center());
  QCOMPARE(page()->grid19().text(classRow(1), rateCol(QStringLiteral("利润率"))), QStringLiteral("6.5"));
  QVERIFY(!doc().gxbz[1]);
}

void FeeRatePageTest::savingKeepsTheFiguresOfTheNewRates() {
  QCOMPARE(window()->SSTab1_0->currentIndex(), int(Fortb::kRatePage));
  // The winter fee of the saved file, read from the file itself.
  const auto savedWinterFee = [this] {
    store::Database saved = store::Database::open(doc().gcfile, Keys::current().project, store::OpenMode::ReadOnly);
    return saved.scalar(QStringLiteral("SELECT f2 FROM tjb WHERE id = 6")).toDouble();
  };
  const auto save = [this] {
    QString message;
    test::whenModal<QMessageBox>(this, [&message](QMessageBox* box) {
      message = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    main->dispatch(QStringLiteral("miFSave"));
    return message;
  };

  // Another winter zone chosen and the project saved from the rate page: the file holds the fee
  // amounts of the new rate.
  chooseValue(QStringLiteral("冬季施工"), QStringLiteral("6)冬二区Ⅰ"));
  QVERIFY(!calc::anyStale(doc(), unit, false));
  QCOMPARE(save(), QStringLiteral("保存当前[费率示例公路]文件成功!"));
  QVERIFY(!calc::anyStale(doc(), unit, false));
  const double winter = roundHalfAway(615 * standardRate(1, 6, 1) / 100, 2);
  QCOMPARE(winterFee(), winter);
  QCOMPARE(savedWinterFee(), winter);

  // A rate still being typed when 保存 is clicked is stored and counted.
  GridView* view = page()->mstj19();
  clickCell(view, classRow(1), rateCol(QStringLiteral("冬季施工")));
  type(view, QStringLiteral("1"));
  QVERIFY(view->isEditing());
  type(view->editor(), QStringLiteral(".6"));
  QCOMPARE(save(), QStringLiteral("保存当前[费率示例公路]文件成功!"));
  QCOMPARE(rate(1, "djsg"), 1.6);
  QCOMPARE(savedWinterFee(), 9.84);  // 615 × 1.6 %
}

void FeeRatePageTest::anotherUnitShowsItsOwnRates() {
  QTreeWidget* tree = window()->Tree1_7;
  QTreeWidgetItem* node = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if (Fortb::nodeId(*it) == secondUnit) node = *it;
  }
  QVERIFY(node);
  tree->setCurrentItem(node);
  main->dispatch(QStringLiteral("miFopendb"));  // 打开合同段
  QCOMPARE(doc().dqsy, int(secondUnit));
  QCOMPARE(page()->grid18().text(parameterRow(QStringLiteral("冬季施工")), FeeRatePage::kValueCol), QStringLiteral("9)冬四区"));
  QCOMPARE(page()->grid18().text(1, FeeRatePage::kValueCol), QStringLiteral("1)北京市"));
  QVERIFY(page()->Text6->toPlainText().startsWith(QStringLiteral("[雨季施工]:\n北京市全境")));
  QCOMPARE(shownRate(1, QStringLiteral("冬季施工")), 1.04);
  QCOMPARE(shownRate(2, QStringLiteral("利润率")), 7.0);  // the rate typed for the first unit stays there

  // A unit without rates shows none: no rate of the unit shown before stays to be typed over.
  db().execute(QStringLiteral("DELETE FROM fl WHERE sy = ?"), {secondUnit});
  page()->loadfl();
  QCOMPARE(page()->grid19().dataRowCount(), 0);
  QVERIFY(page()->grid19().text(0, 1).size() > 0);  // the headings stay
}

void FeeRatePageTest::theCalculatorEvaluatesTypedExpressions() {
  main->dispatch(QStringLiteral("mifjsq"));
  auto* calculator = main->findChild<calc::Frmjsq*>();
  QVERIFY(calculator);
  QTRY_VERIFY(calculator->isVisible());
  auto* expression = calculator->findChild<QLineEdit*>(QStringLiteral("Text1(1)"));
  auto* result = calculator->findChild<QLineEdit*>(QStringLiteral("Text1(2)"));
  QTest::mouseClick(expression, Qt::LeftButton);
  QTest::keyClicks(expression, QStringLiteral("12/3*2+(1.5+2.5)*4"));
  QTest::keyClick(expression, Qt::Key_Return);
  QCOMPARE(result->text(), QStringLiteral("24"));
  expression->selectAll();
  QTest::keyClicks(expression, QStringLiteral("1250*0.35"));
  QTest::keyClick(expression, Qt::Key_Return);
  QCOMPARE(result->text(), QStringLiteral("437.5"));
  calculator->close();
}

void FeeRatePageTest::theVariableListShowsTheProjectsVariables() {
  QStringList names;
  QString sczc;
  test::whenModal<calc::Frmgcbl>(this, [&names, &sczc](calc::Frmgcbl* picker) {
    auto* list = picker->findChild<QTableWidget*>(QStringLiteral("VSbl"));
    for (int r = 0; r < list->rowCount(); ++r) {
      names << list->item(r, 1)->text();
      if (list->item(r, 1)->text() == QLatin1String("sczc")) sczc = list->item(r, 2)->text() + u'=' + list->item(r, 3)->text();
    }
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("cmdqd(1)")), Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miHbl"));
  QStringList stored;
  for (const store::Row& r : db().query(QStringLiteral("SELECT bl FROM xtbl ORDER BY rowid"))) stored << r[0].toString();
  QCOMPARE(names, stored);
  QVERIFY(names.contains(QStringLiteral("jahj")));
  // The value shown is the one the project holds when the list opens (the summary rebuilt by the
  // commands before may have replaced the figure planted at set-up).
  const double held = db().scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl = 'sczc'")).toDouble();
  QCOMPARE(sczc, QStringLiteral("主要材料费=") + QString::number(held));
}

QTEST_MAIN(FeeRatePageTest)
void FeeRatePageTest::theProfitRateIsTypedAndStored() {
  window()->SSTab1_0->setCurrentIndex(Fortb::kRatePage);
  QComboBox* box = page()->Combo1_4;
  QVERIFY(box && box->isVisible());
  QCOMPARE(box->toolTip(), QStringLiteral("定义系统费率[lrl]"));
  QCOMPARE(box->currentText(), doc().settings.lrl);
  QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  type(box->lineEdit(), QStringLiteral("7.42"));
  QCOMPARE(db().scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc = '利润率'")).toString(), QStringLiteral("7.42"));
  QCOMPARE(doc().settings.lrl, QStringLiteral("7.42"));
}

#include "feeratepage_test.moc"
