#pragma once
// Editing the detail grids of the lower pane for the current estimate row: what a cell offers when
// it becomes current (whether it may be edited, its drop-down list) and what a committed edit does,
// for the characteristics of a bill item (grid 3), the content lines of a row (grid 4), its
// project-fee adjustment items (grid 8) and its price-adjustment figures (grid 16). The quantity
// lines (grid 9) are in quantitylines.h.
//
// The grids are not bound to their tables: every line carries its record's key (stid) as row data
// and an edit is written to that record here. Every edit of one cell runs in one transaction.

#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel {
class GridModel;
}

namespace ostrel::sheet {

class SheetGrid;

// What a cell of a detail grid offers when it becomes current.
struct DetailOffer {
  bool editable = false;
  QString comboList;  // items each followed by "|"; "..." puts a button into the cell; empty: none
};

// ---- Grid 3, characteristics of bill item id (columns 名称, 单位, 特征值, 显示特征内容, 是否输出).

// Column 1 offers the unit choices, column 2 the values the library gives the characteristic named
// in column 0 of the line; the tick column and the others are plainly edited.
DetailOffer characteristicOffer(DocSlot& doc, const GridModel& grid, qint64 id, int row, int col);

// The characteristics text of the ticked lines in grid order: "k." + name + "=" + value + unit for
// a numeric value, "k." + name + ":" + value + unit otherwise, each followed by a line feed.
QString characteristicsText(const GridModel& grid);

// After an edit of (row, col): an edit of the name, unit or value ticks the line; while the item has
// no stored lines (the grid shows the library's suggestions) every line of the grid is stored, ticked
// or not (the grid rows take their keys); otherwise the edited line is written. The item's
// characteristics text tjb.xmtz is rebuilt. One transaction.
void characteristicEdited(DocSlot& doc, GridModel& grid, qint64 id, int row, int col);

// ---- Grid 4, content lines (code, name, model, unit, quota price, market price, coefficient,
// consumption, note).

// On a bill item (its content is a read-only sum) nothing is editable; the unit and the quota price
// never are. Column 0 alternates between the "..." button (replace the material) and plain
// editing: currentList is the list the cell has now.
DetailOffer contentOffer(const QString& rowKind, const QString& currentList, int col);

// The refusal of a text typed into column col of the content grid: the market price, the
// coefficient and the consumption must be numbers. None when taken.
std::optional<QString> contentEntryRefusal(int col, const QString& text);

// The row's quota number marked as changed by hand after an edit of column col: cut before its first
// "改", then "调", then "换", followed by "调" for the coefficient (column 6) or "改" otherwise.
QString markedCode(const QString& code, int col);

// The project's price list gets code `to` as a copy of the entry of `from`, with that name and
// market price (a code it has already keeps its entry).
void copyPriceEntry(const store::Database& db, const QString& from, const QString& to, const QString& name, double price);

// After an edit of line `line`, column col, of the content grid of sheet row sheetRow (the grid holds
// the new text, oldText the text it had). Writes the line and what follows from it (see
// detailedit.cpp), shows the result in the grid and the sheet and marks the row to be costed when
// its costs changed. Answers false when nothing was written (same text, no line).
bool contentEdited(DocSlot& doc, SheetGrid& sheet, int sheetRow, GridModel& grid, int line, int col, const QString& oldText);

// ---- Grid 8, project-fee adjustment items of sub-item id.

// Columns 0 to 4 are editable; column 0 offers "子目费用|措施费用", column 2 the adjustment ranges
// of the library's rate table for the project class, for the category named in column 1 and the
// chapter of the row's quota (the row's own chapter code when the quota is not in the library).
DetailOffer adjustmentOffer(DocSlot& doc, const GridModel& grid, qint64 id, int row, int col);

// The refusal of a text typed into column col of the adjustment grid: the rate and the shares must be
// numbers (or empty, leaving the stored value). None when taken.
std::optional<QString> adjustmentEntryRefusal(int col, const QString& text);

// Writes line `row` of the adjustment grid into its item (found by its key, the row data): id, id1
// from the row when it has one, category, name, range and base, and each non-empty rate and share.
// Answers false when the line has no item.
bool adjustmentEdited(DocSlot& doc, const GridModel& grid, qint64 id, int row);

// ---- Grid 16, price adjustment (rows 1 total, 2 labour, 3 material, 4 machinery; column 1 the
// current amount, 2 the adjusted amount, 3 the adjustment in percent).

// byAmount: "调整报价(元)" is chosen (column 2 editable), otherwise "调整系数(%)" (column 3).
DetailOffer priceAdjustmentOffer(bool byAmount, int col);

// After an edit of (row, col): an adjusted amount gives its row's percentage, and on the total row
// every row's percentage and adjusted amount; a percentage of the total is copied to every
// category, one of a category stays its own. A text that is no number changes nothing.
void priceAdjustmentEdited(GridModel& grid, int row, int col);

}  // namespace ostrel::sheet
