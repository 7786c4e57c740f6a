#pragma once
// Resource lists of the Excel estimate templates: queries on the scratch lists rcjsl and rcjsl1,
// whose 序号 column carries each resource's category (1 labour, 2 material, 3 machinery, 4 mix,
// 5 main material, 6 equipment).
//
// While the last report shown keeps a supplementary sub-item chosen (report::chosenSubItem), the
// list is that sub-item's: rcjsl pairs the rows of that code with their quantities and the amounts
// are per unit of the sub-item (divided by its quantity). Otherwise the item of the
// list is the unit project in use: rcjsl pairs every content row of the unit (id in shl) with its
// quantity (in cjid) and rcjsl1 holds the unit's consumption per resource code, so the amounts are
// the unit's totals and are not divided by an item quantity. With option 7 (工料机带定额子目) the unit's sub-items head
// the list; with option 10 (工料机带管理费) the management-fee line stays and carries the unit's
// management fee. The list holds resources only: the lines of the fee program, which carry no
// amount here, are not listed (option 9, 工料机不带子目取费项目, serves the reports).

#include "report/data/feedstate.h"
#include "report/data/scratchtables.h"

namespace ostrel::exchange {

// Whether a record source is a resource list of this kind: it reads rcjsl, and not as the
// resource totals of a query on cjb with rcjsl.shl.
bool isResourceList(const QString& source);

// Fills the scratch lists rcjsl and rcjsl1 (made as temporary tables) for the chosen sub-item or
// the unit in use.
void prepareResourceLists(report::ScratchTables& scratch, const DocSlot& doc);

// Mixes counted with the materials and the rows sorted by category; the unit's sub-items on top
// (option 7); the management-fee line with the unit's fee (option 10). Answers the first resource
// row below the sub-items.
int sortResources(report::FeedState& s);

// Category headings with their sums and the numbering from the first resource row on.
void groupResources(report::FeedState& s, int first);

}  // namespace ostrel::exchange
