// The report tab in the document window: a project opened into a document window lists its
// reports; a click shows a report paged, with the header and footer of the project's settings; a
// command that changes figures while a report shows (撤消, 造价计算) shows it again from them.

#include "report/ui/reporttab.h"
#include "calc/staleness.h"
#include "report/ui/reportviewer.h"
#include "shell/appstate.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "shell/branding.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QAction>
#include <QFile>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;

class DocumentReportsTest : public QObject {
  Q_OBJECT

 private slots:
  void theOpenedProjectShowsItsReports();
  void aReportOnShowFollowsACommandThatChangesFigures();
};

void DocumentReportsTest::theOpenedProjectShowsItsReports() {
  test::TestHome home;
  const QString work = home.file(QStringLiteral("~$报表工程.qzgl"));
  QVERIFY(QFile::copy(home.file(QStringLiteral("模板文件/公路工程概预算2016营改增.qzgl")), work));
  QFile::setPermissions(work, QFile::permissions(work) | QFile::WriteOwner);

  AppState& app = AppState::instance();
  app.slot(0).ckslot = QStringLiteral("0");
  app.dqgc = 0;
  {
    Fortb window(nullptr);
    window.Tag = QStringLiteral("0");
    window.resize(1200, 800);
    QCOMPARE(window.openfile(work), 1);
    window.showReports(true);
    report::ReportTab* tab = window.reportTab();
    QVERIFY(tab);
    QCOMPARE(tab->session().doc().ymset[3], QStringLiteral("编制：[#bjy#]"));
    QVERIFY(!tab->tool(QStringLiteral("butline"))->isChecked());

    QTreeWidget* tree = tab->tree();
    const auto found = tree->findItems(QStringLiteral("总预算书"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());

    QVERIFY(tab->viewer()->pageCount() >= 1);
    const report::Template& shown = tab->session().report().tmpl();
    QCOMPARE(shown.title, QStringLiteral("总预算书"));
    QVERIFY(shown.pageFooter.box(QStringLiteral("bh1")));
    QCOMPARE(shown.pageFooter.box(QStringLiteral("bh1"))->text, QStringLiteral("编制：[#bjy#]"));
    QVERIFY(shown.pageFooter.box(QStringLiteral("line2")));
    QCOMPARE(tab->session().report().parameter(QStringLiteral("编制依据"))->asText().left(4), QStringLiteral("《公路工"));
  }
  app.slot(0) = DocSlot();
  app.slot(0).program = &app;
  app.dqgc.reset();
}

// The amount a shown report prints on its first row (the unit's total row of 总预算书).
static double shownTotal(report::ReportTab* tab) {
  const report::Recordset& records = tab->session().report().records();
  const int amount = records.fieldIndex(QStringLiteral("合价"));
  return amount >= 0 && records.count() > 0 ? records.value(0, amount).toDouble() : -1;
}

void DocumentReportsTest::aReportOnShowFollowsACommandThatChangesFigures() {
  test::TestHome home;
  QString work;
  {
    store::Database db = test::makeSampleProject(home);
    test::makeCementSubItem(db);
    work = db.path();
  }
  MDIForm1 main(loadBranding());
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  AppState& app = AppState::instance();
  app.workcopies.add(work);
  QCOMPARE(main.xjck(work), std::optional<int>(1));
  const int slot = *app.dqgc;
  Fortb* window = main.gcform(slot);
  DocSlot& doc = app.slot(slot);
  const auto unitTotal = [&doc] { return doc.gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE id=1")).toDouble(); };
  main.dispatch(QStringLiteral("miEzjs"));

  window->showReports(true);
  report::ReportTab* tab = window->reportTab();
  QTreeWidget* tree = tab->tree();
  const auto found = tree->findItems(QStringLiteral("总预算书"), Qt::MatchExactly | Qt::MatchRecursive);
  QCOMPARE(found.size(), 1);
  tree->scrollToItem(found.first());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
  const double before = shownTotal(tab);
  QVERIFY2(before > 0, qPrintable(QString::number(before) + QStringLiteral(" / ") + QString::number(unitTotal())));
  QCOMPARE(before, unitTotal());

  // A command of the report page: the sub-item's quantity doubled, as an undone edit would give.
  QVERIFY(window->runCommand([](DocSlot& d) {
    d.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = 200 WHERE id = 4"));
    calc::markRowStale(d, d.dqsy, 1, 4);
  }));
  QTRY_COMPARE(shownTotal(tab), unitTotal());
  QVERIFY(unitTotal() > before);
  QCOMPARE(tab->session().report().tmpl().title, QStringLiteral("总预算书"));

  // Shown again by going to the page: the same figures.
  const double after = shownTotal(tab);
  window->showReports(false);
  window->showReports(true);
  QCOMPARE(shownTotal(tab), after);
  QVERIFY(main.gcform(slot)->unload());
}

QTEST_MAIN(DocumentReportsTest)
#include "documentreports_test.moc"
