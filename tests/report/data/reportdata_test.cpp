// The report data of a costed sample project: the estimate book and its companions fed from the
// project, their rows and totals against the estimate and the engine's total, the PDF text and the
// xlsx cells of the exported book, and the project file left as it was.

#include "exchange/import/xlsxreader.h"
#include "report/data/recordfetch.h"
#include "report/output/render.h"
#include "report/output/reportoutput.h"
#include "report/data/feeder.h"
#include "report/pdftext.h"
#include "report/reportsample.h"
#include "report/reportstate.h"
#include "report/shownreport.h"
#include "report/reportsession.h"
#include "report/template/templatejson.h"
#include "report/data/worktable.h"
#include "report/output/xlsxexport.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportSample;

using ostrel::test::pdfText;
using ostrel::test::Shown;
using ostrel::test::show;
using ostrel::test::fileHash;


// The book is checked against two sources: the amounts the sample holds for each row, and the
// total the engine stored in gcxx under zzj, which is text and so is compared through numberText.
TEST(ReportData, TheEstimateBookListsTheUnitsRowsAndItsTotalIsTheEnginesTotal) {
  ReportSample sample;
  ASSERT_GT(sample.total(), 0);
  Shown book = show(sample, QStringLiteral("总预算书"));
  ASSERT_EQ(book.records().count(), 6) << "the total row, two chapters and three section items";

  EXPECT_EQ(book.text(0, "名称"), QStringLiteral("第一部分 建筑安装工程费"));
  EXPECT_DOUBLE_EQ(book.number(0, "合价"), sample.total());
  EXPECT_EQ(sample.db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = 2 AND bl = 'zzj'")).toString(),
            numberText(sample.total()));
  EXPECT_DOUBLE_EQ(book.number(0, "比例"), 100);

  // The records come in tree order, each chapter directly before its items. A chapter has its
  // numeral in 项 and an empty 目, an item the reverse, and the numbering of 目 starts again at 1 in
  // the next chapter.
  const struct {
    int record;
    qint64 id;
    const char* xiang;
    const char* mu;
    const char* name;
  } rows[] = {{1, ReportSample::kRoadbed, "一", "", "路基工程"},
              {2, ReportSample::kCut, "", "1", "挖方"},
              {3, ReportSample::kFill, "", "2", "填方"},
              {4, ReportSample::kPavement, "二", "", "路面工程"},
              {5, ReportSample::kBase, "", "1", "水泥稳定碎石基层"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(book.text(r.record, "名称"), QString::fromUtf8(r.name));
    EXPECT_EQ(book.text(r.record, "项"), QString::fromUtf8(r.xiang));
    EXPECT_EQ(book.text(r.record, "目"), QString::fromUtf8(r.mu));
    // No row of the sample goes down to the third level, and the field must then be null, not an
    // empty text.
    EXPECT_TRUE(book.value(r.record, "节").isNull());
    EXPECT_DOUBLE_EQ(book.number(r.record, "合价"), sample.hj(r.id));
    EXPECT_GT(book.number(r.record, "合价"), 0);
  }
  EXPECT_EQ(book.text(1, "编码"), QStringLiteral("1")) << "the estimate book keeps the codes of the query";
  // Half a cent is allowed, since the rows may be rounded each for itself.
  EXPECT_NEAR(book.number(1, "合价") + book.number(4, "合价"), book.number(0, "合价"), 0.005);
  // Only records 1 and 4, the chapters, are added: their items are already contained in them and
  // would be counted twice.
  EXPECT_NEAR(book.number(1, "比例") + book.number(4, "比例"), 100, 1e-9);
  EXPECT_NEAR(book.number(2, "合价") + book.number(3, "合价"), book.number(1, "合价"), 0.005);
}

TEST(ReportData, TheEstimateBookPrintsToPdfWithItsFigures) {
  ReportSample sample;
  Shown book = show(sample, QStringLiteral("总预算书"));
  const QString text = pdfText(book.out);
  // The amounts are looked for as printed, with two decimals, so a figure that is right in the
  // records but formatted otherwise on the page fails here.
  for (const QString& expected : {QStringLiteral("路基工程"), QStringLiteral("路面工程"), QStringLiteral("水泥稳定碎石基层"),
                                  QStringLiteral("工程或费用名称"), formatNumber(sample.total(), QStringLiteral("0.00")),
                                  formatNumber(sample.hj(ReportSample::kRoadbed), QStringLiteral("0.00")),
                                  formatNumber(sample.hj(ReportSample::kBase), QStringLiteral("0.00"))}) {
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  }
}

TEST(ReportData, TheEstimateBookExportsToXlsxWithTheSameCells) {
  ReportSample sample;
  Shown book = show(sample, QStringLiteral("总预算书"));
  // The audit form asks for a submitted file through the first hook. The sample's own path is the
  // answer here, so the project is compared with itself and the form has rows to export.
  Shown audit = show(sample, QStringLiteral("总预算书审核表"), {}, {[&sample] { return sample.path(); }});
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("概预算.xlsx"));
  QString error;
  // The sheet is kept in a variable because the cells read back are compared with it one by one
  // further down.
  const ReportSheet sheet = reportSheet(book.session->report(), QStringLiteral("总预算书"));
  ASSERT_TRUE(writeWorkbook({sheet, reportSheet(audit.session->report(), QStringLiteral("总预算书审核表"))}, path, &error))
      << error.toStdString();

  const auto read = exchange::readXlsx(path, &error);
  ASSERT_TRUE(read) << error.toStdString();
  ASSERT_EQ(read->sheets.size(), 2);
  const exchange::XlsxSheet& s = read->sheets[0];
  EXPECT_EQ(s.name, QStringLiteral("总预算书"));
  // Every cell written is read back as it was: numbers as numbers, texts as texts.
  for (int r = 0; r < sheet.rows.size(); ++r) {
    for (int c = 0; c < sheet.rows[r].size(); ++c) {
      const QVariant written = sheet.rows[r][c].value;
      bool inMerge = false;
      for (const SheetMerge& m : sheet.merges) {
        // Marks the cells covered by a merge, both bounds included, except its top left one. Only
        // that cell carries the value in a workbook, so the covered ones have nothing to compare.
        inMerge |= r >= m.firstRow && r <= m.lastRow && c >= m.firstCol && c <= m.lastCol && !(r == m.firstRow && c == m.firstCol);
      }
      if (inMerge) continue;
      const QVariant back = s.cell(r, c);
      // A number that comes back as text would still look right after toString, so the type is
      // checked first. All other values are compared as text, which lets an empty cell match
      // whether it is read as an invalid value or an empty string.
      if (written.typeId() == QMetaType::Double) {
        ASSERT_EQ(back.typeId(), QMetaType::Double) << r << "," << c;
        EXPECT_DOUBLE_EQ(back.toDouble(), written.toDouble()) << r << "," << c;
      } else {
        EXPECT_EQ(back.toString(), written.toString()) << r << "," << c;
      }
    }
  }
  // The figures of the book as numbers to the cent, the Chinese names as texts.
  int roadbed = -1, title = -1;
  // The rows are found by their text, as the number of title rows above them depends on the
  // template. The last match wins, and -1 stays if there is none.
  for (int r = 0; r < s.rowCount; ++r) {
    for (int c = 0; c < s.columnCount; ++c) {
      if (s.cell(r, c).toString() == QStringLiteral("路基工程")) roadbed = r;
      if (s.cell(r, c).toString() == QStringLiteral("工程或费用名称")) title = r;
    }
  }
  ASSERT_GE(roadbed, 0);
  ASSERT_GE(title, 0);
  EXPECT_LT(title, roadbed);
  EXPECT_EQ(s.cell(roadbed, 0).toString(), QStringLiteral("一"));
  // The sheet holds the amount as rounded for print, so the expected value is rounded to two
  // decimals, halves away from zero, before comparing. Column 6 is the amount column, as its title
  // two lines down confirms.
  EXPECT_DOUBLE_EQ(s.cell(roadbed, 6).toDouble(), roundHalfAway(sample.hj(ReportSample::kRoadbed), 2));
  EXPECT_EQ(s.cell(title, 6).toString(), QStringLiteral("预算金额(元)"));
  // 8.2 cm at 96 pixels to the inch is about 309.9 pixels, and at 7 pixels a character about 44.3
  // characters. The tolerance of 1 takes up the rounding to whole pixels.
  EXPECT_NEAR(s.widths.value(3), 8.2 * 96 / 2.54 / 7, 1) << "the name column keeps its width (Excel keeps whole pixels)";
  EXPECT_TRUE(s.merges.contains(exchange::CellRange{0, 0, 0, 9})) << "the report title spans the columns";

  // The audit form's grouped column title is one merged cell over its three columns.
  const exchange::XlsxSheet& a = read->sheets[1];
  bool group = false;
  for (const exchange::CellRange& m : a.merges) {
    // A difference of 2 between the last and first column means three columns, and equal rows mean
    // that the merge does not reach down into the titles below.
    if (a.cell(m.firstRow, m.firstCol).toString() == QStringLiteral("金额(元)")) group = m.lastCol - m.firstCol == 2 && m.lastRow == m.firstRow;
  }
  EXPECT_TRUE(group);
}

