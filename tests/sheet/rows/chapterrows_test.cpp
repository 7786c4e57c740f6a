// 排序: chapter codes and generated chapter rows of a sheet, made twice and removed again.

#include "content/contentfixture.h"
#include "sheet/rows/chapterrows.h"

#include <functional>

namespace ostrel::sheet {
namespace {

// Each test builds a small sheet under one total row, runs the chapter generation on the document
// and checks the result as a flat list of the tree. The rows live in tjb: sybh names the parent,
// syid orders the siblings and lbid holds the level. Generation has to keep all three in step when
// it puts a chapter row between a parent and its items.
class ChapterRowsTest : public test::ContentTest {
 protected:
  // setdb belongs to the application-wide state, not to the fixture, so it is opened for each test
  // and closed again in the destructor. Row 1, the level 1 total, survives the DELETE; the tests
  // hang their own rows below it, starting with id 2.
  ChapterRowsTest() {
    AppState::instance().setdb = store::Database::open(home_.file(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadOnly);
    doc_.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id > 1"));
  }
  ~ChapterRowsTest() override { AppState::instance().setdb.close(); }

  // syid is set to the id, so siblings first stand in the order of their ids. A null mc is stored
  // as SQL NULL, which is how a test makes a nameless row. The caller gives lbid itself and must
  // keep it one above the parent's level.
  void add(qint64 id, qint64 sybh, int lbid, const QString& lb, const QString& deh, const QString& mc, int bg = 1, int sy = 2) {
    doc_.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                      {id, sy, bg, sybh, id, lbid, lb, deh, deh, mc.isNull() ? QVariant() : QVariant(mc)});
  }
  // Rows of the sheet in tree order: "kind:name@depth".
  QStringList sheet(int bg = 1) const {
    QStringList out;
    // Walks depth first from parent 0, siblings by syid; a std::function lets the lambda call
    // itself. The depth printed is the stored lbid, not the depth of the recursion, so a row moved
    // under a new parent without its level being updated shows up as a difference. A row whose
    // parent is not reached is missing from the list.
    std::function<void(qint64)> walk = [&](qint64 parent) {
      for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT id, lb, mc, lbid FROM tjb WHERE sy = 2 AND bg = ? AND sybh = ? ORDER BY syid"),
                                           {bg, parent})) {
        out << QStringLiteral("%1:%2@%3").arg(r[1].toString(), r[2].toString(), r[3].toString());
        walk(r[0].toLongLong());
      }
    };
    walk(0);
    return out;
  }
  QString zj(qint64 id) const { return doc_.gcdb.scalar(QStringLiteral("SELECT zj FROM tjb WHERE id = ?"), {id}).toString(); }
};

TEST_F(ChapterRowsTest, QuotaSectionsAreGroupedByTheChapterOfTheirSubItems) {
  add(2, 1, 2, QStringLiteral("分部"), QStringLiteral("1"), QStringLiteral("路基路面"));
  add(3, 2, 3, QStringLiteral("分项"), {}, QStringLiteral("挖土方"));
  add(4, 3, 4, QStringLiteral("子目"), QStringLiteral("1-1-9-5"), QStringLiteral("挖装普通土"));
  add(5, 2, 3, QStringLiteral("分项"), {}, QStringLiteral("基层"));
  add(6, 5, 4, QStringLiteral("子目"), QStringLiteral("2-1-7-5"), QStringLiteral("水泥稳定碎石"));
  add(7, 2, 3, QStringLiteral("分项"), {}, QStringLiteral("面层"));
  add(8, 2, 3, QStringLiteral("分项"), {}, QStringLiteral("未套定额"));
  add(9, 8, 4, QStringLiteral("子目"), {}, QString());  // a sub-item left empty

  // Nothing tells the call which mode to use; without 清单 rows the sheet is grouped by quota
  // numbers. 1-1-9-5 puts section 3 into chapter 1 (j1), 2-1-7-5 puts section 5 into chapter 2
  // (j2).
  const ChapterRowsResult first = generateChapterRows(doc_, 1, true);
  EXPECT_FALSE(first.billMode);
  EXPECT_EQ(first.inserted, 2);
  EXPECT_EQ(zj(3), QStringLiteral("j1"));
  EXPECT_EQ(zj(5), QStringLiteral("j2"));
  EXPECT_EQ(zj(7), QStringLiteral("j2")) << "a section without sub-items takes the code before it";
  // The two generated rows stand between the user's chapter at level 2 and the sections, so
  // sections move from level 3 to 4 and sub-items from 4 to 5. Section 8 stays although its only
  // sub-item is dropped, and falls into 路面工程 like section 7 before it.
  const QStringList expected{
      QStringLiteral("合计:第一部分 建筑安装工程费@1"), QStringLiteral("分部:路基路面@2"),    QStringLiteral("分部:路基工程@3"),
      QStringLiteral("分项:挖土方@4"),                  QStringLiteral("子目:挖装普通土@5"),  QStringLiteral("分部:路面工程@3"),
      QStringLiteral("分项:基层@4"),                    QStringLiteral("子目:水泥稳定碎石@5"), QStringLiteral("分项:面层@4"),
      QStringLiteral("分项:未套定额@4")};
  EXPECT_EQ(sheet(), expected) << "the nameless sub-item went";
  // Numbered with gaps, so that rows put in later take numbers between these.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2 AND bg = 1 AND syid % 1024 <> 0")).toInt(), 0);
  // The order numbers differ over the whole sheet, not just among siblings. The rows were added
  // with syid 2 to 9, so multiples of 1024 also mean that the existing rows were renumbered.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(DISTINCT syid) = count(*) FROM tjb WHERE sy = 2 AND bg = 1")).toInt(), 1);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT deh FROM tjb WHERE lb = '分部' AND qdid = 2 AND mc = '路面工程'")).toString(), QStringLiteral("2"));

  // Made again: the same rows, not twice.
  const ChapterRowsResult second = generateChapterRows(doc_, 1, true);
  // The earlier chapter rows are taken out before new ones are made, hence two removed and two
  // inserted.
  EXPECT_EQ(second.removed, 2);
  EXPECT_EQ(second.inserted, 2);
  EXPECT_EQ(sheet(), expected);

  // Removed: the sheet as it was, the total row and the user's chapter kept.
  EXPECT_EQ(removeChapterRows(doc_, 1), 2);
  // Levels drop back by one, but the nameless sub-item deleted by the generation does not return.
  EXPECT_EQ(sheet(), (QStringList{QStringLiteral("合计:第一部分 建筑安装工程费@1"), QStringLiteral("分部:路基路面@2"), QStringLiteral("分项:挖土方@3"),
                                  QStringLiteral("子目:挖装普通土@4"), QStringLiteral("分项:基层@3"), QStringLiteral("子目:水泥稳定碎石@4"),
                                  QStringLiteral("分项:面层@3"), QStringLiteral("分项:未套定额@3")}));
  EXPECT_EQ(removeChapterRows(doc_, 1), 0);
}

