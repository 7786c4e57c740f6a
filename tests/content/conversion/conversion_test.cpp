// Sub-item conversions on the shipped sample library: the rules a row is offered, the choices kept
// in hsb, and applying them to the content lines (auxiliary step quotas, coefficients, options,
// stabilised soil, mix swaps), with contents worked by hand.

#include "content/conversion/adjvalue.h"
#include "content/conversion/conversion.h"
#include "content/rowfill.h"

#include "content/contentfixture.h"

#include <cmath>

using namespace ostrel;
using namespace ostrel::content;

namespace {

// The whole text has to be a number, optionally led by an operator or by the x.code* source form;
// trailing text makes it invalid. Applied to 10, a bare number replaces the amount (1.2 gives 1.2)
// and an operator changes it (*0.5 gives 5). Division by zero parses but leaves the 10 as it is.
TEST(AdjValue, NumbersAndOperatorsOnly) {
  const struct {
    const char* text;
    bool valid;
    char op;
    double number;
    double applied;  // to 10, the source form to a source consumption of 10
  } cases[] = {
      {"0", true, '=', 0, 0},          {"1.2", true, '=', 1.2, 1.2},     {"*0.5", true, '*', 0.5, 5},
      {"+0.5", true, '+', 0.5, 10.5},  {"-1", true, '-', 1, 9},          {"/2", true, '/', 2, 5},
      {"x.832*1.05", true, 'x', 1.05, 10.5}, {"/0", true, '/', 0, 10},   {"", false, 0, 0, 0},
      {"abc", false, 0, 0, 0},         {"1 where 1=1", false, 0, 0, 0},  {"*1; delete from hlb", false, 0, 0, 0},
      {"832*2", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<AdjValue> v = parseAdjValue(QString::fromUtf8(c.text));
    ASSERT_EQ(v.has_value(), c.valid) << c.text;
    // Invalid texts carry placeholder zeros in the table, so there is nothing more to compare for
    // them.
    if (!v) continue;
    EXPECT_EQ(v->op, QLatin1Char(c.op)) << c.text;
    EXPECT_DOUBLE_EQ(v->number, c.number) << c.text;
    EXPECT_DOUBLE_EQ(applyAdjValue(*v, 10), c.applied) << c.text;
  }
  EXPECT_EQ(parseAdjValue(QStringLiteral("x.832*1.05"))->source, QStringLiteral("832"));
}

TEST(AuxiliaryMultiple, RoundedToOneDecimalThenUp) {
  const std::pair<double, int> cases[] = {{2.04, 2}, {2.06, 3}, {2.3, 3}, {2.5, 3}, {2.7, 3}, {3.0, 3}, {0.2, 1}, {-2.3, -3}, {-3, -3}};
  for (const auto& [q, n] : cases) EXPECT_EQ(auxiliaryMultiple(q), n) << q;
}

// Rows are made from real quotas of the sample library, and the helpers read back what a
// conversion leaves: consumption, coefficient and the stored choices.
class ConversionTest : public test::ContentTest {
 protected:
  // Going through setxm gives the row its code, name and content lines, which loadConversion and
  // applyConversion work from.
  qint64 subItem(const char* quota) {
    const qint64 id = addSubItem(3);
    EXPECT_TRUE(content::setxm(doc_, content::FillKind::Quota, 1, id, QString::fromUtf8(quota), false).filled) << quota;
    return id;
  }
  // A missing line yields NaN, so it can't be mistaken for one that is present with consumption 0.
  // The mix swap test relies on the difference.
  double shl(qint64 id, const char* code) const {
    const auto l = line(id, QString::fromUtf8(code));
    return l ? l->shl : std::nan("");
  }
  // Unlike shl, a missing line reads as 0 here, because an empty query result converts to 0.
  double xs(qint64 id, const char* code) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT xs FROM hlb WHERE id = ? AND cjid = ?"), {id, QString::fromUtf8(code)}).toDouble();
  }
  // The kinds the tests read are 0 for auxiliary values, 1 for options, 2 for soil shares and 4
  // for the coefficient boxes. Entries end with a backslash.
  QString choices(qint64 id, int kind) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM hsb WHERE id = ? AND lb = ?"), {id, kind}).toString();
  }
  // Points into the options of the given setup, so ticking through it changes what applyConversion
  // receives. The pointer holds while that vector is unchanged; an unknown name gives null, which
  // the callers do not test for.
  OptionRule* option(ConversionSetup& s, const char* name) {
    for (OptionRule& o : s.options) {
      if (o.name == QString::fromUtf8(name)) return &o;
    }
    return nullptr;
  }
  // Takes one or more complete SQL value tuples in the column order of the statement.
  void addRule(const QString& values) {
    doc_.dedb.execute(QStringLiteral("INSERT INTO BaseQuotaAI (QuotaID, QbsID, CarryMode, id1, AdjDesc1, BaseVal1, AdjVal1) VALUES ") + values);
  }
};