TEST(ReportData, ShowingEveryReportOfTheTreeLeavesTheProjectFileAsItWas) {
  ReportSample sample;
  // One of the two lines has quantity zero. The quantity table leaves such lines out, and this
  // test sees to it that they are left out of the report only and not deleted from the project.
  sample.db().execute(QStringLiteral("INSERT INTO gcl (id, \"row\", th, gs, gcl) VALUES (3, 1, 'K0+100', '100*20', 2000), (3, 2, 'K0+200', '0', 0)"));
  // The hash is taken after the insert, so the added lines belong to the state that must be kept.
  const QByteArray before = fileHash(sample.path());
  const auto names = sample.db().query(QStringLiteral("SELECT mc FROM bb WHERE lb <> 2 ORDER BY syid"));
  ASSERT_GE(names.size(), 12u);
  for (const store::Row& name : names) {
    SCOPED_TRACE(name[0].toString().toStdString());
    // The file hook is passed for every report, as the audit form in the list would otherwise have
    // no file to compare with.
    Shown s = show(sample, name[0].toString(), {}, {[&sample] { return sample.path(); }});
    // show has already generated the first part, so the loop starts at 2 and does not run for a
    // report of one part or none. The part count is read again on each turn, since generate may
    // set it.
    for (int part = 2; part <= report::reportState(sample.doc()).bbys; ++part) {
      report::reportState(sample.doc()).bbpart = part;
      s.session->generate();
    }
  }
  EXPECT_EQ(fileHash(sample.path()), before);
  EXPECT_EQ(sample.db().scalar(QStringLiteral("SELECT count(*) FROM gcl")).toInt(), 2) << "zero lines stay in the project";
  EXPECT_EQ(sample.db().scalar(QStringLiteral("SELECT count(*) FROM rcjsl")).toInt(), 0);
}

