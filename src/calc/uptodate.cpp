#include "calc/uptodate.h"

#include "calc/enginestate.h"
#include "calc/estimate/summedrow.h"
#include "calc/feetables/feetablecalc.h"
#include "calc/figurechange.h"
#include "calc/prices/materialcalc.h"
#include "calc/rates/feerates.h"
#include "calc/summary/rcj.h"
#include "calc/variables/variablesload.h"
#include "document/gridnumber.h"
#include "store/numbers/values.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <set>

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
    result.estimate = jszj(doc, unit, kEstimateGrid, Recalc::BranchAndTotals, 0, hooks);
  }
  clearStale(doc, unit, Derived::FeeTables);
}

// The hooks of the two sheets (1, 10) of a computation.
struct SheetHooks {
  CalcHooks estimate, materials;
};

// The kinds the engine costs from their own resource lines.
bool isContentKind(const QString& lb) {
  static const QStringList kinds = {QStringLiteral("子目"), QStringLiteral("估价"), QStringLiteral("人工"), QStringLiteral("材料"),
                                    QStringLiteral("机械"), QStringLiteral("主材")};
  return kinds.contains(lb);
}

// The row the engine's current-row step starts from so that row id is summed again with its
// ancestors: for a row that sums its children, a child that is costed content or sums children of
// its own (the engine rebuilds a current leaf that is neither, which such a child must not be);
// none when the row has children but none of them will do.
std::optional<qint64> startOf(const store::Database& db, int unit, qint64 id) {
  const auto kind = db.queryOne(QStringLiteral("SELECT lb FROM tjb WHERE id = ?"), {id});
  if (!kind || isContentKind((*kind)[0].toString().trimmed())) return id;
  const auto children = db.query(
      QStringLiteral("SELECT c.id, c.lb, EXISTS (SELECT 1 FROM tjb g WHERE g.sybh = c.id) FROM tjb c "
                     "WHERE c.sybh = ? AND +c.sy = ? ORDER BY c.syid, c.id"),
      {id, unit});
  if (children.empty()) return id;
  for (const store::Row& c : children) {
    if (isContentKind(c[1].toString().trimmed()) || c[2].toBool()) return qint64(c[0].toLongLong());
  }
  return std::nullopt;
}

// The rows marked on one sheet of the unit: each costed row costed from its lines, then the rows
// above them summed — one costed row per parent carries its branch up, each row whose children
// changed its own — the last branch with the unit's totals.
void computeRows(DocSlot& doc, int unit, int sheet, const CalcHooks& hooks, UpToDateResult& result) {
  const std::vector<StaleRow> rows = staleRows(doc, unit, sheet);
  if (rows.empty()) return;
  std::erase_if(engine(doc).staleRows, [&](const StaleRow& r) { return r.unit == unit && r.sheet == sheet; });
  const store::Database& db = doc.gcdb;
  std::vector<qint64> branches;
  QSet<qint64> parents;
  // The costed rows in one computation, then each branch they change summed once.
  std::vector<std::pair<qint64, RowCosting>> costed;
  for (const StaleRow& r : rows) {
    const auto costing = static_cast<RowCosting>(r.costing);
    if (costing != RowCosting::Summed) costed.emplace_back(r.id, costing);
  }
  if (!costed.empty()) jsfyRows(doc, unit, sheet, costed, hooks);
  for (const StaleRow& r : rows) {
    const auto costing = static_cast<RowCosting>(r.costing);
    if (costing == RowCosting::Summed) {
      branches.push_back(r.id);
      continue;
    }
    const QVariant parent = db.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {r.id});
    if (!parent.isValid() || parents.contains(parent.toLongLong())) continue;
    parents.insert(parent.toLongLong());
    branches.push_back(r.id);
  }
  for (size_t i = 0; i < branches.size(); ++i) {
    const Recalc mode = i + 1 == branches.size() ? Recalc::BranchAndTotals : Recalc::Branch;
    // Children that cannot carry the sum up: the row is summed with them.
    const std::optional<qint64> start = startOf(db, unit, branches[i]);
    CalcResult computed = start ? jszj(doc, unit, sheet, mode, *start, hooks)
                                : jszjSummed(doc, unit, sheet, mode, branches[i], hooks);
    if (computed.total) result.estimate = std::move(computed);
  }
  // The summary's quantities and the fee tables read the rows.
  markStale(doc, unit, Derived::Summary);
  markStale(doc, unit, Derived::FeeTables);
}

