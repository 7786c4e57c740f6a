// The progress window as a project manager uses it: from the main window's 工程进度管理 command, a
// new progress file for a two-unit project divided into three months, actual quantities typed for
// March, that month's cost computed, the cumulative chart read and exported, and the project file
// left untouched; an existing progress file is not replaced and a hostile coefficient is refused.

#include "progress/ui/progresswindow.h"

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "progress/periodquantities.h"
#include "progress/progressfixture.h"
#include "progress/ui/periodadjustdialog.h"
#include "progress/ui/perioddivisiondialog.h"
#include "progress/ui/progresschart.h"
#include "shell/branding.h"
#include "shell/ui/mainwindow.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/testhome.h"

#include <QAction>
#include <QBarSeries>
#include <QChart>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace ostrel;
using namespace ostrel::progress;

class FrmjdglTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void managerFollowsMarch();
  void existingProgressFileIsKept();
  void hostileCoefficientIsRefused();
  void rowsHangByTheirDepth();

 private:
  QString text(int field) const { return static_cast<QLineEdit*>(w->Text1[size_t(field)])->text(); }
  // Types into a period cell of the quantity grid as a user does: the cell made current, then keys.
  void typeQuantity(qint64 rowId, int col, const QString& value) {
    const int row = w->vs1->findRowData(rowId);
    QVERIFY(row > 0);
    w->vs1->setCurrent(row, col);
    w->VS1->setFocus();
    // The first key opens the cell's editor, which takes the rest.
    test::typeText(w->VS1, value.left(1));
    QWidget* editor = w->VS1->editor();
    QVERIFY(editor);
    test::typeText(editor, value.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
  }
  void createProgressFile() {
    test::whenModal<Frmnewjd>(this, [](Frmnewjd* d) {
      test::typeText(d->Text1_0, QStringLiteral("3"));
      d->Combo1->setCurrentText(QStringLiteral("月"));
      QCOMPARE(d->Text1_1->text(), QDate::currentDate().toString(QStringLiteral("yyyy年M月d日")));
      d->Text1_1->clear();
      test::typeText(d->Text1_1, QStringLiteral("2016年3月1日"));
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdex_1")), Qt::LeftButton);
    });
    QTest::mouseClick(w->Command1[4], Qt::LeftButton);
  }

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  std::unique_ptr<test::TwoUnitProject> project;
  Frmjdgl* w = nullptr;
  QString exported;
};

void FrmjdglTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  project = std::make_unique<test::TwoUnitProject>();
  main = std::make_unique<MDIForm1>(loadBranding());
  main->resize(1200, 800);
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  main->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(main.get()));
  QAction* command = nullptr;
  for (QAction* a : main->findChildren<QAction*>())
    if (a->objectName() == QLatin1String("miFjdgl")) command = a;
  QVERIFY(command && command->isEnabled());
  command->trigger();
  w = main->findChild<Frmjdgl*>();
  QVERIFY(w);
  QTRY_VERIFY(w->isVisible());
  QCOMPARE(main->mdiArea->activeSubWindow()->widget(), w);
  exported = home->file(QStringLiteral("图表/进度.png"));
  QDir().mkpath(QFileInfo(exported).path());
  w->chooseFile = [this](bool open, const QString&, const QString&, const QString&, const QString& ext1, const QString&) {
    if (open && ext1 == QLatin1String("qzgl")) return project->projectPath;
    if (!open && ext1 == QLatin1String("png")) return exported;
    return QString();
  };
  // Before a file: only the new, open and "..." buttons act.
  for (int i : {0, 1, 2, 6, 7}) QVERIFY(!w->Command1[size_t(i)]->isEnabled());
}

void FrmjdglTest::cleanupTestCase() {
  main.reset();
  project.reset();
  home.reset();
}

