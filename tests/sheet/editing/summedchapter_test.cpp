// A row marked to be summed again (calc/staleness.h) when none of its children is costed content or
// has children of its own (a chapter over bills without sub-items): the command's computation gives
// the figures of a whole-sheet recalculation, and only the row's lineage is read and written.

#include "calc/enginestate.h"
#include "sheet/sheetproject.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

// Total 1; chapter 10 over the bills 11 and 12, neither with sub-items; chapter 20 over the bill 21
// with the sub-items 211 to 218.
class SummedChapterTest : public ::testing::Test {
 protected:
  SummedChapterTest() {
    p.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
    p.row(M({{"id", 10}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第一章"}, {"gcl", 1}}));
    p.row(M({{"id", 11}, {"sybh", 10}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清理现场"}, {"gcl", 1}}));
    p.row(M({{"id", 12}, {"sybh", 10}, {"lbid", 3}, {"lb", "清单"}, {"mc", "拆除结构物"}, {"gcl", 2}}));
    p.row(M({{"id", 20}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第二章"}, {"gcl", 1}}));
    p.row(M({{"id", 21}, {"sybh", 20}, {"lbid", 3}, {"lb", "清单"}, {"mc", "挖方"}, {"gcl", 10}}));
    for (int k = 1; k <= 8; ++k) p.subItem(210 + k, 21, 4, k, QStringLiteral("A"), 10 + k, 1);
    p.build();
    p.recalculate();
  }

  SheetProject p;
};

TEST_F(SummedChapterTest, AnEditOfTheChapterSumsItsLineageAsTheWholeSheetWould) {
  ASSERT_GT(p.hj(1), 0);
  // Each edit of the chapter row, with a bill still holding the total of sub-items deleted since.
  const struct {
    const char* what;
    const char* column;
    QVariant value;
  } edits[] = {
      {"quantity", "gcl", 3},
      {"name", "mc", QStringLiteral("第一章 清理与拆除")},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET hj = 480, dj = 240 WHERE id = 12"));
    p.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET %1 = ? WHERE id = 10").arg(QLatin1String(e.column)), {e.value});
    calc::engine(p.doc).kept.reset();  // as after opening: nothing of the unit is held

    calc::Operation op(p.doc);
    calc::markSumStale(p.doc, p.doc.dqsy, 1, 10);
    const calc::CalcResult r = op.commit().estimate;
    const QStringList summed = p.figures();
    // The total and the chapters with their bills; never the other chapter's bill and sub-items.
    EXPECT_LE(r.rowsRead, 5);
    EXPECT_GE(r.rowsWritten, 1);
    EXPECT_LE(r.rowsWritten, 3);
    EXPECT_EQ(p.hj(12), 0);

    p.recalculate();
    EXPECT_EQ(summed, p.figures());
  }
}

}  // namespace
}  // namespace ostrel::test
