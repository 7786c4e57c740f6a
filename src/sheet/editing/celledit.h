#pragma once
// Committing edits of the estimate sheets: a cell's text stored into its tjb field with what
// follows from it (sheet::savecell), a quantity formula kept as the row's quantity line
// (sheet::savegclgs), and the after-edit handling of the two sheet grids: what an edit of the
// name, fee class, quantity, price or a tick means for the row, its children and the unit.
// The column positions are those of sheetgrid.h.

#include "document/docslot.h"

#include <QString>

#include <functional>

namespace ostrel::sheet {

class SheetGrid;

// Kinds of rows that stand for one resource: their one content line follows the row.
bool isResourceKind(const QString& lb);

// A quantity or quantity formula typed into column 7 or 8 of the current row: stores it and
// carries it to the rows that depend on it (Fortb.jsgclzm). Without one, the typed text is stored
// as it is and the row marked to be costed.
using QuantityEntry = std::function<void(int row, int col, const QString& text)>;

// What the window does after a sheet edit.
struct SheetEdit {
  bool changed = false;       // the text differed from the text the cell had when entered
  bool autoSizeName = false;  // the name column fits its contents again
};

// The after-edit handling of a sheet grid for the cell (row, col) whose text the grid holds now;
// oldText is the text the cell had when it was entered. Tick columns store every click. Any other
// unchanged text does nothing. A unit price or total typed into a bill item without sub-items, or
// into a row whose amount is fixed (its base formula a number), becomes its fixed amount (its base
// formula), which every computation keeps. The rows whose costs follow are marked
// (calc/staleness.h); the command's operation computes them (calc/operation.h). A store failure is
// raised (the transaction of the failing step is rolled back).
SheetEdit afterEdit(DocSlot& doc, SheetGrid& sheet, int row, int col, const QString& oldText, const QuantityEntry& quantity = {});

// sheet::savecell: stores text into the tjb field shown in column col of the row id (shown in grid
// row `row`) and into the grid cell, with what follows (see celledit.cpp). A text that the field
// cannot hold (not a number in a numeric field) is not stored; a field that is an expression is not
// stored either. Column 0, an unknown row and a row without kind change nothing. fromQuantitySheet:
// the edit comes from the quantity lines themselves, which are then left alone. A resource row
// whose price came with its new code is marked to be costed.
void savecell(ostrel::DocSlot& doc, ostrel::sheet::SheetGrid& sheet, int row, qint64 id, int col, const QString& text,
              bool fromQuantitySheet = false);

// sheet::savegclgs: the row's quantity formula as its one quantity line. A row with two lines or
// more is left alone (answers false); otherwise its line (a new line 1 when it has none) takes the
// formula and its value. A formula of the form "(a)/f", as the division by a unit factor writes it,
// is stored as a with a's value. formula and value come back as stored.
bool savegclgs(const ostrel::store::Database& db, qint64 id, QString& formula, QString& value);

}  // namespace ostrel::sheet
