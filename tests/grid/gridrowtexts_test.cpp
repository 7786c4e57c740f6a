/*
 * Checks that packed row texts and the grid model built on them give back the strings written to
 * them, however the cells are encoded. The first tests build rows from strings or views, then
 * read, copy, splice, write, truncate, search and append them, comparing with plain QString
 * results. The later ones drive a GridModel through column changes, styles, clipboard text, packed
 * rows and whole-row writes, and read the outcome back by row and column. Each test builds its own
 * row or model, so none depends on another's state.
 */
#include "grid/gridmodel.h"
#include "grid/gridrowtexts.h"

#include <gtest/gtest.h>

#include <vector>

using ostrel::GridModel;
using ostrel::GridRowTexts;

namespace {

// Reads a fixed number of cells rather than row.size(), so trailing empties the row did not store
// come back as empty strings and the result can be compared with the full input.
std::vector<QString> cellsOf(const GridRowTexts& row, int cols) {
  std::vector<QString> cells;
  for (int c = 0; c < cols; ++c) cells.push_back(row.text(c));
  return cells;
}

TEST(GridRowTexts, CellsReadBackAsWritten) {
  const QString longText(70000, QLatin1Char('x'));  // past what one offset unit counts
  struct Case {
    const char* name;
    std::vector<QString> cells;
    int stored;  // cells kept: trailing empty cells are not
  };
  // The sizes sit just past what an offset can count in bytes: 200 two-byte characters take 400
  // bytes, over 255, and 40000 take 80000, over 65535, although 40000 characters alone would still
  // fit. Each case needs at least three cells, because the view check below joins the first three.
  const std::vector<Case> cases = {
      {"empty row", {QString(), QString(), QString()}, 0},
      {"middle and trailing empties", {QString(), QStringLiteral("2-1-3"), QString(), QStringLiteral("挖掘机"), QString()}, 4},
      {"one long cell among short ones", {QStringLiteral("a"), longText, QStringLiteral("b"), QStringLiteral("123.45")}, 4},
      {"Latin-1 beyond ASCII", {QStringLiteral("m²"), QStringLiteral("×2"), QStringLiteral("°C"), QStringLiteral("ÿ")}, 4},
      {"one-byte and two-byte cells at odd offsets",
       {QStringLiteral("a"), QStringLiteral("挖掘机"), QStringLiteral("bcd"), QStringLiteral("Ā"), QString(), QStringLiteral("𠀀x"), QStringLiteral("9")}, 7},
      {"two-byte cells past one-byte offsets", {QString(200, QChar(u'路')), QStringLiteral("abc"), QStringLiteral("xyz")}, 3},
      {"a two-byte cell past two-byte offsets", {QStringLiteral("z"), QString(40000, QChar(u'桥')), QStringLiteral("q")}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GridRowTexts row = GridRowTexts::fromTexts(c.cells.data(), int(c.cells.size()));
    EXPECT_EQ(row.size(), c.stored);
    EXPECT_EQ(row.isEmpty(), c.stored == 0);
    EXPECT_EQ(cellsOf(row, int(c.cells.size())), c.cells);
    // An index outside the row reads as an empty cell, both past the end and below zero.
    EXPECT_TRUE(row.at(int(c.cells.size()) + 3).isEmpty());
    EXPECT_TRUE(row.at(-1).isEmpty());
    for (int k = 0; k < int(c.cells.size()); ++k) EXPECT_TRUE(row.at(k) == c.cells[size_t(k)]) << "cell " << k;
    const GridRowTexts copy = row;  // a copy holds its own block
    EXPECT_EQ(cellsOf(copy, int(c.cells.size())), c.cells);
    // Cells taken from two rows keep each its own encoding.
    std::vector<QString> reversed(c.cells.rbegin(), c.cells.rend());
    const GridRowTexts other = GridRowTexts::fromTexts(reversed.data(), int(reversed.size()));
    const int half = int(c.cells.size()) / 2;
    // The expected row takes cells before half from the row and the rest from the other. With five
    // cells half is 2, so cells 0 and 1 come from the row and 2 to 4 from the reversed one.
    std::vector<QString> joinedCells(c.cells.begin(), c.cells.begin() + half);
    joinedCells.insert(joinedCells.end(), reversed.begin() + half, reversed.end());
    EXPECT_EQ(cellsOf(row.spliced(other, half, int(c.cells.size())), int(c.cells.size())), joinedCells);
    // Cells given as views into one text are packed the same.
    const QString joined = c.cells[0] + c.cells[1] + c.cells[2];
    std::vector<QStringView> views;
    qsizetype from = 0;
    for (const QString& cell : c.cells) {
      // The first three cells become adjacent slices of the joined text, with nothing between them
      // to mark where one ends. Later non-empty cells run past its end and view their own string
      // instead. Both strings must outlive the views, which own no characters.
      views.push_back(from + cell.size() <= joined.size() ? QStringView(joined).sliced(from, cell.size()) : QStringView(cell));
      from += cell.size();
    }
    const GridRowTexts viewed = GridRowTexts::fromViews(views.data(), int(views.size()));
    EXPECT_EQ(viewed.size(), c.stored);
    EXPECT_EQ(cellsOf(viewed, int(c.cells.size())), c.cells);
  }
}

TEST(GridRowTexts, OneCellWrittenLeavesTheOthers) {
  const std::vector<QString> start = {QString(), QStringLiteral("r1"), QStringLiteral("名称"), QStringLiteral("7")};
  GridRowTexts row = GridRowTexts::fromTexts(start.data(), int(start.size()));
  // Taken before the first write, so a write that reached a shared block would show up here.
  GridRowTexts kept = row;

  // The new text is one character longer than the old, so cell 3 behind it must still be found
  // after the change.
  row.set(2, QStringLiteral("新名称"));
  EXPECT_EQ(cellsOf(row, 4), (std::vector<QString>{QString(), QStringLiteral("r1"), QStringLiteral("新名称"), QStringLiteral("7")}));
  EXPECT_EQ(cellsOf(kept, 4), start);  // the copy did not change with it

  row.set(6, QStringLiteral("id"));  // past the stored cells: the row grows
  EXPECT_EQ(row.size(), 7);
  EXPECT_EQ(row.text(6), QStringLiteral("id"));
  EXPECT_TRUE(row.at(5).isEmpty());
  // Cells 4 and 5 were only filled in as empties when cell 6 was written, so the size falls from 7
  // straight to 4, not to 6.
  row.set(6, QString());  // the last cell emptied: trailing empties are not kept
  EXPECT_EQ(row.size(), 4);
  row.set(9, QString());  // an empty text past the end changes nothing
  EXPECT_EQ(row.size(), 4);

  const QString longText(70000, QLatin1Char('y'));
  // A text this long needs wider offsets and the short one that follows does not; the neighbours
  // must survive the change both ways.
  row.set(1, longText);
  EXPECT_EQ(row.text(1), longText);
  EXPECT_EQ(row.text(3), QStringLiteral("7"));
  row.set(1, QStringLiteral("r1"));
  EXPECT_EQ(cellsOf(row, 4), (std::vector<QString>{QString(), QStringLiteral("r1"), QStringLiteral("新名称"), QStringLiteral("7")}));

  row.truncate(2);
  EXPECT_EQ(cellsOf(row, 4), (std::vector<QString>{QString(), QStringLiteral("r1"), QString(), QString()}));
  row.truncate(0);
  EXPECT_TRUE(row.isEmpty());
}

// Finding and copying read a cell as the text it holds, whichever way it is stored.
TEST(GridRowTexts, CellsMatchAndAppendAsTheirTexts) {
  // Some pairs fold across the one-byte range: ÿ is U+00FF, but its capital Ÿ is U+0178, so a
  // one-byte cell has to match a text that cannot be stored in one byte per character.
  const struct {
    QString cell, text;
  } cases[] = {
      {QStringLiteral("ABC-1"), QStringLiteral("abc")},     {QStringLiteral("1-1-9-8"), QStringLiteral("1-1-9-8")},
      {QStringLiteral("Ärger"), QStringLiteral("äR")},       {QStringLiteral("ÿ"), QStringLiteral("Ÿ")},
      {QStringLiteral("挖掘机 2.0m3"), QStringLiteral("2.0M3")}, {QStringLiteral("路基"), QStringLiteral("路基")},
      {QStringLiteral("m²"), QStringLiteral("M²")},          {QString(), QStringLiteral("x")},
      {QStringLiteral("x"), QString()},                      {QStringLiteral("ĀB"), QStringLiteral("āb")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell.toStdString() + " / " + c.text.toStdString());
    // The leading cell makes the tested one start at a non-zero offset.
    const QString cells[] = {QStringLiteral("路"), c.cell};
    const GridRowTexts row = GridRowTexts::fromTexts(cells, 2);
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
      // The last argument chooses between a match anywhere in the cell (false) and one of the
      // whole cell (true). QString supplies the expected answer, so an empty text is found inside
      // "x" but does not equal it.
      EXPECT_EQ(ostrel::cellMatches(row.at(1), c.text, cs, false), c.cell.contains(c.text, cs));
      EXPECT_EQ(ostrel::cellMatches(row.at(1), c.text, cs, true), c.cell.compare(c.text, cs) == 0);
    }
    QString out = QStringLiteral("前|");
    ostrel::appendCell(out, row.at(1));
    EXPECT_EQ(out, QStringLiteral("前|") + c.cell);
  }
}

TEST(GridModel, ColumnsAddedAndRemovedKeepTextsAndCellStyles) {
  GridModel g(1, 4, 1, 1);
  g.addRow({QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  // Only two of four columns are given; the others read as empty.
  g.addRow({QString(), QStringLiteral("d")});
  g.setCellBackColor(1, 1, Qt::red);
  g.setCellForeColor(1, 3, Qt::blue);
  EXPECT_FALSE(g.cellBackColor(2, 1).isValid());

  // Column 3 goes, with its text "c" and its blue. Widening again afterwards must bring back an
  // empty, unstyled column, not the old contents.
  g.setCols(3);
  EXPECT_EQ(g.rowTexts(1), QStringList({QString(), QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(g.cellBackColor(1, 1), QColor(Qt::red));
  g.setCols(5);
  EXPECT_EQ(g.rowTexts(1), QStringList({QString(), QStringLiteral("a"), QStringLiteral("b"), QString(), QString()}));
  EXPECT_FALSE(g.cellForeColor(1, 3).isValid());  // dropped with its column
  EXPECT_EQ(g.cellBackColor(1, 1), QColor(Qt::red));
  g.setCellBackColor(1, 4, Qt::green);  // a column added later takes styles too
  EXPECT_EQ(g.cellBackColor(1, 4), QColor(Qt::green));
  EXPECT_EQ(g.rowTexts(2, 1), QStringList({QStringLiteral("d"), QString(), QString(), QString()}));

  // The last argument is the first column written, so column 1 keeps "d".
  g.setRowTexts(2, {QStringLiteral("x"), QStringLiteral("y")}, 2);  // a part of a row
  EXPECT_EQ(g.rowTexts(2, 1), QStringList({QStringLiteral("d"), QStringLiteral("x"), QStringLiteral("y"), QString()}));
  // A tab moves one column right and a newline starts the next row at the starting column: p lands
  // in (1,2), q in (1,3) and r in (2,2), while y in (2,3) stays.
  g.setClip(1, 2, QStringLiteral("p\tq\nr"));
  EXPECT_EQ(g.rowTexts(1, 1), QStringList({QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("q"), QString()}));
  EXPECT_EQ(g.rowTexts(2, 1), QStringList({QStringLiteral("d"), QStringLiteral("r"), QStringLiteral("y"), QString()}));
  EXPECT_EQ(g.clip({1, 1, 2, 3}), QStringLiteral("a\tp\tq\nd\tr\ty"));
}

TEST(GridModel, ColourTakenOffAnUnstyledRowAddsNoStyle) {
  GridModel g(3, 4, 1, 1);
  // An invalid QColor means no colour, so clearing cells that have none must not create style
  // data.
  g.setBackColor({1, 1, 2, 3}, QColor());
  EXPECT_FALSE(g.hasCellStyles());
  g.setBackColor({2, 1, 2, 3}, Qt::yellow);
  EXPECT_TRUE(g.hasCellStyles());
  g.setBackColor({1, 1, 2, 3}, QColor());
  EXPECT_FALSE(g.cellBackColor(2, 2).isValid());
  // Row 2 is the only row that was ever coloured, so the model has no styles left once it is gone.
  g.removeDataRows(2);
  EXPECT_FALSE(g.hasCellStyles());
}

// Rows coloured alike (as the sheets colour rows by kind) share their styles; a change to one
// row's cells, or columns added, leave every other row as it was.
TEST(GridModel, RowsStyledAlikeKeepTheirOwnStylesThroughChanges) {
  GridModel g(1, 4, 1, 1);
  for (int r = 0; r < 8; ++r) g.addRow();
  const QColor colours[] = {Qt::yellow, Qt::cyan};
  // Rows 3 and 6 become cyan, the other six yellow.
  for (int r = 1; r <= 8; ++r) g.setBackColor({r, 2, r, 3}, colours[r % 3 == 0 ? 1 : 0]);
  const auto expectRow = [&](int r, const QColor& back, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(g.cellBackColor(r, 1).isValid()) << r;
    for (int c = 2; c <= 3; ++c) EXPECT_EQ(g.cellBackColor(r, c), back) << r << "," << c;
    EXPECT_FALSE(g.cellForeColor(r, 2).isValid()) << r;
    EXPECT_FALSE(g.cellBold(r, 3).has_value()) << r;
    EXPECT_FALSE(g.hasCheckBox(r, 2)) << r;
  };
  // Each single-row change hits a different yellow row (4, 2, 7, 5 and 1), which leaves row 8 as
  // the untouched yellow one to compare. Column 5 exists only after setCols(6), so row 1 is
  // coloured last.
  g.setCellForeColor(4, 2, Qt::red);
  g.setCellBold(2, 3, true);
  g.setCellCheckBox(7, 2, true);
  g.setBackColor({5, 3, 5, 3}, QColor());
  g.setCols(6);
  g.setCellBackColor(1, 5, Qt::green);
  EXPECT_EQ(g.cellForeColor(4, 2), QColor(Qt::red));
  EXPECT_EQ(g.cellBold(2, 3), std::optional<bool>(true));
  EXPECT_TRUE(g.hasCheckBox(7, 2));
  EXPECT_FALSE(g.cellBackColor(5, 3).isValid());
  EXPECT_EQ(g.cellBackColor(5, 2), QColor(Qt::yellow));
  EXPECT_EQ(g.cellBackColor(1, 5), QColor(Qt::green));
  for (const int r : {3, 6}) expectRow(r, Qt::cyan, "second colour");
  expectRow(8, Qt::yellow, "first colour");
  for (int r = 2; r <= 8; ++r) EXPECT_FALSE(g.cellBackColor(r, 5).isValid()) << r;
}

TEST(GridModel, PackedRowsAppendedShowTheirTexts) {
  GridModel g(1, 3, 1, 1);
  std::vector<GridRowTexts> rows;
  for (int i = 0; i < 3; ++i) {
    // Four cells for a grid of three columns: the last one has no column to go to.
    const std::vector<QString> cells = {QString(), QStringLiteral("r%1").arg(i), QString::number(i), QStringLiteral("past the columns")};
    rows.push_back(GridRowTexts::fromTexts(cells.data(), int(cells.size())));
  }
  g.appendRows(std::move(rows));
  ASSERT_EQ(g.rows(), 4);
  EXPECT_EQ(g.rowTexts(3), QStringList({QString(), QStringLiteral("r2"), QStringLiteral("2")}));
  // Widening the grid would reveal the fourth cell if it had merely been hidden.
  g.setCols(4);
  EXPECT_TRUE(g.text(1, 3).isEmpty());  // the cell past the columns was not kept
  // "R1" finds "r1", the text of i = 1, which stands in row 2 below the header row.
  EXPECT_EQ(g.findRow(QStringLiteral("R1"), 1, 1), 2);
}

TEST(GridModel, RowCellsWrittenWholeTellViewsOnlyOfChanges) {
  GridModel g(1, 5, 1, 1);
  g.addRow({QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("7")});
  std::vector<std::pair<int, int>> told;  // first and last column of each change
  // Connected after addRow, so only the writes below are recorded.
  QObject::connect(&g, &GridModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
    told.emplace_back(from.column(), to.column());
  });

  const std::vector<QString> same = {QStringLiteral("other"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("7")};
  g.setRowCells(1, GridRowTexts::fromTexts(same.data(), 5), 1);
  EXPECT_TRUE(told.empty());  // column 0 is before the first column written
  EXPECT_EQ(g.text(1, 0), QStringLiteral("h"));

  const std::vector<QString> changed = {QString(), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c"), QString()};
  g.setRowCells(1, GridRowTexts::fromTexts(changed.data(), 5), 1);
  EXPECT_EQ(g.rowTexts(1), QStringList({QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c"), QString()}));
  // Columns 2 and 4 differ, and one signal spans them both, including the unchanged column 3. The
  // differing text in column 0 is neither written nor reported.
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{2, 4}}));
}

}  // namespace
