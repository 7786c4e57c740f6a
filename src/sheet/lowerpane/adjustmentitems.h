#pragma once
// The project-fee adjustment items of sub-items (gcf) as the adjustment grid (grid 8) of the lower
// pane shows and edits them: the items of a sub-item with their current amounts, or the categories
// the quota library offers for its chapter; a rate entry chosen from the library's rate table
// (DEAZJJFB1/2/3 by project class); the grid's items written for every selected sub-item; and the
// buttons that add, delete and cancel items. Library texts and typed names are bound values.

#include "document/docslot.h"

#include <QString>

#include <vector>

namespace ostrel {
class GridModel;
}

namespace ostrel::sheet {

// The library's rate table for the project class: DEAZJJFB2 for 二类, DEAZJJFB3 for 三类,
// DEAZJJFB1 otherwise.
QString adjustmentRateTable(const DocSlot& doc);

// The chapter of sub-item id: the library chapter of its quota, else its own chapter code.
QString adjustmentChapter(DocSlot& doc, qint64 id);

// Fortb.loadgcf for row id: not a sub-item, an empty grid; a sub-item with items, its items after
// their amounts and bases were refreshed (resource lines at market or quota price by marketPrice,
// times the quantity; management from the row); a sub-item without items, one line per category the
// library offers for its chapter (kind, name and the entry "无"), not yet stored. Column 2 is
// marked as the column to choose in.
void loadgcf(DocSlot& doc, GridModel& grid, qint64 id, bool marketPrice);

// A rate entry chosen in column 2 of line row: the entry's base, rate and shares from the library
// for the sub-item's chapter go into columns 3 to 8 and the line is coloured (white for "无").
// Answers false (nothing changed) when the library has no such entry for the chapter.
bool rateEntryChosen(DocSlot& doc, GridModel& grid, qint64 id, int row, const QString& entry);

// The grid's lines become the items of each of the sub-items (their earlier items replaced), with
// the sub-item's group and chapter key. One transaction.
void storeItems(DocSlot& doc, const GridModel& grid, const std::vector<qint64>& subItems);

// "增加项目": an item "增加" with the kind and chapter of the sub-item's first item; false when the
// sub-item has none.
bool addItem(DocSlot& doc, qint64 id);

// "删除项目": whether the sub-item has an item of that name, and deleting the first such item.
bool hasItem(const DocSlot& doc, qint64 id, const QString& name);
void deleteItem(DocSlot& doc, qint64 id, const QString& name);

// "取消对选择子目的工程费设置": every item of the rows goes. One transaction.
void cancelItems(DocSlot& doc, const std::vector<qint64>& ids);

}  // namespace ostrel::sheet
