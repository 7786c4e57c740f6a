// Undo of cell edits: the lists of the last eleven edits per grid, and sheet edits found again by
// their row id and field after rows were inserted above them or deleted.

#include "calc/enginestate.h"
#include "sheet/editfixture.h"
#include "sheet/editing/undosheet.h"
#include "sheet/rows/delrow.h"
#include "sheet/rows/insrow.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;
using ostrel::test::EditFixture;

namespace {

// Makes an entry with just the document slot, the grid and the old text, which is all the list
// tests need. Those tests check how UndoLists keeps, limits and hands back entries; the
// SheetUndoTest cases below use entries made by sheetUndoEntry, which also tell the row and the
// field to restore.
UndoEntry entry(int grid, const QString& text, int slot = 0) {
  UndoEntry e;
  e.slot = slot;
  e.grid = grid;
  e.oldText = text;
  return e;
}

TEST(UndoLists, KeepsTheLastElevenEditsOfEachGrid) {
  UndoLists lists;
  EXPECT_FALSE(lists.hasEntry(1));
  EXPECT_FALSE(lists.pop(1));
  // Twelve edits go into a list that holds eleven, so the oldest, 1, drops out and the pops below
  // run from 12 down to 2. The edit recorded for grid 10 takes no place in the list of grid 1.
  for (int i = 1; i <= 12; ++i) lists.record(entry(1, QString::number(i)));
  lists.record(entry(10, QStringLiteral("other sheet")));
  EXPECT_EQ(lists.size(1), 11);
  for (int i = 12; i >= 2; --i) EXPECT_EQ(lists.pop(1)->oldText, QString::number(i));
  EXPECT_FALSE(lists.pop(1));
  EXPECT_FALSE(lists.hasEntry(1));
  EXPECT_TRUE(lists.hasEntry(10));
}

TEST(UndoLists, OnlySixGridsKeepEdits) {
  UndoLists lists;
  for (const int grid : {1, 10, 6, 9, 11, 13}) {
    lists.record(entry(grid, QStringLiteral("x")));
    EXPECT_TRUE(lists.hasEntry(grid)) << grid;
  }
  // Recording for a grid outside the six is ignored silently, so callers need not check the grid
  // first.
  for (const int grid : {0, 2, 3, 4, 12, 19}) {
    lists.record(entry(grid, QStringLiteral("x")));
    EXPECT_FALSE(lists.hasEntry(grid)) << grid;
  }
  lists.clear(6);
  EXPECT_FALSE(lists.hasEntry(6));
}

TEST(UndoLists, ClosingADocumentDropsItsEntriesOnly) {
  UndoLists lists;
  lists.record(entry(1, QStringLiteral("a1"), 0));
  lists.record(entry(1, QStringLiteral("b1"), 1));
  lists.record(entry(1, QStringLiteral("a2"), 0));
  // Slot 0 owns a1 and a2, which lie on both sides of b1, so entries have to be taken out from the
  // middle of the list too.
  lists.forget(0);
  EXPECT_EQ(lists.size(1), 1);
  EXPECT_EQ(lists.pop(1)->oldText, QStringLiteral("b1"));
}

TEST(UndoLists, UndoInOneDocumentLeavesTheOthersEdits) {
  UndoLists lists;
  lists.record(entry(1, QStringLiteral("a1"), 0));
  lists.record(entry(1, QStringLiteral("b1"), 1));
  lists.record(entry(1, QStringLiteral("a2"), 0));
  lists.record(entry(1, QStringLiteral("b2"), 1));
  // The newest entry is b2 of slot 1, but a pop with a slot passes over it and leaves it in place.
  // A pop without a slot, as at the end, takes the newest entry of any document.
  EXPECT_EQ(lists.pop(1, 0)->oldText, QStringLiteral("a2"));
  EXPECT_EQ(lists.pop(1, 0)->oldText, QStringLiteral("a1"));
  EXPECT_FALSE(lists.pop(1, 0));
  EXPECT_FALSE(lists.hasEntry(1, 0));
  EXPECT_TRUE(lists.hasEntry(1, 1));
  EXPECT_EQ(lists.pop(1, 1)->oldText, QStringLiteral("b2"));
  EXPECT_EQ(lists.pop(1)->oldText, QStringLiteral("b1"));
}

TEST(UndoLists, OldTextWithABarIsKeptWhole) {
  UndoLists lists;
  lists.record(entry(1, QStringLiteral("A|B")));
  EXPECT_EQ(lists.pop(1)->oldText, QStringLiteral("A|B"));
  EXPECT_EQ(undoQuestion(QStringLiteral("x"), QStringLiteral("y")), QStringLiteral("是否把[x]还原为[y]?"));
}

// The tree is total 1, chapter 2, section 3 and the sibling sub-items 4 and 5, so changes at row 4
// move row 5 in the grid.
class SheetUndoTest : public ::testing::Test {
 protected:
  SheetUndoTest() {
    f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
    f.addRow(2, 1, 2, 2, QStringLiteral("分部"));
    f.addRow(3, 2, 3, 3, QStringLiteral("分项"));
    f.addRow(4, 3, 4, 4, QStringLiteral("子目"), 1, 2, QStringLiteral("挖土方"));
    f.addRow(5, 3, 5, 4, QStringLiteral("子目"), 1, 2, QStringLiteral("运土方"));
    f.build(5);
  }
  // Edits a cell and records it as the window does.
  void editAndRecord(qint64 id, int col, const QString& text) {
    // The old text must be read before the edit, or the entry would hold the new text and the undo
    // would change nothing.
    const QString old = f.cell(id, col);
    lists.record(sheetUndoEntry(0, f.s1, f.row(id), col, old));
    f.edit(id, col, text);
  }
  EditFixture f;
  UndoLists lists;
};

TEST_F(SheetUndoTest, EditIsRestoredInItsRowAfterRowsWereInsertedAboveIt) {
  editAndRecord(5, kNameCol, QStringLiteral("运土方 运距1km"));
  f.s1.grid().setRow(f.row(4));
  int code = 5;
  const InsertResult inserted = sheet::insrow(f.doc, f.s1, code);  // a sub-item after row 4
  ASSERT_GT(inserted.row, 0);
  // The new row now stands where row 5 stood when its edit was recorded.
  ASSERT_EQ(f.row(5), inserted.row + 1);

  const auto e = lists.pop(1);
  ASSERT_TRUE(e);
  const auto cell = locateUndo(f.s1, *e);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->first, f.row(5));
  EXPECT_EQ(cell->second, kNameCol);
  undoSheetCell(f.doc, f.s1, *e);
  EXPECT_EQ(f.field(5, "mc").toString(), QStringLiteral("运土方"));
  EXPECT_EQ(f.cell(5, kNameCol), QStringLiteral("运土方"));
  // An undo that went by the recorded position would have written the old name into the inserted
  // row.
  EXPECT_TRUE(f.field(inserted.id, "mc").isNull());
}

