// Column visibility kept in the project's layouts, and the symbols offered by the symbol picker.

#include "content/contentfixture.h"
#include "sheet/editing/symbols.h"
#include "sheet/grids/columnvisibility.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"

namespace ostrel::sheet {
namespace {

// The layout tests store which columns are hidden and read them back through columnLayout, once by
// way of a reopened file and a rebuilt sheet. The symbol tests need no document and run without
// this fixture.
class ColumnsTest : public test::ContentTest {};

TEST_F(ColumnsTest, AHiddenFormulaColumnSurvivesReopening) {
  const std::vector<LayoutColumn> layout = columnLayout(doc_.gcdb, 1, {});
  ASSERT_GT(layout.size(), size_t(kFormulaCol));
  EXPECT_EQ(layout[kFormulaCol - 1].mc, QStringLiteral("计算式"));
  std::vector<bool> hidden(layout.size(), false);
  // The layout counts its columns from 0, while grid column 0 is the fixed one, so grid column n
  // is layout entry n - 1.
  hidden[kFormulaCol - 1] = true;
  storeHiddenColumns(doc_.gcdb, 1, hidden);

  const QString path = doc_.gcdb.path();
  // Closing and opening the file again makes sure that the hidden column is read from the file and
  // not from anything held in memory.
  doc_.gcdb.close();
  DocSlot reopened = test::documentOfTheProgram();
  reopened.gcdb = store::Database::open(path, Keys::current().project, store::OpenMode::ReadWrite);
  reopened.dqsy = 2;
  SheetGrid sheet1(1), sheet10(10);
  settjb(reopened, sheet1, sheet10);
  EXPECT_TRUE(sheet1.grid().isColHidden(kFormulaCol));
  EXPECT_FALSE(sheet1.grid().isColHidden(kQuantityCol));
  EXPECT_TRUE(columnLayout(reopened.gcdb, 1, {})[kFormulaCol - 1].hidden);
  // The fixture's own database was closed above, so it is given the open one again.
  doc_.gcdb = reopened.gcdb;
}

TEST_F(ColumnsTest, AGridWithoutLayoutGetsOneFromItsCaptions) {
  ASSERT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM bg WHERE bgid = 77")).toInt(), 0);
  const std::vector<LayoutColumn> made = columnLayout(doc_.gcdb, 77, {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("金额")});
  ASSERT_EQ(made.size(), size_t(3));
  EXPECT_EQ(made[1].mc, QStringLiteral("名称"));
  EXPECT_FALSE(made[2].hidden);
  storeHiddenColumns(doc_.gcdb, 77, {false, false, true});
  // The layout made by the first call is stored, so the single caption passed now is ignored and
  // the three columns remain.
  EXPECT_EQ(columnLayout(doc_.gcdb, 77, {QStringLiteral("x")}).size(), size_t(3)) << "made once";
  EXPECT_TRUE(columnLayout(doc_.gcdb, 77, {})[2].hidden);
}

TEST(Symbols, SubsetsAndTheirSymbolsWithoutPrivateUseCharacters) {
  ASSERT_EQ(symbolSubsets().size(), 18);
  EXPECT_EQ(symbolSubsets().first(), QStringLiteral("0 轴线编号"));
  EXPECT_EQ(symbolSubsets().last(), QStringLiteral("17 数字繁体"));
  EXPECT_EQ(subsetSymbols(17).size(), 13);
  EXPECT_EQ(subsetSymbols(17).at(1), QStringLiteral("贰"));
  EXPECT_TRUE(subsetSymbols(16).contains(QStringLiteral("㎡")));
  EXPECT_TRUE(subsetSymbols(0).contains(QStringLiteral(" ‰"))) << "kept with its leading blank";
  // The subsets are numbered 0 to 17, and a number past the end gives an empty list.
  EXPECT_TRUE(subsetSymbols(18).isEmpty());
  // The letter numbering and 拉丁语扩充B offer letters the program's font draws.
  EXPECT_EQ(subsetSymbols(1).size(), 52);
  EXPECT_EQ(subsetSymbols(1).first(), QStringLiteral("ⓐ"));
  EXPECT_TRUE(subsetSymbols(1).contains(QStringLiteral("⒵")));
  EXPECT_EQ(subsetSymbols(3).size(), 25);
  EXPECT_TRUE(subsetSymbols(3).contains(QStringLiteral("ǚ")));
  // Checked separately because an empty subset would pass the loop below without a single symbol
  // being looked at.
  for (int s = 0; s < 18; ++s) EXPECT_FALSE(subsetSymbols(s).isEmpty()) << s;
  for (int s = 0; s < 18; ++s) {
    for (const QString& symbol : subsetSymbols(s)) {
      // U+E000 to U+F8FF is the Unicode private use area, where the look of a character depends on
      // the font.
      for (const QChar c : symbol) EXPECT_FALSE(c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) << s;
    }
  }
}

}  // namespace
}  // namespace ostrel::sheet
