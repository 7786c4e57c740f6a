/*
 * Exercises the work done on a project and its quota library when a document is opened or its unit
 * is switched: rows are numbered, layouts repaired, settings read, a library bound and the opening
 * lists built. Every test creates a TestHome before it makes or opens a database. The typical test
 * then seeds a project with a small script, calls the function on the open connection and queries
 * the result through that same connection. Where nothing may be written, SQLite's change counter
 * is compared before and after.
 */
#include "shell/documentfixture.h"

#include "document/openinglists.h"
#include "document/setup.h"
#include "library/documentlibrary.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;

namespace {

// Returns the ids in rowid order, not in id order, so a list shows which stored row received which
// number.
QList<qlonglong> ids(const store::Database& db, const QString& table, int sy) {
  QList<qlonglong> out;
  // A table name cannot be bound as an SQL parameter, so it goes into the text; the unit is bound.
  for (const store::Row& r : db.query(QStringLiteral("SELECT id FROM %1 WHERE sy=? ORDER BY rowid").arg(table), {sy})) out << r[0].toLongLong();
  return out;
}

}  // namespace

// Numbers follow the rank of the old id, not the storage order: 9, 5, 12 are stored in that order
// and rank second, first and third, which gives 2, 1, 3.
TEST(DocumentSetup, FeeRowsOfTheUnitAreNumberedInOrderAndNoOtherRowsAreWritten) {
  TestHome home;
  // Unit 3 gets ids that are neither consecutive nor ascending, so a numbering that ignored the
  // unit would show up in its lists.
  const QString path = test::makeProject(home.file(QStringLiteral("a.qzgl")), QStringLiteral(
      "DELETE FROM csxmb; DELETE FROM hzb;"
      "INSERT INTO csxmb (id, sy, mc) VALUES (9, 2, '乙'), (5, 2, '甲'), (12, 2, '丙'), (7, 3, '别的'), (3, 3, '别的二');"
      "INSERT INTO hzb (id, sy, mc) VALUES (4, 2, '二'), (2, 2, '一'), (8, 3, '别的'), (6, 3, '别的二');"));
  store::Database db = test::openKeyed(path);
  renumberOtherFees(db, 2);
  renumberFeeSummary(db, 2);
  EXPECT_EQ(ids(db, QStringLiteral("csxmb"), 2), (QList<qlonglong>{2, 1, 3})) << "5, 9, 12 become 1, 2, 3 in the same order";
  EXPECT_EQ(ids(db, QStringLiteral("hzb"), 2), (QList<qlonglong>{2, 1}));
  EXPECT_EQ(ids(db, QStringLiteral("csxmb"), 3), (QList<qlonglong>{7, 3})) << "another unit's rows are not touched";
  EXPECT_EQ(ids(db, QStringLiteral("hzb"), 3), (QList<qlonglong>{8, 6}));

  // Numbered rows are not written again.
  const int before = sqlite3_total_changes(db.handle());
  renumberOtherFees(db, 2);
  renumberFeeSummary(db, 2);
  // This is the first repair in this test, so an unchanged count also means that the project's own
  // layouts needed none.
  repairTotalColumn(db);
  // The counter includes every row an UPDATE hits, even when the value stays the same. Equality
  // therefore means that no row was written, not merely that the data looks the same.
  EXPECT_EQ(sqlite3_total_changes(db.handle()), before);
}

TEST(DocumentSetup, MerelyOpeningAndSwitchingUnitsWritesNothing) {
  TestHome home;
  AppState app;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/只看.qzgl")));
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  // The counter belongs to one connection, so it has to be read from the slot's own database, the
  // one setjjlb works with.
  const store::Database& db = app.slot(0).gcdb;
  const int before = sqlite3_total_changes(db.handle());
  // The unit is set before setjjlb is called, which takes the slot index and not the unit. Going
  // to 3 and back to 2 covers both directions.
  app.slot(0).dqsy = 3;
  setjjlb(app, 0);
  app.slot(0).dqsy = 2;
  setjjlb(app, 0);
  EXPECT_EQ(sqlite3_total_changes(db.handle()), before);
}

