// The main window's row commands on open documents as a cost engineer uses them: a chapter copied
// from one project and pasted into another, undone, a cut whose project closed before the paste,
// sub-items converted to single units, a provisional sub-item, bookmarks set and jumped between;
// a paste of many rows and a recalculation cancelled in their progress dialogs.

#include "base/ui/workprogress.h"
#include "calc/uptodate.h"
#include "grid/ui/gridview.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/editing/bookmarks.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/documentfixture.h"
#include "shell/slottable.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "support/modal.h"
#include "shell/ui/sheetrowclick.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTabWidget>
#include <QThread>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace ostrel;
using test::answerMessage;

namespace {

AppState& state() { return AppState::instance(); }

// Sub-items with their resource lines under chapter 3 (路基工程) of the first unit.
const char* const kSubItems =
    "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, jsgs, gcl) VALUES "
    "(5, 2, 1, 3, 4, 3, '子目', '1-1-1', '挖土方', '100m3', '(1200+300)/100', 15), "
    "(6, 2, 1, 3, 5, 3, '子目', '1-1-2', '填土方', '1000m3', '(500)/1000', 0.5);"
    "INSERT INTO hlb (id, lb, cjid, mc, cjlb, dedj, scdj, shl, xs) VALUES "
    "(5, 2, 'T1', '人工', 1, 50, 50, 10, 1), (5, 2, 'T2', '机械', 3, 300, 300, 2, 1), "
    "(6, 2, 'T1', '人工', 1, 50, 50, 4, 1);";

// Many sub-items with a resource line each under chapter 3 of the first unit.
QString manySubItems(int count) {
  QString sql;
  for (int i = 0; i < count; ++i) {
    const int id = 100 + i;
    sql += QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl) VALUES "
                          "(%1, 2, 1, 3, %1, 3, '子目', '1-1-1', '挖土方%1', '100m3', %2);"
                          "INSERT INTO hlb (id, lb, cjid, mc, cjlb, dedj, scdj, shl, xs) VALUES (%1, 2, 'T1', '人工', 1, 50, 50, 10, 1);")
               .arg(id)
               .arg(1 + i % 7);
  }
  return sql;
}

}  // namespace

class DocumentCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init() { watchers = new QObject; }
  void cleanup() { delete watchers; }
  void chapterCopiedIntoAnotherProjectAndUndone();
  void cutFromAProjectClosedBeforeThePaste();
  void aPasteCancelledInItsProgressLeavesTheSheetAsItWas();
  void aRecalculationCancelledInItsProgressKeepsTheFigures();
  void aRowFirstReadDuringACancelledRecalculationShowsTheKeptFigures();
  void aRecalculationThatFailsShowsTheKeptFigures();
  void aRowShownBeforeARecalculationShowsItsNewFiguresScrolledBackTo();
  void subItemsToSingleUnitsAndProvisional();
  void bookmarksSetAndJumped();
  void theToolsFollowTheCurrentDocumentAfterArranging();
  void cleanupTestCase();

 private:
  int open(const QString& path);
  void activate(int slot);
  void click(int slot, qint64 id);
  QVariant field(int slot, qint64 id, const char* column) const {
    return state().slot(slot).gcdb.scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id});
  }
  int rows(int slot) const { return state().slot(slot).gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(); }
  // 丁工程 opened and computed, then the quantities of its rows from id 100 on doubled in the file
  // alone, for a 造价计算 to write.
  int openWithQuantitiesDoubled();
  // The total cell of the sheet's first row.
  QString shownTotal(int slot) const;

  QObject* watchers = nullptr;
  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  QString a, b, c, d, e;
};

void DocumentCommandsTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  a = test::makeProject(home->file(QStringLiteral("我的工程文件/甲工程.qzgl")), QString::fromUtf8(kSubItems));
  b = test::makeProject(home->file(QStringLiteral("我的工程文件/乙工程.qzgl")));
  c = test::makeProject(home->file(QStringLiteral("我的工程文件/丙工程.qzgl")), QString::fromUtf8(kSubItems));
  d = test::makeProject(home->file(QStringLiteral("我的工程文件/丁工程.qzgl")), manySubItems(300));
  e = test::makeProject(home->file(QStringLiteral("我的工程文件/戊工程.qzgl")), manySubItems(1000));
  main = std::make_unique<MDIForm1>(loadBranding());
  main->show();
}

