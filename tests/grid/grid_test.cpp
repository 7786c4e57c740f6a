/*
 * Checks GridModel, a table of texts with styles, an outline, a selection and merged headers, and
 * the gridfile functions that write it as JSON and read it back. The tests build a small grid,
 * change it through the model's calls and compare what it then reports, by row and column numbers
 * that start at 0 and count the fixed rows. The outline tests fill their grid with fillOutline,
 * and one of them holds the model's visible rows against a separate count by rule after every
 * change. The file tests mostly start from sampleFeeGrid and also require that a refused file
 * changes nothing.
 */
#include "grid/gridfile.h"
#include "grid/gridmodel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using ostrel::GridAlign;
using ostrel::GridColumn;
using ostrel::GridModel;
using ostrel::GridRange;
using ostrel::GridType;

namespace {

// A sheet-like grid: two header rows, fixed column 0, data rows with the given outline levels;
// column 1 holds "r<row>".
void fillOutline(GridModel& g, const std::vector<int>& levels) {
  g.setCols(4);
  g.setFixedRows(2);
  g.setFixedCols(1);
  g.setOutlineCol(1);
  // Leaves just the two header rows, so the first level given belongs to row 2 and levels[i] to
  // row i + 2.
  g.setRows(2);
  for (int level : levels) {
    const int r = g.addRow();
    g.setText(r, 1, QStringLiteral("r%1").arg(r));
    g.setOutlineLevel(r, level);
  }
}

// Returns row numbers of the grid without the fixed rows: with two header rows the list starts at
// 2 at the earliest.
std::vector<int> visible(const GridModel& g) { return g.visibleRows(); }

TEST(GridModel, ShapeAndTextsAreAddressedLikeTheGridControl) {
  // The arguments are rows, columns, fixed rows and fixed columns, so 5 rows with 1 fixed leave 4
  // data rows.
  GridModel g(5, 3, 1, 1);
  EXPECT_EQ(g.rows(), 5);
  EXPECT_EQ(g.cols(), 3);
  EXPECT_EQ(g.dataRowCount(), 4);
  g.setText(0, 1, QStringLiteral("名称"));
  g.setText(4, 2, QStringLiteral("x"));
  EXPECT_EQ(g.text(0, 1), QStringLiteral("名称"));
  EXPECT_EQ(g.text(4, 2), QStringLiteral("x"));
  EXPECT_EQ(g.text(9, 9), QString());  // out of range reads are empty, writes ignored
  g.setText(9, 9, QStringLiteral("y"));

  g.setCols(5);  // growing keeps every text in place
  EXPECT_EQ(g.text(4, 2), QStringLiteral("x"));
  EXPECT_EQ(g.text(4, 4), QString());
  g.setCols(2);
  EXPECT_EQ(g.text(0, 1), QStringLiteral("名称"));
  g.setRows(3);
  EXPECT_EQ(g.rows(), 3);
  // With no rows left the fixed rows shrink to 0 as well, and the current row becomes -1, the
  // value for none.
  g.setRows(0);
  EXPECT_EQ(g.fixedRows(), 0);
  EXPECT_EQ(g.row(), -1);
}

TEST(GridModel, LayoutWidthsInTwipsBecomePixels) {
  // A twip is 1/1440 inch, which at 96 pixels per inch makes 15 twips a pixel: 1200 / 15 = 80, and
  // 1000 / 15 = 66.7 is rounded to 67.
  EXPECT_EQ(ostrel::gridPixelsFromTwips(1200), 80);
  EXPECT_EQ(ostrel::gridPixelsFromTwips(1000), 67);
  EXPECT_EQ(ostrel::gridPixelsFromTwips(0), 0);
}

TEST(GridModel, ItemModelFaceShowsCellsAndStyles) {
  GridModel g(3, 3, 1, 1);
  g.setColFormat(2, QStringLiteral("0.00"));
  g.setText(1, 2, QStringLiteral("12.5"));
  g.setText(2, 2, QStringLiteral("abc"));
  g.setRowBackColor(1, QColor(0xff, 0xff, 0xe1));
  g.setCellBackColor(1, 2, QColor(0xc8, 0xff, 0xff));
  // Bold follows the same order as the colours: the cell's own setting beats the row's, and an
  // explicit false is a setting too, so cell (2, 2) is plain in a bold row.
  g.setRowBold(2, true);
  g.setCellBold(2, 2, false);
  // The column's format works on display alone; the edit role gives the text as stored, so opening
  // a cell for editing does not add the extra zero.
  EXPECT_EQ(g.data(g.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("12.50"));
  EXPECT_EQ(g.data(g.index(1, 2), Qt::EditRole).toString(), QStringLiteral("12.5"));
  EXPECT_EQ(g.displayText(2, 2), QStringLiteral("abc"));  // not numeric: shown as it is
  EXPECT_EQ(g.backColor(1, 1), QColor(0xff, 0xff, 0xe1));
  EXPECT_EQ(g.backColor(1, 2), QColor(0xc8, 0xff, 0xff));  // the cell's own colour wins
  EXPECT_TRUE(g.isBold(2, 1));
  EXPECT_FALSE(g.isBold(2, 2));
  EXPECT_EQ(g.alignment(1, 2), Qt::AlignRight | Qt::AlignVCenter);  // general: numbers right
  EXPECT_EQ(g.alignment(2, 2), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(g.alignment(0, 2), Qt::AlignHCenter | Qt::AlignVCenter);  // headers centred

  g.setEditable(true);
  EXPECT_TRUE(g.setData(g.index(2, 1), QStringLiteral("新"), Qt::EditRole));
  EXPECT_EQ(g.text(2, 1), QStringLiteral("新"));
  EXPECT_TRUE(g.flags(g.index(2, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(g.flags(g.index(0, 1)) & Qt::ItemIsEditable);  // fixed cells never
  // The column's switch overrules the grid's: editing is still on for the grid, yet cells of
  // column 1 no longer take it.
  g.setColEditable(1, false);
  EXPECT_FALSE(g.isCellEditable(2, 1));
}

TEST(GridModel, CheckBoxColumnsReadAndWriteBooleans) {
  GridModel g(6, 2, 1, 1);
  g.setColType(1, GridType::Boolean);
  // Numbers other than 0 and the word True read as ticked, 0 and the empty text as not ticked.
  const char* texts[] = {"-1", "True", "0", "", "2"};
  const bool checked[] = {true, true, false, false, true};
  for (int i = 0; i < 5; ++i) {
    g.setText(i + 1, 1, QString::fromLatin1(texts[i]));
    EXPECT_EQ(g.isChecked(i + 1, 1), checked[i]) << texts[i];
    EXPECT_EQ(g.data(g.index(i + 1, 1), Qt::CheckStateRole).toInt(), checked[i] ? Qt::Checked : Qt::Unchecked);
    // The text is held back from display because the box already shows the state.
    EXPECT_EQ(g.displayText(i + 1, 1), QString());
  }
  // Ticks are written as -1 and 0, although more texts than -1 are read as ticked. Code that
  // compares the stored text has to allow for the others.
  g.setChecked(3, 1, true);
  EXPECT_EQ(g.text(3, 1), QStringLiteral("-1"));
  g.setChecked(3, 1, false);
  EXPECT_EQ(g.text(3, 1), QStringLiteral("0"));
}

TEST(GridModel, CellsOfATextColumnCarryCheckBoxesOfTheirOwn) {
  GridModel g(4, 3, 1, 1);
  g.setEditable(true);
  g.setText(1, 1, QStringLiteral("内容"));
  g.setText(2, 1, QStringLiteral("-1"));
  g.setCellCheckBox(2, 1, true);
  EXPECT_FALSE(g.hasCheckBox(1, 1));
  EXPECT_TRUE(g.hasCheckBox(2, 1));
  EXPECT_FALSE(g.hasCheckBox(0, 1)) << "header cells show no box";
  EXPECT_EQ(g.displayText(1, 1), QStringLiteral("内容"));
  EXPECT_EQ(g.displayText(2, 1), QString()) << "the box shows the tick";
  EXPECT_EQ(g.data(g.index(2, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(g.data(g.index(1, 1), Qt::CheckStateRole).isValid());
  EXPECT_TRUE(g.flags(g.index(2, 1)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(g.flags(g.index(1, 1)) & Qt::ItemIsUserCheckable);
  // Taking the box away brings the -1 back into view: the box changes how the cell is shown and
  // never touched its text.
  g.setCellCheckBox(2, 1, false);
  EXPECT_EQ(g.displayText(2, 1), QStringLiteral("-1"));
}

TEST(GridModel, ComboListsGiveTheirItems) {
  // Starts as true so that the check for false below proves the call has written it. A bar at the
  // front means that the user may type a text of his own; a bar at the front or the end adds no
  // empty item.
  bool typed = true;
  EXPECT_EQ(GridModel::comboItems(QStringLiteral("一类|二类|三类|"), &typed),
            QStringList({QStringLiteral("一类"), QStringLiteral("二类"), QStringLiteral("三类")}));
  EXPECT_FALSE(typed);
  EXPECT_EQ(GridModel::comboItems(QStringLiteral("|a|b"), &typed), QStringList({"a", "b"}));
  EXPECT_TRUE(typed);

  GridModel g(3, 3, 1, 1);
  g.setColComboList(2, QStringLiteral("a|b|"));
  EXPECT_EQ(g.cellComboList(1, 2), QStringLiteral("a|b|"));
  EXPECT_EQ(g.cellComboList(0, 2), QString());  // never on a header
  g.setComboList(QStringLiteral("x|y|"));       // the grid's list wins while it is set
  EXPECT_EQ(g.cellComboList(1, 1), QStringLiteral("x|y|"));
  // With the grid's list cleared the column's list counts again, and column 1 has none.
  g.setComboList({});
  EXPECT_EQ(g.cellComboList(1, 1), QString());
}

TEST(GridOutline, CollapseHidesDescendantsAndExpandShowsThem) {
  GridModel g;
  //                 2  3  4  5  6  7  8  9
  fillOutline(g, {0, 1, 2, 3, 2, 1, 2, 0});
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(g.hasChildren(3));
  EXPECT_FALSE(g.hasChildren(5));
  // The parent is the nearest row above with a lower level: row 5 has level 3 and finds row 4 with
  // level 2, row 6 has level 2 and passes over 5 and 4 to row 3. Level 0 has no parent, hence -1.
  EXPECT_EQ(g.parentRow(5), 4);
  EXPECT_EQ(g.parentRow(6), 3);
  EXPECT_EQ(g.parentRow(2), -1);
  // Descendants are the unbroken run of deeper rows that follows: after row 3 come 4, 5 and 6, and
  // row 7 with level 1 ends the run. childRows keeps the direct children alone.
  EXPECT_EQ(g.lastDescendant(3), 6);
  EXPECT_EQ(g.lastDescendant(2), 8);
  EXPECT_EQ(g.childRows(2), std::vector<int>({3, 7}));
  EXPECT_EQ(g.childRows(3), std::vector<int>({4, 6}));

  g.setCollapsed(4, true);
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 4, 6, 7, 8, 9}));
  g.setCollapsed(3, true);  // a collapsed node inside a collapsed one stays collapsed
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 7, 8, 9}));
  EXPECT_FALSE(g.isRowVisible(5));
  // The position in the list of visible rows, counted from 0: 2, 3, 7 puts row 7 at 2.
  EXPECT_EQ(g.visibleIndexOf(7), 2);
  g.setCollapsed(3, false);
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 4, 6, 7, 8, 9}));
  g.setCollapsed(4, false);
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 4, 5, 6, 7, 8, 9}));

  g.setRowHidden(8, true);  // a hidden row is left out, its outline state untouched
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 4, 5, 6, 7, 9}));
}

