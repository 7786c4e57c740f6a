// Full recalculation of generated unit projects (a total row, 10 chapters, bill items of 10
// sub-items each, 8 resource lines per sub-item, a 15-line fee program with class rates, a
// borrowed rate, the spread line and the owner-supplied amount), by the engine and, for
// comparison, by a baseline that costs every row with one-row SQL queries as the design describes:
// each fee line evaluated as "select (formula)*rate/100 from tjb where id=…", its columns read and
// then stored. The baseline runs twice: with its statements compiled once and their values bound
// (the strongest form of that design), and with the values joined into the texts as the design
// writes them, so that each statement is compiled anew. Everything runs in one transaction on the
// same keyed file; every iteration first changes a rate so that every row has new figures to
// write. The engine is also measured when nothing changed (with the rows the document keeps
// between recalculations, and read afresh), after one quantity edit, after a sub-item inserted or
// deleted (in turn), and on a file just opened.
// The counters give seconds per content row and how many times slower a baseline is than
// the engine on the same project, by wall clock (which includes waits for the disk) and by CPU time;
// for the engine also the rows read and written and the most memory one recalculation takes above
// what the process held before it (the first one grows SQLite's page cache, which the project then
// keeps: sqlite_MB; the rows the document keeps stay too).

#include "calc/engine.h"
#include "calc/enginestate.h"
#include "calc/kept/unitsums.h"
#include "calc/rates/feerates.h"
#include "document/roworder.h"
#include "generatedproject.h"
#include "measure.h"
#include "sheet/rows/roworder.h"
#include "store/numbers/values.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

namespace {

using bench::kUnit;
using bench::project;
using bench::Project;
using ostrel::DocSlot;
using ostrel::store::Database;
using ostrel::store::Statement;

// ---- The baseline: the row fee build-up and roll-up with one query per step, as designed. ----

const char* const kNamed[31] = {"djsg", "yjsg", "yjsgf", "gysg", "fssg", "yhsg", "scgr", "aqwm", "sgfz", "qtzjf", "lsss",
                                "jbfy", "spyf", "tqlf", "qlpt", "gdzy", "scglf", "scjf", "cwf",  "glf",  "sj",   "jjf",
                                "ylbs", "sybs", "ylbsf", "zfgjj", "gsbs", "jszb", "lr",  "jahj", "jadj"};

// Runs the baseline's statements. Compiled: through the store, "?" bound, each text compiled once.
// Joined: as the design writes them, the values joined into the text, so every statement is
// compiled anew and dropped after use (the store would keep every such text compiled, so this
// mode prepares and finalizes through the connection itself).
class SqlRunner {
 public:
  SqlRunner(const Database& db, bool joined) : db_(db), joined_(joined) {}

  std::vector<std::vector<QVariant>> query(const QString& sql, const QVariantList& params = {}) const {
    std::vector<std::vector<QVariant>> rows;
    if (!joined_) {
      Statement st = db_.prepare(sql);
      st.bindAll(params);
      while (st.next()) rows.push_back(st.row().values());
      return rows;
    }
    const QByteArray text = join(sql, params).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_.handle(), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      throw ostrel::store::StoreError(QString::fromUtf8(sqlite3_errmsg(db_.handle())));
    }
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<QVariant> row;
      for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_NULL: row.emplace_back(); break;
          case SQLITE_TEXT: row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)))); break;
          default: row.emplace_back(sqlite3_column_double(st, i)); break;
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
  }
  QVariant scalar(const QString& sql, const QVariantList& params = {}) const {
    const auto rows = query(sql, params);
    return rows.empty() || rows.front().empty() ? QVariant() : rows.front().front();
  }
  void execute(const QString& sql, const QVariantList& params = {}) const { query(sql, params); }

 private:
  static QString join(const QString& sql, const QVariantList& params) {
    QString out;
    int next = 0;
    for (const QChar c : sql) {
      if (c != QLatin1Char('?') || next >= params.size()) {
        out += c;
        continue;
      }
      const QVariant& v = params[next++];
      if (v.isNull()) {
        out += QStringLiteral("null");
      } else if (v.typeId() == QMetaType::QString) {
        out += QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
      } else {
        out += ostrel::numberText(v.toDouble());
      }
    }
    return out;
  }

  const Database& db_;
  bool joined_;
};

