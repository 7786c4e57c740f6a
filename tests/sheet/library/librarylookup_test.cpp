// The library pane's trees and look-up list on the shipped sample library, standards and bill
// templates: tree building by code length, listings of what a node holds, the search and the guide
// of a bill item.

#include "sheet/library/librarytrees.h"
#include "sheet/library/lookupgrid.h"

#include "content/contentfixture.h"
#include "library/bills/billrules.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// Checks tree building, node listings and searches by changing a few database rows or template
// files, calling the code and reading the result back. A tree is a flat vector whose nodes name
// their parent by index, below zero for a root, so the checks index into it directly. A node's
// text or data is turned into a condition, listde or listcj fills the grid from it, and column()
// or checkedCodes() reads the grid. Searches, bill guides and followNumber fill the same grid by
// themselves. Within a test the grid keeps its last listing, so several checks depend on the calls
// before them.
QStringList texts(const LibraryTree& tree) {
  QStringList out;
  for (const LibraryNode& n : tree) out << n.text;
  return out;
}

// The texts of a node's children.
QStringList children(const LibraryTree& tree, int parent) {
  QStringList out;
  for (const LibraryNode& n : tree) {
    if (n.parent == parent) out << n.text;
  }
  return out;
}

// The ASSERT needs a function returning void and leaves only this helper when it fails, so the
// calling test still runs on. The file is closed and flushed when f goes out of scope, before the
// caller reads it.
void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// The library pane and the quota library window place codes of 12 characters and fewer alike;
// longer codes all hang under the last level-4 chapter in the window, while the pane shows
// 15-character codes at level 5, longer ones at level 6 and 13 or 14 characters not at all.
TEST(LibraryTrees, ChapterLevelsByCodeLength) {
  // Each row gives a code length and the level expected from the two functions, 0 meaning no
  // level. Up to 12 characters, only lengths 1, 3, 6, 9 and 12 have one; at 16 the pane says 6 and
  // the window 5.
  const struct {
    int length, pane, window;
  } cases[] = {{1, 1, 1}, {3, 1, 1},  {4, 0, 0},  {5, 0, 0},  {6, 2, 2},  {7, 0, 0},  {8, 0, 0},
               {9, 3, 3}, {10, 0, 0}, {11, 0, 0}, {12, 4, 4}, {13, 0, 5}, {14, 0, 5}, {15, 5, 5},
               {16, 6, 5}, {21, 6, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(chapterLevel(c.length), c.pane) << c.length;
    EXPECT_EQ(library::windowChapterLevel(c.length), c.window) << c.length;
  }
}

TEST(LibraryTrees, TemplatesOfTheTemplateFolder) {
  QTemporaryDir dir;
  QStringList folders;
  // One folder more than the tree takes, so that the limit of 20 shows.
  for (int i = 1; i <= 21; ++i) folders << QStringLiteral("组%1").arg(i);
  // The folder names stand on one line, each in quotes and separated by commas: "组1","组2" and so
  // on.
  writeFile(dir.filePath(QStringLiteral("设置.ini")), ("\"" + folders.join(QStringLiteral("\",\"")) + "\"\r\n").toUtf8());
  // Only the first folder exists on disk. The other roots counted below come from the names in the
  // settings file alone.
  QDir(dir.path()).mkdir(QStringLiteral("组1"));
  QByteArray lines = "1-1-1,2\r\n1-1-2\r\n\r\n";
  for (int i = 4; i <= 51; ++i) lines += QByteArray::number(i) + "\n";
  writeFile(dir.filePath(QStringLiteral("组1/乙模板.txt")), lines);
  writeFile(dir.filePath(QStringLiteral("组1/甲模板.txt")), "");
  writeFile(dir.filePath(QStringLiteral("组1/说明.doc")), "");

  const LibraryTree tree = templateTree(dir.path());
  EXPECT_EQ(std::count_if(tree.begin(), tree.end(), [](const LibraryNode& n) { return n.parent < 0; }), 20) << "the 21st folder is left out";
  // The names come without their extension. The empty 甲模板.txt still gets a node, while 说明.doc gets
  // none because it is not a .txt file.
  EXPECT_EQ(children(tree, 0), (QStringList{QStringLiteral("乙模板"), QStringLiteral("甲模板")}));
  // A template node carries its folder name in data, the value templateQuotas takes as its second
  // argument, next to the template name.
  EXPECT_EQ(tree[1].data.toString(), QStringLiteral("组1"));

  const QStringList numbers = templateQuotas(dir.path(), QStringLiteral("组1"), QStringLiteral("乙模板"));
  EXPECT_EQ(numbers.size(), 49) << "50 lines read, the empty one passed over";
  EXPECT_EQ(numbers.mid(0, 2), (QStringList{QStringLiteral("1-1-1"), QStringLiteral("1-1-2")}));
  EXPECT_EQ(numbers.last(), QStringLiteral("50"));
  // A template that does not exist gives an empty list, not an error, and so does a folder name of
  // "..".
  EXPECT_TRUE(templateQuotas(dir.path(), QStringLiteral("组1"), QStringLiteral("丙模板")).isEmpty());
  EXPECT_TRUE(templateQuotas(dir.path(), QStringLiteral(".."), QStringLiteral("乙模板")).isEmpty());
  EXPECT_TRUE(templateTree(dir.filePath(QStringLiteral("无"))).empty()) << "no 设置.ini";
}

// Holds one look-up list beside the documents of ContentTest. GoogleTest builds a new fixture for
// each test, so listings and database changes made through doc_ start afresh.
class LibraryLookupTest : public test::ContentTest {
 protected:
  library::QuotaLibrary lib() const { return library::QuotaLibrary(doc_.dedb); }
  // Row 0 holds the headings, so reading starts at row 1. The blank row left by an empty listing
  // comes back as one empty string.
  QStringList column(int col) const {
    QStringList out;
    for (int r = 1; r < list_.grid().rows(); ++r) out << list_.grid().text(r, col);
    return out;
  }
  LookupGrid list_;
};

TEST_F(LibraryLookupTest, TheChapterTreeOfTheSampleLibrary) {
  // Rows of an odd code length or without a code are not shown.
  doc_.dedb.execute(QStringLiteral("INSERT INTO desyb (id, syid, nodeid, btm) VALUES (3, '99', '0010', '奇数编码'), (4, '98', '', '无编码')"));
  const LibraryTree tree = chapterTree(lib());
  ASSERT_FALSE(tree.empty());
  EXPECT_EQ(tree[0].text, QStringLiteral("第一章 路基工程"));
  EXPECT_FALSE(texts(tree).contains(QStringLiteral("奇数编码")));
  EXPECT_FALSE(texts(tree).contains(QStringLiteral("无编码")));
  EXPECT_EQ(children(tree, 0), (QStringList{QStringLiteral("第一节 路基土、石方工程"), QStringLiteral("第二节 排水工程"),
                                            QStringLiteral("第三节 特殊路基处理")}));
  // Chapters stored after the others take their place by tree code: chapter 3 after chapter 2, the
  // bored piles (004002) under chapter 4.
  QStringList roots;
  for (const LibraryNode& n : tree) {
    if (n.parent < 0) roots << n.text.section(QLatin1Char(' '), 0, 0);
  }
  // Only the part before the first blank is compared, which is the chapter number, so the order is
  // checked without the titles.
  EXPECT_EQ(roots.join(QLatin1Char(',')), QStringLiteral("第一章,第二章,第三章,第四章,第五章,第六章,第七章,第八章,第九章,第十章"));
  const auto piles = std::find_if(tree.begin(), tree.end(), [](const LibraryNode& n) { return n.text == QStringLiteral("第二节 钻孔灌注桩"); });
  ASSERT_NE(piles, tree.end());
  // parent is an index into the same vector, so the chapter above the section is reached without a
  // search.
  EXPECT_EQ(tree[size_t(piles->parent)].text, QStringLiteral("第四章 桥涵工程"));
  EXPECT_EQ(children(tree, 1).first(), QStringLiteral("1-1-6.人工挖运土方"));
  // This id is what chapterCondition takes: the quota test below passes "3" and gets the 1-1-6
  // quotas.
  EXPECT_EQ(tree[2].data.toString(), QStringLiteral("3"));
  EXPECT_TRUE(tree[1].note.startsWith(QStringLiteral("1.人工挖运土方")));
}

TEST_F(LibraryLookupTest, TheMaterialCatalogue) {
  // The first row has the node code 000 and must be left out. The second repeats a title the
  // sample already has, under another id and node code.
  doc_.dedb.execute(QStringLiteral("INSERT INTO cjsyb (sybid, NodeId, btm) VALUES ('0', '000', '目录'), ('90', '009', '人工')"));
  const LibraryTree tree = catalogueTree(lib());
  EXPECT_EQ(tree[0].text, QStringLiteral("人工"));
  EXPECT_FALSE(texts(tree).contains(QStringLiteral("目录")));
  EXPECT_EQ(texts(tree).count(QStringLiteral("人工")), 1) << "a title already in the tree is not added again";
}

TEST_F(LibraryLookupTest, TheStandardItemsOfAnItemTable) {
  // Opened read-only, as the test just reads the standard items.
  const store::Database xt = store::Database::open(home_.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
  // The result is optional so that a table without items can be told from a built tree; the caller
  // then keeps the tree it has.
  const std::optional<LibraryTree> tree = standardItemTree(xt, 1, 1);
  ASSERT_TRUE(tree);
  // The code of this item is empty, so its text begins with the dot. Having no blank, it also
  // yields no condition in standardItemCondition.
  EXPECT_EQ((*tree)[0].text, QStringLiteral(".公路基本造价")) << "class 1: code, \".\", name";
  EXPECT_EQ((*tree)[0].key, QStringLiteral("i1"));
  EXPECT_EQ((*tree)[1].text, QStringLiteral("1 第一部分 建筑安装工程费"));
  // The first three nodes form a chain, each the parent of the next, which shows that a parent
  // stands before its child here.
  EXPECT_EQ((*tree)[1].parent, 0);
  EXPECT_EQ((*tree)[2].parent, 1);
  EXPECT_FALSE(standardItemTree(xt, 9, 9)) << "no items: the tree stays";
  // The table's name gives a pair of numbers; (1, 1) is the same pair passed to standardItemTree
  // above.
  EXPECT_EQ(itemTableOf(xt, QStringLiteral("公路工程概预算项目表(2007)")), std::make_pair(1, 1));
  EXPECT_EQ(itemTableOf(xt, QStringLiteral("公路工程标准施工招标文件工程量清单(2009)")), std::make_pair(2, 1));
}

TEST_F(LibraryLookupTest, QuotasOfAChapterWithTheManagementFeeOfTheProjectClass) {
  // Four different fees, one per class column, let the price below show which column was read.
  doc_.dedb.execute(QStringLiteral("UPDATE DEB SET ylglf = 1, elglf = 2, slglf = 3, sl1glf = 4 WHERE deh = '1-1-6-1'"));
  const struct {
    const char* gclb;
    double fee;
  } cases[] = {{"一类", 1}, {"二类", 2}, {"三类", 3}, {"四类", 4}, {"五类", 1}, {"", 1}};
  // A class outside the four, such as 五类, uses the fee of 一类, as does an empty one. The empty case
  // must stay last, because the check after the loop looks at what listde made of it.
  for (const auto& c : cases) {
    doc_.gclb = QString::fromUtf8(c.gclb);
    list_.listde(doc_, chapterCondition(QStringLiteral("3")));
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("1-1-6-1"), QStringLiteral("1-1-6-2"), QStringLiteral("1-1-6-4")})) << c.gclb;
    // Column 5 is the price in column 6 plus the fee: for 三类, 8910.12 + 3 = 8913.12.
    EXPECT_DOUBLE_EQ(val(list_.grid().text(1, 5)), 8910.12 + c.fee) << c.gclb;
  }
  EXPECT_EQ(doc_.gclb, QStringLiteral("一类")) << "an empty class becomes 一类";
  EXPECT_EQ(list_.grid().text(0, 2), QStringLiteral("定额号"));
  EXPECT_EQ(list_.grid().text(0, 8), QStringLiteral("机械费"));
  EXPECT_EQ(list_.grid().colType(0), GridType::Boolean);
  EXPECT_EQ(list_.grid().text(1, 3), QStringLiteral("人工挖运普通土 运距20m"));
  EXPECT_EQ(list_.grid().text(1, 6), QStringLiteral("8910.12"));

  list_.listde(doc_, chapterCondition(QStringLiteral("1")));  // a chapter without quotas of its own
  // An empty listing keeps one blank data row, so a row count of 1 does not prove a hit; the empty
  // quota number does.
  EXPECT_EQ(list_.grid().dataRowCount(), 1);
  EXPECT_TRUE(list_.grid().text(1, 2).isEmpty());
}

