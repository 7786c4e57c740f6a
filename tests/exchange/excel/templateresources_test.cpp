// Resource lists of the Excel estimate templates: the unit's consumption from rcjsl1 sorted and
// headed by category, numbered in the three styles, with the unit's sub-items and its management fee
// as the options ask and never a line of the fee program; read back from the shipped template.

#include "document/projectoption.h"
#include "exchange/excel/estimateexport.h"
#include "exchange/excel/templatedata.h"
#include "exchange/import/xlsxreader.h"
#include "report/reportstate.h"

#include "exchange/tenderfixture.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::exchange;

namespace {

// The query of the shipped resource list 工料机分析表.
const QString kList = QStringLiteral(
    "select cjb.cjlb as 序号, rcjsl1.cjid as 编码, cjb.mc as 名称, cjb.xhgg as 规格, cjb.dw as 单位, rcjsl1.shl as 消耗量, "
    "cjb.dedj as 定额单价, cjb.scdj*cjb.xs as 市场单价, cjb.dedj*rcjsl1.shl as 定额合价, cjb.scdj*cjb.xs*rcjsl1.shl as 市场合价 "
    "from rcjsl1 inner join cjb on cjb.cjid = rcjsl1.cjid where cjb.cjlb <> 4 and rcjsl1.shl <> 0 order by cjb.cjlb, rcjsl1.cjid");

// Unit 2 of the tender project consumes, through its sub-items 1-1-6-1 (1.25) and 补1 (2):
// 人工 17, 原木 2.5, 自编材料 1.25, 推土机 0.5625, the mix C25混凝土 5.625 and 钢筋 (main material) 0.25.
class TemplateResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = test::makeTenderDocument(home);
    doc.dqsy = 2;
    doc.xtcs[kWithoutFeeLines] = true;  // without the fee-program lines unless a case asks for them
    doc.gcdb.executeScript(QStringLiteral("DELETE FROM zjb WHERE fy IN ('1', '2');"
                                          "INSERT INTO zjb (fy, \"row\", mc, mc1, dh1, note) VALUES"
                                          " ('1', 1, '其他', 'X1', 1, '另一个费用文件'),"
                                          " ('2', 1, '直接费', '一', 1, '人工费+材料费+机械费'),"
                                          " ('2', 2, '说明', '', 2, '不列出'),"
                                          " ('2', 3, '管理费', 'glf%', 3, '直接费*%管理费率');"));
  }

  report::WorkTable rows(const QString& sql, const QString& name = QStringLiteral("工料机分析表")) {
    report::WorkTable t;
    QString error;
    EXPECT_TRUE(loadbbsj(doc, app, name, sql, t, &error)) << error.toStdString();
    return t;
  }

  static QStringList column(const report::WorkTable& t, const QString& header) {
    QStringList cells;
    const int c = t.column(header);
    for (int r = 1; r <= t.lastRow(); ++r) cells << t.cell(r, c);
    return cells;
  }

  static int rowOf(const report::WorkTable& t, const QString& header, const QString& text) {
    const int r = t.find(t.column(header), text);
    EXPECT_GT(r, 0) << text.toStdString();
    return r;
  }

  test::TestHome home;
  DocSlot doc;
  ProgramValues app;
};

