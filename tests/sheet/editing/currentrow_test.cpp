// What landing on a cell of a sheet offers: the work contents of the row's bill item, the names
// other rows give the same quota, the unit list, the quota's notes as tool tip, and the state of
// the sub-item tools.

#include "content/contentfixture.h"
#include "content/rowfill.h"
#include "sheet/editing/celledit.h"
#include "sheet/editing/currentrow.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class CurrentRowTest : public test::ContentTest {
 protected:
  // Two sub-items of bill item 3 get the same quota and the second is then renamed, so the name
  // list has a different name to offer. The bill item's number 203-1-a is what its work contents
  // are found by. All of this comes before settjb, so the sheet shows it.
  CurrentRowTest() : s1_(1), s10_(10) {
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '清单', debh = '203-1-a' WHERE id = 3"));
    content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("1-1-6-1"), false);
    other_ = addSubItem(3);
    content::setxm(doc_, content::FillKind::Quota, 1, other_, QStringLiteral("1-1-6-1"), false);
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET mc = '挖运普通土' WHERE id = ?"), {other_});
    settjb(doc_, s1_, s10_);
    s1_.grid().outline(-1);
  }
  CellOffer offer(qint64 id, int col) { return cellOffer(doc_, s1_, s1_.findRow(id), col); }
  SheetGrid s1_;
  SheetGrid s10_;
  qint64 other_ = 0;
};

// The list opens with a bar and the row's own name, followed by the names other rows give the same
// quota.
TEST_F(CurrentRowTest, NameColumnOffersTheOtherNamesOfTheSameQuota) {
  const QString own = s1_.grid().text(s1_.findRow(4), kNameCol);
  const CellOffer o = offer(4, kNameCol);
  EXPECT_EQ(o.subItemTools, std::optional<bool>(true));
  EXPECT_EQ(o.comboList, QLatin1Char('|') + own + QStringLiteral("|挖运普通土|"));
}

TEST_F(CurrentRowTest, RowWithoutLibraryNumberDisablesTheSubItemTools) {
  // The tools have three states: true enables them, false disables them, and no value leaves them
  // as they are.
  const CellOffer o = offer(2, kNameCol);  // a chapter with a name: nothing offered, tools unchanged
  EXPECT_FALSE(o.subItemTools.has_value());
  // The sheet is not built again, so the offer must go by the number in the database.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET debh = NULL WHERE id = 3"));
  const CellOffer bill = offer(3, kNameCol);
  EXPECT_EQ(bill.subItemTools, std::optional<bool>(false));
  EXPECT_TRUE(bill.comboList.isEmpty());
}

TEST_F(CurrentRowTest, ChapterWithoutNameOffersTheRegions) {
  doc_.dqlist = QStringLiteral("广东|广西|");
  // The name is emptied in the cell alone, which is enough to bring the region list. That list
  // already ends with a bar, so one is added in front.
  s1_.grid().setText(s1_.findRow(2), kNameCol, QString());
  EXPECT_EQ(offer(2, kNameCol).comboList, QStringLiteral("|广东|广西|"));
}

TEST_F(CurrentRowTest, UnitListStartsWithTheCellsUnit) {
  const QString unit = s1_.grid().text(s1_.findRow(4), kUnitCol);
  const CellOffer o = offer(4, kUnitCol);
  EXPECT_TRUE(o.comboList.startsWith(QLatin1Char('|') + unit + QStringLiteral("|100m3|10m3|m3|")));
  EXPECT_TRUE(o.comboList.endsWith(QStringLiteral("件|只|")));
}

TEST_F(CurrentRowTest, WorkContentsOfTheBillItemForTheSubItemsBelowIt) {
  EXPECT_EQ(offer(4, 1).comboList, QStringLiteral("挖、装、运输|人工挖运|"));
  // Work contents are offered while the cell is empty; text already typed there is not to be
  // replaced.
  s1_.grid().setText(s1_.findRow(4), 1, QStringLiteral("自己写的"));
  EXPECT_TRUE(offer(4, 1).comboList.isEmpty());
}

TEST_F(CurrentRowTest, KindColumnShowsTheQuotasNotes) {
  EXPECT_EQ(offer(4, kKindCol).toolTip,
            QStringLiteral("工作内容:挖土、装土、运送、卸除、空回。附注说明:1.运距超过20m时，按每增运10m定额累加。\r\n2.挖运冻土时，人工乘以系数1.30。"));
  EXPECT_TRUE(offer(2, kKindCol).toolTip.isEmpty());
  EXPECT_EQ(feeChangedQuestion(), QStringLiteral("当前取费程序已修改,是否重算子目？"));
}

}  // namespace
