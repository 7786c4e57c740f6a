// The totals stage of a recalculation of the estimate: formula rows, named rows and the unit's
// totals in the project information.

#include "calc/estimate/unitcalc.h"

#include "calc/kept/unitsums.h"
#include "calc/variables/summaryvars.h"
#include "calc/variables/variables.h"
#include "base/compute.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

void UnitCalc::changedInTotals(int row, Recalc mode) {
  if (mode == Recalc::BranchAndTotals || !refreshWhole_) redraw(row);
}

double UnitCalc::evaluateFormulaRow(int row, Recalc mode) {
  // A formula row's amount is kept as it is shown, in the amount format: the rows above it, the fee
  // summary that reads its variable and the printed forms then add the same cents.
  const double value = amount(jsbl(doc_, unit_, table_.text(row, c_.js), sheet_));
  table_.setNumber(row, c_.hj, value);
  if (const double q = table_.number(row, c_.gcl); q != 0) table_.setNumber(row, c_.dj, amount(value / q));
  if (!table_.isNull(row, c_.bl)) rebl(doc_, table_.text(row, c_.bl), value);
  changedInTotals(row, mode);
  return value;
}

void UnitCalc::resum(int row, Recalc mode) {
  double total = 0;
  if (const auto kept = keptParents_.constFind(table_.id(row)); kept != keptParents_.constEnd()) {
    // Children kept by the document, each one loaded taken from the table.
    for (const KeptChildren::Child& child : **kept) {
      const int k = table_.rowOf(child.id);
      total += k >= 0 ? table_.number(k, c_.hj) : child.terms[0];
    }
  } else if (const auto held = heldParents_.constFind(table_.id(row)); held != heldParents_.constEnd()) {
    // Children held by the document, each one loaded or changed since taken from the table.
    for (const int e : *held) {
      if (const int k = heldChildRow(e); k >= 0) {
        total += table_.number(k, c_.hj);
      } else if (e >= 0) {
        total += heldRows_->number(e, c_.hj);
      }
    }
  } else if (const auto found = children_.constFind(table_.id(row)); found != children_.constEnd()) {
    for (const int k : *found) total += table_.number(k, c_.hj);
  }
  table_.setNumber(row, c_.hj, total);
  if (const double q = table_.number(row, c_.gcl); q != 0) table_.setNumber(row, c_.dj, amount(total / q));
  if (!table_.isNull(row, c_.bl)) rebl(doc_, table_.text(row, c_.bl), total);
  changedInTotals(row, mode);
}

void UnitCalc::writeTotals(double total) {
  // Each value is written only when it changed: a recalculation that changes nothing writes nothing.
  const auto write = [this](const char* name, const QString& value) {
    db_.execute(QStringLiteral("update gcxx set nr=? where bl=? and sy=? and nr is not ?"),
                {value, QLatin1String(name), unit_, value});
  };
  const QString text = numberText(total);
  write("zzj", text);
  statusText_ = calc::statusText(total, doc_.xsfmt);
  write("jjzb", numberText(jsbl(doc_, unit_, text + QStringLiteral("/sl"), sheet_)));
  // The capital words name the total as amounts are shown, in the document's amount format.
  write("zzjdx", dxje(roundHalfAway(total, decimalsOf(doc_.xsfmt))));
  total_ = total;
}

void UnitCalc::totals(Recalc mode) {
  const auto onSheet = [this](int r) { return !table_.isNull(r, c_.bg) && table_.number(r, c_.bg) == sheet_; };
  const auto level = [this](int r) { return table_.isNull(r, c_.lbid) ? 0.0 : table_.number(r, c_.lbid); };
  const auto hasText = [this](int r, int c) { return table_.hasText(r, c); };

  int top = -1;
  for (const int r : levelOne_) {
    if (onSheet(r)) {
      top = r;
      break;
    }
  }
  // Without a total row there is nothing to total: no flags cleared, no summary variables.
  if (top < 0) return;
  totalsRun_ = true;
  // The summary variables are read from the stored rows; the top rows are written with their totals.
  table_.writeRowsExcept(db_, [this](int r) { return totalsRow(r); });
  {
    // The table holds every row of the unit when the whole unit was loaded.
    std::optional<UnitSums::Offer> rows;
    if (rowWatch_) rows.emplace(doc_, unit_, table_, rowWatch_);
    jshz(doc_, unit_);
  }
  const std::vector<int> topChildren = children_.value(table_.id(top));

  // The named children of the total row, then its formula children, then the total row itself.
  for (const int k : topChildren) {
    if (!table_.isNull(k, c_.bl) && !table_.isNull(k, c_.hj)) rebl(doc_, table_.text(k, c_.bl), table_.number(k, c_.hj));
  }
  for (const int k : topChildren) {
    if (hasText(k, c_.js)) evaluateFormulaRow(k, mode);
  }
  resum(top, mode);

  // Every formula row below the top, in sheet order, each followed by its ancestors.
  for (const int r : formulas_) {
    if (!onSheet(r) || level(r) < 2) continue;
    rebl(doc_, QStringLiteral("hj"), table_.number(r, c_.hj));
    evaluateFormulaRow(r, mode);
    redraw(r);
    qint64 parent = qint64(table_.number(r, c_.sybh));
    for (int i = wholeOf(level(r)) - 1; i > 0; --i) {
      const int p = table_.rowOf(parent);
      if (p < 0) break;
      resum(p, mode);
      parent = qint64(table_.number(p, c_.sybh));
    }
  }

  // Each top row's named or formula children and then the top row itself; the one named zzj
  // carries the unit total.
  for (const int t : levelOne_) {
    if (!onSheet(t)) continue;
    std::vector<int> rows;
    for (const int k : children_.value(table_.id(t))) {
      if (!table_.isNull(k, c_.bl) || !table_.isNull(k, c_.js)) rows.push_back(k);
    }
    if (!table_.isNull(t, c_.bl) || !table_.isNull(t, c_.js)) rows.push_back(t);
    for (const int x : rows) {
      double value = 0;
      if (hasText(x, c_.js)) {
        value = evaluateFormulaRow(x, mode);
      } else if (!table_.isNull(x, c_.hj)) {
        value = table_.number(x, c_.hj);
      }
      if (!table_.isNull(x, c_.bl)) rebl(doc_, table_.text(x, c_.bl), value);
      if (table_.text(x, c_.bl) == QStringLiteral("zzj")) writeTotals(value);
    }
  }
}

}  // namespace ostrel::calc
