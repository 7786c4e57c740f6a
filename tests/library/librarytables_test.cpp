/*
 * Checks the table classes that read and edit one quota library: quotas with their consumption,
 * chapters, notes, conversion rules, materials, mix ratios and bill rules. Each class is built on
 * a shared QuotaLibrary and works directly on its database, so a change made through one object is
 * seen by the next. The tests pin down the behaviour callers depend on, such as codes compared
 * without regard to case, column names checked before use, and numbering that continues from
 * stored rows. Many expected counts and keys come from the sample library and have to be changed
 * together with it.
 */
#include "library/bills/billrules.h"
#include "library/filter.h"
#include "library/materials/materialtables.h"
#include "library/quotalibrary.h"
#include "library/quotas/quotatables.h"

#include "support/sampleproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>


using namespace ostrel;
using namespace ostrel::library;

namespace {

// Each test gets a fresh copy of the sample library, so the exact counts and keys hold whatever
// the other tests add or delete.
class LibraryTablesTest : public ::testing::Test {
 protected:
  LibraryTablesTest() : lib_(QuotaLibrary::open(test::sampleLibrary(home_))) {}

  // Keeps the order of the list, so the comparisons below check the sorting as well as the
  // selection.
  QStringList numbers(const std::vector<Quota>& quotas) {
    QStringList out;
    for (const Quota& q : quotas) out << q.deh;
    return out;
  }

  test::TestHome home_;
  QuotaLibrary lib_;
};

TEST_F(LibraryTablesTest, QuotaNumbersCompareWithoutRegardToCase) {
  const QuotaTable quotas(lib_, QStringLiteral("DEB"));
  const auto q = quotas.find(QStringLiteral("bc-001"));
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->deh, QStringLiteral("BC-001"));
  EXPECT_TRUE(quotas.contains(QStringLiteral("Bc-001")));
  // One digit more is another number: the comparison ignores case but does not accept a mere
  // beginning.
  EXPECT_FALSE(quotas.contains(QStringLiteral("BC-0010")));

  const auto concrete = quotas.find(QStringLiteral("4-6-1-2"));
  ASSERT_TRUE(concrete.has_value());
  EXPECT_EQ(concrete->id, 44);
  EXPECT_EQ(concrete->mc, QStringLiteral("C25混凝土基础"));
  EXPECT_EQ(concrete->dw, QStringLiteral("10m3"));
  EXPECT_DOUBLE_EQ(concrete->declf, 2003.96);
  EXPECT_EQ(concrete->sybh, QStringLiteral("25"));
  EXPECT_EQ(concrete->QuotaID, 10044);
  EXPECT_EQ(concrete->fy, QStringLiteral("8"));
  EXPECT_EQ(concrete->QuotaCode, QStringLiteral("406001002"));
  EXPECT_EQ(quotas.byId(44)->deh, QStringLiteral("4-6-1-2"));
}

// The two fee functions differ only for the fourth class: a listing takes sl1glf, a sub-item falls
// back to ylglf. A class that is unknown or empty uses ylglf in both. The base price adds the
// listing fee to dergf, so 三类 gives 100 + 3 = 103.
TEST(QuotaFees, ListingsAndSubItemsChooseTheFeeOfTheProjectClass) {
  Quota q;
  q.dergf = 100;
  q.ylglf = 1;
  q.elglf = 2;
  q.slglf = 3;
  q.sl1glf = 4;
  const struct {
    const char* gclb;
    double listing, subItem;
  } cases[] = {{"一类", 1, 1}, {"二类", 2, 2}, {"三类", 3, 3}, {"四类", 4, 1}, {"五类", 1, 1}, {"", 1, 1}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(q.listingFee(QString::fromUtf8(c.gclb)), c.listing) << c.gclb;
    EXPECT_DOUBLE_EQ(q.basePrice(QString::fromUtf8(c.gclb)), 100 + c.listing) << c.gclb;
    EXPECT_DOUBLE_EQ(q.subItemFee(QString::fromUtf8(c.gclb)), c.subItem) << c.gclb;
  }
}

