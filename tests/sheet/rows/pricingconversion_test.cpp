// 定额计价 of a bill-priced project of two units: bill items go, their rows move up, the backup opens,
// and a failure leaves the working copy whole.

#include "base/itemlist.h"
#include "base/keys.h"
#include "calc/variables/variablesload.h"
#include "document/projectfile.h"
#include "document/projectoption.h"
#include "sheet/rows/pricingconversion.h"
#include "sheet/settings/projectsettings.h"
#include "store/numbers/values.h"
#include "support/programdoc.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QFile>

namespace ostrel::sheet {
namespace {

// Two units: unit 2 with bill items straight under its total row, unit 3 with a bill item under a
// chapter; characteristics on the bill items; a top row of the self-procured material sheet.
const char* kBillProject = R"(
INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (1, 0, '示例清单工程', 1, 1);
INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (2, 1, '第一合同段', 2, '一类', '公路工程预算定额2007', 2);
INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (3, 1, '第二合同段', 2, '一类', '公路工程预算定额2007', 3);
INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc) VALUES
 (1, 2, 1, 0, 1, 1, '合计', NULL, NULL, '第100章至700章清单合计'),
 (2, 2, 1, 1, 2, 2, '清单', '203-1-a', '203-1-a', '挖土方'),
 (3, 2, 1, 2, 3, 3, '子目', '1-1-9-5', '1-1-9-5', '挖装普通土'),
 (4, 2, 1, 2, 4, 3, '子目', '1-1-11-1', '1-1-11-1', '自卸汽车运土'),
 (5, 2, 1, 1, 5, 2, '清单', '302-1', '302-1', '水泥稳定碎石基层'),
 (6, 3, 1, 0, 1, 1, '合计', NULL, NULL, '第100章至700章清单合计'),
 (7, 3, 1, 6, 2, 2, '分部', '200', NULL, '第200章 路基'),
 (8, 3, 1, 7, 3, 3, '清单', '204-1-b', '204-1-b', '利用土方填筑'),
 (9, 3, 1, 8, 4, 4, '子目', '1-1-18-4', '1-1-18-4', '碾压路基'),
 (10, 3, 10, 0, 1, 1, '合计', NULL, NULL, '自采材料'),
 (11, 3, 10, 10, 2, 2, '清单', NULL, NULL, '自采碎石');
INSERT INTO tznr (id, mc, tz) VALUES (2, '土壤类别', '普通土'), (8, '压实度', '96%');
INSERT INTO hlb (id, lb, cjid, mc, shl, cjlb) VALUES (3, 2, '1', '人工', 3, 1);
)";

// Each test works on its own database, copied from the bill template and filled with the rows
// above, next to a DocSlot whose fields are set by hand instead of by opening a project.
class PricingConversionTest : public ::testing::Test {
 protected:
  PricingConversionTest() {
    const QString key = Keys::current().project;
    // The open working copy and the project's own name in gcfile are two different paths. The
    // backup path is worked out from gcfile, while the rows it must hold exist only in the working
    // copy.
    path_ = home_.file(QStringLiteral("我的工程文件/~$清单工程.qzgl"));
    store::copyDatabase(home_.file(QStringLiteral("模板文件/公路工程量清单2016营改增.qzgl")), key, path_, key);
    doc_.gcdb = store::Database::open(path_, key, store::OpenMode::ReadWrite);
    doc_.gcdb.executeScript(QString::fromUtf8(kBillProject));
    doc_.gcfile = home_.file(QStringLiteral("我的工程文件/清单工程.qzgl"));
    doc_.dekmc = QStringLiteral("公路工程预算定额2007");
    // Unit 2 is the current one, yet the tests also check unit 3, because the conversion covers
    // the whole project and not just the unit on screen.
    doc_.dqsy = 2;
    doc_.zblx = 0;
  }
  int count(const QString& sql) const { return doc_.gcdb.scalar(sql).toInt(); }

  // Declared first, so it is built before the members that take paths from it and destroyed after
  // doc_, whose open database lies under it.
  test::TestHome home_;
  QString path_;
  DocSlot doc_ = test::documentOfTheProgram();
};

