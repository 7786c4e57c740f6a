// Quota library maintenance on a copy of the shipped sample library: the merge expression, merging
// quotas (worked by hand), the costs of a quota from its consumption, the text of conversion
// information, deleting, editing, resources from the picker and importing supplementary quotas.

#include "library/quotas/conversiontext.h"
#include "library/quotas/quotaexpression.h"
#include "library/quotas/quotamaintenance.h"

#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::library;

namespace {

TEST(MergeExpression, TermsAndCoefficients) {
  // The index term chooses which term of the expression a case checks. A number with no letter
  // before it goes to j, a number after a, b or c to that coefficient, in either letter case.
  const struct {
    const char* expression;
    size_t term;
    const char* deh;
    double j, a, b, c;
  } cases[] = {
      {"1-1-1*1.2+1-1-2*a1.1b0.9", 0, "1-1-1", 1.2, 1, 1, 1},
      {"1-1-1*1.2+1-1-2*a1.1b0.9", 1, "1-1-2", 1, 1.1, 0.9, 1},
      {"1-1-1*ab1.5", 0, "1-1-1", 1, 1, 1.5, 1},       // "a" got no digits: labour stays 1
      {"1-1-1*a1.2,b0.8", 0, "1-1-1", 1, 1.2, 0.8, 1},  // a comma ends a number
      {"1-1-1*1.5,2", 0, "1-1-1", 2, 1, 1, 1},          // a new number of the same coefficient
      {"1-1-1*-2", 0, "1-1-1", 2, 1, 1, 1},             // a minus is no sign
      {"1-1-1*a-1.5", 0, "1-1-1", 1, 1.5, 1, 1},
      {"1-1-1*2+1-1-2", 1, "1-1-2", 1, 1, 1, 1},        // a coefficient not given is 1 in every term
      {"1-1-1*C2a1.1a3", 0, "1-1-1", 1, 3, 1, 2},       // a letter met again starts afresh
  };
  for (const auto& c : cases) {
    const std::vector<QuotaTerm> terms = quotaTerms(QString::fromUtf8(c.expression));
    // Asserted first, because the term is indexed on the next line.
    ASSERT_GT(terms.size(), c.term) << c.expression;
    const QuotaTerm& t = terms[c.term];
    EXPECT_EQ(t.deh, QString::fromUtf8(c.deh)) << c.expression;
    EXPECT_DOUBLE_EQ(t.j, c.j) << c.expression;
    EXPECT_DOUBLE_EQ(t.a, c.a) << c.expression;
    EXPECT_DOUBLE_EQ(t.b, c.b) << c.expression;
    EXPECT_DOUBLE_EQ(t.c, c.c) << c.expression;
  }
  // Two plus signs in a row enclose an empty term, which is skipped. The bare letters after a plus
  // are terms of their own, which gives 1-1-1, 1-1-1*2, a, b, c and d.
  const std::vector<QuotaTerm> repeated = quotaTerms(QStringLiteral("1-1-1++1-1-1*2+a+b+c+d"));
  ASSERT_EQ(repeated.size(), 6u) << "every term counts, a repeated quota too; empty terms are skipped";
  EXPECT_EQ(repeated[1].deh, QStringLiteral("1-1-1"));
  EXPECT_DOUBLE_EQ(repeated[1].j, 2);
}

TEST(ConversionText, ConditionsRoundTrip) {
  ConditionContent c;
  c.caption = QStringLiteral("挖运冻土时");
  // The first coefficient is 1 and so is not written. The others are written with two decimals:
  // 1.255 becomes 1.26, 12.5 becomes 12.50.
  c.coefficients = {1, 1.255, 12.5, 100};
  c.lines = {QStringLiteral("1105||0"), QStringLiteral("102||*0.50")};
  const QString text = writeCondition(c);
  // The keys follow the caption without a separator, so reading has to find the first key to know
  // where the caption ends. The resource lines follow, each after a CR LF.
  EXPECT_EQ(text, QStringLiteral("挖运冻土时rgxs=1.26clxs=12.50jxxs=100.00\r\n1105||0\r\n102||*0.50"));
  const ConditionContent back = readCondition(text);
  EXPECT_EQ(back.caption, c.caption);
  EXPECT_DOUBLE_EQ(back.coefficients[0], 1);
  // Writing rounds, so a condition does not come back exactly as it went in: 1.255 is now 1.26.
  EXPECT_DOUBLE_EQ(back.coefficients[1], 1.26);
  EXPECT_DOUBLE_EQ(back.coefficients[2], 12.5);
  EXPECT_DOUBLE_EQ(back.coefficients[3], 100) << "read to the next key, not four characters";
  EXPECT_EQ(back.lines, c.lines) << "the coefficients keep the resource lines";

  // Keys in any case; a value of 0 and a missing key mean 1; a coefficient back at 1 is dropped.
  const ConditionContent upper = readCondition(QStringLiteral("情况DJXS=0.8RGXS=0"));
  // The caption ends at DJXS although the key is in capitals, and 0.8 ends where RGXS begins.
  // RGXS=0 is read as 1, since a factor of 0 would wipe out the cost.
  EXPECT_EQ(upper.caption, QStringLiteral("情况"));
  EXPECT_DOUBLE_EQ(upper.coefficients[0], 0.8);
  EXPECT_DOUBLE_EQ(upper.coefficients[1], 1);
  c.coefficients = {1, 1, 1, 1};
  c.lines.clear();
  // With all four at 1 and no resource lines the caption alone remains, without a trailing line
  // break.
  EXPECT_EQ(writeCondition(c), QStringLiteral("挖运冻土时"));
}

TEST(ConversionText, MixNumberAndStepRow) {
  // Reading accepts what writeMixNumber produces, a number behind a bar, and a bare number.
  EXPECT_EQ(readMixNumber(writeMixNumber(QStringLiteral("1801"))), QStringLiteral("1801"));
  EXPECT_EQ(readMixNumber(QStringLiteral("|1813")), QStringLiteral("1813"));
  EXPECT_EQ(readMixNumber(QStringLiteral("1813")), QStringLiteral("1813"));

  const StepContent step{QStringLiteral("20"), QStringLiteral("10"), 3};
  const QString text = writeStep(step);
  // Four lines: the base, the condition S> built from that same base, the step and the id of the
  // quota to merge. The condition is derived, so StepContent does not hold it.
  EXPECT_EQ(text, QStringLiteral("20\r\nS>20\r\n10\r\n3"));
  const StepContent back = readStep(text);
  EXPECT_EQ(back.base, QStringLiteral("20"));
  EXPECT_EQ(back.step, QStringLiteral("10"));
  EXPECT_EQ(back.mergeId, 3);
  // A first line written as a condition with a further part after the bar still gives the plain
  // base 15.
  EXPECT_EQ(readStep(QStringLiteral("S<=15|x\r\nS>15\r\n1\r\n4")).base, QStringLiteral("15"));
}

TEST(QuotaCostsFromConsumption, MixesCountMainMaterialDoesNotRunningSumsRounded) {
  // The arguments are code, quota price, consumption and category; the category decides which of
  // the three costs a line is added to.
  auto line = [](const char* code, double dedj, double sl, int cjlb) {
    ConsumptionLine l;
    l.cjid = QString::fromLatin1(code);
    l.dedj = dedj;
    l.sl = sl;
    l.cjlb = cjlb;
    return l;
  };
  // Labour 49.2 × 1.005 = 49.446 → 49.45, + 49.446 → 98.896 → 98.90 (unrounded 98.892 would give 98.89).
  const QuotaCosts costs = computeQuotaCosts({line("1", 49.2, 1.005, 1), line("2", 49.2, 1.005, 1), line("1801", 200, 1.02, 4),
                                              line("833", 300, 1, 2), line("zc", 1000, 1, 5), line("sb", 500, 1, 6),
                                              line("1135", 790.68, 2.66, 3), line("", 99, 9, 1)});
  // The last line has an empty code and is left out; its 99 × 9 = 891 in category 1 would
  // otherwise have gone into labour.
  EXPECT_DOUBLE_EQ(costs.dergf, 98.90);
  // The mix of category 4 counts as material: 200 × 1.02 = 204, and with 300 × 1 for 833 that
  // makes 504. Categories 5 and 6 would have added 1000 and 500.
  EXPECT_DOUBLE_EQ(costs.declf, 504.00) << "204 of the mix and 300 of cement; main material and equipment not";
  EXPECT_DOUBLE_EQ(costs.dejxf, 2103.21);  // 790.68 × 2.66 = 2103.2088
}

// Each test works on a library in its own home folder, so merging and deleting there cannot
// disturb another test.
class QuotaMaintenanceTest : public ::testing::Test {
 protected:
  QuotaMaintenanceTest() : lib_(QuotaLibrary::open(test::sampleLibrary(home_))) {}