TEST(ReportData, TheQuantityTableLeavesOutZeroLines) {
  ReportSample sample;
  // Three lines go in, two for item 3 and one for item 6. The zero line of item 3 drops out, which
  // leaves the two records expected below.
  sample.db().execute(QStringLiteral("INSERT INTO gcl (id, \"row\", th, gs, gcl) VALUES (3, 1, 'K0+100', '100*20', 2000), "
                                     "(3, 2, 'K0+200', '0', 0), (6, 1, 'K1+000', '80*100', 8000)"));
  Shown t = show(sample, QStringLiteral("工程量计算表"));
  ASSERT_EQ(t.records().count(), 2);
  EXPECT_EQ(t.text(0, "名称"), QStringLiteral("挖方"));
  EXPECT_EQ(t.text(0, "计算式"), QStringLiteral("100*20"));
  EXPECT_DOUBLE_EQ(t.number(0, "工程量"), 2000);
  EXPECT_EQ(t.text(1, "部位"), QStringLiteral("K1+000"));
}

TEST(ReportData, OnlyTheUnitInUseIsReported) {
  ReportSample sample;
  // The unit in use is 2. Rows 20 and 21 belong to another unit, and row 22 to the right unit but
  // to sheet 10, so the selection by unit and the one by sheet are each put to the test.
  sample.db().executeScript(QStringLiteral(
      "INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (3, 1, '第二合同段', 2, 3);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, hj, WBS) VALUES (20, 3, 1, 0, 1, 1, '合计', '第二合同段合计', 900, '1'),"
      " (21, 3, 1, 20, 2, 2, '分部', '路基工程', 900, '1-1'), (22, 2, 10, 0, 1, 1, '合计', '自采材料', 50, NULL);"));
  Shown book = show(sample, QStringLiteral("总预算书"));
  // The same six records as without the added rows.
  EXPECT_EQ(book.records().count(), 6);
  EXPECT_EQ(book.find("名称", QStringLiteral("第二合同段合计")), -1);
  EXPECT_EQ(book.find("名称", QStringLiteral("自采材料")), -1) << "sheet 10 stays out of the estimate book";
}

TEST(ReportData, TheSummaryOverUnitsCollapsesAnItemOfSeveralUnits) {
  ReportSample sample;
  // The rows of the second unit carry the codes 1 and 1-1 that the sample's unit uses too, with
  // the same names, so they must fall together with those rows instead of adding new ones.
  sample.db().executeScript(QStringLiteral(
      "INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (3, 1, '第二合同段', 2, 3);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, dw, gcl, hj, WBS) VALUES"
      " (20, 3, 1, 0, 1, 1, '合计', '第一部分 建筑安装工程费', '公路公里', 3, 1000, '1'),"
      " (21, 3, 1, 20, 2, 2, '分部', '路基工程', 'km', 3, 1000, '1-1');"
      "INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (3, '0107', 1, 'zzj', '总造价', '1000');"));
  Shown s = show(sample, QStringLiteral("总预算汇总表"));
  const int total = s.find("名称", QStringLiteral("第一部分 建筑安装工程费"));
  const int roadbed = s.find("名称", QStringLiteral("路基工程"));
  ASSERT_GE(total, 0);
  ASSERT_GE(roadbed, 0);
  // Eight rows go in, six of the sample and two of the second unit, and two pairs collapse.
  EXPECT_EQ(s.records().count(), 6) << "one row per item: 1, 1-1, 1-1-1, 1-1-2, 1-2, 1-2-1";
  const double grand = sample.total() + 1000;
  EXPECT_DOUBLE_EQ(s.number(total, "金额1"), sample.total());
  EXPECT_DOUBLE_EQ(s.number(total, "金额2"), 1000);
  EXPECT_DOUBLE_EQ(s.number(total, "合价"), grand);
  // The second unit brings 3, the sample's unit the other 5.
  EXPECT_DOUBLE_EQ(s.number(total, "工程量"), 8);
  // The price is worked out again from the summed amount and the summed quantity. Adding or
  // averaging the prices of the two units would give another figure.
  EXPECT_DOUBLE_EQ(s.number(total, "单价"), grand / 8);
  EXPECT_NEAR(s.number(total, "比例"), 100, 1e-9);
  EXPECT_DOUBLE_EQ(s.number(roadbed, "合价"), sample.hj(ReportSample::kRoadbed) + 1000);
  // The columns for the units are numbered, and their titles are filled in from the unit names
  // when the report is generated.
  const TitleCell* second = s.session->report().grid().title.cell(QStringLiteral("金额2"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, QStringLiteral("第二合同段"));
}

// A sum in 元 (预备费) of two units keeps its quantity 1: the quantities of the units are not added.
TEST(ReportData, TheSummaryOverUnitsAddsNoQuantityOfASumInYuan) {
  ReportSample sample;
  // Both rows have unit 元, quantity 1 and the same code 9. Their amounts give 500 + 300 = 800.
  // Added quantities would give 2 and a price of 400, where 1 and 800 are expected.
  sample.db().executeScript(QStringLiteral(
      "INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (3, 1, '第二合同段', 2, 3);"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, dw, gcl, hj, WBS) VALUES"
      " (30, 2, 1, 0, 30, 1, '合计', '预备费', '元', 1, 500, '9'),"
      " (31, 3, 1, 0, 1, 1, '合计', '预备费', '元', 1, 300, '9');"));
  Shown s = show(sample, QStringLiteral("总预算汇总表"));
  const int reserve = s.find("名称", QStringLiteral("预备费"));
  ASSERT_GE(reserve, 0);
  EXPECT_DOUBLE_EQ(s.number(reserve, "合价"), 800);
  EXPECT_DOUBLE_EQ(s.number(reserve, "工程量"), 1);
  EXPECT_DOUBLE_EQ(s.number(reserve, "单价"), 800);
}