TEST_F(PricingConversionTest, BillItemsGoAndTheirRowsTakeTheirPlace) {
  const std::optional<QString> tpl = conversionTemplate(doc_.dekmc);
  ASSERT_TRUE(tpl);
  EXPECT_TRUE(tpl->endsWith(QStringLiteral("模板文件/公路工程概预算2016营改增.qzys")));
  EXPECT_FALSE(conversionTemplate(QStringLiteral("没有的定额库")));
  const QString backup = conversionBackupPath(doc_.gcfile);
  EXPECT_TRUE(backup.endsWith(QStringLiteral("备份文件/清单工程-旧.qzgl")));

  // The document's switches, unlike the template's at 5 and 25.
  Switches before{};
  // 12 is the one switch the conversion must clear. 3 and 29, the last of the thirty, must
  // survive. A list copied from the template would show up at 5 and 25 instead.
  for (const size_t on : {size_t(3), size_t(12), size_t(29)}) before[on] = true;
  // Set on the document only, not in the stored 报表设置, so the flags read back below are the ones
  // the conversion wrote.
  doc_.xtcs = before;
  // Folds the table into one string so a single comparison covers every row. The inner ORDER BY
  // fixes the order of the parts, and a NULL gcl becomes '' because a NULL operand makes the whole
  // || NULL, and group_concat skips NULLs.
  const QString dayWork = QStringLiteral("SELECT group_concat(sy || ':' || mc || ':' || coalesce(gcl, '') || ':' || dj, '|') "
                                         "FROM (SELECT * FROM qtgzf ORDER BY sy, id)");
  const QString bidDayWork = doc_.gcdb.scalar(dayWork).toString();
  convertToQuotaPricing(doc_, *tpl, backup);
  EXPECT_EQ(doc_.gcdb.scalar(dayWork).toString(), bidDayWork) << "the day work priced for the bid stays";
  // A temp table lasts as long as its connection, so one left behind would still be there when the
  // same document is converted again.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = 'kept_day_work'")), 0);

  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tjb WHERE bg = 1 AND lb = '清单'")), 0);
  // Row 11 of this sheet is a 清单 row too, so removal has to go by bg as well as by lb.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tjb WHERE bg = 10")), 2) << "the self-procured sheet is left";
  // sybh 0 marks a total row, which has no parent. Any other row pointing at a deleted bill item
  // would be counted here.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tjb t WHERE sybh <> 0 AND NOT EXISTS (SELECT 1 FROM tjb p WHERE p.id = t.sybh)")), 0)
      << "every row has its parent";
  // Each row takes the parent of its deleted bill item and rises one level. Row 9 stood under item
  // 8 at level 4; item 8 stood under chapter 7, so row 9 ends under 7 at level 3.
  const struct {
    int id, sybh, lbid;
  } moved[] = {{3, 1, 2}, {4, 1, 2}, {9, 7, 3}};
  for (const auto& m : moved) {
    const auto r = doc_.gcdb.queryOne(QStringLiteral("SELECT sybh, lbid FROM tjb WHERE id = ?"), {m.id});
    ASSERT_TRUE(r) << m.id;
    EXPECT_EQ((*r)[0].toInt(), m.sybh) << m.id;
    EXPECT_EQ((*r)[1].toInt(), m.lbid) << m.id;
  }
  // Both characteristics belong to bill items, 2 in one unit and 8 in the other, so none may
  // outlive them.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tznr")), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 3")), 1) << "the sub-items keep their content";

  // The pricing kind is held twice, as a stored setting and as zblx in memory, and the two must
  // change together.
  EXPECT_EQ(document::readSetting(doc_.gcdb, QStringLiteral("计价方式")), QStringLiteral("2"));
  EXPECT_EQ(doc_.zblx, 2);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bb WHERE jjlb = 4")), 0);
  EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM bb WHERE jjlb = 2")), 0) << "the reports follow the quota kind";
  const QStringList flags = itemlist::parseItems(document::readSetting(doc_.gcdb, QStringLiteral("报表设置")));
  ASSERT_EQ(flags.size(), 30);
  EXPECT_EQ(flags.at(12), QStringLiteral("0")) << "分部分项单价按市场价计算 cleared";
  // Compares the remaining switches one by one, on and off alike, so a switch wrongly turned on is
  // caught as well as a lost one.
  for (size_t i = 0; i < before.size(); ++i) {
    if (i == kMarketPriceItems) continue;
    EXPECT_EQ(flags.at(qsizetype(i)), before[i] ? QStringLiteral("1") : QStringLiteral("0")) << i << " keeps its value";
  }
  EXPECT_FALSE(doc_.xtcs[kMarketPriceItems]);

  // The backup opens with the project key and holds the project as it was.
  const store::Database old = store::Database::open(backup, Keys::current().project, store::OpenMode::ReadOnly);
  // The three are rows 2, 5 and 8; row 11 has another bg.
  EXPECT_EQ(old.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '清单' AND bg = 1")).toInt(), 3);
  EXPECT_EQ(document::readSetting(old, QStringLiteral("计价方式")), QStringLiteral("0"));
}

// Bill items nested as an import writes them (chapter > 204 > 204-1 > 204-1-a > sub-items): the
// sub-items end under the chapter, with their figures.
TEST_F(PricingConversionTest, NestedBillItemsHandTheirRowsToTheChapter) {
  // Sub-items 24 and 25 stand at level 6 below three nested bill items. Removing 23, 22 and 21
  // lifts them three levels to 3, directly below chapter 20 at level 2. Moving a row up by only
  // one parent would leave it under another deleted item.
  doc_.gcdb.executeScript(QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc, gcl, dj, hj) VALUES "
      " (20, 3, 1, 6, 10, 2, '分部', '300', NULL, '第300章 路面', 0, 0, 500),"
      " (21, 3, 1, 20, 11, 3, '清单', '304', NULL, '基层', 0, 0, 500),"
      " (22, 3, 1, 21, 12, 4, '清单', '304-1', NULL, '水泥稳定', 0, 0, 500),"
      " (23, 3, 1, 22, 13, 5, '清单', '304-1-a', NULL, '厚20cm', 0, 0, 500),"
      " (24, 3, 1, 23, 14, 6, '子目', '2-1-7-5', '2-1-7-5', '稳定土拌和', 2, 150, 300),"
      " (25, 3, 1, 23, 15, 6, '子目', '2-1-8-1', '2-1-8-1', '稳定土运输', 1, 200, 200);"));
  convertToQuotaPricing(doc_, *conversionTemplate(doc_.dekmc), conversionBackupPath(doc_.gcfile));

  const auto rows = doc_.gcdb.query(QStringLiteral("SELECT id, lbid, gcl, dj, hj FROM tjb WHERE sybh = 20 ORDER BY syid"));
  ASSERT_EQ(rows.size(), 2) << "the sub-items stand under the chapter";
  const struct {
    int id, lbid;
    double gcl, dj, hj;
  } kept[] = {{24, 3, 2, 150, 300}, {25, 3, 1, 200, 200}};
  // The two rows carry different figures, so values swapped between them or reset by the move
  // would show.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i][0].toInt(), kept[i].id);
    EXPECT_EQ(rows[i][1].toInt(), kept[i].lbid);
    EXPECT_DOUBLE_EQ(rows[i][2].toDouble(), kept[i].gcl);
    EXPECT_DOUBLE_EQ(rows[i][3].toDouble(), kept[i].dj);
    EXPECT_DOUBLE_EQ(rows[i][4].toDouble(), kept[i].hj);
  }
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tjb t WHERE sybh <> 0 AND NOT EXISTS (SELECT 1 FROM tjb p WHERE p.id = t.sybh)")), 0);
}

