#include "calc/uptodate.h"

#include "calc/feerates.h"
#include "calc/feetablecalc.h"
#include "calc/materialcalc.h"
#include "calc/rcj.h"
#include "calc/variablesload.h"
#include "store/values.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

namespace ostrel::calc {

namespace {

bool hasMaterialSheet(const store::Database& db, int unit) {
  return db.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE bg = 10 AND sy = ? LIMIT 1"), {unit}).has_value();
}

// What the fee tables hand the estimate: the project's variables and the unit's information rows.
QString feeOutputs(const store::Database& db, int unit) {
  QString text;
  for (const store::Row& r : db.query(QStringLiteral("SELECT bl, je FROM xtbl ORDER BY rowid"))) {
    text += r[0].toString() + u'=' + r[1].toString() + u';';
  }
  for (const store::Row& r : db.query(QStringLiteral("SELECT bl, nr FROM gcxx WHERE sy = ? ORDER BY rowid"), {unit})) {
    text += r[0].toString() + u'=' + r[1].toString() + u';';
  }
  return text;
}

// Whether the summary's totals a formula of the unit reads (main materials sczc, owner-supplied
// jgc, tender-specified sczd, new resources newcl, labour days grs) may have moved since the
// summary was listed: then the summary is computed before the estimate's totals, not only when it
// is read. A total over resources no code of the project is flagged for stays 0 and is left.
bool summaryTotalsRead(const store::Database& db, int unit) {
  static const QRegularExpression names(QStringLiteral("\\b(sczc|jgc|sczd|newcl|grs)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  QSet<QString> read;
  const auto scan = [&](const QString& sql, const QVariantList& params) {
    for (const store::Row& r : db.query(sql, params)) {
      for (int c = 0; c < r.size(); ++c) {
        if (r[c].typeId() != QMetaType::QString) continue;
        auto it = names.globalMatch(r[c].toString());
        while (it.hasNext()) read.insert(it.next().captured(1).toLower());
      }
    }
  };
  scan(QStringLiteral("SELECT js FROM tjb WHERE sy = ? AND js IS NOT NULL AND js <> ''"), {unit});
  scan(QStringLiteral("SELECT gs FROM zjb WHERE fy IN (?, ?)"), {QString::number(unit), QString::number(unit + 900)});
  for (const char* table : {"csxmb", "qtcsf", "qtxmf", "qtgzf", "hzb"}) {
    scan(QStringLiteral("SELECT * FROM %1 WHERE sy = ?").arg(QLatin1String(table)), {unit});
  }
  if (read.contains(QStringLiteral("grs"))) return true;  // the labour days move with every quantity
  for (const SummaryTotal& total : summaryTotals()) {
    if (!read.contains(total.name)) continue;
    if (db.queryOne(QStringLiteral("SELECT 1 FROM cjb WHERE %1 LIMIT 1").arg(total.condition))) return true;
    if (val(db.scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl = ?"), {total.name})) != 0) return true;
  }
  return false;
}

// The fee tables read the estimate's named rows and totals; the estimate's variable rows and
// totals read the fee tables' results. Computed in turn until the fee tables give what the
// estimate last read (a second round at most in the shipped templates).
// `before` is what the estimate's totals last read.
void feeRounds(DocSlot& doc, int unit, const CalcHooks& hooks, QString before, UpToDateResult& result) {
  constexpr int kMaxRounds = 4;
  for (int round = 0; round < kMaxRounds; ++round) {
    if (round > 0) before = feeOutputs(doc.gcdb, unit);
    QStringList messages;
    loadqtfy(doc, unit, &messages);
    if (round == 0) result.messages = messages;
    if (feeOutputs(doc.gcdb, unit) == before) break;
    result.estimate = Compute::jszj(doc, unit, 1, 4, 0, hooks);
  }
  clearStale(doc, unit, Derived::FeeTables);
}

void computePass(DocSlot& doc, int unit, bool withSummary, const CalcHooks& hooks, UpToDateResult& result) {
  const store::Database& db = doc.gcdb;
  if (isStale(doc, unit, Derived::MaterialSheet)) {
    if (hasMaterialSheet(db, unit)) {
      Compute::readfl(doc, unit);
      Compute::jszj(doc, unit, 10, 1, 0, hooks);
    }
    clearStale(doc, unit, Derived::MaterialSheet);
  }
  if (isStale(doc, unit, Derived::MaterialPrices)) {
    const auto rows = db.query(
        QStringLiteral("SELECT dj, debh FROM tjb WHERE bg = 10 AND sy = ? AND lbid = 1 AND debh IS NOT NULL ORDER BY syid"), {unit});
    for (const store::Row& row : rows) jsclj(doc, unit, kDedj, val(row[0]), row[1].toString());
    clearStale(doc, unit, Derived::MaterialPrices);
  }
  const bool feesStale = isStale(doc, unit, Derived::FeeTables) || isStale(doc, unit, Derived::Estimate);
  // What the estimate's totals read before the summary's totals change.
  const QString readByTotals = feesStale ? feeOutputs(db, unit) : QString();
  if (isStale(doc, unit, Derived::Summary) && (withSummary || (feesStale && summaryTotalsRead(db, unit)))) {
    rcj(doc, unit, 0, hooks.progress);
  }
  if (isStale(doc, unit, Derived::Estimate)) {
    Compute::readfl(doc, unit);
    result.estimate = Compute::jszj(doc, unit, 1, 1, 0, hooks);
  }
  if (isStale(doc, unit, Derived::FeeTables)) feeRounds(doc, unit, hooks, readByTotals, result);
}

// The passes in order until nothing is stale: a fee table whose results the fee programs read
// (the measure table) makes the sheets stale again when its results moved.
void computeStale(DocSlot& doc, int unit, bool withSummary, const CalcHooks& hooks, UpToDateResult& result) {
  result.computed = true;
  constexpr int kMaxPasses = 4;
  for (int pass = 0; pass < kMaxPasses && anyStale(doc, unit, withSummary); ++pass) computePass(doc, unit, withSummary, hooks, result);
}

// A stop asked for by the watch unwinds the computation like a failure, and is told apart from one.
struct Stopped {};

// The watch of a computation of `total` units: asked before each unit and, through the engine's
// progress, now and then while a long unit computes.
class Watch {
 public:
  Watch(const UnitsWatch& keepRunning, int total) : keepRunning_(keepRunning), total_(total) { clock_.start(); }

  void ask() const {
    if (keepRunning_ && !keepRunning_(clock_.elapsed(), done, total_)) throw Stopped{};
  }

  CalcHooks hooks(CalcHooks unitHooks) const {
    if (!keepRunning_) return unitHooks;
    unitHooks.progress = [this, shown = unitHooks.progress](int value, int maximum) {
      if (shown) shown(value, maximum);
      ask();
    };
    return unitHooks;
  }

  int done = 0;

 private:
  const UnitsWatch& keepRunning_;
  int total_;
  QElapsedTimer clock_;
};

UpToDateResult cancelledResult() {
  UpToDateResult stopped;
  stopped.cancelled = true;
  return stopped;
}

}  // namespace

UpToDateResult bringUpToDate(DocSlot& doc, int unit, bool withSummary, const CalcHooks& hooks, const UnitsWatch& keepRunning) {
  UpToDateResult result;
  if (!doc.gcdb.isOpen() || !anyStale(doc, unit, withSummary)) return result;
  const auto saved = doc.stale;
  Watch watch(keepRunning, 1);
  try {
    store::Transaction tx(doc.gcdb);
    watch.ask();
    computeStale(doc, unit, withSummary, watch.hooks(hooks), result);
    ++watch.done;
    watch.ask();
    tx.commit();
  } catch (const Stopped&) {
    doc.stale = saved;
    Compute::readfl(doc, doc.dqsy);
    return cancelledResult();
  } catch (...) {
    doc.stale = saved;
    Compute::readfl(doc, doc.dqsy);
    throw;
  }
  if (unit != doc.dqsy) Compute::readfl(doc, doc.dqsy);
  return result;
}

UpToDateResult bringEveryUnitUpToDate(DocSlot& doc, bool withSummary, const CalcHooks& hooks, const UnitsWatch& keepRunning) {
  UpToDateResult result;
  if (!doc.gcdb.isOpen()) return result;
  std::vector<int> units;
  for (const auto& entry : doc.stale) {
    if (entry.first != doc.dqsy && anyStale(doc, entry.first, withSummary)) units.push_back(entry.first);
  }
  const bool inUse = anyStale(doc, doc.dqsy, withSummary);
  if (units.empty() && !inUse) return result;
  Watch watch(keepRunning, int(units.size()) + 1);
  const auto saved = doc.stale;
  try {
    store::Transaction tx(doc.gcdb);
    for (const int unit : units) {
      watch.ask();
      UpToDateResult other;
      computeStale(doc, unit, withSummary, watch.hooks({}), other);
      result.messages += other.messages;
      ++watch.done;
    }
    watch.ask();
    // The project's variables end with the unit in use, whose pages and reports read them.
    if (!units.empty()) markStale(doc, doc.dqsy, Derived::FeeTables);
    UpToDateResult own;
    computeStale(doc, doc.dqsy, withSummary, watch.hooks(hooks), own);
    result.estimate = own.estimate;
    result.messages += own.messages;
    ++watch.done;
    watch.ask();
    tx.commit();
  } catch (const Stopped&) {
    doc.stale = saved;
    Compute::readfl(doc, doc.dqsy);
    return cancelledResult();
  } catch (...) {
    doc.stale = saved;
    Compute::readfl(doc, doc.dqsy);
    throw;
  }
  result.computed = true;
  Compute::readfl(doc, doc.dqsy);
  return result;
}

UpToDateResult afterEstimateEdit(DocSlot& doc, int unit, const CalcHooks& hooks) {
  markStale(doc, unit, Derived::Summary);
  markStale(doc, unit, Derived::FeeTables);
  return bringUpToDate(doc, unit, false, hooks);
}

}  // namespace ostrel::calc
