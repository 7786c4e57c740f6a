// The analysis reports of a costed sample unit (two chapters; sub-items of excavator, bulldozer and
// dump-truck shifts whose compositions carry the fixed cost 1003, crew and diesel; a cement mix
// base course): the unit-price analysis per item, the quantity summary per chapter, the section
// budget cross table and the compile-method tables, each against figures worked by hand from the
// library's consumptions and against the estimate's own totals; and none of them writes the
// project file.

#include "calc/summary/rcj.h"
#include "document/projectoption.h"
#include "report/data/partparameters.h"
#include "report/forms/compiletables.h"
#include "report/forms/crosstable.h"
#include "report/forms/unitprice.h"
#include "report/reportstate.h"
#include "report/shownreport.h"
#include "report/summedsample.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportSample;
using ostrel::test::Shown;
using ostrel::test::SummedSample;
using ostrel::test::printed;
using ostrel::test::show;
using ostrel::test::fileHash;

namespace {

QString printed(ReportSample& sample, const char* code) { return printed(sample, QString::fromLatin1(code)); }
QString original(ReportSample& sample, const QString& alt) {
  const QString code = sample.doc().dedb.scalar(QStringLiteral("SELECT cjid FROM cjb WHERE cjid1 = ?"), {alt}).toString();
  return code.isEmpty() ? alt : code;
}

}  // namespace