// The quota template's fee summary reads part one (a) and the other items (暂列金额): the bid's
// chapters and its provisional sum ZLJE stand for them; a unit with a part one of its own keeps it.
TEST_F(PricingConversionTest, TheSummaryReadsTheBidsFigures) {
  // Unit 2 has chapters A1 and A2 and a ZLJE row but no row named A, so its part one becomes
  // A1+A2, with the provisional sum kept out of it. Unit 3 has a row named A, so its formula stays
  // a even though it also has an A2; without a ZLJE row its 暂列金额 stays empty.
  doc_.gcdb.executeScript(QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, bl, js) VALUES "
      " (30, 2, 1, 1, 30, 2, '分部', '100', '第100章 总则', 'A1', NULL),"
      " (31, 2, 1, 1, 31, 2, '分部', '200', '第200章 路基', 'A2', NULL),"
      " (32, 2, 1, 1, 32, 2, '分部', '900', '暂列金额(不含计日工总额)', 'ZLJE', '(A1+A2)*0.05'),"
      " (33, 3, 1, 6, 33, 2, '分部', '1', '第一部分 建筑安装工程费', 'A', NULL),"
      " (34, 3, 1, 6, 34, 2, '分部', '200', '第200章 路基', 'A2', NULL);"));
  convertToQuotaPricing(doc_, *conversionTemplate(doc_.dekmc), conversionBackupPath(doc_.gcfile));

  // Each result lists unit:formula pairs in unit order, so one string shows that every unit is
  // decided on its own rows.
  const struct {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"SELECT group_concat(sy || ':' || gs, ' ') FROM (SELECT * FROM hzb WHERE mc = '建筑安装工程费' ORDER BY sy)", "2:A1+A2 3:a"},
      {"SELECT group_concat(sy || ':' || coalesce(gs, ''), ' ') FROM (SELECT * FROM qtxmf WHERE mc = '暂列金额' ORDER BY sy)", "2:zlje 3:"},
  };
  for (const auto& c : cases) EXPECT_EQ(doc_.gcdb.scalar(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.expected)) << c.sql;
}

