/*
 * Collects market prices from a price file or another project and works out which of them would
 * change the open project, without writing to either. readPriceFile loads the file, planPriceFile
 * matches it against the summary rows of one unit, and chosenPrices adds the user's picks among
 * alternative prices to the plan. pricesFromProject does the comparison for a list of codes in one
 * step. Both ways end in PriceEntry lists, the form savescdj takes.
 */
#include "calc/prices/pricefile.h"

#include "store/numbers/values.h"

#include <cmath>

namespace ostrel::calc {

namespace {

// Hash keys are lower case, so codes match without regard to case; entries keep the spelling of
// the project or of the caller's list.
QString key(const QString& code) { return code.toLower(); }

// The tolerance keeps binary rounding from counting as a change: 0.1 + 0.2 equals 0.3 here.
bool differs(double a, double b) { return std::abs(a - b) > 1e-9; }

// A coefficient row of jgsy: cjid1 is "tz" and one more character (the pattern 'tz?').
bool isCoefficient(const QString& cjid1) { return cjid1.size() == 3 && cjid1.startsWith(QLatin1String("tz"), Qt::CaseInsensitive); }

}  // namespace

PriceFile readPriceFile(const QString& path, const QString& fileKey) {
  const store::Database db = store::Database::open(path, fileKey, store::OpenMode::ReadOnly);
  PriceFile file;
  {
    store::Statement st = db.prepare(QStringLiteral("SELECT cjid, scdj FROM jgk WHERE cjid IS NOT NULL ORDER BY rowid"));
    while (st.next()) {
      const QString code = st.value(0).toString();
      const QVariant price = st.value(1);
      if (code.isEmpty()) continue;
      if (!isNumeric(price)) {
        file.invalid << code;
        continue;
      }
      // Rows come in rowid order and a later insert replaces an earlier one, so the last numeric
      // price of a repeated code wins.
      file.prices.insert(key(code), val(price));
    }
  }
  store::Statement st = db.prepare(QStringLiteral("SELECT cjid, cjid1, scdj, note FROM jgsy ORDER BY rowid"));
  while (st.next()) {
    const QString code = st.value(0).toString();
    const QVariant price = st.value(2);
    const QString note = st.value(3).toString();
    // Coefficient rows are recognised before the code is looked at, so they need none. A price of
    // 1.05 with the note abc is listed as 1.05-abc; one without a number is dropped.
    if (isCoefficient(st.value(1).toString())) {
      if (isNumeric(price)) file.coefficients << numberText(val(price)) + QLatin1Char('-') + note;
      continue;
    }
    if (code.isEmpty()) continue;
    if (!isNumeric(price)) {
      // The code may already have been listed by the first table, so it is not added twice.
      if (!file.invalid.contains(code, Qt::CaseInsensitive)) file.invalid << code;
      continue;
    }
    // Alternatives keep their file order, which matters because chosenPrices receives the pick as
    // a position in this list.
    file.alternatives[key(code)].push_back({val(price), note});
  }
  return file;
}

QString alternativeText(const PriceAlternative& a) {
  // Short prices are padded so the notes line up: 12.5 gets six spaces. A longer price is not cut.
  QString text = numberText(a.scdj).leftJustified(10, QLatin1Char(' '));
  if (!a.note.isEmpty()) text += a.note;
  return text;
}

PricePlan planPriceFile(const DocSlot& doc, int unit, const PriceFile& file) {
  PricePlan plan;
  store::Statement st =
      doc.gcdb.prepare(QStringLiteral("SELECT cjid, mc, scdj FROM rcj WHERE lb = ? AND cjid IS NOT NULL AND cjid <> '' ORDER BY sc, cjlb, cjid"));
  st.bind(1, unit);
  while (st.next()) {
    const QString code = st.value(0).toString();
    const double current = val(st.value(2));
    const QString k = key(code);
    // Alternatives take precedence over a single price of the same code, which is only passed
    // along with the choice. The choice is offered even if the current price is among them.
    if (const auto alt = file.alternatives.constFind(k); alt != file.alternatives.constEnd()) {
      const auto price = file.prices.constFind(k);
      plan.choices.push_back({code, st.value(1).toString(), current, *alt,
                              price == file.prices.constEnd() ? std::nullopt : std::optional<double>(*price)});
      continue;
    }
    if (const auto price = file.prices.constFind(k); price != file.prices.constEnd()) {
      // An equal price is left out, but the code still counts as handled.
      if (differs(*price, current)) plan.prices.push_back({code, numberText(*price)});
      continue;
    }
    // Reached only by codes without any usable price, so a bad row does not matter when another
    // row gave a number.
    if (file.invalid.contains(code, Qt::CaseInsensitive)) plan.invalid << code;
  }
  return plan;
}

std::vector<PriceEntry> chosenPrices(const PricePlan& plan, const std::vector<std::optional<int>>& chosen) {
  std::vector<PriceEntry> prices = plan.prices;
  // A list of picks shorter than the choices is allowed; the remaining choices keep their current
  // price.
  for (size_t i = 0; i < plan.choices.size() && i < chosen.size(); ++i) {
    const PriceChoice& c = plan.choices[i];
    // No pick, a negative one or one past the end leaves the code's price alone.
    if (!chosen[i] || *chosen[i] < 0 || size_t(*chosen[i]) >= c.alternatives.size()) continue;
    const double price = c.alternatives[size_t(*chosen[i])].scdj;
    if (differs(price, c.current)) prices.push_back({c.code, numberText(price)});
  }
  return prices;
}

ProjectPrices pricesFromProject(const DocSlot& doc, const QString& path, const QString& fileKey, const QStringList& codes) {
  struct Source {
    QVariant dedj, scdj;
  };
  // The other project is read completely into memory, so its database is closed again before the
  // comparison starts.
  QHash<QString, Source> source;
  {
    const store::Database other = store::Database::open(path, fileKey, store::OpenMode::ReadOnly);
    store::Statement st = other.prepare(QStringLiteral("SELECT cjid, dedj, scdj FROM cjb WHERE cjid IS NOT NULL"));
    while (st.next()) source.insert(key(st.value(0).toString()), {st.value(1), st.value(2)});
  }
  ProjectPrices result;
  store::Statement current = doc.gcdb.prepare(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = ?"));
  for (const QString& code : codes) {
    if (code.isEmpty()) continue;
    const auto found = source.constFind(key(code));
    // A code the other project lacks is passed over without being reported as invalid.
    if (found == source.constEnd()) continue;
    if (!isNumeric(found->scdj)) {
      result.invalid << code;
      continue;
    }
    const double price = val(found->scdj);
    if (!differs(price, val(found->dedj))) continue;  // the other project kept the quota price
    // One prepared statement serves the whole loop, so it is reset before each new code is bound,
    // and again after reading so that no read stays open.
    current.reset();
    current.bind(1, code);
    const bool known = current.next();
    const double mine = known ? val(current.value(0)) : 0;
    current.reset();
    // Only a code found in this project's price list can be dropped as unchanged; an unknown one
    // is still returned, even at price 0.
    if (known && !differs(price, mine)) continue;  // already this price: not counted
    result.prices.push_back({code, numberText(price)});
  }
  return result;
}

QString projectPricesMessage(int count) {
  return QStringLiteral("导入工程文件成功！共更新[%1]条市场价格").arg(count);
}

}  // namespace ostrel::calc
