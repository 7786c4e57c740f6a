// The row clipboard: rows with their content copied from one project into another, cut within a
// project, refusals, and a clipboard that outlives the document it came from.

#include "sheet/clipboard/rowclipboard.h"

#include "sheet/sheetproject.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel::test {
namespace {

using sheet::SheetGrid;

// Source: a total row over three chapters, each with sub-items and their lines.
void fillSource(SheetProject& p) {
  p.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
  for (const qint64 chapter : {10, 20, 30}) {
    p.row(M({{"id", chapter}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第" + QString::number(chapter) + "章"}}));
    p.subItem(chapter + 1, chapter, 3, 2, QStringLiteral("X%1").arg(chapter), 10 + double(chapter), 1.5);
    p.insert(QStringLiteral("gcl"), M({{"id", chapter + 1}, {"row", 1}, {"gs", "1+1"}, {"gcl", 2}}));
    p.insert(QStringLiteral("cjhlb"), M({{"id", chapter + 1}, {"cjid1", "P1"}, {"cjid", "C1"}, {"shl", 0.5}}));
  }
  p.subItem(12, 10, 3, 4, QStringLiteral("Y12"), 7, 2);
}

class RowClipboardTest : public ::testing::Test {
 protected:
  RowClipboardTest() {
    fillSource(a);
    a.build();
    a.recalculate();
    b.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
    b.row(M({{"id", 2}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "原有章"}}));
    b.subItem(3, 2, 3, 1, QStringLiteral("Z3"), 100, 1);
    b.build();
    b.recalculate();
  }

  SheetProject a;
  SheetProject b;
};

TEST_F(RowClipboardTest, CopyExtendsTheLastRowOverItsChildren) {
  a.select(20, 30);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  EXPECT_EQ(clip.ids, (std::vector<qint64>{20, 21, 30, 31}));
  // A selection made upwards takes the same rows.
  a.select(30, 20);
  EXPECT_EQ(sheet::copyRows(a.doc, a.s1, false).ids, (std::vector<qint64>{20, 21, 30, 31}));
}

TEST_F(RowClipboardTest, ACancelledPasteLeavesTheProjectAndTheSheetAsBefore) {
  // 157 rows: the paste is asked before rows 1, 65 and 129 and once more before it commits.
  for (int k = 0; k < 150; ++k) a.subItem(1000 + k, 30, 3, 1, QStringLiteral("W%1").arg(k), 5, 1);
  a.build();
  a.select(10, 30);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  ASSERT_EQ(clip.ids.size(), 157u);
  b.s1.grid().setRow(b.at(2));
  const auto state = [&] {
    QStringList all;
    for (const char* table : {"tjb", "hlb", "cjb", "rcj", "gcl", "cjhlb"}) {
      all << QLatin1String(table) + QLatin1Char('=') +
                 b.doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toString();
    }
    all << QString::number(b.s1.grid().rows()) << QString::number(b.s1.grid().row());
    return all;
  };
  const QStringList before = state();
  for (int stopAt = 1; stopAt <= 4; ++stopAt) {
    SCOPED_TRACE(stopAt);
    int asked = 0;
    const sheet::PasteResult r = sheet::drzm(b.doc, b.s1, clip, nullptr, [&](qint64) { return ++asked < stopAt; });
    EXPECT_EQ(r.message, sheet::kPasteCancelled);
    EXPECT_TRUE(r.newIds.empty());
    EXPECT_EQ(asked, stopAt);
    EXPECT_EQ(state(), before);
  }
  // Not cancelled, the same paste goes through.
  int asked = 0;
  const sheet::PasteResult r = sheet::drzm(b.doc, b.s1, clip, nullptr, [&](qint64) { return ++asked, true; });
  EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
  EXPECT_EQ(r.newIds.size(), 157u);
  EXPECT_EQ(asked, 4);
}

TEST_F(RowClipboardTest, ThreeChaptersPastedIntoAnotherDocumentEqualTheSource) {
  a.select(10, 30);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  ASSERT_EQ(clip.ids.size(), 7u);
  b.s1.grid().setRow(b.at(2));
  const sheet::PasteResult pasted = sheet::drzm(b.doc, b.s1, clip, nullptr);
  ASSERT_TRUE(pasted.message.isEmpty()) << pasted.message.toStdString();
  ASSERT_EQ(pasted.newIds.size(), 7u);
  b.command([&] { sheet::recalculatePasted(b.doc, b.s1, pasted.newIds); });

  // Same rows in the same order below the existing chapter, same content, same amounts.
  EXPECT_EQ(pasted.firstRow, b.at(3) + 1);
  double pastedTotal = 0;
  for (size_t i = 0; i < clip.ids.size(); ++i) {
    const qint64 from = clip.ids[i];
    const qint64 to = pasted.newIds[i];
    EXPECT_EQ(b.value(to, "mc"), a.value(from, "mc"));
    EXPECT_EQ(b.value(to, "lbid").toInt(), a.value(from, "lbid").toInt());
    EXPECT_EQ(b.value(to, "sy").toInt(), b.doc.dqsy);
    EXPECT_DOUBLE_EQ(b.hj(to), a.hj(from)) << "row " << from;
    for (const QString& table : sheet::detailTables()) EXPECT_EQ(b.lines(table, to), a.lines(table, from)) << table.toStdString();
    if (b.value(to, "lb").toString() == QStringLiteral("分部")) {
      EXPECT_EQ(b.value(to, "sybh").toLongLong(), 1);
      pastedTotal += b.hj(to);
    }
  }
  // Inner rows hang under the copies of their parents.
  EXPECT_EQ(b.value(pasted.newIds[1], "sybh").toLongLong(), pasted.newIds[0]);
  EXPECT_EQ(b.value(pasted.newIds[6], "sybh").toLongLong(), pasted.newIds[5]);
  EXPECT_DOUBLE_EQ(pastedTotal, a.hj(1));
  EXPECT_DOUBLE_EQ(b.hj(1), a.hj(1) + b.hj(2));
  // The grid shows them at their depths, the last one current.
  EXPECT_EQ(b.s1.grid().outlineLevel(pasted.firstRow), 1);
  EXPECT_EQ(b.s1.grid().outlineLevel(pasted.firstRow + 1), 2);
  EXPECT_EQ(b.s1.grid().row(), b.at(pasted.newIds.back()));
  // The source is unchanged by a copy.
  EXPECT_EQ(a.rowCountOf(), 8);
}

// What keeps sums of the rows (a table watch) goes on from the rows a copy and a paste changed,
// instead of losing track and reading the unit again: neither reading ends in a rollback.
TEST_F(RowClipboardTest, CopyAndPasteLeaveTheRowWatchesFollowing) {
  const auto source = a.doc.gcdb.watchTable(QStringLiteral("tjb"));
  a.select(20, 30);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  const auto copied = source->take();
  ASSERT_TRUE(copied) << "the copy lost the source's watch";
  EXPECT_TRUE(copied->empty());

  const auto target = b.doc.gcdb.watchTable(QStringLiteral("tjb"));
  b.s1.grid().setRow(b.at(2));
  const sheet::PasteResult pasted = sheet::drzm(b.doc, b.s1, clip, nullptr);
  ASSERT_EQ(pasted.newIds.size(), 4u);
  const auto changed = target->take();
  ASSERT_TRUE(changed) << "the paste lost the target's watch";
  EXPECT_GE(changed->size(), pasted.newIds.size());
}

TEST_F(RowClipboardTest, ASlotReusedBetweenCopyAndPasteChangesNothingOfTheNewProject) {
  a.select(20, 20);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, true);
  // The document closes; another project (which also has a row 20) takes its place.
  a.doc.gcdb.close();
  SheetProject other;
  other.row(M({{"id", 20}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "别的工程"}}));
  EXPECT_FALSE(clip.source.is(other.doc));
  b.s1.grid().setRow(b.at(2));
  const sheet::PasteResult pasted = sheet::drzm(b.doc, b.s1, clip, nullptr);
  ASSERT_EQ(pasted.newIds.size(), 2u);
  EXPECT_TRUE(pasted.sourceGone);
  EXPECT_EQ(b.value(pasted.newIds[0], "mc").toString(), QStringLiteral("第20章"));
  EXPECT_EQ(b.lines(QStringLiteral("hlb"), pasted.newIds[1]), 1);
  EXPECT_EQ(other.value(20, "mc").toString(), QStringLiteral("别的工程"));
}

TEST_F(RowClipboardTest, ACutMovesRowsWithinTheDocumentAndUndoPutsThemBack) {
  a.select(30, 30);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, true);
  a.s1.grid().setRow(a.at(10));
  const double total = a.hj(1);
  const sheet::PasteResult pasted = sheet::drzm(a.doc, a.s1, clip, &a.doc);
  ASSERT_EQ(pasted.newIds.size(), 2u);
  a.command([&] {
    sheet::recalculatePasted(a.doc, a.s1, pasted.newIds);
    EXPECT_EQ(sheet::removeCutRows(a.doc, a.s1, clip), 2);
  });
  EXPECT_FALSE(a.doc.gcdb.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE id = 30")));
  EXPECT_EQ(a.lines(QStringLiteral("hlb"), 31), 0);
  EXPECT_EQ(a.at(30), -1);
  // The moved chapter now follows chapter 10's subtree; the total is unchanged.
  EXPECT_EQ(a.at(pasted.newIds[0]), a.at(12) + 1);
  EXPECT_DOUBLE_EQ(a.hj(1), total);

  a.command([&] { sheet::unpaste(a.doc, a.s1, pasted.newIds); });
  sheet::restoreRows(a.doc.gcdb, clip.rows);
  sheet::rexmb(a.doc, a.s1, 0);
  a.s1.grid().outline(-1);
  a.recalculate();
  EXPECT_NE(a.at(30), -1);
  EXPECT_EQ(a.lines(QStringLiteral("hlb"), 31), 1);
  EXPECT_EQ(a.lines(QStringLiteral("gcl"), 31), 1);
  EXPECT_DOUBLE_EQ(a.hj(1), total);
  EXPECT_EQ(a.rowCountOf(), 8);
}

TEST_F(RowClipboardTest, RefusedPastes) {
  // Cut sub-items pasted onto one of themselves would land among themselves.
  a.select(11, 12);
  const sheet::RowClipboard cut = sheet::copyRows(a.doc, a.s1, true);
  a.s1.grid().setRow(a.at(12));
  EXPECT_EQ(sheet::drzm(a.doc, a.s1, cut, &a.doc).message, QStringLiteral("不能把剪切的行粘贴到它们自己下面!"));
  // A chapter is not pasted onto a sub-item.
  a.select(10, 10);
  const sheet::RowClipboard chapter = sheet::copyRows(a.doc, a.s1, false);
  b.s1.grid().setRow(b.at(3));
  EXPECT_EQ(sheet::drzm(b.doc, b.s1, chapter, nullptr).message, QStringLiteral("请选择相同的类别,才可以导入数据!"));
  // A selection from a sub-item into the next chapter does not start at one depth.
  a.select(12, 20);
  const sheet::RowClipboard mixed = sheet::copyRows(a.doc, a.s1, false);
  b.s1.grid().setRow(b.at(2));
  EXPECT_EQ(sheet::drzm(b.doc, b.s1, mixed, nullptr).message, QStringLiteral("请选择正确的类别,才可以导入数据!"));
  EXPECT_EQ(b.rowCountOf(), 3);
}

TEST_F(RowClipboardTest, ResourcesAndCompositesComeWithTheLinesAndTheTargetKeepsItsPrices) {
  // Source: a machine line (category 3) with its breakdown, and the project's resource records.
  a.insert(QStringLiteral("hlb"), M({{"id", 11}, {"lb", 2}, {"cjid", "M1"}, {"mc", "挖掘机"}, {"cjlb", 3}, {"dedj", 900},
                                     {"scdj", 900}, {"shl", 0.1}, {"xs", 1}}));
  a.insert(QStringLiteral("cjphb"), M({{"phid", "M1"}, {"cjid", "C1"}, {"sl", 2}}));
  for (const char* code : {"M1", "C1", "X10"})
    a.insert(QStringLiteral("cjb"), M({{"cjid", code}, {"mc", code}, {"scdj", 11}, {"cjlb", 2}}));
  // Target: already prices X10 at its own market price.
  b.insert(QStringLiteral("cjb"), M({{"cjid", "X10"}, {"mc", "X10"}, {"scdj", 99}, {"cjlb", 2}}));
  a.select(11, 11);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  b.s1.grid().setRow(b.at(3));
  const sheet::PasteResult pasted = sheet::drzm(b.doc, b.s1, clip, nullptr);
  ASSERT_EQ(pasted.newIds.size(), 1u);
  const store::Database& db = b.doc.gcdb;
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = 'M1'")).toInt(), 1);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM cjb WHERE cjid IN ('M1', 'C1')")).toInt(), 2);
  EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT scdj FROM hlb WHERE id = ? AND cjid = 'X10'"), {pasted.newIds[0]}).toDouble(), 99);
  EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = 'X10'")).toDouble(), 99);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT lb FROM hlb WHERE id = ? AND cjid = 'M1'"), {pasted.newIds[0]}).toInt(), b.doc.dqsy);
}