TEST_F(LibraryTablesTest, FiltersBindTheirValuesAndCheckTheirColumns) {
  const QuotaTable quotas(lib_);
  // The column is written in capitals here and in small letters below; both are accepted.
  EXPECT_EQ(numbers(quotas.list(Filter::all().equal(QStringLiteral("SYBH"), QStringLiteral("3")))),
            (QStringList{QStringLiteral("1-1-6-1"), QStringLiteral("1-1-6-2"), QStringLiteral("1-1-6-4")}));
  // The star stands for any run of characters. The result keeps the library's order, with -9
  // before -10, where sorting the numbers as text would turn the two round.
  EXPECT_EQ(numbers(quotas.list(Filter::all().like(QStringLiteral("deh"), QStringLiteral("1-1-11*")))),
            (QStringList{QStringLiteral("1-1-11-9"), QStringLiteral("1-1-11-10"), QStringLiteral("1-1-11-17"), QStringLiteral("1-1-11-18"),
                         QStringLiteral("1-1-11-33"), QStringLiteral("1-1-11-34")}));
  // A question mark stands for exactly one character, so a number with two digits in that place
  // would not match.
  EXPECT_EQ(numbers(quotas.list(Filter::all().like(QStringLiteral("deh"), QStringLiteral("4-6-1-?")))),
            (QStringList{QStringLiteral("4-6-1-1"), QStringLiteral("4-6-1-2"), QStringLiteral("4-6-1-6")}));
  // The conditions are joined by OR, and the rows come in table order, not in the order of the
  // conditions: 1-1-9-8 is named second but listed first.
  EXPECT_EQ(numbers(quotas.list(Filter::any().equal(QStringLiteral("deh"), QStringLiteral("4-6-1-2")).equal(QStringLiteral("deh"), QStringLiteral("1-1-9-8")))),
            (QStringList{QStringLiteral("1-1-9-8"), QStringLiteral("4-6-1-2")}));
  // Without a star at its end the second pattern has to match the end of the name, while the first
  // one finds its word anywhere.
  EXPECT_EQ(numbers(quotas.list(Filter::any().like(QStringLiteral("mc"), QStringLiteral("*盖板*")).like(QStringLiteral("mc"), QStringLiteral("*土工格栅")))),
            (QStringList{QStringLiteral("4-6-13-2"), QStringLiteral("4-6-13-4"), QStringLiteral("4-6-13-6"), QStringLiteral("BC-001")}));
  // With no condition added, any() selects nothing and all() selects the whole table. Code that
  // builds a filter step by step has to choose the right one for the empty case.
  EXPECT_TRUE(quotas.list(Filter::any()).empty());
  EXPECT_EQ(quotas.list(Filter::all()).size(), 257u);

  // A value is only ever a value.
  EXPECT_TRUE(quotas.list(Filter::all().equal(QStringLiteral("deh"), QStringLiteral("1' OR '1'='1"))).empty());
  // The wildcards are the star and the question mark. The percent sign from SQL is an ordinary
  // character in a pattern.
  EXPECT_TRUE(quotas.list(Filter::all().like(QStringLiteral("mc"), QStringLiteral("100%"))).empty());
  // A column that the table lacks is refused before any SQL is run.
  EXPECT_THROW(quotas.list(Filter::all().equal(QStringLiteral("deh=deh OR 1"), 1)), store::StoreError);
}

TEST_F(LibraryTablesTest, TableNamesFromDataMustBeRealTables) {
  // A table name goes into the SQL text itself, so the constructor accepts only names the library
  // really has. A well-formed name such as cjb9 is refused too when there is no such table.
  EXPECT_THROW(QuotaTable(lib_, QStringLiteral("deb; DROP TABLE DEB")), store::StoreError);
  EXPECT_THROW(MaterialTable(lib_, QStringLiteral("cjb9")), store::StoreError);
  // realTable returns the name in its stored spelling, and table returns the same name in double
  // quotes, ready to be put into a statement.
  EXPECT_EQ(lib_.realTable(QStringLiteral("deb")), QStringLiteral("DEB"));
  EXPECT_EQ(lib_.table(QStringLiteral("cjb")), QStringLiteral("\"CJB\""));
}

