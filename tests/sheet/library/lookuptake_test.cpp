// Taking entries of the look-up list into the sheet: checked quotas become new rows in list order,
// the current entry is added or replaces the current sub-item, materials replace resource rows
// only, and new rows never land inside the main-material rows of a sub-item.

#include "content/contentfixture.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/library/lookuptake.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class LookupTakeTest : public test::ContentTest {
 protected:
  LookupTakeTest() : s1_(1), s10_(10) {
    // Row 3 is a bill item; sub-item 4 is followed by two main-material rows and sub-item 7.
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '清单' WHERE id = 3"));
    doc_.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh) VALUES "
                                     "(5, 2, 1, 3, 5, 4, '主材', 'zcb001'), (6, 2, 1, 3, 6, 4, '主材', 'zcb002'), "
                                     "(7, 2, 1, 3, 7, 4, '子目', '1-1-6-4')"));
    build(4);
  }
  void build(qint64 current) {
    settjb(doc_, s1_, s10_);
    s1_.grid().outline(-1);
    s1_.grid().setRow(s1_.findRow(current));
  }
  // The ids and codes of the sheet's rows in grid order.
  QStringList sheetRows() const {
    QStringList out;
    for (int r = kFirstDataRow; r < s1_.grid().rows(); ++r)
      out << QString::number(s1_.rowId(r)) + QLatin1Char(':') + field(s1_.rowId(r), "deh").toString();
    return out;
  }
  // Material 101 of the price library, to be replaced (add false) or added.
  static LookupList material(bool add) {
    LookupList list;
    list.kbtab = 3;
    list.currentCode = QStringLiteral("101");
    list.add = add;
    return list;
  }
  SheetGrid s1_;
  SheetGrid s10_;
};

TEST_F(LookupTakeTest, CheckedQuotasBecomeNewRowsInListOrder) {
  LookupList list;
  list.checkedCodes = {QStringLiteral("1-1-6-2"), QStringLiteral("1-1-9-5"), QStringLiteral("1-1-6-1")};
  list.currentCode = QStringLiteral("1-1-6-4");
  list.add = false;  // ignored while entries are checked
  const TakenEntries t = loaddown(doc_, s1_, list);
  ASSERT_EQ(t.inserted.size(), 3u);
  EXPECT_EQ(t.editRow, 0);
  QStringList codes;
  for (const auto& [row, id] : t.inserted) codes << field(id, "deh").toString();
  EXPECT_EQ(codes, list.checkedCodes);
  EXPECT_EQ(field(4, "deh").toString(), QString());  // the current sub-item was not replaced
}

TEST_F(LookupTakeTest, ReplaceOverwritesTheCurrentSubItem) {
  LookupList list;
  list.currentCode = QStringLiteral("1-1-6-2");
  list.add = false;
  const int rows = s1_.grid().rows();
  const TakenEntries t = loaddown(doc_, s1_, list);
  EXPECT_TRUE(t.inserted.empty());
  EXPECT_EQ(t.editRow, s1_.findRow(4));
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("1-1-6-2"));
  EXPECT_EQ(s1_.grid().rows(), rows);
}

TEST_F(LookupTakeTest, NewRowIsPlacedAfterTheMainMaterialsOfASubItem) {
  s1_.grid().setRow(s1_.findRow(5));
  LookupList list;
  list.currentCode = QStringLiteral("1-1-6-2");
  const TakenEntries t = loaddown(doc_, s1_, list);
  ASSERT_EQ(t.inserted.size(), 1u);
  const QStringList rows = sheetRows();
  const int at = rows.indexOf(QString::number(t.inserted[0].second) + QStringLiteral(":1-1-6-2"));
  EXPECT_EQ(at, rows.indexOf(QStringLiteral("7:1-1-6-4")) + 1) << rows.join(QLatin1Char(' ')).toStdString();
}

TEST_F(LookupTakeTest, MaterialReplacesResourceRowsOnly) {
  s1_.grid().setRow(s1_.findRow(3));
  const LookupList list = material(false);
  TakenEntries t = loaddown(doc_, s1_, list);
  EXPECT_EQ(t.messages, QStringList{notResourceMessage()});
  EXPECT_EQ(t.messages.value(0), QStringLiteral("子目类型不是工料机！不能替换！"));
  EXPECT_TRUE(t.inserted.empty());

  s1_.grid().setRow(s1_.findRow(6));
  t = loaddown(doc_, s1_, list);
  EXPECT_TRUE(t.messages.isEmpty());
  EXPECT_EQ(field(6, "deh").toString(), QStringLiteral("101"));
  EXPECT_EQ(field(6, "lb").toString(), QStringLiteral("材料"));
}

// A material stays at the row the user stands on, also the first of a run of main materials: it
// replaces that row, or is added there, never under the next sub-item.
TEST_F(LookupTakeTest, MaterialStaysAtTheFirstOfAMainMaterialRun) {
  s1_.grid().setRow(s1_.findRow(5));
  TakenEntries t = loaddown(doc_, s1_, material(false));
  EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(t.editRow, s1_.findRow(5));
  EXPECT_EQ(field(5, "deh").toString(), QStringLiteral("101"));
  EXPECT_EQ(field(7, "deh").toString(), QStringLiteral("1-1-6-4"));

  s1_.grid().setRow(s1_.findRow(5));
  t = loaddown(doc_, s1_, material(true));
  ASSERT_EQ(t.inserted.size(), 1u);
  const QStringList rows = sheetRows();
  EXPECT_LT(rows.indexOf(QString::number(t.inserted[0].second) + QStringLiteral(":101")), rows.indexOf(QStringLiteral("7:1-1-6-4")))
      << rows.join(QLatin1Char(' ')).toStdString();
}

TEST_F(LookupTakeTest, QuotaOfferedInPlaceOfABillItemIsAddedBelowIt) {
  s1_.grid().setRow(s1_.findRow(3));
  LookupList list;
  list.currentCode = QStringLiteral("1-1-6-1");
  list.add = false;
  const TakenEntries t = loaddown(doc_, s1_, list);
  ASSERT_EQ(t.inserted.size(), 1u);
  EXPECT_EQ(field(t.inserted[0].second, "sybh").toLongLong(), 3);
  EXPECT_EQ(field(t.inserted[0].second, "deh").toString(), QStringLiteral("1-1-6-1"));
}

TEST_F(LookupTakeTest, TopRowAlwaysAdds) {
  s1_.grid().setRow(kFirstDataRow);
  LookupList list;
  list.currentCode = QStringLiteral("1-1-6-1");
  list.add = false;
  const TakenEntries t = loaddown(doc_, s1_, list);
  EXPECT_TRUE(t.addChosen);
  EXPECT_EQ(t.editRow, 0);
  EXPECT_TRUE(t.inserted.empty());  // a sub-item cannot go directly below the total row
  EXPECT_EQ(t.messages, QStringList{QStringLiteral("不可跨层增加行！")});
}

}  // namespace
