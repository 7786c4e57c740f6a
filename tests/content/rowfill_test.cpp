/*
 * Checks content::setxm, which fills one row of the project's tjb table from a quota, a single
 * resource or a standard bill item, and for the first two also writes the row's lines in hlb. The
 * helper fill runs it with logging hooks and then appends the rows marked for costing, so a single
 * list shows both what the window was asked to do and what is to be recalculated. That list grows
 * over the fills of a test until it is cleared. Row 3 is the parent whose unit and quantity the
 * sub-items take over. Standard items are read through the database held in the shared AppState.
 */
#include "calc/enginestate.h"
#include "calc/staleness.h"
#include "content/rowfill.h"
#include "document/projectoption.h"

#include "contentfixture.h"

using namespace ostrel;
using ostrel::content::FillKind;

namespace {

// What the fill asked of the window, in order, then the rows it marked to be costed.
struct Calls {
  // Entries such as "rerow 4", "seletab", "conversion 4" and "mark 1 4 1", with the row id in
  // place and the mark giving sheet, row and costing.
  QStringList log;
};

class RowFillTest : public test::ContentTest {
 protected:
  // Asks about the unit project selected by doc_.dqsy. Nothing in these tests resets the state, so
  // a check that it is still false has to come before the first fill that sets it.
  bool summaryStale() const { return calc::isStale(doc_, doc_.dqsy, calc::Derived::Summary); }
  // The hooks only record their calls and capture the fixture, which owns both them and the log.
  // unitsDiffer is left empty, so fills run as unattended unless a test supplies it.
  RowFillTest() {
    hooks_.rerow = [this](qint64 id) { calls_.log << QStringLiteral("rerow %1").arg(id); };
    hooks_.seletab = [this]() { calls_.log << QStringLiteral("seletab"); };
    hooks_.conversion = [this](qint64 id) { calls_.log << QStringLiteral("conversion %1").arg(id); };
  }
  // Fills the row; the rows the fill marked to be costed are logged after the window's steps
  // ("mark sheet id costing").
  content::FillResult fill(FillKind kind, qint64 id, const QString& code, bool replace = false, int sheet = 1) {
    // Marks left by an earlier fill are dropped first; otherwise they would be logged again as if
    // this call had made them.
    calc::engine(doc_).staleRows.clear();
    const content::FillResult r = content::setxm(doc_, kind, sheet, id, code, replace, hooks_);
    // The marks are read after setxm has returned, so their place at the end of the log says
    // nothing about when they were set.
    for (const calc::StaleRow& m : calc::engine(doc_).staleRows) calls_.log << QStringLiteral("mark %1 %2 %3").arg(m.sheet).arg(m.id).arg(m.costing);
    return r;
  }

