// The shipped library-side files: each opens only with the key of its kind and holds the tables
// of its kind; the sample quota library, user materials, price file, guide prices and handbooks
// are consistent in themselves (every code a line names exists, chapters exist, composite prices
// are the sums of their breakdowns, links between tables hold).

#include "base/keys.h"
#include "store/database.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <memory>

namespace {

using ostrel::Keys;
using ostrel::store::Database;
using ostrel::store::OpenMode;
using ostrel::store::Row;
using ostrel::store::StoreError;

// These names are relative to the program folder, and ShippedFiles::path turns them into paths
// inside the test's copy. The base names matter too: the price file test compares the base name of
// kPriceFile with the name stored in its xt table.
const QString kLibrary = QStringLiteral("定额文件/公路工程预算定额2007.gde");
const QString kUserMaterials = QStringLiteral("用户补充/用户补充材料.clk");
const QString kPriceFile = QStringLiteral("价格文件/2016年4季度信息价.qzjg");
const QString kGuidePrices = QStringLiteral("价格文件/2016年12月材料指导价.zdj");
const QString kHardware = QStringLiteral("定额文件/五金手册.wjk");
const QString kFormulas = QStringLiteral("定额文件/Ostrel公式.gsk");

// The rows of a query, each as its columns joined with " / " (for readable failure messages).
QStringList rowsOf(const Database& db, const QString& sql) {
  // Values go through QVariant::toString, so a NULL cell prints as an empty text, the same as a
  // stored empty string.
  QStringList out;
  for (const Row& r : db.query(sql)) {
    QStringList cells;
    for (const QVariant& v : r.values()) cells << v.toString();
    out << cells.join(QStringLiteral(" / "));
  }
  return out;
}

// Only the first column of each row is kept, so a query may select more columns, as the one over
// tabStructure with SELECT * does.
QStringList column(const Database& db, const QString& sql) {
  QStringList out;
  for (const Row& r : db.query(sql)) out << r[0].toString();
  return out;
}

// Two lists compared through this text must agree in order as well as content, so callers sort
// them or use ORDER BY first. The result is a std::string, which gtest prints readably when a
// comparison fails.
std::string text(const QStringList& list) { return list.join(QStringLiteral("; ")).toStdString(); }

// The rows a consistency query finds (none expected), as one readable text.
std::string offenders(const Database& db, const QString& sql) { return text(rowsOf(db, sql)); }

// Rounds to two decimals, with halves going away from zero as std::round does: 12.346 becomes
// 1234.6, then 1235, then 12.35. It gives computed sums the precision of the stored prices they
// are compared with.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Every file is read only; one copy of the program folder serves the whole suite.
class ShippedFiles : public ::testing::Test {
 protected:
  // gtest calls this once before the first test of the suite, and the teardown once after the
  // last. Resetting the pointer there destroys the TestHome while the program is still running,
  // not during static destruction.
  static void SetUpTestSuite() { home_ = std::make_unique<ostrel::test::TestHome>(); }
  static void TearDownTestSuite() { home_.reset(); }

  // Dereferences home_, so it works only between suite setup and teardown. It must not be used to
  // initialise a global.
  static QString path(const QString& relative) { return home_->file(relative); }
  // A file without a key is opened by passing an empty QString. The key tests expect StoreError
  // from here when the key does not fit the file.
  static Database open(const QString& relative, const QString& key) {
    return Database::open(path(relative), key, OpenMode::ReadOnly);
  }
  static Database library() { return open(kLibrary, Keys::current().library); }