// The target's quota typed before its summary was rebuilt prices Z3 on its line only (cjb does not
// list it yet): an identical quota pasted from another project, whose file prices Z3 otherwise,
// takes the target's price, and the target's resource record gets it too.
TEST_F(RowClipboardTest, APastedLineTakesThePriceOfTheTargetsOwnLinesOfThatResource) {
  a.row(M({{"id", 40}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第40章"}}));
  a.subItem(41, 40, 3, 1, QStringLiteral("Z3"), 77, 1);
  a.insert(QStringLiteral("cjb"), M({{"cjid", "Z3"}, {"mc", "Z3"}, {"scdj", 77}, {"cjlb", 2}}));
  a.build();
  a.select(41, 41);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  b.s1.grid().setRow(b.at(3));
  const sheet::PasteResult pasted = sheet::drzm(b.doc, b.s1, clip, nullptr);
  ASSERT_EQ(pasted.newIds.size(), 1u);
  const store::Database& db = b.doc.gcdb;
  EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT scdj FROM hlb WHERE id = ? AND cjid = 'Z3'"), {pasted.newIds[0]}).toDouble(), 100);
  EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = 'Z3'")).toDouble(), 100);
  b.recalculate();
  EXPECT_DOUBLE_EQ(b.hj(pasted.newIds[0]), b.hj(3)) << "the same quota, quantity and line: the same amount";
}

TEST_F(RowClipboardTest, SubItemsPastedOnAChapterBecomeItsChildren) {
  a.select(11, 12);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  b.s1.grid().setRow(b.at(2));
  const sheet::PasteResult pasted = sheet::drzm(b.doc, b.s1, clip, nullptr);
  ASSERT_EQ(pasted.newIds.size(), 2u);
  for (const qint64 id : pasted.newIds) EXPECT_EQ(b.value(id, "sybh").toLongLong(), 2);
  // Placed just above the chapter's last sub-item.
  EXPECT_EQ(pasted.firstRow + 2, b.at(3));
}

// A sub-item takes no rows below it: a row of another kind pasted onto it goes after it, beside it.
TEST_F(RowClipboardTest, ARowPastedOnASubItemGoesAfterIt) {
  a.row(M({{"id", 40}, {"sybh", 10}, {"lbid", 3}, {"lb", "估价"}, {"mc", "暂估项"}, {"gcl", 1}}));
  a.build();
  a.select(40, 40);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  ASSERT_EQ(clip.ids, (std::vector<qint64>{40}));
  b.s1.grid().setRow(b.at(3));
  const sheet::PasteResult pasted = sheet::drzm(b.doc, b.s1, clip, nullptr);
  ASSERT_TRUE(pasted.message.isEmpty()) << pasted.message.toStdString();
  ASSERT_EQ(pasted.newIds.size(), 1u);
  EXPECT_EQ(b.value(pasted.newIds[0], "sybh").toLongLong(), 2);
  EXPECT_EQ(b.value(pasted.newIds[0], "lbid").toInt(), 3);
  EXPECT_EQ(b.at(pasted.newIds[0]), b.at(3) + 1);
  EXPECT_FALSE(b.s1.grid().hasChildren(b.at(3)));
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

// Target: total 1, chapter 2 with bill item 3 (sub-items 4, 5) and bill item 6, chapter 7.
// Source: total 1, chapter 10 with bill item 11 (sub-items 111, 112; 112 linked to 111) and bill
// item 12 (sub-item 121).
class PastePlacementTest : public ::testing::Test {
 protected:
  PastePlacementTest() {
    t.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
    t.row(M({{"id", 2}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第一章"}}));
    t.row(M({{"id", 3}, {"sybh", 2}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清单3"}}));
    t.subItem(4, 3, 4, 1, QStringLiteral("T4"), 10, 1);
    t.subItem(5, 3, 4, 1, QStringLiteral("T5"), 10, 1);
    t.row(M({{"id", 6}, {"sybh", 2}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清单6"}}));
    t.row(M({{"id", 7}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第二章"}}));
    t.build();
    s.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
    s.row(M({{"id", 10}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "源章"}}));
    s.row(M({{"id", 11}, {"sybh", 10}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清单11"}}));
    s.subItem(111, 11, 4, 2, QStringLiteral("S1"), 20, 1);
    s.subItem(112, 11, 4, 3, QStringLiteral("S2"), 30, 1);
    s.set(112, QStringLiteral("tz"), 111);
    s.insert(QStringLiteral("gcl"), M({{"id", 112}, {"row", 1}, {"gs", "3"}, {"gcl", 3}}));
    s.row(M({{"id", 12}, {"sybh", 10}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清单12"}}));
    s.subItem(121, 12, 4, 4, QStringLiteral("S3"), 40, 1);
    s.build();
  }
  sheet::RowClipboard copy(qint64 from, qint64 to, bool cut = false) {
    s.select(from, to);
    return sheet::copyRows(s.doc, s.s1, cut);
  }

  SheetProject t;
  SheetProject s;
};

TEST_F(PastePlacementTest, RowsLandBesideOrUnderTheCurrentRowWithTheirDetails) {
  const struct {
    const char* what;
    qint64 from, to, onto;
    qint64 parent;        // of the first pasted row
    int lbid;             // of the first pasted row
    qint64 before;        // the target row the pasted rows stand just above (0: the end)
    const char* refusal;
  } cases[] = {
      {"sub-items on a sub-item", 111, 112, 4, 3, 4, 5, nullptr},
      {"sub-items on a bill item with sub-items", 111, 112, 3, 3, 4, 5, nullptr},
      {"a chapter on a bill item", 10, 10, 3, 0, 0, 0, "请选择相同的类别,才可以导入数据!"},
      {"bill items on a chapter", 11, 12, 7, 7, 3, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SheetProject target;
    target.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}, {"bl", "zzj"}}));
    target.row(M({{"id", 2}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第一章"}}));
    target.row(M({{"id", 3}, {"sybh", 2}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清单3"}}));
    target.subItem(4, 3, 4, 1, QStringLiteral("T4"), 10, 1);
    target.subItem(5, 3, 4, 1, QStringLiteral("T5"), 10, 1);
    target.row(M({{"id", 6}, {"sybh", 2}, {"lbid", 3}, {"lb", "清单"}, {"mc", "清单6"}}));
    target.row(M({{"id", 7}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "第二章"}}));
    target.build();
    const sheet::RowClipboard clip = copy(c.from, c.to);
    target.s1.grid().setRow(target.at(c.onto));
    const sheet::PasteResult pasted = sheet::drzm(target.doc, target.s1, clip, nullptr);
    if (c.refusal) {
      EXPECT_EQ(pasted.message, QString::fromUtf8(c.refusal));
      EXPECT_EQ(target.rowCountOf(), 7);
      continue;
    }
    ASSERT_TRUE(pasted.message.isEmpty()) << pasted.message.toStdString();
    ASSERT_EQ(pasted.newIds.size(), clip.ids.size());
    const qint64 first = pasted.newIds.front();
    EXPECT_EQ(target.value(first, "sybh").toLongLong(), c.parent);
    EXPECT_EQ(target.value(first, "lbid").toInt(), c.lbid);
    const int last = target.at(pasted.newIds.back());
    if (c.before) EXPECT_EQ(last + 1, target.at(c.before));
    else EXPECT_EQ(last + 1, target.s1.grid().rows());
    for (size_t i = 0; i < clip.ids.size(); ++i) {
      const qint64 from = clip.ids[i], to = pasted.newIds[i];
      // Depth moves with the first row's; inner rows hang under the copies of their parents.
      EXPECT_EQ(target.value(to, "lbid").toInt() - s.value(from, "lbid").toInt(), c.lbid - s.value(clip.ids[0], "lbid").toInt());
      const qint64 parent = s.value(from, "sybh").toLongLong();
      const auto inner = std::find(clip.ids.begin(), clip.ids.end(), parent);
      if (inner != clip.ids.end())
        EXPECT_EQ(target.value(to, "sybh").toLongLong(), pasted.newIds[size_t(inner - clip.ids.begin())]);
      for (const QString& table : sheet::detailTables()) EXPECT_EQ(target.lines(table, to), s.lines(table, from)) << table.toStdString();
      // A link to another pasted row points at its copy.
      if (from == 112) EXPECT_EQ(target.value(to, "tz").toLongLong(), pasted.newIds[i - 1]);
    }
  }
}

// A sub-item measures a share of its bill item's quantity: pasted under another bill item it
// takes that bill's quantity (sub-items moved with their bill item keep theirs).
TEST_F(PastePlacementTest, ASubItemPastedUnderAnotherBillItemTakesItsQuantity) {
  s.set(11, QStringLiteral("gcl"), 200);
  s.set(111, QStringLiteral("jsgs"), QStringLiteral("(200*0.25)/100"));
  s.set(111, QStringLiteral("gcl"), 0.5);
  t.set(3, QStringLiteral("gcl"), 400);
  const sheet::RowClipboard clip = copy(111, 111);
  t.s1.grid().setRow(t.at(4));
  const sheet::PasteResult pasted = sheet::drzm(t.doc, t.s1, clip, nullptr);
  ASSERT_EQ(pasted.newIds.size(), 1u);
  const qint64 id = pasted.newIds.front();
  EXPECT_EQ(t.value(id, "jsgs").toString(), QStringLiteral("(400*0.25)/100"));
  EXPECT_DOUBLE_EQ(t.number(id, "gcl"), 1);
  EXPECT_EQ(t.doc.gcdb.scalar(QStringLiteral("SELECT gs FROM gcl WHERE id = ?"), {id}).toString(), QStringLiteral("400*0.25"));

  // Pasted onto a chapter it measures nothing of a bill: it keeps its quantity.
  t.s1.grid().setRow(t.at(7));
  const sheet::PasteResult onChapter = sheet::drzm(t.doc, t.s1, clip, nullptr);
  ASSERT_EQ(onChapter.newIds.size(), 1u);
  EXPECT_DOUBLE_EQ(t.number(onChapter.newIds.front(), "gcl"), 0.5);
}

TEST_F(PastePlacementTest, AMixedCutMovesBillItemsWithTheirSubItemsAndDeletesTheSources) {
  // Bill items 11 and 12 with their sub-items, cut and pasted under chapter 7 of another project.
  const sheet::RowClipboard clip = copy(11, 12, true);
  ASSERT_EQ(clip.ids, (std::vector<qint64>{11, 111, 112, 12, 121}));
  t.s1.grid().setRow(t.at(7));
  const sheet::PasteResult pasted = sheet::drzm(t.doc, t.s1, clip, &s.doc);
  ASSERT_EQ(pasted.newIds.size(), 5u);
  t.command([&] { sheet::recalculatePasted(t.doc, t.s1, pasted.newIds); });
  s.command([&] { EXPECT_EQ(sheet::removeCutRows(s.doc, s.s1, clip), 5); });
  EXPECT_EQ(s.rowCountOf(), 2);
  for (const qint64 id : clip.ids) EXPECT_EQ(s.lines(QStringLiteral("hlb"), id), 0);
  EXPECT_DOUBLE_EQ(s.hj(10), 0);
  // Under chapter 7: two bill items at depth 3, their sub-items at depth 4 under the copies.
  EXPECT_EQ(t.value(pasted.newIds[0], "sybh").toLongLong(), 7);
  EXPECT_EQ(t.value(pasted.newIds[3], "sybh").toLongLong(), 7);
  EXPECT_EQ(t.value(pasted.newIds[1], "sybh").toLongLong(), pasted.newIds[0]);
  EXPECT_EQ(t.value(pasted.newIds[4], "sybh").toLongLong(), pasted.newIds[3]);
  EXPECT_EQ(t.value(pasted.newIds[4], "lbid").toInt(), 4);
  EXPECT_EQ(t.value(pasted.newIds[2], "tz").toLongLong(), pasted.newIds[1]);
  EXPECT_EQ(t.lines(QStringLiteral("gcl"), pasted.newIds[2]), 1);
  EXPECT_GT(t.hj(pasted.newIds[0]), 0);
  EXPECT_DOUBLE_EQ(t.hj(7), t.hj(pasted.newIds[0]) + t.hj(pasted.newIds[3]));
}

TEST_F(PastePlacementTest, ASourceWhoseRowTableOrdersItsColumnsDifferentlyPastesByName) {
  // The source's tjb rebuilt with its columns in reverse order (as another version of the file
  // format might have them).
  const store::Database& db = s.doc.gcdb;
  QStringList columns = db.columns(QStringLiteral("tjb"));
  std::reverse(columns.begin(), columns.end());
  QStringList quoted;
  for (const QString& c : columns) quoted << store::quoteIdentifier(c);
  db.execute(QStringLiteral("CREATE TABLE tjb2 AS SELECT %1 FROM tjb").arg(quoted.join(QLatin1Char(','))));
  db.execute(QStringLiteral("DROP TABLE tjb"));
  db.execute(QStringLiteral("ALTER TABLE tjb2 RENAME TO tjb"));
  const sheet::RowClipboard clip = copy(11, 11);
  ASSERT_EQ(clip.rows.tjb.columns.front(), columns.front());
  t.s1.grid().setRow(t.at(7));
  const sheet::PasteResult pasted = sheet::drzm(t.doc, t.s1, clip, nullptr);
  ASSERT_EQ(pasted.newIds.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    for (const char* column : {"mc", "deh", "dw", "gcl", "lb"})
      EXPECT_EQ(t.value(pasted.newIds[i], column).toString(), s.value(clip.ids[i], column).toString()) << column;
  }
  EXPECT_EQ(t.value(pasted.newIds[2], "mc").toString(), QStringLiteral("子目112"));
}

TEST_F(PastePlacementTest, ACutOfTwentyOneRowsIsRecalculatedOnceAndDeletedWhole) {
  for (qint64 i = 0; i < 16; ++i) s.subItem(130 + i, 12, 4, 1, QStringLiteral("S4"), 5, 1);
  s.build();
  s.select(11, 12);
  const sheet::RowClipboard cut = sheet::copyRows(s.doc, s.s1, true);
  ASSERT_EQ(cut.ids.size(), 21u);
  // Pasted onto another project's chapter: the whole unit is recalculated once.
  t.s1.grid().setRow(t.at(7));
  const sheet::PasteResult pasted = sheet::drzm(t.doc, t.s1, cut, &s.doc);
  ASSERT_EQ(pasted.newIds.size(), 21u);
  t.command([&] { sheet::recalculatePasted(t.doc, t.s1, pasted.newIds); });
  double subItems = 0;
  for (const qint64 id : pasted.newIds)
    if (t.value(id, "lb").toString() == QStringLiteral("子目")) subItems += t.hj(id);
  EXPECT_GT(subItems, 0);
  EXPECT_NEAR(t.hj(7), subItems, 1e-6);
  EXPECT_NEAR(t.hj(1), t.hj(2) + t.hj(7), 1e-6);
  // The sources go, all 21 with their lines, and the source unit is summed again.
  s.s1.grid().setRow(s.at(10));
  s.command([&] { EXPECT_EQ(sheet::removeCutRows(s.doc, s.s1, cut), 21); });
  EXPECT_EQ(s.s1.grid().rows(), sheet::kFirstDataRow + 2);
  EXPECT_EQ(s.doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb")).toInt(), 0);
  EXPECT_DOUBLE_EQ(s.hj(1), 0);
}

}  // namespace
}  // namespace ostrel::test
