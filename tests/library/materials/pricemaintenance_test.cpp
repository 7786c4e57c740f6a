/*
 * Exercises the editing side of the price library on a fixture that opens the sample quota library
 * and adds two materials by SQL. The tests call the maintenance functions on that library and read
 * the tables back, either by direct counts or through MaterialTable and MixTable. Import tests add
 * a second library file, made from the same sample, as the source. gtest builds the fixture anew
 * for each test, so a code renamed or deleted in one does not reach the next. The last two tests
 * open no library: they check how a login or caption yields a maintenance mode and where a picked
 * material is routed.
 */
#include "library/maintenance.h"
#include "library/materials/materialpick.h"
#include "library/materials/pricemaintenance.h"

#include "support/sampleproject.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::library;

namespace {

class PriceMaintenanceTest : public ::testing::Test {
 protected:
  // The second composition line, 899 at 1.1, gives the code-edit test a component reference to
  // follow. BCL902 must stay the highest BCL code in the library, because the numbering test
  // expects BCL903 next.
  PriceMaintenanceTest() : lib_(QuotaLibrary::open(test::sampleLibrary(home_))) {
    // A composite of our own: BCL901 made of cement 833, and BCL902 unused.
    lib_.db().executeScript(QStringLiteral(
        "INSERT INTO CJB (cjid, mc, dw, cjlb, sybh) VALUES ('BCL901', '自拌砂浆', 'm3', 4, '21'), ('BCL902', '闲置材料', 't', 2, '21');"
        "INSERT INTO cjphb (phid, cjid, sl) VALUES ('BCL901', '833', 0.5), ('BCL901', '899', 1.1);"));
  }

  bool hasMaterial(const QString& code) const { return MaterialTable(lib_).contains(code); }
  // Counts lines where the code is the composite (phid). A material that is merely a component of
  // others gives 0 here.
  int componentLines(const QString& phid) const {
    return lib_.db().scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = ?"), {phid}).toInt();
  }