  // Passed to setxm anew on each fill, so a test can exchange a hook between two fills.
  content::FillHooks hooks_;
  Calls calls_;
};

TEST_F(RowFillTest, ASubItemUnderASectionItemTakesItsQuantityInTheQuotasUnit) {
  // The section item 3 holds 1250 m3.
  doc_.dedb.execute(QStringLiteral("INSERT INTO DEB (deh, mc, dw, dergf) VALUES ('BC-002', '人工挖截水沟', '100m3', 1072.56)"));
  ASSERT_TRUE(fill(FillKind::Quota, 4, QStringLiteral("BC-002")).filled);
  // The formula reads parent quantity times conversion factor, divided by the count in the quota's
  // unit: 1250 m3 is 12.5 of 100m3.
  EXPECT_EQ(field(4, "jsgs").toString(), QStringLiteral("(1250*1)/100"));
  EXPECT_DOUBLE_EQ(field(4, "gcl").toDouble(), 12.5);
  EXPECT_EQ(field(4, "dw").toString(), QStringLiteral("100m3"));

  const qint64 earth = addSubItem(3);
  fill(FillKind::Quota, earth, QStringLiteral("1-1-6-1"));
  EXPECT_EQ(field(earth, "jsgs").toString(), QStringLiteral("(1250*1)/1000"));
  EXPECT_DOUBLE_EQ(field(earth, "gcl").toDouble(), 1.25);
}

TEST_F(RowFillTest, AQuotaFillsTheRowAndItsContentAndStartsTheRecalculation) {
  ASSERT_TRUE(fill(FillKind::Quota, 4, QStringLiteral("4-6-1-2")).filled);
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("4-6-1-2"));
  EXPECT_EQ(field(4, "debh").toString(), QStringLiteral("4-6-1-2"));
  EXPECT_EQ(field(4, "deid").toLongLong(), 44);
  // The parts of 4-6-1-2 padded to one, two, three and three digits: 4, 06, 001, 002.
  EXPECT_EQ(field(4, "tz").toString(), QStringLiteral("406001002"));
  EXPECT_EQ(field(4, "xhgg").toString(), QStringLiteral("基础、承台及支撑梁"));
  EXPECT_EQ(field(4, "fy").toString(), QStringLiteral("8)构造物I"));
  EXPECT_EQ(field(4, "mc").toString(), QStringLiteral("C25混凝土基础"));
  EXPECT_EQ(field(4, "dw").toString(), QStringLiteral("10m3"));
  EXPECT_EQ(field(4, "jsgs").toString(), QStringLiteral("(1250*1)/10"));
  EXPECT_DOUBLE_EQ(field(4, "gcl").toDouble(), 125);
  EXPECT_DOUBLE_EQ(field(4, "rgf").toDouble(), 437.88);
  // The row carries the library's stated cost to the cent, not the sum of its lines, which is
  // 2003.958.
  EXPECT_DOUBLE_EQ(field(4, "clf").toDouble(), 2003.96);
  EXPECT_DOUBLE_EQ(field(4, "jxf").toDouble(), 49.32);
  EXPECT_DOUBLE_EQ(field(4, "glf").toDouble(), 0);
  // The unit price is the sum of labour, material, machinery and the management fee, here 2491.16
  // with a fee of 0.
  EXPECT_DOUBLE_EQ(field(4, "dj").toDouble(), 437.88 + 2003.96 + 49.32);
  EXPECT_TRUE(field(4, "note").isNull());
  EXPECT_EQ(lines(4).size(), 11u);
  EXPECT_TRUE(summaryStale()) << "the labour-material-machinery list is stale";
  // The row is refreshed before the conversion question comes up, and the comparison fixes that
  // order as well as the absence of further calls.
  EXPECT_EQ(calls_.log, (QStringList{QStringLiteral("rerow 4"), QStringLiteral("seletab"), QStringLiteral("conversion 4"),
                                     QStringLiteral("mark 1 4 1")}))
      << "the quota has conversion rules";
}

TEST_F(RowFillTest, TheConversionDialogOpensOnlyForANewSubItemWithRules) {
  fill(FillKind::Quota, 4, QStringLiteral("1-1-6-4"));
  EXPECT_FALSE(calls_.log.contains(QStringLiteral("conversion 4"))) << "no rules";

  calls_.log.clear();
  // This quota does have rules, as the test above shows; the replace flag alone keeps the dialog
  // shut.
  fill(FillKind::Quota, 4, QStringLiteral("4-6-1-2"), true);
  EXPECT_FALSE(calls_.log.contains(QStringLiteral("conversion 4"))) << "a replaced sub-item";

  calls_.log.clear();
  const qint64 haul = addSubItem(3);
  // The rules need not be listed for the quota itself; those of its chapter are enough to open the
  // dialog.
  fill(FillKind::Quota, haul, QStringLiteral("1-1-11-10"));
  EXPECT_TRUE(calls_.log.contains(QStringLiteral("conversion %1").arg(haul))) << "the rules of its chapter";

  // The option silences the dialog only. The row is still refreshed and marked for costing.
  doc_.xtcs[kNoConversionWindow] = true;
  calls_.log.clear();
  const qint64 id = addSubItem(3);
  fill(FillKind::Quota, id, QStringLiteral("4-6-1-2"));
  EXPECT_EQ(calls_.log, (QStringList{QStringLiteral("rerow %1").arg(id), QStringLiteral("seletab"), QStringLiteral("mark 1 %1 1").arg(id)}))
      << "option 3 adds quotas without the dialog";
}

