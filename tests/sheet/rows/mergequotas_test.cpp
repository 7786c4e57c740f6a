// Merging repeated quotas: formulas summed under one parent only, absorbed rows deleted with their
// lines, the limit of eleven repeats, a different quota in between, and the bare formula rule.

#include "sheet/rows/mergequotas.h"

#include "calc/expression/evalgs.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/sheetproject.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

class MergeQuotasTest : public ::testing::Test {
 protected:
  MergeQuotasTest() {
    p.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
    p.row(M({{"id", 10}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第一章"}}));
    p.row(M({{"id", 11}, {"sybh", 10}, {"lbid", 3}, {"lb", "分项"}, {"mc", "挖方"}}));
    p.row(M({{"id", 12}, {"sybh", 10}, {"lbid", 3}, {"lb", "分项"}, {"mc", "填方"}}));
  }
  // A sub-item of quota 1-1-9 "挖土方" in 100m3 with the formula given, costed from one line.
  void quota(qint64 id, qint64 parent, const QString& formula, const QString& deh = QStringLiteral("1-1-9")) {
    p.row(M({{"id", id}, {"sybh", parent}, {"lbid", 4}, {"lb", "子目"}, {"deh", deh}, {"mc", "挖土方"}, {"dw", "100m3"},
             {"jsgs", formula}, {"gcl", calc::evalgs(formula).toDouble()}}));
    p.insert(QStringLiteral("hlb"), M({{"id", id}, {"lb", p.doc.dqsy}, {"cjid", "1"}, {"mc", "人工"}, {"cjlb", 1}, {"dedj", 50},
                                       {"scdj", 50}, {"shl", 10}, {"xs", 1}}));
    p.insert(QStringLiteral("gcl"), M({{"id", id}, {"row", 1}, {"gs", formula}, {"gcl", 1}}));
  }
  // The rows of the sheet by id, in grid order.
  std::vector<qint64> sheetIds() const {
    std::vector<qint64> ids;
    for (int r = sheet::kFirstDataRow; r < p.s1.grid().rows(); ++r) ids.push_back(p.s1.rowId(r));
    return ids;
  }
  sheet::MergeResult merge() {
    sheet::MergeResult m;
    p.command([&] { m = sheet::hbde(p.doc, p.s1); });
    return m;
  }

  SheetProject p;
};

TEST_F(MergeQuotasTest, RepeatsUnderOneParentSumTheirFormulasNotAcrossParents) {
  quota(111, 11, QStringLiteral("(12)/100"));
  quota(112, 11, QStringLiteral("(8)/100"));
  quota(121, 12, QStringLiteral("(5)/100"));
  p.build();
  p.recalculate();
  const double item11 = p.hj(11);
  const double total = p.hj(1);
  ASSERT_GT(item11, 0);

  const sheet::MergeResult m = merge();
  EXPECT_EQ(m.kept, (std::vector<qint64>{111}));
  EXPECT_EQ(m.removed, (std::vector<qint64>{112}));
  EXPECT_EQ(p.value(111, "jsgs").toString(), QStringLiteral("(12+8)/100"));
  EXPECT_DOUBLE_EQ(p.number(111, "gcl"), 0.2);
  EXPECT_EQ(p.s1.grid().text(p.at(111), sheet::kFormulaCol), QStringLiteral("(12+8)/100"));
  // The absorbed row is gone with its lines; the row of the other item stays.
  EXPECT_EQ(p.rowCountOf(), 6);
  for (const QString& table : sheet::detailTables()) EXPECT_EQ(p.lines(table, 112), 0) << table.toStdString();
  EXPECT_EQ(p.at(112), -1);
  // The absorbing row is measured by quantity lines: the repeat's line joined them.
  EXPECT_EQ(p.lines(QStringLiteral("gcl"), 111), 2);
  EXPECT_EQ(p.value(121, "jsgs").toString(), QStringLiteral("(5)/100"));
  EXPECT_EQ(sheetIds(), (std::vector<qint64>{1, 10, 11, 111, 12, 121}));
  // Recalculated: the item holds what its two rows held, and so does the unit.
  EXPECT_NEAR(p.hj(11), item11, 0.005);
  EXPECT_NEAR(p.hj(1), total, 0.005);
}

// Two sub-items of one bill, each a share of it (59.97 m3 of a quota per 100m3 holds 0.5997, a
// 1000m3 quota 0.06 of the rounded share): the merged row holds what both held, to the cent.
TEST_F(MergeQuotasTest, SharesOfABillKeepEveryCent) {
  quota(111, 11, QStringLiteral("(59.97*1)/1000"));
  quota(112, 11, QStringLiteral("(59.97*1)/1000"));
  p.set(111, QStringLiteral("dw"), QStringLiteral("1000m3"));
  p.set(112, QStringLiteral("dw"), QStringLiteral("1000m3"));
  p.build();
  p.recalculate();
  const double item = p.hj(11);
  ASSERT_DOUBLE_EQ(p.number(111, "gcl"), 0.06);
  merge();
  EXPECT_DOUBLE_EQ(p.number(111, "gcl"), 0.12);
  EXPECT_EQ(p.value(111, "jsgs").toString(), QStringLiteral("(60+60)/1000"));
  EXPECT_DOUBLE_EQ(p.hj(11), item);
}

TEST_F(MergeQuotasTest, TheFirstOfThirteenAbsorbsElevenAndTheThirteenthStays) {
  for (qint64 i = 0; i < 13; ++i) quota(200 + i, 11, QStringLiteral("(%1)/100").arg(i + 1));
  p.build();
  const sheet::MergeResult m = merge();
  EXPECT_EQ(m.kept, (std::vector<qint64>{200}));
  EXPECT_EQ(m.removed.size(), 11u);
  EXPECT_EQ(p.value(200, "jsgs").toString(), QStringLiteral("(1+2+3+4+5+6+7+8+9+10+11+12)/100"));
  EXPECT_DOUBLE_EQ(p.number(200, "gcl"), 0.78);
  EXPECT_NE(p.at(212), -1);
}

TEST_F(MergeQuotasTest, AProductFormulaKeepsItsValue) {
  quota(111, 11, QStringLiteral("(12)*(3)/100"));
  quota(112, 11, QStringLiteral("(8)/100"));
  p.build();
  merge();
  EXPECT_EQ(p.value(111, "jsgs").toString(), QStringLiteral("((12)*(3)+8)/100"));
  EXPECT_DOUBLE_EQ(p.number(111, "gcl"), 0.44);
}

TEST_F(MergeQuotasTest, ADifferentQuotaNextInLineMergesNothing) {
  quota(111, 11, QStringLiteral("(12)/100"));
  quota(112, 11, QStringLiteral("(8)/100"), QStringLiteral("1-1-10"));
  quota(113, 11, QStringLiteral("(3)/100"));
  p.build();
  const sheet::MergeResult m = merge();
  EXPECT_TRUE(m.kept.empty());
  EXPECT_EQ(p.rowCountOf(), 7);
  EXPECT_EQ(p.value(111, "jsgs").toString(), QStringLiteral("(12)/100"));
}

TEST(MergeQuotas, BareFormulas) {
  const struct {
    const char* formula;
    double factor;
    const char* bare;
  } cases[] = {
      {"(12)/100", 100, "12"},   {"12/100", 100, "12"},        {"(3+4)/10", 10, "3+4"}, {"12", 1, "12"},
      {"(12)/100", 1, "(12)/100"}, {"2*(3)/1000", 1000, "2*(3)"}, {"", 100, ""},
      // Brackets that do not enclose the whole, a divisor of the last term only, no divisor.
      {"(12)*(3)/100", 100, "(12)*(3)"}, {"12+3/100", 100, "(12+3/100)*100"}, {"5", 100, "(5)*100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sheet::bareFormula(QString::fromUtf8(c.formula), c.factor), QString::fromUtf8(c.bare)) << c.formula;
}

}  // namespace
}  // namespace ostrel::test
