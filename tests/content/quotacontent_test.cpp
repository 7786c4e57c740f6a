#include "content/quotacontent.h"

#include "contentfixture.h"

using namespace ostrel;
using ostrel::test::Line;

namespace {

class QuotaContentTest : public test::ContentTest {};

TEST_F(QuotaContentTest, APlainQuotaGivesExactlyItsConsumption) {
  Compute::taode(doc_, 4, QStringLiteral("1-1-1-1"));
  const auto l = lines(4);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].cjid, QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(l[0].shl, 181.1);
  EXPECT_DOUBLE_EQ(l[0].dedj, 49.20);
  EXPECT_DOUBLE_EQ(l[0].scdj, 60.00) << "no project price: the library's market price";
  EXPECT_EQ(l[0].cjlb, 1);
  const auto r = doc_.gcdb.queryOne(QStringLiteral("SELECT lb, xs, sc, note, mc, dw FROM hlb WHERE id = 4"));
  EXPECT_EQ((*r)[0].toInt(), 2) << "the unit project";
  EXPECT_DOUBLE_EQ((*r)[1].toDouble(), 1.0);
  EXPECT_EQ((*r)[2].toInt(), 0);
  EXPECT_TRUE((*r)[3].isNull());
  EXPECT_EQ((*r)[4].toString(), QStringLiteral("人工"));
  EXPECT_EQ((*r)[5].toString(), QStringLiteral("工日"));
}

TEST_F(QuotaContentTest, AQuotaWithAMixBringsTheMixBreakdownIntoTheProject) {
  Compute::taode(doc_, 4, QStringLiteral("4-6-2-5"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("832"), QStringLiteral("899"), QStringLiteral("952"),
                                   QStringLiteral("866"), QStringLiteral("651"), QStringLiteral("996"), QStringLiteral("1272"),
                                   QStringLiteral("1998"), QStringLiteral("1501")}))
      << "ordered by category, the quota's order within one";
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1501"))->shl, 10.2);
  EXPECT_EQ(line(4, QStringLiteral("1501"))->cjlb, 4);

  const auto phb = doc_.gcdb.query(QStringLiteral("SELECT phid, cjid, sl FROM cjphb ORDER BY phid, rowid"));
  ASSERT_EQ(phb.size(), 6u) << "the mix 1501 and the mixer 1272";
  EXPECT_EQ(phb[0][0].toString(), QStringLiteral("1272"));
  EXPECT_EQ(phb[2][0].toString(), QStringLiteral("1501"));
  EXPECT_EQ(phb[2][1].toString(), QStringLiteral("832"));
  EXPECT_DOUBLE_EQ(phb[2][2].toDouble(), 0.372);
  // Their components enter the project's price list with the library flag as -1/0.
  const auto cement = doc_.gcdb.queryOne(QStringLiteral("SELECT mc, dedj, scdj, cjlb, sc FROM cjb WHERE cjid = '832'"));
  ASSERT_TRUE(cement.has_value());
  EXPECT_EQ((*cement)[0].toString(), QStringLiteral("32.5级水泥"));
  EXPECT_DOUBLE_EQ((*cement)[2].toDouble(), 380.00);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 6) << "832 899 952 866 of the mix, 1 1021 of the mixer";
  EXPECT_FALSE(doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM cjb WHERE cjid IN ('1501', '1272', '651')")).has_value())
      << "the quota's own resources are left to the resource summary";
}

TEST_F(QuotaContentTest, AMachineShiftBringsItsBreakdownOnce) {
  Compute::taode(doc_, 4, QStringLiteral("1-1-9-8"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("1003")}));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1003'")).toInt(), 3);

  // The user changed the project's breakdown; a second sub-item of the same machine keeps it.
  doc_.gcdb.execute(QStringLiteral("UPDATE cjphb SET sl = 50 WHERE phid = '1003' AND cjid = '862'"));
  doc_.gcdb.execute(QStringLiteral("UPDATE cjb SET scdj = 8.00 WHERE cjid = '862'"));
  const qint64 second = addSubItem(3);
  Compute::taode(doc_, second, QStringLiteral("1-1-9-8"));
  EXPECT_EQ(codes(second), codes(4));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1003'")).toInt(), 3);
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT sl FROM cjphb WHERE phid = '1003' AND cjid = '862'")).toDouble(), 50);
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '862'")).toDouble(), 8.00);
}

