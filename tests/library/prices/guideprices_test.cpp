// Guide prices of the shipped file 2016年12月材料指导价: the local lookups by name, code and
// category, the material card, the size rule between local lookups and web pages, and the web
// address with its values encoded.

#include "library/prices/guideprices.h"

#include "support/testhome.h"

#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::library;

namespace {

// Gives each test its own home folder, so a test may add files beside the shipped one.
class GuidePricesTest : public ::testing::Test {
 protected:
  QString shipped() const { return home_.file(QStringLiteral("价格文件/2016年12月材料指导价.zdj")); }
  test::TestHome home_;
};

TEST(GuidePriceRules, NamesAreReducedAndTheSizeChoosesTheWay) {
  const struct {
    // The reduced name is what a search works with: strength grades and qualifiers fall away, so
    // 32.5级水泥 and 普通硅酸盐水泥42.5 both end as 水泥. A name with nothing to reduce, or an empty one,
    // comes back unchanged.
    const char* name;
    const char* reduced;
  } names[] = {{"普通硅酸盐水泥42.5", "水泥"}, {"32.5级水泥", "水泥"}, {"热轧带肋钢筋", "热轧带"}, {"碎石", "碎石"}, {"", ""}};
  for (const auto& n : names) EXPECT_EQ(reducedGuideName(QString::fromUtf8(n.name)), QString::fromUtf8(n.reduced)) << n.name;

  // The limit itself is not large: 1000 × 1024 = 1024000 bytes still goes to the web pages, one
  // byte more is looked up locally. The second argument tells whether the size could be read.
  EXPECT_FALSE(isLargeGuideFile(1024000, true)) << "exactly 1000 KB: web pages";
  EXPECT_TRUE(isLargeGuideFile(1024001, true));
  EXPECT_TRUE(isLargeGuideFile(0, false)) << "a size that cannot be read: local";
}

TEST(GuidePriceRules, TheWebAddressCarriesTheValuesEncoded) {
  GuideQuery q;
  q.kind = 1;
  q.text = QStringLiteral("普通硅酸盐水泥");
  // The & and = inside the value would split the query into a further key x if they were not
  // percent-encoded.
  q.gg = QStringLiteral("P.O 42.5&x=1");
  const QUrl url = guidePageUrl(QStringLiteral("http://zdj.example.cn/"), QStringLiteral("2016年12月材料指导价"), q);
  EXPECT_EQ(url.host(), QStringLiteral("zdj.example.cn"));
  EXPECT_EQ(url.path(), QStringLiteral("/gdcl/gdjglist.asp"));
  const QUrlQuery query(url);
  ASSERT_TRUE(query.hasQueryItem(QStringLiteral("mc")));
  EXPECT_FALSE(query.hasQueryItem(QStringLiteral("x"))) << "a value cannot add a key";
  // The value is taken still encoded and decoded once here, which shows the bar-separated parts:
  // page name, reduced material name, specification and an empty last part.
  EXPECT_EQ(QUrl::fromPercentEncoding(query.queryItemValue(QStringLiteral("mc"), QUrl::FullyEncoded).toLatin1()),
            QStringLiteral("2016年12月材料指导价.asp|水泥|P.O 42.5&x=1|"));
}

TEST_F(GuidePricesTest, TheShippedFileIsQueriedHereWithoutASite) {
  // Without a site address the lookup stays local whatever the size of the file.
  EXPECT_FALSE(usesGuidePages(shipped(), QString()));
  EXPECT_TRUE(usesGuidePages(shipped(), QStringLiteral("http://zdj.example.cn"))) << "a small file with a site";
}

TEST_F(GuidePricesTest, LookupsByNameCodeAndCategory) {
  const GuidePriceFile file = GuidePriceFile::open(shipped());
  GuideQuery byName;
  byName.kind = 1;
  byName.text = QStringLiteral("普通硅酸盐水泥42.5");
  const auto cement = file.find(byName);
  // The size is asserted rather than expected because the rows are indexed next.
  ASSERT_EQ(cement.size(), 4u);
  EXPECT_EQ(cement[0].maker, QStringLiteral("皖江水泥有限公司"));
  EXPECT_EQ(cement[0].je, QStringLiteral("355"));

  // The same query is narrowed, so the name condition still applies. The specification matches
  // inside the text: 42.5 finds P.O 42.5 袋装.
  byName.gg = QStringLiteral("42.5");
  byName.maker = QStringLiteral("楚天");
  const auto narrowed = file.find(byName);
  ASSERT_EQ(narrowed.size(), 1u);
  EXPECT_EQ(narrowed[0].xhgg, QStringLiteral("P.O 42.5 袋装"));

  GuideQuery quoted;
  quoted.kind = 1;
  // In SQL a quote would end a string literal and % would match any text in a LIKE pattern; as
  // plain characters they match no name.
  quoted.text = QStringLiteral("水'泥%");
  EXPECT_TRUE(file.find(quoted).empty()) << "a quote or wildcard is searched as text";
  EXPECT_TRUE(file.find(GuideQuery{}).empty()) << "nothing to search for";

  GuideQuery byCodes;
  byCodes.kind = 0;
  byCodes.codes = {QStringLiteral("832"), QStringLiteral("111")};
  EXPECT_EQ(file.find(byCodes).size(), 4u);

  GuideQuery byCategory;
  byCategory.kind = 3;
  byCategory.text = QStringLiteral("1");
  EXPECT_EQ(file.find(byCategory).size(), 4u) << "category 1 (水泥)";

  // The card is fetched by the id of a found row. An id without a row gives an empty card instead
  // of an error.
  const GuidePriceDetail card = file.detail(cement[1].id);
  EXPECT_EQ(card.mc, QStringLiteral("普通硅酸盐水泥"));
  EXPECT_EQ(card.person, QStringLiteral("李志明"));
  EXPECT_EQ(card.postcode, QStringLiteral("430200"));
  EXPECT_EQ(card.note, QStringLiteral("到场价"));
  EXPECT_TRUE(file.detail(99999).mc.isEmpty());
}

TEST_F(GuidePricesTest, CategoriesAreNumberedByPositionEvenWithOneNameTwice) {
  // The rows are replaced in a copy, so the shipped file keeps its categories.
  const QString copy = home_.file(QStringLiteral("价格文件/重名.zdj"));
  ASSERT_TRUE(QFile::copy(shipped(), copy));
  {
    // The inner block ends this connection before the copy is opened again for reading.
    const store::Database db = store::Database::open(copy, QString(), store::OpenMode::ReadWrite);
    db.execute(QStringLiteral("DELETE FROM cjsyb"));
    db.execute(QStringLiteral("INSERT INTO cjsyb (mc, tn) VALUES ('建筑材料', 1), ('水泥', 2), ('水泥', 2), ('杂项', 9), ('钢材', 2)"));
  }
  const auto categories = GuidePriceFile::open(copy).categories();
  ASSERT_EQ(categories.size(), 4u) << "the level-9 row is left out, both 水泥 kept";
  EXPECT_EQ(categories[2].mc, QStringLiteral("水泥"));
  // Numbers count from 0 over the kept rows: 建筑材料 0, 水泥 1, 水泥 2, 钢材 3. Merging the equal names
  // would shift 钢材 to 2 and a search by category would then find the wrong rows.
  EXPECT_EQ(categories[3].mc, QStringLiteral("钢材")) << "钢材 is number 3";
}

}  // namespace