void computePass(DocSlot& doc, int unit, bool withSummary, const SheetHooks& hooks, UpToDateResult& result) {
  const store::Database& db = doc.gcdb;
  if (isStale(doc, unit, Derived::MaterialSheet)) {
    std::erase_if(engine(doc).staleRows, [unit](const StaleRow& r) { return r.unit == unit && r.sheet == kMaterialSheetGrid; });
    if (hasMaterialSheet(db, unit)) {
      readfl(doc, unit);
      jszj(doc, unit, kMaterialSheetGrid, Recalc::WholeSheet, 0, hooks.materials);
    }
    clearStale(doc, unit, Derived::MaterialSheet);
  } else {
    computeRows(doc, unit, kMaterialSheetGrid, hooks.materials, result);
  }
  if (isStale(doc, unit, Derived::MaterialPrices)) {
    const auto rows = db.query(
        QStringLiteral("SELECT dj, debh FROM tjb WHERE bg = 10 AND sy = ? AND lbid = 1 AND debh IS NOT NULL ORDER BY syid"), {unit});
    for (const store::Row& row : rows) jsclj(doc, unit, kDedj, val(row[0]), row[1].toString());
    clearStale(doc, unit, Derived::MaterialPrices);
  }
  if (isStale(doc, unit, Derived::Estimate)) {
    std::erase_if(engine(doc).staleRows, [unit](const StaleRow& r) { return r.unit == unit && r.sheet == kEstimateGrid; });
  } else {
    computeRows(doc, unit, kEstimateGrid, hooks.estimate, result);
  }
  const bool feesStale = isStale(doc, unit, Derived::FeeTables) || isStale(doc, unit, Derived::Estimate);
  // What the estimate's totals read before the summary's totals change.
  const QString readByTotals = feesStale ? feeOutputs(db, unit) : QString();
  if (isStale(doc, unit, Derived::Summary) && (withSummary || (feesStale && summaryTotalsRead(db, unit)))) {
    rcj(doc, unit, 0, hooks.estimate.progress);
  }
  if (isStale(doc, unit, Derived::Estimate)) {
    readfl(doc, unit);
    result.estimate = jszj(doc, unit, kEstimateGrid, Recalc::WholeSheet, 0, hooks.estimate);
  }
  if (isStale(doc, unit, Derived::FeeTables)) feeRounds(doc, unit, hooks.estimate, readByTotals, result);
}