TEST_F(QuotaContentTest, ProjectPricesAndOwnerSuppliedMaterials) {
  doc_.gcdb.executeScript(QStringLiteral(
      "INSERT INTO cjb (cjid, mc, dedj, scdj, cjlb, zcf) VALUES ('832', '32.5级水泥', 320, 412.5, 2, '甲供材');"
      "INSERT INTO cjb (cjid, mc, dedj, scdj, cjlb, zcf) VALUES ('952', '碎石(4cm)', 55, 12.50, 2, '甲供材');"
      "INSERT INTO cjb (cjid, mc, dedj, scdj, cjlb, zcf) VALUES ('899', '中(粗)砂', 60, 81, 2, '评标材料');"));
  Compute::taode(doc_, 4, QStringLiteral("4-6-2-5"));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->scdj, 412.5);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->dedj, 320.0) << "the quota price is always the library's";
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("952"))->scdj, 12.50);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("899"))->scdj, 81);
  const auto marked = doc_.gcdb.query(QStringLiteral("SELECT cjid FROM hlb WHERE id = 4 AND note = '甲供材' ORDER BY cjid"));
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[0][0].toString(), QStringLiteral("832"));
  EXPECT_EQ(marked[1][0].toString(), QStringLiteral("952"));
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'")).toDouble(), 412.5)
      << "a component the project has keeps its row";
}

TEST_F(QuotaContentTest, OptionTwentyNineAddsBalancingAndManagementFeeLines) {
  doc_.xtcs[29] = true;
  Compute::taode(doc_, 4, QStringLiteral("4-6-2-5"));
  // Lines at library prices: labour 605.16, material 1993.25, machinery 54.72; the quota publishes
  // 605.16, 1995.25 and 54.72.
  const auto cltz = line(4, QStringLiteral("cltz"));
  ASSERT_TRUE(cltz.has_value());
  EXPECT_DOUBLE_EQ(cltz->dedj, 2.00);
  EXPECT_DOUBLE_EQ(cltz->scdj, 2.00);
  EXPECT_DOUBLE_EQ(cltz->shl, 1);
  EXPECT_EQ(cltz->cjlb, 2);
  EXPECT_FALSE(line(4, QStringLiteral("rgtz")).has_value());
  EXPECT_FALSE(line(4, QStringLiteral("jxtz")).has_value());
  const auto glf = line(4, QStringLiteral("glf"));
  ASSERT_TRUE(glf.has_value());
  EXPECT_DOUBLE_EQ(glf->dedj, 130.20);
  EXPECT_EQ(glf->cjlb, 8);
  const auto names = doc_.gcdb.query(QStringLiteral("SELECT mc, dw FROM hlb WHERE id = 4 AND cjid IN ('cltz', 'glf') ORDER BY stid"));
  EXPECT_EQ(names[0][0].toString(), QStringLiteral("B 材料调整"));
  EXPECT_EQ(names[1][0].toString(), QStringLiteral("管理费"));
  EXPECT_EQ(names[1][1].toString(), QStringLiteral("元"));
  EXPECT_EQ(codes(4).size(), 12u);
}

TEST_F(QuotaContentTest, WithoutOptionTwentyNineTheContentIsTheConsumptionList) {
  Compute::taode(doc_, 4, QStringLiteral("4-6-2-5"));
  EXPECT_EQ(codes(4).size(), 10u);
  EXPECT_FALSE(line(4, QStringLiteral("glf")).has_value());
}

TEST_F(QuotaContentTest, BalancesBelowOneCentGiveNoLineAndNegativeOnesStay) {
  doc_.xtcs[29] = true;
  const struct {
    double dergf;
    bool line;
    double amount;
  } cases[] = {{8910.124, false, 0}, {8910.126, true, 0.01}, {8910.10, true, -0.02}, {8910.12, false, 0}};
  for (const auto& c : cases) {
    doc_.dedb.execute(QStringLiteral("UPDATE DEB SET dergf = ? WHERE deh = '1-1-1-1'"), {c.dergf});
    const qint64 id = addSubItem(3);
    Compute::taode(doc_, id, QStringLiteral("1-1-1-1"));
    const auto rgtz = line(id, QStringLiteral("rgtz"));
    EXPECT_EQ(rgtz.has_value(), c.line) << c.dergf;
    if (rgtz) {
      EXPECT_DOUBLE_EQ(rgtz->dedj, c.amount) << c.dergf;
      EXPECT_EQ(rgtz->cjlb, 1);
    }
  }
  // The machine shift quota: lines 1369.744 against 1369.74 published, no "jxtz".
  const qint64 id = addSubItem(3);
  Compute::taode(doc_, id, QStringLiteral("1-1-9-8"));
  EXPECT_FALSE(line(id, QStringLiteral("jxtz")).has_value());
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("glf"))->dedj, 55.30);
}

