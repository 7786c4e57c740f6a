// The children the document keeps for a parent with many of them (calc/kept/keptchildren.h): after every
// kind of change an edit sums such a parent from them to the very same figures as from its children
// read from the file, and reads only the edited row's lineage, not the parent's children. The first
// edit under such a parent takes its children from the unit's rows the document holds (read ahead,
// or kept by the last recalculation) with the rows changed since, where that is known.

#include "calc/enginestate.h"
#include "calc/kept/keptchildren.h"
#include "calc/kept/keptunit.h"
#include "sheet/sheetproject.h"
#include "store/scaledwrites.h"
#include "store/writeaheadlog.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace ostrel::test {
namespace {

constexpr int kBills = 70;  // under chapter 10, more than a parent needs to have its children kept

// Total 1; chapter 10 over the bills 100 to 100 + bills - 1 (100 to 169), each over one or two
// sub-items (1000 + bill, and 2000 + bill for the even ones); chapter 20 over the bill 21 with the
// sub-item 2500. Prices and quantities with many decimals, so that the order of the sums shows in
// the figures.
// With chapterBefore, chapter 5 over the bill 6 with the sub-item 7 stands before chapter 10.
void build(SheetProject& p, int bills = kBills, bool chapterBefore = false) {
  store::Transaction rows(p.doc.gcdb);  // one commit for all
  p.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
  if (chapterBefore) {
    p.row(M({{"id", 5}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第零章"}, {"gcl", 1}, {"syid", 1.5}}));
    p.row(M({{"id", 6}, {"sybh", 5}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清单"}, {"gcl", 2}, {"syid", 1.6}}));
    p.subItem(7, 6, 4, 1.3, QStringLiteral("E"), 4.4, 1.1);
  }
  p.row(M({{"id", 10}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第一章"}, {"gcl", 1}}));
  for (int k = 0; k < bills; ++k) {
    const qint64 bill = 100 + k;
    p.row(M({{"id", bill}, {"sybh", 10}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清单"}, {"gcl", 1 + k % 3}}));
    p.subItem(1000 + bill, bill, 4, 1.1 + k / 7.0, QStringLiteral("A%1").arg(k), 0.1 + k / 3.0, 1.07);
    if (k % 2 == 0) p.subItem(2000 + bill, bill, 4, 0.3 + k / 11.0, QStringLiteral("B%1").arg(k), 1.3 + k / 9.0, 0.93);
  }
  p.row(M({{"id", 20}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第二章"}, {"gcl", 1}}));
  p.row(M({{"id", 21}, {"sybh", 20}, {"lbid", 3}, {"lb", "清单"}, {"mc", "挖方"}, {"gcl", 10}}));
  p.subItem(2500, 21, 4, 3.7, QStringLiteral("C"), 7.77, 1.01);
  rows.commit();
  p.build();
  p.recalculate();
}

// The computation of an edited row with its ancestors and the unit's totals, as the write path
// runs it for a row marked after its quantity was entered.
calc::CalcResult editOf(SheetProject& p, qint64 id) { return calc::jszj(p.doc, p.doc.dqsy, 1, calc::Recalc::BranchAndTotals, id); }

TEST(KeptChildren, AnEditSumsAParentFromItsKeptChildrenAsFromItsChildrenRead) {
  // The same project twice: one keeps the children, the other reads them for every edit.
  SheetProject kept, read;
  build(kept);
  build(read);
  ASSERT_EQ(kept.figures(), read.figures());

  using Step = std::function<void(SheetProject&)>;
  const auto quantity = [](qint64 id, double gcl) { return [=](SheetProject& p) { p.set(id, QStringLiteral("gcl"), gcl); }; };
  const struct {
    const char* what;
    Step change;
    qint64 edited;
  } steps[] = {
      {"a quantity, the chapter's children read and kept", quantity(1105, 2.35), 1105},
      {"a quantity, the chapter summed from its kept children", quantity(1133, 0.7), 1133},
      {"the same row again", quantity(1133, 0.71), 1133},
      {"a bill's figures written without its lineage",
       [](SheetProject& p) { p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET hj = hj + 0.1, rgf = 3.3, scclf = NULL, lr = 4.4 WHERE id = 140")); },
       1105},
      {"a bill moved in from the other chapter",
       [](SheetProject& p) { p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET sybh = 10, syid = 30.5 WHERE id = 21")); }, 1110},
      {"a bill moved out to the other chapter",
       [](SheetProject& p) { p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET sybh = 20 WHERE id = 150")); }, 1111},
      {"a bill moved within the chapter",
       [](SheetProject& p) { p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = 2.5 WHERE id = 166")); }, 1166},
      {"a bill deleted",
       [](SheetProject& p) { p.doc.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id IN (160, 1160, 2160)")); }, 1112},
      {"a bill inserted with its sub-item",
       [](SheetProject& p) {
         p.row(M({{"id", 300}, {"sybh", 10}, {"lbid", 3}, {"lb", "清单"}, {"mc", "新清单"}, {"gcl", 1}, {"syid", 40.5}}));
         p.subItem(3000, 300, 4, 1.9, QStringLiteral("D"), 2.22, 1.3);
       },
       3000},
      {"a bill moved to another unit",
       [](SheetProject& p) { p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET sy = 3 WHERE id = 120")); }, 1101},
      {"the whole sheet recalculated, then a quantity",
       [](SheetProject& p) {
         p.recalculate();
         p.set(1107, QStringLiteral("gcl"), 5.5);
       },
       1107},
      {"a change rolled back",
       [](SheetProject& p) {
         store::Transaction tx(p.doc.gcdb);
         p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET hj = 1234.5 WHERE id = 130"));
         editOf(p, 1108);  // summed with the change, then undone
       },
       1109},
      {"a change made through another connection",
       [](SheetProject& p) {
         store::Database other = store::Database::open(p.doc.gcdb.path(), builtKeys().project, store::OpenMode::ReadWrite);
         other.execute(QStringLiteral("UPDATE tjb SET hj = 999.25 WHERE id = 131"));
         other.close();
       },
       1113},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (SheetProject* p : {&kept, &read}) {
      if (p == &read) calc::engine(p->doc).kept.reset();
      step.change(*p);
      p->build();
      if (p == &read) calc::engine(p->doc).kept.reset();  // nothing kept: every parent's children read
      const calc::CalcResult r = editOf(*p, step.edited);
      if (p == &kept && step.edited == 1133) {
        // The row, its bill with its sub-items, the chapter, the total with its chapters: never
        // the chapter's other bills.
        EXPECT_LT(r.rowsRead, 12);
      }
    }
    ASSERT_EQ(kept.figures(), read.figures());
  }
}

TEST(KeptChildren, TheFirstEditUnderAParentTakesItsChildrenFromTheRowsHeld) {
  using Step = std::function<void(SheetProject&)>;
  const auto sql = [](const char* text) { return [=](SheetProject& p) { p.doc.gcdb.execute(QString::fromUtf8(text)); }; };
  // After the rows were held (kept by the recalculation, or with ahead: read ahead, the reading
  // awaited), a change, then an edit under chapter 10: held tells whether the chapter's children come
  // from the rows held, else from the file.
  const struct {
    const char* what;
    Step change;
    bool held;
    bool ahead;
  } cases[] = {
      {"nothing changed since", [](SheetProject&) {}, true, false},
      {"a bill's figures written without its lineage", sql("UPDATE tjb SET hj = hj + 0.1, rgf = 3.3, scclf = NULL, lr = 4.4 WHERE id = 140"), true, false},
      {"a bill moved in from the other chapter", sql("UPDATE tjb SET sybh = 10, syid = 30.5 WHERE id = 21"), true, false},
      {"a bill moved out to the other chapter", sql("UPDATE tjb SET sybh = 20 WHERE id = 150"), true, false},
      {"a bill moved within the chapter", sql("UPDATE tjb SET syid = 2.5 WHERE id = 166"), true, false},
      {"a bill deleted", sql("DELETE FROM tjb WHERE id IN (160, 1160, 2160)"), true, false},
      {"a bill inserted with its sub-item",
       [](SheetProject& p) {
         p.row(M({{"id", 300}, {"sybh", 10}, {"lbid", 3}, {"lb", "清单"}, {"mc", "新清单"}, {"gcl", 1}, {"syid", 40.5}}));
         p.subItem(3000, 300, 4, 1.9, QStringLiteral("D"), 2.22, 1.3);
       },
       true, false},
      {"a bill moved to another unit", sql("UPDATE tjb SET sy = 3 WHERE id = 120"), true, false},
      {"half the bills written", sql("UPDATE tjb SET hj = hj + 1 WHERE id BETWEEN 100 AND 140"), false, false},
      {"the unit's order spread out",
       [](SheetProject& p) { store::scaleColumn(p.doc.gcdb, {QStringLiteral("tjb"), QStringLiteral("syid"), QStringLiteral("sy"), p.doc.dqsy, 1024}); },
       false, false},
      {"a change rolled back",
       [](SheetProject& p) {
         store::Transaction tx(p.doc.gcdb);
         p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET hj = 1234.5 WHERE id = 130"));
       },
       false, false},
      {"a change made through another connection",
       [](SheetProject& p) {
         store::Database other = store::Database::open(p.doc.gcdb.path(), builtKeys().project, store::OpenMode::ReadWrite);
         other.execute(QStringLiteral("UPDATE tjb SET hj = 999.25 WHERE id = 131"));
         other.close();
       },
       false, false},
      {"read ahead, nothing changed since", [](SheetProject&) {}, true, true},
      {"read ahead, a bill moved in and another deleted",
       [](SheetProject& p) {
         p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET sybh = 10, syid = 30.5 WHERE id = 21"));
         p.doc.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id IN (160, 1160, 2160)"));
       },
       true, true},
      {"read ahead, the unit's order spread out",
       [](SheetProject& p) { store::scaleColumn(p.doc.gcdb, {QStringLiteral("tjb"), QStringLiteral("syid"), QStringLiteral("sy"), p.doc.dqsy, 1024}); },
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SheetProject p;
    build(p);
    if (c.ahead) {
      store::useWriteAheadLog(p.doc.gcdb);
      calc::engine(p.doc).kept.reset();
      calc::readUnitAhead(p.doc, p.doc.dqsy);
      QElapsedTimer waited;
      waited.start();
      while (!calc::KeptUnit::held(p.doc, p.doc.dqsy) && waited.elapsed() < 30000) QThread::msleep(1);
      ASSERT_NE(calc::KeptUnit::held(p.doc, p.doc.dqsy), nullptr);
    }
    c.change(p);
    p.set(1105, QStringLiteral("gcl"), 2.35);
    p.build();
    const calc::CalcResult first = editOf(p, 1105);
    // Not the chapter's 70 bills, or all of them.
    if (c.held) EXPECT_LT(first.rowsRead, 30);
    else EXPECT_GT(first.rowsRead, kBills - 10);
    // The next edit sums the chapter from what was kept.
    p.set(1133, QStringLiteral("gcl"), 0.7);
    editOf(p, 1133);
    // Both edits computed again from the rows read afresh find nothing to write.
    const QStringList figures = p.figures();
    for (const qint64 edited : {1105, 1133}) {
      calc::engine(p.doc).kept.reset();
      EXPECT_EQ(editOf(p, edited).rowsWritten, 0) << edited;
    }
    ASSERT_EQ(p.figures(), figures);
  }
}

TEST(KeptChildren, AnEditWhileTheLinesAreStillReadAheadTakesTheChildrenFromTheRowsRead) {
  // A reading ahead whose rows and their children are read while its lines are not: the first edit
  // under chapter 10, after a bill moved in, sums the chapter from those rows with the rows changed
  // since; told that the rows will not be read, it reads the chapter's children. Either way the
  // figures are those of the same edit with every parent's children read, and once the reading
  // has ended the next edit sums from what was kept.
  for (const bool rowsRead : {true, false}) {
    SCOPED_TRACE(rowsRead ? "the rows read" : "the rows not to be read");
    SheetProject ahead, read;
    build(ahead);
    build(read);
    store::useWriteAheadLog(ahead.doc.gcdb);
    calc::engine(ahead.doc).kept.reset();
    const int unit = ahead.doc.dqsy;
    calc::readUnitAhead(ahead.doc, unit);
    QElapsedTimer waited;
    waited.start();
    while (!calc::KeptUnit::held(ahead.doc, unit) && waited.elapsed() < 30000) QThread::msleep(1);
    const calc::RowTable& table = calc::KeptUnit::held(ahead.doc, unit)->table;
    std::optional<calc::KeptUnit::Held> held =
        calc::KeptUnit::take(ahead.doc, unit, 1, table.emptyLike(), table.columnOf(QStringLiteral("bg")), [](calc::RowTable&) { return false; });
    ASSERT_TRUE(held);
    // What it read given again as a reading whose lines are not yet read.
    std::promise<bool> told, done;
    told.set_value(rowsRead);
    calc::KeptUnit::keepAhead(ahead.doc, unit, 1, {std::make_shared<calc::KeptUnit::Held>(std::move(*held)), told.get_future().share(), done.get_future()});
    for (SheetProject* p : {&ahead, &read}) {
      p->doc.gcdb.execute(QStringLiteral("UPDATE tjb SET sybh = 10, syid = 30.5 WHERE id = 21"));
      p->set(1105, QStringLiteral("gcl"), 2.35);
      p->build();
    }
    const calc::CalcResult first = editOf(ahead, 1105);
    if (rowsRead) EXPECT_LT(first.rowsRead, 30);
    else EXPECT_GT(first.rowsRead, kBills - 10);
    EXPECT_EQ(calc::KeptUnit::held(ahead.doc, unit), nullptr);  // the reading is still under way
    calc::engine(read.doc).kept.reset();
    editOf(read, 1105);
    ASSERT_EQ(ahead.figures(), read.figures());

    done.set_value(true);
    for (SheetProject* p : {&ahead, &read}) {
      p->set(1133, QStringLiteral("gcl"), 0.7);
      p->build();
      if (p == &read) calc::engine(p->doc).kept.reset();
      const calc::CalcResult next = editOf(*p, 1133);
      if (p == &ahead) {
        EXPECT_LT(next.rowsRead, 30);
      }
    }
    ASSERT_EQ(ahead.figures(), read.figures());
  }
}

TEST(KeptChildren, EditsOneAfterAnotherSumTheChapterFromTheRowsHeldWhateverIsReadAfterIt) {
  // Chapter 10 summed from the rows held with the bills the edits before changed, while the rows
  // read after its children were found (the total's chapter 5) come before those bills in the
  // sheet's order: the same figures as the same edits with every parent's children read.
  SheetProject held, read;
  build(held, kBills, true);
  build(read, kBills, true);
  for (const auto& [edited, quantity] : {std::pair{1105, 2.35}, {1133, 0.7}, {1133, 0.71}, {1105, 3.1}}) {
    SCOPED_TRACE(edited);
    for (SheetProject* p : {&held, &read}) {
      p->set(edited, QStringLiteral("gcl"), quantity);
      p->build();
      if (p == &read) calc::engine(p->doc).kept.reset();
      editOf(*p, edited);
    }
    ASSERT_EQ(held.figures(), read.figures());
  }
}

TEST(KeptChildren, AFirstEditAfterManyChangesKeepsTheHeldChildrenWithThem) {
  // Chapter 10 over 200 bills: with more rows changed since the rows were held than an edit reads
  // again each time, yet fewer than half the chapter's children, the first edit keeps the chapter's
  // children from the rows held with the changed ones, and the next edit sums from what it kept.
  SheetProject p;
  build(p, 200);
  p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET hj = hj + 0.25, rgf = rgf * 1.5 WHERE id BETWEEN 110 AND 189"));
  p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = 0.5 WHERE id = 250"));
  p.set(1105, QStringLiteral("gcl"), 2.35);
  p.build();
  const calc::CalcResult first = editOf(p, 1105);
  EXPECT_LT(first.rowsRead, 120);  // the 81 rows changed and the lineage, not the 200 bills
  p.set(1133, QStringLiteral("gcl"), 0.7);
  p.build();
  EXPECT_LT(editOf(p, 1133).rowsRead, 30);
  const QStringList figures = p.figures();
  for (const qint64 edited : {1105, 1133}) {
    calc::engine(p.doc).kept.reset();
    EXPECT_EQ(editOf(p, edited).rowsWritten, 0) << edited;
  }
  ASSERT_EQ(p.figures(), figures);
}

}  // namespace
}  // namespace ostrel::test
