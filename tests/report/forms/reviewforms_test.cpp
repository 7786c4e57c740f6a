// The forms a reviewing office reads, on the shipped samples: the estimate book and the summary over
// units print every level of the item table in its own column with the subtotal lines the item table
// offers, a unit is named alike in the tree and on every form, the bid summary and the day-work form
// print their subtotals, the cover prints the project's names, and the comprehensive analysis
// multiplies on every line.

#include "report/builtsample.h"
#include "report/pdftext.h"
#include "report/reportstate.h"
#include "sheet/settings/projectinfo.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel;
using namespace ostrel::test;

namespace {

const char* kBid = "我的工程文件/示例公路工程投标文件.qzgl";

int findRow(ShownSample& s, const char* field, const QString& value) {
  for (int r = 0; r < s.records().count(); ++r) {
    if (s.text(r, field) == value) return r;
  }
  return -1;
}

double cents(double v) { return std::round(v * 100) / 100; }

// The levels as the estimate book and the summary print them: 项 numerals for the items, 目 and 节
// numbers for the rows below them, nothing for the parts (their names carry their numbers), and the
// subtotal of parts one to three before 预备费.
void expectLevels(ShownSample& s) {
  const struct {
    const char* name;
    const char* xiang;
    const char* mu;
    const char* jie;
  } rows[] = {{"第一部分 建筑安装工程费", "", "", ""}, {"临时工程", "一", "", ""}, {"临时道路", "", "1", ""},
              {"临时便道的修建与维护", "", "", "1"},   {"路基工程", "二", "", ""}, {"挖方", "", "2", ""},
              {"挖土方", "", "", "1"},                 {"预备费", "", "", ""}};
  for (const auto& row : rows) {
    const int r = findRow(s, "名称", QString::fromUtf8(row.name));
    ASSERT_GE(r, 0) << row.name;
    EXPECT_EQ(s.text(r, "项"), QString::fromUtf8(row.xiang)) << row.name;
    EXPECT_EQ(s.text(r, "目"), QString::fromUtf8(row.mu)) << row.name;
    EXPECT_EQ(s.text(r, "节"), QString::fromUtf8(row.jie)) << row.name;
  }
  const int subtotal = findRow(s, "名称", QStringLiteral("第一、二、三部分费用合计"));
  ASSERT_GE(subtotal, 0);
  EXPECT_EQ(subtotal + 1, findRow(s, "名称", QStringLiteral("预备费")));
  double parts = 0;
  for (const char* part : {"第一部分 建筑安装工程费", "第二部分 设备及工具、器具购置费", "第三部分 工程建设其他费用"}) {
    const int r = findRow(s, "名称", QString::fromUtf8(part));
    ASSERT_GE(r, 0) << part;
    parts += cents(s.number(r, "合价"));
  }
  EXPECT_NEAR(s.number(subtotal, "合价"), parts, 0.001);
  const int whole = findRow(s, "名称", QStringLiteral("公路基本造价"));
  ASSERT_GE(whole, 0);
  EXPECT_NEAR(cents(s.number(subtotal, "合价")) + cents(s.number(subtotal + 1, "合价")), cents(s.number(whole, "合价")), 0.011)
      << "parts one to three and the contingency make the total";
}

}  // namespace

TEST(ReviewForms, TheEstimateBookPrintsEveryLevelAndThePartsSubtotal) {
  BuiltSample sample;
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, QStringLiteral("总预算书"));
  expectLevels(s);
  EXPECT_TRUE(pdfText(s.out).contains(QStringLiteral("第一、二、三部分费用合计")));
}

// The summary over both units: the same levels, the subtotal over every unit column; a unit renamed
// through its 单位(合同段)工程名称 heads its columns here and on 总工料机 under its new name.
TEST(ReviewForms, TheSummaryOverUnitsPrintsEveryLevelAndNamesEachUnitOnce) {
  BuiltSample sample;
  const qint64 road = sample.units().first();
  sample.useUnit(road);
  {
    ShownSample s = showSample(sample, QStringLiteral("总预算汇总表"));
    expectLevels(s);
    const int subtotal = findRow(s, "名称", QStringLiteral("第一、二、三部分费用合计"));
    ASSERT_GE(subtotal, 0);
    EXPECT_NEAR(cents(s.number(subtotal, "金额1")) + cents(s.number(subtotal, "金额2")), cents(s.number(subtotal, "合价")), 0.001);
  }
  sheet::InfoLine name;
  for (const sheet::InfoLine& l : sheet::loadgcxx(sample.db(), QStringLiteral("0103"), int(road))) {
    if (l.bl == QStringLiteral("YSMC")) name = l;
  }
  ASSERT_FALSE(name.bl.isEmpty());
  ASSERT_TRUE(sheet::storeInfoValue(sample.doc(), QStringLiteral("基本信息"), name, name.nr, QStringLiteral("路基路面")).unitRenamed);
  ShownSample summary = showSample(sample, QStringLiteral("总预算汇总表"));
  EXPECT_EQ(summary.session->report().grid().title.cell(QStringLiteral("金额1"))->text, QStringLiteral("路基路面"));
  ShownSample resources = showSample(sample, QStringLiteral("总工料机"));
  EXPECT_EQ(resources.session->report().grid().title.cell(QStringLiteral("Column1"))->text, QStringLiteral("路基路面"));
  const QString printed = pdfText(resources.out);
  EXPECT_TRUE(printed.contains(QStringLiteral("路基路面、K2+350 大桥"))) << "总工料机 covers both units";
}

