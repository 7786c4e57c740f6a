// Progress files: creation without overwriting, period names and division, period quantities and
// their adjustment, the period cost by the engine on a copy, the derived figures and the chart.

#include "progress/chartseries.h"
#include "progress/division.h"
#include "progress/periodcost.h"
#include "progress/periodquantities.h"
#include "progress/progressfile.h"

#include "progress/progressfixture.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ostrel;
using namespace ostrel::progress;
using ostrel::test::ProgressFixture;

// Gives expected values the type `std::optional<double>`, so "nothing entered" and "gap in the
// curve" are compared as an absent value. That is distinct from 0.0 throughout these tests.
std::optional<double> none() { return std::nullopt; }

// Month and quarter names roll over into the next year. 期 gives plain numbering without a date,
// and an empty unit gives the bare numbers.
TEST(PeriodNames, FromStartDateCountAndUnit) {
  struct Case {
    const char* start;
    int count;
    const char* unit;
    QStringList names;
  };
  // The less obvious rows: August falls in quarter 3, so two quarters on is 17年1季度. A leading zero
  // in the typed month survives in the first name only (16年03月, then 16年4月). Month 13 falls back
  // to January, and a count of 0 still gives one period.
  const std::vector<Case> cases{
      {"2016年3月1日", 3, "月", {"16年3月", "16年4月", "16年5月"}},
      {"2016年11月", 3, "月", {"16年11月", "16年12月", "17年1月"}},
      {"2016年8月", 3, "季度", {"16年3季度", "16年4季度", "17年1季度"}},
      {"2016年3月", 4, "期", {"1期", "2期", "3期", "4期"}},
      {"2016年3月", 4, "", {"1", "2", "3", "4"}},
      {"3月", 2, "月", {"26年1月", "26年2月"}},
      {"2016年03月", 2, "月", {"16年03月", "16年4月"}},
      {"2009年12月", 2, "月", {"09年12月", "10年1月"}},
      {"2016年3月", 0, "期", {"1期"}},
      {"2016-3-1", 3, "月", {"16年3月", "16年4月", "16年5月"}},
      {"2016/03", 2, "月", {"16年03月", "16年4月"}},
      {"2016.8.1", 2, "季度", {"16年3季度", "16年4季度"}},
      {"2016-13-1", 1, "月", {"16年1月"}},
  };
  // The last argument, 2026, supplies the year when the start text has none. "3月" therefore begins
  // at 26年1月, the month being dropped along with the missing year, while texts that carry 2016
  // ignore it.
  for (const Case& c : cases)
    EXPECT_EQ(periodNames(QString::fromUtf8(c.start), c.count, QString::fromUtf8(c.unit), 2026), c.names) << c.start;
}

TEST(ProgressFileCreation, AnExistingProgressFileIsNeverReplaced) {
  QTemporaryDir dir;
  const QString tpl = test::builtPath(QStringLiteral("进度管理.qzjd"));
  const QString key = test::builtKeys().progress;
  // The progress file takes its base name from the project file and its folder from the second
  // argument, so /d/a/Road.qzgl becomes Road.qzjd in the temporary folder.
  const QString target = ProgressFile::pathFor(QStringLiteral("/d/a/Road.qzgl"), dir.path());
  EXPECT_TRUE(target.endsWith(QStringLiteral("/Road.qzjd")));

  ASSERT_EQ(ProgressFile::create(tpl, target, key), ProgressFile::Creation::Made);
  // The stored path serves as a marker: a second `create` that copied the template over the file
  // would lose it, and the comparison after that call would fail.
  ProgressFile::open(target, key).setProjectPath(QStringLiteral("/d/a/Road.qzgl"));
  EXPECT_EQ(ProgressFile::create(tpl, target, key), ProgressFile::Creation::Exists);
  EXPECT_EQ(ProgressFile::open(target, key).projectPath(), QStringLiteral("/d/a/Road.qzgl"));

  // The target does not exist yet, so Exists cannot be the answer and the result depends on the
  // missing template alone.
  EXPECT_EQ(ProgressFile::create(dir.filePath(QStringLiteral("missing.qzjd")), dir.filePath(QStringLiteral("x.qzjd")), key),
            ProgressFile::Creation::NoTemplate);
  // The progress file is keyed: it does not open without its key.
  EXPECT_THROW(ProgressFile::open(target, QString()), store::StoreError);
}

