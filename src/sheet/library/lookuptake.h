#pragma once
// Taking entries of the library pane's look-up list into the current estimate sheet
// (Fortb.loaddown): every checked quota becomes a new row, or the current entry becomes a new row
// or replaces the current row, as the pane's add/replace choice says.
//
// The look-up list itself belongs to the library pane; what taking needs of it is LookupList.

#include "content/rowfill.h"
#include "document/docslot.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ostrel::sheet {

class SheetGrid;

// The look-up list as the library pane hands it over.
struct LookupList {
  int kbtab = 2;              // the library shown: 1 bill templates, 2 quotas, 3 materials, 4 standard items
  QStringList checkedCodes;   // quota numbers of the checked rows, in list order (quota lists)
  QString currentCode;        // the code of the list's current row (quota number or material code)
  bool add = true;            // "增加子目" chosen; false: "替换子目"
};

struct TakenEntries {
  bool addChosen = false;     // the add choice was made for the top row of the sheet
  int editRow = 0;            // a replaced row: the grid row whose quantity cell waits for typing
  std::vector<std::pair<int, qint64>> inserted;  // new rows (grid row, id), in the order taken
  QStringList messages;       // refusals to show
};

// The message for a material offered in place of a row that is no resource row.
QString notResourceMessage();

// Takes the list's entries into the sheet (see above): quotas fill new rows with kind 5 of
// content::setxm, materials with kind 6; a new quota row is never placed inside the main-material
// rows that follow a sub-item, while a material is added or replaced at the current row.
// Insertions refused by sheet::insrow skip their entry (their message is kept). hooks are handed
// to every fill. The rows taken are marked to be costed with the rows above them
// (calc/staleness.h).
TakenEntries loaddown(DocSlot& doc, SheetGrid& sheet, const LookupList& list, const content::FillHooks& hooks = {});

}  // namespace ostrel::sheet
