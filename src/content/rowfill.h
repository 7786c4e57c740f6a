#pragma once
// Filling an estimate row from a library entry: a standard item of the standards database (kind 3),
// a quota of the document's library (kind 5) or a single resource of its material table (kind 6).

#include "document/docslot.h"
#include "library/quotas/quotatables.h"

#include <QString>

#include <functional>

namespace ostrel::content {

// The question asked when a sub-item's quota unit does not convert from its parent row's unit
// (m2 and 1000m3): true takes the parent's quantity by the quota unit's count alone, false leaves
// the quantity for the user to type.
using UnitsDiffer = std::function<bool(const QString& quota, const QString& quotaUnit, const QString& parentUnit)>;
// Its text: "定额[q]的单位[u]不能由上级的单位[p]换算，是否按上级工程量直接填入？…".
QString unitsDifferQuestion(const QString& quota, const QString& quotaUnit, const QString& parentUnit);

// Window steps a fill takes at their place; each may be left empty (core callers, imports).
struct FillHooks {
  std::function<void(qint64 rowId)> rerow;       // refresh the sheet's grid row from tjb
  std::function<void()> seletab;                 // refresh the lower detail pane
  std::function<void(qint64 rowId)> conversion;  // show the conversion dialog for a new sub-item
  UnitsDiffer unitsDiffer;                       // without it, a quantity that does not convert is taken as it stands
};

struct FillResult {
  bool filled = false;  // the row was found and filled
  QString kind;         // kind 6: the row kind chosen ("人工", "材料", "机械", "配合比", "主材", "设备")
};

// What the entry code of a fill (setxm) names. The values are the fill's kind numbers.
enum class FillKind : int {
  BillItem = 3,  // a standard bill item of 项目表
  Quota = 5,     // a quota of the library
  Resource = 6,  // a labour, material or machinery entry of the library
};

// content::setxm: fills estimate row rowId of sheet 1 or 10 from the entry code of the given kind and
// marks it to be costed (content/lineprices.h: rowFilled); the command's write path (calc/operation.h)
// costs it with the rows above it. replace: the row had content that this fill
// replaces. Any other sheet leaves the row unchanged; an entry or row that cannot be found
// ends the fill without change (the document's labour-material-machinery list is marked stale in
// every case of sheets 1 and 10).
//  - BillItem: the first 项目表 item of that strMe gives WBS, Parent, deh, strMe, intMe, mc, dw, js, bl
//    and gf; fs is set in the bill modes when the code contains "-". Nothing to cost.
//  - Quota: the quota gives deid, deh (marked "[" + system + "]" with note = deqz when the library is
//    of another system than the document's first one), debh, tz, xhgg (its chapter title), fy (when
//    the unit's fee classes have its class), mc (kept under option 26 when the row has a name), dw,
//    rgf, clf, jxf, glf and dj; under a parent with a unit the quantity becomes the parent's
//    quantity converted into the quota's unit (m2 to 1000m2, t to kg): jsgs "(" + the parent's
//    quantity in base units + "*" + base ratio + ")/" + the quota unit's count, gcl its value; units
//    that do not convert ask hooks.unitsDiffer (see UnitsDiffer). Then its content
//    (replacing the row's lines, conversions, adjustments and overrides when replace is set), the
//    row marked to be costed, and the conversion dialog for a new sub-item whose quota has rules
//    (unless option 3).
//  - Resource: the resource gives deh, debh, mc, dw, xhgg, the price columns of its category, nr and the
//    row kind; its one content line is written (or overwritten on replace), its breakdown brought
//    in and the row's mixes expanded; the row is marked to be costed except for main material and
//    equipment.
ostrel::content::FillResult setxm(ostrel::DocSlot& doc, FillKind kind, int sheet, qint64 rowId, const QString& code, bool replace,
                                  const ostrel::content::FillHooks& hooks = {});


// The quota part of a kind-5 fill without the costing mark and the window steps: the row's
// columns and its content written (a savepoint inside the caller's transaction). Nothing when the
// library lacks the quota or the row is missing. Imports fill many rows this way and recalculate
// the unit once. A quantity that does not convert from the parent's unit asks unitsDiffer, and is
// taken by the quota unit's count alone without it.
std::optional<ostrel::library::Quota> writeQuota(ostrel::DocSlot& doc, qint64 rowId, const QString& code, bool replace,
                                                 const ostrel::content::UnitsDiffer& unitsDiffer = {});

}  // namespace ostrel::content
