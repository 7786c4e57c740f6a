// The content tools of the main window as a cost engineer uses them: the quantities of the sheet
// scaled by 1.05 and restored (and a scaling undone), the crushed-stone mixes of every unit swapped
// for pebbles in one dialog (and undone), the main material of a sub-item split into rows of its
// own.

#include "content/ui/aggregateswapdialog.h"
#include "content/ui/quantityadjustdialog.h"
#include "grid/ui/gridview.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/documentfixture.h"
#include "shell/slottable.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "shell/ui/sheetrowclick.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace ostrel;
using test::answerMessage;
using test::whenModal;

namespace {

AppState& state() { return AppState::instance(); }

// Under chapter 3 (路基工程) of the first unit: a C25 footing with its crushed-stone mix expanded, a
// fill with a main material of the project's own; in the second unit another footing.
const char* const kRows =
    "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc, dw, jsgs, gcl) VALUES "
    "(5, 2, 1, 3, 4, 3, '子目', '4-6-1-2', '4-6-1-2', 'C25混凝土基础', '10m3', '(150*1)/10', 15), "
    "(6, 2, 1, 3, 5, 3, '子目', '1-1-2', '1-1-2', '填土方', '1000m3', '(500)/1000', 0.5), "
    "(7, 3, 1, 4, 2, 2, '子目', '4-6-1-2', '4-6-1-2', 'C25混凝土基础', '10m3', '(100)/10', 10);"
    "INSERT INTO hlb (id, lb, cjid, mc, dw, cjlb, dedj, scdj, shl, xs) VALUES "
    "(5, 2, '1', '人工', '工日', 1, 49.2, 92.8, 8.9, 1), (5, 2, '1812', 'C25水泥混凝土', 'm3', 4, 192.98, 259.41, 10.2, 1), "
    "(5, 2, '832', '32.5级水泥', 't', 2, 320, 380, 3.794, 1), (5, 2, '899', '中(粗)砂', 'm3', 2, 60, 95, 4.794, 1), "
    "(5, 2, '952', '碎石(4cm)', 'm3', 2, 55, 88, 8.466, 1), (5, 2, '866', '水', 'm3', 2, 0.5, 2, 1.836, 1), "
    "(6, 2, '1', '人工', '工日', 1, 49.2, 92.8, 4, 1), (6, 2, 'ZC01', '土工格栅', 'm2', 5, 12, 15, 2500, 1), "
    "(7, 3, '1812', 'C25水泥混凝土', 'm3', 4, 192.98, 259.41, 10.2, 1), (7, 3, '952', '碎石(4cm)', 'm3', 2, 55, 88, 8.466, 1);";

}  // namespace

class ContentToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init() { watchers = new QObject; }
  void cleanup() { delete watchers; }
  void quantitiesScaledRestoredAndUndone();
  void aggregateSwappedInEveryUnitAndUndone();
  void mainMaterialSplitIntoRows();
  void cleanupTestCase();

 private:
  sheet::EstimateSheetView* sheetView() const { return main->gcform(slot)->mstj(1); }
  void click(qint64 id);
  QVariant field(qint64 id, const char* column) const {
    return state().slot(slot).gcdb.scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id});
  }
  int count(const QString& sql) const { return state().slot(slot).gcdb.scalar(sql).toInt(); }
  QString gridText(qint64 id, int col) const {
    const sheet::SheetGrid& s = sheetView()->sheet();
    return s.grid().text(s.findRow(id), col);
  }

  QObject* watchers = nullptr;
  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  int slot = 0;
};

void ContentToolsTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  const QString path = test::makeProject(home->file(QStringLiteral("我的工程文件/甲工程.qzgl")), QString::fromUtf8(kRows));
  main = std::make_unique<MDIForm1>(loadBranding());
  main->show();
  main->openProjectFile(path);
  slot = *state().dqgc;
  main->gcform(slot)->closeQuery = [] { return true; };
  main->dispatch(QStringLiteral("miEzjs"));
}

void ContentToolsTest::cleanupTestCase() {
  if (Fortb* w = main->gcform(slot)) w->unload();
  QTRY_VERIFY(!SlotTable(state()).anyOpen());
  main.reset();
}

void ContentToolsTest::click(qint64 id) { test::clickSheetRow(sheetView(), id); }

