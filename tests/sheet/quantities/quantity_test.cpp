// Quantities typed into the estimate sheet: share formulas under bill items, rescaling of the
// sub-items when the bill quantity changes (with and without unit factors), the options that stop
// or change it, and the bookkeeping passes before reports.

#include "document/projectoption.h"
#include "sheet/quantities/quantity.h"
#include "sheet/rows/rowlinks.h"
#include "store/writeaheadlog.h"

#include "base/keys.h"
#include "calc/engine.h"
#include "store/numbers/values.h"
#include "sheet/editing/typing.h"
#include "sheet/typingfixture.h"

#include <functional>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class QuantityTest : public test::TypingFixture {
 protected:
  void typeQuantity(qint64 id, const QString& text) { command([&] { jsgclzm(doc_, sheet1_, row(id), text, kQuantityCol); }); }
  void typeFormula(qint64 id, const QString& text) { command([&] { jsgclzm(doc_, sheet1_, row(id), text, kFormulaCol); }); }
  QString formula(qint64 id) const { return field(id, "jsgs").toString(); }
  double quantity(qint64 id) const { return field(id, "gcl").toDouble(); }
  // The quantity lines of a row as "formula=value".
  QStringList lines(qint64 id) const {
    QStringList out;
    for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT gs, gcl FROM gcl WHERE id = ? ORDER BY \"row\""), {id}))
      out << r[0].toString() + QLatin1Char('=') + numberText(r[1].toDouble());
    return out;
  }
};

TEST(ShareFormulas, WrittenAndRescaled) {
  EXPECT_EQ(shareFormula(200, 0.25, 1), QStringLiteral("200*0.25"));
  EXPECT_EQ(shareFormula(200, 0.0025, 100), QStringLiteral("(200*0.25)/100"));
  EXPECT_EQ(rescaledFormula(QStringLiteral("200*0.25"), 400), QStringLiteral("400*0.25"));
  EXPECT_EQ(rescaledFormula(QStringLiteral("(200*0.25)/100"), 400), QStringLiteral("(400*0.25)/100"));
  EXPECT_EQ(rescaledFormula(QStringLiteral("(1250*1)/1000"), 2500), QStringLiteral("(2500*1)/1000"));
}

TEST_F(QuantityTest, ABillQuantityRescalesItsSubItems) {
  const qint64 bill = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("挖土方"), QStringLiteral("m3"));
  const qint64 plain = addRow(bill, 4, QStringLiteral("子目"), QStringLiteral("人工挖土"), QStringLiteral("m3"));
  const qint64 hundred = addRow(bill, 4, QStringLiteral("子目"), QStringLiteral("机械挖土"), QStringLiteral("100m3"));
  typeQuantity(bill, QStringLiteral("200"));
  typeQuantity(plain, QStringLiteral("50"));
  typeQuantity(hundred, QStringLiteral("50"));
  EXPECT_EQ(formula(plain), QStringLiteral("200*0.25"));
  EXPECT_DOUBLE_EQ(quantity(plain), 50);
  EXPECT_EQ(formula(hundred), QStringLiteral("(200*0.25)/100"));
  EXPECT_DOUBLE_EQ(quantity(hundred), 0.5);

  typeQuantity(bill, QStringLiteral("400"));
  EXPECT_EQ(formula(plain), QStringLiteral("400*0.25"));
  EXPECT_DOUBLE_EQ(quantity(plain), 100);
  EXPECT_EQ(formula(hundred), QStringLiteral("(400*0.25)/100"));
  EXPECT_DOUBLE_EQ(quantity(hundred), 1);
  // The grid shows what was stored, and the content lines carry the new quantity.
  EXPECT_EQ(text(plain, kFormulaCol), QStringLiteral("400*0.25"));
  EXPECT_EQ(text(plain, kQuantityCol), QStringLiteral("100"));
  EXPECT_EQ(follow_.status, calc::statusText(field(1, "hj").toDouble()));
}