void DocumentCommandsTest::cleanupTestCase() {
  for (int s = kSlotCount - 1; s >= 0; --s) {
    if (Fortb* w = main->gcform(s)) {
      w->closeQuery = [] { return true; };
      w->unload();
    }
  }
  QTRY_VERIFY(!SlotTable(state()).anyOpen());
  main.reset();
}

int DocumentCommandsTest::open(const QString& path) {
  main->openProjectFile(path);
  const int slot = *state().dqgc;
  main->gcform(slot)->closeQuery = [] { return true; };
  return slot;
}

void DocumentCommandsTest::activate(int slot) {
  main->mdiArea->setActiveSubWindow(main->gcform(slot)->frame());
  QTRY_COMPARE(state().dqgc, std::optional<int>(slot));
}

int DocumentCommandsTest::openWithQuantitiesDoubled() {
  const int sd = open(d);
  activate(sd);
  main->dispatch(QStringLiteral("miEzjs"));
  state().slot(sd).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 2 WHERE id >= 100"));
  return sd;
}

QString DocumentCommandsTest::shownTotal(int slot) const {
  const sheet::SheetGrid& sheet = main->gcform(slot)->mstj(1)->sheet();
  return sheet.grid().text(sheet.findRow(1), sheet::kTotalCol);
}

// A click on the name cell of a row of the estimate sheet (its chapter opened first).
void DocumentCommandsTest::click(int slot, qint64 id) {
  test::clickSheetRow(main->gcform(slot)->mstj(1), id);
  QCOMPARE(state().dqgrid, 1);
}

void DocumentCommandsTest::chapterCopiedIntoAnotherProjectAndUndone() {
  const int sa = open(a);
  const int sb = open(b);
  QVERIFY(sa != sb);
  activate(sa);
  main->dispatch(QStringLiteral("miEzjs"));
  const double chapterTotal = field(sa, 3, "hj").toDouble();
  QVERIFY(chapterTotal > 0);
  QVERIFY(!main->tool(QStringLiteral("miEPaste"))->isEnabled());
  click(sa, 3);
  main->dispatch(QStringLiteral("miECopy"));
  QVERIFY(main->tool(QStringLiteral("miEPaste"))->isEnabled());

  activate(sb);
  const int before = rows(sb);
  const double totalBefore = field(sb, 1, "hj").toDouble();
  click(sb, 3);
  main->dispatch(QStringLiteral("miEPaste"));
  QCOMPARE(rows(sb), before + 3);
  QVERIFY(!main->tool(QStringLiteral("miEPaste"))->isEnabled());
  const store::Database& db = state().slot(sb).gcdb;
  const qint64 copy = db.scalar(QStringLiteral("SELECT max(id) FROM tjb WHERE lb = '分部'")).toLongLong();
  QCOMPARE(field(sb, copy, "mc").toString(), QStringLiteral("路基工程"));
  QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id IN (SELECT id FROM tjb WHERE sybh = ?)"), {copy}).toInt(), 3);
  QCOMPARE(field(sb, copy, "hj").toDouble(), chapterTotal);
  QCOMPARE(field(sb, 1, "hj").toDouble(), totalBefore + chapterTotal);
  sheet::EstimateSheetView* view = main->gcform(sb)->mstj(1);
  QVERIFY(view->sheet().findRow(copy) > 0);
  // Another row chosen: the rows can be pasted again there.
  click(sb, 2);
  QVERIFY(main->tool(QStringLiteral("miEPaste"))->isEnabled());

  // One undo step takes the whole paste back.
  QVERIFY(main->tool(QStringLiteral("miEundo"))->isEnabled());
  answerMessage(watchers, QMessageBox::Yes);
  main->dispatch(QStringLiteral("miEundo"));
  QCOMPARE(rows(sb), before);
  QCOMPARE(view->sheet().findRow(copy), -1);
  QCOMPARE(field(sb, 1, "hj").toDouble(), totalBefore);

  // A paste whose figures cannot be stored is no paste: the rows and the total are as they were.
  db.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_totals BEFORE UPDATE OF hj ON tjb BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  click(sb, 3);
  QString told;
  answerMessage(watchers, QMessageBox::Ok, &told);
  main->dispatch(QStringLiteral("miEPaste"));
  db.execute(QStringLiteral("DROP TRIGGER refuse_totals"));
  QVERIFY2(told.startsWith(QStringLiteral("粘贴失败")), qPrintable(told));
  QCOMPARE(rows(sb), before);
  QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '分部' AND id > ?"), {copy - 1}).toInt(), 0);
  QCOMPARE(field(sb, 1, "hj").toDouble(), totalBefore);
}