  // Shared by all tests of the suite, so a file that one test adds to the folder is still there
  // for the tests after it, as with the library copy made by the test on duplicate keys.
  static std::unique_ptr<ostrel::test::TestHome> home_;
};

std::unique_ptr<ostrel::test::TestHome> ShippedFiles::home_;

// ---------------------------------------------------------------------------------------------
// Keys and tables of each kind

struct FileKind {
  QString path;
  // A pointer to a member of Keys, not a key value: the key is looked up in Keys::current() while
  // the test runs, so this table never holds a key itself.
  QString Keys::*key;  // nullptr: the kind has no key
  // Spelled exactly as the file stores them, including upper and lower case, because the test
  // compares the spelling.
  QStringList tables;
};

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid. A new kind of file is covered by adding a row here. The library and the user
// materials share one key.
const QList<FileKind>& fileKinds() {
  static const QList<FileKind> kinds = {
      {kLibrary, &Keys::library,
       {"DEB", "desyb", "decjb", "dePAG", "hsxx", "BaseQuotaAI", "定额目录", "xtb", "fbmc", "CJB", "cjsyb",
        "cjphb", "clspt", "jlb", "jcjs1", "rcj", "jcjs", "cljc", "qdzj", "qdxm", "gznr", "zyxm", "qdde", "tzxm",
        "tzzb", "DEAZJJFB1", "DEAZJJFB2", "DEAZJJFB3"}},
      {kUserMaterials, &Keys::library, {"cjb", "cjsyb"}},
      {kPriceFile, &Keys::price, {"jgk", "jgsy", "xt"}},
      {kGuidePrices, nullptr, {"jgk", "Factory", "cjsyb"}},
      {kHardware, nullptr, {"tabStructure", "fieldtable"}},
      {kFormulas, &Keys::handbook, {"gs", "yssc"}},
  };
  return kinds;
}

// Each kind is opened first with its proper key to check its tables, and then with keys that must
// be refused. Both halves are needed, since a file that opened with any key would pass the table
// checks alone.
TEST_F(ShippedFiles, EachFileOpensOnlyWithTheKeyOfItsKindAndHoldsItsTables) {
  const Keys& keys = Keys::current();
  for (const FileKind& kind : fileKinds()) {
    SCOPED_TRACE(kind.path.toStdString());
    const QString key = kind.key ? keys.*kind.key : QString();
    Database db = open(kind.path, key);
    for (const QString& table : kind.tables) {
      EXPECT_TRUE(db.hasTable(table)) << table.toStdString();
      // QStringList::contains is case-sensitive by default, so a table stored as "cjb" would not
      // satisfy an expected "CJB" here.
      EXPECT_TRUE(db.tables().contains(table)) << "canonical spelling " << table.toStdString();
    }
    // Released before the same file is opened again with other keys, so the attempts below start
    // without this connection.
    db.close();
    // A keyed file must refuse both an empty key and its own key with one character added. A plain
    // file has no wrong key of its own, so it is tried with the library key and must fail as well.
    if (kind.key) {
      EXPECT_THROW(open(kind.path, QString()), StoreError) << "opened without its key";
      EXPECT_THROW(open(kind.path, key + QStringLiteral("X")), StoreError) << "opened with a wrong key";
    } else {
      EXPECT_THROW(open(kind.path, keys.library), StoreError) << "a plain file read as a keyed one";
    }
  }
}

TEST_F(ShippedFiles, ColumnsReadOrCopiedByPositionKeepTheirOrder) {
  // Only the leading columns are fixed. A table may gain columns after them, but inserting,
  // renaming or swapping one among them breaks code that reads or copies by position.
  struct Expected {
    QString file;
    QString table;
    QStringList leading;
  };
  const Keys& keys = Keys::current();
  const QList<Expected> cases = {
      {kLibrary, "DEB", {"id", "deh", "mc", "dw", "dergf", "declf", "dejxf", "ylglf", "elglf", "slglf", "sl1glf",
                         "sybh", "QuotaID", "QuotaCode", "fy", "zj", "nrid"}},
      {kLibrary, "CJB", {"cjid", "mc", "xhgg", "dw", "dedj", "scdj", "nbdj", "cjlb", "sc", "xs", "cj", "sybh",
                         "cjid1", "UnitWt", "RateWaste1"}},
      {kLibrary, "xtb", {"id", "xt1", "xt2", "xt3", "xt4", "QuotaPrefix", "xtmc1"}},
      {kLibrary, "定额目录", {"bh", "demc"}},
      {kLibrary, "clspt", {"cjlb", "mc"}},
      {kLibrary, "qdzj", {"ID", "bz", "mc", "RULE", "sm"}},
      {kLibrary, "qdxm", {"xmid", "zjid", "bh", "mc", "dw", "RULE", "sm"}},
      {kLibrary, "gznr", {"nrid", "xmid", "mc"}},
      {kLibrary, "DEAZJJFB1", {"id", "lb", "zjid", "HzPage", "lbmc", "qfmc", "qfjs", "fl", "rgfl", "clfl", "jxfl", "qtfl"}},
      {kUserMaterials, "cjb", {"id", "cjid", "mc", "xhgg", "dw", "dedj", "scdj", "cj", "cjlb", "sybh"}},
      {kUserMaterials, "cjsyb", {"id", "sybid", "lb", "NodeId", "btm"}},
      {kPriceFile, "jgsy", {"cjid", "cjid1", "scdj", "note"}},
      {kPriceFile, "xt", {"mc", "yj", "Version", "zy"}},
  };
  for (const Expected& c : cases) {
    // The price file is the one case here with its own key; the library and the user materials
    // both open with the library key.
    const QString key = c.file == kPriceFile ? keys.price : keys.library;
    const QStringList actual = open(c.file, key).columns(c.table);
    // mid() returns fewer names when the table has fewer columns, so a shortened table shows up as
    // a difference in the text and not as an index out of range.
    EXPECT_EQ(text(actual.mid(0, c.leading.size())), text(c.leading)) << c.file.toStdString() << " " << c.table.toStdString();
  }
  // The three rate tables are read alike.
  const Database db = library();
  // The complete column lists are compared here, not just the leading part, so a column added to
  // one rate table has to be added to the other two at the same place.
  EXPECT_EQ(text(db.columns(QStringLiteral("DEAZJJFB2"))), text(db.columns(QStringLiteral("DEAZJJFB1"))));
  EXPECT_EQ(text(db.columns(QStringLiteral("DEAZJJFB3"))), text(db.columns(QStringLiteral("DEAZJJFB1"))));
}

TEST_F(ShippedFiles, LibraryCodesCompareWithoutRegardToCaseAndKeysRefuseDuplicates) {
  // This test writes, so it works on a second file beside the shipped library. The copy lies in
  // the shared program folder and the test does not remove it.
  const QString copy = path(QStringLiteral("定额文件/副本.gde"));
  // QFile::copy does not overwrite and returns false when the target exists. The assertion then
  // ends the test before anything is opened for writing.
  ASSERT_TRUE(QFile::copy(path(kLibrary), copy));
  Database db = Database::open(copy, Keys::current().library, OpenMode::ReadWrite);
  // The codes are given in lower case on purpose. The lookups must find the rows through the
  // comparison rule of the columns, and the counts of 1 also show that no second row differs only
  // in case.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM CJB WHERE cjid = 'bcl001'")).toString(), QStringLiteral("土工格栅"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM DEB WHERE deh = 'bc-001'")).toInt(), 1);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM decjb WHERE deh = 'bc-001' AND cjid = 'bcl001'")).toInt(), 1);
  // These four inserts must fail on keys already present: a resource code that differs only in
  // case, a quota and resource pair, a composite and component pair, and the quota number of a
  // note. They depend on the sample rows; if pair 1-1-9-5 / 1135 left the library, its insert
  // would succeed and the test would fail.
  EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO CJB (cjid, mc) VALUES ('Bcl001', 'x')")), StoreError);
  EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO decjb (deh, cjid, sl) VALUES ('1-1-9-5', '1135', 1)")), StoreError);
  EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES ('1812', '832', 1)")), StoreError);
  EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO dePAG (deh) VALUES ('1-1-9-5')")), StoreError);
  // Replacing an existing pair updates it, as the maintenance writers do.
  db.execute(QStringLiteral("INSERT OR REPLACE INTO decjb (deh, cjid, sl) VALUES ('1-1-9-5', '1135', 2.7)"));
  // In SQLite, OR REPLACE deletes the conflicting row and inserts the new one. The quantity
  // becomes 2.7, while columns the statement does not name take their defaults and do not keep
  // their old values.
  EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT sl FROM decjb WHERE deh = '1-1-9-5' AND cjid = '1135'")).toDouble(), 2.7);
  // A new quota gets an id never used before; the coefficient of a new resource defaults to 1.
  db.execute(QStringLiteral("INSERT INTO DEB (deh, mc) VALUES ('BC-002', '补充')"));
  // The new row is left out of the maximum; otherwise its id would be compared with itself and
  // could not be greater.
  EXPECT_GT(db.lastInsertId(), db.scalar(QStringLiteral("SELECT max(id) FROM DEB WHERE deh <> 'BC-002'")).toLongLong());
  db.execute(QStringLiteral("INSERT INTO CJB (cjid, mc) VALUES ('BCL002', '补充材料')"));
  // The insert above does not name xs, so the value read back is the default of the column.
  EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT xs FROM CJB WHERE cjid = 'BCL002'")).toDouble(), 1.0);
  // Asked with isNull because toInt turns NULL into 0, which would hide the difference between an
  // empty CarryMode and a stored 0.
  EXPECT_TRUE(db.scalar(QStringLiteral("SELECT CarryMode FROM BaseQuotaAI WHERE QuotaID = 0")).isNull())
      << "option rules keep CarryMode NULL";
}

// ---------------------------------------------------------------------------------------------
// The sample quota library

TEST_F(ShippedFiles, EveryCodeALibraryLineNamesExists) {
  const Database db = library();
  // The first three queries tie quotas and consumption lines together in both directions: a line
  // names a known resource and a known quota, and a quota has at least one line.
  EXPECT_EQ(offenders(db, "SELECT deh, cjid FROM decjb WHERE cjid NOT IN (SELECT cjid FROM CJB)"), "");
  EXPECT_EQ(offenders(db, "SELECT DISTINCT deh FROM decjb WHERE deh NOT IN (SELECT deh FROM DEB)"), "");
  EXPECT_EQ(offenders(db, "SELECT deh FROM DEB WHERE deh NOT IN (SELECT deh FROM decjb)"), "")
      << "quotas without consumption";
  // In cjphb, phid is the composite and cjid one of its components; both are resource codes of
  // CJB.
  EXPECT_EQ(offenders(db, "SELECT phid, cjid FROM cjphb WHERE phid NOT IN (SELECT cjid FROM CJB) "
                       "OR cjid NOT IN (SELECT cjid FROM CJB)"), "");
  EXPECT_EQ(offenders(db, "SELECT DISTINCT phid FROM cjphb WHERE phid NOT IN (SELECT cjid FROM CJB WHERE cjlb IN (3, 4))"), "")
      << "only machines and mixes have breakdowns";
  // AND binds tighter than OR, so this covers all of category 4 but only those of category 3 whose
  // unit is 台班. A category 3 resource in another unit may go without a breakdown.
  EXPECT_EQ(offenders(db, "SELECT cjid FROM CJB WHERE (cjlb = 4 OR cjlb = 3 AND dw = '台班') "
                       "AND cjid NOT IN (SELECT phid FROM cjphb)"), "")
      << "every mix and machine shift has its breakdown";
  // No component is itself a composite. The price tests rely on this: they sum component prices in
  // a single pass and do not resolve nested breakdowns.
  EXPECT_EQ(offenders(db, "SELECT phid, cjid FROM cjphb WHERE cjid IN (SELECT phid FROM cjphb)"), "")
      << "breakdowns are one level deep";
  // All three codes in a jlb row must be mixes, that is category 4. One wrong code is enough to
  // list the row.
  EXPECT_EQ(offenders(db, "SELECT cjid, cjid1, cjid2 FROM jlb WHERE cjid NOT IN (SELECT cjid FROM CJB WHERE cjlb = 4) "
                       "OR cjid1 NOT IN (SELECT cjid FROM CJB WHERE cjlb = 4) OR cjid2 NOT IN (SELECT cjid FROM CJB WHERE cjlb = 4)"), "");
  // NULL NOT IN (...) yields NULL, which WHERE treats as not matching, so a missing chapter has to
  // be asked for separately.
  EXPECT_EQ(offenders(db, "SELECT cjid, sybh FROM CJB WHERE sybh IS NULL OR sybh NOT IN (SELECT sybid FROM cjsyb)"), "");
  EXPECT_EQ(offenders(db, "SELECT cjid FROM CJB WHERE cjlb NOT IN (SELECT cjlb FROM clspt)"), "");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM CJB WHERE cjid = '1' AND cjlb = 1 AND dw = '工日'").toInt(), 1) << "labour code 1";
  // Component 1021 may occur only in breakdowns of category 3; finding it in a mix is an error.
  EXPECT_EQ(offenders(db, "SELECT phid FROM cjphb WHERE cjid = '1021' AND phid NOT IN (SELECT cjid FROM CJB WHERE cjlb = 3)"), "")
      << "1021 is the road-maintenance and vehicle-tax component of machines";
}

TEST_F(ShippedFiles, QuotasSitInExistingChaptersWithOneOfTheThirteenWorkClasses) {
  const Database db = library();
  EXPECT_EQ(offenders(db, "SELECT deh, sybh FROM DEB WHERE sybh IS NULL OR sybh NOT IN (SELECT syid FROM desyb)"), "");
  // The range alone is not enough, because SQLite can keep a value of another type in a column:
  // 2.5 lies between 1 and 13, but typeof reports it as real.
  EXPECT_EQ(offenders(db, "SELECT deh, fy FROM DEB WHERE fy NOT BETWEEN 1 AND 13 OR fy IS NULL OR typeof(fy) <> 'integer'"), "");
  EXPECT_EQ(offenders(db, "SELECT deh, zj FROM DEB WHERE zj IS NULL OR zj NOT IN (SELECT fbid FROM fbmc)"), "");
  // IS NOT compares NULL like an ordinary value, so a quota without nrid is listed too, where <>
  // would pass over it. As nrid must equal deh and be present in dePAG, either way of looking up
  // the note finds the same row.
  EXPECT_EQ(offenders(db, "SELECT deh FROM DEB WHERE nrid IS NOT deh OR nrid NOT IN (SELECT deh FROM dePAG)"), "")
      << "notes are found through nrid and through the quota number alike";
  EXPECT_EQ(offenders(db, "SELECT deh FROM DEB GROUP BY deh HAVING count(*) > 1"), "");
  // QuotaID 0 must stay free: in BaseQuotaAI it marks a rule that belongs to a chapter and not to
  // a quota.
  EXPECT_EQ(offenders(db, "SELECT QuotaID FROM DEB GROUP BY QuotaID HAVING count(*) > 1 OR QuotaID = 0"), "");
  EXPECT_EQ(offenders(db, "SELECT fbid FROM fbmc WHERE syid NOT IN (SELECT syid FROM desyb) OR fbid NOT LIKE 'j%'"), "");
  // Every work class of the estimate rules is used by some quota.
  EXPECT_GE(db.scalar("SELECT count(DISTINCT fy) FROM DEB").toInt(), 9);
}

TEST_F(ShippedFiles, QuotaCostsAreTheirConsumptionAtQuotaPrices) {
  // Labour, material and machinery costs of a quota are its lines of categories 1, 2 and 3 at
  // quota prices; a mix line (category 4) is carried by its component lines.
  const Database db = library();
  // One subquery per category recomputes a cost as the sum of quantity times quota price. ifnull
  // gives 0 for a category without lines, so the stored cost must then be about 0 as well. The
  // tolerance is half of the last decimal: 2.7 units at 10.00 make 27.00, so 27.004 would pass and
  // 27.01 would not. Category 4 is left out because its components are listed as lines themselves
  // and would be counted twice.
  const QStringList off = rowsOf(db, R"(
      SELECT d.deh, d.dergf, d.declf, d.dejxf FROM DEB d WHERE
        abs(d.dergf - ifnull((SELECT sum(c.sl * j.dedj) FROM decjb c JOIN CJB j ON j.cjid = c.cjid
                              WHERE c.deh = d.deh AND j.cjlb = 1), 0)) > 0.005 OR
        abs(d.declf - ifnull((SELECT sum(c.sl * j.dedj) FROM decjb c JOIN CJB j ON j.cjid = c.cjid
                              WHERE c.deh = d.deh AND j.cjlb = 2), 0)) > 0.005 OR
        abs(d.dejxf - ifnull((SELECT sum(c.sl * j.dedj) FROM decjb c JOIN CJB j ON j.cjid = c.cjid
                              WHERE c.deh = d.deh AND j.cjlb = 3), 0)) > 0.005)");
  EXPECT_EQ(text(off), "");
  // At least one of the three costs must be above zero in total, which catches a quota whose lines
  // all have zero quantity or price.
  EXPECT_EQ(offenders(db, "SELECT deh FROM DEB WHERE dergf + declf + dejxf <= 0"), "");
  EXPECT_EQ(offenders(db, "SELECT deh FROM DEB WHERE ylglf <> 0 OR elglf <> 0 OR slglf <> 0 OR sl1glf <> 0"), "")
      << "2007 quotas carry no management fee; the fee program charges it";
}

TEST_F(ShippedFiles, CompositesArePricedFromTheirBreakdownsAndMixesWeighWhatTheyShould) {
  const Database db = library();
  // One breakdown line: the quantity of a component with its three prices and its weight per unit.
  struct Part {
    double sl, dedj, scdj, nbdj, weight;
  };
  // Collected by composite code with a single query, so the loop below needs no query of its own
  // for each composite.
  QMap<QString, QList<Part>> parts;
  for (const Row& r : db.query("SELECT p.phid, p.sl, c.dedj, c.scdj, c.nbdj, c.UnitWt FROM cjphb p JOIN CJB c ON c.cjid = p.cjid")) {
    // The members are filled by position, so the order of the columns in the SELECT must match the
    // order of the members in Part. A NULL weight or price reads as 0.
    parts[r[0].toString()] << Part{r[1].toDouble(), r[2].toDouble(), r[3].toDouble(), r[4].toDouble(), r[5].toDouble()};
  }
  // Without breakdowns the loop below would check nothing and the test would pass for the wrong
  // reason.
  ASSERT_FALSE(parts.isEmpty());
  for (const Row& r : db.query("SELECT cjid, dedj, scdj, nbdj, cjlb, mc FROM CJB WHERE cjid IN (SELECT phid FROM cjphb)")) {
    const QString code = r[0].toString();
    double de = 0, sc = 0, nb = 0, kg = 0;
    for (const Part& p : parts.value(code)) {
      de += p.sl * p.dedj;
      sc += p.sl * p.scdj;
      nb += p.sl * p.nbdj;
      kg += p.sl * p.weight;
    }
    // The stored price must equal the rounded sum; the 0.001 only absorbs floating-point error, so
    // a price that is off by 0.01 fails. For example, 0.312 of a component at 325.50 gives
    // 101.556, and the composite must be stored at 101.56.
    EXPECT_NEAR(r[1].toDouble(), round2(de), 0.001) << code.toStdString();
    EXPECT_NEAR(r[2].toDouble(), round2(sc), 0.001) << code.toStdString();
    EXPECT_NEAR(r[3].toDouble(), round2(nb), 0.001) << code.toStdString();
    // Weight is judged only for mixes. The sum is also built up for machines, but there it is
    // ignored.
    if (r[4].toInt() == 4) {
      // Concrete and mortar weigh about 2.0 to 2.6 t per m3.
      EXPECT_GT(kg, 1900) << code.toStdString() << " " << r[5].toString().toStdString();
      EXPECT_LT(kg, 2600) << code.toStdString() << " " << r[5].toString().toStdString();
    }
  }
}

TEST_F(ShippedFiles, MixLinesOfAQuotaComeWithTheirComponentLines) {
  // A quota with a mix lists the mix and its components (mix consumption x component quantity to
  // three decimals), so that expanding the mix in a sub-item leaves the consumption unchanged.
  const Database db = library();
  QMap<QString, QMap<QString, double>> expected;  // quota -> component -> consumption
  // Goes from a quota line that is a mix to the breakdown of that mix, giving one row per
  // component with mix quantity times component quantity.
  for (const Row& r : db.query("SELECT c.deh, p.cjid, c.sl * p.sl FROM decjb c JOIN CJB j ON j.cjid = c.cjid "
                               "JOIN cjphb p ON p.phid = c.cjid WHERE j.cjlb = 4")) {
    // Each product is rounded before it is added, which matters when two mixes of a quota share a
    // component: 0.4464 and 0.4464 give 0.446 + 0.446 = 0.892, whereas rounding the total would
    // give 0.893.
    expected[r[0].toString()][r[1].toString()] += std::round(r[2].toDouble() * 1000.0) / 1000.0;
  }
  // Makes sure that the sample library exercises the rule on enough quotas for the loop to mean
  // something.
  ASSERT_GE(expected.size(), 10);
  for (auto q = expected.cbegin(); q != expected.cend(); ++q) {
    for (auto c = q.value().cbegin(); c != q.value().cend(); ++c) {
      // An invalid QVariant is taken as a missing line, and the assertion then ends the test with
      // the names of the quota and the component.
      const QVariant sl = db.scalar("SELECT sl FROM decjb WHERE deh = ? AND cjid = ?", {q.key(), c.key()});
      ASSERT_TRUE(sl.isValid()) << q.key().toStdString() << " lacks " << c.key().toStdString();
      // The line must hold exactly the share that comes from the mixes. A quota that also used the
      // same component directly would carry more and fail here.
      EXPECT_NEAR(sl.toDouble(), c.value(), 1e-9) << q.key().toStdString() << " " << c.key().toStdString();
    }
  }
}

TEST_F(ShippedFiles, ChapterTreesAreStoredParentsFirstWithValidCodes) {
  const Database db = library();
  // Quota chapters: node n of the tree is the chapter with id n.
  QSet<QString> seen;
  // Counts the rows in stored order. As id must equal this count, ids run from 1 without gaps or
  // reordering.
  int position = 0;
  for (const Row& r : db.query("SELECT id, syid, nodeid, btm FROM desyb ORDER BY rowid")) {
    ++position;
    const QString node = r[2].toString();
    EXPECT_EQ(r[0].toInt(), position);
    // Each level of the tree adds three characters to the code, so these lengths allow five
    // levels.
    EXPECT_TRUE(QList<int>({3, 6, 9, 12, 15}).contains(node.size())) << node.toStdString();
    EXPECT_FALSE(r[3].toString().trimmed().isEmpty()) << node.toStdString();
    if (node.size() > 3) {
      // The parent is the code without its last three characters and must have been met already:
      // 004005 needs 004 in an earlier row. A reader can therefore build the tree in one pass.
      EXPECT_TRUE(seen.contains(node.left(node.size() - 3))) << "parent of " << node.toStdString();
    }
    // Checked before the insert below, since afterwards the set would always contain the node.
    EXPECT_FALSE(seen.contains(node)) << node.toStdString();
    seen.insert(node);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(r[1].toString()).hasMatch())
        << "chapter codes are plain numbers so that unquoted conditions find them: " << r[1].toString().toStdString();
  }
  EXPECT_EQ(offenders(db, "SELECT syid FROM desyb GROUP BY syid HAVING count(*) > 1"), "");

