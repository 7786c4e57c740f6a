// Figures of the analysis reports of the costed sample worked by hand from the library's
// consumptions (the crews and fuel of the machine shifts, the machine shifts of the section budget,
// the usage of the main resources by sub-item, the composition of the items' unit prices, the
// resources by category and by bill item), the self-procured tables whose resources outnumber the
// form's columns, and the project file left as it was.

#include "calc/summary/rcj.h"
#include "exchange/excel/templatedata.h"
#include "report/reportstate.h"
#include "report/shownreport.h"
#include "report/summedsample.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportSample;
using ostrel::test::Shown;
using ostrel::test::SummedSample;
using ostrel::test::printed;
using ostrel::test::show;
using ostrel::test::fileHash;

namespace {

// The sample with its summary built and what entering the report tab marks; labour (1) and cement
// (832) ticked as main resources.
struct GoldenSample : SummedSample {
  GoldenSample() {
    db().executeScript(QStringLiteral("UPDATE rcj SET zc = -1 WHERE cjid IN ('1', '832'); UPDATE cjb SET zc = -1 WHERE cjid IN ('1', '832');"));
  }
};

// A self-procured item on the auxiliary sheet: 碎石, 100 m3, with two sub-items (2 and 3 units)
// whose lines name 23 resources 3001 … 3023 (料1 … 料23, quota price 10 元/t, k t of 料k per
// unit); 料1 also appears in the second sub-item with 0.5 t.
void addSelfProcuredItem(ReportSample& sample) {
  QString sql = QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, dw, gcl, dj, hj, jjf) VALUES (60, 2, 10, 0, 60, 2, '分项', '碎石', 'm3', 100, 50, 5000, 0);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl) VALUES (61, 2, 10, 60, 61, 3, '子目', '8-1-1-1', '开采', 'm3', 2);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl) VALUES (62, 2, 10, 60, 62, 3, '子目', '8-1-1-2', '轧碎', 'm3', 3);"
      "INSERT INTO hlb (id, lb, cjid, mc, dw, shl, xs, cjlb, dedj, scdj) VALUES (62, 2, '3001', '料1', 't', 0.5, 1, 2, 10, 10);");
  // Quota price 10, market price 12; the sub-items costed: material 66 × 12 a unit of 8-1-1-1,
  // (0.5 + 210) × 12 of 8-1-1-2.
  for (int k = 1; k <= 23; ++k) {
    sql += QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, shl, xs, cjlb, dedj, scdj) VALUES (%1, 2, '%2', '料%3', 't', %3, 1, 2, 10, 12);"
                          "INSERT INTO cjb (cjid, mc, dw, cjlb, dedj, scdj) VALUES ('%2', '料%3', 't', 2, 10, 12);")
               .arg(k <= 11 ? 61 : 62)
               .arg(3000 + k)
               .arg(k);
  }
  sql += QStringLiteral("UPDATE hlb SET scdj = 12 WHERE id = 62 AND cjid = '3001';"
                        "UPDATE tjb SET scclf = 792 WHERE id = 61; UPDATE tjb SET scclf = 2526 WHERE id = 62;");
  sample.db().executeScript(sql);
}

bool visible(Shown& s, const QString& column) {
  const Column* c = s.session->report().tmpl().grid.column(column);
  return c && c->visible;
}
QString title(Shown& s, const QString& cell) {
  const TitleCell* c = s.session->report().tmpl().grid.title.cell(cell);
  return c ? c->text : QStringLiteral("<none>");
}

}  // namespace