void DocumentCommandsTest::cutFromAProjectClosedBeforeThePaste() {
  const int sa = state().slot(0).gcfile == a ? 0 : 1;
  const int sb = 1 - sa;
  activate(sa);
  click(sa, 5);
  main->dispatch(QStringLiteral("miECut"));
  // The project closes and its slot takes another project with the same row ids.
  main->gcform(sa)->unload();
  QTRY_VERIFY(!state().slot(sa).isTaken());
  const int sc = open(c);
  QCOMPARE(sc, sa);

  activate(sb);
  const int before = rows(sb);
  click(sb, 3);
  QString told;
  answerMessage(watchers, QMessageBox::Ok, &told);
  main->dispatch(QStringLiteral("miEPaste"));
  QCOMPARE(rows(sb), before + 1);
  QCOMPARE(told, QStringLiteral("剪切行所在的工程已关闭，原行未删除。"));
  // The project now in the slot keeps its rows.
  QCOMPARE(field(sc, 5, "mc").toString(), QStringLiteral("挖土方"));
  QCOMPARE(rows(sc), 6);
}

// 取消 in the paste's progress dialog: no row, line or figure of the paste is kept, the grid shows
// the rows it showed and the user is told; the same rows then paste.
void DocumentCommandsTest::aPasteCancelledInItsProgressLeavesTheSheetAsItWas() {
  const int sd = open(d);
  activate(sd);
  main->dispatch(QStringLiteral("miEzjs"));
  click(sd, 3);
  main->dispatch(QStringLiteral("miECopy"));
  QVERIFY(main->tool(QStringLiteral("miEPaste"))->isEnabled());

  const int sb = state().slot(0).gcfile == b ? 0 : state().slot(1).gcfile == b ? 1 : 2;
  QCOMPARE(state().slot(sb).gcfile, b);
  activate(sb);
  const store::Database& db = state().slot(sb).gcdb;
  const auto count = [&db](const char* table) { return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(); };
  sheet::EstimateSheetView* view = main->gcform(sb)->mstj(1);
  const int rowsBefore = rows(sb), linesBefore = count("hlb"), resourcesBefore = count("cjb"), gridBefore = view->sheet().grid().rows();
  const double totalBefore = field(sb, 1, "hj").toDouble();
  const QString shownBefore = view->sheet().grid().text(view->sheet().findRow(1), sheet::kTotalCol);
  click(sb, 3);

  setWorkProgressDelay(0);
  test::cancelWorkProgress(watchers);
  QString told;
  answerMessage(watchers, QMessageBox::Ok, &told);
  main->dispatch(QStringLiteral("miEPaste"));
  setWorkProgressDelay(700);
  QCOMPARE(told, sheet::kPasteCancelled);
  QCOMPARE(rows(sb), rowsBefore);
  QCOMPARE(count("hlb"), linesBefore);
  QCOMPARE(count("cjb"), resourcesBefore);
  QCOMPARE(view->sheet().grid().rows(), gridBefore);
  QCOMPARE(field(sb, 1, "hj").toDouble(), totalBefore);
  QCOMPARE(view->sheet().grid().text(view->sheet().findRow(1), sheet::kTotalCol), shownBefore);
  QVERIFY(main->tool(QStringLiteral("miEPaste"))->isEnabled());

  // Not cancelled, the same rows paste: the chapter and its 300 sub-items.
  click(sb, 3);
  main->dispatch(QStringLiteral("miEPaste"));
  QCOMPARE(rows(sb), rowsBefore + 301);
  QVERIFY(field(sb, 1, "hj").toDouble() > totalBefore);
  main->gcform(sd)->unload();
  QTRY_VERIFY(!state().slot(sd).isTaken());
}

