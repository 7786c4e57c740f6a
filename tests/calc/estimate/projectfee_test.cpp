// Project-fee adjustment of a unit (工程费调整): bases, the content form, the fee-row forms, the
// scope of one unit and the one transaction of a run.

#include "calc/estimate/projectfee.h"

#include "calc/engine.h"
#include "calc/projectfixture.h"
#include "base/compute.h"
#include "document/projectoption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

using ostrel::calc::Recalc;

namespace {

using ostrel::test::M;
using ostrel::test::ProjectFixture;

const QString kSubItem = QStringLiteral("子目");
const QString kFee = QStringLiteral("费用");
const QString kWinter = QStringLiteral("冬季施工增加费");

// Two units. Unit 2: total row, chapter, sub-item A (10 units of labour 2 × 50 and machinery 1 ×
// 200: 1000 and 2000) and sub-item B (5 units of labour 1 × 40: 200), both with a winter
// adjustment of 2 % on labour + machinery, half of it labour and half machinery, and a fee row of
// the user's own (300). Unit 3: a sub-item with its own adjustment and a fee row an earlier
// adjustment wrote there (77).
//
// By hand, at market price without bill items: bases 3000 and 200, together 3200; 2 % of it is 64,
// 32 labour and 32 machinery.
struct TwoUnits {
  ProjectFixture p;
  qint64 top, chapter, a, b, user, top3, c, fee3;
  explicit TwoUnits(bool bills = false) {
    // The unit's fee program prices a row at its direct costs.
    p.feeLine(2, 1, QStringLiteral("scrgf+scclf+scjxf"), QStringLiteral("dj"));
    p.feeLine(2, 2, QStringLiteral("dj*gcl"), QStringLiteral("hj"));
    top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"sybh", 0}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
    chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"zj", QStringLiteral("j1")}}));
    qint64 parent = chapter;
    int level = 3;
    if (bills) {
      parent = p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1.0}}));
      level = 4;
    }
    a = p.row(M({{"lb", kSubItem}, {"lbid", level}, {"sybh", parent}, {"gcl", 10.0}, {"dj", 1.0}, {"zj", QStringLiteral("j1")}, {"id1", 1}}));
    p.resource(a, 1, 50, 50, 2);
    p.resource(a, 3, 200, 200, 1);
    b = p.row(M({{"lb", kSubItem}, {"lbid", level}, {"sybh", parent}, {"gcl", 5.0}, {"dj", 1.0}, {"zj", QStringLiteral("j1")}, {"id1", 1}}));
    p.resource(b, 1, 40, 40, 1);
    if (bills) {
      const qint64 other = p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1.0}}));
      const qint64 d = p.row(M({{"lb", kSubItem}, {"lbid", 4}, {"sybh", other}, {"gcl", 1.0}, {"dj", 1.0}, {"id1", 2}}));
      p.resource(d, 1, 10, 10, 1);
    }
    user = p.row(M({{"lb", kFee}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"dj", 300.0}, {"hj", 300.0}, {"rgf", 300.0},
                    {"mc", QStringLiteral("自列费用")}}));
    top3 = p.row(M({{"sy", 3}, {"lb", QStringLiteral("合计")}, {"lbid", 1}, {"sybh", 0}, {"gcl", 1.0}}));
    c = p.row(M({{"sy", 3}, {"lb", kSubItem}, {"lbid", 2}, {"sybh", top3}, {"gcl", 1.0}}));
    fee3 = p.row(M({{"sy", 3}, {"lb", kFee}, {"lbid", 2}, {"sybh", top3}, {"qdid", 4}, {"gcl", 1.0}, {"dj", 77.0}, {"hj", 77.0}}));
    for (const qint64 id : {a, b, c}) item(id, kWinter, 2);
    ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  }
  void item(qint64 id, const QString& name, double rate, const QString& kind = QStringLiteral("子目费用")) {
    p.insert(QStringLiteral("gcf"), {{QStringLiteral("id"), id}, {QStringLiteral("lb"), kind}, {QStringLiteral("mc"), name},
                                     {QStringLiteral("tz"), QStringLiteral("冬一区I")}, {QStringLiteral("js"), QStringLiteral("rgfhj+jxfhj")},
                                     {QStringLiteral("xs"), rate}, {QStringLiteral("rgxs"), 50}, {QStringLiteral("clxs"), 0},
                                     {QStringLiteral("jxxs"), 50}, {QStringLiteral("glxs"), 0}, {QStringLiteral("zj"), QStringLiteral("j1")},
                                     {QStringLiteral("hj"), 123.0}});
  }
  std::vector<ostrel::store::Row> feeRows(int unit = 2) const {
    return p.doc.gcdb.query(QStringLiteral("SELECT id, mc, hj, rgf, jxf, sybh, lbid, syid, bg FROM tjb WHERE sy=? AND lb='费用' AND qdid=4 "
                                           "ORDER BY syid"),
                            {unit});
  }
  double total() const { return p.number(top, QStringLiteral("hj")); }
};

