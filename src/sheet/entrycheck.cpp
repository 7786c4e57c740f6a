/*
 * Checks a typed text by its column and answers the message to show, or none when the entry is
 * acceptable. Formula and quantity cells take a number or an expression, unit price, total and
 * price cells a plain number only; blank text and other columns pass unchecked.
 */
#include "sheet/entrycheck.h"

#include "calc/expressionparser.h"
#include "calc/variables.h"
#include "sheet/sheetgrid.h"
#include "store/values.h"

#include <cmath>

namespace ostrel::sheet {

namespace {

QString tooLarge(const QString& text) {
  return QStringLiteral("[") + text + QStringLiteral("]超出允许范围,数值的绝对值不能大于999999999,请重新输入！");
}

}  // namespace

std::optional<QString> entryRefusal(DocSlot& doc, int col, const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  switch (col) {
    case kFormulaCol:
    case kQuantityCol: {
      double value = 0;
      if (isNumeric(t)) {
        value = val(t);
      } else {
        calc::clsExpressionParser& evaluator = calc::evaluatorOf(doc);
        value = evaluator.ParseExpression(t);
        if (evaluator.lastErrorNumber() != calc::clsExpressionParser::NoError) {
          return QStringLiteral("[") + text + QStringLiteral("]不是有效的数字或计算式,请重新输入！");
        }
      }
      // An expression can parse and still yield NaN, which compares false with the limit, so
      // finiteness is tested separately.
      if (!std::isfinite(value) || std::abs(value) > kLargestEntry) return tooLarge(text);
      return std::nullopt;
    }
    case kUnitPriceCol:
    case kTotalCol:
    case kPriceCol:
      if (!isNumeric(t)) return QStringLiteral("[") + text + QStringLiteral("]不是有效的数字,请重新输入！");
      if (!std::isfinite(val(t)) || std::abs(val(t)) > kLargestEntry) return tooLarge(text);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace ostrel::sheet
