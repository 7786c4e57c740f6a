/*
 * Checks how an opened project turns its xmb rows into a tree, and how its units are opened,
 * renamed and deleted. Each test makes its own Program, whose open() has a project file made,
 * passes on extra SQL for it and loads it into slot 0. The tests then call the document functions
 * on that slot or its gcdb, and check both what is returned and what is left in the DocSlot or the
 * tables. Steps inside a test build on the slot state left by earlier ones, so their order
 * matters.
 */
#include "documentfixture.h"

#include "document/projecttree.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;

namespace {

// Application state with the shipped standards and settings databases, the shipped quota library
// (unit 2 of the sample project) and a second one for unit 3.
struct Program {
  // Declared before app: the constructor builds paths from it, and members are destroyed in
  // reverse order, so app goes first.
  TestHome home;
  AppState app;
  Program() {
    app.xtdb = store::Database::open(home.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
    app.setdb = test::openPlain(QStringLiteral("glzj.sys"));
    test::makeLibrary(QStringLiteral("公路预算2018"), QStringLiteral("18"));
  }
  ProjectOpening open(const QString& name, const QString& extraSql = QString()) {
    const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/") + name + QStringLiteral(".qzgl")), extraSql);
    return test::openInto(app, 0, path);
  }
};

// One line per node in display order, indented by level - 1 spaces, so a single list comparison
// checks both order and depth: level 1 has no indent, level 3 has two spaces.
QStringList names(const ProjectTree& tree) {
  QStringList out;
  for (const TreeNode& n : tree.nodes) out << QString(n.level - 1, QLatin1Char(' ')) + n.mc;
  return out;
}

}  // namespace

TEST(ProjectTree, UnitsInTheirOrderAndTheFirstUnitInUse) {
  Program p;
  // The DELETE drops the project's own nodes so that only these rows count. id1 is the parent's id
  // and bh the place among siblings: units 6, 7 and 8 under 5 have bh 3, 1 and 2, so they must
  // come out as 7, 8, 6, which neither id nor insertion order would give.
  const auto r = p.open(QStringLiteral("树"), QStringLiteral(
      "DELETE FROM xmb;"
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (1, 0, '空项目', 1, '', '', 1);"
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (5, 0, '主线', 1, '', '', 2);"
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (6, 5, 'C段', 2, '路线工程', '公路预算2018', 3);"
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (7, 5, 'A段', 2, '路线工程', '公路预算2018', 1);"
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (8, 5, 'B段', 2, '独立桥梁', '公路预算2007', 2);"
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (9, 7, 'A段桥', 2, '独立桥梁', '公路预算2007', 1);"
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (10, 9, '太深', 2, '独立桥梁', '公路预算2007', 1);"));
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened);
  const ProjectTree& tree = r.document.tree;
  EXPECT_EQ(names(tree), (QStringList{QStringLiteral("空项目"), QStringLiteral("主线"), QStringLiteral(" A段"), QStringLiteral("  A段桥"),
                                      QStringLiteral(" B段"), QStringLiteral(" C段")}))
      << "units by bh; a fourth level is not shown";
  // selected is an index into nodes, not an id: 空项目 is 0, 主线 is 1 and A段 is 2. The assertion stops
  // the test before a wrong index is used on the next line.
  ASSERT_EQ(tree.selected, 2);
  EXPECT_EQ(tree.nodes[tree.selected].id, 7);
  EXPECT_EQ(p.app.slot(0).dqsy, 7) << "the first unit of the first construction project that has units";

  DocSlot none;
  // A stale value, so that the 0 expected below must come from regl. Node 5 is a construction
  // project and survives the DELETE, so its row still exists when regl runs.
  none.dqsy = 5;
  none.gcdb = p.app.slot(0).gcdb;
  none.gcdb.execute(QStringLiteral("DELETE FROM xmb WHERE lb=2"));
  EXPECT_EQ(regl(none).selected, -1);
  EXPECT_EQ(none.dqsy, 0) << "no unit: none in use";
}

TEST(ProjectTree, OpeningAUnitSwitchesLibraryCategoryAndSetUp) {
  Program p;
  const auto r = p.open(QStringLiteral("切换"));
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened);
  // A reference, so what each later opendb changes in the slot is seen through s without fetching
  // it again.
  DocSlot& s = p.app.slot(0);
  const QStringList nationalStandards{QStringLiteral("部颁标准(2007)"), QStringLiteral("北京市(2016)"), QStringLiteral("江苏省(2016)")};
  EXPECT_EQ(s.dqsy, 2);
  EXPECT_EQ(s.dedb.path(), p.home.file(QStringLiteral("定额文件/公路工程预算定额2007.gde"))) << "the library of 定额库 opens with the document";
  EXPECT_EQ(s.deqz, QStringLiteral("部07"));
  ASSERT_TRUE(r.document.setup.itemTables);
  EXPECT_EQ(r.document.setup.itemTables->notes, QStringList{QStringLiteral("公路工程概预算项目表(2007)")});
  EXPECT_EQ(r.document.setup.itemTables->current, 0);
  EXPECT_EQ(s.xmdl, 1);
  EXPECT_EQ(s.xmxl, 1);
  EXPECT_EQ(r.document.setup.vehicleTaxStandards, nationalStandards);
  // flcols is one comma-separated string; sections 0 to 2 are its first three names, and the
  // columns after them are left open.
  EXPECT_EQ(s.flcols.section(QLatin1Char(','), 0, 2), QStringLiteral("Code,mc,djsg"));

  // The construction project cannot be opened: nothing changes.
  EXPECT_FALSE(opendb(p.app, 0, 1).has_value());
  // An id without a node is refused in the same way as a construction project.
  EXPECT_FALSE(opendb(p.app, 0, 99).has_value());
  EXPECT_EQ(s.dqsy, 2);

  // The document's bill-rule library is not offered for the second unit's mode and category.
  s.qdkmc = QStringLiteral("公路工程标准施工招标文件工程量清单(2009)");
  const auto second = opendb(p.app, 0, 3);
  ASSERT_TRUE(second);
  EXPECT_EQ(s.dqsy, 3);
  EXPECT_EQ(s.dekmc, QStringLiteral("公路预算2018"));
  EXPECT_EQ(s.gclbmc, QStringLiteral("独立桥梁工程"));
  EXPECT_EQ(s.dedb.path(), p.home.file(QStringLiteral("定额文件/公路预算2018.gde")));
  EXPECT_EQ(s.deqz, QStringLiteral("18"));
  ASSERT_TRUE(second->itemTables);
  // -1 means that qdkmc is not in the offered list, whereas 0 above was the index of the first
  // entry.
  EXPECT_EQ(second->itemTables->current, -1);
  EXPECT_EQ(s.xmdl, 1) << "kept when the bill-rule library is not among them";
  EXPECT_EQ(second->vehicleTaxStandards, nationalStandards) << "a library without a region row counts as class 1";

  // In the tender mode that bill-rule library is the one offered.
  s.zblx = 0;
  // Unit and qdkmc are the same as in the previous call and only zblx differs, so the change of
  // xmdl from 1 to 2 comes from the mode.
  ASSERT_TRUE(opendb(p.app, 0, 3));
  EXPECT_EQ(s.xmdl, 2);

  // Opening the unit in use again sets it up again but keeps its open library.
  const auto handle = s.dedb.handle();
  ASSERT_TRUE(opendb(p.app, 0, 3));
  // Comparing the path would not reveal a close and reopen of the same file; the handle does.
  EXPECT_EQ(s.dedb.handle(), handle);

  // A unit whose library is missing keeps the open one and shows nothing.
  s.gcdb.execute(QStringLiteral("UPDATE xmb SET dek='不存在的定额' WHERE id=2"));
  const auto missing = opendb(p.app, 0, 2);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->libraryMessage.isEmpty());
  // dekmc takes the unit's stored name even though dedb still holds the library of unit 3, so the
  // name alone does not tell which library is open.
  EXPECT_EQ(s.dekmc, QStringLiteral("不存在的定额"));
  EXPECT_EQ(s.dedb.handle(), handle);
}

