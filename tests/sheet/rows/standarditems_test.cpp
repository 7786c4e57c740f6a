// Inserting ticked standard items into the estimate sheet: under their parent items or the chosen
// row, duplicates and too shallow items passed over, bill items in the bill modes.

#include "sheet/rows/standarditems.h"
#include "calc/staleness.h"

#include "sheet/library/librarytrees.h"
#include "store/numbers/values.h"
#include "sheet/typingfixture.h"

#include <set>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class StandardItemsTest : public test::TypingFixture {
 protected:
  // The nodes of an item table in tree order, those of the given item ids ticked.
  std::vector<StandardNode> nodes(int ptype, const std::set<qint64>& ticked) const {
    const LibraryTree tree = *standardItemTree(AppState::instance().xtdb, ptype, 1);
    std::vector<StandardNode> out;
    for (size_t i = 0; i < tree.size(); ++i) {
      const LibraryNode& n = tree[i];
      const bool hasChildren = std::any_of(tree.begin(), tree.end(), [i](const LibraryNode& c) { return c.parent == int(i); });
      out.push_back({n.data.toLongLong(), n.text, n.parent >= 0 ? tree[size_t(n.parent)].text : QString(),
                     ticked.count(n.data.toLongLong()) > 0, hasChildren, n.parent});
    }
    return out;
  }
  StandardInsert insert(qint64 target, int ptype, const std::set<qint64>& ticked) {
    sheet1_.grid().setRow(row(target));
    StandardInsert inserted;
    command([&] { inserted = insertStandardItems(doc_, sheet1_, target, nodes(ptype, ticked)); });
    return inserted;
  }
};

TEST(StandardNodes, CodeAndName) {
  EXPECT_EQ(splitNodeText(QStringLiteral("10201 场地清理")), std::make_pair(QStringLiteral("10201"), QStringLiteral("场地清理")));
  EXPECT_EQ(splitNodeText(QStringLiteral(".公路基本造价")), std::make_pair(QString(), QStringLiteral("公路基本造价")));
  EXPECT_EQ(splitNodeText(QStringLiteral("1 第一部分 建筑安装工程费")),
            std::make_pair(QStringLiteral("1"), QStringLiteral("第一部分 建筑安装工程费")));
}

TEST_F(StandardItemsTest, ItemsGoUnderTheChosenRowAndTheirParents) {
  // The chapter row 2 (路基工程, depth 2); 102 路基工程 (class 3) with 10201 场地清理 and 10202 挖方
  // (class 4) ticked.
  const StandardInsert result = insert(2, 1, {11, 12, 16});
  ASSERT_EQ(result.added.size(), 3u);
  EXPECT_TRUE(result.message.isEmpty());
  const qint64 section = result.added[0];
  EXPECT_EQ(field(section, "sybh").toLongLong(), 2);
  EXPECT_EQ(field(section, "lbid").toInt(), 3);
  EXPECT_EQ(field(section, "lb").toString(), QStringLiteral("分项"));
  EXPECT_EQ(field(section, "deh").toString(), QStringLiteral("102"));
  EXPECT_EQ(field(section, "strMe").toString(), QStringLiteral("102"));
  EXPECT_EQ(field(section, "WBS").toString(), QStringLiteral("010102"));
  EXPECT_EQ(field(section, "mc").toString(), QStringLiteral("路基工程"));
  EXPECT_EQ(field(section, "dw").toString(), QStringLiteral("km"));
  EXPECT_EQ(field(section, "st").toInt(), -1);
  EXPECT_EQ(field(section, "sy").toInt(), 2);
  EXPECT_EQ(field(section, "bg").toInt(), 1);
  for (const qint64 id : {result.added[1], result.added[2]}) {
    EXPECT_EQ(field(id, "sybh").toLongLong(), section) << "under its parent item, now in the sheet";
    EXPECT_EQ(field(id, "lbid").toInt(), 4);
  }
  EXPECT_EQ(field(result.added[2], "mc").toString(), QStringLiteral("挖方"));
  // Shown after the chapter's subtree (the grid rows 3 to 5 of ids 2 to 4), in order, at their
  // depths; the chapter stays the current row.
  EXPECT_EQ(row(section), 6);
  EXPECT_EQ(row(result.added[1]), 7);
  EXPECT_EQ(row(result.added[2]), 8);
  EXPECT_EQ(sheet1_.grid().outlineLevel(6), 2);
  EXPECT_EQ(sheet1_.grid().outlineLevel(7), 3);
  EXPECT_EQ(text(result.added[2], kNameCol), QStringLiteral("挖方"));
  EXPECT_EQ(sheet1_.grid().row(), row(2));
  EXPECT_EQ(result.unticked.size(), 3u);
  // Rebuilt from tjb, the sheet shows the same tree.
  rebuild();
  EXPECT_EQ(row(section), 6);
  EXPECT_EQ(row(result.added[2]), 8);
}

