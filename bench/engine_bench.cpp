// Full recalculation of generated unit projects (a total row, 10 chapters, bill items of 10
// sub-items each, 8 resource lines per sub-item, a 15-line fee program with class rates, a
// borrowed rate, the spread line and the owner-supplied amount), by the engine and, for
// comparison, by a baseline that costs every row with one-row SQL queries as the design describes:
// each fee line evaluated as "select (formula)*rate/100 from tjb where id=…", its columns read and
// then stored. The baseline runs twice: with its statements compiled once and their values bound
// (the strongest form of that design), and with the values joined into the texts as the design
// writes them, so that each statement is compiled anew. Everything runs in one transaction on the
// same keyed file; every iteration first changes a rate so that every row has new figures to
// write. The counters give seconds per content row and how many times slower a baseline is than
// the engine on the same project.

#include "calc/engine.h"
#include "calc/feerates.h"
#include "calc/projectfixture.h"
#include "store/values.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QStringList>

#include <chrono>
#include <map>
#include <memory>

namespace {

using ostrel::DocSlot;
using ostrel::store::Database;
using ostrel::store::Statement;

constexpr int kUnit = 2;

struct FeeLineSpec {
  int row;
  const char* gs;
  const char* mc1;
  double fl;  // 0: none
};
constexpr FeeLineSpec kProgram[] = {
    {1, "rgf+clf+jxf", "", 0},
    {2, "scrgf+scclf+scjxf", "", 0},
    {3, "rgf+jxf", "djsg%", 0},
    {4, "rgf+jxf", "yjsg%", 0},
    {5, "f1", "aqwm%", 0},
    {6, "f1", "lsss%", 0},
    {7, "qsf", "yjsgf", 100},
    {8, "f2+f3+f4+f5+f6+f7", "", 0},
    {9, "scrgf", "ylbs%", 0},
    {10, "f8", "glf%", 0},
    {11, "f8", "jbfy%-10", 0},
    {12, "f8+f10+f11", "lr%", 0},
    {13, "iif(jgc>0, f8+f9+f10+f11+f12-jgc*0.01, f8+f9+f10+f11+f12)", "sj%", 0},
    {14, "f8+f9+f10+f11+f12+f13", "dj", 0},
    {15, "round(dj*gcl, 2)", "hj", 0},
};

struct Project {
  ostrel::test::ProjectFixture fixture{kUnit};
  int contentRows = 0;
  bool toggle = false;

  explicit Project(int rows) : contentRows(rows) {
    const Database& db = fixture.doc.gcdb;
    auto tx = db.transaction();
    Statement row = db.prepare(QStringLiteral(
        "insert into tjb (id,sy,bg,sybh,syid,lbid,lb,gcl,dj,fy,tj,bl) values (?,?,1,?,?,?,?,?,?,?,?,?)"));
    Statement line = db.prepare(QStringLiteral(
        "insert into hlb (id,lb,cjid,cjlb,dedj,scdj,shl,xs,note) values (?,?,?,?,?,?,?,?,?)"));
    qint64 id = 0;
    int order = 0;
    const auto addRow = [&](qint64 parent, int level, const QString& kind, double gcl, const QString& fy, int tj,
                            const QVariant& bl) {
      row.bindAll({++id, kUnit, parent, ++order, level, kind, gcl, 0.0, fy, tj, bl});
      row.execute();
      return id;
    };
    const qint64 top = addRow(0, 1, QStringLiteral("合计"), 1, QString(), 0, QStringLiteral("zzj"));
    const int bills = std::max(1, rows / 10);
    int made = 0;
    for (int chapter = 0; chapter < 10; ++chapter) {
      const qint64 c = addRow(top, 2, QStringLiteral("分部"), 1, QString(), 0, QVariant());
      for (int b = chapter; b < bills; b += 10) {
        const qint64 bill = addRow(c, 3, QStringLiteral("清单"), 100 + b % 37, QString(), 0, QVariant());
        for (int k = 0; k < 10 && made < rows; ++k, ++made) {
          const int cls = 1 + made % 13;
          const qint64 item = addRow(bill, 4, QStringLiteral("子目"), 0.5 + (made % 17) * 0.25,
                                     QStringLiteral("%1)类别").arg(cls), made % 3 ? -1 : 0, QVariant());
          const double f = 1 + (made % 11) * 0.01;
          const struct {
            int cjlb;
            double dedj, scdj, shl;
            bool owner;
          } lines[] = {{1, 106.28, 120 * f, 3.4, false}, {1, 106.28, 118, 0.6, false},
                       {2, 320.5, 355 * f, 0.42, false}, {2, 58, 61.5, 1.3, item % 5 == 0},
                       {2, 12.4, 13.1, 6.05, false},      {3, 845.12, 860 * f, 0.18, false},
                       {3, 412.3, 415, 0.07, false},      {8, 23.6, 23.6, 1, false}};
          int n = 0;
          for (const auto& l : lines) {
            line.bindAll({item, kUnit, QStringLiteral("c%1").arg(++n), l.cjlb, l.dedj, l.scdj, l.shl, 1.0,
                          l.owner ? QVariant(QStringLiteral("甲供材")) : QVariant()});
            line.execute();
          }
        }
      }
    }
    for (const FeeLineSpec& line : kProgram) {
      fixture.feeLine(kUnit, line.row, QString::fromUtf8(line.gs), QString::fromUtf8(line.mc1),
                      line.fl > 0 ? std::optional<double>(line.fl) : std::nullopt);
    }
    for (int cls = 1; cls <= 13; ++cls) {
      const double k = cls * 0.1;
      fixture.rates(kUnit, cls, {{QStringLiteral("djsg"), 0.8 + k}, {QStringLiteral("yjsg"), 0.3 + k},
                                 {QStringLiteral("aqwm"), 1.1}, {QStringLiteral("lsss"), 1.5 + k},
                                 {QStringLiteral("ylbs"), 20}, {QStringLiteral("glf"), 3 + k},
                                 {QStringLiteral("lr"), 7.42}, {QStringLiteral("sj"), 11}});
    }
    fixture.info(kUnit, QStringLiteral("glf"), QStringLiteral("250000"));
    for (const char* bl : {"zzj", "zzjdx", "jjzb"}) fixture.info(kUnit, QString::fromUtf8(bl), QString());
    tx.commit();
  }

