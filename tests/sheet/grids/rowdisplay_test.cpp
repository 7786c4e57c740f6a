// Row colours, levels, hidden columns, new ids and refreshing one sheet row.

#include "calc/hidecols.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/rowdisplay.h"

#include "base/wincolor.h"
#include "sheet/sheetfixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// The palette is read from AppState at the moment of the call, so a test must assign rowcolor
// first. With the palettes assigned in these tests, entry may run from 0 to 3.
QColor rowColour(int entry) { return winColor(AppState::instance().rowcolor[size_t(entry)]); }

// The low byte of the number is red and the third byte is blue, the Windows order. So 0xC8FFFF
// gives red FF, green FF and blue C8, a pale yellow rather than a pale cyan.
TEST(RowDisplay, WindowsColourNumbers) {
  EXPECT_EQ(winColor(0xC8FFFF), QColor(0xFF, 0xFF, 0xC8));
  EXPECT_EQ(winColor(0x0000FF), QColor(Qt::red));
}

// Kinds 1, 2 and 3 pick the palette entry of the same number, and the other kinds tried, 0, 4 and
// -7, fall back to entry 0. The two column arguments are both inclusive: columns 2 and 4 are
// painted, while their neighbours 1 and 5 keep an invalid colour, which means none was set.
TEST(RowDisplay, SetcolorByKind) {
  AppState::instance().rowcolor = {0xC8FFFF, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF};
  GridModel g(6, 6, 2, 1);
  const int kinds[] = {1, 2, 3, 0, 4, -7};
  const int entries[] = {1, 2, 3, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    g.setRows(3);
    sheet::setcolor(g, 2, 2, 4, kinds[i], AppState::instance().rowcolor);
    EXPECT_EQ(g.cellBackColor(2, 2), rowColour(entries[i])) << kinds[i];
    EXPECT_EQ(g.cellBackColor(2, 4), rowColour(entries[i])) << kinds[i];
    EXPECT_FALSE(g.cellBackColor(2, 1).isValid());
    EXPECT_FALSE(g.cellBackColor(2, 5).isValid());
  }
  sheet::setlevel(g, 2, 3);
  EXPECT_EQ(g.outlineLevel(2), 3);
}

// An empty table starts at 1; otherwise the next id is the largest plus one. With ids 7 and 3 that
// is 8, and it stays 8 once 3 is deleted, so neither the row count nor a gap decides it.
TEST(RowDisplay, NewIdAfterTheLargest) {
  test::SheetFixture f;
  EXPECT_EQ(sheet::newid(f.db()), 1);
  f.addRow(7, 0, 1, 1, QStringLiteral("合计"), 10, 5);
  f.addRow(3, 0, 1, 1, QStringLiteral("合计"));
  EXPECT_EQ(sheet::newid(f.db()), 8);
  f.db().execute(QStringLiteral("DELETE FROM tjb WHERE id = 3"));
  EXPECT_EQ(sheet::newid(f.db()), 8);
}

TEST(RowDisplay, HidecolsHidesOnlyExistingColumnsMarkedHidden) {
  test::SheetFixture f;
  GridModel g(2, 5, 1, 1);
  // Column 2 is hidden by hand and is not marked hidden in layout 11, so it shows whether hidecols
  // would turn a column visible again.
  g.setColHidden(2, true);
  // layout 11: 18 rows, of which 11 to 15 and 18 are hidden; the grid has columns 0..4 only
  f.db().execute(QStringLiteral("UPDATE bg SET yc = -1 WHERE bgid = 11 AND col IN (1, 3)"));
  calc::hidecols(g, f.db(), 11, 1);
  EXPECT_TRUE(g.isColHidden(1));
  EXPECT_TRUE(g.isColHidden(2)) << "never shown again";
  EXPECT_TRUE(g.isColHidden(3));
  EXPECT_FALSE(g.isColHidden(4));
  EXPECT_EQ(g.cols(), 5);
  GridModel unchanged(2, 3, 1, 1);
  calc::hidecols(unchanged, f.db(), 50, 1);
  EXPECT_FALSE(unchanged.isColHidden(1));
}

