// Importing a client's bill of quantities: the sources read as tables, the roles guessed, the rows
// classified, and the rows written into the sample project with their library content and prices.

#include "exchange/import/importgrid.h"
#include "exchange/import/importrows.h"
#include "exchange/import/importsource.h"

#include "calc/engine.h"
#include "library/quotas/quotatables.h"
#include "exchange/importfixture.h"

#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::exchange;
using ostrel::test::Rows;

namespace {

ImportData dataOf(const Rows& rows, const QStringList& header = test::billHeader()) {
  SourceTable table;
  table.fields = header;
  for (const QStringList& r : rows) table.rows.push_back(r);
  return importData(table);
}

struct ClassifiedRow {
  QString kind;
  int level;
};

}  // namespace

TEST(ImportRoles, HeaderTextsGiveTheRoles) {
  struct Case {
    QStringList header;
    QList<Role> roles;
  };
  const std::vector<Case> cases = {
      {test::billHeader(), {Role::Code, Role::Name, Role::Unit, Role::Quantity}},
      // 计量单位 holds 量 too, but the unit test comes first.
      {test::utf8({"清单编码", "名称", "计量单位", "数量", "备注"}), {Role::Code, Role::Name, Role::Unit, Role::Quantity, Role::None}},
      {test::utf8({"F1", "F2"}), {Role::None, Role::None}},
      // dBASE field names in pinyin.
      {test::utf8({"BM", "mc", "Dw", "GCL", "SL", "BZ"}), {Role::Code, Role::Name, Role::Unit, Role::Quantity, Role::Quantity, Role::None}},
      // 序号 is the running number, 子目号 the code.
      {test::utf8({"序号", "子目号", "子目名称", "单位", "数量"}), {Role::None, Role::Code, Role::Name, Role::Unit, Role::Quantity}},
  };
  for (const Case& c : cases) EXPECT_EQ(guessRoles(dataOf({}, c.header)), c.roles) << c.header.join(',').toStdString();
}

TEST(ImportRoles, AHeaderAmongTheFirstRowsIsFound) {
  // A source whose field names are F1, F2 … and whose header is its second row.
  const ImportData data = dataOf({test::utf8({"某工程", "", ""}), test::utf8({"编号", "项目名称", "单位"})}, test::utf8({"F1", "F2", "F3"}));
  EXPECT_EQ(guessRoles(data), (QList<Role>{Role::Code, Role::Name, Role::Unit}));
}

TEST(ImportClassify, ChaptersItemsAndSubItems) {
  ImportData data = dataOf({
      test::utf8({"100", "总则", "", ""}),
      test::utf8({"101-1", "保险费", "总额", "1"}),
      test::utf8({"101-1-a", "建筑工程一切险", "总额", "1"}),
      test::utf8({"101-1-a-1", "附加险", "总额", "1"}),
      test::utf8({"101-1-b", "第三方责任险", "总额", "1"}),
      test::utf8({"-a", "清表", "m2", "10"}),
      test::utf8({"1-1-9-5换", "挖掘机挖装普通土", "1000m3", "2"}),
      test::utf8({"", "路基工程", "", ""}),
      test::utf8({"400", "桥梁", "", ""}),
      test::utf8({"900", "其他", "", ""}),
  });
  data.roles = guessRoles(data);
  classify(data, [](const QString& n) { return n == QLatin1String("1-1-9-5"); });
  const std::vector<std::pair<QString, int>> expected = {
      {"分部", 1}, {"", 2}, {"", 3}, {"", 4}, {"", 3}, {"", 3}, {"子目", 5}, {"分部", 1}, {"分部", 1}, {"分部", 1},
  };
  ASSERT_EQ(data.rows.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(data.rows[i].kind, expected[i].first) << i;
    EXPECT_EQ(data.rows[i].level, expected[i].second) << i;
  }
}

TEST(ImportClassify, ItemsWithoutAChapterGetOne) {
  ImportData data = dataOf({test::utf8({"203-1", "路基挖方", "m3", "10"})});
  data.roles = guessRoles(data);
  classify(data, {});
  ASSERT_EQ(data.rows.size(), 2u);
  EXPECT_EQ(data.rows[0].kind, QStringLiteral("分部"));
  EXPECT_EQ(data.rows[0].cells[1], QStringLiteral("增加分部"));
  classify(data, {});  // a second 格式 adds no second chapter
  EXPECT_EQ(data.rows.size(), 2u);
}

