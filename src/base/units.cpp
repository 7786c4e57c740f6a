// Unit factors: the number at the start of a unit text ("100m3").

#include "base/compute.h"

#include <cmath>

namespace ostrel {

double dwxs(const QString& unit, QString* rest) {
  qsizetype digits = 0;
  while (digits < unit.size() && unit[digits] >= QLatin1Char('0') && unit[digits] <= QLatin1Char('9')) ++digits;
  if (rest) *rest = unit.mid(digits);
  if (digits == 0) return 1.0;
  bool ok = false;
  const double factor = unit.left(digits).toDouble(&ok);
  if (!ok || !std::isfinite(factor)) {
    if (rest) *rest = unit;
    return 1.0;
  }
  return factor;
}

}  // namespace ostrel
