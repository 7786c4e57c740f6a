// Building the estimate sheets from the template layouts and the tjb tree.

#include "sheet/grids/estimatetree.h"
#include "sheet/grids/rowdisplay.h"

#include "base/keys.h"
#include "base/wincolor.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "report/reportsample.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/editfixture.h"
#include "sheet/rows/delrow.h"
#include "sheet/rows/insrow.h"
#include "sheet/sheetfixture.h"
#include "store/writeaheadlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

QColor rowColour(int entry) { return winColor(AppState::instance().rowcolor[size_t(entry)]); }

class EstimateTree : public ::testing::Test {
 protected:
  void SetUp() override { AppState::instance().rowcolor = {0xC8FFFF, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF}; }

  // Builds both sheets; answers sheet 1's current row id.
  qint64 build() { return settjb(f.doc, sheet1, sheet10); }
  // The ids shown by a sheet, in grid order.
  std::vector<qint64> ids(const SheetGrid& s) const {
    std::vector<qint64> list;
    for (int r = kFirstDataRow; r < s.grid().rows(); ++r) list.push_back(s.rowId(r));
    return list;
  }
  std::vector<qint64> visibleIds(const SheetGrid& s) const {
    std::vector<qint64> list;
    for (const int r : s.grid().visibleRows()) list.push_back(s.rowId(r));
    return list;
  }

  test::SheetFixture f;
  SheetGrid sheet1{1};
  SheetGrid sheet10{10};
};

TEST_F(EstimateTree, ColumnsComeFromTheLayout) {
  f.doc.xsfmt = QStringLiteral("0.000");
  build();
  const GridModel& g = sheet1.grid();
  EXPECT_EQ(g.cols(), 32);
  EXPECT_EQ(g.fixedRows(), 2);
  EXPECT_EQ(g.fixedCols(), 1);
  EXPECT_TRUE(g.mergeRow(0));
  EXPECT_FALSE(g.mergeRow(1));
  // 编号 stands once across both header rows; 单价构成-人工费 is split.
  EXPECT_EQ(g.text(0, 2), QStringLiteral("编号"));
  EXPECT_EQ(g.text(1, 2), QStringLiteral("编号"));
  EXPECT_TRUE(g.colMerge(2));
  EXPECT_EQ(g.mergedRange(0, 2), (GridRange{0, 2, 1, 2}));
  EXPECT_EQ(g.text(0, 14), QStringLiteral("单价构成"));
  EXPECT_EQ(g.text(1, 14), QStringLiteral("人工费"));
  EXPECT_EQ(g.mergedRange(0, 14), (GridRange{0, 14, 0, 19}));
  // hidden columns, formats, widths, alignment, check boxes
  EXPECT_TRUE(g.isColHidden(1));
  EXPECT_FALSE(g.isColHidden(2));
  EXPECT_TRUE(g.isColHidden(31));
  EXPECT_EQ(g.colFormat(8), QStringLiteral("0.000"));
  EXPECT_EQ(g.colFormat(9), QStringLiteral("0.000"));   // dj: the amount format
  EXPECT_EQ(g.colFormat(10), QStringLiteral("0.000"));  // hj: the amount format
  EXPECT_EQ(g.colFormat(12), QString());
  EXPECT_EQ(g.colWidth(4), gridPixelsFromTwips(3600));
  EXPECT_EQ(g.colWidth(10), gridPixelsFromTwips(1200));
  EXPECT_EQ(g.colAlign(3), GridAlign::Center);
  EXPECT_EQ(g.colAlign(5), GridAlign::Center);
  EXPECT_EQ(g.colAlign(4), GridAlign::Left);
  EXPECT_EQ(g.colAlign(12), GridAlign::Right);
  EXPECT_EQ(g.colType(25), GridType::Boolean);
  EXPECT_EQ(g.colAlign(25), GridAlign::Center);
  EXPECT_EQ(g.outlineCol(), 2);
  EXPECT_EQ(sheet10.grid().cols(), 32);
  EXPECT_EQ(sheet10.grid().text(0, 4), QStringLiteral("材料名称"));
}

