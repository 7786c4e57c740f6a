// The hardware handbook's look-up (criteria narrowing each other, values bound, names from the
// metadata checked) and the budget handbook's pages (tree, save and reload, search).

#include "library/handbooks/budgethandbook.h"
#include "library/handbooks/hardwarehandbook.h"

#include "support/testhome.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::library;

namespace {

class HardwareHandbookTest : public ::testing::Test {
 protected:
  // The path comes from home_, so home_ has to be declared before book_.
  HardwareHandbookTest() : book_(HardwareHandbook::open(home_.file(QStringLiteral("定额文件/五金手册.wjk")))) {}

  // Returns a reference into the table, so a value set through it is what the next choose call
  // reads. It holds only while t.criteria is not rebuilt or replaced. An unknown caption throws,
  // which makes a typing slip fail at once.
  HandbookCriterion& criterion(HandbookTable& t, const char* caption) {
    for (HandbookCriterion& c : t.criteria) {
      if (c.field.caption == QString::fromUtf8(caption)) return c;
    }
    throw std::runtime_error(caption);
  }

  test::TestHome home_;
  HardwareHandbook book_;
};

TEST_F(HardwareHandbookTest, TheTreeHasThreeLevelsAndTablesLoadFromTheirFields) {
  const auto tree = book_.tree();
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].describe, QStringLiteral("钢材"));
  // Two steps down from the first root: the second child of its first child, which is the third
  // level.
  EXPECT_EQ(tree[0].children[0].children[1].describe, QStringLiteral("热轧带肋钢筋"));
  const auto node = book_.node(QStringLiteral("热轧带肋钢筋"));
  ASSERT_TRUE(node);
  const auto t = book_.load(node->tableName, node->tableId);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->shown.size(), 4u);
  EXPECT_EQ(t->shown[3].caption, QStringLiteral("理论重量(kg/m)"));
  EXPECT_EQ(t->records.size(), 24u);
  EXPECT_EQ(t->records[0], (QStringList{QStringLiteral("HRB400"), QStringLiteral("6"), QStringLiteral("28.27"), QStringLiteral("0.222")}));
  // A grouping node has no table name, so a caller has to test for that before it calls load.
  EXPECT_TRUE(book_.node(QStringLiteral("钢筋"))->tableName.isEmpty()) << "a grouping node";
}

TEST_F(HardwareHandbookTest, EachChoiceNarrowsTheNextAndGivesTheResults) {
  const auto node = book_.node(QStringLiteral("热轧带肋钢筋"));
  auto t = *book_.load(node->tableName, node->tableId);
  HandbookCriterion& grade = criterion(t, "牌号");
  EXPECT_EQ(grade.choices, (QStringList{QStringLiteral("HRB400"), QStringLiteral("HRB500")}));
  // The 24 records share 15 different diameters. As long as nothing is chosen, every one of them
  // is offered.
  EXPECT_EQ(criterion(t, "公称直径(mm)").choices.size(), 15u);

  grade.value = QStringLiteral("HRB500");
  // The index says which criterion has just changed. The choices of the criteria after it are
  // worked out again and the result fields are filled.
  book_.choose(t, 0);
  EXPECT_EQ(criterion(t, "公称直径(mm)").choices.size(), 9u) << "only the diameters of HRB500";
  EXPECT_EQ(criterion(t, "公称直径(mm)").choices.front(), QStringLiteral("12"));

  criterion(t, "公称直径(mm)").value = QStringLiteral("25");
  book_.choose(t, 1);
  // Grade and diameter together single out one record, and the result fields take their values
  // from it.
  EXPECT_EQ(criterion(t, "理论重量(kg/m)").value, QStringLiteral("3.856"));
  EXPECT_EQ(criterion(t, "公称截面面积(mm2)").value, QStringLiteral("490.87"));

  // A value that matches no record empties the results; a new first choice decides alone and keeps
  // the values below that are still offered.
  criterion(t, "公称直径(mm)").value = QStringLiteral("50");
  book_.choose(t, 1);
  EXPECT_TRUE(criterion(t, "理论重量(kg/m)").value.isEmpty()) << "no HRB500 of 50 mm: the results are emptied";
  grade.value = QStringLiteral("HRB400");
  book_.choose(t, 0);
  EXPECT_EQ(criterion(t, "公称直径(mm)").value, QStringLiteral("50"));
  // Only the criteria up to the changed one take part in the search. The diameter 50 stays because
  // HRB400 offers it, yet the weight 0.222 belongs to the 6 mm record, the first of that grade.
  // Another choose call with index 1 would be needed to bring the two together.
  EXPECT_EQ(criterion(t, "理论重量(kg/m)").value, QStringLiteral("0.222")) << "the first criterion alone decides: the first HRB400 record";
}

