// The Excel estimate export: the shipped templates filled from a tender project and read back,
// the filling rules of a template sheet, the macros, and refused queries and failures that keep an
// earlier workbook.

#include "calc/summary/rcj.h"
#include "document/projectoption.h"
#include "exchange/excel/estimateexport.h"
#include "exchange/excel/templatefill.h"
#include "exchange/excel/templatemacros.h"
#include "exchange/import/importgrid.h"
#include "exchange/import/importsource.h"
#include "exchange/import/xlsxreader.h"

#include "report/output/xlsxexport.h"
#include "store/numbers/values.h"
#include "exchange/tenderfixture.h"
#include "report/builtsample.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ostrel;
using namespace ostrel::exchange;

namespace {

// The tender project with unit 2 in use, its first item a bill item and the resources of the
// summary counted in the price differences.
class ExcelExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = test::makeTenderDocument(home);
    doc.dqsy = 2;
    doc.gcdb.executeScript(QStringLiteral("UPDATE tjb SET lb='清单', nr='挖、装、运' WHERE id=3;"
                                          "UPDATE rcj SET sc=-1 WHERE cjid <> 'ZC01';"
                                          "UPDATE rcj SET xs=1.1 WHERE cjid='182';"
                                          "INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (2, '0107', 9, 'jzmj', '建筑面积', '200');"));
    target = home.file(QStringLiteral("导出格式/两段公路.xlsx"));
  }

  QString folder() const { return home.file(QStringLiteral("导出格式/清单计价")); }

  ExcelTemplate shipped(const QString& name) const {
    for (const ExcelTemplate& t : excelTemplates(folder())) {
      if (t.name == name) return t;
    }
    ADD_FAILURE() << "no template " << name.toStdString();
    return {};
  }

  // A template of our own: A1 the query, row 2 the field row.
  ExcelTemplate custom(const QString& name, const QString& query, const QStringList& fields) {
    report::ReportSheet sheet;
    sheet.name = name;
    sheet.widths = QList<double>(std::max<qsizetype>(fields.size(), 1), 10);
    sheet.rows.append(QList<report::SheetCell>(sheet.widths.size()));
    sheet.rows[0][0].value = query;
    sheet.rows.append(QList<report::SheetCell>(sheet.widths.size()));
    for (int c = 0; c < fields.size(); ++c) sheet.rows[1][c].value = fields[c];
    const QString path = home.file(QStringLiteral("own/") + name + QStringLiteral(".xlsx"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(report::writeWorkbook({sheet}, path));
    return {name, path};
  }

  XlsxSheet exportOne(const ExcelTemplate& t) {
    QString error;
    EXPECT_TRUE(exportEstimate(doc, app, {t}, target, {}, &error)) << error.toStdString();
    const auto book = readXlsx(target);
    EXPECT_TRUE(book && book->sheets.size() == 1);
    return book ? book->sheets.value(0) : XlsxSheet{};
  }

  // The first row from row 1 whose column col holds text (-1 when none).
  static int rowOf(const XlsxSheet& s, int col, const QString& text) {
    for (int r = 0; r < s.rowCount; ++r) {
      if (s.cell(r, col).toString() == text) return r;
    }
    return -1;
  }

  static double number(const XlsxSheet& s, int row, int col) {
    const QVariant v = s.cell(row, col);
    EXPECT_EQ(v.typeId(), QMetaType::Double) << "row " << row << " col " << col << " " << v.toString().toStdString();
    return v.toDouble();
  }

  test::TestHome home;
  DocSlot doc;
  ProgramValues app;
  QString target;
};

TEST_F(ExcelExportTest, everyShippedTemplateIsListedInNameOrder) {
  QStringList names;
  for (const ExcelTemplate& t : excelTemplates(folder())) names << t.name;
  for (const char* name : {"工程量清单", "材料价差表", "综合单价分析表", "综合单价分析表(格式一)", "单方造价表", "工程量计算表",
                           "工程费用计算表", "人工材料机械汇总表"}) {
    EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
  }
  QStringList sorted = names;
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  std::sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  EXPECT_EQ(names, sorted);
}

TEST_F(ExcelExportTest, billListShowsTheUnitsChaptersAndBillItemsWithTheTotal) {
  const XlsxSheet s = exportOne(shipped(QStringLiteral("工程量清单")));
  EXPECT_TRUE(s.cell(0, 0).isNull());  // the query is gone
  EXPECT_EQ(s.cell(2, 0).toString(), QStringLiteral("建设项目名称：两段公路"));
  const int chapter = rowOf(s, 1, QStringLiteral("200"));
  ASSERT_EQ(chapter, 5);
  EXPECT_EQ(s.cell(chapter, 2).toString(), QStringLiteral("路基工程"));
  EXPECT_TRUE(s.cell(chapter, 4).isNull());  // a chapter shows its amount only
  EXPECT_TRUE(s.cell(chapter, 5).isNull());
  EXPECT_DOUBLE_EQ(number(s, chapter, 6), 6000);
  const int bill = chapter + 1;
  EXPECT_DOUBLE_EQ(number(s, bill, 0), 1);
  EXPECT_EQ(s.cell(bill, 1).toString(), QStringLiteral("201-1"));
  EXPECT_EQ(s.cell(bill, 2).toString(), QStringLiteral("挖土方"));
  EXPECT_DOUBLE_EQ(number(s, bill, 4), 1250);
  EXPECT_DOUBLE_EQ(number(s, bill, 5), 4.8);
  EXPECT_DOUBLE_EQ(number(s, bill, 6), 6000);
  EXPECT_EQ(s.cell(bill + 1, 1).toString(), QStringLiteral("300"));
  EXPECT_EQ(rowOf(s, 1, QStringLiteral("400")), -1);  // the other unit's chapter
  const int total = bill + 2;
  EXPECT_EQ(s.cell(total, 2).toString(), QStringLiteral("合计"));
  EXPECT_TRUE(s.cell(total, 0).isNull());  // the sum marker
  EXPECT_DOUBLE_EQ(number(s, total, 6), 10000);
  // Records and the total row framed in font size 9, the signatures below.
  for (int r = chapter; r <= total; ++r) {
    for (int c = 0; c < 7; ++c) {
      EXPECT_TRUE(s.styles.value({r, c}).border) << r << "," << c;
      EXPECT_EQ(s.styles.value({r, c}).fontSize, 9);
    }
  }
  EXPECT_FALSE(s.styles.value({total + 1, 0}).border);
  EXPECT_EQ(s.cell(total + 1, 0).toString(), QStringLiteral("编制："));
  EXPECT_EQ(s.styles.value({bill, 6}).numberFormat, QStringLiteral("0.00"));
  EXPECT_EQ(s.printTitleFirst, 4);
  EXPECT_EQ(s.printTitleLast, 4);
}

// The bill list read back by the import: 子目号 is the code (not 序号), the total and the signature
// lines are no items.
TEST_F(ExcelExportTest, anExportedBillListImportsItsChaptersAndItemsOnly) {
  exportOne(shipped(QStringLiteral("工程量清单")));
  ImportData data = importData(readSourceTable(target, QStringLiteral("工程量清单")));
  data.roles = guessRoles(data);
  EXPECT_EQ(data.column(Role::Code), 1);
  EXPECT_EQ(data.column(Role::Name), 2);
  EXPECT_EQ(data.column(Role::Quantity), 4);
  classify(data, [](const QString&) { return false; });
  QStringList rows;
  for (size_t r = 0; r < data.rows.size(); ++r) rows << data.rows[r].kind + QLatin1Char(' ') + data.text(r, Role::Code) + QLatin1Char(' ') + data.text(r, Role::Name);
  EXPECT_EQ(rows, (QStringList{QStringLiteral("分部 200 路基工程"), QStringLiteral(" 201-1 挖土方"), QStringLiteral("分部 300 路面工程")}));
}

TEST_F(ExcelExportTest, priceDifferencesEqualTheUnitsResourceSummary) {
  const XlsxSheet s = exportOne(shipped(QStringLiteral("材料价差表")));
  int row = 5;
  const auto expected = doc.gcdb.query(QStringLiteral("SELECT cjid, shl, dedj, scdj*xs, (scdj*xs-dedj)*shl FROM rcj "
                                                      "WHERE lb=2 AND sc<>0 AND cjlb<=3 AND dedj<>scdj ORDER BY cjlb, cjid"));
  // 人工, 原木, 推土机: the export marks the resources the unit's lines use, as entering the reports
  // does (碎石 is on no line).
  ASSERT_EQ(expected.size(), 3u);
  for (const store::Row& e : expected) {
    EXPECT_EQ(s.cell(row, 0).toString(), e[0].toString());
    EXPECT_DOUBLE_EQ(number(s, row, 4), e[1].toDouble());
    EXPECT_DOUBLE_EQ(number(s, row, 5), e[2].toDouble());
    EXPECT_NEAR(number(s, row, 6), e[3].toDouble(), 1e-9);
    EXPECT_NEAR(number(s, row, 8), e[4].toDouble(), 1e-9);
    EXPECT_TRUE(s.styles.value({row, 11}).border);
    ++row;
  }
  EXPECT_FALSE(s.styles.value({row, 0}).border);
  EXPECT_EQ(rowOf(s, 0, QStringLiteral("5505")), -1);  // unit 3
  EXPECT_EQ(rowOf(s, 0, QStringLiteral("ZC01")), -1);  // not counted
}

// Option 22: the source of a resource is the sheet of the rows that consume it, 1 for the estimate
// (entity items) and 2 for the second sheet (measure items); labour consumed on both sheets stands
// under both, its quantity of the summary shared as the sheets consume it (17 : 3).
TEST_F(ExcelExportTest, priceDifferencesBySourceFollowTheSheetsThatConsumeTheResources) {
  doc.xtcs[kDifferencesWorksAndMeasures] = true;
  doc.gcdb.executeScript(QStringLiteral("INSERT INTO hlb (stid, id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) VALUES"
                                        " (20, 21, 2, '5503', '碎石', 'm3', 40, 50, 1, 1, 10, 2),"
                                        " (21, 21, 2, '1', '人工', '工日', 49.2, 80, 0.3, 1, 10, 1);"));
  const XlsxSheet s = exportOne(shipped(QStringLiteral("材料价差表")));
  QStringList codes;
  for (int r = 5; s.cell(r, 0).toString() != QStringLiteral("编制："); ++r) codes << (s.cell(r, 0).toString() + s.cell(r, 1).toString());
  EXPECT_EQ(codes, (QStringList{"[实体项目]:", "[实体项目]:", "[人工]:", "1人工", "[机械]:", "1051推土机", "[材料]:", "182原木",
                                "[措施项目]:", "[措施项目]:", "[人工]:", "1人工", "[材料]:", "5503碎石"}));
  const int entity = 5;
  const int measure = 5 + 8;
  const int labour = 5 + 3;
  EXPECT_NEAR(number(s, labour, 4), 12.0 * 17 / 20, 1e-9);
  EXPECT_NEAR(number(s, measure + 3, 4), 12.0 * 3 / 20, 1e-9);
  EXPECT_NEAR(number(s, measure + 5, 4), 10, 1e-9);
  // Both rows of a pair carry their source's totals: quota and market amounts (columns 9 and 10).
  for (int r : {entity, entity + 1}) {
    EXPECT_NEAR(number(s, r, 9), 49.2 * 10.2 + 500 * 2.5 + 10 * 10, 1e-9);
    EXPECT_NEAR(number(s, r, 10), 80 * 10.2 + 600 * 2.5 + 12 * 1.1 * 10, 1e-9);
  }
  for (int r : {measure, measure + 1}) {
    EXPECT_NEAR(number(s, r, 9), 49.2 * 1.8 + 40 * 10, 1e-9);
    EXPECT_NEAR(number(s, r, 10), 80 * 1.8 + 50 * 10, 1e-9);
  }
  // The summary itself still holds the unit.
  EXPECT_EQ(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM rcj WHERE lb = 2")).toInt(), 6);
}

TEST_F(ExcelExportTest, analysisListsTheUnitsRowsWithTheirCostParts) {
  const XlsxSheet s = exportOne(shipped(QStringLiteral("综合单价分析表")));
  // Labour per unit of the bill item a row belongs to, the bill's own the sum of its rows' (a row
  // under no bill item: per unit of its own quantity); a chapter keeps its totals.
  const auto rows = doc.gcdb.query(QStringLiteral(
      "SELECT t.deh, t.lb, CASE WHEN p.lb = '清单' AND t.lb <> '清单' THEN t.scrgf * t.gcl / p.gcl "
      "WHEN t.lb = '清单' THEN (SELECT sum(c.scrgf * c.gcl) FROM tjb c WHERE c.sybh = t.id) / t.gcl ELSE t.scrgf END, t.hj "
      "FROM tjb t LEFT JOIN tjb p ON p.id = t.sybh WHERE t.sy=2 AND t.bg=1 AND t.lbid>=2 AND t.lb<>'费用' AND t.lb<>'合计' ORDER BY t.syid"));
  int row = 6;
  for (const store::Row& e : rows) {
    EXPECT_EQ(s.cell(row, 0).toString(), e[0].toString()) << row;
    EXPECT_DOUBLE_EQ(number(s, row, 12), e[3].toDouble());
    if (e[1].toString() != QStringLiteral("分部")) {
      EXPECT_NEAR(number(s, row, 4), e[2].toDouble(), 0.011) << row;
    }
    ++row;
  }
  EXPECT_EQ(row - 6, 7);
  EXPECT_EQ(s.cell(row, 0).toString(), QStringLiteral("编制："));
  // The two title rows with their merged cells.
  EXPECT_TRUE(s.merges.contains(CellRange{4, 4, 4, 10}));
  EXPECT_TRUE(s.merges.contains(CellRange{4, 0, 5, 0}));
}

TEST_F(ExcelExportTest, aChapterOfTheAnalysisCarriesItsTaxAndAddsUpToItsTotal) {
  // Chapter 200's totals (its labour per unit of its 5 km), with cost parts that print off the
  // cent when each is rounded alone.
  doc.gcdb.execute(QStringLiteral("UPDATE tjb SET scrgf=33.3333, glf=100.005, lr=300.12, sj=495.37 WHERE id=2"));
  const XlsxSheet s = exportOne(shipped(QStringLiteral("综合单价分析表")));
  const int chapter = rowOf(s, 0, QStringLiteral("200"));
  ASSERT_GT(chapter, 0);
  EXPECT_DOUBLE_EQ(number(s, chapter, 10), 495.37);  // 税金
  EXPECT_DOUBLE_EQ(number(s, chapter, 12), 6000);    // 合价
  EXPECT_TRUE(s.cell(chapter, 11).isNull());         // a chapter has no unit price
  qint64 cents = 0;
  for (int c = 4; c <= 10; ++c) {
    const double part = number(s, chapter, c);
    EXPECT_DOUBLE_EQ(part * 100, std::round(part * 100)) << c;
    cents += std::llround(part * 100);
  }
  EXPECT_EQ(cents, 600000);
}

TEST_F(ExcelExportTest, formatOneCarriesTheBillItemToItsContentRows) {
  const XlsxSheet s = exportOne(shipped(QStringLiteral("综合单价分析表(格式一)")));
  // The bill row itself is hidden; its sub-items carry its code, name and prices.
  EXPECT_EQ(s.cell(5, 0).toString(), QStringLiteral("201-1"));
  EXPECT_EQ(s.cell(5, 1).toString(), QStringLiteral("挖土方"));
  EXPECT_DOUBLE_EQ(number(s, 5, 12), 4.8);
  // Its subtotal is its share of the bill's unit price (2500 of the bill's 6000); the shares of
  // the bill's three rows add up to the bill's 4.80.
  EXPECT_DOUBLE_EQ(number(s, 5, 13), 2);
  EXPECT_NEAR(number(s, 5, 13) + number(s, 6, 13) + number(s, 7, 13), 4.8, 1e-9);
  // Listed in the bill's unit and quantity, its costs per unit of the bill (110 per 1000 m3 over
  // 1.25 of them for the bill's 1250 m3).
  EXPECT_EQ(s.cell(5, 3).toString(), QStringLiteral("m3"));
  EXPECT_DOUBLE_EQ(number(s, 5, 4), 1250);
  EXPECT_NEAR(number(s, 5, 5), 110 * 1.25 / 1250, 0.005);
}

TEST_F(ExcelExportTest, costPerAreaDividesByTheBuildingArea) {
  const XlsxSheet s = exportOne(shipped(QStringLiteral("单方造价表")));
  const int chapter = rowOf(s, 0, QStringLiteral("200"));
  ASSERT_GT(chapter, 0);
  EXPECT_DOUBLE_EQ(number(s, chapter, 3), 30);  // 6000 / 200
  EXPECT_DOUBLE_EQ(number(s, chapter, 4), 6000);
}

TEST_F(ExcelExportTest, quantitySheetListsTheQuantityLines) {
  const XlsxSheet s = exportOne(shipped(QStringLiteral("工程量计算表")));
  EXPECT_EQ(s.cell(5, 0).toString(), QStringLiteral("1-1-6-1"));
  EXPECT_EQ(s.cell(5, 4).toString(), QStringLiteral("A1"));
  EXPECT_DOUBLE_EQ(number(s, 5, 6), 1.25);
  EXPECT_EQ(s.cell(6, 0).toString(), QStringLiteral("编制："));
}

TEST_F(ExcelExportTest, feeCalculationAndResourceListFillFromTheirTables) {
  XlsxSheet s = exportOne(shipped(QStringLiteral("工程费用计算表")));
  const int lines = doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hzb WHERE sy=2")).toInt();
  const int z1 = rowOf(s, 0, QStringLiteral("Z1"));
  ASSERT_GE(z1, 5);
  EXPECT_DOUBLE_EQ(number(s, z1, 4), 10460);
  const int total = 5 + lines;
  EXPECT_EQ(s.cell(total, 1).toString(), QStringLiteral("工程总造价"));
  EXPECT_DOUBLE_EQ(number(s, total, 4), 10000);
  EXPECT_TRUE(s.styles.value({total, 4}).border);
  EXPECT_EQ(s.cell(total + 1, 0).toString(), QStringLiteral("大写：壹万元"));
  s = exportOne(shipped(QStringLiteral("人工材料机械汇总表")));
  EXPECT_EQ(s.cell(5, 0).toString(), QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(number(s, 5, 4), 12);
  EXPECT_NEAR(number(s, 5, 8), 12 * 80, 1e-9);
}

TEST_F(ExcelExportTest, templatesBecomeTheSheetsOfOneWorkbookInTheOrderGiven) {
  const QList<ExcelTemplate> chosen = {shipped(QStringLiteral("工程量清单")), shipped(QStringLiteral("综合单价分析表")),
                                       shipped(QStringLiteral("材料价差表"))};
  QList<int> steps;
  ASSERT_TRUE(exportEstimate(doc, app, chosen, target, [&](int i, int, const QString&) { steps << i; }));
  EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3}));
  const auto book = readXlsx(target);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->sheets.size(), 3);
  EXPECT_EQ(book->sheets[0].name, QStringLiteral("工程量清单"));
  EXPECT_EQ(book->sheets[1].name, QStringLiteral("综合单价分析表"));
  EXPECT_EQ(book->sheets[2].name, QStringLiteral("材料价差表"));
  QDir dir(QFileInfo(target).absolutePath());
  EXPECT_EQ(dir.entryList({QStringLiteral("*.tmp*"), QStringLiteral("*~*")}, QDir::Files), QStringList());
}

