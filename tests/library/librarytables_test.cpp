#include "library/billrules.h"
#include "library/filter.h"
#include "library/materialtables.h"
#include "library/quotalibrary.h"
#include "library/quotatables.h"

#include "support/sampledata.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ostrel;
using namespace ostrel::library;

namespace {

class LibraryTablesTest : public ::testing::Test {
 protected:
  LibraryTablesTest() {
    QDir().mkpath(home_.file(QStringLiteral("定额文件")));
    path_ = home_.file(QStringLiteral("定额文件/公路工程预算定额2007.gde"));
    test::makeLibrary(path_).close();
    lib_ = QuotaLibrary::open(path_);
  }

  QStringList numbers(const std::vector<Quota>& quotas) {
    QStringList out;
    for (const Quota& q : quotas) out << q.deh;
    return out;
  }

  test::TestHome home_;
  QString path_;
  QuotaLibrary lib_;
};

TEST_F(LibraryTablesTest, QuotaNumbersCompareWithoutRegardToCase) {
  lib_.db().execute(QStringLiteral("INSERT INTO DEB (deh, mc, dw) VALUES ('BC-001', '补充定额', 'm3')"));
  const QuotaTable quotas(lib_, QStringLiteral("DEB"));
  const auto q = quotas.find(QStringLiteral("bc-001"));
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->deh, QStringLiteral("BC-001"));
  EXPECT_TRUE(quotas.contains(QStringLiteral("Bc-001")));
  EXPECT_FALSE(quotas.contains(QStringLiteral("BC-0010")));

  const auto plain = quotas.find(QStringLiteral("1-1-1-1"));
  ASSERT_TRUE(plain.has_value());
  EXPECT_DOUBLE_EQ(plain->dergf, 8910.12);
  EXPECT_EQ(plain->sybh, QStringLiteral("101"));
  EXPECT_EQ(plain->QuotaID, 1011);
  EXPECT_EQ(plain->fy, QStringLiteral("1"));
  EXPECT_EQ(plain->QuotaCode, QStringLiteral("LJ010101"));
  EXPECT_DOUBLE_EQ(plain->basePrice(QStringLiteral("二类")), 8910.12 + 400.00);
  EXPECT_DOUBLE_EQ(plain->basePrice(QStringLiteral("四类")), 8910.12 + 300.00);
  EXPECT_DOUBLE_EQ(plain->basePrice(QStringLiteral("五类")), 8910.12 + 445.51);
}

TEST_F(LibraryTablesTest, FiltersBindTheirValuesAndCheckTheirColumns) {
  const QuotaTable quotas(lib_);
  EXPECT_EQ(numbers(quotas.list(Filter::all().equal(QStringLiteral("SYBH"), QStringLiteral("406")))),
            (QStringList{QStringLiteral("4-6-2-5"), QStringLiteral("4-7-20-3")}));
  EXPECT_EQ(numbers(quotas.list(Filter::all().like(QStringLiteral("deh"), QStringLiteral("1-1-1*")))),
            (QStringList{QStringLiteral("1-1-1-1"), QStringLiteral("1-1-1-9"), QStringLiteral("1-1-1-10")}));
  EXPECT_EQ(numbers(quotas.list(Filter::any().equal(QStringLiteral("deh"), QStringLiteral("4-6-2-5")).equal(QStringLiteral("deh"), QStringLiteral("1-1-9-8")))),
            (QStringList{QStringLiteral("1-1-9-8"), QStringLiteral("4-6-2-5")}));
  EXPECT_EQ(numbers(quotas.list(Filter::any().like(QStringLiteral("mc"), QStringLiteral("*推土*")).like(QStringLiteral("mc"), QStringLiteral("*钢绞线*")))),
            (QStringList{QStringLiteral("1-1-9-8"), QStringLiteral("4-7-20-3")}));
  EXPECT_TRUE(quotas.list(Filter::any()).empty());
  EXPECT_EQ(quotas.list(Filter::all()).size(), 7u);

  // A value is only ever a value.
  EXPECT_TRUE(quotas.list(Filter::all().equal(QStringLiteral("deh"), QStringLiteral("1' OR '1'='1"))).empty());
  EXPECT_TRUE(quotas.list(Filter::all().like(QStringLiteral("mc"), QStringLiteral("100%"))).empty());
  // A column that the table lacks is refused before any SQL is run.
  EXPECT_THROW(quotas.list(Filter::all().equal(QStringLiteral("deh=deh OR 1"), 1)), store::StoreError);
}