// Layout 1 has two rows with the total field, at columns 7 and 9, and the first is written HJ: it
// is still recognised, and it alone moves. Layout 10 already has a total at column 10, so its
// second one at 12 stays. Layouts 19 and 11 use the same field name and must keep their columns.
TEST(DocumentSetup, TheTotalColumnRepairTouchesOnlyTheSheetLayouts) {
  TestHome home;
  store::Database db = test::openKeyed(test::makeProject(home.file(QStringLiteral("a.qzgl")), QStringLiteral(
      "DELETE FROM bg;"
      "INSERT INTO bg (bgid, col, mc, gs) VALUES (1, 7, '合价', 'HJ'), (1, 9, '合价二', 'hj');"
      "INSERT INTO bg (bgid, col, mc, gs) VALUES (10, 10, '合价', 'hj'), (10, 12, '另一合价', 'hj');"
      "INSERT INTO bg (bgid, col, mc, gs) VALUES (19, 4, '合计', 'hj'), (11, 16, '是否合计行', 'hj');")));
  repairTotalColumn(db);
  // Reads in rowid order, so a moved row keeps its place in the list and the result for layout 1
  // is 10, 9 rather than 9, 10.
  auto cols = [&](int layout) {
    QList<int> out;
    for (const store::Row& r : db.query(QStringLiteral("SELECT col FROM bg WHERE bgid=? ORDER BY rowid"), {layout})) out << r[0].toInt();
    return out;
  };
  EXPECT_EQ(cols(1), (QList<int>{10, 9})) << "the first total row of the sheet layout moves to column 10";
  EXPECT_EQ(cols(10), (QList<int>{10, 12})) << "a layout whose total is in place is left alone";
  EXPECT_EQ(cols(19), QList<int>{4}) << "other grids' layouts are never touched";
  EXPECT_EQ(cols(11), QList<int>{16});
}

// The rows are inserted as columns 3, 1, 2 to show that the result is ordered by col. They also
// cover a missing width, a caption with a hyphen and a row with yc -1.
TEST(DocumentSetup, FeeRateColumnsFromLayout19) {
  TestHome home;
  store::Database db = test::openKeyed(test::makeProject(home.file(QStringLiteral("a.qzgl")), QStringLiteral(
      "DELETE FROM bg WHERE bgid=19;"
      "INSERT INTO bg (bgid, col, mc, gs, xs, width, yc) VALUES (19, 3, '规费', 'gf', '1', 900, -1);"
      "INSERT INTO bg (bgid, col, mc, gs, xs, width, yc) VALUES (19, 1, '取费类别', 'mc', NULL, 1800, 0);"
      "INSERT INTO bg (bgid, col, mc, gs, xs, width, yc) VALUES (19, 2, '其他工程费-冬季施工', 'djsg', '1', NULL, 0);")));
  // The hidden column gf is still selected, so the select list and the column list have the same
  // three entries in the same order.
  EXPECT_EQ(feeRateSelectList(db), QStringLiteral("mc,djsg,gf"));
  const QList<FeeRateColumn> cols = feeRateColumns(db);
  ASSERT_EQ(cols.size(), 3);
  EXPECT_EQ(cols[0].top, QStringLiteral("取费类别"));
  EXPECT_EQ(cols[0].bottom, QStringLiteral("取费类别")) << "a caption without - fills both header rows";
  EXPECT_EQ(cols[0].width, 1800);
  EXPECT_FALSE(cols[0].numeric);
  // The caption 其他工程费-冬季施工 is split at the hyphen: the part before it goes to the upper header
  // row, the rest to the lower one.
  EXPECT_EQ(cols[1].top, QStringLiteral("其他工程费"));
  EXPECT_EQ(cols[1].bottom, QStringLiteral("冬季施工"));
  // A NULL width stays an empty optional, which callers can tell apart from a width of 0.
  EXPECT_FALSE(cols[1].width.has_value());
  EXPECT_TRUE(cols[1].numeric);
  EXPECT_TRUE(cols[2].hidden);
}