TEST(ReportData, TheSummaryOverUnitsShowsEveryUnitFiveAPart) {
  // Five more units of 2000 to 6000 beside the sample's unit: six units in two parts.
  ReportSample sample;
  // Unit u gets the amount (u - 1) * 1000 and the row id 900 + u, clear of the sample's ids. In
  // the text %1 is the unit, %2 the row id and %3 the amount.
  QString sql;
  for (int u = 3; u <= 7; ++u) {
    const int amount = (u - 1) * 1000;
    sql += QStringLiteral("INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (%1, 1, '第%1合同段', 2, %1);"
                          "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, dw, gcl, hj, WBS) VALUES"
                          " (%2, %1, 1, 0, 1, 1, '合计', '第一部分 建筑安装工程费', '公路公里', 1, %3, '1');"
                          "INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (%1, '0107', 1, 'zzj', '总造价', '%3');")
               .arg(u)
               .arg(900 + u)
               .arg(amount);
  }
  sample.db().executeScript(sql);
  // 2000 + 3000 + 4000 + 5000 + 6000 = 20000 for the added units.
  const double grand = sample.total() + 20000;

  Shown s = show(sample, QStringLiteral("总预算汇总表"));
  EXPECT_EQ(report::reportState(sample.doc()).bbys, 2);
  const int total = s.find("名称", QStringLiteral("第一部分 建筑安装工程费"));
  ASSERT_GE(total, 0);
  EXPECT_DOUBLE_EQ(s.number(total, "金额1"), sample.total());
  // The sample's unit takes the first column, so the fifth belongs to unit 6, whose amount is (6 -
  // 1) * 1000. Unit 7 has no column left and goes to the second part.
  EXPECT_DOUBLE_EQ(s.number(total, "金额5"), 5000);
  EXPECT_DOUBLE_EQ(s.number(total, "合价"), grand);
  EXPECT_NEAR(s.number(total, "比例"), 100, 1e-9);
  EXPECT_DOUBLE_EQ(s.session->report().parameter(QStringLiteral("xzzj"))->asFloat(), grand) << "the project's total";

  // The second part: the sixth unit, the same project totals.
  report::reportState(sample.doc()).bbpart = 2;
  report::reportState(sample.doc()).bbreload = 1;
  s.out = s.session->generate();
  const int again = s.find("名称", QStringLiteral("第一部分 建筑安装工程费"));
  ASSERT_GE(again, 0);
  // The columns are counted from 1 again in each part, so unit 7 with its 6000 now stands under
  // 金额1.
  EXPECT_DOUBLE_EQ(s.number(again, "金额1"), 6000);
  // The columns without a unit must be empty, as must their titles below. Amounts or names left
  // over from the first part would show here.
  EXPECT_EQ(s.text(again, "金额2"), QString());
  // The row total covers all six units, although this part shows the column of only one.
  EXPECT_DOUBLE_EQ(s.number(again, "合价"), grand);
  EXPECT_EQ(s.session->report().grid().title.cell(QStringLiteral("金额1"))->text, QStringLiteral("第7合同段"));
  EXPECT_EQ(s.session->report().grid().title.cell(QStringLiteral("金额2"))->text, QString());
  EXPECT_DOUBLE_EQ(s.session->report().parameter(QStringLiteral("xzzj"))->asFloat(), grand);
}

TEST(ReportData, RichTextPagesWithoutTextStayOutOfBatches) {
  ReportSample sample;
  // Loads a template from the sample's files and asks whether it waits for rich text. A template
  // that fails to load is reported by the expectation inside and yields false. Without that
  // expectation, the two EXPECT_FALSE lines below would pass on a missing file.
  const auto awaits = [&sample](const char* file) {
    QString error;
    const auto tpl = loadTemplateFile(sample.file(QStringLiteral("报表文件/") + QString::fromUtf8(file)), &error);
    EXPECT_TRUE(tpl.has_value()) << error.toStdString();
    return tpl && awaitsRichText(*tpl);
  };
  EXPECT_TRUE(awaits("公路报表/封面.glbb"));
  EXPECT_TRUE(awaits("公路报表/总说明.glbb"));
  EXPECT_FALSE(awaits("公路概预算/总预算汇总表.glbb"));
  EXPECT_FALSE(awaits("公路概预算/总预算书.glbb"));
}