TEST_F(RowFillTest, QuantityRulesOfTheParentRow) {
  // Under a parent without a unit the quantity fields stay.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET dw = NULL WHERE id = 3"));
  const qint64 id = addSubItem(3);
  // A quantity the user might have typed. Converting the parent's 1250 m3 would have replaced it
  // by 1.25, but without a parent unit there is nothing to convert from.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET jsgs = '2*3', gcl = 6 WHERE id = ?"), {id});
  fill(FillKind::Quota, id, QStringLiteral("1-1-6-1"));
  EXPECT_EQ(field(id, "jsgs").toString(), QStringLiteral("2*3"));
  EXPECT_DOUBLE_EQ(field(id, "gcl").toDouble(), 6);
}

TEST_F(RowFillTest, TheParentsQuantityIsConvertedIntoTheQuotasUnitOrAsked) {
  // The parent's quantity in base units stands in front, so that a new parent quantity rescales it.
  struct Case {
    // Written to row 3 together with the quantity, and may itself carry a count, as in 1000m2.
    const char* parentUnit;
    double parentQuantity;
    const char* quota;  // its unit
    // The expected text in jsgs; the figure before the star is already in base units.
    const char* formula;
    // The expected gcl, the value of the formula in the quota's unit.
    double quantity;
  };
  // The parent's count goes into the first figure, so 150 of 1000m2 reads 150000 just like 150000
  // m2. The factor stands apart: tonnes to kilograms multiply by 1000, giving 2.5 × 1000 = 2500,
  // and kilograms to tonnes by 0.001, giving 2500 × 0.001 = 2.5.
  const Case cases[] = {
      {"m2", 150000, "2-1-7-5", "(150000*1)/1000", 150},    // 1000m2
      {"1000m2", 150, "2-1-7-5", "(150000*1)/1000", 150},   // the parent's own count counts too
      {"m3", 1250, "1-1-6-1", "(1250*1)/1000", 1.25},       // 1000m3
      {"t", 2.5, "BC-KG", "(2.5*1000)/1", 2500},            // kg
      {"kg", 2500, "BC-T", "(2500*0.001)/1", 2.5},          // 1t
  };
  doc_.dedb.execute(QStringLiteral("INSERT INTO DEB (deh, mc, dw, declf) VALUES ('BC-KG', '钢丝', 'kg', 6.5), ('BC-T', '钢筋', '1t', 3900)"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parentUnit) + " " + c.quota);
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET dw = ?, gcl = ? WHERE id = 3"), {QString::fromUtf8(c.parentUnit), c.parentQuantity});
    // A new child each time, so that it takes its quantity from the parent values just written and
    // carries nothing over from the previous case.
    const qint64 id = addSubItem(3);
    ASSERT_TRUE(fill(FillKind::Quota, id, QString::fromUtf8(c.quota)).filled);
    EXPECT_EQ(field(id, "jsgs").toString(), QString::fromUtf8(c.formula));
    EXPECT_DOUBLE_EQ(field(id, "gcl").toDouble(), c.quantity);
  }

  // m2 does not become 1000m3: the question decides; no leaves the quantity to be typed.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET dw = 'm2', gcl = 150000 WHERE id = 3"));
  QStringList asked;
  bool take = false;
  // take is captured by reference, so changing it later changes the answer without installing
  // another hook. The hook gets the quota number, the quota's unit and the parent's unit.
  hooks_.unitsDiffer = [&](const QString& quota, const QString& quotaUnit, const QString& parentUnit) {
    asked << quota + QLatin1Char(' ') + quotaUnit + QLatin1Char(' ') + parentUnit;
    return take;
  };
  const qint64 no = addSubItem(3);
  fill(FillKind::Quota, no, QStringLiteral("2-1-8-21"));
  // The question comes exactly once. The cases above convert without one, because their units
  // measure the same thing.
  EXPECT_EQ(asked, QStringList{QStringLiteral("2-1-8-21 1000m3 m2")});
  EXPECT_TRUE(field(no, "jsgs").isNull());
  EXPECT_DOUBLE_EQ(field(no, "gcl").toDouble(), 0);

  take = true;
  const qint64 yes = addSubItem(3);
  fill(FillKind::Quota, yes, QStringLiteral("2-1-8-21"));
  // Accepting takes the parent's figure with factor 1 and still divides by the count in 1000m3:
  // 150000 / 1000 = 150.
  EXPECT_EQ(field(yes, "jsgs").toString(), QStringLiteral("(150000*1)/1000"));
  EXPECT_DOUBLE_EQ(field(yes, "gcl").toDouble(), 150);

  // Unattended (an import: nobody to ask), the figure is taken as it stands.
  hooks_.unitsDiffer = nullptr;
  const qint64 unasked = addSubItem(3);
  fill(FillKind::Quota, unasked, QStringLiteral("2-1-8-21"));
  EXPECT_EQ(field(unasked, "jsgs").toString(), QStringLiteral("(150000*1)/1000"));
  EXPECT_DOUBLE_EQ(field(unasked, "gcl").toDouble(), 150);
}

