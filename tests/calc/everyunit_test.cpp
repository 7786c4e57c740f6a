// The recalculation of every unit stopped by its watch: nothing of it is kept, neither figures nor
// the marks of what is stale, wherever it stops; let run, it computes every unit.

#include "calc/staleness.h"
#include "calc/uptodate.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

namespace {

using ostrel::test::M;
using ostrel::test::ProjectFixture;
namespace calc = ostrel::calc;

// Units 1 and 3 under one construction project, each a total row over a sub-item with labour 100
// and quantity 2 (unit 1) or 3 (unit 3), and a fee program doubling the labour; every figure stale.
struct TwoUnits {
  ProjectFixture project{1};
  std::map<int, qint64> top;

  TwoUnits() {
    project.insert(QStringLiteral("xmb"), M({{"id", 5}, {"id1", 0}, {"mc", "建设项目"}, {"lb", 1}}));
    for (const int unit : {1, 3}) {
      project.insert(QStringLiteral("xmb"), M({{"id", unit}, {"id1", 5}, {"mc", QStringLiteral("合同段%1").arg(unit)}, {"lb", 2}, {"bh", unit}}));
      project.doc.dqsy = unit;
      top[unit] = project.row(M({{"lb", "合计"}, {"lbid", 1}, {"gcl", 1.0}, {"bl", "zzj"}}));
      const qint64 item = project.row(M({{"lb", "子目"}, {"lbid", 2}, {"sybh", top[unit]}, {"gcl", unit == 1 ? 2.0 : 3.0}}));
      project.resource(item, 1, 100, 100, 1);
      project.info(unit, QStringLiteral("zzj"), QString());
      project.feeLine(unit, 1, QStringLiteral("rgf*gcl"), QString());
      project.feeLine(unit, 2, QStringLiteral("f1*2"), QStringLiteral("hj"));
    }
    project.doc.dqsy = 1;
    calc::markEveryUnitStale(project.doc, calc::Derived::MaterialSheet);
  }

  // Every stored figure the recalculation may write.
  QStringList figures() const {
    QStringList out;
    for (const char* table : {"tjb", "gcxx", "xtbl", "rcj", "cjb", "hlb"}) {
      for (const auto& row : project.doc.gcdb.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
        QStringList cells;
        for (const QVariant& v : row.values()) cells << v.toString();
        out << QLatin1String(table) + u':' + cells.join(u'|');
      }
    }
    return out;
  }
};

TEST(EveryUnitRecalculation, StoppedAtAnyAskLeavesTheProjectAsItWas) {
  TwoUnits t;
  const QStringList before = t.figures();
  const auto staleBefore = t.project.doc.stale;
  int stoppedRuns = 0;
  for (int stopAt = 1; stopAt < 100; ++stopAt) {
    int asks = 0;
    std::vector<std::pair<int, int>> counts;
    const calc::UpToDateResult r =
        calc::bringEveryUnitUpToDate(t.project.doc, false, {}, [&](qint64, int done, int total) {
          counts.emplace_back(done, total);
          return ++asks < stopAt;
        });
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), std::make_pair(0, 2));
    if (!r.cancelled) {
      // Let run: both units are computed, each with its own quantity, and the last ask saw both done.
      EXPECT_TRUE(r.computed);
      EXPECT_EQ(counts.back(), std::make_pair(2, 2));
      EXPECT_DOUBLE_EQ(t.project.number(t.top[1], QStringLiteral("hj")), 400);
      EXPECT_DOUBLE_EQ(t.project.number(t.top[3], QStringLiteral("hj")), 600);
      EXPECT_FALSE(calc::anyStale(t.project.doc, 1, false));
      EXPECT_FALSE(calc::anyStale(t.project.doc, 3, false));
      break;
    }
    ++stoppedRuns;
    SCOPED_TRACE(stopAt);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(t.figures(), before);
    EXPECT_EQ(t.project.doc.stale, staleBefore);
  }
  // Before each unit, while each computes, and before the end.
  EXPECT_GE(stoppedRuns, 5);
}

}  // namespace
