#pragma once
// Moving estimate rows with everything under them: one place up or down among their siblings
// (MDIForm1.moverow) and a row dragged onto another row of the sheet. The sheet's row order
// (tjb.syid) is stored at once; a row dragged under another parent takes that parent and its
// depth with its whole subtree, all in one transaction, and is refused where inserting a row of
// its kind there would be.

#include "document/docslot.h"

#include <QString>

namespace ostrel::sheet {

class SheetGrid;

// The current row's subtree moved one place up (up = true) or down among its siblings; the moved
// row stays current. False when it is first (last) among them or the current row is no data row.
bool moverow(const DocSlot& doc, SheetGrid& sheet, bool up);

struct DropResult {
  QString message;      // refusal to show; nothing moved then
  bool moved = false;
  qint64 oldParent = 0;  // the parent the row left (0 for a top row)
  qint64 id = 0;         // the moved row, current afterwards
};

// The row `from` (with its subtree) dropped on the row `target`: a row of the target's kind (or
// both of the content family) goes beside it (before it when dragged upwards, after its subtree
// when dragged downwards); a row of a lower kind goes under it (first child when dragged upwards,
// last child when dragged downwards). Refused as an insertion there would be; a drop inside its
// own subtree does nothing. Parent, depths and order are stored in one transaction, the rows
// that summed it before and after marked to be summed again; the grid shows the rows at their new
// place and depth.
DropResult dropRow(DocSlot& doc, SheetGrid& sheet, int from, int target);

}  // namespace ostrel::sheet
