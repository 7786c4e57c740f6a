// Forms of the sample projects as the build leaves them, read back from the printed report and from
// its workbook: every page names the compiler and the checker once, a negative price difference
// shows in the workbook as in the report, a rich-text page exports its text and fits its page, the
// per-unit resource totals are rounded, the day-work lines show their amounts, the price
// differences list the resources the unit uses, and the bill names each chapter once.

#include "exchange/import/xlsxreader.h"
#include "report/builtsample.h"
#include "report/output/xlsxexport.h"
#include "report/pdftext.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/quantities/quantity.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// What a spreadsheet shows for a number in a format of sections "positive;negative;zero": the
// section is chosen by the value; a missing negative section writes the positive one with a minus.
QString spreadsheetShows(double value, const QString& format) {
  const QStringList sections = format.split(QLatin1Char(';'));
  if (value < 0 && sections.size() >= 2) return sections[1].isEmpty() ? QString() : formatNumber(-value, sections[1]);
  if (value == 0 && sections.size() >= 3) return sections[2].isEmpty() ? QString() : formatNumber(0, sections[2]);
  const QString text = formatNumber(std::abs(value), sections[0]);
  return value < 0 ? QLatin1Char('-') + text : text;
}

exchange::XlsxSheet workbookOf(report::Report& report, const QString& name) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.xlsx"));
  QString error;
  EXPECT_TRUE(report::writeWorkbook({report::reportSheet(report, name)}, path, &error)) << error.toStdString();
  const auto book = exchange::readXlsx(path, &error);
  EXPECT_TRUE(book && !book->sheets.isEmpty()) << error.toStdString();
  return book && !book->sheets.isEmpty() ? book->sheets.first() : exchange::XlsxSheet{};
}

}  // namespace

TEST(SampleReports, EveryPageFooterNamesTheCompilerAndTheChecker) {
  BuiltSample sample;
  for (qint64 unit : sample.units()) {
    sample.useUnit(unit);
    for (const char* form : {"总预算书", "分部分项预算表"}) {
      ShownSample s = showSample(sample, QString::fromUtf8(form));
      ASSERT_GE(s.out.pages.size(), 1);
      const QStringList pages = pdfText(s.out).split(QLatin1Char('\f'));
      for (int i = 0; i < s.out.pages.size(); ++i) {
        // Once on each page: the form's own end names nobody a second time.
        EXPECT_EQ(pages.value(i).count(QStringLiteral("编制：王工")), 1) << form << " unit " << unit << " page " << i + 1;
        EXPECT_EQ(pages.value(i).count(QStringLiteral("复核：李工")), 1) << form << " unit " << unit << " page " << i + 1;
      }
      // The workbook ends on the same names, without a page number.
      const exchange::XlsxSheet sheet = workbookOf(s.session->report(), QString::fromUtf8(form));
      QString last;
      for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
        if (it.key().first == sheet.rowCount - 1) last += it.value().toString() + QLatin1Char(' ');
        EXPECT_FALSE(it.value().toString().contains(QStringLiteral("页"))) << it.value().toString().toStdString();
      }
      EXPECT_TRUE(last.contains(QStringLiteral("编制：王工")) && last.contains(QStringLiteral("复核：李工"))) << last.toStdString();
    }
  }
}

// The cover and the general notes are one page each, as their text is.
TEST(SampleReports, ARichTextPageFitsOnePage) {
  BuiltSample sample;
  sample.useUnit(sample.units().first());
  for (const char* form : {"封面", "总说明"}) {
    ShownSample s = showSample(sample, QString::fromUtf8(form));
    EXPECT_EQ(s.out.pages.size(), 1) << form;
  }
}

// 总工料机 shows each unit's quantity with three decimals, as its total, in the PDF and in the
// workbook.
TEST(SampleReports, TheResourceTotalsShowEachUnitsQuantityRounded) {
  BuiltSample sample;
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, QStringLiteral("总工料机"));
  ASSERT_GT(s.records().count(), 0);
  const QString text = pdfText(s.out);
  static const QRegularExpression unrounded(QStringLiteral("\\d\\.\\d{4,}"));
  EXPECT_FALSE(text.contains(unrounded)) << text.toStdString();
  const int labour = 0;  // 人工 comes first, used by both units
  ASSERT_EQ(s.text(labour, "名称"), QStringLiteral("人工"));
  const double first = s.number(labour, "数量1"), second = s.number(labour, "数量2");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  const double own = val(sample.db().scalar(QStringLiteral("SELECT sum(shl) FROM rcj WHERE lb = ? AND cjid = '1'"), {sample.units().first()}));
  ASSERT_NE(roundHalfAway(own, 3), own) << "the sample's labour is no whole number of thousandths";
  EXPECT_DOUBLE_EQ(first, roundHalfAway(own, 3)) << "the unit's quantity as printed";
  EXPECT_NEAR(first + second, s.number(labour, "消耗量"), 1e-6);
  EXPECT_TRUE(text.contains(formatNumber(first, QStringLiteral("0.000"))));
  const exchange::XlsxSheet sheet = workbookOf(s.session->report(), QStringLiteral("总工料机"));
  bool found = false;
  for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
    found |= it.value().typeId() == QMetaType::Double && it.value().toDouble() == roundHalfAway(first, 3);
  }
  EXPECT_TRUE(found) << roundHalfAway(first, 3);
}

