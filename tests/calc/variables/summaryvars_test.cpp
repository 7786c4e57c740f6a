/*
 * Tests jshz, which works out the variables of one unit: the total zdj according to the pricing
 * mode, sums of the tjb columns that xtbl variables are named after, and the numeric fields from
 * gcxx. The totals and column sums are stored in je, and the values are registered so that
 * formulas can use them, which is what valueOf looks up. A variable that is neither a column nor a
 * field keeps its stored je. jshz must run again after a change of rows, mode or unit.
 */
#include "calc/variables/summaryvars.h"

#include "calc/expression/expressionparser.h"
#include "calc/ratesfixture.h"
#include "calc/variables/variables.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using ostrel::calc::evaluatorOf;
using ostrel::test::RatesFixture;

class SummaryVariables : public testing::Test {
 protected:
  void SetUp() override {
    const QString rows = QStringLiteral("tjb (id, sy, bg, lb, zs, hj, djsg, lr)");
    // The rows differ in one respect each: 2 and 5 have zs 0 and do not count for zdj, 4 lies on
    // sheet 10, 6 belongs to unit 3, and 7 is of a kind that no sum takes in. Their amounts are
    // far enough apart that a row wrongly included shows in the result.
    RatesFixture::insert(f.project, rows, {1, 2, 1, QStringLiteral("清单"), -1, 100, 0, 0});
    RatesFixture::insert(f.project, rows, {2, 2, 1, QStringLiteral("清单"), 0, 200, 0, 0});
    RatesFixture::insert(f.project, rows, {3, 2, 1, QStringLiteral("子目"), -1, 40, 1.5, 3});
    RatesFixture::insert(f.project, rows, {4, 2, 10, QStringLiteral("估价"), -1, 60, 2.5, 4});
    RatesFixture::insert(f.project, rows, {5, 2, 1, QStringLiteral("子目"), 0, 1000, 10, 0});
    RatesFixture::insert(f.project, rows, {6, 3, 1, QStringLiteral("子目"), -1, 5000, 99, 99});
    RatesFixture::insert(f.project, rows, {7, 2, 1, QStringLiteral("分部"), -1, 9999, 50, 50});
    // The template's variables include zdj (0401), lr (0205) and djsg (0306).
    f.project.execute(QStringLiteral("UPDATE xtbl SET bl = 'LR' WHERE bl = 'lr'"));
  }
  void variable(const QString& name, const QString& group, const QVariant& je = 0) {
    RatesFixture::insert(f.project, QStringLiteral("xtbl (syid, bl, je)"), {group, name, je});
  }
  // Builds the evaluator for each call, so it sees what the last jshz registered. The result is
  // empty when the name has no value.
  std::optional<double> valueOf(const char* name) { return evaluatorOf(f.doc).constantValue(QString::fromUtf8(name)); }
  // Ordered by rowid so that the answer is fixed even if a name occurs twice.
  QVariant je(const QString& name) {
    return f.project.scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl = ? ORDER BY rowid"), {name});
  }
  RatesFixture f;
};

TEST_F(SummaryVariables, ThePricedItemsTotalFollowsThePricingMode) {
  f.doc.zblx = 1;  // 投标文件: bill items that count
  ostrel::calc::jshz(f.doc, 2);
  // Only row 1 is a bill item that counts; row 2 with its 200 has zs 0.
  EXPECT_EQ(valueOf("zdj"), 100);
  EXPECT_DOUBLE_EQ(je(QStringLiteral("zdj")).toDouble(), 100);
  f.doc.zblx = 2;  // 预算编制: sub-items and priced items of both sheets that count
  ostrel::calc::jshz(f.doc, 2);
  EXPECT_EQ(valueOf("zdj"), 100);  // 40 + 60
  EXPECT_DOUBLE_EQ(je(QStringLiteral("zdj")).toDouble(), 100);
  // Both modes have given 100 so far. With 45 + 60 = 105 the result can come only from the
  // sub-items, and from a fresh sum.
  f.project.execute(QStringLiteral("UPDATE tjb SET hj = 45 WHERE id = 3"));
  ostrel::calc::jshz(f.doc, 2);
  EXPECT_EQ(valueOf("zdj"), 105);  // a registered value is replaced
  ostrel::calc::jshz(f.doc, 3);
  // Unit 3 has the single row 6.
  EXPECT_EQ(valueOf("zdj"), 5000);
}