// The rows that show by the outline's rule: not hidden, and no ancestor collapsed.
std::vector<int> showingByRule(const GridModel& g) {
  // Works from the hidden marks, the parents and the collapsed marks, without asking the model for
  // its visible rows, so it can serve as the measure for them. It climbs the ancestors of every
  // row, which is slow but plain.
  std::vector<int> rows;
  for (int r = g.fixedRows(); r < g.rows(); ++r) {
    bool shows = !g.isRowHidden(r);
    for (int p = g.parentRow(r); shows && p >= 0; p = g.parentRow(p)) shows = !g.isCollapsed(p);
    if (shows) rows.push_back(r);
  }
  return rows;
}

TEST(GridOutline, RowsThatShowFollowInsertsRemovalsAndLevels) {
  GridModel g;
  //                 2  3  4  5  6  7  8  9 10 11
  fillOutline(g, {0, 1, 2, 2, 1, 2, 1, 2, 0, 1});
  // Row 6 has level 1 and one child, row 7, which is out of sight from here on. The node moves
  // when rows come and go above it: row 7 after the first step, row 6 again once row 4 is removed.
  g.setCollapsed(6, true);
  g.setRowHidden(11, true);
  // The steps run in order on one grid, which the lambdas capture by reference. Row numbers in a
  // step therefore count in the grid as the steps before it left it; adding, dropping or
  // reordering a step shifts those that follow.
  struct Step {
    const char* change;
    std::function<void()> apply;
  };
  const std::vector<Step> steps{
      {"a sibling inserted between two rows that show", [&] { g.insertDataRows(5, 1); g.setOutlineLevel(5, 2); }},
      {"a row given a level under a collapsed node", [&] { g.insertDataRows(8, 1); g.setOutlineLevel(8, 2); }},
      {"a row inserted inside a collapsed node", [&] { g.insertDataRows(9, 2); }},
      {"a row removed between siblings", [&] { g.removeDataRows(4); }},
      {"an open node removed after a collapsed one (its child now inside that)",
       [&] {
         // 6 is collapsed at level 1; 8 becomes an open node of level 1 with its child 9.
         g.setOutlineLevel(8, 1);
         g.setOutlineLevel(9, 2);
         // Asks for the visible rows between the changes, so that the removal starts from rows the
         // model has already worked out for the new levels.
         visible(g);
         // The child moves up to row 8 and keeps level 2. The nearest row above it with a lower
         // level is now the collapsed row 6, so it must vanish from view although nothing was done
         // to the child itself.
         g.removeDataRows(8);
       }},
      {"a row that shows moved deeper under an open node", [&] { g.setOutlineLevel(4, 3); }},
      {"a collapsed node removed with its children", [&] { g.removeDataRows(6, 2); }},
      {"rows appended after a hidden row", [&] { g.insertDataRows(g.rows(), 2); g.setOutlineLevel(g.rows() - 1, 1); }},
      {"the first data row removed", [&] { g.removeDataRows(g.fixedRows()); }},
      {"a row after a collapsed leaf made its child",
       [&] {
         // Looks for a visible row without children that is followed by a row of level 0. After
         // the steps before this one the search ends at row 8, which has level 2.
         int leaf = g.fixedRows();
         while (g.hasChildren(leaf) || !g.isRowVisible(leaf) || g.outlineLevel(leaf + 1) > 0) ++leaf;
         g.setCollapsed(leaf, true);
         g.insertDataRows(leaf + 1, 1);
         visible(g);
         // One level deeper than the row above makes the new row its child. Whether it shows now
         // depends on the collapsed mark of that row, which was set while it had no children.
         g.setOutlineLevel(leaf + 1, g.outlineLevel(leaf) + 1);
       }},
  };
  for (const Step& step : steps) {
    // Checked before the step too, so that a mismatch is charged to the step that caused it.
    // ASSERT ends the test here, as later steps build on this state.
    ASSERT_EQ(visible(g), showingByRule(g)) << "before: " << step.change;
    step.apply();
    const std::vector<int> expected = showingByRule(g);
    EXPECT_EQ(visible(g), expected) << step.change;
    // Must hold before the loop, which uses visibleCount as its bound while indexing expected.
    ASSERT_EQ(g.visibleCount(), int(expected.size())) << step.change;
    for (int i = 0; i < g.visibleCount(); ++i) {
      // Position to row and row to position have to be exact inverses, and are checked for every
      // row that shows.
      EXPECT_EQ(g.visibleRowAt(i), expected[size_t(i)]) << step.change;
      EXPECT_EQ(g.visibleIndexOf(expected[size_t(i)]), i) << step.change;
    }
  }
}

