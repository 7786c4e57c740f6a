#include "calc/estimate/unitcalc.h"

#include "calc/enginestate.h"
#include "calc/estimate/optionalsum.h"
#include "calc/kept/exactsum.h"
#include "calc/kept/keptunit.h"
#include "calc/kept/unitsums.h"
#include "calc/rates/feerates.h"
#include "calc/rows/rowwriter.h"
#include "calc/rows/unitrows.h"
#include "calc/staleness.h"
#include "calc/variables/variables.h"
#include "base/compute.h"
#include "base/freememory.h"
#include "document/projectoption.h"
#include "store/numbers/values.h"
#include "store/pagecache.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace ostrel::calc {

namespace {

// The named fee columns, in their order; the last one (jadj) is rolled up from jahj.
constexpr const char* kNamedColumns[31] = {
    "djsg", "yjsg", "yjsgf", "gysg", "fssg", "yhsg", "scgr", "aqwm", "sgfz", "qtzjf", "lsss",
    "jbfy", "spyf", "tqlf", "qlpt", "gdzy", "scglf", "scjf", "cwf",  "glf",  "sj",   "jjf",
    "ylbs", "sybs", "ylbsf", "zfgjj", "gsbs", "jszb", "lr",  "jahj", "jadj"};

const QString& contentKinds() {
  static const QString kinds = QStringLiteral("子目估价人工材料机械主材");
  return kinds;
}

// A row's part in the spread denominator: labour, material and machinery at quota prices per unit
// times its quantity.
double spreadTerm(double rgf, double clf, double jxf, double quantity) { return rgf * quantity + clf * quantity + jxf * quantity; }

}  // namespace

UnitCalc::UnitCalc(DocSlot& doc, int unit, int sheet, const CalcHooks& hooks, store::Transaction::Nesting nesting)
    : doc_(doc),
      db_(doc.gcdb),
      tx_(doc.gcdb, nesting),
      unit_(unit),
      sheet_(sheet),
      hooks_(hooks),
      table_(doc.gcdb.columns(QStringLiteral("tjb"))),
      decimals_(decimalsOf(doc.xsfmt)) {
  c_ = requireColumns(table_);
  compileProgram();
}

UnitCalc::Columns UnitCalc::requireColumns(RowTable& table) {
  const auto req = [&table](const char* name) { return table.require(QLatin1String(name)); };
  Columns c{};
  c.bg = req("bg");
  c.sybh = req("sybh");
  c.lbid = req("lbid");
  c.lb = req("lb");
  c.fy = req("fy");
  c.gcl = req("gcl");
  c.dj = req("dj");
  c.hj = req("hj");
  c.tj = req("tj");
  c.syid = req("syid");
  c.rgf = req("rgf");
  c.clf = req("clf");
  c.jxf = req("jxf");
  c.scrgf = req("scrgf");
  c.scclf = req("scclf");
  c.scjxf = req("scjxf");
  c.zcf = req("zcf");
  c.sbf = req("sbf");
  c.js = req("js");
  c.bl = req("bl");
  req("zs");  // for the unit's sums (calc/kept/unitsums.h), which the table stands in for
  for (size_t i = 0; i < c.named.size(); ++i) c.named[i] = req(kNamedColumns[i]);
  c.glf = c.named[19];
  c.jahj = c.named[29];
  c.jadj = c.named[30];
  const std::array<int, 8> summed = {c.hj, c.gcl, c.rgf, c.clf, c.jxf, c.scrgf, c.scclf, c.scjxf};
  std::copy(summed.begin(), summed.end(), c.summed.begin());
  std::copy(c.named.begin(), c.named.end(), c.summed.begin() + summed.size());
  return c;
}

QString UnitCalc::feeFile(int unit, int sheet) {
  // The sheet in use decides the fee file: the unit's number on sheet 1, that number + 900 else.
  return QString::number(sheet == 1 ? unit : unit + 900);
}

void UnitCalc::compileProgram() {
  FeeProgram program = readFeeProgram(db_, feeFile(unit_, sheet_), [this](const QString& name) { return table_.require(name); });
  program_ = std::move(program.lines);
  cycleLines_ = std::move(program.cycleLines);
  std::vector<int> bad;
  for (const FeeLine& line : program_) {
    if (!line.skip && !line.spread && !line.formula.isValid()) bad.push_back(line.row);
  }
  std::sort(bad.begin(), bad.end());
  for (const int row : bad) badLines_ << QString::number(row);
}

void UnitCalc::ensureRates() {
  if (engine(doc_).flreload == -1) {
    readfl(doc_, unit_);
    ratesResolved_ = false;
  }
  if (ratesResolved_) return;
  for (FeeLine& line : program_) {
    if (!line.cachedRate) continue;
    for (int cls = 0; cls < kFeeClassCount; ++cls) {
      const QString text = cachedRate(doc_, line.rateLine, cls);
      line.rates[size_t(cls)] = isNumeric(text) ? std::optional<double>(val(text)) : std::nullopt;
    }
  }
  ratesResolved_ = true;
}

void UnitCalc::afterLoad() {
  const size_t n = size_t(table_.rowCount());
  lines_.resizeRows(n);
  resourcesLoaded_.resize(n, 0);
  state_.resize(n);
  spreadRanges_.resize(n);
}

void UnitCalc::clearVariables() { clsbl(doc_); }

double UnitCalc::spreadTotal() const {
  // The unit's technical-measure total, 1 when the unit has none.
  const auto glf = db_.queryOne(QStringLiteral("select nr from gcxx where bl='glf' and sy=?"), {unit_});
  return glf ? val((*glf)[0]) : 1.0;
}