TEST_F(LibraryTablesTest, SupplementaryQuotaNumbersContinueTheLastOne) {
  QuotaTable quotas(lib_);
  EXPECT_EQ(quotas.nextSupplementaryNumber(), QStringLiteral("BC-002"));
  quotas.remove(QStringLiteral("BC-001"));
  // Once the only supplementary quota is deleted, numbering starts again, so a number can be given
  // out a second time.
  EXPECT_EQ(quotas.nextSupplementaryNumber(), QStringLiteral("BC-001"));
  // The digits are counted up and keep their width, so 0123 becomes 0124, and 999 grows to 1000. A
  // last number with a single digit, or with something other than digits after the dash, is not
  // continued, and the numbering falls back to BC-001.
  const struct {
    const char* last;
    const char* next;
  } cases[] = {{"BC-007", "BC-008"}, {"BC-0123", "BC-0124"}, {"BC-999", "BC-1000"}, {"BC-1000", "BC-1001"}, {"BC-7", "BC-001"},
               {"BC-0x1", "BC-001"}};
  for (const auto& c : cases) {
    const qint64 id = quotas.insert(QString::fromUtf8(c.last), QStringLiteral("35"));
    EXPECT_EQ(quotas.nextSupplementaryNumber(), QString::fromUtf8(c.next)) << c.last;
    // Each case has to be removed again, because the next number is worked out from the last row
    // stored.
    quotas.remove(QString::fromUtf8(c.last));
    EXPECT_FALSE(quotas.byId(id).has_value());
  }
  // Stored out of order: the number after the last one read is already taken, numbering goes on.
  quotas.insert(QStringLiteral("BC-002"), QStringLiteral("35"));
  quotas.insert(QStringLiteral("BC-001"), QStringLiteral("35"));
  EXPECT_EQ(quotas.nextSupplementaryNumber(), QStringLiteral("BC-003"));
}

TEST_F(LibraryTablesTest, QuotasAreAddedEditedAndDeletedWithTheirConsumption) {
  QuotaTable quotas(lib_);
  const QString number = quotas.nextSupplementaryNumber();
  const qint64 id = quotas.insert(number, QStringLiteral("35"));
  EXPECT_GT(id, 58);
  // The quota number may be typed in small letters and the column in capitals; the update still
  // reaches the same row.
  quotas.update(number.toLower(), QStringLiteral("MC"), QStringLiteral("补充挖方"));
  quotas.update(number, QStringLiteral("dergf"), 12.5);
  // The column id exists but is the row's key, so it is refused just like a column that does not
  // exist.
  EXPECT_THROW(quotas.update(number, QStringLiteral("id"), 1), store::StoreError);
  EXPECT_THROW(quotas.update(number, QStringLiteral("nosuch"), 1), store::StoreError);
  const auto q = quotas.byId(id);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->mc, QStringLiteral("补充挖方"));
  EXPECT_DOUBLE_EQ(q->dergf, 12.5);
  EXPECT_EQ(q->sybh, QStringLiteral("35"));

  ConsumptionTable consumption(lib_);
  consumption.set(number, QStringLiteral("1"), 2.5);
  // A line is identified by quota number and material code, compared without regard to case. A
  // second set replaces the quantity with 3.0 instead of adding a line or summing to 5.5.
  consumption.set(number.toLower(), QStringLiteral("1"), 3.0);  // the same pair: updated, not added
  // setQuantity changes only lines that exist, whereas set creates a missing one. That is why the
  // count below is still 1.
  consumption.setQuantity(number, QStringLiteral("832"), 9);    // no such line: nothing stored
  const auto lines = consumption.lines(number, QStringLiteral("cjb"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].sl, 3.0);
  consumption.remove(number, QStringLiteral("1"));
  EXPECT_TRUE(consumption.lines(number, QStringLiteral("cjb")).empty());

  consumption.set(number, QStringLiteral("BCL001"), 1000);
  // Deleting a quota has to take its consumption along. Supplementary numbers are given out again,
  // so lines left behind would turn up under the next quota with this number.
  quotas.remove(number);
  EXPECT_FALSE(quotas.contains(number));
  EXPECT_TRUE(consumption.lines(number, QStringLiteral("cjb")).empty());
}