TEST(ImportClassify, NodeMovesCarryTheirChildren) {
  ImportData data = dataOf({test::utf8({"1", "a", "", ""}), test::utf8({"2", "b", "", ""}), test::utf8({"3", "c", "", ""})});
  data.rows[0].level = 2;
  data.rows[1].level = 3;  // child of a
  data.rows[2].level = 2;
  EXPECT_EQ(moveDown(data, 0), 1);
  EXPECT_EQ(data.rows[0].cells[1], QStringLiteral("c"));
  EXPECT_EQ(data.rows[1].cells[1], QStringLiteral("a"));
  EXPECT_EQ(data.rows[2].cells[1], QStringLiteral("b"));
  EXPECT_EQ(moveUp(data, 1), 0);
  EXPECT_EQ(data.rows[0].cells[1], QStringLiteral("a"));
  moveIn(data, 0);
  EXPECT_EQ(data.rows[0].level, 3);
  EXPECT_EQ(data.rows[1].level, 4);
  toggleChapter(data, 2);
  EXPECT_EQ(data.rows[2].kind, QStringLiteral("分部"));
  EXPECT_EQ(data.rows[2].level, 1);
}

TEST(ImportSource, TextIsDecodedAndSplit) {
  EXPECT_EQ(decodeText(QByteArray("\xEF\xBB\xBF") + QStringLiteral("编号").toUtf8()), QStringLiteral("编号"));
  EXPECT_EQ(decodeText(QStringLiteral("编号").toUtf8()), QStringLiteral("编号"));
  EXPECT_EQ(decodeText(test::gb18030(QStringLiteral("项目名称"))), QStringLiteral("项目名称"));
  const auto lines = splitDelimited(QStringLiteral("a,\"b,\"\"c\"\"\",d\r\n\"x\ny\",2\n"), QLatin1Char(','));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (QStringList{"a", "b,\"c\"", "d"}));
  EXPECT_EQ(lines[1], (QStringList{"x\ny", "2"}));
}

TEST(ImportSource, EveryKindReadsTheSameBill) {
  QTemporaryDir dir;
  const Rows bill = test::sampleBill();
  const QString xlsx = dir.filePath(QStringLiteral("清单.xlsx"));
  test::writeBillXlsx(xlsx, bill);
  const QString csv = dir.filePath(QStringLiteral("清单.csv"));
  test::writeFile(csv, test::gb18030(test::csvText(bill)));
  const QString txt = dir.filePath(QStringLiteral("清单.txt"));
  test::writeFile(txt, QByteArray("\xEF\xBB\xBF") + test::csvText(bill).toUtf8());
  const QString dbf = dir.filePath(QStringLiteral("清单.dbf"));
  test::writeBillDbf(dbf, bill);
  const QString db = dir.filePath(QStringLiteral("清单.mdb"));
  {
    store::Database d = store::Database::open(db, {}, store::OpenMode::Create);
    d.execute(QStringLiteral("CREATE TABLE result (编号 TEXT, 项目名称 TEXT, 单位 TEXT, 工程数量 REAL)"));
    for (const QStringList& r : bill) d.execute(QStringLiteral("INSERT INTO result VALUES (?, ?, ?, ?)"), {r[0], r[1], r[2], r[3].isEmpty() ? QVariant() : QVariant(r[3].toDouble())});
  }

  // An old workbook as a client sends it, written by fixtures/bill-xls.py.
  const QString xls = QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/bill.xls");

  EXPECT_EQ(sourceTables(xlsx), (QStringList{"工程量清单", "说明"}));
  EXPECT_EQ(sourceTables(xls), (QStringList{"工程量清单", "说明"}));
  EXPECT_EQ(sourceTables(csv), QStringList{"清单"});
  EXPECT_EQ(sourceTables(db), QStringList{"result"});
  // The blank line is left out everywhere but in the dBASE table, which keeps no empty records either.
  Rows expected = bill;
  expected.erase(expected.begin() + 5);
  for (const QString& path : {xlsx, xls, csv, txt, dbf, db}) {
    const SourceTable t = readSourceTable(path, sourceTables(path).value(0));
    EXPECT_EQ(t.fields, test::billHeader()) << path.toStdString();
    ASSERT_EQ(t.rows.size(), expected.size()) << path.toStdString();
    for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(t.rows[r], expected[r]) << path.toStdString() << " row " << r;
  }
}