TEST(ReportData, TheAuditFormComparesWithTheSubmittedFile) {
  ReportSample sample;
  QTemporaryDir dir;
  const QString submitted = dir.filePath(QStringLiteral("送审工程.qzgl"));
  // The submitted project is a copy of the sample, so every difference the form shows comes from
  // the two updates below.
  sample.db().exportTo(submitted, Keys::current().project);
  {
    store::Database other = store::Database::open(submitted, Keys::current().project, store::OpenMode::ReadWrite);
    // Rows of the two projects are matched by their WBS code. Chapter 1-1 keeps its code and gets
    // another amount, while 1-2 loses its code and can no longer be matched, although its name is
    // still there.
    other.execute(QStringLiteral("UPDATE tjb SET hj = 1000 WHERE WBS = '1-1'"));
    other.execute(QStringLiteral("UPDATE tjb SET WBS = NULL WHERE WBS = '1-2'"));
    // The copy is closed before the form opens the file, so that the changes are complete in it
    // and no lock remains.
    other.close();
  }
  // An empty path stands for a cancelled choice.
  Shown cancelled = show(sample, QStringLiteral("总预算书审核表"), {}, {[] { return QString(); }});
  EXPECT_EQ(cancelled.records().count(), 0) << "cancelling the file choice leaves the form empty";

  Shown audit = show(sample, QStringLiteral("总预算书审核表"), {}, {[&submitted] { return submitted; }});
  // The parameter takes the file name without folder and extension.
  EXPECT_EQ(audit.session->report().parameter(QStringLiteral("ssysmc"))->asText(), QStringLiteral("送审工程"));
  const int roadbed = audit.find("名称", QStringLiteral("路基工程"));
  const int pavement = audit.find("名称", QStringLiteral("路面工程"));
  const int cut = audit.find("名称", QStringLiteral("挖方"));
  ASSERT_GE(roadbed, 0);
  EXPECT_DOUBLE_EQ(audit.number(roadbed, "送审金额"), 1000);
  // The difference is the project's amount less the submitted one, so a raised item is positive.
  EXPECT_NEAR(audit.number(roadbed, "增减"), sample.hj(ReportSample::kRoadbed) - 1000, 1e-6);
  EXPECT_DOUBLE_EQ(audit.number(pavement, "送审金额"), 0) << "an item the submitted file does not have";
  EXPECT_DOUBLE_EQ(audit.number(cut, "送审金额"), sample.hj(ReportSample::kCut));
  EXPECT_DOUBLE_EQ(audit.number(cut, "增减"), 0);
  EXPECT_EQ(audit.text(roadbed, "项"), QStringLiteral("一"));
}

TEST(ReportData, TheUnitCostTableDividesByTheBuildingArea) {
  ReportSample sample;
  Shown plain = show(sample, QStringLiteral("单方造价表"));
  ASSERT_EQ(plain.records().count(), 3) << "the total row and the two chapters";
  // Without an area there is nothing to divide by, and the field must be null. A zero would print
  // as a cost.
  for (int r = 0; r < plain.records().count(); ++r) {
    EXPECT_TRUE(plain.value(r, "单方造价").isNull()) << "no building area: no cost per area, row " << r;
  }
  EXPECT_DOUBLE_EQ(plain.number(1, "合价"), sample.hj(ReportSample::kRoadbed));
  EXPECT_EQ(plain.text(1, "编码"), QStringLiteral("1")) << "without the level fields the codes stay";

  // jzmj is the building area of unit 2, the unit in use. With 2500 in place the cost per area is
  // the chapter's amount divided by 2500, and the amount itself stays as it was.
  sample.db().execute(QStringLiteral("INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (2, '0103', 9, 'jzmj', '建筑面积', '2500')"));
  Shown area = show(sample, QStringLiteral("单方造价表"));
  EXPECT_DOUBLE_EQ(area.number(1, "单方造价"), sample.hj(ReportSample::kRoadbed) / 2500);
  EXPECT_DOUBLE_EQ(area.number(1, "合价"), sample.hj(ReportSample::kRoadbed));
}

TEST(ReportData, FormsOfTheResourceSummaryWaitForIt) {
  ReportSample sample;
  for (const char* name : {"人工主要材料机械台班数量汇总表", "分部分项预算表", "单价分析表", "机械台班单价计算表"}) {
    // The form is named by its template path alone, with the report name left empty.
    Shown s = show(sample, {}, QStringLiteral("公路概预算/%1.glbb").arg(QString::fromUtf8(name)));
    EXPECT_EQ(s.records().count(), 0) << name;
    // A part count of 0 is how a waiting form differs from one whose single part happens to have
    // no rows.
    EXPECT_EQ(report::reportState(sample.doc()).bbys, 0) << name;
    // The header is read where the report keeps it: a copy of it would take the box with it.
    const QList<Section>& headers = s.session->report().tmpl().reportHeaders;
    ASSERT_FALSE(headers.isEmpty()) << name;
    const Box* notice = headers.first().box(QStringLiteral("hzts"));
    ASSERT_TRUE(notice) << name;
    EXPECT_EQ(notice->text, kAwaitsSummaryNotice);
    // Spaces are taken out first, as text extracted from a PDF may have them between the
    // characters of one word.
    EXPECT_TRUE(pdfText(s.out).remove(QLatin1Char(' ')).contains(QStringLiteral("尚未生成"))) << name;
  }
  // Forms that do not read the resource table are not concerned.
  EXPECT_FALSE(show(sample, QStringLiteral("总预算书")).session->report().tmpl().reportHeaders.value(0).box(QStringLiteral("hzts")));

  // Once the unit has its summary the form is filled and the notice goes.
  Shown a = show(sample, QStringLiteral("单价分析表"));
  // A single resource row is enough for the form to take the summary as made. The form was shown
  // before the insert, so the first run has put the notice in, and the second must take it out
  // again.
  sample.db().execute(QStringLiteral("INSERT INTO rcj (lb, cjid, shl) VALUES (2, '1', 1)"));
  report::reportState(sample.doc()).bbreload = 1;
  a.out = a.session->generate();
  EXPECT_GT(a.records().count(), 0);
  EXPECT_FALSE(a.session->report().tmpl().reportHeaders.value(0).box(QStringLiteral("hzts")));
}