TEST_F(LibraryTablesTest, ConsumptionIsJoinedWithTheMaterialTableAndOrderedByCategory) {
  ConsumptionTable consumption(lib_);
  const auto lines = consumption.lines(QStringLiteral("4-6-1-2"), QStringLiteral("CJB"));
  QStringList codes;
  for (const ConsumptionLine& l : lines) codes << l.cjid;
  // The lines follow the category of their materials, not the code: 651 and 996 come before 832.
  EXPECT_EQ(codes, (QStringList{QStringLiteral("1"), QStringLiteral("102"), QStringLiteral("651"), QStringLiteral("996"), QStringLiteral("832"),
                                QStringLiteral("899"), QStringLiteral("952"), QStringLiteral("866"), QStringLiteral("1271"), QStringLiteral("1998"),
                                QStringLiteral("1812")}));
  EXPECT_DOUBLE_EQ(lines.front().dedj, 49.2);
  EXPECT_DOUBLE_EQ(lines.back().sl, 10.2);
  EXPECT_EQ(lines.back().mc, QStringLiteral("C25水泥混凝土"));

  // A consumption record whose code the material table lacks is left out.
  consumption.set(QStringLiteral("4-6-1-2"), QStringLiteral("7777"), 1);
  EXPECT_EQ(consumption.lines(QStringLiteral("4-6-1-2"), QStringLiteral("cjb")).size(), lines.size());
  EXPECT_TRUE(consumption.uses(QStringLiteral("1271")));
  // uses looks only at the consumption of quotas. A material that occurs just as a component of
  // another one does not count as used here.
  EXPECT_FALSE(consumption.uses(QStringLiteral("1003"))) << "a machine-shift component only";
}

