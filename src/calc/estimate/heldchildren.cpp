// The children of an ancestor taken from the unit's rows the document holds (calc/kept/keptunit.h)
// instead of read from the file: what the first edit in a chapter since opening, or since a whole
// computation, would otherwise read row by row.

#include "calc/estimate/unitcalc.h"
#include "calc/kept/keptunit.h"
#include "store/ownwrites.h"

#include <algorithm>

namespace ostrel::calc {

bool UnitCalc::keepHeldChildren(qint64 parent) {
  const KeptUnit::Held* held = KeptUnit::held(doc_, unit_);
  if (!held || !held->table.sameLayout(table_) || !held->rowWatch || !held->rowWatch->follows(db_)) return false;
  const auto found = held->children.constFind(parent);
  if (found == held->children.constEnd() || size_t(found->size()) < KeptChildren::kMinChildren) return false;
  // The rows changed since the held ones were read, read afresh: when they are many, the children
  // are read instead.
  const std::optional<std::vector<qint64>> changed = store::watchPending(*held->rowWatch);
  if (!changed || changed->size() > size_t(found->size()) / 2) return false;
  const RowTable& rows = held->table;
  KeptChildren::Children children;
  children.reserve(size_t(found->size()) + changed->size());
  for (const int k : *found) {
    if (!std::binary_search(changed->begin(), changed->end(), rows.id(k))) children.push_back(childTerms(rows, c_, k));
  }
  loadRows(*changed);
  for (const qint64 id : *changed) {
    const int r = table_.rowOf(id);
    if (r >= 0 && !table_.isNull(r, c_.sybh) && qint64(table_.number(r, c_.sybh)) == parent) children.push_back(childTerms(r));
  }
  std::sort(children.begin(), children.end(), [](const KeptChildren::Child& a, const KeptChildren::Child& b) { return a.before(b); });
  keptChildren_->keep(parent, std::move(children));
  return true;
}

}  // namespace ostrel::calc