class Baseline {
 public:
  Baseline(DocSlot& doc, bool joined) : doc_(doc), sql_(doc.gcdb, joined) {}

  void recalculate() {
    auto tx = doc_.gcdb.transaction();
    const auto glf = sql_.query(QStringLiteral("select nr from gcxx where bl='glf' and sy=?"), {kUnit});
    glfnr_ = glf.empty() ? 1 : ostrel::val(glf.front()[0]);
    const QVariant sum = sql_.scalar(QStringLiteral(
        "select sum(rgf*gcl+clf*gcl+jxf*gcl) from tjb where lb='子目' and tj<>0 and sy=? or lb='估价' and tj<>0 and sy=?"),
        {kUnit, kUnit});
    rcjhj_ = sum.isNull() ? 1 : sum.toDouble();
    ostrel::calc::readfl(doc_, kUnit);
    const int levels = sql_.scalar(QStringLiteral("select max(lbid) from tjb where sy=? and bg=1"), {kUnit}).toInt();
    for (int level = levels; level >= 1; --level) {
      const auto rows = sql_.query(QStringLiteral("select id,lb from tjb where sy=? and lbid=? and bg=1"), {kUnit, level});
      for (const auto& r : rows) {
        const qint64 id = r[0].toLongLong();
        if (r[1].toString() == QStringLiteral("子目")) {
          costRow(id);
        } else {
          rollUp(id);
        }
      }
    }
    tx.commit();
  }

 private:
  double amount(double v) const { return ostrel::roundHalfAway(v, 2); }