TEST(RowDisplay, RerowRefreshesOneRowFromTheTable) {
  AppState::instance().rowcolor = {0xC8FFFF, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF};
  test::SheetFixture f;
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  f.addRow(2, 1, 2, 2, QStringLiteral("分部"));
  f.addRow(3, 2, 3, 3, QStringLiteral("子目"));
  f.addRow(4, 3, 4, 5, QStringLiteral("人工"));
  SheetGrid s1(1), s10(10);
  settjb(f.doc, s1, s10);
  GridModel& g = s1.grid();
  // Showing levels is done before the counter is connected below, so neither this nor the filling
  // of the grids is counted as a change.
  g.outline(-1);

  // Values, kind colour and level follow the table; cells already equal are not rewritten.
  f.db().execute(QStringLiteral("UPDATE tjb SET mc = '路基', lbid = 3, lb = '清单', hj = 10 WHERE id = 2"));
  int changes = 0;
  QObject::connect(&g, &GridModel::dataChanged, [&] { ++changes; });
  // Row -1 means the caller doesn't know the row, so it is looked up by id. Ids 1 to 4 stand in
  // rows 2 to 5, which puts id 2 in row 3, and that row is also the return value.
  EXPECT_EQ(sheet::rerow(f.db(), s1, -1, 2), 3);
  EXPECT_EQ(g.text(3, 4), QStringLiteral("路基"));
  EXPECT_EQ(g.text(3, 10), QStringLiteral("10"));
  EXPECT_EQ(g.outlineLevel(3), 2);
  EXPECT_EQ(g.cellBackColor(3, 2), rowColour(2));
  EXPECT_EQ(g.rowPicture(3), 2);
  // The first refresh did write cells, so the count starts again before the identical second one.
  changes = 0;
  EXPECT_EQ(sheet::rerow(f.db(), s1, 3, 2), 3);
  EXPECT_EQ(changes, 0) << "nothing differs, nothing is rewritten";

  // A 子目 keeps its colour; a depth-5 row keeps its picture.
  g.setCellBackColor(4, 2, Qt::magenta);
  sheet::rerow(f.db(), s1, 4, 3);
  EXPECT_EQ(g.cellBackColor(4, 2), QColor(Qt::magenta));
  g.setRowPicture(5, 9);
  sheet::rerow(f.db(), s1, 5, 4);
  EXPECT_EQ(g.rowPicture(5), 9);
  EXPECT_EQ(g.outlineLevel(5), 4);

  // An id not in the grid, or not in tjb, changes nothing.
  const QString before = g.text(2, 4);
  EXPECT_EQ(sheet::rerow(f.db(), s1, -1, 99), -1);
  // The grid still shows id 1 in row 2 after this. Even with the right row passed in, rerow
  // returns -1 and leaves the old text standing.
  f.db().execute(QStringLiteral("DELETE FROM tjb WHERE id = 1"));
  EXPECT_EQ(sheet::rerow(f.db(), s1, 2, 1), -1);
  EXPECT_EQ(g.text(2, 4), before);
}

}  // namespace

// A sheet finds a row by its id wherever inserts, deletes and a rebuild moved it, the row it
// remembers notwithstanding; an id no longer shown is found nowhere.
TEST(RowDisplay, FindRowFollowsTheRowsThroughChangesOfTheGrid) {
  SheetGrid sheet(1);
  GridModel& g = sheet.grid();
  g.setCols(3);
  // Writes consecutive ids into column 2, the last of the three, where the sheet looks for them.
  // After fill(300, 1), id n stands n - 1 rows below the first data row, so id 150 is at offset
  // 149.
  const auto fill = [&](int rows, qint64 firstId) {
    g.setRows(kFirstDataRow + rows);
    for (int i = 0; i < rows; ++i) g.setText(kFirstDataRow + i, 2, QString::number(firstId + i));
  };
  fill(300, 1);
  // These two lookups come before any change, so the sheet may already hold places for ids 150 and
  // 10 when the rows start to move.
  ASSERT_EQ(sheet.findRow(150), kFirstDataRow + 149);
  ASSERT_EQ(sheet.findRow(10), kFirstDataRow + 9);
  struct Change {
    const char* what;
    std::function<void()> apply;
    qint64 id;
    int row;  // -1: shown nowhere
  };
  // The changes build on one another in this order. Id 150 goes from offset 149 to 150, then 190;
  // removing the 41 inserted rows brings it back to 149, and 100 more rows on top make 249, where
  // it is deleted. Moving or dropping an entry alters the expected rows of the later ones.
  const Change changes[] = {
      {"a row inserted above", [&] { g.insertDataRows(kFirstDataRow + 5, 1); }, 150, kFirstDataRow + 150},
      {"rows inserted above", [&] { g.insertDataRows(kFirstDataRow + 5, 40); }, 150, kFirstDataRow + 190},
      {"rows deleted above", [&] { g.removeDataRows(kFirstDataRow + 5, 41); }, 150, kFirstDataRow + 149},
      {"many rows inserted above", [&] { g.insertDataRows(kFirstDataRow, 100); }, 150, kFirstDataRow + 249},
      {"the row deleted", [&] { g.removeDataRows(kFirstDataRow + 249, 1); }, 150, -1},
      {"the sheet built again", [&] { fill(50, 1000); }, 10, -1},
      {"another id in a remembered place", [&] { g.setText(kFirstDataRow + 9, 2, QStringLiteral("77")); }, 77, kFirstDataRow + 9},
      {"a row remembered where it is not", [&] { sheet.remember(1003, kFirstDataRow + 40); }, 1003, kFirstDataRow + 3},
  };
  for (const Change& c : changes) {
    c.apply();
    EXPECT_EQ(sheet.findRow(c.id), c.row) << c.what;
  }
  // The rebuilt sheet begins with id 1000, so 1020 stood at offset 20; three rows on top make it
  // 23.
  g.insertDataRows(kFirstDataRow, 3);
  EXPECT_EQ(sheet.findRow(1020), kFirstDataRow + 23);
}