TEST(GridOutline, OutlineToALevelCollapsesNodesFromThatLevelOn) {
  GridModel g;
  fillOutline(g, {0, 1, 2, 3, 1, 2, 0, 1});  // rows 2..9
  g.outline(1);  // totals open, chapters closed
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 6, 8, 9}));
  EXPECT_FALSE(g.isCollapsed(2));
  EXPECT_TRUE(g.isCollapsed(3));
  EXPECT_FALSE(g.isCollapsed(9));  // a leaf is never marked collapsed
  // The deepest row has level 3 and is a leaf, so nothing from that level on can be closed and all
  // rows show.
  g.outline(3);
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 4, 5, 6, 7, 8, 9}));
  g.outline(0);
  EXPECT_EQ(visible(g), std::vector<int>({2, 8}));
  // A negative level closes nothing; every node is opened.
  g.outline(-1);
  EXPECT_EQ(visible(g).size(), 8u);

  // Rows 3 and 6 are closed again. Revealing row 5 opens its ancestors 4 and 3, while row 6, a
  // sibling of row 3, stays closed and keeps row 7 out of view.
  g.outline(1);
  g.revealRow(5);  // opens the ancestors only
  EXPECT_EQ(visible(g), std::vector<int>({2, 3, 4, 5, 6, 8, 9}));
  EXPECT_TRUE(g.isCollapsed(6));
}

