/*
 * Continues a zero-padded series by reading the number at the end of the last code and counting
 * upward until the caller's predicate reports a free code.
 */
#include "library/supplementarycode.h"

namespace ostrel::library {

QString nextSupplementaryCode(const QString& prefix, const QString& lastCode,
                              const std::function<bool(const QString&)>& taken) {
  int width = 3;
  qint64 number = 1;
  const qsizetype digits = lastCode.size() - prefix.size();
  if (!lastCode.isEmpty() && (digits == 3 || digits == 4)) {
    bool ok = false;
    const qint64 last = lastCode.right(digits).toLongLong(&ok);
    if (ok && last >= 0) {
      width = static_cast<int>(digits);
      number = last + 1;
    }
  }
  for (;; ++number) {
    // With prefix "BC-" and last code "BC-0041" the first candidate is "BC-0042".
    const QString code = prefix + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
    if (!taken(code)) return code;
  }
}

}  // namespace ostrel::library
