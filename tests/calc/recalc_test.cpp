// Recalculation of a unit project (calc::jszj): roll-up, extents, variable rows and totals.

#include "calc/engine.h"
#include "calc/enginestate.h"

#include "calc/expression/expressionparser.h"
#include "calc/feeprogram/feeprogram.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "document/projectoption.h"
#include "store/numbers/values.h"
#include "calc/variables/variables.h"
#include "calc/projectfixture.h"
#include "base/compute.h"
#include "store/pagecache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using ostrel::calc::Recalc;
using ostrel::calc::RowCosting;

namespace {

using ostrel::test::M;

using ostrel::calc::CalcHooks;
using ostrel::calc::Derived;
using ostrel::calc::isStale;
using ostrel::calc::markStale;
using ostrel::calc::evaluatorOf;
using ostrel::test::ProjectFixture;

const QString kSubItem = QStringLiteral("子目");

// A unit (2) with a total row, one chapter and one bill item of quantity 3 holding two sub-items
// without resource lines whose totals are 1000.4 (1 × 1000.4) and 500 (2 × 250).
struct BillProject {
  ProjectFixture p;
  qint64 top, chapter, bill, a, b;
  explicit BillProject(double billQuantity = 3) {
    top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"sybh", 0}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
    chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}}));
    bill = p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", billQuantity}}));
    a = p.row(M({{"lb", kSubItem}, {"lbid", 4}, {"sybh", bill}, {"gcl", 1.0}, {"dj", 1000.4}}));
    b = p.row(M({{"lb", kSubItem}, {"lbid", 4}, {"sybh", bill}, {"gcl", 2.0}, {"dj", 250.0}}));
  }
};

TEST(Recalc, BillItemRollUp) {
  const struct {
    double quantity;
    bool priceTimesQuantity;
    double dj, hj;
  } cases[] = {{3, false, 500.1333, 1500.4}, {3, true, 500.13, 1500.39}, {0, false, 1500.4, 1500.4}};
  for (const auto& c : cases) {
    BillProject t(c.quantity);
    t.p.doc.xtcs[ostrel::kBillPriceTimesQuantity] = c.priceTimesQuantity;
    ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::WholeSheet);
    EXPECT_DOUBLE_EQ(t.p.number(t.bill, QStringLiteral("dj")), c.dj) << c.quantity << c.priceTimesQuantity;
    EXPECT_DOUBLE_EQ(t.p.number(t.bill, QStringLiteral("hj")), c.hj) << c.quantity << c.priceTimesQuantity;
    EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), c.hj);
  }
}

TEST(Recalc, ParentsSumCostColumnsWeightedByQuantity) {
  ProjectFixture p;
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}}));
  const qint64 bill = p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 2}, {"sybh", top}, {"gcl", 3.0}}));
  const qint64 a = p.row(M({{"lb", kSubItem}, {"lbid", 3}, {"sybh", bill}, {"gcl", 2.0}, {"dj", 1.0}, {"lr", 1.005}}));
  const qint64 b = p.row(M({{"lb", kSubItem}, {"lbid", 3}, {"sybh", bill}, {"gcl", 1.0}, {"dj", 1.0}, {"lr", 2.0},
                            {"jahj", 7.0}}));
  p.resource(a, 1, 1.5, 1.5, 1);
  p.resource(b, 1, 2, 2, 1);
  ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  EXPECT_DOUBLE_EQ(p.number(bill, QStringLiteral("rgf")), 1.6667);  // (1.5 × 2 + 2 × 1) / 3
  EXPECT_DOUBLE_EQ(p.number(bill, QStringLiteral("lr")), 3.01);     // plain sum, amount format
  EXPECT_DOUBLE_EQ(p.number(bill, QStringLiteral("jadj")), 2.33);   // Σ jahj / quantity
  EXPECT_DOUBLE_EQ(p.number(top, QStringLiteral("rgf")), 5.0001);  // 1.6667 × 3
}

// Recalc::BranchAndTotals after a sub-item was computed: its bill item, chapter and top row are re-summed and
// redrawn, then the totals are written; other branches stay as they were.
TEST(Recalc, CurrentRowExtent) {
  BillProject t;
  const qint64 otherBill = t.p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", t.chapter}, {"gcl", 1.0},
                                      {"dj", 77.0}, {"hj", 5.0}}));
  t.p.row(M({{"lb", kSubItem}, {"lbid", 4}, {"sybh", otherBill}, {"gcl", 1.0}, {"dj", 9.0}, {"hj", 9.0}}));
  t.p.info(2, QStringLiteral("zzj"), QStringLiteral("0"));
  t.p.set(t.a, QStringLiteral("hj"), 1000.4);
  t.p.set(t.b, QStringLiteral("hj"), 500.0);
  t.p.set(t.a, QStringLiteral("dj"), 1.0);  // as its caller left it: not recomputed here

  std::vector<qint64> redrawn;
  int refreshes = 0;
  QString status;
  CalcHooks hooks;
  hooks.rerow = [&](qint64 id) { redrawn.push_back(id); };
  hooks.rexmb = [&] { ++refreshes; };
  hooks.status = [&](const QString& s) { status = s; };
  const auto result = ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::BranchAndTotals, t.a, hooks);

  EXPECT_EQ(t.p.number(t.a, QStringLiteral("dj")), 1);
  EXPECT_DOUBLE_EQ(t.p.number(t.bill, QStringLiteral("hj")), 1500.4);
  EXPECT_DOUBLE_EQ(t.p.number(t.chapter, QStringLiteral("hj")), 1505.4);
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), 1505.4);
  EXPECT_EQ(t.p.number(otherBill, QStringLiteral("dj")), 77);
  EXPECT_EQ(redrawn, (std::vector<qint64>{t.bill, t.chapter, t.top}));
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(status, QStringLiteral("工程造价:1505.40元"));
  ASSERT_TRUE(result.total.has_value());
  EXPECT_DOUBLE_EQ(*result.total, 1505.4);
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzj")), QStringLiteral("1505.4"));
}