// A chain of rows ten deep: the grid shows eight depths; pictures by depth up to 4, colours by
// lbid up to depth 4.
TEST_F(EstimateTree, WalkStopsAtEightDepths) {
  const QStringList kinds{QStringLiteral("合计"), QStringLiteral("分部"), QStringLiteral("清单"), QStringLiteral("内容")};
  for (int id = 1; id <= 10; ++id) f.addRow(id, id - 1, id, id, id <= 4 ? kinds[id - 1] : QStringLiteral("子目"));
  build();
  ASSERT_EQ(ids(sheet1), (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
  const GridModel& g = sheet1.grid();
  const int pictures[] = {4, 1, 2, 6, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const int row = kFirstDataRow + i;
    EXPECT_EQ(g.outlineLevel(row), i) << row;
    EXPECT_EQ(g.rowPicture(row), pictures[i]) << row;
    if (i < 4) {
      EXPECT_EQ(g.cellBackColor(row, 2), rowColour(i)) << row;
      EXPECT_EQ(g.cellBackColor(row, g.cols() - 1), rowColour(i)) << row;
    } else {
      EXPECT_FALSE(g.cellBackColor(row, 2).isValid()) << row;
    }
    EXPECT_FALSE(g.cellBackColor(row, 1).isValid()) << "column 1 is never coloured";
  }
  EXPECT_EQ(g.text(kFirstDataRow + 3, 4), QStringLiteral("内容4"));
  EXPECT_EQ(g.text(kFirstDataRow + 3, 3), QStringLiteral("内容"));
}

TEST_F(EstimateTree, LevelsAndColoursFollowTheStoredDepth) {
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 1, 2, 3, QStringLiteral("清单"));  // lbid 3 found at depth 2
  f.addRow(3, 1, 3, 2, QStringLiteral("分部"));
  f.addRow(4, 3, 4, 4, QStringLiteral("子目"));  // a 子目 at depth 3
  build();
  const GridModel& g = sheet1.grid();
  ASSERT_EQ(ids(sheet1), (std::vector<qint64>{1, 2, 3, 4}));
  EXPECT_EQ(g.outlineLevel(3), 2);
  EXPECT_EQ(g.cellBackColor(3, 2), rowColour(2));
  EXPECT_EQ(g.rowPicture(3), 1);
  EXPECT_EQ(g.outlineLevel(5), 3);
  EXPECT_FALSE(g.cellBackColor(5, 2).isValid());
  EXPECT_EQ(g.rowPicture(5), 2);
}

TEST_F(EstimateTree, SiblingsInSyidOrderAndOnlyTheSheetsOwnTotals) {
  f.addRow(1, 0, 5, 1, QStringLiteral("合计"));
  f.addRow(20, 0, 1, 1, QStringLiteral("合计"));   // a second total row, before the first by syid
  f.addRow(4, 1, 9, 2, QStringLiteral("分部"));
  f.addRow(3, 1, 2, 2, QStringLiteral("分部"));
  f.addRow(2, 1, 2, 2, QStringLiteral("分部"));    // equal syid: in stored (id) order
  f.addRow(5, 3, 1, 3, QStringLiteral("清单"), 10, 3);  // child found by its parent alone
  f.addRow(30, 0, 1, 1, QStringLiteral("合计"), 1, 3);  // another unit's total
  f.addRow(40, 0, 1, 1, QStringLiteral("合计"), 10);    // the other sheet's total
  f.addRow(41, 40, 1, 2, QStringLiteral("分部"), 10);
  build();
  EXPECT_EQ(ids(sheet1), (std::vector<qint64>{20, 1, 2, 3, 5, 4}));
  EXPECT_EQ(ids(sheet10), (std::vector<qint64>{40, 41}));
}

// Odd trees read alike whether the walk is answered from the index that carries the tree's columns,
// from a file made before that index, or from the rows themselves (an id column that is an
// expression): each row met is kept once, rows of another unit or sheet under the sheet's rows are
// shown, and the order is the stored syid's (a row without one first, a text syid as its number).
TEST_F(EstimateTree, OddTreesReadAlikeFromTheIndexAnOldFileAndTheRows) {
  const struct {
    const char* name;
    const char* rows;  // (id, sybh, syid, lbid, lb, bg, sy)
    std::vector<qint64> shown;
    std::vector<int> pictures;  // of the first four rows shown
  } cases[] = {
      {"a total row that is also a child",
       "(1, 0, 1, 1, '合计', 1, 2), (2, 1, 1, 2, '分部', 1, 2), (3, 2, 2, 1, '合计', 1, 2)",
       {1, 2, 3, 3}, {4, 1, 2, 4}},
      {"a cycle through a total row, cut at eight depths",
       "(1, 2, 1, 1, '合计', 1, 2), (2, 1, 1, 2, '分部', 1, 2)",
       {1, 2, 1, 2, 1, 2, 1, 2}, {4, 1, 2, 6}},
      {"rows of another unit and of the other sheet under the sheet's rows",
       "(1, 0, 1, 1, '合计', 1, 2), (2, 1, 2, 2, '分部', 1, 3), (3, 1, 3, 2, '分部', 10, 2), (4, 2, 1, 4, '子目', 1, 3), "
       "(5, 0, 1, 1, '合计', 1, 3)",
       {1, 2, 4, 3}, {4, 1, 2, 1}},
      {"a row without syid first, a text syid as its number",
       "(1, 0, 1, 1, '合计', 1, 2), (2, 1, 5, 2, '分部', 1, 2), (3, 1, NULL, 2, '分部', 1, 2), (4, 1, '3', 2, '分部', 1, 2)",
       {1, 3, 4, 2}, {4, 1, 1, 1}},
      {"a parent stored as a whole number in a text is one; as a fraction or a word none",
       "(1, 0, 1, 1, '合计', 1, 2), (2, '1', 1, 2, '分部', 1, 2), (3, 1.5, 2, 2, '分部', 1, 2), (4, 'x1', 3, 2, '分部', 1, 2)",
       {1, 2}, {4, 1}},
  };
  const std::function<void()> variants[] = {
      [] {},
      [this] { f.db().execute(QStringLiteral("DROP INDEX IF EXISTS tjb_tree")); },
      [this] {
        f.db().execute(QStringLiteral("UPDATE bg SET gs = 'id + 0' WHERE bgid IN (1, 10) AND gs = 'id'"));
      },
  };
  ASSERT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tjb_tree'")).toInt(), 1);
  for (const auto& variant : variants) {
    variant();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      f.db().execute(QStringLiteral("DELETE FROM tjb"));
      f.db().execute(QStringLiteral("INSERT INTO tjb (id, sybh, syid, lbid, lb, bg, sy) VALUES ") + QString::fromUtf8(c.rows));
      build();
      EXPECT_EQ(ids(sheet1), c.shown);
      for (size_t i = 0; i < c.pictures.size(); ++i) EXPECT_EQ(sheet1.grid().rowPicture(kFirstDataRow + int(i)), c.pictures[i]) << i;
    }
  }
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT gs FROM bg WHERE bgid = 1 ORDER BY col DESC")).toString(), QStringLiteral("id + 0"))
      << "the last variant reads an id column that is an expression";
}