// An empty, damaged or foreign file is refused in the program's words, naming the file.
TEST(ProgressFileCreation, FilesThatAreNoProgressFileAreRefusedByName) {
  QTemporaryDir dir;
  const QString empty = dir.filePath(QStringLiteral("空.qzjd"));
  // Opening for writing creates the file with zero bytes, and the temporary QFile closes it at the
  // end of the statement.
  QFile(empty).open(QIODevice::WriteOnly);
  const QString random = dir.filePath(QStringLiteral("乱码.qzjd"));
  {
    QFile f(random);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x5a'));
  }
  for (const QString& path : {empty, random}) {
    try {
      ProgressFile::open(path, test::builtKeys().progress);
      // Reached only when `open` accepts the file. It records the path and lets the loop go on, so
      // both files are tried in one run.
      ADD_FAILURE() << path.toStdString();
    } catch (const store::StoreError& e) {
      // The message shows the path with the platform's separators, so the expected text has to be
      // converted the same way.
      EXPECT_EQ(e.message(), QStringLiteral("不是进度文件，或文件已损坏：") + QDir::toNativeSeparators(path));
    }
  }
}

// Setting the project path a second time must update the existing row. A second insert would make
// the count 2.
TEST(ProgressFileCreation, AnEmptyXtbGetsTheGcmcRowOnce) {
  // With false the fixture leaves the file undivided but already linked to its project.
  ProgressFixture t(false);
  EXPECT_EQ(t.file.projectPath(), t.projectPath);
  t.file.setProjectPath(QStringLiteral("/x/y.qzgl"));
  EXPECT_EQ(t.file.db().scalar(QStringLiteral("select count(*) from xtb")).toInt(), 1);
  EXPECT_EQ(t.file.db().scalar(QStringLiteral("select mc from xtb")).toString(), QStringLiteral("gcmc"));
}

// The fixture's project costs 100 × 12.5 + 40 × 30 = 2450 in unit 2 and 10 × 250 = 2500 in unit 3,
// 4950 together. Each period carries that whole total in `zj` and a third of it, 1650, in `jd`.
TEST(Division, PeriodsShareTheTotalAndRowsOfBothUnitsAreCopied) {
  ProgressFixture t;
  const auto periods = t.file.periods();
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(periods[0].mc, QStringLiteral("16年3月"));
  EXPECT_EQ(periods[2].mc, QStringLiteral("16年5月"));
  for (const Period& p : periods) {
    EXPECT_DOUBLE_EQ(p.zj, 4950);
    EXPECT_DOUBLE_EQ(p.jd, 1650);
    EXPECT_DOUBLE_EQ(p.jhcb, 1000);  // direct cost 2000 + 1000 over 3 periods
  }
  EXPECT_EQ(progressRows(t.file, false).size(), 7u);
  EXPECT_EQ(progressRows(t.file, true).size(), 4u);  // the total and chapter rows of both units
  EXPECT_EQ(t.file.db().scalar(QStringLiteral("select mc from xmb where id=3")).toString(), QStringLiteral("桥梁"));
  // A progress file is divided once.
  EXPECT_THROW(divide(t.file, test::builtKeys().project, QStringLiteral("2016年3月"), 2, QStringLiteral("月"), 2026),
               store::StoreError);
  // The refused second division asked for 2 periods. Still finding 3 shows that it neither
  // replaced the first set nor added to it.
  EXPECT_EQ(t.file.periods().size(), 3u);
}

TEST(Division, AMissingProjectFileDividesNothing) {
  ProgressFixture t(false);
  t.file.setProjectPath(t.p.folder() + QStringLiteral("/gone.qzgl"));
  EXPECT_THROW(divide(t.file, test::builtKeys().project, QStringLiteral("2016年3月"), 3, QStringLiteral("月"), 2026),
               store::StoreError);
  // A division that fails on the project file must not leave the progress file marked as divided.
  EXPECT_FALSE(t.file.isDivided());
}

