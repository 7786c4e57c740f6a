#include "calc/feetables/jgf.h"

#include "calc/expression/expressionparser.h"
#include "calc/variables/variables.h"
#include "store/numbers/values.h"

#include <algorithm>

namespace ostrel::calc {

namespace {

constexpr double kTenThousand = 10000;

// The standard number of an option text "n)name" (the whole text when it has no ")").
QString optionCode(const QString& text) {
  const qsizetype at = text.indexOf(u')');
  return (at < 0 ? text : text.left(at)).trimmed();
}

}  // namespace

FeeTier feeTierOf(const QString& text) {
  const qsizetype comma = text.indexOf(u',');
  if (comma < 0) return {};
  return {val(text.left(comma)), val(text.mid(comma + 1))};
}

double progressiveFee(const std::vector<FeeTier>& tiers, double a) {
  double sum = 0;
  for (size_t k = 0; k < tiers.size(); ++k) {
    const double lower = tiers[k].bound;
    const double upper = k + 1 < tiers.size() ? std::min(a, tiers[k + 1].bound) : a;
    if (upper > lower) sum += (upper - lower) * tiers[k].rate / 100;
  }
  return sum;
}

double jgf(DocSlot& doc, int unit) {
  const store::Database& xtdb = doc.shared().xtdb;
  if (!doc.gcdb.isOpen() || !xtdb.isOpen()) return 0;
  try {
    const auto standard = doc.gcdb.queryOne(
        QStringLiteral("SELECT nr FROM gcxx WHERE bl = 'ljbf' AND sy = ? ORDER BY rowid"), {unit});
    if (!standard) return 0;
    const QString code = optionCode(standard->value(QStringLiteral("nr")).toString());
    if (!isNumeric(code)) return 0;
    std::vector<FeeTier> tiers;
    for (const store::Row& row : xtdb.query(QStringLiteral("SELECT gs FROM 建管费用 WHERE fid = ? ORDER BY \"row\""),
                                           {val(code)})) {
      tiers.push_back(feeTierOf(row[0].toString()));
    }
    if (tiers.empty()) return 0;
    const double base = evaluatorOf(doc).constantValue(QStringLiteral("A")).value_or(0);
    return progressiveFee(tiers, base / kTenThousand) * kTenThousand;
  } catch (const store::StoreError&) {
    return 0;
  }
}

}  // namespace ostrel::calc