  // Material chapters.
  seen.clear();
  // The same scheme as for quota chapters, but with at most four levels.
  for (const Row& r : db.query("SELECT sybid, NodeId, btm FROM cjsyb ORDER BY rowid")) {
    const QString node = r[1].toString();
    EXPECT_TRUE(QList<int>({3, 6, 9, 12}).contains(node.size())) << node.toStdString();
    if (node.size() > 3) {
      EXPECT_TRUE(seen.contains(node.left(node.size() - 3))) << "parent of " << node.toStdString();
    }
    seen.insert(node);
  }
  // Two chapters with the same title would collide, even under different parents.
  EXPECT_EQ(offenders(db, "SELECT btm FROM cjsyb GROUP BY btm HAVING count(*) > 1"), "") << "titles are node keys";

  // Bill-rule chapters: codes of 2, 4, 6 or 8 characters, names unique (they are lookup keys).
  seen.clear();
  for (const Row& r : db.query("SELECT ID, mc FROM qdzj ORDER BY rowid")) {
    const QString id = r[0].toString();
    // Bill-rule codes grow by two characters per level, so 0102 needs 01 before it.
    EXPECT_TRUE(QList<int>({2, 4, 6, 8}).contains(id.size())) << id.toStdString();
    if (id.size() > 2) {
      EXPECT_TRUE(seen.contains(id.left(id.size() - 2))) << "parent of " << id.toStdString();
    }
    EXPECT_FALSE(r[1].toString().isEmpty());
    seen.insert(id);
  }
  EXPECT_EQ(offenders(db, "SELECT mc FROM qdzj GROUP BY mc HAVING count(*) > 1"), "");
}

