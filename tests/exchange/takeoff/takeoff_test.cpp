// Takeoff and rebar files turned into sub-items of the sample project, and a takeoff database
// replacing the unit's estimate.

#include "exchange/takeoff/takeoff.h"

#include "exchange/import/importsource.h"
#include "exchange/takeoff/accesssql.h"
#include "exchange/takeoff/takeofffiles.h"

#include "calc/engine.h"
#include "content/rowfill.h"
#include "library/bills/billrules.h"
#include "exchange/importfixture.h"
#include "store/numbers/values.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

using namespace ostrel;
using namespace ostrel::exchange;

namespace {

// A rebar database of the bars given (编号, 级别, 直径, 重量 per row).
void makeRebarDatabase(const QString& path, const QString& key, const char* bars) {
  store::Database::open(path, key, store::OpenMode::Create)
      .executeScript(QStringLiteral("CREATE TABLE 钢筋 (编号 TEXT, 级别 TEXT, 直径 REAL, 重量 REAL);"
                                    "INSERT INTO 钢筋 VALUES %1;").arg(QString::fromUtf8(bars)));
}

const char* const kTwoBars = "('1', 'HRB400', 12, 1.5), ('2', 'HRB400', 16, 2.25)";
const char* const kThreeBars = "('1', 'HRB400', 12, 1.5), ('2', 'HRB400', 16, 2.25), ('3', 'HPB300', 8, 0.7)";

}  // namespace

TEST(TakeoffText, ItemsAndKinds) {
  const std::vector<TakeoffLine> lines = tajLines(QStringLiteral("1-1-9-5|250|,1-1-11-9|10|\r\nnothing here\n\"2-1-1|5|x\"\n1-1-9-5|250\n"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].quota, QStringLiteral("1-1-9-5"));
  EXPECT_EQ(lines[0].quantity, 250);
  EXPECT_TRUE(lines[0].naturalUnit);
  EXPECT_EQ(lines[1].quota, QStringLiteral("1-1-11-9"));
  EXPECT_EQ(lines[2].quantity, 5);
  // Without its closing bar the quantity is still whole (the digit before the end is not cut off).
  EXPECT_EQ(lines[3].quantity, 250);

  EXPECT_EQ(takeoffKind(QStringLiteral("/a/b.taj")), 0);
  EXPECT_EQ(takeoffKind(QStringLiteral("/a/b.slqd")), 1);
  EXPECT_EQ(takeoffKind(QStringLiteral("/a/b.slbj")), 2);
  EXPECT_EQ(takeoffKind(QStringLiteral("/a/b.slys")), 3);
  EXPECT_EQ(takeoffKind(QStringLiteral("/slys/b.slqd")), 3);  // the last of the marks in their order wins
}

class TakeoffTest : public test::ImportTest {
 protected:
  qint64 count(const char* where) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE ") + QString::fromUtf8(where)).toLongLong();
  }
  // The row right after the row in its sheet's order.
  qint64 rowAfter(qint64 id) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT b.id FROM tjb a JOIN tjb b ON b.sy = a.sy AND b.bg = a.bg AND b.syid > a.syid "
                                           "WHERE a.id = ? ORDER BY b.syid LIMIT 1"),
                            {id}).toLongLong();
  }
  std::map<qint64, qint64> numbers() const {
    std::map<qint64, qint64> map;
    for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT id, syid FROM tjb"))) map[r[0].toLongLong()] = r[1].toLongLong();
    return map;
  }
};