TEST(ProjectFee, BaseIsEvaluatedOverTheItemAmounts) {
  using ostrel::calc::adjustmentBase;
  EXPECT_DOUBLE_EQ(*adjustmentBase(QStringLiteral("rgfhj+jxfhj"), 1000, 5, 2000, 7), 3000);
  EXPECT_DOUBLE_EQ(*adjustmentBase(QStringLiteral("(rgfhj+clfhj)*0.5+glfhj"), 10, 20, 0, 1), 16);
  EXPECT_FALSE(adjustmentBase(QString(), 1, 1, 1, 1));
  // Library text is never SQL: a statement fragment is a failing formula.
  EXPECT_FALSE(adjustmentBase(QStringLiteral("1 from gcf; drop table tjb"), 1, 1, 1, 1));
  EXPECT_FALSE(adjustmentBase(QStringLiteral("nosuch+1"), 1, 1, 1, 1));
}

TEST(ProjectFee, NoItemsInTheUnitChangesNothing) {
  TwoUnits t;
  t.p.doc.gcdb.execute(QStringLiteral("DELETE FROM gcf WHERE id IN (?, ?)"), {t.a, t.b});
  const auto run = ostrel::calc::jsgcftz(t.p.doc, true);
  EXPECT_TRUE(run.noItems);
  EXPECT_EQ(t.feeRows(3).size(), 1u);
}

TEST(ProjectFee, SheetEndRowReachesTheTotalAndLeavesOtherRowsAlone) {
  TwoUnits t;
  const double before = t.total();
  EXPECT_DOUBLE_EQ(before, 3000 + 200 + 300);
  const auto run = ostrel::calc::jsgcftz(t.p.doc, true);
  ASSERT_FALSE(run.noItems);
  const auto rows = t.feeRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1].toString(), kWinter + QStringLiteral(" 【3200.00×2.000%=64.00】"));
  EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 64);
  EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 32);
  EXPECT_DOUBLE_EQ(rows[0][4].toDouble(), 32);
  EXPECT_EQ(rows[0][5].toLongLong(), t.top);  // in the tree, under the total row
  EXPECT_DOUBLE_EQ(t.total(), before + 64);
  // The user's fee row and the other unit stay as they were.
  EXPECT_DOUBLE_EQ(t.p.number(t.user, QStringLiteral("hj")), 300);
  EXPECT_EQ(t.feeRows(3).size(), 1u);
  EXPECT_DOUBLE_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT hj FROM gcf WHERE id=?"), {t.c}).toDouble(), 123);
  EXPECT_DOUBLE_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT hj FROM gcf WHERE id=?"), {t.a}).toDouble(), 3000);

  // A second run replaces its own row; a later recalculation keeps the amount.
  ostrel::calc::jsgcftz(t.p.doc, true);
  EXPECT_EQ(t.feeRows().size(), 1u);
  ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::WholeSheet);
  EXPECT_DOUBLE_EQ(t.total(), before + 64);
}

TEST(ProjectFee, ChapterPassesNameTheChapter) {
  TwoUnits t;
  t.p.doc.xtcs[ostrel::kWorksFeeByChapter] = true;
  ostrel::calc::jsgcftz(t.p.doc, true);
  const auto rows = t.feeRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1].toString(), kWinter + QStringLiteral(" 第1章 【3200.00×2.000%=64.00】"));
}

