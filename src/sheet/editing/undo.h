#pragma once
// Undo of cell edits (sheet::undoCellEdit): one list of the last eleven edits for each of six grids of
// the document windows, shared by every open document: the two estimate sheets (grids 1 and 10),
// the fee program (6), the quantity lines (9), the other-fee table (11) and the fee summary (13).
//
// An edit of a sheet is recorded by its row's id and its column's field, so that it is found again
// after rows were inserted, deleted or moved; an edit of the other grids by its grid row and
// column. Undoing restores the text the cell had when it was entered. A change of many rows is
// recorded as one entry that carries its own way back.

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace ostrel::sheet {

struct UndoEntry {
  int slot = -1;      // document slot
  int grid = 0;       // grid index
  qint64 rowId = 0;   // sheets: the row's tjb.id
  QString field;      // sheets: the column's expression in the layout (its tjb field); other
                      // grids: what the grid showed (unit, table or fee program)
  int row = -1;       // other grids: the grid row
  int col = -1;       // the grid column when recorded
  QString oldText;    // the text the cell had when it was entered
  // A change of rows (a paste, a unit conversion) undone as one step: the question asked and what
  // puts the rows back; empty for a cell edit.
  QString question;
  std::function<void()> revert;
};

class UndoLists {
 public:
  static constexpr int kDepth = 11;

  // The list of a grid (0 to 5), -1 for grids without undo.
  static int listOf(int grid);

  // Action 0: pushes an entry; when the list is full its oldest entry is dropped.
  void record(const UndoEntry& entry);
  // Action 1: empties the grid's list.
  void clear(int grid);
  // Action 2: takes the newest entry of the grid's list off it; with a slot, the newest entry of
  // that document, leaving the other documents' entries in the list.
  std::optional<UndoEntry> pop(int grid, std::optional<int> slot = std::nullopt);
  // Action 3: whether the grid's list holds an entry (of that document, with a slot); the undo tool
  // is enabled then.
  bool hasEntry(int grid, std::optional<int> slot = std::nullopt) const;
  int size(int grid) const;
  // Drops the entries of a document (when it closes).
  void forget(int slot);

 private:
  std::array<std::array<std::optional<UndoEntry>, kDepth>, 6> lists_{};
};

// The lists of the program.
UndoLists& undoLists();

// The question asked before a cell is restored.
QString undoQuestion(const QString& currentText, const QString& oldText);

}  // namespace ostrel::sheet