  // Gives -1 when the quota has no line for the resource, so an absent line differs from a
  // consumption of 0.
  double consumption(const char* deh, const char* cjid) const {
    const auto r = lib_.db().queryOne(QStringLiteral("SELECT sl FROM decjb WHERE deh = ? AND cjid = ?"),
                                      {QString::fromUtf8(deh), QString::fromUtf8(cjid)});
    return r ? (*r)[0].toDouble() : -1;
  }
  int count(const QString& sql, const QVariantList& params) const { return lib_.db().scalar(sql, params).toInt(); }

  // Declared before lib_ because members are built in this order: the constructor needs the home
  // folder to open the library, and the library is closed before the folder goes.
  test::TestHome home_;
  QuotaLibrary lib_;
};

TEST_F(QuotaMaintenanceTest, MergeWorkedByHand) {
  // Every field gets a different number, so that a sum taken from the wrong column or the wrong
  // quota gives a wrong result.
  lib_.db().executeScript(QStringLiteral(
      "UPDATE DEB SET ylglf = 10, elglf = 20, slglf = 30, sl1glf = 40 WHERE deh = '1-1-9-5';"
      "UPDATE DEB SET ylglf = 5, elglf = 6, slglf = 7, sl1glf = 8 WHERE deh = '1-1-9-6';"));
  ASSERT_TRUE(mergeQuotas(lib_, QStringLiteral("1-1-9-5*2+1-1-9-6"), QStringLiteral("BC-003"), QStringLiteral("35")));
  const auto q = QuotaTable(lib_).find(QStringLiteral("BC-003"));
  ASSERT_TRUE(q);
  // 1-1-9-5: labour 196.8, machinery 2284.3; 1-1-9-6: labour 196.8, machinery 2616.81.
  EXPECT_NEAR(q->dergf, 590.4, 1e-9);    // 196.8 × 2 + 196.8
  // Neither of the two quotas has a material cost.
  EXPECT_NEAR(q->declf, 0, 1e-9);
  EXPECT_NEAR(q->dejxf, 7185.41, 1e-9);  // 2284.3 × 2 + 2616.81
  EXPECT_NEAR(q->ylglf, 25, 1e-9);       // 10 × 2 + 5
  // 20 × 2 + 6 = 46; the next two are 30 × 2 + 7 = 67 and 40 × 2 + 8 = 88.
  EXPECT_NEAR(q->elglf, 46, 1e-9);
  EXPECT_NEAR(q->slglf, 67, 1e-9);
  EXPECT_NEAR(q->sl1glf, 88, 1e-9);
  EXPECT_EQ(q->sybh, QStringLiteral("35"));
  // A new quota gets its own number as nrid.
  EXPECT_EQ(q->nrid, QStringLiteral("BC-003"));
  EXPECT_NEAR(consumption("BC-003", "1"), 12, 1e-9);        // 4 × 2 + 4
  EXPECT_NEAR(consumption("BC-003", "1135"), 8.37, 1e-9);   // 2.66 × 2 + 3.05
  EXPECT_NEAR(consumption("BC-003", "1105"), 0.94, 1e-9);   // 0.3 × 2 + 0.34
  // Both terms use the same three resources, and their consumptions are added into one line each
  // instead of being listed twice.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM decjb WHERE deh = ?"), {QStringLiteral("BC-003")}), 3);

  // By category: labour by its own coefficient, machinery by its own.
  ASSERT_TRUE(mergeQuotas(lib_, QStringLiteral("1-1-9-5*a1.5c2"), QStringLiteral("BC-003"), QStringLiteral("35")));
  // 4 × 1.5 = 6. It is no longer the 12 of the first merge, so merging again replaces the old
  // lines and does not add to them.
  EXPECT_NEAR(consumption("BC-003", "1"), 6, 1e-9);
  // 2.66 × 2 = 5.32; the factor after c does not touch labour.
  EXPECT_NEAR(consumption("BC-003", "1135"), 5.32, 1e-9);
  // 196.8 × 1.5 = 295.2: the costs take the same coefficients as the consumption.
  EXPECT_NEAR(QuotaTable(lib_).find(QStringLiteral("BC-003"))->dergf, 295.2, 1e-9);
}

TEST_F(QuotaMaintenanceTest, ABadExpressionLeavesTheTargetWholeAndTheTargetMayBeATerm) {
  // No quota 9-9-9 exists, so the merge returns false, and the checks below show that the cost and
  // the lines of the target were not cleared beforehand.
  EXPECT_FALSE(mergeQuotas(lib_, QStringLiteral("9-9-9*2+"), QStringLiteral("BC-001"), QStringLiteral("35")));
  const auto kept = QuotaTable(lib_).find(QStringLiteral("BC-001"));
  EXPECT_DOUBLE_EQ(kept->dergf, 615);
  EXPECT_DOUBLE_EQ(consumption("BC-001", "BCL001"), 1080);

  // Merging a quota into itself doubles it: its own lines are read before they are replaced.
  ASSERT_TRUE(mergeQuotas(lib_, QStringLiteral("BC-001*2"), QStringLiteral("BC-001"), QStringLiteral("35")));
  const auto doubled = QuotaTable(lib_).find(QStringLiteral("BC-001"));
  // 615 × 2. Had the lines been removed before they were read, costs and consumption would have
  // come out as 0.
  EXPECT_DOUBLE_EQ(doubled->dergf, 1230);
  EXPECT_DOUBLE_EQ(doubled->declf, 18450);
  EXPECT_EQ(doubled->mc, QStringLiteral("路基铺设土工格栅")) << "a replaced quota keeps its name";
  EXPECT_DOUBLE_EQ(consumption("BC-001", "1"), 25);
  EXPECT_DOUBLE_EQ(consumption("BC-001", "BCL001"), 2160);
  EXPECT_DOUBLE_EQ(consumption("BC-001", "996"), 90);
}

TEST_F(QuotaMaintenanceTest, SupplementaryQuotasAndDeletion) {
  // The library already holds BC-001, so the next number is BC-002.
  EXPECT_EQ(addSupplementaryQuota(lib_, QStringLiteral("35")), QStringLiteral("BC-002"));
  EXPECT_EQ(QuotaTable(lib_).find(QStringLiteral("BC-002"))->nrid, QStringLiteral("BC-002"));

  // The refusal is a text for the user, empty when deletion is allowed. It depends on the number
  // and the mode. deleteQuota takes no mode and deletes this same quota below, so a caller has to
  // ask here first.
  EXPECT_EQ(quotaDeletionRefusal(QStringLiteral("1-1-6-1"), MaintenanceMode::User), QStringLiteral("警告！该记录为系统记录,不能删除"));
  EXPECT_EQ(quotaDeletionRefusal(QStringLiteral("BC-002"), MaintenanceMode::User), QString());
  EXPECT_EQ(quotaDeletionRefusal(QStringLiteral("1-1-6-1"), MaintenanceMode::System), QString());

  // 1-1-6-1 (id 1) has texts, a condition and a step row: all go with it.
  deleteQuota(lib_, QStringLiteral("1-1-6-1"));
  EXPECT_FALSE(QuotaTable(lib_).contains(QStringLiteral("1-1-6-1")));
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM decjb WHERE deh = ?"), {QStringLiteral("1-1-6-1")}), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dePAG WHERE deh = ?"), {QStringLiteral("1-1-6-1")}), 0);
  // The rows of hsxx hang on the numeric id of the quota and not on its deh, so they need a
  // deletion of their own.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hsxx WHERE zmid = ?"), {1}), 0);
  // The rows of another quota are still there, so the deletion was limited to one id.
  EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM hsxx WHERE zmid = ?"), {2}), 0);
}