// The conversion template declares no profit of its own standard: the project keeps its one profit
// rate, the box and every unit's rate alike.
TEST_F(PricingConversionTest, TheProjectKeepsItsProfitRate) {
  // Set before converting, so that a rate brought in by the template would differ from it in the
  // checks below.
  calc::setProfitRate(doc_, QStringLiteral("6"));
  convertToQuotaPricing(doc_, *conversionTemplate(doc_.dekmc), conversionBackupPath(doc_.gcfile));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc = '利润率'")).toString(), QStringLiteral("6"));
  EXPECT_EQ(val(doc_.settings.lrl), 6);
  // Counts the rows that disagree, over all units, so a single unit left at another rate fails the
  // test.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gcxx WHERE bl = 'lr' AND nr <> '6'")), 0);
}

TEST_F(PricingConversionTest, ASecondConversionReplacesTheBackup) {
  const QString backup = conversionBackupPath(doc_.gcfile);
  convertToQuotaPricing(doc_, *conversionTemplate(doc_.dekmc), backup);
  // This run meets an existing backup file and a project without bill items. The backup must then
  // hold the already converted state, with no bill items; had the first backup been kept, the
  // count would be 3.
  convertToQuotaPricing(doc_, *conversionTemplate(doc_.dekmc), backup);
  const store::Database old = store::Database::open(backup, Keys::current().project, store::OpenMode::ReadOnly);
  EXPECT_EQ(old.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '清单' AND bg = 1")).toInt(), 0)
      << "the state before the second conversion";
}

TEST_F(PricingConversionTest, AFailureLeavesTheWorkingCopyWhole) {
  // The trigger fires when the conversion deletes the first characteristic, so it depends on the
  // tznr rows of the test project. ABORT undoes only the failing statement, so whatever the
  // conversion wrote earlier has to be rolled back by the conversion itself. Being TEMP, the
  // trigger is not stored in the working copy.
  doc_.gcdb.execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON tznr BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  const int rows = count(QStringLiteral("SELECT count(*) FROM tjb"));
  // The reports come from the template, so their number is measured beforehand instead of written
  // out.
  const int reports = count(QStringLiteral("SELECT count(*) FROM bb"));
  EXPECT_THROW(convertToQuotaPricing(doc_, *conversionTemplate(doc_.dekmc), conversionBackupPath(doc_.gcfile)), store::StoreError);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tjb")), rows);
  // Four here, not three, because without a bg condition row 11 counts too.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '清单'")), 4);
  // Sub-item 3 still has its bill item as parent and its old level, so the move upwards was undone
  // as well.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tjb WHERE id = 3 AND sybh = 2 AND lbid = 3")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bb")), reports);
  EXPECT_EQ(document::readSetting(doc_.gcdb, QStringLiteral("计价方式")), QStringLiteral("0"));
  // A database rollback does not reach fields in memory, so zblx must not have been changed by the
  // failed run.
  EXPECT_EQ(doc_.zblx, 0);
}

}  // namespace
}  // namespace ostrel::sheet
