// Market prices from a price file and from another project.

#include "calc/enginestate.h"
#include "calc/prices/pricefile.h"

#include "calc/documentboxes.h"
#include "calc/staleness.h"
#include "document/projectfile.h"
#include "library/prices/priceweighting.h"

#include "calc/projectfixture.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using ostrel::test::M;
using ostrel::test::ProjectFixture;
namespace calc = ostrel::calc;
namespace store = ostrel::store;

// Unit 2 uses labour 1 (100), cement 832 (300), crushed stone 952 (80), steel 111 (4000) and the
// machine 1051 (labour 1 × 2 + diesel 1052 × 10, priced 200 + 10 × 6 = 260); diesel 1052 (6).
class PriceFileTest : public testing::Test {
 protected:
  // Replaces the fixture's own rows, so that the tests know every price in the tables they read.
  // Each code gets the same price as dedj and scdj and in all of cjb, rcj and hlb; a table that a
  // later store misses then shows up by its old figure.
  void SetUp() override {
    f.doc.gcdb.executeScript(QStringLiteral("delete from cjb; delete from cjphb; delete from rcj; delete from hlb; delete from tjb;"));
    const qint64 row = f.row(M({{"lb", "子目"}, {"gcl", 1}}));
    for (const auto& [code, cjlb, price] : std::vector<std::tuple<const char*, int, double>>{
             {"1", 1, 100}, {"832", 2, 300}, {"952", 2, 80}, {"111", 2, 4000}, {"1052", 2, 6}, {"1051", 3, 260}}) {
      f.insert(QStringLiteral("cjb"), M({{"cjid", code}, {"mc", code}, {"cjlb", cjlb}, {"dedj", price}, {"scdj", price}}));
      f.insert(QStringLiteral("rcj"), M({{"lb", 2}, {"cjid", code}, {"mc", code}, {"cjlb", cjlb}, {"dedj", price}, {"scdj", price}, {"shl", 1}}));
      f.insert(QStringLiteral("hlb"), M({{"id", row}, {"lb", 2}, {"cjid", code}, {"cjlb", cjlb}, {"dedj", price}, {"scdj", price}, {"shl", 1}}));
    }
    // phid is the composite, cjid its component and sl the quantity of it. These two rows are what
    // a new price of 1 or 1052 reaches 1051 through.
    f.insert(QStringLiteral("cjphb"), M({{"phid", "1051"}, {"cjid", "1"}, {"sl", 2}}));
    f.insert(QStringLiteral("cjphb"), M({{"phid", "1051"}, {"cjid", "1052"}, {"sl", 10}}));
  }

  // A price file with the given rows, made from the shipped one.
  QString priceFile(const QString& rows, const QString& name = QStringLiteral("test")) {
    // The name keeps files apart when one test makes several; a second call with the same name
    // replaces the first file.
    const QString path = f.folder() + QLatin1Char('/') + name + QStringLiteral(".qzjg");
    // QFile::copy does not overwrite, so a file left at this path would make the copy fail.
    QFile::remove(path);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(QFile::copy(home.file(QStringLiteral("价格文件/2016年4季度信息价.qzjg")), path));
    // The copy takes over the permissions of its source; a read-only source would otherwise give a
    // file that cannot be opened for writing below.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    const store::Database db = store::Database::open(path, ostrel::Keys::current().price, store::OpenMode::ReadWrite);
    // The caller's SQL runs after both tables are emptied, so the file holds the caller's rows and
    // none of the shipped prices.
    db.executeScript(QStringLiteral("delete from jgk; delete from jgsy;") + rows);
    return path;
  }

  double price(const char* table, const char* code) {
    // Table and column names cannot be bound as SQL parameters, so they are put into the text; the
    // code is bound.
    const QString column = QString::fromUtf8(table) == QLatin1String("tjb") ? QStringLiteral("zc") : QStringLiteral("scdj");
    const QString where = QString::fromUtf8(table) == QLatin1String("tjb") ? QStringLiteral("deh") : QStringLiteral("cjid");
    return f.doc.gcdb.scalar(QStringLiteral("select %1 from %2 where %3=?").arg(column, QString::fromUtf8(table), where), {QString::fromUtf8(code)}).toDouble();
  }

  ostrel::test::TestHome home;
  ProjectFixture f;
};