// With the top row current, an item goes under the row of its nearest ancestor item in the sheet
// and among that row's children in the order of the item table, not after the last row shown.
TEST_F(StandardItemsTest, ItemsGoUnderTheirAncestorInCodeOrder) {
  // 101 临时工程 (with 第一部分, the level above it) and 4 预备费 under the total row, after its chapter 2.
  const StandardInsert first = insert(1, 1, {3, 108});
  ASSERT_EQ(first.added.size(), 3u);
  const qint64 part = first.added[0], works = first.added[1], reserve = first.added[2];
  EXPECT_EQ(field(works, "sybh").toLongLong(), part);
  EXPECT_EQ(row(part), 6);
  EXPECT_EQ(row(works), 7);
  EXPECT_EQ(row(reserve), 8);
  // 10102 临时便桥: under 101, shown right below it and above 预备费.
  const StandardInsert bridge = insert(1, 1, {7});
  ASSERT_EQ(bridge.added.size(), 1u);
  EXPECT_EQ(field(bridge.added[0], "sybh").toLongLong(), works);
  EXPECT_EQ(row(bridge.added[0]), 8);
  EXPECT_EQ(row(reserve), 9);
  // 10101 临时道路, which comes before 10102, and 1010102 under it.
  const StandardInsert more = insert(1, 1, {4, 6});
  ASSERT_EQ(more.added.size(), 2u);
  const qint64 road = more.added[0], upkeep = more.added[1];
  EXPECT_EQ(field(road, "sybh").toLongLong(), works);
  EXPECT_EQ(field(upkeep, "sybh").toLongLong(), road);
  const std::vector<qint64> order = {1, 2, 3, 4, part, works, road, upkeep, bridge.added[0], reserve};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(row(order[i]), int(i) + 2) << order[i];
  EXPECT_EQ(sheet1_.grid().row(), row(1)) << "the target stays current";
  rebuild();
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(row(order[i]), int(i) + 2) << "rebuilt: " << order[i];
}

TEST_F(StandardItemsTest, DuplicatesAndTooShallowItemsAreNotAdded) {
  ASSERT_EQ(insert(2, 1, {11}).added.size(), 1u);
  const StandardInsert again = insert(2, 1, {11});
  EXPECT_TRUE(again.added.empty()) << "the chosen row has a child of that name";
  EXPECT_EQ(again.message, QStringLiteral("请先选择工程的上一级或项目重复,再重新选择标准项!"));
  // The section item 3 (depth 3) takes no class-3 item.
  const StandardInsert shallow = insert(3, 1, {3});
  EXPECT_TRUE(shallow.added.empty());
  EXPECT_EQ(shallow.unticked.size(), 1u) << "its tick goes all the same";
  // Nothing ticked.
  EXPECT_EQ(insert(2, 1, {}).message, nothingInsertedMessage());
}

TEST_F(StandardItemsTest, BillItemsInTheBillModes) {
  doc_.zblx = 0;
  // 101-1 保险费 (class 4 with children), 102 工程管理 (class 3) and 102-1 竣工文件 (class 4, no
  // children); 101 通则, the level between the chosen row and 101-1, comes with it.
  const StandardInsert result = insert(2, 2, {1004, 1007, 1008});
  ASSERT_EQ(result.added.size(), 4u);
  const struct {
    qint64 id;
    const char* mc;
    const char* lb;
    int fs;
    qint64 parent;
  } cases[] = {{result.added[0], "通则", "分项", 0, 2},
               {result.added[1], "保险费", "清单", 0, result.added[0]},
               {result.added[2], "工程管理", "分项", 0, 2},
               {result.added[3], "竣工文件", "清单", -1, result.added[2]}};
  for (const auto& c : cases) {
    EXPECT_EQ(field(c.id, "mc").toString(), QString::fromUtf8(c.mc)) << c.id;
    EXPECT_EQ(field(c.id, "lb").toString(), QString::fromUtf8(c.lb)) << c.id;
    EXPECT_EQ(field(c.id, "fs").toInt(), c.fs) << c.id;
    EXPECT_EQ(field(c.id, "sybh").toLongLong(), c.parent) << c.id;
  }
  EXPECT_EQ(result.unticked.size(), 3u) << "the ticks of the chosen items go";
}