// The items of a budget, each measured in the road's 公路公里: a pavement item whose first
// sub-item compacts the subgrade is still grouped as 路面工程, and each chapter row takes the
// items' unit and quantity.
TEST_F(ChapterRowsTest, ASectionTakesTheChapterOfMostOfItsAmountAndChaptersKeepTheQuantity) {
  add(2, 1, 2, QStringLiteral("分部"), QStringLiteral("1"), QStringLiteral("第一部分 建筑安装工程费"));
  add(3, 2, 3, QStringLiteral("分项"), QStringLiteral("102"), QStringLiteral("路基工程"));
  add(4, 3, 4, QStringLiteral("子目"), QStringLiteral("1-1-9-5"), QStringLiteral("挖装普通土"));
  add(5, 2, 3, QStringLiteral("分项"), QStringLiteral("103"), QStringLiteral("路面工程"));
  add(6, 5, 4, QStringLiteral("分项"), QStringLiteral("10301"), QStringLiteral("路面垫层"));
  add(7, 6, 5, QStringLiteral("子目"), QStringLiteral("1-1-18-4"), QStringLiteral("压实路床"));
  add(8, 6, 5, QStringLiteral("子目"), QStringLiteral("2-1-7-5"), QStringLiteral("水泥稳定碎石"));
  // Item 5 holds 100 in chapter 1 (row 7) against 5000 in chapter 2 (row 8), so it gets j2
  // although row 7 comes first. Both sub-items sit one level further down, under row 6, so the
  // amounts count through nested items.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET hj = CASE id WHEN 4 THEN 900 WHEN 7 THEN 100 WHEN 8 THEN 5000 END WHERE id IN (4, 7, 8)"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET dw = '公路公里', gcl = 5 WHERE id IN (2, 3, 5)"));

  EXPECT_EQ(generateChapterRows(doc_, 1, true).inserted, 2);
  EXPECT_EQ(zj(5), QStringLiteral("j2"));
  // Only the items directly below the user's chapter are grouped; row 6 just follows its parent
  // one level down.
  EXPECT_EQ(sheet(), (QStringList{QStringLiteral("合计:第一部分 建筑安装工程费@1"), QStringLiteral("分部:第一部分 建筑安装工程费@2"),
                                  QStringLiteral("分部:路基工程@3"), QStringLiteral("分项:路基工程@4"), QStringLiteral("子目:挖装普通土@5"),
                                  QStringLiteral("分部:路面工程@3"), QStringLiteral("分项:路面工程@4"), QStringLiteral("分项:路面垫层@5"),
                                  QStringLiteral("子目:压实路床@6"), QStringLiteral("子目:水泥稳定碎石@6")}));
  // The item has the same name as its chapter, so qdid = 2 is needed to pick the generated row.
  const auto pavement = doc_.gcdb.queryOne(QStringLiteral("SELECT deh, dw, gcl FROM tjb WHERE qdid = 2 AND mc = '路面工程'"));
  ASSERT_TRUE(pavement);
  EXPECT_EQ((*pavement)[0].toString(), QStringLiteral("2"));
  EXPECT_EQ((*pavement)[1].toString(), QStringLiteral("公路公里"));
  EXPECT_EQ((*pavement)[2].toDouble(), 5);
}