TEST_F(ConversionTest, RulesOfAQuotaItsChapterAndEveryQuota) {
  const qint64 haul = subItem("1-1-11-9");
  // A chapter rule and a global rule of the auxiliary kind are no options.
  addRule(QStringLiteral("(0, '5', 3, '10010', '章节辅助', '1', '0.5'), (0, '0', 3, '10010', '全局辅助', '1', '0.5'), "
                         "(0, '0', NULL, '-2', '全局选项', NULL, '1.1')"));
  const ConversionSetup s = loadConversion(doc_, haul);
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.caption, QStringLiteral("子目换算[1-1-11-9\\8t以内自卸汽车运土 运距1km\\1000m3]"));
  EXPECT_FALSE(s.editMode);
  ASSERT_EQ(s.auxiliary.size(), 1u);
  EXPECT_EQ(s.auxiliary[0].name, QStringLiteral("运距km"));
  EXPECT_EQ(s.auxiliary[0].deh, QStringLiteral("1-1-11-10"));
  EXPECT_DOUBLE_EQ(s.auxiliary[0].base, 1);
  EXPECT_EQ(s.auxiliary[0].step, QStringLiteral("0.5"));
  // One option comes from the library's own rules and one is the global rule just added. The two
  // auxiliary rules appear neither here nor in the auxiliary list, whose size is still 1.
  ASSERT_EQ(s.options.size(), 2u);
  EXPECT_EQ(s.options[0].name, QStringLiteral("运输道路为施工便道时"));
  EXPECT_EQ(s.options[0].description, QStringLiteral("机械×1.05;"));
  EXPECT_EQ(s.options[1].name, QStringLiteral("全局选项"));
  EXPECT_TRUE(s.soil.empty());
  EXPECT_TRUE(s.mixes.empty()) << "no mix line";

  const ConversionSetup concrete = loadConversion(doc_, subItem("4-6-1-2"));
  ASSERT_GE(concrete.options.size(), 3u);
  // The description shows material names, while codes holds the same instruction with material
  // codes: 102 is 锯材 and 101 is 原木.
  EXPECT_EQ(concrete.options[0].description, QStringLiteral("锯材=*0.5;"));
  EXPECT_EQ(concrete.options[0].codes, QStringLiteral("102=*0.5;"));
  EXPECT_EQ(concrete.options[2].description, QStringLiteral("锯材->原木=0.016;"));
  EXPECT_EQ(concrete.options[2].codes, QStringLiteral("102->101=0.016;"));
  EXPECT_EQ(concrete.currentMix.cjid, QStringLiteral("1812"));
  EXPECT_FALSE(concrete.mixes.empty());
}

