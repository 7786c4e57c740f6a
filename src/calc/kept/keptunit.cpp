#include "calc/kept/keptunit.h"

#include "calc/enginestate.h"
#include "base/freememory.h"
#include "store/scaledwrites.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace ostrel::calc {

namespace {

// The unit's order spread out in one statement (document/roworder.h) is followed in the rows held:
// false when a scale leaves them unknown or out of order.
bool followScales(RowTable& table, store::TableWatch& watch, int unit) {
  for (const store::ColumnScale& s : store::takeScales(watch)) {
    if (s.table != QLatin1String("tjb") || s.keyColumn != QLatin1String("sy")) return false;
    if (s.key != unit) continue;  // another unit's rows are not held
    if (s.above < 0 && s.above != -std::numeric_limits<double>::infinity()) return false;
    table.scale(s.column, s.factor, s.above);
  }
  return true;
}

// The rows and lines the engine keeps for the document, made when first asked for.
KeptUnit& keptUnit(DocSlot& doc) {
  std::shared_ptr<KeptUnit>& kept = engine(doc).kept;
  if (!kept) kept = std::make_shared<KeptUnit>();
  return *kept;
}

}  // namespace

std::optional<KeptUnit::Held> KeptUnit::take(DocSlot& doc, int unit, int sheet, const RowTable& layout, int bg,
                                             const std::function<bool(RowTable&)>& rereadAll) {
  KeptUnit* const found = engine(doc).kept.get();
  if (found && found->ahead_.done.valid()) found->endReading();
  if (found && found->trimDue_) {
    // What the reading's connections held goes back to the system.
    found->trimDue_ = false;
    returnFreeMemory();
  }
  if (!found || !found->held_) return std::nullopt;
  KeptUnit& kept = *found;
  Held held = std::move(*kept.held_);
  kept.held_.reset();
  const store::Database& db = doc.gcdb;
  if (kept.unit_ != unit || kept.sheet_ != sheet || !held.table.sameLayout(layout) || !held.rowWatch->follows(db) ||
      !held.lineWatch->follows(db)) {
    return std::nullopt;
  }
  if (!followScales(held.table, *held.rowWatch, unit)) return std::nullopt;
  const auto rows = held.rowWatch->take();
  const auto lines = held.lineWatch->take();
  if (!rows || !lines) return std::nullopt;
  const qint32 liveLines = held.lines.count() - held.lines.dropped();
  if (lines->size() > std::max<size_t>(64, size_t(liveLines) / 8)) return std::nullopt;  // reading everything costs less
  held.table.resetCounts();
  // Many rows: one pass over them costs less than a look-up of each.
  const bool manyRows = rows->size() > std::max<size_t>(64, size_t(held.table.rowCount()) / 8);
  // The rows whose lines are read again: rows new in the unit, rows moved to another sheet, and
  // each changed line's row when read and its row now.
  std::vector<int> changed;
  held.changed.clear();
  held.everyRow = manyRows;
  held.sameChildren = !manyRows;
  if (manyRows) {
    if (!rereadAll(held.table)) return std::nullopt;  // a row was added, deleted or moved
  } else {
    // Each row read again, and the row it was a child of (it may have gone or moved).
    const int sybh = held.table.columnOf(QStringLiteral("sybh"));
    const auto parent = [&held, sybh](int row) -> std::optional<qint64> {
      if (held.table.isNull(row, sybh)) return std::nullopt;
      return qint64(held.table.number(row, sybh));
    };
    std::vector<std::optional<qint64>> parents;
    for (const qint64 id : *rows) {
      held.changed.push_back(id);
      const int row = held.table.rowOf(id);
      parents.push_back(row >= 0 ? parent(row) : std::nullopt);
      if (parents.back()) held.changed.push_back(*parents.back());
    }
    RowTable::Reread reread = held.table.reread(db, *rows, unit, {bg});
    held.sameChildren = reread.renumbered.empty();
    for (size_t i = 0; i < rows->size() && held.sameChildren; ++i) {
      const int row = held.table.rowOf((*rows)[i]);
      held.sameChildren = row < 0 || parent(row) == parents[i];
    }
    if (!reread.renumbered.empty()) held.lines.renumber(reread.renumbered, size_t(held.table.rowCount()));
    changed = std::move(reread.added);
    changed.insert(changed.end(), reread.restructured.begin(), reread.restructured.end());
  }
  store::Statement owner = db.prepare(QStringLiteral("select id from hlb where stid=?"));
  for (const qint64 stid : *lines) {
    const int before = held.lines.rowOfStid(stid);
    if (before >= 0) changed.push_back(before);
    owner.reset();
    owner.bindInteger(1, stid);
    if (owner.next()) {
      const int now = held.table.rowOf(owner.value(0).toLongLong());
      if (now >= 0) changed.push_back(now);
    }
  }
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  held.lines.dropRows(changed);
  for (const int row : changed) {
    held.lines.read(db, QStringLiteral("id=?"), {held.table.id(row)}, held.table, bg, sheet);
    held.changed.push_back(held.table.id(row));
  }
  // Lines dropped take room until everything is read again.
  if (held.lines.dropped() > held.lines.count() / 2) return std::nullopt;
  return held;
}

void KeptUnit::endReading() {
  // The rows of a reading that failed may still be looked at (rowsHeld); dropped once let go.
  held_ = ahead_.done.get() ? std::move(ahead_.held) : nullptr;
  ahead_ = {};
  trimDue_ = true;
}

const KeptUnit::Held* KeptUnit::held(DocSlot& doc, int unit) {
  KeptUnit* const kept = engine(doc).kept.get();
  if (!kept || kept->unit_ != unit) return nullptr;
  if (kept->ahead_.done.valid()) {
    if (kept->ahead_.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    kept->endReading();
  }
  return kept->held_.get();
}

std::shared_ptr<const KeptUnit::Held> KeptUnit::rowsHeld(DocSlot& doc, int unit) {
  KeptUnit* const kept = engine(doc).kept.get();
  if (!kept || kept->unit_ != unit) return nullptr;
  const Reading& ahead = kept->ahead_;
  if (ahead.done.valid() && ahead.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    const bool rowsRead = ahead.rowsRead.wait_for(std::chrono::seconds(0)) == std::future_status::ready && ahead.rowsRead.get();
    return rowsRead ? ahead.held : nullptr;
  }
  return held(doc, unit) ? kept->held_ : nullptr;
}

KeptChildren& KeptUnit::children(DocSlot& doc) {
  return keptUnit(doc).children_;
}

std::shared_ptr<SummaryLines>& KeptUnit::summaryLines(DocSlot& doc) {
  return keptUnit(doc).summaryLines_;
}

void KeptUnit::keep(DocSlot& doc, int unit, int sheet, Held held) {
  KeptUnit& kept = keptUnit(doc);
  kept.unit_ = unit;
  kept.sheet_ = sheet;
  // An order spread out over the unit is told as one factor, not as every row changed.
  store::takeScalesInstead(*held.rowWatch);
  kept.held_ = std::make_shared<Held>(std::move(held));
}

void KeptUnit::keepAhead(DocSlot& doc, int unit, int sheet, Reading reading) {
  KeptUnit& kept = keptUnit(doc);
  kept.unit_ = unit;
  kept.sheet_ = sheet;
  kept.held_.reset();
  // A reading before it is waited for as it is let go.
  kept.ahead_ = std::move(reading);
}

}  // namespace ostrel::calc
