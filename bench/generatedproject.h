#pragma once
// Generated unit projects for the benchmarks: a total row, 10 chapters, bill items of 10 sub-items
// each (or as many as asked), 8 resource lines per sub-item, a 15-line fee program with class rates, a borrowed rate, the
// spread line and the owner-supplied amount. Made in the benchmark process; never stored.

#include "calc/engine.h"
#include "calc/projectfixture.h"
#include "calc/rates/feerates.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "store/writeaheadlog.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace bench {

using ostrel::store::Database;
using ostrel::store::Statement;

inline constexpr int kUnit = 2;

struct FeeLineSpec {
  int row;
  const char* gs;
  const char* mc1;
  double fl;  // 0: none
};
inline constexpr FeeLineSpec kProgram[] = {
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
  std::vector<qint64> items;  // ids of the sub-item rows

  explicit Project(int rows, int subItemsPerBill = 10) : contentRows(rows) {
    const Database& db = fixture.doc.gcdb;
    ostrel::store::useWriteAheadLog(db);  // as the program keeps the working copy of an open project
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
    const int bills = std::max(1, rows / subItemsPerBill);
    int made = 0;
    for (int chapter = 0; chapter < 10; ++chapter) {
      const qint64 c = addRow(top, 2, QStringLiteral("分部"), 1, QString(), 0, QVariant());
      for (int b = chapter; b < bills; b += 10) {
        const qint64 bill = addRow(c, 3, QStringLiteral("清单"), 100 + b % 37, QString(), 0, QVariant());
        for (int k = 0; k < subItemsPerBill && made < rows; ++k, ++made) {
          const int cls = 1 + made % 13;
          const qint64 item = addRow(bill, 4, QStringLiteral("子目"), 0.5 + (made % 17) * 0.25,
                                     QStringLiteral("%1)类别").arg(cls), made % 3 ? -1 : 0, QVariant());
          items.push_back(item);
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

  // Codes, names and units as a sheet shows them, for the benchmarks that print or show the rows.
  void nameRows() {
    const Database& db = fixture.doc.gcdb;
    auto tx = db.transaction();
    db.execute(QStringLiteral("update tjb set mc='第一合同段', dw='公路公里' where sy=? and lb='合计'"), {kUnit});
    db.execute(QStringLiteral("update tjb set deh=syid, mc='路基工程 第'||syid||'部分', dw='km' where sy=? and lb='分部'"), {kUnit});
    db.execute(QStringLiteral("update tjb set deh='20'||(id%9+1)||'-'||(id%97+1), "
                              "mc=case when id%7=0 then '挖方路基 挖除非适用材料（含借土填方、利用方填筑和结构物台背回填）' "
                              "else '挖方路基 第'||id||'项' end, dw='m3' where sy=? and lb='清单'"),
               {kUnit});
    db.execute(QStringLiteral("update tjb set deh='1-1-9-'||(id%12+1), mc='挖掘机挖装土方 斗容量2.0m3以内', dw='1000m3' "
                              "where sy=? and lb='子目'"),
               {kUnit});
    // Chapters and items numbered within their parent, as the book's 项 and 目 show them.
    std::map<qint64, int> numbers;
    Statement number = db.prepare(QStringLiteral("update tjb set intMe=? where id=?"));
    for (const auto& r : db.query(QStringLiteral("select id, sybh from tjb where sy=? and lbid in (2, 3) order by syid"), {kUnit})) {
      number.bindAll({++numbers[r[1].toLongLong()], r[0]});
      number.execute();
    }
    tx.commit();
  }

  // A changed management-fee rate gives every content row and every parent new figures.
  void changeRates() {
    toggle = !toggle;
    fixture.doc.gcdb.execute(QStringLiteral("update fl set glf=glf+? where sy=?"), {toggle ? 0.25 : -0.25, kUnit});
    ostrel::calc::rereadRates(fixture.doc);
  }
};

// One project per size (and shape) for the whole benchmark process.
inline Project& project(int rows, int subItemsPerBill = 10) {
  static std::map<std::pair<int, int>, std::unique_ptr<Project>> projects;
  auto& p = projects[{rows, subItemsPerBill}];
  if (!p) {
    p = std::make_unique<Project>(rows, subItemsPerBill);
    // The projects close before the exit handlers tear down the crypto library that the first one
    // started; closed after it, a project's last write crashes the process at exit.
    static const int closeAtExit = std::atexit([] { projects.clear(); });
    (void)closeAtExit;
  }
  return *p;
}

// The generated project of a size saved at path as 造价计算 and 保存 leave it: its rows named, a
// construction project and unit project over it, the unit recalculated and its fee tables computed
// from it, so that opening finds the figures current. With OSTREL_BENCH_PROJECTS naming a folder,
// the file is made there once and copied from it by later runs (a project of 500,000 sub-items
// takes about a minute to make); delete the folder's files when the program's tables change.
inline void saveCostedProject(int rows, const QString& path) {
  const QString kept = qEnvironmentVariable("OSTREL_BENCH_PROJECTS");
  const QString keptFile = kept.isEmpty() ? QString() : QDir(kept).filePath(QStringLiteral("costed-%1.qzgl").arg(rows));
  QFile::remove(path);
  if (!keptFile.isEmpty() && QFile::copy(keptFile, path)) return;
  Project& p = project(rows);
  const Database& db = p.fixture.doc.gcdb;
  db.executeScript(QStringLiteral(
      "INSERT OR REPLACE INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (1, 0, '某高速公路', 1, '', '', 1);"
      "INSERT OR REPLACE INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (2, 1, '第一合同段', 2, '路线工程', '公路工程预算定额2007', 1);"));
  p.nameRows();
  ostrel::calc::recalculateUnit(p.fixture.doc, 1);
  ostrel::calc::markStale(p.fixture.doc, kUnit, ostrel::calc::Derived::FeeTables);
  ostrel::calc::bringUpToDate(p.fixture.doc, kUnit, false);
  db.copyFileTo(path);
  if (!keptFile.isEmpty() && QDir().mkpath(kept)) QFile::copy(path, keptFile);
}

}  // namespace bench
