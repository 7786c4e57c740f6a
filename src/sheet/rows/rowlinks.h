#pragma once
// The grouping numbers the reports read on the rows of a unit project: the section and bill items
// (分项, 清单; only those marked fs when only marked items count) that have sub-items (子目, 估价),
// in syid order, numbered 1, 2, … in fxid; their sub-items given the item's quantity in xs and the
// id1 slots of one block of four per item (more blocks for more than three sub-items); every other
// row of the unit without fxid and id1. A row is written only where what is stored differs from
// what the numbering gives it.
//
// A numbering keeps what it gave each item and sub-item and what it ordered them by, so that after
// an edit only the rows changed since are read again: a quantity or a price typed renumbers nothing
// but the sub-items' xs of an item whose quantity moved.

#include "store/database.h"

#include <memory>
#include <vector>

namespace ostrel::sheet {

// What a numbering gave the unit's items and sub-items, and what it ordered them by.
struct LinkedRows;

// Numbers the unit's rows from what is stored. Returns what it numbered, or nothing when the rows
// cannot be followed by their changes (an order or parent that is not a whole number).
std::shared_ptr<LinkedRows> numberLinks(const store::Database& db, int sy, bool onlyMarked);

// numberLinks in two steps, so that the reading can be done on another connection (e.g. while a
// project opens): readLinks finds what each row is given and which rows differ from it, writing
// nothing; writeLinks then writes those rows through db and answers what numberLinks would. Rows
// written on db between the two are not seen: they are to be put right after (renumberChanged).
// With withOrder the reading also keeps the order numbers (syid) of the unit's first sheet.
struct LinksRead;
std::shared_ptr<LinksRead> readLinks(const store::Database& db, int sy, bool onlyMarked, bool withOrder = false);
std::shared_ptr<LinkedRows> writeLinks(const store::Database& db, LinksRead& read);

// Whether the order numbers of the rows `order` (ids) rise along it, as a reading withOrder found
// them and with the rows `changed` since read again through db: then storing that order as the
// sheet's order numbers writes nothing. False when any of the rows holds no whole number or was
// not read.
bool orderRisesAsRead(const store::Database& db, const LinksRead& read, const QList<qint64>& order, const std::vector<qint64>& changed);

// The numbering brought up to date after the rows `changed` (ids) were written: their links are
// put right, and an item's new quantity goes into its sub-items' xs. False when a change may
// renumber other rows (a row became or stopped being an item or a sub-item, or one was deleted or
// moved in the order; nothing is written then), or when so many rows changed that numbering the
// unit again is quicker: the unit is then numbered again with numberLinks.
bool renumberChanged(const store::Database& db, LinkedRows& linked, const std::vector<qint64>& changed);

}  // namespace ostrel::sheet
