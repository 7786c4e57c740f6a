/*
 * Checks what a unit gets from its rate tables: the select list is vetted first, then the rates,
 * the fee classes, the rate parameters and the season notes are loaded for one unit number. The
 * rows that tests insert for other units must not show up in the result. The last tests follow a
 * vehicle tax standard from its name, through its id and quantities per machine in the standards
 * database, to the component rows of the project, both set directly and through a summary rebuild.
 */
#include "calc/enginestate.h"
#include "calc/rates/feeratesload.h"

#include "calc/rates/feeratesvehicletax.h"
#include "calc/summary/rcj.h"
#include "calc/ratesfixture.h"
#include "document/setup.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel::calc;
using ostrel::test::RatesFixture;

// The spelling here is what comes out quoted, whatever case the list was typed in: MC becomes
// "mc". A name that is not in this list, such as lr, makes the whole select list refused.
const QStringList kFlColumns = {QStringLiteral("sy"), QStringLiteral("id"), QStringLiteral("Code"), QStringLiteral("mc"),
                                QStringLiteral("djsg"), QStringLiteral("yjsg")};

struct SelectCase {
  const char* flcols;
  const char* sent;  // empty: refused
};

class RateSelectList : public testing::TestWithParam<SelectCase> {};

// One bad item refuses the list as a whole: the result is empty, not the list without that item,
// so a caller can tell refusal by the empty text alone.
TEST_P(RateSelectList, OnlyColumnsFunctionsAndArithmetic) {
  EXPECT_EQ(checkedRateSelect(QString::fromUtf8(GetParam().flcols), kFlColumns), QString::fromUtf8(GetParam().sent));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RateSelectList,
    testing::Values(SelectCase{"Code,mc,djsg", "\"Code\",\"mc\",\"djsg\""},
                    SelectCase{"code, MC", "\"Code\", \"mc\""},
                    SelectCase{"Code,djsg+yjsg as Expr1", "\"Code\",\"djsg\"+\"yjsg\" AS \"Expr1\""},
                    SelectCase{"round(djsg*1.5, 2) AS Expr2", "round(\"djsg\"*1.5, 2) AS \"Expr2\""},
                    SelectCase{"Code,lr", ""},                          // not a column of fl
                    SelectCase{"Code,djsg;DROP TABLE fl", ""},          // not arithmetic
                    SelectCase{"Code,'x' AS Expr1", ""},                // no texts
                    SelectCase{"Code,load_extension(djsg)", ""},        // not an allowed function
                    SelectCase{"Code,(djsg", ""},                        // unbalanced
                    SelectCase{"Code,djsg AS", ""},                      // alias missing
                    SelectCase{"Code,(SELECT 1) AS Expr1", ""}));

// Two fee classes for unit 2, and one for unit 3 whose rates of 9 would stand out if the unit
// filter failed. Each test gets a new fixture and so a new copy of the template, which keeps
// inserted rows from reaching the next test.
class RateTables : public testing::Test {
 protected:
  void SetUp() override {
    const QString classes = QStringLiteral("fl (sy, Code, mc, djsg, yjsg)");
    RatesFixture::insert(f.project, classes, {2, 1, QStringLiteral("人工土方"), 0.05, 0.1});
    RatesFixture::insert(f.project, classes, {2, 2, QStringLiteral("机械土方"), 0.07, 0.2});
    RatesFixture::insert(f.project, classes, {3, 1, QStringLiteral("人工土方"), 9, 9});
  }
  RatesFixture f;
};

TEST_F(RateTables, TheRateTableOfTheUnit) {
  f.doc.flcols = QStringLiteral("Code,mc,djsg,djsg+yjsg AS Expr1");
  // Set to 0 beforehand so that the -1 expected below can only come from the load itself.
  ostrel::calc::engine(f.doc).flreload = 0;
  const auto table = loadfl(f.doc, 2);
  EXPECT_EQ(ostrel::calc::engine(f.doc).flreload, -1);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->fields, (QStringList{QStringLiteral("Code"), QStringLiteral("mc"), QStringLiteral("djsg"), QStringLiteral("Expr1")}));
  ASSERT_EQ(table->rows.size(), 2u);
  EXPECT_EQ(table->rows[1][1].toString(), QStringLiteral("机械土方"));
  // Expr1 is worked out by the query, 0.07 + 0.2, and sits at index 3, which is why that index is
  // listed as a computed column.
  EXPECT_DOUBLE_EQ(table->rows[1][3].toDouble(), 0.27);
  EXPECT_EQ(table->computedColumns, QList<int>{3});
  // One entry per rate row, a bar before each, in the form code, bracket, name; an empty table
  // therefore gives an empty text.
  EXPECT_EQ(table->feeClassList, QStringLiteral("|1)人工土方|2)机械土方"));

  // No rates: no rows and no fee classes, so that nothing of the unit shown before stays.
  const auto none = loadfl(f.doc, 4);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->rows.empty());
  EXPECT_TRUE(none->feeClassList.isEmpty());
  // A refused select list gives no table at all, unlike a unit without rates, which gives a table
  // with no rows.
  f.doc.flcols = QStringLiteral("Code,nosuch");
  EXPECT_FALSE(loadfl(f.doc, 2));
  f.doc.flcols.clear();  // every column
  const auto all = loadfl(f.doc, 2);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->fields.size(), f.project.columns(QStringLiteral("fl")).size());
}

