#pragma once
// Filling an estimate row from a library entry: a standard item of the standards database (kind 3),
// a quota of the document's library (kind 5) or a single resource of its material table (kind 6).

#include "document/docslot.h"
#include "library/quotatables.h"

#include <QString>

#include <functional>

namespace ostrel::content {

// Window steps a fill takes at their place; each may be left empty (core callers, imports).
struct FillHooks {
  std::function<void(qint64 rowId)> rerow;       // refresh the sheet's grid row from tjb
  std::function<void()> seletab;                 // refresh the lower detail pane
  std::function<void(qint64 rowId)> conversion;  // show the conversion dialog for a new sub-item
  std::function<void(const QString&)> notice;    // tell the user what to check (FillResult::notice)
};

struct FillResult {
  bool filled = false;  // the row was found and filled
  QString kind;         // kind 6: the row kind chosen ("人工", "材料", "机械", "配合比", "主材", "设备")
  QString notice;       // what the user is asked to check (a quantity the units could not convert)
};

}  // namespace ostrel::content

namespace Compute {

// Compute.setxm: fills estimate row rowId of sheet 1 or 10 from the entry code of the given kind and
// starts its recalculation through the engine. replace: the row had content that this fill
// replaces. Any other kind or sheet leaves the row unchanged; an entry or row that cannot be found
// ends the fill without change (the document's labour-material-machinery list is marked stale in
// every case of sheets 1 and 10).
//  - Kind 3: the first 项目表 item of that strMe gives WBS, Parent, deh, strMe, intMe, mc, dw, js, bl
//    and gf; fs is set in the bill modes when the code contains "-". No recalculation.
//  - Kind 5: the quota gives deid, deh (marked "[" + system + "]" with note = deqz when the library is
//    of another system than the document's first one), debh, tz, xhgg (its chapter title), fy (when
//    the unit's fee classes have its class), mc (kept under option 26 when the row has a name), dw,
//    rgf, clf, jxf, glf and dj; under a parent with a unit the quantity becomes the parent's
//    quantity in the quota's unit: jsgs "(" + q + "*" + k + ")/" + factor, gcl q × k / factor, k the
//    parent's unit in the quota's base units ("kg" under "t": 0.001; "100m3": 100); units of
//    different measures (m2 and 1000m3) take k 1, under a bill item with a notice to check. Then its content
//    (replacing the row's lines, conversions, adjustments and overrides when replace is set), the
//    row's costs, the conversion dialog for a new sub-item whose quota has rules (unless option 3),
//    and the row's ancestors.
//  - Kind 6: the resource gives deh, debh, mc, dw, xhgg, the price columns of its category, nr and the
//    row kind; its one content line is written (or overwritten on replace), its breakdown brought
//    in and the row's mixes expanded; the costs are recalculated except for main material and
//    equipment.
ostrel::content::FillResult setxm(ostrel::DocSlot& doc, int kind, int sheet, qint64 rowId, const QString& code, bool replace,
                                  const ostrel::content::FillHooks& hooks = {});


// The quota part of a kind-5 fill without the recalculation and the window steps: the row's
// columns and its content written (a savepoint inside the caller's transaction). Nothing when the
// library lacks the quota or the row is missing. Imports fill many rows this way and recalculate
// the unit once.
// unitNotice, when given, receives the notice of a quantity the units could not convert.
std::optional<ostrel::library::Quota> writeQuota(ostrel::DocSlot& doc, qint64 rowId, const QString& code, bool replace,
                                                 QString* unitNotice = nullptr);

}  // namespace Compute
