/*
 * Hands out the document slots held in AppState and keeps track of the current one. allocate makes
 * the slot it takes current through activate, which also numbers the activations; release uses
 * those numbers to pick the next current document.
 */
#include "shell/slottable.h"

namespace ostrel {

SlotTable::Allocation SlotTable::allocate(const QString& path) {
  if (!path.endsWith(QLatin1String("qzgl"))) return {std::nullopt, kWrongFormat};
  state_.gcs = state_.gcs ? *state_.gcs + 1 : 0;
  for (int s = 0; s < kSlotCount; ++s) {
    DocSlot& slot = state_.slot(s);
    if (slot.isTaken()) continue;
    state_.gcs = s;
    slot.ckslot = QString::number(s);
    activate(s);
    return {s, {}};
  }
  state_.gcs = kSlotCount - 1;
  return {std::nullopt, kTooMany};
}

void SlotTable::activate(int slot) {
  state_.dqgc = slot;
  state_.dqk = 0;
  // The number grows with each activation, so the larger one is the more recent in mostRecentOpen.
  state_.slot(slot).activated = ++state_.activations;
}

bool SlotTable::release() {
  if (!state_.dqgc) return !anyOpen();
  DocSlot& slot = state_.slot(*state_.dqgc);
  // The working copy and the library connection are let go first, because the reset below loses
  // them.
  state_.workcopies.release(slot.workfile);
  slot.dedb.close();
  // A fresh slot: only the master region list (slot 0) and the program values are kept (the window
  // instance stays with the application state).
  DocSlot fresh;
  fresh.dqlist = slot.dqlist;
  fresh.program = slot.program;
  slot = std::move(fresh);

  if (state_.gcs && *state_.gcs > 0) state_.gcs = *state_.gcs - 1;
  // Chosen after the reset, so the freed slot is no longer a candidate.
  state_.dqgc = mostRecentOpen();
  return !state_.dqgc.has_value();
}

bool SlotTable::anyOpen() const { return !openSlotsDescending().isEmpty(); }

QList<int> SlotTable::openSlotsDescending() const {
  QList<int> open;
  for (int s = kSlotCount - 1; s >= 0; --s) {
    if (!state_.slot(s).gcfile.isEmpty()) open << s;
  }
  return open;
}

std::optional<int> SlotTable::mostRecentOpen() const {
  std::optional<int> best;
  for (const int s : openSlotsDescending()) {
    // The strict comparison over descending slots keeps the highest slot on a tie.
    if (!best || state_.slot(s).activated > state_.slot(*best).activated) best = s;
  }
  return best;
}

}  // namespace ostrel