TEST(GridOutline, CollapsingMovesTheCurrentRowToTheShowingNode) {
  GridModel g;
  fillOutline(g, {0, 1, 2, 3});
  // Row 5 lies two levels below row 3, inside row 4.
  g.setCurrent(5, 1);
  std::vector<std::pair<int, int>> moves;  // (new row, old row)
  QObject::connect(&g, &GridModel::currentCellChanged,
                   [&](int row, int, int oldRow, int) { moves.emplace_back(row, oldRow); });
  g.setCollapsed(3, true);
  EXPECT_EQ(g.row(), 3);
  // One signal, straight from row 5 to the collapsed row 3, with no stop at row 4 on the way.
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{3, 5}}));
}

TEST(GridModel, RowsAddedRemovedAndMovedKeepTheirData) {
  GridModel g(1, 3, 1, 1);
  for (int i = 0; i < 5; ++i) g.addRow({QString(), QStringLiteral("r%1").arg(i)});
  // Row r holds r * 10, so "r2" in row 3 carries 30 and "r4" in row 5 carries 50. These values
  // show later whether the data travelled with its row.
  for (int r = 1; r <= 5; ++r) g.setRowData(r, r * 10);
  g.setCellBackColor(3, 2, Qt::red);
  g.setCurrent(3, 1);  // "r2"

  g.addRow({QString(), QStringLiteral("new")}, 2);  // inserted before r1
  EXPECT_EQ(g.text(2, 1), QStringLiteral("new"));
  EXPECT_EQ(g.text(3, 1), QStringLiteral("r1"));
  EXPECT_EQ(g.cellBackColor(4, 2), QColor(Qt::red));  // style moved with its row
  EXPECT_EQ(g.row(), 4);                               // the current row follows its row
  EXPECT_EQ(g.text(g.row(), 1), QStringLiteral("r2"));

  g.removeDataRows(2, 2);  // "new" and "r1"
  EXPECT_EQ(g.text(2, 1), QStringLiteral("r2"));
  EXPECT_EQ(g.rowData(2).toInt(), 30);
  EXPECT_EQ(g.text(g.row(), 1), QStringLiteral("r2"));

  g.removeDataRows(g.row());  // removing the current row: the next row takes its place
  EXPECT_EQ(g.text(g.row(), 1), QStringLiteral("r3"));

  // rows now: 1 r0, 2 r3, 3 r4
  g.moveDataRows(3, 1, 1);
  // Row 3 was put before row 1, so r4 now comes first with its 50, and the current cell is still
  // on r3, which has slid down by one.
  EXPECT_EQ(g.rowTexts(1, 1), QStringList({QStringLiteral("r4"), QString()}));
  EXPECT_EQ(g.rowData(1).toInt(), 50);
  EXPECT_EQ(g.text(g.row(), 1), QStringLiteral("r3"));
  // The target counts in the rows as they are before the move: there are 4, so 4 means behind the
  // last one.
  g.moveDataRows(1, 1, 4);  // to the end
  EXPECT_EQ(g.text(3, 1), QStringLiteral("r4"));
  EXPECT_EQ(g.text(g.row(), 1), QStringLiteral("r3"));

  g.removeDataRows(0, 1);  // fixed rows are never removed this way
  EXPECT_EQ(g.rows(), 4);
  g.removeDataRows(3, 9);  // cut at the last row
  EXPECT_EQ(g.rows(), 3);
}

