/*
 * Finds the percentage rate for a program line and fee class, either from a cache in the engine
 * state or straight from the tables. readfl fills flcache, indexed by line number and then by fee
 * class; cachedRate only looks there and does not fill it. rereadRates just sets the flreload
 * flag, so the old rates stay readable until readfl runs again. programLineRate bypasses the cache
 * and queries the tables itself.
 */
#include "calc/rates/feerates.h"

#include "calc/enginestate.h"
#include "calc/feeprogram/feeprogram.h"
#include "store/numbers/values.h"

#include <QHash>

#include <cmath>

namespace ostrel::calc {

QString cachedRate(const DocSlot& doc, int line, int feeClass) {
  const std::vector<std::vector<QString>>& cache = engine(doc).flcache;
  // A line or class outside the cache gives an empty text, which a caller cannot tell from a
  // cached null rate.
  if (line < 0 || size_t(line) >= cache.size()) return QString();
  const auto& classes = cache[size_t(line)];
  if (feeClass < 0 || size_t(feeClass) >= classes.size()) return QString();
  return classes[size_t(feeClass)];
}

void rereadRates(DocSlot& doc) { engine(doc).flreload = -1; }

int feeClassOf(const QString& fy) {
  if (fy.isEmpty()) return 1;
  const qsizetype close = fy.indexOf(QLatin1Char(')'));
  // "3)name" gives 3 and so does a bare "3"; a bare name is not numeric and falls to class 1.
  const QString number = close >= 0 ? fy.left(close) : fy;
  return isNumeric(number) ? wholeOf(val(number)) : 1;
}

QString programLineRate(const store::Database& db, int unit, const QString& mc1, int line, int feeClass) {
  if (!mc1.contains(QLatin1Char('%'))) return {};
  // The rate of line n ("col%-n") or of the line's own number, as the cache holds it: from the
  // column that line of the unit's sheet-1 program names.
  const qsizetype dash = mc1.indexOf(QLatin1Char('-'));
  const int rateLine = dash >= 0 ? wholeOf(val(mc1.mid(dash + 1))) : line;
  const QString code =
      db.scalar(QStringLiteral("SELECT mc1 FROM zjb WHERE fy = ? AND \"row\" = ?"), {QString::number(unit), rateLine}).toString();
  if (!code.contains(QLatin1Char('%')) || code.contains(QLatin1Char('-'))) return {};
  QString column;
  const QString wanted = code.left(code.indexOf(QLatin1Char('%'))).trimmed();
  for (const QString& c : db.columns(QStringLiteral("fl"))) {
    if (c.compare(wanted, Qt::CaseInsensitive) == 0) column = c;
  }
  if (column.isEmpty()) return {};
  const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM fl WHERE sy = ? AND Code = ?").arg(store::quoteIdentifier(column)),
                               {unit, feeClass});
  if (v.isNull() || !v.isValid()) return {};
  return v.typeId() == QMetaType::QString ? v.toString() : numberText(val(v));
}

void readfl(ostrel::DocSlot& doc, int unit) {
  EngineState& state = engine(doc);
  // The flag and the old entries are cleared before the query, so a program without lines still
  // counts as loaded.
  state.flreload = 0;
  state.flcache.clear();
  const ostrel::store::Database& db = doc.gcdb;
  const auto lines = db.query(QStringLiteral("select row,mc1 from zjb where fy=? order by dh1,row"), {QString::number(unit)});
  if (lines.empty()) return;

  QHash<QString, QString> rateColumns;  // lower-case name -> name as fl spells it
  for (const QString& c : db.columns(QStringLiteral("fl"))) rateColumns.insert(c.toLower(), c);

  // There are two slots beyond the line count: 5 lines give indexes 0 to 6, and a line numbered 7
  // is skipped below.
  state.flcache.assign(lines.size() + 2, std::vector<QString>(ostrel::calc::kFeeClassCount));
  for (const auto& line : lines) {
    const QString mc1 = line.value(QStringLiteral("mc1")).toString();
    if (!mc1.contains(QLatin1Char('%')) || mc1.contains(QLatin1Char('-'))) continue;
    if (line.value(QStringLiteral("row")).isNull()) continue;
    const double lineNumber = val(line.value(QStringLiteral("row")));
    if (lineNumber < 0 || lineNumber >= double(state.flcache.size()) || lineNumber != std::floor(lineNumber)) continue;
    // The last character is dropped, taken to be the "%", so "lr%" looks up lr.
    const QString column = rateColumns.value(mc1.chopped(1).trimmed().toLower());
    if (column.isEmpty()) continue;
    auto& entries = state.flcache[size_t(lineNumber)];
    const auto rates = db.query(QStringLiteral("select Code,") + ostrel::store::quoteIdentifier(column) +
                                    QStringLiteral(" from fl where sy=? order by Code"),
                                {unit});
    for (const auto& rate : rates) {
      if (rate[0].isNull()) continue;
      const double code = val(rate[0]);
      if (code < 0 || code >= ostrel::calc::kFeeClassCount || code != std::floor(code)) continue;
      const QVariant& v = rate[1];
      // Text is cached as stored, whereas numbers pass through numberText.
      entries[size_t(code)] = v.isNull() ? QString()
                              : (v.typeId() == QMetaType::QString ? v.toString() : ostrel::numberText(val(v)));
    }
  }
}

}  // namespace ostrel::calc