// The passes in order until nothing is stale: a fee table whose results the fee programs read
// (the measure table) makes the sheets stale again when its results moved.
void computeStale(DocSlot& doc, int unit, bool withSummary, const SheetHooks& hooks, UpToDateResult& result) {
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

  SheetHooks hooks(SheetHooks unitHooks) const {
    if (!keepRunning_) return unitHooks;
    for (CalcHooks* sheet : {&unitHooks.estimate, &unitHooks.materials}) {
      sheet->progress = [this, shown = sheet->progress](int value, int maximum) {
        if (shown) shown(value, maximum);
        ask();
      };
    }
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

// The engine's hooks for a sheet of the unit in use: its redraws and status text gathered for the
// views, which are told once the work is committed; the caller's progress passed on.
CalcHooks gatheringSheet(const Progress& progress, FigureChange& change, int sheet) {
  FigureChange::Sheet& shown = sheet == kMaterialSheetGrid ? change.materials : change.estimate;
  CalcHooks hooks;
  hooks.rerow = [&shown](qint64 id) { shown.rows.push_back(id); };
  hooks.rexmb = [&shown] { shown.whole = true; };
  hooks.status = [&change](const QString& text) { change.statusText = text; };
  hooks.progress = progress;
  return hooks;
}

SheetHooks gathering(const Progress& progress, FigureChange& change) {
  return {gatheringSheet(progress, change, 1), gatheringSheet(progress, change, 10)};
}

// The document's staleness before a computation, put back when it fails or is stopped.
struct SavedStaleness {
  explicit SavedStaleness(DocSlot& doc) : doc(doc), stale(engine(doc).stale), rows(engine(doc).staleRows) {}
  void restore() const {
    engine(doc).stale = stale;
    engine(doc).staleRows = rows;
    readfl(doc, doc.dqsy);
  }
  DocSlot& doc;
  const std::map<int, unsigned> stale;
  const std::vector<StaleRow> rows;
};

}  // namespace

UpToDateResult bringUpToDate(DocSlot& doc, int unit, bool withSummary, const Progress& progress, const UnitsWatch& keepRunning,
                             Nesting nesting) {
  UpToDateResult result;
  if (!doc.gcdb.isOpen() || !anyStale(doc, unit, withSummary)) return result;
  const SavedStaleness saved(doc);
  FigureChange change;
  Watch watch(keepRunning, 1);
  try {
    store::Transaction tx(doc.gcdb, nesting);
    watch.ask();
    computeStale(doc, unit, withSummary, watch.hooks(unit == doc.dqsy ? gathering(progress, change) : SheetHooks{}), result);
    ++watch.done;
    watch.ask();
    storeStaleness(doc);
    tx.commit();
  } catch (const Stopped&) {
    saved.restore();
    return cancelledResult();
  } catch (...) {
    saved.restore();
    throw;
  }
  if (unit != doc.dqsy) readfl(doc, doc.dqsy);
  announce(doc, change);
  return result;
}

UpToDateResult bringEveryUnitUpToDate(DocSlot& doc, bool withSummary, const Progress& progress, const UnitsWatch& keepRunning,
                                      Nesting nesting) {
  UpToDateResult result;
  if (!doc.gcdb.isOpen()) return result;
  // The other units with something stale.
  const auto staleOthers = [&] {
    std::set<int> units;
    for (const auto& entry : engine(doc).stale) units.insert(entry.first);
    for (const StaleRow& r : engine(doc).staleRows) units.insert(r.unit);
    std::erase_if(units, [&](int unit) { return unit == doc.dqsy || !anyStale(doc, unit, withSummary); });
    return units;
  };
  std::set<int> units = staleOthers();
  if (units.empty() && !anyStale(doc, doc.dqsy, withSummary)) return result;
  Watch watch(keepRunning, int(units.size()) + 1);
  const SavedStaleness saved(doc);
  FigureChange change;
  try {
    store::Transaction tx(doc.gcdb, nesting);
    // A unit's self-procured materials may price what another unit, computed before it, reads:
    // the units are computed again until none is left stale (a second round at most in practice).
    constexpr int kMaxRounds = 3;
    for (int round = 0; round < kMaxRounds && (round == 0 || !units.empty()); ++round) {
      for (const int unit : units) {
        watch.ask();
        UpToDateResult other;
        computeStale(doc, unit, withSummary, watch.hooks(SheetHooks{}), other);
        result.messages += other.messages;
        ++watch.done;
      }
      watch.ask();
      // The project's variables end with the unit in use, whose pages and reports read them.
      if (!units.empty()) markStale(doc, doc.dqsy, Derived::FeeTables);
      UpToDateResult own;
      computeStale(doc, doc.dqsy, withSummary, watch.hooks(gathering(progress, change)), own);
      if (own.estimate.total || round == 0) result.estimate = own.estimate;
      result.messages += own.messages;
      if (round == 0) ++watch.done;
      units = staleOthers();
    }
    watch.ask();
    storeStaleness(doc);
    tx.commit();
  } catch (const Stopped&) {
    saved.restore();
    return cancelledResult();
  } catch (...) {
    saved.restore();
    throw;
  }
  result.computed = true;
  readfl(doc, doc.dqsy);
  announce(doc, change);
  return result;
}

}  // namespace ostrel::calc