TEST_F(RowFillTest, TheProjectClassChoosesTheManagementFee) {
  doc_.dedb.execute(QStringLiteral("UPDATE DEB SET ylglf = 53.63, elglf = 48.00, slglf = 42.00 WHERE deh = '1-1-6-1'"));
  doc_.gclb = QStringLiteral("二类");
  fill(FillKind::Quota, 4, QStringLiteral("1-1-6-1"));
  // 二类 reads elglf, so neither 53.63 nor 42.00 may appear. The fee also enters the unit price:
  // 8910.12 + 48.00 = 8958.12.
  EXPECT_DOUBLE_EQ(field(4, "glf").toDouble(), 48.00);
  EXPECT_DOUBLE_EQ(field(4, "dj").toDouble(), 8910.12 + 48.00);
}

TEST_F(RowFillTest, AQuotaOfAnotherLibrarySystemIsMarked) {
  // The project now names another system than the open library. The row's deh gets the library's
  // name in brackets, while debh keeps the bare number.
  doc_.xtmc0 = QStringLiteral("广东省公路工程预算定额(2010)");
  fill(FillKind::Quota, 4, QStringLiteral("1-1-6-1"));
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("1-1-6-1[公路工程预算定额(2007)]"));
  EXPECT_EQ(field(4, "debh").toString(), QStringLiteral("1-1-6-1"));
  EXPECT_EQ(field(4, "note").toString(), QStringLiteral("部07"));
}

TEST_F(RowFillTest, OptionTwentySixKeepsATypedName) {
  doc_.xtcs[kKeepNameOnReplace] = true;
  // The option protects a name that is present. The second row has none, so it still receives the
  // quota's name.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET mc = '路基挖土方' WHERE id = 4"));
  fill(FillKind::Quota, 4, QStringLiteral("1-1-6-1"));
  EXPECT_EQ(field(4, "mc").toString(), QStringLiteral("路基挖土方"));
  const qint64 id = addSubItem(3);
  fill(FillKind::Quota, id, QStringLiteral("1-1-6-1"));
  EXPECT_EQ(field(id, "mc").toString(), QStringLiteral("人工挖运普通土 运距20m"));
}

