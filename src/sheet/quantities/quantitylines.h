#pragma once
// The quantity-calculation lines of an estimate row (table gcl, grid 9 of the lower pane): editing
// a line, inserting and deleting lines with the row's lines renumbered 1, 2, 3 … in order, and
// copying the lines of one row to another, also of another open document. The sum of a row's lines
// is its quantity (Fortb.jsgcl). Each change runs in one transaction.

#include "document/docslot.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel {
class GridModel;
}

namespace ostrel::sheet {

class SheetGrid;

// The message for an empty calculation text.
QString emptyFormulaMessage();

// The refusal of a text typed into column col of the quantity grid: a quantity (column 2) must be a
// number. None when taken.
std::optional<QString> quantityEntryRefusal(int col, const QString& text);

// Sum of the quantities of row id's lines.
double quantityLineSum(const store::Database& db, qint64 id);

// Renumbers row id's lines 1, 2, 3 … in their order (line number, then key).
void renumberQuantityLines(const store::Database& db, qint64 id);

// After an edit of line `line` (a grid row with the line's key as row data), column col, of the
// quantity lines of sheet row sheetRow (whose id is id); the grid holds the new text, oldText the
// one it had. Column 1, the calculation text: an empty text is refused (the cell gets its old text
// back, nothing is stored, the answer is emptyFormulaMessage()); otherwise the line takes the text
// and its value in the document's evaluator (0 when it has none), shown in column 2. Column 2 stores
// the quantity typed, columns 0 and 3 their text. After columns 1 and 2 the row's quantity becomes
// the sum of its lines (jsgcl), marked to be costed. Answers the message to show, if any.
QString quantityLineEdited(DocSlot& doc, SheetGrid& sheet, int sheetRow, GridModel& grid, int line, int col,
                           const QString& oldText);

// The line number a new line takes when the grid's current row is currentRow (-1: none, 0 the
// heading): the line below the current one; line 1 with no current line; line 2 on the heading.
int insertPosition(int currentRow);

// Inserts an empty line into row id's lines at line number `position` (the lines from there on move
// down by one; a position beyond the last line appends). Answers the new line's number.
int insertQuantityLine(const store::Database& db, qint64 id, int position);

// Deletes the lines with the given keys from row id's lines and renumbers the others.
void deleteQuantityLines(const store::Database& db, qint64 id, const std::vector<qint64>& stids);

// A graphic formula's computation written into quantity line stid: its process as the calculation
// text, its result as the quantity, the formula's name as the note and its record.
void storeGraphicLine(const store::Database& db, qint64 stid, const QString& process, double quantity,
                      const QString& name, const QString& record);

enum class QuantityPaste { Nothing, SameRow, Pasted };

// Appends the lines of row sourceId of the project `source` to row targetId of the document, each
// with its columns copied by name (location, formula, quantity, note, graphic-formula record) and
// line numbers following the target's lines. sameDocument: source is the document's own project, so
// that pasting a row's lines into itself is refused (SameRow). Nothing when the source row has no
// lines.
QuantityPaste pasteQuantityLines(const store::Database& source, qint64 sourceId, bool sameDocument, DocSlot& target,
                                 qint64 targetId);

}  // namespace ostrel::sheet
