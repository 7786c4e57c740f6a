/*
 * Answers macro keys from the project's database and puts the answer into a cell's text.
 * MacroValues::value tries gcxx, then xtbl, then the built-in sums, and keeps the outcome in
 * cache_; sums built from variables come back to value through variable. mcht only cuts the text
 * apart and gets its value from the lookup passed in.
 */
#include "exchange/excel/templatemacros.h"

#include "store/numbers/values.h"

namespace ostrel::exchange {

double MacroValues::variable(const QString& name) {
  const auto v = value(name);
  return v ? val(*v) : 0;
}

std::optional<QString> MacroValues::value(const QString& key) {
  if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
  std::optional<QString> result;
  try {
    // sy <> ? is 0 for the unit's own row and 1 for another unit's, so the own row sorts first;
    // rowid settles ties.
    if (const auto info = db_.queryOne(QStringLiteral("SELECT nr FROM gcxx WHERE bl = ? ORDER BY sy <> ?, rowid"), {key, dqsy_})) {
      result = (*info)[0].toString();
    } else if (const auto var = db_.queryOne(QStringLiteral("SELECT je FROM xtbl WHERE bl = ? ORDER BY rowid"), {key})) {
      result = numberText(val((*var)[0]));
    }
  } catch (const store::StoreError&) {
  }
  if (!result) {
    const auto sum = [this](const QString& sql) -> QString {
      try {
        return numberText(val(db_.scalar(sql, {dqsy_})));
      } catch (const store::StoreError&) {
        return QStringLiteral("0");
      }
    };
    if (key == QStringLiteral("主材设备合计")) {
      result = numberText(variable(QStringLiteral("zcf")) + variable(QStringLiteral("sbf")));
    } else if (key == QStringLiteral("材料主材合计")) {
      result = numberText(variable(QStringLiteral("clf")) + variable(QStringLiteral("zcf")) + variable(QStringLiteral("sbf")));
    } else if (key == QStringLiteral("直接费")) {
      result = numberText(variable(QStringLiteral("zjf")) + variable(QStringLiteral("zcf")) + variable(QStringLiteral("sbf")));
    } else if (key == QStringLiteral("市场主材设备")) {
      result = sum(QStringLiteral("SELECT sum(scdj*shl*xs) FROM rcj WHERE lb = ? AND cjlb IN (5, 6) AND sc <> 0"));
    } else if (key == QStringLiteral("定额主材设备")) {
      result = sum(QStringLiteral("SELECT sum(dedj*shl) FROM rcj WHERE lb = ? AND cjlb IN (5, 6) AND sc <> 0"));
    }
  }
  // Misses are kept too, so a key without a value is not queried again, and later changes in the
  // tables do not show in this object.
  cache_.insert(key, result);
  return result;
}

QString mcht(const QString& text, const std::function<std::optional<QString>(const QString&)>& lookup) {
  const int open = text.indexOf(QStringLiteral("[#"));
  if (open < 0) return text;
  const QString prefix = text.left(open);
  // Searching from open + 2 keeps the # of "[#]" from closing its own macro. In "ab[#key#]c" open
  // is 2 and close 7, which gives key and the suffix c.
  const int close = text.indexOf(QStringLiteral("#]"), open + 2);
  if (close < 0) return prefix;
  const QString key = text.mid(open + 2, close - open - 2);
  return prefix + lookup(key).value_or(QString()) + text.mid(close + 2);
}

}  // namespace ostrel::exchange