TEST(AnalysisGolden, TheQuantitySummaryListsTheFuelOfTheMachineShifts) {
  GoldenSample sample;
  ASSERT_EQ(sample.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid = '1052'")), 0) << "diesel is in no content line";
  // A summary built before the reports were first entered keeps the output marks of that time.
  sample.db().execute(QStringLiteral("UPDATE rcj SET sc = 0"));
  Shown q = show(sample, QStringLiteral("人工、主要材料、机械台班数量汇总表"));
  const int diesel = q.find("编码", printed(sample, QStringLiteral("1052")));
  ASSERT_GE(diesel, 0) << "the excavator's, bulldozer's and truck's diesel";
  // By hand, the cut (12 units): excavator 1.49 × 12 × 118.34 = 2115.9192 kg, bulldozer
  // 0.17 × 12 × 64.88 = 132.3552, dump truck 8.34 × 12 × 56.33 = 5637.5064; the fill's rollers
  // and the base course's plant as the library composes them.
  const auto machines = [&](const char* rows) {
    return sample.scalar(QStringLiteral("SELECT sum(t.gcl * h.shl * h.xs * p.sl) FROM hlb h JOIN tjb t ON t.id = h.id "
                                        "JOIN cjphb p ON p.phid = h.cjid AND p.cjid = '1052' WHERE t.id IN (%1)")
                             .arg(QString::fromLatin1(rows)));
  };
  EXPECT_NEAR(machines("4, 5"), 2115.9192 + 132.3552 + 5637.5064, 1e-9);
  // Each chapter's quantity as printed, to 3 decimals; the total is theirs.
  EXPECT_NEAR(q.number(diesel, "数量1"), 2115.9192 + 132.3552 + 5637.5064 + machines("7"), 5e-4);
  EXPECT_NEAR(val(q.text(diesel, "数量2")), machines("10"), 5e-4);
  EXPECT_NEAR(q.number(diesel, "消耗量"), sample.scalar(QStringLiteral("SELECT shl FROM rcj WHERE lb = 2 AND cjid = '1052'")), 2 * 5e-4)
      << "ties to the unit's summary";
  EXPECT_EQ(q.find("编码", printed(sample, QStringLiteral("1003"))), -1) << "the fixed cost is money, not a quantity";
}

TEST(AnalysisGolden, MainResourceUsageBySubItem) {
  GoldenSample sample;
  const QByteArray before = fileHash(sample.path());
  Shown u = show(sample, QStringLiteral("主要工料机用量分析表"));
  // Labour in 1-1-9-8 (4 工日), 1-1-18-4 (3) and 2-1-7-5 (6.8); cement in 2-1-7-5 (16.497 t).
  const struct {
    const char* quota;
    const char* material;
    double quantity, perUnit, used;
  } rows[] = {{"1-1-9-8", "人工", 12, 4, 48}, {"1-1-18-4", "人工", 8, 3, 24}, {"2-1-7-5", "人工", 30, 6.8, 204}, {"2-1-7-5", "32.5级水泥", 30, 16.497, 494.91}};
  ASSERT_EQ(u.records().count(), 4);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(u.text(r, "编码"), QString::fromLatin1(rows[r].quota));
    EXPECT_EQ(u.text(r, "所用材料"), QString::fromUtf8(rows[r].material));
    EXPECT_DOUBLE_EQ(u.number(r, "工程量"), rows[r].quantity);
    EXPECT_DOUBLE_EQ(u.number(r, "消耗量"), rows[r].perUnit);
    EXPECT_NEAR(u.number(r, "合价"), rows[r].used, 1e-9);
  }
  // The main resources listed from the top with their totals in the unit; nothing below them.
  EXPECT_EQ(u.text(0, "材料名称"), QStringLiteral("人工"));
  EXPECT_NEAR(u.number(0, "材料数量"), sample.scalar(QStringLiteral("SELECT shl FROM rcj WHERE lb = 2 AND cjid = '1'")), 1e-6);
  EXPECT_EQ(u.text(1, "材料名称"), QStringLiteral("32.5级水泥"));
  EXPECT_NEAR(u.number(1, "材料数量"), 494.91, 1e-9);
  EXPECT_TRUE(u.value(2, "材料名称").isNull());
  EXPECT_EQ(fileHash(sample.path()), before);
}

