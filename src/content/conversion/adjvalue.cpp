/*
 * Turns the text of a conversion item into an operator and a number, and applies it to a
 * consumption. The caller supplies the present value, which for the 'x' form it must fetch from
 * the source line.
 */
#include "content/conversion/adjvalue.h"

#include "store/numbers/values.h"

namespace ostrel::content {

std::optional<AdjValue> parseAdjValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  AdjValue v;
  // Signed numbers are kept out of this branch: "-1" must subtract 1, not set the value to -1.
  if (isNumeric(t) && !QStringLiteral("+-").contains(t[0])) {
    v.number = val(t);
    return v;
  }
  if (QStringLiteral("*/+-").contains(t[0])) {
    const QString rest = t.mid(1).trimmed();
    if (!isNumeric(rest)) return std::nullopt;
    v.op = t[0];
    v.number = val(rest);
    return v;
  }
  const qsizetype star = t.indexOf(QLatin1Char('*'));
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  // The dot must precede the star: "x.832*1.05" gives source 832 and factor 1.05, while "832*1.05"
  // is rejected.
  if (star < 0 || dot < 0 || dot > star) return std::nullopt;
  const QString factor = t.mid(star + 1).trimmed();
  v.source = t.mid(dot + 1, star - dot - 1).trimmed();
  if (v.source.isEmpty() || !isNumeric(factor)) return std::nullopt;
  v.op = QLatin1Char('x');
  v.number = val(factor);
  return v;
}

double applyAdjValue(const AdjValue& v, double present) {
  switch (v.op.unicode()) {
    case '*':
    case 'x': return present * v.number;
    case '/': return v.number == 0 ? present : present / v.number;
    case '+': return present + v.number;
    case '-': return present - v.number;
    default: return v.number;
  }
}

}  // namespace ostrel::content