TEST_F(RowFillTest, AFeeClassMissingFromTheUnitLeavesTheRowsClass) {
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET fy = '9)构造物II' WHERE id = 4"));
  // The library gives the fee class as a number, while the row stores number and name together,
  // such as 9)构造物II. Where the unit has no class of number 12 there is no text to write, and the
  // old class has to stay.
  doc_.dedb.execute(QStringLiteral("UPDATE DEB SET fy = 12 WHERE deh = '1-1-6-1'"));
  fill(FillKind::Quota, 4, QStringLiteral("1-1-6-1"));
  EXPECT_EQ(field(4, "fy").toString(), QStringLiteral("9)构造物II"));
}

TEST_F(RowFillTest, ReplacingASubItemRebuildsItsContentAddingDoesNot) {
  fill(FillKind::Quota, 4, QStringLiteral("1-1-6-1"));
  // These rows stand for what a user's work leaves on a sub-item besides its lines. The one for
  // row 3 shows whether the clean-up is limited to the replaced row.
  doc_.gcdb.executeScript(QStringLiteral("INSERT INTO hsb (id, lb, nr) VALUES (4, 4, '1|1.2\\');"
                                         "INSERT INTO gcf (id, lb, mc) VALUES (4, '子目费用', '冬季施工');"
                                         "INSERT INTO cjhlb (id, cjid1, cjid) VALUES (4, '1812', '832');"
                                         "INSERT INTO hsb (id, lb, nr) VALUES (3, 4, 'other row');"));
  // Without the replace flag the row's own fields change to the new quota, but hlb keeps the lines
  // of 1-1-6-1.
  fill(FillKind::Quota, 4, QStringLiteral("1-1-9-5"));
  EXPECT_EQ(field(4, "debh").toString(), QStringLiteral("1-1-9-5"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1")})) << "content is not merged into";

  // With the flag the same quota is applied in full: the old lines and the entries in the side
  // tables go, and the new consumption list comes in.
  fill(FillKind::Quota, 4, QStringLiteral("1-1-9-5"), true);
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("1135"), QStringLiteral("1105")}));
  for (const char* table : {"hsb", "gcf", "cjhlb"}) {
    EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id = 4").arg(QLatin1String(table))).toInt(), 0) << table;
  }
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hsb")).toInt(), 1) << "other rows keep theirs";
}

TEST_F(RowFillTest, UnknownEntriesRowsKindsAndSheetsChangeNothing) {
  // This has to be the first fill, because the next one makes the summary stale and it stays so.
  EXPECT_FALSE(fill(FillKind::Quota, 4, QStringLiteral("1-1-6-1"), false, 2).filled);
  EXPECT_FALSE(summaryStale()) << "only fills of sheets 1 and 10 mark the list stale";
  // The value 2 has no fill behind it. The summary turns stale all the same, so the mark depends
  // on the sheet and not on whether a row was filled.
  EXPECT_FALSE(fill(static_cast<FillKind>(2), 4, QStringLiteral("1-1-6-1")).filled);
  EXPECT_TRUE(summaryStale());
  EXPECT_FALSE(fill(FillKind::Quota, 4, QStringLiteral("9-9-9-9")).filled);
  EXPECT_FALSE(fill(FillKind::Quota, 99, QStringLiteral("1-1-6-1")).filled);
  EXPECT_FALSE(fill(FillKind::Resource, 4, QStringLiteral("7777")).filled);
  EXPECT_FALSE(fill(FillKind::Resource, 99, QStringLiteral("832")).filled);
  EXPECT_TRUE(field(4, "deh").isNull());
  EXPECT_TRUE(lines(4).empty());
  // A fill that fails must not ask the window for anything or mark a row, so the log stays empty
  // through all six attempts.
  EXPECT_TRUE(calls_.log.isEmpty());
}

