// Row fee build-up (calc::jsfy) over small projects.

#include "calc/engine.h"
#include "calc/enginestate.h"

#include "calc/projectfixture.h"
#include "calc/rates/feerates.h"

#include <gtest/gtest.h>

using ostrel::calc::Recalc;
using ostrel::calc::RowCosting;

namespace {

using ostrel::test::M;

using ostrel::test::ProjectFixture;

const QString kSubItem = QStringLiteral("子目");
const QString kBill = QStringLiteral("清单");

TEST(RowCosting, SumsResourceLinesByCategory) {
  ProjectFixture p;
  const qint64 id = p.row(M({{"lb", kSubItem}, {"lbid", 4}, {"gcl", 1.0}, {"dj", 0.0}}));
  p.resource(id, 1, 6.173, 6.75, 2);    // labour: 12.346 at quota, 13.5 at market prices
  p.resource(id, 2, 10, 11, 0.5);       // material: 5 and 5.5
  p.resource(id, 2, 0.1, 0.1, 1, 1.5);  // material with a coefficient: 0.15 and 0.15
  p.resource(id, 3, 2.004, 2.5, 1);     // machinery
  p.resource(id, 4, 100, 100, 1);       // a mix is costed through its components only
  p.resource(id, 5, 30, 40, 1);         // main material: market price only
  p.resource(id, 6, 5, 7, 2);           // equipment: market price only
  p.resource(id, 8, 3.333, 9, 1);       // management-fee line: quota price only

  ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Costed);

  const struct {
    const char* column;
    double expected;
  } expected[] = {{"rgf", 12.35}, {"scrgf", 13.5}, {"clf", 5.15}, {"scclf", 5.65}, {"jxf", 2},
                  {"scjxf", 2.5}, {"glf", 3.33},   {"zcf", 40},    {"sbf", 14},     {"hj", 0}};
  for (const auto& e : expected) EXPECT_DOUBLE_EQ(p.number(id, QString::fromUtf8(e.column)), e.expected) << e.column;
}

TEST(RowCosting, ARowWithoutResourceLinesKeepsItsTypedPrice) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("rgf+1"), QStringLiteral("dj"));
  const qint64 priced = p.row(M({{"lb", kSubItem}, {"gcl", 3.0}, {"dj", 7.5}, {"rgf", 9.0}, {"scclf", 4.0}, {"zcf", 2.0}}));
  const qint64 unpriced = p.row(M({{"lb", kSubItem}, {"gcl", 3.0}, {"dj", 0.0}, {"rgf", 9.0}, {"hj", 5.0}}));

  ostrel::calc::jsfy(p.doc, 2, 1, priced, RowCosting::Costed);
  ostrel::calc::jsfy(p.doc, 2, 1, unpriced, RowCosting::Costed);

  for (const char* c : {"rgf", "clf", "jxf", "scrgf", "scclf", "scjxf", "glf", "zcf", "sbf"}) {
    EXPECT_EQ(p.number(priced, QString::fromUtf8(c)), 0) << c;
  }
  EXPECT_DOUBLE_EQ(p.number(priced, QStringLiteral("dj")), 7.5);  // the program did not run
  EXPECT_DOUBLE_EQ(p.number(priced, QStringLiteral("hj")), 22.5);
  EXPECT_EQ(p.number(unpriced, QStringLiteral("dj")), 0);
  EXPECT_EQ(p.number(unpriced, QStringLiteral("hj")), 0);
}

TEST(RowCosting, ARebuiltBillItemRunsItsProgramOverItsOwnColumns) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("rgf+10"), QStringLiteral("dj"));
  p.feeLine(2, 2, QStringLiteral("dj*gcl"), QStringLiteral("hj"));
  const qint64 id = p.row(M({{"lb", kBill}, {"lbid", 3}, {"gcl", 2.0}, {"dj", 50.0}, {"rgf", 3.0}, {"lr", 8.0}}));

  ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Rebuilt);

  EXPECT_EQ(p.number(id, QStringLiteral("rgf")), 0);
  EXPECT_EQ(p.number(id, QStringLiteral("lr")), 0);
  EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("dj")), 10);
  EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("hj")), 20);
  EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("f2")), 20);
}

