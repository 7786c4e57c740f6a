#pragma once
// 排序: chapter codes (tjb.zj) for the rows of an estimate sheet and, when asked, a named chapter
// row (分部) at the head of every run of rows of one chapter; and the removal of those rows again.
// Both work on the unit in use and one sheet, in one transaction.
//
// Generated chapter rows carry the mark qdid = 2; only rows with that mark are removed, never a
// total row, a chapter the user made or a top row of the self-procured material sheet. A chapter
// row stands directly before the first row of its run, at the depth of the run's rows and under
// their parent, and the run's rows become its children (one level deeper, with what is below
// them). Removing it puts them back one level up in its place.
//
// Bill mode (the sheet holds a 清单 row): every row from the first bill item on (total and
// chapter rows excepted) takes the code of the last bill item above it or itself, "j" + the
// hundreds of the bill number ("203-1-a" gives j2; "粤" before the number is passed over); chapter
// rows are made for runs of bill items and named from the settings table qdfb (by the first four
// characters of the bill number: number lb, name mc). Quota mode: each section row (分项 or 清单)
// of the third level takes the chapter that holds the most of its sub-items' amount, a sub-item's chapter found in
// the settings table defb by the part of its quota number before the first "-" (code lb), else the
// library's DEB.zj; a section without sub-items takes the code of the section before it, the first
// one "j1". Chapter rows are made for runs of section rows and named from defb (by code) or else
// the library's fbmc. A run already under a chapter row of its chapter's name gets none; a
// chapter row over rows of one unit and quantity takes them (its unit price the cost per unit).

#include "document/docslot.h"

namespace ostrel::sheet {

struct ChapterRowsResult {
  bool billMode = false;
  int removed = 0;   // earlier chapter rows removed
  int inserted = 0;  // chapter rows made
};

// Whether the sheet of unit sy is in bill mode (holds a 清单 row).
bool sheetHasBillItems(const store::Database& db, int sy, int sheet);

// MDIForm1.sczj on the unit in use: removes earlier chapter rows and sub-items without a name,
// then (sheet 1 only) writes the chapter codes and, with insertRows, makes the chapter rows; a
// sheet whose tree changed is marked to be computed whole.
ChapterRowsResult generateChapterRows(DocSlot& doc, int sheet, bool insertRows);

// misort2: the generated chapter rows of the sheet of the unit in use removed (their rows moved
// back up), the sheet marked to be computed whole. Answers how many went.
int removeChapterRows(DocSlot& doc, int sheet);

}  // namespace ostrel::sheet