TEST_F(ConversionTest, HaulDistanceAddsTheStepQuotaFourTimes) {
  const qint64 id = subItem("1-1-11-9");
  ConversionSetup s = loadConversion(doc_, id);
  s.auxiliary[0].actual = QStringLiteral("3");  // (3 − 1) / 0.5 = 4 steps of 1-1-11-10
  const ConversionOutcome out = applyConversion(doc_, s);
  ASSERT_TRUE(out.applied) << out.error.toStdString();
  // 11.51 + 4 × 1.46 = 17.35. The step quota's content goes into the line the haul quota already
  // has.
  EXPECT_NEAR(shl(id, "1381"), 11.51 + 4 * 1.46, 1e-9);
  EXPECT_EQ(field(id, "deh").toString(), QStringLiteral("1-1-11-9换"));
  EXPECT_EQ(field(id, "nr").toString(), QStringLiteral("×4"));
  EXPECT_EQ(field(id, "mc").toString(), QStringLiteral("8t以内自卸汽车运土 运距3km"));
  // The choice is stored under the step quota's code, not its position in the list, together with
  // the distance entered.
  EXPECT_EQ(choices(id, 0), QStringLiteral("a:1-1-11-10|3\\"));

  // Reopened: edit mode with the value restored; a second OK starts from the library again.
  ConversionSetup again = loadConversion(doc_, id);
  EXPECT_TRUE(again.editMode);
  EXPECT_TRUE(again.caption.endsWith(QStringLiteral("修改")));
  EXPECT_EQ(again.auxiliary[0].actual, QStringLiteral("3"));
  again.auxiliary[0].actual = QStringLiteral("2");
  applyConversion(doc_, again);
  // 2 km is (2 − 1) / 0.5 = 2 steps, so the result is 14.43. Starting from the converted 17.35
  // would have added to the earlier steps.
  EXPECT_NEAR(shl(id, "1381"), 11.51 + 2 * 1.46, 1e-9) << "conversions never stack";
  EXPECT_EQ(field(id, "deh").toString(), QStringLiteral("1-1-11-9换")) << "marked once";
  EXPECT_EQ(field(id, "mc").toString(), QStringLiteral("8t以内自卸汽车运土 运距2km"));
}

// Coefficient box 0 covers the whole quota, while the ticked option touches labour alone. Both end
// up in xs, so the consumptions themselves stay as the library has them.
TEST_F(ConversionTest, LabourOptionAndCoefficientBoxes) {
  const qint64 id = subItem("4-6-1-2");
  ConversionSetup s = loadConversion(doc_, id);
  option(s, "在水中施工时")->ticked = true;
  s.coefficients[0] = QStringLiteral("1.1");
  ASSERT_TRUE(applyConversion(doc_, s).applied);
  EXPECT_DOUBLE_EQ(xs(id, "1"), 1.1 * 1.2) << "the box sets 1.1, the option multiplies labour by 1.2";
  EXPECT_DOUBLE_EQ(xs(id, "102"), 1.1);
  EXPECT_DOUBLE_EQ(xs(id, "1271"), 1.1);
  // Putting the 1.1 on the mix as well as on its component lines would count it twice.
  EXPECT_DOUBLE_EQ(xs(id, "1812"), 1) << "the mix is costed through its components";
  EXPECT_EQ(field(id, "nr").toString(), QStringLiteral("定额*1.1, 人工×1.2;"));
  // An option's key combines quota id, chapter and rule name, so it still finds its rule when the
  // order of the rules changes.
  EXPECT_EQ(choices(id, 1), QStringLiteral("o:10044/25/在水中施工时|在水中施工时\\"));
  EXPECT_EQ(choices(id, 4), QStringLiteral("1|1.1\\"));
}

// The rule 102->101=0.016 removes the 102 line altogether and brings in 101 with the given
// consumption and its price from the library.
TEST_F(ConversionTest, ResourceItemsReplaceAndScaleLines) {
  const qint64 id = subItem("4-6-1-2");
  ConversionSetup s = loadConversion(doc_, id);
  option(s, "以原木代替锯材时")->ticked = true;
  ASSERT_TRUE(applyConversion(doc_, s).applied);
  EXPECT_TRUE(std::isnan(shl(id, "102")));
  EXPECT_DOUBLE_EQ(shl(id, "101"), 0.016);
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("101"))->dedj, 1120);
}

// Adjustment values that do not parse as a number or an operator form leave the content as it was.
// The conversion still counts as applied, and line count, consumption and coefficient of the
// labour line are unchanged.
TEST_F(ConversionTest, LibraryTextNeverChangesAStatement) {
  const qint64 id = subItem("4-6-1-2");
  addRule(QStringLiteral("(10044, '25', NULL, '1', '恶意', NULL, '1 WHERE 1=1; DELETE FROM hlb; --'), "
                         "(10044, '25', NULL, '-1', '恶意2', NULL, '2) WHERE 1=1 --')"));
  const std::vector<test::Line> before = lines(id);
  ConversionSetup s = loadConversion(doc_, id);
  option(s, "恶意")->ticked = true;
  option(s, "恶意2")->ticked = true;
  ASSERT_TRUE(applyConversion(doc_, s).applied);
  ASSERT_EQ(lines(id).size(), before.size());
  EXPECT_DOUBLE_EQ(shl(id, "1"), 8.9);
  EXPECT_DOUBLE_EQ(xs(id, "1"), 1);
}