TEST_F(QuantityTest, ABillWithAUnitFactorRescalesByTheRatioOfItsQuantities) {
  const qint64 bill = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("挖土方"), QStringLiteral("100m3"));
  const qint64 sub = addRow(bill, 4, QStringLiteral("子目"), QStringLiteral("人工挖土"), QStringLiteral("m3"));
  typeQuantity(bill, QStringLiteral("400"));
  EXPECT_DOUBLE_EQ(quantity(bill), 4) << "400 m3 are 4 × 100m3";
  typeQuantity(sub, QStringLiteral("100"));
  EXPECT_EQ(formula(sub), QStringLiteral("4*25"));
  // Twice the bill gives twice the sub-item, not a hundred times as much.
  typeQuantity(bill, QStringLiteral("800"));
  EXPECT_EQ(formula(sub), QStringLiteral("8*25"));
  EXPECT_DOUBLE_EQ(quantity(sub), 200);
  // The same bill quantity typed again changes nothing.
  typeQuantity(bill, QStringLiteral("800"));
  EXPECT_DOUBLE_EQ(quantity(sub), 200);
}

TEST_F(QuantityTest, ASectionItemRescalesTheSubItemsFilledUnderIt) {
  // Section item 3 holds 1250 m3; a quota of 1000m3 filled under it takes (1250*1)/1000.
  ASSERT_TRUE(type(4, QStringLiteral("1-1-9-5")));
  const double before = field(4, "hj").toDouble();
  typeQuantity(3, QStringLiteral("2500"));
  EXPECT_EQ(formula(4), QStringLiteral("(2500*1)/1000"));
  EXPECT_DOUBLE_EQ(quantity(4), 2.5);
  EXPECT_NEAR(field(4, "hj").toDouble(), 2 * before, 0.05) << "the sub-item is recomputed";
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 4 AND gcl <> 2.5")).toInt(), 0)
      << "its content lines carry the new quantity";
  // A sub-item's quantity typed under a section item (no bill) keeps no share formula.
  typeQuantity(4, QStringLiteral("3000"));
  EXPECT_EQ(formula(4), QString());
  EXPECT_DOUBLE_EQ(quantity(4), 3);
  typeQuantity(3, QStringLiteral("1000"));
  EXPECT_DOUBLE_EQ(quantity(4), 3) << "nothing to rescale";
}

TEST_F(QuantityTest, OptionsStopTheRescalingAndTakeQuantitiesAsTyped) {
  const qint64 bill = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("挖土方"), QStringLiteral("m3"));
  const qint64 sub = addRow(bill, 4, QStringLiteral("子目"), QStringLiteral("机械挖土"), QStringLiteral("100m3"));
  typeQuantity(bill, QStringLiteral("200"));
  typeQuantity(sub, QStringLiteral("50"));
  doc_.xtcs[kKeepSubItemQuantities] = true;
  typeQuantity(bill, QStringLiteral("400"));
  EXPECT_EQ(formula(sub), QStringLiteral("(200*0.25)/100")) << "option 4: the sub-items are left alone";
  doc_.xtcs[kKeepSubItemQuantities] = false;

  doc_.xtcs[kQuantityInQuotaUnits] = true;
  typeQuantity(sub, QStringLiteral("1000"));
  EXPECT_DOUBLE_EQ(quantity(sub), 1000) << "option 16: in the quota's unit";
  doc_.xtcs[kQuantityInQuotaUnits] = false;
  typeQuantity(sub, QStringLiteral("1000"));
  EXPECT_DOUBLE_EQ(quantity(sub), 10);
}

TEST_F(QuantityTest, AFormulaIsDividedByTheUnitFactor) {
  const qint64 sub = addRow(3, 4, QStringLiteral("子目"), QStringLiteral("机械挖土"), QStringLiteral("100m3"));
  typeFormula(sub, QStringLiteral("2*3"));
  EXPECT_EQ(formula(sub), QStringLiteral("(2*3)/100"));
  EXPECT_DOUBLE_EQ(quantity(sub), 0.06);
  typeFormula(sub, QStringLiteral("(1250*1)/100"));
  EXPECT_EQ(formula(sub), QStringLiteral("(1250*1)/100")) << "a formula with \")\" stays as typed";
  EXPECT_DOUBLE_EQ(quantity(sub), 12.5);
  // A quantity typed as an expression is evaluated.
  typeQuantity(sub, QStringLiteral("200+300"));
  EXPECT_DOUBLE_EQ(quantity(sub), 5);
}