QByteArray UnitCalc::inputs() const {
  QByteArray bytes;
  // A fee line that writes what the spread is shared by leaves no row as its lines give it.
  for (const FeeLine& line : program_) {
    for (const int c : {c_.rgf, c_.clf, c_.jxf, c_.gcl, c_.tj}) {
      if (line.target == c || line.fColumn == c) return bytes;
    }
  }
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << glfnr_ << decimals_ << doc_.xtcs[kBillPriceTimesQuantity];
  for (const FeeLine& line : program_) {
    out << line.row << line.skip << line.spread << line.cachedRate << line.rateLine << line.fixedRate << line.fColumn << line.target;
    for (const std::optional<double>& rate : line.rates) out << rate.has_value() << rate.value_or(0.0);
  }
  // The formulas as the fee file spells them.
  for (const store::Row& r : db_.query(QStringLiteral("select * from zjb where fy=? order by rowid"), {feeFile(unit_, sheet_)})) {
    for (const QVariant& v : r.values()) out << v;
  }
  return bytes;
}

std::optional<std::vector<char>> UnitCalc::changedRows() const {
  if (computedFrom_.isEmpty() || everyRowChanged_ || changedSince_.size() > size_t(table_.rowCount()) / 8) return std::nullopt;
  std::vector<char> changed(size_t(table_.rowCount()), 0);
  for (const qint64 id : changedSince_) markUp(changed, table_.rowOf(id));
  return changed;
}

void UnitCalc::markUp(std::vector<char>& marks, int row) const {
  // Up to a row already marked, whose own are.
  while (row >= 0 && !marks[size_t(row)]) {
    marks[size_t(row)] = 1;
    row = table_.isNull(row, c_.sybh) ? -1 : table_.rowOf(qint64(table_.number(row, c_.sybh)));
  }
}

std::optional<double> UnitCalc::rateOf(const FeeLine& line, int feeClass) const {
  if (!line.cachedRate) return line.fixedRate;
  return feeClass >= 0 && feeClass < kFeeClassCount ? line.rates[size_t(feeClass)] : std::nullopt;
}

bool UnitCalc::spreadUnmoved(int row, double before, double now) const {
  // As feeRow evaluates them: a main material or a row without lines evaluates no program, and a
  // row with no share of the spread gets 0 from it whatever the denominator.
  if (program_.empty() || !lines_.hasLines(row) || (kindOf(row) & MainMaterialKind)) return true;
  if (table_.number(row, c_.tj) == 0) return true;
  const double share =
      table_.number(row, c_.gcl) * (table_.number(row, c_.rgf) + table_.number(row, c_.clf) + table_.number(row, c_.jxf));
  if (share == 0) return true;
  if (before == 0 || now == 0 || decimals_ < 0 || decimals_ > 9) return false;
  const double scale = std::pow(10.0, decimals_);
  const int feeClass = this->feeClass(row);
  for (const FeeLine& line : program_) {
    if (line.skip || !line.spread) continue;
    const std::optional<double> rate = rateOf(line, feeClass);
    if (!rate) continue;  // 0 whatever the denominator
    if (line.fColumn < 0) return false;
    // The result in units of the amount format, a hair apart from the one computed (the decimal
    // forms of 15 digits that the share and the rounding take move it by a few parts in 10^15):
    // the same whole number of units as the stored result gives the same amount.
    const double units = std::fabs(glfnr_ * share / now * *rate / 100) * scale;
    if (!std::isfinite(units) || units > 1e9) return false;
    const double hair = 1e-6 + units * 1e-12;
    const double whole = std::floor(units + 0.5);
    if (std::fabs(units - std::floor(units) - 0.5) < hair) return false;
    const double stored = table_.number(row, line.fColumn);
    if (std::fabs(std::fabs(stored) * scale - whole) > hair) return false;
    if (whole != 0 && std::signbit(stored) != std::signbit(glfnr_ * share / now * *rate)) return false;
  }
  return true;
}

std::pair<double, double> UnitCalc::unmovedRange(int row) const {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  // Not a denominator of 0 (see spreadUnmoved), nor one of another sign.
  const double now = rcjhj_;
  if (now <= 0 || !spreadUnmoved(row, now, now)) return {kNone, 0};
  // The denominators with which each spread line's result stays the same whole number of units, a
  // little narrowed; then confirmed at both ends. The result of a line falls as the denominator
  // grows (each step of it rounds monotonically), so each line's check holds on an interval of
  // denominators, and the row's on their intersection: holding at both ends, it holds between.
  double lo = std::numeric_limits<double>::min(), hi = 1e300;
  const double scale = std::pow(10.0, decimals_);
  const double share =
      table_.number(row, c_.gcl) * (table_.number(row, c_.rgf) + table_.number(row, c_.clf) + table_.number(row, c_.jxf));
  const int feeClass = this->feeClass(row);
  if (!program_.empty() && lines_.hasLines(row) && !(kindOf(row) & MainMaterialKind) && table_.number(row, c_.tj) != 0 &&
      share != 0) {
    for (const FeeLine& line : program_) {
      if (line.skip || !line.spread) continue;
      const std::optional<double> rate = rateOf(line, feeClass);
      if (!rate) continue;
      const double k = std::fabs(glfnr_ * share * *rate / 100) * scale;  // the units are about k / denominator
      const double whole = std::floor(k / now + 0.5);
      const double hair = 2 * (1e-6 + (whole + 0.5) * 1e-12);
      lo = std::max({lo, k / (whole + 0.5 - hair), k / 1e9});
      if (whole > 0) hi = std::min(hi, k / (whole - 0.5 + hair));
    }
  }
  lo *= 1 + 1e-9;
  hi *= 1 - 1e-9;
  if (!(lo <= hi) || !spreadUnmoved(row, now, lo) || !spreadUnmoved(row, now, hi)) return {kNone, 0};
  return {lo, hi};
}