TEST_F(LibraryTablesTest, ChaptersNotesAndConversionInformation) {
  ChapterTable chapters(lib_);
  ASSERT_EQ(chapters.all().size(), 129u);
  const auto c = chapters.byId(25);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->syid, QStringLiteral("25"));
  EXPECT_EQ(c->nodeid, QStringLiteral("004006001"));
  EXPECT_EQ(ChapterTable::rowTitle(c->btm), QStringLiteral("基础、承台及支撑梁"));
  // A title without a leading item number is returned unchanged.
  EXPECT_EQ(ChapterTable::rowTitle(QStringLiteral("第一章 路基工程")), QStringLiteral("第一章 路基工程"));
  chapters.setNote(QStringLiteral("25"), QStringLiteral("基础混凝土按设计尺寸计算。"));
  chapters.setTitle(QStringLiteral("25"), QStringLiteral("4-6-1.基础、承台"));
  EXPECT_EQ(chapters.bySyid(QStringLiteral("25"))->note, QStringLiteral("基础混凝土按设计尺寸计算。"));
  EXPECT_EQ(chapters.bySyid(QStringLiteral("25"))->btm, QStringLiteral("4-6-1.基础、承台"));
  // An unknown chapter is ignored: no error is raised and no row is added.
  chapters.setNote(QStringLiteral("nosuch"), QStringLiteral("x"));
  EXPECT_EQ(chapters.all().size(), 129u);

  QuotaNoteTable notes(lib_);
  EXPECT_EQ(notes.find(QStringLiteral("1-1-6-1"))->nr, QStringLiteral("挖土、装土、运送、卸除、空回。"));
  // Removes the shipped note first, so that setFootnote has to create the row. setWorkContent must
  // then find that row and fill its other field, which the count of 1 below confirms.
  lib_.db().execute(QStringLiteral("DELETE FROM dePAG WHERE deh = '4-6-1-2'"));
  EXPECT_FALSE(notes.find(QStringLiteral("4-6-1-2")).has_value());
  notes.setFootnote(QStringLiteral("4-6-1-2"), QStringLiteral("钢筋另计。"));
  notes.setWorkContent(QStringLiteral("4-6-1-2"), QStringLiteral("浇筑、捣固、养生。"));
  const auto n = notes.find(QStringLiteral("4-6-1-2"));
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(n->fz, QStringLiteral("钢筋另计。"));
  EXPECT_EQ(n->nr, QStringLiteral("浇筑、捣固、养生。"));
  EXPECT_EQ(lib_.db().scalar(QStringLiteral("SELECT count(*) FROM dePAG WHERE deh='4-6-1-2'")).toInt(), 1);

  ConversionInfoTable info(lib_);
  const auto rows = info.ofQuota(44);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].hslb, 2);
  EXPECT_EQ(rows[1].hsnr, QStringLiteral("|1812"));
  // Read before the call to add, since afterwards the maximum would already include the new row.
  const qint64 next = lib_.db().scalar(QStringLiteral("SELECT max(id) FROM hsxx")).toLongLong() + 1;
  EXPECT_EQ(info.add(44, 3, QStringLiteral("系数调整"), QString()), next) << "the largest id plus 1";
  info.update(next, QStringLiteral("系数调整"), QStringLiteral("djxs=1.05"));
  EXPECT_EQ(info.ofQuota(44).back().hsnr, QStringLiteral("djxs=1.05"));
  info.remove(next);
  EXPECT_EQ(info.ofQuota(44).size(), 2u);

  EXPECT_EQ(chapterName(lib_, QStringLiteral("J1")), QStringLiteral("路基工程"));
}

// Rules may hang on the quota itself, on its chapter or on every quota at once, and any one of
// these is enough.
TEST_F(LibraryTablesTest, ConversionRulesOfAQuotaItsChapterAndEveryQuota) {
  const QuotaTable quotas(lib_);
  EXPECT_TRUE(hasConversionRules(lib_, *quotas.find(QStringLiteral("4-6-1-2"))));
  EXPECT_TRUE(hasConversionRules(lib_, *quotas.find(QStringLiteral("1-1-11-10")))) << "rules of its chapter";
  EXPECT_FALSE(hasConversionRules(lib_, *quotas.find(QStringLiteral("1-1-6-4"))));
  EXPECT_FALSE(hasConversionRules(lib_, *quotas.find(QStringLiteral("4-6-2-1"))));
  // A QuotaID of 0 means that the quota has no rule key. It must not be used for matching, or the
  // quota would pick up rules that are stored for whole chapters with a 0 in that column.
  lib_.db().execute(QStringLiteral("UPDATE DEB SET QuotaID = 0 WHERE deh = '4-6-2-1'"));
  EXPECT_FALSE(hasConversionRules(lib_, *quotas.find(QStringLiteral("4-6-2-1")))) << "a quota without rule key matches no chapter's rules";
  // With both keys 0 the rule applies to every quota, so 1-1-6-4, which had no rules a few lines
  // above, now has some.
  lib_.db().execute(QStringLiteral("INSERT INTO BaseQuotaAI (QuotaID, QbsID) VALUES (0, 0)"));
  EXPECT_TRUE(hasConversionRules(lib_, *quotas.find(QStringLiteral("1-1-6-4"))));
}