TEST_F(ShippedFiles, SystemValuesNameTheSupplementaryChaptersAndTheConcreteQuotas) {
  const Database db = library();
  // Read in stored order because the position of a row carries meaning: the first row holds the
  // supplementary chapters and the last one the quota range.
  const std::vector<Row> xtb = db.query("SELECT id, xt1, xt2, xt3, xt4, QuotaPrefix, xtmc1 FROM xtb ORDER BY rowid");
  ASSERT_GE(xtb.size(), 3u);
  const Row& first = xtb.front();
  // Column 3 of the row is xt3, the chapter for supplementary quotas, and column 4 is xt4, the one
  // for supplementary materials. The titles are checked because a code alone could point at some
  // other existing chapter.
  EXPECT_TRUE(db.scalar("SELECT btm FROM desyb WHERE syid = ?", {first[3]}).toString().contains(QStringLiteral("补充定额")));
  EXPECT_TRUE(db.scalar("SELECT btm FROM cjsyb WHERE sybid = ?", {first[4]}).toString().contains(QStringLiteral("补充材料")));
  EXPECT_FALSE(first[5].toString().isEmpty());
  EXPECT_FALSE(first[6].toString().isEmpty());
  // Here the helper serves just to print rows: a single matching row is expected, with its three
  // cells joined by " / ".
  EXPECT_EQ(offenders(db, "SELECT xt1, xt2, xt3 FROM xtb WHERE id = 2"), "一类 / 二类 / 三类");
  // Quotas numbered BC- and, in the next query, resources coded BCL may sit only in the
  // supplementary chapter named by the first row, not in the regular ones.
  EXPECT_EQ(offenders(db, QStringLiteral("SELECT deh FROM DEB WHERE deh LIKE 'BC-%' AND sybh <> '%1'").arg(first[3].toString())), "");
  EXPECT_EQ(offenders(db, QStringLiteral("SELECT cjid FROM CJB WHERE cjid LIKE 'BCL%' AND sybh <> '%1'").arg(first[4].toString())), "");

  // Last row: "text|first-last", a contiguous id range of quotas.
  const QRegularExpressionMatch range =
      QRegularExpression(QStringLiteral("^[^|]*\\|(\\d+)-(\\d+)$")).match(xtb.back()[3].toString());
  // The captures are used in the queries below, so the test stops if the text does not have the
  // expected form. From "x|120-135" they would be 120 and 135.
  ASSERT_TRUE(range.hasMatch()) << xtb.back()[3].toString().toStdString();
  // BETWEEN includes both ends, so the first and the last id of the text belong to the range.
  const QStringList inRange = column(db, QStringLiteral("SELECT deh FROM DEB WHERE id BETWEEN %1 AND %2 ORDER BY id")
                                             .arg(range.captured(1), range.captured(2)));
  // The range is the section of concrete mixing, ready-mixed transport and pumping (node 004005):
  // the quotas the related-quota dialog lists, each under one of its kinds.
  const QStringList section = column(db, "SELECT deh FROM DEB WHERE sybh IN (SELECT syid FROM desyb WHERE nodeid LIKE '004005%') "
                                         "ORDER BY id");
  // Comparing the two lists in id order works in both directions: the range may neither miss a
  // quota of the section nor take in one from elsewhere.
  EXPECT_EQ(text(inRange), text(section));
  for (const Row& r : db.query(QStringLiteral("SELECT deh, mc FROM DEB WHERE id BETWEEN %1 AND %2").arg(range.captured(1), range.captured(2)))) {
    const QString name = r[1].toString();
    EXPECT_TRUE(name.contains(QStringLiteral("现场搅拌混凝土")) || name.contains(QStringLiteral("商品")) || name.contains(QStringLiteral("水下")))
        << r[0].toString().toStdString();
  }
  // The range must have no holes: 120-135 has to yield 16 quotas. A deleted id inside it would
  // fail here.
  EXPECT_EQ(inRange.size(), range.captured(2).toInt() - range.captured(1).toInt() + 1);

  EXPECT_EQ(db.scalar("SELECT count(*) FROM 定额目录 WHERE bh = 0").toInt(), 1) << "price list 0 = DEB/CJB";
}

