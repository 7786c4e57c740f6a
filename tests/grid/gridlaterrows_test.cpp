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
      for (int c = 0; c < kCols; ++c) cells.push_back(c == 0 || c == kCols - 1 ? QStringLiteral("wrong") : cellText(numbers[i], c));
      take(i, GridRowTexts::fromTexts(cells.data(), kCols));
    }
  }
  mutable int calls = 0;
  mutable int made = 0;
  mutable bool failing = false;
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

}  // namespace