TEST_F(LibraryLookupTest, ATemplateListsItsQuotasTicked) {
  // The codes are given out of order and X is not in the library. It drops out without an error,
  // and the order of the template is not kept.
  list_.listde(doc_, templateCondition({QStringLiteral("2-1-7-5"), QStringLiteral("1-1-9-5"), QStringLiteral("X")}));
  list_.tickAll();
  EXPECT_EQ(list_.checkedCodes(), (QStringList{QStringLiteral("1-1-9-5"), QStringLiteral("2-1-7-5")})) << "in id order";
  // In a quota listing the tick sits in column 0; a bill guide has it in column 1.
  list_.grid().setChecked(1, 0, false);
  EXPECT_EQ(list_.checkedCodes(), QStringList{QStringLiteral("2-1-7-5")});
  // The current code is taken from the row, whichever column is current, and does not depend on
  // the ticks.
  list_.grid().setCurrent(2, 3);
  EXPECT_EQ(list_.currentCode(), QStringLiteral("2-1-7-5"));
  list_.listde(doc_, templateCondition({}));
  EXPECT_EQ(list_.grid().dataRowCount(), 1) << "a template without lines leaves one empty row";
}

TEST_F(LibraryLookupTest, MaterialsOfACatalogueTitle) {
  // The title is looked up first, and a title the catalogue lacks gives no condition, so the
  // result must be tested before it is used.
  const auto condition = catalogueCondition(doc_, QStringLiteral("人工"));
  ASSERT_TRUE(condition);
  list_.listcj(doc_, *condition);
  // Material codes stand in column 1, quota numbers in column 2. currentCode() below allows for
  // this and reads the first data row right after listing.
  EXPECT_EQ(column(1), QStringList{QStringLiteral("1")});
  EXPECT_EQ(list_.grid().text(1, 2), QStringLiteral("人工"));
  EXPECT_EQ(list_.grid().text(1, 5), QStringLiteral("49.2"));
  EXPECT_TRUE(list_.grid().isColHidden(6));
  EXPECT_EQ(list_.currentCode(), QStringLiteral("1"));
  EXPECT_TRUE(list_.checkedCodes().isEmpty()) << "a material list has no ticks";
  EXPECT_FALSE(catalogueCondition(doc_, QStringLiteral("无此目录")));
}