TEST_F(ShippedFiles, ConversionInformationPointsAtExistingQuotasAndMixes) {
  const Database db = library();
  // The ids are unique when the number of rows equals the number of distinct ids. A NULL id would
  // show as well, because count(DISTINCT) leaves it out.
  EXPECT_EQ(column(db, "SELECT id FROM hsxx ORDER BY rowid").size(),
            db.scalar("SELECT count(DISTINCT id) FROM hsxx").toInt());
  EXPECT_EQ(offenders(db, "SELECT id FROM hsxx WHERE zmid NOT IN (SELECT id FROM DEB)"), "");
  const QStringList kinds = column(db, "SELECT DISTINCT hslb FROM hsxx ORDER BY hslb");
  // Kinds 1, 2 and 4 must occur, so that their branches in the switch below really run. Kind 17 is
  // accepted but not required.
  EXPECT_TRUE(kinds.contains("1") && kinds.contains("2") && kinds.contains("4")) << text(kinds);
  for (const Row& r : db.query("SELECT id, hslb, tsxx, hsnr, zmid FROM hsxx")) {
    const QString id = r[0].toString();
    const QStringList lines = r[3].toString().split(QStringLiteral("\r\n"));
    switch (r[1].toInt()) {
      // Kinds 1 and 17 share one layout: the first line begins with the text of tsxx, and further
      // lines, if present, each begin with a resource code.
      case 1:
      case 17: {
        EXPECT_TRUE(lines.front().startsWith(r[2].toString())) << id.toStdString();
        for (const QString& line : lines.mid(1)) {
          // Takes what stands before the first "||", so a line "1135||text" names resource 1135.
          const QString code = line.section(QStringLiteral("||"), 0, 0);
          EXPECT_EQ(db.scalar("SELECT count(*) FROM CJB WHERE cjid = ?", {code}).toInt(), 1) << line.toStdString();
        }
        // With no resource lines, the entry must carry a coefficient instead, written with one
        // digit and two decimals: rgxs=1.05 matches and rgxs=1.5 does not.
        if (lines.size() == 1) {
          EXPECT_TRUE(QRegularExpression(QStringLiteral("(djxs|rgxs|clxs|jxxs)=\\d\\.\\d\\d")).match(lines.front()).hasMatch())
              << lines.front().toStdString();
        }
        break;
      }
      case 2: {
        EXPECT_EQ(r[2].toString(), QStringLiteral("配合比换算"));
        // The content is a bar followed by the mix code. mid(1) drops the first character whatever
        // it is, so the next line confirms that it was a bar.
        const QString mix = r[3].toString().mid(1);
        EXPECT_TRUE(r[3].toString().startsWith(QLatin1Char('|')));
        EXPECT_EQ(db.scalar("SELECT cjlb FROM CJB WHERE cjid = ?", {mix}).toInt(), 4) << id.toStdString();
        // zmid holds the id of a quota while decjb is keyed by quota number, so the join through
        // DEB translates between them. The mix to be exchanged must be one of the quota's own
        // lines.
        EXPECT_EQ(db.scalar("SELECT count(*) FROM decjb c JOIN DEB d ON d.deh = c.deh WHERE d.id = ? AND c.cjid = ?",
                            {r[4], mix})
                      .toInt(),
                  1)
            << "hsxx " << id.toStdString() << " names a mix its quota does not use";
        break;
      }
      case 4: {
        // Kind 4 has exactly four lines. This is an assertion because the checks below read lines
        // up to index 3.
        ASSERT_EQ(lines.size(), 4) << id.toStdString();
        // The second line repeats the first behind "S>", the third is an amount above zero, and
        // the fourth is the id of an existing quota.
        EXPECT_EQ(lines[1], QStringLiteral("S>") + lines[0]);
        EXPECT_GT(lines[2].toDouble(), 0.0);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM DEB WHERE id = ?", {lines[3].toInt()}).toInt(), 1) << id.toStdString();
        break;
      }
      default:
        // Records the unknown kind without ending the test, so the remaining rows are still
        // checked. A NULL kind arrives here too, since toInt makes it 0.
        ADD_FAILURE() << "unexpected kind in hsxx " << id.toStdString();
    }
  }
}

TEST_F(ShippedFiles, ConversionRulesPointAtExistingQuotasChaptersAndResources) {
  const Database db = library();
  // These rules refer to quotas by QuotaID, not by the id column that hsxx uses. Rules with
  // QuotaID 0 belong to a chapter, and the next query checks their QbsID instead.
  EXPECT_EQ(offenders(db, "SELECT QuotaID FROM BaseQuotaAI WHERE QuotaID <> 0 AND QuotaID NOT IN (SELECT QuotaID FROM DEB)"), "");
  EXPECT_EQ(offenders(db, "SELECT QbsID FROM BaseQuotaAI WHERE QuotaID = 0 AND QbsID <> '0' AND QbsID NOT IN (SELECT syid FROM desyb)"), "");
  // The conversion dialog compares the chapter unquoted; a chapter rule is still found.
  const QString chapter = db.scalar("SELECT QbsID FROM BaseQuotaAI WHERE QuotaID = 0").toString();
  ASSERT_FALSE(chapter.isEmpty());
  // The comparison as a number works because chapter codes are plain numbers without leading
  // zeros, which the chapter tree test asserts. The count of 1 also means that the chapter has a
  // single rule.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM BaseQuotaAI WHERE QuotaID=0 AND QbsID=%1").arg(chapter)).toInt(), 1);

  // Targets with these values are not resource codes, so they are not looked up in CJB.
  const QSet<QString> coefficients = {"0", "-1", "-2", "-3"};
  // Counts the three forms a rule slot can take. They are checked at the end, so that none of the
  // branches goes untested for lack of sample data.
  int auxiliary = 0, options = 0, soils = 0;
  for (const Row& r : db.query("SELECT * FROM BaseQuotaAI")) {
    const QString rule = r.value("QuotaID").toString() + "/" + r.value("QbsID").toString();
    double proportions = 0;
    int soilItems = 0;
    // A rule has six numbered slots, each spread over the columns id, BaseVal and AdjVal with the
    // same number. The form of a slot follows from CarryMode and from which of these columns are
    // filled.
    for (int n = 1; n <= 6; ++n) {
      const QString target = r.value(QStringLiteral("id%1").arg(n)).toString();
      const QString base = r.value(QStringLiteral("BaseVal%1").arg(n)).toString();
      const QString adjust = r.value(QStringLiteral("AdjVal%1").arg(n)).toString();
      // With CarryMode 3 a slot names another quota by its QuotaID. A NULL CarryMode reads as 0
      // and falls through to the other forms.
      if (r.value("CarryMode").toInt() == 3) {
        // An empty or zero target marks an unused slot; the slots after it are still examined.
        if (target.isEmpty() || target == "0") continue;
        ++auxiliary;
        EXPECT_EQ(db.scalar("SELECT count(*) FROM DEB WHERE QuotaID = ?", {target.toInt()}).toInt(), 1) << rule.toStdString();
        EXPECT_GT(base.toDouble(), 0.0) << rule.toStdString();
        EXPECT_GT(adjust.toDouble(), 0.0) << rule.toStdString();
        EXPECT_FALSE(r.value(QStringLiteral("AdjDesc%1").arg(n)).toString().isEmpty());
      } else if (!adjust.isEmpty()) {
        // A slot with an adjustment value is an option. Its target is either one of the
        // coefficient values or a resource, and in the second case a filled BaseVal must be a
        // resource code as well.
        ++options;
        if (!coefficients.contains(target)) {
          EXPECT_EQ(db.scalar("SELECT count(*) FROM CJB WHERE cjid = ?", {target}).toInt(), 1) << rule.toStdString();
          if (!base.isEmpty()) {
            EXPECT_EQ(db.scalar("SELECT count(*) FROM CJB WHERE cjid = ?", {base}).toInt(), 1) << rule.toStdString();
          }
        }
      } else if (!base.isEmpty() && base != "0" && r.value("Adjcode").toInt() != 69998) {
        // Reached only by a slot without an adjustment value but with a base other than 0. The
        // base is then the percentage of the target resource, not a code.
        ++soilItems;
        EXPECT_EQ(db.scalar("SELECT count(*) FROM CJB WHERE cjid = ?", {target}).toInt(), 1) << rule.toStdString();
        proportions += base.toDouble();
      }
    }
    // The percentages of one rule must add up to the whole, such as 5 + 12 + 83 = 100. Rules
    // without such slots are skipped, as their sum stays at 0.
    if (soilItems > 0) {
      ++soils;
      EXPECT_DOUBLE_EQ(proportions, 100.0) << "stabilized-soil proportions of " << rule.toStdString();
    }
  }
  EXPECT_GT(auxiliary, 0);
  EXPECT_GT(options, 0);
  EXPECT_GT(soils, 0);
}