TEST_F(LibraryTablesTest, SystemValuesAreReadByPosition) {
  const SystemValues v = lib_.systemValues();
  EXPECT_EQ(v.quotaChapter, QStringLiteral("35"));
  EXPECT_EQ(v.materialChapter, QStringLiteral("24"));
  EXPECT_EQ(v.quotaPrefix, QStringLiteral("部07"));
  EXPECT_EQ(v.xtmc1, QStringLiteral("公路工程预算定额(2007)"));
  EXPECT_EQ(v.projectClasses, (QStringList{QStringLiteral("一类"), QStringLiteral("二类"), QStringLiteral("三类")}));
  EXPECT_EQ(v.concreteRange, QStringLiteral("混凝土拌和及运输|178-186"));
  // The word 'NULL' stored as text counts as no value, so the third class disappears from the list
  // instead of showing up under that name.
  lib_.db().execute(QStringLiteral("UPDATE xtb SET xt3 = 'NULL' WHERE id = 2"));
  EXPECT_EQ(lib_.systemValues().projectClasses, (QStringList{QStringLiteral("一类"), QStringLiteral("二类")}));
}

TEST_F(LibraryTablesTest, MaterialsChaptersAndCategories) {
  MaterialTable materials(lib_);
  const auto m = materials.find(QStringLiteral("bcl001"));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->cjid, QStringLiteral("BCL001"));
  EXPECT_EQ(m->cjlb, 2);
  EXPECT_TRUE(m->sc);
  EXPECT_DOUBLE_EQ(m->xs, 1.0);
  // The category is a number here; materialCategories at the end of this test supplies the names
  // as pairs of number and text.
  EXPECT_EQ(materials.find(QStringLiteral("1135"))->cjlb, 3);
  EXPECT_EQ(materials.find(QStringLiteral("1"))->cjid1, QStringLiteral("1001001"));
  EXPECT_EQ(materials.list(Filter::all().equal(QStringLiteral("sybh"), QStringLiteral("6"))).size(), 3u) << "the cements";

  EXPECT_EQ(materials.nextSupplementaryCode(), QStringLiteral("BCL002"));
  Material added;
  // Taking the code does not reserve it. nextSupplementaryCode gives BCL003 only after the
  // material with BCL002 has been inserted.
  added.cjid = materials.nextSupplementaryCode();
  added.mc = QStringLiteral("塑料排水板");
  added.dw = QStringLiteral("m");
  added.dedj = 2.8;
  added.cjlb = 2;
  added.sybh = QStringLiteral("24");
  EXPECT_TRUE(materials.insert(added));
  // An existing code is reported by the return value false and not by an exception, so a caller
  // has to look at the result.
  EXPECT_FALSE(materials.insert(added)) << "a code is never added twice";
  EXPECT_EQ(materials.nextSupplementaryCode(), QStringLiteral("BCL003"));
  materials.update(QStringLiteral("bcl002"), QStringLiteral("scdj"), 3.1);
  EXPECT_DOUBLE_EQ(materials.find(QStringLiteral("BCL002"))->scdj, 3.1);
  // xhgg was never set on the new material, and it is read back as null and not as an empty text.
  EXPECT_TRUE(materials.find(QStringLiteral("BCL002"))->xhgg.isNull());
  EXPECT_THROW(materials.update(QStringLiteral("BCL002"), QStringLiteral("price"), 1), store::StoreError);
  materials.remove(QStringLiteral("BCL002"));
  EXPECT_FALSE(materials.contains(QStringLiteral("BCL002")));

  MaterialChapterTable chapters(lib_);
  EXPECT_EQ(chapters.all().size(), 30u);
  EXPECT_EQ(chapters.byTitle(QStringLiteral("水泥"))->sybid, QStringLiteral("6"));
  // The chapter is found by its present title, and only the title changes. Its key stays "6", so
  // materials that name the chapter by that key keep their place.
  chapters.rename(QStringLiteral("水泥"), QStringLiteral("水泥及外加剂"));
  EXPECT_EQ(chapters.bySybid(QStringLiteral("6"))->btm, QStringLiteral("水泥及外加剂"));

  const auto categories = materialCategories(lib_);
  ASSERT_EQ(categories.size(), 6u);
  EXPECT_EQ(categories[3], (std::pair<int, QString>{4, QStringLiteral("配合比")}));
}