TEST(GridModel, SelectionRunsFromTheCurrentCell) {
  GridModel g(6, 4, 1, 1);
  g.setCurrent(3, 2);
  g.setSelection(1, 3);
  // The current cell (3, 2) stays one corner and (1, 3) becomes the other. The range is put in
  // order, smaller row and column first, though the selection runs upwards.
  EXPECT_EQ(g.selectedRange(), (GridRange{1, 2, 3, 3}));
  g.setSelection(0, 9);  // kept within the data cells
  EXPECT_EQ(g.selectedRange(), (GridRange{1, 2, 3, 3}));
  g.setCurrent(3, 2);  // setting the current cell collapses the selection
  EXPECT_EQ(g.selectedRange(), (GridRange{3, 2, 3, 2}));
  g.setSelection(5, 3);
  // Row 1 lies above the current row 3, which becomes 2 with its content; the selection shrinks to
  // that single cell.
  g.removeDataRows(1);  // and so does any change of rows
  EXPECT_EQ(g.selectedRange(), (GridRange{2, 2, 2, 2}));
}

TEST(GridModel, FindRowSearchesAColumnFromARow) {
  GridModel g(1, 3, 1, 1);
  g.setText(0, 2, QStringLiteral("001"));  // a header never matches
  for (const char* code : {"001", "AB-2", "001", "ab-2x"})
    g.addRow({QString(), QString(), QString::fromLatin1(code)});
  g.setRowData(3, 77);
  // The search starts at the header, whose text is the same, and still answers with row 1, the
  // first data row.
  EXPECT_EQ(g.findRow(QStringLiteral("001"), 0, 2), 1);
  EXPECT_EQ(g.findRow(QStringLiteral("001"), 2, 2), 3);
  EXPECT_EQ(g.findRow(QStringLiteral("001"), 4, 2), -1);
  EXPECT_EQ(g.findRow(QStringLiteral("ab-2"), 1, 2), 2);  // case-insensitive by default
  EXPECT_EQ(g.findRow(QStringLiteral("ab-2"), 1, 2, true), -1);
  // The last argument turns off the match of whole cells, so "2x" is found inside "ab-2x". With it
  // on, "ab-2" above found row 2 and not row 4.
  EXPECT_EQ(g.findRow(QStringLiteral("2x"), 1, 2, false, false), 4);
  EXPECT_EQ(g.findRow(QStringLiteral("001"), 1, 7), -1);
  EXPECT_EQ(g.findRowData(77), 3);
  EXPECT_EQ(g.findRowData(78), -1);
}

TEST(GridModel, ClipTextOfABlockAndBack) {
  GridModel g(4, 4, 1, 1);
  // Both kinds of line end are read, and one at the end of the text adds no further row. Reading
  // back always joins rows with a plain line feed.
  g.setClip(1, 1, QStringLiteral("a\tb\r\nc\td\n"));
  EXPECT_EQ(g.clip({1, 1, 2, 2}), QStringLiteral("a\tb\nc\td"));
  g.setClip(3, 2, QStringLiteral("x\ty\tz\nbeyond"));  // cut at the grid's edge
  // Row 3 and column 3 are the last ones, so "z" and the line "beyond" have no place. The leading
  // tab comes from cell (3, 1), which is still empty.
  EXPECT_EQ(g.clip({3, 1, 3, 3}), QStringLiteral("\tx\ty"));
}

TEST(GridHeaders, CaptionsMergeAcrossAndDown) {
  // The design's header: "upper-lower" captions split over two rows, single captions written
  // into both rows; row 0 merges equal neighbours, every column merges downwards.
  GridModel g(3, 6, 2, 1);
  const char* upper[] = {"", "编号", "费用", "费用", "费用", "备注"};
  const char* lower[] = {"", "编号", "人工", "材料", "材料", "备注"};
  for (int c = 0; c < 6; ++c) {
    g.setText(0, c, QString::fromUtf8(upper[c]));
    g.setText(1, c, QString::fromUtf8(lower[c]));
    // Merging downwards needs equal texts in both header rows: 编号 and 备注 have them, while 费用
    // stands above 人工 and 材料 and stays in its own row.
    g.setColMerge(c, true);
  }
  g.setMergeRow(0, true);
  EXPECT_EQ(g.mergedRange(0, 1), (GridRange{0, 1, 1, 1}));  // one cell over both rows
  EXPECT_EQ(g.mergedRange(1, 1), (GridRange{0, 1, 1, 1}));
  EXPECT_EQ(g.mergedRange(0, 3), (GridRange{0, 2, 0, 4}));  // 费用 over three columns
  EXPECT_EQ(g.mergedRange(1, 3), (GridRange{1, 3, 1, 3}));  // row 1 does not merge across
  EXPECT_EQ(g.mergedRange(1, 2), (GridRange{1, 2, 1, 2}));
  EXPECT_EQ(g.mergedRange(0, 0), (GridRange{0, 0, 0, 0}));  // empty text never merges
  EXPECT_EQ(g.mergedRange(2, 1), (GridRange{2, 1, 2, 1}));  // data cells never merge

  g.setColHidden(3, true);  // a hidden column does not break a run
  EXPECT_EQ(g.mergedRange(0, 2), (GridRange{0, 2, 0, 4}));
  g.setColMerge(5, false);
  EXPECT_EQ(g.mergedRange(0, 5), (GridRange{0, 5, 0, 5}));
}

