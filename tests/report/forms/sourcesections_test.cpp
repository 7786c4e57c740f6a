// Entity and measure items in the resource reports: 人工材料机械分类汇总表 and the price differences
// of option 22 split the unit's summary by the sheet whose rows consume each resource (1 the
// estimate, 2 the measure items of the second sheet), as the Excel export does.

#include "calc/summary/rcj.h"
#include "document/projectoption.h"
#include "report/shownreport.h"
#include "report/summedsample.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportSample;
using ostrel::test::Shown;
using ostrel::test::SummedSample;
using ostrel::test::fileHash;
using ostrel::test::show;

namespace {

// The sample with a measure item on the second sheet: 施工便桥, one sub-item of 2 units whose lines
// take 3 工日 of labour (1) and 0.5 t of cement (832) per unit, priced as the project prices them;
// the summary built again over both sheets.
struct MeasureSample : SummedSample {
  MeasureSample() {
    db().executeScript(QStringLiteral(
        "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, dw, gcl) VALUES (70, 2, 10, 0, 70, 3, '分项', '施工便桥', '座', 1);"
        "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl) VALUES (71, 2, 10, 70, 71, 4, '子目', '补1', '便桥', '座', 2);"
        "INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) SELECT 71, 2, cjid, mc, dw, dedj, scdj, 3, 1, 2, cjlb FROM cjb WHERE cjid = '1';"
        "INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) SELECT 71, 2, cjid, mc, dw, dedj, scdj, 0.5, 1, 2, cjlb FROM cjb WHERE cjid = '832';"));
    calc::rcj(doc(), kUnit, 0);
    db().execute(QStringLiteral("UPDATE rcj SET sc = (SELECT cjb.sc FROM cjb WHERE cjb.cjid = rcj.cjid)"));
  }
  double summary(const char* column, const char* code) {
    return scalar(QStringLiteral("SELECT %1 FROM rcj WHERE lb = 2 AND cjid = ?").arg(QString::fromLatin1(column)), {QString::fromLatin1(code)});
  }
};

}  // namespace

TEST(SourceSections, ResourcesByCategoryGetTheirMeasureItems) {
  MeasureSample sample;
  const QByteArray before = fileHash(sample.path());
  Shown k = show(sample, {}, QStringLiteral("公路清单/人工材料机械分类汇总表.glbb"));
  const int entity = k.find("编码", QStringLiteral("[实体项目]:"));
  const int measure = k.find("编码", QStringLiteral("[措施项目]:"));
  ASSERT_EQ(entity, 0);
  ASSERT_GT(measure, entity);
  EXPECT_EQ(k.find("名称", QStringLiteral("合计:")), -1) << "the sections carry the totals";

  // Labour stands in both: 3 × 2 = 6 工日 under the measure item, the rest under the entity items.
  const double labour = sample.summary("shl", "1");
  const int entityLabour = k.find("编码", QStringLiteral("1"));
  ASSERT_GT(entityLabour, entity);
  ASSERT_LT(entityLabour, measure);
  EXPECT_NEAR(k.number(entityLabour, "数量"), labour - 6, 1e-9);
  EXPECT_EQ(k.text(measure + 1, "名称"), QStringLiteral("[人工]:"));
  EXPECT_EQ(k.text(measure + 2, "编码"), QStringLiteral("1"));
  EXPECT_NEAR(k.number(measure + 2, "数量"), 6, 1e-9);
  EXPECT_EQ(k.text(measure + 3, "名称"), QStringLiteral("[材料]:"));
  EXPECT_EQ(k.text(measure + 4, "编码"), QStringLiteral("832"));
  EXPECT_NEAR(k.number(measure + 4, "数量"), 1, 1e-9);
  EXPECT_EQ(k.records().count(), measure + 5) << "nothing else is consumed on the second sheet";

  // Each section heading carries its items' market amount, each line its quantity (3 decimals)
  // × price (2 decimals) to the cent; together they make the unit's, within the rounding of its
  // lines.
  const double labourPrice = sample.summary("scdj * xs", "1");
  const double cementPrice = sample.summary("scdj * xs", "832");
  EXPECT_NEAR(k.number(measure, "市场合价"), roundHalfAway(6 * labourPrice, 2) + roundHalfAway(1 * cementPrice, 2), 1e-6);
  const double lines = sample.scalar(QStringLiteral("SELECT count(*) FROM rcj WHERE lb = 2 AND shl <> 0 AND cjlb IN (1, 2, 3, 5, 6)"));
  EXPECT_NEAR(k.number(measure, "市场合价") + k.number(entity, "市场合价"),
              sample.scalar(QStringLiteral("SELECT sum(scdj * xs * shl) FROM rcj WHERE lb = 2 AND shl <> 0 AND cjlb IN (1, 2, 3, 5, 6)")),
              (lines + 1) * 0.005 + sample.scalar(QStringLiteral("SELECT sum(0.0005 * scdj * xs) FROM rcj WHERE lb = 2 AND shl <> 0")));
  EXPECT_EQ(fileHash(sample.path()), before);
}

TEST(SourceSections, AUnitWithoutMeasureItemsEndsWithItsTotal) {
  SummedSample sample;
  Shown k = show(sample, {}, QStringLiteral("公路清单/人工材料机械分类汇总表.glbb"));
  EXPECT_EQ(k.find("编码", QStringLiteral("[实体项目]:")), -1);
  EXPECT_EQ(k.find("编码", QStringLiteral("[措施项目]:")), -1);
  EXPECT_EQ(k.find("名称", QStringLiteral("合计:")), k.records().count() - 1);
}

TEST(SourceSections, PriceDifferencesBySourceFollowTheSheets) {
  MeasureSample sample;
  sample.doc().xtcs[kDifferencesWorksAndMeasures] = true;
  // Labour and cement 10 元 above their quota prices.
  sample.db().execute(QStringLiteral("UPDATE rcj SET scdj = dedj + 10, xs = 1, sc = -1 WHERE lb = 2 AND cjid IN ('1', '832')"));
  const QByteArray before = fileHash(sample.path());
  Shown p = show(sample, {}, QStringLiteral("公路清单/材料价差表.glbb"));
  const int entity = p.find("编码", QStringLiteral("[实体项目]:"));
  const int measure = p.find("编码", QStringLiteral("[措施项目]:"));
  ASSERT_GE(entity, 0) << "the unit's number is no source";
  ASSERT_GT(measure, entity);
  // The measure item's 6 工日 and 1 t, each 10 元 above the quota price.
  EXPECT_EQ(p.text(measure + 1, "编码"), QStringLiteral("1"));
  EXPECT_NEAR(p.number(measure + 1, "消耗量"), 6, 1e-9);
  EXPECT_NEAR(p.number(measure + 1, "价差合计"), 60, 1e-9);
  EXPECT_EQ(p.text(measure + 2, "编码"), QStringLiteral("832"));
  EXPECT_NEAR(p.number(measure + 2, "价差合计"), 10, 1e-9);
  EXPECT_EQ(p.records().count(), measure + 3);
  const int labour = p.find("编码", QStringLiteral("1"));
  ASSERT_GT(labour, entity);
  ASSERT_LT(labour, measure);
  EXPECT_NEAR(p.number(labour, "价差合计"), (sample.summary("shl", "1") - 6) * 10, 1e-6);
  EXPECT_EQ(fileHash(sample.path()), before);
}
