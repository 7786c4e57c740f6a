/*
 * Checks content::taode, which gives a sub-item the consumption lines of a quota by copying them
 * from the library database into the project's hlb table. Each test arranges the library
 * (doc_.dedb), the project (doc_.gcdb) or the options in doc_.xtcs, calls taode with a row id and
 * a quota number, and reads the outcome back through the fixture's codes, line and lines.
 * Everything that influences the result has to be set before the call. A row that already has
 * content is left alone, so a test that needs another result takes a fresh row from addSubItem.
 * Setting kZeroDifferences brings in the extra lines glf, rgtz, cltz and jxtz.
 */
#include "content/quotacontent.h"

#include "document/projectoption.h"
#include "library/quotas/quotatables.h"

#include "contentfixture.h"

#include <cmath>

using namespace ostrel;

namespace {

class QuotaContentTest : public test::ContentTest {};

TEST_F(QuotaContentTest, APlainQuotaGivesExactlyItsConsumption) {
  content::taode(doc_, 4, QStringLiteral("1-1-6-1"));
  const auto l = lines(4);
  // Fatal, because the checks below index l[0] and dereference the row read from hlb without
  // testing that it exists.
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].cjid, QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(l[0].shl, 181.1);
  EXPECT_DOUBLE_EQ(l[0].dedj, 49.2);
  EXPECT_DOUBLE_EQ(l[0].scdj, 92.8) << "no project price: the library's market price";
  EXPECT_EQ(l[0].cjlb, 1);
  const auto r = doc_.gcdb.queryOne(QStringLiteral("SELECT lb, xs, sc, note, mc, dw FROM hlb WHERE id = 4"));
  EXPECT_EQ((*r)[0].toInt(), 2) << "the unit project";
  EXPECT_DOUBLE_EQ((*r)[1].toDouble(), 1.0);
  EXPECT_EQ((*r)[2].toInt(), 0);
  EXPECT_TRUE((*r)[3].isNull());
  EXPECT_EQ((*r)[4].toString(), QStringLiteral("人工"));
  EXPECT_EQ((*r)[5].toString(), QStringLiteral("工日"));
  EXPECT_FALSE(doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM cjb")).has_value())
      << "the quota's own resources are left to the resource summary";
}

TEST_F(QuotaContentTest, AQuotaWithAMixBringsTheMixBreakdownIntoTheProject) {
  content::taode(doc_, 4, QStringLiteral("4-6-1-2"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("102"), QStringLiteral("651"), QStringLiteral("996"),
                                   QStringLiteral("832"), QStringLiteral("899"), QStringLiteral("952"), QStringLiteral("866"),
                                   QStringLiteral("1271"), QStringLiteral("1998"), QStringLiteral("1812")}))
      << "ordered by category, the quota's order within one";
  const auto mix = line(4, QStringLiteral("1812"));
  EXPECT_DOUBLE_EQ(mix->shl, 10.2);
  EXPECT_EQ(mix->cjlb, 4);
  // The line takes the quota's own figure. Multiplying the mix out would give 10.2 × 0.372 =
  // 3.7944, which the exact comparison rejects.
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->shl, 3.794);

  // cjphb holds one row per component, with the mix or machine in phid and the component in cjid;
  // sl is the amount for one unit of phid.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1812'")).toInt(), 4);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1271'")).toInt(), 3) << "the mixer's shift";
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT sl FROM cjphb WHERE phid = '1812' AND cjid = '832'")).toDouble(), 0.372);
  // The components enter the project's price list, with the library flag as -1/0.
  const auto cement = doc_.gcdb.queryOne(QStringLiteral("SELECT mc, xhgg, dw, dedj, scdj, cjlb, sc FROM cjb WHERE cjid = '832'"));
  ASSERT_TRUE(cement.has_value());
  EXPECT_EQ((*cement)[0].toString(), QStringLiteral("32.5级水泥"));
  EXPECT_EQ((*cement)[1].toString(), QStringLiteral("P.O 32.5"));
  EXPECT_DOUBLE_EQ((*cement)[4].toDouble(), 380);
  EXPECT_EQ((*cement)[5].toInt(), 2);
  EXPECT_EQ((*cement)[6].toInt(), 0);
  // Seven codes result: 832, 866, 899 and 952 from the mix, and 1, 1003 and 1061 from the mixer's
  // shift. Labour is present only as part of that shift, since a plain quota leaves cjb empty. The
  // codes sort as text, so 1003 stands before 832.
  QStringList priced;
  for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT cjid FROM cjb ORDER BY cjid"))) priced << r[0].toString();
  EXPECT_EQ(priced, (QStringList{QStringLiteral("1"), QStringLiteral("1003"), QStringLiteral("1061"), QStringLiteral("832"), QStringLiteral("866"),
                                 QStringLiteral("899"), QStringLiteral("952")}));
}