TEST(GridHeaders, FormatStringSetsCaptionsAlignmentsAndWidths) {
  GridModel g(1, 2, 1, 1);
  // A mark before the caption sets the alignment of the column: "<" left, ">" right, "^" centred,
  // none general. Blanks are cut from the caption but count for the width, which is why 名称 with
  // its blanks comes out wider than 单位.
  g.setFormatString(QStringLiteral("  |<材机编号 |<名称      |>定额单价|^单位|材机类别"));
  EXPECT_EQ(g.cols(), 6);
  EXPECT_EQ(g.rowTexts(0), QStringList({"", "材机编号", "名称", "定额单价", "单位", "材机类别"}));
  EXPECT_EQ(g.colAlign(1), GridAlign::Left);
  EXPECT_EQ(g.colAlign(3), GridAlign::Right);
  EXPECT_EQ(g.colAlign(4), GridAlign::Center);
  EXPECT_EQ(g.colAlign(5), GridAlign::General);
  EXPECT_GT(g.colWidth(2), g.colWidth(4));  // trailing blanks widen a column
  EXPECT_GT(g.colWidth(1), g.colWidth(0));

  // The part after the semicolon goes down column 0 below the heading: three captions need rows 1
  // to 3, so the grid grows to 4 rows, while the columns shrink from 6 to 3.
  g.setFormatString(QStringLiteral("|a|b;一|二|三"));
  EXPECT_EQ(g.cols(), 3);
  EXPECT_EQ(g.rows(), 4);
  EXPECT_EQ(g.text(3, 0), QStringLiteral("三"));
}

TEST(GridModel, BatchNotifiesOnceWithAReset) {
  GridModel g(2, 3, 2, 1);
  int resets = 0, changes = 0, inserts = 0;
  QObject::connect(&g, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&g, &QAbstractItemModel::dataChanged, [&] { ++changes; });
  QObject::connect(&g, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
  {
    // Holds back the model's signals until the end of this block, where its destructor sends a
    // single reset. The counters are therefore read after the closing brace.
    GridModel::Batch batch(g);
    for (int i = 0; i < 100; ++i) {
      const int r = g.addRow({QString(), QString::number(i)});
      g.setOutlineLevel(r, i % 3);
      g.setRowBackColor(r, Qt::yellow);
    }
    g.outline(1);
    g.setCurrent(2, 1);
  }
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(inserts, 0);
  EXPECT_EQ(g.rows(), 102);
  // Of the 100 rows 34 have level 0 and 33 have level 1, which makes 67; the 33 rows of level 2
  // lie in closed nodes.
  EXPECT_EQ(g.visibleRows().size(), 67u);  // levels 0 and 1; the level-1 nodes are closed
}

TEST(GridModel, BulkLoadOfTwentyThousandRows) {
  GridModel g(2, 25, 2, 1);
  g.setOutlineCol(1);
  const int count = 20000;
  // One flat list, row after row with 25 texts each, which is the order appendRows takes them in.
  // The last column numbers the rows from 1, so the number n ends up in grid row n + 1.
  std::vector<QString> texts;
  texts.reserve(size_t(count) * 25);
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 25; ++c) texts.push_back(c == 24 ? QString::number(i + 1) : QStringLiteral("c%1").arg(c));
  {
    GridModel::Batch batch(g);
    g.appendRows(count, std::move(texts));
    // Levels run 0, 1, 2, 3 over and over, so outlining to level 1 leaves two of every four rows
    // in view, 10000 of 20000.
    for (int r = 2; r < g.rows(); ++r) g.setOutlineLevel(r, (r - 2) % 4);
    g.outline(1);
  }
  EXPECT_EQ(g.rows(), count + 2);
  EXPECT_EQ(g.text(count + 1, 24), QString::number(count));
  EXPECT_EQ(g.findRow(QString::number(count), 2, 24), count + 1);
  EXPECT_EQ(g.visibleRows().size(), size_t(count / 4 * 2));  // levels 0 and 1 show
  g.outline(-1);
  EXPECT_EQ(g.visibleRows().size(), size_t(count));
}

// ---- grid files ----

GridModel& sampleFeeGrid(GridModel& g) {
  g.setCols(5);
  g.setRows(2);
  g.setFixedRows(2);
  g.setFixedCols(1);
  g.setRowTexts(0, {"", "代号", "费用名称", "计算基础", "费率(%)"});
  g.setRowTexts(1, {"", "代号", "费用名称", "计算基础", "费率(%)"});
  g.addRow({"", "A", "直接费", "rgf+clf+jxf", ""});
  g.addRow({"", "B", "其他工程费", "A", "3.5"});
  // Quotes, a backslash and a tab all need escaping in JSON, so this text would expose a writer
  // that puts cells out raw.
  g.addRow({"", "C", "含\"引号\"\\与\t制表", "", "0"});
  g.setColumn(1, GridColumn{.width = 60, .align = GridAlign::Left});
  g.setColumn(4, GridColumn{.width = 80, .align = GridAlign::Right, .format = "0.00"});
  g.setColHidden(3, true);
  return g;
}

