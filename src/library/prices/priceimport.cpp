/*
 * Turns a sheet of text fields into prices stored in an open price file. detectPriceColumns
 * guesses the code and price columns from heading texts, columnCaptions labels the columns for
 * display, and importPrices works with whatever columns it is handed, so the caller decides
 * between the guess and another choice. No state is kept between the calls; the PriceColumns value
 * carries the choice.
 */
#include "library/prices/priceimport.h"

#include "store/numbers/values.h"

#include <QRegularExpression>

#include <algorithm>

namespace ostrel::library {

namespace {

bool namesCode(const QString& text) {
  if (text.contains(QStringLiteral("序号"))) return false;
  for (const char* word : {"编码", "编号", "代号", "代码", "材机"})
    if (text.contains(QString::fromUtf8(word))) return true;
  return false;
}

// 市场价, or a price without tax (除税信息价, 除税价); the title of a price list ("…材料信息价") and
// the price with tax (含税信息价) are no price heading.
bool priceHeading(const QString& text) {
  return text.contains(QStringLiteral("市场")) || (text.contains(QStringLiteral("除税")) && text.contains(QStringLiteral("价")));
}

// Counts in base 26 without a zero digit, hence the n - 1 in both places: column 25 gives "Z", 26
// gives "AA" and 27 gives "AB".
QString columnLetter(int c) {
  QString letters;
  for (int n = c + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

}  // namespace

PriceColumns detectPriceColumns(const WorkbookTable& rows) {
  PriceColumns found;
  bool code = false, price = false;
  const size_t n = rows.size() <= 10 ? rows.size() : 6;
  for (size_t r = 0; r < n && !(code && price); ++r) {
    const QStringList& fields = rows[r];
    for (int c = 0; c < fields.size(); ++c) {
      const QString text = fields[c].trimmed();
      if (text.isEmpty()) continue;
      // The code test comes first, so until a code column is found, a field matching both tests,
      // such as "材机市场价", is taken as the code. The two headings may stand in different rows;
      // headerRow keeps the upper one.
      if (!code && namesCode(text)) {
        found.code = c;
        code = true;
        if (found.headerRow < 0) found.headerRow = int(r);
      } else if (!price && priceHeading(text)) {
        found.price = c;
        price = true;
        if (found.headerRow < 0) found.headerRow = int(r);
      }
    }
  }
  return found;
}

QStringList columnCaptions(const WorkbookTable& rows, int headerRow) {
  int columns = 0;
  for (const QStringList& fields : rows) columns = std::max(columns, int(fields.size()));
  const size_t shown = headerRow >= 0 ? size_t(headerRow) : 0;
  QStringList captions;
  for (int c = 0; c < columns; ++c) {
    const QString text = shown < rows.size() && c < rows[shown].size() ? rows[shown][c].trimmed() : QString();
    captions << (text.isEmpty() ? columnLetter(c) : columnLetter(c) + QLatin1Char(' ') + text);
  }
  return captions;
}

std::optional<double> priceValue(const QString& text) {
  const QString t = text.trimmed();
  if (isNumeric(t)) return val(t);
  // A number kept as text with grouping commas ("4,150.00").
  static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
  if (grouped.match(t).hasMatch()) return val(QString(t).remove(QLatin1Char(',')));
  return std::nullopt;
}

PriceImport importPrices(PriceFileSession& file, const WorkbookTable& rows, const PriceColumns& cols) {
  PriceImport result;
  for (const QStringList& fields : rows) {
    if (cols.price >= fields.size() || cols.code >= fields.size()) continue;
    const std::optional<double> price = priceValue(fields[cols.price]);
    // Testing the price before the code keeps rows without a numeric price out of unknown.
    if (!price) continue;
    const QString code = fields[cols.code].trimmed();
    if (code.isEmpty()) continue;
    if (!file.hasMaterial(code)) {
      result.unknown << code;
      continue;
    }
    result.applied.emplace_back(code, *price);
  }
  // A code repeated in the sheet stands in applied once per row; nothing is stored until the whole
  // sheet has been read.
  file.storePrices(result.applied);
  return result;
}

QString restoreQuestion() { return QStringLiteral("导入Excel前是否把现在的市场价格还原为定额价格?"); }

}  // namespace ostrel::library