TEST_F(EstimateTree, OutlineClosedToChaptersAndCurrentRowRestored) {
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 1, 2, 2, QStringLiteral("分部"));
  f.addRow(3, 2, 3, 3, QStringLiteral("清单"));
  f.addRow(4, 3, 4, 4, QStringLiteral("子目"));
  f.addRow(5, 1, 5, 2, QStringLiteral("分部"));
  EXPECT_EQ(build(), 1);
  EXPECT_EQ(visibleIds(sheet1), (std::vector<qint64>{1, 2, 5}));
  EXPECT_EQ(sheet1.grid().row(), kFirstDataRow);

  GridModel& g = sheet1.grid();
  g.revealRow(5);
  g.setRow(5);  // the 子目
  EXPECT_EQ(rexmb(f.doc, sheet1, 0), 4);
  EXPECT_EQ(g.row(), 5);
  EXPECT_TRUE(g.isRowVisible(5));
  EXPECT_FALSE(g.isCollapsed(3)) << "its chapter is opened";

  f.db().execute(QStringLiteral("DELETE FROM tjb WHERE id = 4"));
  EXPECT_EQ(rexmb(f.doc, sheet1, 0), 1);
  EXPECT_EQ(g.row(), kFirstDataRow);
}

TEST_F(EstimateTree, SheetWithoutTotalRowIsShownEmpty) {
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 1, 2, 2, QStringLiteral("分部"));
  build();
  ASSERT_EQ(ids(sheet1).size(), 2u);
  f.doc.dqsy = 3;  // a unit project without rows
  EXPECT_EQ(rexmb(f.doc, sheet1, 0), 0);
  EXPECT_TRUE(ids(sheet1).empty());
  EXPECT_EQ(sheet1.grid().cols(), 32);
  EXPECT_EQ(sheet1.grid().row(), -1);
}

TEST_F(EstimateTree, Sheet10IsSelectedAndFormattedFromItsOwnLayout) {
  // Layout 10 shows debh where layout 1 shows mc, and has two columns fewer.
  f.db().execute(QStringLiteral("UPDATE bg SET gs = 'debh', mc = '材料代号' WHERE bgid = 10 AND col = 4"));
  f.db().execute(QStringLiteral("DELETE FROM bg WHERE bgid = 10 AND col IN (14, 15)"));
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 0, 1, 1, QStringLiteral("合计"), 10);
  f.db().execute(QStringLiteral("UPDATE tjb SET debh = '832' WHERE id = 2"));
  build();
  EXPECT_EQ(sheet1.grid().text(2, 4), QStringLiteral("合计1"));
  EXPECT_EQ(sheet10.grid().cols(), 30);
  EXPECT_EQ(sheet10.grid().text(0, 4), QStringLiteral("材料代号"));
  EXPECT_EQ(sheet10.grid().text(2, 4), QStringLiteral("832"));
  EXPECT_EQ(sheet10.rowId(2), 2);

  f.db().execute(QStringLiteral("DELETE FROM bg WHERE bgid = 10"));
  build();
  EXPECT_EQ(sheet10.grid().cols(), 32);
  EXPECT_EQ(sheet10.grid().text(0, 4), QStringLiteral("名称"));
  EXPECT_EQ(sheet10.grid().text(2, 4), QStringLiteral("合计2"));
}