// Rate lines take the rate of the row's fee class from the cache; a borrowing line takes another
// line's rate; fixed rates come with the line, 100 when it has none.
TEST(RowCosting, RatesByFeeClass) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("12.345"), QString());                    // no rate: 100 %
  p.feeLine(2, 2, QStringLiteral("100"), QStringLiteral("lr"), 7.42);      // fixed rate
  p.feeLine(2, 3, QStringLiteral("200"), QStringLiteral("scglf%"));        // class rate of line 3
  p.feeLine(2, 4, QStringLiteral("300"), QStringLiteral("aqwm%-3"));       // line 3's rate
  p.feeLine(2, 5, QStringLiteral("18.525"), QStringLiteral("sj"));         // a half judged on its decimal form
  p.rates(2, 1, {{QStringLiteral("scglf"), 8}});
  p.rates(2, 3, {{QStringLiteral("scglf"), 6}});
  ostrel::calc::rereadRates(p.doc);

  const struct {
    const char* fy;
    double scglf;  // 200 × rate
  } cases[] = {{"3)构造物I", 12}, {"", 16}, {"abc)x", 16}, {"3", 12}, {"7)没有费率", 0}, {"25)超出", 0}};
  for (const auto& c : cases) {
    const qint64 id = p.row(M({{"lb", kSubItem}, {"gcl", 1.0}, {"dj", 1.0}, {"fy", QString::fromUtf8(c.fy)}}));
    p.resource(id, 1, 10, 10, 1);
    ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Costed);
    EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("f1")), 12.35) << c.fy;
    EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("lr")), 7.42) << c.fy;
    EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("f2")), 7.42) << c.fy;
    EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("scglf")), c.scglf) << c.fy;
    EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("f3")), c.scglf) << c.fy;
    EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("aqwm")), c.scglf * 1.5) << c.fy;
    EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("f4")), c.scglf * 1.5) << c.fy;
    EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("sj")), 18.53) << c.fy;
  }
  EXPECT_EQ(ostrel::calc::engine(p.doc).flreload, 0);
}

// The sheet-10 program (unit + 900) reads the sheet-1 rates by line number.
TEST(RowCosting, TheSecondSheetUsesItsOwnProgramWithSheetOneRates) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("rgf"), QStringLiteral("lr%"));
  p.feeLine(902, 1, QStringLiteral("rgf*2"), QStringLiteral("sj%"));
  p.rates(2, 1, {{QStringLiteral("lr"), 10}, {QStringLiteral("sj"), 50}});
  ostrel::calc::rereadRates(p.doc);
  const qint64 id = p.row(M({{"lb", QStringLiteral("材料")}, {"bg", 10}, {"gcl", 1.0}, {"dj", 1.0}}));
  p.resource(id, 1, 100, 100, 1);

  ostrel::calc::jsfy(p.doc, 2, 10, id, RowCosting::Costed);

  EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("f1")), 20);  // 200 × the rate of sheet-1 line 1
  EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("sj")), 20);
  EXPECT_EQ(p.number(id, QStringLiteral("lr")), 0);
}