// The swap replaces the mix line at the same 10.2 m3 and expands the new mix, for example 10.2 ×
// 0.374 = 3.8148, rounded to 3.815 for its cement.
TEST_F(ConversionTest, ConcreteGradeSwapC25ToC30) {
  const qint64 id = subItem("4-6-1-2");
  ConversionSetup s = loadConversion(doc_, id);
  s.pickedMix = QStringLiteral("1813");
  ASSERT_TRUE(applyConversion(doc_, s).applied);
  EXPECT_TRUE(std::isnan(shl(id, "1812")));
  EXPECT_DOUBLE_EQ(shl(id, "1813"), 10.2);
  // Components of C30 per m3: 833 0.374, 899 0.46, 952 0.84, 866 0.18; the quota uses 10.2 m3.
  EXPECT_DOUBLE_EQ(shl(id, "833"), 3.815);
  EXPECT_DOUBLE_EQ(shl(id, "899"), 4.692);
  EXPECT_DOUBLE_EQ(shl(id, "952"), 8.568);
  EXPECT_DOUBLE_EQ(shl(id, "866"), 1.836);
  // The line remains with consumption 0, in keeping with zkphb, which zeroes component lines
  // instead of deleting them. Sand, stone and water are shared by both grades and simply take new
  // amounts.
  EXPECT_DOUBLE_EQ(shl(id, "832"), 0) << "the C25 cement is the old mix's only";
  EXPECT_EQ(field(id, "nr").toString(), QStringLiteral("C30水泥混凝土"));
  EXPECT_EQ(field(id, "deh").toString(), QStringLiteral("4-6-1-2换"));
}

// The lines a conversion writes carry the project's market prices: a component the project
// prices already at its own price, one new to the project entering the price list with the price
// its line carries. One market price per code, whatever wrote the line.
TEST_F(ConversionTest, ConvertedLinesTakeTheProjectsMarketPrices) {
  const qint64 id = subItem("4-6-1-2");
  // Sets up both cases at once: 833 has a project price of 555.55 that no library price should
  // displace, and 952 has no entry, so the conversion has to create one.
  doc_.gcdb.execute(QStringLiteral("DELETE FROM cjb WHERE cjid = '833'"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, dw, cjlb, dedj, scdj) VALUES ('833', '42.5级水泥', 't', 2, 350, 555.55)"));
  doc_.gcdb.execute(QStringLiteral("DELETE FROM cjb WHERE cjid = '952'"));
  ConversionSetup s = loadConversion(doc_, id);
  s.pickedMix = QStringLiteral("1813");
  ASSERT_TRUE(applyConversion(doc_, s).applied);
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM hlb WHERE id = ? AND cjid = '833'"), {id}).toDouble(), 555.55);
  // The join counts the lines whose price equals their list entry, the second query counts all of
  // them. A code missing from the list or a differing price makes the first number smaller. Lines
  // with cjlb 0 are left out of both.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb h JOIN cjb c ON c.cjid = h.cjid WHERE h.id = ? AND h.cjlb <> 0 "
                                            "AND h.scdj = c.scdj"),
                             {id}).toInt(),
            doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ? AND cjlb <> 0"), {id}).toInt())
      << "every line at its code's price in the list";
}

// The row's name follows the swapped mix: the old grade in it becomes the new one; a name that
// names no grade of the old mix stays.
TEST_F(ConversionTest, TheNameFollowsTheSwappedMix) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"C25混凝土基础", "C30混凝土基础"},
               {"基础 c25", "基础 C30"},
               {"现浇C25水泥混凝土", "现浇C30水泥混凝土"},
               {"混凝土基础", "混凝土基础"},
               {"C250基础", "C250基础"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const qint64 id = subItem("4-6-1-2");
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET mc = ? WHERE id = ?"), {QString::fromUtf8(c.before), id});
    ConversionSetup s = loadConversion(doc_, id);
    s.pickedMix = QStringLiteral("1813");
    ASSERT_TRUE(applyConversion(doc_, s).applied);
    EXPECT_EQ(field(id, "mc").toString(), QString::fromUtf8(c.after));
  }
}