TEST_F(PriceFileTest, SinglePricesAlternativesCoefficientsAndRefusedPrices) {
  // Each jgk row stands for one outcome of the plan. 832 also has three jgsy rows, two with a
  // number and one with "x", so it becomes a choice. The "tz" rows are no prices: they come back
  // as the file's coefficients, number and name joined by "-".
  const QString path = priceFile(QStringLiteral(
      "insert into jgk values ('1', 110), ('832', 365), ('952', 80), ('111', 'abc'), ('9999', 5), ('1052', 7);"
      "insert into jgsy values ('832', '832', 365, '信息价'), ('832', null, 12.5, '散装'), ('832', null, 'x', '坏价');"
      "insert into jgsy values ('tz', 'tz1', 1.05, '一般地区'), ('tz', 'tz2', 1.1, '偏远地区');"));
  const calc::PriceFile file = calc::readPriceFile(path, ostrel::Keys::current().price);
  EXPECT_EQ(file.coefficients, (QStringList{QStringLiteral("1.05-一般地区"), QStringLiteral("1.1-偏远地区")}));

  const calc::PricePlan plan = calc::planPriceFile(f.doc, 2, file);
  // 952 equals its price and is left alone; 9999 is not used by the unit; 111 has no number.
  std::map<QString, QString> singles;
  // A map makes the comparison independent of the order of the plan's prices.
  for (const calc::PriceEntry& e : plan.prices) singles[e.code] = e.price;
  // 832 is missing although 365 differs from its 300: a code with alternatives waits in choices
  // until one is picked.
  EXPECT_EQ(singles, (std::map<QString, QString>{{QStringLiteral("1"), QStringLiteral("110")}, {QStringLiteral("1052"), QStringLiteral("7")}}));
  EXPECT_EQ(plan.invalid, QStringList{QStringLiteral("111")});
  ASSERT_EQ(plan.choices.size(), 1u);
  EXPECT_EQ(plan.choices[0].code, QStringLiteral("832"));
  ASSERT_EQ(plan.choices[0].alternatives.size(), 2u);  // the price "x" is no alternative
  EXPECT_EQ(calc::alternativeText(plan.choices[0].alternatives[1]), QStringLiteral("12.5      散装"));

  // One entry for each choice, counted from 0: 1 picks the second alternative of 832, 12.5. The
  // result holds that price along with the single prices of 1 and 1052.
  const std::vector<calc::PriceEntry> prices = calc::chosenPrices(plan, {1});
  const calc::PriceResult r = calc::savescdj(f.doc, prices);
  ASSERT_TRUE(r.ok);
  for (const char* table : {"cjb", "rcj", "hlb"}) {
    EXPECT_DOUBLE_EQ(price(table, "832"), 12.5) << table;
    EXPECT_DOUBLE_EQ(price(table, "1"), 110) << table;
    // A code listed as invalid keeps its old price and does not stop the others from being stored.
    EXPECT_DOUBLE_EQ(price(table, "111"), 4000) << table;
    // 1051 is not in the file; its 260 becomes 220 + 70 = 290. With just one of the two new prices
    // it would be 280 or 270.
    EXPECT_DOUBLE_EQ(price(table, "1051"), 2 * 110 + 10 * 7) << table;  // repriced once from both new prices
  }
  // Storing prices does not compute the estimate; it marks it stale for the unit in use.
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, f.doc.dqsy, ostrel::calc::Derived::Estimate));

  // Keeping the current price of a choice stores nothing for it.
  EXPECT_EQ(calc::chosenPrices(plan, {std::nullopt}).size(), 2u);
}

// A weighted file applied to the project gives cement its weighted price at once: the first file's
// alternative prices do not come along to be offered instead; its coefficients do.
TEST_F(PriceFileTest, AWeightedFileAppliesTheWeightedPrice) {
  // Just the first file has alternatives and a coefficient, so whatever of them turns up in the
  // result was carried over from it.
  const QStringList files = {
      priceFile(QStringLiteral("insert into jgk values ('832', 365), ('952', 80);"
                               "insert into jgsy values ('832', '832', 365, '信息价'), ('832', null, 352, '散装'), ('952', '952', 80, '信息价');"
                               "insert into jgsy values ('tz', 'tz1', 1.05, '一般地区');"),
                QStringLiteral("一季度价")),
      priceFile(QStringLiteral("insert into jgk values ('832', 400), ('952', 90);"), QStringLiteral("二季度价"))};
  const QString result = ostrel::library::weightingResultPath(f.folder(), QStringLiteral("一季度价"), false);
  // The formula names the files by their place in the list, from 1, and the 2 is the number of
  // files. Without factors both count alike, and the sum is divided by the total weight.
  ostrel::library::weightPriceFiles(files, ostrel::library::parseWeightFormula(QStringLiteral("jgk1+jgk2"), 2), false, result);

  const calc::PriceFile file = calc::readPriceFile(result, ostrel::Keys::current().price);
  EXPECT_TRUE(file.alternatives.isEmpty());
  EXPECT_EQ(file.coefficients, QStringList{QStringLiteral("1.05-一般地区")});
  const calc::PricePlan plan = calc::planPriceFile(f.doc, 2, file);
  EXPECT_TRUE(plan.choices.empty());
  // With no choices open, the plan's prices can be stored directly, without chosenPrices.
  ASSERT_TRUE(calc::savescdj(f.doc, plan.prices).ok);
  EXPECT_DOUBLE_EQ(price("rcj", "832"), 382.5);  // (365 + 400) ÷ 2
  // (80 + 90) ÷ 2. The first file's 80 equals the project's price, but the weighted 85 differs, so
  // it is stored.
  EXPECT_DOUBLE_EQ(price("rcj", "952"), 85);
}