TEST(AnalysisGolden, UnitPriceCompositionOfEachItem) {
  GoldenSample sample;
  Shown c = show(sample, QStringLiteral("工程项目单价构成表"));
  ASSERT_EQ(c.records().count(), 6) << "two rows for each of the three items with sub-items";
  const struct {
    qint64 item;
    const char* name;
    QList<qint64> subs;
  } items[] = {{ReportSample::kCut, "挖方", {4, 5}}, {ReportSample::kFill, "填方", {7}}, {ReportSample::kBase, "水泥稳定碎石基层", {10, 11}}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(items[i].name);
    const int r = 2 * i;
    EXPECT_EQ(c.text(r, "名称"), QString::fromUtf8(items[i].name));
    const double dj = sample.scalar(QStringLiteral("SELECT dj FROM tjb WHERE id = ?"), {items[i].item});
    EXPECT_EQ(c.text(r + 1, "名称"), formatNumber(dj, QStringLiteral("0.00")));
    double parts = 0;
    for (int k = 0; k < items[i].subs.size(); ++k) {
      const QByteArray field = QStringLiteral("工序%1").arg(k + 1).toUtf8();
      const qint64 sub = items[i].subs[k];
      EXPECT_EQ(c.text(r, field.constData()), sample.db().scalar(QStringLiteral("SELECT mc FROM tjb WHERE id = ?"), {sub}).toString());
      // The sub-item's amount per unit of its item, to the cent, with its share of the rounding.
      const double perUnit = sample.hj(sub) / sample.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id = ?"), {items[i].item});
      EXPECT_NEAR(c.number(r + 1, field.constData()), perUnit, 0.01);
      parts += c.number(r + 1, field.constData());
    }
    EXPECT_NEAR(parts, roundHalfAway(dj, 2), 1e-9) << "the parts make up the item's unit price as printed";
  }
  // 挖方: 1-1-9-8 at 12 units over 12000 m3.
  EXPECT_NEAR(c.number(1, "工序1"), sample.hj(4) / 12000, 0.01);
  EXPECT_TRUE(visible(c, QStringLiteral("单价3")));
  EXPECT_FALSE(visible(c, QStringLiteral("单价4"))) << "no item has a third sub-item";
}

TEST(AnalysisGolden, ResourcesByCategoryWithTheirTotals) {
  GoldenSample sample;
  Shown k = show(sample, {}, QStringLiteral("公路清单/人工材料机械分类汇总表.glbb"));
  ASSERT_GT(k.records().count(), 0);
  const auto sum = [&](const char* condition) {
    return sample.scalar(QStringLiteral("SELECT sum(scdj * xs * shl) FROM rcj WHERE lb = 2 AND shl <> 0 AND %1").arg(QString::fromLatin1(condition)));
  };
  const struct {
    const char* heading;
    const char* condition;
  } headings[] = {{"[人工]:", "cjlb = 1"}, {"[材料]:", "cjlb = 2"}, {"[机械]:", "cjlb = 3"}};
  // Each line is its quantity to 3 decimals × its price to 2, to the cent, as printed; a heading is
  // the sum of its lines and so the unit's amount within their rounding.
  const auto rounding = [&](const char* condition) {
    return sample.scalar(QStringLiteral("SELECT count(*) * 0.005 + sum(0.0005 * scdj * xs) FROM rcj WHERE lb = 2 AND shl <> 0 AND %1")
                             .arg(QString::fromLatin1(condition)));
  };
  double lines = 0;
  for (int r = 0; r < k.records().count(); ++r) {
    if (!k.text(r, "编码").isEmpty()) lines += k.number(r, "市场合价");
  }
  for (const auto& h : headings) {
    SCOPED_TRACE(h.heading);
    const int r = k.find("名称", QString::fromUtf8(h.heading));
    ASSERT_GE(r, 0);
    EXPECT_NEAR(k.number(r, "市场合价"), sum(h.condition), rounding(h.condition));
  }
  const int total = k.find("名称", QStringLiteral("合计:"));
  ASSERT_EQ(total, k.records().count() - 1);
  EXPECT_NEAR(k.number(total, "市场合价"), lines, 1e-6);
  EXPECT_NEAR(k.number(total, "市场合价"), sum("cjlb IN (1, 2, 3, 5, 6)"), rounding("cjlb IN (1, 2, 3, 5, 6)"));
  // Labour by hand: 48 + 24 + 204 工日 of the quotas and the machine crews.
  const int labour = k.find("编码", QStringLiteral("1"));
  ASSERT_GE(labour, 0);
  EXPECT_NEAR(k.number(labour, "数量"), sample.scalar(QStringLiteral("SELECT shl FROM rcj WHERE lb = 2 AND cjid = '1'")), 1e-9);
  EXPECT_GT(k.number(labour, "数量"), 48 + 24 + 204);
}