TEST_F(TakeoffTest, FiveThousandTakeoffItemsBecomeSubItemsBesideTheLastOne) {
  QString text;
  for (int i = 0; i < 5000; ++i) text += QStringLiteral("%1|%2|\n").arg(i % 2 ? "1-1-9-5" : "1-1-11-9").arg(50 + i);
  text += QStringLiteral("9-9-9|1|\n");
  const TakeoffResult result = addSubItems(doc_, tajLines(text));
  ASSERT_TRUE(result.message.isEmpty()) << result.message.toStdString();
  EXPECT_EQ(result.ids.size(), 5001u);
  EXPECT_EQ(result.missing, QStringList{"9-9-9"});
  // Under the last row's item (3), beside sub-item 4.
  EXPECT_EQ(count("sybh = 3 AND lb = '子目'"), 5002);
  // 50 m3 on a quota of 1000m3: 0.05 with its formula.
  const qint64 first = result.ids.front();
  EXPECT_EQ(field(first, "jsgs").toString(), QStringLiteral("(50*1)/1000"));
  EXPECT_DOUBLE_EQ(field(first, "gcl").toDouble(), 0.05);
  EXPECT_GT(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ?"), {first}).toInt(), 0);
  calc::recalculateUnit(doc_, 1);
  EXPECT_GT(field(first, "hj").toDouble(), 0);
}

TEST_F(TakeoffTest, SubItemsNeedAnItem) {
  doc_.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id IN (3, 4)"));
  const TakeoffResult result = addSubItems(doc_, tajLines(QStringLiteral("1-1-9-5|1|")));
  EXPECT_FALSE(result.message.isEmpty());
  EXPECT_EQ(count("lb = '子目'"), 0);
}

TEST_F(TakeoffTest, RebarTextThroughTheMappingDatabase) {
  QTemporaryDir dir;
  const QString mappingFile = dir.filePath(QStringLiteral("钢筋配置.gj"));
  {
    store::Database m = store::Database::open(mappingFile, {}, store::OpenMode::Create);
    m.executeScript(QStringLiteral("CREATE TABLE list (mc TEXT, name TEXT); CREATE TABLE gj2007 (deh TEXT, deh1 TEXT);"
                                   "INSERT INTO list VALUES ('公路工程预算定额2007', 'gj2007'), ('其他定额', 'missing');"
                                   "INSERT INTO gj2007 VALUES ('HRB400', '1-1-9-5'), ('HPB300', '1-1-11-9');"));
  }
  const RebarMapping mapping = rebarMapping(mappingFile, doc_.dekmc);
  ASSERT_TRUE(mapping.message.isEmpty()) << mapping.message.toStdString();
  const auto lines = rebarLines(QStringLiteral("HRB400\\2.35,UNKNOWN\\4\nHPB300\\1.5"), mapping);
  ASSERT_EQ(lines.size(), 2u);
  const TakeoffResult result = addSubItems(doc_, lines);
  // The rebar quantity stands as it is, in the quota's unit.
  EXPECT_DOUBLE_EQ(field(result.ids[0], "gcl").toDouble(), 2.35);
  EXPECT_EQ(field(result.ids[0], "deh").toString(), QStringLiteral("1-1-9-5"));
  EXPECT_TRUE(field(result.ids[0], "jsgs").isNull());
  // A library whose table the mapping database lacks, or without a row, cannot import.
  EXPECT_EQ(rebarMapping(mappingFile, QStringLiteral("其他定额")).message, QStringLiteral("对不起!当前定额库不能导入钢筋文件!"));
  EXPECT_EQ(rebarMapping(mappingFile, QStringLiteral("无")).message, QStringLiteral("对不起!当前定额库不能导入钢筋文件!"));
  // A missing mapping database, or one that is no database, is named with the reason.
  const QString random = dir.filePath(QStringLiteral("乱码.gj"));
  test::writeFile(random, QByteArray(4096, '\x5a'));
  for (const auto& [path, reason] : {std::pair{dir.filePath(QStringLiteral("无.gj")), "不存在"}, std::pair{random, "不是数据库"}}) {
    const QString message = rebarMapping(path, doc_.dekmc).message;
    EXPECT_TRUE(message.contains(QLatin1Char('[') + QFileInfo(path).fileName() + QLatin1Char(']'))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(reason))) << message.toStdString();
  }
}