TEST(Recalc, CurrentBillItemWithSubItemsOnlyGetsItsUnitPrice) {
  BillProject t;
  t.p.set(t.bill, QStringLiteral("hj"), 100.0);
  t.p.set(t.chapter, QStringLiteral("hj"), 1.0);
  ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::BranchAndTotals, t.bill);
  EXPECT_DOUBLE_EQ(t.p.number(t.bill, QStringLiteral("hj")), 100);
  EXPECT_DOUBLE_EQ(t.p.number(t.bill, QStringLiteral("dj")), ostrel::roundHalfEven(100.0 / 3, 4));  // as every recalculation rounds it
  EXPECT_DOUBLE_EQ(t.p.number(t.chapter, QStringLiteral("hj")), 100);
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), 100);
}

// Recalc::Branch with a bill item without sub-items: rebuilt through its own program, ancestors re-summed,
// no totals and no variables left in the evaluator.
TEST(Recalc, BranchRebuildsALeafAndLeavesNoVariables) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("gcl*4"), QStringLiteral("hj"));
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
  const qint64 bill = p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 2}, {"sybh", top}, {"gcl", 5.0}, {"dj", 9.0}}));
  p.info(2, QStringLiteral("zzj"), QStringLiteral("kept"));
  evaluatorOf(p.doc).AddConstant(QStringLiteral("old"), 1);

  ostrel::calc::jszj(p.doc, 2, 1, Recalc::Branch, bill);

  EXPECT_EQ(p.number(bill, QStringLiteral("dj")), 0);  // rebuilt
  EXPECT_EQ(p.number(bill, QStringLiteral("hj")), 20);
  EXPECT_EQ(p.number(top, QStringLiteral("hj")), 20);
  EXPECT_FALSE(evaluatorOf(p.doc).constantValue(QStringLiteral("old")).has_value());
  EXPECT_FALSE(evaluatorOf(p.doc).constantValue(QStringLiteral("zzj")).has_value());
  EXPECT_EQ(p.infoText(2, QStringLiteral("zzj")), QStringLiteral("kept"));
}

TEST(Recalc, TheSecondSheetWritesNoTotals) {
  ProjectFixture p;
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"bg", 10}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
  p.row(M({{"lb", QStringLiteral("材料")}, {"bg", 10}, {"lbid", 2}, {"sybh", top}, {"gcl", 2.0}, {"dj", 3.0}}));
  p.info(2, QStringLiteral("zzj"), QStringLiteral("kept"));
  int refreshes = 0;
  CalcHooks hooks;
  hooks.rexmb = [&] { ++refreshes; };
  ostrel::calc::jszj(p.doc, 2, 10, Recalc::WholeSheet, 0, hooks);
  EXPECT_EQ(p.number(top, QStringLiteral("hj")), 6);
  EXPECT_TRUE(isStale(p.doc, 2, Derived::MaterialPrices));
  EXPECT_EQ(p.infoText(2, QStringLiteral("zzj")), QStringLiteral("kept"));
  EXPECT_EQ(refreshes, 1);
}

TEST(Recalc, AnEmptySheetEndsAfterTheStart) {
  ProjectFixture p;
  const qint64 other = p.row(M({{"sy", 3}, {"lb", QStringLiteral("合计")}, {"lbid", 1}, {"hj", 4.0}, {"bl", QStringLiteral("zzj")}}));
  p.info(2, QStringLiteral("zzj"), QStringLiteral("kept"));
  int refreshes = 0;
  CalcHooks hooks;
  hooks.rexmb = [&] { ++refreshes; };
  const auto result = ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet, 0, hooks);
  EXPECT_EQ(result.rowsWritten, 0);
  EXPECT_FALSE(result.total.has_value());
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(p.number(other, QStringLiteral("hj")), 4);
  EXPECT_EQ(p.infoText(2, QStringLiteral("zzj")), QStringLiteral("kept"));
}

TEST(Recalc, RowsOutsideTheUnitOrTree) {
  ProjectFixture p;
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}}));
  const qint64 stray = p.row(M({{"sy", QVariant()}, {"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"dj", 50.0}, {"hj", 50.0}}));
  const qint64 orphan = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", QVariant()}, {"gcl", 2.0}, {"dj", 7.0}}));
  const qint64 child = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"dj", 3.0}}));
  ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  EXPECT_EQ(p.number(stray, QStringLiteral("hj")), 50);  // untouched and not summed
  EXPECT_EQ(p.number(orphan, QStringLiteral("hj")), 14);  // computed, summed into nothing
  EXPECT_EQ(p.number(child, QStringLiteral("hj")), 3);
  EXPECT_EQ(p.number(top, QStringLiteral("hj")), 3);
}

