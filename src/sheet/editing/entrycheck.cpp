/*
 * Decides whether a text typed into a number column may be stored, and answers with the message to
 * show when it may not. Quantities may be formulas and are evaluated, while prices must be plain
 * numbers; both then pass the same size limit. The project is only read, to find a base formula
 * that governs the row's amount.
 */
#include "sheet/editing/entrycheck.h"

#include "calc/expression/expressionparser.h"
#include "calc/variables/variables.h"
#include "sheet/grids/sheetgrid.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <cmath>

namespace ostrel::sheet {

namespace {

QString tooLarge(const QString& text) {
  return QStringLiteral("[") + text + QStringLiteral("]超出允许范围,数值的绝对值不能大于999999999,请重新输入！");
}

}  // namespace

std::optional<QString> entryRefusal(DocSlot& doc, int col, const QString& text, qint64 rowId) {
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
      // An ordered comparison with NaN is false, so the size test alone would let it through. The
      // limit itself is still taken: 999999999 passes and 1000000000 is refused.
      if (!std::isfinite(value) || std::abs(value) > kLargestEntry) return tooLarge(text);
      return std::nullopt;
    }
    case kUnitPriceCol:
    case kTotalCol:
    case kPriceCol:
      if (!isNumeric(t)) return QStringLiteral("[") + text + QStringLiteral("]不是有效的数字,请重新输入！");
      if (!std::isfinite(val(t)) || std::abs(val(t)) > kLargestEntry) return tooLarge(text);
      // An empty js or one that is a number lets the price through, and so does a row id that is 0
      // or not found.
      if (col != kPriceCol && rowId != 0 && doc.gcdb.isOpen()) {
        if (const auto r = doc.gcdb.queryOne(QStringLiteral("SELECT mc, js FROM tjb WHERE id = ?"), {rowId});
            r && !(*r)[1].toString().trimmed().isEmpty() && !isNumeric((*r)[1].toString().trimmed())) {
          return QStringLiteral("[%1]的金额按计算基数[%2]计算，不能直接输入单价或合价。\n"
                                "请在该行的右键菜单中用[设置基数计算]修改它的计算基数（可输入固定金额）。")
              .arg((*r)[0].toString().trimmed(), (*r)[1].toString().trimmed());
        }
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace ostrel::sheet