TEST(PeriodQuantities, AChapterRatioReachesOnlyItsOwnUnit) {
  ProgressFixture t;
  // Both units have a chapter with code 100; the ratio typed on unit 2's chapter stays in unit 2.
  enterQuantity(t.file, 1, 2, 0.5);
  EXPECT_EQ(quantity(t.file, 1, 2), 0.5);
  // The ratio is multiplied by each row's full quantity: 100 × 0.5 = 50 for row 3 and 40 × 0.5 =
  // 20 for row 4. The chapter row itself keeps the ratio 0.5.
  EXPECT_EQ(quantity(t.file, 1, 3), 50.0);
  EXPECT_EQ(quantity(t.file, 1, 4), 20.0);
  EXPECT_EQ(quantity(t.file, 1, 6), none());
  EXPECT_EQ(quantity(t.file, 1, 7), none());
  EXPECT_EQ(quantity(t.file, 2, 3), none());  // other periods untouched

  // A quantity typed on a single row overrides what the chapter ratio gave it. Entering nullopt
  // clears it to absent, not to 0.
  enterQuantity(t.file, 1, 3, 12.0);
  EXPECT_EQ(quantity(t.file, 1, 3), 12.0);
  enterQuantity(t.file, 1, 3, std::nullopt);
  EXPECT_EQ(quantity(t.file, 1, 3), none());
  EXPECT_EQ(t.file.db().scalar(QStringLiteral("select sy from jdsl where id=7 and jdid=1")), QVariant());
}

// A coefficient is accepted only when the whole text, apart from surrounding spaces, is a finite
// number not below zero. "1e999" overflows a double, and a comma is no decimal separator.
TEST(PeriodQuantities, HostileCoefficientsAreRefused) {
  for (const char* text : {"", "abc", "0.3 where 1=1", "0.3; drop table tjb", "gcl*2", "-1", "1e999", "nan", "inf", "1,5"})
    EXPECT_EQ(parseCoefficient(QString::fromUtf8(text)), none()) << text;
  EXPECT_EQ(parseCoefficient(QStringLiteral(" 0.3 ")), 0.3);
  // Zero is a valid coefficient, so callers must test for an absent value and not for a false one.
  EXPECT_EQ(parseCoefficient(QStringLiteral("0")), 0.0);
}

// The coefficient is applied to the full quantity, 100 × 0.3 = 30 for row 3. The last argument
// chooses between the listed rows alone (false) and the whole chapter of each listed row (true).
TEST(PeriodQuantities, AdjustmentFillsWhatIsLeftOnce) {
  ProgressFixture t;
  const std::vector<qint64> all{1, 2, 3, 4, 5, 6, 7};
  adjustQuantities(t.file, 1, {3}, 0.3, false);
  EXPECT_EQ(quantity(t.file, 1, 3), 30.0);
  // Again: the period keeps 30; a coefficient that would take the periods past the quantity
  // (0.8 × 100 + 30 is not below 100) adjusts nothing.
  adjustQuantities(t.file, 1, {3}, 0.3, false);
  EXPECT_EQ(quantity(t.file, 1, 3), 30.0);
  // An empty result tells the caller that no row was adjusted.
  EXPECT_TRUE(adjustQuantities(t.file, 1, {3}, 0.8, false).empty());
  EXPECT_EQ(quantity(t.file, 1, 3), 30.0);
  // A coefficient of 1 never adjusts.
  EXPECT_TRUE(adjustQuantities(t.file, 2, all, 1.0, false).empty());
  // By chapter: the chapter of row 7 in unit 3 only.
  adjustQuantities(t.file, 2, {7}, 0.2, true);
  // Row 7 gets 10 × 0.2 = 2, and its chapter row 6 receives the coefficient itself. Row 3 lies in
  // the other unit and stays without a quantity.
  EXPECT_EQ(quantity(t.file, 2, 7), 2.0);
  EXPECT_EQ(quantity(t.file, 2, 6), 0.2);
  EXPECT_EQ(quantity(t.file, 2, 3), none());
  EXPECT_EQ(t.file.db().scalar(QStringLiteral("select count(*) from tjb")).toInt(), 7);
}

