// A sample estimate on the shipped template 公路工程概预算2007: its 33-line fee program and the rates
// of its fee-rate file, a few rows worked by hand below, then a quantity typed as a user would.

#include "calc/engine.h"

#include "calc/feeprogram/feeprogram.h"
#include "calc/projectfixture.h"
#include "store/numbers/values.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using ostrel::calc::Recalc;
using ostrel::calc::RowCosting;

namespace {

using ostrel::test::M;

using ostrel::calc::CalcHooks;
using ostrel::test::ProjectFixture;

struct SampleProject {
  ProjectFixture p{2, ProjectFixture::Content::Template};
  CalcHooks hooks;
  QString status;
  qint64 top, chapter, section, s1, s2, s3;

  SampleProject() {
    // The unit's rates: those of the template's shipped fee-rate file (default parameters of the
    // standards: 冬二区Ⅰ, 雨季Ⅱ区 2 个月, profit 7 %, tax 3.41 %).
    const ostrel::store::Database& db = p.doc.gcdb;
    db.attach(ostrel::test::builtPath(QStringLiteral("费用文件/公路工程概预算2007.qzfl")), ostrel::test::builtKeys().project,
              QStringLiteral("rates"));
    db.execute(QStringLiteral("insert into fl select * from rates.fl where sy=2"));
    db.detach(QStringLiteral("rates"));

    top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
    chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"mc", QStringLiteral("路基工程")}}));
    section = p.row(M({{"lb", QStringLiteral("分项")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1.0}, {"mc", QStringLiteral("挖方")}}));
    s1 = p.row(M({{"lb", QStringLiteral("子目")}, {"lbid", 4}, {"sybh", section}, {"gcl", 2.0}, {"dw", QStringLiteral("1000m3")},
                  {"fy", QStringLiteral("2)机械土方")}, {"mc", QStringLiteral("挖掘机挖装土方")}}));
    p.resource(s1, 1, 49.2, 60, 6);     // 人工 (工日)
    p.resource(s1, 3, 1200, 1200, 1.5);  // 挖掘机 (台班)
    s2 = p.row(M({{"lb", QStringLiteral("子目")}, {"lbid", 4}, {"sybh", section}, {"gcl", 4.0}, {"dw", QStringLiteral("1000m3")},
                  {"fy", QStringLiteral("3)汽车运输")}, {"mc", QStringLiteral("自卸汽车运土")}}));
    p.resource(s2, 3, 500, 520, 0.5);  // 自卸汽车 (台班)
    s3 = p.row(M({{"lb", QStringLiteral("估价")}, {"lbid", 4}, {"sybh", section}, {"gcl", 5.0}, {"dj", 80.0},
                  {"mc", QStringLiteral("临时排水")}}));

    for (const char* bl : {"zzj", "zzjdx", "jjzb"}) p.info(2, QString::fromUtf8(bl), QString());
    p.info(2, QStringLiteral("sl"), QStringLiteral("2"), QStringLiteral("0104"));  // length of the road, km
    hooks.status = [this](const QString& s) { status = s; };
  }
};

