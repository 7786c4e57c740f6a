// The row clipboard: rows with their content copied from one project into another, cut within a
// project, refusals, and a clipboard that outlives the document it came from.

#include "sheet/rowclipboard.h"

#include "calc/projectfixture.h"
#include "sheet/estimatetree.h"
#include "sheet/sheetgrid.h"
#include "sheet/sheetrecalc.h"
#include "store/values.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

using sheet::SheetGrid;

// A project with its sheets built; rows are added by the test and the sheets built again.
class SheetProject : public ProjectFixture {
 public:
  SheetProject() : s1(1), s10(10) { doc.ckslot = QStringLiteral("0"); }
  void build() {
    sheet::settjb(doc, s1, s10);
    s1.grid().outline(-1);
  }
  int at(qint64 id) const { return s1.findRow(id); }
  void select(qint64 from, qint64 to) {
    s1.grid().setRow(at(from));
    s1.grid().setSelection(at(to), 2);
  }
  // A sub-item costed from one resource line (market price × consumption).
  void subItem(qint64 id, qint64 parent, int lbid, double quantity, const QString& code, double price, double shl) {
    row(M({{"id", id}, {"sybh", parent}, {"lbid", lbid}, {"lb", "子目"}, {"deh", "1-1-" + QString::number(id)},
           {"mc", "子目" + QString::number(id)}, {"dw", "m3"}, {"gcl", quantity}}));
    insert(QStringLiteral("hlb"), M({{"id", id}, {"lb", doc.dqsy}, {"cjid", code}, {"mc", code}, {"cjlb", 2}, {"dedj", price},
                                     {"scdj", price}, {"shl", shl}, {"xs", 1}}));
  }
  void recalculate() {
    sheet::SheetRecalc recalc(doc, s1);
    recalc.fromRow(qint64(s1.rowId(sheet::kFirstDataRow)), 1);
  }
  int rowCountOf() const { return doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(); }
  double hj(qint64 id) const { return number(id, QStringLiteral("hj")); }
  int lines(const QString& table, qint64 id) const {
    return doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id = ?").arg(table), {id}).toInt();
  }

  SheetGrid s1;
  SheetGrid s10;
};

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

TEST_F(RowClipboardTest, ThreeChaptersPastedIntoAnotherDocumentEqualTheSource) {
  a.select(10, 30);
  const sheet::RowClipboard clip = sheet::copyRows(a.doc, a.s1, false);
  ASSERT_EQ(clip.ids.size(), 7u);
  b.s1.grid().setRow(b.at(2));
  const sheet::PasteResult pasted = sheet::drzm(b.doc, b.s1, clip, nullptr);
  ASSERT_TRUE(pasted.message.isEmpty()) << pasted.message.toStdString();
  ASSERT_EQ(pasted.newIds.size(), 7u);
  sheet::SheetRecalc recalc(b.doc, b.s1);
  sheet::recalculatePasted(b.doc, recalc, pasted.newIds);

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
  sheet::SheetRecalc recalc(a.doc, a.s1);
  sheet::recalculatePasted(a.doc, recalc, pasted.newIds);
  EXPECT_EQ(sheet::removeCutRows(a.doc, a.s1, clip, recalc), 2);
  EXPECT_FALSE(a.doc.gcdb.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE id = 30")));
  EXPECT_EQ(a.lines(QStringLiteral("hlb"), 31), 0);
  EXPECT_EQ(a.at(30), -1);
  // The moved chapter now follows chapter 10's subtree; the total is unchanged.
  EXPECT_EQ(a.at(pasted.newIds[0]), a.at(12) + 1);
  EXPECT_DOUBLE_EQ(a.hj(1), total);

  sheet::unpaste(a.doc, a.s1, pasted.newIds, recalc);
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

}  // namespace
}  // namespace ostrel::test