TEST_F(EstimateTree, RefusedColumnShowsEmptyAndTheRestIsBuilt) {
  f.db().execute(QStringLiteral("UPDATE bg SET gs = 'mc); DELETE FROM tjb; --' WHERE bgid = 1 AND col = 4"));
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.db().execute(QStringLiteral("UPDATE tjb SET deh = 'A' WHERE id = 1"));
  build();
  EXPECT_EQ(sheet1.grid().text(2, 2), QStringLiteral("A"));
  EXPECT_EQ(sheet1.grid().text(2, 4), QString());
  EXPECT_EQ(f.rowCount(), 1);
}

TEST_F(EstimateTree, ValueRefreshRewritesValuesInPlace) {
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 1, 2, 2, QStringLiteral("分部"));
  f.addRow(3, 2, 3, 3, QStringLiteral("清单"));
  build();
  GridModel& g = sheet1.grid();
  g.setCollapsed(3, false);
  g.setRow(4);
  EXPECT_EQ(g.text(4, 10), QStringLiteral("0"));  // the rows shown before the change
  f.db().execute(QStringLiteral("UPDATE tjb SET hj = 1234.5, gcl = 2 WHERE id = 3"));
  f.db().execute(QStringLiteral("UPDATE tjb SET mc = '路基工程' WHERE id = 2"));
  f.addRow(9, 2, 9, 3, QStringLiteral("清单"));  // not shown until a rebuild
  EXPECT_EQ(rexmb(f.doc, sheet1, 2), 3);
  EXPECT_EQ(g.text(4, 10), QStringLiteral("1234.5"));
  EXPECT_EQ(g.displayText(4, 10), QStringLiteral("1234.50"));
  EXPECT_EQ(g.text(4, 8), QStringLiteral("2"));
  EXPECT_EQ(g.text(3, 4), QStringLiteral("路基工程"));
  EXPECT_EQ(ids(sheet1), (std::vector<qint64>{1, 2, 3}));
  EXPECT_FALSE(g.isCollapsed(3));
  EXPECT_EQ(g.row(), 4);
}

// A total row that is also the child of another is shown twice; a refresh rewrites both.
TEST_F(EstimateTree, ValueRefreshRewritesEveryRowShowingTheSameRecord) {
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 1, 2, 1, QStringLiteral("合计"));
  build();
  GridModel& g = sheet1.grid();
  ASSERT_EQ(ids(sheet1), (std::vector<qint64>{1, 2, 2}));
  for (const int row : {3, 4}) EXPECT_EQ(g.text(row, 4), QStringLiteral("合计2"));  // shown before the change
  f.db().execute(QStringLiteral("UPDATE tjb SET mc = '第二合同段', hj = 88.5 WHERE id = 2"));
  rexmb(f.doc, sheet1, 2);
  for (const int row : {3, 4}) {
    EXPECT_EQ(g.text(row, 4), QStringLiteral("第二合同段")) << row;
    EXPECT_EQ(g.text(row, 10), QStringLiteral("88.5")) << row;
  }
  EXPECT_EQ(g.text(2, 4), QStringLiteral("合计1"));
}

// After its first refresh the sheet reads again only the rows changed since; every changed row
// shows what is stored, and a change the watch cannot follow (a rollback, another connection's
// write) has every made row read again. A text put into a grid cell and never stored marks whether
// its row was read again.
TEST_F(EstimateTree, RefreshAfterTheFirstReadsTheChangedRows) {
  const struct {
    const char* name;
    std::function<void(const store::Database&)> change;
    bool everyRowRead;
  } cases[] = {
      {"nothing", [](const store::Database&) {}, false},
      {"one row", [](const store::Database& db) { db.execute(QStringLiteral("UPDATE tjb SET hj = 77.25 WHERE id = 4")); }, false},
      {"the row shown twice",
       [](const store::Database& db) { db.execute(QStringLiteral("UPDATE tjb SET mc = '第二合同段', hj = 88.5 WHERE id = 2")); }, false},
      {"rows in a transaction",
       [](const store::Database& db) {
         store::Transaction tx(db);
         db.execute(QStringLiteral("UPDATE tjb SET gcl = 3 WHERE id IN (3, 4)"));
         tx.commit();
       },
       false},
      {"a rolled-back change",
       [](const store::Database& db) {
         store::Transaction tx(db);
         db.execute(QStringLiteral("UPDATE tjb SET hj = 5 WHERE id = 4"));
       },
       true},
      {"another connection",
       [](const store::Database& db) {
         const store::Database other = store::Database::open(db.path(), Keys::current().project, store::OpenMode::ReadWrite);
         other.execute(QStringLiteral("UPDATE tjb SET hj = 6.5 WHERE id = 3"));
       },
       true},
  };
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 1, 2, 1, QStringLiteral("合计"));
  f.addRow(3, 2, 3, 2, QStringLiteral("分部"));
  f.addRow(4, 3, 4, 4, QStringLiteral("子目"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetGrid sheet{1};
    sheet.setLayout(readSheetLayout(f.db(), 1));
    formatSheet(sheet, f.doc.xsfmt);
    rexmb(f.doc, sheet, 0);
    GridModel& g = sheet.grid();
    const std::vector<qint64> shown = ids(sheet);
    ASSERT_EQ(std::count(shown.begin(), shown.end(), 2), 2);  // a total row and another's child
    ASSERT_EQ(shown.front(), 1);
    rexmb(f.doc, sheet, 2);
    // Row 2 (id 1) is changed by no case.
    g.setText(2, kNameCol, QStringLiteral("未存"));
    c.change(f.db());
    rexmb(f.doc, sheet, 2);
    EXPECT_EQ(g.text(2, kNameCol), c.everyRowRead ? QStringLiteral("合计1") : QStringLiteral("未存"));
    g.setText(2, kNameCol, QStringLiteral("合计1"));
    SheetGrid stored{1};
    stored.setLayout(sheet.layout());
    formatSheet(stored, f.doc.xsfmt);
    rexmb(f.doc, stored, 0);
    ASSERT_EQ(stored.grid().rows(), g.rows());
    for (int row = kFirstDataRow; row < g.rows(); ++row)
      for (int col = 1; col < g.cols(); ++col) EXPECT_EQ(g.text(row, col), stored.grid().text(row, col)) << row << ' ' << col;
  }
}