// A query from a template that would never end is stopped, cancelled through the window's watch or
// at its time limit; the report then says so and shows none of its rows.
TEST(ReportData, AnEndlessQueryIsStoppedAndTheReportSaysSo) {
  // The recursion has no bound and count(*) gives its row only at the end, so the query never
  // hands out a row. It can be stopped only from within its run, not between two rows.
  const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) AS 合价 FROM c");
  ReportSample sample;
  int asked = 0;
  FeedHooks hooks;
  // The hook returns the watch that a query then asks whether to go on. This one says yes twice
  // and no at the third call.
  hooks.watchQuery = [&asked] { return [&asked](qint64) { return ++asked < 3; }; };
  Shown s = show(sample, QStringLiteral("总预算书"), {}, hooks);
  // The report must have rows before the query is exchanged, or the empty result afterwards would
  // prove nothing.
  ASSERT_GT(s.records().count(), 0);
  // The queries of the first run may have asked the watch too, and the count below is for the
  // second run alone.
  asked = 0;
  s.session->report().setQuerySql(endless);
  report::reportState(sample.doc()).bbreload = 1;
  // The new pages are kept in out because the text of the PDF is read from there below.
  s.out = s.session->generate();
  // Exactly 3 also means that nothing asks again once the watch has refused.
  EXPECT_EQ(asked, 3) << "the query ran until the watch said no";
  EXPECT_EQ(s.records().count(), 0);
  const QList<Section>& headers = s.session->report().tmpl().reportHeaders;
  ASSERT_FALSE(headers.isEmpty());
  const Box* notice = headers.first().box(QStringLiteral("hzts"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->text, kQueryCancelledNotice);
  EXPECT_TRUE(pdfText(s.out).remove(QLatin1Char(' ')).contains(QStringLiteral("已被取消")));

  // Without a watch the time limit stops it (here a limit of none at all).
  WorkTable table;
  QString error;
  EXPECT_FALSE(table.load(sample.db(), endless, {}, &error, QueryLimit{0, {}}));
  EXPECT_EQ(table.stopped(), store::QueryWatch::Stop::TimedOut);
  EXPECT_EQ(table.rows(), 0);
  EXPECT_TRUE(error.contains(QStringLiteral("已停止"))) << error.toStdString();
  // A query that ends keeps its rows.
  EXPECT_TRUE(table.load(sample.db(), QStringLiteral("SELECT 1 AS a"), {}, &error, QueryLimit{0, {}}));
  EXPECT_EQ(table.stopped(), store::QueryWatch::Stop::None);
  EXPECT_EQ(table.lastRow(), 1);
}

namespace {

// Counts its calls: a query that calls it on every row shows how many rows ran between two looks of
// the watch.
int ticks = 0;
// The count lives outside the function because SQLite calls it through a plain pointer, and it
// runs on from query to query until a test sets it back.
void tick(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_int(context, ++ticks); }

}  // namespace

// A query built to take without end is stopped at the bound it reaches, keeps none of its rows and
// says which bound: a string or blob longer than a report needs, more memory than a query may take,
// more rows or more text than the table holds; the window's watch is asked every few rows even when
// each row is dear, so 取消 answers at once.
TEST(ReportData, AQueryIsStoppedAtTheBoundItReaches) {
  ReportSample sample;
  const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) ");
  QueryLimit small;
  // 4 << 20 is 4194304 bytes, the 4MB named in the message expected below.
  small.memoryBytes = 4 << 20;
  small.maxRows = 1000;
  // The bound on text works apart from the one on rows: 900 rows of 1000 characters stay under
  // 1000 rows but pass 200000 bytes. Both bounds give the same stop, TooManyRows, with the same
  // message.
  small.maxBytes = 200000;
  struct Case {
    QString sql;
    store::QueryWatch::Stop stop;
    const char* says;
  };
  // The hex case returns only a number and its blob of 200000 bytes is within 256KB, but the text
  // in between has 400000 characters, so values inside an expression are held to the bound too. In
  // the sorting case prepend applies to the last piece only, which gives the endless part followed
  // by SELECT x FROM (SELECT … LIMIT 500000) ORDER BY -x. The sort has to hold all those rows
  // before the first one comes out.
  const std::vector<Case> cases{
      {QStringLiteral("SELECT zeroblob(1000000) AS a"), store::QueryWatch::Stop::TextTooLong, "超过了256KB"},
      {QStringLiteral("SELECT length(hex(zeroblob(200000))) AS a"), store::QueryWatch::Stop::TextTooLong, "超过了256KB"},
      {endless + QStringLiteral("SELECT x FROM c LIMIT 500000) ORDER BY -x").prepend(QStringLiteral("SELECT x FROM (")),
       store::QueryWatch::Stop::OutOfMemory, "内存超过了4MB"},
      {endless + QStringLiteral("SELECT x FROM c LIMIT 1001"), store::QueryWatch::Stop::TooManyRows, "超过了1000行"},
      {endless + QStringLiteral("SELECT printf('%.*c', 1000, 'x') FROM c LIMIT 900"), store::QueryWatch::Stop::TooManyRows, "超过了1000行"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    WorkTable table;
    QString error;
    EXPECT_FALSE(table.load(sample.db(), c.sql, {}, &error, small));
    EXPECT_EQ(table.stopped(), c.stop);
    EXPECT_EQ(table.rows(), 0);
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
  }
  // Within the bounds the rows come, and the connection's own limits are as they were.
  WorkTable table;
  // Exactly maxRows rows are still allowed. The case above with LIMIT 1001 is the first that is
  // refused.
  EXPECT_TRUE(table.load(sample.db(), endless + QStringLiteral("SELECT x FROM c LIMIT 1000"), {}, nullptr, small));
  EXPECT_EQ(table.lastRow(), 1000);
  // The blob is as long as the one refused in the first case, now read on the same connection
  // outside a load.
  EXPECT_EQ(sample.db().scalar(QStringLiteral("SELECT length(zeroblob(1000000))")).toInt(), 1000000);

  // Each row calls a function: the watch's first look comes after a few rows, not thousands.
  ASSERT_EQ(sqlite3_create_function(sample.db().handle(), "tick", 0, SQLITE_UTF8, nullptr, &tick, nullptr, nullptr), SQLITE_OK);
  ticks = 0;
  // -1 tells a watch that was never asked from one asked before the first row, which would leave
  // 0.
  int ticksAtFirstLook = -1;
  QueryLimit watched;
  watched.keepRunning = [&ticksAtFirstLook](qint64) {
    // The count is noted and the query refused in the same call, so the value is that of the first
    // look.
    ticksAtFirstLook = ticks;
    return false;
  };
  EXPECT_FALSE(table.load(sample.db(), endless + QStringLiteral("SELECT tick() FROM c"), {}, nullptr, watched));
  EXPECT_EQ(table.stopped(), store::QueryWatch::Stop::Cancelled);
  EXPECT_GE(ticksAtFirstLook, 0);
  EXPECT_LE(ticksAtFirstLook, 50);

  // The report names the bound in its notice and shows none of its rows.
  Shown s = show(sample, QStringLiteral("总预算书"));
  ASSERT_GT(s.records().count(), 0);
  s.session->report().setQuerySql(QStringLiteral("SELECT zeroblob(1000000) AS 合价"));
  report::reportState(sample.doc()).bbreload = 1;
  s.out = s.session->generate();
  EXPECT_EQ(s.records().count(), 0);
  const Box* notice = s.session->report().tmpl().reportHeaders.value(0).box(QStringLiteral("hzts"));
  ASSERT_TRUE(notice);
  // The notice is built from the reason for the stop, so it differs from the fixed one for a
  // cancelled query.
  EXPECT_EQ(notice->text, queryStoppedNotice(store::QueryWatch::Stop::TextTooLong));
  EXPECT_TRUE(notice->text.contains(QStringLiteral("超过了256KB")));
}