// Runs the select list of the shipped template over the shipped rates, so the counts and column
// positions below depend on those two files and change with them.
TEST(ShippedRateTable, TheTemplatesSelectListWithItsComputedColumns) {
  RatesFixture f;
  f.addRates(2);
  f.doc.flcols = ostrel::document::feeRateSelectList(f.project);
  const auto table = loadfl(f.doc, 2);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->fields.size(), 32);
  EXPECT_EQ(table->rows.size(), 13u);
  EXPECT_EQ(table->computedColumns, (QList<int>{13, 14, 20, 26}));
  EXPECT_EQ(table->fields[13], QStringLiteral("Expr1"));
  // 企业管理费 综合费率 of 人工土方: jbfy + spyf + tqlf + qlpt + cwf.
  const QVariantList& first = table->rows.front();
  // Compared within a tolerance because the query and this line may add the five parts with
  // different rounding in the last digits.
  EXPECT_NEAR(first[26].toDouble(), first[21].toDouble() + first[22].toDouble() + first[23].toDouble() + first[24].toDouble() +
                                        first[25].toDouble(), 1e-9);
  EXPECT_TRUE(table->feeClassList.startsWith(QStringLiteral("|1)人工土方|2)机械土方|")));
}

TEST_F(RateTables, ParametersAndTheSeasonNotesOfTheRegion) {
  const QString parameters = QStringLiteral("flset (sy, TableNo, \"Row\", Type, Name, PValue, blz)");
  // Entered with Row 1 before Row 0, so finding the region at index 0 below shows that the order
  // is not that of insertion.
  RatesFixture::insert(f.project, parameters, {2, 1, 1, 19, QStringLiteral("费率标准"), QStringLiteral("1)部颁"), QStringLiteral("1")});
  RatesFixture::insert(f.project, parameters, {2, 1, 0, 100, QStringLiteral("工程所在地"), QStringLiteral("20)某省"), QStringLiteral("20")});
  RatesFixture::insert(f.project, parameters, {3, 1, 0, 100, QStringLiteral("工程所在地"), QStringLiteral("2)河北省"), QStringLiteral("2")});
  RatesFixture::insert(f.project, parameters, {4, 1, 0, 100, QStringLiteral("工程所在地"), QStringLiteral("99)没有"), QStringLiteral("99")});
  const QString regions = QStringLiteral("地区列表 (PValue, lb, Tip_YJ, Tip_DJ)");
  // The same region has one note per class in lb; the class of the document's quota library
  // decides which of the two is shown.
  RatesFixture::insert(f.standards, regions, {20, 0, QStringLiteral("甲雨季"), QStringLiteral("甲冬季")});
  RatesFixture::insert(f.standards, regions, {20, 1, QStringLiteral("乙雨季"), QStringLiteral("乙冬季")});

  const RateParameters loaded = loadflset(f.doc, 2);
  ASSERT_EQ(loaded.rows.size(), 2u);
  EXPECT_EQ(loaded.rows[0][4].toString(), QStringLiteral("工程所在地"));
  EXPECT_EQ(loaded.rows[1][4].toString(), QStringLiteral("费率标准"));
  EXPECT_EQ(loaded.rows[0].size(), 7);
  // The shipped library has region class 1.
  EXPECT_EQ(loaded.seasonTip, QStringLiteral("[雨季施工]:\n乙雨季\n[冬季施工]:\n乙冬季"));
  // Region 2 is not inserted here: its note comes from the standards database of the program
  // folder.
  EXPECT_TRUE(loadflset(f.doc, 3).seasonTip.contains(QStringLiteral("河北省大部")));
  EXPECT_EQ(loadflset(f.doc, 4).seasonTip, QString());  // region unknown
  // A library the settings database does not know: region class 0.
  f.doc.dekmc = QStringLiteral("没有的定额库");
  EXPECT_EQ(loadflset(f.doc, 2).seasonTip, QStringLiteral("[雨季施工]:\n甲雨季\n[冬季施工]:\n甲冬季"));
  // Region 20 has notes, so an empty result shows that the text is neither cut down to its leading
  // number nor read as a condition.
  EXPECT_EQ(seasonTip(f.doc, QStringLiteral("20 OR 1=1")), QString());
}