// A composite is a material whose price follows from its components. Changing a component alters
// the mix only; the price in the material table follows when storePrices is called.
TEST_F(LibraryTablesTest, MixRatiosKeepOnePairAndPriceTheirComposite) {
  MixTable mixes(lib_);
  EXPECT_TRUE(mixes.isComposite(QStringLiteral("1812")));
  EXPECT_TRUE(mixes.isComposite(QStringLiteral("1135"))) << "a machine shift";
  EXPECT_FALSE(mixes.isComposite(QStringLiteral("832")));
  ASSERT_EQ(mixes.components(QStringLiteral("1812")).size(), 4u);
  // The shipped price is the sum of its components: 0.372 × 320 + 0.47 × 60 + 0.83 × 55 + 0.18 × 0.5.
  EXPECT_DOUBLE_EQ(mixes.prices(QStringLiteral("1812")).dedj, MaterialTable(lib_).find(QStringLiteral("1812"))->dedj);
  // The pair exists already, so its quantity is replaced and the number of components stays at
  // four.
  mixes.set(QStringLiteral("1812"), QStringLiteral("832"), 0.40);
  ASSERT_EQ(mixes.components(QStringLiteral("1812")).size(), 4u);
  const CompositePrices p = mixes.storePrices(QStringLiteral("1812"));
  // Only the first term changes: 0.40 × 320 = 128 takes the place of 119.04, and with the other
  // three terms, 73.94 together, the sum is 201.94 instead of 192.98.
  EXPECT_DOUBLE_EQ(p.dedj, 201.94);
  // storePrices returns the new prices and also writes them to the composite's own row, which is
  // read afresh here.
  EXPECT_DOUBLE_EQ(MaterialTable(lib_).find(QStringLiteral("1812"))->dedj, 201.94);
  mixes.remove(QStringLiteral("1812"), QStringLiteral("866"));
  EXPECT_EQ(mixes.components(QStringLiteral("1812")).size(), 3u);
}

