// The report tree of a project file: which rows a document shows and where, and the operations of
// the report-properties dialog on the report table.

#include "report/template/reporttree.h"
#include "report/reportproject.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportProject;

namespace {

// A row of bb in short form. The code syid has two characters per level, so 01 is a top node, 0101
// lies on the second level and 010201 on the third. lb is 2 for a folder and 1 for a report, and
// jjlb is the kind that decides in which documents the row shows.
struct Row {
  const char* syid;
  const char* mc;
  int lb;
  int jjlb;
};

// Empties the table first, so a test sees exactly the rows it lists. Folders get a NULL path,
// other rows a placeholder path.
void replaceRows(const store::Database& db, std::initializer_list<Row> rows) {
  db.execute(QStringLiteral("DELETE FROM bb"));
  for (const Row& r : rows) {
    db.execute(QStringLiteral("INSERT INTO bb (syid, mc, lb, jjlb, path) VALUES (?, ?, ?, ?, ?)"),
               {QString::fromUtf8(r.syid), QString::fromUtf8(r.mc), r.lb, r.jjlb,
                r.lb == 2 ? QVariant() : QVariant(QStringLiteral("\\x.glbb"))});
  }
}

// The tree as "name" lines indented by level, for comparisons.
QStringList outline(const QList<ReportNode>& nodes) {
  QStringList lines;
  for (const ReportNode& n : nodes) {
    // While building the lines it also checks the links: a node has no parent exactly when it is
    // on level 1, and otherwise its parent index points to a node one level up.
    EXPECT_EQ(n.parent < 0, n.level == 1) << n.row.mc.toStdString();
    if (n.parent >= 0) {
      EXPECT_EQ(nodes[n.parent].level, n.level - 1) << n.row.mc.toStdString();
    }
    // Level 1 is not indented, level 2 by two spaces and level 3 by four, so the expected lists
    // show the nesting directly.
    lines << QString(2 * (n.level - 1), QLatin1Char(' ')) + n.row.mc;
  }
  return lines;
}

// Rows are addressed by rowid, which stays the same when codes are renumbered. The name must be
// unique among the test's rows for the lookup to mean one row.
qint64 rowidOf(const store::Database& db, const char* name) {
  return db.scalar(QStringLiteral("SELECT rowid FROM bb WHERE mc=?"), {QString::fromUtf8(name)}).toLongLong();
}

// By default the kind text starts with 5, so the new row gets kind 5, like the rows most tests put
// in the table.
NewReport newItem(NewItem item, const char* name, const char* kind = "5-公路报表") {
  NewReport r;
  r.item = item;
  r.name = QString::fromUtf8(name);
  r.kindText = QString::fromUtf8(kind);
  r.path = QStringLiteral("\\公路概预算\\总预算书.glbb");
  return r;
}

}  // namespace

// Uses the table as the project template ships it, with 2 as the document's pricing mode. Node 0
// is a folder and node 1 its first report, so the initial selection of 1 lands on a report.
TEST(ReportTree, TheShippedTemplateShowsItsFoldersWithTheirReports) {
  ReportProject project;
  const QList<ReportNode> nodes = loadReportTree(project.db(), 2);
  const QStringList lines = outline(nodes);
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("封面及说明"));
  EXPECT_EQ(lines[1], QStringLiteral("  封面"));
  EXPECT_TRUE(lines.contains(QStringLiteral("  总预算书")));
  EXPECT_TRUE(nodes[0].row.isFolder());
  EXPECT_FALSE(nodes[1].row.isFolder());
  EXPECT_EQ(initialSelection(nodes), 1) << "the second node is selected after loading";
}

// Mode 2 reads kind 2 first, then 5, then 6, and passes over 3 and 7. The nameless 0202 is
// skipped, so 020201 hangs below 公路表, the last second-level node shown. The eight-character code
// has no level of its own and is dropped. The kind 6 row 0101 follows 02, so it lands below 公路
// despite its code.
TEST(ReportTree, KindsOrderAndShapeTheTree) {
  ReportProject project;
  replaceRows(project.db(), {{"01", "概算", 2, 3},
                             {"0101", "概算书", 1, 3},
                             {"01", "预算", 2, 2},
                             {"0101", "预算书", 1, 2},
                             {"0102", "预算附表", 2, 2},
                             {"010201", "附表一", 1, 2},
                             {"02", "公路", 2, 5},
                             {"0201", "公路表", 1, 5},
                             {"0202", "", 1, 5},
                             {"020201", "三级表", 1, 5},
                             {"02020101", "八位代码", 1, 5},
                             {"0101", "通用挂在前一目录下", 1, 6},
                             {"03", "第七类", 2, 7}});
  EXPECT_EQ(outline(loadReportTree(project.db(), 2)),
            (QStringList{"预算", "  预算书", "  预算附表", "    附表一", "公路", "  公路表", "    三级表",
                         "  通用挂在前一目录下"}))
      << "rows of the document's kind first, then kinds 5 and 6; an empty name is left out, and a row of "
         "another kind hangs below the last top node read before it";
  // The same rows under mode 3 start with the kind 3 folder, which mode 2 left out.
  EXPECT_EQ(outline(loadReportTree(project.db(), 3)).first(), QStringLiteral("概算"));
}