  void costRow(qint64 id) {
    const auto found = sql_.query(QStringLiteral("select * from tjb where sy=? and id=?"), {kUnit, id});
    if (found.empty()) return;
    const auto stored = sql_.query(QStringLiteral("select gcl,dj,fy from tjb where id=?"), {id}).front();
    const double gcl = stored[0].toDouble();
    if (stored[1].toDouble() == 0) {
      QStringList sets{QStringLiteral("dj=0"), QStringLiteral("rgf=0"), QStringLiteral("clf=0"), QStringLiteral("jxf=0"),
                       QStringLiteral("scrgf=0"), QStringLiteral("scclf=0"), QStringLiteral("scjxf=0")};
      for (const char* c : kNamed) sets << QString::fromUtf8(c) + QStringLiteral("=0");
      sql_.execute(QStringLiteral("update tjb set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"), {id});
    }
    double jgc = 0;
    const auto owner = sql_.query(QStringLiteral("select format(sum(scdj*shl*xs),'0.00') as sj,format(sum(dedj*shl*xs),'0.00') as dj,"
                                                 "cjlb from hlb where id=? and note='甲供材' group by cjlb"),
                                  {id});
    if (!owner.empty()) jgc = gcl * ostrel::val(owner.front()[0]);
    const auto sums = sql_.query(QStringLiteral("select format(sum(dedj*shl*xs),'0.00'),format(sum(scdj*shl*xs),'0.00') as sj,"
                                                "cjlb from hlb where id=? group by cjlb"),
                                 {id});
    double q[9] = {}, m[9] = {};
    for (const auto& s : sums) {
      const int k = s[2].toInt();
      if (k >= 0 && k <= 8) {
        q[k] = ostrel::val(s[0]);
        m[k] = ostrel::val(s[1]);
      }
    }
    if (!sums.empty()) {
      sql_.execute(QStringLiteral("update hlb set shl=? where id=? and cjlb=0"), {ostrel::roundHalfEven(q[1] + q[2] + q[3], 0), id});
    }
    const auto costs = sql_.query(QStringLiteral("select rgf,clf,jxf,scrgf,scclf,scjxf,glf,zcf,sbf,zc,tj,gcl from tjb where id=?"), {id});
    sql_.execute(QStringLiteral("update tjb set rgf=?,scrgf=?,clf=?,scclf=?,jxf=?,scjxf=?,glf=?,zcf=?,sbf=? where id=?"),
                 {q[1], m[1], q[2], m[2], q[3], m[3], q[8], m[5], m[6], id});
    const double share = !costs.empty() && costs.front()[10].toInt() != 0 ? gcl * (q[1] + q[2] + q[3]) : 0;
    const QString fy = stored[2].toString();
    const int feeClass = int(ostrel::val(fy.left(fy.indexOf(QLatin1Char(')')))));
    const auto lines = sql_.query(QStringLiteral("select \"row\",gs,mc1,fl from zjb where fy=? order by dh1"), {QString::number(kUnit)});
    for (const auto& line : lines) {
      const int n = line[0].toInt();
      QString gs = line[1].toString();
      const QString mc1 = line[2].toString();
      QString rate, target;
      if (mc1.contains(QLatin1Char('%')) && mc1.contains(QLatin1Char('-'))) {
        rate = ostrel::calc::cachedRate(doc_, int(ostrel::val(mc1.mid(mc1.indexOf(QLatin1Char('-')) + 1))), feeClass);
        target = mc1.left(mc1.indexOf(QLatin1Char('%')));
      } else if (mc1.contains(QLatin1Char('%'))) {
        rate = ostrel::calc::cachedRate(doc_, n, feeClass);
        target = mc1.chopped(1);
      } else {
        rate = line[3].isNull() ? QStringLiteral("100") : ostrel::numberText(line[3].toDouble());
        target = mc1;
      }
      // The row's values enter as parameters (joined into the text in the joined form), so the
      // compiled form keeps one statement per line and rate, not one per row.
      QVariantList params;
      if (gs == QStringLiteral("qsf")) {
        // No spread without a denominator (a project never computed): the line gives 0.
        if (rcjhj_ == 0) {
          gs = QStringLiteral("0");
        } else {
          gs = QStringLiteral("?");
          params << glfnr_ * share / rcjhj_;
        }
      }
      for (qsizetype at = gs.indexOf(QLatin1String("jgc")); at >= 0; at = gs.indexOf(QLatin1String("jgc"), at)) {
        gs.replace(at, 3, QStringLiteral("?"));
        params << jgc;
      }
      params << id;
      // The design's one-row query, formula and rate in its text (generated data only); a line
      // that fails gives 0, as in the engine.
      QVariant v;
      try {
        v = sql_.scalar(QStringLiteral("select (") + gs + QStringLiteral(")*") + rate + QStringLiteral("/100 from tjb where id=?"), params);
      } catch (const ostrel::store::StoreError&) {
      }
      const double result = ostrel::isNumeric(v) ? amount(ostrel::val(v)) : 0;
      const QString columns = QStringLiteral("f%1").arg(n) + (target.isEmpty() ? QString() : QStringLiteral(",") + target);
      sql_.query(QStringLiteral("select ") + columns + QStringLiteral(" from tjb where id=?"), {id});
      sql_.execute(QStringLiteral("update tjb set f%1=?").arg(n) +
                       (target.isEmpty() ? QString() : QStringLiteral(",") + target + QStringLiteral("=?")) +
                       QStringLiteral(" where id=?"),
                   target.isEmpty() ? QVariantList{result, id} : QVariantList{result, result, id});
    }
  }

  void rollUp(qint64 id) {
    QStringList sums{QStringLiteral("sum(hj)")};
    for (const char* c : {"rgf", "clf", "jxf", "scrgf", "scclf", "scjxf"}) sums << QStringLiteral("sum(%1*gcl)").arg(QLatin1String(c));
    for (const char* c : kNamed) sums << QStringLiteral("sum(%1)").arg(QLatin1String(c == std::string("jadj") ? "jahj" : c));
    // "+sy": through the parent index (tjb_sybh), not the unit's level index.
    const auto s = sql_.query(QStringLiteral("select ") + sums.join(QLatin1Char(',')) + QStringLiteral(" from tjb where sybh=? and +sy=?"),
                              {id, kUnit}).front();
    double q = sql_.scalar(QStringLiteral("select gcl from tjb where id=?"), {id}).toDouble();
    if (q == 0) q = 1;
    QStringList sets{QStringLiteral("dj=?"), QStringLiteral("hj=?")};
    QVariantList params{ostrel::roundHalfEven(s[0].toDouble() / q, 4), s[0].toDouble()};
    size_t i = 1;
    for (const char* c : {"rgf", "clf", "jxf", "scrgf", "scclf", "scjxf"}) {
      sets << QString::fromUtf8(c) + QStringLiteral("=?");
      params << ostrel::roundHalfEven(s[i++].toDouble() / q, 4);
    }
    for (const char* c : kNamed) {
      sets << QString::fromUtf8(c) + QStringLiteral("=?");
      const double v = s[i++].toDouble();
      params << amount(c == std::string("jadj") ? v / q : v);
    }
    params << id;
    sql_.execute(QStringLiteral("update tjb set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"), params);
  }