TEST_F(TakeoffTest, RebarDatabaseRulesOfTheApplyingSection) {
  QTemporaryDir dir;
  const QString rebar = dir.filePath(QStringLiteral("a.ggj"));
  makeRebarDatabase(rebar, QStringLiteral("rebar-key"), kThreeBars);
  const QString config = QStringLiteral(
      "钢筋算量文件|*.ggj\n#.ggj\nzongheng\n@钢筋\n1-1-9-5\\where 直径>=12\\3\n1-1-11-9\\where 直径>100\\3\n"
      "1-1-15-24\\select * from 钢筋 where 级别='HPB300'\\3\n#other\nkey2\n@其他\n2-2-2\\where 1\\1\n");
  const RebarConfig c = rebarConfig(config, rebar);
  EXPECT_EQ(c.filter, QStringLiteral("钢筋算量文件|*.ggj"));
  EXPECT_EQ(c.keyName, QStringLiteral("zongheng"));
  ASSERT_EQ(c.rules.size(), 3u);  // the #other section does not apply to a.ggj
  const auto lines = rebarDatabaseLines(rebar, QStringLiteral("rebar-key"), c);
  ASSERT_EQ(lines.size(), 2u);  // the rule whose sum is 0 adds nothing
  EXPECT_EQ(lines[0].quota, QStringLiteral("1-1-9-5"));
  EXPECT_DOUBLE_EQ(lines[0].quantity, 3.75);
  EXPECT_DOUBLE_EQ(lines[1].quantity, 0.7);
  // A wrong password is refused with the file's name, not taken as a file without lines.
  try {
    rebarDatabaseLines(rebar, QStringLiteral("wrong"), c);
    ADD_FAILURE() << "read with a wrong password";
  } catch (const SourceError& e) {
    EXPECT_TRUE(e.message.contains(QStringLiteral("[a.ggj]"))) << e.message.toStdString();
  }
}

// Rules are data of a configuration file: they only read the rebar tables, and a field position
// beyond any table is no rule.
TEST(RebarRules, ReadTheirTablesAndNothingElse) {
  QTemporaryDir dir;
  const QString rebar = dir.filePath(QStringLiteral("b.ggj"));
  makeRebarDatabase(rebar, {}, kTwoBars);
  const QString attached = dir.filePath(QStringLiteral("written.db"));
  const QString config = QStringLiteral(
                             "钢筋算量文件|*.ggj\n#.ggj\n\n@钢筋\n1-1-9-5\\where 直径>=12\\3\n"
                             "9-1\\ATTACH DATABASE (select '%1') AS e\\0\n"
                             "9-2\\select sum(rootpage) from sqlite_master\\0\n"
                             "9-3\\with recursive c(x) as (select 1 union all select x+1 from c) select count(*) from c\\0\n"
                             "9-4\\where 1\\1e30\n9-5\\where 1\\-1\n9-6\\where 1\\4294967299\n")
                             .arg(attached);
  const RebarConfig c = rebarConfig(config, rebar);
  ASSERT_EQ(c.rules.size(), 4u) << "the field positions 1e30, -1 and 2^32+3 give no rule";
  for (const RebarRule& rule : c.rules) EXPECT_TRUE(rule.field >= 0 && rule.field <= 3) << rule.quota.toStdString();
  const auto lines = rebarDatabaseLines(rebar, {}, c);
  ASSERT_EQ(lines.size(), 1u) << "attaching, reading the schema and an endless recursion are refused";
  EXPECT_EQ(lines[0].quota, QStringLiteral("1-1-9-5"));
  EXPECT_DOUBLE_EQ(lines[0].quantity, 3.75);
  EXPECT_FALSE(QFileInfo::exists(attached));
}