// One recalculation gives final figures: the spread lines use the direct costs of this very run,
// and a second run changes nothing.
TEST(Recalc, OneRunIsFinal) {
  ProjectFixture p;
  p.info(2, QStringLiteral("glf"), QStringLiteral("3000"));
  p.feeLine(2, 1, QStringLiteral("rgf+clf+jxf"), QString());
  p.feeLine(2, 2, QStringLiteral("qsf"), QStringLiteral("yjsg"));
  p.feeLine(2, 3, QStringLiteral("f1+f2/gcl"), QStringLiteral("dj"));
  p.feeLine(2, 4, QStringLiteral("dj*gcl"), QStringLiteral("hj"));
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
  const qint64 a = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 2.0}, {"tj", -1}}));
  const qint64 b = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"tj", -1}}));
  p.resource(a, 1, 100, 100, 1);  // direct cost 2 × 100 = 200
  p.resource(b, 2, 400, 400, 1);  // direct cost 400
  p.info(2, QStringLiteral("zzj"), QString());

  const auto first = ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  // Spread 3000 over 600: a gets 1000, b 2000. a: dj = 100 + 1000 / 2 = 600, hj 1200; b: 2400.
  EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("yjsg")), 1000);
  EXPECT_DOUBLE_EQ(p.number(b, QStringLiteral("yjsg")), 2000);
  EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("hj")), 1200);
  EXPECT_DOUBLE_EQ(p.number(b, QStringLiteral("hj")), 2400);
  EXPECT_DOUBLE_EQ(p.number(top, QStringLiteral("hj")), 3600);
  EXPECT_DOUBLE_EQ(p.number(top, QStringLiteral("yjsg")), 3000);
  EXPECT_EQ(p.infoText(2, QStringLiteral("zzj")), QStringLiteral("3600"));
  EXPECT_GT(first.rowsWritten, 0);

  // The second run finds every figure as stored: it writes nothing at all, the totals included.
  const int changesBefore = sqlite3_total_changes(p.doc.gcdb.handle());
  const auto second = ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  EXPECT_EQ(second.rowsWritten, 0);
  EXPECT_DOUBLE_EQ(*second.total, 3600);
  EXPECT_EQ(sqlite3_total_changes(p.doc.gcdb.handle()), changesBefore);
}

// The spread divides by the direct costs that the rows computed now hold once computed: a costed
// row's from its lines (whatever it held before), every other row's as it holds them (a row of the
// other sheet, a row outside the tree), a row that does not count for the spread left out.
TEST(Recalc, TheSpreadDividesByTheDirectCostsTheRowsEndWith) {
  ProjectFixture p;
  p.info(2, QStringLiteral("glf"), QStringLiteral("7000"));
  p.feeLine(2, 1, QStringLiteral("qsf"), QStringLiteral("yjsg"));
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}}));
  const auto subItem = [&](QVariantMap v) {
    v.insert(QStringLiteral("lb"), kSubItem);
    v.insert(QStringLiteral("sybh"), top);
    for (const auto& [c, held] : {std::pair{"tj", -1.0}, {"rgf", 0.0}, {"clf", 0.0}, {"jxf", 0.0}}) {
      if (!v.contains(QLatin1String(c))) v.insert(QLatin1String(c), held);
    }
    return p.row(v);
  };
  // Held 999 a unit, its lines give 100: counts 2 × 100.
  const qint64 stale = subItem(M({{"lbid", 2}, {"gcl", 2.0}, {"rgf", 999.0}}));
  p.resource(stale, 1, 100, 100, 1);
  const qint64 costed = subItem(M({{"lbid", 2}, {"gcl", 1.0}}));  // 400 by its lines
  p.resource(costed, 2, 400, 400, 1);
  subItem(M({{"lbid", 2}, {"bg", 2}, {"gcl", 1.0}, {"rgf", 50.0}}));  // other sheet: 50 as held
  subItem(M({{"gcl", 2.0}, {"jxf", 25.0}}));                          // no level: 50 as held
  const qint64 outside = subItem(M({{"lbid", 2}, {"gcl", 1.0}, {"tj", 0}}));  // no spread share
  p.resource(outside, 1, 300, 300, 1);

  ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  // 7000 over 200 + 400 + 50 + 50.
  EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).rcjhj, 700);
  EXPECT_DOUBLE_EQ(p.number(stale, QStringLiteral("rgf")), 100);
  EXPECT_DOUBLE_EQ(p.number(stale, QStringLiteral("yjsg")), 2000);
  EXPECT_DOUBLE_EQ(p.number(costed, QStringLiteral("yjsg")), 4000);
  EXPECT_DOUBLE_EQ(p.number(outside, QStringLiteral("yjsg")), 0);
}

