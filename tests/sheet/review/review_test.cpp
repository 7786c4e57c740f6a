// The sub-item review against the shipped library: a sub-item as its quota gives it passes (also
// when the quota's base price has cents), one whose resources were deleted, added and changed is
// reported line by line, management-fee and adjustment lines are no additions; restoring rebuilds
// the marked rows from their quota, and the restore of a single row (还原定额) drops its changes.

#include "sheet/lowerpane/paneactions.h"
#include "sheet/review/review.h"
#include "sheet/typingfixture.h"
#include "grid/gridmodel.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class ReviewTest : public test::TypingFixture {
 protected:
  qint64 subItem(const QString& quota) {
    const qint64 id = addRow(3, 4, QStringLiteral("子目"));
    command([&] { content::setxm(doc_, content::FillKind::Quota, 1, id, quota, false); });
    return id;
  }
  void addLine(qint64 id, const QString& cjid, const QString& mc, int cjlb, double dedj, double shl) {
    doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, cjlb, dedj, scdj, shl) VALUES (?, 2, ?, ?, ?, ?, ?, ?)"),
                      {id, cjid, mc, cjlb, dedj, dedj, shl});
  }
  const ReviewRow* find(const std::vector<ReviewRow>& rows, qint64 id) const {
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const ReviewRow& r) { return r.id == id; });
    return it == rows.end() ? nullptr : &*it;
  }
};

TEST_F(ReviewTest, ChangedSubItemsAreReportedAndRestored) {
  // 2-1-9-9 has five resources and a base price with cents (1002.31).
  const qint64 intact = subItem(QStringLiteral("2-1-9-9"));
  const qint64 changed = subItem(QStringLiteral("2-1-9-9"));
  const qint64 swapped = subItem(QStringLiteral("2-1-9-9"));
  for (const qint64 id : {intact, changed}) addLine(id, QStringLiteral("glf"), QStringLiteral("管理费"), 8, 12.5, 1);
  // Two resources lost, one gained, one quantity changed.
  doc_.gcdb.execute(QStringLiteral("DELETE FROM hlb WHERE id = ? AND cjid IN ('1187', '1191')"), {changed});
  addLine(changed, QStringLiteral("866"), QStringLiteral("水"), 2, 0.5, 10);
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = 9 WHERE id = ? AND cjid = '1'"), {changed});
  addLine(changed, QStringLiteral("rgtz"), QStringLiteral("A 人工调整"), 1, 0, 1);
  // One lost and one other gained: as many lines as the quota.
  doc_.gcdb.execute(QStringLiteral("DELETE FROM hlb WHERE id = ? AND cjid = '1213'"), {swapped});
  addLine(swapped, QStringLiteral("866"), QStringLiteral("水"), 2, 0.5, 10);
  rebuild();

  const std::vector<ReviewRow> rows = review(doc_, {});
  const ReviewRow* a = find(rows, intact);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->marked);
  EXPECT_TRUE(a->problem.isEmpty());
  EXPECT_DOUBLE_EQ(a->libraryBase, 1002.31);
  EXPECT_DOUBLE_EQ(a->ownBase, 1002.31);

  const ReviewRow* b = find(rows, changed);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->marked);
  EXPECT_TRUE(b->problem.startsWith(QStringLiteral("1.基价不相等:\n2.工料机增加:1条\n3.工料机删除:2条\n4.消耗量被修改:\n1\\人工\\原数量")))
      << b->problem.toStdString();
  EXPECT_TRUE(b->problem.endsWith(QStringLiteral("改为9\n"))) << b->problem.toStdString();

  const ReviewRow* c = find(rows, swapped);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->problem.contains(QStringLiteral("2.工料机增加:1条")));
  EXPECT_FALSE(c->problem.contains(QStringLiteral("工料机删除")));

  // Only the rows with problems.
  ReviewSettings problemsOnly;
  problemsOnly.problemsOnly = true;
  const std::vector<ReviewRow> marked = review(doc_, problemsOnly);
  EXPECT_EQ(find(marked, intact), nullptr);
  ASSERT_NE(find(marked, changed), nullptr);

  // Restoring rebuilds the marked rows from their quota.
  const std::vector<qint64> restored = restoreReviewed(doc_, marked);
  EXPECT_EQ(restored.size(), 2u);
  const std::vector<ReviewRow> after = review(doc_, problemsOnly);
  EXPECT_EQ(find(after, changed), nullptr);
  EXPECT_EQ(find(after, swapped), nullptr);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ? AND cjid = '1187'"), {changed}).toInt(), 1);
}