  // Must stay declared above lib_: members are built in declaration order, and the constructor
  // passes home_ along while opening lib_. Destruction runs in reverse, so the library goes before
  // its home.
  test::TestHome home_;
  QuotaLibrary lib_;
};

// A code edited in place: empty and used codes are refused and nothing changes; a new code reaches
// the quota lines and both sides of the composition lines.
TEST_F(PriceMaintenanceTest, CodeEditsAreCheckedAndCarryTheirReferences) {
  const auto count = [this](const char* sql) { return lib_.db().scalar(QString::fromUtf8(sql)).toInt(); };
  // Taken before any edit, so the later checks compare with what the sample really holds. The
  // assertion on the next line keeps them from passing on 0 == 0.
  const int quotaLines = count("SELECT count(*) FROM decjb WHERE cjid = '899'");
  ASSERT_GT(quotaLines, 0);
  // Blanks alone count as an empty code.
  EXPECT_EQ(editMaterialCode(lib_, QStringLiteral("899"), QStringLiteral("  ")), QStringLiteral("材料编号不能为空,没有保存"));
  // The library holds BCL902 in capitals, so the duplicate check ignores case, while the message
  // repeats the code as it was typed.
  EXPECT_EQ(editMaterialCode(lib_, QStringLiteral("899"), QStringLiteral("bcl902")), QStringLiteral("材料编号[bcl902]已经存在,没有保存"));
  EXPECT_TRUE(hasMaterial(QStringLiteral("899")));
  EXPECT_EQ(count("SELECT count(*) FROM decjb WHERE cjid = '899'"), quotaLines);

  // An empty result means the edit was saved; any refusal comes back as the message to show.
  EXPECT_EQ(editMaterialCode(lib_, QStringLiteral("899"), QStringLiteral("899A")), QString());
  EXPECT_FALSE(hasMaterial(QStringLiteral("899")));
  EXPECT_TRUE(hasMaterial(QStringLiteral("899A")));
  EXPECT_EQ(count("SELECT count(*) FROM decjb WHERE cjid = '899'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM decjb WHERE cjid = '899A'"), quotaLines);
  EXPECT_EQ(count("SELECT count(*) FROM cjphb WHERE phid = 'BCL901' AND cjid = '899A'"), 1);

  // Renaming the composite itself moves the phid side: its two lines leave BCL901 and are found
  // under BCL903.
  EXPECT_EQ(editMaterialCode(lib_, QStringLiteral("BCL901"), QStringLiteral("BCL903")), QString());
  EXPECT_EQ(componentLines(QStringLiteral("BCL903")), 2);
  EXPECT_EQ(componentLines(QStringLiteral("BCL901")), 0);
}

// deletionRefusal just answers and deletes nothing, which is why the table can ask about the same
// code in several modes. User mode alone looks at usage, and quota use is reported first: 899 is
// in quotas and also in BCL901, yet gets the quota message.
TEST_F(PriceMaintenanceTest, DeletionsPerModeAndTheirUsageChecks) {
  const QString usedByQuota = QStringLiteral("警告！本材料已被定额使用,不能删除");
  const QString used = QStringLiteral("警告！本材料已被使用,不能删除");
  const struct {
    const char* code;
    MaintenanceMode mode;
    QString refusal;
    const char* why;
  } cases[] = {
      {"BCL001", MaintenanceMode::User, usedByQuota, "consumed by quota BC-001"},
      {"899", MaintenanceMode::User, usedByQuota, "consumed by quotas and a component"},
      {"BCL901", MaintenanceMode::User, used, "a composite"},
      {"BCL902", MaintenanceMode::User, QString(), "unused"},
      {"BCL001", MaintenanceMode::System, QString(), "system maintenance checks nothing"},
      {"BCL901", MaintenanceMode::System, QString(), "system maintenance checks nothing"},
      {"BCL001", MaintenanceMode::Supplementary, QString(), "price maintenance checks nothing"},
      {"BCL901", MaintenanceMode::Supplementary, QString(), "price maintenance checks nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(deletionRefusal(lib_, QString::fromLatin1(c.code), c.mode), c.refusal) << c.code << ": " << c.why;

  // A material used only as a component of another composite.
  lib_.db().execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES ('BCL901', 'BCL902', 0.2)"));
  // The same question was answered with an empty string in the table above; one line naming BCL902
  // as cjid is enough to turn it into a refusal.
  EXPECT_EQ(deletionRefusal(lib_, QStringLiteral("BCL902"), MaintenanceMode::User), used) << "a component of another composite";
}

// deleteMaterial takes no mode and does not ask about usage: BCL901 goes here although user mode
// would refuse it. A caller that has to respect usage must ask deletionRefusal first.
TEST_F(PriceMaintenanceTest, DeletingACompositeTakesItsCompositionLinesInEveryMode) {
  ASSERT_EQ(componentLines(QStringLiteral("BCL901")), 2);
  deleteMaterial(lib_, QStringLiteral("BCL901"));
  EXPECT_FALSE(hasMaterial(QStringLiteral("BCL901")));
  EXPECT_EQ(componentLines(QStringLiteral("BCL901")), 0) << "no orphan components";
  EXPECT_TRUE(hasMaterial(QStringLiteral("833"))) << "the components themselves stay";

  deleteMaterial(lib_, QStringLiteral("BCL902"));
  EXPECT_FALSE(hasMaterial(QStringLiteral("BCL902")));
}

TEST_F(PriceMaintenanceTest, SupplementaryMaterialsAreNumberedOnAndGoToTheChapter) {
  // BCL001, BCL901 and BCL902 are present, so the number continues from 902 rather than filling
  // the gap after 001.
  const QString code = addSupplementaryMaterial(lib_, QStringLiteral("24"));
  EXPECT_EQ(code, QStringLiteral("BCL903")) << "after the newest BCL code";
  const auto m = MaterialTable(lib_).find(code);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->sybh, QStringLiteral("24"));
  EXPECT_EQ(m->cjlb, 2);
}

TEST_F(PriceMaintenanceTest, TheC30MixPricedFromItsComponents) {
  // 1813 C30: 0.374 t cement 833, 0.46 m3 sand 899, 0.84 m3 stone 952, 0.18 m3 water 866.
  // Quota price 0.374×350 + 0.46×60 + 0.84×55 + 0.18×0.5 = 130.90 + 27.60 + 46.20 + 0.09 = 204.79;
  // market price 0.374×420 + 0.46×95 + 0.84×88 + 0.18×2 = 157.08 + 43.70 + 73.92 + 0.36 = 275.06.
  lib_.db().execute(QStringLiteral("UPDATE CJB SET dedj = 0, scdj = 0, nbdj = 0 WHERE cjid = '1813'"));
  const CompositePrices p = MixTable(lib_).storePrices(QStringLiteral("1813"));
  EXPECT_DOUBLE_EQ(p.dedj, 204.79);
  EXPECT_DOUBLE_EQ(p.scdj, 275.06);
  EXPECT_DOUBLE_EQ(p.nbdj, 204.79);
  const auto stored = MaterialTable(lib_).find(QStringLiteral("1813"));
  EXPECT_DOUBLE_EQ(stored->dedj, 204.79);
  EXPECT_DOUBLE_EQ(stored->scdj, 275.06);
}

// The third argument of setComponent is 1 to insert and 2 to replace, the same numbers
// doubleClickMode returns. The fourth is the code of the current line, empty if there is none, and
// the fifth is the code picked.
TEST_F(PriceMaintenanceTest, ComponentsInsertedAndReplacedAsThePickerGivesThem) {
  setComponent(lib_, QStringLiteral("BCL902"), 1, QString(), QStringLiteral("833"), 0.3);
  // In insert mode the current line, 833, is left alone, so the composite ends up with two lines.
  setComponent(lib_, QStringLiteral("BCL902"), 1, QStringLiteral("833"), QStringLiteral("899"), 0.3);
  ASSERT_EQ(MixTable(lib_).components(QStringLiteral("BCL902")).size(), 2u);
  // Replacing 899 by 952 keeps the replaced line's quantity.
  setComponent(lib_, QStringLiteral("BCL902"), 2, QStringLiteral("899"), QStringLiteral("952"), 0.3);
  const auto parts = MixTable(lib_).components(QStringLiteral("BCL902"));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].cjid, QStringLiteral("833"));
  EXPECT_EQ(parts[1].cjid, QStringLiteral("952"));
  EXPECT_DOUBLE_EQ(parts[1].sl, 0.3);
  // An empty row (no quantity) adds a line of quantity 0; inserting a present code updates it.
  setComponent(lib_, QStringLiteral("BCL902"), 1, QString(), QStringLiteral("866"), std::nullopt);
  // 833 is already a component, so its quantity goes from 0.3 to 0.75 and no fourth line appears.
  setComponent(lib_, QStringLiteral("BCL902"), 1, QString(), QStringLiteral("833"), 0.75);
  const auto after = MixTable(lib_).components(QStringLiteral("BCL902"));
  ASSERT_EQ(after.size(), 3u);
  EXPECT_DOUBLE_EQ(after[0].sl, 0.75);
  // The third line is 866 with quantity 0, behind 952 with 0.3, so the components do not come back
  // sorted by code.
  EXPECT_DOUBLE_EQ(after[2].sl, 0.0);
}