TEST_F(QuantityTest, TypedFormulasAndSharesBecomeTheRowsQuantityLine) {
  const qint64 bill = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("挖土方"), QStringLiteral("m3"));
  const qint64 sub = addRow(bill, 4, QStringLiteral("子目"), QStringLiteral("机械挖土"), QStringLiteral("100m3"));
  // A formula typed into a row of unit 100m3: the line holds it in base units.
  typeFormula(sub, QStringLiteral("2*3"));
  EXPECT_EQ(lines(sub), QStringList{QStringLiteral("2*3=6")});
  // A quantity typed under a bill: its share formula is the line, and a new bill quantity
  // rescales the line with the formula.
  typeQuantity(bill, QStringLiteral("200"));
  typeQuantity(sub, QStringLiteral("50"));
  EXPECT_EQ(lines(sub), QStringList{QStringLiteral("200*0.25=50")});
  typeQuantity(bill, QStringLiteral("400"));
  EXPECT_EQ(lines(sub), QStringList{QStringLiteral("400*0.25=100")});
}

TEST_F(QuantityTest, AQuantityFromTheQuantityLinesLeavesThemAlone) {
  const qint64 bill = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("挖土方"), QStringLiteral("m3"));
  const qint64 sub = addRow(bill, 4, QStringLiteral("子目"), QStringLiteral("人工挖土"), QStringLiteral("m3"));
  typeQuantity(bill, QStringLiteral("200"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO gcl (id, \"row\", gs, gcl) VALUES (?, 1, '20+30', 50)"), {sub});
  command([&] { jsgcl(doc_, sheet1_, row(sub), 50); });
  EXPECT_EQ(formula(sub), QStringLiteral("200*0.25"));
  EXPECT_DOUBLE_EQ(quantity(sub), 50);
  EXPECT_EQ(lines(sub), QStringList{QStringLiteral("20+30=50")});
}

TEST_F(QuantityTest, QuantityLinesSumIntoTheRow) {
  const qint64 sub = addRow(3, 4, QStringLiteral("子目"), QStringLiteral("机械挖土"), QStringLiteral("1000m3"));
  command([&] { jsgcl(doc_, sheet1_, row(sub), 2500); });
  EXPECT_DOUBLE_EQ(quantity(sub), 2.5);
}

TEST_F(QuantityTest, GroupingNumbersInBlocksOfFour) {
  // Items with 3, 4, 5 and no sub-items, and one with a priced item; a resource no line uses.
  std::vector<qint64> items;
  for (int count : {3, 4, 5, 0, 1}) {
    const qint64 item = addRow(2, 3, QStringLiteral("分项"), QStringLiteral("项") + QString::number(count), QString(), count * 10);
    for (int k = 0; k < count; ++k) addRow(item, 4, k == 0 && count == 1 ? QStringLiteral("估价") : QStringLiteral("子目"));
    items.push_back(item);
  }
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, sc) VALUES ('unused', '无用', 0), ('used', '有用', 0), "
                                   "('elsewhere', '别处', -1), ('part', '组分', 0)"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid) VALUES (4, 2, 'used'), (4, 3, 'elsewhere')"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES ('mix', 'part', 1)"));
  resetid(doc_, sheet1_);

  const auto id1s = [this](qint64 item) {
    QList<int> out;
    for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT id1 FROM tjb WHERE sybh = ? ORDER BY syid"), {item})) out << r[0].toInt();
    return out;
  };
  // The sample's section item 3 (with its sub-item 4) comes first in sheet order and takes block 1;
  // three sub-items take one block, four or five two.
  EXPECT_EQ(id1s(3), (QList<int>{1}));
  EXPECT_EQ(id1s(items[0]), (QList<int>{5, 6, 7}));
  EXPECT_EQ(id1s(items[1]), (QList<int>{9, 10, 11, 12}));
  EXPECT_EQ(id1s(items[2]), (QList<int>{17, 18, 19, 20, 21}));
  EXPECT_EQ(id1s(items[4]), (QList<int>{25}));
  EXPECT_EQ(field(3, "fxid").toInt(), 1);
  EXPECT_EQ(field(items[0], "fxid").toInt(), 2);
  EXPECT_EQ(field(items[3], "fxid").toInt(), 0) << "no sub-items, no number";
  EXPECT_EQ(field(items[4], "fxid").toInt(), 5);
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT xs FROM tjb WHERE sybh = ? LIMIT 1"), {items[1]}).toDouble(), 40);

  const auto sc = [this](const char* code) { return doc_.gcdb.scalar(QStringLiteral("SELECT sc FROM cjb WHERE cjid = ?"), {QString::fromUtf8(code)}); };
  EXPECT_TRUE(sc("unused").isNull()) << "deleted";
  EXPECT_EQ(sc("used").toInt(), -1);
  EXPECT_EQ(sc("elsewhere").toInt(), 0) << "used by another unit only";
  EXPECT_FALSE(sc("part").isNull()) << "a component of a composition stays";
  // The grid order is stored.
  EXPECT_LT(field(items[0], "syid").toInt(), field(items[1], "syid").toInt());
}

