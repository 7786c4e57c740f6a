// The WCT exchange package of a two-unit tender, read back table by table.

#include "exchange/filenames.h"
#include "exchange/wct/lxbfile.h"
#include "exchange/wct/wctexport.h"

#include "base/programfolder.h"
#include "store/numbers/values.h"
#include "exchange/tenderfixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ostrel;
using namespace ostrel::exchange;
using ostrel::store::Database;

namespace {

// Each test gets a fresh home folder and a tender document made in it by SetUp, exports with run,
// then opens the package's files with open and compares them as plain text through rows. A test
// that needs other data changes doc.gcdb before it calls run.
class WctExportTest : public ::testing::Test {
 protected:
  void SetUp() override { doc = test::makeTenderDocument(home); }

  WctTemplates templates() const { return {home.file(QStringLiteral("数据接口"))}; }

  // Clears the progress lines first, so that after a second run in one test lines holds that run
  // alone. Returns the path of the package folder.
  QString run() {
    lines.clear();
    return exportWct(doc, templates(), [this](const QString& line) { lines << line; });
  }

  // The folder name 两段公路 is the sample project's, so this reaches files inside the package alone.
  // A missing file is recorded as a failure with its path before the open is tried; read-only mode
  // keeps the checks from altering what they check.
  Database open(const QString& file) {
    const QString path = home.file(QStringLiteral("数据接口/两段公路/") + file);
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    return Database::open(path, QString(), store::OpenMode::ReadOnly);
  }