namespace {

// The bid sample with its unit in use and its items numbered and its resources marked as entering
// the report tab leaves them.
struct BidSample : BuiltSample {
  BidSample() : BuiltSample(QStringLiteral("我的工程文件/示例公路工程投标文件.qzgl")) {
    useUnit(units().first());
    sheet::SheetGrid sheet1(1);
    sheet::SheetGrid sheet10(10);
    sheet::settjb(doc(), sheet1, sheet10);
    sheet::resetid(doc(), sheet1);
  }
};

}  // namespace

// 计日工表: each line's amount (quantity × unit price) and the total of the day work.
TEST(SampleReports, TheDayWorkShowsEachLinesAmountAndTheTotal) {
  BidSample sample;
  ShownSample s = showSample(sample, QStringLiteral("计日工表"));
  double lines = 0, total = -1;
  int priced = 0;
  for (int r = 0; r < s.records().count(); ++r) {
    if (s.text(r, "名称") == QStringLiteral("计日工合计")) {
      total = s.number(r, "合价");
      continue;
    }
    if (s.number(r, "工程量") == 0) continue;
    ++priced;
    EXPECT_NEAR(s.number(r, "合价"), s.number(r, "工程量") * s.number(r, "单价"), 0.005) << s.text(r, "名称").toStdString();
    lines += s.number(r, "合价");
  }
  ASSERT_EQ(priced, 6);
  EXPECT_DOUBLE_EQ(total, 35550);
  EXPECT_DOUBLE_EQ(lines, total);
  const QString text = pdfText(s.out);
  EXPECT_TRUE(text.contains(QStringLiteral("12000.00"))) << "普工 100 工日 × 120.00";
  EXPECT_TRUE(text.contains(QStringLiteral("35550.00")));
  EXPECT_FALSE(text.contains(QStringLiteral("-1.00")));
  const exchange::XlsxSheet sheet = workbookOf(s.session->report(), QStringLiteral("计日工表"));
  bool found = false;
  for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) found |= it.value().typeId() == QMetaType::Double && it.value().toDouble() == 35550;
  EXPECT_TRUE(found);
}

// 投标报价汇总表 of the bid sample: its lines, as printed, add up to the bid's total as printed (a
// formula row such as a provisional sum keeps the cents it shows).
TEST(SampleReports, TheBidSummaryLinesAddUpToTheTotal) {
  BidSample sample;
  ShownSample s = showSample(sample, QStringLiteral("投标报价汇总表"));
  double lines = 0;
  for (int r = 0; r < s.records().count(); ++r) {
    if (s.text(r, "类别名称") == QStringLiteral("分部")) lines += roundHalfAway(s.number(r, "合价"), 2);
  }
  const double zzj = val(sample.db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {sample.doc().dqsy}));
  EXPECT_EQ(roundHalfAway(lines, 2), roundHalfAway(zzj, 2));
  EXPECT_TRUE(pdfText(s.out).contains(formatNumber(zzj, QStringLiteral("0.00")))) << zzj;
}

// 材料价差表 of the bid sample lists every resource the unit uses at a market price other than its
// quota price, without any resource ticked by hand.
TEST(SampleReports, ThePriceDifferencesListTheResourcesTheUnitUses) {
  BidSample sample;
  const int unit = sample.doc().dqsy;
  ShownSample s = showSample(sample, QStringLiteral("材料价差表"));
  QStringList listed;
  for (int r = 0; r < s.records().count(); ++r) listed << s.text(r, "编码");
  QStringList expected;
  for (const auto& r : sample.db().query(QStringLiteral("SELECT cjid, (scdj * xs - dedj) * shl FROM rcj WHERE lb = ? AND cjlb <= 3 AND dedj <> scdj "
                                                        "AND EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = rcj.cjid AND hlb.lb = ?) ORDER BY cjlb, cjid"),
                                         {unit, unit})) {
    if (val(r[1]) != 0) expected << r[0].toString();
  }
  ASSERT_GE(expected.size(), 20);
  EXPECT_EQ(listed, expected);
  const int labour = static_cast<int>(listed.indexOf(expected.first()));
  ASSERT_GE(labour, 0);
  EXPECT_TRUE(pdfText(s.out).contains(formatNumber(s.number(labour, "价差合计"), QStringLiteral("0.00"))));
}

