/*
 * Follows the construction projects and units kept in xmb through opening, switching, renaming,
 * deleting and copying. Each test builds a Program, opens a sample project in slot 0 and compares
 * the returned values, the slot's fields and the database rows. In xmb, lb 1 marks a construction
 * project and lb 2 a unit, id1 names the parent and bh orders the siblings. The delete and copy
 * tests go through the per-unit tables with small query helpers, since the tables name their owner
 * in different ways: by sy, by lb, by fy as text, or through the ids in tjb. State carries on from
 * step to step, so the order of calls counts.
 */
#include "shell/documentfixture.h"

#include "document/projecttree.h"
#include "document/unitcopy.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;

namespace {

// Application state with the shipped standards and settings databases, the shipped quota library
// (unit 2 of the sample project) and a second one for unit 3.
struct Program {
  // Declared before app on purpose: members are built in this order and destroyed in reverse, so
  // the home folder exists before the databases in it are opened and outlives them.
  TestHome home;
  AppState app;
  Program() {
    app.xtdb = store::Database::open(home.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
    app.setdb = test::openPlain(QStringLiteral("glzj.sys"));
    // The second argument is the text that deqz shows once this library is in use.
    test::makeLibrary(QStringLiteral("公路预算2018"), QStringLiteral("18"));
  }
  // extraSql goes into the project while it is being made, so the opened document already contains
  // it. The result is returned unchecked; callers assert the status before they use the document.
  ProjectOpening open(const QString& name, const QString& extraSql = QString()) {
    const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/") + name + QStringLiteral(".qzgl")), extraSql);
    return test::openInto(app, 0, path);
  }
};

// Flattens the tree to one string per node, in node order, with level - 1 leading spaces. A unit
// on level 3 gets two, so one list comparison checks names, order and depth together.
QStringList names(const ProjectTree& tree) {
  QStringList out;
  for (const TreeNode& n : tree.nodes) out << QString(n.level - 1, QLatin1Char(' ')) + n.mc;
  return out;
}

}  // namespace

TEST(ProjectTree, UnitsInTheirOrderAndTheFirstUnitInUse) {
  Program p;
  // The rows of the sample project are removed first. The units of 主线 are inserted as C, A, B with
  // bh 3, 1, 2, so neither id nor insertion order would give the expected A, B, C. Node 9 hangs
  // below unit 7 on the third level and node 10 below that on the fourth.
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
  // selected is an index into nodes, while dqsy is an id of xmb: 空项目 is node 0, 主线 node 1 and A段
  // node 2, whose id is 7.
  ASSERT_EQ(tree.selected, 2);
  EXPECT_EQ(tree.nodes[tree.selected].id, 7);
  EXPECT_EQ(p.app.slot(0).dqsy, 7) << "the first unit of the first construction project that has units";

  // A slot of its own, given just what regl needs here. It starts with dqsy 5 so that the 0
  // expected below must have been written by regl and is not merely the initial value.
  DocSlot none;
  none.dqsy = 5;
  none.gcdb = p.app.slot(0).gcdb;
  none.gcdb.execute(QStringLiteral("DELETE FROM xmb WHERE lb=2"));
  // The two construction projects are still in xmb, but neither may be selected in place of a
  // unit.
  EXPECT_EQ(regl(none).selected, -1);
  EXPECT_EQ(none.dqsy, 0) << "no unit: none in use";
}

// One document goes through a chain of opendb calls, each starting from the slot as the call
// before left it. Moving or removing a step changes what the later ones prove.
TEST(ProjectTree, OpeningAUnitSwitchesLibraryCategoryAndSetUp) {
  Program p;
  const auto r = p.open(QStringLiteral("切换"));
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened);
  DocSlot& s = p.app.slot(0);
  // Compared twice: with the library of 2007, and later with the added library, which has to lead
  // to the same list.
  const QStringList nationalStandards{QStringLiteral("部颁标准(2007)"), QStringLiteral("北京市(2016)"), QStringLiteral("江苏省(2016)")};
  EXPECT_EQ(s.dqsy, 2);
  // The path shows which library file is really open; dekmc alone would not, as the last step of
  // this test makes plain.
  EXPECT_EQ(s.dedb.path(), p.home.file(QStringLiteral("定额文件/公路工程预算定额2007.gde"))) << "the library of 定额库 opens with the document";
  EXPECT_EQ(s.deqz, QStringLiteral("部07"));
  ASSERT_TRUE(r.document.setup.itemTables);
  EXPECT_EQ(r.document.setup.itemTables->notes, QStringList{QStringLiteral("公路工程概预算项目表(2007)")});
  EXPECT_EQ(r.document.setup.itemTables->current, 0);
  EXPECT_EQ(s.xmdl, 1);
  EXPECT_EQ(s.xmxl, 1);
  EXPECT_EQ(r.document.setup.vehicleTaxStandards, nationalStandards);
  EXPECT_EQ(s.flcols.section(QLatin1Char(','), 0, 2), QStringLiteral("Code,mc,djsg"));