TEST_F(SheetUndoTest, EditOfADeletedRowIsDroppedAndAnotherRowsEditStillRestores) {
  editAndRecord(5, kQuantityCol, QStringLiteral("30"));
  editAndRecord(4, kNameCol, QStringLiteral("挖硬土"));
  f.s1.grid().setRow(f.row(4));
  deleteRows(f.doc, f.s1, DeleteScope::Row);
  ASSERT_LT(f.row(4), 0);

  // The newest edit comes first, and that is the one of the deleted row 4. Its undo reports no
  // change, and the older edit of row 5 stays usable.
  const auto deleted = lists.pop(1);
  ASSERT_TRUE(deleted);
  EXPECT_FALSE(locateUndo(f.s1, *deleted));
  EXPECT_FALSE(undoSheetCell(f.doc, f.s1, *deleted).changed);

  const auto kept = lists.pop(1);
  ASSERT_TRUE(kept);
  // The edits above left marks of their own; they are cleared so that the marks compared below
  // come from the undo alone.
  calc::engine(f.doc).staleRows.clear();
  undoSheetCell(f.doc, f.s1, *kept);
  EXPECT_DOUBLE_EQ(val(f.field(5, "gcl")), 0);
  EXPECT_EQ(f.cell(5, kQuantityCol), QStringLiteral("0"));
  // Restoring a quantity marks the row to be costed as the edit did.
  const std::vector<ostrel::test::Mark> expected{{'c', 5}};
  EXPECT_EQ(f.marked(), expected);
}

TEST_F(SheetUndoTest, RestoredFormulaKeepsItsFormulaAndItsQuantity) {
  editAndRecord(4, kFormulaCol, QStringLiteral("2*3"));
  editAndRecord(4, kFormulaCol, QStringLiteral("10*5"));
  EXPECT_DOUBLE_EQ(val(f.field(4, "gcl")), 50);
  // The newest entry holds the formula 2*3 that 10*5 replaced. Restoring it goes through the
  // formula, so the quantity returns from 50 to 6 without being recorded itself.
  undoSheetCell(f.doc, f.s1, *lists.pop(1));
  EXPECT_EQ(f.field(4, "jsgs").toString(), QStringLiteral("2*3"));
  EXPECT_DOUBLE_EQ(val(f.field(4, "gcl")), 6);
}

}  // namespace
