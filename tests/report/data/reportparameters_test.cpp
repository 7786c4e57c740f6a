// The parameters a project gives its reports: information, amounts with their capital words,
// variables, bill-item figures and the fee lines of the unit project.

#include "report/data/reportparameters.h"
#include "report/reportproject.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportProject;

namespace {

QString text(const Template& t, const char* name) {
  const Parameter* p = t.parameter(QString::fromUtf8(name));
  return p ? p->asText() : QStringLiteral("<none>");
}

bool has(const Template& t, const char* name) { return t.parameter(QString::fromUtf8(name)) != nullptr; }

// A null QVariant stands for a line without that name or rate; fl is the fixed rate and fl1 the
// class rate.
void feeLine(const store::Database& db, const QString& fy, int row, const QVariant& name, const QVariant& rate,
             const QVariant& classRate) {
  db.execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", mc, fl, fl1) VALUES (?, ?, ?, ?, ?)"),
             {fy, row, name, rate, classRate});
}

}  // namespace

TEST(ReportParameters, ProjectInformationAmountsAndCapitalWords) {
  ReportProject project;
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("某某高速公路"));
  // An empty value still has to give a parameter, hence both checks on bjy below.
  project.info(QStringLiteral("0103"), QStringLiteral("bjy"), QString());
  project.info(QStringLiteral("0104"), QStringLiteral("yddj"), QStringLiteral("2)二类"));
  project.info(QStringLiteral("0104"), QStringLiteral("sl1"), QStringLiteral("12"));
  project.info(QStringLiteral("0104"), QStringLiteral("lr"), QStringLiteral("7.42"));
  project.info(QStringLiteral("0107"), QStringLiteral("zzj"), QStringLiteral("1234567.89"));
  project.info(QStringLiteral("0107"), QStringLiteral("zzjdx"), QStringLiteral("壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"));
  project.info(QStringLiteral("0107"), QStringLiteral("zjf"), QStringLiteral("12.5"));
  project.info(QStringLiteral("0107"), QStringLiteral("jjzb"), QStringLiteral("暂无"));
  // Another unit's information is not taken.
  project.db().execute(QStringLiteral("INSERT INTO gcxx (sy, syid, bl, nr) VALUES (3, '0103', 'XMMC', '别的单位')"));

  Template t;
  // Added before the call, so that its absence afterwards shows the list was rebuilt.
  t.addParameter(QStringLiteral("模板自带"));
  setbbcs(t, project.db(), ReportProject::kUnit, QStringLiteral("依据"));

  EXPECT_FALSE(has(t, "模板自带")) << "the template's own parameters are dropped";
  EXPECT_EQ(text(t, "XMMC"), QStringLiteral("某某高速公路"));
  EXPECT_TRUE(has(t, "bjy"));
  EXPECT_EQ(text(t, "bjy"), QString());
  EXPECT_EQ(text(t, "ggldj"), QStringLiteral("2)二类")) << "yddj is offered as ggldj";
  // sl1 and lr come back with a g in front, but yddj does not follow that pattern.
  EXPECT_FALSE(has(t, "gyddj"));
  EXPECT_EQ(text(t, "gsl1"), QStringLiteral("12")) << "sl1 fills the gsl1 made first";
  // A lookup by name returns a single parameter and would hide a duplicate, so the list itself is
  // counted, ignoring case.
  EXPECT_EQ(std::count_if(t.parameters.begin(), t.parameters.end(),
                          [](const Parameter& p) { return p.name.compare(QStringLiteral("gsl1"), Qt::CaseInsensitive) == 0; }),
            1);
  EXPECT_EQ(text(t, "glr"), QStringLiteral("7.42"));
  EXPECT_EQ(text(t, "lr费率"), QStringLiteral("7.42")) << "a numeric 0104 value is offered as a rate";
  EXPECT_EQ(text(t, "sl1费率"), QStringLiteral("12"));
  // The value "2)二类" starts with a digit but is not a number as a whole, so it gives no rate.
  EXPECT_FALSE(has(t, "yddj费率"));
  EXPECT_EQ(text(t, "zjf"), QStringLiteral("12.5"));
  EXPECT_FALSE(has(t, "jjzb")) << "a word in group 0107 is not offered";
  EXPECT_FALSE(has(t, "zzjdx"));
  EXPECT_EQ(t.parameter(QStringLiteral("zzj"))->asFloat(), 1234567.89);
  EXPECT_EQ(t.parameter(QStringLiteral("xzzj"))->asFloat(), 1234567.89);
  EXPECT_EQ(text(t, "xzzjdx"), QStringLiteral("壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"));
  // 12.5 has no 分, so the words end in 整 after 伍角; the amount above, with 9 分, has no such ending.
  EXPECT_EQ(text(t, "zjfdx"), QStringLiteral("壹拾贰元伍角整"));
  EXPECT_TRUE(has(t, "编页"));
  EXPECT_EQ(text(t, "编制依据"), QStringLiteral("依据"));
}

