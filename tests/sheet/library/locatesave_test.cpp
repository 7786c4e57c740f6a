// 定位子目 in each tree of the library pane, and 补充为定额或材料 of a sub-item and of a content line.

#include "content/contentfixture.h"
#include "library/quotas/quotatables.h"
#include "sheet/library/librarytrees.h"
#include "sheet/library/locate.h"
#include "sheet/library/supplementary.h"

#include <QMap>

#include <algorithm>

namespace ostrel::sheet {
namespace {

using library::MaintenanceMode;

// Checks how a sheet row is found in the trees of the library pane and how a sub-item or content
// line is stored in the library. Most tests first shape row 4 of the project database, then call
// the code and read either the returned node or the library tables. locateRow gets a flat list of
// node texts and data and answers with an index into that list, or -1 with or without a message.
// The save functions replace an entry of the same code, so the refusal checks, tested separately
// here, tell whether the login may do that.
class LocateSaveTest : public test::ContentTest {
 protected:
  // Keeps the order of the tree, so an index returned by locateRow fits both vectors. Parents are
  // left out, as the search works without them.
  std::vector<LocateNode> nodes(const LibraryTree& tree) const {
    std::vector<LocateNode> out;
    for (const LibraryNode& n : tree) out.push_back({n.text, n.data});
    return out;
  }
  library::QuotaLibrary lib() const { return library::QuotaLibrary(doc_.dedb); }
};

TEST_F(LocateSaveTest, TheQuotaTreeFindsTheChapterByItsCodeNotItsPosition) {
  // The row's own number has the suffix 改 while debh keeps the library number. The search goes by
  // debh: changing that field alone further down makes the chapter impossible to find.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb='子目', deh='1-1-9-5改', debh='1-1-9-5', mc='挖装普通土' WHERE id=4"));
  std::vector<LocateNode> tree = nodes(chapterTree(lib()));
  const LocateResult found = locateRow(doc_, 2, QStringLiteral("子目"), QStringLiteral("1-1-9-5改"), 4, tree);
  // Stops the test on -1, which would otherwise turn into a huge index in the next line.
  ASSERT_GE(found.node, 0);
  EXPECT_EQ(tree[size_t(found.node)].text, QStringLiteral("1-1-9.挖掘机挖装土、石方"));
  // A tree whose nodes stand in another order still finds the chapter by its code.
  std::reverse(tree.begin(), tree.end());
  // The number is passed empty here and the chapter is still found, because it is read from the
  // record of row 4.
  const LocateResult reversed = locateRow(doc_, 2, QStringLiteral("子目"), {}, 4, tree);
  ASSERT_GE(reversed.node, 0);
  EXPECT_EQ(tree[size_t(reversed.node)].text, QStringLiteral("1-1-9.挖掘机挖装土、石方"));

  // The kind passed in decides, not the one stored in the row, which is still 子目 at this point.
  EXPECT_EQ(locateRow(doc_, 2, QStringLiteral("清单"), {}, 4, tree).message, QStringLiteral("对不起！定额窗口只能定位定额子目!"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET debh='9-9-9' WHERE id=4"));
  EXPECT_EQ(locateRow(doc_, 2, QStringLiteral("子目"), {}, 4, tree).message, QStringLiteral("对不起！在定额目录中没有找到此项目"));
  const LocateResult noRow = locateRow(doc_, 2, QStringLiteral("子目"), {}, 999, tree);
  // Without a message only the node index shows the failure, so a caller has to test node and not
  // the text.
  EXPECT_EQ(noRow.node, -1);
  EXPECT_TRUE(noRow.message.isEmpty()) << "a row without its record ends silently";
}

TEST_F(LocateSaveTest, TheMaterialAndBillTreesFindByText) {
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb='主材', deh='832', debh='832' WHERE id=4"));
  const std::vector<LocateNode> catalogue = nodes(catalogueTree(lib()));
  // The title is read from the library instead of being written out, so the check follows the
  // sample data.
  const QString title = doc_.dedb.scalar(QStringLiteral("SELECT btm FROM cjsyb WHERE sybid = '6'")).toString();
  const LocateResult material = locateRow(doc_, 3, QStringLiteral("主材"), QStringLiteral("832"), 4, catalogue);
  ASSERT_GE(material.node, 0);
  EXPECT_TRUE(catalogue[size_t(material.node)].text.contains(title));
  EXPECT_GE(locateRow(doc_, 3, QString(), {}, 4, catalogue).node, 0) << "an empty kind passes the kind test";
  EXPECT_EQ(locateRow(doc_, 3, QStringLiteral("清单"), {}, 4, catalogue).message, QStringLiteral("对不起！价格窗口只能定位工料机子目!"));

  // Both numbered nodes hold 203-1-a-1, the first nine characters of 203-1-a-12xx, and the lower
  // index wins.
  const std::vector<LocateNode> bills{{QStringLiteral("路基"), {}}, {QStringLiteral("203-1-a-12 挖土方"), {}}, {QStringLiteral("203-1-a-1"), {}}};
  // A 12-character number is searched by its first nine characters; the last node counts too.
  EXPECT_EQ(locateRow(doc_, 1, QStringLiteral("清单"), QStringLiteral("203-1-a-12xx"), 4, bills).node, 1);
  // With two nodes passed, the match is the last one, at index 1.
  EXPECT_EQ(locateRow(doc_, 1, QStringLiteral("清单"), QStringLiteral("203-1-a-1"), 4, {bills[0], bills[2]}).node, 1);
  EXPECT_EQ(locateRow(doc_, 1, QStringLiteral("子目"), QStringLiteral("203"), 4, bills).message, QStringLiteral("对不起！清单窗口只能定位清单项目!"));
  EXPECT_EQ(locateRow(doc_, 1, QStringLiteral("清单"), QStringLiteral("999"), 4, bills).message, QStringLiteral("对不起！在清单目录中没有找到此项目"));
  EXPECT_EQ(locateRow(doc_, 4, QStringLiteral("清单"), QStringLiteral("999"), 4, bills).node, -1);
}

TEST_F(LocateSaveTest, AModifiedSubItemIsSavedWithItsCoefficientsAppliedAndItsClassFee) {
  test::makeCementSubItem(doc_.gcdb);
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET deh='1-1-9-5改', dw='1000m3', rgf=98.4, clf=150, jxf=12.5, glf=7.25 WHERE id=4"));
  // Sets the coefficient of the cement line. The saved consumption must come out as 0.5 × 0.8 =
  // 0.4, so the library entry no longer needs a coefficient.
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET xs=0.8 WHERE id=4 AND cjid='832'"));
  // A management-fee line among the contents. Its amount belongs in the quota's fee field and must
  // not turn up as consumption.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb) VALUES (4, 2, 'glf', '管理费', '元', 7.25, 7.25, 1, 8)"));
  // The project class picks the fee column on saving, just as it does when quotas are listed.
  doc_.gclb = QStringLiteral("四类");
  ASSERT_FALSE(libraryHasQuota(doc_, QStringLiteral("1-1-9-5改")));
  saveSupplementaryQuota(doc_, 4, QStringLiteral("1-1-9-5改"));

  const auto quota = library::QuotaTable(lib()).find(QStringLiteral("1-1-9-5改"));
  ASSERT_TRUE(quota);
  EXPECT_EQ(quota->mc, QStringLiteral("浆砌片石"));
  EXPECT_EQ(quota->dw, QStringLiteral("1000m3"));
  EXPECT_DOUBLE_EQ(quota->dergf, 98.4);
  EXPECT_DOUBLE_EQ(quota->declf, 150);
  EXPECT_DOUBLE_EQ(quota->dejxf, 12.5);
  EXPECT_DOUBLE_EQ(quota->sl1glf, 7.25) << "a 四类 fee goes to sl1glf";
  EXPECT_DOUBLE_EQ(quota->ylglf, 0);
  EXPECT_EQ(quota->sybh, QStringLiteral("35")) << "the supplementary quota chapter";
  QMap<QString, double> consumption;
  // The map keeps one value per code and would hide a doubled line, so the rows are counted in SQL
  // after the second save.
  for (const auto& r : doc_.dedb.query(QStringLiteral("SELECT cjid, sl FROM decjb WHERE deh = '1-1-9-5改'"))) consumption[r[0].toString()] = r[1].toDouble();
  EXPECT_EQ(consumption.size(), 2) << "the mix and the management-fee line are not consumption";
  EXPECT_DOUBLE_EQ(consumption.value(QStringLiteral("1")), 2);
  EXPECT_DOUBLE_EQ(consumption.value(QStringLiteral("832")), 0.4) << "consumption × coefficient";

  // Saving again replaces the quota: one row, the new figures.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET rgf=100 WHERE id=4"));
  saveSupplementaryQuota(doc_, 4, QStringLiteral("1-1-9-5改"));
  EXPECT_EQ(doc_.dedb.scalar(QStringLiteral("SELECT count(*) FROM DEB WHERE deh = '1-1-9-5改'")).toInt(), 1);
  EXPECT_DOUBLE_EQ(library::QuotaTable(lib()).find(QStringLiteral("1-1-9-5改"))->dergf, 100);
  // Two lines again and not four: the old consumption is removed together with the old quota.
  EXPECT_EQ(doc_.dedb.scalar(QStringLiteral("SELECT count(*) FROM decjb WHERE deh = '1-1-9-5改'")).toInt(), 2);
}

TEST_F(LocateSaveTest, ReplacingAnEntryNeedsALoginThatMayDeleteIt) {
  // The right depends on both number and login. A user login may replace numbers beginning with
  // BC, in either case, but not 1-1-9-5, which takes the system login; browsing may replace
  // neither.
  const struct {
    const char* deh;
    MaintenanceMode mode;
    bool allowed;
  } cases[] = {
      {"1-1-9-5", MaintenanceMode::Browse, false}, {"1-1-9-5", MaintenanceMode::User, false}, {"1-1-9-5", MaintenanceMode::System, true},
      {"BC-001", MaintenanceMode::Browse, false},  {"BC-001", MaintenanceMode::User, true},   {"bc-002", MaintenanceMode::User, true},
  };
  // An empty refusal text means the replacement is allowed.
  for (const auto& c : cases) EXPECT_EQ(quotaReplaceRefusal(QString::fromLatin1(c.deh), c.mode).isEmpty(), c.allowed) << c.deh;
  // Takes the document as well, since the answer for a user login depends on whether quotas use
  // the material.
  EXPECT_FALSE(materialReplaceRefusal(doc_, QStringLiteral("832"), MaintenanceMode::Browse).isEmpty());
  EXPECT_FALSE(materialReplaceRefusal(doc_, QStringLiteral("832"), MaintenanceMode::User).isEmpty()) << "quotas use it";
  EXPECT_TRUE(materialReplaceRefusal(doc_, QStringLiteral("832"), MaintenanceMode::System).isEmpty());
}

TEST_F(LocateSaveTest, AContentLineIsSavedAsAMaterialOfTheTableInUse) {
  test::makeCementSubItem(doc_.gcdb);
  // The two prices differ so that a swap would show: the last one, 5600, must arrive in scdj.
  const ContentLine line{QStringLiteral("BCL-900"), QStringLiteral("改性沥青"), QStringLiteral("SBS"), QStringLiteral("t"), 5200, 5600};
  EXPECT_FALSE(libraryHasMaterial(doc_, line.cjid));
  saveSupplementaryMaterial(doc_, line);
  const auto m = doc_.dedb.queryOne(QStringLiteral("SELECT mc, xhgg, dw, dedj, scdj, cjlb, sc, sybh FROM CJB WHERE cjid = 'BCL-900'"));
  ASSERT_TRUE(m);
  EXPECT_EQ((*m)[0].toString(), QStringLiteral("改性沥青"));
  EXPECT_EQ((*m)[2].toString(), QStringLiteral("t"));
  EXPECT_DOUBLE_EQ((*m)[4].toDouble(), 5600);
  EXPECT_EQ((*m)[5].toInt(), 2) << "no project line of that code: category 2";
  EXPECT_NE((*m)[6].toInt(), 0);
  EXPECT_EQ((*m)[7].toString(), QStringLiteral("24")) << "the supplementary material chapter";

  // A code the project uses keeps its category; the existing material is replaced in the same table.
  saveSupplementaryMaterial(doc_, {QStringLiteral("832"), QStringLiteral("水泥"), {}, QStringLiteral("t"), 300, 410});
  EXPECT_EQ(doc_.dedb.scalar(QStringLiteral("SELECT count(*) FROM CJB WHERE cjid = '832'")).toInt(), 1);
  // 410 is the second price of the new line, which proves that the old row was replaced and not
  // merely kept.
  EXPECT_DOUBLE_EQ(doc_.dedb.scalar(QStringLiteral("SELECT scdj FROM CJB WHERE cjid = '832'")).toDouble(), 410);
  EXPECT_EQ(doc_.dedb.scalar(QStringLiteral("SELECT cjlb FROM CJB WHERE cjid = '832'")).toInt(), 2);
}

}  // namespace
}  // namespace ostrel::sheet
