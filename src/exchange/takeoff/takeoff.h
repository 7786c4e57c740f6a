#pragma once
// Quantities of takeoff programs turned into estimate rows:
//  - takeoff text files (.taj, MDIForm1.loadtaj): "quota|quantity|" items, each a sub-item whose
//    quantity is converted to the quota's unit;
//  - rebar text files (.qzgj, MDIForm1.drgj): "code\quantity" items mapped to quotas through the
//    mapping database 钢筋配置.gj;
//  - rebar databases (.ggj): sums of configured fields, per `<library>.sys`;
//  - takeoff databases (.slqd, .slbj, .slys, MDIForm1.zhwj): a whole estimate of chapters, items,
//    sub-items and materials replacing the unit's estimate.
// The files are read by takeofffiles.h. Every import writes its rows in one transaction, fills sub-items from the library with their
// content and prices, and leaves the recalculation of the unit to its caller.

#include "document/docslot.h"
#include "exchange/takeoff/takeofffiles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ostrel::exchange {

// Called after each sub-item was filled (inside the import's transaction): the related-quota
// step of a concrete work; caption: the text the step shows. Answers true when it added rows.
using SubItemStep = std::function<bool(qint64 rowId, const QString& caption)>;

// The related quota chosen for a concrete sub-item inserted as a sub-item right below it (the
// insert of 选择相关定额): filled from the library, its quantity formula "(Q*r)/f" with Q the
// quantity of the bill item above it in the same unit (1 without one), r the row's concrete content
// per unit and f the new quota's unit factor; its work content (column 1) is the work content of
// the row's bill item in the library under which the quota is linked; it is marked to be costed.
// Answers the new row's id, 0 when the library lacks the quota.
qint64 insertRelated(DocSlot& doc, qint64 rowId, const QString& quota);

// The main-material mode of 选择相关定额 (选择相关主材) on row rowId: tag is the material code M of
// the row's quota, optionally followed by "\" and up to two quota numbers separated by "\". Each
// chosen material becomes a resource row right below the row (the row's own line M removed), the
// first with the quantity formula Q * (the quota's consumption of M / the row's unit factor);
// the quotas of the tag (when the rest holds a "\") follow as sub-items with the formula Q*1,
// divided by their unit factor. One transaction; answers the new rows' ids; the new rows and the row
// are marked to be costed.
std::vector<qint64> insertMainMaterials(DocSlot& doc, qint64 rowId, const QString& tag, const QStringList& materials);

struct TakeoffResult {
  QString message;           // the refusal, when nothing was added
  std::vector<qint64> ids;   // the new rows
  QStringList missing;       // quota numbers the library lacks (their rows keep code and quantity)
};

// The lines as sub-items at the end of the unit's estimate (beside its last row when that is a
// sub-item, below it when it is an item; refused below a chapter or total row); the estimate is
// marked to be computed whole.
TakeoffResult addSubItems(DocSlot& doc, const std::vector<TakeoffLine>& lines, const SubItemStep& step = {});

struct TakeoffImport {
  int rows = 0;              // rows written (both sheets)
  int removed = 0;           // rows of the unit replaced
  QStringList skipped;       // records that could not be placed or filled
};

// MDIForm1.zhwj into the document's unit in use: its estimate rows (both sheets) and their detail
// lines are replaced by the takeoff's records (pass 1 the estimate, pass 2 the self-procured
// material sheet), each placed by its level and filled from the library: level-3 records may
// switch the library (a name of 定额信息, opened from 定额文件 only), the document's own library
// is restored at the end. The estimate's first total row carries the unit total (bl zzj) when no
// row keeps it. One transaction; both sheets are marked to be computed whole.
TakeoffImport importTakeoff(DocSlot& doc, const QString& path, int kind, const SubItemStep& step = {});

}  // namespace ostrel::exchange