// 造价计算 of the unit in use cancelled in its progress dialog writes nothing: the rows, the sheet
// and the status bar keep their figures; computed again, the changed quantities count.
void DocumentCommandsTest::aRecalculationCancelledInItsProgressKeepsTheFigures() {
  const int sd = openWithQuantitiesDoubled();
  const store::Database& db = state().slot(sd).gcdb;
  const auto figures = [&db] {
    return db.scalar(QStringLiteral("SELECT group_concat(id || '=' || hj, ';') FROM (SELECT id, hj FROM tjb ORDER BY id)")).toString();
  };
  const auto shown = [this, sd] { return shownTotal(sd); };
  const QString figuresBefore = figures(), shownBefore = shown();
  const double totalBefore = field(sd, 1, "hj").toDouble();

  setWorkProgressDelay(0);
  test::cancelWorkProgress(watchers);
  QString told;
  answerMessage(watchers, QMessageBox::Ok, &told);
  main->dispatch(QStringLiteral("miEzjs"));
  setWorkProgressDelay(700);
  QCOMPARE(told, calc::kCalculationCancelled);
  QCOMPARE(figures(), figuresBefore);
  QCOMPARE(shown(), shownBefore);

  main->dispatch(QStringLiteral("miEzjs"));
  QVERIFY(field(sd, 1, "hj").toDouble() > totalBefore);
  QVERIFY(shown() != shownBefore);
  main->gcform(sd)->unload();
  QTRY_VERIFY(!state().slot(sd).isTaken());
}

// A row of the sheet not read before is first read (as a paint under the progress dialog reads it)
// after 造价计算 wrote its new figures and before it is cancelled: rolled back, the row shows the
// figures kept, not those it was first read with.
void DocumentCommandsTest::aRowFirstReadDuringACancelledRecalculationShowsTheKeptFigures() {
  const int sd = open(e);
  activate(sd);
  main->dispatch(QStringLiteral("miEzjs"));
  state().slot(sd).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 3 WHERE id >= 100"));
  constexpr qint64 kLast = 1099;  // the last sub-item, far below the rows shown
  const sheet::SheetGrid& sheet = main->gcform(sd)->mstj(1)->sheet();
  const int row = sheet.findRow(kLast);
  QVERIFY(row > 0);
  QVERIFY(!sheet.grid().isRowMade(row));
  const QVariant kept = field(sd, kLast, "hj");

  setWorkProgressDelay(0);
  QString readDuring;
  test::cancelWorkProgress(watchers, [&] {
    if (field(sd, kLast, "hj") == kept) {
      // Not written yet: the work looks at events again at its next ask.
      QThread::msleep(60);
      return false;
    }
    readDuring = sheet.grid().text(row, sheet::kTotalCol);
    return true;
  });
  QString told;
  answerMessage(watchers, QMessageBox::Ok, &told);
  main->dispatch(QStringLiteral("miEzjs"));
  setWorkProgressDelay(700);
  QCOMPARE(told, calc::kCalculationCancelled);
  QCOMPARE(field(sd, kLast, "hj"), kept);
  QVERIFY(!readDuring.isEmpty());
  QVERIFY(readDuring != sheet::gridText(kept));
  QCOMPARE(sheet.grid().text(row, sheet::kTotalCol), sheet::gridText(kept));
  main->gcform(sd)->unload();
  QTRY_VERIFY(!state().slot(sd).isTaken());
}