TEST_F(LibraryTablesTest, TableNamesFromDataMustBeRealTables) {
  EXPECT_THROW(QuotaTable(lib_, QStringLiteral("deb; DROP TABLE DEB")), store::StoreError);
  EXPECT_THROW(MaterialTable(lib_, QStringLiteral("cjb9")), store::StoreError);
  EXPECT_EQ(lib_.realTable(QStringLiteral("deb")), QStringLiteral("DEB"));
  EXPECT_EQ(lib_.table(QStringLiteral("cjb")), QStringLiteral("\"CJB\""));
}

TEST_F(LibraryTablesTest, SupplementaryQuotaNumbersContinueTheLastOne) {
  QuotaTable quotas(lib_);
  EXPECT_EQ(quotas.nextSupplementaryNumber(), QStringLiteral("BC-001"));
  const struct {
    const char* last;
    const char* next;
  } cases[] = {{"BC-007", "BC-008"}, {"BC-0123", "BC-0124"}, {"BC-999", "BC-1000"}, {"BC-1000", "BC-1001"}, {"BC-7", "BC-001"},
               {"BC-0x1", "BC-001"}};
  for (const auto& c : cases) {
    const qint64 id = quotas.insert(QString::fromUtf8(c.last), QStringLiteral("999"));
    EXPECT_EQ(quotas.nextSupplementaryNumber(), QString::fromUtf8(c.next)) << c.last;
    quotas.remove(QString::fromUtf8(c.last));
    EXPECT_FALSE(quotas.byId(id).has_value());
  }
  // Stored out of order: the number after the last one read is already taken, numbering goes on.
  quotas.insert(QStringLiteral("BC-002"), QStringLiteral("999"));
  quotas.insert(QStringLiteral("BC-001"), QStringLiteral("999"));
  EXPECT_EQ(quotas.nextSupplementaryNumber(), QStringLiteral("BC-003"));
}

TEST_F(LibraryTablesTest, QuotasAreAddedEditedAndDeletedWithTheirConsumption) {
  QuotaTable quotas(lib_);
  const qint64 id = quotas.insert(QStringLiteral("BC-001"), QStringLiteral("999"));
  EXPECT_GT(id, 7);
  quotas.update(QStringLiteral("bc-001"), QStringLiteral("MC"), QStringLiteral("补充挖方"));
  quotas.update(QStringLiteral("BC-001"), QStringLiteral("dergf"), 12.5);
  EXPECT_THROW(quotas.update(QStringLiteral("BC-001"), QStringLiteral("id"), 1), store::StoreError);
  EXPECT_THROW(quotas.update(QStringLiteral("BC-001"), QStringLiteral("nosuch"), 1), store::StoreError);
  const auto q = quotas.byId(id);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->mc, QStringLiteral("补充挖方"));
  EXPECT_DOUBLE_EQ(q->dergf, 12.5);

  ConsumptionTable consumption(lib_);
  consumption.set(QStringLiteral("BC-001"), QStringLiteral("1"), 2.5);
  consumption.set(QStringLiteral("bc-001"), QStringLiteral("1"), 3.0);  // the same pair: updated, not added
  consumption.setQuantity(QStringLiteral("BC-001"), QStringLiteral("832"), 9);  // no such line: nothing stored
  const auto lines = consumption.lines(QStringLiteral("BC-001"), QStringLiteral("cjb"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].sl, 3.0);

  quotas.remove(QStringLiteral("BC-001"));
  EXPECT_FALSE(quotas.contains(QStringLiteral("BC-001")));
  EXPECT_TRUE(consumption.lines(QStringLiteral("BC-001"), QStringLiteral("cjb")).empty());
}