TEST(EndToEnd, SampleEstimateMatchesTheHandComputation) {
  SampleProject t;
  const auto result = ostrel::calc::recalculateUnit(t.p.doc, 1, t.hooks);

  // s1, 机械土方 (class 2), 2 × 1000 m3. Labour 49.2 × 6 = 295.2 (market 60 × 6 = 360), excavator
  // 1200 × 1.5 = 1800.
  //   1 直接工程费 (360 + 1800) × 2 = 4320
  //   quota direct cost (295.2 + 1800) × 2 = 4190.4: 冬季 0.44 % 18.44, 雨季 0.12 % 5.03,
  //   安全文明 0.59 % 24.72, 临时设施 1.42 % 59.50, 施工辅助 0.49 % 20.53, 工地转移 0.7 % 29.33;
  //   13 其他工程费 157.55; 14 直接费 4477.55
  //   规费 on 720: 20 + 2 + 7 + 9 + 1 % = 280.8
  //   企业管理费 on 4477.55: 3.26 % 145.97, 0.21 % 9.40, 0.22 % 9.85, 0.06 % 2.69, 0.21 % 9.40 = 177.31
  //   27 间接费 458.11; 28 利润 (4477.55 + 177.31) × 7 % = 325.84;
  //   29 税金 (4477.55 + 458.11 + 325.84) × 3.41 % = 179.42; 30 建安费 5440.92, dj 2720.46.
  const struct {
    const char* column;
    double expected;
  } s1[] = {{"scjf", 4320},   {"djsg", 18.44}, {"yjsg", 5.03},   {"aqwm", 24.72},  {"lsss", 59.5},
            {"sgfz", 20.53},  {"gdzy", 29.33}, {"qtzjf", 157.55}, {"ylbs", 144},   {"jbfy", 145.97},
            {"glf", 177.31},  {"jjf", 458.11}, {"lr", 325.84},    {"sj", 179.42},  {"jahj", 5440.92},
            {"hj", 5440.92},  {"dj", 2720.46}, {"jadj", 2720.46}, {"f14", 4477.55}, {"f20", 280.8}};
  for (const auto& e : s1) EXPECT_DOUBLE_EQ(t.p.number(t.s1, QString::fromUtf8(e.column)), e.expected) << e.column;
  // s2, 汽车运输 (class 3), 4 × 1000 m3, dump truck 500 × 0.5 = 250 (market 260).
  //   1: 1040; quota base 1000: 2.00 + 1.20 + 2.10 + 9.20 + 1.60 + 4.30 = 20.40; 14: 1060.40;
  //   no labour, no 规费; 企业管理费 15.27 + 1.06 + 1.48 + 0.32 + 2.23 = 20.36;
  //   利润 1080.76 × 7 % = 75.65; 税金 1156.41 × 3.41 % = 39.43; 建安费 1195.84, dj 298.96.
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("qtzjf")), 20.4);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("glf")), 20.36);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("lr")), 75.65);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("sj")), 39.43);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("hj")), 1195.84);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("dj")), 298.96);
  // s3, a priced item: 5 × 80 = 400.
  EXPECT_DOUBLE_EQ(t.p.number(t.s3, QStringLiteral("hj")), 400);
  // The section: 5440.92 + 1195.84 + 400 = 7036.76; its profit 325.84 + 75.65 = 401.49.
  EXPECT_DOUBLE_EQ(t.p.number(t.section, QStringLiteral("hj")), 7036.76);
  EXPECT_DOUBLE_EQ(t.p.number(t.section, QStringLiteral("lr")), 401.49);
  EXPECT_DOUBLE_EQ(t.p.number(t.section, QStringLiteral("jahj")), 6636.76);
  EXPECT_DOUBLE_EQ(t.p.number(t.top, QStringLiteral("hj")), 7036.76);
  // The unit: 7036.76 in all, 3518.38 per km.
  ASSERT_TRUE(result.total.has_value());
  EXPECT_DOUBLE_EQ(*result.total, 7036.76);
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzj")), QStringLiteral("7036.76"));
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("jjzb")), QStringLiteral("3518.38"));
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzjdx")), QStringLiteral("柒仟零叁拾陆元柒角陆分"));
  EXPECT_EQ(t.status, QStringLiteral("工程造价:7036.76元"));
}