  DocSlot& doc_;
  SqlRunner sql_;
  double glfnr_ = 1;
  double rcjhj_ = 1;
};

// Seconds per iteration (medians, wall and CPU) of the engine by project size, for the baseline's ratio.
std::map<int, std::pair<double, double>> engineMedian;

// What changes before each recalculation.
enum class Before {
  Rates,          // a rate: every row changes
  Nothing,        // nothing: the rows the document keeps are neither read nor written
  NothingAfresh,  // nothing, with everything read afresh (as after opening)
  OneQuantity,    // one sub-item's quantity: that row is read again, it and its ancestors written
  Cold,           // a rate, on the file just opened: nothing of it in memory
  ColdUnchanged,  // nothing, on the file just opened (造价计算 right after opening a saved project)
  InsertedRow,    // a sub-item with its lines inserted beside another, then deleted the next time
};

void engineRecalc(benchmark::State& state, Before change) {
  Project& p = project(int(state.range(0)));
  ostrel::DocSlot& doc = p.fixture.doc;
  const QString path = doc.gcdb.path();
  // Settled: the rows the last one wrote are read once more, then it changes nothing.
  for (int i = 0; i < 2; ++i) ostrel::calc::recalculateUnit(doc, 1);
  std::vector<double> times, cpu;
  int written = 0;
  int read = 0;
  double extra = 0;
  bool toggle = false;
  qint64 inserted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    switch (change) {
      case Before::Rates:
        p.changeRates();
        break;
      case Before::Nothing:
        break;
      case Before::NothingAfresh:
        ostrel::calc::engine(doc).kept.reset();
        break;
      case Before::OneQuantity:
        toggle = !toggle;
        doc.gcdb.execute(QStringLiteral("update tjb set gcl=gcl+? where id=?"), {toggle ? 0.25 : -0.25, p.items[p.items.size() / 2]});
        break;
      case Before::InsertedRow:
        toggle = !toggle;
        if (toggle) {
          const qint64 beside = p.items[p.items.size() / 2];
          const qint64 added = doc.gcdb.scalar(QStringLiteral("select max(id)+1 from tjb")).toLongLong();
          doc.gcdb.execute(QStringLiteral("insert into tjb (id,sy,bg,sybh,syid,lbid,lb,gcl,dj,fy,tj,bl) "
                                          "select ?,sy,bg,sybh,syid,lbid,lb,gcl+1,dj,fy,tj,bl from tjb where id=?"),
                           {added, beside});
          doc.gcdb.execute(QStringLiteral("insert into hlb (id,lb,cjid,cjlb,dedj,scdj,shl,xs,note) "
                                          "select ?,lb,cjid,cjlb,dedj,scdj,shl,xs,note from hlb where id=? order by stid"),
                           {added, beside});
          inserted = added;
        } else {
          doc.gcdb.execute(QStringLiteral("delete from hlb where id=?"), {inserted});
          doc.gcdb.execute(QStringLiteral("delete from tjb where id=?"), {inserted});
        }
        break;
      case Before::Cold:
      case Before::ColdUnchanged:
        if (change == Before::Cold) p.changeRates();
        doc.gcdb.close();
        doc.gcdb = Database::open(path, ostrel::test::builtKeys().project, ostrel::store::OpenMode::ReadWrite);
        ostrel::store::useWriteAheadLog(doc.gcdb);
        break;
    }
    bench::resetPeakMemory();
    const double before = bench::residentMegabytes();
    state.ResumeTiming();
    times.push_back(bench::seconds([&] {
      cpu.push_back(bench::cpuSeconds([&] {
        const ostrel::calc::CalcResult r = ostrel::calc::recalculateUnit(doc, 1);
        written = r.rowsWritten;
        read = r.rowsRead;
      }));
    }));
    extra = std::max(extra, bench::peakMegabytes() - before);
  }
  const double median = bench::median(times);
  const double cpuMedian = bench::median(cpu);
  if (change == Before::Rates) engineMedian[p.contentRows] = {median, cpuMedian};
  state.counters["s_median"] = median;
  state.counters["cpu_s_median"] = cpuMedian;
  state.counters["s_per_row"] = median / p.contentRows;
  state.counters["rows_written"] = written;
  state.counters["rows_read"] = read;
  state.counters["peak_extra_MB"] = extra;
  state.counters["peak_MB"] = bench::peakMegabytes();
  state.counters["sqlite_MB"] = double(sqlite3_memory_used()) / (1024 * 1024);  // mostly the page cache the project keeps
  static std::map<Before, std::pair<double, double>> perRowAt1k;
  if (p.contentRows == 1000) perRowAt1k[change] = {median / p.contentRows, cpuMedian / p.contentRows};
  const auto small = perRowAt1k.find(change);
  if (small != perRowAt1k.end() && small->second.first > 0) {
    state.counters["x_per_row_1k"] = median / p.contentRows / small->second.first;
    state.counters["cpu_x_per_row_1k"] = cpuMedian / p.contentRows / small->second.second;
  }
}