TEST_F(RowFillTest, SingleResourcesByCategory) {
  const struct {
    const char* code;
    const char* kind;
    // The cost column of the row that must carry the price, chosen by the resource's category.
    const char* column;
    double price;
  } cases[] = {{"1", "人工", "rgf", 49.2}, {"832", "材料", "clf", 320}, {"1135", "机械", "jxf", 790.68}};
  for (const auto& c : cases) {
    const qint64 id = addSubItem(3);
    calls_.log.clear();
    const content::FillResult r = fill(FillKind::Resource, id, QString::fromUtf8(c.code));
    ASSERT_TRUE(r.filled) << c.code;
    EXPECT_EQ(r.kind, QString::fromUtf8(c.kind));
    EXPECT_EQ(field(id, "lb").toString(), QString::fromUtf8(c.kind));
    EXPECT_EQ(field(id, "deh").toString(), QString::fromUtf8(c.code));
    EXPECT_EQ(field(id, "debh").toString(), QString::fromUtf8(c.code));
    // For a single resource the name is stored twice, in mc and in nr.
    EXPECT_EQ(field(id, "nr").toString(), field(id, "mc").toString());
    EXPECT_DOUBLE_EQ(field(id, "dj").toDouble(), c.price);
    EXPECT_DOUBLE_EQ(field(id, c.column).toDouble(), c.price);
    ASSERT_EQ(lines(id).size(), 1u);
    // The row's content is the resource itself with quantity 1, so the row's unit price equals the
    // price of that one line.
    EXPECT_DOUBLE_EQ(lines(id)[0].shl, 1);
    // A resource entered directly has -1 here, whereas the lines that come with a quota have 0.
    EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT sc FROM hlb WHERE id = ?"), {id}).toInt(), -1);
    // Unlike a quota, a resource triggers neither seletab nor a conversion question, yet the row
    // is marked for costing.
    EXPECT_EQ(calls_.log, (QStringList{QStringLiteral("rerow %1").arg(id), QStringLiteral("mark 1 %1 1").arg(id)}));
  }
  // The machine's breakdown came into the project; a machine has no mixes to expand.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1135'")).toInt(), 3);
}

TEST_F(RowFillTest, AMixRowIsExpandedIntoItsComponents) {
  const qint64 id = addSubItem(3);
  // Sheet 10 is the other sheet that takes such rows; the mark at the end must name it and not
  // sheet 1.
  const content::FillResult r = fill(FillKind::Resource, id, QStringLiteral("1812"), false, 10);
  EXPECT_EQ(r.kind, QStringLiteral("配合比"));
  // A mix has a category of its own but its price is booked as material.
  EXPECT_DOUBLE_EQ(field(id, "clf").toDouble(), 192.98);
  EXPECT_EQ(codes(id), (QStringList{QStringLiteral("1812"), QStringLiteral("832"), QStringLiteral("899"), QStringLiteral("952"),
                                    QStringLiteral("866")}));
  // One unit of the mix takes exactly the breakdown's amount, 1 × 0.372.
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("832"))->shl, 0.372);
  EXPECT_EQ(calls_.log.last(), QStringLiteral("mark 10 %1 1").arg(id));
}