// The replacement is checked before the first write, so a valid option ticked alongside it is not
// carried out either: no choices are stored and the code gets no mark.
TEST_F(ConversionTest, AMissingReplacementMixIsRefusedBeforeAnythingChanges) {
  const qint64 id = subItem("4-6-1-2");
  const std::vector<test::Line> before = lines(id);
  ConversionSetup s = loadConversion(doc_, id);
  s.pickedMix = QStringLiteral("9999");
  option(s, "在水中施工时")->ticked = true;
  const ConversionOutcome out = applyConversion(doc_, s);
  EXPECT_FALSE(out.applied);
  EXPECT_FALSE(out.error.isEmpty());
  ASSERT_EQ(lines(id).size(), before.size());
  // before[4] relies on 832 being the fifth stored line of this quota; a change in the library's
  // line order would break the comparison.
  EXPECT_DOUBLE_EQ(shl(id, "832"), before[4].shl);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hsb WHERE id = ?"), {id}).toInt(), 0);
  EXPECT_EQ(field(id, "deh").toString(), QStringLiteral("4-6-1-2"));
}

// Consumptions follow the ratio of new to base share: cement 16.497 × 6 / 5 = 19.7964 and stone
// 205.57 × 94 / 95, about 203.41.
TEST_F(ConversionTest, StabilisedSoilFiveToSixPercent) {
  const qint64 id = subItem("2-1-7-5");
  ConversionSetup s = loadConversion(doc_, id);
  ASSERT_EQ(s.soil.size(), 2u);
  EXPECT_EQ(s.soil[0].cjid, QStringLiteral("832"));
  EXPECT_DOUBLE_EQ(s.soil[0].base, 5);
  s.soil[0].adjusted = 6;
  // Given the index of the share that was edited, the call returns the index of the other one and
  // sets it to the rest of 100, here 100 − 6 = 94. It has to run before applyConversion, which
  // takes both shares as they stand.
  EXPECT_EQ(soilComplement(s.soil, 0), std::optional<size_t>(1));
  EXPECT_DOUBLE_EQ(s.soil[1].adjusted, 94);
  ASSERT_TRUE(applyConversion(doc_, s).applied);
  EXPECT_NEAR(shl(id, "832"), 16.497 * 6 / 5, 1e-9);
  EXPECT_NEAR(shl(id, "958"), 205.57 * 94 / 95, 1e-9);
  EXPECT_EQ(field(id, "nr").toString(), QStringLiteral("6:94"));
  EXPECT_EQ(choices(id, 2), QStringLiteral("s:832|6\\s:958|94\\"));
}

// Reapplying rebuilds the content from the library, which alone would wipe out what the user did
// to the lines in between. The re-measured line and the added one have to survive and be reported
// as kept.
TEST_F(ConversionTest, EditModeRebuildKeepsManualLineEdits) {
  const qint64 id = subItem("4-6-1-2");
  ConversionSetup s = loadConversion(doc_, id);
  option(s, "在水中施工时")->ticked = true;
  applyConversion(doc_, s);
  // The user re-measures a line and adds one in the lower pane.
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = 3, note = '原消耗量:2.1' WHERE id = ? AND cjid = '651'"), {id});
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb, note) "
                                   "VALUES (?, 2, '656', '铁丝', 'kg', 6.1, 6.5, 0.8, 2, '增加')"),
                    {id});
  ConversionSetup again = loadConversion(doc_, id);
  ASSERT_TRUE(again.editMode);
  again.coefficients[3] = QStringLiteral("1.05");
  const ConversionOutcome out = applyConversion(doc_, again);
  EXPECT_DOUBLE_EQ(shl(id, "651"), 3);
  EXPECT_DOUBLE_EQ(shl(id, "656"), 0.8);
  // 1.2, not 1.2 × 1.2: the option was restored as ticked and applied to fresh lines. Box 3
  // reaches 1271 but not labour.
  EXPECT_DOUBLE_EQ(xs(id, "1"), 1.2) << "the option applied once, on the rebuilt content";
  EXPECT_DOUBLE_EQ(xs(id, "1271"), 1.05);
  EXPECT_EQ(out.keptLines.size(), 2);
}

