// A whole sheet large enough to be read in stretches of rowids and to have its content rows costed
// on several threads: every row comes out as costing it alone (calc::jsfy) and summing its parents
// again gives it.

#include "calc/engine.h"

#include "calc/projectfixture.h"
#include "calc/rates/feerates.h"
#include "store/writeaheadlog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

namespace {

using ostrel::calc::Recalc;
using ostrel::calc::RowCosting;
using ostrel::test::ProjectFixture;

constexpr int kUnit = 2;

// A total row, chapters and bill items over `subItems` content rows of every kind the costing
// tells apart, each with lines of its own; rows and lines far apart in rowids, so that a few of
// them fill several stretches. The file keeps a write-ahead log, as the program keeps a project.
struct LargeSheet {
  ProjectFixture p{kUnit};
  std::vector<qint64> content, bills;

  explicit LargeSheet(int subItems) {
    const ostrel::store::Database& db = p.doc.gcdb;
    ostrel::store::useWriteAheadLog(db);
    auto tx = db.transaction();
    ostrel::store::Statement row = db.prepare(QStringLiteral(
        "insert into tjb (id,sy,bg,sybh,syid,lbid,lb,gcl,dj,fy,tj,bl,zcf) values (?,?,1,?,?,?,?,?,?,?,?,?,?)"));
    ostrel::store::Statement line =
        db.prepare(QStringLiteral("insert into hlb (stid,id,lb,cjid,cjlb,dedj,scdj,shl,xs,note) values (?,?,?,?,?,?,?,?,?,?)"));
    qint64 id = 0, stid = 0;
    const auto add = [&](qint64 parent, int level, const QString& kind, const QVariant& gcl, const QVariant& dj,
                         const QVariant& zcf, const QVariant& bl) {
      id += 3;
      row.bindAll({id, kUnit, parent, id, level, kind, gcl, dj, QStringLiteral("%1)类别").arg(1 + id % 5), id % 4 ? -1 : 0,
                   bl, zcf});
      row.execute();
      return id;
    };
    const qint64 top = add(0, 1, QStringLiteral("合计"), 1, QVariant(), QVariant(), QStringLiteral("zzj"));
    qint64 chapter = 0, bill = 0;
    const QString kinds[] = {QStringLiteral("子目"), QStringLiteral("估价"), QStringLiteral("主材"), QStringLiteral("子目")};
    for (int k = 0; k < subItems; ++k) {
      if (k % 1000 == 0) chapter = add(top, 2, QStringLiteral("分部"), 1, QVariant(), QVariant(), QVariant());
      if (k % 1000 == 0 || k % 7 == 0) bills.push_back(bill = add(chapter, 3, QStringLiteral("清单"), 10 + k % 13, QVariant(), QVariant(), QVariant()));
      // A quantity as text now and then, a price of 0 (costed afresh) or none, an owner-supplied line.
      const QVariant gcl = k % 11 == 0 ? QVariant(QStringLiteral("2.5m")) : QVariant(0.5 + k % 17 * 0.25);
      const QVariant dj = k % 5 == 0 ? QVariant(0.0) : k % 5 == 1 ? QVariant() : QVariant(k * 0.37);
      const qint64 item = add(bill, 4, kinds[k % 4], gcl, dj, k % 3 ? QVariant(12.5) : QVariant(), QVariant());
      content.push_back(item);
      if (k % 9 == 4) continue;  // no lines
      const double f = 1 + k % 23 * 0.013;
      const struct {
        int cjlb;
        double dedj, scdj, shl;
        bool owner;
      } lines[] = {{1, 106.28, 120 * f, 3.4, false}, {2, 320.5, 355 * f, 0.42, k % 6 == 0}, {3, 845.12, 860 * f, 0.18, false},
                   {5, 41, 43 * f, 1.1, false},       {8, 23.6, 23.6, 1, false},              {0, 0, 0, double(k % 3), false}};
      int n = 0;
      for (const auto& l : lines) {
        stid += 11;
        line.bindAll({stid, item, kUnit, QStringLiteral("c%1").arg(++n), l.cjlb, l.dedj, l.scdj, l.shl, 1.0,
                      l.owner ? QVariant(QStringLiteral("甲供材")) : QVariant()});
        line.execute();
      }
    }
    const struct {
      const char* gs;
      const char* mc1;
      double fl;
    } program[] = {{"rgf+clf+jxf", "", 0},           {"qsf", "yjsgf", 100},         {"f1", "djsg%", 0},
                   {"iif(jgc>0, f1-jgc*0.01, f1)", "lr%", 0}, {"f1+f2+f3+f4", "dj", 0}, {"round(dj*gcl, 2)", "hj", 0}};
    int n = 0;
    for (const auto& l : program) {
      p.feeLine(kUnit, ++n, QString::fromUtf8(l.gs), QString::fromUtf8(l.mc1), l.fl > 0 ? std::optional<double>(l.fl) : std::nullopt);
    }
    for (int cls = 1; cls <= 5; ++cls) {
      p.rates(kUnit, cls, {{QStringLiteral("djsg"), 0.8 + cls * 0.1}, {QStringLiteral("lr"), 7.42}});
    }
    p.info(kUnit, QStringLiteral("glf"), QStringLiteral("250000"));
    p.info(kUnit, QStringLiteral("zzj"), QString());
    tx.commit();
  }

  int changes() const { return sqlite3_total_changes(p.doc.gcdb.handle()); }
};

TEST(WholeSheet, ContentRowsCostedSideBySideHoldWhatCostingThemAloneGives) {
  // A stretch of content rows costed in four parts, and a short one costed row by row.
  constexpr int kSubItems = 20000;
  LargeSheet s(kSubItems);
  ostrel::calc::readfl(s.p.doc, kUnit);
  const ostrel::calc::CalcResult whole = ostrel::calc::jszj(s.p.doc, kUnit, 1, Recalc::WholeSheet);
  ASSERT_TRUE(whole.total);
  EXPECT_GT(whole.rowsWritten, kSubItems / 2);
  const int after = s.changes();
  // The rows at the ends of each part, and rows spread over the rest.
  for (size_t k = 0; k < s.content.size(); ++k) {
    if (k % 4096 > 40 && k % 4096 < 4056 && k % 37) continue;
    const ostrel::calc::CalcResult alone = ostrel::calc::jsfy(s.p.doc, kUnit, 1, s.content[k], RowCosting::Costed);
    ASSERT_EQ(alone.rowsWritten, 0) << "content row " << k;
  }
  for (size_t k = 0; k < s.bills.size(); k += 97) {
    const ostrel::calc::CalcResult summed = ostrel::calc::jszj(s.p.doc, kUnit, 1, Recalc::BranchAndTotals, s.bills[k]);
    ASSERT_EQ(summed.rowsWritten, 0) << "bill " << k;
  }
  EXPECT_EQ(s.changes(), after);  // the lines' consumptions too
}

}  // namespace