// Files written by other programs (fixtures/sheets.py, dbf-fixtures.py and dbf-shapelib.sh) read as
// those programs show them; values a file does not hold are named, never read as 0.
TEST(ImportSource, FilesOfOtherProgramsReadAsTheyShow) {
  struct Case {
    const char* file;
    QStringList fields;
    Rows rows;
    QStringList unreadable;
  };
  const QStringList bill = test::utf8({"编号", "项目名称", "单位", "工程数量", "日期"});
  const auto billRows = [](const char* dug, const char* blasted) {
    return Rows{test::utf8({"200", "路基", "", "", ""}), test::utf8({"203-1-a", "挖土方", "m3", dug, ""}),
                test::utf8({"203-1-b", "挖石方", "m3", blasted, "2026-12-15"}), test::utf8({"304-1", "水泥稳定碎石基层", "m2", "5000", ""})};
  };
  const QStringList small = test::utf8({"编号", "项目名称", "单位", "工程数量"});
  const QStringList pinyin = test::utf8({"BM", "MC", "DW", "SL"});
  const Case cases[] = {
      // Formulas with the results LibreOffice keeps; dates in a date format as one form.
      {"公式-libreoffice.xls", bill, billRows("1500", "6000"), {}},
      // Formulas without results (xlwt, openpyxl) are unreadable, not 0.
      {"公式-xlwt.xls", bill, billRows("", ""), {"D3", "D4"}},
      {"公式-openpyxl.xlsx", bill, billRows("", ""), {"D3", "D4"}},
      // A workbook stream shorter than 4096 bytes lies in the compound file's mini-stream.
      {"小文件-gsf.xls", bill, {test::utf8({"203-1-b", "挖石方", "m3", "6000", ""})}, {}},
      // The same under a root entry named "R" (as a JavaScript spreadsheet library writes it), after
      // another stream in the mini-stream: with the formula's result, and without one (named).
      {"小文件-sheetjs.xls", small, {test::utf8({"203-1-a", "挖土方", "m3", "1500"}), test::utf8({"203-1-b", "挖石方", "m3", "6000"})}, {}},
      {"小文件-packed.xls", small, {test::utf8({"203-1-a", "挖土方", "m3", ""}), test::utf8({"203-1-b", "挖石方", "m3", "6000"})}, {"D2"}},
      // GBK by the header's code-page byte; short texts whose bytes are valid UTF-8 too.
      {"材料gbk.dbf", pinyin,
       {test::utf8({"101", "片石", "m3", "12.5"}), test::utf8({"102", "水", "m3", "3"}), test::utf8({"103", "其他材料费", "元", "150"})}, {}},
      // No code page in the header (shapelib writes "the system's"): the table's texts together tell.
      {"材料shp.dbf", pinyin,
       {test::utf8({"101", "片石", "m3", "12.5"}), test::utf8({"102", "水", "m3", "3"}), test::utf8({"103", "砂", "元", "150"})}, {}},
      // Visual FoxPro: binary double, integer and currency fields, a memo, a nullable date; the
      // hidden _NULLFLAGS column left out.
      {"材料vfp.dbf", test::utf8({"BM", "MC", "JG", "SL", "JE", "BZ", "RQ"}),
       {test::utf8({"201", "钢筋", "12500.5", "1", "4150.25", "HRB400 Φ12", "2026-12-15"}), test::utf8({"202", "水泥", "380", "2", "0", "", ""})}, {}},
      // fixtures/userfiles.py: NULL currency and double fields (null bits numbered by field place)
      // are empty, a 0 stays 0; an empty memo in the memo file's last block is empty, not unreadable;
      // a percentage saved as shown is the number it stands for.
      {"空值vfp.dbf", test::utf8({"BM", "MC", "JE", "JG", "BZ"}),
       {test::utf8({"201", "钢筋", "", "", "待定"}), test::utf8({"202", "水泥", "380.5", "0", ""})}, {}},
      {"备注db3.dbf", test::utf8({"BM", "MC", "BZ"}), {test::utf8({"101", "片石", "每方另计运费"}), test::utf8({"102", "水", ""})}, {}},
      {"百分比-libreoffice.csv", test::utf8({"编号", "项目名称", "单位", "工程数量", "费率"}), {test::utf8({"203-1-a", "挖土方", "m3", "12500", "0.5"})}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/") + QString::fromUtf8(c.file);
    const SourceTable t = readSourceTable(path, sourceTables(path).value(0));
    EXPECT_EQ(t.fields, c.fields);
    ASSERT_EQ(t.rows.size(), c.rows.size());
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(t.rows[r], c.rows[r]) << "row " << r;
    EXPECT_EQ(t.unreadable, c.unreadable);
  }
}

// A workbook whose first sheet is hidden opens on the sheet it shows (fixtures/sheets.py).
TEST(ImportSource, AWorkbookOpensOnTheSheetItShows) {
  for (const char* file : {"信息价-openpyxl.xlsx", "信息价-libreoffice.xls"}) {
    SCOPED_TRACE(file);
    const QString path = QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/") + QString::fromUtf8(file);
    EXPECT_EQ(openingTable(path), QStringLiteral("信息价"));
    EXPECT_TRUE(readSourceTable(path, {}).fields.contains(QStringLiteral("除税信息价")));
  }
}

TEST(ImportSource, AMemoWithoutItsFileIsNamed) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("材料vfp.dbf"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/材料vfp.dbf"), path));
  const SourceTable t = readSourceTable(path, {});
  EXPECT_EQ(t.unreadable, (QStringList{QStringLiteral("BZ(第1条记录)"), QStringLiteral("BZ(第2条记录)")}));
  EXPECT_EQ(t.cell(0, 5), QString());
  EXPECT_EQ(t.cell(0, 1), QStringLiteral("钢筋"));
}

TEST(ImportSource, UnicodeTextWithItsByteOrderMark) {
  const QString text = QStringLiteral("编号\t名称\r\n101\t片石\r\n");
  QByteArray le("\xFF\xFE"), be("\xFE\xFF");
  for (const QChar c : text) {
    le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  EXPECT_EQ(decodeText(le), text);
  EXPECT_EQ(decodeText(be), text);
  // Short GBK texts that are valid UTF-8 too are GBK; Chinese UTF-8 with a symbol stays UTF-8.
  EXPECT_EQ(decodeText(test::gb18030(QStringLiteral("片石,水,元"))), QStringLiteral("片石,水,元"));
  EXPECT_EQ(decodeText(QStringLiteral("Φ12钢筋,m²").toUtf8()), QStringLiteral("Φ12钢筋,m²"));
  // A spreadsheet program's "Unicode text" (fixtures/unicode-libreoffice.txt): tab-separated UTF-16.
  const QString path = QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/unicode-libreoffice.txt");
  const SourceTable t = readSourceTable(path, {});
  EXPECT_EQ(t.fields, test::utf8({"编号", "名称", "单位", "数量"}));
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0], test::utf8({"101", "片石", "m3", "12.5"}));
}