TEST_F(EstimateTree, ProgressRunsToTheEnd) {
  for (int id = 1; id <= 3; ++id) f.addRow(id, id - 1, id, id, QStringLiteral("分部"));
  f.db().execute(QStringLiteral("UPDATE tjb SET lb = '合计' WHERE id = 1"));
  sheet1.setLayout(readSheetLayout(f.db(), 1));
  std::vector<std::pair<int, int>> reports;
  rexmb(f.doc, sheet1, 0, [&](int value, int maximum) { reports.emplace_back(value, maximum); });
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.front(), std::make_pair(1, 4));
  EXPECT_EQ(reports.back(), std::make_pair(0, 4));
}

// Each sheet row is read straight from the statement into its packed texts; every cell must show
// what gridText makes of the value the same query gives.
TEST_F(EstimateTree, EveryCellShowsTheTextOfItsStoredValue) {
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 1, 2, 2, QStringLiteral("分部"), 1, 2, QStringLiteral("路基工程 Subgrade"));
  const struct {
    const char* deh;
    const char* mc;
    QVariant gcl, dj, hj, tj;
  } items[] = {
      {"1-1-9-8", "挖掘机挖装土方 斗容量2.0m3以内", 12000, 4.9168, 49168.22, 0},
      {"", "plain ascii", 0.3, -2.25, 1e-5, -1},
      {"2-1", "", 1e20, 1234567890123456.0, 0.1 + 0.2, QVariant(qlonglong(9007199254740993))},
      {"a\tb", "末尾空格 ", QVariant(), 7.0 / 3, -0.0, QVariant()},
  };
  int id = 3;
  for (const auto& item : items) {
    f.addRow(id, 2, id, 4, QStringLiteral("子目"), 1, 2, QString::fromUtf8(item.mc));
    f.db().execute(QStringLiteral("UPDATE tjb SET deh = ?, gcl = ?, dj = ?, hj = ?, tj = ?, jsgs = ? WHERE id = ?"),
                   {QString::fromUtf8(item.deh), item.gcl, item.dj, item.hj, item.tj,
                    id % 2 ? QVariant(QByteArray("\x01\xff", 2)) : QVariant(QStringLiteral("gcl*2")), id});
    ++id;
  }
  f.db().execute(QStringLiteral("UPDATE tjb SET mc = CAST(x'e8b7afe8' AS TEXT) WHERE id = 6"));  // cut off in a character
  build();
  const GridModel& g = sheet1.grid();
  const SheetLayout& layout = sheet1.layout();
  ASSERT_EQ(ids(sheet1), (std::vector<qint64>{1, 2, 3, 4, 5, 6}));
  for (int row = kFirstDataRow; row < g.rows(); ++row) {
    const store::Row stored =
        *f.db().queryOne(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(layout.selectList()), {sheet1.rowId(row)});
    for (int k = 0; k < int(layout.columns.size()); ++k)
      EXPECT_EQ(g.text(row, k + 1), gridText(stored[k])) << "row " << row << ", column " << k + 1;
  }
  EXPECT_EQ(g.text(5, 8), QStringLiteral("0.3"));
  EXPECT_EQ(g.text(3, 4), QStringLiteral("路基工程 Subgrade"));
}

// Every cell of a sheet reads as stored: gridText of the layout's value of the row's id.
void expectStoredTexts(const store::Database& db, const SheetGrid& sheet) {
  const GridModel& g = sheet.grid();
  const SheetLayout& layout = sheet.layout();
  for (int row = kFirstDataRow; row < g.rows(); ++row) {
    const auto stored = db.queryOne(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(layout.selectList()), {sheet.rowId(row)});
    ASSERT_TRUE(stored) << "row " << row;
    for (int k = 0; k < int(layout.columns.size()); ++k)
      ASSERT_EQ(g.text(row, k + 1), gridText((*stored)[k])) << "row " << row << ", column " << k + 1;
  }
}