TEST(ReportData, TheUnitPriceAnalysisHasOnePartPerItemWithItsResources) {
  ReportSample sample;
  sample.db().execute(QStringLiteral("INSERT INTO rcj (lb, cjid, shl) VALUES (2, '1', 1)"));  // the unit's summary
  Shown a = show(sample, QStringLiteral("单价分析表"));
  EXPECT_EQ(report::reportState(sample.doc()).bbys, 3) << "three items have sub-items";
  // hzmc holds the id of the item behind each part, as text and in the order of the parts. Part 1
  // is item 3 and part 3 is item 9.
  EXPECT_EQ(report::reportState(sample.doc()).hzmc, (QStringList{QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("9")}));
  EXPECT_DOUBLE_EQ(a.session->report().parameter(QStringLiteral("总页数"))->asFloat(), 3);
  ASSERT_GT(a.records().count(), 0);
  // The resources of 挖方 that the project's resource table lists: its sub-items' lines times their
  // quantities, per unit of the item (12000 m3).
  const auto lines = sample.db().query(QStringLiteral(
      "SELECT h.cjid, sum(t.gcl * h.shl * h.xs) FROM hlb h JOIN tjb t ON t.id = h.id WHERE t.sybh = 3 AND h.cjid <> 'glf' "
      "AND h.cjid NOT LIKE '%tz' AND h.cjid IN (SELECT cjid FROM cjb) GROUP BY h.cjid"));
  ASSERT_FALSE(lines.empty());
  // Resource codes print as the 2007 library lists them for print (its alternative codes).
  const auto printed = [&sample](const QString& code) {
    return sample.doc().dedb.scalar(QStringLiteral("SELECT cjid1 FROM cjb WHERE cjid = ?"), {code}).toString();
  };
  for (const store::Row& line : lines) {
    const int r = a.find("编码", printed(line[0].toString()));
    ASSERT_GE(r, 0) << line[0].toString().toStdString();
    // The sum is for the whole item, while the form shows consumption for one unit of it, hence
    // the division by the item's quantity of 12000.
    EXPECT_NEAR(a.number(r, "消耗量"), line[1].toDouble() / 12000, 1e-12);
  }

  report::reportState(sample.doc()).bbpart = 3;
  a.session->generate();
  // Row 10 is the sub-item under item 9, the item of the third part. Only the presence of its
  // resources is checked, not their amounts.
  const auto base = sample.db().query(QStringLiteral("SELECT DISTINCT cjid FROM hlb WHERE id = 10 AND cjid <> 'glf' AND cjid IN (SELECT cjid FROM cjb)"));
  EXPECT_FALSE(base.empty());
  for (const store::Row& line : base) EXPECT_GE(a.find("编码", printed(line[0].toString())), 0) << line[0].toString().toStdString();
}

// A look-up of the fetch that cannot run (here the check for the unit's summary, on a table this
// connection reads in another shape) leaves the later steps to run: the part's resources are listed.
TEST(ReportData, ALookUpThatCannotRunLeavesTheLaterStepsOfTheFetch) {
  ReportSample sample;
  // A temp table hides the project's table of the same name on this connection. Having only the
  // column x, it makes a look-up that names a column of the real rcj fail, not come back empty.
  sample.db().execute(QStringLiteral("CREATE TEMP TABLE rcj (x)"));
  Shown a = show(sample, QStringLiteral("单价分析表"));
  // Dropped again so that the project's own table is visible for the rest of the sample's life.
  sample.db().execute(QStringLiteral("DROP TABLE temp.rcj"));
  // The sample has no summary, and a check that ran would have given 0 parts and the notice. A
  // failed check must not be taken for a missing summary.
  EXPECT_EQ(report::reportState(sample.doc()).bbys, 3);
  EXPECT_GT(a.records().count(), 0);
}