TEST_F(HardwareHandbookTest, ValuesAreBoundAndNamesMustBeRealTablesAndColumns) {
  // A second connection to the same file plants rows that book_ then reads: a grade with a quote
  // in it, a table name with a statement attached and a field name with SQL inside.
  store::Database db = store::Database::open(home_.file(QStringLiteral("定额文件/五金手册.wjk")), {}, store::OpenMode::ReadWrite);
  db.executeScript(QStringLiteral(
      "INSERT INTO rzdl (ordNo, ph, zj, jmmj, llzl) VALUES (30, 'HRB''400E', 12, 113.1, 0.89);"
      "INSERT INTO tabStructure (NodeID, ParentID, ordNo, Describe, TableName, TableID) VALUES (99, 1, 9, '坏表', 'rzdl; DROP TABLE rzgy', 1);"
      "INSERT INTO fieldtable (TableID, FieldName, FieldDescribe, LResult, UseToLocate, CanBeShow, ordNo) VALUES (2, 'zj) FROM rzgy; --', '坏字段', 0, -1, -1, 9);"));
  const auto node = book_.node(QStringLiteral("热轧带肋钢筋"));
  auto t = *book_.load(node->tableName, node->tableId);
  EXPECT_EQ(t.criteria.size(), 4u) << "a field that is no column is left out";
  // The doubled quote in the script is SQL escaping, so the stored grade contains a single one.
  // Pasting it into the query text would end the string early; a bound value finds the record.
  criterion(t, "牌号").value = QStringLiteral("HRB'400E");
  book_.choose(t, 0);
  EXPECT_EQ(criterion(t, "公称直径(mm)").choices, QStringList{QStringLiteral("12")});
  EXPECT_EQ(criterion(t, "理论重量(kg/m)").value, QStringLiteral("0.89"));

  const auto bad = book_.node(QStringLiteral("坏表"));
  ASSERT_TRUE(bad);
  // The planted name matches no table, so load returns nothing and no part of the text is run. The
  // check below confirms that rzgy still exists.
  EXPECT_FALSE(book_.load(bad->tableName, bad->tableId).has_value());
  EXPECT_TRUE(db.hasTable(QStringLiteral("rzgy")));
}

TEST(BudgetHandbookTest, PagesFormATreeAndAnEditedPageReloadsEqual) {
  test::TestHome home;
  const QString path = home.file(QStringLiteral("定额文件/Ostrel公式.gsk"));
  BudgetHandbook book = BudgetHandbook::open(path);
  const auto pages = book.pages();
  ASSERT_GE(pages.size(), 8u);
  EXPECT_EQ(pages[0].mc, QStringLiteral("常用数据"));
  EXPECT_EQ(pages[0].parent, -1);
  EXPECT_EQ(pages[1].parent, 0);

  auto page = book.page(QStringLiteral("钢筋理论重量"));
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->txt.startsWith(QStringLiteral("序号\t直径(mm)")));
  EXPECT_FALSE(page->txt.contains(QLatin1Char('\r')));
  // The new text carries a quote and brackets, so saving also has to cope with characters that
  // have a meaning in SQL.
  page->txt.replace(QStringLiteral("0.222"), QStringLiteral("0.2220 (光圆'带肋)"));
  page->widths = {500, 1200, 1500, 1800};
  book.save(*page);

  // Opens the file anew, so the page compared is the one that was stored and not a copy held by
  // book.
  const auto again = BudgetHandbook::open(path).page(QStringLiteral("钢筋理论重量"));
  EXPECT_EQ(again->txt, page->txt);
  EXPECT_EQ(again->widths, page->widths);
}

// The third argument asks for a match of the whole cell, the fourth for equal letter case. "hrb"
// therefore finds HRB400 with both off, fails with case on, and "HRB" fails as soon as the whole
// cell is required.
TEST(BudgetHandbookTest, ASearchMatchesWholeCellsOrParts) {
  EXPECT_TRUE(handbookCellMatches(QStringLiteral("HRB400"), QStringLiteral("hrb"), false, false));
  EXPECT_FALSE(handbookCellMatches(QStringLiteral("HRB400"), QStringLiteral("hrb"), false, true));
  EXPECT_FALSE(handbookCellMatches(QStringLiteral("HRB400"), QStringLiteral("HRB"), true, false)) << "whole-cell match finds no part";
  EXPECT_TRUE(handbookCellMatches(QStringLiteral("HRB400"), QStringLiteral("hrb400"), true, false));
}

}  // namespace