TEST_F(QuantityTest, OnlyMarkedItemsCountInTheBillModes) {
  doc_.zblx = 0;
  const qint64 marked = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("甲"));
  const qint64 unmarked = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("乙"));
  addRow(marked, 4, QStringLiteral("子目"));
  addRow(unmarked, 4, QStringLiteral("子目"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET fs = -1 WHERE id = ?"), {marked});
  resetid(doc_, sheet1_);
  EXPECT_EQ(field(marked, "fxid").toInt(), 1);
  EXPECT_EQ(field(unmarked, "fxid").toInt(), 0);
  doc_.xtcs[kAnalyseEveryBillItem] = true;
  resetid(doc_, sheet1_);
  EXPECT_EQ(field(unmarked, "fxid").toInt(), 3) << "option 20: every item";
}

// Items and sub-items numbered from one reading of the table take the order the database's ORDER
// BY gives their order numbers, whatever those hold: a real, a text, a null, a tie (by parent), or
// a sub-item's order shared with its sibling (by id).
TEST_F(QuantityTest, ItemsAndSubItemsAreNumberedInTheOrderOfTheirStoredNumbers) {
  std::vector<qint64> items;
  for (const char* syid : {"25", "'7'", "2.5", "NULL", "-3", "25", "'10'"}) {
    const qint64 item = addRow(2, 3, QStringLiteral("清单"));
    for (const char* sub : {"4", "1", "1", "'a'", "-1.5"}) {
      const qint64 s = addRow(item, 4, QStringLiteral("子目"));
      doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = %1 WHERE id = ?").arg(QLatin1String(sub)), {s});
    }
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = %1 WHERE id = ?").arg(QLatin1String(syid)), {item});
    items.push_back(item);
  }
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET sybh = 1 WHERE id = ?"), {items[5]});  // a tie broken by the parent
  EXPECT_EQ(numberLinks(doc_.gcdb, doc_.dqsy, false), nullptr) << "orders that are not whole numbers are not followed";

  QStringList numbered, ordered;
  for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT id FROM tjb WHERE fxid > 0 ORDER BY fxid"))) numbered << r[0].toString();
  for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT id FROM tjb WHERE lb = '清单' OR (lb = '分项' AND id IN (SELECT sybh FROM tjb)) "
                                                      "ORDER BY syid, sybh")))
    ordered << r[0].toString();
  EXPECT_EQ(numbered, ordered);
  numbered.clear();
  ordered.clear();
  for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT id FROM tjb WHERE id1 > 0 ORDER BY id1"))) numbered << r[0].toString();
  for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT s.id FROM tjb s JOIN tjb i ON s.sybh = i.id WHERE s.lb IN ('子目', '估价') "
                                                      "AND i.fxid > 0 ORDER BY i.fxid, s.syid, s.id")))
    ordered << r[0].toString();
  EXPECT_EQ(numbered, ordered);
}