void FrmjdglTest::managerFollowsMarch() {
  const QByteArray before = project->projectHash();
  createProgressFile();
  QTRY_COMPARE(w->Tree1->topLevelItemCount(), 1);
  QCOMPARE(w->file().path(), home->file(QStringLiteral("我的工程文件/fixture.qzjd")));
  QTreeWidgetItem* root = w->Tree1->topLevelItem(0);
  QCOMPARE(root->text(0), QStringLiteral("fixture"));
  QCOMPARE(root->childCount(), 3);
  QCOMPARE(root->child(0)->text(0), QStringLiteral("16年3月"));
  QVERIFY(!w->Command1[1]->isEnabled());  // divided once

  // March, every row listed.
  w->Tree1->setCurrentItem(root->child(0));
  QCOMPARE(text(0), QStringLiteral("16年3月"));
  QCOMPARE(text(1), QStringLiteral("4950.00"));
  QCOMPARE(text(2), QStringLiteral("1650.00"));
  w->SSTab1->setCurrentIndex(1);
  QTest::mouseClick(w->Option2[1], Qt::LeftButton);
  QVERIFY(w->Option2[1]->isChecked());
  const int march = 6;
  QVERIFY(!w->vs1->isColHidden(march));
  QVERIFY(w->vs1->isColHidden(march + 1));
  QCOMPARE(w->vs1->text(0, march), QStringLiteral("16年3月"));
  typeQuantity(3, march, QStringLiteral("30"));
  typeQuantity(7, march, QStringLiteral("2"));
  QCOMPARE(quantity(w->file(), 1, 3), std::optional<double>(30));
  QCOMPARE(quantity(w->file(), 1, 7), std::optional<double>(2));

  // 工期计算: 30 × 12.5 + 2 × 250.
  QTest::mouseClick(w->Command1[0], Qt::LeftButton);
  QCOMPARE(text(3), QStringLiteral("875.00"));
  QCOMPARE(text(4), QStringLiteral("53.03"));  // 875 × 100 / 1650
  QCOMPARE(text(6), QStringLiteral("875.00"));
  // 已收款 typed, saved when the field loses the focus.
  w->SSTab1->setCurrentIndex(0);
  auto* received = static_cast<QLineEdit*>(w->Text1[5]);
  main->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(main.get()));
  QTest::mouseClick(received, Qt::LeftButton);
  QTRY_VERIFY(received->hasFocus());
  received->selectAll();
  test::typeText(received, QStringLiteral("500"));
  QTest::mouseClick(w->Text1[7], Qt::LeftButton);
  QTRY_COMPARE(text(6), QStringLiteral("375.00"));

  // The cumulative chart by progress.
  w->SSTab1->setCurrentIndex(2);
  const ChartData& d = w->MSChart1->data();
  QCOMPARE(d.labels, (QStringList{"16年3月", "4月", "5月"}));
  QCOMPARE(d.series[0].points, (std::vector<std::optional<double>>{1650.0, 3300.0, 4950.0}));
  QCOMPARE(d.series[1].points[0], std::optional<double>(875));
  QCOMPARE(d.series[1].points[1], std::optional<double>());
  QCOMPARE(d.series[2].points[0], std::optional<double>(500));
  QVERIFY(d.axisMax >= 4950);
  QTest::mouseClick(w->Option1[1], Qt::LeftButton);
  QCOMPARE(w->MSChart1->data().series.size(), size_t(5));
  w->Combo1->setCurrentText(QStringLiteral("14-2D饼形图"));
  QCOMPARE(w->MSChart1->kindCode(), 14);
  // A 3D kind is drawn as its 2D counterpart, with the chart's title, legend and axis titles.
  w->Combo1->setCurrentText(QStringLiteral("0-3D柱形图"));
  QCOMPARE(w->MSChart1->kindCode(), 0);
  QChart* chart = w->MSChart1->chart();
  QVERIFY(!chart->series().isEmpty() && qobject_cast<QBarSeries*>(chart->series().first()));
  QCOMPARE(chart->title(), QStringLiteral("累计成本分析"));
  QVERIFY(chart->legend()->isVisible());
  QCOMPARE(chart->axes(Qt::Vertical).first()->titleText(), QStringLiteral("金额(元)"));
  QCOMPARE(chart->axes(Qt::Horizontal).first()->titleText(), QStringLiteral("工期"));
  w->Combo1->setCurrentText(QStringLiteral("3-2D线形图"));

  QTest::mouseClick(w->Command1[7], Qt::LeftButton);
  QVERIFY(QFileInfo(exported).size() > 0);
  QCOMPARE(project->projectHash(), before);
  QVERIFY(!QFile::exists(home->file(QStringLiteral("我的工程文件/16年3月.qzgl"))));
}