TEST_F(QuotaContentTest, AMachineShiftQuotaBringsEachBreakdownOnce) {
  content::taode(doc_, 4, QStringLiteral("1-1-9-5"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("1135"), QStringLiteral("1105")}));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1135"))->shl, 2.66);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1135"))->dedj, 790.68);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1135'")).toInt(), 3);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1105'")).toInt(), 3);

  // The user changed the project's breakdown and a price; the next sub-item of the machine keeps both.
  doc_.gcdb.execute(QStringLiteral("UPDATE cjphb SET sl = 60 WHERE phid = '1135' AND cjid = '1052'"));
  doc_.gcdb.execute(QStringLiteral("UPDATE cjb SET scdj = 8.00 WHERE cjid = '1052'"));
  // Both quotas use the machines 1135 and 1105, so this second call meets breakdowns the project
  // already holds. It must neither add them again, which would raise the count above 3, nor reset
  // the 60 and the 8.00 to the library's figures.
  const qint64 second = addSubItem(3);
  content::taode(doc_, second, QStringLiteral("1-1-9-6"));
  EXPECT_EQ(codes(second), codes(4));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1135'")).toInt(), 3);
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT sl FROM cjphb WHERE phid = '1135' AND cjid = '1052'")).toDouble(), 60);
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '1052'")).toDouble(), 8.00);
}

// The two prices of a line have different sources. The market price scdj comes from the project's
// cjb when the code is there and otherwise from the library, while the quota price dedj comes from
// the library. The mark 甲供材 in cjb.zcf is carried into the line's note.
TEST_F(QuotaContentTest, ProjectPricesAndOwnerSuppliedMaterials) {
  doc_.gcdb.executeScript(QStringLiteral(
      "INSERT INTO cjb (cjid, mc, dedj, scdj, cjlb, zcf) VALUES ('832', '32.5级水泥', 320, 412.5, 2, '甲供材');"
      "INSERT INTO cjb (cjid, mc, dedj, scdj, cjlb, zcf) VALUES ('952', '碎石(4cm)', 55, 12.50, 2, '甲供材');"
      "INSERT INTO cjb (cjid, mc, dedj, scdj, cjlb, zcf) VALUES ('899', '中(粗)砂', 60, 81, 2, '评标材料');"));
  content::taode(doc_, 4, QStringLiteral("4-6-1-2"));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->scdj, 412.5);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->dedj, 320) << "the quota price is always the library's";
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("952"))->scdj, 12.50);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("899"))->scdj, 81);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("866"))->scdj, 2) << "the library's market price";
  // 899 is left out although its zcf is filled, because it holds 评标材料 and not the owner-supplied
  // mark.
  const auto marked = doc_.gcdb.query(QStringLiteral("SELECT cjid FROM hlb WHERE id = 4 AND note = '甲供材' ORDER BY cjid"));
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[0][0].toString(), QStringLiteral("832"));
  EXPECT_EQ(marked[1][0].toString(), QStringLiteral("952"));
  // 832 is also a component of the mix, so taode has reason to enter it in cjb. Writing the
  // library's row over this one would turn 412.5 into 380.
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'")).toDouble(), 412.5)
      << "a component the project has keeps its row";
}