bool UnitCalc::spreadHolds(int row) {
  if (computedRcjhj_ != 0 && rcjhj_ > 0) {
    if (!spreadRanges_.known(size_t(row))) {
      const auto [lo, hi] = unmovedRange(row);
      spreadRanges_.set(size_t(row), lo, hi);
    }
    if (spreadRanges_.holds(size_t(row), rcjhj_)) return true;
  }
  return spreadUnmoved(row, computedRcjhj_, rcjhj_);
}

double UnitCalc::rcjhjChangedBy(const std::vector<char>& toPrepare) {
  // The table holds the stored rows as they stand (nothing is computed yet).
  std::optional<UnitSums::Offer> rows;
  if (rowWatch_) rows.emplace(doc_, unit_, table_, rowWatch_);
  UnitSums::Sums stored = UnitSums::of(doc_, unit_);
  ExactSum& sum = stored.rcjhjTerms;
  int count = stored.rcjhjCount;
  for (size_t i = 0; i < toPrepare.size(); ++i) {
    if (!toPrepare[i]) continue;
    const int r = int(i);
    if (const auto term = rcjContribution(r)) {
      sum.remove(*term);
      --count;
    }
    if ((kindOf(r) & SpreadKind) && table_.number(r, c_.tj) != 0 && !table_.isNull(r, c_.gcl)) {
      const std::array<double, 3> direct = quotaDirectCosts(r);
      sum.add(spreadTerm(direct[0], direct[1], direct[2], table_.number(r, c_.gcl)));
      ++count;
    }
  }
  return count > 0 ? sum.value() : 1.0;
}

void UnitCalc::setEngineValues(double glfnr, double rcjhj) {
  glfnr_ = glfnr;
  rcjhj_ = rcjhj;
  EngineState& state = engine(doc_);
  state.glfnr = glfnr;
  state.rcjhj = rcjhj;
  state.engineUnit = unit_;
}

double UnitCalc::storedRcjhj() const { return UnitSums::of(doc_, unit_).rcjhj.value_or(1.0); }

void UnitCalc::useEngineValues() {
  if (const EngineState& state = engine(doc_); state.engineUnit == unit_) {
    glfnr_ = state.glfnr;
    rcjhj_ = state.rcjhj;
    return;
  }
  // Never computed for this unit: as a recalculation would start, from the stored rows.
  setEngineValues(spreadTotal(), storedRcjhj());
}

void UnitCalc::findChildren(const RowTable& table, const Columns& c, QHash<qint64, std::vector<int>>& children,
                            std::vector<int>& levelOne, std::vector<int>& formulas) {
  children.clear();
  levelOne.clear();
  formulas.clear();
  for (int r = 0; r < table.rowCount(); ++r) {
    if (!table.isNull(r, c.lbid) && table.number(r, c.lbid) == 1) levelOne.push_back(r);
    if (table.hasText(r, c.js)) formulas.push_back(r);
    if (table.isNull(r, c.sybh)) continue;
    children[qint64(table.number(r, c.sybh))].push_back(r);
  }
}

void UnitCalc::findChildren() { findChildren(table_, c_, children_, levelOne_, formulas_); }

void UnitCalc::placeInLists(int row) {
  const auto place = [row](std::vector<int>& list, bool in) {
    const auto at = std::lower_bound(list.begin(), list.end(), row);
    const bool there = at != list.end() && *at == row;
    if (in && !there) list.insert(at, row);
    if (!in && there) list.erase(at);
  };
  place(levelOne_, !table_.isNull(row, c_.lbid) && table_.number(row, c_.lbid) == 1);
  place(formulas_, table_.hasText(row, c_.js));
}

void UnitCalc::loadUnit() {
  // Counted once for both ways of reading the whole unit.
  std::optional<UnitRows> counted;
  const auto rereadAll = [this, &counted](RowTable& table) {
    if (!counted) counted = unitRows(db_, unit_);
    return table.rereadAll(db_, counted->condition(), {unit_}, {c_.bg});
  };
  if (auto held = KeptUnit::take(doc_, unit_, sheet_, table_, c_.bg, rereadAll)) {
    table_ = std::move(held->table);
    lines_ = std::move(held->lines);
    rowWatch_ = std::move(held->rowWatch);
    lineWatch_ = std::move(held->lineWatch);
    computedFrom_ = std::move(held->computedFrom);
    computedRcjhj_ = held->computedRcjhj;
    changedSince_ = std::move(held->changed);
    everyRowChanged_ = held->everyRow;
    sheetLines_ = true;
    if (held->sameChildren) {
      spreadRanges_ = std::move(held->spreadRanges);
      children_ = std::move(held->children);
      levelOne_ = std::move(held->levelOne);
      formulas_ = std::move(held->formulas);
      for (const qint64 id : changedSince_) {
        if (const int r = table_.rowOf(id); r >= 0) placeInLists(r);
      }
    } else {
      findChildren();
    }
  } else {
    loadUnitAfresh(counted);
    findChildren();
  }
  // What the table writes it holds as written: the next computation need not read it again.
  table_.followOwnWrites(db_, rowWatch_);
  afterLoad();
  // The denominator follows once it is known which rows are computed (wholeSheet).
  glfnr_ = spreadTotal();
}