  // The rows of a query as text, columns joined by "|", rows by "\n" (numbers in their short form).
  static QString rows(const Database& db, const QString& sql) {
    QStringList out;
    for (const store::Row& r : db.query(sql)) {
      QStringList cells;
      for (const QVariant& v : r.values()) {
        // Doubles go through numberText so that expected values can be written as 4.8 or 60; other
        // values use QVariant's own text, and an empty one leaves nothing between the bars, as in
        // "3|1|".
        cells << (v.typeId() == QMetaType::Double ? ostrel::numberText(v.toDouble()) : v.toString());
      }
      out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
  }

  // Declared before doc and therefore destroyed after it, so the home folder outlives the document
  // that was made in it.
  test::TestHome home;
  DocSlot doc;
  QStringList lines;
};

TEST_F(WctExportTest, PackageHoldsEveryFileAndTheProgressList) {
  const QString package = run();
  EXPECT_EQ(package, home.file(QStringLiteral("数据接口/两段公路")));
  QStringList files = QDir(package).entryList(QDir::Files, QDir::Name);
  // The listing is sorted by name, which puts 桥梁工程 before 路基工程; the progress lines below follow
  // the order of the units instead, 路基工程 first.
  EXPECT_EQ(files.join(QLatin1Char(',')), QStringLiteral("两段公路.dj,两段公路.wct,桥梁工程.fl,桥梁工程.lxb,路基工程.fl,路基工程.lxb"));
  EXPECT_EQ(lines, QStringList({"建立[两段公路]文件夹", "----生成[两段公路.wct]----", "完成wct...", "----准备生成费率文件----",
                                "生成[路基工程.fl]...", "生成[桥梁工程.fl]...", "完成费率文件!", "----准备生成单价文件----",
                                "生成[两段公路.dj]", "完成单价文件!", "----准备生成各标段数据----", "生成[路基工程.lxb]",
                                "生成[桥梁工程.lxb]", "全部完成!"}));
  // No work folder is left behind.
  EXPECT_EQ(QDir(home.file(QStringLiteral("数据接口"))).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("两段公路")});
}

TEST_F(WctExportTest, IndexListsTheFilesAndTheProjectResources) {
  run();
  const Database wct = open(QStringLiteral("两段公路.wct"));
  EXPECT_EQ(rows(wct, "SELECT Name, UserName FROM Project"), QStringLiteral("两段公路|qz"));
  // The date changes with each run, so it is checked for being there and not for its value.
  EXPECT_FALSE(wct.scalar(QStringLiteral("SELECT LastDate FROM Project")).toString().isEmpty());
  // The same FType numbers stand in the files' own FileName tables: 8 in the .dj file, 9 in a .fl
  // file and 12 in a .lxb file.
  EXPECT_EQ(rows(wct, "SELECT FType, Name FROM FileName ORDER BY FID"),
            QStringLiteral("8|两段公路\n9|路基工程\n9|桥梁工程\n12|路基工程\n12|桥梁工程"));
  // The inner join drops a Proj_File row whose FID matches no file, so these four lines also prove
  // that the ids agree between the two tables. The price file, type 8, has no line here.
  EXPECT_EQ(rows(wct, "SELECT p.PID, p.FType, p.SumFlag, f.Name FROM Proj_File p JOIN FileName f ON f.FID=p.FID ORDER BY p.ID"),
            QStringLiteral("10|9|1|路基工程\n10|9|1|桥梁工程\n10|12|1|路基工程\n10|12|1|桥梁工程"));
  // Codes holding letters are left out; flags as -1/0.
  EXPECT_EQ(rows(wct, "SELECT Code, Name, Unit, Value, isKey, isNew FROM List_DEDJ ORDER BY ID"),
            QStringLiteral("1|人工|工日|49.2|0|0\n182|原木|m3|10|0|-1\n1051|推土机|台班|500|0|0\n263|柴油|kg|5|0|0\n"
                           "5001|钢筋|t|3000|-1|0\n5503|碎石|m3|40|0|0\n5505|砂|m3|30|0|0"));
}

// The expected sums can be checked by hand: ZJFL is Value11 + Value12, 0.5 + 0.5 = 1 and 1 + 2 =
// 3, and JJFL is Value31 + Value32, 0.2 + 2.5 = 2.7 and 0.5 + 3.5 = 4.
TEST_F(WctExportTest, FeeRateFilesTakeTheirOwnUnitsParameters) {
  run();
  const Database fl = open(QStringLiteral("路基工程.fl"));
  EXPECT_EQ(rows(fl, "SELECT FID, FType, Name FROM FileName"), QStringLiteral("1|9|路基工程"));
  // Row 2 from this unit; row 3 has an empty option and row 4 only in the other unit: template values.
  EXPECT_EQ(rows(fl, "SELECT \"Row\", FID, PValue FROM Propertys WHERE \"Row\" BETWEEN 2 AND 4 ORDER BY \"Row\""),
            QStringLiteral("2|1|6\n3|1|\n4|1|"));
  // Ordered by code; a group with an empty rate has an empty sum.
  EXPECT_EQ(rows(fl, "SELECT Code, Name, Value11, Value12, ZJFL, XCFL, Value31, Value32, JJFL FROM List_FL ORDER BY ID"),
            QStringLiteral("1|人工土方|0.5|0.5|1|7|0.2|2.5|2.7\n2|机械土方|1|2|3||0.5|3.5|4"));
  const Database other = open(QStringLiteral("桥梁工程.fl"));
  // Row 2 holds 3 here and 6 in the file of 路基工程, and row 4 has a value here alone, so parameters
  // of one unit do not leak into the file of another.
  EXPECT_EQ(rows(other, "SELECT \"Row\", PValue FROM Propertys WHERE \"Row\" IN (2, 4) ORDER BY \"Row\""),
            QStringLiteral("2|3\n4|2"));
  EXPECT_EQ(rows(other, "SELECT Code, ZJFL FROM List_FL"), QStringLiteral("1|63"));
}

TEST_F(WctExportTest, PriceFilePairsQuotaAndMarketPrices) {
  run();
  const Database dj = open(QStringLiteral("两段公路.dj"));
  EXPECT_EQ(rows(dj, "SELECT FID, FType, Name FROM FileName"), QStringLiteral("1|8|两段公路"));
  // The quota price comes from List_DEDJ and the market price from List_DJ, paired by Code: 49.2
  // against 80 for code 1. FID 1 is the id of this file's single FileName row.
  EXPECT_EQ(rows(dj, "SELECT d.Code, d.Value, j.Value, j.FID FROM List_DEDJ d JOIN List_DJ j ON j.Code=d.Code "
                     "WHERE d.Code IN ('1', '263') ORDER BY d.ID"),
            QStringLiteral("1|49.2|80|1\n263|5|7|1"));
  // Seven market prices, as many as the index file has rows in its List_DEDJ.
  EXPECT_EQ(dj.scalar(QStringLiteral("SELECT COUNT(*) FROM List_DJ")).toInt(), 7);
}

TEST_F(WctExportTest, SectionFileOutlineNumbersAndShares) {
  run();
  const Database lxb = open(QStringLiteral("路基工程.lxb"));
  // Parent is the WBS number without its last counter, 1.1.1 giving 1.1, and the top row has 0. An
  // item repeats the XNo of its chapter, 200 or 300, and has an empty share; shares stand on the
  // total row and the chapters.
  EXPECT_EQ(rows(lxb, "SELECT WBS, Parent, lngSort, XNo, Class, Name, strMe, BLValue FROM List ORDER BY ID"),
            QStringLiteral("1|0|1|10|1|第一部分 建筑安装工程费|1|100\n"
                           "1.1|1|2|200|2|路基工程|200|60\n"
                           "1.1.1|1.1|3|200|3|挖土方|201-1|\n"
                           "1.2|1|4|300|2|路面工程|300|40\n"
                           "1.2.1|1.2|5|300|3|原木|182|"));
  // Amount, quantity and index agree in this row: 6000 / 1250 = 4.8.
  EXPECT_EQ(rows(lxb, "SELECT JE_DE, JE_Save, DJ_Save, JADJ, JEValue, ZBValue1, SLValue1, SLValue2, Note, isLM_DE FROM List WHERE WBS='1.1.1'"),
            QStringLiteral("6000|6000|4.8|4.8|6000|4.8|1250|1|分项备注|-1"));
  // The other unit's total is 0: its chapters' shares are 0, not empty.
  const Database bridge = open(QStringLiteral("桥梁工程.lxb"));
  EXPECT_EQ(rows(bridge, "SELECT WBS, BLValue FROM List ORDER BY ID"), QStringLiteral("1|0\n1.1|0"));
}

// The index (单价) and the share (比例) are kept as the estimate book prints them.
TEST_F(WctExportTest, SectionFileKeepsTheIndexAndTheShareAsPrinted) {
  // The chapters amount to 6000 and 4000. Against a stored total of 9000 they give 66.67 and
  // 44.44, together more than 100, so each share is taken from the total row as it stands and not
  // from the sum of the chapters.
  doc.gcdb.execute(QStringLiteral("UPDATE tjb SET hj = 9000 WHERE id = 1"));
  // Amount and quantity stay as they were, and 6000 / 1250 would still be 4.8. The expected 4.81
  // therefore shows that the index is the stored dj, rounded to two decimals.
  doc.gcdb.execute(QStringLiteral("UPDATE tjb SET dj = 4.8123 WHERE id = 3"));
  run();
  const Database lxb = open(QStringLiteral("路基工程.lxb"));
  EXPECT_EQ(rows(lxb, "SELECT WBS, BLValue FROM List WHERE Class = 2 ORDER BY ID"), QStringLiteral("1.1|66.67\n1.2|44.44"));
  EXPECT_EQ(rows(lxb, "SELECT ZBValue1 FROM List WHERE WBS = '1.1.1'"), QStringLiteral("4.81"));
}

// Each consumption takes the coefficient of its own kind from the SubList row. For machine 1051 it
// is 0.9: 0.5 × 0.9 = 0.45, times quantity 5 is 2.25, and at a price of 500 that is 1125. Material
// 182 has coefficient 1 and keeps its 2.
TEST_F(WctExportTest, SectionFileSubItemsConsumptionsAndMixes) {
  run();
  const Database lxb = open(QStringLiteral("路基工程.lxb"));
  // The library's code of a quota without one of its own; its chapter title after the first ".".
  EXPECT_EQ(rows(lxb, "SELECT WBS, DECount, DECode, CodeText, TZText, SubItemName, ItemName, Unit, Value, FLNo, "
                      "XSRGValue, XSCLValue, XSJXValue FROM SubList ORDER BY DEID"),
            QStringLiteral("1.1.1|1|101006001|1-1-6-1||人工挖运普通土|人工挖运土方|1000m3|1.25|2|1.2|1|0.9\n"
                           "1.1.1|2|QC9|补1|换算说明|补充子目|自定规格|m3|2|3|1|0|0"));
  EXPECT_EQ(rows(lxb, "SELECT DE999, RGValue, CLValue, JXValue, BBValue_JX, RCJ999, ZJValue, XCValue, ZJRCJ, JJValue, "
                      "HJValue, ZBValue, LRValue, SJValue, JAValue, JADJ FROM SubList WHERE DECount=1"),
            QStringLiteral("600|100|200|300|300|630|5|5|6|7|2500|8|9|10|2500|2000"));
  // Consumption 10 × coefficient 1.2 × quantity 5 × price 3; lines of letters and category 5 are left out.
  EXPECT_EQ(rows(lxb, "SELECT v.RCJCode, v.DEValue, v.TZDEValue, v.SLValue, v.JEValue FROM Value v "
                      "JOIN SubList s ON s.DEID=v.DEID WHERE s.DECount=1 ORDER BY v.ID"),
            QStringLiteral("1|10|12|60|180\n182|2|2|10|100\n1051|0.5|0.45|2.25|1125"));
  EXPECT_EQ(rows(lxb, "SELECT DEPBCode, DEPBName, DEPBValue FROM TZPB_SJ"), QStringLiteral("1501|C25混凝土|4.5"));
  // ItemCount goes on from the two DECount numbers of the same item in SubList, so the entry in
  // this other table is number 3.
  EXPECT_EQ(rows(lxb, "SELECT WBS, ItemCount, Name, SLValue, FLNo, DJValue, JEValue, note FROM SubList_SLDJ"),
            QStringLiteral("1.1.1|3|临时便道|1|1|1000|1000|暂估"));
}

// In the machine row fy263 is 140, the consumption 20 in de263 times 7, the market price of code
// 263; its quota price of 5 would give 100.
TEST_F(WctExportTest, SectionFileSettingsResourcesAndMachines) {
  run();
  const Database lxb = open(QStringLiteral("路基工程.lxb"));
  const QString fileId = rows(lxb, "SELECT FID FROM FileName WHERE FType=12");
  EXPECT_EQ(fileId, QStringLiteral("1"));
  // Row 0 empty value gives 0, row 7 is cut before ")", 8 and 9 the price and fee-rate files.
  EXPECT_EQ(rows(lxb, "SELECT \"Row\", PValue FROM Propertys WHERE \"Row\" IN (0, 1, 2, 7, 8, 9) ORDER BY \"Row\""),
            QStringLiteral("0|0\n1|7.42\n2|\n7|2\n8|1\n9|1"));
  // The section file holds five resources, fewer than the seven of the whole project in the index
  // file.
  EXPECT_EQ(rows(lxb, "SELECT COUNT(*) FROM List_DEDJ"), QStringLiteral("5"));
  EXPECT_EQ(rows(lxb, "SELECT Code, Value FROM List_DJ WHERE Code='1051'"), QStringLiteral("1051|600"));
  // Components by their whole code: 1003 and 263 count; 63, 9, 26 and 2 leave no trace.
  EXPECT_EQ(rows(lxb, "SELECT JXCode, Value, DEBBValue, FYBBValue, de263, fy263, de3, de269, fy269, KBValue FROM GYBB11"),
            QStringLiteral("1051|600|120|120|20|140|0|0|0|140"));
}

TEST_F(WctExportTest, UnitNamesBecomeSafeDistinctFileNames) {
  // Both names end as a___b: in the first each slash and the pair of dots become one "_" apiece,
  // in the second the pair of dots does. The later unit has to step aside to a___b(2), or its
  // files would overwrite those of the earlier one.
  doc.gcdb.execute(QStringLiteral("UPDATE xmb SET mc='a/../b' WHERE id=2"));
  doc.gcdb.execute(QStringLiteral("UPDATE xmb SET mc='a_.._b' WHERE id=3"));
  const QString package = run();
  const QStringList files = QDir(package).entryList(QDir::Files, QDir::Name);
  EXPECT_TRUE(files.contains(QStringLiteral("a___b.fl")));
  EXPECT_TRUE(files.contains(QStringLiteral("a___b(2).lxb")));
  EXPECT_EQ(files.size(), 6);
  // Looks at the folder above the package: besides the package there may be nothing but the .mdb
  // templates, so a name with "/../" in it has created no entry there.
  for (const QString& entry : QDir(home.file(QStringLiteral("数据接口"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    EXPECT_TRUE(entry == QStringLiteral("两段公路") || entry.endsWith(QStringLiteral(".mdb"))) << entry.toStdString();
}

TEST(WctFileNames, NamesOfFiles) {
  // A pair of dots becomes "_", while ". ." has no such pair, is trimmed to nothing and falls back
  // to 未命名 like the empty name. "con" gets a "_" because Windows reserves it as a device name.
  const std::vector<std::pair<QString, QString>> cases = {
      {"路基工程", "路基工程"}, {"a/../b", "a___b"}, {"..", "_"}, {". .", "未命名"}, {"", "未命名"}, {"  K0+000 ", "K0+000"},
      {"C:\\x*y?", "C__x_y_"}, {"con", "con_"}, {".hidden", "hidden"}, {"a\tb", "a_b"}};
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(fileNameOf(name), expected) << name.toStdString();
    EXPECT_TRUE(isSafeFileName(fileNameOf(name)));
  }
  DistinctNames names;
  // Names that differ in case alone count as equal, since Windows file systems treat them so. The
  // counter runs on over all spellings, and each result keeps the spelling it was asked with: A,
  // a(2), A(3).
  EXPECT_EQ(names.take(QStringLiteral("A"), QStringLiteral(".fl")), QStringLiteral("A"));
  EXPECT_EQ(names.take(QStringLiteral("a"), QStringLiteral(".fl")), QStringLiteral("a(2)"));
  EXPECT_EQ(names.take(QStringLiteral("A"), QStringLiteral(".fl")), QStringLiteral("A(3)"));
}

TEST_F(WctExportTest, MissingTemplateIsAnErrorAndLeavesTheOldPackage) {
  run();
  const QString index = home.file(QStringLiteral("数据接口/两段公路/两段公路.wct"));
  const QDateTime before = QFileInfo(index).lastModified();
  // The section files come last in the progress list, so this template is needed at the very end;
  // even so, the index file, which is written first, must keep its old time.
  QFile::remove(home.file(QStringLiteral("数据接口/lxb.mdb")));
  try {
    run();
    FAIL() << "the export reported success";
  } catch (const store::StoreError& e) {
    EXPECT_EQ(e.message(), missingTemplateMessage());
  }
  EXPECT_EQ(QFileInfo(index).lastModified(), before);
  // hasIndex stays true with lxb.mdb gone, so it does not answer for the whole set of templates.
  EXPECT_TRUE(templates().hasIndex());
}

// A damaged template, or one without the tables the export fills, is named in the program's words.
TEST_F(WctExportTest, DamagedTemplatesAreNamed) {
  const QString section = templates().section();
  // The first content is no database at all and the second is an empty file without any table;
  // both have to end in the same message.
  for (const QByteArray& bytes : {QByteArray(4096, 'z'), QByteArray()}) {
    {
      // The inner block destroys the QFile, which flushes and closes it, before the export reads
      // the template.
      QFile f(section);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
    }
    try {
      run();
      // ADD_FAILURE does not leave the test as FAIL would, so the second content is tried even if
      // the first one goes wrong.
      ADD_FAILURE() << "the export reported success";
    } catch (const store::StoreError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("数据接口文件[lxb.mdb]已损坏或格式不对，不能导出！"));
    }
  }
}

TEST_F(WctExportTest, SecondRunReplacesItsFilesAndKeepsOthers) {
  const QString package = run();
  QFile stray(package + QStringLiteral("/旧标段.lxb"));
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.close();
  // The price goes from 80 to 90, so finding 90 afterwards proves that the file was written anew.
  doc.gcdb.execute(QStringLiteral("UPDATE cjb SET scdj=90 WHERE cjid='1'"));
  run();
  EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/旧标段.lxb")));
  EXPECT_EQ(rows(open(QStringLiteral("两段公路.dj")), "SELECT Value FROM List_DJ WHERE Code='1'"), QStringLiteral("90"));
  // One row and not two: the second run starts from the template again and does not append to the
  // file of the first.
  EXPECT_EQ(rows(open(QStringLiteral("两段公路.dj")), "SELECT COUNT(*) FROM FileName"), QStringLiteral("1"));
}

TEST(WctWbs, NumbersJoinTheCountersOfEachDepth) {
  // The index into the array is the depth, so the entry at 0 takes no part: depth 1 gives "1",
  // depth 3 joins entries 1 to 3 into "1.1.2".
  const int counters[] = {0, 1, 1, 2};
  EXPECT_EQ(wbsNumber(counters, 1), QStringLiteral("1"));
  EXPECT_EQ(wbsNumber(counters, 3), QStringLiteral("1.1.2"));
}

}  // namespace