// A parent a level deeper than its child is added up before the child is computed (deepest level
// first), yet with the direct costs the child's lines give it in this very run.
TEST(Recalc, AParentDeeperThanItsChildAddsUpTheChildsNewDirectCosts) {
  ProjectFixture p;
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}}));
  const qint64 bill = p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", top}, {"gcl", 1.0}}));
  const qint64 child = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", bill}, {"gcl", 3.0}}));
  p.resource(child, 1, 10, 12, 1);
  ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  EXPECT_DOUBLE_EQ(p.number(child, QStringLiteral("rgf")), 10);
  EXPECT_DOUBLE_EQ(p.number(bill, QStringLiteral("rgf")), 30);
  EXPECT_DOUBLE_EQ(p.number(bill, QStringLiteral("scrgf")), 36);
}

// A unit read afresh and then written whole (as the first recalculation after opening a project
// whose rates changed): the pages read and written pass through a small cache, so the connection
// never holds the unit's pages, and the cache has its size back afterwards. The figures are those a
// second reading finds nothing to change in.
TEST(Recalc, AUnitReadAfreshIsWrittenThroughASmallCache) {
  ProjectFixture p;
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
  const qint64 first = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 2.0}, {"dj", 1.0}, {"note", QString(1200, QLatin1Char('x'))}}));
  // 6,000 sub-items of over 1 KB: their pages are more than three times the small cache.
  const int subItems = 6000;
  p.doc.gcdb.execute(QStringLiteral("with recursive k(n) as (select 1 union all select n + 1 from k where n < ?) "
                                    "insert into tjb (id, sy, bg, sybh, syid, lbid, lb, gcl, dj, note) "
                                    "select id + n, sy, bg, sybh, syid + n, lbid, lb, gcl, dj + n, note from tjb, k where id = ?"),
                     {subItems - 1, first});
  const qint64 unitBytes = p.doc.gcdb.scalar(QStringLiteral("select sum(length(note)) from tjb where sy = ?"), {p.doc.dqsy}).toLongLong();
  ASSERT_GT(unitBytes, 3 * ostrel::store::SmallCachePass::kKiB * 1024);
  const qint64 cacheBefore = ostrel::store::cacheKiB(p.doc.gcdb);

  int largestUse = 0;
  CalcHooks hooks;
  hooks.progress = [&](int, int) {
    int used = 0, highest = 0;
    sqlite3_db_status(p.doc.gcdb.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    largestUse = std::max(largestUse, used);
  };
  const auto whole = ostrel::calc::recalculateUnit(p.doc, 1, hooks);
  EXPECT_EQ(whole.rowsRead, subItems + 1);
  EXPECT_EQ(whole.rowsWritten, subItems + 1);
  EXPECT_LT(largestUse, 3 * ostrel::store::SmallCachePass::kKiB * 1024 / 2);
  EXPECT_EQ(ostrel::store::cacheKiB(p.doc.gcdb), cacheBefore);
  EXPECT_DOUBLE_EQ(p.number(first + subItems - 1, QStringLiteral("hj")), 2.0 * subItems);

  ostrel::calc::engine(p.doc).kept.reset();
  const auto again = ostrel::calc::recalculateUnit(p.doc, 1);
  EXPECT_EQ(again.rowsRead, subItems + 1);
  EXPECT_EQ(again.rowsWritten, 0);
  EXPECT_EQ(again.total, whole.total);
}

// A recalculation whose writing fails part way through (the file refuses one row in the middle of
// the sheet) reaches the caller as a failure and leaves every row as it was; once the file takes the
// row again, the next one writes them all.
TEST(Recalc, AWriteThatFailsPartWayLeavesEveryRowAsItWas) {
  ProjectFixture p;
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}}));
  const qint64 first = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 2.0}, {"dj", 1.0}}));
  const int subItems = 2000;
  p.doc.gcdb.execute(QStringLiteral("with recursive k(n) as (select 1 union all select n + 1 from k where n < ?) "
                                    "insert into tjb (id, sy, bg, sybh, syid, lbid, lb, gcl, dj) "
                                    "select id + n, sy, bg, sybh, syid + n, lbid, lb, gcl, dj + n from tjb, k where id = ?"),
                     {subItems - 1, first});
  p.doc.gcdb.execute(QStringLiteral("create trigger refused before update on tjb when old.id = %1 begin select raise(abort, 'refused'); end")
                         .arg(first + subItems / 2));
  const auto figures = [&] {
    QStringList rows;
    for (const auto& r : p.doc.gcdb.query(QStringLiteral("select id, hj, dj, rgf from tjb order by id"))) {
      rows << r[0].toString() + QLatin1Char(':') + r[1].toString() + QLatin1Char(':') + r[2].toString() + QLatin1Char(':') + r[3].toString();
    }
    return rows;
  };
  const QStringList before = figures();
  int progressCalls = 0;
  CalcHooks hooks;
  hooks.progress = [&](int, int) { ++progressCalls; };
  EXPECT_THROW(ostrel::calc::recalculateUnit(p.doc, 1, hooks), ostrel::store::StoreError);
  EXPECT_GT(progressCalls, 1);  // the failure came after rows had been written
  EXPECT_EQ(figures(), before);

  // Within a caller's transaction the failed computation is undone with the step around it (the
  // bringing up to date), and the caller's own work can still be kept.
  p.doc.gcdb.execute(QStringLiteral("create table callers (work text)"));
  {
    ostrel::store::Transaction caller(p.doc.gcdb);
    p.doc.gcdb.execute(QStringLiteral("insert into callers values ('kept')"));
    markStale(p.doc, p.doc.dqsy, Derived::Estimate);
    EXPECT_THROW(ostrel::calc::bringUpToDate(p.doc, p.doc.dqsy, false), ostrel::store::StoreError);
    EXPECT_NO_THROW(caller.commit());
  }
  EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("select work from callers")).toString(), QStringLiteral("kept"));
  EXPECT_EQ(figures(), before);

  p.doc.gcdb.execute(QStringLiteral("drop trigger refused"));
  const auto r = ostrel::calc::recalculateUnit(p.doc, 1);
  EXPECT_EQ(r.rowsWritten, subItems + 1);
  EXPECT_DOUBLE_EQ(p.number(first + subItems - 1, QStringLiteral("hj")), 2.0 * subItems);
  EXPECT_DOUBLE_EQ(p.number(top, QStringLiteral("hj")), 2.0 * subItems * (subItems + 1) / 2);
}