TEST(PeriodCost, EachPeriodCostsItsQuantitiesAndThePeriodsAddUpToTheProject) {
  ProgressFixture t;
  // The hash is taken before any computation, so a single write to the project file in any of the
  // later runs would show.
  const QByteArray before = t.projectHash();
  // Quantities of rows 3, 4 and 7 per period; they add up to 100, 40 and 10.
  const double q[3][3] = {{30, 10, 2}, {50, 20, 5}, {20, 10, 3}};
  for (int period = 1; period <= 3; ++period) {
    enterQuantity(t.file, period, 3, q[period - 1][0]);
    enterQuantity(t.file, period, 4, q[period - 1][1]);
    enterQuantity(t.file, period, 7, q[period - 1][2]);
  }
  // Worked by hand: quantity × unit price, summed per unit.
  const double expected[3] = {30 * 12.5 + 10 * 30 + 2 * 250, 50 * 12.5 + 20 * 30 + 5 * 250, 20 * 12.5 + 10 * 30 + 3 * 250};
  double sum = 0;
  for (int period = 1; period <= 3; ++period) {
    const PeriodCost cost = computeAndStore(t.file, period, test::builtKeys().project, t.p.doc.program);
    // Must stop the test on failure, because the next lines index both units.
    ASSERT_EQ(cost.units.size(), 2u);
    EXPECT_EQ(cost.units[0].unit, 2);
    EXPECT_EQ(cost.units[1].name, QStringLiteral("桥梁"));
    // An absent unit total becomes -1, which no expected cost equals, so it fails the comparison
    // instead of being read as empty.
    EXPECT_DOUBLE_EQ(cost.units[0].total.value_or(-1), q[period - 1][0] * 12.5 + q[period - 1][1] * 30);
    EXPECT_DOUBLE_EQ(cost.units[1].total.value_or(-1), q[period - 1][2] * 250);
    EXPECT_DOUBLE_EQ(cost.total, expected[period - 1]);
    // `computeAndStore` also writes the period's total into `gq`, the figure the derived fields
    // and the chart work from.
    EXPECT_DOUBLE_EQ(t.file.period(period)->gq, expected[period - 1]);
    sum += cost.total;
  }
  // The three periods cost 1175, 2475 and 1300. Their quantities use up each row exactly, so the
  // sum must meet the project total of 4950.
  EXPECT_DOUBLE_EQ(sum, 4950);
  // Computing a period again replaces its cost.
  enterQuantity(t.file, 1, 7, std::nullopt);
  computeAndStore(t.file, 1, test::builtKeys().project, t.p.doc.program);
  // Clearing row 7 removes 2 × 250 from 1175 and leaves 675. A row the progress file knows but
  // that has no quantity in the period counts as nothing.
  EXPECT_DOUBLE_EQ(t.file.period(1)->gq, 675);
  // The project file is only read, and nothing is left beside it.
  EXPECT_EQ(t.projectHash(), before);
  EXPECT_FALSE(QFile::exists(t.p.folder() + QStringLiteral("/16年3月.qzgl")));
}

TEST(PeriodCost, AKeptCopyIsSavedWhereAskedAndNeverOverAFile) {
  ProgressFixture t;
  enterQuantity(t.file, 1, 3, 10.0);
  const QString kept = t.p.folder() + QStringLiteral("/16年3月.qzgl");
  const PeriodCost cost = periodCost(t.file, 1, test::builtKeys().project, t.p.doc.program, kept);
  EXPECT_DOUBLE_EQ(cost.total, 125);
  // The kept copy opens with the project key, like the project file it was made from.
  const auto copy = store::Database::open(kept, test::builtKeys().project, store::OpenMode::ReadOnly);
  // The copy holds the period's quantity, 10, in place of the project's 100. Its stored unit total
  // is therefore 10 × 12.5 = 125.
  EXPECT_DOUBLE_EQ(copy.scalar(QStringLiteral("select gcl from tjb where id=3")).toDouble(), 10);
  EXPECT_EQ(copy.scalar(QStringLiteral("select nr from gcxx where sy=2 and bl='zzj'")).toString(), QStringLiteral("125"));
  // The target now exists from the first call, so the same request has to throw and leave that
  // copy in place.
  EXPECT_THROW(periodCost(t.file, 1, test::builtKeys().project, t.p.doc.program, kept), store::StoreError);
  EXPECT_EQ(t.file.period(1)->gq, 0);  // 工期修改 stores no cost
}

