// Rows whose texts a source makes when they are first read or written read, through every change of
// the grid, as the same rows given whole.

#include "grid/gridmodel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using ostrel::GridModel;
using ostrel::GridRange;
using ostrel::GridRowSource;
using ostrel::GridRowTexts;

namespace {

constexpr int kCols = 6;
constexpr int kRows = 1000;

// Cell c of row i: column 0 and the last column are given when the row is added (a mark and the
// row's id), columns 1 to 4 are made later.
QString cellText(int i, int c) {
  if (c == 0) return i % 7 == 0 ? QStringLiteral("★") : QString();
  if (c == kCols - 1) return QString::number(i + 100);
  if (c == 2 && i % 5 == 0) return QString();  // some empty cells among the made ones
  return QStringLiteral("行%1列%2").arg(i).arg(c);
}

GridRowTexts wholeRow(int i) {
  std::vector<QString> cells;
  for (int c = 0; c < kCols; ++c) cells.push_back(cellText(i, c));
  return GridRowTexts::fromTexts(cells.data(), kCols);
}

// Makes whole rows (with other texts in the kept columns, which the grid must not take).
class Rows : public GridRowSource {
 public:
  void make(const std::vector<int>& numbers, const std::function<void(size_t, const GridRowTexts&)>& take) const override {
    ++calls;
    made += int(numbers.size());
    if (failing) return;
    for (size_t i = 0; i < numbers.size(); ++i) {
      std::vector<QString> cells;
      for (int c = 0; c < kCols; ++c)
        cells.push_back(c == 0 || c == kCols - 1 ? QStringLiteral("wrong") : changedText(cellText(numbers[i], c)));
      take(i, GridRowTexts::fromTexts(cells.data(), kCols));
    }
  }
  mutable int calls = 0;
  mutable int made = 0;
  mutable bool failing = false;
  bool changed = false;  // the rows' texts as changed at the source
  QString changedText(const QString& text) const { return changed && !text.isEmpty() ? text + QStringLiteral("改") : text; }
};

void fill(GridModel& grid, const std::shared_ptr<Rows>& later) {
  grid.setCols(kCols);
  grid.setRows(1);
  grid.setFixedRows(1);
  grid.setFixedCols(1);
  std::vector<GridRowTexts> rows;
  for (int i = 0; i < kRows; ++i) {
    if (!later) {
      rows.push_back(wholeRow(i));
      continue;
    }
    std::vector<QString> kept(static_cast<size_t>(kCols));
    kept.front() = cellText(i, 0);
    kept.back() = cellText(i, kCols - 1);
    rows.push_back(GridRowTexts::fromTexts(kept.data(), kCols));
  }
  if (later) grid.appendRowsMadeLater(std::move(rows), later, 1, kCols - 2);
  else grid.appendRows(std::move(rows));
}

// Every cell as text(), every row as clip() and, for a few texts, where findRow finds them.
void expectSame(const GridModel& made, const GridModel& later) {
  ASSERT_EQ(made.rows(), later.rows());
  ASSERT_EQ(made.cols(), later.cols());
  for (int r = 0; r < made.rows(); ++r)
    for (int c = 0; c < made.cols(); ++c) ASSERT_EQ(made.text(r, c), later.text(r, c)) << "row " << r << ", column " << c;
  EXPECT_EQ(made.clip({0, 0, made.rows() - 1, made.cols() - 1}), later.clip({0, 0, later.rows() - 1, later.cols() - 1}));
}

TEST(GridLaterRows, ReadAfterEveryChangeAsTheRowsGivenWhole) {
  struct Case {
    const char* name;
    std::function<void(GridModel&)> change;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](GridModel&) {}},
      {"a cell written far down", [](GridModel& g) { g.setText(900, 3, QStringLiteral("改")); }},
      {"a kept cell written", [](GridModel& g) { g.setText(700, 0, QStringLiteral("☆")); }},
      {"a row's texts written from a column on", [](GridModel& g) { g.setRowTexts(600, {QStringLiteral("a"), QStringLiteral("b")}, 2); }},
      {"a row's cells written from a packed row",
       [](GridModel& g) {
         const std::vector<QString> cells = {QString(), QStringLiteral("x"), QString(), QStringLiteral("y")};
         g.setRowCells(800, GridRowTexts::fromTexts(cells.data(), 4), 1);
       }},
      {"rows opened in the middle", [](GridModel& g) { g.insertDataRows(500, 3); g.setText(501, 1, QStringLiteral("新")); }},
      {"rows removed", [](GridModel& g) { g.removeDataRows(300, 40); }},
      {"a set of rows removed", [](GridModel& g) { g.removeDataRowSet({2, 400, 401, 999, 650}); }},
      {"rows moved up", [](GridModel& g) { g.moveDataRows(900, 20, 10); }},
      {"rows moved down", [](GridModel& g) { g.moveDataRows(10, 20, 950); }},
      {"a block pasted", [](GridModel& g) { g.setClip(750, 2, QStringLiteral("p\tq\nr\ts")); }},
      {"a column added", [](GridModel& g) { g.setCols(kCols + 1); }},
      {"a column dropped", [](GridModel& g) { g.setCols(kCols - 1); }},
      {"the rows cut short", [](GridModel& g) { g.setRows(400); }},
      {"every text emptied", [](GridModel& g) { g.clearTexts(); }},
      {"a text found near the end first", [](GridModel& g) { EXPECT_EQ(g.findRow(QStringLiteral("行990列1"), 1, 1), 991); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel made, later;
    fill(made, nullptr);
    const auto rows = std::make_shared<Rows>();
    fill(later, rows);
    c.change(made);
    c.change(later);
    expectSame(made, later);
    EXPECT_EQ(later.rowTexts(later.rows() - 1), made.rowTexts(made.rows() - 1));
  }
}

TEST(GridLaterRows, RowsAreMadeInBlocksWhereTheyAreRead) {
  GridModel grid;
  const auto rows = std::make_shared<Rows>();
  fill(grid, rows);
  // The kept cells read without making anything: the whole id column searched, the marks read.
  EXPECT_EQ(grid.findRow(QStringLiteral("1099"), 1, kCols - 1), kRows);
  EXPECT_EQ(grid.text(700, 0), cellText(699, 0));
  EXPECT_EQ(rows->calls, 0);
  EXPECT_FALSE(grid.isRowMade(500));
  EXPECT_EQ(grid.text(500, 2), cellText(499, 2));
  EXPECT_EQ(rows->calls, 1);
  EXPECT_LE(rows->made, 256);
  EXPECT_TRUE(grid.isRowMade(500) && grid.isRowMade(480) && grid.isRowMade(520));
  EXPECT_FALSE(grid.isRowMade(10) || grid.isRowMade(900));
  for (int r = 460; r < 700; ++r) (void)grid.text(r, 1);  // read again: nothing made twice
  EXPECT_LE(rows->made, 256 * 2);
  EXPECT_EQ(grid.text(10, 4), cellText(9, 4));
  EXPECT_TRUE(grid.isRowMade(1));
}

// With rows folded away, a row that shows is made with the rows that show around it (as a view reads
// them), not with the rows folded below it; a folded row read is made with the rows beside it.
TEST(GridLaterRows, RowsThatShowAreMadeWithTheRowsThatShowAroundThem) {
  GridModel grid, same;
  const auto rows = std::make_shared<Rows>();
  fill(grid, rows);
  fill(same, nullptr);
  for (GridModel* g : {&grid, &same}) {
    for (int r = 1; r < g->rows(); ++r) g->setOutlineLevel(r, r % 100 == 1 ? 0 : 1);
    g->outline(0);  // each of the ten rows of level 0 closed over its 99 rows
  }
  ASSERT_EQ(grid.visibleRows().size(), 10u);  // asked for, as a view does before it reads
  EXPECT_EQ(grid.text(501, 1), same.text(501, 1));
  EXPECT_EQ(rows->calls, 1);
  EXPECT_EQ(rows->made, 10);
  for (int r = 1; r < grid.rows(); ++r) EXPECT_EQ(grid.isRowMade(r), r % 100 == 1) << r;
  EXPECT_EQ(grid.text(550, 2), same.text(550, 2));  // folded: made with its neighbours
  EXPECT_EQ(rows->calls, 2);
  EXPECT_TRUE(grid.isRowMade(520) && grid.isRowMade(700));
  grid.toggleCollapsed(901);  // opened: its rows are made as they are read
  EXPECT_EQ(grid.text(950, 1), same.text(950, 1));
  EXPECT_TRUE(grid.isRowMade(1000));
  expectSame(same, grid);
}

TEST(GridLaterRows, RowsTheSourceCannotMakeAreTriedAgain) {
  GridModel grid;
  const auto rows = std::make_shared<Rows>();
  fill(grid, rows);
  rows->failing = true;
  EXPECT_EQ(grid.text(5, 1), QString());
  EXPECT_FALSE(grid.isRowMade(5));
  EXPECT_EQ(grid.text(5, kCols - 1), cellText(4, kCols - 1));  // the kept cells are there all the same
  rows->failing = false;
  EXPECT_EQ(grid.text(5, 1), cellText(4, 1));
  EXPECT_TRUE(grid.isRowMade(5));
}

// A made row let go is made again, with what its source gives then, the next time it is read; its
// kept cells stay, and the rows not let go keep their texts. Every row made, the source is still
// there for it. A row the source does not make (added since, or after a change of columns) keeps
// its texts.
TEST(GridLaterRows, RowsLetGoAreMadeAgainFromTheSource) {
  struct Case {
    const char* name;
    std::function<void(GridModel&)> before;  // before the rows are let go
    std::vector<int> letGo;                  // grid rows, each made or not
    std::vector<int> keeping;                // rows the source does not make: their texts stay
  };
  const std::vector<Case> cases = {
      {"every row made", [](GridModel& g) { (void)g.clip({1, 1, g.rows() - 1, 1}); }, {1, 500, 1000}, {}},
      {"one block made", [](GridModel& g) { (void)g.text(500, 1); }, {480, 500, 900}, {}},
      {"rows moved, removed and opened",
       [](GridModel& g) {
         (void)g.clip({1, 1, g.rows() - 1, 1});
         g.moveDataRows(700, 10, 20);
         g.removeDataRows(400, 5);
         g.insertDataRows(300, 2);
         g.setText(300, 1, QStringLiteral("新"));
       },
       {25, 302, 600},
       {300, 301}},
      {"a column changed", [](GridModel& g) { g.setCols(kCols + 1); g.setCols(kCols); }, {}, {10, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel grid, same;
    const auto rows = std::make_shared<Rows>();
    fill(grid, rows);
    fill(same, nullptr);
    c.before(grid);
    c.before(same);
    const int calls = rows->calls;
    rows->changed = true;
    std::vector<QStringList> kept;
    for (const int r : c.keeping) {
      kept.push_back(grid.rowTexts(r));
      EXPECT_FALSE(grid.letGoOfTexts(r)) << r;
    }
    int told = 0;
    QObject::connect(&grid, &GridModel::dataChanged, [&told](const QModelIndex& from, const QModelIndex& to) {
      told += to.row() - from.row() + 1;
      EXPECT_EQ(from.column(), 1);
      EXPECT_EQ(to.column(), kCols - 2);
    });
    for (const int r : c.letGo) {
      EXPECT_TRUE(grid.letGoOfTexts(r)) << r;
      EXPECT_FALSE(grid.isRowMade(r)) << r;
    }
    if (!c.letGo.empty()) grid.cellsMadeAgain(c.letGo.front(), c.letGo.back());
    EXPECT_EQ(told, c.letGo.empty() ? 0 : c.letGo.back() - c.letGo.front() + 1);
    EXPECT_EQ(rows->calls, calls);  // nothing read until a row let go is
    for (size_t i = 0; i < c.keeping.size(); ++i) EXPECT_EQ(grid.rowTexts(c.keeping[i]), kept[i]);
    // The rows made from here on (let go, or never made) read as the source gives them now.
    std::vector<bool> unmade;
    for (int r = 0; r < grid.rows(); ++r) unmade.push_back(!grid.isRowMade(r));
    for (int r = 1; r < grid.rows(); ++r) {
      for (int col = 0; col < kCols; ++col) {
        const QString text = same.text(r, col);
        const bool madeNow = col >= 1 && col <= kCols - 2 && unmade[size_t(r)];
        ASSERT_EQ(grid.text(r, col), madeNow ? rows->changedText(text) : text) << "row " << r << ", column " << col;
      }
    }
  }
}

// A sheet filled again, with rows given whole, holds nothing of the source its former rows came from:
// the new rows cannot be let go, and the source is released (whether its rows were made or not).
TEST(GridLaterRows, RowsGivenWholeAfterTheGridIsCutDownHoldNoSource) {
  for (const bool read : {false, true}) {
    SCOPED_TRACE(read ? "rows made first" : "rows never made");
    GridModel grid, same;
    auto rows = std::make_shared<Rows>();
    fill(grid, rows);
    if (read) (void)grid.clip({1, 1, grid.rows() - 1, 1});
    fill(grid, nullptr);
    fill(same, nullptr);
    EXPECT_EQ(rows.use_count(), 1);
    EXPECT_FALSE(grid.letGoOfTexts(10));
    expectSame(same, grid);
  }
}

}  // namespace