// Unticking the last choice still triggers the rebuild, so the labour coefficient returns to 1 and
// the stored choices are deleted.
TEST_F(ConversionTest, EditModeWithEveryChoiceRemovedRebuildsFromTheLibrary) {
  const qint64 id = subItem("4-6-1-2");
  ConversionSetup s = loadConversion(doc_, id);
  option(s, "在水中施工时")->ticked = true;
  applyConversion(doc_, s);
  ConversionSetup again = loadConversion(doc_, id);
  option(again, "在水中施工时")->ticked = false;
  ASSERT_TRUE(applyConversion(doc_, again).applied);
  EXPECT_DOUBLE_EQ(xs(id, "1"), 1);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hsb WHERE id = ?"), {id}).toInt(), 0);
  EXPECT_EQ(field(id, "nr").toString(), QStringLiteral("人工×1.2;")) << "nothing changed: the description stays";
}

// The rule's position shifts by one between storing and restoring. If choices were restored by
// position, a neighbouring option would come back ticked.
TEST_F(ConversionTest, RestoredChoicesStayWithTheirRulesWhenARuleIsInsertedBeforeThem) {
  const qint64 id = subItem("4-6-1-2");
  ConversionSetup s = loadConversion(doc_, id);
  option(s, "以原木代替锯材时")->ticked = true;
  applyConversion(doc_, s);
  // The library gains a rule that comes first.
  doc_.dedb.executeScript(QStringLiteral("CREATE TEMP TABLE keep AS SELECT * FROM BaseQuotaAI; DELETE FROM BaseQuotaAI;"));
  addRule(QStringLiteral("(10044, '25', NULL, '-3', '新增选项', NULL, '1.1')"));
  doc_.dedb.executeScript(QStringLiteral("INSERT INTO BaseQuotaAI SELECT * FROM keep; DROP TABLE keep;"));
  const ConversionSetup again = loadConversion(doc_, id);
  ASSERT_EQ(again.options[0].name, QStringLiteral("新增选项"));
  for (const OptionRule& o : again.options) EXPECT_EQ(o.ticked, o.name == QStringLiteral("以原木代替锯材时")) << o.name.toStdString();
}

// Older records name a rule or box by its 1-based row number: 1|17 is the first auxiliary rule
// with value 17, and 2|1.2 is the second coefficient box, index 1.
TEST_F(ConversionTest, RowNumberKeysOfEarlierVersionsAreReadOnce) {
  const qint64 id = subItem("2-1-7-5");
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hsb (id, lb, nr) VALUES (?, 0, '1|17\\'), (?, 2, '1|6\\2|94\\'), (?, 4, '2|1.2\\9|3\\'), "
                                   "(?, 1, '1812\\C25\\m3\\192.98')"),
                    {id, id, id, id});
  ConversionSetup s = loadConversion(doc_, id);
  EXPECT_TRUE(s.editMode);
  EXPECT_EQ(s.auxiliary[0].actual, QStringLiteral("17"));
  EXPECT_DOUBLE_EQ(s.soil[0].adjusted, 6);
  EXPECT_DOUBLE_EQ(s.soil[1].adjusted, 94);
  EXPECT_EQ(s.coefficients[1], QStringLiteral("1.2"));
  applyConversion(doc_, s);
  // Saving replaces the row number with the step quota's code, so the old form does not have to be
  // interpreted for this row again.
  EXPECT_EQ(choices(id, 0), QStringLiteral("a:2-1-7-6|17\\"));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hsb WHERE id = ? AND lb = 1"), {id}).toInt(), 1)
      << "the uniform mix swap's record is another writer's and stays";
  // Thickness 17 cm: 15 cm plus twice the 1 cm step quota.
  EXPECT_EQ(field(id, "mc").toString(), QStringLiteral("水泥稳定碎石基层 水泥剂量5% 压实厚度17cm"));
  // (17 − 15) / 1 = 2 steps give the ×2, followed by the labour coefficient restored from the old
  // record.
  EXPECT_TRUE(field(id, "nr").toString().startsWith(QStringLiteral("×2, 人工*1.2, ")));
}

}  // namespace
