// The template of current practice (value-added tax 9 %, profit 7.42 %): a small estimate on it
// charges those rates, and its fee summary shows the estimate's parts two and three and its
// contingency.

#include "calc/engine.h"
#include "calc/feetables/feetablecalc.h"
#include "calc/feetables/feetables.h"
#include "calc/projectfixture.h"
#include "shell/appstate.h"
#include "support/shipped.h"
#include "grid/gridmodel.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using ostrel::test::M;
using ostrel::test::ProjectFixture;

const QString kName = QStringLiteral("公路工程概预算2019增值税");

double round2(double v) { return std::round(v * 100.0) / 100.0; }

struct VatProject {
  ProjectFixture p{2, ProjectFixture::Content::Template, QStringLiteral("模板文件/") + kName + QStringLiteral(".qzgl")};
  qint64 top, chapter, section, s1;

  VatProject() {
    const ostrel::store::Database& db = p.doc.gcdb;
    db.attach(ostrel::test::builtPath(QStringLiteral("费用文件/") + kName + QStringLiteral(".qzfl")),
              ostrel::test::builtKeys().project, QStringLiteral("rates"));
    db.execute(QStringLiteral("insert into fl select * from rates.fl where sy=2"));
    db.detach(QStringLiteral("rates"));
    top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
    chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"mc", QStringLiteral("隧道工程")}}));
    section = p.row(M({{"lb", QStringLiteral("分项")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1.0}, {"mc", QStringLiteral("洞身衬砌")}}));
    s1 = p.row(M({{"lb", QStringLiteral("子目")}, {"lbid", 4}, {"sybh", section}, {"gcl", 12.0}, {"dw", QStringLiteral("10m3")},
                  {"fy", QStringLiteral("12)隧道")}, {"mc", QStringLiteral("C25混凝土拱墙衬砌(模板台车)")}}));
    p.resource(s1, 1, 49.2, 106, 12.4);      // 人工 (工日)
    p.resource(s1, 2, 2648.5, 2910, 1);      // 材料 (the concrete and its sundries, per 10 m3)
    p.resource(s1, 3, 354.3, 401.6, 1);      // 机械 (the machine shifts, per 10 m3)
    for (const char* bl : {"zzj", "zzjdx", "jjzb"}) p.info(2, QString::fromUtf8(bl), QString());
    p.info(2, QStringLiteral("sl"), QStringLiteral("1"), QStringLiteral("0104"));
  }
};

TEST(VatTemplate, RatesAreThoseOfCurrentPractice) {
  VatProject t;
  const ostrel::store::Database& db = t.p.doc.gcdb;
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc='取费参数'")).toString(), QStringLiteral("lr=7.42|sj=9|"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM fl WHERE sy=2 AND (sj <> 9 OR lr <> 7.42)")).toInt(), 0);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM fl WHERE sy=2")).toInt(), 13);

  const auto result = ostrel::calc::recalculateUnit(t.p.doc, 1);
  ASSERT_TRUE(result.total.has_value());
  const auto n = [&](const char* column) { return t.p.number(t.s1, QString::fromUtf8(column)); };
  ASSERT_GT(n("f14"), 0);
  // Profit on the direct cost and the enterprise management fee, tax on everything before it.
  EXPECT_NEAR(n("lr"), round2((n("f14") + n("glf")) * 0.0742), 0.011);
  EXPECT_NEAR(n("sj"), round2((n("f14") + n("jjf") + n("lr")) * 0.09), 0.011);
  EXPECT_DOUBLE_EQ(n("jahj"), round2(n("f14") + n("jjf") + n("lr") + n("sj")));
  EXPECT_DOUBLE_EQ(*result.total, t.p.number(t.top, QStringLiteral("hj")));
}