TEST_F(QuotaMaintenanceTest, ListEditsRefuseNonNumbersAndRenumberingCarriesTheConsumption) {
  // An empty result means the value was stored, otherwise it is the message to show. 12元 is
  // refused as a whole, not cut to 12.
  EXPECT_EQ(editQuota(lib_, QStringLiteral("BC-001"), QStringLiteral("dergf"), QStringLiteral("12元")), QStringLiteral("[12元]不是数字,没有保存"));
  EXPECT_DOUBLE_EQ(QuotaTable(lib_).find(QStringLiteral("BC-001"))->dergf, 615);
  EXPECT_EQ(editQuota(lib_, QStringLiteral("BC-001"), QStringLiteral("dergf"), QStringLiteral("620.5")), QString());
  EXPECT_DOUBLE_EQ(QuotaTable(lib_).find(QStringLiteral("BC-001"))->dergf, 620.5);
  // The name is a text field, so the check for a number does not apply to it.
  EXPECT_EQ(editQuota(lib_, QStringLiteral("BC-001"), QStringLiteral("mc"), QStringLiteral("土工格栅")), QString());

  // 1-1-6-1 exists already. Taking its number would mix the lines of two quotas, since decjb joins
  // them by deh.
  EXPECT_FALSE(editQuota(lib_, QStringLiteral("BC-001"), QStringLiteral("deh"), QStringLiteral("1-1-6-1")).isEmpty());
  EXPECT_EQ(editQuota(lib_, QStringLiteral("BC-001"), QStringLiteral("deh"), QStringLiteral("BC-010")), QString());
  const auto q = QuotaTable(lib_).find(QStringLiteral("BC-010"));
  ASSERT_TRUE(q);
  // nrid follows the new number, and the lines in decjb are moved as well, or the quota would lose
  // its consumption.
  EXPECT_EQ(q->nrid, QStringLiteral("BC-010"));
  EXPECT_DOUBLE_EQ(consumption("BC-010", "BCL001"), 1080);
}

