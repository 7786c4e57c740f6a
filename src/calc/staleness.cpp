#include "calc/staleness.h"

#include "calc/unitmap.h"

namespace ostrel::calc {

namespace {

unsigned bit(Derived d) { return static_cast<unsigned>(d); }

// What a stale figure makes stale with it.
unsigned withDependants(Derived d) {
  switch (d) {
    case Derived::MaterialSheet:
      return bit(Derived::MaterialSheet) | bit(Derived::MaterialPrices) | bit(Derived::Estimate) | bit(Derived::FeeTables);
    case Derived::MaterialPrices:
      return bit(Derived::MaterialPrices) | bit(Derived::Estimate) | bit(Derived::FeeTables);
    case Derived::Summary:
      return bit(Derived::Summary);
    case Derived::Estimate:
      return bit(Derived::Estimate) | bit(Derived::FeeTables);
    case Derived::FeeTables:
      return bit(Derived::FeeTables);
  }
  return 0;
}

}  // namespace

void markStale(DocSlot& doc, int unit, Derived what) { doc.stale[unit] |= withDependants(what); }

void markEveryUnitStale(DocSlot& doc, Derived what) {
  markStale(doc, doc.dqsy, what);
  if (!doc.gcdb.isOpen()) return;
  for (const int unit : projectUnits(doc.gcdb)) markStale(doc, unit, what);
}

bool isStale(const DocSlot& doc, int unit, Derived what) {
  const auto it = doc.stale.find(unit);
  return it != doc.stale.end() && (it->second & bit(what)) != 0;
}

bool anyStale(const DocSlot& doc, int unit, bool withSummary) {
  const auto it = doc.stale.find(unit);
  if (it == doc.stale.end()) return false;
  const unsigned mask = withSummary ? ~0u : ~bit(Derived::Summary);
  return (it->second & mask) != 0;
}

void clearStale(DocSlot& doc, int unit, Derived what) {
  const auto it = doc.stale.find(unit);
  if (it != doc.stale.end()) it->second &= ~bit(what);
}

}  // namespace ostrel::calc