// Resource lines of several rows entered in turns (a line added to a sub-item later lies after
// other rows' lines in the file) each count for their own row, whole-unit and row by row.
TEST(Recalc, ResourceLinesOfRowsEnteredInTurns) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("rgf+clf+jxf"), QStringLiteral("dj"));
  p.feeLine(2, 2, QStringLiteral("dj*gcl"), QStringLiteral("hj"));
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}}));
  const qint64 a = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 2.0}}));
  const qint64 b = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}}));
  p.resource(a, 1, 10, 10, 1);
  p.resource(b, 2, 400, 400, 1);
  p.resource(a, 3, 5, 5, 2);
  p.resource(b, 1, 7, 7, 1);
  p.resource(a, 2, 1.25, 1.25, 4);

  ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  const auto expect = [&] {
    EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("rgf")), 10);
    EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("clf")), 5);
    EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("jxf")), 10);
    EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("hj")), 50);
    EXPECT_DOUBLE_EQ(p.number(b, QStringLiteral("rgf")), 7);
    EXPECT_DOUBLE_EQ(p.number(b, QStringLiteral("clf")), 400);
    EXPECT_DOUBLE_EQ(p.number(b, QStringLiteral("hj")), 407);
    EXPECT_DOUBLE_EQ(p.number(top, QStringLiteral("hj")), 457);
  };
  expect();
  p.doc.gcdb.execute(QStringLiteral("update tjb set dj=0, rgf=0, clf=0, jxf=0, hj=0 where id in (?, ?)"), {a, b});
  ostrel::calc::jsfy(p.doc, 2, 1, a, RowCosting::Costed);
  ostrel::calc::jsfy(p.doc, 2, 1, b, RowCosting::Costed);
  expect();
}

// The engine values belong to the unit in use: a unit without a spread total spreads 1 (not the
// total of the unit computed before) over its own direct costs.
TEST(Recalc, EngineValuesOfTheUnitInUse) {
  ProjectFixture p;
  for (const int unit : {2, 3}) {
    p.feeLine(unit, 1, QStringLiteral("qsf"), QStringLiteral("yjsg"));
    const qint64 top = p.row(M({{"sy", unit}, {"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}}));
    const qint64 item = p.row(M({{"sy", unit}, {"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"tj", -1}}));
    p.resource(item, 1, unit == 2 ? 100 : 250, 0, 1);
  }
  p.info(2, QStringLiteral("glf"), QStringLiteral("5000"));
  ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).glfnr, 5000);
  EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).rcjhj, 100);
  ostrel::calc::jszj(p.doc, 3, 1, Recalc::WholeSheet);
  EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).glfnr, 1);
  EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).rcjhj, 250);
  EXPECT_DOUBLE_EQ(p.doc.gcdb.scalar(QStringLiteral("select yjsg from tjb where sy=3 and lb=?"), {kSubItem}).toDouble(), 1);
}

// Without a total row the totals stage leaves every row alone (also row id 1 of another unit).
TEST(Recalc, NoTotalRowNoTotals) {
  ProjectFixture p;
  const qint64 foreign = p.row(M({{"id", 1}, {"sy", 3}, {"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 2.0},
                                  {"dj", 8.0}, {"hj", 16.0}}));
  const qint64 chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
  p.row(M({{"lb", kSubItem}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1.0}, {"dj", 5.0}}));
  p.info(2, QStringLiteral("zzj"), QStringLiteral("kept"));
  const auto result = ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  EXPECT_EQ(p.number(foreign, QStringLiteral("hj")), 16);
  EXPECT_EQ(p.number(foreign, QStringLiteral("dj")), 8);
  EXPECT_EQ(p.number(chapter, QStringLiteral("hj")), 5);
  EXPECT_FALSE(result.total.has_value());
  EXPECT_EQ(p.infoText(2, QStringLiteral("zzj")), QStringLiteral("kept"));
}