TEST(AnalysisGolden, SelfProcuredTablesContinueOnFurtherParts) {
  GoldenSample sample;
  addSelfProcuredItem(sample);
  const QByteArray before = fileHash(sample.path());

  // Twenty resource columns: 料1 … 料20 on part 1, 料21 … 料23 on part 2.
  Shown a = show(sample, QStringLiteral("辅助生产工、料、机械台班单位数量表"));
  ASSERT_EQ(report::reportState(sample.doc()).bbys, 2);
  ASSERT_EQ(a.records().count(), 1);
  EXPECT_EQ(title(a, QStringLiteral("定额1")), QStringLiteral("料1\r(t)"));
  EXPECT_DOUBLE_EQ(a.number(0, "dj1"), 2 * 1 + 3 * 0.5);
  EXPECT_DOUBLE_EQ(a.number(0, "dj20"), 3 * 20);
  EXPECT_TRUE(visible(a, QStringLiteral("定额20")));
  report::reportState(sample.doc()).bbpart = 2;
  a.session->generate();
  EXPECT_EQ(title(a, QStringLiteral("定额1")), QStringLiteral("料21\r(t)"));
  EXPECT_DOUBLE_EQ(a.number(0, "dj1"), 3 * 21);
  EXPECT_DOUBLE_EQ(a.number(0, "dj3"), 3 * 23);
  EXPECT_TRUE(visible(a, QStringLiteral("定额3")));
  EXPECT_FALSE(visible(a, QStringLiteral("定额4")));
  report::reportState(sample.doc()).bbpart = 1;
  a.session->generate();
  EXPECT_TRUE(visible(a, QStringLiteral("定额20"))) << "going back shows the columns again";

  // Five quantity and amount pairs: five parts, the last with 料21 … 料23; each resource at the
  // market price the material was costed with.
  Shown p = show(sample, QStringLiteral("自采材料料场价格计算表"));
  ASSERT_EQ(report::reportState(sample.doc()).bbys, 5);
  EXPECT_EQ(p.text(0, "定额号"), QStringLiteral("8-1-1-1,8-1-1-2"));
  EXPECT_EQ(title(p, QStringLiteral("Column1")), QStringLiteral("料1\r12元/t"));
  EXPECT_DOUBLE_EQ(p.number(0, "dj1"), 3.5);
  EXPECT_DOUBLE_EQ(p.number(0, "dj2"), 42);
  report::reportState(sample.doc()).bbpart = 5;
  p.session->generate();
  EXPECT_EQ(title(p, QStringLiteral("Column1")), QStringLiteral("料21\r12元/t"));
  EXPECT_DOUBLE_EQ(p.number(0, "dj1"), 63);
  EXPECT_DOUBLE_EQ(p.number(0, "dj2"), 756);
  EXPECT_DOUBLE_EQ(p.number(0, "dj6"), 828);
  EXPECT_TRUE(visible(p, QStringLiteral("定额6")));
  EXPECT_FALSE(visible(p, QStringLiteral("定额7")));
  EXPECT_EQ(fileHash(sample.path()), before);
}