  // The construction project cannot be opened: nothing changes.
  EXPECT_FALSE(opendb(p.app, 0, 1).has_value());
  // Id 99 has no row in xmb. Like the construction project it yields no value, and dqsy still
  // names unit 2 after both calls.
  EXPECT_FALSE(opendb(p.app, 0, 99).has_value());
  EXPECT_EQ(s.dqsy, 2);

  // The document's bill-rule library is not offered for the second unit's mode and category.
  s.qdkmc = QStringLiteral("公路工程标准施工招标文件工程量清单(2009)");
  // A successful call returns the set-up of the unit and also moves the slot to it: dqsy, dekmc,
  // gclbmc, dedb and deqz all change below.
  const auto second = opendb(p.app, 0, 3);
  ASSERT_TRUE(second);
  EXPECT_EQ(s.dqsy, 3);
  EXPECT_EQ(s.dekmc, QStringLiteral("公路预算2018"));
  EXPECT_EQ(s.gclbmc, QStringLiteral("独立桥梁工程"));
  EXPECT_EQ(s.dedb.path(), p.home.file(QStringLiteral("定额文件/公路预算2018.gde")));
  EXPECT_EQ(s.deqz, QStringLiteral("18"));
  ASSERT_TRUE(second->itemTables);
  // -1 means that none of the offered item tables matches qdkmc. In that case xmdl is left alone,
  // so it still has the 1 from the first unit.
  EXPECT_EQ(second->itemTables->current, -1);
  EXPECT_EQ(s.xmdl, 1) << "kept when the bill-rule library is not among them";
  EXPECT_EQ(second->vehicleTaxStandards, nationalStandards) << "a library without a region row counts as class 1";

  // In the tender mode that bill-rule library is the one offered.
  s.zblx = 0;
  // Unit and qdkmc are the same as before; the changed zblx alone moves xmdl from 1 to 2. Set-up
  // therefore has to run again even for the unit already in use.
  ASSERT_TRUE(opendb(p.app, 0, 3));
  EXPECT_EQ(s.xmdl, 2);

  // Opening the unit in use again sets it up again but keeps its open library.
  const auto handle = s.dedb.handle();
  ASSERT_TRUE(opendb(p.app, 0, 3));
  // Comparing handles and not paths shows that the connection itself was kept: a library closed
  // and opened again could have the same path.
  EXPECT_EQ(s.dedb.handle(), handle);

  // A unit whose library is missing keeps the open one and shows nothing.
  s.gcdb.execute(QStringLiteral("UPDATE xmb SET dek='不存在的定额' WHERE id=2"));
  // The call still succeeds. dekmc takes the new name while dedb stays on the library of unit 3,
  // so the two disagree afterwards, and dekmc is no proof of which library is open.
  const auto missing = opendb(p.app, 0, 2);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->libraryMessage.isEmpty());
  EXPECT_EQ(s.dekmc, QStringLiteral("不存在的定额"));
  EXPECT_EQ(s.dedb.handle(), handle);
}