// Without a total row of the unit the totals stage does nothing: no summary variables stored or
// registered, no flags cleared (row id 1 belongs to another unit).
TEST(Totals, NoTotalRowNoTotalsStage) {
  ProjectFixture p;
  p.row(M({{"id", 1}, {"sy", 9}, {"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}}));
  const qint64 chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", QVariant()}, {"gcl", 1.0}}));
  const qint64 item = p.row(M({{"lb", kSubItem}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1.0}, {"dj", 10.0}, {"zs", -1}}));
  p.insert(QStringLiteral("xtbl"), M({{"syid", QStringLiteral("06")}, {"bl", QStringLiteral("zdj")}, {"je", 375.5}}));
  p.insert(QStringLiteral("xtbl"), M({{"syid", QStringLiteral("05")}, {"bl", QStringLiteral("user1")}, {"je", 12.5}}));
  markStale(p.doc, 2, Derived::MaterialSheet);

  ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);

  EXPECT_EQ(p.number(item, QStringLiteral("hj")), 10);
  EXPECT_EQ(p.number(chapter, QStringLiteral("hj")), 10);
  EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("select je from xtbl where bl='zdj'")).toDouble(), 375.5);
  for (const char* name : {"zdj", "ZDJ", "USER1"}) {
    EXPECT_FALSE(evaluatorOf(p.doc).constantValue(QString::fromUtf8(name)).has_value()) << name;
  }
  EXPECT_TRUE(isStale(p.doc, 2, Derived::Estimate));
}

// One run is final: a fee line reading f<n> of a line placed after it in the program is evaluated
// after that line.
TEST(FeeOrder, ALineReadingALaterLineComesAfterIt) {
  ProjectFixture p;
  p.feeLine(2, 2, QStringLiteral("f1*2"), QStringLiteral("lr"));
  p.feeLine(2, 1, QStringLiteral("10"), QString());
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
  const qint64 item = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"dj", 1.0}}));
  p.resource(item, 1, 10, 10, 1);

  const auto result = ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);

  EXPECT_DOUBLE_EQ(p.number(item, QStringLiteral("f1")), 10);
  EXPECT_DOUBLE_EQ(p.number(item, QStringLiteral("f2")), 20);
  EXPECT_DOUBLE_EQ(p.number(item, QStringLiteral("lr")), 20);
  EXPECT_DOUBLE_EQ(p.number(top, QStringLiteral("lr")), 20);
  EXPECT_TRUE(result.cycleLines.empty());
  EXPECT_EQ(ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet).rowsWritten, 0);
}

// Dependency order of the lines: a line follows the lines whose f<n> or target column it reads;
// lines that depend on nothing between them, and the lines of a cycle, keep the program's order.
TEST(FeeOrder, ProgramOrderAndCycles) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> lines;  // formula, target; numbered 1, 2, ...
    std::vector<int> cycles;
  } cases[] = {
      {"independent", {{"rgf", "dj"}, {"clf", "lr"}, {"jxf", "sj"}}, {}},
      {"forward references", {{"f3+1", ""}, {"lr*2", "sj"}, {"rgf", "lr"}}, {}},
      {"own target read", {{"hj+1", "hj"}}, {}},
      {"two lines in a cycle", {{"f2+1", ""}, {"rgf", "dj"}, {"dj*gcl", "lr"}, {"lr+1", "dj"}}, {3, 4}},
      {"a self reference is no cycle", {{"f1+1", ""}}, {}},
  };
  for (const auto& c : cases) {
    ProjectFixture p;
    int n = 0;
    for (const auto& [gs, mc1] : c.lines) p.feeLine(2, ++n, QString::fromUtf8(gs), QString::fromUtf8(mc1));
    EXPECT_EQ(ostrel::calc::feeProgramCycles(p.doc.gcdb, QStringLiteral("2")), c.cycles) << c.name;
  }
  EXPECT_EQ(ostrel::calc::cycleReport({2, 4}), QStringLiteral("费用程序循环引用:第2、4行"));
  EXPECT_TRUE(ostrel::calc::cycleReport({}).isEmpty());
}

