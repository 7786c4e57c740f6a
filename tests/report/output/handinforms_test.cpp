// The forms of the estimate as the shipped sample project prints them, read back from the records
// the report engine filled and from the text of the PDF it writes: rounded figures, every figure on
// one line of its cell, the columns the data fills, the summary over the two units, the
// installation cost table in the tree and the conversions of the converted quotas.

#include "exchange/import/xlsxreader.h"
#include "report/output/xlsxexport.h"
#include "report/pdftext.h"
#include "report/reportstate.h"
#include "report/shippedsample.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ShippedSample;
using ostrel::test::pdfText;

namespace {

struct Records {
  Recordset& r;
  int field(const char* name) const { return r.fieldIndex(QString::fromUtf8(name)); }
  QString text(int row, const char* name) const { return r.value(row, field(name)).toString(); }
  double number(int row, const char* name) const { return val(r.value(row, field(name))); }
  int find(const char* name, const QString& value) const {
    for (int row = 0; row < r.count(); ++row) {
      if (text(row, name) == value) return row;
    }
    return -1;
  }
};

// Figures printed with more decimals than any form shows ("75636.2614999999").
QStringList unroundedFigures(const QString& text) {
  QStringList found;
  static const QRegularExpression figure(QStringLiteral("\\d+\\.\\d{4,}"));
  for (auto it = figure.globalMatch(text); it.hasNext();) found << it.next().captured();
  return found;
}

// The detail cells holding a figure that the page breaks over lines or cuts.
QStringList brokenFigures(const LaidOutReport& out) {
  QStringList found;
  for (const Page& page : out.pages) {
    for (const TextItem& item : page.texts) {
      if (item.row < 0 || item.column < 0) continue;
      const QString text = item.lines.join(QString());
      if (isNumeric(text) && (item.lines.size() != 1 || item.clip)) found << item.lines.join(QLatin1Char('/'));
    }
  }
  return found;
}

}  // namespace

TEST(HandInForms, QuantitySummaryPrintsRoundedQuantitiesAndTheTransportLoss) {
  ShippedSample sample;
  LaidOutReport out;
  auto shown = sample.show(QStringLiteral("人工、主要材料、机械台班数量汇总表"), &out);
  const QString text = pdfText(out);
  EXPECT_EQ(unroundedFigures(text), QStringList());
  EXPECT_EQ(brokenFigures(out), QStringList());

  // Cement comes from its works with a loss in transport of its price card.
  const Records r{shown->report().records()};
  const QString cement = sample.db().scalar(QStringLiteral("SELECT mc FROM cjb WHERE cjid = '832'")).toString();
  const int row = r.find("名称", cement);
  ASSERT_GE(row, 0);
  const double rate = val(sample.db().scalar(QStringLiteral("SELECT ywshl FROM 材料计算 WHERE cjid = '832'")));
  ASSERT_GT(rate, 0);
  EXPECT_DOUBLE_EQ(r.number(row, "场外运输损耗率"), rate);
  const double loss = r.number(row, "场外运输损耗量");
  EXPECT_NEAR(loss, rate * r.number(row, "消耗量") / 100, 1e-6);
  EXPECT_TRUE(text.contains(formatNumber(loss, QStringLiteral("0.000")))) << text.toStdString();
  // The chapters' quantities are figures of three decimals.
  double chapters = 0;
  for (int k = 1; k <= 10; ++k) chapters += r.number(row, QStringLiteral("数量%1").arg(k).toUtf8().constData());
  EXPECT_NEAR(chapters, r.number(row, "消耗量"), 1e-6);
  EXPECT_TRUE(text.contains(formatNumber(r.number(row, "数量1"), QStringLiteral("0.000"))));

  // The workbook holds the chapter quantity as the number the form shows.
  QTemporaryDir dir;
  const QString book = dir.filePath(QStringLiteral("02.xlsx"));
  ASSERT_TRUE(writeWorkbook({reportSheet(shown->report(), QStringLiteral("02表"))}, book));
  const auto workbook = exchange::readXlsx(book);
  ASSERT_TRUE(workbook);
  const double shownQuantity = roundHalfAway(r.number(row, "数量1"), 3);
  bool found = false;
  for (const QVariant& v : workbook->sheets[0].cells) found |= v.typeId() == QMetaType::Double && qAbs(v.toDouble() - shownQuantity) < 1e-9;
  EXPECT_TRUE(found) << shownQuantity;
}