// The quantity of s2 typed as 8: the edit costs the row and its ancestors (jsfy, then jszj over its branch with the totals), and
// 造价计算 afterwards agrees. s2 on a quota base of 2000: 其他工程费 40.80, 直接费 2120.80,
// 企业管理费 30.54 + 2.12 + 2.97 + 0.64 + 4.45 = 40.72, 利润 2161.52 × 7 % = 151.31,
// 税金 2312.83 × 3.41 % = 78.87, 建安费 2391.70; unit total 5440.92 + 2391.70 + 400 = 8232.62.
TEST(EndToEnd, ATypedQuantityGivesTheSameTotalEitherWay) {
  SampleProject t;
  ostrel::calc::recalculateUnit(t.p.doc, 1, t.hooks);
  t.p.set(t.s2, QStringLiteral("gcl"), 8.0);

  ostrel::calc::jsfy(t.p.doc, 2, 1, t.s2, RowCosting::Costed, t.hooks);
  const auto edited = ostrel::calc::jszj(t.p.doc, 2, 1, Recalc::BranchAndTotals, t.s2, t.hooks);
  EXPECT_DOUBLE_EQ(t.p.number(t.s2, QStringLiteral("hj")), 2391.7);
  ASSERT_TRUE(edited.total.has_value());
  EXPECT_DOUBLE_EQ(*edited.total, 8232.62);
  EXPECT_EQ(t.status, QStringLiteral("工程造价:8232.62元"));

  const auto full = ostrel::calc::recalculateUnit(t.p.doc, 1, t.hooks);
  EXPECT_DOUBLE_EQ(*full.total, 8232.62);
  EXPECT_EQ(full.rowsWritten, 0);
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("zzj")), QStringLiteral("8232.62"));
  EXPECT_EQ(t.p.infoText(2, QStringLiteral("jjzb")), QStringLiteral("4116.31"));
}

// Every shipped template: its fee programs hold no cycle, and a small estimate of each of its
// units, recalculated twice, has nothing written the second time.
TEST(EndToEnd, ShippedTemplatesRecalculateOnce) {
  int programs = 0, units = 0;
  for (const QString& extension : {QStringLiteral("qzgl"), QStringLiteral("qzys")}) {
    for (const QString& name : ostrel::test::builtBaseNames(QStringLiteral("模板文件"), extension)) {
      const QString file = QStringLiteral("模板文件/") + name + QLatin1Char('.') + extension;
      ostrel::test::ProjectFixture p(2, ProjectFixture::Content::Template, file);
      const ostrel::store::Database& db = p.doc.gcdb;
      for (const auto& fy : db.query(QStringLiteral("select distinct fy from zjb"))) {
        ++programs;
        EXPECT_TRUE(ostrel::calc::feeProgramCycles(db, fy[0].toString()).empty()) << file.toStdString() << " fee file "
                                                                                  << fy[0].toString().toStdString();
      }
      for (const auto& fy : db.query(QStringLiteral("select distinct fy from zjb where cast(fy as integer) < 900"))) {
        ++units;
        const int unit = fy[0].toInt();
        for (const int sheet : {10, 1}) {
          const qint64 top = p.row(M({{"sy", unit}, {"bg", sheet}, {"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0},
                                      {"bl", sheet == 1 ? QVariant(QStringLiteral("zzj")) : QVariant()}}));
          int k = 0;
          for (const char* kind : {"子目", "子目", "估价"}) {
            const qint64 item = p.row(M({{"sy", unit}, {"bg", sheet}, {"lb", QString::fromUtf8(kind)}, {"lbid", 2}, {"sybh", top},
                                         {"gcl", 2.0 + k}, {"dj", 80.0}, {"tj", -1}, {"fy", QStringLiteral("%1)").arg(k + 1)}}));
            p.resource(item, 1, 49.2, 60, 6);
            p.resource(item, 2, 13.5 + k, 15, 3);
            p.resource(item, 3, 1200, 1180, 0.5);
            ++k;
          }
        }
        p.info(unit, QStringLiteral("glf"), QStringLiteral("1234.5"));
        p.doc.dqsy = unit;
        for (const int sheet : {10, 1}) {
          EXPECT_GT(ostrel::calc::recalculateUnit(p.doc, sheet).rowsWritten, 0);
          EXPECT_EQ(ostrel::calc::recalculateUnit(p.doc, sheet).rowsWritten, 0)
              << file.toStdString() << " unit " << unit << " sheet " << sheet;
        }
      }
    }
  }
  EXPECT_GE(programs, 4);
  EXPECT_GE(units, 2);
}

}  // namespace