TEST_F(QuotaContentTest, OptionTwentyNineAddsTheManagementFeeLine) {
  // The 2007 rules charge management fees through the fee program, so the sample library's fee
  // columns are 0; this copy of it publishes one.
  doc_.dedb.execute(QStringLiteral("UPDATE DEB SET ylglf = 96.35, elglf = 88.00 WHERE deh = '4-6-1-2'"));
  // The option is read during taode, so it must be set before the call; content that already
  // exists is not completed later.
  doc_.xtcs[kZeroDifferences] = true;
  content::taode(doc_, 4, QStringLiteral("4-6-1-2"));
  const auto glf = line(4, QStringLiteral("glf"));
  ASSERT_TRUE(glf.has_value());
  // The whole fee sits in both prices with quantity 1, so the line amounts to 96.35 at quota
  // prices and at market prices alike. The 88.00 in elglf belongs to another project class.
  EXPECT_DOUBLE_EQ(glf->dedj, 96.35);
  EXPECT_DOUBLE_EQ(glf->scdj, 96.35);
  EXPECT_DOUBLE_EQ(glf->shl, 1);
  EXPECT_EQ(glf->cjlb, 8);
  const auto r = doc_.gcdb.queryOne(QStringLiteral("SELECT mc, dw, xs, lb FROM hlb WHERE id = 4 AND cjid = 'glf'"));
  EXPECT_EQ((*r)[0].toString(), QStringLiteral("管理费"));
  EXPECT_EQ((*r)[1].toString(), QStringLiteral("元"));
  EXPECT_DOUBLE_EQ((*r)[2].toDouble(), 1);
  EXPECT_EQ((*r)[3].toInt(), 2);
  // The quota's costs are the sums of its lines: no balancing lines, the mix counted through its
  // components only.
  EXPECT_EQ(codes(4).size(), 12u);
  // The fee line is the twelfth after the eleven consumption lines, and its category 8 sorts it
  // behind the mix.
  EXPECT_EQ(codes(4).last(), QStringLiteral("glf"));
}

TEST_F(QuotaContentTest, WithoutOptionTwentyNineTheContentIsTheConsumptionList) {
  // Both figures would show with the option on: a fee of 96.35, and a material balance of 2100 -
  // 2003.958, which is 96.04 to the cent.
  doc_.dedb.execute(QStringLiteral("UPDATE DEB SET ylglf = 96.35, declf = 2100 WHERE deh = '4-6-1-2'"));
  content::taode(doc_, 4, QStringLiteral("4-6-1-2"));
  EXPECT_EQ(codes(4).size(), 11u);
  EXPECT_FALSE(line(4, QStringLiteral("glf")).has_value());
  EXPECT_FALSE(line(4, QStringLiteral("cltz")).has_value());
}