void UnitCalc::loadUnitAfresh(const std::optional<UnitRows>& counted) {
  // Watched from before the first read, so that whatever changes from then on is read again.
  rowWatch_ = db_.watchTable(QStringLiteral("tjb"));
  lineWatch_ = db_.watchTable(QStringLiteral("hlb"));
  const UnitRows unitSize = counted ? *counted : unitRows(db_, unit_);
  // The rows and lines are held in memory once read: their pages pass through a small cache, so
  // that the unit's pages and its cells are never in memory together. The pages the computation
  // then writes pass through it too (see commit).
  smallCache_.emplace(db_);
  // The sheet's resource lines are read on a connection of their own where another connection reads
  // what this one holds.
  readUnit(db_, db_.openReader(), unitSize, unit_, sheet_, c_.bg, table_, lines_);
  sheetLines_ = true;
  // What the reading held for a while (the reader's pages, arrays outgrown) goes back.
  returnFreeMemory();
}

int UnitCalc::loadRow(qint64 id) {
  table_.load(db_, QStringLiteral("sy=? and id=?"), {unit_, id});
  afterLoad();
  return table_.rowOf(id);
}

void UnitCalc::loadLineage(qint64 id) {
  qint64 next = id;
  // A cycle of parents stops at the first row met again.
  while (!expanded_.contains(next)) {
    if (table_.rowOf(next) < 0) table_.load(db_, QStringLiteral("id=? and sy=?"), {next, unit_});
    if (table_.rowOf(next) < 0) return;
    expanded_.insert(next);
    // The row itself and the top rows (whose named and formula children the totals read) have
    // their children read.
    const int at = table_.rowOf(next);
    const bool ancestor = next != id && (table_.isNull(at, c_.lbid) || table_.number(at, c_.lbid) != 1);
    if (ancestor && keptChildren_ && (keptChildren_->keeps(next) || keepHeldChildren(next))) {
      if (keptChildren_->keeps(next)) keptParents_.insert(next, keptChildren_->of(next));
    } else {
      // "+sy": through the parent index, not the unit's. The many children of an ancestor are read
      // once, then kept: their pages pass through a small cache, not through memory new to the
      // process, which the system gives slowly.
      std::optional<store::SmallCachePass> pass;
      if (ancestor && keptChildren_ && manyChildren(next)) pass.emplace(db_, true);
      table_.load(db_, QStringLiteral("sybh=? and +sy=?"), {next, unit_});
      if (ancestor && keptChildren_) readParents_.push_back(next);
    }
    const int r = table_.rowOf(next);
    if (table_.isNull(r, c_.sybh)) return;
    next = qint64(table_.number(r, c_.sybh));
  }
}

bool UnitCalc::manyChildren(qint64 parent) const {
  // Counted in the parent index alone.
  return db_.scalar(QStringLiteral("select count(*) from (select 1 from tjb where sybh=? limit ?)"), {parent, qint64(KeptChildren::kMinChildren)})
             .toLongLong() >= qint64(KeptChildren::kMinChildren);
}

void UnitCalc::followKeptChildren() {
  auto [kept, changed] = KeptChildren::follow(doc_, unit_);
  keptChildren_ = kept;
  // The changed rows of the unit, then each placed again as it now stands.
  loadRows(changed);
  for (const qint64 id : changed) {
    kept->remove(id);
    const int r = table_.rowOf(id);
    if (r >= 0 && !table_.isNull(r, c_.sybh)) kept->place(qint64(table_.number(r, c_.sybh)), childTerms(r));
  }
}

void UnitCalc::loadRows(const std::vector<qint64>& ids) {
  // A batch at a time.
  constexpr size_t kBatch = 64;
  for (size_t i = 0; i < ids.size(); i += kBatch) {
    const size_t n = std::min(kBatch, ids.size() - i);
    QStringList marks;
    QVariantList params{unit_};
    for (size_t j = 0; j < n; ++j) {
      marks << QStringLiteral("?");
      params << ids[i + j];
    }
    table_.load(db_, QStringLiteral("+sy=? and id in (%1)").arg(marks.join(QLatin1Char(','))), params);
  }
}

void UnitCalc::keepChildren() {
  for (const qint64 parent : readParents_) {
    const auto found = children_.constFind(parent);
    if (found == children_.constEnd() || size_t(found->size()) < KeptChildren::kMinChildren) continue;
    KeptChildren::Children children;
    children.reserve(size_t(found->size()));
    for (const int k : *found) children.push_back(childTerms(k));
    keptChildren_->keep(parent, std::move(children));
  }
  readParents_.clear();
}

KeptChildren::Child UnitCalc::childTerms(const RowTable& table, const Columns& c, int row) {
  KeptChildren::Child child;
  const Cell& syid = table.cell(row, c.syid);
  child.orderedBySyid = syid.kind() == Cell::Number;
  child.syid = child.orderedBySyid ? syid.number() : 0.0;
  child.id = table.id(row);
  for (int t = 0; t < KeptChildren::kTerms; ++t) {
    const int column = c.summed[size_t(t)];
    if (table.isNull(row, column)) child.nulls |= quint64(1) << t;
    child.terms[size_t(t)] = table.number(row, column);
  }
  return child;
}