// The links (fxid, id1, xs) of every row with their stored types, and the order, as stored.
QStringList links(const store::Database& db) {
  QStringList out;
  for (const auto& r : db.query(QStringLiteral("SELECT id || ': ' || quote(fxid) || ' ' || quote(id1) || ' ' || quote(xs) || ' ' || "
                                               "typeof(xs) || ' syid ' || syid FROM tjb ORDER BY id")))
    out << r[0].toString();
  return out;
}

// A table large enough to be read in stretches of rowids on threads of their own is numbered as
// one reading numbers it: items and sub-items lie far apart in ids, ties in sheet order fall in
// different stretches, and a sub-item lies in another stretch than its item.
TEST_F(QuantityTest, ALargeTableIsNumberedAsOneReadingNumbersIt) {
  const store::Database& db = doc_.gcdb;
  store::useWriteAheadLog(db);
  {
    store::Transaction tx(db);
    store::Statement row = db.prepare(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, gcl) VALUES (?, 2, 1, ?, ?, ?, ?, ?)"));
    for (int k = 0; k < 60; ++k) {
      const qint64 item = 1000 + qint64(k) * 3000;
      row.bindAll({item, 2, k % 3 == 0 ? 500 : 500 + k, 3, k % 4 ? QStringLiteral("清单") : QStringLiteral("分项"), 10 + k});
      row.execute();
      for (int n = 0; n < k % 6; ++n) {
        row.bindAll({item + 2 + n + (n % 2) * 90000, item, n % 3, 4, n == 4 ? QStringLiteral("估价") : QStringLiteral("子目"), 1});
        row.execute();
      }
    }
    tx.commit();
  }
  const QString copy = home_.file(QStringLiteral("一次读.qzgl"));
  db.copyFileTo(copy);
  const store::Database once = store::Database::open(copy, Keys::current().project, store::OpenMode::ReadWrite);
  numberLinks(db, 2, false);
  numberLinks(once, 2, false);
  EXPECT_EQ(links(db), links(once));
  EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE fxid > 0")).toInt(), 40);
}

class RowLinksTest : public QuantityTest {
 protected:
  // Two bill items of two and five sub-items after the sample's rows, numbered once.
  void SetUp() override {
    QuantityTest::SetUp();
    for (int count : {2, 5}) {
      const qint64 item = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("项") + QString::number(count), QString(), count * 10 + 0.5);
      for (int k = 0; k < count; ++k) subItems_.push_back(addRow(item, 4, QStringLiteral("子目")));
      items_.push_back(item);
    }
    resetid(doc_, sheet1_);
    numbered_ = links(doc_.gcdb);
  }
  std::vector<qint64> items_, subItems_;
  QStringList numbered_;
};

TEST_F(RowLinksTest, NumberingAgainWritesOnlyTheRowsThatDiffer) {
  const auto watch = doc_.gcdb.watchTable(QStringLiteral("tjb"));
  resetid(doc_, sheet1_);
  EXPECT_EQ(links(doc_.gcdb), numbered_);
  EXPECT_EQ(watch->take(), std::vector<qint64>{}) << "a unit numbered already: no row written";

  // Links spoiled in every way a row can hold them: another number, a link on a row that takes
  // none, a null, a text, a sub-item's quantity; and two values SQLite stores as they were (a text
  // number in a real column, -0.0 in an integer one), which are not written again.
  const qint64 plain = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("无子目"));
  resetid(doc_, sheet1_);
  const auto expected = links(doc_.gcdb);
  const std::vector<std::tuple<qint64, QString, bool>> spoiled = {
      {items_[0], QStringLiteral("fxid = 7"), true},         {plain, QStringLiteral("id1 = 3"), true},
      {subItems_[0], QStringLiteral("id1 = NULL"), true},     {subItems_[1], QStringLiteral("fxid = 'x'"), true},
      {subItems_[2], QStringLiteral("xs = '50.5'"), false},  {subItems_[3], QStringLiteral("fxid = -0.0"), false},
      {subItems_[4], QStringLiteral("xs = 50.25"), true},    {items_[1], QStringLiteral("id1 = 2"), true}};
  std::vector<qint64> written;
  for (const auto& [id, set, writes] : spoiled) {
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET %1 WHERE id = ?").arg(set), {id});
    if (writes) written.push_back(id);
  }
  std::sort(written.begin(), written.end());
  watch->take();
  resetid(doc_, sheet1_);
  EXPECT_EQ(links(doc_.gcdb), expected) << "every link as a numbering from nothing leaves it";
  EXPECT_EQ(watch->take(), written);
}