TEST_F(QuotaContentTest, BalancesBelowOneCentGiveNoLineAndNegativeOnesStay) {
  doc_.xtcs[kZeroDifferences] = true;
  // Lines of 1-1-6-1: 181.1 工日 at 49.20 = 8910.12.
  const struct {
    // The labour cost the library states for the quota; the balance is this figure less the sum of
    // the labour lines.
    double dergf;
    // Whether a line rgtz is expected at all.
    bool line;
    // The signed balance to the cent, compared only when the line exists.
    double amount;
  } cases[] = {{8910.124, false, 0}, {8910.126, true, 0.01}, {8910.10, true, -0.02}, {8910.12, false, 0}, {8950, true, 39.88}};
  // The cut lies at half a cent: 8910.124 leaves 0.004, which rounds to nothing, while 8910.126
  // leaves 0.006 and gives a line of 0.01. A stated cost below the lines, 8910.10, gives -0.02, so
  // the sign has to survive the rounding.
  for (const auto& c : cases) {
    doc_.dedb.execute(QStringLiteral("UPDATE DEB SET dergf = ? WHERE deh = '1-1-6-1'"), {c.dergf});
    // Each case needs a row of its own, because taode would leave the previous case's lines
    // untouched and the new dergf would have no effect.
    const qint64 id = addSubItem(3);
    content::taode(doc_, id, QStringLiteral("1-1-6-1"));
    const auto rgtz = line(id, QStringLiteral("rgtz"));
    EXPECT_EQ(rgtz.has_value(), c.line) << c.dergf;
    if (rgtz) {
      EXPECT_DOUBLE_EQ(rgtz->dedj, c.amount) << c.dergf;
      EXPECT_DOUBLE_EQ(rgtz->scdj, c.amount) << c.dergf;
      EXPECT_EQ(rgtz->cjlb, 1);
      EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT mc FROM hlb WHERE id = ? AND cjid = 'rgtz'"), {id}).toString(), QStringLiteral("A 人工调整"));
    }
  }
  // Material and machinery balances of the concrete quota; a mix is no costed line.
  doc_.dedb.execute(QStringLiteral("UPDATE DEB SET declf = 2010.00, dejxf = 49.00 WHERE deh = '4-6-1-2'"));
  const qint64 id = addSubItem(3);
  content::taode(doc_, id, QStringLiteral("4-6-1-2"));
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("cltz"))->dedj, 6.04) << "2010.00 - 2003.958";
  EXPECT_EQ(line(id, QStringLiteral("cltz"))->cjlb, 2);
  // The machines cost 45.4233 + 3.9 = 49.3233, so the balance is -0.3233 and is stored as -0.32.
  EXPECT_DOUBLE_EQ(line(id, QStringLiteral("jxtz"))->dedj, -0.32) << "49.00 - (0.39 × 116.47 + 3.9)";
  EXPECT_EQ(line(id, QStringLiteral("jxtz"))->cjlb, 3);
}

// 一类 reads ylglf, 二类 elglf and 三类 slglf; another class or an empty one falls back to ylglf. The
// four columns get different amounts so that reading the wrong one shows, and 300 from sl1glf is
// expected in no case.
TEST_F(QuotaContentTest, TheManagementFeeFollowsTheProjectClass) {
  doc_.xtcs[kZeroDifferences] = true;
  doc_.dedb.execute(QStringLiteral("UPDATE DEB SET ylglf = 445.51, elglf = 400, slglf = 350, sl1glf = 300 WHERE deh = '1-1-6-1'"));
  const struct {
    const char* gclb;
    double fee;
  } cases[] = {{"一类", 445.51}, {"二类", 400}, {"三类", 350}, {"四类", 445.51}, {"", 445.51}};
  for (const auto& c : cases) {
    // The table holds UTF-8 bytes, so they are decoded explicitly. The class belongs to the
    // document and stays set for later calls, which is why it is assigned anew in each round.
    doc_.gclb = QString::fromUtf8(c.gclb);
    const qint64 id = addSubItem(3);
    content::taode(doc_, id, QStringLiteral("1-1-6-1"));
    ASSERT_TRUE(line(id, QStringLiteral("glf")).has_value()) << c.gclb;
    EXPECT_DOUBLE_EQ(line(id, QStringLiteral("glf"))->dedj, c.fee) << c.gclb;
  }
  // A fee of 0 gives no line.
  doc_.gclb = QStringLiteral("一类");
  const qint64 id = addSubItem(3);
  // The update above touched 1-1-6-1 only, so this quota still has the library's fee of 0.
  content::taode(doc_, id, QStringLiteral("1-1-6-2"));
  EXPECT_FALSE(line(id, QStringLiteral("glf")).has_value());
}

