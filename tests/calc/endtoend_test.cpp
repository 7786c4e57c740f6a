// A small estimate costed from its resource lines through a realistic fee program, checked against
// figures worked by hand, then edited as a user would (a quantity typed) and costed again.

#include "calc/engine.h"

#include "calc/expressionparser.h"
#include "calc/projectfixture.h"
#include "shell/common/compute.h"
#include "shell/common/values.h"

#include <gtest/gtest.h>

namespace {

using ostrel::calc::CalcHooks;
using ostrel::calc::clsExpressionParser;
using ostrel::calc::DocumentVariables;
using ostrel::test::ProjectFixture;

QVariantMap M(std::initializer_list<std::pair<const char*, QVariant>> items) {
  QVariantMap m;
  for (const auto& [k, v] : items) m.insert(QString::fromUtf8(k), v);
  return m;
}

struct SampleProject {
  ProjectFixture p;
  clsExpressionParser parser;
  DocumentVariables vars = ostrel::calc::evaluatorVariables(parser);
  CalcHooks hooks;
  QString status;
  qint64 top, chapter, billA, billB, s1, s2, s3;

  SampleProject() {
    // The fee program of the unit (fee file 2), in the order of the 2007 rules.
    p.feeLine(2, 1, QStringLiteral("rgf+clf+jxf"), QString());               // 定额直接工程费
    p.feeLine(2, 2, QStringLiteral("scrgf+scclf+scjxf"), QString());         // 直接工程费
    p.feeLine(2, 3, QStringLiteral("rgf+jxf"), QStringLiteral("djsg%"));     // 冬季施工增加费
    p.feeLine(2, 4, QStringLiteral("f2+f3"), QString());                     // 直接费
    p.feeLine(2, 5, QStringLiteral("scrgf"), QStringLiteral("ylbs%"));       // 规费 on labour
    p.feeLine(2, 6, QStringLiteral("f4"), QStringLiteral("glf%"));           // 企业管理费
    p.feeLine(2, 7, QStringLiteral("f4+f6"), QStringLiteral("lr%"));         // 利润
    p.feeLine(2, 8, QStringLiteral("f4+f5+f6+f7"), QStringLiteral("sj%"));   // 税金
    p.feeLine(2, 9, QStringLiteral("f4+f5+f6+f7+f8"), QStringLiteral("dj"));  // 建安费 per unit
    p.feeLine(2, 10, QStringLiteral("dj*gcl"), QStringLiteral("hj"));
    const auto rate = [](double djsg, double glf) {
      return QVariantMap{{QStringLiteral("djsg"), djsg}, {QStringLiteral("ylbs"), 20}, {QStringLiteral("glf"), glf},
                         {QStringLiteral("lr"), 7}, {QStringLiteral("sj"), 3.41}};
    };
    p.rates(2, 1, rate(1.2, 3.5));  // 1) 人工土方
    p.rates(2, 8, rate(2.0, 4.6));  // 8) 构造物I

    top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
    chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}}));
    billA = p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1000.0}}));
    s1 = p.row(M({{"lb", QStringLiteral("子目")}, {"lbid", 4}, {"sybh", billA}, {"gcl", 2.0},
                  {"fy", QStringLiteral("1)人工土方")}}));
    p.resource(s1, 1, 100, 120, 10);  // labour
    p.resource(s1, 3, 800, 800, 0.5);  // machinery
    billB = p.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 10.0}}));
    s2 = p.row(M({{"lb", QStringLiteral("子目")}, {"lbid", 4}, {"sybh", billB}, {"gcl", 3.0},
                  {"fy", QStringLiteral("8)构造物I")}}));
    p.resource(s2, 1, 100, 110, 2);
    p.resource(s2, 2, 50, 55.5, 4);
    p.resource(s2, 3, 300, 300, 0.1);
    s3 = p.row(M({{"lb", QStringLiteral("估价")}, {"lbid", 4}, {"sybh", billB}, {"gcl", 5.0}, {"dj", 80.0}}));

    for (const char* bl : {"zzj", "zzjdx", "jjzb"}) p.info(2, QString::fromUtf8(bl), QString());
    p.info(2, QStringLiteral("sl"), QStringLiteral("2"));
    // The unit's information fields are registered as variables with the summary variables.
    vars.jshz = [this] { vars.rebl(QStringLiteral("sl"), ostrel::val(p.infoText(2, QStringLiteral("sl")))); };
    hooks.variables = &vars;
    hooks.status = [this](const QString& s) { status = s; };
  }
};