TEST_F(LibraryTablesTest, ConsumptionIsJoinedWithTheMaterialTableAndOrderedByCategory) {
  const ConsumptionTable consumption(lib_);
  const auto lines = consumption.lines(QStringLiteral("4-6-2-5"), QStringLiteral("CJB"));
  ASSERT_EQ(lines.size(), 10u);
  int last = 0;
  for (const ConsumptionLine& l : lines) {
    EXPECT_GE(l.cjlb, last);
    last = l.cjlb;
  }
  EXPECT_EQ(lines.front().cjid, QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(lines.front().dedj, 49.20);
  EXPECT_TRUE(consumption.lines(QStringLiteral("1-1-1-10"), QStringLiteral("cjb")).empty()) << "codes missing from the material table";
  EXPECT_TRUE(consumption.uses(QStringLiteral("1003")));
  EXPECT_FALSE(consumption.uses(QStringLiteral("4002")));
}

TEST_F(LibraryTablesTest, ChaptersNotesAndConversionInformation) {
  ChapterTable chapters(lib_);
  ASSERT_EQ(chapters.all().size(), 4u);
  const auto c = chapters.byId(4);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->syid, QStringLiteral("406"));
  EXPECT_EQ(ChapterTable::rowTitle(c->btm), QStringLiteral("现浇混凝土基础"));
  EXPECT_EQ(ChapterTable::rowTitle(QStringLiteral("无编号")), QStringLiteral("无编号"));
  chapters.setNote(QStringLiteral("101"), QStringLiteral("土方按天然密实方计算。"));
  chapters.setTitle(QStringLiteral("101"), QStringLiteral("1.路基土石方工程"));
  EXPECT_EQ(chapters.bySyid(QStringLiteral("101"))->note, QStringLiteral("土方按天然密实方计算。"));
  EXPECT_EQ(chapters.bySyid(QStringLiteral("101"))->btm, QStringLiteral("1.路基土石方工程"));
  chapters.setNote(QStringLiteral("nosuch"), QStringLiteral("x"));
  EXPECT_EQ(chapters.all().size(), 4u);

  QuotaNoteTable notes(lib_);
  EXPECT_EQ(notes.find(QStringLiteral("1-1-1-1"))->nr, QStringLiteral("挖土、装土、运土、卸土。"));
  EXPECT_FALSE(notes.find(QStringLiteral("4-6-2-5")).has_value());
  notes.setFootnote(QStringLiteral("4-6-2-5"), QStringLiteral("钢筋另计。"));
  notes.setWorkContent(QStringLiteral("4-6-2-5"), QStringLiteral("浇筑、捣固、养生。"));
  const auto n = notes.find(QStringLiteral("4-6-2-5"));
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(n->fz, QStringLiteral("钢筋另计。"));
  EXPECT_EQ(n->nr, QStringLiteral("浇筑、捣固、养生。"));
  EXPECT_EQ(lib_.db().scalar(QStringLiteral("SELECT count(*) FROM dePAG WHERE deh='4-6-2-5'")).toInt(), 1);

  ConversionInfoTable info(lib_);
  EXPECT_EQ(info.add(3, 2, QStringLiteral("配合比换算"), QStringLiteral("|1501")), 1);
  EXPECT_EQ(info.add(3, 4, QStringLiteral("运距"), QStringLiteral("1\r\nS>1\r\n0.5\r\n4")), 2);
  info.update(1, QStringLiteral("配合比换算"), QStringLiteral("|1502"));
  info.remove(2);
  const auto rows = info.ofQuota(3);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].hsnr, QStringLiteral("|1502"));
  EXPECT_EQ(info.add(3, 1, QStringLiteral("x"), QString()), 2);

  EXPECT_EQ(chapterName(lib_, QStringLiteral("J4")), QStringLiteral("桥涵工程"));
}

TEST_F(LibraryTablesTest, ConversionRulesOfAQuotaItsChapterAndEveryQuota) {
  const QuotaTable quotas(lib_);
  EXPECT_TRUE(hasConversionRules(lib_, *quotas.find(QStringLiteral("4-6-2-5"))));
  EXPECT_FALSE(hasConversionRules(lib_, *quotas.find(QStringLiteral("1-1-1-1"))));
  EXPECT_FALSE(hasConversionRules(lib_, *quotas.find(QStringLiteral("1-1-1-9")))) << "a quota without rule key matches no chapter's rules";
  lib_.db().execute(QStringLiteral("INSERT INTO BaseQuotaAI (QuotaID, QbsID) VALUES (0, '101')"));
  EXPECT_TRUE(hasConversionRules(lib_, *quotas.find(QStringLiteral("1-1-1-1"))));
  lib_.db().execute(QStringLiteral("INSERT INTO BaseQuotaAI (QuotaID, QbsID) VALUES (0, 0)"));
  EXPECT_TRUE(hasConversionRules(lib_, *quotas.find(QStringLiteral("4-7-20-3"))));
}

