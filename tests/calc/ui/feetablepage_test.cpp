// The fee pages of an open budget project as a cost engineer works them: 其他项目 shows the unit's
// measure table computed; 工程总价表 is the estimate's summary, so a fee sheet taken into the 计日工
// table through the file browser or a base typed into the summary that would give it another total
// than the estimate's is refused with a message, the tables and the status bar keeping the
// estimate's total; an edit that moves no figure is stored, and undone. The second unit's fee
// tables stay as they were; a text typed into a number column is refused with a message; a fee
// sheet of another kind is refused by the browser. On the last row a new row is appended or
// inserted before it, as the user answers.

#include "calc/engine.h"
#include "calc/feetables/feetables.h"
#include "calc/staleness.h"
#include "calc/ui/feefilebrowser.h"
#include "calc/ui/feetablepage.h"
#include "calc/ui/variablepicker.h"
#include "grid/ui/gridview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/manager/newproject.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "base/keys.h"
#include "base/programfolder.h"
#include "grid/gridfile.h"
#include "store/database.h"
#include "store/numbers/values.h"
#include "shell/managerwizard.h"
#include "support/gridtyping.h"
#include "support/modal.h"
#include "sheet/ui/columnvisibilitydialog.h"
#include "support/testhome.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ostrel;
using calc::FeeTablePage;

namespace {

AppState& state() { return AppState::instance(); }

}  // namespace

class FeeTablePageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void otherFeesShowTheMeasureTableComputed();
  void aDayWorkSheetThatWouldPartTheTotalsIsRefused();
  void aBaseThatWouldPartTheTotalsIsRefused();
  void aRateEditIsUndone();
  void aHiddenPageShowsTheTableComputedMeanwhile();
  void aTextInANumberColumnIsRefused();
  void aFeeSheetOfAnotherKindIsRefused();
  void onTheLastRowARowIsAppendedOrInsertedAsChosen();
  void aVariableChosenFromTheMainWindowGoesIntoTheBaseCell();
  void aFeeSummaryAppliedIsProposedWhenTheSummaryIsSaved();
  void theWorkingOfAQuantityGivesTheQuantity();
  void hiddenColumnsStayHiddenAfterAnEditAndReopening();
  void theButtonBesideTheFeeFileBoxOpensTheBrowser();

 private:
  Fortb* window() const { return main->gcform(slot); }
  FeeTablePage* page(int grid) const { return window()->feePage(grid); }
  const store::Database& db() const { return state().slot(slot).gcdb; }
  QString secondUnitTables() const {
    QStringList rows;
    for (const char* t : {"csxmb", "qtcsf", "qtxmf", "qtgzf", "hzb"}) {
      for (const auto& row : db().query(QStringLiteral("SELECT * FROM %1 WHERE sy=? ORDER BY id").arg(QLatin1String(t)), {secondUnit})) {
        for (const QVariant& v : row.values()) rows << v.toString();
      }
    }
    return rows.join(u'|');
  }
  void showPage(int page) {
    QTabBar* tabs = window()->SSTab1_0->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
    QCOMPARE(window()->SSTab1_0->currentIndex(), page);
  }
  void clickCell(GridView* view, int row, int col) { test::clickGridCell(view, row, col); }
  void typeInto(GridView* view, int row, int col, const QString& text) { test::typeIntoGridCell(view, row, col, text); }
  QString statusText() const { return main->text->text(); }

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  QString path;
  int slot = -1;
  int unit = 0;
  qint64 secondUnit = 0;
  QString secondBefore;
};

void FeeTablePageTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  main = std::make_unique<MDIForm1>(loadBranding());
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));

  test::RoadProject road = test::makeRoadProject(*home, state().xtdb, QStringLiteral("费用示例公路"));
  const manager::WizardOutcome& made = road.made;
  QVERIFY2(made.ok, qPrintable(made.message));
  unit = int(made.unit);
  {
    store::Database project = store::Database::open(made.path, Keys::current().project, store::OpenMode::ReadWrite);
    road.request.unitName = QStringLiteral("第二合同段");
    const manager::WizardOutcome added = manager::addUnitProject(project, road.request, road.sources);
    QVERIFY2(added.ok, qPrintable(added.message));
    secondUnit = added.unit;
    // The second unit has tables of its own.
    for (const char* t : {"qtgzf", "hzb"}) {
      project.execute(QStringLiteral("INSERT INTO %1 (id, sy, bl, mc, gs, hj) VALUES (1, ?, '1', '第二段行', '500', -1)").arg(QLatin1String(t)), {secondUnit});
    }
  }

  path = made.path;
  main->openProjectFile(made.path);
  QVERIFY(state().dqgc);
  slot = *state().dqgc;
  QVERIFY(window());
  window()->frame()->showMaximized();
  QCOMPARE(state().slot(slot).dqsy, unit);
  secondBefore = secondUnitTables();
  QVERIFY(!secondBefore.isEmpty());
}