TEST(HandInForms, SectionBudgetKeepsEveryAmountOnOneLineAndFeeLinesShowOneAmount) {
  ShippedSample sample;
  LaidOutReport out;
  auto shown = sample.show(QStringLiteral("分部分项预算表"), &out);
  ASSERT_GT(report::reportState(sample.doc()).bbys, 1);
  // The first part holds the temporary road, whose amounts run to six and seven digits.
  const Records r{shown->report().records()};
  double largest = 0;
  for (int row = 0; row < r.r.count(); ++row) largest = std::max(largest, r.number(row, "市场金额1"));
  ASSERT_GE(largest, 100000);
  EXPECT_EQ(brokenFigures(out), QStringList());
  EXPECT_TRUE(pdfText(out).contains(formatNumber(largest, QStringLiteral("0.00"))));

  const QString fee = sample.db().scalar(QStringLiteral("SELECT mc FROM zjb WHERE fy = '2' AND sc <> 0 ORDER BY sc DESC")).toString();
  const int line = r.find("名称", fee);
  ASSERT_GE(line, 0) << fee.toStdString();
  EXPECT_GT(r.number(line, "市场金额1"), 0);
  EXPECT_TRUE(r.text(line, "定额金额1").isEmpty()) << "a fee line's amount shows once";
}

TEST(HandInForms, SummaryOverUnitsShowsItsUnitsOnlyAndTheRouteIndex) {
  ShippedSample sample;
  LaidOutReport out;
  auto shown = sample.show(QStringLiteral("总预算汇总表"), &out);
  const Report& report = shown->report();
  const DetailGrid& grid = report.tmpl().grid;
  EXPECT_TRUE(grid.column(QStringLiteral("金额1"))->visible);
  EXPECT_TRUE(grid.column(QStringLiteral("金额2"))->visible);
  for (const char* empty : {"金额3", "金额4", "金额5"}) EXPECT_FALSE(grid.column(QString::fromUtf8(empty))->visible) << empty;
  double width = 0;
  for (const Column& c : grid.columns) width += c.visible ? c.width : 0;
  EXPECT_NEAR(width, 26.7, 0.05) << "the form keeps its width";

  const QString text = pdfText(out);
  EXPECT_TRUE(text.contains(QStringLiteral("K0+000~K5+000 路基路面、K2+350 大桥"))) << text.toStdString();

  // The project total per route kilometre: the bridge unit (K2+220~K2+480) lies within the road
  // unit's section (K0+000~K5+000), so the two cover 5 km of route, not 1 + 1 or 5 + 0.26.
  const Records r{const_cast<Report&>(report).records()};
  const int total = r.find("编号", QStringLiteral("01"));
  ASSERT_GE(total, 0);
  const double grand = val(sample.db().scalar(QStringLiteral("SELECT sum(nr) FROM gcxx WHERE bl = 'zzj'")));
  EXPECT_NEAR(r.number(total, "合价"), grand, 0.01);
  EXPECT_DOUBLE_EQ(r.number(total, "工程量"), 5);
  EXPECT_NEAR(r.number(total, "单价"), grand / 5, 0.01);
  const int temporary = r.find("编号", QStringLiteral("010101"));
  ASSERT_GE(temporary, 0);
  EXPECT_DOUBLE_EQ(r.number(temporary, "工程量"), 5);
  // Works measured in other units add up over the units.
  const int roadbed = r.find("编号", QStringLiteral("010102"));
  ASSERT_GE(roadbed, 0);
  EXPECT_DOUBLE_EQ(r.number(roadbed, "工程量"), 5.26);
  EXPECT_EQ(unroundedFigures(text), QStringList());
}