TEST(AnalysisGolden, OneFigureOfEveryReportKindWorkedByHand) {
  GoldenSample sample;
  sample.db().execute(QStringLiteral("UPDATE tjb SET intMe = '100' WHERE id = 2"));
  // Part 1 of the paged forms is the cut (挖方, 12000 m3: 1-1-9-8 and 1-1-11-17 at 12 units each).
  const struct {
    const char* report;
    const char* keyField;
    const char* key;
    const char* field;
    double expected;
  } cases[] = {
      {"单价分析表", "编码", "1", "消耗量", 4.0 * 12 / 12000},                       // 4 工日 per 1000 m3
      {"合价分析表", "编码", "1", "消耗量", 4.0 * 12},                               // the item's total
      {"单价分析表", "编码", "1383", "消耗量", 8.34 * 12 / 12000},                   // dump truck shifts
      {"人工、主要材料、机械台班数量汇总表", "编码", "832", "数量2", 16.497 * 30},  // cement of the base course
      {"分部分项预算表", "编码", "1", "数量1", 4.0 * 12},
      {"分部分项预算表", "编码", "1137", "定额量1", 1.49},
      {"机械台班单价计算表", "编码", "1383", "jd1052", 56.33},
      {"机械台班单价计算表", "编码", "1137", "jd1003", 735.46},
      {"主要工料机用量分析表", "编码", "2-1-7-5", "消耗量", 6.8},                    // the labour line comes first
      {"建筑安装工程费计算数据表", "名称", "路基工程", "本项目数", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " " + c.key + " " + c.field);
    Shown s = show(sample, QString::fromUtf8(c.report));
    // Resource codes print as the library lists them; a quota number is not among them.
    const QString key = QString::fromUtf8(c.keyField) == QStringLiteral("编码") ? printed(sample, QString::fromUtf8(c.key)) : QString::fromUtf8(c.key);
    const int r = s.find(c.keyField, key);
    ASSERT_GE(r, 0);
    EXPECT_NEAR(val(s.text(r, c.field)), c.expected, 1e-9);
  }
}

// The section budget table (08-2表) lists what the sub-items' own lines name: the machine shifts
// with their counts; the crews and fuel inside them are priced in the shift and not listed again.
TEST(AnalysisGolden, TheSectionBudgetListsTheShiftsOfTheMachines) {
  GoldenSample sample;
  const QByteArray before = fileHash(sample.path());
  // The first part of the form: the cut's 1-1-9-8 (group 1) and 1-1-11-17 (group 2) at 12 units each; the fourth group
  // shows the cut's totals.
  Shown b = show(sample, QStringLiteral("分部分项预算表"));
  const int truck = b.find("编码", printed(sample, QStringLiteral("1383")));
  ASSERT_GE(truck, 0);
  // By hand: 8.34 dump-truck shifts per unit of 1-1-11-17, 8.34 × 12 = 100.08 shifts.
  EXPECT_DOUBLE_EQ(b.number(truck, "定额量2"), 8.34);
  EXPECT_NEAR(b.number(truck, "数量2"), 100.08, 1e-9);
  const double price = sample.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '1383'"));
  // Its amount is 100.08 × the price with its share of the rounding of the quota's machinery cost
  // per unit to the cent: at most half a cent for each of the 12 units.
  EXPECT_NEAR(b.number(truck, "市场金额2"), 100.08 * price, 12 * 0.005 + 0.005);
  EXPECT_DOUBLE_EQ(b.number(truck, "数量1"), 0) << "the excavation quota uses no truck";
  EXPECT_NEAR(b.number(truck, "数量4"), 100.08, 1e-9);
  const int excavator = b.find("编码", printed(sample, QStringLiteral("1137")));
  ASSERT_GE(excavator, 0);
  EXPECT_NEAR(b.number(excavator, "数量1"), 1.49 * 12, 1e-9);
  EXPECT_EQ(b.find("编码", printed(sample, QStringLiteral("1052"))), -1) << "the shifts' diesel is not listed again";
  const int labour = b.find("编码", printed(sample, QStringLiteral("1")));
  ASSERT_GE(labour, 0);
  EXPECT_NEAR(b.number(labour, "数量4"), 48, 1e-9) << "the quotas' own labour, not the machines' crews";
  EXPECT_NEAR(b.number(labour, "数量4"), sample.itemQuantity(ReportSample::kCut, QStringLiteral("1")), 1e-9);
  EXPECT_EQ(fileHash(sample.path()), before);
}