// 造价计算 that fails after the rows were written (here the measure table's total cannot be stored)
// is rolled back and says so; the sheet and the status bar show the kept figures again, and the
// same work goes through once the fault is gone.
void DocumentCommandsTest::aRecalculationThatFailsShowsTheKeptFigures() {
  const int sd = openWithQuantitiesDoubled();
  const store::Database& db = state().slot(sd).gcdb;
  const auto shown = [this, sd] { return shownTotal(sd); };
  const QString shownBefore = shown(), statusBefore = main->text->text();
  const QVariant totalBefore = field(sd, 1, "hj");

  db.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_fee_results BEFORE UPDATE ON xtbl WHEN NEW.bl = 'qsf' "
                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  QString told;
  answerMessage(watchers, QMessageBox::Ok, &told);
  main->dispatch(QStringLiteral("miEzjs"));
  db.execute(QStringLiteral("DROP TRIGGER refuse_fee_results"));
  QVERIFY2(told.startsWith(QStringLiteral("造价计算失败：")), qPrintable(told));
  QCOMPARE(field(sd, 1, "hj"), totalBefore);
  QCOMPARE(shown(), shownBefore);
  QCOMPARE(main->text->text(), statusBefore);

  main->dispatch(QStringLiteral("miEzjs"));
  QVERIFY(field(sd, 1, "hj").toDouble() > totalBefore.toDouble());
  QVERIFY(shown() != shownBefore);
  main->gcform(sd)->unload();
  QTRY_VERIFY(!state().slot(sd).isTaken());
}

// 造价计算 that gives every sub-item new figures (their quantities changed in the file alone): a row
// shown before it, scrolled away from and back to, shows its new figures, and so does every row of
// the sheet, shown before or not; a second 造价计算 with nothing changed keeps them.
void DocumentCommandsTest::aRowShownBeforeARecalculationShowsItsNewFiguresScrolledBackTo() {
  const int sd = open(e);
  activate(sd);
  main->dispatch(QStringLiteral("miEzjs"));
  sheet::EstimateSheetView* sheetView = main->gcform(sd)->mstj(1);
  sheet::SheetGrid& sheet = sheetView->sheet();
  GridModel& grid = sheet.grid();
  constexpr qint64 kLast = 1099;  // the last sub-item, far below the first rows shown
  const int row = sheet.findRow(kLast);
  QVERIFY(row > 0);
  const auto showRow = [&](int r) {
    grid.revealRow(r);
    sheetView->view()->showCell(r, sheet::kTotalCol);
    QCoreApplication::processEvents();
  };
  showRow(row);
  const QString before = grid.text(row, sheet::kTotalCol);
  QVERIFY(!before.isEmpty());
  QCOMPARE(before, sheet::gridText(field(sd, kLast, "hj")));
  showRow(sheet::kFirstDataRow);

  state().slot(sd).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 3 WHERE id >= 100"));
  for (int pass = 0; pass < 2; ++pass) {
    main->dispatch(QStringLiteral("miEzjs"));
    showRow(row);
    QVERIFY(grid.text(row, sheet::kTotalCol) != before);
    QCOMPARE(grid.text(row, sheet::kTotalCol), sheet::gridText(field(sd, kLast, "hj")));
    for (int r = sheet::kFirstDataRow; r < grid.rows(); ++r)
      QCOMPARE(grid.text(r, sheet::kTotalCol), sheet::gridText(field(sd, sheet.rowId(r), "hj")));
    showRow(sheet::kFirstDataRow);
  }
  main->gcform(sd)->unload();
  QTRY_VERIFY(!state().slot(sd).isTaken());
}

void DocumentCommandsTest::subItemsToSingleUnitsAndProvisional() {
  const int sc = state().slot(0).gcfile == c ? 0 : 1;
  activate(sc);
  click(sc, 3);
  QString asked;
  answerMessage(watchers, QMessageBox::Yes, &asked);
  main->dispatch(QStringLiteral("miEdw"));
  QCOMPARE(asked, QStringLiteral("你是否把所有子目的定额单位全部转换为1个单位？"));
  QCOMPARE(field(sc, 5, "dw").toString(), QStringLiteral("m3"));
  QCOMPARE(field(sc, 5, "jsgs").toString(), QStringLiteral("1200+300"));
  QCOMPARE(field(sc, 5, "gcl").toDouble(), 1500.0);
  QCOMPARE(field(sc, 6, "jsgs").toString(), QStringLiteral("500"));
  QCOMPARE(state().slot(sc).gcdb.scalar(QStringLiteral("SELECT xs FROM hlb WHERE id = 6")).toDouble(), 0.001);

  // 子目设为暂定子目 on a chapter asks nothing and changes nothing; on a sub-item it makes it 估价.
  main->dispatch(QStringLiteral("miEzdj"));
  QCOMPARE(field(sc, 3, "lb").toString(), QStringLiteral("分部"));
  click(sc, 6);
  answerMessage(watchers, QMessageBox::Yes, &asked);
  main->dispatch(QStringLiteral("miEzdj"));
  QCOMPARE(asked, QStringLiteral("你是否把当前子目设为暂定子目？"));
  QCOMPARE(field(sc, 6, "lb").toString(), QStringLiteral("估价"));

  // 插入主材设备: a main-material row with its resource line, costed at once.
  click(sc, 5);
  main->dispatch(QStringLiteral("miEzc"));
  const store::Database& db = state().slot(sc).gcdb;
  const qint64 material = db.scalar(QStringLiteral("SELECT max(id) FROM tjb")).toLongLong();
  QCOMPARE(field(sc, material, "lb").toString(), QStringLiteral("主材"));
  QCOMPARE(field(sc, material, "deh").toString(), QStringLiteral("zcb001"));
  QCOMPARE(db.scalar(QStringLiteral("SELECT cjlb FROM hlb WHERE id = ?"), {material}).toInt(), 5);
  QVERIFY(!field(sc, material, "hj").isNull());
}

