#include "calc/operation.h"

#include "calc/enginestate.h"
#include "calc/rates/feerates.h"

namespace ostrel::calc {

namespace {

// The figures a command made stale: the unit in use, and every other unit the command reached (a
// project-wide price, setting or fee file), each in the same transaction, the unit in use last
// with its summary when asked for. The summary prices composites from their components for every
// unit: what that moves in the other units is computed too, so the command ends at a fixed point.
// The work joins the operation's transaction: a failure or a stop rolls the whole command back.
UpToDateResult bringCommandUpToDate(DocSlot& doc, const Operation::Commit& how) {
  constexpr Nesting joined = Nesting::Join;
  if (how.everyUnit) return bringEveryUnitUpToDate(doc, how.withSummary, how.progress, how.keepRunning, joined);
  UpToDateResult result;
  if (!otherUnitsStale(doc)) {
    result = bringUpToDate(doc, doc.dqsy, how.withSummary, how.progress, how.keepRunning, joined);
    if (result.cancelled || !otherUnitsStale(doc)) return result;
  }
  constexpr int kMaxRounds = 3;
  for (int round = 0; round < kMaxRounds && otherUnitsStale(doc); ++round) {
    const UpToDateResult others = bringEveryUnitUpToDate(doc, false, how.progress, how.keepRunning, joined);
    if (others.cancelled) return others;
    result.messages += others.messages;
    if (others.estimate.total) result.estimate = others.estimate;
    if (!how.withSummary) continue;
    const UpToDateResult summary = bringUpToDate(doc, doc.dqsy, true, how.progress, how.keepRunning, joined);
    if (summary.cancelled) return summary;
    result.messages += summary.messages;
  }
  result.computed = true;
  return result;
}

}  // namespace

Operation::Operation(DocSlot& doc)
    : doc_(doc), outer_(engine(doc).operation), staleBefore_(engine(doc).stale), rowsBefore_(engine(doc).staleRows) {
  tx_.emplace(doc.gcdb);
  engine(doc).operation = this;
}

Operation::~Operation() {
  if (tx_) rollBack();
}

void Operation::rollBack() {
  tx_.reset();
  engine(doc_).operation = outer_;
  engine(doc_).stale = staleBefore_;
  engine(doc_).staleRows = rowsBefore_;
  // What was computed within the command (a trial's readings, a commit that failed) left the
  // project's variables as it gave them: the fee tables, which set them, are computed again by the
  // next reading.
  if (computed_) markStale(doc_, doc_.dqsy, Derived::FeeTables);
  // The fee-rate cache and the engine's values follow what is stored again.
  if (!outer_) readfl(doc_, doc_.dqsy);
}

void Operation::defer(const FigureChange& change) {
  deferred_.add(change);
  anyDeferred_ = true;
  computed_ = true;
}

UpToDateResult Operation::commit(const Commit& how) {
  if (!tx_) throw store::StoreError(QStringLiteral("operation is not open"));
  if (outer_) {
    tx_->commit();
    tx_.reset();
    engine(doc_).operation = outer_;
    if (anyDeferred_) outer_->defer(deferred_);
    return {};
  }
  UpToDateResult result;
  try {
    computed_ = computed_ || !how.leaveStale;
    if (!how.leaveStale) result = bringCommandUpToDate(doc_, how);
    if (result.cancelled) {
      rollBack();
      return result;
    }
    storeStaleness(doc_);
    tx_->commit();
  } catch (...) {
    rollBack();
    throw;
  }
  tx_.reset();
  engine(doc_).operation = nullptr;
  if (anyDeferred_) announce(doc_, deferred_);
  return result;
}

}  // namespace ostrel::calc