TEST_F(LibraryTablesTest, SystemValuesAreReadByPosition) {
  const SystemValues v = lib_.systemValues();
  EXPECT_EQ(v.quotaChapter, QStringLiteral("999"));
  EXPECT_EQ(v.materialChapter, QStringLiteral("99"));
  EXPECT_EQ(v.quotaPrefix, QStringLiteral("GB"));
  EXPECT_EQ(v.xtmc1, QStringLiteral("部颁2007"));
  EXPECT_EQ(v.projectClasses, (QStringList{QStringLiteral("一类"), QStringLiteral("二类")}));
  EXPECT_EQ(v.concreteRange, QStringLiteral("混凝土|3-4"));
}

TEST_F(LibraryTablesTest, MaterialsChaptersAndCategories) {
  MaterialTable materials(lib_);
  const auto m = materials.find(QStringLiteral("1003"));
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->cjlb, 3);
  EXPECT_TRUE(m->sc);
  EXPECT_DOUBLE_EQ(m->xs, 1.0);
  EXPECT_EQ(materials.list(Filter::all().equal(QStringLiteral("sybh"), QStringLiteral("04"))).size(), 3u);

  EXPECT_EQ(materials.nextSupplementaryCode(), QStringLiteral("BCL001"));
  Material added;
  added.cjid = materials.nextSupplementaryCode();
  added.mc = QStringLiteral("土工格栅");
  added.dw = QStringLiteral("m2");
  added.dedj = 12.8;
  added.cjlb = 2;
  added.sybh = QStringLiteral("99");
  EXPECT_TRUE(materials.insert(added));
  EXPECT_FALSE(materials.insert(added)) << "a code is never added twice";
  EXPECT_EQ(materials.nextSupplementaryCode(), QStringLiteral("BCL002"));
  materials.update(QStringLiteral("bcl001"), QStringLiteral("scdj"), 14.0);
  EXPECT_DOUBLE_EQ(materials.find(QStringLiteral("BCL001"))->scdj, 14.0);
  EXPECT_EQ(materials.find(QStringLiteral("BCL001"))->xhgg, QString());
  materials.remove(QStringLiteral("BCL001"));
  EXPECT_FALSE(materials.contains(QStringLiteral("BCL001")));

  MaterialChapterTable chapters(lib_);
  EXPECT_EQ(chapters.all().size(), 5u);
  EXPECT_EQ(chapters.byTitle(QStringLiteral("机械"))->sybid, QStringLiteral("04"));
  chapters.rename(QStringLiteral("机械"), QStringLiteral("施工机械"));
  EXPECT_EQ(chapters.bySybid(QStringLiteral("04"))->btm, QStringLiteral("施工机械"));

  const auto categories = materialCategories(lib_);
  ASSERT_EQ(categories.size(), 4u);
  EXPECT_EQ(categories[3], (std::pair<int, QString>{4, QStringLiteral("配合比")}));
}

TEST_F(LibraryTablesTest, MixRatiosKeepOnePairAndPriceTheirComposite) {
  MixTable mixes(lib_);
  EXPECT_TRUE(mixes.isComposite(QStringLiteral("1501")));
  EXPECT_FALSE(mixes.isComposite(QStringLiteral("832")));
  ASSERT_EQ(mixes.components(QStringLiteral("1501")).size(), 4u);
  mixes.set(QStringLiteral("1501"), QStringLiteral("832"), 0.40);
  ASSERT_EQ(mixes.components(QStringLiteral("1501")).size(), 4u);
  // 0.40 × 320 + 0.48 × 60 + 0.83 × 55 + 0.18 × 0.5 = 128 + 28.8 + 45.65 + 0.09
  const CompositePrices p = mixes.storePrices(QStringLiteral("1501"));
  EXPECT_DOUBLE_EQ(p.dedj, 202.54);
  EXPECT_DOUBLE_EQ(MaterialTable(lib_).find(QStringLiteral("1501"))->dedj, 202.54);
  mixes.remove(QStringLiteral("1501"), QStringLiteral("866"));
  EXPECT_EQ(mixes.components(QStringLiteral("1501")).size(), 3u);
}