// A whole sheet over a fee program with a forward reference and a cycle: the cycle is reported
// once with the total, and a second run writes nothing.
TEST(FeeOrder, ForwardReferenceAndCycleSecondRunChangesNothing) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("f3+rgf"), QStringLiteral("jszb"));  // reads line 3, placed after it
  p.feeLine(2, 2, QStringLiteral("nz(f4,0)*0+5"), QString());        // lines 2 and 4 read each other
  p.feeLine(2, 3, QStringLiteral("rgf*2"), QString());
  p.feeLine(2, 4, QStringLiteral("f2*2"), QString());
  p.feeLine(2, 5, QStringLiteral("f1+f2+f4"), QStringLiteral("dj"));
  p.feeLine(2, 6, QStringLiteral("dj*gcl"), QStringLiteral("hj"));
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
  const qint64 a = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 2.0}, {"dj", 1.0}}));
  const qint64 b = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"dj", 1.0}}));
  p.resource(a, 1, 100, 100, 1);
  p.resource(b, 1, 10, 10, 1);
  p.info(2, QStringLiteral("zzj"), QString());
  std::vector<QString> statuses;
  CalcHooks hooks;
  hooks.status = [&](const QString& s) { statuses.push_back(s); };

  const auto first = ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet, 0, hooks);

  // a: f3 200, f1 = 200 + 100 = 300, f2 5, f4 10, dj 315, hj 630; b: 20, 30, 5, 10, 45, 45.
  EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("jszb")), 300);
  EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("f4")), 10);
  EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("hj")), 630);
  EXPECT_DOUBLE_EQ(p.number(b, QStringLiteral("hj")), 45);
  EXPECT_DOUBLE_EQ(p.number(top, QStringLiteral("hj")), 675);
  EXPECT_EQ(first.cycleLines, (std::vector<int>{2, 4}));
  EXPECT_EQ(statuses, (std::vector<QString>{QStringLiteral("工程造价:675.00元  费用程序循环引用:第2、4行")}));

  const auto second = ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet, 0, hooks);
  EXPECT_EQ(second.rowsWritten, 0);
  EXPECT_DOUBLE_EQ(*second.total, 675);
  EXPECT_EQ(statuses.size(), 2u);  // once per recalculation

  // A lone row costing reports nothing.
  EXPECT_TRUE(ostrel::calc::jsfy(p.doc, 2, 1, a, RowCosting::Costed).cycleLines.empty());
}

// Variable rows and unit totals. The one priced item counts in zdj, the total of the priced
// items: zdj = 1000.
struct TotalsProject {
  ProjectFixture p;
  CalcHooks hooks;
  qint64 top, chapter, works, fee, named;

  TotalsProject() {
    top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
    chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}}));
    works = p.row(M({{"lb", kSubItem}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1.0}, {"dj", 1000.0}, {"hj", 1000.0}, {"zs", -1}}));
    fee = p.row(M({{"lb", QStringLiteral("分项")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 3.0},
                   {"js", QStringLiteral("zdj*0.0246913")}, {"bl", QStringLiteral("glfy")}}));
    named = p.row(M({{"lb", QStringLiteral("分项")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 2.0}, {"hj", 3.0},
                     {"js", QStringLiteral("hj+glfy")}}));
    for (const char* bl : {"zzj", "jjzb", "zzjdx"}) p.info(2, QString::fromUtf8(bl), QString());
  }
};

TEST(Totals, CapitalWordsNameTheTotalInTheAmountFormat) {
  // Amounts shown in whole yuan: the formula rows keep whole yuan (24.691 → 25, 3 + 25 = 28), and
  // the words name the total 1053 so, with no 角 or 分.
  TotalsProject t;
  t.p.doc.xsfmt = QStringLiteral("0");
  ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::WholeSheet, 0, t.hooks);
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), 1053);
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzjdx")), QStringLiteral("壹仟零伍拾叁元整"));
}

TEST(Totals, FormulaRowsNamedRowsAndUnitTotals) {
  TotalsProject t;
  markStale(t.p.doc, 2, Derived::Estimate);
  evaluatorOf(t.p.doc).AddConstant(QStringLiteral("sl"), 3);  // cleared by the recalculation before the totals
  std::vector<qint64> redrawn;
  int refreshes = 0;
  t.hooks.rerow = [&](qint64 id) { redrawn.push_back(id); };
  t.hooks.rexmb = [&] { ++refreshes; };

  ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::WholeSheet, 0, t.hooks);

  // zdj × 2.46913 %: 24.6913, kept as an amount is shown: 24.69; per unit of 3: 8.23.
  EXPECT_DOUBLE_EQ(t.p.number(t.fee, QStringLiteral("hj")), 24.69);
  EXPECT_DOUBLE_EQ(t.p.number(t.fee, QStringLiteral("dj")), 8.23);
  // hj in a formula is the row's total before this run: 3 + 24.69, per unit of 2.
  EXPECT_DOUBLE_EQ(t.p.number(t.named, QStringLiteral("hj")), 27.69);
  EXPECT_DOUBLE_EQ(t.p.number(t.named, QStringLiteral("dj")), 13.85);
  // The chapter and the top row re-summed after each formula row: 1000 + 24.69 + 27.69, the
  // cents the rows show.
  EXPECT_DOUBLE_EQ(t.p.number(t.chapter, QStringLiteral("hj")), 1052.38);
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), 1052.38);
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzj")), QStringLiteral("1052.38"));
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzjdx")), QStringLiteral("壹仟零伍拾贰元叁角捌分"));
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("jjzb")), QStringLiteral("0"));  // sl is not defined
  EXPECT_EQ(evaluatorOf(t.p.doc).constantValue(QStringLiteral("zzj")), 1052.38);
  EXPECT_EQ(evaluatorOf(t.p.doc).constantValue(QStringLiteral("glfy")), 24.69);
  EXPECT_EQ(evaluatorOf(t.p.doc).constantValue(QStringLiteral("zdj")), 1000);
  EXPECT_FALSE(isStale(t.p.doc, 2, Derived::Estimate));
  EXPECT_TRUE(isStale(t.p.doc, 2, Derived::FeeTables)) << "the fee tables read the new totals";
  // Only the formula rows below the top row are redrawn one by one; the rest by the refresh.
  EXPECT_EQ(redrawn, (std::vector<qint64>{t.fee, t.named}));
  EXPECT_EQ(refreshes, 1);
}