TEST(ImportSource, UnreadableFilesSaySo) {
  QTemporaryDir dir;
  const QString bad = dir.filePath(QStringLiteral("坏.xlsx"));
  test::writeFile(bad, "not a workbook");
  EXPECT_THROW(sourceTables(bad), SourceError);
  const QString oldBad = dir.filePath(QStringLiteral("坏.xls"));
  test::writeFile(oldBad, "not a workbook");
  EXPECT_THROW(sourceTables(oldBad), SourceError);
  EXPECT_THROW(readSourceTable(oldBad, {}), SourceError);
  // A keyed database asks for its password; a wrong one is refused.
  const QString keyed = dir.filePath(QStringLiteral("钢筋.ggj"));
  store::Database::open(keyed, QStringLiteral("secret"), store::OpenMode::Create).execute(QStringLiteral("CREATE TABLE 钢筋 (a)"));
  try {
    sourceTables(keyed);
    ADD_FAILURE();
  } catch (const SourceError& e) {
    EXPECT_TRUE(e.needsPassword);
  }
  EXPECT_THROW(sourceTables(keyed, QStringLiteral("wrong")), SourceError);
  EXPECT_EQ(sourceTables(keyed, QStringLiteral("secret")), QStringList{"钢筋"});
}

class ImportRowsTest : public test::ImportTest {
 protected:
  ImportData classified(const Rows& rows) { return classified(dataOf(rows)); }
  // The sample bill written as a workbook and read back.
  ImportData sampleBillRead() {
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("清单.xlsx"));
    test::writeBillXlsx(xlsx, test::sampleBill());
    return classified(importData(readSourceTable(xlsx, {})));
  }
  ImportData classified(ImportData data) {
    data.roles = guessRoles(data);
    const library::QuotaLibrary lib(doc_.dedb);
    classify(data, [&lib, this](const QString& n) { return library::QuotaTable(lib, doc_.detable).find(n).has_value(); });
    return data;
  }
  qint64 idOf(const QString& deh) const { return doc_.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE deh = ? AND sy = 2"), {deh}).toLongLong(); }
};