TEST_F(RowFillTest, AMainMaterialTakesItsPricesFromTheProjectAndIsNotRecalculated) {
  doc_.dedb.execute(QStringLiteral("INSERT INTO CJB (cjid, mc, xhgg, dw, dedj, scdj, cjlb) VALUES ('4001', '钢绞线', '15.24mm', 't', 0, 0, 5)"));
  // The library's prices for 4001 are 0, so the figures expected below can come only from this
  // line, which belongs to another row of the project.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, dedj, scdj, shl, cjlb) VALUES (3, 2, '4001', 5100, 5480, 1, 5)"));
  const qint64 id = addSubItem(3);
  const content::FillResult r = fill(FillKind::Resource, id, QStringLiteral("4001"));
  EXPECT_EQ(r.kind, QStringLiteral("主材"));
  EXPECT_EQ(field(id, "xhgg").toString(), QStringLiteral("15.24mm"));
  // Main material stays out of the unit price. Its market price goes to zc and zcf instead, and
  // the row is not marked for costing.
  EXPECT_DOUBLE_EQ(field(id, "dj").toDouble(), 0);
  EXPECT_DOUBLE_EQ(field(id, "zc").toDouble(), 5480);
  EXPECT_DOUBLE_EQ(field(id, "zcf").toDouble(), 5480);
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("4001"))->dedj, 5100);
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("4001"))->scdj, 5480);
  EXPECT_EQ(calls_.log, (QStringList{QStringLiteral("rerow %1").arg(id)}));

  // Equipment carries its price in sbf.
  doc_.dedb.execute(QStringLiteral("INSERT INTO CJB (cjid, mc, dw, dedj, scdj, cjlb) VALUES ('5001', '发电机组', '台', 35000, 38000, 6)"));
  const qint64 eq = addSubItem(3);
  EXPECT_EQ(fill(FillKind::Resource, eq, QStringLiteral("5001")).kind, QStringLiteral("设备"));
  // The project has no line for 5001, so the library's market price of 38000 is taken; it stands
  // in zc as for main material, but in sbf and not in zcf.
  EXPECT_DOUBLE_EQ(field(eq, "sbf").toDouble(), 38000);
  EXPECT_DOUBLE_EQ(field(eq, "zc").toDouble(), 38000);
  EXPECT_DOUBLE_EQ(field(eq, "dj").toDouble(), 0);
}

TEST_F(RowFillTest, ReplacingAResourceOverwritesItsLine) {
  const qint64 id = addSubItem(3);
  fill(FillKind::Resource, id, QStringLiteral("832"));
  // The coefficient belongs to the row's line and not to the resource. A change that deletes the
  // line and inserts a new one would have to carry xs over.
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET xs = 1.05 WHERE id = ?"), {id});
  fill(FillKind::Resource, id, QStringLiteral("899"), true);
  ASSERT_EQ(lines(id).size(), 1u);
  EXPECT_EQ(lines(id)[0].cjid, QStringLiteral("899"));
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT xs FROM hlb WHERE id = ?"), {id}).toDouble(), 1.05) << "the coefficient stays";
}

TEST_F(RowFillTest, ReplacingAResourceTakesTheOldComponentsAway) {
  // Concrete C25 (32.5级水泥) by C30 (42.5级水泥): only the new mix's components remain.
  const qint64 id = addSubItem(3);
  fill(FillKind::Resource, id, QStringLiteral("1812"), false, 10);
  // An entry tied to the old mix through cjid1. It would refer to a line that no longer exists if
  // the replacement left it behind.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjhlb (id, cjid1, cjid, shl) VALUES (?, '1812', '832', 0.4)"), {id});
  fill(FillKind::Resource, id, QStringLiteral("1813"), true, 10);
  // 832 has to give way to 833. The components 899, 952 and 866 occur in both mixes and must
  // appear once each, not once per mix.
  EXPECT_EQ(codes(id), (QStringList{QStringLiteral("1813"), QStringLiteral("833"), QStringLiteral("899"), QStringLiteral("952"),
                                    QStringLiteral("866")}));
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("833"))->shl, 0.374);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjhlb WHERE id = ?"), {id}).toInt(), 0);

  // The mix by a machine: the row carries the machine line alone and no material.
  fill(FillKind::Resource, id, QStringLiteral("1135"), true, 10);
  // A machine is not expanded, so the earlier components have to be removed even though no new
  // ones take their place.
  EXPECT_EQ(codes(id), QStringList{QStringLiteral("1135")});
  EXPECT_EQ(field(id, "lb").toString(), QStringLiteral("机械"));
}