// The comprehensive analysis by category reads the resource totals per bill item: every row that
// lies under a bill item counts, at any depth; rows under no bill item count nowhere.
TEST(AnalysisGolden, TheClassifiedAnalysisTotalsEachBillItem) {
  GoldenSample sample;
  // Bill items 203-1-a (the cut) and 304-1 (the base course), whose cement quota lies one level
  // deeper, under a content row; the fill stays a section item of no bill.
  sample.db().executeScript(QStringLiteral(
      "UPDATE tjb SET lb = '清单', deh = '203-1-a' WHERE id = 3;"
      "UPDATE tjb SET lb = '清单', deh = '304-1' WHERE id = 9;"
      "UPDATE tjb SET syid = syid + 1 WHERE id IN (10, 11);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, gcl) VALUES (12, 2, 1, 9, 10, 4, '内容', '基层', 0);"
      "UPDATE tjb SET sybh = 12, lbid = 5 WHERE id = 10;"));
  const QByteArray before = fileHash(sample.path());
  Shown c = show(sample, {}, QStringLiteral("公路清单/综合单价分析表分类显示.glbb"));
  // The cut: 4 工日 × 12 units of its own labour over 12000 m3 (the fill's 24 工日 are no part).
  const int labour = c.find("编码", printed(sample, QStringLiteral("1")));
  ASSERT_GE(labour, 0);
  EXPECT_NEAR(c.number(labour, "工日"), 48.0 / 12000, 1e-12);
  // The base course: 16.497 t × 30 units of cement over 30000 m2.
  const int cement = c.find("编码", printed(sample, QStringLiteral("832")));
  ASSERT_GT(cement, labour);
  EXPECT_NEAR(c.number(cement, "消耗量"), 16.497 * 30 / 30000, 1e-12);
  const double price = sample.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'"));
  EXPECT_NEAR(c.number(cement, "市场合价"), 16.497 * 30 * price / 30000, 1e-9);
  // Its labour: 6.8 工日 × 30 units, after the cut's labour.
  int baseLabour = -1;
  for (int r = labour + 1; r < c.records().count() && baseLabour < 0; ++r) {
    if (c.text(r, "编码") == printed(sample, QStringLiteral("1"))) baseLabour = r;
  }
  ASSERT_GT(baseLabour, labour);
  EXPECT_NEAR(c.number(baseLabour, "工日"), 6.8 * 30 / 30000, 1e-12);
  EXPECT_EQ(fileHash(sample.path()), before) << "the bill ordinals are the report's own";
}

// The Excel export's 02表-style list (a query on cjb with rcjsl.shl) holds what the report's holds:
// the resources marked for output with the labour and fuel of the output machine shifts.
TEST(AnalysisGolden, TheWorkbookListsTheResourcesOfTheQuantitySummary) {
  GoldenSample sample;
  sample.db().execute(QStringLiteral("UPDATE rcj SET sc = 0"));  // the summary's marks are not read
  WorkTable table;
  QString error;
  ASSERT_TRUE(exchange::loadbbsj(sample.doc(), sample.doc().shared(), QStringLiteral("人工主要材料机械台班数量汇总表"),
                                 QStringLiteral("select cjb.cjid as 编码, cjb.mc as 名称, rcjsl.shl as 消耗量 from cjb inner join rcjsl "
                                                "on cjb.cjid = rcjsl.cjid where rcjsl.shl<>0 and cjb.cjlb<>4 order by cjb.cjlb, cjb.cjid"),
                                 table, &error))
      << error.toStdString();
  Shown q = show(sample, QStringLiteral("人工、主要材料、机械台班数量汇总表"));
  const int code = table.column(QStringLiteral("编码"));
  const int quantity = table.column(QStringLiteral("消耗量"));
  ASSERT_EQ(table.lastRow(), q.records().count());
  for (int r = 1; r <= table.lastRow(); ++r) {
    SCOPED_TRACE(table.cell(r, code).toStdString());
    const int shown = q.find("编码", printed(sample, table.cell(r, code)));
    ASSERT_GE(shown, 0);
    EXPECT_NEAR(table.number(r, quantity), q.number(shown, "消耗量"), 2 * 5e-4) << "the form's chapters as printed, to 3 decimals";
  }
  const int diesel = table.find(code, QStringLiteral("1052"));
  ASSERT_GT(diesel, 0) << "the fuel of the shifts";
  EXPECT_NEAR(table.number(diesel, quantity), sample.scalar(QStringLiteral("SELECT shl FROM rcj WHERE lb = 2 AND cjid = '1052'")), 1e-9);
}