TEST_F(ShippedFiles, BillRulesLinkToExistingItemsAndQuotas) {
  const Database db = library();
  // The queries follow the links downwards: chapter to bill item (zjid), item to work content
  // (xmid), on to zyxm (nrid), then to qdde (zyid), which names the quota. tzxm and tzzb branch
  // off from the item. A broken link anywhere would cut off what hangs below it.
  EXPECT_EQ(offenders(db, "SELECT bh FROM qdxm WHERE zjid NOT IN (SELECT ID FROM qdzj)"), "");
  EXPECT_EQ(offenders(db, "SELECT nrid FROM gznr WHERE xmid NOT IN (SELECT xmid FROM qdxm)"), "");
  EXPECT_EQ(offenders(db, "SELECT zyid FROM zyxm WHERE nrid NOT IN (SELECT nrid FROM gznr)"), "");
  EXPECT_EQ(offenders(db, "SELECT zmid FROM qdde WHERE zyid NOT IN (SELECT zyid FROM zyxm)"), "");
  EXPECT_EQ(offenders(db, "SELECT zmid, deh FROM qdde WHERE deh NOT IN (SELECT deh FROM DEB)"), "");
  EXPECT_EQ(offenders(db, "SELECT tzid FROM tzxm WHERE xmid NOT IN (SELECT xmid FROM qdxm)"), "");
  EXPECT_EQ(offenders(db, "SELECT tzid, mc FROM tzzb WHERE tzid NOT IN (SELECT tzid FROM tzxm)"), "");
  for (const char* key : {"SELECT xmid FROM qdxm", "SELECT nrid FROM gznr", "SELECT zyid FROM zyxm",
                          "SELECT zmid FROM qdde", "SELECT tzid FROM tzxm", "SELECT bh FROM qdxm"}) {
    const QStringList values = column(db, key);
    // Putting the values in a set drops repeats, so equal sizes mean that no value occurs twice.
    EXPECT_EQ(values.size(), QSet<QString>(values.begin(), values.end()).size()) << "unique: " << key;
  }
  // Keys allocated as "last row + 1" grow with the stored order.
  const QStringList xmids = column(db, "SELECT xmid FROM qdxm ORDER BY rowid");
  // Compared as numbers, because as text "10" would sort before "9". Were the last stored row not
  // the highest, "last row + 1" could yield a key that is already taken.
  for (int i = 1; i < xmids.size(); ++i) EXPECT_GT(xmids[i].toInt(), xmids[i - 1].toInt());
  // The chapters of the bill are there.
  EXPECT_EQ(text(column(db, "SELECT mc FROM qdzj WHERE length(ID) = 2 ORDER BY rowid")),
            "第100章 总则; 第200章 路基; 第300章 路面; 第400章 桥梁、涵洞; 第500章 隧道; "
            "第600章 安全设施及预埋管线; 第700章 绿化及环境保护");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM qdxm WHERE dw IS NOT NULL AND xmid NOT IN (SELECT xmid FROM gznr) "
                      "AND zjid NOT LIKE '01%' AND RULE IS NULL")
                .toInt(),
            0)
      << "measured items carry a rule";

  // Site clearing is priced by the clearing quotas, not by whatever shares a word of its name
  // (清理现场 once found only 现场搅拌混凝土).
  const auto linked = [&db](const char* bh) {
    return text(column(db, QStringLiteral("SELECT q.deh FROM qdxm x JOIN gznr g ON g.xmid = x.xmid JOIN zyxm z ON z.nrid = g.nrid "
                                          "JOIN qdde q ON q.zyid = z.zyid WHERE x.bh = '%1' ORDER BY q.zmid")
                               .arg(QLatin1String(bh))));
  };
  EXPECT_EQ(linked("202-1-a"), "1-1-1-9; 1-1-1-12");
  EXPECT_EQ(linked("202-1-b"), "1-1-1-1; 1-1-1-4");
}

TEST_F(ShippedFiles, AdjustmentRatesOfEveryClassCoverEveryChapterWithANoneEntry) {
  const Database db = library();
  // The chapters that quotas really use; each rate table must cover exactly these, no fewer and no
  // more.
  const QStringList chapters = column(db, "SELECT DISTINCT zj FROM DEB ORDER BY zj");
  for (const QString table : {"DEAZJJFB1", "DEAZJJFB2", "DEAZJJFB3"}) {
    SCOPED_TRACE(table.toStdString());
    EXPECT_EQ(offenders(db, QStringLiteral("SELECT id, zjid FROM %1 WHERE zjid NOT IN (SELECT fbid FROM fbmc)").arg(table)), "");
    EXPECT_EQ(text(column(db, QStringLiteral("SELECT DISTINCT zjid FROM %1 ORDER BY zjid").arg(table))), text(chapters));
    // A comparison yields 1 or 0 in SQLite, so the sum counts the entries named 无. Each group
    // within a chapter needs exactly one of them, and a group name must stand for a single lb.
    EXPECT_EQ(offenders(db, QStringLiteral("SELECT zjid, lbmc FROM %1 GROUP BY zjid, lbmc "
                                        "HAVING sum(qfmc = '无') <> 1 OR count(DISTINCT lb) <> 1").arg(table)), "");
    // The middle condition demands that 无 and a zero rate go together: neither a named entry with
    // rate 0 nor a 无 entry with a rate is accepted. The four shares for labour, material,
    // machinery and the rest must total 100.
    EXPECT_EQ(offenders(db, QStringLiteral("SELECT id FROM %1 WHERE HzPage NOT IN ('子目费用', '措施费用') OR qfjs IS NULL "
                                        "OR (qfmc = '无') <> (fl = 0) OR rgfl + clfl + jxfl + qtfl <> 100").arg(table)), "");
    EXPECT_EQ(offenders(db, QStringLiteral("SELECT id FROM %1 GROUP BY id HAVING count(*) > 1").arg(table)), "");
  }
  // Higher classes pay no more than lower ones.
  EXPECT_EQ(offenders(db, "SELECT a.zjid, a.qfmc FROM DEAZJJFB1 a JOIN DEAZJJFB2 b ON b.zjid = a.zjid AND b.lbmc = a.lbmc "
                       "AND b.qfmc = a.qfmc JOIN DEAZJJFB3 c ON c.zjid = a.zjid AND c.lbmc = a.lbmc AND c.qfmc = a.qfmc "
                       "WHERE NOT (a.fl >= b.fl AND b.fl >= c.fl)"), "");
}

// ---------------------------------------------------------------------------------------------
// User materials, price file, guide prices, handbooks

TEST_F(ShippedFiles, UserMaterialsSitInTheirChaptersWithTheirCodes) {
  const Database db = open(kUserMaterials, Keys::current().library);
  int position = 0, previousLevel = 0;
  for (const Row& r : db.query("SELECT id, sybid, lb, NodeId FROM cjsyb ORDER BY rowid")) {
    EXPECT_EQ(r[0].toInt(), ++position);
    // In this file NodeId is the depth of the chapter, unlike the library's cjsyb, where it is a
    // code that contains the parent's code.
    const int level = r[3].toInt();
    // A row may go at most one level deeper than the row before it, but may climb back by more.
    // The levels 1, 2, 3, 1 are valid and 1, 3 is not. As the previous level starts at 0, the
    // first row must have level 1.
    EXPECT_TRUE(level >= 1 && level <= 3 && level <= previousLevel + 1) << r[1].toString().toStdString();
    previousLevel = level;
  }
  ASSERT_GT(position, 0);
  EXPECT_EQ(offenders(db, "SELECT cjid FROM cjb WHERE sybh NOT IN (SELECT sybid FROM cjsyb)"), "");
  EXPECT_EQ(offenders(db, "SELECT m.cjid FROM cjb m JOIN cjsyb c ON c.sybid = m.sybh WHERE m.cjlb <> c.lb"), "")
      << "materials take the category of their chapter";
  for (const Row& r : db.query("SELECT cjid, sybh FROM cjb")) {
    // A user material code is B, the chapter code, a 0 and a running number without leading zeros:
    // in chapter 12, number 3 is B1203 and number 10 is B12010.
    const QString pattern = QStringLiteral("^B") + QRegularExpression::escape(r[1].toString()) + QStringLiteral("0[1-9][0-9]*$");
    EXPECT_TRUE(QRegularExpression(pattern).match(r[0].toString()).hasMatch())
        << r[0].toString().toStdString();
  }
}