TEST(EndToEnd, SampleEstimateMatchesTheHandComputation) {
  SampleProject t;
  const auto result = ostrel::calc::recalculateUnit(t.p.doc, 1, t.hooks);

  // s1, class 1, quantity 2: rgf 100 × 10 = 1000, jxf 800 × 0.5 = 400; at market 1200 and 400.
  //   f1 1400, f2 1600, f3 (1000 + 400) × 1.2 % = 16.8, f4 1616.8, f5 1200 × 20 % = 240,
  //   f6 1616.8 × 3.5 % = 56.588 → 56.59, f7 (1616.8 + 56.59) × 7 % = 117.1373 → 117.14,
  //   f8 (1616.8 + 240 + 56.59 + 117.14) × 3.41 % = 2030.53 × 3.41 % = 69.241073 → 69.24,
  //   dj 2099.77, hj 4199.54.
  EXPECT_DOUBLE_EQ(t.p.number(t.s1, QStringLiteral("djsg")), 16.8);
  EXPECT_DOUBLE_EQ(t.p.number(t.s1, QStringLiteral("ylbs")), 240);
  EXPECT_DOUBLE_EQ(t.p.number(t.s1, QStringLiteral("glf")), 56.59);
  EXPECT_DOUBLE_EQ(t.p.number(t.s1, QStringLiteral("lr")), 117.14);
  EXPECT_DOUBLE_EQ(t.p.number(t.s1, QStringLiteral("sj")), 69.24);
  EXPECT_DOUBLE_EQ(t.p.number(t.s1, QStringLiteral("dj")), 2099.77);
  EXPECT_DOUBLE_EQ(t.p.number(t.s1, QStringLiteral("hj")), 4199.54);
  // s2, class 8, quantity 3: rgf 200, clf 200, jxf 30; market 220, 222, 30.
  //   f1 430, f2 472, f3 230 × 2 % = 4.6, f4 476.6, f5 220 × 20 % = 44,
  //   f6 476.6 × 4.6 % = 21.9236 → 21.92, f7 498.52 × 7 % = 34.8964 → 34.90,
  //   f8 577.42 × 3.41 % = 19.690022 → 19.69, dj 597.11, hj 1791.33.
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("glf")), 21.92);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("lr")), 34.9);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("dj")), 597.11);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("hj")), 1791.33);
  // s3, a priced item without lines: 5 × 80 = 400.
  EXPECT_DOUBLE_EQ(t.p.number(t.s3, QStringLiteral("hj")), 400);
  // Bill A: 4199.54 over 1000 m3: 4.1995 (4 decimals, halves to even). Bill B: 2191.33 over 10.
  EXPECT_DOUBLE_EQ(t.p.number(t.billA, QStringLiteral("dj")), 4.1995);
  EXPECT_DOUBLE_EQ(t.p.number(t.billB, QStringLiteral("hj")), 2191.33);
  EXPECT_DOUBLE_EQ(t.p.number(t.billB, QStringLiteral("dj")), 219.133);
  // Unit total 4199.54 + 2191.33 = 6390.87; per unit of length 2: 3195.435.
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), 6390.87);
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("lr")), 152.04);  // 117.14 + 34.90
  ASSERT_TRUE(result.total.has_value());
  EXPECT_DOUBLE_EQ(*result.total, 6390.87);
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzj")), QStringLiteral("6390.87"));
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("jjzb")), QStringLiteral("3195.435"));
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzjdx")), QStringLiteral("陆仟叁佰玖拾元捌角柒分"));
  EXPECT_EQ(t.status, QStringLiteral("工程造价:6390.87元"));
}

// Typing 4 as the quantity of s2: the edit costs the row and its ancestors (jsfy, then mode 4),
// and 造价计算 afterwards gives the same figures. s2: 597.11 × 4 = 2388.44; bill B 2788.44;
// total 4199.54 + 2788.44 = 6987.98.
TEST(EndToEnd, ATypedQuantityGivesTheSameTotalEitherWay) {
  SampleProject t;
  ostrel::calc::recalculateUnit(t.p.doc, 1, t.hooks);
  t.p.set(t.s2, QStringLiteral("gcl"), 4.0);

  Compute::jsfy(t.p.doc, 2, 1, t.s2, 1, t.hooks);
  const auto edited = Compute::jszj(t.p.doc, 2, 1, 4, t.s2, t.hooks);
  ASSERT_TRUE(edited.total.has_value());
  EXPECT_DOUBLE_EQ(*edited.total, 6987.98);
  EXPECT_EQ(t.status, QStringLiteral("工程造价:6987.98元"));

  const auto full = ostrel::calc::recalculateUnit(t.p.doc, 1, t.hooks);
  EXPECT_DOUBLE_EQ(*full.total, 6987.98);
  EXPECT_EQ(full.rowsWritten, 0);
  EXPECT_DOUBLE_EQ(t.p.number(t.billB, QStringLiteral("hj")), 2788.44);
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzj")), QStringLiteral("6987.98"));
}

}  // namespace