TEST_F(LibraryLookupTest, QuotasNamedLikeAStandardItem) {
  EXPECT_FALSE(standardItemCondition(QStringLiteral(".公路基本造价"))) << "a node without a blank lists nothing";
  // Names holding 挖运 or 土方 ...
  list_.listde(doc_, *standardItemCondition(QStringLiteral("1 挖运土方")));
  for (const QString& name : column(3)) {
    EXPECT_TRUE(name.contains(QStringLiteral("挖运")) || name.contains(QStringLiteral("土方"))) << name.toStdString();
  }
  // The four-character name 挖运土方 is split into two pairs, and a quota matches when its name holds
  // either one.
  EXPECT_EQ(list_.grid().dataRowCount(), 8);
  // ... and names ending with a short name.
  doc_.dedb.execute(QStringLiteral("INSERT INTO DEB (id, deh, mc) VALUES (900, 'X-1', '预应力桥梁'), (901, 'X-2', '桥梁基础')"));
  list_.listde(doc_, *standardItemCondition(QStringLiteral("106 桥梁")));
  // A two-character name must stand at the end: 预应力桥梁 matches 桥梁, while 桥梁基础 only begins with it.
  EXPECT_EQ(column(2), QStringList{QStringLiteral("X-1")});
}

TEST_F(LibraryLookupTest, TheSearchOfEachSource) {
  // The second argument selects the source: 1 bill templates, 2 quotas, 3 materials, 4 standard
  // items. The text may stand anywhere in the number, which is why 1-1-1-9 is found as well.
  EXPECT_TRUE(searchLibrary(doc_, 2, QStringLiteral("1-1-9"), list_));
  EXPECT_EQ(list_.grid().dataRowCount(), 6);  // 1-1-9-5 … 1-1-9-12 and 1-1-1-9
  EXPECT_TRUE(searchLibrary(doc_, 2, QStringLiteral("挖掘机挖装"), list_)) << "numbers first, then names";
  EXPECT_EQ(list_.grid().dataRowCount(), 5);
  EXPECT_TRUE(searchLibrary(doc_, 3, QStringLiteral("83"), list_)) << "codes holding 83";
  // The codes do not come in text order, which would put 1383 before 832.
  EXPECT_EQ(column(1), (QStringList{QStringLiteral("832"), QStringLiteral("833"), QStringLiteral("1383"), QStringLiteral("1832"),
                                    QStringLiteral("1833")}));
  EXPECT_TRUE(searchLibrary(doc_, 3, QStringLiteral("水泥"), list_));
  EXPECT_TRUE(column(2).contains(QStringLiteral("32.5级水泥")));
  // Nothing found: the list stays.
  EXPECT_FALSE(searchLibrary(doc_, 3, QStringLiteral("无此材料"), list_));
  EXPECT_TRUE(column(2).contains(QStringLiteral("32.5级水泥")));
  // Bill templates: the guide of the first bill item found.
  EXPECT_TRUE(searchLibrary(doc_, 1, QStringLiteral("挖土方"), list_));
  // This source does not list the bill items it finds. It loads the guide of the first one, whose
  // own row is row 1 with the code in column 2.
  EXPECT_EQ(list_.listing(), LookupGrid::Listing::BillGuide);
  EXPECT_EQ(list_.grid().text(1, 2), QStringLiteral("203-1-a"));
  // Standard items: no main-material catalogue, the list is emptied.
  EXPECT_FALSE(searchLibrary(doc_, 4, QStringLiteral("钢筋"), list_));
  // Here false comes with a cleared list under the material headings, while a material search
  // without a hit returns false and leaves the list. The return value alone does not tell whether
  // the grid changed.
  EXPECT_EQ(list_.grid().dataRowCount(), 0);
  EXPECT_EQ(list_.grid().text(0, 1), QStringLiteral("材机编号"));
}