// The numbering's writes are told as setting the links (fxid, id1, xs) alone: a watch of other
// columns (a keeper of the quantities) leaves the rows out, while a watch of a link column and a
// watch of every column note each row written.
TEST_F(RowLinksTest, TheLinksWrittenPassByTheWatchesOfOtherColumns) {
  const std::vector<std::pair<qint64, QString>> spoiled = {
      {items_[0], QStringLiteral("fxid = 9")}, {subItems_[0], QStringLiteral("id1 = 99")}, {subItems_[3], QStringLiteral("xs = 1.5")}};
  for (const auto& [id, set] : spoiled) doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET %1 WHERE id = ?").arg(set), {id});
  struct Case {
    const char* what;
    QStringList columns;
    bool notes;
  };
  const std::vector<Case> cases = {
      {"every column", {}, true},
      {"the quantities", {QStringLiteral("sy"), QStringLiteral("gcl"), QStringLiteral("lb")}, false},
      {"a sub-item's quantity share", {QStringLiteral("XS")}, true},
      {"an item's number", {QStringLiteral("fxid"), QStringLiteral("gcl")}, true},
  };
  std::vector<std::shared_ptr<store::TableWatch>> watches;
  for (const Case& c : cases) watches.push_back(doc_.gcdb.watchTable(QStringLiteral("tjb"), c.columns));
  ASSERT_TRUE(numberLinks(doc_.gcdb, doc_.dqsy, false));
  EXPECT_EQ(links(doc_.gcdb), numbered_);
  const std::vector<qint64> written = {items_[0], subItems_[0], subItems_[3]};
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(watches[i]->take(), cases[i].notes ? written : std::vector<qint64>{}) << cases[i].what;
  }
}

