#pragma once
// Price adjustment over a row's descendants (工程调价): the resource lines of every row below a row
// of the unit in use, at any depth, are adjusted by a percentage per category. The adjustment is
// kept as the lines' own coefficient (hlb.xs), so every code keeps its one market price in the
// project and the labour-material-machine summary reports the adjusted quantities. The coefficient
// a line had before its first adjustment is recorded (table tjhlb), so a restore gives it back
// exactly. Pseudo lines of the project-fee adjustment are never adjusted.
//
// Every operation runs in one transaction and marks the figures it makes stale (the estimate and
// the summary of the units whose lines it changed).

#include "document/docslot.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel::calc {

// The rows below row id in the unit, at any depth (a cycle of parents ends the walk).
std::vector<qint64> descendants(const store::Database& db, int unit, qint64 id);

// Percentages per category: labour (cjlb 1), material (cjlb 2 and mixes 4), machinery (cjlb 3).
// A category without a value is left as it is.
struct PriceAdjustment {
  std::optional<double> labour, material, machinery;
};

// Fortb.getzid with the statements of "进行价格调整": every line of the categories below row id is
// given the coefficient xs × (p + 100) / 100, unrounded, so that the amounts of those categories
// change by exactly the percentage typed. The row's total before its first adjustment is kept in
// its gcl1 (1 while it was never adjusted). Answers the lines changed.
int adjustPrices(DocSlot& doc, qint64 id, const PriceAdjustment& p);

// "还原调价": every line below row id that was adjusted gets back the coefficient it had before its
// first adjustment, and the row counts as never adjusted. Answers false (nothing changed) when no
// line below the row was adjusted.
bool restorePrices(DocSlot& doc, qint64 id);

// "还原为系数1": every line of the project file, in every unit, gets the coefficient 1, and every
// adjustment record goes (no row counts as adjusted any more). The adjustment's pseudo lines keep
// theirs: their coefficient is the adjustment's own figure, not a price coefficient.
void resetCoefficients(DocSlot& doc);

// "还原为定额单价": every code of the project file gets its quota price back as its market price,
// through the one-market-price path.
void resetToQuotaPrices(DocSlot& doc);

}  // namespace ostrel::calc
