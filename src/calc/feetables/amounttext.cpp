/*
 * Puts thousands grouping before the project's decimals: "0.0" becomes "#,##0.0", and 1234.5 reads
 * 1,234.5.
 */
#include "calc/feetables/amounttext.h"

#include "store/numbers/values.h"

namespace ostrel::calc {

QString amountText(double value, const QString& amountFormat) {
  return formatNumber(value, QStringLiteral("#,##") + (amountFormat.startsWith(u'0') ? amountFormat : QStringLiteral("0.00")));
}

}  // namespace ostrel::calc