// The class is looked up by library name. An unknown name, a stored 0 and a database that is not
// open all fall back to 1, so callers need no special case.
TEST(DocumentSetup, RegionClassAndVehicleTaxStandards) {
  TestHome home;
  store::Database setdb = test::openPlain(QStringLiteral("glzj.sys"));
  store::Database xtdb = test::openPlain(QStringLiteral("定额文件/st.stk"));
  setdb.execute(QStringLiteral("INSERT INTO dqmc (syid, mc, lb) VALUES (8, '西藏公路预算', 7), (9, '旧版定额', 0)"));
  xtdb.execute(QStringLiteral("INSERT INTO 车船税地区 (ResRFeeAName, ResRFeeAID, IsUse, IsSys) VALUES "
                              "('西藏自治区标准', 21, -1, 7), ('停用标准', 20, 0, 7), ('拉萨市标准', 5, -1, 7)"));
  EXPECT_EQ(regionClass(setdb, QStringLiteral("公路工程预算定额2007")), 1);
  EXPECT_EQ(regionClass(setdb, QStringLiteral("西藏公路预算")), 7);
  EXPECT_EQ(regionClass(setdb, QStringLiteral("旧版定额")), 1) << "class 0 counts as 1";
  EXPECT_EQ(regionClass(setdb, QStringLiteral("没有的库")), 1);
  EXPECT_EQ(regionClass(store::Database(), QStringLiteral("西藏公路预算")), 1) << "no settings database";
  // 拉萨市标准 was inserted last but comes first, so the order is not that of insertion. 停用标准 has IsUse
  // 0 and drops out.
  EXPECT_EQ(vehicleTaxStandards(xtdb, 7), (QStringList{QStringLiteral("拉萨市标准"), QStringLiteral("西藏自治区标准")}))
      << "those in use, in their order";
  // A class for which the test adds no standard still gets one general entry, while a missing
  // database gives an empty list.
  EXPECT_EQ(vehicleTaxStandards(xtdb, 99), QStringList{QStringLiteral("通用标准")});
  EXPECT_TRUE(vehicleTaxStandards(store::Database(), 1).isEmpty());
}

TEST(DocumentSetup, ALibraryWithoutItsTablesIsRefused) {
  TestHome home;
  DocSlot slot;
  const QString good = test::makeLibrary(QStringLiteral("好库"));
  const QString bad = ProgramFolder::path(QStringLiteral("定额文件/坏库.gde"));
  {
    // The file is created with the library key, so what sets it apart is its content: a single DEB
    // table with one column. The inner scope closes it before it is bound.
    store::Database db = store::Database::open(bad, Keys::current().library, store::OpenMode::Create);
    db.executeScript(QStringLiteral("CREATE TABLE DEB (id INTEGER);"));
  }
  // An empty string means success, any other text is the message for the user. The good library is
  // bound first so that the later refusal has something to preserve.
  EXPECT_TRUE(library::bindDocumentLibrary(slot, good).isEmpty());
  EXPECT_EQ(library::bindDocumentLibrary(slot, bad), QStringLiteral("定额文件格式不对，请与当地代理商联系！"));
  EXPECT_EQ(slot.dedb.path(), good) << "the document keeps its library";
  EXPECT_EQ(library::libraryPath(QStringLiteral("../x")), QString()) << "a name from data never leaves the library folder";
}

TEST(DocumentSetup, TheShippedLibraryOpensWithItsPrefixAndTitle) {
  TestHome home;
  DocSlot slot;
  // Starts from a different table name, so the check below proves that binding sets it back to
  // deb.
  slot.detable = QStringLiteral("deb2");
  const QString path = library::libraryPath(QStringLiteral("公路工程预算定额2007"));
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(library::bindDocumentLibrary(slot, path).isEmpty());
  EXPECT_EQ(slot.deqz, QStringLiteral("部07"));
  EXPECT_EQ(slot.xtmc, QStringLiteral("公路工程预算定额(2007)"));
  EXPECT_EQ(slot.detable, QStringLiteral("deb"));
  EXPECT_EQ(slot.cjtable, QStringLiteral("cjb"));
}

