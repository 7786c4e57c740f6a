/*
 * Maps the active-window kind, the presence of rows and the picker's caption to a target or mode,
 * without touching windows or data.
 */
#include "library/materials/materialpick.h"

namespace ostrel::library {

PickTarget pickTarget(int dqk, bool listHasRows) {
  switch (dqk) {
    case 1: return PickTarget::QuotaWindow;
    case 3: return PickTarget::PriceWindow;
    case 0:
    case 4: return listHasRows ? PickTarget::Document : PickTarget::Nothing;
    default: return PickTarget::Nothing;
  }
}

int doubleClickMode(const QString& caption) { return caption == QStringLiteral("增加材料") ? 1 : 2; }

}  // namespace ostrel::library
