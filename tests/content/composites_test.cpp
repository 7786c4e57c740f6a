/*
 * Exercises how mixes in a row's content are broken down into component lines, and how an edited
 * mix gets its price and code. Lines go straight into hlb, then zkphb expands the mixes of a row
 * by multiplying mix consumption with the breakdown shares in cjphb; addphb first copies a
 * breakdown into the project and then expands. savephb stores an edited composition and prices its
 * lines, either under the same code or under a derived one such as 1812.1. The later tests call
 * newcjid directly to pin down how such suffixes are chosen. The project database, the library
 * database and the material table named in the document are shared by these calls.
 */
#include "content/composites.h"
#include "content/derivedcode.h"
#include "content/quotacontent.h"

#include "contentfixture.h"

using namespace ostrel;

namespace {

class CompositesTest : public test::ContentTest {
 protected:
  // Writes the line directly, without expanding anything, so a test decides itself when zkphb
  // runs. The tests pass cjlb 4 for a mix and 2 for a plain material; dedj stays unset.
  void addLine(qint64 id, const QString& code, double shl, int cjlb, const QString& name = QString(), double scdj = 0) {
    doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, shl, cjlb, scdj) VALUES (?, 2, ?, ?, ?, ?, ?)"),
                      {id, code, name, shl, cjlb, scdj});
  }
};

TEST_F(CompositesTest, TwoMixesOfARowShareOneCementLine) {
  // Concrete 1812 with cement 0.3 t per m3 and mortar 1801 with 0.25 t per m3.
  doc_.dedb.executeScript(QStringLiteral(
      "UPDATE cjphb SET sl = 0.3 WHERE phid = '1812' AND cjid = '832';"
      "UPDATE cjphb SET sl = 0.25 WHERE phid = '1801' AND cjid = '832';"));
  // Cement share of this mix: 1.02 × 0.3 = 0.306. The mortar below adds 0.5 × 0.25 = 0.125 to the
  // same line.
  addLine(4, QStringLiteral("1812"), 1.02, 4);
  addLine(4, QStringLiteral("1801"), 0.5, 4);
  content::zkphb(doc_, 4, 1);
  // Both mixes use cement, sand and water, yet a component has one line per row. New lines follow
  // the mixes in stored order, and the code order is part of the expectation.
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1812"), QStringLiteral("1801"), QStringLiteral("832"), QStringLiteral("899"),
                                   QStringLiteral("952"), QStringLiteral("866")}));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->shl, 0.431) << "0.306 + 0.125";
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("899"))->shl, 1.024) << "0.479 + 0.545";
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("952"))->shl, 0.847);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("866"))->shl, 0.324) << "0.184 + 0.140";
  // A component line created by the expansion takes its name and both prices from the material
  // table, so it can be costed without a further step.
  const auto cement = doc_.gcdb.queryOne(QStringLiteral("SELECT mc, dedj, scdj, cjlb, lb, sc FROM hlb WHERE id = 4 AND cjid = '832'"));
  EXPECT_EQ((*cement)[0].toString(), QStringLiteral("32.5级水泥"));
  EXPECT_DOUBLE_EQ((*cement)[1].toDouble(), 320);
  EXPECT_DOUBLE_EQ((*cement)[2].toDouble(), 380);
  EXPECT_EQ((*cement)[3].toInt(), 2);
  EXPECT_EQ((*cement)[4].toInt(), 2);
  EXPECT_EQ((*cement)[5].toInt(), 0);

  // Expanding again sets, it does not add.
  content::zkphb(doc_, 4, 1);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->shl, 0.431);
  EXPECT_EQ(lines(4).size(), 6u);

  // Flag 0 zeroes the component lines and keeps them.
  content::zkphb(doc_, 4, 0);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->shl, 0);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1812"))->shl, 1.02);
  // The zeroed lines still count, so a later expansion finds them in place and the row keeps its
  // six lines.
  EXPECT_EQ(lines(4).size(), 6u);
}