// A rule built to fill memory (a long blob on every row) is stopped at the length bound and named
// with it; the others are read.
TEST(RebarRules, ARuleThatReachesABoundIsNamedWithIt) {
  QTemporaryDir dir;
  const QString rebar = dir.filePath(QStringLiteral("d.ggj"));
  makeRebarDatabase(rebar, {}, kTwoBars);
  const QString config = QStringLiteral("钢筋算量文件|*.ggj\n#.ggj\n\n@钢筋\n9-7\\select zeroblob(100000000) as 重量 from 钢筋\\3\n"
                                        "1-1-9-5\\where 直径>=12\\3\n");
  QStringList failed;
  const auto lines = rebarDatabaseLines(rebar, {}, rebarConfig(config, rebar), &failed);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].quantity, 3.75);
  EXPECT_EQ(failed, QStringList{QStringLiteral("9-7\\select zeroblob(100000000) as 重量 from 钢筋（文字或数据超过了256KB，已停止）")});
}

// Rules written as whole queries of some columns, or in Access SQL, read the field the position
// names in the table; a rule that cannot run is named.
TEST(RebarRules, WholeQueriesAndAccessSqlYieldTheirRows) {
  QTemporaryDir dir;
  const QString rebar = dir.filePath(QStringLiteral("c.ggj"));
  makeRebarDatabase(rebar, {}, kThreeBars);
  struct Case {
    const char* rule;
    double quantity;  // -1: the rule cannot run
  };
  // Items holding commas are quoted, as the configuration's sequential items require.
  const std::vector<Case> cases{
      {"\"4-6-3\\select 编号, 重量 from 钢筋 where 直径>=12\\3\"", 3.75},
      {"4-6-3\\SELECT * FROM [钢筋] WHERE 级别 Like 'HRB*'\\3", 3.75},
      {"4-6-3\\where 级别 = 'HPB' & '300' and True\\3", 0.7},
      {"\"4-6-3\\select DistinctRow 编号, 重量 from 钢筋 where Len(级别) = 6 and Mid(级别, 1, 3) = 'HRB'\\3\"", 3.75},
      {"4-6-3\\where 直径 >>= 12\\3", -1},
  };
  for (const Case& c : cases) {
    const QString config = QStringLiteral("钢筋算量文件|*.ggj\n#.ggj\n\n@钢筋\n") + QString::fromUtf8(c.rule) + QLatin1Char('\n');
    QStringList failed;
    const auto lines = rebarDatabaseLines(rebar, {}, rebarConfig(config, rebar), &failed);
    if (c.quantity < 0) {
      EXPECT_TRUE(lines.empty()) << c.rule;
      EXPECT_EQ(failed, QStringList{QStringLiteral("4-6-3\\where 直径 >>= 12")}) << c.rule;
      continue;
    }
    EXPECT_TRUE(failed.isEmpty()) << c.rule;
    ASSERT_EQ(lines.size(), 1u) << c.rule;
    EXPECT_DOUBLE_EQ(lines[0].quantity, c.quantity) << c.rule;
  }
  EXPECT_EQ(sqliteFromAccess(QStringLiteral("where mc = \"a'b\" & [x y] and n Like \"C?5*\" and \"*\" = '*'")),
            QStringLiteral("where mc = 'a''b' || [x y] and n Like 'C_5%' ESCAPE '\\' and '*' = '*'"));
}

