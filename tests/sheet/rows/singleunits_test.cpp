// Quota units to single units: formulas with and without the unit's divisor, units with and without
// a factor, quantities and consumptions kept consistent, and the way back.

#include "sheet/rows/singleunits.h"

#include "calc/engine.h"
#include "calc/projectfixture.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

struct FormulaCase {
  const char* formula;
  double factor;
  const char* single;
};

TEST(SingleUnitFormula, DropsOnlyTheWholeDivisor) {
  const FormulaCase cases[] = {
      {"(1200+300)/100", 100, "1200+300"},
      {"1500/1000", 1000, "1500"},
      {"(1500)/1000", 100, "((1500)/1000)*100"},  // "/1000" is no divisor 100
      {"3*4/10", 10, "3*4"},
      {"1+2/100", 100, "(1+2/100)*100"},           // the divisor divides one term only
      {"20", 10, "(20)*10"},                       // no divisor: multiplied
      {"(2)+(3)/100", 100, "((2)+(3)/100)*100"},
      {"", 100, ""},
  };
  for (const FormulaCase& c : cases) {
    EXPECT_EQ(sheet::singleUnitFormula(QString::fromUtf8(c.formula), c.factor), QString::fromUtf8(c.single)) << c.formula;
  }
}

class SingleUnitsTest : public ::testing::Test {
 protected:
  SingleUnitsTest() : s1(1), s10(10) {
    p.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}}));
    p.row(M({{"id", 2}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "章"}}));
  }
  // A sub-item with one resource line of coefficient 1.
  void subItem(qint64 id, const char* unit, const char* formula, double quantity, const char* kind = "子目") {
    p.row(M({{"id", id}, {"sybh", 2}, {"lbid", 3}, {"lb", kind}, {"dw", unit}, {"jsgs", formula}, {"gcl", quantity}}));
    p.insert(QStringLiteral("hlb"), M({{"id", id}, {"lb", 2}, {"cjid", "A"}, {"cjlb", 2}, {"shl", 2}, {"xs", 1}}));
  }
  double xs(qint64 id) const { return p.doc.gcdb.scalar(QStringLiteral("SELECT xs FROM hlb WHERE id = ?"), {id}).toDouble(); }

  ProjectFixture p;
  sheet::SheetGrid s1;
  sheet::SheetGrid s10;
};

TEST_F(SingleUnitsTest, SubItemsTakeSingleUnitsWithTheirConsumptionsAndTheWayBack) {
  struct Row {
    qint64 id;
    const char* unit;
    const char* formula;
    double quantity;
    const char* kind;
    const char* newUnit;
    const char* newFormula;
    double newQuantity;
    double coefficient;
  };
  const Row rows[] = {
      {10, "100m3", "(1200+300)/100", 15, "子目", "m3", "1200+300", 1500, 0.01},
      {11, "1000m3", "(5)/1000", 0.005, "子目", "m3", "5", 5, 0.001},
      {12, "10t", "20", 20, "子目", "t", "(20)*10", 200, 0.1},
      {13, "100m3", "", 3, "子目", "m3", "", 300, 0.01},
      {14, "m3", "7", 7, "子目", "m3", "7", 7, 1},           // no factor: unchanged
      {15, "100", "2", 2, "子目", "100", "2", 2, 1},          // nothing after the factor: unchanged
      {16, "100m3", "(100)/100", 1, "估价", "100m3", "(100)/100", 1, 1},  // not a sub-item
  };
  for (const Row& r : rows) subItem(r.id, r.unit, r.formula, r.quantity, r.kind);
  sheet::settjb(p.doc, s1, s10);

  const sheet::SingleUnitsUndo undo = sheet::convertToSingleUnits(p.doc, s1);
  EXPECT_EQ(undo.rows.size(), 4u);
  for (const Row& r : rows) {
    EXPECT_EQ(p.value(r.id, QStringLiteral("dw")).toString(), QString::fromUtf8(r.newUnit)) << r.id;
    EXPECT_EQ(p.value(r.id, QStringLiteral("jsgs")).toString(), QString::fromUtf8(r.formula).isEmpty() ? QString() : QString::fromUtf8(r.newFormula)) << r.id;
    EXPECT_DOUBLE_EQ(p.number(r.id, QStringLiteral("gcl")), r.newQuantity) << r.id;
    EXPECT_DOUBLE_EQ(xs(r.id), r.coefficient) << r.id;
    // Quantity × coefficient, what the row's resources amount to, is what it was.
    EXPECT_NEAR(p.number(r.id, QStringLiteral("gcl")) * xs(r.id), r.quantity, 1e-9) << r.id;
    EXPECT_EQ(s1.grid().text(s1.findRow(r.id), sheet::kUnitCol), QString::fromUtf8(r.newUnit)) << r.id;
  }

  sheet::undoSingleUnits(p.doc, s1, undo);
  for (const Row& r : rows) {
    EXPECT_EQ(p.value(r.id, QStringLiteral("dw")).toString(), QString::fromUtf8(r.unit)) << r.id;
    EXPECT_DOUBLE_EQ(p.number(r.id, QStringLiteral("gcl")), r.quantity) << r.id;
    EXPECT_DOUBLE_EQ(xs(r.id), 1) << r.id;
    EXPECT_EQ(s1.grid().text(s1.findRow(r.id), sheet::kUnitCol), QString::fromUtf8(r.unit)) << r.id;
  }
}