// GL01 has category 8 and costs 120 × 1 = 120, the same as ylglf. Adding glf on top would charge
// the management fee twice.
TEST_F(QuotaContentTest, AManagementFeeLineOfTheQuotaItselfReplacesTheGlfLine) {
  doc_.dedb.executeScript(QStringLiteral(
      "INSERT INTO CJB (cjid, mc, dw, dedj, scdj, cjlb) VALUES ('GL01', '现场管理费', '元', 1, 1, 8);"
      "INSERT INTO decjb (deh, cjid, sl) VALUES ('1-1-6-1', 'GL01', 120);"
      "UPDATE DEB SET ylglf = 120 WHERE deh = '1-1-6-1';"));
  doc_.xtcs[kZeroDifferences] = true;
  content::taode(doc_, 4, QStringLiteral("1-1-6-1"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("GL01")}));
}

// The new lines cost 0.5 × 5200 = 2600 and 0.01 × 35000 = 350, while the quota's declf stays as it
// was. Counting categories 5 and 6 as material would therefore leave a large negative difference
// and produce a line cltz.
TEST_F(QuotaContentTest, MainMaterialAndEquipmentCountInNoBalance) {
  doc_.dedb.executeScript(QStringLiteral(
      "INSERT INTO CJB (cjid, mc, dw, dedj, scdj, cjlb) VALUES ('4001', '钢绞线', 't', 5200, 5600, 5), ('5001', '发电机组', '台', 35000, 38000, 6);"
      "INSERT INTO decjb (deh, cjid, sl) VALUES ('BC-001', '4001', 0.5), ('BC-001', '5001', 0.01);"));
  doc_.xtcs[kZeroDifferences] = true;
  content::taode(doc_, 4, QStringLiteral("BC-001"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("BCL001"), QStringLiteral("996"), QStringLiteral("4001"),
                                   QStringLiteral("5001")}));
  EXPECT_FALSE(line(4, QStringLiteral("cltz")).has_value());
}

TEST_F(QuotaContentTest, QuotasWithoutUsableConsumptionAndRowsWithContentAreLeftAlone) {
  doc_.xtcs[kZeroDifferences] = true;
  // BC-002 has no consumption rows, and BC-003 names the code 7777, which CJB does not have. Both
  // state a fee of 10 and the option is on, so a fee line written without any consumption would
  // show up.
  doc_.dedb.executeScript(QStringLiteral(
      "INSERT INTO DEB (deh, mc, dw, ylglf) VALUES ('BC-002', '待补充', 'm3', 10), ('BC-003', '缺材料', 'm3', 10);"
      "INSERT INTO decjb (deh, cjid, sl) VALUES ('BC-003', '7777', 3);"));
  content::taode(doc_, 4, QStringLiteral("BC-002"));
  EXPECT_TRUE(lines(4).empty()) << "no consumption: no lines, no fee line";
  content::taode(doc_, 4, QStringLiteral("BC-003"));
  EXPECT_TRUE(lines(4).empty()) << "codes missing from the material table";
  content::taode(doc_, 4, QStringLiteral("9-9-9-9"));
  EXPECT_TRUE(lines(4).empty());

  // The failed attempts left row 4 empty, so it can still be filled here. Only from now on does
  // its content block the next quota.
  content::taode(doc_, 4, QStringLiteral("1-1-6-1"));
  const auto before = codes(4);
  content::taode(doc_, 4, QStringLiteral("4-6-1-2"));
  EXPECT_EQ(codes(4), before) << "existing content is never merged into";
}

TEST_F(QuotaContentTest, CodesAndNumbersMatchWithoutRegardToCase) {
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, scdj, cjlb) VALUES ('bcl001', '土工格栅', 9.6, 2)"));
  // Two matches are tested at once: the typed bc-001 finds BC-001, and the project's price under
  // bcl001 serves the library's BCL001. The line keeps the library's spelling.
  content::taode(doc_, 4, QStringLiteral("bc-001"));
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("BCL001"), QStringLiteral("996")}));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("BCL001"))->scdj, 9.6);
}