TEST(ProjectTree, NodesAreRenamedInPlace) {
  Program p;
  ASSERT_EQ(p.open(QStringLiteral("改名")).status, ProjectOpening::Status::Opened);
  const store::Database& db = p.app.slot(0).gcdb;
  EXPECT_TRUE(renameNode(db, 3, QStringLiteral("第二合同段（桥）")));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id=3")).toString(), QStringLiteral("第二合同段（桥）"));
  // An empty name is refused, and the query after it shows that the earlier name was not
  // overwritten.
  EXPECT_FALSE(renameNode(db, 3, QString()));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id=3")).toString(), QStringLiteral("第二合同段（桥）"));
  // No node has id 42, so there is nothing to rename and the result is false.
  EXPECT_FALSE(renameNode(db, 42, QStringLiteral("无")));
  // A unit's name is its 单位(合同段)工程名称 too; the construction project's node changes no unit's.
  db.execute(QStringLiteral("INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (3, '0103', 2, 'YSMC', '单位(合同段)工程名称', '旧名'), "
                            "(1, '0103', 2, 'YSMC', '单位(合同段)工程名称', '项目')"));
  // Two places have to follow: mc in xmb and, for a unit, nr in its gcxx row with bl YSMC, which
  // goes from 旧名 to 大桥.
  EXPECT_TRUE(renameNode(db, 3, QStringLiteral("大桥")));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=3 AND bl='YSMC'")).toString(), QStringLiteral("大桥"));
  // The gcxx row added for sy 1 looks just like that of a unit. Its 项目 must survive the renaming,
  // so the step that updates gcxx has to look at the kind of node and not merely for a matching
  // row.
  const qint64 project = db.scalar(QStringLiteral("SELECT id FROM xmb WHERE lb=1")).toLongLong();
  EXPECT_TRUE(renameNode(db, project, QStringLiteral("新项目")));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=1 AND bl='YSMC'")).toString(), QStringLiteral("项目"));
}

TEST(ProjectTree, DeletingAUnitTakesAllItsRowsAndNoOthers) {
  Program p;
  // Adds rows for unit 3 and a few for unit 2, which must survive. The hlb row with lb 0 names no
  // unit in that column and can be reached only through its id in tjb. In zjb a unit owns two
  // values of fy, its id and its id plus 900, both as text: '3' and '903' for unit 3.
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
  // Gives one entry per table, the name, a space and the number of rows, such as "fl 1". The space
  // matters to the checks below: they look for " 0" at the end, which a count of 10 does not
  // match.
  auto rows = [&](int unit) {
    QStringList counts;
    for (const auto& [table, where] : owners) {
      // One bound value serves the whole condition. In SQLite a bare ? takes the next free number,
      // so the first one is parameter 1 and the later ?1 refers to the same unit.
      counts << table + QLatin1Char(' ') +
                db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), {unit}).toString();
    }
    return counts;
  };
  // Taken before any deletion, as the measure for the unit that must not change.
  const QStringList first = rows(2);
  // Before: the second unit has rows in every one of these tables but the other-fee tables and flset.
  EXPECT_EQ(rows(3).filter(QRegularExpression(QStringLiteral(" 0$"))),
            (QStringList{"flset 0", "qtcsf 0", "qtxmf 0", "qtgzf 0"}));

  // The refused calls come first: a construction project that still has units, then an id without
  // a row. The deletion after them can only work if neither call damaged the tree.
  EXPECT_EQ(deleteUnit(db, 1), UnitDeletion::HasChildren);
  EXPECT_EQ(deleteUnit(db, 99), UnitDeletion::Missing);
  ASSERT_EQ(deleteUnit(db, 3), UnitDeletion::Deleted);
  for (const QString& c : rows(3)) EXPECT_TRUE(c.endsWith(QLatin1String(" 0"))) << c.toStdString();
  EXPECT_EQ(rows(2), first) << "the other unit keeps every row";
  // The parent stays, even though one of its units is gone.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM xmb WHERE id=1")).toInt(), 1);
}

