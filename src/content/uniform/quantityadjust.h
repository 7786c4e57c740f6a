#pragma once
// 统一调整工程量: the quantities of many estimate rows multiplied by one factor, or such a
// multiplication undone, with the factor left visible in each row's quantity formula (jsgs).

#include "document/docslot.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace ostrel::content {

// What the factor text calls for before anything is changed.
struct FactorCheck {
  enum class Verdict { Refused, AskZero, Accepted };
  Verdict verdict = Verdict::Refused;
  QString message;  // the refusal, or the question of AskZero
  double factor = 0;  // the typed number when it is one
};

// The checks of the typed factor, in order: empty, exactly "1", restoring with 0 (the reciprocal
// cannot be formed), a zero factor (asks first), not a number, negative, greater than 2.
FactorCheck checkFactor(const QString& text, bool restore);

// A row the adjustment visits: its id and its kind as the sheet shows it.
struct AdjustTarget {
  qint64 id = 0;
  QString kind;
};

// One row as it was and as it is after the adjustment.
struct AdjustedRow {
  qint64 id = 0;
  QVariant oldJsgs, oldGcl;
  QString newJsgs;
  double newGcl = 0;
};

// Adjusts (restore false: quantity × factor) or restores (quantity ÷ factor) the quantity of every
// target that is no chapter, total or project row and has no gf flag; `typed` is the factor as the
// user typed it (it stands in the formula), `factor` its value. Formulas carry numbers as short
// decimals (numberText): with unit factor f = 1 "q*k" (q brought to 3 decimals, halves to even),
// else "(f×q*k)/f"; restoring gives "q'" or "(f×q')/f". One transaction; recalculates nothing.
std::vector<AdjustedRow> adjustQuantities(const DocSlot& doc, const std::vector<AdjustTarget>& targets, const QString& typed,
                                          double factor, bool restore);

// Puts back the formulas and quantities the rows had before an adjustment (one transaction).
void revertQuantities(const DocSlot& doc, const std::vector<AdjustedRow>& rows);

}  // namespace ostrel::content
