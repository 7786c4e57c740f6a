// Moving rows among their siblings and dragging them under another parent: the sheet's order is
// stored at once, parents and depths follow the drop, refusals as for inserting, totals right.

#include "sheet/rows/moverows.h"

#include "sheet/sheetproject.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

// Total 1; chapter 10 with items 11 (sub-items 111, 112, 113) and 12 (sub-item 121); chapter 20
// with item 21 holding the item 22 (sub-item 221).
class MoveRowsTest : public ::testing::Test {
 protected:
  MoveRowsTest() {
    p.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
    p.row(M({{"id", 10}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第一章"}}));
    p.row(M({{"id", 11}, {"sybh", 10}, {"lbid", 3}, {"lb", "分项"}, {"mc", "挖方"}}));
    p.subItem(111, 11, 4, 1, QStringLiteral("A"), 10, 1);
    p.subItem(112, 11, 4, 2, QStringLiteral("A"), 10, 1);
    p.subItem(113, 11, 4, 3, QStringLiteral("A"), 10, 1);
    p.row(M({{"id", 12}, {"sybh", 10}, {"lbid", 3}, {"lb", "分项"}, {"mc", "填方"}}));
    p.subItem(121, 12, 4, 4, QStringLiteral("A"), 10, 1);
    p.row(M({{"id", 20}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第二章"}}));
    p.row(M({{"id", 21}, {"sybh", 20}, {"lbid", 3}, {"lb", "分项"}, {"mc", "桥梁"}}));
    p.row(M({{"id", 22}, {"sybh", 21}, {"lbid", 4}, {"lb", "分项"}, {"mc", "桥台"}}));
    p.subItem(221, 22, 5, 5, QStringLiteral("A"), 10, 1);
    p.build();
    p.recalculate();
  }
  int syid(qint64 id) const { return p.value(id, "syid").toInt(); }
  // The drop's command committed: both parent chains it marked are summed.
  void settle(const sheet::DropResult&) {
    p.command([] {});
  }

  SheetProject p;
};

TEST_F(MoveRowsTest, UpAndDownAmongSiblingsStoreTheOrderAtOnce) {
  p.s1.grid().setRow(p.at(112));
  ASSERT_TRUE(sheet::moverow(p.doc, p.s1, true));
  EXPECT_EQ(p.at(112) + 1, p.at(111));
  EXPECT_EQ(p.s1.grid().row(), p.at(112));
  EXPECT_LT(syid(112), syid(111));
  // The first child goes no higher.
  EXPECT_FALSE(sheet::moverow(p.doc, p.s1, true));
  EXPECT_EQ(p.s1.grid().row(), p.at(112));

  // An item goes down with its sub-items past the next item's subtree.
  p.s1.grid().setRow(p.at(11));
  ASSERT_TRUE(sheet::moverow(p.doc, p.s1, false));
  EXPECT_EQ(p.at(121) + 1, p.at(11));
  EXPECT_EQ(p.at(11) + 1, p.at(112));
  EXPECT_LT(syid(121), syid(11));
  EXPECT_LT(syid(11), syid(112));
  // Stored order equals the grid order for every row.
  for (int r = sheet::kFirstDataRow; r < p.s1.grid().rows(); ++r)
    EXPECT_EQ(syid(p.s1.rowId(r)), r - sheet::kFirstDataRow + 1) << "row " << r;
  // The last sibling goes no lower.
  EXPECT_FALSE(sheet::moverow(p.doc, p.s1, false));
}

TEST_F(MoveRowsTest, ASubItemDraggedToAnotherItemTakesItsParentAndBothTotalsFollow) {
  const double total = p.hj(1);
  ASSERT_GT(p.hj(113), 0);
  const sheet::DropResult d = sheet::dropRow(p.doc, p.s1, p.at(113), p.at(12));
  ASSERT_TRUE(d.moved) << d.message.toStdString();
  settle(d);
  EXPECT_EQ(d.oldParent, 11);
  EXPECT_EQ(p.value(113, "sybh").toLongLong(), 12);
  EXPECT_EQ(p.at(113), p.at(121) + 1);  // its last child
  EXPECT_EQ(p.s1.grid().parentRow(p.at(113)), p.at(12));
  EXPECT_DOUBLE_EQ(p.hj(11), p.hj(111) + p.hj(112));
  EXPECT_DOUBLE_EQ(p.hj(12), p.hj(121) + p.hj(113));
  EXPECT_DOUBLE_EQ(p.hj(1), total);
  EXPECT_LT(syid(121), syid(113));
}

TEST_F(MoveRowsTest, ADraggedRowTakesTheDepthOfItsNewPlaceWithItsSubtree) {
  const double total = p.hj(1);
  ASSERT_GT(p.hj(111), 0);
  // A sub-item under the nested item 22 is one level deeper than under 11.
  const sheet::DropResult d = sheet::dropRow(p.doc, p.s1, p.at(111), p.at(22));
  ASSERT_TRUE(d.moved) << d.message.toStdString();
  settle(d);
  EXPECT_EQ(p.value(111, "lbid").toInt(), 5);
  EXPECT_EQ(p.s1.grid().outlineLevel(p.at(111)), p.s1.grid().outlineLevel(p.at(221)));
  EXPECT_DOUBLE_EQ(p.hj(20), p.hj(221) + p.hj(111));
  EXPECT_DOUBLE_EQ(p.hj(11), p.hj(112) + p.hj(113));
  EXPECT_DOUBLE_EQ(p.hj(1), total);

  // An item with its sub-item dragged up onto the first item stands before it, same depth.
  const sheet::DropResult up = sheet::dropRow(p.doc, p.s1, p.at(22), p.at(11));
  ASSERT_TRUE(up.moved) << up.message.toStdString();
  settle(up);
  EXPECT_EQ(p.value(22, "sybh").toLongLong(), 10);
  EXPECT_EQ(p.value(22, "lbid").toInt(), 3);
  EXPECT_EQ(p.value(221, "lbid").toInt(), 4);
  EXPECT_EQ(p.value(111, "lbid").toInt(), 4);
  EXPECT_EQ(p.value(221, "sybh").toLongLong(), 22);
  EXPECT_EQ(p.at(22) + 3, p.at(11));
  EXPECT_DOUBLE_EQ(p.hj(20), 0);
  EXPECT_DOUBLE_EQ(p.hj(10), p.hj(22) + p.hj(11) + p.hj(12));
  EXPECT_DOUBLE_EQ(p.hj(1), total);
}

TEST_F(MoveRowsTest, DropsRefusedWhereInsertingIsAndDropsIntoItselfIgnored) {
  const int rows = p.s1.grid().rows();
  // An item onto a sub-item, a sub-item onto a chapter (a level skipped).
  EXPECT_EQ(sheet::dropRow(p.doc, p.s1, p.at(12), p.at(111)).message, QStringLiteral("当前行不可插入[分项]行！"));
  EXPECT_EQ(sheet::dropRow(p.doc, p.s1, p.at(121), p.at(20)).message, QStringLiteral("不可跨层增加行！"));
  const sheet::DropResult inside = sheet::dropRow(p.doc, p.s1, p.at(11), p.at(112));
  EXPECT_FALSE(inside.moved);
  EXPECT_TRUE(inside.message.isEmpty());
  EXPECT_EQ(p.s1.grid().rows(), rows);
  EXPECT_EQ(p.value(121, "sybh").toLongLong(), 12);
  EXPECT_EQ(p.at(12) + 1, p.at(121));
}

}  // namespace
}  // namespace ostrel::test