void ContentToolsTest::quantitiesScaledRestoredAndUndone() {
  QVERIFY(main->tool(QStringLiteral("miEtzgcl"))->isEnabled());
  click(3);
  const double total = field(1, "hj").toDouble();
  QVERIFY(total > 0);

  // An empty factor is refused and the dialog stays; 1.05 over the whole sheet.
  QString refusal;
  whenModal<content::Frmtzgcl>(watchers, [this, &refusal](content::Frmtzgcl* d) {
    answerMessage(watchers, QMessageBox::Ok, &refusal, d);
    QTest::mouseClick(d->okButton, Qt::LeftButton);
    QVERIFY(d->isVisible());
    d->Text1->setFocus();
    test::typeText(d->Text1, QStringLiteral("1.05"));
    QTest::mouseClick(d->okButton, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miEtzgcl"));
  QCOMPARE(refusal, QStringLiteral("调整系数不能为空!"));
  QCOMPARE(field(5, "jsgs").toString(), QStringLiteral("(150*1.05)/10"));
  QCOMPARE(field(5, "gcl").toDouble(), 15.75);
  QCOMPARE(field(6, "jsgs").toString(), QStringLiteral("(500*1.05)/1000"));
  QCOMPARE(gridText(5, sheet::kFormulaCol), QStringLiteral("(150*1.05)/10"));
  QCOMPARE(field(3, "jsgs").toString(), QString());  // the chapter keeps its quantity
  QCOMPARE(field(7, "gcl").toDouble(), 10.0);  // another unit is not touched
  const double scaled = field(1, "hj").toDouble();
  QVERIFY(scaled > total);

  // The dialog offers the factor again; restoring gives the quantities back.
  whenModal<content::Frmtzgcl>(watchers, [](content::Frmtzgcl* d) {
    QCOMPARE(d->Text1->text(), QStringLiteral("1.05"));
    d->Check2->setChecked(true);
    QTest::mouseClick(d->okButton, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miEtzgcl"));
  QCOMPARE(field(5, "jsgs").toString(), QStringLiteral("(150)/10"));
  QCOMPARE(field(5, "gcl").toDouble(), 15.0);
  QCOMPARE(field(6, "gcl").toDouble(), 0.5);
  QVERIFY(qAbs(field(1, "hj").toDouble() - total) < 0.005);

  // After a restoration the dialog starts afresh; the selected rows only, undone in one step.
  click(5);
  whenModal<content::Frmtzgcl>(watchers, [](content::Frmtzgcl* d) {
    QCOMPARE(d->Text1->text(), QString());
    QVERIFY(!d->Check2->isChecked());
    d->Text1->setText(QStringLiteral("1.2"));
    d->Check1->setChecked(true);
    QTest::mouseClick(d->okButton, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miEtzgcl"));
  QCOMPARE(field(5, "gcl").toDouble(), 18.0);
  QCOMPARE(field(6, "gcl").toDouble(), 0.5);  // not selected
  QVERIFY(field(1, "hj").toDouble() > total);
  QString asked;
  answerMessage(watchers, QMessageBox::Yes, &asked);
  main->dispatch(QStringLiteral("miEundo"));
  QCOMPARE(asked, QStringLiteral("是否撤消工程量调整?"));
  QCOMPARE(field(5, "jsgs").toString(), QStringLiteral("(150)/10"));
  QCOMPARE(field(5, "gcl").toDouble(), 15.0);
  QVERIFY(qAbs(field(1, "hj").toDouble() - total) < 0.005);
}

void ContentToolsTest::aggregateSwappedInEveryUnitAndUndone() {
  click(5);
  const double footing = field(5, "hj").toDouble();
  const double materials = field(5, "scclf").toDouble();
  whenModal<content::Frmjl>(watchers, [this](content::Frmjl* d) {
    QCOMPARE(d->windowTitle(), QStringLiteral("统一配合比换算"));
    d->combo(0)->setCurrentText(QStringLiteral("碎石"));
    d->combo(1)->setCurrentText(QStringLiteral("卵石"));
    QCOMPARE(d->families()->rowCount(), 1);
    QCOMPARE(d->families()->item(0, 0)->text(), QStringLiteral("1812"));
    QCOMPARE(d->families()->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(d->families()->item(0, 3)->text(), QStringLiteral("1822"));
    answerMessage(watchers, QMessageBox::Yes, nullptr, d);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miEjl"));
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid = '1812'")), 0);
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid = '1822'")), 2);
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid = '942' AND lb = 3")), 1);  // the pebbles of the second unit
  QVERIFY(field(5, "hj").toDouble() < footing);
  QVERIFY(field(5, "scclf").toDouble() < materials);  // pebble concrete is cheaper
  // The second unit, not in use, is repriced too: the same content, the same material price.
  QCOMPARE(field(7, "scclf").toDouble(), field(5, "scclf").toDouble());

  // The swap is undone in one step.
  QString asked;
  answerMessage(watchers, QMessageBox::Yes, &asked);
  main->dispatch(QStringLiteral("miEundo"));
  QCOMPARE(asked, QStringLiteral("是否撤消统一更换集料?"));
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid = '1812'")), 2);
  QVERIFY(qAbs(field(5, "hj").toDouble() - footing) < 0.005);
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid = '942'")), 0);
  QCOMPARE(field(7, "scclf").toDouble(), 745.01);  // the second unit recalculated with its crushed stone: 8.466 × 88
}

void ContentToolsTest::mainMaterialSplitIntoRows() {
  click(6);
  const int before = count(QStringLiteral("SELECT count(*) FROM tjb"));
  main->dispatch(QStringLiteral("miEzcdl"));
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tjb")), before + 1);
  const qint64 made = count(QStringLiteral("SELECT max(id) FROM tjb"));
  QCOMPARE(field(made, "lb").toString(), QStringLiteral("主材"));
  QCOMPARE(field(made, "deh").toString(), QStringLiteral("ZC01"));
  // Unit 1000m3: the formula of one unit of the sub-item, the consumption per 1 m3.
  QCOMPARE(field(made, "jsgs").toString(), QStringLiteral("1*1"));
  QCOMPARE(field(made, "gcl").toDouble(), 1.0);
  QCOMPARE(state().slot(slot).gcdb.scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = ?"), {made}).toDouble(), 2.5);
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 6 AND cjlb = 5")), 0);
  QCOMPARE(sheetView()->sheet().rowId(sheetView()->sheet().grid().row()), qint64(6));
  QVERIFY(sheetView()->sheet().findRow(made) > 0);

  QString asked;
  answerMessage(watchers, QMessageBox::Yes, &asked);
  main->dispatch(QStringLiteral("miEundo"));
  QCOMPARE(asked, QStringLiteral("是否撤消主材设备分离?"));
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tjb")), before);
  QCOMPARE(sheetView()->sheet().findRow(made), -1);
  QCOMPARE(count(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 6 AND cjid = 'ZC01'")), 1);
}

QTEST_MAIN(ContentToolsTest)
#include "contenttools_test.moc"
