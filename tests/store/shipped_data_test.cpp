// The project-side files of the built program folder: each opens with the key of its kind and
// holds the tables of its kind, with the column orders and defaults the program relies on.

#include "store/database.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace ostrel;
using namespace ostrel::test;
using store::Database;
using store::OpenMode;
using store::StoreError;

namespace {

// The order of names here carries no meaning, because the first test compares tables as sets. The
// list must be complete though: a table added to the built files and not entered here fails that
// test.
const QStringList kProjectTables = {
    "xtxx", "xmb", "tjb", "hlb", "cjb", "cjphb", "cjhlb", "hsb", "rcj", "rcjsl", "rcjsl1", "gcf", "tjhlb", "gcl", "tznr", "zjb",
    "fl", "flset", "gcxx", "gcxxtree", "cjtree", "xtbl", "csxmb", "qtcsf", "qtxmf", "qtgzf", "hzb", "bg", "bb",
    "材料计算", "运费计算"};

// The key is held as a pointer to a member of Keys, so these constants say which key applies
// without reading any key while they are set up. keyOf reads the value once a test runs.
struct Kind {
  const char* name;
  QString Keys::*key;  // nullptr: the kind has no key
  QStringList tables;
};

// Both qzgl and qzys files are checked against this entry, so a failure prints "kind qzgl" for
// either; the traced path tells them apart.
const Kind kProject{"qzgl", &Keys::project, kProjectTables};
// Rate files open with the project key, and their two tables also occur in every project file,
// which lets a later test compare the columns across the two kinds.
const Kind kRates{"qzfl", &Keys::project, {"fl", "flset"}};
const Kind kStandards{"stk", nullptr,
                      {"id", "项目表类别", "项目表", "费率模板", "费率属性", "信息模板", "费率类别", "费率代号", "费率值",
                       "地区列表", "车船税地区", "车船税", "建管费用", "建管费", "费率选项", "费率标准"}};
const Kind kSettings{"glzj", nullptr, {"set", "dqmc", "demc", "filegl", "filelist", "qdfb", "defb"}};
const Kind kTemplateMap{"gdsd", nullptr, {"filegl"}};
const Kind kProgress{"qzjd", &Keys::progress, {"xtb", "gcxx", "xmb", "tjb", "jdsl"}};

// Every built file of the project-side kinds, with its kind.
std::vector<std::pair<QString, const Kind*>> shippedFiles() {
  // The pointers refer to the constants above, which live as long as the program, so the list
  // stays valid after it is returned.
  std::vector<std::pair<QString, const Kind*>> files;
  for (const QString& ext : {QStringLiteral("qzgl"), QStringLiteral("qzys")})
    for (const QString& name : builtBaseNames(QStringLiteral("模板文件"), ext))
      files.emplace_back(QStringLiteral("模板文件/%1.%2").arg(name, ext), &kProject);
  // The two folders are listed as they were built, so a new template or rate file is checked
  // without a change here. The four fixed paths below are added whether or not the file exists.
  for (const QString& name : builtBaseNames(QStringLiteral("费用文件"), QStringLiteral("qzfl")))
    files.emplace_back(QStringLiteral("费用文件/%1.qzfl").arg(name), &kRates);
  files.emplace_back(QStringLiteral("定额文件/st.stk"), &kStandards);
  files.emplace_back(QStringLiteral("glzj.sys"), &kSettings);
  files.emplace_back(QStringLiteral("gdsd.sys"), &kTemplateMap);
  files.emplace_back(QStringLiteral("进度管理.qzjd"), &kProgress);
  return files;
}

// A kind without a key yields a null string, which is passed to openBuilt like any other key.
QString keyOf(const Kind& kind) { return kind.key ? builtKeys().*kind.key : QString(); }

TEST(ShippedData, EveryFileOpensWithTheKeyOfItsKindAndHoldsItsTables) {
  const auto files = shippedFiles();
  // Four entries are always present, so at least six must come from the folder listings. Without
  // this, empty listings would leave the loop with almost nothing to check.
  ASSERT_GE(files.size(), 10u) << "templates, conversion template and fee-rate files are built";
  for (const auto& [path, kind] : files) {
    SCOPED_TRACE(path.toStdString());
    Database db = openBuilt(path, keyOf(*kind));
    const QStringList tables = db.tables();
    // Comparing sets makes both a missing and an extra table fail, while the order in which the
    // database lists them does not matter.
    EXPECT_EQ(QSet<QString>(tables.begin(), tables.end()), QSet<QString>(kind->tables.begin(), kind->tables.end()))
        << "kind " << kind->name;
    // Kinds without a key have nothing to refuse. The scheme key serves as the wrong one, so it
    // must differ from both the project key and the progress key.
    if (kind->key) {
      EXPECT_THROW(openBuilt(path), StoreError) << "a keyed file does not open without its key";
      EXPECT_THROW(openBuilt(path, builtKeys().scheme), StoreError) << "nor with another kind's key";
    }
  }
}

TEST(ShippedData, ProjectFilesKeepTheColumnOrdersCopiedByPosition) {
  // The four fee tables at the end of the list below share this layout of 20 columns.
  const QStringList feeTable = {"id", "sy", "bl", "mc", "dw", "lb", "gs", "gs1", "fl", "gcl", "dj", "je",
                                "rgf", "clf", "jxf", "glf", "lr", "hj", "note", "st"};
  const struct {
    const char* table;
    QStringList columns;  // the leading columns, in order
  } orders[] = {
      {"xtxx", {"mc", "nr"}},
      {"fl", {"sy", "id", "Code", "mc"}},
      {"flset", {"sy", "id", "TableNo", "Row", "Type", "Name", "PValue", "blz"}},
      {"zjb", {"fy", "row", "dh", "mc", "gs", "fl", "je", "mc1", "dh1", "note", "sc", "st", "st1", "gs1", "fl1", "flxx"}},
      {"hzb", {"id", "sy", "bl", "mc", "gs", "gs1", "fl", "je", "hj", "note", "st"}},
      {"bb", {"syid", "mc", "lb", "jjlb", "path", "bb", "note"}},
      {"cjb", {"cjid", "mc", "xhgg", "dw", "dedj", "scdj", "cjlb", "sc", "xs", "zc", "zd", "zcf", "cd", "yq", "cj", "note", "new"}},
      {"rcj", {"lb", "cjid", "shl", "mc", "xhgg", "dw", "dedj", "scdj", "cjlb", "sc", "xs", "zc", "zd", "zcf", "cd", "yq", "cj", "note", "new"}},
      {"材料计算", {"cjid", "mc", "dw", "scdj", "dd", "dedj", "dwyf", "dwmz", "zs", "ycshl", "ywshl", "ywsh", "cgbgfl", "cgbgf", "bz"}},
      {"csxmb", feeTable}, {"qtcsf", feeTable}, {"qtxmf", feeTable}, {"qtgzf", feeTable},
  };
  // The first rate file read supplies the reference columns, and the rate columns of the later
  // files are compared with them.
  QStringList rateFileFl;
  QStringList rateFileFlset;
  for (const QString& name : builtBaseNames(QStringLiteral("费用文件"), QStringLiteral("qzfl"))) {
    Database rates = openBuilt(QStringLiteral("费用文件/%1.qzfl").arg(name), builtKeys().project);
    if (rateFileFl.isEmpty()) {
      rateFileFl = rates.columns(QStringLiteral("fl"));
      rateFileFlset = rates.columns(QStringLiteral("flset"));
    }
    EXPECT_EQ(rates.columns(QStringLiteral("fl")), rateFileFl) << "every fee-rate file has the same rate columns";
  }
  // Without a reference the template comparisons below would mean nothing, so the test stops here
  // if no rate file gave any columns.
  ASSERT_FALSE(rateFileFl.isEmpty());

  for (const QString& name : builtBaseNames(QStringLiteral("模板文件"), QStringLiteral("qzgl"))) {
    SCOPED_TRACE(name.toStdString());
    Database db = openBuilt(QStringLiteral("模板文件/%1.qzgl").arg(name), builtKeys().project);
    for (const auto& o : orders) {
      const QStringList cols = db.columns(QString::fromUtf8(o.table));
      // Only the leading part is compared: a column appended after it passes, while one inserted
      // or moved within it shifts the rest and fails. A table with too few columns gives a shorter
      // list and fails as well.
      EXPECT_EQ(cols.mid(0, o.columns.size()), o.columns) << o.table;
    }
    // Here the whole list must match, since one extra column on either side would break a copy by
    // position.
    EXPECT_EQ(db.columns(QStringLiteral("fl")), rateFileFl) << "rates copy by position between files";
    EXPECT_EQ(db.columns(QStringLiteral("flset")), rateFileFlset);

    const QStringList tjb = db.columns(QStringLiteral("tjb"));
    const int f1 = tjb.indexOf(QStringLiteral("f1"));
    // indexOf gives -1 for a missing name, and the offsets below would then start from a wrong
    // place.
    ASSERT_GE(f1, 0);
    // The columns f1 to f60 must stand side by side: if f1 is at index 10, f60 must be at 69. Past
    // the end of the list value() returns an empty string, so a short table fails instead of being
    // read out of range.
    for (int n = 1; n <= 60; ++n) EXPECT_EQ(tjb.value(f1 + n - 1), QStringLiteral("f%1").arg(n));
    EXPECT_FALSE(tjb.contains(QStringLiteral("f61")));
    // These columns are needed by name only, so their position is left open.
    for (const char* named : {"djsg", "yjsg", "yjsgf", "gysg", "fssg", "yhsg", "scgr", "aqwm", "sgfz", "qtzjf", "lsss",
                              "jbfy", "spyf", "tqlf", "qlpt", "gdzy", "scglf", "scjf", "cwf", "glf", "sj", "jjf", "ylbs",
                              "sybs", "ylbsf", "zfgjj", "gsbs", "jszb", "lr", "jahj", "jadj"})
      EXPECT_TRUE(tjb.contains(QString::fromUtf8(named))) << named;
    EXPECT_EQ(tjb.first(), QStringLiteral("id"));
    // With the last column fixed, a new column has to go before intMe.
    EXPECT_EQ(tjb.last(), QStringLiteral("intMe"));
  }
}

// Defaults, keys and comparisons the program relies on, tried on a copy of a template.
TEST(ShippedData, TemplatesGiveNewProjectsTheKeysAndDefaultsTheProgramReliesOn) {
  TestHome home;
  for (const QString& name : builtBaseNames(QStringLiteral("模板文件"), QStringLiteral("qzgl"))) {
    SCOPED_TRACE(name.toStdString());
    Database db = Database::open(home.file(QStringLiteral("模板文件/%1.qzgl").arg(name)), builtKeys().project,
                                 OpenMode::ReadWrite);
    // The checks below depend on these tables starting empty: several read a column without a
    // WHERE clause and expect the row just inserted, and the ids are expected to start at 1.
    for (const char* empty : {"xmb", "tjb", "hlb", "cjb", "rcj", "gcxx", "fl", "flset", "gcf", "gcl", "tznr"})
      EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(empty))).toInt(), 0) << empty;

    // The project tree numbers from 1, so the first unit project is 2.
    db.execute(QStringLiteral("INSERT INTO xmb (id1, mc, lb) VALUES (0, ?, 1)"), {QStringLiteral("建设项目")});
    EXPECT_EQ(db.lastInsertId(), 1);
    // The id1 given here is the id the first row just received.
    db.execute(QStringLiteral("INSERT INTO xmb (id1, mc, lb) VALUES (1, ?, 2)"), {QStringLiteral("第一合同段")});
    EXPECT_EQ(db.lastInsertId(), 2);

    db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, deh, lb) VALUES (1, 2, 1, 'LJ-1', '子目')"));
    // None of the selected columns was set by the insert, so the values come from the table's
    // defaults. The row is stored as LJ-1 and looked up as lj-1.
    const auto row = db.queryOne(QStringLiteral("SELECT gcl, gcl1, dj, tj, f60 FROM tjb WHERE deh='lj-1'"));
    ASSERT_TRUE(row) << "codes compare without regard to case";
    EXPECT_EQ(row->value("gcl1").toDouble(), 1.0);
    EXPECT_EQ(row->value("gcl").toDouble(), 0.0);
    EXPECT_EQ(row->value("tj").toInt(), 0);
    EXPECT_EQ(row->value("f60").toDouble(), 0.0);

    db.execute(QStringLiteral("INSERT INTO hlb (id, cjid) VALUES (1, '832')"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT xs FROM hlb")).toDouble(), 1.0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT lb FROM hlb")).toInt(), 0);
    db.execute(QStringLiteral("INSERT INTO rcj (cjid, shl) VALUES ('832', 3)"));
    // A NULL would not match lb=0, so a count of 1 shows that the omitted lb was really stored as
    // 0.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM rcj WHERE lb=0")).toInt(), 1);

    // The column name row is also an SQL keyword, hence the quotes.
    db.execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", gs) VALUES ('3', 1, 'rgf')"));
    // The check is for NULL and not for 0, because a default of 0 would turn an unset rate from
    // 100 into nothing.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT fl FROM zjb WHERE fy='3'")).isNull()) << "an empty rate means 100";
    db.execute(QStringLiteral("INSERT INTO csxmb (id, sy, mc) VALUES (1, 3, 'x')"));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT fl FROM csxmb WHERE sy=3")).isNull());
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT gcl FROM csxmb WHERE sy=3")).isNull());

    db.execute(QStringLiteral("INSERT INTO cjb (cjid, mc) VALUES ('BCL001', 'a')"));
    // A result of 0 means no row was added: bcl001 collides with BCL001 and is skipped. One row
    // remains for the xs query below.
    EXPECT_EQ(db.execute(QStringLiteral("INSERT OR IGNORE INTO cjb (cjid, mc) VALUES ('bcl001', 'b')")), 0)
        << "one row per resource code, whatever its case";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT xs FROM cjb")).toDouble(), 1.0);
    // A single insert is enough to fail because the template already has a row with this mc.
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO xtxx (mc, nr) VALUES ('小数位', '0.0')")), StoreError)
        << "one settings row per key";

    // Rate rows added without an id still get distinct ids (the rate recomputation updates by id).
    db.execute(QStringLiteral("INSERT INTO fl (sy, Code, mc) VALUES (2, 1, 'a')"));
    db.execute(QStringLiteral("INSERT INTO fl (sy, Code, mc) VALUES (2, 2, 'b')"));
    // DISTINCT counts leave out NULL, so 2 shows that both rows have an id and that the ids
    // differ.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(DISTINCT id) FROM fl")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT lr FROM fl WHERE Code=1")).toDouble(), 0.0);
    db.close();
  }
}

TEST(ShippedData, ProgressTemplateIsEmpty) {
  Database db = openBuilt(QStringLiteral("进度管理.qzjd"), builtKeys().progress);
  // These are the same five tables that the first test requires of this kind, so none of them may
  // ship with rows.
  for (const char* table : {"xtb", "gcxx", "xmb", "tjb", "jdsl"})
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toInt(), 0) << table;
  // The full list is compared, so even a column added at the end fails.
  EXPECT_EQ(db.columns(QStringLiteral("xtb")), (QStringList{"mc", "nr"})) << "read by position";
}

}  // namespace