// A second library made from the sample: its supplementary chapter holds what the case needs.
class ImportTest : public PriceMaintenanceTest {
 protected:
  // May be called more than once in a test, each call replacing the file. The library from the
  // previous call should be closed by then; the callers below that repeat it pass a temporary,
  // which ends with its statement.
  QuotaLibrary second(const QString& sql) {
    const QString path = home_.file(QStringLiteral("定额文件/第二定额库.gde"));
    // QFile::copy does not overwrite, so a file left by an earlier call would make the copy fail.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(test::sampleLibrary(home_), path));
    // QFile::copy carries the permissions over, so a read-only sample would give a copy the script
    // cannot write to.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    QuotaLibrary other = QuotaLibrary::open(path);
    other.db().executeScript(sql);
    return other;
  }
};

TEST_F(ImportTest, NewCodesAreCopiedByColumnNameIntoTheChapter) {
  const QuotaLibrary other = second(QStringLiteral(
      "INSERT INTO CJB (cjid, mc, xhgg, dw, dedj, scdj, nbdj, cjlb, sc, cj, sybh) VALUES "
      "('BCL950', '钢塑格栅', 'GSZ50', 'm2', 12.5, 13, 12, 2, -1, '华北厂', '24'), ('BCL951', '排水板', NULL, 'm2', 6, 7, 6, 2, 0, NULL, '24');"
      "INSERT INTO cjphb (phid, cjid, sl) VALUES ('BCL950', '833', 1);"));
  // The target chapter is added to lib_ only. The source rows sit in chapter 24, so finding 99 on
  // them later shows that the import sets the chapter itself.
  lib_.db().execute(QStringLiteral("INSERT INTO cjsyb (sybid, NodeId, btm) VALUES ('99', '099', '导入材料')"));
  const ImportResult r = importSupplementaryMaterials(lib_, other, QStringLiteral("99"));
  EXPECT_EQ(r.offered, 3) << "BCL001 and the two new ones";
  EXPECT_EQ(r.added, 2);
  EXPECT_EQ(importMessage(r), QStringLiteral("导入材料成功！共计导入[2]项材料"));
  const auto m = MaterialTable(lib_).find(QStringLiteral("BCL950"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->mc, QStringLiteral("钢塑格栅"));
  EXPECT_EQ(m->xhgg, QStringLiteral("GSZ50"));
  EXPECT_DOUBLE_EQ(m->scdj, 13);
  EXPECT_DOUBLE_EQ(m->nbdj, 12);
  // The source holds -1 in sc, which has to read back as true.
  EXPECT_TRUE(m->sc);
  EXPECT_EQ(m->cj, QStringLiteral("华北厂"));
  EXPECT_EQ(m->sybh, QStringLiteral("99"));
  EXPECT_EQ(componentLines(QStringLiteral("BCL950")), 0) << "composition lines are not imported";
  // BCL001 was offered too, but it keeps chapter 24 instead of moving to 99.
  EXPECT_EQ(MaterialTable(lib_).find(QStringLiteral("BCL001"))->sybh, QStringLiteral("24")) << "a present code is not changed";
}

// importMessage tells three outcomes apart by the two counts: nothing offered, offered but nothing
// added, and some added. Both cases here have added at 0, so offered decides the text.
TEST_F(ImportTest, AllCodesPresentAndNoneOfferedHaveTheirOwnMessages) {
  const ImportResult present = importSupplementaryMaterials(lib_, second(QString()), QStringLiteral("24"));
  EXPECT_EQ(present.offered, 1);
  EXPECT_EQ(present.added, 0);
  EXPECT_EQ(importMessage(present), QStringLiteral("所选定额库的1项补充材料本库都已存在,没有导入材料"));

  const ImportResult none = importSupplementaryMaterials(lib_, second(QStringLiteral("DELETE FROM CJB WHERE sybh = '24';")), QStringLiteral("24"));
  EXPECT_EQ(none.offered, 0);
  EXPECT_EQ(importMessage(none), QStringLiteral("无法导入,可能定额格式不对"));
}

// A login that matches neither stored hash is no error; it falls back to Browse.
TEST(MaintenanceLogin, TheTwoPasswordsOpenTheirModesByHash) {
  const Keys& keys = test::builtKeys();
  EXPECT_TRUE(keys.adminSystem.startsWith(QStringLiteral("pbkdf2-sha256$"))) << "kept as a salted hash";
  EXPECT_TRUE(keys.adminUser.startsWith(QStringLiteral("pbkdf2-sha256$")));
  EXPECT_EQ(maintenanceLogin(QStringLiteral("wobelut"), keys), MaintenanceMode::System);
  EXPECT_EQ(maintenanceLogin(QStringLiteral("9438"), keys), MaintenanceMode::User);
  // Near misses, among them a change of case and a trailing blank, show that the input is neither
  // trimmed nor case-folded before it is compared.
  for (const char* wrong : {"", "WOBELUT", "9439", "wobelut ", "pbkdf2-sha256"}) {
    EXPECT_EQ(maintenanceLogin(QString::fromLatin1(wrong), keys), MaintenanceMode::Browse) << wrong;
  }
  Keys plain = keys;
  plain.adminUser = QStringLiteral("9438");
  EXPECT_EQ(maintenanceLogin(QStringLiteral("9438"), plain), MaintenanceMode::Browse) << "a plain value in keys.ini matches nothing";

  EXPECT_EQ(priceLibraryCaption(MaintenanceMode::System), QStringLiteral("价格库-系统管理"));
  EXPECT_EQ(quotaLibraryCaption(MaintenanceMode::User), QStringLiteral("定额库-用户管理"));
  EXPECT_EQ(priceLibraryCaption(MaintenanceMode::Supplementary), QStringLiteral("价格库-价格管理"));
  // The mode is read from the ending, which works for captions of both libraries; a caption
  // without one gives Browse.
  EXPECT_EQ(modeOfCaption(QStringLiteral("价格库-价格管理")), MaintenanceMode::Supplementary);
  EXPECT_EQ(modeOfCaption(QStringLiteral("定额库-系统管理")), MaintenanceMode::System);
  EXPECT_EQ(modeOfCaption(QStringLiteral("价格库")), MaintenanceMode::Browse);
}

// Kinds 0 and 4 reach the document only when there are rows. Kinds 2 and 5 lead nowhere even with
// rows.
TEST(PickRouting, InsertAndReplaceGoWhereTheActiveWindowKindSays) {
  const struct {
    int dqk;
    bool rows;
    PickTarget target;
  } cases[] = {
      {1, true, PickTarget::QuotaWindow}, {3, true, PickTarget::PriceWindow}, {2, true, PickTarget::Nothing},
      {0, true, PickTarget::Document},    {4, true, PickTarget::Document},    {0, false, PickTarget::Nothing},
      {4, false, PickTarget::Nothing},    {5, true, PickTarget::Nothing},
  };
  for (const auto& c : cases) EXPECT_EQ(pickTarget(c.dqk, c.rows), c.target) << "dqk " << c.dqk << " rows " << c.rows;
  EXPECT_EQ(doubleClickMode(QStringLiteral("增加材料")), 1);
  EXPECT_EQ(doubleClickMode(QStringLiteral("替换材料")), 2);
  // A caption that names neither action counts as replace.
  EXPECT_EQ(doubleClickMode(QStringLiteral("价格库")), 2);
}

}  // namespace