// A component line can hold two amounts, the quota's own and the share of the mixes. Expansion has
// to replace the second without losing or doubling the first, which is why the same row is
// expanded twice and then switched off.
TEST_F(CompositesTest, AMixAddsToWhatTheQuotaConsumesInItsOwnRight) {
  // A sub-item of 1-1-18-4 (82 m3 water for watering the fill) given concrete 1812 (0.18 m3 water
  // per m3).
  const qint64 id = addSubItem(3);
  // taode is called directly instead of through setxm, so the row's quota codes are set by hand
  // before its content is loaded.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET deh = '1-1-18-4', debh = '1-1-18-4' WHERE id = ?"), {id});
  content::taode(doc_, id, QStringLiteral("1-1-18-4"));
  ASSERT_DOUBLE_EQ(line(id, QStringLiteral("866"))->shl, 82);
  addLine(id, QStringLiteral("1812"), 1.02, 4);
  content::zkphb(doc_, id, 1);
  // The mix's term is rounded before it is added: 1.02 × 0.18 = 0.1836 becomes 0.184, giving
  // 82.184.
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("866"))->shl, 82.184) << "82 + 1.02 × 0.18";
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("832"))->shl, 0.379);
  content::zkphb(doc_, id, 1);
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("866"))->shl, 82.184) << "expanding again adds nothing";
  content::zkphb(doc_, id, 0);
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("866"))->shl, 82) << "the quota's own water stays";
  // Cement came from the mix alone, so nothing remains of it once the expansion is off, unlike the
  // water above.
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("832"))->shl, 0);

  // A quota that lists its own mix's components: they are the mix's share, a second mix adds to them.
  const qint64 wall = addSubItem(3);
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET deh = '4-6-1-2', debh = '4-6-1-2' WHERE id = ?"), {wall});
  content::taode(doc_, wall, QStringLiteral("4-6-1-2"));
  addLine(wall, QStringLiteral("1801"), 0.5, 4);
  content::zkphb(doc_, wall, 1);
  // The quota's listed water is not added on top of the mix's share: 1.836 + 0.140 = 1.976.
  // Counting it as the quota's own, as in the first half of this test, would give a larger figure.
  EXPECT_DOUBLE_EQ(line(wall, QStringLiteral("866"))->shl, 1.976) << "10.2 × 0.18 + 0.5 × 0.28";
  // Rounding per term shows here too: 3.7944 becomes 3.794, and 0.133 is added for the mortar.
  EXPECT_DOUBLE_EQ(line(wall, QStringLiteral("832"))->shl, 3.927) << "10.2 × 0.372 + 0.5 × 0.266";
}

// 1.0205 × 0.333 = 0.3398265, stored as 0.340. A consumption kept at full precision would fail
// this comparison.
TEST_F(CompositesTest, ExpansionRoundsEachTermToThreeDecimals) {
  doc_.dedb.execute(QStringLiteral("UPDATE cjphb SET sl = 0.333 WHERE phid = '1812' AND cjid = '832'"));
  addLine(4, QStringLiteral("1812"), 1.0205, 4);
  content::zkphb(doc_, 4, 1);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->shl, 0.340);
}

// A mix is expanded by the project's breakdown, the composition the user may have edited, and by the
// library's when the project has none; a component only in a regional material table gets no line.
TEST_F(CompositesTest, ExpansionReadsTheProjectsBreakdownElseTheLibrarysAndTheBaseMaterialTable) {
  addLine(4, QStringLiteral("1812"), 1.0, 4);
  content::zkphb(doc_, 4, 1);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->shl, 0.372) << "the library's breakdown";

  // The project's breakdown differs from the library's in the cement share, 0.5 against 0.372, so
  // the figure on the line tells which one was read. It also brings in 8888, a code the library's
  // CJB lacks.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES ('1812', '832', 0.5), ('1812', '8888', 2.5)"));
  doc_.dedb.executeScript(QStringLiteral(
      "CREATE TABLE cjb2 (cjid TEXT COLLATE NOCASE UNIQUE, mc TEXT, xhgg TEXT, dw TEXT, dedj REAL, scdj REAL, cjlb INTEGER, sc INTEGER);"
      "INSERT INTO cjb2 SELECT cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc FROM CJB;"
      "INSERT INTO cjb2 VALUES ('8888', '外加剂', NULL, 'kg', 6, 6, 2, 0);"));
  // The document now points at a regional table that does know 8888. The line must still not
  // appear, because new component lines are looked up in the base table.
  doc_.cjtable = QStringLiteral("cjb2");
  content::zkphb(doc_, 4, 1);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->shl, 0.5) << "the project's breakdown";
  EXPECT_FALSE(line(4, QStringLiteral("8888")).has_value());
}