TEST_F(ExcelExportTest, queriesThatWouldChangeTheProjectAreRefusedAndNothingIsWritten) {
  const int rows = doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt();
  const int lines = doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM gcl")).toInt();
  const QString attached = home.file(QStringLiteral("stolen.db"));
  for (const QString& query : {QStringLiteral("delete from tjb"), QStringLiteral("update tjb set hj=0"),
                               QStringLiteral("attach database '%1' as x").arg(attached), QStringLiteral("pragma key='x'"),
                               QStringLiteral("pragma writable_schema=1"), QStringLiteral("with t as (select 1) delete from gcl"),
                               QStringLiteral("select deh from tjb; delete from tjb"), QStringLiteral("drop table gcl")}) {
    SCOPED_TRACE(query.toStdString());
    QFile::remove(target);
    QString error;
    EXPECT_FALSE(exportEstimate(doc, app, {custom(QStringLiteral("恶意"), query, {QStringLiteral("&deh")})}, target, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("导出格式[恶意]的查询不能执行"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
  }
  EXPECT_EQ(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(), rows);
  EXPECT_EQ(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM gcl")).toInt(), lines);
  EXPECT_FALSE(QFileInfo::exists(attached));
  // The project stays writable for the program itself.
  doc.gcdb.execute(QStringLiteral("UPDATE tjb SET note='ok' WHERE id=3"));
}

TEST_F(ExcelExportTest, aCancelledExportKeepsTheEarlierWorkbookAndLeavesNothingElse) {
  ASSERT_TRUE(exportEstimate(doc, app, {shipped(QStringLiteral("工程量清单"))}, target));
  QFile before(target);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();
  const QList<ExcelTemplate> chosen = {shipped(QStringLiteral("材料价差表")), shipped(QStringLiteral("综合单价分析表")),
                                       shipped(QStringLiteral("人工材料机械汇总表"))};
  // How often a whole export asks; cancelling at any of those asks stops it.
  int asks = 0;
  ASSERT_TRUE(exportEstimate(doc, app, chosen, home.file(QStringLiteral("导出格式/全部.xlsx")), {}, nullptr, [&](qint64) {
    ++asks;
    return true;
  }));
  ASSERT_GE(asks, 4);
  const QString fresh = home.file(QStringLiteral("导出格式/新.xlsx"));
  for (int stopAt = 1; stopAt <= asks; ++stopAt) {
    SCOPED_TRACE(stopAt);
    for (const QString& path : {target, fresh}) {
      int asked = 0;
      QString error;
      EXPECT_FALSE(exportEstimate(doc, app, chosen, path, {}, &error, [&](qint64) { return ++asked < stopAt; }));
      EXPECT_EQ(error, kExportCancelled);
      EXPECT_EQ(asked, stopAt) << "nothing is asked after 取消";
    }
    QFile after(target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_FALSE(QFileInfo::exists(fresh));
  }
  QDir dir(QFileInfo(target).absolutePath());
  EXPECT_EQ(dir.entryList({QStringLiteral("*.tmp*"), QStringLiteral("*~*")}, QDir::Files), QStringList());
}

TEST_F(ExcelExportTest, zeroQuantityLinesStayInTheProject) {
  doc.gcdb.execute(QStringLiteral("INSERT INTO gcl (id, \"row\", th, gs, gcl, sy) VALUES (4, 2, 'A2', '0', 0, 2)"));
  const XlsxSheet s = exportOne(shipped(QStringLiteral("工程量计算表")));
  EXPECT_EQ(rowOf(s, 4, QStringLiteral("A2")), -1);
  EXPECT_EQ(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE gcl=0")).toInt(), 1);
}

TEST_F(ExcelExportTest, aFailureInTheMiddleKeepsTheEarlierWorkbook) {
  ASSERT_TRUE(exportEstimate(doc, app, {shipped(QStringLiteral("工程量清单"))}, target));
  QFile before(target);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();
  QString error;
  const QList<ExcelTemplate> chosen = {shipped(QStringLiteral("材料价差表")), custom(QStringLiteral("坏"), QStringLiteral("select nothing from nowhere"), {}),
                                       shipped(QStringLiteral("工程量清单"))};
  EXPECT_FALSE(exportEstimate(doc, app, chosen, target, {}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("坏")));
  QFile after(target);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes);
  // A template that is no workbook fails the same way.
  QFile broken(home.file(QStringLiteral("own/破损.xlsx")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a workbook");
  broken.close();
  EXPECT_FALSE(exportEstimate(doc, app, {{QStringLiteral("破损"), broken.fileName()}}, target, {}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("破损")));
}

TEST_F(ExcelExportTest, macroKeysReadInformationVariablesAndSums) {
  doc.gcdb.executeScript(QStringLiteral("INSERT INTO xtbl (syid, bl, mc, je) VALUES ('0201', 'zcf', '主材费', 20), ('0201', 'sbf', '设备费', 5),"
                                        " ('0201', 'clf', '材料费', 100), ('0201', 'zjf', '直接费', 1000);"));
  MacroValues values(doc.gcdb, 2);
  struct Case {
    const char* key;
    std::optional<QString> value;
  } cases[] = {
      {"XMMC", QStringLiteral("两段公路")},
      {"lr", QStringLiteral("7.42")},  // the unit in use before the other unit
      {"rgf", QStringLiteral("1500")},
      {"主材设备合计", QStringLiteral("25")},
      {"材料主材合计", QStringLiteral("125")},
      {"直接费", QStringLiteral("1025")},
      {"市场主材设备", QStringLiteral("3600")},
      {"定额主材设备", QStringLiteral("3000")},
      {"没有", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(values.value(QString::fromUtf8(c.key)), c.value) << c.key;
  EXPECT_EQ(MacroValues(doc.gcdb, 3).value(QStringLiteral("lr")), QStringLiteral("4"));
}

TEST(TemplateMacros, onlyTheFirstMacroOfACellIsExpanded) {
  const MacroLookup lookup = [](const QString& key) -> std::optional<QString> {
    if (key == QStringLiteral("zzj")) return QStringLiteral("10000");
    return std::nullopt;
  };
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"总造价[#zzj#]元", "总造价10000元"},
      {"[#zzj#]/[#zzj#]", "10000/[#zzj#]"},
      {"前[#zzj", "前"},
      {"[#zzj", ""},
      {"[#未知#]元", "元"},
      {"无宏", "无宏"},
  };
  for (const auto& c : cases) EXPECT_EQ(mcht(QString::fromUtf8(c.text), lookup), QString::fromUtf8(c.expanded)) << c.text;
}

// The filling rules on sheets made in the test.
class TemplateFillTest : public ExcelExportTest {
 protected:
  report::WorkTable records(const QString& sql) {
    report::WorkTable t;
    EXPECT_TRUE(t.load(doc.gcdb, sql));
    return t;
  }
  static XlsxSheet sheetOf(const QMap<std::pair<int, int>, QString>& cells) {
    XlsxSheet s;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
      s.cells.insert(it.key(), it.value());
      s.rowCount = std::max(s.rowCount, it.key().first + 1);
      s.columnCount = std::max(s.columnCount, it.key().second + 1);
    }
    return s;
  }
  static QString text(const report::ReportSheet& s, int r, int c) {
    if (r >= s.rows.size() || c >= s.rows[r].size()) return {};
    const QVariant v = s.rows[r][c].value;
    return v.typeId() == QMetaType::Double ? numberText(v.toDouble()) : v.toString();
  }
  const MacroLookup none = [](const QString&) { return std::optional<QString>(); };
};

TEST_F(TemplateFillTest, fieldNamesMatchExactlyAndTheExtentEndsAtThreeEmptyCells) {
  const auto t = records(QStringLiteral("select 'a' as x, 2 as y, 3 as z union all select 'b', 4, 5"));
  const XlsxSheet s = sheetOf({{{1, 0}, QStringLiteral("& x ")}, {{1, 1}, QStringLiteral("&Y")}, {{1, 2}, QStringLiteral("&z")},
                               {{2, 1}, QStringLiteral("脚")}});
  const report::ReportSheet out = fillTemplate(s, QStringLiteral("t"), t, none);
  EXPECT_EQ(text(out, 1, 0), QStringLiteral("a"));
  EXPECT_EQ(text(out, 2, 0), QStringLiteral("b"));
  EXPECT_EQ(text(out, 1, 1), QString());  // case differs: no match
  EXPECT_EQ(text(out, 2, 2), QStringLiteral("5"));
  EXPECT_EQ(text(out, 3, 1), QStringLiteral("脚"));  // the footer row follows the records
  EXPECT_TRUE(out.rows[2][2].border);
  EXPECT_FALSE(out.rows[3][1].border);
  EXPECT_EQ(out.rows[3][1].fontSize, 9);
}

TEST_F(TemplateFillTest, noRecordsStillGiveOneFramedRow) {
  const auto t = records(QStringLiteral("select 1 as x where 0"));
  const XlsxSheet s = sheetOf({{{0, 0}, QStringLiteral("select")}, {{3, 0}, QStringLiteral("&x")}, {{4, 0}, QStringLiteral("∑")},
                               {{4, 1}, QStringLiteral("合计")}});
  const report::ReportSheet out = fillTemplate(s, QStringLiteral("t"), t, none);
  EXPECT_EQ(text(out, 0, 0), QString());
  EXPECT_TRUE(out.rows[3][0].border);
  EXPECT_EQ(text(out, 4, 0), QString());  // the sum marker
  EXPECT_TRUE(out.rows[4][0].border);     // the first footer row framed with the records
}

TEST_F(TemplateFillTest, aFieldRowBeyondColumnZIsFramedToItsEnd) {
  QStringList columns;
  QMap<std::pair<int, int>, QString> cells;
  for (int c = 0; c < 30; ++c) {
    columns << QStringLiteral("%1 as c%1").arg(c);
    cells.insert({1, c}, QStringLiteral("&c%1").arg(c));
  }
  const auto t = records(QStringLiteral("select ") + columns.join(QStringLiteral(", ")));
  const report::ReportSheet out = fillTemplate(sheetOf(cells), QStringLiteral("t"), t, none);
  EXPECT_EQ(text(out, 1, 29), QStringLiteral("29"));
  EXPECT_TRUE(out.rows[1][29].border);
}

TEST_F(TemplateFillTest, onlyRowsUpTo20AreScannedAndRowsBelowMoveWithTheRecords) {
  const auto t = records(QStringLiteral("select 1 as x union all select 2 union all select 3"));
  const XlsxSheet s = sheetOf({{{17, 0}, QStringLiteral("&x")}, {{18, 0}, QStringLiteral("[#k#]")}, {{20, 0}, QStringLiteral("[#k#]")},
                               {{24, 0}, QStringLiteral("尾")}, {{2, 0}, QStringLiteral("值[#k#]")}});
  const MacroLookup lookup = [](const QString&) { return std::optional<QString>(QStringLiteral("V")); };
  const report::ReportSheet out = fillTemplate(s, QStringLiteral("t"), t, lookup);
  EXPECT_EQ(text(out, 2, 0), QStringLiteral("值V"));
  EXPECT_EQ(text(out, 19, 0), QStringLiteral("3"));
  EXPECT_EQ(text(out, 20, 0), QStringLiteral("V"));         // footer row 19 after the records
  EXPECT_EQ(text(out, 22, 0), QStringLiteral("[#k#]"));     // row 21 is not scanned; it moved down by two
  EXPECT_EQ(text(out, 26, 0), QStringLiteral("尾"));
}

}  // namespace

// The sample project as shipped: every amount of the fee calculation is stored as the sheet shows
// it, so the total under the lines is the printed total and the lines add up to it as printed.
TEST(SampleWorkbook, AmountsAreStoredAsTheSheetShowsThem) {
  test::BuiltSample sample;
  sample.useUnit(sample.units().first());
  const QString target = sample.home().file(QStringLiteral("导出格式/示例公路工程.xlsx"));
  ExcelTemplate fees;
  for (const ExcelTemplate& t : excelTemplates(sample.home().file(QStringLiteral("导出格式/清单计价")))) {
    if (t.name == QStringLiteral("工程费用计算表")) fees = t;
  }
  ASSERT_FALSE(fees.path.isEmpty());
  QString error;
  ASSERT_TRUE(exportEstimate(sample.doc(), AppState::instance(), {fees}, target, {}, &error)) << error.toStdString();
  const auto book = readXlsx(target);
  ASSERT_TRUE(book && book->sheets.size() == 1);
  const XlsxSheet& s = book->sheets.first();
  int numbers = 0;
  for (auto it = s.cells.begin(); it != s.cells.end(); ++it) {
    if (it.value().typeId() != QMetaType::Double) continue;
    const QString format = s.styles.value(it.key()).numberFormat;
    if (format.isEmpty()) continue;
    ++numbers;
    EXPECT_EQ(it.value().toDouble(), roundHalfAway(it.value().toDouble(), decimalsOf(format)))
        << it.key().first << "," << it.key().second << " " << it.value().toDouble();
  }
  EXPECT_GT(numbers, 10);
  // The fee summary's own total line and the total written under the lines: one figure.
  int line = -1, total = -1;
  for (int r = 0; r < s.rowCount; ++r) {
    if (s.cell(r, 1).toString() == QStringLiteral("工程总造价")) total = r;
    if (s.cell(r, 1).toString().contains(QStringLiteral("总价")) || s.cell(r, 1).toString().contains(QStringLiteral("总造价"))) {
      if (r != total && line < 0) line = r;
    }
  }
  ASSERT_GE(total, 0);
  ASSERT_GE(line, 0);
  EXPECT_EQ(s.cell(total, 4).toDouble(), s.cell(line, 4).toDouble());
  const double zzj = val(sample.db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {sample.units().first()}));
  EXPECT_EQ(s.cell(total, 4).toDouble(), roundHalfAway(zzj, 2));
}

// The resource analysis of the sample's first unit lists the quotas' own consumption, the resource
// summary also the crews and fuel of the machine shifts: the analysis's note says so. Its ordinals
// stay as numbered (3.10 after 3.9).
TEST(SampleWorkbook, TheResourceAnalysisSaysWhyItsLabourIsLessThanTheSummarys) {
  test::BuiltSample sample;
  sample.useUnit(sample.units().first());
  QList<ExcelTemplate> chosen;
  for (const ExcelTemplate& t : excelTemplates(sample.home().file(QStringLiteral("导出格式/清单计价")))) {
    if (t.name == QStringLiteral("工料机分析表") || t.name == QStringLiteral("人工材料机械汇总表")) chosen.append(t);
  }
  ASSERT_EQ(chosen.size(), 2);
  const QString target = sample.home().file(QStringLiteral("导出格式/示例公路工程.xlsx"));
  QString error;
  ASSERT_TRUE(exportEstimate(sample.doc(), AppState::instance(), chosen, target, {}, &error)) << error.toStdString();
  const auto book = readXlsx(target);
  ASSERT_TRUE(book && book->sheets.size() == 2);
  // The labour row of each sheet (名称 人工) and its quantity; the analysis's note.
  struct Read {
    double labour = 0;
    QString note;
    QStringList ordinals;
  };
  const auto read = [](const XlsxSheet& s, int nameColumn, int quantityColumn) {
    Read r;
    for (int row = 0; row < s.rowCount; ++row) {
      if (s.cell(row, nameColumn).toString() == QStringLiteral("人工")) r.labour = s.cell(row, quantityColumn).toDouble();
      if (s.cell(row, 0).toString().startsWith(QStringLiteral("注："))) r.note = s.cell(row, 0).toString();
      if (nameColumn == 2) r.ordinals << s.cell(row, 0).toString();
    }
    return r;
  };
  const Read analysis = read(book->sheets[0].name == QStringLiteral("工料机分析表") ? book->sheets[0] : book->sheets[1], 2, 5);
  const Read summary = read(book->sheets[0].name == QStringLiteral("工料机分析表") ? book->sheets[1] : book->sheets[0], 1, 4);
  ASSERT_GT(analysis.labour, 0);
  EXPECT_GT(summary.labour, analysis.labour) << "the summary counts the crews of the machine shifts";
  EXPECT_TRUE(analysis.note.contains(QStringLiteral("机械台班所含的人工"))) << analysis.note.toStdString();
  EXPECT_TRUE(analysis.ordinals.contains(QStringLiteral("3.10"))) << analysis.ordinals.join(u' ').toStdString();
  EXPECT_EQ(analysis.ordinals.count(QStringLiteral("3.1")), 1);
}

// The lines of an exported 材料价差表: code and difference total of each.
static QStringList writtenDifferences(test::BuiltSample& sample) {
  ExcelTemplate differences;
  for (const ExcelTemplate& t : excelTemplates(sample.home().file(QStringLiteral("导出格式/清单计价")))) {
    if (t.name == QStringLiteral("材料价差表")) differences = t;
  }
  EXPECT_FALSE(differences.path.isEmpty());
  const QString target = sample.home().file(QStringLiteral("导出格式/示例公路工程.xlsx"));
  QString error;
  EXPECT_TRUE(exportEstimate(sample.doc(), AppState::instance(), {differences}, target, {}, &error)) << error.toStdString();
  const auto book = readXlsx(target);
  if (!book || book->sheets.size() != 1) {
    ADD_FAILURE() << "no workbook";
    return {};
  }
  const XlsxSheet& s = book->sheets.first();
  int first = -1, column = -1;
  for (int r = 0; r < s.rowCount && first < 0; ++r) {
    for (int c = 0; c < 16; ++c) {
      if (s.cell(r, c).toString() == QStringLiteral("价差合计")) {
        first = r + 1;
        column = c;
      }
    }
  }
  EXPECT_GE(first, 0);
  QStringList written;
  for (int r = first; first >= 0 && r < s.rowCount && !s.cell(r, 0).toString().startsWith(QStringLiteral("编制")); ++r) {
    written << s.cell(r, 0).toString() + QLatin1Char(' ') + QString::number(s.cell(r, column).toDouble(), 'f', 2);
  }
  return written;
}

// The price differences of the sample's first unit: the workbook lists the rows the report
// 材料价差表 lists, with the same differences. Both list the resources marked for output (输出) as
// entering the reports marks them: those the unit's lines use.
TEST(SampleWorkbook, PriceDifferencesListWhatTheReportLists) {
  test::BuiltSample sample;
  const qint64 unit = sample.units().first();
  sample.useUnit(unit);
  calc::markUnitResources(sample.db(), int(unit));
  test::ShownSample report = test::showSample(sample, QStringLiteral("材料价差表"), QStringLiteral("公路清单/材料价差表.glbb"));
  QStringList shown;
  for (int r = 0; r < report.records().count(); ++r) {
    shown << report.text(r, "编码") + QLatin1Char(' ') + QString::number(roundHalfAway(report.number(r, "价差合计"), 2), 'f', 2);
  }
  ASSERT_GE(shown.size(), 100) << "the sample buys most resources at other than quota prices";
  EXPECT_EQ(writtenDifferences(sample), shown);
}

// Exported before any report was shown, the price differences list the resources the unit uses,
// marked as the report tab marks them.
TEST(SampleWorkbook, PriceDifferencesNeedNoReportShownFirst) {
  test::BuiltSample sample;
  const qint64 unit = sample.units().first();
  sample.useUnit(unit);
  sample.db().executeScript(QStringLiteral("UPDATE rcj SET sc = 0; UPDATE cjb SET sc = 0;"));
  const QStringList written = writtenDifferences(sample);
  EXPECT_GE(written.size(), 100);
  EXPECT_EQ(sample.db().scalar(QStringLiteral("SELECT count(*) FROM rcj WHERE lb = ? AND sc <> 0 AND cjlb <= 3 AND dedj <> scdj"), {unit}).toInt(),
            written.size());
}