bool UnitCalc::hasChildren(qint64 id) const {
  if (children_.contains(id)) return true;
  const auto kept = keptParents_.constFind(id);
  if (kept != keptParents_.constEnd()) return !(*kept)->empty();
  const auto held = heldParents_.constFind(id);
  return held != heldParents_.constEnd() && !held->empty();
}

void UnitCalc::loadAround(qint64 id, bool withTotals) {
  followKeptChildren();
  loadLineage(id);
  if (withTotals) {
    table_.load(db_, QStringLiteral("sy=? and lbid=1"), {unit_});
    std::vector<qint64> chains;
    for (int r = 0; r < table_.rowCount(); ++r) {
      if (!table_.isNull(r, c_.lbid) && table_.number(r, c_.lbid) == 1) chains.push_back(table_.id(r));
    }
    // Formula rows are few: a partial index finds them without reading the unit.
    db_.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS tjb_formula ON tjb (sy, bg) WHERE js IS NOT NULL AND js <> ''"));
    store::Statement formulas = db_.prepare(QStringLiteral("select id from tjb where sy=? and bg=? and js is not null and js <> ''"));
    formulas.bindAll({unit_, sheet_});
    while (formulas.next()) chains.push_back(formulas.value(0).toLongLong());
    for (const qint64 row : chains) loadLineage(row);
  }
  afterLoad();
  findChildren();
  // As stored: before anything is computed.
  keepChildren();
  setEngineValues(spreadTotal(), storedRcjhj());
}

int UnitCalc::resources(int row) {
  if (!resourcesLoaded_[size_t(row)]) {
    lines_.read(db_, QStringLiteral("id=?"), {table_.id(row)}, table_, c_.bg, std::nullopt);
    resourcesLoaded_[size_t(row)] = 1;
  }
  return lines_.hasLines(row) ? row : -1;
}

double UnitCalc::amount(double value) const { return roundHalfAway(value, decimals_); }

quint8 UnitCalc::kindOf(int row) const {
  const auto flags = [](const QString& kind) {
    quint8 f = 0;
    if (contentKinds().contains(kind)) f |= ContentKind;
    if (kind == QStringLiteral("清单")) f |= BillKind;
    if (kind == QStringLiteral("子目") || kind == QStringLiteral("估价")) f |= SpreadKind;
    if (kind == QStringLiteral("费用")) f |= FeeKind;
    if (kind == QStringLiteral("主材")) f |= MainMaterialKind;
    return f;
  };
  const Cell& c = table_.cell(row, c_.lb);
  if (c.kind() != Cell::Text) return flags(table_.text(row, c_.lb));
  const size_t t = size_t(c.text());
  if (t >= kindOfText_.size()) kindOfText_.resize(t + 1, -1);
  if (kindOfText_[t] < 0) kindOfText_[t] = flags(table_.text(row, c_.lb));
  return quint8(kindOfText_[t]);
}

int UnitCalc::feeClass(int row) const {
  const Cell& c = table_.cell(row, c_.fy);
  if (c.kind() != Cell::Text) return feeClassOf(table_.text(row, c_.fy));
  const size_t t = size_t(c.text());
  if (t >= feeClassOfText_.size()) feeClassOfText_.resize(t + 1, std::numeric_limits<qint32>::min());
  if (feeClassOfText_[t] == std::numeric_limits<qint32>::min()) feeClassOfText_[t] = feeClassOf(table_.text(row, c_.fy));
  return feeClassOfText_[t];
}

bool UnitCalc::isContent(int row) const { return kindOf(row) & ContentKind; }

bool UnitCalc::totalsRow(int row) const {
  return !table_.isNull(row, c_.lbid) && table_.number(row, c_.lbid) == 1 && !(kindOf(row) & (BillKind | SpreadKind));
}

bool UnitCalc::isFixedFee(int row) const { return (kindOf(row) & FeeKind) && !hasChildren(table_.id(row)); }

double UnitCalc::roundedSum(const std::optional<double>& sum) const { return sum ? amount(*sum) : 0.0; }

UnitCalc::ChildSums UnitCalc::sumChildren(qint64 id, bool* any) const {
  // Terms by their index in KeptChildren's order: hj, gcl, the six weighted columns, the named ones.
  const auto add = [](ChildSums& s, const auto& isNull, const auto& number) {
    if (!isNull(0)) addTo(s.hj, number(0));
    const bool quantity = !isNull(1);
    for (size_t i = 0; i < s.weighted.size(); ++i) {
      if (quantity && !isNull(int(2 + i))) addTo(s.weighted[i], number(int(2 + i)) * number(1));
    }
    for (size_t i = 0; i < s.named.size(); ++i) {
      if (!isNull(int(8 + i))) addTo(s.named[i], number(int(8 + i)));
    }
  };
  const auto addRow = [&](ChildSums& s, int k) {
    add(s, [&](int t) { return table_.isNull(k, c_.summed[size_t(t)]); }, [&](int t) { return table_.number(k, c_.summed[size_t(t)]); });
  };
  ChildSums sums;
  *any = false;
  if (const auto kept = keptParents_.constFind(id); kept != keptParents_.constEnd()) {
    for (const KeptChildren::Child& child : **kept) {
      *any = true;
      if (const int k = table_.rowOf(child.id); k >= 0) {
        addRow(sums, k);
      } else {
        add(sums, [&](int t) { return child.isNull(t); }, [&](int t) { return child.terms[size_t(t)]; });
      }
    }
  } else if (const auto held = heldParents_.constFind(id); held != heldParents_.constEnd()) {
    for (const int e : *held) {
      *any = true;
      if (const int k = heldChildRow(e); k >= 0) {
        addRow(sums, k);
      } else if (e >= 0) {
        add(sums, [&](int t) { return heldRows_->isNull(e, c_.summed[size_t(t)]); },
            [&](int t) { return heldRows_->number(e, c_.summed[size_t(t)]); });
      }
    }
  } else if (const auto found = children_.constFind(id); found != children_.constEnd()) {
    *any = true;
    for (const int k : *found) addRow(sums, k);
  }
  return sums;
}