TEST(AnalysisReports, TheSubItemsTakeTheirItemsQuantityInTheQuotasUnit) {
  SummedSample sample;
  // 挖方 12000 m3 in quotas of 1000 m3: 12 units each; 填方 8000 m3: 8.
  EXPECT_DOUBLE_EQ(sample.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id = 4")), 12);
  EXPECT_DOUBLE_EQ(sample.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id = 7")), 8);
}

TEST(AnalysisReports, UnitPriceAnalysisPerUnitOfTheItemWithItsSubItemsAndFeeLines) {
  SummedSample sample;
  Shown a = show(sample, QStringLiteral("单价分析表"));
  ASSERT_EQ(report::reportState(sample.doc()).bbys, 3);
  EXPECT_EQ(a.session->report().parameter(QStringLiteral("清单名称"))->asText(), QStringLiteral("挖方"));
  EXPECT_DOUBLE_EQ(a.session->report().parameter(QStringLiteral("清单工程量"))->asFloat(), 12000);
  EXPECT_EQ(a.session->report().parameter(QStringLiteral("清单定额号"))->asText(), QStringLiteral("1-1-9-8,1-1-11-17"));

  // Option 7 (on in the template): the sub-items on top with their total, each quota number once
  // (under 代号, not again in 序号).
  EXPECT_EQ(a.text(0, "编码"), QStringLiteral("1-1-9-8"));
  EXPECT_EQ(a.text(1, "编码"), QStringLiteral("1-1-11-17"));
  EXPECT_EQ(a.text(0, "序号"), QString());
  EXPECT_EQ(a.text(1, "序号"), QString());
  ASSERT_EQ(a.text(2, "名称"), QStringLiteral("合计"));
  EXPECT_NEAR(a.number(2, "市场合价"), sample.hj(4) + sample.hj(5), 0.005);

  // Worked by hand: 1-1-9-8 takes 4 工日 labour and 1.49 shifts of the 2.0 m3 excavator per
  // 1000 m3; 12 units over 12000 m3 give 0.004 工日 and 0.00149 shifts per m3; the dump truck
  // 8.34 × 12 / 12000 = 0.00834.
  const struct {
    const char* code;
    double perUnit;
  } lines[] = {{"1", 0.004}, {"1137", 0.00149}, {"1107", 0.00017}, {"1383", 0.00834}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.code);
    const int r = a.find("编码", printed(sample, l.code));
    ASSERT_GE(r, 0);
    EXPECT_NEAR(a.number(r, "消耗量"), l.perUnit, 1e-12);
    EXPECT_NEAR(a.number(r, "消耗量"), sample.itemQuantity(ReportSample::kCut, QString::fromLatin1(l.code)) / 12000, 1e-12);
    // To the cent, with its share of the rounding of the item's direct cost per unit.
    EXPECT_NEAR(a.number(r, "市场合价"), a.number(r, "消耗量") * a.number(r, "市场单价"), 0.01);
  }
  // Option 5 (on in the template): each resource numbered within its category, 1.1 … 3.1, 3.2 …,
  // though the filter form sets no category heading above them.
  EXPECT_EQ(a.text(a.find("编码", printed(sample, "1")), "序号"), QStringLiteral("1.1"));
  QStringList machines;
  for (int r = 0; r < a.records().count(); ++r) {
    if (a.text(r, "序号").startsWith(QStringLiteral("3."))) machines << a.text(r, "序号");
  }
  ASSERT_GE(machines.size(), 2);
  for (int k = 0; k < machines.size(); ++k) EXPECT_EQ(machines[k], QStringLiteral("3.%1").arg(k + 1));

  // The filter form lists 其他材料费 and 其他机械费, then the fee lines; the first fee line
  // (直接工程费) goes above the resources. Every line's amount is the sub-items' result per unit of
  // the item, and the items' total of the last line is the item's amount.
  EXPECT_GE(a.find("名称", QStringLiteral("其他材料费")), 0);
  EXPECT_GE(a.find("名称", QStringLiteral("其他机械费")), 0);
  const int direct = a.find("名称", QStringLiteral("直接工程费"));
  ASSERT_EQ(direct, 3) << "above the first resource";
  const double f1 = sample.scalar(QStringLiteral("SELECT sum(f1) FROM tjb WHERE sybh = 3 AND lb = '子目'"));
  EXPECT_NEAR(a.number(direct, "市场合价"), roundHalfAway(f1 / 12000, 2), 1e-9);
  EXPECT_EQ(a.text(direct, "单位"), QStringLiteral("元"));
  const auto fees = sample.db().query(QStringLiteral("SELECT mc, \"row\", mc1 FROM zjb WHERE fy = '2' AND st <> 0 ORDER BY st"));
  ASSERT_FALSE(fees.empty());
  for (const store::Row& fee : fees) {
    SCOPED_TRACE(fee[0].toString().toStdString());
    const int r = a.find("名称", fee[0].toString());
    ASSERT_GE(r, 0);
    const double sum = sample.scalar(QStringLiteral("SELECT sum(f%1 / xs) FROM tjb WHERE sybh = 3 AND lb = '子目'").arg(fee[1].toInt()));
    EXPECT_NEAR(a.number(r, "市场合价"), roundHalfAway(sum, 2), 1e-9);
    EXPECT_EQ(a.text(r, "定额合价"), QString()) << "a fee shows its amount once";
  }

  // Part 3: the base course, whose 15 cm cement-stabilised macadam takes cement 16.497 t per 1000 m2:
  // 30 units over 30000 m2 give 0.016497 t per m2.
  report::reportState(sample.doc()).bbpart = 3;
  a.session->generate();
  EXPECT_EQ(a.session->report().parameter(QStringLiteral("清单名称"))->asText(), QStringLiteral("水泥稳定碎石基层"));
  const int cement = a.find("编码", printed(sample, "832"));
  ASSERT_GE(cement, 0);
  EXPECT_NEAR(a.number(cement, "消耗量"), 0.016497, 1e-12);
}

TEST(AnalysisReports, FeeLinesOfOtherUnitsStayOutAndASubItemWithoutItemQuantityCountsZero) {
  SummedSample sample;
  sample.db().executeScript(QStringLiteral(
      "INSERT INTO zjb (fy, \"row\", mc, mc1, st) VALUES ('3', 1, '别的合同段费用', 'x', 1);"
      "UPDATE tjb SET xs = 0 WHERE id = 5;"));
  Shown a = show(sample, QStringLiteral("单价分析表"));
  EXPECT_EQ(a.find("名称", QStringLiteral("别的合同段费用")), -1);
  const int direct = a.find("名称", QStringLiteral("直接工程费"));
  ASSERT_GE(direct, 0);
  const double f1 = sample.scalar(QStringLiteral("SELECT f1 / xs FROM tjb WHERE id = 4"));
  EXPECT_NEAR(a.number(direct, "市场合价"), roundHalfAway(f1, 2), 1e-9) << "the sub-item with xs 0 adds 0";
}

TEST(AnalysisReports, ShareFilterThresholdsFallBackToTheDefaults) {
  SummedSample sample;
  const struct {
    const char* stored;  // nullptr: no setting
    double m, j;
  } cases[] = {{nullptr, 3, 1}, {"abc", 3, 1}, {"5", 3, 1}, {"5|x", 5, 1}, {"2.5|0.5", 2.5, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    sample.db().execute(QStringLiteral("DELETE FROM xtxx WHERE mc = '单价分析'"));
    if (c.stored) sample.db().execute(QStringLiteral("INSERT INTO xtxx (mc, nr) VALUES ('单价分析', ?)"), {QString::fromUtf8(c.stored)});
    const auto [m, j] = shareThresholds(sample.db());
    EXPECT_DOUBLE_EQ(m, c.m);
    EXPECT_DOUBLE_EQ(j, c.j);
  }
  // With the filter on and a malformed setting the machinery stays (its shares pass 1 %).
  sample.db().execute(QStringLiteral("UPDATE xtxx SET nr = 'abc' WHERE mc = '单价分析'"));
  sample.doc().xtcs[kShareFilter] = true;
  Shown a = show(sample, QStringLiteral("单价分析表"));
  EXPECT_GE(a.find("编码", printed(sample, "1383")), 0);
  EXPECT_GE(a.records().count(), 20) << "the filtered table is padded to 20 rows";
}

TEST(AnalysisReports, QuantitySummaryByChapterTiesToTheUnitsSummary) {
  SummedSample sample;
  const QByteArray before = fileHash(sample.path());
  Shown q = show(sample, QStringLiteral("人工、主要材料、机械台班数量汇总表"));
  const TitleCell* first = q.session->report().tmpl().grid.title.cell(QStringLiteral("Column1"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, QStringLiteral("路基工程"));
  EXPECT_EQ(q.session->report().tmpl().grid.title.cell(QStringLiteral("Column2"))->text, QStringLiteral("路面工程"));
  EXPECT_EQ(q.session->report().tmpl().grid.title.cell(QStringLiteral("Column3"))->text, QString());
  ASSERT_GT(q.records().count(), 0);

  // Labour by hand: chapter 1 has 4 × 12 (excavation) + 3 × 8 (fill) direct, plus the crews of the
  // shifts: 2 per excavator shift (1.49 × 12), 2 per bulldozer shift (0.17 × 12), 1 per truck
  // shift (8.34 × 12), and the fill's rollers as the library composes them.
  const int labour = q.find("编码", printed(sample, "1"));
  ASSERT_GE(labour, 0);
  const double crews = sample.scalar(QStringLiteral(
      "SELECT sum(t.gcl * h.shl * h.xs * p.sl) FROM hlb h JOIN tjb t ON t.id = h.id JOIN cjphb p ON p.phid = h.cjid "
      "JOIN cjb c ON c.cjid = h.cjid WHERE c.cjlb = 3 AND p.cjid = '1' AND t.id IN (4, 5, 7)"));
  EXPECT_NEAR(crews, 1.49 * 12 * 2 + 0.17 * 12 * 2 + 8.34 * 12 + sample.scalar(QStringLiteral(
      "SELECT sum(t.gcl * h.shl * h.xs * p.sl) FROM hlb h JOIN tjb t ON t.id = h.id JOIN cjphb p ON p.phid = h.cjid "
      "JOIN cjb c ON c.cjid = h.cjid WHERE c.cjlb = 3 AND p.cjid = '1' AND t.id = 7")), 1e-9);
  EXPECT_NEAR(q.number(labour, "数量1"), 48 + 24 + crews, 1e-9);
  // Every resource: the chapters add up to the total, and the total is the unit's summary.
  for (int r = 0; r < q.records().count(); ++r) {
    const QString code = original(sample, q.text(r, "编码"));
    SCOPED_TRACE(code.toStdString());
    EXPECT_NEAR(val(q.text(r, "数量1")) + val(q.text(r, "数量2")), q.number(r, "消耗量"), 1e-9);
    EXPECT_NEAR(q.number(r, "消耗量"), sample.scalar(QStringLiteral("SELECT shl FROM rcj WHERE lb = 2 AND cjid = ?"), {code}), 2 * 5e-4)
        << "the chapters as printed, to 3 decimals";
  }
  EXPECT_EQ(fileHash(sample.path()), before) << "the chapter numbering stays in the report run";
}

TEST(AnalysisReports, MoreThanTenChaptersContinueOnFurtherParts) {
  SummedSample sample;
  // Eleven more chapters, each with one priced row of its own.
  QString sql;
  for (int k = 0; k < 11; ++k) {
    const int id = 100 + 2 * k;
    sql += QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, hj) VALUES (%1, 2, 1, 1, %1, 2, '分部', '章%2', 10);"
                          "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, gcl, hj) VALUES (%3, 2, 1, %1, %3, 3, '估价', '项%2', 1, 10);"
                          "INSERT INTO hlb (id, cjid, shl, xs, cjlb) VALUES (%3, '1', %4, 1, 1);")
               .arg(id).arg(k + 3).arg(id + 1).arg(k + 1);
  }
  sample.db().executeScript(sql);
  Shown q = show(sample, QStringLiteral("人工、主要材料、机械台班数量汇总表"));
  ASSERT_EQ(report::reportState(sample.doc()).bbys, 2) << "13 chapters: ten on the first part, three on the second";
  const int labour = q.find("编码", printed(sample, "1"));
  ASSERT_GE(labour, 0);
  const double total = q.number(labour, "消耗量");
  EXPECT_EQ(q.text(labour, "数量3"), QStringLiteral("1"));
  report::reportState(sample.doc()).bbpart = 2;
  q.session->generate();
  EXPECT_EQ(q.session->report().tmpl().grid.title.cell(QStringLiteral("Column1"))->text, QStringLiteral("章11"));
  EXPECT_EQ(q.session->report().tmpl().grid.title.cell(QStringLiteral("Column3"))->text, QStringLiteral("章13"));
  const int again = q.find("编码", printed(sample, "1"));
  EXPECT_EQ(q.text(again, "数量3"), QStringLiteral("11"));
  EXPECT_DOUBLE_EQ(q.number(again, "消耗量"), total);
}

TEST(AnalysisReports, SectionBudgetCrossTableWithTheItemsTotalColumn) {
  SummedSample sample;
  Shown t = show(sample, QStringLiteral("分部分项预算表"));
  Report& r = t.session->report();
  EXPECT_EQ(r.parameter(QStringLiteral("表号1"))->asText(), QStringLiteral("1-1-9-8"));
  EXPECT_EQ(r.parameter(QStringLiteral("表号2"))->asText(), QStringLiteral("1-1-11-17"));
  EXPECT_EQ(r.parameter(QStringLiteral("单位4"))->asText(), QStringLiteral("合计"));
  EXPECT_EQ(r.parameter(QStringLiteral("分项工程"))->asText(), QStringLiteral("挖方"));
  const int labour = t.find("编码", printed(sample, "1"));
  ASSERT_GE(labour, 0);
  EXPECT_DOUBLE_EQ(t.number(labour, "定额量1"), 4);
  EXPECT_DOUBLE_EQ(t.number(labour, "数量1"), 48);
  EXPECT_DOUBLE_EQ(t.number(labour, "数量2"), 0);
  EXPECT_DOUBLE_EQ(t.number(labour, "数量4"), 48) << "the item's total";
  const int truck = t.find("编码", printed(sample, "1383"));
  ASSERT_GE(truck, 0);
  EXPECT_NEAR(t.number(truck, "数量2"), 8.34 * 12, 1e-9);
  EXPECT_NEAR(t.number(truck, "市场金额4"), t.number(truck, "市场金额2"), 1e-9);
  // The fee lines shown in this table: each group's amount is the sub-item's result, the total
  // column their sum.
  const auto fee = sample.db().queryOne(QStringLiteral("SELECT mc, \"row\" FROM zjb WHERE fy = '2' AND sc <> 0 ORDER BY sc"));
  ASSERT_TRUE(fee);
  const int row = t.find("名称", (*fee)[0].toString());
  ASSERT_GE(row, 0);
  const QString f = QStringLiteral("f%1").arg((*fee)[1].toInt());
  EXPECT_NEAR(t.number(row, "市场金额1"), sample.scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = 4").arg(f)), 1e-9);
  EXPECT_NEAR(t.number(row, "市场金额4"), sample.scalar(QStringLiteral("SELECT sum(%1) FROM tjb WHERE id IN (4, 5)").arg(f)), 1e-9);

  // Regenerating the part (printing, export) gives the same totals.
  t.session->generate();
  EXPECT_DOUBLE_EQ(t.number(t.find("编码", printed(sample, "1")), "数量4"), 48);
}

// A derived code totals on its own row at its own price, beside its base code's row: the total
// column lists each line once, so it adds up.
TEST(AnalysisReports, SectionBudgetTotalsADerivedCodeOnItsOwnRow) {
  SummedSample sample;
  sample.db().executeScript(QStringLiteral(
      "INSERT INTO cjb (cjid, mc, dw, dedj, scdj, cjlb, sc) VALUES ('1.1', '人工(夜间)', '工日', 200, 250, 1, 1);"
      "INSERT INTO hlb (id, cjid, mc, dw, dedj, scdj, shl, xs, cjlb) VALUES (5, '1.1', '人工(夜间)', '工日', 200, 250, 1, 1, 1);"));
  calc::recalculateUnit(sample.doc(), 1);
  Shown t = show(sample, QStringLiteral("分部分项预算表"));
  const int labour = t.find("编码", printed(sample, "1"));
  const int night = t.find("编码", QStringLiteral("1.1"));
  ASSERT_GE(labour, 0);
  ASSERT_GE(night, 0);
  const double quota = sample.scalar(QStringLiteral("SELECT dedj FROM cjb WHERE cjid = '1'"));
  const double market = sample.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '1'"));
  EXPECT_DOUBLE_EQ(t.number(labour, "数量4"), 48);
  EXPECT_NEAR(t.number(labour, "定额金额4"), 48 * quota, 1e-6);
  EXPECT_NEAR(t.number(labour, "市场金额4"), 48 * market, 0.01);
  EXPECT_DOUBLE_EQ(t.number(night, "数量4"), 12);
  EXPECT_NEAR(t.number(night, "定额金额4"), 12 * 200, 1e-6);
  EXPECT_NEAR(t.number(night, "市场金额4"), 12 * 250, 0.01);
}

TEST(AnalysisReports, MachineShiftPricesWithTheFixedCostFromTheLibrary) {
  SummedSample sample;
  Shown m = show(sample, QStringLiteral("机械台班单价计算表"));
  const int truck = m.find("编码", printed(sample, "1383"));
  ASSERT_GE(truck, 0);
  // 12t dump truck: fixed cost 230.56 元, crew 1 工日, diesel 56.33 kg, road tax 30 元 a shift.
  EXPECT_DOUBLE_EQ(m.number(truck, "jd1003"), 230.56);
  EXPECT_DOUBLE_EQ(m.number(truck, "jd1"), 1);
  EXPECT_DOUBLE_EQ(m.number(truck, "jd1052"), 56.33);
  const double labour = sample.scalar(QStringLiteral("SELECT scdj FROM rcj WHERE lb = 2 AND cjid = '1'"));
  const double diesel = sample.scalar(QStringLiteral("SELECT scdj FROM rcj WHERE lb = 2 AND cjid = '1052'"));
  const double tax = sample.scalar(QStringLiteral("SELECT scdj FROM rcj WHERE lb = 2 AND cjid = '1021'"));
  EXPECT_NEAR(m.number(truck, "j1"), labour, 1e-9);
  EXPECT_NEAR(m.number(truck, "j1052"), diesel * 56.33, 1e-9);
  EXPECT_NEAR(m.number(truck, "可变费用"), labour + diesel * 56.33 + tax * 30, 1e-9);
  EXPECT_DOUBLE_EQ(m.number(m.find("编码", printed(sample, "1137")), "jd1061"), 0) << "no electricity in the excavator";
  EXPECT_EQ(m.session->report().parameter(QStringLiteral("柴油"))->asText(), formatNumber(diesel, QStringLiteral("0.00")) + QStringLiteral("元/kg"));
  EXPECT_EQ(fixedCostCode(sample.db()), QStringLiteral("1003"));
}

TEST(AnalysisReports, InstallationDataTableNumeralsCountsAndAdjustments) {
  SummedSample sample;
  sample.db().executeScript(QStringLiteral(
      "UPDATE tjb SET intMe = '100' WHERE id = 2; UPDATE tjb SET intMe = '200' WHERE id = 8;"
      "UPDATE hlb SET note = '原4' , shl = 4.4 WHERE id = 4 AND cjid = '1';"));
  Shown d = show(sample, QStringLiteral("建筑安装工程费计算数据表"));
  const int roadbed = d.find("名称", QStringLiteral("路基工程"));
  ASSERT_GE(roadbed, 0);
  EXPECT_EQ(d.text(roadbed, "项的代号"), QStringLiteral("一"));
  EXPECT_EQ(d.text(roadbed, "本项目数"), QStringLiteral("2"));
  EXPECT_EQ(d.text(d.find("名称", QStringLiteral("路面工程")), "项的代号"), QStringLiteral("二"));
  const int cut = d.find("名称", QStringLiteral("挖方"));
  EXPECT_EQ(d.text(cut, "本目节数"), QStringLiteral("2"));
  const int sub = d.find("定额代号", QStringLiteral("1-1-9-8"));
  ASSERT_GE(sub, 0);
  EXPECT_EQ(d.text(sub, "调整"), QStringLiteral("1原4->4.4;"));
}

TEST(AnalysisReports, ReportingLeavesTheProjectFileAsItWas) {
  SummedSample sample;
  const QByteArray before = fileHash(sample.path());
  for (const char* name : {"单价分析表", "人工、主要材料、机械台班数量汇总表", "分部分项预算表", "机械台班单价计算表", "建筑安装工程费计算数据表",
                           "其他直接费统计表", "自采材料料场价格计算表", "辅助生产工、料、机械台班单位数量表"}) {
    SCOPED_TRACE(name);
    Shown s = show(sample, QString::fromUtf8(name));
    for (int part = 2; part <= report::reportState(sample.doc()).bbys; ++part) {
      report::reportState(sample.doc()).bbpart = part;
      s.session->generate();
    }
  }
  EXPECT_EQ(fileHash(sample.path()), before);
  EXPECT_EQ(sample.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE zjid <> 0 OR id1 <> 0")), 0);
  EXPECT_EQ(sample.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id1 <> 0")), 0);
}

TEST(AnalysisReports, SupplementarySubItemIsPickedOnceFromTheFilesCodes) {
  SummedSample sample;
  sample.db().executeScript(QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl, xs) VALUES (50, 2, 1, 3, 6, 4, '子目', '补1', '人工挖沟', 'm3', 200, 12000);"
      "INSERT INTO hlb (id, cjid, mc, dw, shl, xs, cjlb, dedj, scdj) VALUES (50, '1', '人工', '工日', 0.25, 1, 1, 49.2, 106.28);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl) VALUES (51, 3, 1, 0, 1, 4, '子目', '补9', '别的合同段', 'm3', 1);"));
  // Every unit project's codes, a code used twice listed twice.
  EXPECT_EQ(supplementaryEntries(sample.db()), (QStringList{QStringLiteral("补1\\人工挖沟"), QStringLiteral("补9\\别的合同段")}));
  sample.db().execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc) VALUES (52, 3, 1, 0, 2, 4, '子目', '补9', '别的合同段')"));
  EXPECT_EQ(supplementaryEntries(sample.db()).count(QStringLiteral("补9\\别的合同段")), 2);
  int asked = 0;
  FeedHooks hooks;
  hooks.chooseSupplementarySubItem = [&asked](const QStringList& entries) {
    ++asked;
    return entries.value(0);
  };
  Shown a = show(sample, QStringLiteral("补充子目单价分析表"), {}, hooks);
  EXPECT_EQ(a.session->report().parameter(QStringLiteral("清单编码"))->asText(), QStringLiteral("补1"));
  // 0.25 工日 per m3: 200 m3 take 50 工日, 0.25 per unit of the sub-item.
  const int labour = a.find("编码", printed(sample, "1"));
  ASSERT_GE(labour, 0);
  EXPECT_NEAR(a.number(labour, "消耗量"), 0.25, 1e-12);
  a.session->generate();  // printing or export generate again
  a.session->generate();
  EXPECT_EQ(asked, 1);

  // Cancelled: no records, and no question again until the report is shown anew.
  hooks.chooseSupplementarySubItem = [&asked](const QStringList&) {
    ++asked;
    return QString();
  };
  Shown b = show(sample, QStringLiteral("补充子目单价分析表"), {}, hooks);
  EXPECT_EQ(b.records().count(), 0);
  b.session->generate();
  EXPECT_EQ(asked, 2);

  // A code of another unit project gives that row's figures.
  hooks.chooseSupplementarySubItem = [](const QStringList& entries) { return entries.value(1); };
  Shown c = show(sample, QStringLiteral("补充子目单价分析表"), {}, hooks);
  EXPECT_EQ(c.session->report().parameter(QStringLiteral("清单名称"))->asText(), QStringLiteral("别的合同段"));
}

TEST(AnalysisReports, ResourceTotalsOverUnitProjects) {
  SummedSample sample;
  sample.db().executeScript(QStringLiteral(
      "INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (3, 1, 'K5+000~K9+000', 2, 3);"
      "INSERT INTO rcj (lb, cjid, shl, mc, dw, cjlb) VALUES (3, '1', 100, '人工', '工日', 1), (3, '9999', 7, '只在第二段', 't', 2);"));
  Shown t = show(sample, QStringLiteral("总工料机"));
  EXPECT_EQ(t.session->report().tmpl().grid.title.cell(QStringLiteral("Column1"))->text, QStringLiteral("K0+000~K5+000 路基路面"));
  EXPECT_EQ(t.session->report().tmpl().grid.title.cell(QStringLiteral("Column2"))->text, QStringLiteral("K5+000~K9+000"));
  const double first = sample.scalar(QStringLiteral("SELECT shl FROM rcj WHERE lb = 2 AND cjid = '1'"));
  const int labour = t.find("编码", QStringLiteral("1"));
  ASSERT_GE(labour, 0);
  EXPECT_NEAR(t.number(labour, "数量1"), first, 1e-9);
  EXPECT_DOUBLE_EQ(t.number(labour, "数量2"), 100);
  EXPECT_NEAR(t.number(labour, "消耗量"), first + 100, 1e-9);
  const int only = t.find("编码", QStringLiteral("9999"));
  ASSERT_GE(only, 0);
  EXPECT_TRUE(t.value(only, "数量1").isNull());
  EXPECT_DOUBLE_EQ(t.number(only, "消耗量"), 7);
}

TEST(AnalysisReports, ComprehensiveAnalysisInFormatOneAndByCategory) {
  SummedSample sample;
  sample.db().execute(QStringLiteral("UPDATE tjb SET lb = '清单', deh = '203-1-a', mc = '挖土方' WHERE id = 3"));
  sample.doc().xtcs[kWorkAsQuotaNames] = true;
  Shown one = show(sample, {}, QStringLiteral("公路清单/综合单价分析表格式一.glbb"));
  ASSERT_GE(one.records().count(), 2);
  EXPECT_EQ(one.records().count(), sample.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sybh = 3")))
      << "the first part lists its bill item's rows, the bill row itself not printed";
  EXPECT_EQ(one.text(0, "编码"), QStringLiteral("203-1-a"));
  EXPECT_EQ(one.text(0, "名称"), QStringLiteral("挖土方"));
  EXPECT_EQ(one.text(0, "工作内容"), sample.db().scalar(QStringLiteral("SELECT mc FROM tjb WHERE id = 4")).toString().section(QLatin1Char('\n'), 0, 0));
  // Each quota row's subtotal is its share of the bill's comprehensive unit price: its amounts add
  // up to it, and the shares of the bill's rows add up to the bill's unit price, to the cent.
  const auto cents = [](double v) { return std::llround(v * 100); };
  long long shares = 0;
  for (int r = 0; r < one.records().count(); ++r) {
    long long parts = 0;
    for (const char* a : {"人工费", "材料费", "机械费", "其他", "管理费", "利润", "税金"}) parts += cents(one.number(r, a));
    EXPECT_EQ(parts, cents(one.number(r, "小计"))) << r;
    shares += cents(one.number(r, "小计"));
  }
  EXPECT_EQ(shares, cents(sample.scalar(QStringLiteral("SELECT dj FROM tjb WHERE id = 3"))));
  // Each quota row is listed in the bill's unit, its costs per unit of the bill, as the bill's
  // comprehensive unit price is: the fee program's management fee and profit are the row's totals.
  const double billQuantity = sample.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id = 3"));
  EXPECT_EQ(one.text(1, "单位"), sample.db().scalar(QStringLiteral("SELECT dw FROM tjb WHERE id = 3")).toString());
  EXPECT_DOUBLE_EQ(one.number(1, "工程量"), billQuantity);
  // Amounts in whole cents: a cent may move between rows so that they add up as printed.
  EXPECT_NEAR(one.number(1, "人工费"), sample.scalar(QStringLiteral("SELECT scrgf * gcl FROM tjb WHERE id = 5")) / billQuantity, 0.011);
  EXPECT_NEAR(one.number(1, "机械费"), sample.scalar(QStringLiteral("SELECT scjxf * gcl FROM tjb WHERE id = 5")) / billQuantity, 0.011);
  EXPECT_NEAR(one.number(1, "管理费"), sample.scalar(QStringLiteral("SELECT glf FROM tjb WHERE id = 5")) / billQuantity, 0.011);
  EXPECT_NEAR(one.number(1, "利润"), sample.scalar(QStringLiteral("SELECT lr FROM tjb WHERE id = 5")) / billQuantity, 0.011);
  ASSERT_GT(one.number(1, "管理费"), 0);

  // The analysis lists the bill item in its own unit and its quota rows for the bill's quantity in
  // the bill's unit, every amount of both per unit of the bill item: a quota row's 合价 is its
  // quantity times its share of the bill's unit price.
  Shown each = show(sample, {}, QStringLiteral("公路清单/综合单价分析表.glbb"));
  const int bill = each.find("编码", QStringLiteral("203-1-a"));
  const int quota = each.find("编码", sample.db().scalar(QStringLiteral("SELECT deh FROM tjb WHERE id = 5")).toString());
  ASSERT_GE(bill, 0);
  ASSERT_GE(quota, 0);
  EXPECT_DOUBLE_EQ(each.number(bill, "工程量"), billQuantity);
  EXPECT_DOUBLE_EQ(each.number(quota, "工程量"), billQuantity);
  EXPECT_EQ(each.text(quota, "单位"), each.text(bill, "单位"));
  // The bill's own amount is not its quantity times its rounded unit price here (a budget item made
  // a bill): that residue is shared out over its rows, and no row takes more of it than there is.
  const double residue = std::abs(each.number(bill, "合价") - billQuantity * each.number(bill, "单价"));
  EXPECT_NEAR(each.number(quota, "合价"), billQuantity * each.number(quota, "单价"), residue + 0.011);
  EXPECT_NEAR(each.number(bill, "管理费"), sample.scalar(QStringLiteral("SELECT glf FROM tjb WHERE id = 3")) / billQuantity, 0.011);
  EXPECT_NEAR(each.number(quota, "人工费"), sample.scalar(QStringLiteral("SELECT scrgf * gcl FROM tjb WHERE id = 5")) / billQuantity, 0.011);
  EXPECT_NEAR(each.number(quota, "管理费"), sample.scalar(QStringLiteral("SELECT glf FROM tjb WHERE id = 5")) / billQuantity, 0.011);
  EXPECT_NEAR(each.number(quota, "利润"), sample.scalar(QStringLiteral("SELECT lr FROM tjb WHERE id = 5")) / billQuantity, 0.011);

  Shown byKind = show(sample, {}, QStringLiteral("公路清单/综合单价分析表分类显示.glbb"));
  // Codes print as the library lists them, as in the other forms on the price list.
  const int labour = byKind.find("编码", printed(sample, QStringLiteral("1")));
  const int excavator = byKind.find("编码", printed(sample, QStringLiteral("1137")));
  ASSERT_GE(labour, 0);
  ASSERT_GE(excavator, 0);
  EXPECT_EQ(byKind.text(labour, "序号"), QStringLiteral("1"));
  EXPECT_NEAR(byKind.number(labour, "工日"), 48.0 / 12000, 1e-12);
  EXPECT_DOUBLE_EQ(byKind.number(labour, "消耗量"), 0);
  EXPECT_DOUBLE_EQ(byKind.number(labour, "机械合价"), 0);
  EXPECT_DOUBLE_EQ(byKind.number(excavator, "工日"), 0);
  const double price = sample.scalar(QStringLiteral("SELECT scdj FROM hlb WHERE id = 4 AND cjid = '1137'"));
  EXPECT_NEAR(byKind.number(excavator, "机械合价"), 1.49 * 12 * price / 12000, 1e-9);
}

// The comprehensive analysis shows one bill item per part, as the unit-price analyses do: the
// parameters name the part's item and the part lists only the rows of that item, so that all
// parts together list each item once.
TEST(AnalysisReports, TheComprehensiveAnalysisHasOnePartPerItem) {
  SummedSample sample;
  sample.db().execute(QStringLiteral("UPDATE tjb SET lb = '清单', deh = '203-1-a', mc = '挖土方' WHERE id = 3"));
  for (const char* file : {"公路清单/综合单价分析表.glbb", "公路清单/综合单价分析表格式一.glbb"}) {
    SCOPED_TRACE(file);
    Shown c = show(sample, {}, QString::fromUtf8(file));
    ASSERT_EQ(report::reportState(sample.doc()).bbys, 3) << "three items have sub-items";
    Report& r = c.session->report();
    EXPECT_EQ(r.parameter(QStringLiteral("清单编码"))->asText(), QStringLiteral("203-1-a"));
    EXPECT_DOUBLE_EQ(r.parameter(QStringLiteral("清单工程量"))->asFloat(), 12000);
    EXPECT_EQ(c.find("名称", QStringLiteral("临时便道")), -1) << "the third item's rows stay on its part";
    report::reportState(sample.doc()).bbpart = 3;
    c.session->generate();
    EXPECT_EQ(r.parameter(QStringLiteral("清单编码"))->asText(), QStringLiteral("2-1"));
    EXPECT_DOUBLE_EQ(r.parameter(QStringLiteral("页数"))->asFloat(), 3);
    EXPECT_GE(c.find("名称", QStringLiteral("临时便道")), 0);
    EXPECT_EQ(c.find("编码", QStringLiteral("203-1-a")), -1);
  }
}

// Forms of one part take the figures of the unit's first item with sub-items as well.
TEST(AnalysisReports, EveryFormTakesTheFiguresOfItsPartsItem) {
  ReportSample sample;
  Shown book = show(sample, QStringLiteral("总预算书"));
  Report& r = book.session->report();
  ASSERT_NE(r.parameter(QStringLiteral("清单编码")), nullptr);
  EXPECT_EQ(r.parameter(QStringLiteral("清单编码"))->asText(), QStringLiteral("1-1"));
  EXPECT_EQ(r.parameter(QStringLiteral("清单名称"))->asText(), QStringLiteral("挖方"));
  EXPECT_DOUBLE_EQ(r.parameter(QStringLiteral("清单合价"))->asFloat(), sample.hj(ReportSample::kCut));
  const QString quotas = sample.db().scalar(QStringLiteral("SELECT group_concat(deh, ',') FROM (SELECT deh FROM tjb WHERE sybh = 3 ORDER BY syid)")).toString();
  EXPECT_EQ(r.parameter(QStringLiteral("清单定额号"))->asText(), quotas);
  EXPECT_DOUBLE_EQ(report::reportState(sample.doc()).bbje, 12000);
}