// The first insert into a sheet numbered 1, 2, 3 … (as files from before gaps are, and as the
// generated projects are): a sub-item with its lines put in beside one in the middle of the sheet
// and ordered as 插入 orders it (sheet::orderRows), then the whole recalculation that follows and the
// unit's sums the fee tables read next. Each iteration numbers the sheet 1, 2, 3 … again first.
// savedFirst: a save spreads the unit out first (document::spreadDenseUnit and the checkpoint the
// save's copy makes, timed as "spread"), as saving a file from before the gaps does, and a second
// save finds nothing to spread ("check").
void firstInsertIntoDenseSheet(benchmark::State& state, bool savedFirst) {
  Project& p = project(int(state.range(0)));
  ostrel::DocSlot& doc = p.fixture.doc;
  const Database& db = doc.gcdb;
  std::vector<double> ordering, recalculating, summing, orderingCpu, recalculatingCpu, spreading, spreadingCpu, checking;
  int read = 0;
  qint64 inserted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (inserted) {
      db.execute(QStringLiteral("delete from hlb where id=?"), {inserted});
      db.execute(QStringLiteral("delete from tjb where id=?"), {inserted});
    }
    // The generated rows are numbered by their ids in sheet order.
    db.execute(QStringLiteral("update tjb set syid=id where sy=?"), {kUnit});
    for (int i = 0; i < 2; ++i) ostrel::calc::recalculateUnit(doc, 1);
    ostrel::calc::UnitSums::of(doc, kUnit);
    std::vector<qint64> ids;
    for (const auto& r : db.query(QStringLiteral("select id from tjb where sy=? and bg=1 order by syid, id"), {kUnit})) ids.push_back(r[0].toLongLong());
    const qint64 beside = p.items[p.items.size() / 2];
    const int at = int(std::find(ids.begin(), ids.end(), beside) - ids.begin()) + 1;
    inserted = db.scalar(QStringLiteral("select max(id)+1 from tjb")).toLongLong();
    ids.insert(ids.begin() + at, inserted);
    state.ResumeTiming();
    if (savedFirst) {
      // With the checkpoint the save's copy makes of the pages it wrote.
      spreading.push_back(bench::seconds([&] { spreadingCpu.push_back(bench::cpuSeconds([&] {
        ostrel::document::spreadDenseUnit(db, kUnit);
        db.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
      })); }));
      checking.push_back(bench::seconds([&] { ostrel::document::spreadDenseUnit(db, kUnit); }));
    }
    ordering.push_back(bench::seconds([&] { orderingCpu.push_back(bench::cpuSeconds([&] {
      auto tx = db.transaction();
      db.execute(QStringLiteral("insert into tjb (id,sy,bg,sybh,lbid,lb,gcl,dj,fy,tj,bl) "
                                "select ?,sy,bg,sybh,lbid,lb,gcl+1,dj,fy,tj,bl from tjb where id=?"),
                 {inserted, beside});
      db.execute(QStringLiteral("insert into hlb (id,lb,cjid,cjlb,dedj,scdj,shl,xs,note) "
                                "select ?,lb,cjid,cjlb,dedj,scdj,shl,xs,note from hlb where id=? order by stid"),
                 {inserted, beside});
      ostrel::sheet::orderRows(db, int(ids.size()), at, 1, [&ids](int i) { return ids[size_t(i)]; });
      tx.commit();
    })); }));
    recalculating.push_back(bench::seconds([&] {
      recalculatingCpu.push_back(bench::cpuSeconds([&] { read = ostrel::calc::recalculateUnit(doc, 1).rowsRead; }));
    }));
    summing.push_back(bench::seconds([&] { ostrel::calc::UnitSums::of(doc, kUnit); }));
  }
  state.counters["order_s_median"] = bench::median(ordering);
  state.counters["order_cpu_s_median"] = bench::median(orderingCpu);
  state.counters["recalc_s_median"] = bench::median(recalculating);
  state.counters["recalc_cpu_s_median"] = bench::median(recalculatingCpu);
  state.counters["sums_s_median"] = bench::median(summing);
  state.counters["rows_read"] = read;
  state.counters["largest_syid"] = db.scalar(QStringLiteral("select max(syid) from tjb where sy=?"), {kUnit}).toDouble();
  if (savedFirst) {
    state.counters["spread_s_median"] = bench::median(spreading);
    state.counters["spread_cpu_s_median"] = bench::median(spreadingCpu);
    state.counters["check_s_median"] = bench::median(checking);
  }
}