TEST_F(TemplateResourcesTest, categoriesAreHeadedNumberedAndSummedAsTheOptionsSay) {
  const struct Case {
    const char* what;
    bool dotted, lettered;
    QStringList seq, code, name;
  } cases[] = {
      {"1.1, 1.2", true, false,
       {"1", "1.1", "2", "2.1", "2.2", "3", "3.1", " ", ""},
       {"一", "1", "二", "182", "ZC01", "三", "1051", "", "5001"},
       {"人工费", "人工", "材料费", "原木", "自编材料", "机械费", "推土机", "主材费", "钢筋"}},
      {"a.b.c", false, true,
       {"1", "a", "2", "a", "b", "3", "a", " ", "a"},
       {"1", "1", "2", "182", "ZC01", "3", "1051", "", "5001"},
       {"人工费 (a+b+......)", "人工", "材料费 (a+b+......)", "原木", "自编材料", "机械费 (a+b+......)", "推土机",
        "主材费 (a+b+......)", "钢筋"}},
      {"in order", false, false,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       {"一", "1", "二", "182", "ZC01", "三", "1051", "", "5001"},
       {"人工费", "人工", "材料费", "原木", "自编材料", "机械费", "推土机", "主材费", "钢筋"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc.xtcs[kDottedNumbers] = c.dotted;
    doc.xtcs[kLetteredNumbers] = c.lettered;
    const report::WorkTable t = rows(kList);
    EXPECT_EQ(column(t, QStringLiteral("序号")), c.seq);
    EXPECT_EQ(column(t, QStringLiteral("编码")), c.code);
    EXPECT_EQ(column(t, QStringLiteral("名称")), c.name);
  }
  // The headings carry the sums of their category, in 元.
  const report::WorkTable t = rows(kList);
  const struct {
    const char* heading;
    double quota, market;
  } sums[] = {{"人工费", 17 * 49.2, 17 * 80}, {"材料费", 2.5 * 10 + 1.25, 2.5 * 12 + 1.25}, {"机械费", 0.5625 * 500, 0.5625 * 600},
              {"主材费", 0.25 * 3000, 0.25 * 3600}};
  for (const auto& s : sums) {
    const int r = rowOf(t, QStringLiteral("名称"), QString::fromUtf8(s.heading));
    EXPECT_EQ(t.cell(r, t.column(QStringLiteral("单位"))), QStringLiteral("元"));
    EXPECT_NEAR(t.number(r, t.column(QStringLiteral("定额合价"))), s.quota, 1e-9) << s.heading;
    EXPECT_NEAR(t.number(r, t.column(QStringLiteral("市场合价"))), s.market, 1e-9) << s.heading;
  }
  EXPECT_NEAR(t.number(rowOf(t, QStringLiteral("编码"), QStringLiteral("1")), t.column(QStringLiteral("消耗量"))), 17, 1e-9);
  // Nothing was written to the project's own scratch tables.
  EXPECT_EQ(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM main.rcjsl1")).toInt(), 0);
}

TEST_F(TemplateResourcesTest, mixesJoinTheMaterialsAndRowsWithoutMarketAmountGo) {
  doc.xtcs[kDottedNumbers] = true;
  doc.gcdb.executeScript(QStringLiteral("INSERT INTO cjb (cjid, mc, dw, dedj, scdj, cjlb) VALUES ('1501', 'C25混凝土', 'm3', 200, 220, 4);"
                                        "UPDATE cjb SET scdj = 0 WHERE cjid = 'ZC01';"));
  QString all = kList;
  all.replace(QStringLiteral("cjb.cjlb <> 4 and "), QString());
  const report::WorkTable t = rows(all);
  EXPECT_EQ(column(t, QStringLiteral("编码")), (QStringList{"一", "1", "二", "182", "1501", "三", "1051", "", "5001"}));
  EXPECT_EQ(column(t, QStringLiteral("序号")).mid(2, 3), (QStringList{"2", "2.1", "2.2"}));
  // 自编材料 without a market price is gone; its quota amount stays in the heading.
  const int materials = rowOf(t, QStringLiteral("名称"), QStringLiteral("材料费"));
  EXPECT_NEAR(t.number(materials, t.column(QStringLiteral("定额合价"))), 25 + 1.25 + 5.625 * 200, 1e-9);
  EXPECT_NEAR(t.number(materials, t.column(QStringLiteral("市场合价"))), 30 + 5.625 * 220, 1e-9);
}

TEST_F(TemplateResourcesTest, subItemsAndManagementFeeFollowTheOptionsAndNoFeeLineIsListed) {
  doc.xtcs[kDottedNumbers] = true;
  doc.gcdb.executeScript(QStringLiteral("INSERT INTO hlb (stid, id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) VALUES"
                                        " (9, 4, 2, 'glf', '管理费', '元', 30, 30, 1, 1, 1.25, 8);"
                                        "INSERT INTO cjb (cjid, mc, dw, dedj, scdj, cjlb) VALUES ('glf', '管理费', '元', 1, 1, 8);"));
  // Without option 10 the management-fee line is left out.
  EXPECT_LT(rows(kList).find(2, QStringLiteral("glf")), 0);

  doc.xtcs[kWithSubItems] = true;
  doc.xtcs[kWithoutFeeLines] = false;
  doc.xtcs[kWithManagementFee] = true;
  const report::WorkTable t = rows(kList);
  EXPECT_EQ(column(t, QStringLiteral("序号")), (QStringList{"1-1-6-1", "补1", "1", "1.1", "2", "2.1", "2.2", "3", "3.1", " ", "", " ", ""}));
  EXPECT_EQ(column(t, QStringLiteral("名称")),
            (QStringList{"人工挖运普通土", "补充子目", "人工费", "人工", "材料费", "原木", "自编材料", "机械费", "推土机", "主材费", "钢筋",
                         "管理费", "管理费"}));
  // A sub-item shows its quantity, price and total.
  EXPECT_EQ(t.cell(1, t.column(QStringLiteral("消耗量"))), QStringLiteral("1.25"));
  EXPECT_EQ(t.cell(1, t.column(QStringLiteral("市场单价"))), QStringLiteral("2000"));
  EXPECT_EQ(t.cell(1, t.column(QStringLiteral("市场合价"))), QStringLiteral("2500"));
  // The management fee is the quota amount of the unit's fee lines, 1.25 × 30.
  const int fee = t.find(t.column(QStringLiteral("编码")), QStringLiteral("glf"));
  ASSERT_GT(fee, 0);
  EXPECT_DOUBLE_EQ(t.number(fee, t.column(QStringLiteral("市场合价"))), 37.5);
  EXPECT_DOUBLE_EQ(t.number(fee, t.column(QStringLiteral("定额合价"))), 37.5);
  EXPECT_DOUBLE_EQ(t.number(fee, t.column(QStringLiteral("市场单价"))), 30);
  EXPECT_DOUBLE_EQ(t.number(fee - 1, t.column(QStringLiteral("市场合价"))), 37.5);  // its heading
  // The list holds resources only: no line of a fee program, with option 9 off as on.
  for (const char* code : {"glf%", "X1"}) EXPECT_LT(t.find(t.column(QStringLiteral("编码")), QString::fromUtf8(code)), 0) << code;
  EXPECT_LT(t.find(t.column(QStringLiteral("名称")), QStringLiteral("人工费+材料费+机械费")), 0);
  EXPECT_LT(t.find(t.column(QStringLiteral("单位")), QStringLiteral("%")), 0);
}

TEST_F(TemplateResourcesTest, lettersStopAfterTheTwentyFifthRowOfAHeading) {
  doc.xtcs[kLetteredNumbers] = true;
  const report::WorkTable t = rows(QStringLiteral(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 26) "
      "select 2 as 序号, i as 编码, 'x' as 名称, rcjsl1.shl as 消耗量, 1 as 定额合价, 1 as 市场合价 from n, rcjsl1 where rcjsl1.cjid = '1'"));
  ASSERT_EQ(t.lastRow(), 27);
  EXPECT_EQ(t.cell(1, 2), QStringLiteral("2"));
  EXPECT_EQ(t.cell(1, 6), QStringLiteral("26"));  // the heading sums all 26 rows
  EXPECT_EQ(t.cell(24, 1), QStringLiteral("w"));
  EXPECT_EQ(t.cell(25, 1), QStringLiteral("y"));
  EXPECT_EQ(t.cell(26, 1), QStringLiteral("z"));
  EXPECT_EQ(t.cell(27, 1), QString());
}

TEST_F(TemplateResourcesTest, theShippedListReadsBackWithItsHeadingsAndFigures) {
  doc.xtcs[kDottedNumbers] = true;
  ExcelTemplate list;
  for (const ExcelTemplate& t : excelTemplates(home.file(QStringLiteral("导出格式/清单计价")))) {
    if (t.name == QStringLiteral("工料机分析表")) list = t;
  }
  ASSERT_FALSE(list.path.isEmpty());
  const QString target = home.file(QStringLiteral("导出格式/两段公路.xlsx"));
  QString error;
  ASSERT_TRUE(exportEstimate(doc, app, {list}, target, {}, &error)) << error.toStdString();
  const auto book = readXlsx(target);
  ASSERT_TRUE(book && book->sheets.size() == 1);
  const XlsxSheet& s = book->sheets[0];
  EXPECT_EQ(s.cell(2, 0).toString(), QStringLiteral("建设项目名称：两段公路"));
  const int first = 5;  // the field row
  const struct {
    const char* seq;
    const char* code;
    const char* name;
    double market;
  } expected[] = {{"1", "一", "人工费", 1360}, {"1.1", "1", "人工", 1360}, {"2", "二", "材料费", 31.25}, {"2.1", "182", "原木", 30},
                  {"2.2", "ZC01", "自编材料", 1.25}, {"3", "三", "机械费", 337.5}, {"3.1", "1051", "推土机", 337.5},
                  {" ", "", "主材费", 900}, {"", "5001", "钢筋", 900}};
  int row = first;
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(s.cell(row, 0).toString(), QString::fromUtf8(e.seq));
    EXPECT_EQ(s.cell(row, 1).toString(), QString::fromUtf8(e.code));
    EXPECT_EQ(s.cell(row, 2).toString(), QString::fromUtf8(e.name));
    EXPECT_EQ(s.cell(row, 9).typeId(), QMetaType::Double);
    EXPECT_NEAR(s.cell(row, 9).toDouble(), e.market, 1e-9);
    EXPECT_TRUE(s.styles.value({row, 9}).border);
    ++row;
  }
  // A note says why the labour differs from the summary's, then the names.
  EXPECT_TRUE(s.cell(row, 0).toString().startsWith(QStringLiteral("注："))) << s.cell(row, 0).toString().toStdString();
  EXPECT_EQ(s.cell(row + 1, 0).toString(), QStringLiteral("编制："));
}

}  // namespace