TEST(PeriodCost, ARowTheProgressFileLacksKeepsItsFullQuantity) {
  ProgressFixture t;
  // Row 4 (40 m × 30) came into the project after the division.
  t.file.db().execute(QStringLiteral("delete from tjb where id=4"));
  enterQuantity(t.file, 1, 3, 10.0);
  // Row 4 is unknown to the progress file and is costed in full, 40 × 30 = 1200, beside 125 for
  // row 3. Row 7 is known but has no quantity, so its 2500 does not appear.
  EXPECT_DOUBLE_EQ(periodCost(t.file, 1, test::builtKeys().project, t.p.doc.program).total, 10 * 12.5 + 40 * 30);
}

TEST(PeriodCost, AMissingProjectFileIsReported) {
  ProgressFixture t;
  t.file.setProjectPath(t.p.folder() + QStringLiteral("/gone.qzgl"));
  try {
    periodCost(t.file, 1, test::builtKeys().project, t.p.doc.program);
    // Without this line a call that returned normally would let the test pass with the message
    // never compared.
    FAIL() << "no error";
  } catch (const store::StoreError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("工程文件不存在,请重新选择文件!"));
  }
}

// Setting one field recalculates those derived from it: `bf` is `gq` as a percentage of `jd`,
// 12000 / 10000 = 120, and `sk` is `gq` less `fk`, 12000 - 5000 = 7000.
TEST(PeriodFields, DerivedFiguresFollowTheirSources) {
  ProgressFixture t;
  ASSERT_TRUE(t.file.setField(1, QStringLiteral("gq"), QStringLiteral("12000")));
  ASSERT_TRUE(t.file.setField(1, QStringLiteral("jd"), QStringLiteral("10000")));
  EXPECT_DOUBLE_EQ(t.file.period(1)->bf, 120);
  ASSERT_TRUE(t.file.setField(1, QStringLiteral("fk"), QStringLiteral("5000")));
  EXPECT_DOUBLE_EQ(t.file.period(1)->sk, 7000);
  EXPECT_EQ(t.file.period(1)->text(QStringLiteral("sk")), QStringLiteral("7000.00"));
  // A planned cost of 0 leaves the percentage; a text that is no number is not stored.
  ASSERT_TRUE(t.file.setField(1, QStringLiteral("jd"), QStringLiteral("0")));
  // There is no percentage of a zero plan, so the last value, 120, stays.
  EXPECT_DOUBLE_EQ(t.file.period(1)->bf, 120);
  EXPECT_FALSE(t.file.setField(1, QStringLiteral("fk"), QStringLiteral("5000'; drop table gcxx; --")));
  EXPECT_DOUBLE_EQ(t.file.period(1)->fk, 5000);
  // Only the period's own columns are fields.
  EXPECT_FALSE(t.file.setField(1, QStringLiteral("syid=0, mc"), QStringLiteral("x")));
  // A name may hold any text. The quote and dashes must be stored literally, and the change must
  // stay within period 1, which the check on period 2 confirms.
  ASSERT_TRUE(t.file.setField(1, QStringLiteral("mc"), QStringLiteral("16年3月'--")));
  EXPECT_EQ(t.file.period(1)->mc, QStringLiteral("16年3月'--"));
  EXPECT_EQ(t.file.period(2)->mc, QStringLiteral("16年4月"));
}

// Builds a period in memory, so the chart tests need no file. `sk` is derived here as `gq` less
// `fk`, because no `setField` call does it; fields not passed in keep their defaults.
Period period(const char* name, double jd, double gq, double fk = 0, double sjcb = 0, double zj = 0) {
  Period p;
  p.mc = QString::fromUtf8(name);
  p.jd = jd;
  p.gq = gq;
  p.fk = fk;
  p.sk = gq - fk;
  p.sjcb = sjcb;
  p.zj = zj;
  return p;
}

