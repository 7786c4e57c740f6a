// The import dialog driven by mouse: the drop-down list of a mapping cell opens from its arrow,
// stays open and takes the choice the pointer is on; a source with cells that cannot be read names them before its table is shown.

#include "exchange/importsources.h"
#include "exchange/ui/tableimportdialog.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "support/droplist.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

using namespace ostrel;
using test::shownList;

class ImportDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void aRoleListOpensFromItsArrowAndTakesAChoice() {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("清单.csv"));
    test::writeFile(csv, QStringLiteral("甲,乙,丙\r\n101,挖土方,m3\r\n").toUtf8());
    exchange::Frmex dialog;
    QVERIFY(dialog.openSource(csv));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    GridModel& grid = dialog.grid();
    QCOMPARE(grid.text(1, 2), QString());
    QWidget* cells = dialog.msex->viewport();
    const QPoint cell = dialog.msex->cellRect(1, 2).center();
    QTest::mouseClick(cells, Qt::LeftButton, {}, cell);
    QCOMPARE(grid.row(), 1);
    QCOMPARE(grid.col(), 2);
    QTest::mouseDClick(cells, Qt::LeftButton, {}, cell);
    QPointer<QComboBox> list = shownList(cells);
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 4, list->height() / 2));
    QTRY_VERIFY(!list || list->view()->isVisible());
    QVERIFY2(list, "the list closed when its arrow was clicked");
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QVERIFY2(list && list->view()->isVisible(), "the open list closed by itself");
    const int index = list->findText(QStringLiteral("名称"));
    QVERIFY(index > 0);
    const QRect item = list->view()->visualRect(list->model()->index(index, 0));
    // The pointer goes down the open list onto the item, which Enter takes (sent to the list's
    // viewport: the offscreen platform routes no pointer moves or clicks into a popup).
    QWidget* items = list->view()->viewport();
    const auto move = [items](QPoint at) {
      QMouseEvent event(QEvent::MouseMove, at, items->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(items, &event);
    };
    move(list->view()->visualRect(list->model()->index(list->count() - 1, 0)).center());
    move(item.center());
    QCOMPARE(list->view()->currentIndex().row(), index);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_COMPARE(grid.text(1, 2), QStringLiteral("名称"));
    QCOMPARE(dialog.data().roles.value(1), exchange::Role::Name);
  }

  // As a user maps a column: a click on the mapping cell shows its list with the arrow, a click on
  // the arrow opens it, a click on an entry takes it; the list stays open between the clicks.
  void aRoleIsChosenWithClicksOnly() {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("清单.csv"));
    test::writeFile(csv, QStringLiteral("甲,乙,丙\r\n101,挖土方,m3\r\n").toUtf8());
    exchange::Frmex dialog;
    QVERIFY(dialog.openSource(csv));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    GridModel& grid = dialog.grid();
    for (const auto& [col, choice, role] : {std::tuple{3, "单位", exchange::Role::Unit}, std::tuple{2, "名称", exchange::Role::Name}}) {
      QWidget* cells = dialog.msex->viewport();
      QTest::mouseClick(cells, Qt::LeftButton, {}, dialog.msex->cellRect(1, col).center());
      QPointer<QComboBox> list = shownList(cells);
      QVERIFY2(list, "a click on a mapping cell shows its list");
      QCOMPARE(list->geometry().center().x(), dialog.msex->cellRect(1, col).center().x());
      QVERIFY2(test::openByArrow(list), "the list closed when its arrow was clicked, or by itself");
      const int index = list->findText(QString::fromUtf8(choice));
      QVERIFY(index > 0);
      test::clickEntry(list, index);
      QTRY_COMPARE(grid.text(1, col), QString::fromUtf8(choice));
      QCOMPARE(dialog.data().roles.value(col - 1), role);
      QTRY_VERIFY(!list);
    }
    QCOMPARE(grid.text(1, 1), QString());
  }

  // Enter in the data-source list shows the table as it reads: no roles guessed, no rows classified.
  void enterInTheSourceListShowsTheTableUnguessed() {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("清单.csv"));
    test::writeFile(csv, QStringLiteral("编码,名称,单位\r\n100,总则,\r\n101-1,保险费,总额\r\n").toUtf8());
    exchange::Frmex dialog;
    QVERIFY(dialog.openSource(csv));
    QCOMPARE(dialog.data().roles.value(0), exchange::Role::Code);
    QCOMPARE(dialog.data().rows.front().kind, QStringLiteral("分部"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(dialog.Combo1->lineEdit(), Qt::Key_Return);
    for (const exchange::Role role : dialog.data().roles) QCOMPARE(role, exchange::Role::None);
    QCOMPARE(dialog.data().rows.size(), size_t(2));
    QCOMPARE(dialog.data().rows.front().kind, QString());
    QCOMPARE(dialog.Combo1->count(), 1);
  }

  void unreadableCellsAreNamedBeforeTheTableIsShown() {
    // fixtures/sheets.py: xlwt keeps no results of its formulas.
    const QString book = QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/公式-xlwt.xls");
    exchange::Frmex dialog;
    QStringList named;
    dialog.confirmUnreadable = [&named](const QStringList& cells) {
      named = cells;
      return false;
    };
    QVERIFY(!dialog.openSource(book));
    QCOMPARE(named, (QStringList{QStringLiteral("D3"), QStringLiteral("D4")}));
    QVERIFY(dialog.data().rows.empty());
    QVERIFY(exchange::unreadableQuestion(named).contains(QStringLiteral("D3、D4")));
    dialog.confirmUnreadable = [](const QStringList&) { return true; };
    QVERIFY(dialog.openSource(book));
    bool shown = false;
    for (const exchange::ImportRow& row : dialog.data().rows) {
      if (row.cells.value(1) != QStringLiteral("挖石方")) continue;
      shown = true;
      QCOMPARE(row.cells.value(3), QString());
    }
    QVERIFY(shown);
  }
};

QTEST_MAIN(ImportDialogTest)
#include "importdialog_test.moc"