// 复制合同段: the copy owns a row for every row of the unit in every per-unit table, its estimate
// tree under new ids; deleting the copy again takes all of them and leaves the original whole.
TEST(ProjectTree, ACopiedUnitOwnsEveryTableAndGoesWhole) {
  Program p;
  // Gives unit 3 rows in each table that a copy has to carry over. Row 6 of tjb lies below row 5
  // through sybh and has the detail rows, so copying has to translate both the parent reference
  // and the id in the detail tables. The hlb row with lb 2 belongs to the other unit and is
  // counted before and after.
  const auto r = p.open(QStringLiteral("复制"), QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, gcl) VALUES (5, 3, 1, 4, 2, 2, '分部', '1', '桥梁工程', 1);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, gcl) VALUES (6, 3, 1, 5, 3, 3, '子目', '1-1-1', '挖基', 10);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc) VALUES (7, 3, 10, 0, 1, 1, '分项', '832', '832', '水泥');"
      "INSERT INTO hlb (id, lb, cjid, mc, shl) VALUES (6, 3, '1', '人工', 2.5);"
      "INSERT INTO hlb (id, lb, cjid, mc, shl) VALUES (2, 2, '1', '人工', 1);"
      "INSERT INTO hsb (id, lb, nr) VALUES (6, 4, '1|1.1\\');"
      "INSERT INTO cjhlb (id, cjid1, cjid, shl) VALUES (6, 'M1', '832', 0.3);"
      "INSERT INTO gcl (id, \"row\", gs, gcl) VALUES (6, 1, '2*5', 10);"
      "INSERT INTO tznr (id, mc) VALUES (6, '桥长');"
      "INSERT INTO gcf (id, lb, mc) VALUES (6, '子目费用', '冬季施工');"
      "INSERT INTO rcj (lb, cjid, mc) VALUES (3, '1', '人工');"
      "INSERT INTO zjb (fy, \"row\", mc, gs) VALUES ('3', 1, '直接费', 'rgf');"
      "INSERT INTO zjb (fy, \"row\", mc, gs) VALUES ('903', 1, '自采材料', 'clf');"
      "INSERT INTO fl (sy, Code, mc) VALUES (3, 1, '人工土方');"
      "INSERT INTO flset (sy, TableNo, \"Row\", Name, PValue) VALUES (3, 1, 1, '工程所在地', '1)北京');"
      "INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (3, '0103', 2, 'YSMC', '单位工程名称', '第二合同段');"
      "INSERT INTO qtcsf (id, sy, bl, mc, gs, fl) VALUES (1, 3, '1', '其他措施', 'f1', 2);"
      "INSERT INTO qtxmf (id, sy, bl, mc, je) VALUES (1, 3, '1', '暂列金额', 10000);"
      "INSERT INTO qtgzf (id, sy, bl, mc, gcl, dj) VALUES (1, 3, '1', '普工', 100, 120);"));
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened);
  const store::Database& db = p.app.slot(0).gcdb;
  // Every column of a unit's rows in a table but the unit and key columns, in key order.
  const auto content = [&db](const QString& table, const QString& where, int unit, const QString& order) {
    // The columns are asked from the database and not listed here, so a column added to a table
    // later is compared as well.
    QStringList cols = db.columns(table);
    // These name the owner or are keys of the row, and so rightly differ between a unit and its
    // copy. Leaving them in would make every comparison fail.
    cols.removeIf([](const QString& c) { return QStringList{"sy", "stid", "fy"}.contains(c, Qt::CaseInsensitive); });
    if (table == QLatin1String("fl") || table == QLatin1String("flset")) cols.removeAll(QStringLiteral("id"));
    // In these two tables lb holds the unit. Elsewhere lb is content, so it is dropped by table
    // and not by name alone.
    if (table == QLatin1String("hlb") || table == QLatin1String("rcj")) cols.removeAll(QStringLiteral("lb"));
    QStringList quoted;
    // Quoting is needed because some columns, such as "row" in zjb, have names that are also SQL
    // keywords.
    for (const QString& c : cols) quoted << store::quoteIdentifier(c);
    QStringList out;
    for (const store::Row& row : db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(quoted.join(u','), table, where, order),
                                          {unit})) {
      QStringList cells;
      for (const QVariant& v : row.values()) cells << v.toString();
      out << cells.join(u'|');
    }
    return out;
  };
  const QString byRow = QStringLiteral("id IN (SELECT id FROM tjb WHERE sy=?1)");
  // Table, condition and sort order. The YSMC row of gcxx is left out because it holds the unit's
  // name, which differs in the copy and is checked by itself. The order has to rest on values that
  // a copy shares: fl goes by Code and flset by "Row", since their id is not compared.
  const QList<std::tuple<QString, QString, QString>> owners{
      {QStringLiteral("gcxx"), QStringLiteral("sy=?1 AND bl<>'YSMC'"), QStringLiteral("syid, id")},
      {QStringLiteral("fl"), QStringLiteral("sy=?1"), QStringLiteral("Code")},
      {QStringLiteral("flset"), QStringLiteral("sy=?1"), QStringLiteral("\"Row\"")},
      {QStringLiteral("csxmb"), QStringLiteral("sy=?1"), QStringLiteral("id")},
      {QStringLiteral("hzb"), QStringLiteral("sy=?1"), QStringLiteral("id")},
      {QStringLiteral("qtcsf"), QStringLiteral("sy=?1"), QStringLiteral("id")},
      {QStringLiteral("qtxmf"), QStringLiteral("sy=?1"), QStringLiteral("id")},
      {QStringLiteral("qtgzf"), QStringLiteral("sy=?1"), QStringLiteral("id")},
      {QStringLiteral("rcj"), QStringLiteral("lb=?1"), QStringLiteral("cjid")},
      {QStringLiteral("zjb"), QStringLiteral("fy=CAST(?1 AS TEXT) OR fy=CAST(?1+900 AS TEXT)"), QStringLiteral("fy, \"row\"")}};
  // Each entry is the table name, a colon and the rows. A table without rows for the unit gives
  // just "fl:", which is what the check after the deletion looks for.
  const auto unitTables = [&](int unit) {
    QStringList out;
    for (const auto& [table, where, order] : owners) out << table + QLatin1Char(':') + content(table, where, unit, order).join(u';');
    return out;
  };
  // The estimate rows with their details, each row by its place and its parent's place.
  const auto tree = [&](int unit) {
    // The copy has new ids, so rows cannot be compared by id. They are put in order by bg and
    // syid, and a parent is shown by its syid. Row 6 has sybh 5 and shows 2, the syid of row 5.
    // The join also demands the same sy: a copied row still pointing at the original's parent
    // would find none and show 0.
    QStringList out;
    for (const store::Row& row : db.query(QStringLiteral("SELECT t.id, t.bg, t.syid, t.lbid, t.lb, t.deh, t.mc, t.gcl, coalesce(p.syid, 0) "
                                                         "FROM tjb t LEFT JOIN tjb p ON p.id = t.sybh AND p.sy = t.sy WHERE t.sy=? "
                                                         "ORDER BY t.bg, t.syid"),
                                          {unit})) {
      QStringList cells;
      // Starts at 1 to skip t.id, which must differ in the copy. It is still needed as row[0], to
      // count the detail rows below.
      for (size_t i = 1; i < row.values().size(); ++i) cells << row.values()[i].toString();
      for (const char* detail : {"hlb", "hsb", "cjhlb", "gcl", "tznr", "gcf"}) {
        cells << QString::number(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id=?").arg(QLatin1String(detail)), {row[0]}).toInt());
      }
      out << cells.join(u'|');
    }
    return out;
  };
  // Both pictures of the original are taken before the copy. They serve twice: as what the copy
  // must look like, and as what the original must still be after the copy is deleted.
  const QStringList originalTables = unitTables(3);
  const QStringList originalTree = tree(3);
  const int firstUnitRows = db.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE lb=2")).toInt();

  // Neither a construction project nor an id without a row yields a new unit, so the copy below
  // starts from unchanged data.
  EXPECT_EQ(copyUnit(db, 1, QStringLiteral("项目")), std::nullopt) << "a construction project is not copied";
  EXPECT_EQ(copyUnit(db, 99, QStringLiteral("无")), std::nullopt);
  EXPECT_EQ(copiedUnitName(QStringLiteral("第二合同段")), QStringLiteral("第二合同段(复制)"));
  const std::optional<qint64> copy = copyUnit(db, 3, copiedUnitName(QStringLiteral("第二合同段")));
  ASSERT_TRUE(copy);
  // Joins five columns into one text, so that a single comparison checks the parent, name,
  // category, library and bh of the new node.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT id1 || '|' || mc || '|' || glb || '|' || dek || '|' || bh FROM xmb WHERE id=?"), {*copy}).toString(),
            QStringLiteral("1|第二合同段(复制)|独立桥梁工程|公路预算2018|4"));
  // The helpers leave out the owner columns, so equal lists mean equal content under another unit.
  EXPECT_EQ(unitTables(int(*copy)), originalTables);
  EXPECT_EQ(tree(int(*copy)), originalTree);
  // No tjb id may be shared with the original. Detail tables refer to these ids, so deleting a
  // copy with shared ids would take the original's details too.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy=? AND id IN (SELECT id FROM tjb WHERE sy=3)"), {*copy}).toInt(), 0);
  // In hlb both columns have to move to the copy: lb to the new unit and id to the new tjb row. A
  // row with just one of them changed would not be counted.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE lb=? AND id IN (SELECT id FROM tjb WHERE sy=?1)"), {*copy}).toInt(), 1);
  // fy is left out of the compared content, so the pair is checked here: a copy with id 4 must
  // give "4,904". The inner query removes repeats and sorts before group_concat joins the values.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(fy) FROM (SELECT DISTINCT fy FROM zjb WHERE fy IN (?, ?) ORDER BY fy)"),
                      {QString::number(*copy), QString::number(*copy + 900)}).toString(),
            QString::number(*copy) + QLatin1Char(',') + QString::number(*copy + 900));
  // The one gcxx row left out of the comparison: it must hold the copy's own name and not that of
  // the original.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=? AND bl='YSMC'"), {*copy}).toString(), QStringLiteral("第二合同段(复制)"));

  ASSERT_EQ(deleteUnit(db, *copy), UnitDeletion::Deleted);
  for (const QString& t : unitTables(int(*copy))) EXPECT_TRUE(t.endsWith(QLatin1Char(':'))) << t.toStdString();
  EXPECT_TRUE(tree(int(*copy)).isEmpty());
  for (const char* detail : {"hlb", "hsb", "cjhlb", "gcl", "tznr", "gcf"}) {
    // The other helper reaches detail rows through tjb and would not see any whose tjb row is
    // gone. This query searches the whole table for such rows instead, so a deletion that removed
    // tjb first and lost track of the ids would show here.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id NOT IN (SELECT id FROM tjb)").arg(QLatin1String(detail))).toInt(), 0)
        << detail;
  }
  EXPECT_EQ(unitTables(3), originalTables);
  EXPECT_EQ(tree(3), originalTree);
  // The unit that took no part in copying or deleting must have as many hlb rows as at the start.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE lb=2")).toInt(), firstUnitRows);
}