TEST_F(QuotaContentTest, ARegionalPriceListPricesTheLines) {
  // The directory entry's bh 2 is also the suffix of the regional tables cjb2 and deb2. One price
  // row is enough, because 1-1-6-1 consumes nothing but labour.
  doc_.dedb.executeScript(QStringLiteral(
      "INSERT INTO 定额目录 (bh, demc) VALUES (2, '广东地区');"
      "CREATE TABLE cjb2 (cjid TEXT COLLATE NOCASE UNIQUE, mc TEXT, xhgg TEXT, dw TEXT, dedj REAL, scdj REAL, cjlb INTEGER, sc INTEGER);"
      "INSERT INTO cjb2 VALUES ('1', '人工', NULL, '工日', 55.00, 98.00, 1, 0);"
      "CREATE TABLE deb2 AS SELECT * FROM DEB;"));
  // The list must be chosen before the quota is applied, since the prices are copied into the line
  // at that moment.
  ASSERT_TRUE(library::choosePriceList(doc_, QStringLiteral("广东地区")));
  content::taode(doc_, 4, QStringLiteral("1-1-6-1"));
  ASSERT_EQ(lines(4).size(), 1u);
  EXPECT_DOUBLE_EQ(lines(4)[0].dedj, 55.00);
  EXPECT_DOUBLE_EQ(lines(4)[0].scdj, 98.00);
}

// Every quota of the sample library gives a sub-item the lines of the quota book: its consumption
// list, at the library's prices, and, its costs being the sums of its lines, no balancing line.
TEST_F(QuotaContentTest, EveryQuotaOfTheSampleLibraryGivesItsFullContent) {
  doc_.xtcs[kZeroDifferences] = true;
  const library::QuotaLibrary lib(doc_.dedb);
  const library::ConsumptionTable consumption(lib);
  const auto quotas = library::QuotaTable(lib).list(library::Filter::all());
  // Pins the size of the sample, so that an empty or shortened list cannot let the loop pass
  // without checking anything.
  ASSERT_EQ(quotas.size(), 257u);
  for (const library::Quota& q : quotas) {
    const qint64 id = addSubItem(3);
    content::taode(doc_, id, q.deh);
    const auto expected = consumption.lines(q.deh, QStringLiteral("cjb"));
    const auto got = lines(id);
    // Fatal, because the loop below indexes both lists in step. With the option on, an unexpected
    // balancing or fee line would also show here as an extra entry.
    ASSERT_EQ(got.size(), expected.size()) << q.deh.toStdString();
    double labour = 0, material = 0, machinery = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].cjid, expected[i].cjid) << q.deh.toStdString();
      EXPECT_DOUBLE_EQ(got[i].shl, expected[i].sl) << q.deh.toStdString();
      EXPECT_DOUBLE_EQ(got[i].dedj, expected[i].dedj) << q.deh.toStdString();
      EXPECT_EQ(got[i].cjlb, expected[i].cjlb) << q.deh.toStdString();
      const double amount = got[i].dedj * got[i].shl;
      // Only these three categories have a cost to compare with. A mix, category 4, is skipped
      // because its components are lines of their own.
      if (got[i].cjlb == 1) labour += amount;
      if (got[i].cjlb == 2) material += amount;
      if (got[i].cjlb == 3) machinery += amount;
    }
    // Less than half a cent is the limit under which no balancing line is written. For 4-6-1-2 the
    // material lines give 2003.958 against a stated 2003.96, a difference of 0.002.
    EXPECT_LT(std::abs(labour - q.dergf), 0.005) << q.deh.toStdString();
    EXPECT_LT(std::abs(material - q.declf), 0.005) << q.deh.toStdString();
    EXPECT_LT(std::abs(machinery - q.dejxf), 0.005) << q.deh.toStdString();
  }
}

}  // namespace