// Over a costed project filled from library quotas, every cell of both sheets reads as what
// gridText makes of its stored value, and finding and copying see the same texts; rows read in any
// order read alike, and the whole sheet read at once afterwards finds nothing to change.
TEST(EstimateSheetTexts, EveryCellOfACostedProjectReadsAsItsStoredValue) {
  test::ReportSample project;
  SheetGrid sheet1{1}, sheet10{10};
  settjb(project.doc(), sheet1, sheet10);
  ASSERT_GT(sheet1.grid().rows(), kFirstDataRow + 10);
  SheetGrid upward1{1}, upward10{10};
  settjb(project.doc(), upward1, upward10);
  for (const SheetGrid* sheet : {&upward1, &upward10}) {
    const GridModel& g = sheet->grid();
    for (int row = g.rows() - 1; row >= kFirstDataRow; --row)
      for (int col = g.cols() - 1; col >= 1; --col) (void)g.text(row, col);
  }
  int cells = 0;
  for (SheetGrid* sheet : {&sheet1, &sheet10}) {
    const GridModel& g = sheet->grid();
    const SheetLayout& layout = sheet->layout();
    for (int row = kFirstDataRow; row < g.rows(); ++row) {
      const store::Row stored =
          *project.db().queryOne(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(layout.selectList()), {sheet->rowId(row)});
      QStringList texts;
      for (int k = 0; k < int(layout.columns.size()); ++k) {
        const QString text = g.text(row, k + 1);
        EXPECT_EQ(text, gridText(stored[k])) << "row " << row << ", column " << k + 1;
        if (!text.isEmpty()) {
          const int found = g.findRow(text.toLower(), kFirstDataRow, k + 1, false, true);
          EXPECT_TRUE(found >= kFirstDataRow && found <= row && g.text(found, k + 1).compare(text, Qt::CaseInsensitive) == 0) << "row " << row << ", column " << k + 1;
          ++cells;
        }
        texts << text;
      }
      EXPECT_EQ(g.clip({row, 1, row, int(layout.columns.size())}), texts.join(QLatin1Char('\t')));
    }
    const GridModel& upward = (sheet == &sheet1 ? upward1 : upward10).grid();
    EXPECT_EQ(upward.clip({0, 0, upward.rows() - 1, upward.cols() - 1}), g.clip({0, 0, g.rows() - 1, g.cols() - 1}));
    int changed = 0;
    QObject::connect(&sheet->grid(), &GridModel::dataChanged, [&changed] { ++changed; });
    rexmb(project.doc(), *sheet, 2);
    EXPECT_EQ(changed, 0);
  }
  EXPECT_GT(cells, 100);
}

// A sheet of many rows is read only where it is shown or read. Edits, inserts, deletions and a
// refresh in rows not read yet leave every row reading as the stored record and as a sheet built
// afresh after them.
TEST(EstimateSheetTexts, ChangesAmongRowsNotReadYetReadAsASheetBuiltAfresh) {
  test::EditFixture f;
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  std::vector<qint64> chapters;
  qint64 id = 2;
  for (int chapter = 0; chapter < 30; ++chapter) {
    chapters.push_back(id);
    f.addRow(id, 1, int(id), 2, QStringLiteral("分部"));
    const qint64 parent = id++;
    for (int item = 0; item < 40; ++item, ++id) f.addRow(id, parent, int(id), 3, QStringLiteral("分项"));
  }
  f.db().execute(QStringLiteral("UPDATE tjb SET gcl = id * 1.5, dw = 'm3', deh = 'D' || id WHERE lbid = 3"));
  f.build();
  GridModel& g = f.s1.grid();
  ASSERT_EQ(g.rows(), kFirstDataRow + 1 + 30 * 41);
  ASSERT_FALSE(g.isRowMade(g.rows() - 1));

  f.set(1000, "mc", QStringLiteral("改过的分项"));  // stored, then its row refreshed
  EXPECT_EQ(sheet::rerow(f.db(), f.s1, -1, 1000), f.row(1000));
  f.edit(700, kNameCol, QStringLiteral("键入的名称"));  // typed into a row not read
  g.setRow(f.row(500));
  int code = 3;
  const qint64 inserted = sheet::insrow(f.doc, f.s1, code).id;  // beside a row not read
  ASSERT_GT(inserted, 0);
  g.setRow(f.row(chapters[20]));
  EXPECT_EQ(deleteRows(f.doc, f.s1, DeleteScope::Row).deleted, 41);  // a chapter not read
  f.db().execute(QStringLiteral("UPDATE tjb SET hj = gcl * 2"));
  rexmb(f.doc, f.s1, 2);  // the refresh after a recalculation
  EXPECT_FALSE(g.isRowMade(g.rows() - 1));

  SheetGrid fresh1{1}, fresh10{10};
  settjb(f.doc, fresh1, fresh10);
  const GridModel& fresh = fresh1.grid();
  ASSERT_EQ(g.rows(), fresh.rows());
  for (int row = kFirstDataRow; row < g.rows(); ++row)
    for (int col = 1; col < g.cols(); ++col) ASSERT_EQ(g.text(row, col), fresh.text(row, col)) << "row " << row << ", column " << col;
  expectStoredTexts(f.db(), f.s1);
  EXPECT_EQ(g.text(f.row(700), kNameCol), QStringLiteral("键入的名称"));
  EXPECT_EQ(g.text(f.row(1000), kNameCol), QStringLiteral("改过的分项"));
  EXPECT_EQ(g.text(f.row(999), kTotalCol), QStringLiteral("2997"));
  EXPECT_EQ(f.row(chapters[20]), -1);
}