TEST_F(SummaryVariables, ColumnSumsOverTheUnitsSubItemsOfBothSheets) {
  f.doc.zblx = 2;
  ostrel::calc::jshz(f.doc, 2);
  EXPECT_EQ(valueOf("djsg"), 14);  // 1.5 + 2.5 + 10, whatever zs says, not weighted by quantity
  // 3 + 4. The variable is stored as LR and the column is lr, so names must match regardless of
  // case.
  EXPECT_EQ(valueOf("lr"), 7);
  EXPECT_DOUBLE_EQ(je(QStringLiteral("djsg")).toDouble(), 14);
  ostrel::calc::jshz(f.doc, 4);  // a unit without rows sums to 0
  // The 0 must replace the 14 of the unit before, both in the registered value and in je.
  EXPECT_EQ(valueOf("djsg"), 0);
  EXPECT_DOUBLE_EQ(je(QStringLiteral("djsg")).toDouble(), 0);
}

TEST_F(SummaryVariables, OnlyRealColumnsAreSummed) {
  // Compared again at the end: had the DELETE in the name below been run, the rows would be gone.
  const int count = f.project.scalar(QStringLiteral("SELECT count(*) FROM xtbl")).toInt();
  // Put into a sum(...) as it stands, this name would close the bracket and add a statement. It
  // must be compared with the real column names and never become part of the SQL.
  const QString injected = QStringLiteral("hj) FROM tjb; DELETE FROM xtbl; --");
  variable(injected, QStringLiteral("0202"), 12);
  variable(QStringLiteral("nosuch"), QStringLiteral("0203"), 13);
  variable(QStringLiteral(" hj "), QStringLiteral("0204"), 14);
  ostrel::calc::jshz(f.doc, 2);
  EXPECT_DOUBLE_EQ(je(QStringLiteral("nosuch")).toDouble(), 13);  // kept, not summed
  EXPECT_FALSE(valueOf("nosuch"));
  EXPECT_DOUBLE_EQ(je(injected).toDouble(), 12);
  EXPECT_EQ(f.project.scalar(QStringLiteral("SELECT count(*) FROM xtbl")).toInt(), count + 3);
  // 40 + 60 + 1000 from rows 3, 4 and 5; bill items are left out and zs plays no part.
  EXPECT_DOUBLE_EQ(je(QStringLiteral(" hj ")).toDouble(), 1100);  // the column hj, blanks around its name
  EXPECT_EQ(valueOf("hj"), 1100);
}

TEST_F(SummaryVariables, InformationFieldsAndKeptValues) {
  const QString info = QStringLiteral("gcxx (sy, syid, bl, nr)");
  RatesFixture::insert(f.project, info, {2, QStringLiteral("0104"), QStringLiteral("sl"), QStringLiteral("12")});
  RatesFixture::insert(f.project, info, {2, QStringLiteral("0104"), QStringLiteral("lr"), QStringLiteral("7.42")});
  RatesFixture::insert(f.project, info, {3, QStringLiteral("0104"), QStringLiteral("sl"), QStringLiteral("30")});
  // Starts with a letter and is no number, so it must not be registered as a value.
  RatesFixture::insert(f.project, info, {2, QStringLiteral("0104"), QStringLiteral("zh"), QStringLiteral("K12+300")});
  RatesFixture::insert(f.project, info, {2, QStringLiteral("0103"), QStringLiteral("gl"), QStringLiteral("5")});
  variable(QStringLiteral("yh"), QStringLiteral("0501"), 8);
  variable(QStringLiteral("bad name"), QStringLiteral("0502"), 8);
  variable(QStringLiteral("none"), QStringLiteral("0503"), QVariant());
  // Registers a value beforehand, so that the 12 below proves jshz overwrites it.
  ostrel::calc::rebl(f.doc, QStringLiteral("sl"), 99);
  ostrel::calc::jshz(f.doc, 2);
  EXPECT_EQ(valueOf("sl"), 12);   // replaces the value of before
  EXPECT_EQ(valueOf("lr"), 7);    // the column sum comes first and wins over the profit field
  EXPECT_FALSE(valueOf("zh"));
  EXPECT_FALSE(valueOf("gl"));  // not a group-0104 field
  // Neither a column nor a field, so the je from the table is registered as it is.
  EXPECT_EQ(valueOf("yh"), 8);
  // Its je is NULL, which must mean no value and not 0.
  EXPECT_FALSE(valueOf("none"));
  ostrel::calc::jshz(f.doc, 3);
  // The same field name holds 30 for unit 3, so the value of unit 2 may not linger.
  EXPECT_EQ(valueOf("sl"), 30);
}

}  // namespace