// Codes of two, four and six characters give levels 1, 2 and 3. Nodes keep the order of the rows:
// 040102 comes before 030101 and 020101, so nothing is sorted by code.
TEST(OpeningLists, OutlinesVariablesAndFiles) {
  TestHome home;
  store::Database db = test::openKeyed(test::makeProject(home.file(QStringLiteral("a.qzgl")), QStringLiteral(
      "DELETE FROM cjtree;"
      "INSERT INTO cjtree (syid, mc) VALUES ('01', '人工'), ('02', '材料'), ('0201', '主要材料');"
      "INSERT INTO cjtree (syid, mc) VALUES ('03', ''), ('040102', '六位码'), ('0301x', '长度不对'), ('030101', '孤儿');"
      "INSERT INTO cjtree (syid, mc) VALUES ('020101', '钢材');")));
  // The template's pages: three rich-text pages, then 工程信息 with its data pages.
  const QList<OutlineNode> info = readOutline(db, QStringLiteral("gcxxtree"));
  // Stops here on a wrong size, because the next lines index into the list. A parent is an index
  // into this same list: 3 is 工程信息.
  ASSERT_EQ(info.size(), 7);
  EXPECT_EQ(info[3].name, QStringLiteral("工程信息"));
  EXPECT_EQ(info[4].level, 2);
  EXPECT_EQ(info[4].parent, 3);
  EXPECT_EQ(info[4].row, 4);

  const QList<OutlineNode> materials = readOutline(db, QStringLiteral("cjtree"));
  QStringList names;
  for (const OutlineNode& n : materials) names << n.name;
  EXPECT_EQ(names, (QStringList{QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("主要材料"), QStringLiteral("六位码"), QStringLiteral("孤儿"),
                                 QStringLiteral("钢材")}))
      << "empty names and other lengths are left out; a six-character code hangs under the last level-2 node, whatever its digits";

  const QStringList variables = insertableVariables(db);
  // XMMC appears twice because duplicates between the information pages are kept.
  EXPECT_EQ(variables.mid(0, 6), (QStringList{QStringLiteral("XMMC—建设项目名称"), QStringLiteral("tbr—施工单位"), QStringLiteral("bjy—编制人"),
                                              QStringLiteral("XMMC—建设项目名称"), QStringLiteral("lr—利润率"), QStringLiteral("jahj—建筑安装工程费")}))
      << "information rows of 0103, then of 0104, then the project variables";
  // The first five entries come from the information rows; each row of xtbl adds one more.
  EXPECT_EQ(variables.size(), 5 + db.scalar(QStringLiteral("SELECT count(*) FROM xtbl")).toInt());

  // Creates an empty file together with its folder. Empty files are enough because the lists are
  // built from names.
  auto touch = [&](const QString& rel) {
    QDir().mkpath(QFileInfo(home.file(rel)).absolutePath());
    QFile f(home.file(rel));
    f.open(QIODevice::WriteOnly);
  };
  // The shipped price files are removed so that the lists below can be compared exactly.
  for (const QString& shipped : QDir(home.file(QStringLiteral("价格文件"))).entryList({QStringLiteral("*.qzjg")}, QDir::Files)) {
    QFile::remove(home.file(QStringLiteral("价格文件/") + shipped));
  }
  touch(QStringLiteral("价格文件/广东2024.qzjg"));
  touch(QStringLiteral("价格文件/广东(08)2010.qzjg"));
  touch(QStringLiteral("价格文件/说明.txt"));
  touch(QStringLiteral("价格文件/公路预算2018/2024年第一季度.qzjg"));
  // The library has a folder of its own, so the files directly in 价格文件 are not mixed in.
  EXPECT_EQ(priceFileNames(QStringLiteral("公路预算2018")), QStringList{QStringLiteral("2024年第一季度")});
  EXPECT_EQ(priceFileNames(QStringLiteral("公路预算2007")), (QStringList{QStringLiteral("广东(08)2010"), QStringLiteral("广东2024")}))
      << "no folder of the library: the price files of 价格文件";
  EXPECT_EQ(priceFileNames(QStringLiteral("公路2008")), QStringList{QStringLiteral("广东(08)2010")}) << "08 libraries list only (08) files";
  // After a download: the files of 价格文件 itself, for a 06 library only the (06) ones.
  touch(QStringLiteral("价格文件/广东(06)2011.qzjg"));
  // Unlike priceFileNames, this ignores the library's own folder: 2024年第一季度 is missing although
  // 公路预算2018 has one.
  EXPECT_EQ(downloadedPriceFileNames(QStringLiteral("公路预算2018")),
            (QStringList{QStringLiteral("广东(06)2011"), QStringLiteral("广东(08)2010"), QStringLiteral("广东2024")}));
  EXPECT_EQ(downloadedPriceFileNames(QStringLiteral("公路2006")), QStringList{QStringLiteral("广东(06)2011")});
  const QStringList feeFiles = fileNames(QStringLiteral("费用文件"), QStringLiteral("qzzj"));
  EXPECT_TRUE(feeFiles.contains(QStringLiteral("公路工程概预算2007"))) << "the shipped fee sheets, named without extension";
  EXPECT_TRUE(feeFiles.contains(QStringLiteral("公路工程概预算2007-自采材料")));
  // The equal count rules out extra entries from other file types.
  EXPECT_EQ(feeFiles.size(), QDir(home.file(QStringLiteral("费用文件"))).entryList({QStringLiteral("*.qzzj")}, QDir::Files).size());
}