void UnitCalc::rollUp(int row) {
  if (isFixedFee(row)) return;
  double q = table_.number(row, c_.gcl);
  if (q == 0) q = 1;
  const std::array<int, 6> weighted = {c_.rgf, c_.clf, c_.jxf, c_.scrgf, c_.scclf, c_.scjxf};
  bool anyChild = false;
  const ChildSums sums = sumChildren(table_.id(row), &anyChild);
  const std::array<std::optional<double>, 6>& weightedSums = sums.weighted;
  const std::array<std::optional<double>, 31>& namedSums = sums.named;
  // A row without children gets 0 in every rolled-up column; one with a formula keeps its total and
  // unit price for the totals stage, which computes them and lets the formula see the old total.
  const bool keepTotal = !anyChild && table_.hasText(row, c_.js);
  const double total = sums.hj.value_or(0.0);
  if (keepTotal) {
    // unchanged
  } else if (doc_.xtcs[kBillPriceTimesQuantity]) {
    const double dj = amount(total / q);
    table_.setNumber(row, c_.dj, dj);
    table_.setNumber(row, c_.hj, amount(q * dj));
  } else {
    table_.setNumber(row, c_.dj, roundHalfEven(total / q, 4));
    table_.setNumber(row, c_.hj, total);
  }
  for (size_t i = 0; i < weighted.size(); ++i) table_.setNumber(row, weighted[i], roundHalfEven(weightedSums[i].value_or(0.0) / q, 4));
  for (size_t i = 0; i + 1 < namedSums.size(); ++i) table_.setNumber(row, c_.named[i], amount(namedSums[i].value_or(0.0)));
  table_.setNumber(row, c_.jadj, amount(namedSums[29].value_or(0.0) / q));
}

std::optional<double> UnitCalc::rcjContribution(int row) const {
  if (!(kindOf(row) & SpreadKind)) return std::nullopt;
  if (table_.number(row, c_.tj) == 0) return std::nullopt;
  for (const int c : {c_.rgf, c_.clf, c_.jxf, c_.gcl}) {
    if (table_.isNull(row, c)) return std::nullopt;
  }
  return spreadTerm(table_.number(row, c_.rgf), table_.number(row, c_.clf), table_.number(row, c_.jxf), table_.number(row, c_.gcl));
}

// The spread denominator over the rows in memory: labour, material and machinery at quota prices
// times quantity over the unit's 子目 and 估价 rows that count for the spread; 1 when none does.
// Summed exactly, as the sums kept between edits are.
double UnitCalc::rcjhjOfLoadedRows() const {
  ExactSum sum;
  bool any = false;
  for (int r = 0; r < table_.rowCount(); ++r) {
    if (const auto term = rcjContribution(r)) {
      sum.add(*term);
      any = true;
    }
  }
  return any ? sum.value() : 1.0;
}

double UnitCalc::rcjhjOncePrepared(const std::vector<char>& toPrepare) {
  ExactSum sum;
  bool any = false;
  for (int r = 0; r < table_.rowCount(); ++r) {
    std::optional<double> term;
    if (!toPrepare[size_t(r)]) {
      term = rcjContribution(r);
    } else if ((kindOf(r) & SpreadKind) && table_.number(r, c_.tj) != 0 && !table_.isNull(r, c_.gcl)) {
      // Prepared, it holds the direct costs of its lines (never none).
      const std::array<double, 3> direct = quotaDirectCosts(r);
      term = spreadTerm(direct[0], direct[1], direct[2], table_.number(r, c_.gcl));
    }
    if (term) {
      sum.add(*term);
      any = true;
    }
  }
  return any ? sum.value() : 1.0;
}