TEST_F(QuotaContentTest, TheManagementFeeFollowsTheProjectClass) {
  doc_.xtcs[29] = true;
  const struct {
    const char* gclb;
    double fee;
  } cases[] = {{"一类", 445.51}, {"二类", 400.00}, {"三类", 350.00}, {"四类", 445.51}, {"", 445.51}};
  for (const auto& c : cases) {
    doc_.gclb = QString::fromUtf8(c.gclb);
    const qint64 id = addSubItem(3);
    Compute::taode(doc_, id, QStringLiteral("1-1-1-1"));
    ASSERT_TRUE(line(id, QStringLiteral("glf")).has_value()) << c.gclb;
    EXPECT_DOUBLE_EQ(line(id, QStringLiteral("glf"))->dedj, c.fee) << c.gclb;
  }
  // A fee of 0 gives no line.
  doc_.dedb.execute(QStringLiteral("UPDATE DEB SET ylglf = 0 WHERE deh = '1-1-1-1'"));
  doc_.gclb = QStringLiteral("一类");
  const qint64 id = addSubItem(3);
  Compute::taode(doc_, id, QStringLiteral("1-1-1-1"));
  EXPECT_FALSE(line(id, QStringLiteral("glf")).has_value());
}

TEST_F(QuotaContentTest, AMainMaterialQuotaCountsInNoBalance) {
  doc_.xtcs[29] = true;
  Compute::taode(doc_, 4, QStringLiteral("4-7-20-3"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("4001"), QStringLiteral("glf")}));
  EXPECT_EQ(line(4, QStringLiteral("4001"))->cjlb, 5);
  EXPECT_FALSE(line(4, QStringLiteral("cltz")).has_value()) << "main material is in no balance";
}

TEST_F(QuotaContentTest, QuotasWithoutUsableConsumptionAndRowsWithContentAreLeftAlone) {
  doc_.xtcs[29] = true;
  Compute::taode(doc_, 4, QStringLiteral("1-1-1-9"));
  EXPECT_TRUE(lines(4).empty());
  Compute::taode(doc_, 4, QStringLiteral("1-1-1-10"));
  EXPECT_TRUE(lines(4).empty()) << "codes missing from the material table: no lines, no fee line";
  Compute::taode(doc_, 4, QStringLiteral("9-9-9-9"));
  EXPECT_TRUE(lines(4).empty());

  Compute::taode(doc_, 4, QStringLiteral("1-1-1-1"));
  const auto before = codes(4);
  Compute::taode(doc_, 4, QStringLiteral("4-6-2-5"));
  EXPECT_EQ(codes(4), before) << "existing content is never merged into";
}

TEST_F(QuotaContentTest, CodesAndNumbersMatchWithoutRegardToCase) {
  doc_.dedb.executeScript(QStringLiteral(
      "INSERT INTO CJB (cjid, mc, dw, dedj, scdj, cjlb) VALUES ('BCL001', '土工格栅', 'm2', 12.8, 14.0, 2);"
      "INSERT INTO DEB (deh, mc, dw, dergf, declf, ylglf) VALUES ('BC-001', '铺土工格栅', '1000m2', 98.40, 13440, 5);"
      "INSERT INTO decjb (deh, cjid, sl) VALUES ('BC-001', 'bcl001', 1050), ('bc-001', '1', 2);"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, scdj, cjlb) VALUES ('bcl001', '土工格栅', 15.5, 2)"));
  doc_.xtcs[29] = true;
  Compute::taode(doc_, 4, QStringLiteral("bc-001"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("BCL001"), QStringLiteral("glf")}));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("BCL001"))->scdj, 15.5);
}

TEST_F(QuotaContentTest, ARegionalPriceListPricesTheLines) {
  doc_.dedb.executeScript(QStringLiteral(
      "CREATE TABLE cjb2 (cjid TEXT COLLATE NOCASE UNIQUE, mc TEXT, xhgg TEXT, dw TEXT, dedj REAL, scdj REAL, cjlb INTEGER, sc INTEGER);"
      "INSERT INTO cjb2 VALUES ('1', '人工', NULL, '工日', 55.00, 70.00, 1, 0);"
      "CREATE TABLE deb2 AS SELECT * FROM DEB;"));
  ASSERT_TRUE(library::choosePriceList(doc_, QStringLiteral("广东地区")));
  Compute::taode(doc_, 4, QStringLiteral("1-1-1-1"));
  ASSERT_EQ(lines(4).size(), 1u);
  EXPECT_DOUBLE_EQ(lines(4)[0].dedj, 55.00);
  EXPECT_DOUBLE_EQ(lines(4)[0].scdj, 70.00);
}

}  // namespace