TEST(Totals, TotalPerUnitAndCapitalWords) {
  ProjectFixture p;
  p.info(2, QStringLiteral("sl"), QStringLiteral("3"), QStringLiteral("0104"));  // registered with the summary variables
  CalcHooks hooks;
  QString status;
  hooks.status = [&](const QString& s) { status = s; };
  const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
  p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"sybh", top}, {"gcl", 3.0}, {"dj", 500.0}}));
  for (const char* bl : {"zzj", "jjzb", "zzjdx"}) p.info(2, QString::fromUtf8(bl), QStringLiteral("old"));
  p.info(3, QStringLiteral("zzj"), QStringLiteral("other unit"));

  const auto result = ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet, 0, hooks);

  EXPECT_EQ(p.infoText(2, QStringLiteral("zzj")), QStringLiteral("1500"));
  EXPECT_EQ(p.infoText(2, QStringLiteral("jjzb")), QStringLiteral("500"));
  EXPECT_EQ(p.infoText(2, QStringLiteral("zzjdx")), ostrel::dxje(1500));
  EXPECT_EQ(p.infoText(3, QStringLiteral("zzj")), QStringLiteral("other unit"));
  EXPECT_EQ(status, QStringLiteral("工程造价:1500.00元"));
  EXPECT_EQ(result.statusText, QStringLiteral("工程造价:1500.00元"));
  EXPECT_EQ(ostrel::calc::statusText(2468.5), QStringLiteral("工程造价:2468.50元"));
}

TEST(Totals, WithoutARowNamedZzjTheInformationStays) {
  TotalsProject t;
  t.p.set(t.top, QStringLiteral("bl"), QVariant());
  t.p.doc.gcdb.execute(QStringLiteral("update gcxx set nr='kept'"));
  QString status;
  t.hooks.status = [&](const QString& s) { status = s; };
  const auto result = ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::WholeSheet, 0, t.hooks);
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzj")), QStringLiteral("kept"));
  EXPECT_FALSE(result.total.has_value());
  EXPECT_TRUE(status.isEmpty());
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), 1052.38);
}

TEST(Totals, BranchAndTotalsRedrawsEveryRowItChanges) {
  TotalsProject t;
  std::vector<qint64> redrawn;
  t.hooks.rerow = [&](qint64 id) { redrawn.push_back(id); };
  ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::BranchAndTotals, t.works, t.hooks);
  // The walk (chapter, top), then the totals: the top row, the formula rows with their
  // ancestors; each row once.
  EXPECT_EQ(redrawn, (std::vector<qint64>{t.chapter, t.top, t.fee, t.named}));
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), 1052.38);
}

// An edit loads only the edited row's lineage, the top rows and the formula rows with theirs: a
// formula row in another chapter that reads the unit's direct total still follows the edit, and a
// recalculation of the whole unit afterwards leaves every stored value as the edit left it.
TEST(Totals, AnEditComputesWhatAWholeRecalculationWould) {
  TotalsProject t;
  t.p.set(t.named, QStringLiteral("js"), QStringLiteral("glfy+1"));  // not its own total: a fixed point
  const qint64 chapter2 = t.p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", t.top}, {"gcl", 1.0}}));
  const qint64 bill = t.p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", chapter2}, {"gcl", 4.0}}));
  std::vector<qint64> items;
  for (int i = 0; i < 6; ++i) {
    items.push_back(t.p.row(M({{"lb", kSubItem}, {"lbid", 4}, {"sybh", bill}, {"gcl", 1.5 + i}, {"dj", 120.25 + i}, {"zs", -1}})));
  }
  const qint64 other = t.p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("qt")}}));
  t.p.row(M({{"lb", QStringLiteral("分项")}, {"lbid", 2}, {"sybh", other}, {"gcl", 1.0}, {"js", QStringLiteral("glfy*2")}}));
  ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::WholeSheet, 0, t.hooks);

  t.p.set(items[3], QStringLiteral("gcl"), 9.75);
  ostrel::calc::jsfy(t.p.doc, 2, 1, items[3], RowCosting::Costed, t.hooks);
  const auto edited = ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::BranchAndTotals, items[3], t.hooks);
  const auto snapshot = t.p.doc.gcdb.query(QStringLiteral("select * from tjb order by id"));

  const auto full = ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::WholeSheet, 0, t.hooks);
  ASSERT_TRUE(edited.total && full.total);
  EXPECT_DOUBLE_EQ(*edited.total, *full.total);
  const auto after = t.p.doc.gcdb.query(QStringLiteral("select * from tjb order by id"));
  ASSERT_EQ(after.size(), snapshot.size());
  for (size_t i = 0; i < after.size(); ++i) {
    for (int c = 0; c < after[i].size(); ++c) {
      EXPECT_EQ(after[i][c], snapshot[i][c]) << "row " << i << " column " << after[i].columns()[c].toStdString();
    }
  }
  // The formula row of the first chapter follows the new direct total.
  EXPECT_NE(t.p.number(t.fee, QStringLiteral("hj")), 24.69);
}

}  // namespace