TEST(HandInForms, InstallationCostTableListsTheCostedItems) {
  ShippedSample sample;
  EXPECT_EQ(sample.db().scalar(QStringLiteral("SELECT syid FROM bb WHERE mc = '建筑安装工程费计算表'")).toString(), QStringLiteral("0204"));
  LaidOutReport out;
  auto shown = sample.show(QStringLiteral("建筑安装工程费计算表"), &out);
  const Records r{shown->report().records()};
  // Every costed item of the unit, each adding up to its installation cost.
  const int items = sample.db().scalar(QStringLiteral("SELECT count(*) FROM tjb t WHERE sy = 2 AND bg = 1 AND lb = '分项' AND EXISTS (SELECT 1 FROM tjb c WHERE c.sybh = t.id AND c.lb IN ('子目', '估价'))")).toInt();
  ASSERT_GT(items, 10);
  EXPECT_EQ(r.r.count(), items);
  double sum = 0;
  for (int row = 0; row < r.r.count(); ++row) {
    const double direct = r.number(row, "人工费") + r.number(row, "材料费") + r.number(row, "机械使用费");
    EXPECT_NEAR(roundHalfAway(direct, 2), r.number(row, "直接工程费"), 0.015) << r.text(row, "名称").toStdString();
    EXPECT_NEAR(r.number(row, "直接费") + r.number(row, "间接费") + r.number(row, "利润") + r.number(row, "税金"), r.number(row, "合计"), 0.05)
        << r.text(row, "名称").toStdString();
    sum += r.number(row, "合计");
  }
  // The items add up to the unit's part one, as the estimate book prints it.
  const double partOne = val(sample.db().scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = 2 AND bg = 1 AND lb = '分部' AND deh = '1'")));
  EXPECT_NEAR(sum, partOne, 0.05);
  const QString text = pdfText(out);
  EXPECT_TRUE(text.contains(QStringLiteral("03表")));
  EXPECT_TRUE(text.contains(formatNumber(sum, QStringLiteral("0.00")))) << text.toStdString();
  EXPECT_EQ(brokenFigures(out), QStringList());
}

TEST(HandInForms, DataTableNamesTheConversionsOfConvertedQuotas) {
  ShippedSample sample;
  auto shown = sample.show(QStringLiteral("建筑安装工程费计算数据表"));
  const Records r{shown->report().records()};
  const struct {
    qint64 id;
    const char* adjustment;
  } cases[] = {
      {34, "+1-1-12-16×2;"},                         // an auxiliary quota twice
      {16, "便道不需碾压时 12~15t光轮压路机=0;"},  // a footnote option
      {174, "C30水泥混凝土;"},                       // a mix of another grade
  };
  for (const auto& c : cases) {
    const QString deh = sample.db().scalar(QStringLiteral("SELECT deh FROM tjb WHERE id = ?"), {c.id}).toString();
    ASSERT_TRUE(deh.contains(QStringLiteral("换"))) << c.id;
    int row = -1;
    for (int k = 0; k < r.r.count(); ++k) {
      if (r.text(k, "定额代号") == deh && r.text(k, "调整").contains(QString::fromUtf8(c.adjustment))) row = k;
    }
    EXPECT_GE(row, 0) << c.id << " " << deh.toStdString();
  }
  // A quota used as it stands has no adjustment.
  const int row = r.find("定额代号", QStringLiteral("7-1-1-1"));
  ASSERT_GE(row, 0);
  EXPECT_TRUE(r.text(row, "调整").isEmpty());
}

TEST(HandInForms, UnitPriceAnalysisEndsNoItemOnAPageOfItsSignaturesAlone) {
  ShippedSample sample;
  auto shown = sample.show(QStringLiteral("单价分析表"));
  const int parts = report::reportState(sample.doc()).bbys;
  ASSERT_GT(parts, 30);
  QStringList alone;
  for (int part = 1; part <= parts; ++part) {
    report::reportState(sample.doc()).bbpart = part;
    const LaidOutReport out = shown->generate();
    bool rows = false;
    for (const TextItem& item : out.pages.last().texts) rows |= item.row >= 0;
    if (!rows) alone << QString::number(part);
  }
  EXPECT_EQ(alone, QStringList());
}