TEST_F(ChapterRowsTest, BillItemsAreGroupedByTheirChapterAndNoStillWritesTheCodes) {
  add(2, 1, 2, QStringLiteral("清单"), QStringLiteral("203-1-a"), QStringLiteral("挖土方"));
  add(3, 2, 3, QStringLiteral("子目"), QStringLiteral("1-1-9-5"), QStringLiteral("挖装普通土"));
  add(4, 1, 2, QStringLiteral("清单"), QStringLiteral("204-1-b"), QStringLiteral("利用土方"));
  add(5, 1, 2, QStringLiteral("清单"), QStringLiteral("302-1"), QStringLiteral("基层"));

  // With false the codes are written but no row is inserted.
  const ChapterRowsResult codesOnly = generateChapterRows(doc_, 1, false);
  EXPECT_TRUE(codesOnly.billMode);
  EXPECT_EQ(codesOnly.inserted, 0);
  EXPECT_EQ(zj(2), QStringLiteral("j2"));
  // The sub-item takes the code of its bill item: its own quota 1-1-9-5 would point to chapter 1,
  // but 203-1-a above it gives j2.
  EXPECT_EQ(zj(3), QStringLiteral("j2"));
  EXPECT_EQ(zj(5), QStringLiteral("j3"));
  EXPECT_EQ(zj(1), QString()) << "the total row keeps its own code";

  // Three bill items need only two chapters, as 203 and 204 both belong to 200.
  EXPECT_EQ(generateChapterRows(doc_, 1, true).inserted, 2);
  EXPECT_EQ(sheet(), (QStringList{QStringLiteral("合计:第一部分 建筑安装工程费@1"), QStringLiteral("分部:第200章 路基@2"), QStringLiteral("清单:挖土方@3"),
                                  QStringLiteral("子目:挖装普通土@4"), QStringLiteral("清单:利用土方@3"), QStringLiteral("分部:第300章 路面@2"),
                                  QStringLiteral("清单:基层@3")}));
  // In bill mode the chapter row is numbered by its hundred, 200, where quota mode writes a plain
  // 2.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT deh FROM tjb WHERE mc = '第200章 路基'")).toString(), QStringLiteral("200"));
}

// A bid's bill items under the template's own chapter rows get no second chapter row.
TEST_F(ChapterRowsTest, BillItemsUnderTheirOwnChapterStayThere) {
  add(2, 1, 2, QStringLiteral("分部"), QStringLiteral("200"), QStringLiteral("第200章 路基"));
  add(3, 2, 3, QStringLiteral("清单"), QStringLiteral("203-1-a"), QStringLiteral("挖土方"));
  add(4, 2, 3, QStringLiteral("清单"), QStringLiteral("204-1-b"), QStringLiteral("利用土方"));
  add(5, 1, 2, QStringLiteral("清单"), QStringLiteral("302-1"), QStringLiteral("基层"));
  // Only 302-1 lies outside a chapter, so 300 is the one row made; the items under 200 keep their
  // level 3.
  EXPECT_EQ(generateChapterRows(doc_, 1, true).inserted, 1);
  EXPECT_EQ(sheet(), (QStringList{QStringLiteral("合计:第一部分 建筑安装工程费@1"), QStringLiteral("分部:第200章 路基@2"), QStringLiteral("清单:挖土方@3"),
                                  QStringLiteral("清单:利用土方@3"), QStringLiteral("分部:第300章 路面@2"), QStringLiteral("清单:基层@3")}));
}

TEST_F(ChapterRowsTest, TheSecondSheetOnlyLosesNamelessSubItemsAndGeneratedRows) {
  add(20, 0, 1, QStringLiteral("合计"), {}, QStringLiteral("自采材料"), 10);
  add(21, 20, 2, QStringLiteral("子目"), {}, QString(), 10);
  add(22, 20, 2, QStringLiteral("子目"), {}, QStringLiteral("碎石"), 10);
  // Row 22 has no quota number either, yet stays: the missing name decides, not the missing
  // number.
  const ChapterRowsResult r = generateChapterRows(doc_, 10, true);
  EXPECT_EQ(r.inserted, 0);
  EXPECT_EQ(sheet(10), (QStringList{QStringLiteral("合计:自采材料@1"), QStringLiteral("子目:碎石@2")}));
  EXPECT_EQ(removeChapterRows(doc_, 10), 0) << "its top rows are no generated chapters";
  EXPECT_EQ(sheet(10).size(), 2);
}

}  // namespace
}  // namespace ostrel::sheet