// The spread line "qsf" shares the unit's technical-measure total among the counted rows by their
// quota direct cost. A lone row costing on a document whose engine values were never computed
// computes them first from the stored rows; afterwards it keeps them until a recalculation.
TEST(RowCosting, SpreadLine) {
  ProjectFixture p;
  p.info(2, QStringLiteral("glf"), QStringLiteral("10000"));
  p.feeLine(2, 1, QStringLiteral("qsf"), QStringLiteral("yjsg"), 50);
  const qint64 a = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"gcl", 10.0}, {"dj", 1.0}, {"tj", -1}, {"rgf", 500.0}, {"clf", 0.0}, {"jxf", 0.0}}));
  p.resource(a, 1, 500, 500, 1);  // share base 10 × 500 = 5000
  const qint64 b = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"gcl", 1.0}, {"dj", 1.0}, {"tj", -1}, {"rgf", 195000.0}, {"clf", 0.0}, {"jxf", 0.0}}));
  p.resource(b, 1, 195000, 195000, 1);
  const qint64 c = p.row(M({{"lb", kSubItem}, {"lbid", 2}, {"gcl", 1.0}, {"dj", 1.0}, {"tj", 0}}));
  p.resource(c, 1, 100, 100, 1);

  // rcjhj = 5000 + 195000 = 200000: 10000 × 5000 / 200000 = 250, at 50 % 125.
  ostrel::calc::jsfy(p.doc, 2, 1, a, RowCosting::Costed);
  EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("yjsg")), 125);
  EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).rcjhj, 200000);
  EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).glfnr, 10000);
  ostrel::calc::jsfy(p.doc, 2, 1, c, RowCosting::Costed);
  EXPECT_EQ(p.number(c, QStringLiteral("yjsg")), 0);  // not counted: no share

  // Twice the quantity: the denominator stays until the next recalculation, 10000 × 10000 /
  // 200000 × 50 % = 250; the recalculation spreads over 205000: 243.902…
  p.set(a, QStringLiteral("gcl"), 20.0);
  ostrel::calc::jsfy(p.doc, 2, 1, a, RowCosting::Costed);
  EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("yjsg")), 250);
  ostrel::calc::jszj(p.doc, 2, 1, Recalc::WholeSheet);
  EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).rcjhj, 205000);
  EXPECT_DOUBLE_EQ(p.number(a, QStringLiteral("yjsg")), 243.90);
}

// A lone row costing spreads with the engine values the latest recalculation of the unit in use
// left; values of another unit, or none at all, are computed first from the stored rows.
TEST(RowCosting, LoneRowUsesTheLatestRecalculation) {
  struct Case {
    const char* name;
    bool recalculated;  // the unit was recalculated before row 2's tj was switched off
    int otherUnit;      // a recalculation of this unit came last (0: none)
    double jszb, rcjhj;
  } cases[] = {
      {"after a recalculation of the unit", true, 0, 500, 120},
      {"never computed", false, 0, 600, 100},
      {"computed for another unit", true, 3, 600, 100},
  };
  for (const Case& c : cases) {
    ProjectFixture p(1);
    p.feeLine(1, 1, QStringLiteral("qsf"), QStringLiteral("jszb"));
    p.info(1, QStringLiteral("glf"), QStringLiteral("600"));
    const qint64 r1 = p.row(M({{"lb", kSubItem}, {"lbid", 1}, {"gcl", 1.0}, {"dj", 1.0}, {"tj", -1}}));
    const qint64 r2 = p.row(M({{"lb", kSubItem}, {"lbid", 1}, {"gcl", 2.0}, {"dj", 1.0}, {"tj", -1}}));
    p.resource(r1, 1, 100, 100, 1);
    p.resource(r2, 1, 10, 10, 1);
    if (c.recalculated) {
      ostrel::calc::jszj(p.doc, 1, 1, Recalc::WholeSheet);
      EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).rcjhj, 120) << c.name;
      EXPECT_DOUBLE_EQ(p.number(r1, QStringLiteral("jszb")), 500) << c.name;
    } else {
      // Stored direct costs as a recalculation would have left them.
      for (const auto& [id, rgf] : {std::pair{r1, 100.0}, std::pair{r2, 10.0}}) {
        p.set(id, QStringLiteral("rgf"), rgf);
        p.set(id, QStringLiteral("clf"), 0.0);
        p.set(id, QStringLiteral("jxf"), 0.0);
      }
    }
    if (c.otherUnit) ostrel::calc::jszj(p.doc, c.otherUnit, 1, Recalc::WholeSheet);
    p.set(r2, QStringLiteral("tj"), 0);
    ostrel::calc::jsfy(p.doc, 1, 1, r1, RowCosting::Costed);
    EXPECT_DOUBLE_EQ(p.number(r1, QStringLiteral("jszb")), c.jszb) << c.name;
    EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).rcjhj, c.rcjhj) << c.name;
    EXPECT_DOUBLE_EQ(ostrel::calc::engine(p.doc).glfnr, 600) << c.name;
  }
}

