#pragma once
// Building the two estimate sheet grids of a document from its project database: the columns from
// the layouts of bg (Fortb.settjb) and the rows from tjb (Fortb.rexmb).
//
// The rows of a sheet are the tree below its total rows (tjb rows of the unit with lbid 1 and the
// sheet's bg), children found by their parent id sybh alone and ordered by syid, walked
// depth-first to at most eight depths. The whole tree is read with one query.

#include "sheet/grids/sheetgrid.h"

#include <functional>
#include <memory>

namespace ostrel {
struct DocSlot;
}

namespace ostrel::sheet {

// Progress of a rebuild: value from 0 to maximum; (0, maximum) at the end.
using Progress = std::function<void(int value, int maximum)>;

// The trees of both sheets of the document's unit, read on a connection and a thread of their own
// (store::Database::openReader) while the document's connection goes on, e.g. computing the figures
// that opening brings up to date. settjb takes a tree read ahead only when nothing changed tjb
// through the document's connection since, else it reads the tree again. None when no other
// connection can read what the document's holds (changes not yet committed), the file keeps a
// rollback journal or no thread can be had: settjb then reads as before.
class TreesReadAhead;
std::shared_ptr<TreesReadAhead> readTreesAhead(const DocSlot& doc);
// The trees read ahead that no settjb has taken yet (after their reading ended).
int treesNotTaken(TreesReadAhead& ahead);

// Fortb.settjb: reads the layouts (sheet 1 from layout 1; sheet 10 from layout 10, or layout 1
// when layout 10 has no rows), rebuilds both sheets (sheet 1 first) and formats their columns.
// Each sheet is selected and formatted from the same layout. Answers the current row id of sheet 1
// after its rebuild.
qint64 settjb(const DocSlot& doc, SheetGrid& sheet1, SheetGrid& sheet10, const Progress& progress = {}, TreesReadAhead* ahead = nullptr);

// Fortb.rexmb on the sheet of the document's unit project dqsy.
// Mode 0, full rebuild: the rows are read again, given outline levels (lbid - 1), pictures by the
// depth the walk reached them at (rows deeper than 4 get none) and colours (columns 2 on, entry
// lbid - 1, for depth 1 always and depths 2 to 4 unless the row is a 子目); the outline is closed
// to level 1; the row that was current stays current when it is still there (opened and shown),
// else row 2 is. A sheet without a total row is shown empty. Answers the id of the current row (0
// when the sheet has none): the caller's dqid.
// Mode 2, value refresh: cells whose text differs from the stored value are rewritten; rows,
// order, levels, pictures, colours and the current row stay. Answers the current row's id.
qint64 rexmb(const DocSlot& doc, SheetGrid& sheet, int mode, const Progress& progress = {});

// Gives the sheet's columns their captions, widths, alignment, formats, check boxes and hidden
// state from its layout; xsfmt is the project's amount format (the dj and hj columns).
void formatSheet(SheetGrid& sheet, const QString& xsfmt);

}  // namespace ostrel::sheet