// 工程量清单 heads each chapter with its name once ("清单 第100章 总则").
TEST(SampleReports, TheBillHeadsEachChapterWithItsNameOnce) {
  BidSample sample;
  ShownSample s = showSample(sample, QStringLiteral("工程量清单"));
  const QString text = pdfText(s.out);
  EXPECT_TRUE(text.contains(QStringLiteral("清单 第100章 总则"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("第100章 第100章")));
}

TEST(SampleReports, ANegativePriceDifferenceShowsInTheWorkbookAsInTheReport) {
  BuiltSample sample;
  const qint64 unit = sample.units().first();
  sample.useUnit(unit);
  // A material bought below its quota price.
  const QString code = sample.db().scalar(QStringLiteral("SELECT cjid FROM rcj WHERE lb = ? AND cjlb = 2 AND shl > 0 AND dedj > 0 ORDER BY cjid"), {unit}).toString();
  ASSERT_FALSE(code.isEmpty());
  sample.db().execute(QStringLiteral("UPDATE rcj SET scdj = dedj * 0.8, xs = 1, sc = -1 WHERE lb = ? AND cjid = ?"), {unit, code});
  ShownSample s = showSample(sample, QStringLiteral("材料价差表"), QStringLiteral("公路清单/材料价差表.glbb"));
  int record = -1;
  for (int r = 0; r < s.records().count(); ++r) {
    if (s.text(r, "编码") == code) record = r;
  }
  ASSERT_GE(record, 0);
  const report::Column* column = s.session->report().grid().column(QStringLiteral("价差合计"));
  ASSERT_TRUE(column);
  const QString shown = formatNumber(s.number(record, "价差合计"), column->format);
  ASSERT_TRUE(shown.startsWith(QLatin1Char('-'))) << shown.toStdString();
  EXPECT_TRUE(pdfText(s.out).contains(shown)) << "the report prints " << shown.toStdString();

  const exchange::XlsxSheet sheet = workbookOf(s.session->report(), QStringLiteral("材料价差表"));
  int row = -1, col = -1;
  for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
    if (it.value().toString() == code) row = it.key().first;
    if (it.value().toString() == QStringLiteral("价差合计")) col = it.key().second;
  }
  ASSERT_GE(row, 0);
  ASSERT_GE(col, 0);
  const QVariant value = sheet.cell(row, col);
  ASSERT_EQ(value.typeId(), QMetaType::Double);
  EXPECT_EQ(spreadsheetShows(value.toDouble(), sheet.styles.value({row, col}).numberFormat), shown);
  // No number of the sheet but 0 disappears.
  for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
    if (it.value().typeId() != QMetaType::Double || it.value().toDouble() == 0) continue;
    EXPECT_FALSE(spreadsheetShows(it.value().toDouble(), sheet.styles.value(it.key()).numberFormat).isEmpty())
        << it.key().first << "," << it.key().second;
  }
}

TEST(SampleReports, TheCoverExportsItsTextToTheWorkbook) {
  BuiltSample sample;
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, QStringLiteral("封面"));
  const exchange::XlsxSheet sheet = workbookOf(s.session->report(), QStringLiteral("封面"));
  QStringList lines;
  for (int r = 0; r < sheet.rowCount; ++r) lines << sheet.cell(r, 0).toString();
  // pdftotext gives the wide spaces of the page as it likes: the printed text is compared without them.
  const auto bare = [](QString t) { return t.remove(QChar(0x3000)).remove(QLatin1Char(' ')); };
  const QString printed = bare(pdfText(s.out));
  for (const char* line : {"示例公路工程", "施工图预算", "建设单位：示例公路建设指挥部", "编　　制：王工", "复　　核：李工", "编制日期：2026年12月"}) {
    const QString text = QString::fromUtf8(line);
    EXPECT_TRUE(lines.contains(text)) << line << " in " << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(printed.contains(bare(text))) << line;
  }
  // The title stands out as on the page.
  const int title = static_cast<int>(lines.indexOf(QStringLiteral("示例公路工程")));
  EXPECT_TRUE(sheet.styles.value({title, 0}).bold);
  EXPECT_TRUE(sheet.styles.value({title, 0}).centered);
}