// Priced rows: one whose per-unit costs scale with the factor is converted with its amount; one whose
// amount the finer rounding would change keeps its quota unit and is named. The unit total stays.
TEST_F(SingleUnitsTest, AmountsStay) {
  p.feeLine(p.doc.dqsy, 1, QStringLiteral("(scrgf+scclf+scjxf)*gcl"), QStringLiteral("hj"));
  p.row(M({{"id", 20}, {"sybh", 2}, {"lbid", 3}, {"lb", "子目"}, {"deh", "4-1-1"}, {"mc", "钢便桥"}, {"dw", "1000m3"}, {"jsgs", "(1250)/1000"}, {"gcl", 1.25}}));
  p.resource(20, 2, 16806.08, 16806.08, 1);
  p.row(M({{"id", 21}, {"sybh", 2}, {"lbid", 3}, {"lb", "子目"}, {"deh", "1-1-1"}, {"mc", "挖土"}, {"dw", "100m3"}, {"jsgs", "(350)/100"}, {"gcl", 3.5}}));
  p.resource(21, 1, 200, 200, 2);
  sheet::settjb(p.doc, s1, s10);
  calc::recalculateUnit(p.doc, 1);
  const double bridge = p.number(20, QStringLiteral("hj")), digging = p.number(21, QStringLiteral("hj")), total = p.number(1, QStringLiteral("hj"));
  ASSERT_NEAR(bridge, 21007.60, 0.001);
  ASSERT_NEAR(digging, 1400, 0.001);

  const sheet::SingleUnitsUndo undo = sheet::convertToSingleUnits(p.doc, s1);
  EXPECT_EQ(undo.kept, QStringList{QStringLiteral("4-1-1 钢便桥")});
  EXPECT_EQ(p.value(20, QStringLiteral("dw")).toString(), QStringLiteral("1000m3"));
  EXPECT_EQ(p.value(21, QStringLiteral("dw")).toString(), QStringLiteral("m3"));
  EXPECT_TRUE(sheet::keptUnitsMessage(undo.kept).contains(QStringLiteral("4-1-1 钢便桥")));
  calc::recalculateUnit(p.doc, 1);
  EXPECT_NEAR(p.number(20, QStringLiteral("hj")), bridge, 0.001);
  EXPECT_NEAR(p.number(21, QStringLiteral("hj")), digging, 0.001);
  EXPECT_NEAR(p.number(1, QStringLiteral("hj")), total, 0.001);
}

}  // namespace
}  // namespace ostrel::test