TEST_F(RowLinksTest, NumbersKeptFromTheLastShowingFollowEveryChange) {
  std::optional<RowLinks> last;
  resetid(doc_, sheet1_, last);
  ASSERT_TRUE(last);
  // Each change is followed by a numbering with what the last one left and compared with a
  // numbering from nothing.
  const auto same = [this, &last](const char* what) {
    resetid(doc_, sheet1_, last);
    const auto kept = links(doc_.gcdb);
    resetid(doc_, sheet1_);
    EXPECT_EQ(kept, links(doc_.gcdb)) << what;
  };
  same("nothing changed");
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = 99 WHERE id = ?"), {items_[0]});
  same("a bill quantity");
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = -5 WHERE id = ?"), {items_[1]});
  rebuild();
  same("an item moved up");
  addRow(items_[0], 4, QStringLiteral("子目"));
  same("a sub-item added");
  doc_.xtcs[kAnalyseEveryBillItem] = true;
  doc_.zblx = 0;
  same("only marked items count");
  doc_.xtcs[kAnalyseEveryBillItem] = false;
  same("every item counts again");
  {
    store::Transaction tx(doc_.gcdb);
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET fxid = 0, id1 = 0"));
  }
  same("a change rolled back");
  const qint64 other = addRow(items_[1], 4, QStringLiteral("子目"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET sy = 9 WHERE id = ?"), {other});
  same("a sub-item stored under another unit");
  // Another unit in use with the same rows: numbered for it.
  doc_.dqsy = 9;
  same("another unit");
}

// Edits as the sheet makes them, one after another, each followed by a numbering with what the
// last one left: the rows changed since are numbered on their own where they cannot move the
// others' numbers, and the unit again where they can; either way the links and the order are the
// ones a numbering from nothing leaves.
TEST_F(RowLinksTest, KeptNumbersFollowEditsRowByRow) {
  const store::Database& db = doc_.gcdb;
  const qint64 plain = addRow(2, 3, QStringLiteral("清单"), QStringLiteral("无子目"));
  const auto run = [&db](const QString& sql, const QVariantList& params = {}) { db.execute(sql, params); };
  const auto syidOf = [this](qint64 id) { return field(id, "syid").toLongLong(); };
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a sub-item's quantity", [&] { run(QStringLiteral("UPDATE tjb SET gcl = 3.5, hj = 7 WHERE id = ?"), {subItems_[1]}); }},
      {"an item's quantity, which its sub-items carry", [&] { run(QStringLiteral("UPDATE tjb SET gcl = 12.25 WHERE id = ?"), {items_[1]}); }},
      {"a sub-item's slot overwritten", [&] { run(QStringLiteral("UPDATE tjb SET id1 = 99 WHERE id = ?"), {subItems_[2]}); }},
      {"a link on an item without sub-items", [&] { run(QStringLiteral("UPDATE tjb SET fxid = 4, id1 = 2 WHERE id = ?"), {plain}); }},
      {"a link on a chapter row", [&] { run(QStringLiteral("UPDATE tjb SET id1 = 6 WHERE id = 2")); }},
      {"a link on a row of another unit",
       [&] { run(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, lb, fxid, id1) VALUES (900, 9, 1, 0, '清单', 3, 5)")); }},
      {"a chapter's order number past the last row's, the grid as it was",
       [&] { run(QStringLiteral("UPDATE tjb SET syid = ? WHERE id = 2"), {syidOf(plain) + 1}); }},
      {"a sub-item moved under the other item",
       [&] {
         run(QStringLiteral("UPDATE tjb SET sybh = ? WHERE id = ?"), {items_[0], subItems_[5]});
         rebuild();
       }},
      {"a sub-item deleted",
       [&] {
         run(QStringLiteral("CREATE TEMP TABLE deleted AS SELECT * FROM tjb WHERE id = ?"), {subItems_[0]});
         run(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {subItems_[0]});
         rebuild();
       }},
      {"the deletion undone",
       [&] {
         run(QStringLiteral("INSERT INTO tjb SELECT * FROM deleted"));
         rebuild();
       }},
      {"a sub-item that becomes a resource row", [&] { run(QStringLiteral("UPDATE tjb SET lb = '人工' WHERE id = ?"), {subItems_[6]}); }},
      {"the item without sub-items given one", [&] { addRow(plain, 4, QStringLiteral("估价")); }},
      {"an item's quantity through another connection",
       [&] {
         store::Database other = store::Database::open(db.path(), Keys::current().project, store::OpenMode::ReadWrite);
         other.execute(QStringLiteral("UPDATE tjb SET gcl = 77 WHERE id = ?"), {items_[0]});
         other.close();
       }},
  };
  std::optional<RowLinks> last;
  resetid(doc_, sheet1_, last);
  for (const auto& [what, edit] : edits) {
    edit();
    resetid(doc_, sheet1_, last);
    const auto kept = links(db);
    resetid(doc_, sheet1_);
    EXPECT_EQ(kept.join(u'\n').toStdString(), links(db).join(u'\n').toStdString()) << what;
  }
}

// A numbering read ahead on another connection while the document's connection goes on writing:
// the showing after it leaves the links a numbering from nothing leaves, whatever was written
// meanwhile, and, with nothing written, writes only the rows the reading found to differ.
TEST_F(RowLinksTest, ANumberingReadAheadTakesInWhatWasWrittenMeanwhile) {
  const store::Database& db = doc_.gcdb;
  store::useWriteAheadLog(db);
  const auto run = [&db](const QString& sql, const QVariantList& params = {}) { db.execute(sql, params); };
  const std::vector<std::pair<const char*, std::function<void()>>> meanwhile = {
      {"nothing", [] {}},
      {"an item's quantity, which its sub-items carry", [&] { run(QStringLiteral("UPDATE tjb SET gcl = 12.25 WHERE id = ?"), {items_[1]}); }},
      {"a sub-item's slot overwritten", [&] { run(QStringLiteral("UPDATE tjb SET id1 = 99 WHERE id = ?"), {subItems_[2]}); }},
      {"a sub-item that becomes a resource row", [&] { run(QStringLiteral("UPDATE tjb SET lb = '人工' WHERE id = ?"), {subItems_[3]}); }},
      {"a sub-item added", [&] { addRow(items_[0], 4, QStringLiteral("子目")); }},
      {"another unit in use", [&] { doc_.dqsy = 9; }},
  };
  // Links to put right on every item and sub-item.
  const auto spoil = [&] { run(QStringLiteral("UPDATE tjb SET fxid = 0, id1 = 0, xs = 0")); };
  for (const auto& [what, edit] : meanwhile) {
    spoil();
    std::optional<RowLinks> next;
    readLinksAhead(doc_, next);
    ASSERT_TRUE(next && next->ahead.valid()) << what;
    edit();
    const auto watch = db.watchTable(QStringLiteral("tjb"));
    resetid(doc_, sheet1_, next);
    const auto written = watch->take();
    const auto kept = links(db);
    resetid(doc_, sheet1_);
    EXPECT_EQ(kept.join(u'\n').toStdString(), links(db).join(u'\n').toStdString()) << what;
    if (std::string_view(what) == "nothing") {
      spoil();
      watch->take();
      resetid(doc_, sheet1_);
      EXPECT_EQ(written, watch->take());
    }
    doc_.dqsy = 2;
  }
}

// A showing after a numbering read ahead stores the grid order unless the order numbers the reading
// found, with the rows written since read again, still rise along the grid: after it, storing the
// grid order again changes no number, whatever was renumbered before or after the reading.
TEST_F(RowLinksTest, ANumberingReadAheadStoresTheOrderWhereItNoLongerRises) {
  const store::Database& db = doc_.gcdb;
  store::useWriteAheadLog(db);
  const auto run = [&db](const QString& sql, const QVariantList& params = {}) { db.execute(sql, params); };
  const auto orders = [&db] {
    QStringList out;
    for (const auto& r : db.query(QStringLiteral("SELECT id, quote(syid) FROM tjb ORDER BY id"))) out << r[0].toString() + u':' + r[1].toString();
    return out;
  };
  const auto swap = [&](qint64 a, qint64 b) {
    run(QStringLiteral("UPDATE tjb SET syid = CASE id WHEN ?1 THEN (SELECT syid FROM tjb WHERE id = ?2) ELSE (SELECT syid FROM tjb WHERE id = ?1) END "
                       "WHERE id IN (?1, ?2)"),
        {a, b});
  };
  const auto nothing = [] {};
  // Each case leaves the numbers rising for the next; the numbers that are not whole come last.
  const std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>>> cases = {
      {"the numbers rise", nothing, nothing},
      {"two rows the grid does not follow, as read", [&] { swap(subItems_[0], subItems_[1]); }, nothing},
      {"a row renumbered below the one above it meanwhile", nothing, [&] { run(QStringLiteral("UPDATE tjb SET syid = -1000 WHERE id = ?"), {subItems_[3]}); }},
      {"two rows swapped meanwhile", nothing, [&] { swap(items_[0], items_[1]); }},
      {"a row added meanwhile", nothing, [&] { addRow(items_[1], 4, QStringLiteral("子目")); }},
      {"a row whose number is a text, as read", [&] { run(QStringLiteral("UPDATE tjb SET syid = 'x' WHERE id = ?"), {subItems_[4]}); }, nothing},
      {"a row given a number that is not whole meanwhile", nothing, [&] { run(QStringLiteral("UPDATE tjb SET syid = 0.5 WHERE id = ?"), {subItems_[5]}); }},
  };
  for (const auto& [what, before, meanwhile] : cases) {
    before();
    std::optional<RowLinks> next;
    readLinksAhead(doc_, next);
    ASSERT_TRUE(next && next->ahead.valid()) << what;
    meanwhile();
    const auto watch = db.watchTable(QStringLiteral("tjb"));
    resetid(doc_, sheet1_, next);
    if (std::string_view(what) == "the numbers rise") {
      EXPECT_EQ(watch->take(), std::vector<qint64>{}) << what;
    }
    const QStringList shown = orders();
    resetid(doc_, sheet1_);
    EXPECT_EQ(shown.join(u' ').toStdString(), orders().join(u' ').toStdString()) << what;
  }
}

}  // namespace