TEST_F(ImportRowsTest, ABillBecomesChaptersItemsAndPricedSubItems) {
  ImportData data = sampleBillRead();
  ImportOptions options;
  options.currentId = 3;
  EXPECT_TRUE(importRefusal(doc_, data, options).isEmpty());
  ASSERT_TRUE(importReplaces(data, options));
  const ImportResult result = importRows(doc_, data, options);
  EXPECT_EQ(result.imported, 9);
  EXPECT_EQ(result.removed, 3);  // chapter 2, item 3 and sub-item 4 of the sample
  EXPECT_TRUE(result.notImported.isEmpty()) << result.notImported.join('\n').toStdString();
  EXPECT_EQ(tree(), test::utf8({
                        "1 合计  第一部分 建筑安装工程费",
                        "2 分部 200 路基",
                        "3 分项 203-1 路基挖方",
                        "4 分项 203-1-a 挖土方",
                        "5 子目 1-1-9-5 1.0m3以内挖掘机挖装普通土",
                        "5 子目 1-1-11-9 8t以内自卸汽车运土 运距1km",
                        "4 分项 203-1-b 挖石方",
                        "5 子目 1-1-15-24 机械打眼开炸次坚石",
                        "2 分部 300 路面",
                        "3 分项 304-1 水泥稳定碎石基层",
                    }));
  // The rows come after the sheet's last with gaps between them, so that rows put in later take
  // numbers between theirs.
  const auto gaps = doc_.gcdb.queryOne(QStringLiteral("SELECT min(b.syid - a.syid) FROM tjb a JOIN tjb b ON b.sy = a.sy AND b.bg = a.bg "
                                                      "AND b.syid = (SELECT min(syid) FROM tjb c WHERE c.sy = a.sy AND c.bg = a.bg AND c.syid > a.syid) "
                                                      "WHERE a.sy = 2 AND a.bg = 1 AND a.id >= ?"),
                                       {idOf(QStringLiteral("200"))});
  EXPECT_GE((*gaps)[0].toLongLong(), 1024);
  // Each sub-item carries its quota's content and price, and the bill's quantity.
  const qint64 dig = idOf(QStringLiteral("1-1-9-5"));
  EXPECT_GT(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ?"), {dig}).toInt(), 0);
  EXPECT_NEAR(field(dig, "gcl").toDouble(), 12.5, 1e-9);
  EXPECT_GT(field(dig, "dj").toDouble(), 0);
  EXPECT_EQ(field(idOf(QStringLiteral("203-1-a")), "gcl").toDouble(), 12500);
  EXPECT_EQ(field(idOf(QStringLiteral("200")), "bl").toString(), QStringLiteral("A1"));

  calc::recalculateUnit(doc_, 1);
  // The unit totals the sub-items: each row's total is its quantity times its unit price, and each
  // parent sums its children.
  double subItems = 0;
  for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT gcl, dj, hj FROM tjb WHERE sy = 2 AND bg = 1 AND lb = '子目'"))) {
    EXPECT_GT(r[2].toDouble(), 0);
    EXPECT_NEAR(r[2].toDouble(), r[0].toDouble() * r[1].toDouble(), 0.01 * std::max(1.0, r[0].toDouble()));
    subItems += r[2].toDouble();
  }
  const double digging = field(idOf(QStringLiteral("203-1-a")), "hj").toDouble() + field(idOf(QStringLiteral("203-1-b")), "hj").toDouble();
  EXPECT_NEAR(field(idOf(QStringLiteral("203-1")), "hj").toDouble(), digging, 0.01);
  EXPECT_NEAR(digging, subItems, 0.05);
  EXPECT_NEAR(field(idOf(QStringLiteral("200")), "hj").toDouble(), subItems, 0.05);  // the chapter 路基
  EXPECT_GE(field(1, "hj").toDouble(), subItems - 0.05);                            // the unit's total holds it
}

