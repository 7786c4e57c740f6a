#pragma once
// The fee-rate cache of a document: for every rate line of the unit project's sheet-1 fee program
// and every fee class, the rate in percent as the rate table fl gives it, as text. Rate lines of
// both sheets' programs read it by line number.

#include "document/docslot.h"

#include <QString>

namespace ostrel::calc {

// Fee classes 0..20 fit the cache; a row of another class finds no rate.
inline constexpr int kFeeClassCount = 21;

// The cached rate text of a program line for a fee class; empty when the cache holds none.
QString cachedRate(const DocSlot& doc, int line, int feeClass);

// The cache is filled again from the unit in use before the next row costing: the rates, the
// unit or its fee program changed.
void rereadRates(DocSlot& doc);

// The fee class of a row from its text tjb.fy ("n)name"): an empty text, or one without a number
// before ")", gives class 1.
int feeClassOf(const QString& fy);

// The rate in percent that line `line` (rate code mc1) of a fee program applies to a row of fee
// class feeClass of unit `unit`, as the rate table fl holds it now and as the cache gives it to the
// engine: the column named by line n ("col%-n") or by the line's own number ("col%") of the unit's
// sheet-1 program. Empty for a line with a rate of its own (no "%"), and when fl holds none.
QString programLineRate(const store::Database& db, int unit, const QString& mc1, int line, int feeClass);

// Fills the document's cache from the unit's sheet-1 fee program (zjb fy = unit) and its rate
// table (fl sy = unit), and clears the reload flag. Lines "col%" get an entry per fee class from
// column col of fl; borrowing lines "col%-n" get none. A program without lines leaves the cache
// empty, so no rate of another unit survives. A rate column that fl does not have leaves its line
// without entries and the fill goes on; a null rate is cached as an empty text.
void readfl(ostrel::DocSlot& doc, int unit);

}  // namespace ostrel::calc