// An item chosen alone brings the item levels between it and the row it goes under, in code
// order: 1010101 under the total row gives 第一部分, 101, 10101 and 1010101, each under the last.
TEST_F(StandardItemsTest, TheMissingLevelsComeWithAnItem) {
  const StandardInsert result = insert(1, 1, {5});
  ASSERT_EQ(result.added.size(), 4u);
  const char* const codes[] = {"1", "101", "10101", "1010101"};
  qint64 parent = 1;
  for (size_t i = 0; i < result.added.size(); ++i) {
    const qint64 id = result.added[i];
    EXPECT_EQ(field(id, "deh").toString(), QString::fromLatin1(codes[i]));
    EXPECT_EQ(field(id, "sybh").toLongLong(), parent) << codes[i];
    EXPECT_EQ(field(id, "lbid").toInt(), int(i) + 2) << codes[i];
    EXPECT_EQ(row(id), row(result.added[0]) + int(i)) << codes[i];
    parent = id;
  }
  EXPECT_EQ(result.unticked.size(), 1u);
  // The levels are there now: 1010102 goes under 10101 alone.
  const StandardInsert next = insert(1, 1, {6});
  ASSERT_EQ(next.added.size(), 1u);
  EXPECT_EQ(field(next.added[0], "sybh").toLongLong(), result.added[2]);
}

// Items inserted above rows that hold a deeper item of their code (an older project, or an item
// placed under a row chosen deeper than its levels) take those rows with their costs: every
// parent sums its children, whatever the order the items came in, also after a rebuild.
TEST_F(StandardItemsTest, AnItemInsertedAboveItsDeeperItemsSumsThem) {
  const store::Database& db = doc_.gcdb;
  const qint64 road = addRow(1, 5, QStringLiteral("分项"), QStringLiteral("临时便道的修建与维护"), QStringLiteral("km"), 3.2);
  db.execute(QStringLiteral("UPDATE tjb SET deh = '1010101', strMe = '1010101', WBS = '0101010101' WHERE id = ?"), {road});
  const qint64 item = addRow(road, 6, QStringLiteral("子目"));
  ASSERT_TRUE(type(item, QStringLiteral("1-1-9-5")));
  const double cost = field(road, "hj").toDouble();
  ASSERT_GT(cost, 0);
  const auto sumsItsChildren = [&](qint64 id) {
    const double children = val(db.scalar(QStringLiteral("SELECT sum(hj) FROM tjb WHERE sybh = ?"), {id}));
    EXPECT_NEAR(field(id, "hj").toDouble(), children, 0.005) << id;
  };

  // 101 临时工程 with the total row current: 第一部分 comes with it; 101 takes 1010101.
  const StandardInsert works = insert(1, 1, {3});
  ASSERT_EQ(works.added.size(), 2u);
  const qint64 part = works.added[0], temporary = works.added[1];
  EXPECT_EQ(field(road, "sybh").toLongLong(), temporary);
  // 10101 临时道路 goes between them.
  const StandardInsert roads = insert(1, 1, {4});
  ASSERT_EQ(roads.added.size(), 1u);
  const qint64 roadway = roads.added[0];
  EXPECT_EQ(field(roadway, "sybh").toLongLong(), temporary);
  EXPECT_EQ(field(road, "sybh").toLongLong(), roadway);
  for (const qint64 id : {roadway, temporary, part}) EXPECT_NEAR(field(id, "hj").toDouble(), cost, 0.005) << id;
  sumsItsChildren(1);

  // Shown as they sum: each under the one above it, the sub-item last.
  const std::vector<qint64> order = {part, temporary, roadway, road, item};
  for (const bool rebuilt : {false, true}) {
    if (rebuilt) rebuild();
    for (size_t i = 1; i < order.size(); ++i) {
      EXPECT_EQ(row(order[i]), row(order[0]) + int(i)) << order[i] << (rebuilt ? " rebuilt" : "");
      EXPECT_EQ(sheet1_.grid().outlineLevel(row(order[i])), field(order[i], "lbid").toInt() - 1) << order[i];
    }
  }
  // A full recalculation keeps them.
  command([&] { calc::markSheetRecalculation(doc_, doc_.dqsy, 1); });
  for (const qint64 id : {roadway, temporary, part}) EXPECT_NEAR(field(id, "hj").toDouble(), cost, 0.005) << id;
}

}  // namespace
