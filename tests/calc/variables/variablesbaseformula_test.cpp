/*
 * Tests the text handling of base formulas, their storage in the tjb rows, and the list of
 * variables that a picker shows and edits. The string functions run without a database, while the
 * rest use a RatesFixture project and read back what they stored. In the picker, variableRows
 * supplies the rowid that storeVariableCell needs to address a cell.
 */
#include "calc/variables/variablesbaseformula.h"

#include "calc/ratesfixture.h"
#include "calc/variables/variablespicker.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel::calc;
using ostrel::test::RatesFixture;

TEST(BaseFormula, TheVariablePartIsReplaced) {
  EXPECT_EQ(baseFormulaVariable(QStringLiteral("A*0.95")), QStringLiteral("A"));
  EXPECT_EQ(baseFormulaVariable(QStringLiteral("zdj")), QStringLiteral("zdj"));
  EXPECT_EQ(replaceBaseFormulaVariable(QStringLiteral("A*0.95"), QStringLiteral("B")), QStringLiteral("B*0.95"));
  EXPECT_EQ(replaceBaseFormulaVariable(QStringLiteral("A*0.95*2"), QStringLiteral("B")), QStringLiteral("B*0.95*2"));
  // Only a tail that starts with * survives a replacement. Here the text continues with +1, so the
  // new variable takes the place of the whole formula.
  EXPECT_EQ(replaceBaseFormulaVariable(QStringLiteral("A+1"), QStringLiteral("B")), QStringLiteral("B"));
  EXPECT_EQ(replaceBaseFormulaVariable(QString(), QStringLiteral("B")), QStringLiteral("B"));
  EXPECT_EQ(namedRowItemName(QStringLiteral("zdj:定额直接费:合计")), QStringLiteral("zdj"));
}

TEST(BaseFormula, StoredWithTheRowAndListedByUnit) {
  RatesFixture f;
  const QString rows = QStringLiteral("tjb (id, sy, syid, bl, mc, js)");
  RatesFixture::insert(f.project, rows, {1, 2, 3, QStringLiteral("zzj"), QStringLiteral("合计"), QVariant()});
  RatesFixture::insert(f.project, rows, {2, 2, 1, QStringLiteral("A"), QStringLiteral("第一部分"), QVariant()});
  RatesFixture::insert(f.project, rows, {3, 2, 2, QString(), QStringLiteral("无名"), QStringLiteral("A*0.02")});
  RatesFixture::insert(f.project, rows, {4, 3, 1, QStringLiteral("B"), QStringLiteral("别的单位"), QVariant()});
  // The list follows syid, not insertion: A has 1 and zzj has 3. Row 3 has no code to offer, and
  // row 4 belongs to unit 3.
  EXPECT_EQ(namedRowItems(f.project, 2), (QStringList{QStringLiteral("A:第一部分"), QStringLiteral("zzj:合计")}));
  EXPECT_EQ(baseFormulaOf(f.project, 3), QStringLiteral("A*0.02"));
  // A row whose js is NULL reads as an empty formula, not as an error.
  EXPECT_EQ(baseFormulaOf(f.project, 1), QString());
  storeBaseFormula(f.project, 1, QStringLiteral("A*1.5"));
  EXPECT_EQ(baseFormulaOf(f.project, 1), QStringLiteral("A*1.5"));
}

TEST(VariablePicker, ListsAndStoresTheVariables) {
  RatesFixture f;
  f.project.execute(QStringLiteral("DELETE FROM xtbl"));
  const QString columns = QStringLiteral("xtbl (syid, bl, mc, je)");
  RatesFixture::insert(f.project, columns, {QStringLiteral("0101"), QStringLiteral("zdj"), QStringLiteral("定额直接费"), 1500});
  RatesFixture::insert(f.project, columns, {QStringLiteral("0501"), QStringLiteral("yh"), QStringLiteral("用户值"), QVariant()});
  auto rows = variableRows(f.project);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].bl, QStringLiteral("zdj"));
  EXPECT_DOUBLE_EQ(rows[0].je.toDouble(), 1500);
  EXPECT_TRUE(rows[1].je.isNull());

  EXPECT_TRUE(storeVariableCell(f.project, rows[1].rowid, QStringLiteral("je"), QStringLiteral("12.5")));
  EXPECT_TRUE(storeVariableCell(f.project, rows[1].rowid, QStringLiteral("mc"), QStringLiteral("用户'值")));
  // Text that is not wholly a number is refused for je, and the amount of 12.5 stored above stays.
  EXPECT_FALSE(storeVariableCell(f.project, rows[1].rowid, QStringLiteral("je"), QStringLiteral("12a")));
  // The column is passed as text too, and a name that is not an editable column returns false.
  EXPECT_FALSE(storeVariableCell(f.project, rows[1].rowid, QStringLiteral("je=0;--"), QStringLiteral("1")));
  rows = variableRows(f.project);
  EXPECT_DOUBLE_EQ(rows[1].je.toDouble(), 12.5);
  EXPECT_EQ(rows[1].mc, QStringLiteral("用户'值"));
  // Clearing the cell stores NULL and not 0, so the variable goes back to having no value.
  EXPECT_TRUE(storeVariableCell(f.project, rows[1].rowid, QStringLiteral("je"), QString()));
  EXPECT_TRUE(variableRows(f.project)[1].je.isNull());
}

}  // namespace