TEST_F(LibraryLookupTest, TheGuideOfABillItem) {
  list_.loadqdzy(doc_, QStringLiteral("203-1-a"));
  const GridModel& g = list_.grid();
  // A sample of the rows, as the outline level shows the nesting: 0 bill, 1 content, 2 process, 3
  // quota. The gaps are quotas: rows 4 to 7, 9 to 11, 13 to 16 and 19 to 21 make the 14.
  const struct {
    int row;
    const char* label;
    const char* code;
    const char* name;
    int level;
    bool box;
  } rows[] = {
      {1, "清单", "203-1-a", "挖土方", 0, false},
      {2, "内容", "", "挖、装、运输", 1, false},
      {3, "", "", "挖掘机挖装土方", 2, false},
      {4, "0", "1-1-9-8", "2.0m3以内挖掘机挖装普通土", 3, true},
      {8, "", "", "推土机推运土方", 2, false},
      {12, "", "", "自卸汽车运输土方", 2, false},
      {17, "内容", "", "人工挖运", 1, false},
      {18, "", "", "人工挖运土方", 2, false},
      {21, "0", "1-1-6-4", "人工挖运土方 每增运10m", 3, true},
  };
  ASSERT_EQ(g.rows(), 22) << "1 bill, 2 contents, 4 processes, 14 quotas";
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(g.text(r.row, 1), QString::fromUtf8(r.label));
    EXPECT_EQ(g.text(r.row, 2), QString::fromUtf8(r.code));
    EXPECT_EQ(g.text(r.row, 3), QString::fromUtf8(r.name));
    EXPECT_EQ(g.outlineLevel(r.row), r.level);
    EXPECT_EQ(g.hasCheckBox(r.row, 1), r.box);
  }
  // The hidden column 10 repeats the process id on the quota row below it, so a quota can be
  // traced to its process without walking up the outline.
  EXPECT_EQ(g.text(3, 10), QStringLiteral("1")) << "the process id";
  EXPECT_EQ(g.text(4, 10), QStringLiteral("1"));
  EXPECT_TRUE(g.isColHidden(10));
  EXPECT_EQ(g.text(0, 3), QStringLiteral("名称及说明"));
  EXPECT_EQ(g.text(4, 6), QStringLiteral("196.8")) << "labour";
  EXPECT_TRUE(list_.checkedCodes().isEmpty());
  list_.grid().setChecked(4, 1, true);
  list_.grid().setChecked(21, 1, true);
  // Codes come back in row order, so 1-1-9-8 precedes 1-1-6-4.
  EXPECT_EQ(list_.checkedCodes(), (QStringList{QStringLiteral("1-1-9-8"), QStringLiteral("1-1-6-4")}));
}