namespace {

// A takeoff database of the budget library: a total row, a chapter with a 12-character code, an
// item naming a library whose name is no file name (it is never opened), two sub-items (one of a
// quota the library lacks) and a record of level 0, which is not imported.
QString writeTakeoff(const QString& path) {
  store::Database t = store::Database::open(path, {}, store::OpenMode::Create);
  t.executeScript(QStringLiteral(
      "CREATE TABLE 定额信息 (xh INTEGER, mc TEXT);"
      "INSERT INTO 定额信息 VALUES (1, '公路工程预算定额2007'), (2, '../../etc/passwd');"
      "CREATE TABLE 分部分项 (bg INTEGER, lbid INTEGER, deid INTEGER, debh TEXT, deh TEXT, lbmc TEXT, mc TEXT, zj TEXT, dw TEXT, gcl REAL, syid INTEGER);"
      "INSERT INTO 分部分项 VALUES (1, 1, NULL, '', '', '', '第一部分 建筑安装工程费', 'zzj', '公路公里', 5, 1);"
      "INSERT INTO 分部分项 VALUES (1, 2, NULL, '102010000001', '', '', '路基工程', '', 'km', 5, 2);"
      "INSERT INTO 分部分项 VALUES (1, 3, 2, '102010000001', '203-1', '', '挖土方', '', 'm3', 12500, 3);"
      "INSERT INTO 分部分项 VALUES (1, 5, 1, '102010000001', '1-1-9-5', '子目', '挖掘机挖装普通土', '', '1000m3', 12.5, 4);"
      "INSERT INTO 分部分项 VALUES (1, 5, 1, '102010000001', '9-9-9', '', '不存在的定额', '', '1000m3', 1, 5);"
      "INSERT INTO 分部分项 VALUES (1, 0, NULL, '', '', '', '不导入', '', '', 0, 6);"));
  return path;
}

}  // namespace

TEST_F(TakeoffTest, ATakeoffDatabaseReplacesTheUnitsEstimate) {
  QTemporaryDir dir;
  const QString path = writeTakeoff(dir.filePath(QStringLiteral("a.slqd")));
  EXPECT_EQ(takeoffLibraries(path), test::utf8({"公路工程预算定额2007", "../../etc/passwd"}));
  // Another unit's rows and lines stay.
  doc_.gcdb.executeScript(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb) VALUES (50, 3, 1, 0, 1, 1, '合计');"
                                         "INSERT INTO hlb (id, lb, cjid, shl) VALUES (50, 3, '1', 2);"));
  const QString library = doc_.dedb.path();
  const TakeoffImport result = importTakeoff(doc_, path, 1);
  EXPECT_EQ(result.removed, 4);
  EXPECT_EQ(result.rows, 5);
  EXPECT_EQ(result.skipped, QStringList{"9-9-9"});
  EXPECT_EQ(tree(), test::utf8({"1 合计  第一部分 建筑安装工程费", "2 分部 102010000001 路基工程", "3 分项 203-1 挖土方",
                                "4 子目 1-1-9-5 挖掘机挖装普通土", "4 子目 9-9-9 不存在的定额"}));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 3")).toInt(), 1);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 50")).toInt(), 1);
  const qint64 sub = doc_.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE deh = '1-1-9-5' AND sy = 2")).toLongLong();
  EXPECT_DOUBLE_EQ(field(sub, "gcl").toDouble(), 12.5);
  EXPECT_GT(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ?"), {sub}).toInt(), 0);
  // The library stays the document's own.
  EXPECT_EQ(doc_.dedb.path(), library);
  calc::recalculateUnit(doc_, 1);
  const qint64 total = doc_.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy = 2 AND lbid = 1")).toLongLong();
  EXPECT_EQ(field(total, "zj").toString(), QStringLiteral("zzj"));
  EXPECT_GT(field(total, "hj").toDouble(), 0);
}