// The line stands for one the user has renamed and repriced. Expansion may overwrite its
// consumption but has to leave name, prices and note alone.
TEST_F(CompositesTest, AnExistingComponentLineKeepsItsFieldsButTakesTheConsumption) {
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dedj, scdj, shl, cjlb, note) VALUES (4, 2, '832', '水泥(自购)', 300, 350, 4.1, 2, '增加')"));
  addLine(4, QStringLiteral("1812"), 10.2, 4);
  content::zkphb(doc_, 4, 1);
  const auto r = doc_.gcdb.queryOne(QStringLiteral("SELECT mc, dedj, scdj, shl, note FROM hlb WHERE id = 4 AND cjid = '832'"));
  EXPECT_EQ((*r)[0].toString(), QStringLiteral("水泥(自购)"));
  EXPECT_DOUBLE_EQ((*r)[2].toDouble(), 350);
  // 10.2 × 0.372 = 3.7944, rounded to 3.794. The 4.1 on the line is replaced, not added to.
  EXPECT_DOUBLE_EQ((*r)[3].toDouble(), 3.794);
  EXPECT_EQ((*r)[4].toString(), QStringLiteral("增加"));
}

// The mix line has to be in the row before addphb is called, because the expansion takes its
// consumption: 2.0 × 0.83 = 1.66 of 952 and 2.0 × 0.18 = 0.36 of water.
TEST_F(CompositesTest, AddingACompositeBringsItsBreakdownAndExpandsTheRow) {
  addLine(4, QStringLiteral("1812"), 2.0, 4);
  content::addphb(doc_, QStringLiteral("1812"), 4);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1812'")).toInt(), 4);
  // The four components also enter the project's price list, one entry per component.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 4);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("952"))->shl, 1.66);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("866"))->shl, 0.36);

  // Already in the project: not copied again, still expanded.
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = 3 WHERE id = 4 AND cjid = '1812'"));
  content::addphb(doc_, QStringLiteral("1812"), 4);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1812'")).toInt(), 4);
  // 3 × 0.83 = 2.49: the changed consumption is picked up although the breakdown was already there
  // and its count stays at four.
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("952"))->shl, 2.49);

  // A plain material changes nothing.
  const auto before = lines(4).size();
  // Code 832 has no breakdown of its own, so there is nothing to copy and no line to add.
  content::addphb(doc_, QStringLiteral("832"), 4);
  EXPECT_EQ(lines(4).size(), before);
  EXPECT_FALSE(doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM cjphb WHERE phid = '832'")).has_value());
}