TEST(GridFile, SavedGridLoadsBackWhole) {
  GridModel g;
  sampleFeeGrid(g);
  g.setMergeRow(0, true);
  g.setColMerge(2, true);
  g.setColType(3, GridType::Boolean);
  g.setColComboList(2, QStringLiteral("|a|b|"));
  g.setColEditable(1, false);
  g.setColFixedAlign(4, GridAlign::Left);
  g.setOutlineCol(2);
  g.setOutlineLevel(3, 1);
  g.setOutlineLevel(4, 2);
  g.setCollapsed(3, true);
  g.setRowPicture(2, 4);
  g.setRowBackColor(2, QColor(0xff, 0xff, 0xe1));
  g.setRowBold(2, true);
  // Row 4 is hidden by its own mark and also lies in the collapsed row 3; the two states have to
  // come back separately.
  g.setRowHidden(4, true);
  g.setCellBackColor(3, 4, QColor(0xc8, 0xff, 0xff));
  g.setCellForeColor(3, 2, Qt::red);
  // An explicit false in a bold row. If the file stored nothing for it, the cell would come back
  // bold.
  g.setCellBold(2, 1, false);
  g.setForeColor({2, 2, 2, 4}, Qt::blue);  // a run of equally styled cells

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("费用.qzzj"));
  QString error;
  ASSERT_TRUE(ostrel::gridfile::save(g, path, &error)) << error.toStdString();

  // The target starts with another shape and a text of its own, so anything that load fails to
  // replace shows up in the comparisons.
  GridModel back(3, 3, 1, 1);
  back.setText(1, 1, QStringLiteral("old"));
  ASSERT_TRUE(ostrel::gridfile::load(back, path, &error)) << error.toStdString();
  ASSERT_EQ(back.rows(), g.rows());
  ASSERT_EQ(back.cols(), g.cols());
  EXPECT_EQ(back.fixedRows(), 2);
  EXPECT_EQ(back.fixedCols(), 1);
  for (int r = 0; r < g.rows(); ++r) {
    EXPECT_EQ(back.rowTexts(r), g.rowTexts(r)) << r;
    EXPECT_EQ(back.outlineLevel(r), g.outlineLevel(r)) << r;
    EXPECT_EQ(back.isCollapsed(r), g.isCollapsed(r)) << r;
    EXPECT_EQ(back.isRowHidden(r), g.isRowHidden(r)) << r;
    EXPECT_EQ(back.rowPicture(r), g.rowPicture(r)) << r;
    EXPECT_EQ(back.rowBackColor(r), g.rowBackColor(r)) << r;
    EXPECT_EQ(back.rowBold(r), g.rowBold(r)) << r;
    for (int c = 0; c < g.cols(); ++c) {
      EXPECT_EQ(back.cellBackColor(r, c), g.cellBackColor(r, c)) << r << "," << c;
      EXPECT_EQ(back.cellForeColor(r, c), g.cellForeColor(r, c)) << r << "," << c;
      EXPECT_EQ(back.cellBold(r, c), g.cellBold(r, c)) << r << "," << c;
    }
  }
  // Compares whole columns, which covers type, choice list, alignments, editing and merging in one
  // go.
  for (int c = 0; c < g.cols(); ++c) EXPECT_TRUE(back.column(c) == g.column(c)) << c;
  EXPECT_TRUE(back.mergeRow(0));
  EXPECT_FALSE(back.mergeRow(1));
  EXPECT_EQ(back.outlineCol(), 2);
  EXPECT_EQ(back.visibleRows(), g.visibleRows());
  // Writing the loaded grid again must give the same bytes, a catch-all for what the file holds
  // beyond the properties compared one by one.
  EXPECT_EQ(ostrel::gridfile::toJson(back), ostrel::gridfile::toJson(g));
}

TEST(GridFile, HandWrittenFileInTheDocumentedShapeLoads) {
  // Choice lists, merges and row styles are not given at all, so a file may leave them out; the
  // grid then keeps to plain defaults.
  const QByteArray json = R"({"format":"ostrel-grid","version":1,"fixedRows":1,"fixedCols":1,
    "columns":[{"width":20,"align":"left","format":"","hidden":false},
               {"width":80,"align":"left","format":"","hidden":false},
               {"width":-1,"align":"right","format":"0.00","hidden":true}],
    "rows":[["","名称","费率"],
            ["","措施费",3.5],
            ["","合计"]]})";
  GridModel g;
  QString error;
  ASSERT_TRUE(ostrel::gridfile::fromJson(g, json, &error)) << error.toStdString();
  EXPECT_EQ(g.rows(), 3);
  EXPECT_EQ(g.cols(), 3);
  EXPECT_EQ(g.text(1, 1), QStringLiteral("措施费"));
  EXPECT_EQ(g.text(1, 2), QStringLiteral("3.5"));  // a number is read as its text
  EXPECT_EQ(g.text(2, 2), QString());              // a short row is padded
  EXPECT_EQ(g.colWidth(1), 80);
  EXPECT_EQ(g.colWidth(2), -1);
  EXPECT_EQ(g.colAlign(2), GridAlign::Right);
  EXPECT_EQ(g.colFormat(2), QStringLiteral("0.00"));
  EXPECT_TRUE(g.isColHidden(2));
  EXPECT_EQ(g.displayText(1, 2), QStringLiteral("3.50"));
  // After loading, the current row is the first one below the fixed rows.
  EXPECT_EQ(g.row(), 1);
}