// A library quota holding one code on two lines counts both lines: the row that carries the code
// once has lost one.
TEST_F(ReviewTest, ACodeOnTwoLibraryLinesCountsTwice) {
  const qint64 id = subItem(QStringLiteral("2-1-9-9"));
  const double first = val(doc_.dedb.scalar(QStringLiteral("SELECT sl FROM decjb WHERE deh = '2-1-9-9' AND cjid = '1'")));
  // The shipped library keeps a code once per quota; a library from elsewhere may not.
  doc_.dedb.executeScript(QStringLiteral("CREATE TABLE decjb2 AS SELECT * FROM decjb; DROP TABLE decjb; "
                                         "ALTER TABLE decjb2 RENAME TO decjb;"));
  doc_.dedb.execute(QStringLiteral("INSERT INTO decjb (deh, cjid, sl) VALUES ('2-1-9-9', '1', 3)"));
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = shl + 1 WHERE id = ? AND cjid = '1'"), {id});
  rebuild();
  const std::vector<ReviewRow> rows = review(doc_, {});
  const ReviewRow* r = find(rows, id);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->marked);
  EXPECT_TRUE(r->problem.contains(QStringLiteral("\n3.工料机删除:1条\n"))) << r->problem.toStdString();
  // The changed line is compared with the code's first library line.
  EXPECT_TRUE(r->problem.contains(QStringLiteral("原数量") + numberText(first) + QStringLiteral("改为"))) << r->problem.toStdString();
}

// A row whose content cannot be read is reported on its own ("没有发现子目工料机", marked, no base
// price of its own shown); the other rows are analysed as ever.
TEST_F(ReviewTest, AnUnreadableContentIsReportedOnItsRow) {
  const qint64 intact = subItem(QStringLiteral("2-1-9-9"));
  const qint64 broken = subItem(QStringLiteral("2-1-9-9"));
  const qint64 changed = subItem(QStringLiteral("2-1-9-9"));
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = shl + 1 WHERE id = ? AND cjid = '1'"), {changed});
  rebuild();
  // Reading the broken row's lines fails (an integer overflow raised while they are read).
  doc_.gcdb.executeScript(QStringLiteral(
      "ALTER TABLE hlb RENAME TO hlb0; "
      "CREATE VIEW hlb AS SELECT * FROM hlb0 WHERE CASE WHEN id = %1 THEN abs(-9223372036854775807 - 1) ELSE 1 END;")
                              .arg(broken));
  const std::vector<ReviewRow> rows = review(doc_, {});
  const ReviewRow* b = find(rows, broken);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->problem, QStringLiteral("没有发现子目工料机"));
  EXPECT_TRUE(b->marked);
  EXPECT_FALSE(b->contentRead);
  EXPECT_DOUBLE_EQ(b->libraryBase, 1002.31);
  const ReviewRow* a = find(rows, intact);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->problem.isEmpty());
  EXPECT_DOUBLE_EQ(a->ownBase, 1002.31);
  const ReviewRow* c = find(rows, changed);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->problem.startsWith(QStringLiteral("1.基价不相等:\n4.消耗量被修改:\n1\\人工\\原数量"))) << c->problem.toStdString();

  GridModel grid;
  fillReviewGrid(grid, rows);
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
    if (grid.text(r, 0) != QString::number(broken)) continue;
    EXPECT_EQ(grid.text(r, 11), QStringLiteral("没有发现子目工料机"));
    EXPECT_TRUE(grid.text(r, 8).isEmpty());
    EXPECT_EQ(grid.text(r, 10), QStringLiteral("1002.31"));
  }
}

TEST_F(ReviewTest, FiltersListWithoutAnalysis) {
  const qint64 sub = subItem(QStringLiteral("1-1-6-1"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET dj = 50 WHERE id = ?"), {sub});
  ReviewSettings bills;
  bills.kind = QStringLiteral("分项");
  const auto listed = review(doc_, bills);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, 3);
  EXPECT_FALSE(listed[0].analysed);

  ReviewSettings price;
  price.kind.clear();
  price.priceLimit = QStringLiteral("40");
  const auto expensive = review(doc_, price);
  ASSERT_NE(find(expensive, sub), nullptr);
  for (const ReviewRow& r : expensive) EXPECT_GT(r.dj, 40);
  price.priceLimit = QStringLiteral("60");
  EXPECT_EQ(find(review(doc_, price), sub), nullptr);
}

TEST_F(ReviewTest, RestoringTheQuotaDropsTheRowsChanges) {
  const qint64 sub = subItem(QStringLiteral("1-1-9-5"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET deh = '1-1-9-5改' WHERE id = ?"), {sub});
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = 99, note = '原消耗量:4' WHERE id = ? AND cjid = '1'"), {sub});
  ASSERT_TRUE(restoreQuota(doc_, 1, sub));
  EXPECT_EQ(field(sub, "deh").toString(), QStringLiteral("1-1-9-5"));
  EXPECT_NE(val(doc_.gcdb.scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = ? AND cjid = '1'"), {sub})), 99);
  // A row without record or library number restores nothing.
  EXPECT_FALSE(restoreQuota(doc_, 1, 9999));
  const qint64 plain = addRow(3, 4, QStringLiteral("子目"));
  EXPECT_FALSE(restoreQuota(doc_, 1, plain));
}

}  // namespace