TEST(SampleReports, TheUsageOfTheMainResourcesListsEveryTickedResource) {
  for (const char* file : {"我的工程文件/示例公路工程.qzgl", "我的工程文件/示例公路工程投标文件.qzgl"}) {
    SCOPED_TRACE(file);
    BuiltSample sample(QString::fromUtf8(file));
    const qint64 unit = sample.units().first();
    sample.useUnit(unit);
    ShownSample s = showSample(sample, QStringLiteral("主要工料机用量分析表"));
    ASSERT_GT(s.records().count(), 0);
    const auto main = sample.db().query(QStringLiteral("SELECT mc, shl FROM rcj WHERE lb = ? AND zc <> 0 AND shl <> 0 ORDER BY cjid"), {unit});
    ASSERT_GE(main.size(), 5u) << "the sample ticks its main resources";
    for (const auto& m : main) {
      int found = -1;
      for (int r = 0; r < s.records().count() && found < 0; ++r) {
        if (s.text(r, "材料名称") == m[0].toString()) found = r;
      }
      ASSERT_GE(found, 0) << m[0].toString().toStdString();
      EXPECT_NEAR(s.number(found, "材料数量"), val(m[1]), 1e-6);
    }
    // Each usage row names its sub-item with quantity, use per unit and use.
    for (int r = 0; r < s.records().count(); ++r) {
      EXPECT_FALSE(s.text(r, "编码").isEmpty()) << r;
      EXPECT_NEAR(s.number(r, "合价"), s.number(r, "工程量") * s.number(r, "消耗量"), 0.0005 * s.number(r, "工程量") + 1e-9) << r;
    }
  }
}

TEST(SampleReports, TheAuxiliaryProductionTableHasAColumnPerResource) {
  BuiltSample sample;
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, QStringLiteral("辅助生产工、料、机械台班单位数量表"));
  ASSERT_EQ(s.records().count(), 3) << "片石, 中(粗)砂, 砂砾";
  const report::TitleCell* first = s.session->report().grid().title.cell(QStringLiteral("定额1"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, QStringLiteral("人工\r(工日)"));
  for (int r = 0; r < 3; ++r) EXPECT_GT(s.number(r, "dj1"), 0) << "labour of row " << r;
  const QString printed = pdfText(s.out);
  EXPECT_TRUE(printed.contains(QStringLiteral("45.800"))) << "片石's labour per 100 m3";
}

TEST(SampleReports, TheCompositionTableShowsEachItemOnceWithItsProcesses) {
  BuiltSample sample;
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, QStringLiteral("工程项目单价构成表"));
  ASSERT_GT(s.records().count(), 0);
  bool continued = false;
  for (int r = 0; r < s.records().count();) {
    // The item's row, then a row of its unit price and the amounts per unit of its processes;
    // processes beyond the form's eight go on in further pairs of rows, names above amounts.
    EXPECT_FALSE(s.text(r, "编码").isEmpty()) << r;
    EXPECT_TRUE(s.text(r + 1, "编码").isEmpty()) << r + 1;
    EXPECT_TRUE(s.text(r + 1, "合价").isEmpty()) << r + 1;
    EXPECT_TRUE(s.text(r + 1, "工程量").isEmpty()) << r + 1;
    EXPECT_EQ(s.text(r + 1, "名称"), formatNumber(s.number(r, "单价"), QStringLiteral("0.00"))) << r + 1;
    double sum = 0;
    int next = r;
    for (int names = r; names == r || (names < s.records().count() && s.text(names, "编码").isEmpty()); names += 2) {
      for (int k = 1; k <= 8; ++k) {
        const QByteArray field = QStringLiteral("工序%1").arg(k).toUtf8();
        if (s.text(names, field.constData()).isEmpty()) continue;
        EXPECT_FALSE(s.text(names + 1, field.constData()).isEmpty()) << "amount of process " << k << " of row " << names;
        sum += s.number(names + 1, field.constData());
      }
      continued = continued || names > r;
      next = names + 2;
    }
    EXPECT_NEAR(sum, roundHalfAway(s.number(r, "单价"), 2), 1e-6) << r;
    r = next;
  }
  EXPECT_TRUE(continued) << "the sample has items of more than eight processes";
  // The form fits its page.
  double width = 0;
  for (const report::Column& c : s.session->report().grid().columns) width += c.visible ? c.width : 0;
  EXPECT_LE(width, s.session->report().tmpl().page.pageWidth() + 1e-9);
}

TEST(SampleReports, TheCostPerAreaStaysEmptyWithoutABuildingArea) {
  BuiltSample sample;
  sample.useUnit(sample.units().first());
  ASSERT_EQ(val(sample.db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE bl = 'jzmj'"))), 0);
  ShownSample s = showSample(sample, QStringLiteral("单方造价表"));
  ASSERT_GT(s.records().count(), 0);
  for (int r = 0; r < s.records().count(); ++r) {
    EXPECT_TRUE(s.records().value(r, s.records().fieldIndex(QStringLiteral("单方造价"))).isNull()) << r;
    EXPECT_FALSE(s.text(r, "名称").isEmpty());
  }
}