// The takeoff's own total row replaces the unit's: it carries the unit total, so the status text
// and the project information show the sheet's total rather than 0.
TEST_F(TakeoffTest, ATakeoffTotalRowCarriesTheUnitTotal) {
  QTemporaryDir dir;
  // The project-information row of the unit total, as a new unit has it.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (2, '0107', 1, 'zzj', '工程总造价(元)', '0')"));
  importTakeoff(doc_, writeTakeoff(dir.filePath(QStringLiteral("a.slqd"))), 1);
  const calc::CalcResult calculated = calc::recalculateUnit(doc_, 1);
  const qint64 total = doc_.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy = 2 AND bg = 1 AND lbid = 1")).toLongLong();
  EXPECT_EQ(field(total, "bl").toString(), QStringLiteral("zzj"));
  const double sheetTotal = field(total, "hj").toDouble();
  ASSERT_GT(sheetTotal, 0);
  ASSERT_TRUE(calculated.total.has_value());
  EXPECT_DOUBLE_EQ(*calculated.total, sheetTotal);
  EXPECT_EQ(calculated.statusText, calc::statusText(sheetTotal, doc_.xsfmt));
  EXPECT_DOUBLE_EQ(val(doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = 2 AND bl = 'zzj'"))), sheetTotal);
}

// A related quota chosen below a takeoff sub-item counts from that sub-item's takeoff quantity in
// its natural unit (12.5 × 1000 m3), not from the item above it nor from 1.
TEST_F(TakeoffTest, ARelatedQuotaTakesTheTakeoffQuantity) {
  QTemporaryDir dir;
  const SubItemStep related = [this](qint64 rowId, const QString&) {
    if (field(rowId, "deh").toString() != QStringLiteral("1-1-9-5")) return false;
    doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, cjid, mc, dedj, shl) VALUES (?, '含量C25', '含量', 0, 10.2)"), {rowId});
    return insertRelated(doc_, rowId, QStringLiteral("1-1-11-9")) != 0;
  };
  importTakeoff(doc_, writeTakeoff(dir.filePath(QStringLiteral("a.slqd"))), 1, related);
  const qint64 sub = doc_.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE deh = '1-1-9-5' AND sy = 2")).toLongLong();
  const qint64 inserted = doc_.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE deh = '1-1-11-9' AND sy = 2")).toLongLong();
  ASSERT_GT(inserted, 0);
  EXPECT_EQ(field(inserted, "jsgs").toString(), QStringLiteral("(12500*0.0102)/1000"));
  EXPECT_DOUBLE_EQ(field(inserted, "gcl").toDouble(), 0.1275);
  // Right below its sub-item, under the same item.
  EXPECT_EQ(field(inserted, "sybh"), field(sub, "sybh"));
  EXPECT_EQ(rowAfter(sub), inserted);
}

// 选择相关主材: the chosen materials below the sub-item in place of its own line of the material,
// the first with the bill quantity times the quota's consumption per unit of the row, then the
// quotas the tag names (when its rest holds a "\"), each with the bill quantity in its unit.
TEST_F(TakeoffTest, ChosenMainMaterialsAndQuotasFollowTheSubItem) {
  ASSERT_TRUE(content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("4-6-1-6"), false).filled);
  const qint64 parent = field(4, "sybh").toLongLong();
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '清单', gcl = 500 WHERE id = ?"), {parent});
  ASSERT_TRUE(doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = 4 AND cjid = '651'")));
  const std::vector<qint64> ids =
      insertMainMaterials(doc_, 4, QStringLiteral("651\\1-1-9-5\\1-1-11-9"), {QStringLiteral("832"), QStringLiteral("942")});
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_FALSE(doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = 4 AND cjid = '651'")));
  EXPECT_EQ(field(ids[0], "debh").toString(), QStringLiteral("832"));
  EXPECT_EQ(field(ids[0], "jsgs").toString(), QStringLiteral("500*0.86"));  // 8.6 per 10 m3
  EXPECT_DOUBLE_EQ(field(ids[0], "gcl").toDouble(), 430);
  EXPECT_EQ(field(ids[1], "debh").toString(), QStringLiteral("942"));
  EXPECT_TRUE(field(ids[1], "jsgs").isNull()) << "only the first material takes the formula";
  EXPECT_EQ(field(ids[2], "deh").toString(), QStringLiteral("1-1-9-5"));
  EXPECT_EQ(field(ids[3], "jsgs").toString(), QStringLiteral("(500*1)/1000"));
  EXPECT_DOUBLE_EQ(field(ids[3], "gcl").toDouble(), 0.5);
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(field(ids[i], "sybh").toLongLong(), parent);
    EXPECT_EQ(rowAfter(i == 0 ? 4 : ids[i - 1]), ids[i]);
  }
  // A tag whose rest holds no "\" adds no quota.
  EXPECT_EQ(insertMainMaterials(doc_, 4, QStringLiteral("651\\1-1-9-5"), {QStringLiteral("832")}).size(), 1u);
}

// Rows put beside a row or after the sheet's last take numbers in the gaps: in a sheet numbered
// with gaps no other row is numbered anew, and the new rows leave room between them and around them.
TEST_F(TakeoffTest, NewRowsTakeTheGapsOfTheSheet) {
  ASSERT_TRUE(content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("4-6-1-6"), false).filled);
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '清单', gcl = 500 WHERE id = ?"), {field(4, "sybh")});
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = syid * 1024"));
  const std::map<qint64, qint64> before = numbers();
  const TakeoffResult result = addSubItems(doc_, tajLines(QStringLiteral("1-1-9-5|50|\n1-1-11-9|60|\n")));
  ASSERT_TRUE(result.message.isEmpty()) << result.message.toStdString();
  std::vector<qint64> added = result.ids;
  const std::vector<qint64> materials = insertMainMaterials(doc_, 4, QStringLiteral("651\\1-1-9-5"), {QStringLiteral("832"), QStringLiteral("942")});
  added.insert(added.end(), materials.begin(), materials.end());
  added.push_back(insertRelated(doc_, 4, QStringLiteral("1-1-11-9")));
  ASSERT_EQ(added.size(), 5u);
  for (const auto& [id, number] : numbers()) {
    if (std::find(added.begin(), added.end(), id) == added.end()) {
      EXPECT_EQ(number, before.at(id)) << id;
    }
  }
  // The related quota right after the row, then the materials; the takeoff's rows after the last row.
  EXPECT_EQ(rowAfter(4), added[4]);
  EXPECT_EQ(rowAfter(added[4]), added[2]);
  EXPECT_EQ(rowAfter(added[2]), added[3]);
  EXPECT_EQ(rowAfter(added[0]), added[1]);
  EXPECT_EQ(rowAfter(added[1]), 0);
  // Room left on both sides of every new row.
  for (const qint64 id : added) {
    const qint64 number = field(id, "syid").toLongLong();
    const auto neighbours = doc_.gcdb.queryOne(QStringLiteral("SELECT (SELECT max(syid) FROM tjb WHERE sy = 2 AND bg = 1 AND syid < ?1), "
                                                              "(SELECT min(syid) FROM tjb WHERE sy = 2 AND bg = 1 AND syid > ?1)"),
                                               {number});
    EXPECT_GT(number - (*neighbours)[0].toLongLong(), 1) << id;
    if (!(*neighbours)[1].isNull()) {
      EXPECT_GT((*neighbours)[1].toLongLong() - number, 1) << id;
    }
  }
}