TEST(ReportData, TheProgressBarCountsTheRecordsAsTheyAreAppended) {
  ReportSample sample;
  std::vector<std::pair<int, int>> shown;  // value, maximum
  FeedHooks hooks;
  hooks.progress = [&shown](int value, int maximum) { shown.emplace_back(value, maximum); };
  Shown book = show(sample, QStringLiteral("总预算书"), {}, hooks);
  const int records = book.records().count();
  ASSERT_GT(records, 0);
  // One call at 0, one for each record and one that sets the bar back: for six records 0 to 6 and
  // then 0, which is eight calls.
  ASSERT_EQ(shown.size(), static_cast<size_t>(records) + 2);
  const int maximum = shown.front().second;
  EXPECT_GE(maximum, records + 2) << "the rows with the header row, and one";
  // The maximum must be the same in each call, or the bar would jump while it fills.
  for (int k = 0; k <= records; ++k) EXPECT_EQ(shown[k], std::make_pair(k, maximum));
  EXPECT_EQ(shown.back(), std::make_pair(0, maximum)) << "back to 0 at the end";
}

TEST(ReportData, TheBillListHasOneChapterPerPart) {
  ReportSample sample;
  // Row 30 is a chapter with amount 0. Rows 31 and 32 are bill items under the chapter with id 2,
  // and row 33 is one under the chapter with id 8. These parents decide in which part an item is
  // listed.
  sample.db().executeScript(QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl, dj, hj, zj) VALUES"
      " (30, 2, 1, 1, 30, 2, '分部', '100', '总则', NULL, 0, 0, 0, '100'),"
      " (31, 2, 1, 2, 31, 3, '清单', '203-1-a', '挖土方', 'm3', 1000, 12.5, 12500, '1'),"
      " (32, 2, 1, 2, 32, 3, '清单', '204-1-b', '利用土方', 'm3', 800, 6.25, 5000, '1'),"
      " (33, 2, 1, 8, 33, 3, '清单', '304-3-a', '水泥稳定碎石基层', 'm2', 30000, 40, 1200000, '2');"
      "UPDATE tjb SET gf = 0;"));
  Shown bills = show(sample, QStringLiteral("工程量清单"), QStringLiteral("公路清单/工程量清单.glbb"));
  EXPECT_EQ(report::reportState(sample.doc()).bbys, 2) << "the chapter with a zero total has no part";
  ASSERT_EQ(bills.records().count(), 2);
  EXPECT_EQ(bills.text(0, "编码"), QStringLiteral("203-1-a"));
  EXPECT_DOUBLE_EQ(bills.number(1, "合价"), 5000);
  // The label of the subtotal stands in the last record of the part and takes no record of its
  // own, so the count above stays at the two bill items.
  EXPECT_EQ(bills.text(1, "工作内容"), QStringLiteral("小计"));
  EXPECT_EQ(bills.session->report().parameter(QStringLiteral("清单名称"))->asText(), QStringLiteral("路基工程"));

  // The empty chapter takes no number, so part 2 is the pavement chapter.
  report::reportState(sample.doc()).bbpart = 2;
  bills.session->generate();
  ASSERT_EQ(bills.records().count(), 1);
  EXPECT_EQ(bills.text(0, "名称"), QStringLiteral("水泥稳定碎石基层"));
  EXPECT_EQ(bills.session->report().parameter(QStringLiteral("清单编码"))->asText(), QStringLiteral("2"));
  EXPECT_EQ(bills.session->report().parameter(QStringLiteral("清单合价"))->asText(), numberText(sample.hj(ReportSample::kPavement)));
  EXPECT_DOUBLE_EQ(bills.session->report().parameter(QStringLiteral("页数"))->asFloat(), 2);
}

TEST(ReportData, AReportQueryThatWouldWriteChangesNothing) {
  ReportSample sample;
  QTemporaryDir dir;
  const QString attached = dir.filePath(QStringLiteral("attached.db"));
  const QByteArray before = fileHash(sample.path());
  const int rows = sample.db().scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt();
  const QStringList queries{QStringLiteral("delete from tjb"), QStringLiteral("update tjb set hj = 0"),
                            QStringLiteral("with t as (select 1) delete from tjb"),
                            QStringLiteral("  (select mc as 名称 from tjb); drop table tjb"),
                            QStringLiteral("attach '") + attached + QStringLiteral("' as x"),
                            QStringLiteral("pragma query_only = 0")};
  for (const QString& query : queries) {
    SCOPED_TRACE(query.toStdString());
    QString error;
    auto tpl = loadTemplateFile(sample.file(QStringLiteral("报表文件/公路概预算/总预算书.glbb")), &error);
    ASSERT_TRUE(tpl.has_value()) << error.toStdString();
    // The statement takes the place of the template's own query, so it goes through the same steps
    // as one that came in a report file.
    tpl->grid.querySql = query;
    ReportSession session(AppState::instance(), ReportSample::kSlot);
    // The session gets its data source before the template is set and generated. Without it the
    // query might not run at all, and the test would pass for nothing.
    installReportData(session);
    session.setTemplate(std::move(*tpl));
    report::reportState(sample.doc()).bbpart = 1;
    // The result is not looked at. What counts is the state of the project after all the
    // statements have had their turn.
    session.generate();
  }
  EXPECT_EQ(sample.db().scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(), rows);
  EXPECT_EQ(fileHash(sample.path()), before);
  // ATTACH can create a database file that does not exist, so its absence shows that the statement
  // had no effect.
  EXPECT_FALSE(QFile::exists(attached));
  // This comes after the comparison of the hashes, since even a write that changes no value may
  // touch the file.
  sample.db().execute(QStringLiteral("UPDATE tjb SET mc = mc WHERE id = 1"));  // the connection writes again afterwards
}