void FeeTablePageTest::cleanupTestCase() {
  if (window()) {
    test::whenModal<QMessageBox>(this, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    QVERIFY(window()->unload());
  }
  main.reset();
  home.reset();
}

void FeeTablePageTest::otherFeesShowTheMeasureTableComputed() {
  showPage(Fortb::kOtherFeePage);
  QTRY_VERIFY(page(11)->isVisible());
  QCOMPARE(state().dqgrid, 11);
  QCOMPARE(page(11)->kind(), 1);
  const GridModel& g = page(11)->grid();
  const int rows = db().scalar(QStringLiteral("SELECT count(*) FROM csxmb WHERE sy=?"), {unit}).toInt();
  QVERIFY(rows > 0);
  QCOMPARE(g.dataRowCount(), rows);
  QCOMPARE(g.text(1, 2), db().scalar(QStringLiteral("SELECT mc FROM csxmb WHERE sy=? AND id=1"), {unit}).toString());
  // The measure table's tools are on the page; open and save are offered.
  // Each table's tool names the variable of its total.
  const struct {
    const char* tool;
    const char* tip;
  } tools[] = {{"butjsf", "变量:qsf"}, {"butcsf", "变量:dlf"}, {"butqtxmf", "变量:qtf"}, {"butgrf", "变量:lxf"}};
  for (const auto& t : tools) {
    const QAction* tool = page(11)->tools()->findChild<QAction*>(QLatin1String(t.tool));
    QVERIFY(tool);
    QCOMPARE(tool->toolTip(), QString::fromUtf8(t.tip));
  }
  QVERIFY(main->hasCommand(QStringLiteral("miEopen")));
  QVERIFY(main->hasCommand(QStringLiteral("miEbc")));
}

// The day-work sheet (35,550 元) would add to 工程总价表 what the estimate does not hold.
void FeeTablePageTest::aDayWorkSheetThatWouldPartTheTotalsIsRefused() {
  showPage(Fortb::kOtherFeePage);
  page(11)->tools()->findChild<QAction*>(QStringLiteral("butgrf"))->trigger();
  QCOMPARE(page(11)->kind(), 4);
  const int rows = db().scalar(QStringLiteral("SELECT count(*) FROM qtgzf WHERE sy=?"), {unit}).toInt();
  QString folder, refusal;
  test::whenModal<calc::Frmfs>(this, [this, &folder, &refusal](calc::Frmfs* browser) {
    folder = browser->folder();
    QCOMPARE(browser->windowTitle(), QStringLiteral("打开其他项目文件"));
    browser->choose(QStringLiteral("计日工(公路2009).qzqt"));
    QCOMPARE(browser->fileName(), QStringLiteral("计日工(公路2009).qzqt"));
    test::answerMessage(this, QMessageBox::Ok, &refusal, browser);
    QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
    // Refused, the browser stays open for another choice.
    QTRY_VERIFY(!refusal.isEmpty());
    browser->reject();
  });
  main->dispatch(QStringLiteral("miEopen"));
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QVERIFY(folder.endsWith(QStringLiteral("费用文件")));
  QVERIFY2(refusal.contains(QStringLiteral("与概预算表工程造价")), qPrintable(refusal));
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM qtgzf WHERE sy=?"), {unit}).toInt(), rows);
  QCOMPARE(page(11)->grid().dataRowCount(), rows);
  QCOMPARE(val(db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=? AND bl='lxf'"), {unit})), 0.0);
  QCOMPARE(secondUnitTables(), secondBefore);
}

// 第二部分 of 工程总价表 with 120,000 added to its base would part it from the estimate: refused, the
// summary still ends on the estimate's total, the status bar's figure.
void FeeTablePageTest::aBaseThatWouldPartTheTotalsIsRefused() {
  showPage(Fortb::kSummaryPage);
  QTRY_VERIFY(page(13)->isVisible());
  QCOMPARE(state().dqgrid, 13);
  const GridModel& g = page(13)->grid();
  const calc::FeeGridLayout& l = calc::summaryLayout();
  const int last = g.rows() - 1;
  QVERIFY(last > 1);
  const int row = g.findRow(QStringLiteral("b"), 1, l.base);
  QVERIFY(row > 0);
  const double zzj = val(db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=? AND bl='zzj'"), {unit}));
  QCOMPARE(val(g.text(last, l.amount)), zzj);
  QString refusal;
  test::answerMessage(this, QMessageBox::Ok, &refusal);
  typeInto(page(13)->view(), row, l.base, QStringLiteral("b+120000"));
  QTRY_VERIFY2(refusal.contains(QStringLiteral("修改未保存")), qPrintable(refusal));
  QTRY_COMPARE(g.text(row, l.base), QStringLiteral("b"));
  QCOMPARE(val(g.text(last, l.amount)), zzj);
  QCOMPARE(db().scalar(QStringLiteral("SELECT gs FROM hzb WHERE sy=? AND id=?"), {unit, row}).toString(), QStringLiteral("b"));
  QCOMPARE(val(db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=? AND bl='zj'"), {unit})), zzj);
  // The status bar shows the unit total of the estimate (gcxx zzj), as everywhere else.
  QCOMPARE(statusText(), calc::statusText(zzj, state().slot(slot).xsfmt));
  QVERIFY(!calc::anyStale(state().slot(slot), unit, false));
  QCOMPARE(secondUnitTables(), secondBefore);
}

// 撤消 after a rate typed into the summary: asked, the rate and the total are back, also stored.
void FeeTablePageTest::aRateEditIsUndone() {
  showPage(Fortb::kSummaryPage);
  const GridModel& g = page(13)->grid();
  const calc::FeeGridLayout& l = calc::summaryLayout();
  const int last = g.rows() - 1;
  const int row = g.findRow(QStringLiteral("lxf"), 1, l.base);
  QVERIFY(row > 0);
  const QString rate = g.text(row, l.rate);
  const double total = val(g.text(last, l.amount));
  typeInto(page(13)->view(), row, l.rate, QStringLiteral("20"));  // on a day work of 0: no figure moves
  QCOMPARE(db().scalar(QStringLiteral("SELECT fl FROM hzb WHERE sy=? AND id=?"), {unit, row}).toString(), QStringLiteral("20"));
  QVERIFY(main->tool(QStringLiteral("miEundo"))->isEnabled());
  QString question;
  test::answerMessage(this, QMessageBox::Yes, &question);
  main->dispatch(QStringLiteral("miEundo"));
  QCOMPARE(question, QStringLiteral("是否把[20]还原为[%1]?").arg(rate));
  QCOMPARE(g.text(row, l.rate), rate);
  QCOMPARE(val(g.text(last, l.amount)), total);
  QCOMPARE(db().scalar(QStringLiteral("SELECT fl FROM hzb WHERE sy=? AND id=?"), {unit, row}).toString(), rate);
  QCOMPARE(secondUnitTables(), secondBefore);
}

// Figures computed while the summary does not show: its grid, read or shown, is the stored table.
void FeeTablePageTest::aHiddenPageShowsTheTableComputedMeanwhile() {
  showPage(Fortb::kSummaryPage);
  const calc::FeeGridLayout& l = calc::summaryLayout();
  const int last = page(13)->grid().rows() - 1;
  const QString total = page(13)->grid().text(last, l.amount);
  QVERIFY(!total.isEmpty());
  page(13)->grid().setText(last, l.amount, QStringLiteral("x"));  // shown, not stored
  showPage(Fortb::kEstimatePage);
  QVERIFY(!page(13)->isVisible());
  main->dispatch(QStringLiteral("miEzjs"));
  QCOMPARE(page(13)->grid().text(last, l.amount), total);
  page(13)->grid().setText(last, l.amount, QStringLiteral("x"));
  main->dispatch(QStringLiteral("miEzjs"));
  showPage(Fortb::kSummaryPage);
  QCOMPARE(page(13)->grid().text(last, l.amount), total);
}

void FeeTablePageTest::aTextInANumberColumnIsRefused() {
  showPage(Fortb::kSummaryPage);
  const calc::FeeGridLayout& l = calc::summaryLayout();
  QString message;
  test::answerMessage(this, QMessageBox::Ok, &message);
  typeInto(page(13)->view(), 1, l.rate, QStringLiteral("abc"));
  QTRY_VERIFY(!message.isEmpty());
  QVERIFY2(message.contains(QStringLiteral("只能填数字")), qPrintable(message));
  QVERIFY(page(13)->grid().text(1, l.rate) != QStringLiteral("abc"));
}

void FeeTablePageTest::aFeeSheetOfAnotherKindIsRefused() {
  showPage(Fortb::kSummaryPage);
  // A day-work sheet renamed as a fee summary.
  QVERIFY(QFile::copy(ProgramFolder::path(QStringLiteral("费用文件/计日工(公路2009).qzqt")),
                      ProgramFolder::path(QStringLiteral("费用文件/坏的.qzjf"))));
  const int rows = page(13)->grid().rows();
  QStringList messages;
  test::whenModal<calc::Frmfs>(this, [this, &messages](calc::Frmfs* browser) {
    test::whenModal<QMessageBox>(this, [&messages](QMessageBox* box) {
      messages << box->text();
      box->button(QMessageBox::Ok)->click();
    }, browser);
    browser->choose(QStringLiteral("坏的.qzjf"));
    QTRY_VERIFY(!messages.isEmpty());
    browser->reject();
  });
  main->dispatch(QStringLiteral("miEopen"));
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QVERIFY2(messages.value(0).contains(QStringLiteral("不是取费文件")), qPrintable(messages.value(0)));
  QCOMPARE(page(13)->grid().rows(), rows);
  QFile::remove(ProgramFolder::path(QStringLiteral("费用文件/坏的.qzjf")));
}

void FeeTablePageTest::onTheLastRowARowIsAppendedOrInsertedAsChosen() {
  showPage(Fortb::kSummaryPage);
  GridModel& g = page(13)->grid();
  const int rows = g.rows();
  const QStringList lastRow = g.rowTexts(rows - 1, 2);
  const auto insertOnLast = [&](QMessageBox::StandardButton answer) {
    clickCell(page(13)->view(), g.rows() - 1, 2);
    QString question;
    test::answerMessage(this, answer, &question);
    main->dispatch(QStringLiteral("miEinsert"));
    QTRY_VERIFY(!question.isEmpty());
    QCOMPARE(question, QStringLiteral("选择[是]在最后增加一行,[否]插入一行!"));
  };
  const auto deleteCurrent = [&] {
    QString question;
    test::answerMessage(this, QMessageBox::Yes, &question);
    main->dispatch(QStringLiteral("miEDelete"));
    QTRY_VERIFY(!question.isEmpty());
    QCOMPARE(question, QStringLiteral("是否删除当前行？"));
  };

  // 是: a new empty row after the last one; the old last row keeps its place.
  insertOnLast(QMessageBox::Yes);
  QTRY_COMPARE(g.rows(), rows + 1);
  QCOMPARE(g.rowTexts(rows - 1, 2), lastRow);
  QVERIFY(g.text(rows, 2).isEmpty());
  QCOMPARE(g.row(), rows);
  deleteCurrent();
  QTRY_COMPARE(g.rows(), rows);

  // 否: the new row goes in before the last one, which moves down (its references shift with it).
  insertOnLast(QMessageBox::No);
  QTRY_COMPARE(g.rows(), rows + 1);
  QCOMPARE(g.text(rows, 2), lastRow.value(0));
  QVERIFY(g.text(rows - 1, 2).isEmpty());
  clickCell(page(13)->view(), rows - 1, 2);
  deleteCurrent();
  QTRY_COMPARE(g.rows(), rows);
  QCOMPARE(g.rowTexts(rows - 1, 2), lastRow);
}

void FeeTablePageTest::aVariableChosenFromTheMainWindowGoesIntoTheBaseCell() {
  showPage(Fortb::kSummaryPage);
  GridModel& g = page(13)->grid();
  const calc::FeeGridLayout& l = calc::summaryLayout();
  const int row = g.findRow(QStringLiteral("lxf"), 1, l.base);
  QVERIFY(row > 0);
  clickCell(page(13)->view(), row, 2);
  test::whenModal<calc::Frmgcbl>(this, [](calc::Frmgcbl* picker) {
    auto* list = picker->findChild<QTableWidget*>(QStringLiteral("VSbl"));
    for (int r = 0; r < list->rowCount(); ++r) {
      if (list->item(r, 1)->text() == QLatin1String("dlf")) list->setCurrentCell(r, 1);  // 其他措施费, 0
    }
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miHbl"));
  QTRY_COMPARE(g.text(row, l.base), QStringLiteral("dlf"));
  QCOMPARE(db().scalar(QStringLiteral("SELECT gs FROM hzb WHERE sy=? AND id=?"), {unit, row}).toString(), QStringLiteral("dlf"));
  QCOMPARE(secondUnitTables(), secondBefore);
}

void FeeTablePageTest::aFeeSummaryAppliedIsProposedWhenTheSummaryIsSaved() {
  showPage(Fortb::kSummaryPage);
  const QString name = QStringLiteral("公路工程概预算2016营改增");
  // The user goes to a folder of the library's own, other than the one the browser starts in.
  const QString fees = ProgramFolder::path(QStringLiteral("费用文件"));
  const QString folder = fees + QLatin1Char('/') + state().slot(slot).dekmc + QStringLiteral("/旧版");
  QVERIFY(QDir().mkpath(folder));
  QVERIFY(QFile::copy(fees + QLatin1Char('/') + name + QStringLiteral(".qzjf"), folder + QLatin1Char('/') + name + QStringLiteral(".qzjf")));
  QString started;
  test::whenModal<calc::Frmfs>(this, [&](calc::Frmfs* browser) {
    started = browser->folder();
    browser->showFolder(folder);
    browser->choose(name + QStringLiteral(".qzjf"));
    QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miEopen"));
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QCOMPARE(window()->ImageCombo1[2]->currentText(), name);

  QStringList proposed;
  test::whenModal<QFileDialog>(this, [&proposed](QFileDialog* dialog) {
    proposed = dialog->selectedFiles();
    dialog->reject();
  });
  main->dispatch(QStringLiteral("miEbc"));
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QCOMPARE(proposed.size(), 1);
  QVERIFY2(proposed.first().endsWith(QLatin1Char('/') + name), qPrintable(proposed.first()));

  // The browser opens again in the folder it showed last, not where it started.
  QVERIFY(started != folder);
  QString again;
  test::whenModal<calc::Frmfs>(this, [&again](calc::Frmfs* browser) {
    again = browser->folder();
    browser->reject();
  });
  main->dispatch(QStringLiteral("miEopen"));
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QCOMPARE(again, folder);
}

// 说明或计算过程 of an other-fee row is evaluated into its quantity, 1 when it gives 0 (a text).
void FeeTablePageTest::theWorkingOfAQuantityGivesTheQuantity() {
  showPage(Fortb::kOtherFeePage);
  page(11)->tools()->findChild<QAction*>(QStringLiteral("butjsf"))->trigger();
  const calc::FeeGridLayout& l = calc::otherFeeLayout();
  const GridModel& g = page(11)->grid();
  const struct {
    const char* working;
    const char* quantity;
  } cases[] = {{"2*3", "6"}, {"按实计列", "1"}};
  for (const auto& c : cases) {
    typeInto(page(11)->view(), 1, l.quantity - 2, QString::fromUtf8(c.working));
    QCOMPARE(g.text(1, l.quantity - 2), QString::fromUtf8(c.working));
    QCOMPARE(g.text(1, l.quantity), QString::fromUtf8(c.quantity));
    QCOMPARE(db().scalar(QStringLiteral("SELECT gcl FROM csxmb WHERE sy=? AND id=1"), {unit}).toString(), QString::fromUtf8(c.quantity));
  }
}

// 列显示/隐藏 ticks the columns to hide: 备注 of 工程总价表 and 型号规格 of the resource summary stay
// hidden when a rate is edited and when the project is saved and opened again.
void FeeTablePageTest::hiddenColumnsStayHiddenAfterAnEditAndReopening() {
  const calc::FeeGridLayout& l = calc::summaryLayout();
  const int note = int(l.captions.indexOf(QStringLiteral("备注")));
  const int modelCol = 3;
  const auto hide = [this](int col, const QString& caption) {
    test::whenModal<sheet::Frmsetl>(this, [col, caption](sheet::Frmsetl* dialog) {
      QListWidgetItem* item = dialog->List1->item(col - 1);
      QCOMPARE(item->text(), caption);
      QCOMPARE(item->checkState(), Qt::Unchecked);
      item->setCheckState(Qt::Checked);
      QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
    });
    main->dispatch(QStringLiteral("miEycl"));
    QTRY_VERIFY(!QApplication::activeModalWidget());
  };
  const auto resources = [this] { return window()->findChild<GridView*>(QStringLiteral("mstj(12)"))->model(); };

  showPage(Fortb::kResourcePage);
  QVERIFY(!resources()->isColHidden(modelCol));
  hide(modelCol, QStringLiteral("型号规格"));
  QVERIFY(resources()->isColHidden(modelCol));

  showPage(Fortb::kSummaryPage);
  QVERIFY(!page(13)->grid().isColHidden(note));
  hide(note, QStringLiteral("备注"));
  QVERIFY(page(13)->grid().isColHidden(note));
  const int row = page(13)->grid().findRow(QStringLiteral("lxf"), 1, l.base);
  QVERIFY(row > 0);
  typeInto(page(13)->view(), row, l.rate, QStringLiteral("5"));
  QCOMPARE(page(13)->grid().text(row, l.rate), QStringLiteral("5"));
  QVERIFY(page(13)->grid().isColHidden(note));

  test::whenModal<QMessageBox>(this, [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  QVERIFY(window()->unload());
  QTRY_VERIFY(!state().slot(slot).isTaken());
  main->openProjectFile(path);
  QVERIFY(state().dqgc);
  slot = *state().dqgc;
  window()->frame()->showMaximized();
  showPage(Fortb::kSummaryPage);
  QTRY_VERIFY(page(13)->isVisible());
  QVERIFY(page(13)->grid().isColHidden(note));
  QVERIFY(!page(13)->grid().isColHidden(l.rate));
  showPage(Fortb::kResourcePage);
  QTRY_VERIFY(resources()->isColHidden(modelCol));
  QVERIFY(!resources()->isColHidden(modelCol + 1));
}

// The "..." beside the project fee-file box opens the browser of fee summaries as 打开 does.
void FeeTablePageTest::theButtonBesideTheFeeFileBoxOpensTheBrowser() {
  showPage(Fortb::kSummaryPage);
  auto* browse = window()->findChild<QAbstractButton*>(QStringLiteral("Command1(9)"));
  QVERIFY(browse);
  QTRY_VERIFY(browse->isVisible());
  QCOMPARE(browse->toolTip(), QStringLiteral("选择工程取费文件"));
  const auto shown = [this](const std::function<void()>& open) {
    QStringList seen;
    test::whenModal<calc::Frmfs>(this, [&seen](calc::Frmfs* browser) {
      seen << browser->windowTitle() << browser->folder();
      browser->reject();
    });
    open();
    [] { QTRY_VERIFY(!QApplication::activeModalWidget()); }();
    return seen;
  };
  const QStringList byMenu = shown([this] { main->dispatch(QStringLiteral("miEopen")); });
  const QStringList byButton = shown([browse] { QTest::mouseClick(browse, Qt::LeftButton); });
  QCOMPARE(byButton.value(0), QStringLiteral("打开取费文件"));
  QCOMPARE(byButton, byMenu);
}

QTEST_MAIN(FeeTablePageTest)
#include "feetablepage_test.moc"
