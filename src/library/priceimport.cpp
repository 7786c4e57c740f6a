#include "library/priceimport.h"

#include "store/values.h"

namespace ostrel::library {

PriceColumns detectPriceColumns(const WorkbookTable& rows) {
  PriceColumns found;
  bool code = false, price = false;
  const size_t n = rows.size() <= 10 ? rows.size() : 6;
  for (size_t r = 0; r < n; ++r) {
    const QStringList& fields = rows[r];
    for (int c = 0; c < fields.size(); ++c) {
      const QString text = fields[c].trimmed();
      if (text.isEmpty()) continue;
      if (!code && (text.contains(QStringLiteral("编")) || text.contains(QStringLiteral("号")) || text.contains(QStringLiteral("材机")))) {
        found.code = c;
        code = true;
      } else if (!price && text.contains(QStringLiteral("市场"))) {
        found.price = c;
        price = true;
        break;
      }
    }
  }
  return found;
}

PriceImport importPrices(PriceFileSession& file, const WorkbookTable& rows) {
  const PriceColumns cols = detectPriceColumns(rows);
  PriceImport result;
  for (const QStringList& fields : rows) {
    if (cols.price >= fields.size() || cols.code >= fields.size()) continue;
    const QString price = fields[cols.price].trimmed();
    if (!isNumeric(price)) continue;
    const QString code = fields[cols.code].trimmed();
    if (code.isEmpty()) continue;
    if (!file.hasMaterial(code)) {
      result.unknown << code;
      continue;
    }
    result.applied.emplace_back(code, val(price));
  }
  file.storePrices(result.applied);
  return result;
}

QString restoreQuestion() { return QStringLiteral("导入Excel前是否把现在的市场价格还原为定额价格?"); }

}  // namespace ostrel::library