// The standard last chosen in the price box is set into the machines by every summary rebuild.
TEST_F(RateTables, TheSummaryRebuildSetsTheChosenVehicleTaxStandard) {
  RatesFixture::insert(f.standards, QStringLiteral("车船税地区 (ResRFeeAName, ResRFeeAID, IsUse, IsSys)"), {QStringLiteral("北京标准"), 5, -1, 1});
  RatesFixture::insert(f.standards, QStringLiteral("车船税 (ResRFeeAID, ResID, QuotaRoadTax)"), {5, QStringLiteral("8001"), 12.5});
  RatesFixture::insert(f.project, QStringLiteral("cjphb (phid, cjid, sl)"), {QStringLiteral("8001"), QStringLiteral("1021"), 1});
  const auto sl = [&] { return f.project.scalar(QStringLiteral("SELECT sl FROM cjphb WHERE phid = '8001' AND cjid = '1021'")).toDouble(); };
  // No standard is chosen yet, so the rebuild has to leave the quantity at 1.
  rcj(f.doc, 2, 0);
  EXPECT_DOUBLE_EQ(sl(), 1);
  // The choice is kept by name in this settings slot; the rebuild finds id 5 by it and from there
  // the 12.5 of machine 8001.
  f.doc.settings.xlmc[3] = QStringLiteral("北京标准");
  rcj(f.doc, 2, 0);
  EXPECT_DOUBLE_EQ(sl(), 12.5);
}

TEST_F(RateTables, TheVehicleTaxStandardSetsTheMachinesComponent) {
  // The apostrophe in the name would end a text literal early if the name were pasted into the
  // SQL.
  RatesFixture::insert(f.standards, QStringLiteral("车船税地区 (ResRFeeAName, ResRFeeAID, IsUse, IsSys)"), {QStringLiteral("北京'标准"), 5, -1, 1});
  const QString quantities = QStringLiteral("车船税 (ResRFeeAID, ResID, QuotaRoadTax)");
  RatesFixture::insert(f.standards, quantities, {5, QStringLiteral("8001"), 12.5});
  // Machine 8002 has a quantity but no component row here, while 8003 below has the component but
  // no quantity in this standard.
  RatesFixture::insert(f.standards, quantities, {5, QStringLiteral("8002"), 3});
  const QString parts = QStringLiteral("cjphb (phid, cjid, sl)");
  RatesFixture::insert(f.project, parts, {QStringLiteral("8001"), QStringLiteral("1021"), 1});
  RatesFixture::insert(f.project, parts, {QStringLiteral("8001"), QStringLiteral("1001"), 2});
  RatesFixture::insert(f.project, parts, {QStringLiteral("8003"), QStringLiteral("1021"), 4});

  // An unknown standard gives 0 and changes nothing; for the known one only 8001 has both a
  // quantity and a 1021 component.
  EXPECT_EQ(setccs(f.doc, QStringLiteral("没有的标准")), 0);
  EXPECT_EQ(setccs(f.doc, QStringLiteral("北京'标准")), 1);
  auto sl = [&](const char* phid, const char* cjid) {
    return f.project.scalar(QStringLiteral("SELECT sl FROM cjphb WHERE phid = ? AND cjid = ?"), {QString::fromUtf8(phid), QString::fromUtf8(cjid)}).toDouble();
  };
  EXPECT_DOUBLE_EQ(sl("8001", "1021"), 12.5);
  // The other component of the same machine keeps its quantity: only 1021 takes the tax figure.
  EXPECT_DOUBLE_EQ(sl("8001", "1001"), 2);
  EXPECT_DOUBLE_EQ(sl("8003", "1021"), 4);
  // A shipped standard and a machine of the sample library.
  RatesFixture::insert(f.project, parts, {QStringLiteral("1231"), QStringLiteral("1021"), 1});
  // The 8.4 comes from the shipped quantities, so this also covers the real table and not just
  // inserted rows.
  EXPECT_EQ(setccs(f.doc, QStringLiteral("部颁标准(2007)")), 1);
  EXPECT_DOUBLE_EQ(sl("1231", "1021"), 8.4);
}

}  // namespace