TEST_F(RowFillTest, AStandardItemComesFromTheStandardsDatabase) {
  AppState& app = AppState::instance();
  // AppState is shared by the whole process, so the database found here is put back at the end;
  // later tests would otherwise read the standards opened by this one.
  const store::Database saved = app.xtdb;
  app.xtdb = store::Database::open(home_.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
  doc_.zblx = 0;
  // A chapter set beforehand, so that the check below can tell a kept value from one written by
  // the fill.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET zj = '200' WHERE id = 3"));
  ASSERT_TRUE(fill(FillKind::BillItem, 3, QStringLiteral("203-1-A")).filled);
  // The typed 203-1-A matches regardless of case, and the row gets the spelling of the standards
  // database.
  EXPECT_EQ(field(3, "deh").toString(), QStringLiteral("203-1-a"));
  EXPECT_EQ(field(3, "strMe").toString(), QStringLiteral("203-1-a"));
  EXPECT_EQ(field(3, "WBS").toString(), QStringLiteral("0102020101"));
  EXPECT_EQ(field(3, "Parent").toString(), QStringLiteral("01020201"));
  EXPECT_EQ(field(3, "mc").toString(), QStringLiteral("挖土方"));
  EXPECT_EQ(field(3, "dw").toString(), QStringLiteral("m3"));
  EXPECT_EQ(field(3, "intMe").toString(), QStringLiteral("1"));
  EXPECT_EQ(field(3, "fs").toInt(), -1) << "a bill-mode code with \"-\"";
  EXPECT_EQ(field(3, "zj").toString(), QStringLiteral("200")) << "the row keeps its chapter";
  // A bill item brings no costs of its own, so no row is marked for costing.
  EXPECT_EQ(calls_.log, (QStringList{QStringLiteral("rerow 3"), QStringLiteral("seletab")}));

  // The same call now meets a document outside the bill modes: 1-3 contains a "-" as well, but fs
  // must be 0.
  doc_.zblx = 2;
  ASSERT_TRUE(fill(FillKind::BillItem, 2, QStringLiteral("1-3")).filled);
  EXPECT_EQ(field(2, "js").toString(), QStringLiteral("A+B+C"));
  EXPECT_EQ(field(2, "gf").toInt(), -1);
  EXPECT_EQ(field(2, "fs").toInt(), 0) << "not in the bill modes";
  // Row 2 was filled a moment ago and is filled again without the replace flag; a bill item simply
  // overwrites the row's fields.
  ASSERT_TRUE(fill(FillKind::BillItem, 2, QStringLiteral("2")).filled);
  EXPECT_EQ(field(2, "bl").toString(), QStringLiteral("B"));
  EXPECT_FALSE(fill(FillKind::BillItem, 2, QStringLiteral("999-9")).filled);
  app.xtdb = saved;
}

// A standard item whose fields cannot all be stored leaves the row as it was.
TEST_F(RowFillTest, AStandardItemThatCannotBeStoredWholeChangesNothing) {
  AppState& app = AppState::instance();
  const store::Database saved = app.xtdb;
  app.xtdb = store::Database::open(home_.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
  doc_.zblx = 0;
  // The trigger makes SQLite refuse any update that sets fs, so the fill breaks off at that field
  // while the others could be stored.
  doc_.gcdb.execute(QStringLiteral("CREATE TRIGGER refuse_fs BEFORE UPDATE OF fs ON tjb BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const QVariant name = field(3, "mc");
  // The error has to reach the caller. Reporting an unfilled row instead would hide that the
  // database refused the write.
  EXPECT_THROW(fill(FillKind::BillItem, 3, QStringLiteral("203-1-A")), store::StoreError);
  EXPECT_EQ(field(3, "mc"), name);
  // Together with the unchanged name this shows that no part of the item remains, so the fields
  // have to be written as one unit that is undone on failure.
  EXPECT_NE(field(3, "strMe").toString(), QStringLiteral("203-1-a"));
  app.xtdb = saved;
}

}  // namespace