// The bid summary prints the subtotal of chapters 100 to 700 after chapter 700, and the day-work
// form a subtotal after each category's lines.
TEST(ReviewForms, TheBidFormsPrintTheirSubtotals) {
  BuiltSample sample(QString::fromUtf8(kBid));
  sample.useUnit(sample.units().first());
  ShownSample summary = showSample(sample, QStringLiteral("投标报价汇总表"));
  int subtotal = -1;
  for (int r = 0; r < summary.records().count(); ++r) {
    if (summary.text(r, "名称").startsWith(QStringLiteral("第100章至"))) subtotal = r;
  }
  ASSERT_GE(subtotal, 1);
  EXPECT_TRUE(summary.text(subtotal - 1, "名称").startsWith(QStringLiteral("第700章")));
  double chapters = 0;
  for (int r = 0; r < subtotal; ++r) chapters += cents(summary.number(r, "合价"));
  EXPECT_NEAR(summary.number(subtotal, "合价"), chapters, 0.001);

  ShownSample dayWork = showSample(sample, QStringLiteral("计日工表"));
  int lines = 0;
  double sum = 0;
  QStringList subtotals;
  for (int r = 0; r < dayWork.records().count(); ++r) {
    const QString name = dayWork.text(r, "名称");
    if (name.endsWith(QStringLiteral("小计"))) {
      subtotals << name;
      EXPECT_GT(lines, 0) << name.toStdString();
      EXPECT_NEAR(dayWork.number(r, "合价"), sum, 0.001) << name.toStdString();
      lines = 0;
      sum = 0;
    } else if (dayWork.text(r, "类别") == QStringLiteral("费用")) {
      ++lines;
      sum += cents(dayWork.number(r, "合价"));
    }
  }
  EXPECT_EQ(subtotals, (QStringList{QStringLiteral("劳务小计"), QStringLiteral("材料小计"), QStringLiteral("施工机械小计")}));
}

// A project without a cover of its own prints the shipped cover with its names and people.
TEST(ReviewForms, TheCoverOfAProjectWithoutOneOfItsOwnPrintsItsNames) {
  BuiltSample sample(QString::fromUtf8(kBid));
  sample.useUnit(sample.units().first());
  ASSERT_TRUE(sample.db().scalar(QStringLiteral("SELECT nr FROM gcxxtree WHERE mc='封面'")).toString().isEmpty());
  const auto value = [&sample](const char* bl) {
    return sample.db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE bl=? ORDER BY rowid"), {QString::fromLatin1(bl)}).toString();
  };
  ShownSample s = showSample(sample, QStringLiteral("封面"));
  QString printed = pdfText(s.out);
  printed.remove(QChar(0x3000)).remove(QLatin1Char(' '));
  for (const char* bl : {"XMMC", "tbr", "bjy", "fhr", "bzrq"}) {
    ASSERT_FALSE(value(bl).isEmpty()) << bl;
    EXPECT_TRUE(printed.contains(value(bl))) << bl << ": " << printed.toStdString();
  }
}

// Every line under a bill item multiplies: its quantity (the bill's) times its share of the bill's
// unit price is its amount, and the lines add up to the bill's amount.
TEST(ReviewForms, EveryLineOfTheComprehensiveAnalysisMultiplies) {
  BuiltSample sample(QString::fromUtf8(kBid));
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, QStringLiteral("综合单价分析表"));
  const int parts = std::max(report::reportState(sample.doc()).bbys, 1);
  int checked = 0;
  for (int part = 1; part <= parts; ++part) {
    if (part > 1) {
      report::reportState(sample.doc()).bbpart = part;
      s.out = s.session->generate();
    }
    int bill = -1;
    double lines = 0;
    const auto close = [&] {
      if (bill >= 0) EXPECT_NEAR(lines, cents(s.number(bill, "合价")), 0.001) << s.text(bill, "编码").toStdString();
    };
    for (int r = 0; r < s.records().count(); ++r) {
      const QString kind = s.text(r, "类别");
      if (kind == QStringLiteral("清单")) {
        close();
        bill = r;
        lines = 0;
        continue;
      }
      if (bill < 0 || kind == QStringLiteral("分部")) continue;
      const double product = cents(s.number(r, "工程量") * s.number(r, "单价"));
      EXPECT_NEAR(s.number(r, "合价"), product, 0.011 + 0.0005 * s.number(r, "工程量")) << s.text(r, "编码").toStdString();
      EXPECT_EQ(s.text(r, "单位"), s.text(bill, "单位"));
      lines += cents(s.number(r, "合价"));
      ++checked;
    }
    close();
  }
  EXPECT_GT(checked, 10);
}