TEST(Chart, RunningSumsSkipZeroPeriods) {
  const std::vector<Period> periods{period("16年3月", 100, 80, 0, 0, 250), period("16年4月", 100, 0), period("16年5月", 100, 120)};
  const ChartData d = chartData(periods, ChartBasis::Progress);
  ASSERT_EQ(d.series.size(), 4u);
  EXPECT_EQ(d.series[0].name, QStringLiteral("计划"));
  EXPECT_EQ(d.series[0].points, (std::vector<std::optional<double>>{100.0, 200.0, 300.0}));
  // The zero in April leaves a gap but does not reset the sum: 80, nothing, then 80 + 120 = 200.
  EXPECT_EQ(d.series[1].points, (std::vector<std::optional<double>>{80.0, none(), 200.0}));
  EXPECT_EQ(d.series[2].points, (std::vector<std::optional<double>>{none(), none(), none()}));
  EXPECT_EQ(d.series[3].name, QStringLiteral("未收"));
  // The axis covers the largest running sum, not only the total of the first period.
  EXPECT_DOUBLE_EQ(d.axisMax, 300);
}

// The cost basis adds a fifth series: each period earns 500 - 450 = 50, summed to 50, 100 and 150.
// The axis follows the plan, 3 × 600 = 1800, the largest of the running sums.
TEST(Chart, ByCostTheProfitAccumulates) {
  const std::vector<Period> periods{period("1期", 600, 500, 0, 450), period("2期", 600, 500, 0, 450), period("3期", 600, 500, 0, 450)};
  const ChartData d = chartData(periods, ChartBasis::Cost);
  ASSERT_EQ(d.series.size(), 5u);
  EXPECT_EQ(d.series[4].name, QStringLiteral("工程利润"));
  EXPECT_EQ(d.series[4].points, (std::vector<std::optional<double>>{50.0, 100.0, 150.0}));
  EXPECT_EQ(d.series[3].points, (std::vector<std::optional<double>>{450.0, 900.0, 1350.0}));
  EXPECT_EQ(d.labels, (QStringList{"1期", "2期", "3期"}));
  EXPECT_DOUBLE_EQ(d.axisMax, 1800);
}

TEST(Chart, LabelsShowTheYearWhereItChanges) {
  // A label drops the year when it matches the previous label's year, so 16年12月 shortens to 12月
  // and 17年1月 stays whole.
  EXPECT_EQ(periodLabels({"16年11月", "16年12月", "17年1月", "17年2月"}), (QStringList{"16年11月", "12月", "17年1月", "2月"}));
  EXPECT_TRUE(chartData({}, ChartBasis::Progress).labels.isEmpty());
  // With no periods the series are still present, only without points, so code that indexes them
  // keeps working.
  EXPECT_TRUE(chartData({}, ChartBasis::Progress).series[0].points.empty());
}

TEST(Chart, EveryListedKindIsDrawnThe3DKindsAsTheir2DCounterparts) {
  const QStringList kinds = chartKinds();
  // Must hold before the loop, which indexes the list by position.
  ASSERT_EQ(kinds.size(), 12);
  const std::vector<std::pair<int, int>> cases{{0, 1}, {1, 1}, {2, 3}, {3, 3}, {4, 5}, {5, 5}, {6, 7},
                                               {7, 7}, {8, 9}, {9, 9}, {14, 14}, {16, 16}};
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each entry starts with its kind number and a dash. The dash keeps 1 from matching 14 or 16.
    // The numbers have gaps, so position in the list is not the kind: entry 10 is kind 14.
    EXPECT_TRUE(kinds[int(i)].startsWith(QString::number(cases[i].first) + QLatin1Char('-'))) << kinds[int(i)].toStdString();
    EXPECT_EQ(drawnKind(cases[i].first), cases[i].second) << cases[i].first;
  }
  // The titles depend on the basis alone and are set even when there are no periods.
  EXPECT_EQ(chartData({}, ChartBasis::Progress).title, QStringLiteral("累计进度分析"));
  EXPECT_EQ(chartData({}, ChartBasis::Cost).title, QStringLiteral("累计成本分析"));
  EXPECT_EQ(chartData({}, ChartBasis::Cost).valueTitle, QStringLiteral("金额(元)"));
}

}  // namespace