void FrmjdglTest::existingProgressFileIsKept() {
  // A second 新建 for the same project: the program says the file exists; declining keeps it as it is.
  QString message;
  test::answerMessage(this, QMessageBox::No, &message);
  QTest::mouseClick(w->Command1[4], Qt::LeftButton);
  QVERIFY(message.contains(QStringLiteral("已存在")));
  w->openFile(home->file(QStringLiteral("我的工程文件/fixture.qzjd")));
  QCOMPARE(quantity(w->file(), 1, 3), std::optional<double>(30));
  QCOMPARE(w->file().period(1)->gq, 875.0);
}

void FrmjdglTest::hostileCoefficientIsRefused() {
  w->selectPeriod(2);
  QCOMPARE(w->currentPeriod(), 2);
  QString message;
  test::whenModal<Frmjdtz>(this, [this, &message](Frmjdtz* d) {
    test::typeText(d->Text1, QStringLiteral("0.3 where 1=1"));
    test::answerMessage(this, QMessageBox::Ok, &message, d);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdqd_0")), Qt::LeftButton);
    QTRY_VERIFY(!message.isEmpty());
    d->Text1->clear();
    test::typeText(d->Text1, QStringLiteral("0.3"));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdqd_0")), Qt::LeftButton);
  });
  QTest::mouseClick(w->Command1[6], Qt::LeftButton);
  QCOMPARE(message, QStringLiteral("调整系数只能输入不小于0的数字！"));
  // 0.3 applied by row over every listed row: 100 m3 with 30 in March gets 30 in April.
  QCOMPARE(quantity(w->file(), 2, 3), std::optional<double>(30));
  QCOMPARE(quantity(w->file(), 2, 4), std::optional<double>(12));
  QCOMPARE(w->file().db().scalar(QStringLiteral("select count(*) from tjb")).toInt(), 7);
}

void FrmjdglTest::rowsHangByTheirDepth() {
  // Two 分项 of the 路基 chapter with a 子目 each, and a row of the self-procured material sheet.
  w->file().db().execute(QStringLiteral(
      "insert into tjb (id, sy, bg, syid, zj, lbid, lb, mc) values "
      "(21, 2, 1, 21, '100', 3, '分项', '路基填方'), (22, 2, 1, 22, '100', 4, '子目', '填土'), "
      "(23, 2, 1, 23, '100', 3, '分项', '路基挖方'), (24, 2, 1, 24, '100', 4, '子目', '挖土'), "
      "(25, 2, 10, 1, '', 1, '材料', '碎石')"));
  QTest::mouseClick(w->Option2[0], Qt::LeftButton);
  QTest::mouseClick(w->Option2[1], Qt::LeftButton);
  const auto parentName = [this](qint64 id) {
    const int row = w->vs1->findRowData(id);
    return row > 0 ? w->vs1->text(w->vs1->parentRow(row), 3) : QString();
  };
  QCOMPARE(parentName(23), QStringLiteral("土方"));
  QCOMPARE(parentName(24), QStringLiteral("路基挖方"));
  QCOMPARE(parentName(25), QStringLiteral("自采材料"));
  QCOMPARE(w->vs1->text(w->vs1->parentRow(w->vs1->findRowData(25) - 1), 3), QStringLiteral("路基"));
  w->file().db().execute(QStringLiteral("delete from tjb where id > 20"));
}

QTEST_MAIN(FrmjdglTest)
#include "progresswindow_test.moc"