TEST(GridFile, InvalidFilesLeaveTheGridUntouched) {
  // In turn: no JSON, a foreign format name, another version, more fixed rows than rows, a row
  // longer than the columns, an unknown alignment, a cell that is neither text nor number, a style
  // for a row that is not there, a missing fixedRows, and a merged row far beyond the grid.
  const char* bad[] = {
      "not json",
      R"({"format":"other","version":1,"fixedRows":0,"fixedCols":0,"columns":[],"rows":[]})",
      R"({"format":"ostrel-grid","version":2,"fixedRows":0,"fixedCols":0,"columns":[],"rows":[]})",
      R"({"format":"ostrel-grid","version":1,"fixedRows":2,"fixedCols":0,"columns":[{}],"rows":[["a"]]})",
      R"({"format":"ostrel-grid","version":1,"fixedRows":0,"fixedCols":0,"columns":[{}],"rows":[["a","b"]]})",
      R"({"format":"ostrel-grid","version":1,"fixedRows":0,"fixedCols":0,"columns":[{"align":"middle"}],
          "rows":[]})",
      R"({"format":"ostrel-grid","version":1,"fixedRows":0,"fixedCols":0,"columns":[{}],"rows":[[true]]})",
      R"({"format":"ostrel-grid","version":1,"fixedRows":0,"fixedCols":0,"columns":[{}],"rows":[["a"]],
          "rowStyles":[{"row":5,"level":1}]})",
      R"({"format":"ostrel-grid","version":1,"fixedCols":0,"columns":[{}],"rows":[["a"]]})",
      R"({"format":"ostrel-grid","version":1,"fixedRows":1,"fixedCols":0,"columns":[{}],"rows":[["a"]],
          "mergeRows":[2000000000]})",
  };
  for (const char* json : bad) {
    GridModel g;
    // Starts from a filled grid: in an empty one, a half-applied load could pass unnoticed.
    sampleFeeGrid(g);
    const QByteArray before = ostrel::gridfile::toJson(g);
    QString error;
    EXPECT_FALSE(ostrel::gridfile::fromJson(g, QByteArray(json), &error)) << json;
    EXPECT_FALSE(error.isEmpty()) << json;
    // Compares the full JSON before and after, so a file has to be checked to its end before the
    // first change to the grid.
    EXPECT_EQ(ostrel::gridfile::toJson(g), before) << json;
  }
  GridModel g;
  QString error;
  EXPECT_FALSE(ostrel::gridfile::load(g, QStringLiteral("/nonexistent/x.qzjf"), &error));
  EXPECT_FALSE(error.isEmpty());
}

// A grid file of a few kilobytes may declare millions of empty cells: beyond the stated limits it
// is refused with a message before anything is allocated for it.
TEST(GridFile, OversizedShapesAreRefusedWithAMessage) {
  // Builds the smallest text for a given shape: about three bytes for each column and each row,
  // with all cells left out. Loading has to pad the short rows, so the cells multiply while the
  // file merely adds up.
  const auto file = [](int rows, int cols) {
    QByteArray json = R"({"format":"ostrel-grid","version":1,"fixedRows":0,"fixedCols":0,"columns":[)";
    for (int c = 0; c < cols; ++c) json += c ? ",{}" : "{}";
    json += R"(],"rows":[)";
    for (int r = 0; r < rows; ++r) json += r ? ",[]" : "[]";
    return json + "]}";
  };
  // The limits on rows, columns and cells are separate: 4000 × 501 makes 2,004,000 cells and is
  // refused. The last two cases sit exactly on the row limit and the column limit and must still
  // load.
  const struct {
    int rows, cols;
    bool loads;
  } cases[] = {
      {20000, 20000, false},                          // 120 KB asking for 400 million cells
      {3000, 3000, false},                            // 18 KB asking for 9 million cells
      {ostrel::gridfile::kMaxRows + 1, 1, false},
      {1, ostrel::gridfile::kMaxCols + 1, false},
      {4000, 501, false},                             // each within its limit, the cells beyond
      {ostrel::gridfile::kMaxRows, 20, true},
      {2000, ostrel::gridfile::kMaxCols, true},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("big.qzjf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(file(c.rows, c.cols));
    // Closed by hand so that all bytes are on disk before load opens the same path; each case
    // truncates and reuses the one file.
    f.close();
    GridModel g;
    QString error;
    EXPECT_EQ(ostrel::gridfile::load(g, path, &error), c.loads) << c.rows << "x" << c.cols;
    if (c.loads) {
      EXPECT_EQ(g.rows(), c.rows);
      EXPECT_EQ(g.cols(), c.cols);
    } else {
      EXPECT_TRUE(error.startsWith(QStringLiteral("网格文件太大"))) << error.toStdString();
      // Compared with a newly made GridModel, so the test does not depend on what the default
      // number of rows is.
      EXPECT_EQ(g.rows(), GridModel().rows());
    }
  }
}

TEST(GridFile, SavingReplacesAnExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.qzjf"));
  GridModel g;
  sampleFeeGrid(g);
  ASSERT_TRUE(ostrel::gridfile::save(g, path));
  // Drops the three data rows and leaves the two headers, so the second file is shorter than the
  // first and must replace it completely.
  g.removeDataRows(2, 3);
  ASSERT_TRUE(ostrel::gridfile::save(g, path));
  GridModel back;
  ASSERT_TRUE(ostrel::gridfile::load(back, path));
  EXPECT_EQ(back.rows(), 2);
  // One file in the folder: saving leaves no temporary or backup file beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("a.qzjf")}));
  // A missing folder is not created; the save reports false instead.
  EXPECT_FALSE(ostrel::gridfile::save(g, dir.filePath(QStringLiteral("missing/b.qzjf"))));
}

}  // namespace