// The related quota inserted below a sub-item takes, as its work content, the work content under
// which the row's bill item links the quota in the library.
TEST_F(TakeoffTest, AnInsertedRelatedQuotaCarriesItsWorkContent) {
  ASSERT_TRUE(content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("4-6-1-6"), false).filled);
  const qint64 parent = field(4, "sybh").toLongLong();
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '清单', debh = 'Q-1' WHERE id = ?"), {parent});
  library::BillRules rules{library::QuotaLibrary(doc_.dedb)};
  const qint64 item = rules.addItem(QString(), QStringLiteral("Q-1"), QStringLiteral("承台"), QStringLiteral("m3"));
  rules.addWorkContent(item, QStringLiteral("浇筑"));
  const qint64 mixing = rules.addWorkContent(item, QStringLiteral("混凝土拌和运输"));
  rules.addLinks(rules.addProcess(mixing, QStringLiteral("运输")), {QStringLiteral("1-1-11-9")});
  EXPECT_EQ(field(insertRelated(doc_, 4, QStringLiteral("1-1-11-9")), "nr").toString(), QStringLiteral("混凝土拌和运输"));
  EXPECT_TRUE(field(insertRelated(doc_, 4, QStringLiteral("1-1-9-5")), "nr").toString().isEmpty()) << "a quota the guide does not link";
}