TEST_F(QuotaMaintenanceTest, ResourcesFromThePicker) {
  // Replacing the line with 1080 m2 keeps its consumption for the new resource.
  PickedMaterial cement{QStringLiteral("833"), {}, {}, {}, 0, 0, 2};
  // Here 2 replaces the line of the code that follows, and 1 further down inserts, for which no
  // old code is given.
  setQuotaResource(lib_, QStringLiteral("BC-001"), 2, QStringLiteral("BCL001"), cement, 1080);
  EXPECT_DOUBLE_EQ(consumption("BC-001", "833"), 1080);
  // -1 means that the old resource has no line any more, so the new one took its place instead of
  // being added beside it.
  EXPECT_DOUBLE_EQ(consumption("BC-001", "BCL001"), -1);
  // Inserting a resource already there updates its line; a resource new to the library enters it.
  setQuotaResource(lib_, QStringLiteral("BC-001"), 1, QString(), cement, 2.5);
  // The inserted 2.5 overwrites 1080; a second line for 833 would count its cost twice.
  EXPECT_DOUBLE_EQ(consumption("BC-001", "833"), 2.5);
  PickedMaterial own{QStringLiteral("YH001"), QStringLiteral("自备材料"), QStringLiteral("A型"), QStringLiteral("t"), 12, 15, 2};
  // No consumption is given here, and the line is still created.
  setQuotaResource(lib_, QStringLiteral("BC-001"), 1, QString(), own, std::nullopt);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM decjb WHERE deh = 'BC-001' AND cjid = ?"), {QStringLiteral("YH001")}), 1);
  const auto m = lib_.db().queryOne(QStringLiteral("SELECT mc, dedj, scdj FROM cjb WHERE cjid = 'YH001'"));
  ASSERT_TRUE(m);
  EXPECT_EQ((*m)[0].toString(), QStringLiteral("自备材料"));
  // The market price 15 was stored, not the quota price 12.
  EXPECT_DOUBLE_EQ((*m)[2].toDouble(), 15);
}