// The composition is priced at the market prices of its components: 300 × 0.5 + 40 × 1.2 = 198.
// The base prices 320 and 60 would give 232, so the test tells the two apart.
TEST_F(CompositesTest, SavingACompositionPricesEveryLineOfItsCode) {
  addLine(4, QStringLiteral("1812"), 10.2, 4, QStringLiteral("C25水泥混凝土"), 0);
  const qint64 other = addSubItem(3);
  addLine(other, QStringLiteral("1812"), 5.1, 4, QStringLiteral("C25水泥混凝土"), 0);
  // Row 4 holds a single line here, so the query without a code yields the stid of the mix.
  const qint64 stid = doc_.gcdb.scalar(QStringLiteral("SELECT stid FROM hlb WHERE id = 4")).toLongLong();
  const std::vector<content::ComponentRow> components = {
      {QStringLiteral("832"), QStringLiteral("32.5级水泥"), QString(), QStringLiteral("t"), 320, 300.00, 0.5},
      {QStringLiteral("899"), QStringLiteral("中(粗)砂"), QString(), QStringLiteral("m3"), 60, 40.00, 1.2}};

  // Direct editing: the code stays and every line of it takes the price.
  const content::SavedComposite direct = content::savephb(doc_, 4, stid, QStringLiteral("1812"), QStringLiteral("C25水泥混凝土"), components, true);
  EXPECT_DOUBLE_EQ(direct.price, 198.00);
  EXPECT_EQ(direct.code, QStringLiteral("1812"));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1812"))->scdj, 198.00);
  EXPECT_DOUBLE_EQ(line(other, QStringLiteral("1812"))->scdj, 198.00);
  // The saved composition becomes the project's breakdown of 1812, with the two components passed
  // in.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1812'")).toInt(), 2);
  // Direct editing changes the shared composition, so no override for a single row is recorded in
  // cjhlb.
  EXPECT_FALSE(doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM cjhlb")).has_value());
}

// With the last argument false the edit belongs to row 4 alone. Another row uses 1812 as well, so
// the edited mix must move to a new code or that row would change with it.
TEST_F(CompositesTest, ACompositionOfOneRowGetsACodeOfItsOwn) {
  addLine(4, QStringLiteral("1812"), 10.2, 4, QStringLiteral("C25水泥混凝土"), 0);
  const qint64 other = addSubItem(3);
  addLine(other, QStringLiteral("1812"), 5.1, 4, QStringLiteral("C25水泥混凝土"), 0);
  // Gives 1812 a breakdown in the project beforehand; its count of one is checked after the save
  // to show that the original composition was left alone.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES ('1812', '832', 0.372)"));
  const qint64 stid = doc_.gcdb.scalar(QStringLiteral("SELECT stid FROM hlb WHERE id = 4")).toLongLong();
  const std::vector<content::ComponentRow> components = {
      {QStringLiteral("832"), QStringLiteral("32.5级水泥"), QString(), QStringLiteral("t"), 320, 300.00, 0.5},
      {QStringLiteral("899"), QStringLiteral("中(粗)砂"), QString(), QStringLiteral("m3"), 60, 40.00, 1.2}};

  const content::SavedComposite saved = content::savephb(doc_, 4, stid, QStringLiteral("1812"), QStringLiteral("C25水泥混凝土"), components, false);
  EXPECT_EQ(saved.code, QStringLiteral("1812.1"));
  // The line is recoded in place: 1812 is gone from row 4 and no second line appears beside it.
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1812.1")}));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1812.1"))->scdj, 198.00);
  EXPECT_DOUBLE_EQ(line(other, QStringLiteral("1812"))->scdj, 0) << "the other row keeps its composite and price";
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1812'")).toInt(), 1);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1812.1'")).toInt(), 2);
  // The override holds one cjhlb record per component, tied to the row id and the derived code.
  // The second one is the sand with its consumption of 1.2.
  const auto override = doc_.gcdb.query(QStringLiteral("SELECT id, cjid1, cjid, scdj, shl FROM cjhlb ORDER BY stid"));
  ASSERT_EQ(override.size(), 2u);
  EXPECT_EQ(override[0][0].toLongLong(), 4);
  EXPECT_EQ(override[0][1].toString(), QStringLiteral("1812.1"));
  EXPECT_DOUBLE_EQ(override[1][4].toDouble(), 1.2);

  // Saving it again keeps its derived code and rewrites the override.
  const content::SavedComposite again = content::savephb(doc_, 4, stid, saved.code, QStringLiteral("C25水泥混凝土"), components, false);
  EXPECT_EQ(again.code, QStringLiteral("1812.1"));
  // Still two records: the earlier override is replaced, and the derived code does not gain a
  // second suffix.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjhlb")).toInt(), 2);
}

// Separate suite for newcjid, which takes a code, a name and a price and returns the code to use;
// addLine supplies the materials in use.
class DerivedCodeTest : public CompositesTest {};

// One line uses 101, so changing its price from 1200 to 1350 affects no other line and needs no
// new code.
TEST_F(DerivedCodeTest, ASoleUserKeepsItsCode) {
  addLine(4, QStringLiteral("101"), 1, 2, QStringLiteral("原木"), 1200);
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("101"), QStringLiteral("原木"), 1350), QStringLiteral("101"));
}