void DocumentCommandsTest::bookmarksSetAndJumped() {
  const int sc = state().slot(0).gcfile == c ? 0 : 1;
  activate(sc);
  sheet::EstimateSheetView* view = main->gcform(sc)->mstj(1);
  click(sc, 2);
  main->dispatch(QStringLiteral("miEsetbq"));
  click(sc, 5);
  main->dispatch(QStringLiteral("miEsetbq"));
  QCOMPARE(view->sheet().grid().text(view->sheet().findRow(5), 0), sheet::bookmarkMark());
  click(sc, 1);
  main->dispatch(QStringLiteral("miEsetbq2"));
  QCOMPARE(view->sheet().rowId(view->sheet().grid().row()), 2);
  main->dispatch(QStringLiteral("miEsetbq2"));
  QCOMPARE(view->sheet().rowId(view->sheet().grid().row()), 5);
  main->dispatch(QStringLiteral("miEsetbq1"));
  QCOMPARE(view->sheet().rowId(view->sheet().grid().row()), 2);
  QCOMPARE(sheet::readBookmarks(state().slot(sc).gcdb), (QSet<qint64>{2, 5}));
  // None further up: the row stays, and a tip by it says so.
  main->dispatch(QStringLiteral("miEsetbq1"));
  QCOMPARE(view->sheet().rowId(view->sheet().grid().row()), 2);
  QTRY_COMPARE(QToolTip::text(), QStringLiteral("上面没有书签了"));
  click(sc, 5);
  main->dispatch(QStringLiteral("miEsetbq2"));
  QCOMPARE(view->sheet().rowId(view->sheet().grid().row()), 5);
  QTRY_COMPARE(QToolTip::text(), QStringLiteral("下面没有书签了"));
}

// Windows arranged make another document current: the edit tools (and so the edit and right-click
// menus) are those of the page that document shows.
void DocumentCommandsTest::theToolsFollowTheCurrentDocumentAfterArranging() {
  QList<int> open;
  for (int s = 0; s < kSlotCount; ++s) {
    if (main->gcform(s)) open << s;
  }
  QVERIFY(open.size() >= 2);
  activate(open[0]);
  main->gcform(open[0])->SSTab1_0->setCurrentIndex(Fortb::kInfoPage);
  activate(open[1]);
  main->gcform(open[1])->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
  QVERIFY(main->tool(QStringLiteral("miEDelete"))->isEnabled());
  for (const char* arrange : {"miWzc", "miWss", "miWcd", "miWzy"}) {
    main->dispatch(QString::fromLatin1(arrange));
    QVERIFY(state().dqgc.has_value());
    const bool onSheet = main->gcform(*state().dqgc)->SSTab1_0->currentIndex() == Fortb::kEstimatePage;
    QCOMPARE(main->tool(QStringLiteral("miEDelete"))->isEnabled(), onSheet);
    QCOMPARE(main->tool(QStringLiteral("miEqd"))->isEnabled(), onSheet);
  }
  main->gcform(open[0])->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
}

QTEST_MAIN(DocumentCommandsTest)
#include "documentcommands_test.moc"