// The owner-supplied amount counts the 甲供材 lines of every category, and jgc stands for it
// wherever it occurs as a name.
TEST(RowCosting, OwnerSuppliedAmount) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("jgc*0.5"), QStringLiteral("lr"));
  p.feeLine(2, 2, QStringLiteral("jgc+jgc"), QStringLiteral("sj"));
  const qint64 id = p.row(M({{"lb", kSubItem}, {"gcl", 2.0}, {"dj", 1.0}}));
  p.resource(id, 1, 50, 60, 1);
  p.resource(id, 2, 10, 10, 1, 1, QStringLiteral("甲供材"));
  p.resource(id, 5, 20, 20, 1, 1, QStringLiteral("甲供材"));  // 30 per unit in all

  ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Costed);

  EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("lr")), 30);  // 2 × 30 × 0.5
  EXPECT_DOUBLE_EQ(p.number(id, QStringLiteral("sj")), 120);
}

TEST(RowCosting, EmptyFormulasTargetsAndFailures) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("5"), QString());            // f1 only
  p.feeLine(2, 2, QString(), QStringLiteral("lr"));            // empty formula: untouched
  p.feeLine(2, 3, QStringLiteral("rgf/jxf"), QStringLiteral("sj"));  // division by a zero column
  p.feeLine(2, 4, QStringLiteral("7"), QStringLiteral("zjf"));       // no such column: f4 only
  p.feeLine(2, 5, QStringLiteral("nosuch*2"), QStringLiteral("cwf"));  // no such name: 0
  p.feeLine(2, 6, QStringLiteral("9"), QStringLiteral("id"));        // never written
  p.feeLine(2, 61, QStringLiteral("8"), QStringLiteral("jszb"));     // beyond f60: the target only
  p.feeLine(2, 7, QStringLiteral("f1*2"), QStringLiteral("jbfy"));   // reads an earlier line's result
  const qint64 id = p.row(M({{"lb", kSubItem}, {"gcl", 1.0}, {"dj", 1.0}, {"f2", 99.0}, {"lr", 4.0},
                             {"sj", 9.0}, {"f3", 9.0}, {"cwf", 3.0}}));
  p.resource(id, 1, 10, 10, 1);

  ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Costed);

  EXPECT_EQ(p.number(id, QStringLiteral("f1")), 5);
  EXPECT_EQ(p.number(id, QStringLiteral("f2")), 99);
  EXPECT_EQ(p.number(id, QStringLiteral("lr")), 4);
  EXPECT_EQ(p.number(id, QStringLiteral("sj")), 0);
  EXPECT_EQ(p.number(id, QStringLiteral("f3")), 0);
  EXPECT_EQ(p.number(id, QStringLiteral("f4")), 7);
  EXPECT_EQ(p.number(id, QStringLiteral("cwf")), 0);
  EXPECT_EQ(p.number(id, QStringLiteral("f6")), 9);
  EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("select count(*) from tjb where id=?"), {id}).toInt(), 1);
  EXPECT_EQ(p.number(id, QStringLiteral("jszb")), 8);
  EXPECT_EQ(p.number(id, QStringLiteral("jbfy")), 10);
}

TEST(RowCosting, AZeroUnitPriceResetsTheNamedFeeColumns) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("rgf"), QStringLiteral("dj"));
  const qint64 zero = p.row(M({{"lb", kSubItem}, {"gcl", 1.0}, {"dj", 0.0}, {"lr", 5.0}, {"jszb", 2.0}}));
  const qint64 priced = p.row(M({{"lb", kSubItem}, {"gcl", 1.0}, {"dj", 3.0}, {"lr", 5.0}, {"jszb", 2.0}}));
  for (const qint64 id : {zero, priced}) {
    p.resource(id, 1, 10, 10, 1);
    ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Costed);
  }
  EXPECT_EQ(p.number(zero, QStringLiteral("lr")), 0);
  EXPECT_EQ(p.number(zero, QStringLiteral("jszb")), 0);
  EXPECT_EQ(p.number(priced, QStringLiteral("lr")), 5);
  EXPECT_EQ(p.number(priced, QStringLiteral("jszb")), 2);
  EXPECT_EQ(p.number(priced, QStringLiteral("dj")), 10);
}