TEST_F(LibraryLookupTest, GuidesWithoutLinkedQuotas) {
  // Work contents without processes: the contents are listed.
  library::BillRules rules(lib());
  // The rules write to the database that loadqdzy reads through doc_, and each returned id links
  // the next level to this item.
  const qint64 item = rules.addItem(QStringLiteral("0207"), QStringLiteral("207-9"), QStringLiteral("试验项"), QStringLiteral("m"));
  rules.addWorkContent(item, QStringLiteral("准备"));
  rules.addWorkContent(item, QStringLiteral("施工"));
  list_.loadqdzy(doc_, QStringLiteral("207-9"));
  EXPECT_EQ(column(3), (QStringList{QStringLiteral("试验项"), QStringLiteral("准备"), QStringLiteral("施工")}));
  EXPECT_EQ(column(1), (QStringList{QStringLiteral("清单"), QStringLiteral("内容"), QStringLiteral("内容")}));
  // A single row left below the bill item goes too.
  const qint64 one = rules.addItem(QStringLiteral("0207"), QStringLiteral("207-8"), QStringLiteral("单项"), QStringLiteral("m"));
  rules.addWorkContent(one, QStringLiteral("唯一"));
  list_.loadqdzy(doc_, QStringLiteral("207-8"));
  // With just one content the guide shrinks to the bill row, whereas the two contents above were
  // both kept.
  EXPECT_EQ(list_.grid().dataRowCount(), 1);
  // Processes without quotas: the bill row alone; an unknown code: an empty bill row.
  const qint64 bare = rules.addItem(QStringLiteral("0207"), QStringLiteral("207-7"), QStringLiteral("无定额项"), QStringLiteral("m"));
  // The id of the new content goes straight into addProcess, giving a full chain that lacks only
  // its quotas.
  rules.addProcess(rules.addWorkContent(bare, QStringLiteral("施工")), QStringLiteral("工序"));
  list_.loadqdzy(doc_, QStringLiteral("207-7"));
  EXPECT_EQ(list_.grid().dataRowCount(), 1);
  list_.loadqdzy(doc_, QStringLiteral("无此清单"));
  EXPECT_EQ(list_.grid().dataRowCount(), 1);
  // The label is filled in even for an unknown code, so the empty code column is what tells this
  // row from a real bill item.
  EXPECT_EQ(list_.grid().text(1, 1), QStringLiteral("清单"));
  EXPECT_TRUE(list_.grid().text(1, 2).isEmpty());
}

}  // namespace

