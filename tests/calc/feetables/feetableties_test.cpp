// A bid's fee tables keep the estimate's figures: an edit of 投标报价汇总 after which its 投标报价
// would not be the estimate's total, and an edit of 其他项目费's 暂列金额 (which takes the estimate's
// row ZLJE) that would give it another amount, are refused; edits that keep them are not.

#include "calc/feetables/feetableties.h"

#include "base/keys.h"
#include "calc/feetables/amounttext.h"
#include "calc/feetables/feetables.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "grid/gridmodel.h"
#include "support/newproject.h"
#include "store/numbers/values.h"
#include "support/programdoc.h"

#include <gtest/gtest.h>

namespace ostrel::calc {
namespace {

class FeeTableTies : public ::testing::Test {
 protected:
  FeeTableTies() {
    const QString path = test::makeNewProject(
        home_, QStringLiteral("投标"), QStringLiteral("公路工程量清单2016营改增"), 1, QStringLiteral("公路工程标准施工招标文件工程量清单(2009)"),
        test::jsonList({{{"code", "203-1-a"}, {"quantity", 10000}, {"quotas", QJsonArray{QJsonArray{"1-1-9-8", 10}}}}}));
    doc_.gcdb = store::Database::open(path, Keys::current().project, store::OpenMode::ReadWrite);
    doc_.dqsy = 2;
    doc_.zblx = 1;
    markEveryUnitStale(doc_, Derived::MaterialSheet);
    bringUpToDate(doc_, 2, false);
  }
  // The unit's table of the kind as its fee page shows it, with one cell changed.
  std::optional<QString> edit(int kind, int row, const QString& field, const QString& text) {
    GridModel grid(0, 0, 0, 0);
    readFeeTable(doc_.gcdb, kind, 2, grid);
    grid.setText(row, int(layoutOfKind(kind).fields.indexOf(field)) + 1, text);
    return partingFeeEdit(doc_, 2, kind, grid);
  }

  test::TestHome home_;
  DocSlot doc_ = test::documentOfTheProgram();
};

TEST_F(FeeTableTies, TheBidSummaryEndsOnTheEstimatesTotal) {
  ASSERT_GT(val(doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = 2 AND bl = 'zzj'"))), 0);
  // 暂列金额(不含计日工总额) made a fixed 200000 on the summary alone.
  const std::optional<QString> refused = edit(kFeeSummaryKind, 3, QStringLiteral("gs"), QStringLiteral("200000"));
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->contains(QStringLiteral("投标报价"))) << refused->toStdString();
  // Its figures written as every message writes them (the budget's refusal too): with separators.
  const double estimate = val(doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = 2 AND bl = 'zzj'")));
  ASSERT_GE(estimate, 1000);
  EXPECT_TRUE(refused->contains(amountText(estimate, doc_.xsfmt) + QStringLiteral("元"))) << refused->toStdString();
  // The same base written otherwise, and a note, keep the total.
  EXPECT_FALSE(edit(kFeeSummaryKind, 3, QStringLiteral("gs"), QStringLiteral("ZLJE")));
  EXPECT_FALSE(edit(kFeeSummaryKind, 3, QStringLiteral("note"), QStringLiteral("招标人给定")));
}

TEST_F(FeeTableTies, TheOtherItemsTakeTheEstimatesProvisionalSum) {
  constexpr int kOtherItems = 3;  // qtxmf
  const double other = val(doc_.gcdb.scalar(QStringLiteral("SELECT je FROM qtxmf WHERE sy = 2 AND mc = '暂列金额'")));
  const double zlje = val(doc_.gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = 2 AND bl = 'ZLJE'")));
  EXPECT_GT(zlje, 0);
  EXPECT_DOUBLE_EQ(other, zlje);
  ASSERT_TRUE(edit(kOtherItems, 1, QStringLiteral("gs"), QStringLiteral("200000")));
  ASSERT_TRUE(edit(kOtherItems, 1, QStringLiteral("fl"), QStringLiteral("50")));
  EXPECT_FALSE(edit(kOtherItems, 1, QStringLiteral("mc"), QStringLiteral("暂列金额(招标人给定)")));
  EXPECT_FALSE(edit(kOtherItems, 2, QStringLiteral("gcl"), QStringLiteral("2"))) << "the day work row takes no estimate row";
}

}  // namespace
}  // namespace ostrel::calc