TEST_F(ShippedFiles, PriceFileCoversEveryResourceOfItsLibrary) {
  const Database prices = open(kPriceFile, Keys::current().price);
  const std::vector<Row> xt = prices.query("SELECT mc, yj, Version, zy FROM xt");
  // An assertion because the checks below read the first row. The table is expected to hold this
  // one row only.
  ASSERT_EQ(xt.size(), 1u);
  EXPECT_EQ(xt[0][2].toString(), QStringLiteral("V2.0"));
  EXPECT_LE(xt[0][1].toString().size(), 50);
  // zy holds the name of the library that the prices belong to, without folder or extension; that
  // library must exist in the program folder.
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("定额文件/") + xt[0][3].toString() + QStringLiteral(".gde"))));
  EXPECT_EQ(xt[0][0].toString(), QFileInfo(kPriceFile).completeBaseName());

  const Database lib = library();
  QStringList libraryCodes = column(lib, "SELECT cjid FROM CJB");
  QStringList fileCodes = column(prices, "SELECT cjid FROM jgk");
  libraryCodes.sort();
  fileCodes.sort();
  // Both lists are sorted and keep repeats, so the comparison catches a missing code, an extra one
  // and one that is listed twice.
  EXPECT_EQ(text(fileCodes), text(libraryCodes));

  // Alternative prices belong to codes of the file; a row that follows a code carries its price.
  EXPECT_EQ(offenders(prices, "SELECT cjid FROM jgsy WHERE (cjid1 IS NULL OR cjid1 NOT LIKE 'tz_') "
                           "AND cjid NOT IN (SELECT cjid FROM jgk)"), "");
  // When cjid1 names a code of the file, the row follows that code and must repeat its price. In a
  // LIKE pattern the underscore stands for any one character, so tz_ covers the coefficient rows,
  // which are counted separately.
  EXPECT_EQ(offenders(prices, "SELECT s.cjid FROM jgsy s JOIN jgk k ON k.cjid = s.cjid1 WHERE abs(s.scdj - k.scdj) > 0.001"), "");
  EXPECT_GE(prices.scalar("SELECT count(*) FROM jgsy WHERE cjid1 LIKE 'tz_' AND scdj > 0").toInt(), 1)
      << "auxiliary-material coefficients";
  EXPECT_GE(prices.scalar("SELECT count(*) FROM (SELECT cjid FROM jgsy WHERE cjid1 IS NULL OR cjid1 NOT LIKE 'tz_' "
                          "GROUP BY cjid HAVING count(*) > 1)")
                .toInt(),
            1)
      << "codes with several prices";

  // Composites are priced from their breakdowns at the file's prices.
  QMap<QString, double> price;
  // Works with the price file's own scdj, not with the scdj stored in the library, while the
  // breakdown quantities still come from the library.
  for (const Row& r : prices.query("SELECT cjid, scdj FROM jgk")) price[r[0].toString()] = r[1].toDouble();
  QMap<QString, double> sum;
  // QMap::value returns 0 for an unknown code, so a component missing from the price file lowers
  // the sum and shows up as a price difference.
  for (const Row& r : lib.query("SELECT phid, cjid, sl FROM cjphb")) sum[r[0].toString()] += r[2].toDouble() * price.value(r[1].toString());
  for (auto it = sum.cbegin(); it != sum.cend(); ++it) {
    EXPECT_NEAR(price.value(it.key()), round2(it.value()), 0.001) << it.key().toStdString();
  }
}

// Every price file of the program folder (the quarterly files of the sample region too) prices every
// resource of its library, its composites from their breakdowns, with alternatives and coefficients;
// every guide-price file lists each price under a maker and a category.
TEST_F(ShippedFiles, EveryPriceFileCoversItsLibraryAndEveryGuidePriceShows) {
  const Database lib = library();
  QStringList libraryCodes = column(lib, "SELECT cjid FROM CJB");
  libraryCodes.sort();
  const QDir folder(path(QStringLiteral("价格文件")));
  // Returns bare file names in sorted order, which is why the loop goes through folder.filePath to
  // open them.
  const QStringList files = folder.entryList({QStringLiteral("*.qzjg")}, QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 3);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const Database prices = Database::open(folder.filePath(file), Keys::current().price, OpenMode::ReadOnly);
    EXPECT_EQ(prices.scalar("SELECT mc FROM xt").toString(), QFileInfo(file).completeBaseName());
    QStringList fileCodes = column(prices, "SELECT cjid FROM jgk");
    fileCodes.sort();
    EXPECT_EQ(text(fileCodes), text(libraryCodes));
    EXPECT_EQ(offenders(prices, "SELECT s.cjid FROM jgsy s JOIN jgk k ON k.cjid = s.cjid1 WHERE abs(s.scdj - k.scdj) > 0.001"), "");
    EXPECT_GE(prices.scalar("SELECT count(*) FROM jgsy WHERE cjid1 LIKE 'tz_' AND scdj > 0").toInt(), 1);
    QMap<QString, double> price;
    for (const Row& r : prices.query("SELECT cjid, scdj FROM jgk")) price[r[0].toString()] = r[1].toDouble();
    QMap<QString, double> sum;
    for (const Row& r : lib.query("SELECT phid, cjid, sl FROM cjphb")) sum[r[0].toString()] += r[2].toDouble() * price.value(r[1].toString());
    for (auto it = sum.cbegin(); it != sum.cend(); ++it) {
      EXPECT_NEAR(price.value(it.key()), round2(it.value()), 0.001) << it.key().toStdString();
    }
  }
  for (const QString& file : folder.entryList({QStringLiteral("*.zdj")}, QDir::Files, QDir::Name)) {
    SCOPED_TRACE(file.toStdString());
    const Database db = Database::open(folder.filePath(file), QString(), OpenMode::ReadOnly);
    // The inner join drops a price without a maker and repeats one whose maker id occurs twice.
    // Equal counts are therefore expected only when each price meets its one maker.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM jgk INNER JOIN Factory ON jgk.cid = Factory.id").toInt(),
              db.scalar("SELECT count(*) FROM jgk").toInt());
    // pid counts categories from 0: with 8 rows in cjsyb the valid values are 0 to 7.
    EXPECT_EQ(offenders(db, QStringLiteral("SELECT id FROM jgk WHERE pid < 0 OR pid >= %1")
                                .arg(db.scalar("SELECT count(*) FROM cjsyb").toInt())),
              "");
    // The underscores fix the length and the separators of the date text, as in 2016-12-01
    // 00:00:00, but do not test that the other characters are digits.
    EXPECT_EQ(offenders(db, "SELECT id FROM jgk WHERE je <= 0 OR date NOT LIKE '____-__-__ __:__:__'"), "");
  }
  // The guide prices of 2026 list every material of the library.
  const Database guide = Database::open(folder.filePath(QStringLiteral("2026年11月材料指导价.zdj")), QString(), OpenMode::ReadOnly);
  // Only category 2 is expected in the guide prices, with code 996 left out. The other list uses
  // DISTINCT because one material may have several prices.
  QStringList materials = column(lib, "SELECT cjid FROM CJB WHERE cjlb = 2 AND cjid NOT IN ('996')");
  QStringList listed = column(guide, "SELECT DISTINCT cjid FROM jgk");
  materials.sort();
  listed.sort();
  EXPECT_EQ(text(listed), text(materials));
}