// After a recalculation the refresh rewrites the changed rows already made and makes none that were
// not: where few changed rows are made (up to a block the grid makes at once), it reads them again
// by id; where more are, it lets go of those the sheet's rows made, which read as stored when next
// read, and reads the others (rows the sheet's rows no longer make, the grid's columns changed
// since) again, most of a sheet with its whole read. Rows not changed keep their texts. Each row
// then reads as a sheet built afresh.
TEST(EstimateSheetTexts, RefreshRewritesTheRowsMadeWhetherFewOrMostAre) {
  test::EditFixture f;
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  qint64 id = 2;
  for (int chapter = 0; chapter < 30; ++chapter) {
    f.addRow(id, 1, int(id), 2, QStringLiteral("分部"));
    const qint64 parent = id++;
    for (int item = 0; item < 40; ++item, ++id) f.addRow(id, parent, int(id), 3, QStringLiteral("分项"));
  }
  f.addRow(id, 1, int(id), 1, QStringLiteral("合计"));  // a total row also a child: shown twice
  f.db().execute(QStringLiteral("UPDATE tjb SET gcl = id * 1.5, dw = 'm3', deh = 'D' || id WHERE lbid = 3"));
  const struct {
    const char* name;
    std::vector<int> read;  // data rows read before the change (each makes a block around it)
    bool fromSource;        // false: the grid's columns changed after, and every row is made by it
  } cases[] = {
      {"none", {}, true},
      {"one block", {100}, true},
      {"a block and the last rows (a row shown twice), read in two", {100, -1}, true},
      {"most", {0, 300, 600, 900}, true},
      {"every row", {0, 256, 512, 768, 1024, -1}, true},
      {"every row, not made by the sheet's rows", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.db().execute(QStringLiteral("UPDATE tjb SET hj = NULL, mc = 'X' || id"));
    f.build();
    GridModel& g = f.s1.grid();
    ASSERT_EQ(g.rows(), kFirstDataRow + 2 + 30 * 41 + 1);
    rexmb(f.doc, f.s1, 2);  // the sheet's first refresh, from which on its changed rows are followed
    for (const int r : c.read) (void)g.text(r < 0 ? g.rows() - 1 : kFirstDataRow + r, kNameCol);
    if (!c.fromSource) {
      g.setCols(g.cols() + 1);
      g.setCols(g.cols() - 1);
    }
    std::vector<bool> made;
    for (int row = kFirstDataRow; row < g.rows(); ++row) made.push_back(g.isRowMade(row));
    f.db().execute(QStringLiteral("UPDATE tjb SET hj = gcl * 2 + id, mc = '改' || id, dw = NULL WHERE id % 3 <> 0"));
    size_t madeAndChanged = 0;
    for (int row = kFirstDataRow; row < g.rows(); ++row) madeAndChanged += made[size_t(row - kFirstDataRow)] && f.s1.rowId(row) % 3 != 0;
    const bool letGo = c.fromSource && madeAndChanged > 256;
    rexmb(f.doc, f.s1, 2);
    for (int row = kFirstDataRow; row < g.rows(); ++row) {
      const bool changed = f.s1.rowId(row) % 3 != 0;
      ASSERT_EQ(g.isRowMade(row), made[size_t(row - kFirstDataRow)] && !(changed && letGo)) << row;
    }
    SheetGrid fresh1{1}, fresh10{10};
    settjb(f.doc, fresh1, fresh10);
    for (int row = kFirstDataRow; row < g.rows(); ++row)
      for (int col = 1; col < g.cols(); ++col) ASSERT_EQ(g.text(row, col), fresh1.grid().text(row, col)) << "row " << row << ", column " << col;
    expectStoredTexts(f.db(), f.s1);
  }
}

// The text made while a sheet is read is gridText's for every stored type.
TEST(SheetGridText, AppendedTextIsGridTextOfTheValue) {
  test::SheetFixture f;
  store::Statement st = f.db().prepare(QStringLiteral(
      "SELECT NULL, 0, -1, 9007199254740993, -9223372036854775808, 1.5, -0.0, 1e-5, 1e20, 0.1 + 0.2, 1e308 * 10, "
      "'', 'abc', '中文 and ascii', CAST(x'e4b8' AS TEXT), x'00ff', x''"));
  ASSERT_TRUE(st.next());
  QString text = QStringLiteral("before|");
  for (int i = 0; i < st.columnCount(); ++i) {
    const qsizetype from = text.size();
    appendGridText(text, st, i);
    EXPECT_EQ(QStringView(text).sliced(from), gridText(st.value(i))) << "column " << i;
  }
  EXPECT_TRUE(text.startsWith(QStringLiteral("before|")));
}

}  // namespace