  // A changed management-fee rate gives every content row and every parent new figures.
  void changeRates() {
    toggle = !toggle;
    fixture.doc.gcdb.execute(QStringLiteral("update fl set glf=glf+? where sy=?"), {toggle ? 0.25 : -0.25, kUnit});
    fixture.doc.flreload = -1;
  }
};

Project& project(int rows) {
  static std::map<int, std::unique_ptr<Project>> projects;
  auto& p = projects[rows];
  if (!p) p = std::make_unique<Project>(rows);
  return *p;
}

std::map<int, double> engineSeconds;  // per iteration, by project size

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
    Compute::readfl(doc_, kUnit);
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
      if (gs == QStringLiteral("qsf")) gs = ostrel::numberText(glfnr_ * share / rcjhj_);
      gs.replace(QStringLiteral("jgc"), ostrel::numberText(jgc));
      // The design's one-row query, formula and rate joined into its text (generated data only).
      const QVariant v = sql_.scalar(QStringLiteral("select (") + gs + QStringLiteral(")*") + rate +
                                     QStringLiteral("/100 from tjb where id=?"), {id});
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
    const auto s = sql_.query(QStringLiteral("select ") + sums.join(QLatin1Char(',')) + QStringLiteral(" from tjb where sy=? and sybh=?"),
                              {kUnit, id}).front();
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

template <typename F>
double timed(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EngineRecalc(benchmark::State& state) {
  Project& p = project(int(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.changeRates();
    state.ResumeTiming();
    seconds += timed([&] { ostrel::calc::recalculateUnit(p.fixture.doc, 1); });
  }
  engineSeconds[p.contentRows] = seconds / double(state.iterations());
  state.counters["s_per_row"] = seconds / double(state.iterations()) / p.contentRows;
}

// state.range(1): 0 compiled statements reused, 1 the design's joined texts compiled each time.
void BM_BaselineRecalc(benchmark::State& state) {
  Project& p = project(int(state.range(0)));
  Baseline baseline(p.fixture.doc, state.range(1) != 0);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.changeRates();
    state.ResumeTiming();
    seconds += timed([&] { baseline.recalculate(); });
  }
  const double perIteration = seconds / double(state.iterations());
  state.counters["s_per_row"] = perIteration / p.contentRows;
  const auto engine = engineSeconds.find(p.contentRows);
  if (engine != engineSeconds.end() && engine->second > 0) state.counters["x_engine"] = perIteration / engine->second;
}

BENCHMARK(BM_EngineRecalc)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BaselineRecalc)
    ->ArgNames({"rows", "joined"})
    ->Args({1000, 0})->Args({10000, 0})->Args({50000, 0})
    ->Args({1000, 1})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