// While the last report keeps a supplementary sub-item chosen, the list is that sub-item's, per
// unit of it: 补1 (2 m3) consumes 2 工日, 1 per m3; the unit's other resources stay out.
TEST_F(TemplateResourcesTest, aChosenSupplementarySubItemListsItsOwnResourcesPerUnit) {
  report::reportState(doc).bbbz = -1;
  report::reportState(doc).bcde = QStringLiteral("补1");
  report::reportState(doc).bbje = 2;
  doc.xtcs[kWithSubItems] = true;  // the unit's sub-items do not head a chosen sub-item's list
  const report::WorkTable t = rows(kList);
  EXPECT_DOUBLE_EQ(val(t.cell(rowOf(t, QStringLiteral("编码"), QStringLiteral("1")), t.column(QStringLiteral("消耗量")))), 1);
  EXPECT_LE(t.find(t.column(QStringLiteral("编码")), QStringLiteral("182")), 0);
  EXPECT_LE(t.find(t.column(QStringLiteral("编码")), QStringLiteral("1-1-6-1")), 0);
}

// A workbook template that reads the quantity lines numbers its rows as any estimate list does.
TEST_F(TemplateResourcesTest, rowsWithTheirQuantityLinesAreNumbered) {
  const report::WorkTable t = rows(QStringLiteral("select '' as 序号, tjb.lb as 类别, tjb.mc as 名称, gcl.gs as 计算式 "
                                                  "from tjb inner join gcl on gcl.id = tjb.id order by tjb.syid"),
                                   QStringLiteral("工程量明细"));
  ASSERT_EQ(t.lastRow(), 1);
  EXPECT_EQ(t.cell(1, t.column(QStringLiteral("序号"))), QStringLiteral("1"));
}