// 0001 and 000001 come before the only top node, so there is nothing above them to hang below, and
// they are dropped instead of being raised to the top. A table with only kind 4 gives mode 2 an
// empty tree, for which the initial selection is -1.
TEST(ReportTree, RowsWithoutTheirParentLevelAreNotShown) {
  ReportProject project;
  replaceRows(project.db(), {{"0001", "无上级", 1, 5}, {"000001", "无二级", 1, 5}, {"01", "目录", 2, 5}});
  EXPECT_EQ(outline(loadReportTree(project.db(), 2)), (QStringList{"目录"}));
  replaceRows(project.db(), {{"01", "目录", 1, 4}});
  EXPECT_TRUE(loadReportTree(project.db(), 2).isEmpty()) << "no row of the kind nor of kinds 5 and 6";
  EXPECT_EQ(initialSelection({}), -1);
}

// Each creation works on the tree the previous ones left behind, so the order of the calls is part
// of the test. The selected row is looked up by name each time, since its code may have changed
// through renumbering.
TEST(ReportTree, NewFoldersAndReportsAppearWhereTheyWereMade) {
  ReportProject project;
  const store::Database& db = project.db();
  replaceRows(db, {{"01", "目录一", 2, 5},
                   {"0101", "表一", 1, 5},
                   {"0102", "表二", 1, 5},
                   {"02", "目录二", 2, 5},
                   {"0201", "表三", 1, 5}});

  // A report made on a folder becomes its last child.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "目录一"), newItem(NewItem::Report, "表末")).status, CreateResult::Created);
  // A report made on a report becomes its next sibling; there is no free code between 0101 and
  // 0102, so the codes are renumbered around it.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "表一"), newItem(NewItem::Report, "表一之后")).status,
            CreateResult::Created);
  // A folder made on a folder becomes its next sibling, after the folder's reports.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "目录一"), newItem(NewItem::Folder, "目录一之后")).status,
            CreateResult::Created);
  // A report made on a folder that is empty.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "目录一之后"), newItem(NewItem::Report, "空目录的表")).status,
            CreateResult::Created);
  // A folder on the second level with a report inside: a third level.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "表三"), newItem(NewItem::Folder, "子目录")).status, CreateResult::Created);
  // The folder 子目录 is on the second level, so its first report gets a six-character code, the
  // longest the tree shows.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "子目录"), newItem(NewItem::Report, "三级表")).status, CreateResult::Created);
  // A folder on the third level takes a report as its sibling: a fourth level is never shown.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "三级表"), newItem(NewItem::Folder, "三级目录")).status,
            CreateResult::Created);
  // Selecting a folder normally puts the report inside it. Here that would need an eight-character
  // code, so the report goes next to 三级目录 instead.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "三级目录"), newItem(NewItem::Report, "不到四级")).status,
            CreateResult::Created);

  // 表末 stays behind 表二 although 表一之后 was inserted before both, and 目录一之后 follows the four reports
  // of 目录一 without taking them over, so renumbering kept children with their folders.
  EXPECT_EQ(outline(loadReportTree(db, 2)),
            (QStringList{"目录一", "  表一", "  表一之后", "  表二", "  表末", "目录一之后", "  空目录的表", "目录二",
                         "  表三", "  子目录", "    三级表", "    三级目录", "    不到四级"}));
  for (const auto& r : db.query(QStringLiteral("SELECT syid FROM bb"))) {
    const int size = static_cast<int>(r[0].toString().size());
    // Looks at the stored codes, not the tree: a row with a longer code would be missing from the
    // outline without any error.
    EXPECT_TRUE(size == 2 || size == 4 || size == 6) << r[0].toString().toStdString();
  }
  const auto made = reportRow(db, rowidOf(db, "表末"));
  ASSERT_TRUE(made);
  // The created row keeps the kind and path it was given and starts without a stored design.
  EXPECT_EQ(made->lb, kNewReportRow);
  EXPECT_EQ(made->jjlb, 5);
  EXPECT_EQ(made->path, QStringLiteral("\\公路概预算\\总预算书.glbb"));
  EXPECT_TRUE(made->bb.isEmpty());
  EXPECT_EQ(reportRow(db, rowidOf(db, "目录一之后"))->lb, kFolderRow);
}