bool UnitCalc::wholeSheet() {
  // One pass over the rows: the sheet's, by level (rows are computed deepest level first; rows of
  // one level do not depend on each other), and the content rows among those with a level, which are
  // prepared.
  std::vector<int> rows;
  std::map<int, std::vector<int>, std::greater<int>> levels;
  std::vector<char> toPrepare(size_t(table_.rowCount()), 0);
  for (int r = 0; r < table_.rowCount(); ++r) {
    if (table_.isNull(r, c_.bg) || table_.number(r, c_.bg) != sheet_) continue;
    rows.push_back(r);
    if (table_.isNull(r, c_.lbid)) continue;
    const double level = table_.number(r, c_.lbid);
    if (level < 1 || level != std::floor(level)) continue;
    levels[int(level)].push_back(r);
    toPrepare[size_t(r)] = isContent(r);
  }
  if (rows.empty()) {
    setEngineValues(glfnr_, rcjhjOfLoadedRows());
    return false;
  }
  whole_ = true;
  rereadRates(doc_);

  // The spread of this very recalculation divides by the direct costs it computes: summed from
  // every content row's lines first.
  // The lines of the sheet's rows: a scan of all lines when the unit holds a good part of the
  // file's rows, else through the rows' index.
  if (!sheetLines_) {
    const qint64 fileRows = db_.scalar(QStringLiteral("select count(*) from tjb")).toLongLong();
    if (qint64(table_.rowCount()) * 4 >= fileRows) {
      lines_.read(db_, QStringLiteral("1"), {}, table_, c_.bg, sheet_);
    } else {
      lines_.read(db_, QStringLiteral("id in (select id from tjb where sy=? and bg=?)"), {unit_, sheet_}, table_, c_.bg, sheet_);
    }
    sheetLines_ = rowWatch_ != nullptr;
  }

  for (const int r : rows) resourcesLoaded_[size_t(r)] = 1;
  ensureRates();  // may read the file: before the writer starts
  // Where every other row holds what the last whole computation gave it from the same inputs, the
  // rows changed since and the rows above them are all that can come out otherwise.
  const QByteArray inputs = this->inputs();
  std::optional<std::vector<char>> changed = inputs == computedFrom_ ? changedRows() : std::nullopt;
  if (changed) {
    const auto onlyChanged = [&changed](std::vector<char>& marks) {
      for (size_t r = 0; r < marks.size(); ++r) marks[r] = marks[r] && (*changed)[r];
    };
    std::vector<char> changedContent = toPrepare;
    onlyChanged(changedContent);
    // The rows changed since move the denominator alone (the others hold its terms as computed).
    setEngineValues(glfnr_, rcjhjChangedBy(changedContent));
    if (rcjhj_ != computedRcjhj_) {
      // Another denominator: the rows whose spread comes out otherwise, with the rows above them.
      for (size_t r = 0; r < toPrepare.size(); ++r) {
        if (toPrepare[r] && !(*changed)[r] && !spreadHolds(int(r))) markUp(*changed, int(r));
      }
    }
    onlyChanged(toPrepare);
    // The rows computed now, and the totals' rows, find their intervals again when next asked.
    for (size_t r = 0; r < changed->size(); ++r) {
      if ((*changed)[r]) spreadRanges_.forget(r);
    }
    for (const int r : levelOne_) spreadRanges_.forget(size_t(r));
    for (const int r : formulas_) spreadRanges_.forget(size_t(r));
  } else {
    // The denominator the prepared rows will give, before any is prepared.
    setEngineValues(glfnr_, rcjhjOncePrepared(toPrepare));
    spreadRanges_.forgetAll();
  }
  computedFrom_ = inputs;
  computedRcjhj_ = rcjhj_;
  if (changed) {
    // Children before their parents among these rows, as among all of them.
    const auto unchanged = [&changed](int r) { return !(*changed)[size_t(r)]; };
    std::erase_if(rows, unchanged);
    for (auto& level : levels) std::erase_if(level.second, unchanged);
  }
  bool childrenFirst = false;
  const std::vector<int> order = computeOrder(rows, levels, &childrenFirst);
  // A few rows computed are redrawn rather than the whole grid refreshed (the others' figures stay).
  constexpr size_t kRedrawnRows = 1024;
  if (changed && order.size() <= kRedrawnRows) {
    refreshWhole_ = false;
    for (const int r : order) redraw(r);
  }
  // The progress is that of the rows to compute.
  progressMax_ = int(order.size()) + 5;
  if (hooks_.progress) hooks_.progress(0, progressMax_);
  // Each content row is prepared when it comes to be computed, where the computation mostly waits
  // for the writer, unless a parent could come before a child it adds up: then all of them first.
  if (!childrenFirst) {
    for (const int r : order) {
      if (toPrepare[size_t(r)]) prepareRow(r, RowCosting::Costed);
    }
  }

  int done = 0;
  // The rows are written on a thread of their own while the next ones are computed; the
  // computation uses no file until the writer has written them all.
  RowWriter writer(db_, table_);
  const auto computed = [&](int r) {
    // Final until the totals stage: written now, so that only the rows in hand keep their
    // stored values.
    if (sheet_ == 10 || !totalsRow(r)) writer.write(r);
    if (hooks_.progress && (++done % 256) == 0) {
      // Whatever the progress bar lets happen may use the file.
      writer.drain();
      hooks_.progress(done, progressMax_);
    }
  };
  if (childrenFirst) {
    computeInOrder(order, computed);
  } else {
    for (const int r : order) {
      if (isContent(r)) {
        feeRow(r);
      } else {
        rollUp(r);
      }
      computed(r);
    }
  }
  writer.drain();
  return true;
}

std::vector<int> UnitCalc::computeOrder(const std::vector<int>& rows, const std::map<int, std::vector<int>, std::greater<int>>& levels,
                                        bool* childrenFirst) const {
  // A row's figures depend on its own cells and on its children's, so any order that computes
  // children before their parent gives the same figures. Where every child is a level deeper than
  // its parent and follows it in the sheet, each row is taken as soon as the rows under it are
  // done: the rows are then written in about the order of the file's pages, each page once, where
  // level by level would visit the pages of the unit once per level.
  std::vector<int> levelOf(size_t(table_.rowCount()), 0);
  for (const auto& level : levels) {
    for (const int r : level.second) levelOf[size_t(r)] = level.first;
  }
  std::vector<int> order, open;
  order.reserve(rows.size());
  for (const int r : rows) {
    if (levelOf[size_t(r)] == 0) continue;
    while (!open.empty() && levelOf[size_t(open.back())] >= levelOf[size_t(r)]) {
      order.push_back(open.back());
      open.pop_back();
    }
    open.push_back(r);
  }
  order.insert(order.end(), open.rbegin(), open.rend());
  std::vector<int> position(levelOf.size(), -1);
  for (size_t i = 0; i < order.size(); ++i) position[size_t(order[i])] = int(i);
  bool byTree = true;
  for (const int r : order) {
    if (table_.isNull(r, c_.sybh)) continue;
    const int parent = table_.rowOf(qint64(table_.number(r, c_.sybh)));
    if (parent < 0 || position[size_t(parent)] < 0) continue;
    if (levelOf[size_t(r)] <= levelOf[size_t(parent)] || position[size_t(r)] > position[size_t(parent)]) {
      byTree = false;
      break;
    }
  }
  *childrenFirst = byTree;
  if (byTree) return order;
  // Otherwise level by level, deepest first.
  order.clear();
  for (const auto& level : levels) order.insert(order.end(), level.second.begin(), level.second.end());
  return order;
}