TEST(ReportParameters, InformationThatDefinesTheReportTotalKeepsIt) {
  ReportProject project;
  // This row takes the name setbbcs would use for the total, so 999 stays, zzj's 100 does not
  // replace it, and no words are added for it.
  project.info(QStringLiteral("0103"), QStringLiteral("xzzj"), QStringLiteral("999"));
  project.info(QStringLiteral("0107"), QStringLiteral("zzj"), QStringLiteral("100"));
  Template t;
  setbbcs(t, project.db(), ReportProject::kUnit, QString());
  EXPECT_EQ(text(t, "xzzj"), QStringLiteral("999"));
  EXPECT_FALSE(has(t, "xzzjdx"));

  ReportProject bare;
  Template u;
  setbbcs(u, bare.db(), ReportProject::kUnit, QString());
  EXPECT_TRUE(has(u, "xzzj"));
  EXPECT_EQ(text(u, "xzzjdx"), QString()) << "no total: no words";
  EXPECT_EQ(text(u, "zjfdx"), QString());
}

TEST(ReportParameters, CapitalWordsNameTheTotalAsPrintedToTheCent) {
  // A total carrying a third decimal prints as 53198.74; its words say 柒角肆分, not the 柒角叁分
  // that dropping the third decimal would give.
  ReportProject project;
  project.info(QStringLiteral("0107"), QStringLiteral("zzj"), QStringLiteral("53198.738"));
  // 0.125 is exact in binary and so a true tie: it becomes 0.13, where rounding half to even would
  // give 0.12. With no whole 元 the words start at 角.
  project.info(QStringLiteral("0107"), QStringLiteral("zjf"), QStringLiteral("0.125"));
  Template t;
  setbbcs(t, project.db(), ReportProject::kUnit, QString());
  EXPECT_EQ(text(t, "xzzjdx"), QStringLiteral("伍万叁仟壹佰玖拾捌元柒角肆分"));
  EXPECT_EQ(text(t, "zjfdx"), QStringLiteral("壹角叁分"));
}

// The group is the first two digits of syid, so 0599 belongs to 05 and 0399 to 03. Group 04 lies
// within the range but is left out.
TEST(ReportParameters, VariablesOfGroups02To05RoundedToCents) {
  ReportProject project;
  const store::Database& db = project.db();
  db.execute(QStringLiteral("INSERT INTO xtbl (syid, bl, je) VALUES ('0599', 'csbl', 3.456)"));
  db.execute(QStringLiteral("INSERT INTO xtbl (syid, bl, je) VALUES ('0399', 'bf', 2.345)"));
  db.execute(QStringLiteral("INSERT INTO xtbl (syid, bl, je) VALUES ('0499', 'sibl', 1)"));
  // A variable without a name has no check of its own; setbbcs just has to get past it.
  db.execute(QStringLiteral("INSERT INTO xtbl (syid, bl, je) VALUES ('0599', '', 1)"));
  Template t;
  setbbcs(t, db, ReportProject::kUnit, QString());
  EXPECT_EQ(t.parameter(QStringLiteral("csbl"))->asFloat(), 3.46);
  EXPECT_EQ(t.parameter(QStringLiteral("bf"))->asFloat(), 2.35) << "halves away from zero";
  EXPECT_TRUE(has(t, "scjf")) << "the template's variables of group 02";
  EXPECT_TRUE(has(t, "sczc")) << "and of group 05";
  EXPECT_FALSE(has(t, "sibl")) << "group 04 is not offered";
  EXPECT_FALSE(has(t, "jahj")) << "group 01 is not offered";
}