// Stopped at any of its asks, an import writes nothing and the rows it would replace stay; let run,
// it imports every row, its last ask seeing them all done.
TEST_F(ImportRowsTest, AStoppedImportLeavesTheSheetAsItWas) {
  ImportData data = sampleBillRead();
  ImportOptions options;
  options.currentId = 3;
  const QStringList before = tree();
  const auto lines = [this] { return doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb")).toInt(); };
  const int linesBefore = lines();
  int stoppedRuns = 0;
  for (int stopAt = 1; stopAt < 10; ++stopAt) {
    int asks = 0;
    std::pair<int, int> lastAsk;
    const ImportResult r = importRows(doc_, data, options, [&](qint64, int done, int total) {
      lastAsk = {done, total};
      return ++asks < stopAt;
    });
    if (!r.cancelled) {
      EXPECT_EQ(r.imported, 9);
      EXPECT_EQ(lastAsk.first, lastAsk.second);
      EXPECT_NE(tree(), before);
      break;
    }
    ++stoppedRuns;
    EXPECT_EQ(r.imported, 0);
    EXPECT_TRUE(r.ids.empty());
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(lines(), linesBefore);
  }
  EXPECT_EQ(stoppedRuns, 2);  // at the first row and before the end
}

TEST_F(ImportRowsTest, BillModeNumbersChaptersByHundredsAndTakesStandardItems) {
  AppState& app = AppState::instance();
  const store::Database saved = app.xtdb;
  app.xtdb = store::Database::open(home_.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
  doc_.zblx = 1;
  ImportData data = classified({test::utf8({"", "总则", "", ""}), test::utf8({"101-1", "保险费", "总额", "1"}),
                                test::utf8({"", "无编号项", "项", ""}), test::utf8({"", "路基", "", ""}), test::utf8({"", "桥梁", "", ""})});
  const ImportResult result = importRows(doc_, data, {});
  app.xtdb = saved;
  EXPECT_EQ(result.imported, 5);
  EXPECT_EQ(tree(), test::utf8({"1 合计  第一部分 建筑安装工程费", "2 分部 100 总则", "3 清单 101-1 保险费", "3 清单  无编号项", "2 分部 200 路基",
                                "2 分部 300 桥梁"}));
  const qint64 item = idOf(QStringLiteral("101-1"));
  EXPECT_EQ(field(item, "WBS").toString(), QStringLiteral("01010101"));
  EXPECT_EQ(field(item, "Parent").toString(), QStringLiteral("010101"));
  EXPECT_EQ(field(item, "fs").toInt(), -1);  // a bill item with a quantity
  EXPECT_EQ(field(idOf(QStringLiteral("300")), "bl").toString(), QStringLiteral("A3"));
}

TEST_F(ImportRowsTest, ChaptersKeepTheirCodes) {
  doc_.zblx = 1;
  ImportData data = classified({test::utf8({"200", "路基", "", ""}), test::utf8({"203-1", "挖方", "m3", "1"}),
                                test::utf8({"300", "路面", "", ""}), test::utf8({"", "桥梁", "", ""})});
  EXPECT_EQ(importRows(doc_, data, {}).imported, 4);
  EXPECT_EQ(tree(), test::utf8({"1 合计  第一部分 建筑安装工程费", "2 分部 200 路基", "3 清单 203-1 挖方", "2 分部 300 路面", "2 分部 400 桥梁"}));
  EXPECT_EQ(field(idOf(QStringLiteral("300")), "zj").toInt(), 300);
  EXPECT_EQ(field(idOf(QStringLiteral("400")), "bl").toString(), QStringLiteral("A3"));
}

// A bill whose chapter lines carry their number only in the name, closed by a date line and
// signatures (fixtures/userfiles.py): the chapters take those numbers, the closing lines are no rows.
TEST_F(ImportRowsTest, ChaptersTakeTheNumberOfTheirNameAndClosingLinesAreNoRows) {
  doc_.zblx = 1;
  const ImportData data = classified(importData(readSourceTable(QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/章节-openpyxl.xlsx"), {})));
  ASSERT_EQ(data.rows.size(), 4u);
  EXPECT_EQ(importRows(doc_, data, {}).imported, 4);
  EXPECT_EQ(tree(), test::utf8({"1 合计  第一部分 建筑安装工程费", "2 分部 200 第200章 路基", "3 清单 203-1-a 挖土方", "2 分部 300 第300章 路面",
                                "3 清单 304-1 水泥稳定碎石基层"}));
  EXPECT_EQ(field(idOf(QStringLiteral("300")), "zj").toInt(), 300);
}

TEST_F(ImportRowsTest, QuotesInCodesAndNamesAreData) {
  const QString evil = QStringLiteral("1-1-9-5' OR '1'='1");
  ImportData data = classified({test::utf8({"", "路基", "", ""}), QStringList{QStringLiteral("203-1"), QStringLiteral("挖方'); DROP TABLE hlb; --"), "m3", "5"},
                                QStringList{evil, QStringLiteral("x"), "m3", "1"}});
  EXPECT_EQ(data.rows[2].kind, QString());  // no quota: an item
  const ImportResult result = importRows(doc_, data, {});
  EXPECT_EQ(result.imported, 3);
  EXPECT_TRUE(doc_.gcdb.hasTable(QStringLiteral("hlb")));
  EXPECT_EQ(field(idOf(QStringLiteral("203-1")), "mc").toString(), QStringLiteral("挖方'); DROP TABLE hlb; --"));
  EXPECT_EQ(field(idOf(evil), "deh").toString(), evil);
}

TEST_F(ImportRowsTest, OnlyTheUnitInUseIsReplacedAndSelectedRowsAreAdded) {
  // Another unit's rows and lines stay.
  doc_.gcdb.executeScript(QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc) VALUES (50, 3, 1, 0, 1, 1, '合计', '其他'), (51, 3, 1, 50, 2, 2, '分部', '其他分部');"
      "INSERT INTO hlb (id, lb, cjid, shl) VALUES (51, 3, '1', 2);"));
  ImportData data = classified(test::sampleBill());
  importRows(doc_, data, {});
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 3")).toInt(), 2);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 51")).toInt(), 1);

  // Only the selected rows (304-1), added under the current chapter: nothing removed.
  const int before = doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2")).toInt();
  ImportData items = classified({test::utf8({"", "x", "", ""}), test::utf8({"305-1", "级配碎石", "m2", "10"})});
  ImportOptions options;
  options.selectedOnly = true;
  options.first = options.last = 1;
  options.currentId = idOf(QStringLiteral("300"));
  EXPECT_FALSE(importReplaces(items, options));
  const ImportResult added = importRows(doc_, items, options);
  EXPECT_EQ(added.imported, 1);
  EXPECT_EQ(added.removed, 0);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2")).toInt(), before + 1);
  EXPECT_EQ(field(idOf(QStringLiteral("305-1")), "sybh").toLongLong(), idOf(QStringLiteral("300")));
}

