/*
 * Keeps child lists by parent and an index from child id back to its parent, which keep, place and
 * remove update in step. Call follow first: it either drops everything and starts a new watch, or
 * answers the ids changed since. The caller then places or removes each of these; until then the
 * lists show their old figures.
 */
#include "calc/kept/keptchildren.h"

#include "calc/kept/keptunit.h"
#include "store/scaledwrites.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace ostrel::calc {

bool KeptChildren::Child::before(const Child& other) const {
  // As RowTable orders its rows.
  return std::make_tuple(orderedBySyid, orderedBySyid ? syid : 0.0, id) <
         std::make_tuple(other.orderedBySyid, other.orderedBySyid ? other.syid : 0.0, other.id);
}

std::pair<KeptChildren*, std::vector<qint64>> KeptChildren::follow(DocSlot& doc, int unit) {
  KeptChildren& kept = KeptUnit::children(doc);
  const store::Database& db = doc.gcdb;
  std::vector<qint64> changed;
  bool fresh = kept.unit_ != unit || !kept.watch_ || !kept.watch_->follows(db);
  if (!fresh) fresh = !kept.followScales(unit);
  if (!fresh) {
    // With 8000 children kept, up to 1000 changed rows are placed one by one; below 2048 children
    // the limit stays at 256.
    auto taken = kept.watch_->take();
    // Many changed rows (a recalculation of the whole sheet): the parents are read again instead.
    fresh = !taken || taken->size() > std::max<size_t>(256, kept.parentOf_.size() / 8);
    if (!fresh) changed = std::move(*taken);
  }
  if (fresh) {
    kept.dropAll();
    kept.unit_ = unit;
    // The watch first: whatever changes from now on is placed again.
    kept.watch_ = db.watchTable(QStringLiteral("tjb"));
    store::takeScalesInstead(*kept.watch_);
  }
  // With no parent kept, place would put no row anywhere, so the caller is spared reading them.
  if (kept.parents_.empty()) changed.clear();
  return {&kept, std::move(changed)};
}

bool KeptChildren::followScales(int unit) {
  for (const store::ColumnScale& s : store::takeScales(*watch_)) {
    if (s.table != QLatin1String("tjb") || s.keyColumn != QLatin1String("sy")) return false;
    if (s.key != unit) continue;  // another unit's rows are not kept
    // Scaling from a negative bound could break the order: above -5 with factor 10, -4 would
    // become -40 and pass a -6 left as it was. From zero up, or over all numbers, the order holds.
    if (s.column != QLatin1String("syid") || (s.above < 0 && s.above != -std::numeric_limits<double>::infinity())) return false;
    // Every child keeps its place: the order of the unit's numbers is the same.
    for (auto& [parent, children] : parents_) {
      for (Child& child : children) {
        if (child.orderedBySyid && s.takes(child.syid)) child.syid *= double(s.factor);
      }
    }
  }
  return true;
}

const KeptChildren::Children* KeptChildren::of(qint64 parent) const {
  const auto found = parents_.find(parent);
  return found == parents_.end() ? nullptr : &found->second;
}

void KeptChildren::keep(qint64 parent, Children children) {
  for (const Child& child : children) {
    // Taken out of any list it still stands in, so that no id is summed under two parents.
    remove(child.id);
    parentOf_[child.id] = parent;
  }
  parents_[parent] = std::move(children);
}

void KeptChildren::remove(qint64 id) {
  const auto found = parentOf_.find(id);
  if (found == parentOf_.end()) return;
  const auto parent = parents_.find(found->second);
  if (parent != parents_.end()) {
    Children& children = parent->second;
    children.erase(std::remove_if(children.begin(), children.end(), [id](const Child& c) { return c.id == id; }), children.end());
  }
  parentOf_.erase(found);
}

void KeptChildren::place(qint64 parent, const Child& child) {
  remove(child.id);
  const auto found = parents_.find(parent);
  // Under a parent not kept the row stays forgotten, its old place already given up.
  if (found == parents_.end()) return;
  Children& children = found->second;
  const auto at = std::upper_bound(children.begin(), children.end(), child, [](const Child& a, const Child& b) { return a.before(b); });
  children.insert(at, child);
  parentOf_[child.id] = parent;
}

void KeptChildren::dropAll() {
  parents_.clear();
  parentOf_.clear();
  watch_.reset();
}

}  // namespace ostrel::calc