// Several lines share 101, so a changed price calls for a new code. The prices asked for match no
// line present, which rules out borrowing an existing derived code.
TEST_F(DerivedCodeTest, NewCodesCountOnFromTheLargestSuffix) {
  for (int i = 0; i < 3; ++i) addLine(4, QStringLiteral("101"), 1, 2, QStringLiteral("原木"), 1200);
  addLine(4, QStringLiteral("101.1"), 1, 2, QStringLiteral("原木"), 1250);
  addLine(4, QStringLiteral("101.2"), 1, 2, QStringLiteral("原木"), 1300);
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("101"), QStringLiteral("原木"), 1350), QStringLiteral("101.3"));
  for (int n = 3; n <= 9; ++n) addLine(4, QStringLiteral("101.") + QString::number(n), 1, 2, QStringLiteral("原木"), 1300 + n);
  // Suffixes are compared as numbers. In text order 101.9 comes after 101.10, and the next call
  // would then offer 101.10 again instead of 101.11.
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("101"), QStringLiteral("原木"), 1400), QStringLiteral("101.10"));
  addLine(4, QStringLiteral("101.10"), 1, 2, QStringLiteral("原木"), 1310);
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("101"), QStringLiteral("原木"), 1400), QStringLiteral("101.11"));
  // A derived code is taken back to its base before counting on, so 101.4 leads to 101.11 and not
  // to 101.4.1.
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("101.4"), QStringLiteral("原木(改)"), 1400), QStringLiteral("101.11"));
}

// Name and price together identify the material: 原木 at 1350 already exists as 101.4, so that code
// is reused instead of opening 101.5. The two lines of 101 keep the sole-user rule from applying.
TEST_F(DerivedCodeTest, AnEqualMaterialLendsItsDerivedCode) {
  addLine(4, QStringLiteral("101"), 1, 2, QStringLiteral("原木"), 1200);
  addLine(4, QStringLiteral("101"), 1, 2, QStringLiteral("原木"), 1200);
  addLine(4, QStringLiteral("101.4"), 1, 2, QStringLiteral("原木"), 1350);
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("101"), QStringLiteral("原木"), 1350), QStringLiteral("101.4"));
  // A name that differs in case is no equal material.
  addLine(4, QStringLiteral("20.1"), 1, 2, QStringLiteral("Steel"), 10);
  addLine(4, QStringLiteral("20"), 1, 2, QStringLiteral("steel"), 5);
  addLine(4, QStringLiteral("20"), 1, 2, QStringLiteral("steel"), 5);
  // The price of 10 matches the line of 20.1, but Steel is not steel, so the count goes on to
  // 20.2.
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("20"), QStringLiteral("steel"), 10), QStringLiteral("20.2"));
}

TEST_F(DerivedCodeTest, ANewCodeIsNeverOneAnotherMaterialHas) {
  // Codes that merely begin with the base (1011, 1019) say nothing about the next suffix, and
  // 101.1 is already held by the project's price list and 101.2 by a breakdown, though no line
  // carries them.
  addLine(4, QStringLiteral("101"), 1, 2, QStringLiteral("原木"), 1200);
  addLine(4, QStringLiteral("101"), 1, 2, QStringLiteral("原木"), 1200);
  addLine(4, QStringLiteral("1019"), 1, 2, QStringLiteral("锯材"), 1500);
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, scdj) VALUES ('101.1', '原木(甲)', 1280)"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES ('1812', '101.2', 0.1)"));
  // Suffix 1 is held in cjb and suffix 2 in cjphb, which leaves 3. Reading the lines of the row
  // alone would have returned 101.1.
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("101"), QStringLiteral("原木"), 1350), QStringLiteral("101.3"));

  // A code of the library's material table is never taken either.
  doc_.dedb.execute(QStringLiteral("INSERT INTO CJB (cjid, mc, cjlb) VALUES ('832.1', '42.5级水泥', 2)"));
  addLine(4, QStringLiteral("832"), 1, 2, QStringLiteral("32.5级水泥"), 320);
  // The second line of 832 is what forces a new code; a sole user would simply keep 832.
  addLine(4, QStringLiteral("832"), 1, 2, QStringLiteral("32.5级水泥"), 320);
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("832"), QStringLiteral("32.5级水泥"), 400), QStringLiteral("832.2"));
  // Nor one that differs only in case from a code in use.
  addLine(4, QStringLiteral("A1"), 1, 2, QStringLiteral("x"), 1);
  addLine(4, QStringLiteral("a1.1"), 1, 2, QStringLiteral("y"), 2);
  addLine(4, QStringLiteral("A1"), 1, 2, QStringLiteral("x"), 1);
  // a1.1 occupies suffix 1 for A1 too, while the new code keeps the spelling of the code passed
  // in.
  EXPECT_EQ(content::newcjid(doc_, QStringLiteral("A1"), QStringLiteral("x"), 3), QStringLiteral("A1.2"));
}

}  // namespace
