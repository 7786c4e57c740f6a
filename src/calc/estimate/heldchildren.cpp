// The children of an ancestor taken from the unit's rows the document holds (calc/kept/keptunit.h)
// instead of read from the file: what the first edit in a chapter since opening, or since a whole
// computation, would otherwise read row by row.

#include "calc/estimate/unitcalc.h"
#include "calc/kept/keptunit.h"
#include "store/ownwrites.h"

#include <algorithm>
#include <tuple>

namespace ostrel::calc {

namespace {

// The place of a row in the sheet's order, as RowTable orders its rows: a numeric syid (else
// first), then the id.
std::tuple<bool, double, qint64> placeOf(const RowTable& table, int syid, int row) {
  const Cell& cell = table.cell(row, syid);
  const bool bySyid = cell.kind() == Cell::Number;
  return {bySyid, bySyid ? cell.number() : 0.0, table.id(row)};
}

}  // namespace

bool UnitCalc::keepHeldChildren(qint64 parent) {
  const std::shared_ptr<const KeptUnit::Held> held = KeptUnit::rowsHeld(doc_, unit_);
  if (!held || !held->table.sameLayout(table_) || !held->rowWatch || !held->rowWatch->follows(db_)) return false;
  const auto found = held->children.constFind(parent);
  if (found == held->children.constEnd() || size_t(found->size()) < KeptChildren::kMinChildren) return false;
  // The rows changed since the held ones were read, read afresh: when they are many, the children
  // are read instead.
  const std::optional<std::vector<qint64>> changed = store::watchPending(*held->rowWatch);
  if (!changed || changed->size() > size_t(found->size()) / 2) return false;
  const RowTable& rows = held->table;
  loadRows(*changed);
  // The changed rows under the parent now, in the sheet's order.
  std::vector<int> fresh;
  for (const qint64 id : *changed) {
    const int r = table_.rowOf(id);
    if (r >= 0 && !table_.isNull(r, c_.sybh) && qint64(table_.number(r, c_.sybh)) == parent) fresh.push_back(r);
  }
  std::sort(fresh.begin(), fresh.end(), [this](int a, int b) { return placeOf(table_, c_.syid, a) < placeOf(table_, c_.syid, b); });
  const auto unchanged = [&](int k) { return !std::binary_search(changed->begin(), changed->end(), rows.id(k)); };

  if (changed->size() <= kHeldInPlace) {
    // Few changes: the children summed where they are held, each changed one from the table.
    HeldChildren& children = heldParents_[parent];
    children.clear();
    children.reserve(size_t(found->size()) + fresh.size());
    const auto pushFresh = [&](int r) {
      heldFresh_.push_back(table_.id(r));
      children.push_back(-int(heldFresh_.size()));
    };
    auto next = fresh.begin();
    for (const int k : *found) {
      if (!unchanged(k)) continue;
      for (; next != fresh.end() && placeOf(table_, c_.syid, *next) < placeOf(rows, c_.syid, k); ++next) pushFresh(*next);
      children.push_back(k);
    }
    for (; next != fresh.end(); ++next) pushFresh(*next);
    heldRows_ = std::shared_ptr<const RowTable>(held, &rows);
    return true;
  }
  // Many: the children kept by the document, so that the next edits follow only what changes.
  KeptChildren::Children children;
  children.reserve(size_t(found->size()) + fresh.size());
  for (const int k : *found) {
    if (unchanged(k)) children.push_back(childTerms(rows, c_, k));
  }
  for (const int r : fresh) children.push_back(childTerms(r));
  std::sort(children.begin(), children.end(), [](const KeptChildren::Child& a, const KeptChildren::Child& b) { return a.before(b); });
  keptChildren_->keep(parent, std::move(children));
  return true;
}

}  // namespace ostrel::calc
