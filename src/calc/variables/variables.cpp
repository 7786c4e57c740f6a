/*
 * Evaluates project formulas and keeps the variables they read, all against one evaluator per
 * document that is made on first use and then shared. Defining and replacing pass through the same
 * check, which drops blank names and non-numeric values, and the same rule, which turns some
 * price-difference variables into 0. Rounding is applied to a formula's result, not to the
 * variables going in.
 */
#include "calc/variables/variables.h"

#include "calc/enginestate.h"
#include "calc/expression/expressionparser.h"
#include "calc/feetables/jgf.h"
#include "document/gridnumber.h"
#include "document/projectoption.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

namespace {

// The value a variable is given: 0 for a price-difference variable the switches zero.
double variableValue(const DocSlot& doc, const QString& name, const QVariant& value) {
  // The general switch and the one for the first letter must both be on: sjc and zjc depend on
  // kMarketPriceItems, jjc on kMarketPriceMeasures, while rjc keeps its value. Letter case counts,
  // so SJC is not zeroed.
  if (doc.xtcs[kZeroDifferences] && name.endsWith(QLatin1String("jc"))) {
    if (doc.xtcs[kMarketPriceItems] && (name.startsWith(u's') || name.startsWith(u'z'))) return 0;
    if (doc.xtcs[kMarketPriceMeasures] && name.startsWith(u'j')) return 0;
  }
  return val(value);
}

bool acceptable(const QString& name, const QVariant& value) {
  return !name.trimmed().isEmpty() && isNumeric(value);
}

}  // namespace

clsExpressionParser& evaluatorOf(DocSlot& doc) {
  std::shared_ptr<clsExpressionParser>& evaluator = engine(doc).evaluator;
  if (!evaluator) evaluator = std::make_shared<clsExpressionParser>();
  return *evaluator;
}

int formulaDecimals(int grid) { return grid == kEstimateGrid || grid == kMaterialSheetGrid ? 3 : 2; }

double jsbl(DocSlot& doc, int unit, const QString& text, int grid, QString* rewritten) {
  QString formula = text;
  // A longer text such as jgf*2 goes to the evaluator unchanged, and rewritten is then left
  // untouched.
  if (formula == QLatin1String("jgf")) {
    formula = numberText(jgf(doc, unit));
    if (rewritten) *rewritten = formula;
  }
  const double value = evaluatorOf(doc).ParseExpression(formula);
  // A tie goes to the even digit: 0.125 at two decimals gives 0.12.
  return roundHalfEven(value, formulaDecimals(grid));
}

void jrbl(DocSlot& doc, const QString& name, const QVariant& value) {
  if (!acceptable(name, value)) return;
  evaluatorOf(doc).AddConstant(name, variableValue(doc, name, value));
}

void rebl(DocSlot& doc, const QString& name, const QVariant& value) {
  if (!acceptable(name, value)) return;
  evaluatorOf(doc).ReplaceConstant(name, variableValue(doc, name, value));
}

void scbl(DocSlot& doc, const QString& name) { evaluatorOf(doc).RemoveConstant(name); }

void scblNumbered(DocSlot& doc, const QString& prefix, int count) { evaluatorOf(doc).RemoveNumberedConstants(prefix, count); }

void clsbl(DocSlot& doc) { evaluatorOf(doc).clsConstant(); }

}  // namespace ostrel::calc
