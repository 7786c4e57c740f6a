/*
 * Splits a class-rate list into its options and extracts the leading rate text from one option.
 */
#include "calc/rates/feeratesclasschoice.h"

#include "store/numbers/values.h"

namespace ostrel::calc {

QStringList classRateOptions(const QString& list) { return list.split(u'|', Qt::SkipEmptyParts); }

std::optional<QString> classRateOf(const QString& option) {
  QString text = option;
  const qsizetype remark = text.indexOf(u'[');
  if (remark >= 0) text.truncate(remark);
  text = text.trimmed();
  if (!isNumeric(text)) {
    // "30二类[山区]" has already lost its remark here, so the scan of "30二类" stops after "30".
    qsizetype end = 0;
    while (end < text.size() && (text.at(end).isDigit() || text.at(end) == u'.')) ++end;
    text.truncate(end);
  }
  if (!isNumeric(text)) return std::nullopt;
  return text;
}

}  // namespace ostrel::calc