// Adds a second library beside the one under test, to import from.
class QuotaImportTest : public QuotaMaintenanceTest {
 protected:
  // Copies the sample library, applies the script to the copy and returns it open. The path is
  // fixed, so a library from an earlier call has to be closed before the next one.
  QuotaLibrary second(const QString& sql) {
    const QString path = home_.file(QStringLiteral("定额文件/第二定额库.gde"));
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(test::sampleLibrary(home_), path));
    // QFile::copy carries the permissions over, so a read-only source would give a copy that the
    // script cannot change.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    QuotaLibrary other = QuotaLibrary::open(path);
    other.db().executeScript(sql);
    return other;
  }
};

TEST_F(QuotaImportTest, NewNumbersWithTheirConsumptionAndResources) {
  // The three lines of BC-101 cover the three cases: resource 1 is in both libraries, FS01 is in
  // the second alone, and XX99 is in neither.
  const QuotaLibrary other = second(QStringLiteral(
      "INSERT INTO DEB (deh, mc, dw, dergf, declf, dejxf, ylglf, elglf, slglf, sl1glf, sybh) "
      "VALUES ('BC-101', '铺设防水板', '100m2', 100, 200, 300, 1, 2, 3, 4, '35');"
      "INSERT INTO decjb (deh, cjid, sl) VALUES ('BC-101', '1', 2), ('BC-101', 'FS01', 105), ('BC-101', 'XX99', 1);"
      "INSERT INTO CJB (cjid, mc, dw, dedj, scdj, cjlb, sybh) VALUES ('FS01', '防水板', 'm2', 30, 32, 2, '24');"));
  const QuotaImportResult r = importSupplementaryQuotas(lib_, other, QStringLiteral("35"));
  // The second library is a copy and so offers BC-001 as well as the new BC-101; one of the two is
  // added.
  EXPECT_EQ(r.offered, 2);
  EXPECT_EQ(r.added, 1) << "BC-001 is here already";
  EXPECT_EQ(quotaImportMessage(r), QStringLiteral("导入定额成功！共计导入[1]项子目"));
  const auto q = QuotaTable(lib_).find(QStringLiteral("BC-101"));
  ASSERT_TRUE(q);
  EXPECT_EQ(q->mc, QStringLiteral("铺设防水板"));
  EXPECT_DOUBLE_EQ(q->dejxf, 300);
  EXPECT_DOUBLE_EQ(q->sl1glf, 4);
  EXPECT_EQ(q->nrid, QStringLiteral("BC-101"));
  // The line arrives with its consumption, and the check of cjb below shows that the resource
  // itself came along with its price.
  EXPECT_DOUBLE_EQ(consumption("BC-101", "FS01"), 105);
  EXPECT_DOUBLE_EQ(consumption("BC-101", "XX99"), 1) << "a resource neither library knows still enters the consumption";
  const auto m = lib_.db().queryOne(QStringLiteral("SELECT mc, scdj FROM cjb WHERE cjid = 'FS01'"));
  ASSERT_TRUE(m);
  EXPECT_EQ((*m)[0].toString(), QStringLiteral("防水板"));
  EXPECT_DOUBLE_EQ((*m)[1].toDouble(), 32);
}

TEST_F(QuotaImportTest, AllPresentAndNoneOfferedHaveTheirOwnMessages) {
  // An unchanged copy offers just BC-001, which is present here. The temporary library lives until
  // the end of this statement, so its file is free when second is called again.
  const QuotaImportResult present = importSupplementaryQuotas(lib_, second(QString()), QStringLiteral("35"));
  EXPECT_EQ(quotaImportMessage(present), QStringLiteral("所选定额库的1项补充定额本库都已存在,没有导入定额"));
  // With all quotas of 35 deleted nothing is offered, which gets a message different from the one
  // for quotas that are all present.
  const QuotaImportResult none = importSupplementaryQuotas(lib_, second(QStringLiteral("DELETE FROM DEB WHERE sybh = '35';")), QStringLiteral("35"));
  EXPECT_EQ(quotaImportMessage(none), QStringLiteral("无法导入可能定额格式不对"));
}

}  // namespace
