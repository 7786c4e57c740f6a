#pragma once
// Fee rates derived from the standards: after a rate parameter of a unit project changed (flset),
// the rates of the fee classes (fl) follow from the standard's rate rows (费率值 of the standards
// database) for the parameter's chosen option or number.

#include "document/docslot.h"

#include <optional>

namespace ostrel::calc {

// The rate standard of a unit: the option code of its rate-standard parameter (Type 19); 0 when
// the unit has none.
int rateStandard(const store::Database& db, int unit);

// Recomputes the rates set by rate parameter `parameterId` (an flset row of unit `unit`) under
// rate standard `standard` (the unit's own, rateStandard, when not given):
// - the parameter's code (费率代号 by its name) names the fl column it sets; a column that is not a
//   column of fl, or a name without a code, changes nothing;
// - a value ending in "%", or a number for a parameter whose name holds "%", is the rate itself,
//   for every fee class of the unit;
// - an option "code)text" takes each class's rate from the standard's row of that option; a typed
//   or computed number is interpolated between the standard's thresholds (interpolateRate) for the
//   classes 1 to 13;
// - 企业管理 and 上级管理费 are computed together, in this order: 上级管理费 (rate item 42) is
//   subtracted from the 企业管理 rate just computed, so recomputing either row any number of times
//   gives the same rates. When 企业管理 gives no rate, the column keeps its value; a direct rate on
//   either row is the column's value and nothing is subtracted.
// Rates are rounded half to even to 2 decimals. When rates changed, the unit's fee data are marked
// stale and the rate cache for reload; answers whether anything changed. Raises
// store::StoreError when fl cannot be written (nothing is changed then).
bool newfl(DocSlot& doc, int unit, qint64 parameterId, std::optional<int> standard = std::nullopt);

// Recomputes the rates of every parameter of the unit, in parameter order (a new unit project's
// rates follow from its parameters this way).
bool newflAll(DocSlot& doc, int unit, std::optional<int> standard = std::nullopt);

}  // namespace ostrel::calc
