/*
 * Turns the rows of a worksheet into market prices for an open price file. The heading texts give
 * the two columns, then each row with a code and a readable price is sorted by whether the library
 * knows the code. The import writes only after the whole sheet has been read, handing the known
 * pairs to the session in one call.
 */
#include "library/priceimport.h"

#include "store/values.h"

#include <QRegularExpression>

namespace ostrel::library {

namespace {

// 市场价, or a price without tax (除税信息价, 除税价); the title of a price list ("…材料信息价") and
// the price with tax (含税信息价) are no price heading.
bool priceHeading(const QString& text) {
  return text.contains(QStringLiteral("市场")) || (text.contains(QStringLiteral("除税")) && text.contains(QStringLiteral("价")));
}

}  // namespace

std::optional<double> priceValue(const QString& text) {
  const QString t = text.trimmed();
  if (isNumeric(t)) return val(t);
  // A number kept as text with grouping commas ("4,150.00").
  static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
  // The commas are taken out of a copy, so "4,150.00" reaches val as "4150.00".
  if (grouped.match(t).hasMatch()) return val(QString(t).remove(QLatin1Char(',')));
  return std::nullopt;
}

PriceColumns detectPriceColumns(const WorkbookTable& rows) {
  PriceColumns found;
  // The flags tell whether a heading was found; the column numbers cannot, as 0 and 6 stand there
  // as defaults.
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
      } else if (!price && priceHeading(text)) {
        found.price = c;
        price = true;
        break;
      }
    }
  }
  return found;
}

PriceImport sheetPrices(const PriceFileSession& file, const WorkbookTable& rows) {
  const PriceColumns cols = detectPriceColumns(rows);
  PriceImport result;
  for (const QStringList& fields : rows) {
    // Rows can differ in length, and a short one must not be indexed past its end.
    if (cols.price >= fields.size() || cols.code >= fields.size()) continue;
    const std::optional<double> price = priceValue(fields[cols.price]);
    if (!price) continue;
    const QString code = fields[cols.code].trimmed();
    if (code.isEmpty()) continue;
    if (!file.hasMaterial(code)) {
      result.unknown << code;
      continue;
    }
    // A code listed twice is kept twice; storePrices works in this order, so the later price
    // stays.
    result.applied.emplace_back(code, *price);
  }
  return result;
}

PriceImport importPrices(PriceFileSession& file, const WorkbookTable& rows) {
  PriceImport result = sheetPrices(file, rows);
  file.storePrices(result.applied);
  return result;
}

QString restoreQuestion() { return QStringLiteral("导入Excel前是否把现在的市场价格还原为定额价格?"); }

}  // namespace ostrel::library