void UnitCalc::currentRow(qint64 id) {
  const int r = table_.rowOf(id);
  if (r < 0) return;
  if (!isContent(r)) {
    if (!children_.contains(id)) {
      if (!isFixedFee(r)) costRow(r, RowCosting::Rebuilt);
    } else if (const double q = table_.number(r, c_.gcl); q != 0) {
      // Per unit as every recalculation gives it.
      table_.setNumber(r, c_.dj, roundHalfEven(table_.number(r, c_.hj) / q, 4));
    }
    redraw(r);
  }
  ancestors(r);
}

void UnitCalc::summedRow(qint64 id) {
  const int r = table_.rowOf(id);
  if (r < 0) return;
  // As the whole sheet: each child summed (a leaf to nothing unless a formula keeps its total),
  // deepest first, then the row.
  if (const auto found = children_.constFind(id); found != children_.constEnd()) {
    for (const int k : *found) {
      if (isContent(k) || hasChildren(table_.id(k))) continue;
      rollUp(k);
      redraw(k);
    }
  }
  rollUp(r);
  redraw(r);
  ancestors(r);
}

void UnitCalc::ancestors(int r) {
  const int levels = wholeOf(table_.number(r, c_.lbid));
  qint64 parent = qint64(table_.number(r, c_.sybh));
  for (int i = 0; i < levels; ++i) {
    const int p = table_.rowOf(parent);
    if (p < 0) break;
    if (isContent(p)) {
      costRow(p, RowCosting::Costed);
    } else {
      rollUp(p);
    }
    redraw(p);
    parent = qint64(table_.number(p, c_.sybh));
  }
}

void UnitCalc::redraw(int row) {
  const qint64 id = table_.id(row);
  if (!redrawn_.contains(id)) {
    redrawn_.insert(id);
    redraws_.push_back(id);
  }
}

CalcResult UnitCalc::commit(bool refreshGrid) {
  table_.writeBack(db_);
  for (const auto& [id, consumption] : categoryZero_) {
    db_.execute(QStringLiteral("update hlb set shl=? where id=? and cjlb=0"), {consumption, id});
  }
  tx_.commit();
  // The cache gets back its size (a recalculation that writes most rows lets it grow, below).
  smallCache_.reset();
  const int rowsWritten = table_.rowsWritten();
  const int rowsRead = table_.rowsRead();
  // A unit most of whose rows were written (rates or prices changed) is likely to be so again: its
  // pages may then stay decrypted in the cache from one computation to the next, at 1.25 KiB a row
  // (a row's page share and a quarter more; a cache a little too small for them would read every
  // page again each time). Otherwise the cache keeps its size and the unit's pages pass through.
  if (rowsWritten > table_.rowCount() / 2) store::growCacheKiB(db_, qint64(table_.rowCount()) * 5 / 4);
  if (sheetLines_) {
    // Rows not all computed by this computation keep no account of what they were computed from.
    if (!whole_) computedFrom_.clear();
    KeptUnit::keep(doc_, unit_, sheet_,
                   KeptUnit::Held{std::move(table_), std::move(lines_), std::move(rowWatch_), std::move(lineWatch_),
                                  std::move(computedFrom_), computedRcjhj_, std::move(spreadRanges_), {}, false,
                                  std::move(children_), std::move(levelOne_), std::move(formulas_), false});
  }
  if (sheet_ != 10 && totalsRun_) {
    if (whole_) clearStale(doc_, unit_, Derived::Estimate);
    // The fee tables read the estimate's rows and totals.
    if (rowsWritten > 0) markStale(doc_, unit_, Derived::FeeTables);
  }

  if (!badLines_.isEmpty()) {
    // Each failing line gives 0 on every row; the status line names it once per computation.
    const QString note = QStringLiteral("费用程序第%1行的公式有误，按0计算").arg(badLines_.join(QStringLiteral("、")));
    statusText_ = statusText_.isEmpty() ? note : statusText_ + QStringLiteral("  ") + note;
  }
  if (reportCycles_ && !cycleLines_.empty()) {
    const QString report = cycleReport(cycleLines_);
    statusText_ = statusText_.isEmpty() ? report : statusText_ + QStringLiteral("  ") + report;
  }

  CalcResult result;
  if (reportCycles_) result.cycleLines = cycleLines_;
  result.rowsWritten = rowsWritten;
  result.rowsRead = rowsRead;
  result.total = total_;
  result.statusText = statusText_;
  if (hooks_.rerow) {
    for (const qint64 id : redraws_) hooks_.rerow(id);
  }
  if (!statusText_.isEmpty() && hooks_.status) hooks_.status(statusText_);
  if (refreshGrid && refreshWhole_ && hooks_.rexmb) hooks_.rexmb();
  if (progressMax_ > 0 && hooks_.progress) hooks_.progress(0, progressMax_);
  return result;
}

}  // namespace ostrel::calc