TEST_F(ShippedFiles, GuidePricesNameTheirMakersAndCategories) {
  const Database db = open(kGuidePrices, QString());
  const int categories = db.scalar("SELECT count(*) FROM cjsyb").toInt();
  ASSERT_GT(categories, 1);
  EXPECT_EQ(offenders(db, QStringLiteral("SELECT id FROM jgk WHERE pid < 0 OR pid >= %1").arg(categories)), "");
  EXPECT_EQ(offenders(db, "SELECT mc FROM cjsyb GROUP BY mc HAVING count(*) > 1"), "") << "names are node keys";
  int previous = 0;
  for (const Row& r : db.query("SELECT mc, tn FROM cjsyb ORDER BY rowid")) {
    const int level = r[1].toInt();
    // tn is the depth of a category, from 1 to 5. The rows form a tree in stored order, so a row
    // may go only one level deeper than the one before it.
    EXPECT_TRUE(level >= 1 && level <= 5 && level <= previous + 1) << r[0].toString().toStdString();
    previous = level;
  }
  // Every guide price shows in the joined lookup, and the first category opened lists some.
  EXPECT_EQ(db.scalar("SELECT count(*) FROM jgk INNER JOIN Factory ON jgk.cid = Factory.id").toInt(),
            db.scalar("SELECT count(*) FROM jgk").toInt());
  EXPECT_GT(db.scalar("SELECT count(*) FROM jgk WHERE jgk.pid=1").toInt(), 0);
  EXPECT_EQ(offenders(db, "SELECT id FROM jgk WHERE je <= 0 OR date NOT LIKE '____-__-__ __:__:__'"), "");
}

TEST_F(ShippedFiles, HardwareHandbookTablesHoldTheFieldsTheyDescribe) {
  const Database db = open(kHardware, QString());
  // The ids of all nodes are gathered before the main loop, so a parent may be stored after its
  // children, unlike in the chapter trees of the library.
  const QSet<int> nodes = [&] {
    QSet<int> s;
    for (const QString& n : column(db, "SELECT NodeID FROM tabStructure")) s.insert(n.toInt());
    return s;
  }();
  EXPECT_FALSE(column(db, "SELECT * FROM tabStructure WHERE ParentID=-1 ORDER BY ordNo").isEmpty());
  for (const Row& r : db.query("SELECT NodeID, ParentID, Describe, TableName, TableID FROM tabStructure")) {
    const QString node = r[2].toString();
    // -1 marks a top node; any other parent must be a node of the same table.
    EXPECT_TRUE(r[1].toInt() == -1 || nodes.contains(r[1].toInt())) << node.toStdString();
    const QString table = r[3].toString();
    // A node without a table name is only a heading, so there are no fields to check for it.
    if (table.isEmpty()) continue;
    ASSERT_TRUE(db.hasTable(table)) << node.toStdString();
    EXPECT_TRUE(db.hasColumn(table, "ordNo")) << table.toStdString();
    // The table name is inserted into the text because SQL parameters can stand for values but not
    // for table names.
    EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0) << table.toStdString();
    const std::vector<Row> fields =
        db.query("SELECT FieldName, LResult, UseToLocate, CanBeShow FROM fieldtable WHERE TableID = ?", {r[4]});
    int results = 0, locating = 0, shown = 0;
    for (const Row& f : fields) {
      EXPECT_TRUE(db.hasColumn(table, f[0].toString())) << table.toStdString() << "." << f[0].toString().toStdString();
      // Indexes 1 to 3 are LResult, UseToLocate and CanBeShow; index 0 is the field name. The
      // flags are stored as -1 for true, so the counters below test for non-zero and do not
      // compare with 1.
      for (int i = 1; i <= 3; ++i) EXPECT_TRUE(f[i].toInt() == -1 || f[i].toInt() == 0) << "booleans are -1/0";
      results += f[1].toInt() != 0;
      locating += f[2].toInt() != 0;
      shown += f[3].toInt() != 0;
    }
    // A table needs at least one result field, one field to locate a row by and one field to show;
    // one field may serve as more than one of these.
    EXPECT_GT(results, 0) << table.toStdString();
    EXPECT_GT(locating, 0) << table.toStdString();
    EXPECT_GT(shown, 0) << table.toStdString();
  }
  EXPECT_EQ(offenders(db, "SELECT Describe FROM tabStructure GROUP BY Describe HAVING count(*) > 1"), "")
      << "a clicked node is found again by its text";
}

TEST_F(ShippedFiles, FormulaLibraryAndBudgetHandbookAreWellFormed) {
  const Database db = open(kFormulas, Keys::current().handbook);
  QStringList categories;
  for (const Row& r : db.query("SELECT gsid, gsmc, jsgs, bt1, pic FROM gs ORDER BY rowid")) {
    const QString name = r[1].toString();
    SCOPED_TRACE(name.toStdString());
    const QString category = r[0].toString();
    // A category is recorded when it differs from the previous row's. In the order A, A, B, A the
    // last row would find A in the list already and fail.
    if (categories.isEmpty() || categories.back() != category) {
      EXPECT_FALSE(categories.contains(category)) << "the formulas of a category are stored together";
      categories << category;
    }
    const QStringList rows = r[3].toString().split(QLatin1Char('\r'));
    // bt1 is a small grid with rows separated by carriage returns and cells by tabs: captions,
    // symbols and values. The count is asserted because the rows are read by index below.
    ASSERT_EQ(rows.size(), 3);
    QStringList symbols;
    for (const QString& row : rows) EXPECT_EQ(row.split(QLatin1Char('\t')).size(), 15);
    EXPECT_EQ(rows[2].section(QLatin1Char('\t'), 0, 0), QStringLiteral("数值"));
    const QStringList captions = rows[0].split(QLatin1Char('\t'));
    const QStringList symbolCells = rows[1].split(QLatin1Char('\t'));
    // Starts at 1 because the first cell of a row is its heading. A caption without a symbol, or a
    // symbol without a caption, is an error.
    for (int c = 1; c < 15; ++c) {
      EXPECT_EQ(captions[c].isEmpty(), symbolCells[c].isEmpty()) << "column " << c;
      if (!symbolCells[c].isEmpty()) symbols << symbolCells[c];
    }
    ASSERT_FALSE(symbols.isEmpty());
    QString rest = r[2].toString();
    for (const QString& s : symbols) {
      EXPECT_TRUE(r[2].toString().contains(s)) << s.toStdString();
      // Removes the symbol where it stands as a whole word, so that what is left in rest after the
      // loop is the part of the formula no symbol explains.
      rest.remove(QRegularExpression(QStringLiteral("\\b%1\\b").arg(s)));
      for (const QString& other : symbols) {
        if (other != s) {
          // No symbol may be part of another, ignoring case. With the symbols b and ab, replacing
          // b by its value in the formula text would also damage ab.
          EXPECT_FALSE(other.contains(s, Qt::CaseInsensitive)) << "symbol " << s.toStdString() << " inside " << other.toStdString();
        }
      }
    }
    // A Latin letter left over is an undeclared symbol or a function name such as sin; digits,
    // operators and brackets may remain.
    EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << "formula uses only its symbols: " << rest.toStdString();
    // QImage::fromData returns a null image when the bytes are missing or cannot be decoded.
    EXPECT_FALSE(QImage::fromData(r[4].toByteArray()).isNull()) << "picture";
  }
  EXPECT_GE(categories.size(), 3);

  // Budget handbook pages: 4-, 8- and 12-character codes, parents first, names unique.
  QSet<QString> seen;
  for (const Row& r : db.query("SELECT syid, mc, txt, cc FROM yssc ORDER BY rowid")) {
    const QString code = r[0].toString().trimmed();
    SCOPED_TRACE(r[1].toString().toStdString());
    EXPECT_TRUE(code.size() == 4 || code.size() == 8 || code.size() == 12);
    if (code.size() > 4) {
      // The parent is the code without its last four characters: 00010002 needs 0001 in an earlier
      // row.
      EXPECT_TRUE(seen.contains(code.left(code.size() - 4))) << "parent first";
    }
    seen.insert(code);
    const QString page = r[2].toString();
    // A page without text is a chapter heading and has no columns whose widths could be checked.
    if (page.isEmpty()) continue;
    const QStringList rows = page.split(QLatin1Char('\r'));
    // The first row sets the number of columns, and the other rows and the width list are measured
    // against it.
    const int columns = rows.front().split(QLatin1Char('\t')).size();
    for (const QString& row : rows) EXPECT_EQ(row.split(QLatin1Char('\t')).size(), columns);
    const QString widths = r[3].toString();
    ASSERT_TRUE(widths.endsWith(QLatin1Char('\\')));
    const QStringList items = widths.chopped(1).split(QLatin1Char('\\'));
    EXPECT_EQ(items.size(), columns);
    for (const QString& w : items) EXPECT_GT(w.toInt(), 0);
  }
  EXPECT_EQ(offenders(db, "SELECT mc FROM yssc GROUP BY mc HAVING count(*) > 1"), "");
}

}  // namespace
