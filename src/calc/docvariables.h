#pragma once
// The document's variable procedures as the recalculation uses them. The document window supplies
// them (its evaluator, the summary variables of the unit, the rounding of its formulas); the
// engine clears the variables at the start of a recalculation and registers the totals of named
// rows at its end.

#include <QString>

#include <functional>

namespace ostrel::calc {

class clsExpressionParser;

struct DocumentVariables {
  std::function<void()> clsbl;                                   // removes every variable
  std::function<void()> jshz;                                    // registers the unit's summary variables
  std::function<double(const QString& formula)> jsbl;            // a formula's value as the document rounds it
  std::function<void(const QString& name, double value)> rebl;  // replaces (or defines) a variable
};

// The procedures over a bare evaluator, for callers that have no document window: clearing,
// formulas rounded to 3 decimals halves to even (the rounding of the estimate sheets), replacing.
// It registers no summary variables.
DocumentVariables evaluatorVariables(clsExpressionParser& parser);

}  // namespace ostrel::calc
