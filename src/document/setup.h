#pragma once
// Setting a document up for its unit project in use and its pricing mode (Fortb.setjjlb), data
// side: the fee rows of the unit in order, the quota library, the item-table kind, the grid layout
// repair, the fee-rate columns and the vehicle-tax standards. The window binds its grids and fills
// its boxes from the result.

#include "document/documents.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel::document {

// One column of the fee-rate grid (layout 19 of bg): its caption over two header rows.
struct FeeRateColumn {
  QString top;      // caption before the first "-" (the whole caption when it has none)
  QString bottom;   // caption after the first "-" (the whole caption when it has none)
  bool hidden = false;
  std::optional<int> width;  // twips; empty keeps the grid's width
  bool numeric = false;      // right-aligned
};

// The item-table kinds offered for the pricing mode and category (项目表类别 of st.stk).
struct ItemTableChoice {
  QStringList notes;  // bill-rule library names offered
  int current = -1;   // index of the document's bill-rule library among them, -1 when absent
};

struct DocumentSetup {
  QString libraryMessage;                      // the quota library was refused with this message
  std::optional<ItemTableChoice> itemTables;   // empty: none for this mode and category (box unchanged)
  QList<FeeRateColumn> feeRateColumns;
  QStringList vehicleTaxStandards;             // 养路费车船税标准 of the library's region class
};

// Sets the document of a slot up (Fortb.setjjlb). Steps that fail are passed over. The fee-rate
// cache is marked for reloading, so the next costing reads the rates of the unit in use.
DocumentSetup setjjlb(Documents& app, int slot);

// The other-fee rows of a unit get ids 1, 2, ... in their order; rows already numbered are not
// written.
void renumberOtherFees(const store::Database& db, int dqsy);
// The same for the fee-summary rows of a unit (hzb).
void renumberFeeSummary(const store::Database& db, int dqsy);
// In the sheet layouts (bg layouts 1 and 10) the total column (gs 'hj') belongs at column 10: a
// layout whose total row stands elsewhere gets its first total row moved there. Other layouts are
// not touched.
void repairTotalColumn(const store::Database& db);
// The index the sheets' trees are walked from (tjb_tree of the project schema), made in a file
// written before it had one (when the file is saved).
void addTreeIndex(const store::Database& db);


// The item-table kinds of the document's pricing mode and category. When the document's bill-rule
// library is among them, xmdl and xmxl take its wjlb and lb.
std::optional<ItemTableChoice> itemTableKind(const store::Database& xtdb, DocSlot& slot);

// The select list of the fee-rate grid: the gs values of layout 19 in column order, joined by ",".
QString feeRateSelectList(const store::Database& db);
QList<FeeRateColumn> feeRateColumns(const store::Database& db);

// Region class of a quota library (dqmc.lb of the settings database); 1 when there is no row, the
// value is 0 or the database cannot be read.
int regionClass(const store::Database& setdb, const QString& dekmc);
// The vehicle-tax standards offered for a region class, in their order.
QStringList vehicleTaxStandards(const store::Database& xtdb, int regionClass);

}  // namespace ostrel::document