TEST(ProjectFee, ContentFormWritesPseudoLinesThatNeverStack) {
  TwoUnits t;
  t.p.doc.xtcs[ostrel::kNoConversionMark] = true;
  const double before = t.total();
  for (int run = 0; run < 2; ++run) {
    ostrel::calc::jsgcftz(t.p.doc, false);  // sheet amounts as the base: the previous run's lines are taken out
    EXPECT_TRUE(t.feeRows().empty());
    const auto lines = t.p.doc.gcdb.query(QStringLiteral("SELECT id, cjid, shl, cjlb, lb FROM hlb WHERE cjid LIKE 'gcftz%' ORDER BY id, cjlb"));
    ASSERT_EQ(lines.size(), 4u) << run;
    EXPECT_EQ(lines[0][1].toString(), QStringLiteral("gcftzrg0 "));
    EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), 3);    // 30 over 10 units
    EXPECT_EQ(lines[1][1].toString(), QStringLiteral("gcftzjx0 "));
    EXPECT_DOUBLE_EQ(lines[2][2].toDouble(), 0.4);  // 2 over 5 units
    EXPECT_EQ(lines[0][4].toInt(), 2);
    EXPECT_DOUBLE_EQ(t.total(), before + 64) << run;
  }
}

TEST(ProjectFee, BillFormPutsTheRowsBelowTheBillItemsSubItems) {
  TwoUnits t(true);
  const double before = t.total();
  ostrel::calc::jsgcftz(t.p.doc, true);  // with bill items and "按市场价": the sheet's amounts
  const auto rows = t.feeRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1].toString(), kWinter);
  EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 64);
  const auto bill = qint64(t.p.number(t.a, QStringLiteral("sybh")));
  EXPECT_EQ(rows[0][5].toLongLong(), bill);
  EXPECT_EQ(rows[0][6].toInt(), 4);
  // Right below the bill item's last sub-item.
  EXPECT_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy=2 AND bg=1 AND syid>? ORDER BY syid LIMIT 1"),
                                {t.p.number(t.b, QStringLiteral("syid"))}).toLongLong(),
            rows[0][0].toLongLong());
  EXPECT_DOUBLE_EQ(t.p.number(bill, QStringLiteral("hj")), 3200 + 64);
  EXPECT_DOUBLE_EQ(t.total(), before + 64);
}

// Two names on one bill item: each row goes directly below the last sub-item, so the rows stand in
// reverse name order.
TEST(ProjectFee, BillFormRowsStandInReverseNameOrder) {
  TwoUnits t(true);
  const QString night = QStringLiteral("夜间施工增加费");
  t.item(t.a, night, 1);
  ostrel::calc::jsgcftz(t.p.doc, true);
  const auto rows = t.feeRows();
  ASSERT_EQ(rows.size(), 2u);
  const QString first = std::max(kWinter, night), second = std::min(kWinter, night);
  EXPECT_EQ(rows[0][1].toString(), first);
  EXPECT_EQ(rows[1][1].toString(), second);
}

// The group number reaches only the items whose base is evaluated: one without a base and one whose
// base cannot be evaluated keep theirs.
TEST(ProjectFee, OnlyItemsWithABaseTakeTheGroupNumber) {
  TwoUnits t(true);
  for (const auto& [name, js] : {std::pair{"甲", ""}, std::pair{"乙", "rgfhj+"}}) {
    t.p.insert(QStringLiteral("gcf"), {{QStringLiteral("id"), t.a}, {QStringLiteral("lb"), QStringLiteral("子目费用")},
                                       {QStringLiteral("mc"), QString::fromUtf8(name)}, {QStringLiteral("js"), QString::fromUtf8(js)},
                                       {QStringLiteral("xs"), 1}, {QStringLiteral("id1"), 99}});
  }
  ostrel::calc::jsgcftz(t.p.doc, true);
  const auto group = [&](const char* name) {
    return t.p.doc.gcdb.scalar(QStringLiteral("SELECT id1 FROM gcf WHERE id=? AND mc=?"), {t.a, QString::fromUtf8(name)}).toInt();
  };
  EXPECT_EQ(group("甲"), 99);
  EXPECT_EQ(group("乙"), 99);
  EXPECT_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT id1 FROM gcf WHERE id=? AND mc=?"), {t.a, kWinter}).toInt(), 1);
}

