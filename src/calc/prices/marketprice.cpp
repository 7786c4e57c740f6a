#include "calc/prices/marketprice.h"

#include "calc/staleness.h"
#include "document/projectoption.h"
#include "store/numbers/values.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>
#include <optional>

namespace ostrel::calc {

namespace {

QString key(const QString& code) { return code.toLower(); }

struct Component {
  QString cjid;
  double sl = 0;
};

// The project's breakdowns by composite (keys without case).
QHash<QString, std::vector<Component>> breakdowns(const store::Database& db) {
  QHash<QString, std::vector<Component>> result;
  store::Statement st = db.prepare(QStringLiteral("SELECT phid, cjid, sl FROM cjphb WHERE phid IS NOT NULL AND cjid IS NOT NULL"));
  while (st.next()) result[key(st.value(0).toString())].push_back({st.value(1).toString(), val(st.value(2))});
  return result;
}

// The estimate rows that stand for a resource (kinds 人工, 材料, 机械, 主材, 设备, and the rows of the
// self-procured material sheet 10): only they carry its price; a chapter of the estimate whose
// number equals a resource code is no such row.
const QString kResourceRows = QStringLiteral(" AND (trim(lb) IN ('人工', '材料', '机械', '主材', '设备') OR bg = 10)");

// Codes of the category of the coefficient dialog ("*" all).
QString categoryFilter(const QString& category) {
  return category == QLatin1String("*") ? QString() : QStringLiteral(" WHERE cjlb = ?");
}

}  // namespace

bool writeMarketPrice(const store::Database& db, const QString& code, double price) {
  int moved = 0;
  for (const char* table : {"hlb", "rcj", "cjb"}) {
    moved += db.execute(QStringLiteral("UPDATE %1 SET scdj = ? WHERE cjid = ? AND scdj IS NOT ?").arg(QLatin1String(table)),
                        {price, code, price});
  }
  moved += db.execute(QStringLiteral("UPDATE tjb SET zc = ? WHERE deh = ? AND zc IS NOT ?") + kResourceRows, {price, code, price});
  return moved > 0;
}

void markPriceUsers(DocSlot& doc, const QStringList& codes) {
  if (codes.isEmpty()) return;
  constexpr int kTargeted = 200;  // more codes than this (a price file) mark every unit
  if (codes.size() > kTargeted) {
    markEveryUnitStale(doc, Derived::MaterialSheet);
    markEveryUnitStale(doc, Derived::Summary);
    return;
  }
  const store::Database& db = doc.gcdb;
  store::Statement lines = db.prepare(QStringLiteral("SELECT DISTINCT t.sy, t.bg FROM hlb h JOIN tjb t ON t.id = h.id WHERE h.cjid = ?"));
  store::Statement rows = db.prepare(QStringLiteral("SELECT DISTINCT sy, bg FROM tjb WHERE deh = ?") + kResourceRows);
  for (const QString& code : codes) {
    for (store::Statement* st : {&lines, &rows}) {
      st->reset();
      st->bind(1, code);
      while (st->next()) {
        const int unit = st->value(0).toInt();
        markStale(doc, unit, st->value(1).toInt() == 10 ? Derived::MaterialSheet : Derived::Estimate);
        // The summary's totals (main materials, owner-supplied ...) are priced too.
        markStale(doc, unit, Derived::Summary);
      }
    }
  }
}

QSet<QString> compositesContaining(const store::Database& db, const QStringList& codes) {
  QHash<QString, QStringList> containers;  // component → composites that hold it
  store::Statement st = db.prepare(QStringLiteral("SELECT cjid, phid FROM cjphb WHERE phid IS NOT NULL AND cjid IS NOT NULL"));
  while (st.next()) containers[key(st.value(0).toString())] << st.value(1).toString();
  QSet<QString> found;
  QStringList pending;
  for (const QString& c : codes) pending << key(c);
  while (!pending.isEmpty()) {
    const QString c = pending.takeLast();
    for (const QString& phid : containers.value(c)) {
      if (found.contains(key(phid))) continue;
      found.insert(key(phid));
      pending << key(phid);
    }
  }
  return found;
}

std::vector<PriceChange> priceComposites(const store::Database& db, const QSet<QString>& targets, const ListedCodes* listed) {
  if (targets.isEmpty()) return {};
  const QHash<QString, std::vector<Component>> parts = breakdowns(db);
  QHash<QString, std::pair<QString, double>> prices;  // key → (code as stored, cjb price)
  {
    store::Statement st = db.prepare(QStringLiteral("SELECT cjid, scdj FROM cjb"));
    while (st.next()) prices.insert(key(st.value(0).toString()), {st.value(0).toString(), val(st.value(1))});
  }
  QHash<QString, double> priced;  // composites of the targets priced so far
  QSet<QString> inProgress;       // guards against a breakdown that contains itself
  std::vector<PriceChange> changes;
  std::function<std::optional<double>(const QString&)> price = [&](const QString& k) -> std::optional<double> {
    if (auto it = priced.constFind(k); it != priced.constEnd()) return *it;
    const auto stored = prices.constFind(k);
    const bool target = targets.contains(k) && parts.contains(k) && !inProgress.contains(k);
    if (!target) return stored == prices.constEnd() ? std::nullopt : std::optional<double>(stored->second);
    inProgress.insert(k);
    double sum = 0;
    for (const Component& c : parts.value(k)) {
      if (const std::optional<double> p = price(key(c.cjid))) sum += c.sl * *p;  // unpriced components are left out
    }
    inProgress.remove(k);
    const double rounded = roundHalfAway(sum, 2);
    const double old = stored == prices.constEnd() ? 0 : stored->second;
    // A sum of 0 keeps the price of a composite the summary shows; one it does not show takes it.
    const bool kept = rounded == 0 && (!listed || listed->contains(k));
    const double result = kept ? old : rounded;
    priced.insert(k, result);
    if (!kept) {
      // Every store of the code takes the price, also lines that held another one than the price
      // list; a composite the price list lacks is still priced wherever its lines are.
      const QString code = stored == prices.constEnd() ? k : stored->first;
      const bool moved = writeMarketPrice(db, code, rounded);
      changes.push_back({code, rounded, moved});
    }
    return result;
  };
  QStringList ordered(targets.begin(), targets.end());
  ordered.sort();
  for (const QString& k : ordered) price(k);
  return changes;
}

PriceResult savescdj(DocSlot& doc, const QString& code, const QString& price, const ListedCodes& listed) {
  return savescdj(doc, {{code, price}}, {}, listed);
}

PriceResult savescdj(DocSlot& doc, const std::vector<PriceEntry>& prices, const std::function<bool(qint64)>& keepRunning,
                     const ListedCodes& listed) {
  for (const PriceEntry& p : prices) {
    if (!isNumeric(p.price)) return {false, QStringLiteral("输入有误,请输入数字!"), {}};
  }
  if (prices.empty()) return {};
  QElapsedTimer clock;
  clock.start();
  const auto cancelled = [&] { return keepRunning && !keepRunning(clock.elapsed()); };
  const PriceResult stopped{false, kPricesCancelled, {}};
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  QStringList codes;
  QStringList moved;
  for (const PriceEntry& p : prices) {
    if (codes.size() % 256 == 0 && cancelled()) return stopped;  // the transaction rolls back
    if (writeMarketPrice(db, p.code, val(p.price))) moved << p.code;
    codes << p.code;
  }
  PriceResult result;
  if (!doc.xtcs[kManualComposites]) {
    if (cancelled()) return stopped;
    QSet<QString> targets = compositesContaining(db, codes);
    for (const QString& c : codes) targets.remove(key(c));  // a priced composite keeps its given price
    ListedCodes keys;
    for (const QString& c : listed) keys.insert(key(c));
    result.composites = priceComposites(db, targets, &keys);
    for (const PriceChange& c : result.composites) {
      if (c.moved) moved << c.cjid;
    }
  }
  if (cancelled()) return stopped;
  markPriceUsers(doc, moved);
  tx.commit();
  return result;
}

QString factorRefusal(const QString& factor) {
  if (!isNumeric(factor)) return QStringLiteral("请输入调价系数需为数字!");
  // Only the bare "0" is held back: "0.0" is a factor the user meant and is applied.
  if (factor.trimmed() == QStringLiteral("0")) return QStringLiteral("调价系数不能为0!");
  return {};
}

PriceResult savexs(DocSlot& doc, int mode, const QString& factor, const QString& category, const QStringList& codes) {
  if (const QString refusal = factorRefusal(factor); !refusal.isEmpty()) return {false, refusal, {}};
  const double k = val(factor);
  const store::Database& db = doc.gcdb;
  const QString filter = categoryFilter(category);
  QVariantList filterArgs;
  if (!filter.isEmpty()) filterArgs << category.toInt();
  store::Transaction tx(db);
  PriceResult result;
  if (mode == 0) {
    db.execute(QStringLiteral("UPDATE rcj SET xs = ?") + filter, QVariantList{k} + filterArgs);
    db.execute(QStringLiteral("UPDATE cjb SET xs = ?") + filter, QVariantList{k} + filterArgs);
    // The coefficient multiplies the market amounts of the lines of every unit.
    markEveryUnitStale(doc, Derived::MaterialSheet);
  } else {
    QStringList scaled = codes;
    if (scaled.isEmpty()) {
      for (const store::Row& r : db.query(QStringLiteral("SELECT cjid FROM cjb") + filter, filterArgs)) scaled << r[0].toString();
    }
    // Every store of a code is scaled from the price list's value, so the four keep one price.
    store::Statement read = db.prepare(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = ?"));
    QStringList moved;
    for (const QString& code : scaled) {
      if (code.isEmpty()) continue;
      read.reset();
      read.bind(1, code);
      if (read.next()) {
        const double p = val(read.value(0)) * k;
        read.reset();
        if (writeMarketPrice(db, code, p)) moved << code;
      } else {
        read.reset();
        for (const char* table : {"hlb", "rcj"}) {
          db.execute(QStringLiteral("UPDATE %1 SET scdj = scdj * ? WHERE cjid = ?").arg(QLatin1String(table)), {k, code});
        }
        db.execute(QStringLiteral("UPDATE tjb SET zc = zc * ? WHERE deh = ?") + kResourceRows, {k, code});
        if (k != 1) moved << code;
      }
    }
    if (!doc.xtcs[kManualComposites]) {
      QSet<QString> targets = compositesContaining(db, scaled);
      for (const QString& c : scaled) targets.remove(c.toLower());  // a scaled composite keeps its scaled price
      result.composites = priceComposites(db, targets);
      for (const PriceChange& c : result.composites) {
        if (c.moved) moved << c.cjid;
      }
    }
    markPriceUsers(doc, moved);
  }
  tx.commit();
  return result;
}

}  // namespace ostrel::calc