TEST_F(ImportRowsTest, RefusalsAndRowsLeftOut) {
  ImportData data = dataOf({test::utf8({"203-1", "挖方", "m3", "1"})});
  EXPECT_EQ(importRefusal(doc_, data, {}), QStringLiteral("请先指定相关数据列！"));
  data.roles = guessRoles(data);
  classify(data, {});
  data.rows.erase(data.rows.begin());  // no chapter among the data
  ImportOptions onItem;
  onItem.currentId = 3;  // a section item
  EXPECT_EQ(importRefusal(doc_, data, onItem), QStringLiteral("请先选择一个分部后再导入数据！"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lbid = 2 WHERE id = 1"));
  EXPECT_EQ(importRefusal(doc_, classified(test::sampleBill()), {}), QStringLiteral("没有找到合计行,不能导入数据！"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lbid = 1 WHERE id = 1"));

  // A sub-item straight under a chapter has no item to go to; it is named, not dropped silently.
  ImportData direct = classified({test::utf8({"", "路基", "", ""}), test::utf8({"1-1-9-5", "挖土", "1000m3", "1"}), test::utf8({"", "", "", ""})});
  const ImportResult result = importRows(doc_, direct, {});
  EXPECT_EQ(result.imported, 1);
  ASSERT_EQ(result.notImported.size(), 1);
  EXPECT_TRUE(result.notImported[0].contains(QStringLiteral("1-1-9-5")));
  EXPECT_TRUE(importSummary(result).startsWith(QStringLiteral("共成功导入1条，1条未导入")));
}