TEST(ProjectFee, MeasureFeesWithoutSheetTenGoToTheEstimate) {
  TwoUnits t;
  t.p.doc.gcdb.execute(QStringLiteral("UPDATE gcf SET lb='措施费用', mc='脚手架费' WHERE id=?"), {t.a});
  const double before = t.total();
  ostrel::calc::jsgcftz(t.p.doc, true);
  const auto rows = t.feeRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1].toString(), kWinter + QStringLiteral(" 【200.00×2.000%=4.00】"));
  EXPECT_EQ(rows[1][1].toString(), QStringLiteral("脚手架费 【3000.00×2.000%=60.00】"));
  EXPECT_DOUBLE_EQ(t.total(), before + 64);
}

// The fee rows take numbers in the gaps of a unit numbered with gaps and write no other row; in a
// unit numbered 1, 2, 3 … they stand where they stood, and every figure is the same either way.
TEST(ProjectFee, FeeRowsTakeTheGapsBetweenTheRows) {
  struct Case {
    const char* name;
    bool bills;
    bool measure;  // a measure fee, without sheet 10 at the end of the estimate
  };
  const Case cases[] = {{"sheet-end form", false, false}, {"bill form", true, false}, {"measure fees", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sheet's rows in order with their totals; gaps: no row but the fee rows written is numbered anew.
    const auto run = [&c](bool gaps) {
      TwoUnits t(c.bills);
      if (c.measure) t.p.doc.gcdb.execute(QStringLiteral("UPDATE gcf SET lb='措施费用', mc='脚手架费' WHERE id=?"), {t.a});
      if (gaps) t.p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = syid * 1024"));
      const QString others = QStringLiteral("SELECT id, syid FROM tjb WHERE NOT (sy=2 AND lb='费用' AND qdid=4)");
      std::map<qint64, qint64> before;
      for (const auto& row : t.p.doc.gcdb.query(others)) before[row[0].toLongLong()] = row[1].toLongLong();
      ostrel::calc::jsgcftz(t.p.doc, true);
      std::vector<std::pair<QString, double>> sheet;
      for (const auto& row : t.p.doc.gcdb.query(QStringLiteral("SELECT mc, hj FROM tjb WHERE sy=2 AND bg=1 ORDER BY syid")))
        sheet.emplace_back(row[0].toString(), row[1].toDouble());
      if (gaps) {
        for (const auto& row : t.p.doc.gcdb.query(others)) EXPECT_EQ(row[1].toLongLong(), before.at(row[0].toLongLong())) << row[0].toLongLong();
      }
      // The fee rows leave room on both sides for a row put in later.
      for (const auto& fee : t.p.doc.gcdb.query(QStringLiteral("SELECT syid, (SELECT max(syid) FROM tjb b WHERE b.sy=2 AND b.bg=1 AND b.syid<a.syid), "
                                                               "(SELECT min(syid) FROM tjb b WHERE b.sy=2 AND b.bg=1 AND b.syid>a.syid) "
                                                               "FROM tjb a WHERE sy=2 AND lb='费用' AND qdid=4"))) {
        EXPECT_GT(fee[0].toLongLong() - fee[1].toLongLong(), 1);
        if (!fee[2].isNull()) {
          EXPECT_GT(fee[2].toLongLong() - fee[0].toLongLong(), 1);
        }
      }
      return sheet;
    };
    EXPECT_EQ(run(true), run(false));
  }
}

TEST(ProjectFee, FailureLeavesThePreviousAdjustment) {
  TwoUnits t;
  ostrel::calc::jsgcftz(t.p.doc, true);
  const double adjusted = t.total();
  t.p.doc.gcdb.execute(QStringLiteral("UPDATE gcf SET xs=5"));
  t.p.doc.gcdb.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_fee BEFORE INSERT ON tjb WHEN NEW.lb='费用' "
                                      "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  EXPECT_ANY_THROW(ostrel::calc::jsgcftz(t.p.doc, true));
  const auto rows = t.feeRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 64);
  EXPECT_DOUBLE_EQ(t.total(), adjusted);
  EXPECT_DOUBLE_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT hj FROM gcf WHERE id=?"), {t.a}).toDouble(), 3000);
}

}  // namespace