TEST_F(LibraryLookupTest, TheListFollowsTheNumberOfASheetRow) {
  const qint64 row = addSubItem(1);
  // Writes the number straight to the project database; followNumber is handed only the row id and
  // has to read it from there.
  const auto setNumber = [&](const char* number) {
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET debh = ? WHERE id = ?"), {QString::fromUtf8(number), row});
  };
  // Quotas: the stem's quotas are listed; a combined number is followed by its first quota.
  setNumber("1-1-9-6+1-1-9-9*2");
  // True means the list was loaded anew. The stem is 1-1-9- and one more character may follow, so
  // 1-1-9-5 is listed and 1-1-9-12 is not.
  EXPECT_TRUE(followNumber(doc_, list_, 2, row));
  EXPECT_EQ(list_.currentCode(), QStringLiteral("1-1-9-6"));
  for (const QString& number : column(2)) EXPECT_TRUE(number.startsWith(QStringLiteral("1-1-9-"))) << number.toStdString();
  EXPECT_TRUE(column(2).contains(QStringLiteral("1-1-9-5")));
  EXPECT_FALSE(column(2).contains(QStringLiteral("1-1-9-12"))) << "one more character only";
  setNumber("1-1-9-5");
  // Depends on the listing loaded above, which already holds 1-1-9-5. False means no reload,
  // though the selection still moves.
  EXPECT_FALSE(followNumber(doc_, list_, 2, row)) << "already listed: only selected";
  EXPECT_EQ(list_.currentCode(), QStringLiteral("1-1-9-5"));
  EXPECT_EQ(list_.grid().col(), 0);

  // Resources: codes holding the code without its last two characters.
  setNumber("832");
  // 832 without its last two characters leaves 8, so a code such as 841 is listed too.
  EXPECT_TRUE(followNumber(doc_, list_, 3, row));
  EXPECT_TRUE(column(1).contains(QStringLiteral("841")));
  for (const QString& code : column(1)) EXPECT_TRUE(code.contains(QLatin1Char('8'))) << code.toStdString();
  EXPECT_EQ(list_.currentCode(), QStringLiteral("832"));

  // A row without a number and a standard-item listing change nothing.
  setNumber("");
  EXPECT_FALSE(followNumber(doc_, list_, 3, row));
  EXPECT_EQ(list_.currentCode(), QStringLiteral("832"));
}