void BM_FirstInsertIntoDenseSheet(benchmark::State& state) { firstInsertIntoDenseSheet(state, false); }
void BM_FirstInsertAfterSavingSpreadTheUnit(benchmark::State& state) { firstInsertIntoDenseSheet(state, true); }

void BM_EngineRecalc(benchmark::State& state) { engineRecalc(state, Before::Rates); }
void BM_EngineRecalcUnchanged(benchmark::State& state) { engineRecalc(state, Before::Nothing); }
void BM_EngineRecalcUnchangedAfresh(benchmark::State& state) { engineRecalc(state, Before::NothingAfresh); }
void BM_EngineRecalcAfterEdit(benchmark::State& state) { engineRecalc(state, Before::OneQuantity); }
void BM_EngineRecalcCold(benchmark::State& state) { engineRecalc(state, Before::Cold); }
void BM_EngineRecalcColdUnchanged(benchmark::State& state) { engineRecalc(state, Before::ColdUnchanged); }
void BM_EngineRecalcAfterInsert(benchmark::State& state) { engineRecalc(state, Before::InsertedRow); }

// state.range(1): 0 compiled statements reused, 1 the design's joined texts compiled each time.
void BM_BaselineRecalc(benchmark::State& state) {
  Project& p = project(int(state.range(0)));
  Baseline baseline(p.fixture.doc, state.range(1) != 0);
  std::vector<double> times, cpu;
  for (auto _ : state) {
    state.PauseTiming();
    p.changeRates();
    state.ResumeTiming();
    times.push_back(bench::seconds([&] { cpu.push_back(bench::cpuSeconds([&] { baseline.recalculate(); })); }));
  }
  const double median = bench::median(times);
  const double cpuMedian = bench::median(cpu);
  state.counters["s_median"] = median;
  state.counters["cpu_s_median"] = cpuMedian;
  state.counters["s_per_row"] = median / p.contentRows;
  const auto engine = engineMedian.find(p.contentRows);
  if (engine != engineMedian.end() && engine->second.first > 0) {
    state.counters["x_engine"] = median / engine->second.first;
    state.counters["cpu_x_engine"] = cpuMedian / engine->second.second;
  }
}

BENCHMARK(BM_EngineRecalc)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRecalcUnchanged)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRecalcUnchangedAfresh)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRecalcAfterEdit)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRecalcAfterInsert)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstInsertIntoDenseSheet)->ArgName("rows")->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstInsertAfterSavingSpreadTheUnit)->ArgName("rows")->Arg(10000)->Arg(50000)->Arg(200000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRecalcCold)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRecalcColdUnchanged)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRecalc)
    ->ArgNames({"rows", "joined"})
    ->Args({1000, 0})->Args({10000, 0})->Args({50000, 0})
    ->Args({1000, 1})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(3);
// The baseline at 200,000 rows takes over a minute a pass: run once.
BENCHMARK(BM_BaselineRecalc)->ArgNames({"rows", "joined"})->Args({200000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