TEST_F(LibraryTablesTest, BillRulesAllocateTheirKeysAsTheLibraryDoes) {
  BillRules rules(lib_);
  EXPECT_TRUE(rules.chapters().empty());
  lib_.db().executeScript(QStringLiteral(
      "INSERT INTO qdzj (ID, bz, mc) VALUES ('20', NULL, '第200章 路基'), ('2003', NULL, '挖方路基');"
      "INSERT INTO qdxm (xmid, zjid, bh, mc, dw) VALUES (7, '2003', '203-1-a', '挖土方', 'm3'), (3, '2003', '203-1-b', '挖石方', 'm3');"
      "INSERT INTO gznr (nrid, xmid, mc) VALUES (5, 7, '挖、装、运'), (2, 7, '整修边坡');"
      "INSERT INTO zyxm (zyid, nrid, mc) VALUES (9, 5, '人工挖运'), (4, 5, '机械挖运土方及路基整修');"
      "INSERT INTO tzxm (xmid, tzid, mc, dw) VALUES (7, 1, '土壤类别', NULL);"
      "INSERT INTO tzzb (tzid, mc) VALUES (1, '普通土'), (1, '硬土');"));

  const auto chapters = rules.chapters();
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_EQ(chapters[1].ID, QStringLiteral("2003"));
  EXPECT_EQ(chapters[1].mc, QStringLiteral("挖方路基"));
  rules.setChapterExplanation(QStringLiteral("2003"), QStringLiteral("按设计断面计算。"));
  EXPECT_EQ(rules.chapters()[1].sm, QStringLiteral("按设计断面计算。"));

  EXPECT_EQ(rules.item(QStringLiteral("203-1-A"))->xmid, 7);
  EXPECT_EQ(rules.addItem(QStringLiteral("2003"), QStringLiteral("203-1-c"), QStringLiteral("挖淤泥"), QStringLiteral("m3")), 4)
      << "the last stored row's key plus 1";
  EXPECT_EQ(rules.addWorkContent(7, QStringLiteral("弃方")), 3);
  EXPECT_EQ(rules.addProcess(5, QStringLiteral("推土机推土")), 10) << "the largest key plus 1";
  EXPECT_EQ(rules.workContents(7).size(), 3u);
  rules.renameWorkContent(7, QStringLiteral("弃方"), QStringLiteral("弃方及整平"));
  EXPECT_EQ(rules.workContents(7).back().mc, QStringLiteral("弃方及整平"));

  EXPECT_EQ(rules.addLinks(9, {QStringLiteral("1-1-1-1"), QStringLiteral("1-1-9-8"), QStringLiteral("9-9-9")}), 1);
  EXPECT_EQ(rules.addLinks(4, {QStringLiteral("1-1-9-8")}), 4);
  const auto linked = rules.linkedQuotas(9, QStringLiteral("deb"));
  ASSERT_EQ(linked.size(), 2u) << "a link to a number the quota table lacks stays unseen";
  EXPECT_EQ(linked[0].zmid, 1);
  EXPECT_EQ(linked[1].quota.deh, QStringLiteral("1-1-9-8"));
  EXPECT_DOUBLE_EQ(linked[1].quota.dejxf, 1369.74);
  rules.removeLink(9, QStringLiteral("1-1-1-1"));
  EXPECT_EQ(rules.linkedQuotas(9, QStringLiteral("deb")).size(), 1u);

  EXPECT_EQ(rules.characteristics(7).size(), 1u);
  EXPECT_EQ(rules.characteristicValues(1), (QStringList{QStringLiteral("普通土"), QStringLiteral("硬土")}));
  EXPECT_EQ(rules.items(Filter::all().like(QStringLiteral("mc"), QStringLiteral("*石*"))).size(), 1u);

  rules.removeItem(7);
  EXPECT_FALSE(rules.item(QStringLiteral("203-1-a")).has_value());
  EXPECT_TRUE(rules.workContents(7).empty());
  EXPECT_EQ(rules.processes(5).size(), 3u) << "processes of deleted work contents stay";
}

}  // namespace
