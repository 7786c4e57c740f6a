// The report tab in the document window: a project opened into a document window lists its
// reports; a click shows a report paged, with the header and footer of the project's settings.

#include "report/ui/reporttab.h"
#include "report/ui/reportviewer.h"
#include "shell/appstate.h"
#include "shell/ui/documentwindow/documentwindow.h"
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

QTEST_MAIN(DocumentReportsTest)
#include "documentreports_test.moc"