// The table holds three rows, of which 别的模式 has kind 3 and is not shown in mode 2, yet its name is
// taken. A duplicate name, an empty name and an unknown rowid each give a status of their own.
TEST(ReportTree, ANewNameMustBeFreeInTheWholeTable) {
  ReportProject project;
  const store::Database& db = project.db();
  replaceRows(db, {{"01", "目录", 2, 5}, {"0101", "表", 1, 5}, {"01", "别的模式", 1, 3}});
  EXPECT_EQ(createReport(db, 2, rowidOf(db, "表"), newItem(NewItem::Report, "别的模式")).status, CreateResult::Exists)
      << "names of reports of other kinds count too";
  EXPECT_EQ(createReport(db, 2, rowidOf(db, "表"), newItem(NewItem::Report, "")).status, CreateResult::EmptyName);
  EXPECT_EQ(createReport(db, 2, 9999, newItem(NewItem::Report, "新表")).status, CreateResult::NoSelection);
  // Still the three rows from the start: the refused creations have inserted nothing.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM bb")).toInt(), 3);

  // Names are bound, so an apostrophe is an ordinary character.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "表"), newItem(NewItem::Report, "王's 表")).status, CreateResult::Created);
  EXPECT_TRUE(reportNameExists(db, QStringLiteral("王's 表")));
}

// The number before the first hyphen is the kind, so 6-通用-报表 gives 6 despite its second hyphen.
// Without a hyphen, or with an empty text, the second argument is returned.
TEST(ReportTree, TheKindComesFromTheKindText) {
  EXPECT_EQ(kindFromText(QStringLiteral("5-公路报表"), 2), 5);
  EXPECT_EQ(kindFromText(QStringLiteral("6-通用-报表"), 2), 6);
  EXPECT_EQ(kindFromText(QStringLiteral("公路报表"), 2), 2);
  EXPECT_EQ(kindFromText(QString(), 3), 3);

  ReportProject project;
  const store::Database& db = project.db();
  replaceRows(db, {{"01", "目录", 2, 5}, {"0101", "表", 1, 5}, {"02", "目录二", 2, 5}});
  // The selected folder has kind 5, but the text 预算 has no hyphen, so the new row takes kind 2
  // from the document. It therefore does not go into that folder, and since kind 2 is read before
  // kind 5 it heads the tree.
  ASSERT_EQ(createReport(db, 2, rowidOf(db, "目录"), newItem(NewItem::Report, "按文档模式", "预算")).status,
            CreateResult::Created);
  EXPECT_EQ(reportRow(db, rowidOf(db, "按文档模式"))->jjlb, 2) << "no \"-\": the document's pricing mode";
  EXPECT_EQ(outline(loadReportTree(db, 2)).first(), QStringLiteral("按文档模式"))
      << "a row of another kind than the selected one goes to its kind's rows as a top node";
}

// Saving properties clears the design together with changing the name, path, kind and note.
TEST(ReportTree, PropertiesDropTheStoredDesign) {
  ReportProject project;
  const store::Database& db = project.db();
  replaceRows(db, {{"01", "目录", 2, 5}, {"0101", "表", 1, 2}});
  // The text is longer than ten characters, so it counts as a stored design and the later check of
  // its removal has something to show.
  db.execute(QStringLiteral("UPDATE bb SET bb=? WHERE mc='表'"), {QStringLiteral("{\"format\":\"ostrel-report\"}")});
  ASSERT_TRUE(reportRow(db, rowidOf(db, "表"))->hasDesign());

  ASSERT_TRUE(updateReport(db, rowidOf(db, "表"), QStringLiteral("新名"), QStringLiteral("\\a.glbb"),
                           QStringLiteral("公路报表"), QStringLiteral("备注")));
  const auto row = reportRow(db, rowidOf(db, "新名"));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->hasDesign());
  // The row started with kind 2, so 3 proves that the kind was rewritten. This fallback is fixed
  // and differs from createReport, which falls back to the document's mode.
  EXPECT_EQ(row->jjlb, 3) << "a kind text without \"-\" gives 3";
  EXPECT_EQ(row->path, QStringLiteral("\\a.glbb"));
  EXPECT_EQ(row->note, QStringLiteral("备注"));
  // An unknown rowid is answered with false.
  EXPECT_FALSE(updateReport(db, 9999, QStringLiteral("x"), {}, {}, {}));
}

// Deleting removes the folder's own row only. 表二 stays in the table, and with 目录二 gone the last
// top node read before it is 目录一, so it is shown there.
TEST(ReportTree, DeletingAFolderKeepsItsReports) {
  ReportProject project;
  const store::Database& db = project.db();
  replaceRows(db, {{"01", "目录一", 2, 5}, {"0101", "表一", 1, 5}, {"02", "目录二", 2, 5}, {"0201", "表二", 1, 5}});
  ASSERT_TRUE(deleteReport(db, rowidOf(db, "目录二")));
  EXPECT_FALSE(deleteReport(db, 9999));
  EXPECT_EQ(outline(loadReportTree(db, 2)), (QStringList{"目录一", "  表一", "  表二"}))
      << "the folder's report appears below the top node read before it";
}

// Tests both sides of the limit: an empty text and one of ten characters are no design, one of
// eleven is. Only the length decides, since these texts are not JSON templates.
TEST(ReportTree, StoredDesignsCountFromElevenCharacters) {
  EXPECT_FALSE(isStoredDesign(QString()));
  EXPECT_FALSE(isStoredDesign(QStringLiteral("0123456789")));
  EXPECT_TRUE(isStoredDesign(QStringLiteral("0123456789A")));
}