TEST(ProjectTree, NodesAreRenamedInPlace) {
  Program p;
  ASSERT_EQ(p.open(QStringLiteral("改名")).status, ProjectOpening::Status::Opened);
  const store::Database& db = p.app.slot(0).gcdb;
  EXPECT_TRUE(renameNode(db, 3, QStringLiteral("第二合同段（桥）")));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id=3")).toString(), QStringLiteral("第二合同段（桥）"));
  // An empty name is refused, and the name stored before stays.
  EXPECT_FALSE(renameNode(db, 3, QString()));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id=3")).toString(), QStringLiteral("第二合同段（桥）"));
  // In SQL an UPDATE that matches no row still succeeds, so this false has to come from noticing
  // that node 42 does not exist.
  EXPECT_FALSE(renameNode(db, 42, QStringLiteral("无")));
}

TEST(ProjectTree, DeletingAUnitTakesAllItsRowsAndNoOthers) {
  Program p;
  // The rows come in pairs, some for unit 3 and some that must survive its deletion. The hlb row
  // with lb 0 names no unit and is reached only through its id in tjb, as tznr and gcl rows are.
  // In zjb the unit is text in fy, either its number or its number plus 900: '3' and '903' go, '2'
  // stays.
  const auto r = p.open(QStringLiteral("删除"), QStringLiteral(
      "INSERT INTO hlb (id, lb, cjid, mc) VALUES (4, 3, '1', '人工');"
      "INSERT INTO hlb (id, lb, cjid, mc) VALUES (4, 0, '832', '32.5级水泥');"
      "INSERT INTO hlb (id, lb, cjid, mc) VALUES (2, 2, '1', '人工');"
      "INSERT INTO tznr (id, mc) VALUES (4, '桥长');"
      "INSERT INTO tznr (id, mc) VALUES (3, '路基宽度');"
      "INSERT INTO gcl (id, gs) VALUES (4, '320');"
      "INSERT INTO rcj (lb, cjid, mc) VALUES (3, '1', '人工');"
      "INSERT INTO rcj (lb, cjid, mc) VALUES (2, '1', '人工');"
      "INSERT INTO fl (sy, mc) VALUES (3, '桥梁费率');"
      "INSERT INTO zjb (fy, mc) VALUES ('3', '第二合同段取费');"
      "INSERT INTO zjb (fy, mc) VALUES ('903', '第二合同段自采材料取费');"
      "INSERT INTO zjb (fy, mc) VALUES ('2', '第一合同段取费');"));
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened);
  const store::Database& db = p.app.slot(0).gcdb;
  // Rows of a unit in every table that holds per-unit rows, by the column that names the unit.
  const QList<QPair<QString, QString>> owners{
      {QStringLiteral("tjb"), QStringLiteral("sy=?")},          {QStringLiteral("gcxx"), QStringLiteral("sy=?")},
      {QStringLiteral("fl"), QStringLiteral("sy=?")},           {QStringLiteral("flset"), QStringLiteral("sy=?")},
      {QStringLiteral("csxmb"), QStringLiteral("sy=?")},        {QStringLiteral("hzb"), QStringLiteral("sy=?")},
      {QStringLiteral("qtcsf"), QStringLiteral("sy=?")},        {QStringLiteral("qtxmf"), QStringLiteral("sy=?")},
      {QStringLiteral("qtgzf"), QStringLiteral("sy=?")},        {QStringLiteral("rcj"), QStringLiteral("lb=?")},
      {QStringLiteral("hlb"), QStringLiteral("lb=? OR id IN (SELECT id FROM tjb WHERE sy=?1)")},
      {QStringLiteral("tznr"), QStringLiteral("id IN (SELECT id FROM tjb WHERE sy=?1)")},
      {QStringLiteral("gcl"), QStringLiteral("id IN (SELECT id FROM tjb WHERE sy=?1)")},
      {QStringLiteral("zjb"), QStringLiteral("fy=CAST(?1 AS TEXT) OR fy=CAST(?1+900 AS TEXT)")},
      {QStringLiteral("xmb"), QStringLiteral("id=?")}};
  // Counts a unit's rows per table as texts such as "hlb 2". In SQLite the first plain ? is
  // parameter 1, the same as ?1, so one bound value serves conditions that name the unit twice.
  auto rows = [&](int unit) {
    QStringList counts;
    for (const auto& [table, where] : owners) {
      counts << table + QLatin1Char(' ') +
                db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), {unit}).toString();
    }
    return counts;
  };
  // Taken before any deleteUnit call, so the comparison at the end also covers the two refused
  // calls.
  const QStringList first = rows(2);
  // Before: the second unit has rows in every one of these tables but the other-fee tables and flset.
  EXPECT_EQ(rows(3).filter(QRegularExpression(QStringLiteral(" 0$"))),
            (QStringList{"flset 0", "qtcsf 0", "qtxmf 0", "qtgzf 0"}));

  EXPECT_EQ(deleteUnit(db, 1), UnitDeletion::HasChildren);
  EXPECT_EQ(deleteUnit(db, 99), UnitDeletion::Missing);
  ASSERT_EQ(deleteUnit(db, 3), UnitDeletion::Deleted);
  // The space before the 0 matters: without it a count of 10 would pass as empty.
  for (const QString& c : rows(3)) EXPECT_TRUE(c.endsWith(QLatin1String(" 0"))) << c.toStdString();
  EXPECT_EQ(rows(2), first) << "the other unit keeps every row";
  // Node 1 is the parent and lies outside both counts, so it is checked on its own.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM xmb WHERE id=1")).toInt(), 1);
}
