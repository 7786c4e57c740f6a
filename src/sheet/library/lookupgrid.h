#pragma once
// The look-up list of a document's library pane (grid 2): what a tree node holds, what the search
// found, or the guide of a bill item, listed from the document's library. Quota lists carry a
// check box in column 0 and the quota number in column 2; material lists the code in column 1; the
// bill guide a check box in column 1 of its quota rows. Entries checked in the list, and the
// list's current entry, are what the row-taking of the sheet puts into the estimate.
//
// Conditions are structured filters (library/filter.h): the values typed or read from data are
// bound, never joined into SQL.

#include "library/filter.h"
#include "library/materials/materialtables.h"
#include "library/quotas/quotatables.h"
#include "document/docslot.h"
#include "grid/gridmodel.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::sheet {

class LookupGrid {
 public:
  enum class Listing { None, Quotas, Materials, BillGuide, MainMaterials };

  LookupGrid();
  LookupGrid(const LookupGrid&) = delete;
  LookupGrid& operator=(const LookupGrid&) = delete;

  GridModel& grid() { return grid_; }
  const GridModel& grid() const { return grid_; }
  Listing listing() const { return listing_; }

  // Fortb.listde: the quotas of the document's quota table (detable) that meet the condition, in id
  // order: column 1 the id, 2 the number, 3 the name, 4 the unit, 5 the base price (labour +
  // material + machinery + the management fee of the project class), 6 to 8 labour, material and
  // machinery; column 0 a check box. An empty project class becomes "一类". Nothing found leaves one
  // empty row.
  void listde(DocSlot& doc, const library::Filter& condition);
  // Lists quotas already read, as listde does.
  void showQuotas(DocSlot& doc, const std::vector<library::Quota>& quotas);
  // Fortb.listcj: the resources of the document's material table (cjtable) that meet the condition:
  // code, name, model and size, unit, price and (hidden) category in columns 1 to 6.
  void listcj(const DocSlot& doc, const library::Filter& condition);
  // Lists resources already read, as listcj does.
  void showMaterials(const std::vector<library::Material>& materials);
  // Fortb.loadqdzy: the guide of the bill item of that code (qdxm.bh): the bill row, its work
  // contents ("内容"), their processes and the quotas linked to each process (ticked in column 1,
  // the process id in the hidden last column); with neither linked quotas nor processes the work
  // contents alone. A code the library lacks shows the bill row alone, empty.
  void loadqdzy(DocSlot& doc, const QString& code);
  // The main-material listing (code, name, model and size, unit, price) with no entry: the
  // document has no main-material catalogue, so a search of the standard-item source finds none.
  void emptyMainMaterials();

  // Ticks every listed quota (a bill template lists its quotas ticked).
  void tickAll();
  // True when the list shows a quota of that number (column 2) or a resource of that code
  // (column 1 of a material list).
  bool lists(const QString& code) const;

  // What the row-taking of the sheet reads: the quota numbers of the ticked rows in list order
  // (quota lists and the bill guide), and the code of the current row (a quota number in quota
  // lists and the guide, a resource code in material lists; empty on other rows).
  QStringList checkedCodes() const;
  QString currentCode() const;

  // Makes the first row that lists the code (as lists() reads it) the current row, column 0.
  void locate(const QString& code);

 private:
  void start(Listing listing, const QString& header, int cols);
  int checkCol() const;

  GridModel grid_;
  Listing listing_ = Listing::None;
};

// Conditions of Fortb.find for the node chosen in a tree of the library pane.
// A bill template: its quota numbers (none: nothing matches).
library::Filter templateCondition(const QStringList& quotaNumbers);
// A quota chapter: the quotas of its code.
library::Filter chapterCondition(const QVariant& syid);
// A catalogue title: the resources of the catalogue row of that title; none when there is no row.
std::optional<library::Filter> catalogueCondition(const DocSlot& doc, const QString& title);
// A standard item: the quotas whose names share fragments of the item's name (the node text after
// its first blank): with four characters or more, names holding its first two or its third and
// fourth characters; with fewer, names ending with its first two. None for a node without a blank.
std::optional<library::Filter> standardItemCondition(const QString& nodeText);

// Keeping a quota (kbtab 1, 2) or resource (3) listing in step with a sheet row (the library page
// of the lower pane). The row's library number (tjb.debh; a combined number, "1-1-9-5+1-1-9-6" or
// "1-1-9-5*2", by its first quota): when the list lacks it, quotas whose numbers end with its stem
// and one more character, or resources whose codes hold it without its last two characters, are
// listed; then its row becomes current. Answers whether the list was refilled. A store failure is
// raised.
bool followNumber(DocSlot& doc, LookupGrid& list, int kbtab, qint64 id);

// "请输入要查询的关键字！"
QString emptyKeywordMessage();

// The search of the library pane for a keyword, in the library shown (kbtab: 1 bill templates, 2
// quotas, 3 resources, 4 standard items). A keyword ending in a digit searches codes, any other
// names (quotas: numbers first, then names). Bill templates show the guide of the first bill item
// found; quotas and resources are listed; the standard items search the main-material catalogue,
// which a document does not have, so the list is emptied. A search that finds nothing leaves the
// list as it was. Answers whether anything was found.
bool searchLibrary(DocSlot& doc, int kbtab, const QString& keyword, LookupGrid& list);

}  // namespace ostrel::sheet