// The sheets' trees read on a connection of their own while the document's connection computes
// build sheets equal to sheets built alone; a row the computation changed, or any change the
// document's connection made meanwhile, has the trees read again; a connection holding changes not
// yet committed, or a file without a write-ahead log, has nothing read ahead (settjb reads as before).
namespace {

// Every text, row id, outline level, picture and the current row of a sheet, the texts made later
// made by reading them.
QString sheetPicture(const SheetGrid& sheet) {
  const GridModel& g = sheet.grid();
  QString picture = g.clip({0, 0, g.rows() - 1, g.cols() - 1});
  for (int row = kFirstDataRow; row < g.rows(); ++row)
    picture += QStringLiteral("|%1 %2 %3").arg(sheet.rowId(row)).arg(g.outlineLevel(row)).arg(g.rowPicture(row));
  return picture + QStringLiteral("|current %1").arg(g.row());
}

class TreesAhead : public ::testing::Test {
 protected:
  void SetUp() override { store::useWriteAheadLog(project.db()); }
  // Both sheets built alone, as settjb builds them with nothing read ahead.
  std::pair<QString, QString> builtAlone() {
    SheetGrid alone1{1}, alone10{10};
    settjb(project.doc(), alone1, alone10);
    return {sheetPicture(alone1), sheetPicture(alone10)};
  }

  test::ReportSample project;
  SheetGrid sheet1{1};
  SheetGrid sheet10{10};
};

}  // namespace

TEST_F(TreesAhead, SheetsBuiltFromTreesReadBesideTheFiguresEqualSheetsBuiltAlone) {
  DocSlot& doc = project.doc();
  // As opening does: the fee tables computed from the unit's sums while the trees are read.
  calc::markStale(doc, doc.dqsy, calc::Derived::FeeTables);
  const std::shared_ptr<TreesReadAhead> ahead = readTreesAhead(doc);
  ASSERT_TRUE(ahead);
  const auto computed = calc::bringUpToDate(doc, doc.dqsy, false);
  ASSERT_TRUE(computed.computed);
  settjb(doc, sheet1, sheet10, {}, ahead.get());
  const auto [alone1, alone10] = builtAlone();
  ASSERT_GT(sheet1.grid().rows(), kFirstDataRow + 10);
  EXPECT_EQ(treesNotTaken(*ahead), 0);  // both trees served
  EXPECT_EQ(sheetPicture(sheet1), alone1);
  EXPECT_EQ(sheetPicture(sheet10), alone10);
}

TEST_F(TreesAhead, RowsChangedMeanwhileHaveTheTreesReadAgain) {
  DocSlot& doc = project.doc();
  const auto before = builtAlone();
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"a stored figure (a recalculation)", [&] { project.db().execute(QStringLiteral("UPDATE tjb SET hj = hj + 1, syid = -syid WHERE sybh = ?"), {test::ReportSample::kRoadbed}); }},
      {"a row deleted", [&] { project.db().execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {test::ReportSample::kFill}); }},
      {"a change rolled back", [&] {
         store::Transaction tx(project.db());
         project.db().execute(QStringLiteral("UPDATE tjb SET syid = syid + 0"));
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<TreesReadAhead> ahead = readTreesAhead(doc);
    ASSERT_TRUE(ahead);
    c.change();
    SheetGrid s1{1}, s10{10};
    settjb(doc, s1, s10, {}, ahead.get());
    EXPECT_EQ(treesNotTaken(*ahead), 2);  // neither served
    const auto [alone1, alone10] = builtAlone();
    EXPECT_EQ(sheetPicture(s1), alone1);
    EXPECT_EQ(sheetPicture(s10), alone10);
  }
  EXPECT_NE(builtAlone().first, before.first);
}

TEST_F(TreesAhead, NothingIsReadAheadBesideChangesNotCommittedOrWithoutALog) {
  DocSlot& doc = project.doc();
  {
    store::Transaction tx(project.db());
    EXPECT_TRUE(readTreesAhead(doc));  // nothing changed yet
    project.db().execute(QStringLiteral("UPDATE tjb SET mc = '未提交' WHERE id = ?"), {test::ReportSample::kCut});
    EXPECT_FALSE(readTreesAhead(doc));
    settjb(doc, sheet1, sheet10, {}, readTreesAhead(doc).get());  // the old path reads what is not committed
    EXPECT_EQ(sheet1.grid().text(sheet1.findRow(test::ReportSample::kCut), kNameCol), QStringLiteral("未提交"));
  }
  project.db().execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
  EXPECT_FALSE(readTreesAhead(doc));
}