TEST(ReportParameters, BillItemFiguresHaveTheirTypesAndFormats) {
  ReportProject project;
  Template t;
  setbbcs(t, project.db(), ReportProject::kUnit, QString());
  for (const QString& name : billItemParameterNames()) EXPECT_TRUE(t.parameter(name)) << name.toStdString();
  Parameter* quantity = t.parameter(QStringLiteral("清单工程量"));
  EXPECT_EQ(quantity->type, ParameterType::Float);
  // The sections are split by semicolons: the first formats 12.5 as 12.500, the last turns zero
  // into nothing.
  EXPECT_EQ(quantity->format, QStringLiteral("0.000;;#"));
  quantity->setNumber(12.5);
  EXPECT_EQ(quantity->displayText(), QStringLiteral("12.500"));
  quantity->setNumber(0);
  EXPECT_EQ(quantity->displayText(), QString()) << "zero shows blank";
  EXPECT_EQ(t.parameter(QStringLiteral("清单人工费"))->format, QStringLiteral("0.00;;#"));
  // The type does not follow from the format: this figure is a String although its format is
  // numeric.
  EXPECT_EQ(t.parameter(QStringLiteral("清单人工费"))->type, ParameterType::String);
  EXPECT_EQ(t.parameter(QStringLiteral("清单利润"))->type, ParameterType::Float);
}

TEST(ReportParameters, OneAmountAndOneRatePerFeeLine) {
  ReportProject project;
  const store::Database& db = project.db();
  // Leaves the lines below as the only source of the names, their order and the numbering.
  db.execute(QStringLiteral("DELETE FROM zjb"));
  // Inserted out of order on purpose: the names must come back by row, not by insertion.
  feeLine(db, QStringLiteral("2"), 3, QStringLiteral("利润"), 7.42, QVariant());
  feeLine(db, QStringLiteral("2"), 1, QStringLiteral("直接费"), QVariant(), QVariant());
  // The unnamed line is in row 2 but becomes 未命名1, so the number is not its row. Its rate is 35,
  // not 100.
  feeLine(db, QStringLiteral("2"), 2, QString(), 100, 35);
  feeLine(db, QStringLiteral("902"), 1, QStringLiteral("自采"), 1, 1);

  Template t;
  const FeeLineParameters fees = setbbcs(t, db, ReportProject::kUnit, QString());
  // Each field has a comma before it, the first included.
  EXPECT_EQ(fees.bbfyl, QStringLiteral(",f1,f2,f3"));
  EXPECT_EQ(fees.bbfymc, (QStringList{"直接费", "未命名1", "利润"}));
  for (const char* name : {"直接费", "直接费费率", "未命名1", "未命名1费率", "利润", "利润费率"}) EXPECT_TRUE(has(t, name)) << name;
  EXPECT_FALSE(has(t, "自采"));
  EXPECT_EQ(t.parameter(QStringLiteral("未命名1费率"))->asFloat(), 35) << "the class rate when the line has one";
  EXPECT_EQ(t.parameter(QStringLiteral("利润费率"))->asFloat(), 7.42) << "else its fixed rate";
  // A line with neither rate still gets its rate parameter, with the value 0.
  EXPECT_EQ(t.parameter(QStringLiteral("直接费费率"))->asFloat(), 0);
  EXPECT_EQ(t.parameter(QStringLiteral("利润费率"))->type, ParameterType::Float);

  // Without fee lines both results are empty, with no stray comma left in bbfyl.
  db.execute(QStringLiteral("DELETE FROM zjb"));
  Template u;
  const FeeLineParameters none = setbbcs(u, db, ReportProject::kUnit, QString());
  EXPECT_EQ(none.bbfyl, QString());
  EXPECT_TRUE(none.bbfymc.isEmpty());
}