// A price file whose application is cancelled at any point stores no price, composites included.
TEST_F(PriceFileTest, ACancelledApplicationStoresNothing) {
  // Both codes are components of 1051, so a store that went only half way would show in the
  // composite too.
  const QString path = priceFile(QStringLiteral("insert into jgk values ('1', 120), ('1052', 7);"));
  const calc::PricePlan plan = calc::planPriceFile(f.doc, 2, calc::readPriceFile(path, ostrel::Keys::current().price));
  ASSERT_EQ(plan.prices.size(), 2u);
  // Nine figures, three codes in each of three tables, taken as text so that two states compare as
  // a whole.
  const auto prices = [&] {
    QStringList all;
    for (const char* table : {"cjb", "rcj", "hlb"}) {
      for (const char* code : {"1", "1052", "1051"}) all << QString::number(price(table, code));
    }
    return all;
  };
  const QStringList before = prices();
  // Asked before the first price, before the composites and before the commit.
  for (int stopAt = 1; stopAt <= 3; ++stopAt) {
    SCOPED_TRACE(stopAt);
    // Marks left from before would hide the answer: after this, a stale estimate could come from
    // savescdj alone.
    calc::engine(f.doc).stale.clear();
    int asked = 0;
    // Answers true until question number stopAt, which gets false. With stopAt 2 the first
    // question passes (1 < 2) and the second stops the run (2 < 2 is false).
    const calc::PriceResult r = calc::savescdj(f.doc, plan.prices, [&](qint64) { return ++asked < stopAt; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, calc::kPricesCancelled);
    // No further question follows the refusal.
    EXPECT_EQ(asked, stopAt);
    // This also lets the next round and the full run below start from the same prices.
    EXPECT_EQ(prices(), before);
    EXPECT_FALSE(ostrel::calc::isStale(f.doc, f.doc.dqsy, ostrel::calc::Derived::Estimate)) << "nothing to recalculate";
  }
  int asked = 0;
  // The comma counts the question and then answers true, so nothing is stopped.
  ASSERT_TRUE(calc::savescdj(f.doc, plan.prices, [&](qint64) { return ++asked, true; }).ok);
  // Three questions for two prices: here the watch is not asked once per price. The count also
  // confirms that the loop above tried every stopping point.
  EXPECT_EQ(asked, 3);
  EXPECT_DOUBLE_EQ(price("hlb", "1"), 120);
  EXPECT_DOUBLE_EQ(price("hlb", "1051"), 2 * 120 + 10 * 7);
}

// A composite priced by the file keeps the file's price even though its components change.
TEST_F(PriceFileTest, CompositePricedByTheFileKeepsItsPrice) {
  // From its components 1051 would cost 2 × 120 + 10 × 6 = 300, so the 500 expected below can only
  // be the file's price.
  const QString path = priceFile(QStringLiteral("insert into jgk values ('1', 120), ('1051', 500);"));
  const calc::PricePlan plan = calc::planPriceFile(f.doc, 2, calc::readPriceFile(path, ostrel::Keys::current().price));
  ASSERT_TRUE(calc::savescdj(f.doc, plan.prices).ok);
  EXPECT_DOUBLE_EQ(price("cjb", "1051"), 500);
  EXPECT_DOUBLE_EQ(price("hlb", "1051"), 500);
}

TEST_F(PriceFileTest, AFileThatIsNoPriceFileIsRefusedAndNothingChanges) {
  const QString path = f.folder() + QStringLiteral("/bad.qzjg");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a database");
  // Closing writes out the buffered text, so the reader finds the content and not an empty file.
  file.close();
  // The refusal comes as an exception while reading, before there is a plan to store.
  EXPECT_THROW(calc::readPriceFile(path, ostrel::Keys::current().price), store::StoreError);
  EXPECT_DOUBLE_EQ(price("cjb", "1"), 100);
}

// Prices of another project: only those it changed, only where they differ from ours, and only
// numbers; the count is the number of prices that changed here.
TEST_F(PriceFileTest, PricesOfAnotherProject) {
  ProjectFixture other;
  // A price counts as changed there when scdj differs from dedj. 1 (100 to 130) passes every
  // condition, while each other row fails a different one; 111 differs too, but "abc" is no
  // number.
  other.doc.gcdb.executeScript(QStringLiteral(
      "delete from cjb;"
      "insert into cjb (cjid, dedj, scdj) values ('1', 100, 130), ('832', 300, 300), ('952', 70, 80), ('111', 4000, 'abc'), ('1052', 6, 6.5);"));
  const QString path = other.doc.gcdb.path();
  // The codes limit what is looked at: 1052 has a changed price of 6.5 but is left out of the
  // list, so it must not be taken.
  const calc::ProjectPrices taken = calc::pricesFromProject(f.doc, path, ostrel::Keys::current().project,
                                                            {QStringLiteral("1"), QStringLiteral("832"), QStringLiteral("952"), QStringLiteral("111")});
  std::map<QString, QString> prices;
  for (const calc::PriceEntry& e : taken.prices) prices[e.code] = e.price;
  // 832 kept its quota price there, 952 is already 80 here, 1052 is not listed.
  EXPECT_EQ(prices, (std::map<QString, QString>{{QStringLiteral("1"), QStringLiteral("130")}}));
  EXPECT_EQ(taken.invalid, QStringList{QStringLiteral("111")});
  EXPECT_EQ(calc::projectPricesMessage(int(taken.prices.size())), QStringLiteral("导入工程文件成功！共更新[1]条市场价格"));
}

// The coefficient box: the number before the first "-" becomes the rate of the unit's "tz" row; a
// text without a number is refused and changes nothing.
TEST_F(PriceFileTest, AuxiliaryCoefficientSetsTheMarkedFeeRowOrIsRefused) {
  // The two other rows each miss one condition: row 2 is of unit 2 but not marked "tz", row 3 is
  // marked but belongs to unit 3. An update that forgot either condition would change one of them.
  f.doc.gcdb.executeScript(QStringLiteral("delete from hzb; insert into hzb (id, sy, mc, fl, st) values (1, 2, '辅材', 1, 'tz'), "
                                          "(2, 2, '其他', 5, null), (1, 3, '辅材', 1, 'tz');"));
  // A leading minus belongs to the number, so "-0.5-减" gives -0.5 and is cut at the second "-". A
  // number without a name is read whole, and empty text gives no value rather than 0.
  const struct {
    const char* text;
    std::optional<double> k;
  } cases[] = {{"1.05-一般地区", 1.05}, {"1.1", 1.1}, {"-0.5-减", -0.5}, {"一般地区", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(calc::coefficientOf(QString::fromUtf8(c.text)), c.k) << c.text;

  const QStringList items{QStringLiteral("1.05-一般地区"), QStringLiteral("1.1-偏远地区")};
  ASSERT_TRUE(calc::setAuxiliaryCoefficient(f.doc, 2, items[1], items));
  EXPECT_DOUBLE_EQ(f.doc.gcdb.scalar(QStringLiteral("select fl from hzb where sy=2 and st='tz'")).toDouble(), 1.1);
  EXPECT_DOUBLE_EQ(f.doc.gcdb.scalar(QStringLiteral("select fl from hzb where sy=3")).toDouble(), 1);
  EXPECT_DOUBLE_EQ(f.doc.gcdb.scalar(QStringLiteral("select fl from hzb where id=2")).toDouble(), 5);
  // The setting keeps the chosen text first and then the full list of items, each ended by "|";
  // the chosen one therefore appears twice.
  EXPECT_EQ(ostrel::document::readSetting(f.doc.gcdb, QStringLiteral("辅材系数")), QStringLiteral("1.1-偏远地区|1.05-一般地区|1.1-偏远地区|"));

  // The refusal is a false result, and the rate set before stays at 1.1.
  EXPECT_FALSE(calc::setAuxiliaryCoefficient(f.doc, 2, QStringLiteral("一般"), items));
  EXPECT_DOUBLE_EQ(f.doc.gcdb.scalar(QStringLiteral("select fl from hzb where sy=2 and st='tz'")).toDouble(), 1.1);

  // A refused format returns false; an accepted one is at once the document's xsfmt.
  EXPECT_FALSE(calc::setAmountFormat(f.doc, QStringLiteral("0.00000")));
  ASSERT_TRUE(calc::setAmountFormat(f.doc, QStringLiteral("0.000")));
  EXPECT_EQ(f.doc.xsfmt, QStringLiteral("0.000"));
  // The number passed becomes the end of the setting's name, so each numbered choice is kept under
  // its own key.
  calc::rememberChoice(f.doc, 1, QStringLiteral("2016年4季度信息价"));
  EXPECT_EQ(ostrel::document::readSetting(f.doc.gcdb, QStringLiteral("下拉名称1")), QStringLiteral("2016年4季度信息价"));
}

}  // namespace
