/*
 * Wraps an expression parser in the callbacks a recalculation uses.
 */
#include "calc/docvariables.h"

#include "calc/expressionparser.h"
#include "shell/common/values.h"

namespace ostrel::calc {

// The callbacks hold the parser by reference, so it must outlive them. jshz stays empty; test it
// before calling.
DocumentVariables evaluatorVariables(clsExpressionParser& parser) {
  DocumentVariables v;
  v.clsbl = [&parser] { parser.clsConstant(); };
  v.jsbl = [&parser](const QString& formula) { return roundHalfEven(parser.ParseExpression(formula), 3); };
  v.rebl = [&parser](const QString& name, double value) {
    if (!name.trimmed().isEmpty()) parser.ReplaceConstant(name, value);
  };
  return v;
}

}  // namespace ostrel::calc
