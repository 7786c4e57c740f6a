// A fee program written from a fee-program grid (a sub-item fee file): its lines replace those of
// the fee file in grid order, and a grid with a wrong number writes nothing.

#include "calc/feeprogramfile.h"

#include "grid/gridmodel.h"
#include "sheet/sheetfixture.h"
#include "store/values.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

class FeeProgramFileTest : public ::testing::Test, public test::SheetFixture {
 protected:
  // A fee-program grid of two heading rows with the given lines (code, name, formula, rate).
  static void programGrid(GridModel& g, const std::vector<QStringList>& lines) {
    g.setCols(14);
    g.setFixedRows(2);
    g.setRows(2);
    for (const QStringList& l : lines) g.addRow(QStringList{QString()} + l);
  }
  std::vector<store::Row> lines(const QString& fy) const {
    return db().query(QStringLiteral("SELECT \"row\", dh, mc, gs, fl FROM zjb WHERE fy = ? ORDER BY \"row\""), {fy});
  }
};

TEST_F(FeeProgramFileTest, TheGridsLinesReplaceTheProgram) {
  GridModel g;
  programGrid(g, {{QStringLiteral("A"), QStringLiteral("直接费"), QStringLiteral("rgf+clf"), QString()},
                  {QStringLiteral("B"), QStringLiteral("其他"), QStringLiteral("F1"), QStringLiteral("2.5")}});
  calc::writeFeeProgram(db(), QStringLiteral("2"), g);
  const auto rows = lines(QStringLiteral("2"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].toInt(), 1);
  EXPECT_EQ(rows[0][2].toString(), QStringLiteral("直接费"));
  EXPECT_TRUE(rows[0][4].isNull());  // an empty rate keeps the column's default
  EXPECT_EQ(rows[1][3].toString(), QStringLiteral("F1"));
  EXPECT_DOUBLE_EQ(val(rows[1][4]), 2.5);
}

TEST_F(FeeProgramFileTest, AWrongNumberWritesNothing) {
  const auto before = lines(QStringLiteral("2")).size();
  ASSERT_GT(before, 0u);
  GridModel g;
  programGrid(g, {{QStringLiteral("A"), QStringLiteral("直接费"), QString(), QStringLiteral("abc")}});
  EXPECT_THROW(calc::writeFeeProgram(db(), QStringLiteral("2"), g), store::StoreError);
  EXPECT_EQ(lines(QStringLiteral("2")).size(), before);
}

}  // namespace
