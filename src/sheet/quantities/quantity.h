#pragma once
// Quantities of estimate rows and the bookkeeping passes over the rows of a unit project.
//
// A row's quantity is typed as a value, typed as a formula, or summed from its quantity lines;
// whichever way it changes, the quantities that depend on it follow. A content row under a bill
// item keeps its quantity as a share formula of the bill item's quantity (bill quantity × share),
// so that a new bill quantity rescales the sub-items below it. Quantities are stored in the row's
// own unit: a typed quantity is in base units and is divided by the unit factor (100 for "100m3"),
// unless option 16 (工程量输入按定额单位) is on; option 4 (不自动修改子项子目工程量) stops the
// rescaling of child rows.
//
// The bookkeeping passes store the grid order of the first sheet (syid) and, before reports, the
// grouping numbers of section and bill items and their sub-items (fxid, id1, xs) and the use flags
// of the project's resources.

#include "document/docslot.h"

#include <QList>
#include <QString>

#include <future>

#include <memory>
#include <optional>

namespace ostrel::sheet {

class SheetGrid;

// The factor between a row's unit and base units: the number its unit begins with (100 for
// "100m3"), 1 when it has none; a unit whose number is 0 counts as 1 (nothing to divide by).
double unitFactor(const QString& unit);

// The share formula of a content row of unit factor f under a bill item of quantity B, its share r
// of the bill quantity: B + "*" + r when f is 1, else "(" + B + "*" + f·r + ")/" + f.
QString shareFormula(double billQuantity, double share, double factor);

// A share formula with the bill quantity in front replaced by p: the formula from its first "*" on
// follows p, with the opening "(" kept when the formula has a ")".
QString rescaledFormula(const QString& formula, double p);

// Fortb.jsgclzm: a quantity (column 8, a value or an expression) or a quantity formula (column 7)
// typed into grid row `row` of the sheet is stored, the content rows below a bill, section or
// sub-item rescaled, and the rows marked to be costed (calc/staleness.h); the row stays current. Formulas and
// quantities are stored through savecell (a formula also as the row's quantity line unless
// fromQuantitySheet: the quantity comes from the quantity lines themselves).
// - Column 8: the value v (the document's evaluator, 3 decimals) is divided by the row's unit
//   factor unless option 16 is set. A content row under a bill item gets the share formula of v
//   in column 7; any other row has its formula cleared.
// - Column 7: a formula without ")" on a row of unit factor f ≠ 1 becomes "(" + formula + ")/" + f
//   (an empty formula stays empty); its value is the quantity.
// Rescaling: every 子目 row of the subtree whose formula holds "*" gets the row's new quantity in
// front of its share (rescaledFormula), the value of that formula as its quantity, and is
// marked to be costed. The bill quantity in front is the quantity as stored in the bill's own unit, the same
// figure the share was taken of, so a bill whose unit has a factor rescales its sub-items by the
// ratio of its quantities alone.
void jsgclzm(DocSlot& doc, SheetGrid& sheet, int row, const QString& text, int column, bool fromQuantitySheet = false);

// Fortb.jsgcl: the row's quantity from the sum of its quantity lines (in base units), then as a
// typed quantity (jsgclzm column 8); the quantity lines stay as they are.
void jsgcl(DocSlot& doc, SheetGrid& sheet, int row, double sum);

// Fortb.newsyid: the grid order of the first sheet's rows stored as their syid.
void newsyid(const DocSlot& doc, const SheetGrid& sheet1);

// Fortb.resetid, for the unit project in use: every row's fxid and id1 cleared; the section and
// bill items of sheet 1 that have sub-items (子目 or 估价), in syid order, numbered 1, 2, … in
// fxid, their quantity written into their sub-items' xs, and the sub-items given the id1 slots of
// one block of four per item (more blocks for more than three sub-items); in the bill modes, unless
// option 20 is set, only items marked fs count. Then each project resource is flagged sc when a
// content line of the unit uses it (and so is its line in the unit's resource summary), a
// resource no content line and no composition uses is deleted, and the grid order is stored
// (newsyid). One transaction.
void resetid(DocSlot& doc, const SheetGrid& sheet1);
struct LinkedRows;
struct LinksRead;
// What resetid numbered last in a document: the watch of the rows since, the unit, whether only
// marked items counted, the grid order it stored and what it gave each item and sub-item. Or a
// numbering being read ahead (readLinksAhead): the watch, the unit and the option, and the reading.
struct RowLinks {
  std::shared_ptr<store::TableWatch> rows;
  int unit = 0;
  bool onlyMarked = false;
  QList<qint64> order;
  std::shared_ptr<LinkedRows> linked;
  std::future<std::shared_ptr<LinksRead>> ahead;  // none when it failed
};
// resetid, for the same unit with the same option on this connection as last: only the rows changed
// since are numbered again when none of them can move the others' numbers (otherwise the unit is),
// and the order is stored again only when the grid order differs or a changed row's order number
// no longer lies between its neighbours'; nothing is numbered when no row changed. The resources
// are flagged either way; last is then set for the next call, or left empty on failure.
void resetid(DocSlot& doc, const SheetGrid& sheet1, std::optional<RowLinks>& last);

// Starts reading what resetid will number in the unit in use on a connection and a thread of their
// own (store::openLoggedReader) while the document's connection goes on, e.g. with the rest of an
// opening; next holds the reading, with the order numbers of the unit's first sheet. The next
// resetid waits for it, writes the links it found to differ, and puts right the rows the
// document's connection changed meanwhile as after any edit (a failed reading, or another unit or
// option by then, numbers afresh); it stores the grid order only where the numbers read, with
// the rows changed since, do not rise along it. Nothing is started where no
// reader or no thread can be had.
void readLinksAhead(DocSlot& doc, std::optional<RowLinks>& next);

}  // namespace ostrel::sheet