// Category-0 lines carry the row's quota direct cost per unit as a whole number, halves to even.
TEST(RowCosting, CategoryZeroLinesGetTheDirectCost) {
  ProjectFixture p;
  const struct {
    double labour, material, expected;
  } cases[] = {{10, 14.5, 24}, {10, 15.5, 26}, {10, 15.25, 25}};
  for (const auto& c : cases) {
    const qint64 id = p.row(M({{"lb", kSubItem}, {"gcl", 1.0}, {"dj", 1.0}}));
    p.resource(id, 1, c.labour, c.labour, 1);
    p.resource(id, 2, c.material, c.material, 1);
    p.resource(id, 0, 1, 1, 0.5);
    ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Costed);
    EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("select shl from hlb where id=? and cjlb=0"), {id}).toDouble(), c.expected);
    EXPECT_EQ(p.number(id, QStringLiteral("rgf")) + p.number(id, QStringLiteral("clf")), c.labour + c.material);
  }
}

TEST(RowCosting, AnIdOfNoRowOfTheUnitChangesNothing) {
  ProjectFixture p;
  const qint64 other = p.row(M({{"sy", 3}, {"lb", kSubItem}, {"gcl", 2.0}, {"dj", 4.0}, {"hj", 1.0}}));
  int redraws = 0;
  ostrel::calc::CalcHooks hooks;
  hooks.rerow = [&](qint64) { ++redraws; };
  EXPECT_EQ(ostrel::calc::jsfy(p.doc, 2, 1, other, RowCosting::Costed, hooks).rowsWritten, 0);
  EXPECT_EQ(ostrel::calc::jsfy(p.doc, 2, 1, 0, RowCosting::Costed, hooks).rowsWritten, 0);
  EXPECT_EQ(p.number(other, QStringLiteral("hj")), 1);
  EXPECT_EQ(redraws, 0);
}

TEST(RowCosting, RedrawsTheRowWhenAskedAfterWriting) {
  ProjectFixture p;
  const qint64 id = p.row(M({{"lb", kSubItem}, {"gcl", 2.0}, {"dj", 4.0}}));
  std::vector<std::pair<qint64, double>> seen;
  ostrel::calc::CalcHooks hooks;
  hooks.rerow = [&](qint64 row) { seen.emplace_back(row, p.number(row, QStringLiteral("hj"))); };
  ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Costed, hooks);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, id);
  EXPECT_EQ(seen[0].second, 8);
}

}  // namespace

// A project file with hostile fee formulas: the nested one fails and gives 0, and the status line
// names its line once; the long chains are computed.
TEST(RowCosting, HostileFormulasGiveZeroAndNameTheirLine) {
  ProjectFixture p;
  p.feeLine(2, 1, QString(10000, QLatin1Char('(')) + QStringLiteral("gcl") + QString(10000, QLatin1Char(')')), QStringLiteral("lr"));
  p.feeLine(2, 2, QString(50000, QLatin1Char('-')) + QStringLiteral("gcl"), QStringLiteral("sj"));
  p.feeLine(2, 3, QStringLiteral("gcl") + QStringLiteral("+gcl").repeated(30000), QStringLiteral("cwf"));
  const qint64 id = p.row(M({{"lb", kSubItem}, {"gcl", 2.0}, {"dj", 1.0}, {"lr", 4.0}}));
  p.resource(id, 1, 10, 10, 1);
  ostrel::calc::CalcHooks hooks;
  QStringList statuses;
  hooks.status = [&](const QString& s) { statuses << s; };

  const auto result = ostrel::calc::jsfy(p.doc, 2, 1, id, RowCosting::Costed, hooks);

  EXPECT_EQ(p.number(id, QStringLiteral("lr")), 0);
  EXPECT_EQ(p.number(id, QStringLiteral("sj")), 2);
  EXPECT_EQ(p.number(id, QStringLiteral("cwf")), 60002);
  EXPECT_EQ(statuses, QStringList{QStringLiteral("费用程序第1行的公式有误，按0计算")});
  EXPECT_EQ(result.statusText, statuses.value(0));
}