TEST_F(LibraryTablesTest, BillRulesReadAndAllocateTheirKeysAsTheLibraryDoes) {
  BillRules rules(lib_);
  const auto chapters = rules.chapters();
  ASSERT_EQ(chapters.size(), 34u);
  EXPECT_EQ(chapters[7].ID, QStringLiteral("0203"));
  EXPECT_EQ(chapters[7].mc, QStringLiteral("203 挖方路基"));
  rules.setChapterExplanation(QStringLiteral("0203"), QStringLiteral("按设计断面计算。"));
  rules.setChapterName(QStringLiteral("0203"), QStringLiteral("203 挖方"));
  EXPECT_EQ(rules.chapters()[7].sm, QStringLiteral("按设计断面计算。"));
  EXPECT_EQ(rules.chapters()[7].mc, QStringLiteral("203 挖方"));

  const auto item = rules.item(QStringLiteral("203-1-A"));
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->xmid, 15);
  EXPECT_EQ(item->dw, QStringLiteral("m3"));
  EXPECT_TRUE(item->RULE.startsWith(QStringLiteral("1.按图纸所示界线")));
  // Selecting by chapter key and by the beginning of the code has to give equally many items,
  // which ties the two ways of finding a chapter's items together.
  EXPECT_EQ(rules.items(Filter::all().equal(QStringLiteral("zjid"), QStringLiteral("0203"))).size(),
            rules.items(Filter::all().like(QStringLiteral("bh"), QStringLiteral("203-*"))).size());

  const auto contents = rules.workContents(15);
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0].mc, QStringLiteral("挖、装、运输"));
  ASSERT_EQ(rules.processes(1).size(), 3u);
  const auto linked = rules.linkedQuotas(1, QStringLiteral("deb"));
  ASSERT_EQ(linked.size(), 4u);
  // A link has its own key, zmid, and carries the complete quota record read from the quota table
  // named in the call.
  EXPECT_EQ(linked[0].zmid, 1);
  EXPECT_EQ(linked[2].quota.deh, QStringLiteral("1-1-9-5"));
  EXPECT_DOUBLE_EQ(linked[2].quota.dejxf, 2284.3);
  EXPECT_EQ(rules.characteristics(15).size(), 2u);
  EXPECT_EQ(rules.characteristicValues(1).mid(0, 2), (QStringList{QStringLiteral("普通土"), QStringLiteral("硬土")}));

  EXPECT_EQ(rules.addItem(QStringLiteral("0203"), QStringLiteral("203-1-c"), QStringLiteral("挖淤泥"), QStringLiteral("m3")), 112)
      << "the last stored row's key plus 1";
  EXPECT_EQ(rules.addWorkContent(15, QStringLiteral("弃方")), 92);
  EXPECT_EQ(rules.addProcess(1, QStringLiteral("装载机装土")), 111) << "the largest key plus 1";
  rules.renameWorkContent(92, QStringLiteral("弃方及整平"));
  EXPECT_EQ(rules.workContents(15).back().mc, QStringLiteral("弃方及整平"));
  rules.renameProcess(111, QStringLiteral("装载机装土方"));
  EXPECT_EQ(rules.processes(1).back().mc, QStringLiteral("装载机装土方"));

  // Both links are stored, although the quota table knows only the first number. Linking does not
  // check the number; linkedQuotas leaves out what it cannot join.
  EXPECT_EQ(rules.addLinks(111, {QStringLiteral("1-1-9-5"), QStringLiteral("9-9-9")}), 158);
  ASSERT_EQ(rules.linkedQuotas(111, QStringLiteral("deb")).size(), 1u) << "a link to a number the quota table lacks stays unseen";
  rules.removeLink(111, QStringLiteral("1-1-9-5"));
  EXPECT_TRUE(rules.linkedQuotas(111, QStringLiteral("deb")).empty());
  // The additions are taken back from the bottom up, so each count returns to its shipped value
  // before the item itself is deleted.
  rules.removeProcess(111);
  EXPECT_EQ(rules.processes(1).size(), 3u);
  rules.removeWorkContent(92);
  EXPECT_EQ(rules.workContents(15).size(), 2u);

  rules.removeItem(15);
  EXPECT_FALSE(rules.item(QStringLiteral("203-1-a")).has_value());
  EXPECT_TRUE(rules.workContents(15).empty());
  // Process rows are looked up by work content 1, which belonged to item 15, so an empty list
  // shows that the deletion went below the first level.
  EXPECT_TRUE(rules.processes(1).empty()) << "the processes of its work contents go with the item";
}

// A library may lack the bill-rule, category and system tables altogether. Reading then gives
// empty results and does not throw, so callers need no check of their own beforehand.
TEST(BillRulesWithoutTables, ALibraryWithoutBillRulesHasAnEmptyBillRuleLibrary) {
  test::TestHome home;
  store::Database db = store::Database::open(home.file(QStringLiteral("定额文件/无清单.gde")), Keys::current().library, store::OpenMode::Create);
  db.executeScript(QStringLiteral("CREATE TABLE DEB (deh TEXT); CREATE TABLE CJB (cjid TEXT);"));
  // The braces are needed: with round brackets the line would declare a function named rules that
  // takes a QuotaLibrary parameter called db.
  const BillRules rules{QuotaLibrary(db)};
  EXPECT_TRUE(rules.chapters().empty());
  EXPECT_FALSE(rules.item(QStringLiteral("203-1-a")).has_value());
  EXPECT_TRUE(rules.workContents(1).empty());
  EXPECT_TRUE(rules.linkedQuotas(1, QStringLiteral("deb")).empty());
  EXPECT_TRUE(materialCategories(QuotaLibrary(db)).empty());
  EXPECT_EQ(QuotaLibrary(db).systemValues().xtmc1, QString());
}

}  // namespace