// The summary's part one is the estimate's construction and installation cost with the other-fee
// tables; parts two and three and the contingency are the estimate's rows named B, C and D, so the
// summary ends on the estimate's total.
TEST(VatTemplate, FeeSummaryShowsTheEstimatesPartsAndTotal) {
  VatProject t;
  const ostrel::store::Database& db = t.p.doc.gcdb;
  db.execute(QStringLiteral("UPDATE tjb SET bl='A', mc='第一部分 建筑安装工程费' WHERE id=?"), {t.chapter});
  const auto part = [&](const char* name, const char* js) {
    return t.p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", t.top}, {"gcl", 1.0}, {"bl", QString::fromUtf8(name)},
                      {"js", QString::fromUtf8(js)}}));
  };
  const qint64 b = part("B", "1000"), c = part("C", "A*0.02+2000"), d = part("D", "(A+B+C)*0.03");
  const auto result = ostrel::calc::recalculateUnit(t.p.doc, 1);
  ASSERT_TRUE(result.total.has_value());
  const ostrel::calc::FeeTableResult r = ostrel::calc::loadqtfy(t.p.doc, 2);
  EXPECT_TRUE(r.cycle.isEmpty());
  ostrel::GridModel grid(0, 0, 0, 0);
  ostrel::calc::readFeeTable(db, ostrel::calc::kFeeSummaryKind, 2, grid);
  ASSERT_EQ(grid.rows(), 11);
  EXPECT_EQ(grid.text(8, 2), QStringLiteral("第三部分 工程建设其他费用"));
  const auto stored = [&](int id) { return ostrel::val(db.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy=2 AND id=?"), {id})); };
  const double a = t.p.number(t.chapter, QStringLiteral("hj"));
  ASSERT_GT(a, 0);
  EXPECT_NEAR(stored(6), a, 0.011);
  EXPECT_NEAR(stored(7), t.p.number(b, QStringLiteral("hj")), 0.011);
  EXPECT_NEAR(stored(8), t.p.number(c, QStringLiteral("hj")), 0.011);
  EXPECT_NEAR(stored(9), t.p.number(d, QStringLiteral("hj")), 0.011);
  EXPECT_NEAR(stored(9), (a + 1000 + a * 0.02 + 2000) * 0.03, 0.011);
  EXPECT_NEAR(r.total, *result.total, 0.011);
  EXPECT_NEAR(stored(10), *result.total, 0.011);
}

// The owner's management fee of part three: the tiers of the unit's standard over part one of the
// estimate (its row named A); the summary's part three is the estimate's.
TEST(VatTemplate, PartThreeChargesTheOwnersManagementFeeOnItsProgressiveScale) {
  struct Case {
    double quantity;  // of the lining, 10 m3
    int bands;        // bands of the scale the base reaches
  };
  // The tiers come from the shipped standards database, as the program reads them.
  ostrel::AppState& app = ostrel::AppState::instance();
  const ostrel::store::Database previous = app.xtdb;
  app.xtdb = ostrel::test::openBuilt(QStringLiteral("定额文件/st.stk"));
  for (const Case c : {Case{12.0, 1}, Case{1200.0, 2}, Case{3200.0, 3}}) {
    VatProject t;
    const ostrel::store::Database& db = t.p.doc.gcdb;
    db.execute(QStringLiteral("UPDATE tjb SET bl='A', mc='第一部分 建筑安装工程费' WHERE id=?"), {t.chapter});
    db.execute(QStringLiteral("UPDATE tjb SET gcl=? WHERE id=?"), {c.quantity, t.s1});
    db.execute(QStringLiteral("DELETE FROM gcxx WHERE sy=2 AND bl='ljbf'"));
    t.p.info(2, QStringLiteral("ljbf"), QStringLiteral("1)建设单位(业主)管理费(JTG B06-2007)"), QStringLiteral("0103"));
    const qint64 partThree = t.p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", t.top}, {"gcl", 1.0}, {"bl", QStringLiteral("C")}}));
    const qint64 owner = t.p.row(M({{"lb", QStringLiteral("分项")}, {"lbid", 3}, {"sybh", partThree}, {"gcl", 1.0}, {"js", QStringLiteral("jgf")},
                                   {"mc", QStringLiteral("建设单位(业主)管理费")}}));
    ostrel::calc::recalculateUnit(t.p.doc, 1);
    const double a = t.p.number(t.chapter, QStringLiteral("hj"));
    ASSERT_GT(a, 0);
    const ostrel::calc::FeeTableResult r = ostrel::calc::loadqtfy(t.p.doc, 2);
    EXPECT_TRUE(r.cycle.isEmpty());
    const auto stored = [&](int id) {
      return ostrel::val(db.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy=2 AND id=?"), {id}));
    };
    // JTG B06-2007: 3.48 % of the first 5 million yuan, 2.73 % up to 10 million, 2.18 % above.
    const double w = a / 10000;
    double fee = std::min(w, 500.0) * 3.48;
    if (w > 500) fee += (std::min(w, 1000.0) - 500) * 2.73;
    if (w > 1000) fee += (w - 1000) * 2.18;
    fee = round2(fee * 100);  // 10,000 yuan × percent
    EXPECT_EQ(c.bands, w > 1000 ? 3 : w > 500 ? 2 : 1) << w;
    EXPECT_NEAR(t.p.number(owner, QStringLiteral("hj")), fee, 0.011) << c.quantity;
    EXPECT_NEAR(stored(8), fee, 0.011) << c.quantity;
    EXPECT_NEAR(stored(10), stored(6) + stored(7) + stored(8) + stored(9), 0.011);
  }
  app.xtdb = previous;
}

}  // namespace
