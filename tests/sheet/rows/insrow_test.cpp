// Inserting estimate rows: the placement rule, chapter numbers, and insertion into a built sheet.

#include "sheet/grids/estimatetree.h"
#include "sheet/rows/insrow.h"

#include "sheet/sheetfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// Sibling puts the new row under the same parent as the current one, Child puts it under the
// current row. RefusedRow means the kind may not stand at this place at all, RefusedLevel that a
// level in between would be skipped. The short names keep the table below readable.
constexpr Placement S = Placement::Sibling;
constexpr Placement C = Placement::Child;
constexpr Placement RR = Placement::RefusedRow;
constexpr Placement RL = Placement::RefusedLevel;

TEST(InsertPlacement, Sheet1ByCurrentKindAndRequestedKind) {
  struct Case {
    const char* current;
    // Indexed by code - 1, so the first entry belongs to code 1.
    Placement byCode[6];  // requested codes 1 .. 6
  };
  // Read a line as the current row and a column as the requested code. On 合计, code 2 gives a
  // child, code 3 is refused because the chapter level would be missing, and code 6 is a child
  // again: materials are exempt from the level rule and have no refusal in any line. 费用 and rows
  // without a kind take codes 5 and 6 below themselves.
  const Case cases[] = {
      {"合计", {S, C, RL, RL, RL, C}},
      {"分部", {RR, S, C, RL, RL, C}},
      {"清单", {RR, RR, S, C, C, C}},   // code 3 is 清单 in the bill modes
      {"内容", {RR, RR, RR, S, C, C}},
      {"子目", {RR, RR, RR, RR, S, S}},
      {"估价", {RR, RR, RR, RR, S, S}},
      {"人工", {RR, RR, RR, RR, S, S}},
      {"材料", {RR, RR, RR, RR, S, S}},
      {"机械", {RR, RR, RR, RR, S, S}},
      {"主材", {RR, RR, RR, RR, S, S}},
      {"设备", {RR, RR, RR, RR, S, S}},
      {"费用", {RR, RR, RR, RR, C, C}},
      {"", {RR, RR, RR, RR, C, C}},
  };
  for (const Case& c : cases) {
    for (int code = 1; code <= 6; ++code) {
      // Mode 0 is a bill mode, so code 3 is asked for as 清单 in every line of the table.
      const QString kind = kindText(code, 0);
      EXPECT_EQ(placement(QString::fromUtf8(c.current), code, kind, 1), c.byCode[code - 1])
          << c.current << " + " << kind.toStdString();
    }
  }
  // Outside the bill modes code 3 makes a 分项: beside a 清单 it is a child, beside a 分项 a sibling.
  EXPECT_EQ(placement(QStringLiteral("清单"), 3, kindText(3, 2), 1), C);
  EXPECT_EQ(placement(QStringLiteral("分项"), 3, kindText(3, 2), 1), S);
  // 分项 and 清单 share code 3, so the code alone cannot decide: equal texts give a sibling, different
  // texts a child.
  EXPECT_EQ(placement(QStringLiteral("分项"), 3, kindText(3, 1), 1), C);
}

TEST(InsertPlacement, Sheet10RefusesRowsButNotLevels) {
  // On sheet 1 this same request is refused for the skipped chapter level; the sheet number in the
  // last argument makes the difference.
  EXPECT_EQ(placement(QStringLiteral("合计"), 3, QStringLiteral("清单"), 10), C);
  EXPECT_EQ(placement(QStringLiteral("合计"), 5, QStringLiteral("子目"), 10), C);
  EXPECT_EQ(placement(QStringLiteral("分部"), 4, QStringLiteral("内容"), 10), C);
  // The other refusal still holds: a chapter cannot go beside or below a sub-item on sheet 10
  // either.
  EXPECT_EQ(placement(QStringLiteral("子目"), 2, QStringLiteral("分部"), 10), RR);
}

TEST(InsertPlacement, KindCodesAndTexts) {
  EXPECT_EQ(kindText(1, 2), QStringLiteral("合计"));
  EXPECT_EQ(kindText(3, 0), QStringLiteral("清单"));
  EXPECT_EQ(kindText(3, 1), QStringLiteral("清单"));
  // A file without a mode is treated like the bill modes; of the values tried, mode 2 alone turns
  // code 3 into 分项.
  EXPECT_EQ(kindText(3, std::nullopt), QStringLiteral("清单"));
  EXPECT_EQ(kindText(3, 2), QStringLiteral("分项"));
  EXPECT_EQ(kindText(7, 2), QStringLiteral("材料"));
  EXPECT_EQ(kindCode(QStringLiteral("分项")), 3);
  // Several kinds fold into one code, so going from text to code and back does not return the
  // text: 估价 and 费用 both give 5, the code under which a 子目 is inserted.
  EXPECT_EQ(kindCode(QStringLiteral("估价")), 5);
  EXPECT_EQ(kindCode(QStringLiteral("费用")), 5);
}

TEST(ChapterNumber, NextNumberAfterTheLargest) {
  struct Case {
    std::vector<const char*> chapters;
    std::optional<int> zblx;
    const char* next;
  };
  // Modes 0, 1 and none start at 100, mode 2 at 1. Below 100 the step is 1, from 100 on it is 100:
  // 99 gives 100, and 100 gives 200. The largest number counts and not the last one, so 100, 300,
  // 200 gives 400. Chapters such as j1 are passed over, which leaves 5 as the largest and 6 as the
  // next.
  const Case cases[] = {
      {{}, 0, "100"},
      {{}, 1, "100"},
      {{}, std::nullopt, "100"},
      {{}, 2, "1"},
      {{"100", "300", "200"}, 0, "400"},
      {{"7", "3"}, 2, "8"},
      {{"99"}, 2, "100"},
      {{"99", "100"}, 2, "200"},
      {{"j1", "5"}, 2, "6"},  // numbers only
  };
  for (const Case& c : cases) {
    // A new fixture for each case, since chapters left over from the case before would raise the
    // largest number.
    test::SheetFixture f;
    qint64 id = 1;
    for (const char* zj : c.chapters) {
      f.addRow(id, 0, int(id), 2, QStringLiteral("分部"));
      // addRow has no argument for the chapter number, so it is written afterwards.
      f.db().execute(QStringLiteral("UPDATE tjb SET zj = ? WHERE id = ?"), {QString::fromUtf8(zj), id});
      ++id;
    }
    EXPECT_EQ(nextChapterNumber(f.db(), 2, c.zblx), QString::fromUtf8(c.next)) << c.next;
  }
}

TEST(ChapterNumber, OnlyTheUnitsOwnChaptersWithoutGf) {
  test::SheetFixture f;
  f.addRow(1, 0, 1, 2, QStringLiteral("分部"));
  f.addRow(2, 0, 2, 2, QStringLiteral("分部"));
  f.addRow(3, 0, 3, 2, QStringLiteral("分部"), 1, 3);
  f.addRow(4, 0, 4, 3, QStringLiteral("清单"));
  // Row 1 with 3 is the one that counts. Row 2 has 9 but gets gf below, row 3 belongs to another
  // unit and row 4 is not a chapter; both of these carry 50. Any of them slipping in would give 10
  // or 100 or more instead of 4.
  f.db().execute(QStringLiteral("UPDATE tjb SET zj = CASE id WHEN 1 THEN '3' WHEN 2 THEN '9' ELSE '50' END"));
  f.db().execute(QStringLiteral("UPDATE tjb SET gf = -1 WHERE id = 2"));
  EXPECT_EQ(nextChapterNumber(f.db(), 2, 2), QStringLiteral("4"));
}

TEST(ChapterNumber, ChaptersWithoutChapterNumberCountByTheirCode) {
  test::SheetFixture f;
  f.addRow(1, 0, 1, 2, QStringLiteral("分部"));
  f.addRow(2, 0, 2, 2, QStringLiteral("分部"));
  f.db().execute(QStringLiteral("UPDATE tjb SET zj = '1', deh = '1' WHERE id = 1"));
  // Chapter 2 has no zj, so its code deh stands in for it and the result is 3. Without that
  // fallback the answer would be 2, a number already used as a code.
  f.db().execute(QStringLiteral("UPDATE tjb SET zj = NULL, deh = '2' WHERE id = 2"));
  EXPECT_EQ(nextChapterNumber(f.db(), 2, 2), QStringLiteral("3"));
}

TEST(ChapterNumber, NumbersOfTheTemplatesChaptersAreSkipped) {
  // The estimate skeleton's chapters 2 to 4 come with the template (gf set); the unit's own chapter 1
  // would make the next number 2.
  test::SheetFixture f;
  for (qint64 id = 1; id <= 4; ++id) {
    f.addRow(id, 0, int(id), 2, QStringLiteral("分部"));
    f.db().execute(QStringLiteral("UPDATE tjb SET zj = ?, gf = ? WHERE id = ?"), {QString::number(id), id == 1 ? 0 : -1, id});
  }
  // The largest own number is 1, so the search starts at 2 and moves past 2, 3 and 4, which the gf
  // chapters hold. Those chapters do not raise the largest number; they just block their own
  // numbers.
  EXPECT_EQ(nextChapterNumber(f.db(), 2, 2), QStringLiteral("5"));
}

// A built sheet: 合计 1 > 分部 2 (> 分项 3 > 子目 4, 子目 5), 分部 6.
class InsertRow : public ::testing::Test {
 protected:
  // The chapter numbers are written before rebuild(), and the rows below chapter 2 carry its
  // number as stored rows do. The order numbers run from 1 to 6 without gaps, so an insert in the
  // middle finds no free number.
  void SetUp() override {
    f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
    f.addRow(2, 1, 2, 2, QStringLiteral("分部"));
    f.addRow(3, 2, 3, 3, QStringLiteral("分项"));
    f.addRow(4, 3, 4, 4, QStringLiteral("子目"));
    f.addRow(5, 3, 5, 4, QStringLiteral("子目"));
    f.addRow(6, 1, 6, 2, QStringLiteral("分部"));
    f.db().execute(QStringLiteral("UPDATE tjb SET zj = '1' WHERE id IN (2, 3, 4, 5)"));
    f.db().execute(QStringLiteral("UPDATE tjb SET zj = '2' WHERE id = 6"));
    rebuild();
  }
  // Loads both sheets from the table again. Tests call it after changing tjb directly, and after
  // an insert to see whether the stored order yields the same tree as the grid.
  void rebuild() { settjb(f.doc, sheet1, sheet10); }
  // Makes the row with this id current, as a user would by clicking on it. The row is revealed
  // first so that the current row is not inside a closed branch. A failed ASSERT leaves this
  // helper only, and the calling test goes on.
  void current(qint64 id, SheetGrid* sheet = nullptr) {
    SheetGrid& s = sheet ? *sheet : sheet1;
    const int row = s.findRow(id);
    ASSERT_GE(row, kFirstDataRow);
    s.grid().revealRow(row);
    s.grid().setRow(row);
  }
  // insrow() takes the code by reference and may change it. The copy held by this helper lets
  // tests pass plain numbers, but the changed code is lost to them.
  InsertResult insert(int code, SheetGrid* sheet = nullptr) {
    return sheet::insrow(f.doc, sheet ? *sheet : sheet1, code);
  }
  // Reads the stored row and not the grid. The id must exist in tjb, because the optional result
  // is dereferenced directly.
  store::Row record(qint64 id) const {
    return *f.db().queryOne(QStringLiteral("SELECT * FROM tjb WHERE id = ?"), {id});
  }
  // The sheet's syid in grid (tree) order.
  std::vector<int> syids() const {
    // Pairs the grid order with the stored numbers: a list that does not rise means that the sheet
    // would come back in a different order after loading.
    std::vector<int> list;
    for (const qint64 id : ids()) list.push_back(record(id).value(QStringLiteral("syid")).toInt());
    return list;
  }
  // Walks every data row of sheet 1 from top to bottom, rows in closed branches included.
  std::vector<qint64> ids() const {
    std::vector<qint64> list;
    for (int r = kFirstDataRow; r < sheet1.grid().rows(); ++r) list.push_back(sheet1.rowId(r));
    return list;
  }

  test::SheetFixture f;
  SheetGrid sheet1{1};
  SheetGrid sheet10{10};
};

TEST_F(InsertRow, SubItemUnderABillItemIsAChildAfterItsSubtree) {
  current(3);
  const InsertResult r = insert(5);
  EXPECT_TRUE(r.message.isEmpty());
  // The largest id is 6, so the new row gets 7.
  EXPECT_EQ(r.id, 7);
  // Data rows start at grid row 2, so the sixth one is row 7: behind sub-item 5, the end of the
  // item's subtree, and before chapter 6.
  EXPECT_EQ(r.row, 7);
  EXPECT_EQ(ids(), (std::vector<qint64>{1, 2, 3, 4, 5, 7, 6}));
  const GridModel& g = sheet1.grid();
  EXPECT_EQ(g.row(), 7);
  // Outline levels count from 0 and lbid from 1, so the stored level 4 shows as 3.
  EXPECT_EQ(g.outlineLevel(7), 3);
  EXPECT_EQ(g.text(7, kKindCol), QStringLiteral("子目"));
  EXPECT_TRUE(g.isRowVisible(7));
  const store::Row rec = record(7);
  EXPECT_EQ(rec.value(QStringLiteral("sybh")).toLongLong(), 3);
  EXPECT_EQ(rec.value(QStringLiteral("lbid")).toInt(), 4);
  EXPECT_EQ(rec.value(QStringLiteral("lb")).toString(), QStringLiteral("子目"));
  EXPECT_EQ(rec.value(QStringLiteral("sy")).toInt(), 2);
  EXPECT_EQ(rec.value(QStringLiteral("bg")).toInt(), 1);
  // Numbered between the rows before and after it.
  EXPECT_GT(rec.value(QStringLiteral("syid")).toInt(), record(5).value(QStringLiteral("syid")).toInt());
  EXPECT_LT(rec.value(QStringLiteral("syid")).toInt(), record(6).value(QStringLiteral("syid")).toInt());
  // The chapter number is taken over from the surroundings: 1 is the number of chapter 2, under
  // which the row now stands.
  EXPECT_EQ(rec.value(QStringLiteral("zj")).toString(), QStringLiteral("1"));
  EXPECT_EQ(rec.value(QStringLiteral("fs")).toInt(), 0);
  // The rebuilt sheet shows the row in the same place.
  rebuild();
  EXPECT_EQ(ids(), (std::vector<qint64>{1, 2, 3, 4, 5, 7, 6}));
}

TEST_F(InsertRow, SubItemBesideASubItemIsASibling) {
  current(4);
  const InsertResult r = insert(5);
  // Sub-item 4 is in grid row 5, and the new row follows it directly instead of going to the end
  // of the item as a child would.
  EXPECT_EQ(r.row, 6);
  EXPECT_EQ(ids(), (std::vector<qint64>{1, 2, 3, 4, 7, 5, 6}));
  EXPECT_EQ(record(7).value(QStringLiteral("sybh")).toLongLong(), 3);
  EXPECT_EQ(record(7).value(QStringLiteral("lbid")).toInt(), 4);
  EXPECT_EQ(sheet1.grid().outlineLevel(6), 3);
  // Between its two siblings it keeps its place through a full rebuild: the sheet's syid rise
  // strictly in tree order.
  const std::vector<int> numbers = syids();
  // is_sorted accepts equal neighbours, so adjacent_find is needed as well. Rows 4 and 5 had the
  // numbers 4 and 5 with nothing between them, so the insert has to renumber to get a strict
  // order; with a tie the rebuilt order would be left open.
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()) &&
              std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
  rebuild();
  EXPECT_EQ(ids(), (std::vector<qint64>{1, 2, 3, 4, 7, 5, 6}));
}

TEST_F(InsertRow, ASubItemGoesAfterTheMainMaterialsOfTheSubItemItFollows) {
  // Sub-item 4 with its main materials 7 and 8; sub-item 5 has none.
  f.addRow(7, 3, 4, 4, QStringLiteral("主材"));
  // The main materials are siblings of sub-item 4, with the same parent 3 and the same level.
  // Nothing but their position right after it ties them to it, so a sub-item placed between would
  // take them over.
  f.addRow(8, 3, 4, 4, QStringLiteral("主材"));
  f.db().execute(QStringLiteral("UPDATE tjb SET syid = CASE id WHEN 4 THEN 40 WHEN 7 THEN 41 WHEN 8 THEN 42 WHEN 5 THEN 50 "
                                "WHEN 6 THEN 60 ELSE syid END"));
  rebuild();
  // All cases below describe positions relative to this order, so the test stops here if the sheet
  // was not built this way.
  ASSERT_EQ(ids(), (std::vector<qint64>{1, 2, 3, 4, 7, 8, 5, 6}));
  struct Case {
    qint64 current;
    int code;
    std::vector<qint64> after;  // the rows before the new one (in grid order)
  };
  const Case cases[] = {
      {4, 5, {1, 2, 3, 4, 7, 8}},  // on the sub-item
      {7, 5, {1, 2, 3, 4, 7, 8}},  // on its first main material
      {8, 5, {1, 2, 3, 4, 7, 8}},  // on its last
      {5, 5, {1, 2, 3, 4, 7, 8, 5}},
      // A main material or a material goes where the user stands.
      {4, 6, {1, 2, 3, 4}},
      {7, 6, {1, 2, 3, 4, 7}},
  };
  for (const Case& c : cases) {
    // The deletion at the end of the loop touches the table alone, so the grid has to be loaded
    // again before the next case.
    rebuild();
    current(c.current);
    const InsertResult r = insert(c.code);
    ASSERT_GT(r.row, 0);
    std::vector<qint64> expected = c.after;
    expected.push_back(r.id);
    const std::vector<qint64> order = ids();
    // Compares the beginning of the sheet up to and including the new row. This fixes its place;
    // the rows after it are covered by the comparison after the rebuild.
    EXPECT_EQ(std::vector<qint64>(order.begin(), order.begin() + qsizetype(expected.size())), expected) << c.current;
    EXPECT_EQ(record(r.id).value(QStringLiteral("sybh")).toLongLong(), 3);
    // The stored order keeps it there.
    rebuild();
    EXPECT_EQ(ids(), order) << c.current;
    // Takes the new row out again, so that each case starts from the same eight rows.
    f.db().execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {r.id});
  }
}

TEST_F(InsertRow, RowsInsertedOneAfterAnotherKeepTheirOrder) {
  // Sheets of older files number their rows with gaps and ties; every insert leaves them in order.
  f.db().execute(QStringLiteral("UPDATE tjb SET syid = CASE id WHEN 4 THEN 10 WHEN 5 THEN 10 WHEN 6 THEN 40 ELSE syid END"));
  rebuild();
  current(4);
  // Rows 4 and 5 both have number 10, so there is no room between them until the insert has
  // renumbered.
  const qint64 first = insert(5).id;
  current(first);
  const qint64 second = insert(5).id;
  current(4);
  const qint64 third = insert(5).id;
  // Each new row goes directly behind the row that was current. The second follows the first, and
  // the third, inserted on row 4 again, pushes in before both of them.
  const std::vector<qint64> order{1, 2, 3, 4, third, first, second, 5, 6};
  EXPECT_EQ(ids(), order);
  const std::vector<int> numbers = syids();
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()) &&
              std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
  rebuild();
  EXPECT_EQ(ids(), order);
}

TEST_F(InsertRow, InsertsIntoASheetNumberedWithGapsWriteOnlyTheNewRow) {
  // Rows 4 and 5 now have 4096 and 5120, which leaves room for new numbers between them without
  // moving either one.
  f.db().execute(QStringLiteral("UPDATE tjb SET syid = id * 1024"));
  rebuild();
  // Reads the six original rows only; inserted rows get ids above 6 and stay out of the
  // comparison.
  const auto stored = [this] {
    std::map<qint64, int> map;
    for (const store::Row& r : f.db().query(QStringLiteral("SELECT id, syid FROM tjb WHERE id <= 6"))) map[r[0].toLongLong()] = r[1].toInt();
    return map;
  };
  const std::map<qint64, int> before = stored();
  struct Case {
    qint64 current;
    int code;
  };
  // A sub-item between two, one after the last sub-item of an item, a chapter at the end.
  for (const Case c : {Case{4, 5}, Case{3, 5}, Case{6, 2}}) {
    current(c.current);
    ASSERT_GT(insert(c.code).id, 0);
  }
  // Not one of the original numbers may change, so the three inserts found their places in the
  // gaps.
  EXPECT_EQ(stored(), before);
  const std::vector<qint64> order = ids();
  const std::vector<int> numbers = syids();
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()) &&
              std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
  rebuild();
  EXPECT_EQ(ids(), order);
}

TEST_F(InsertRow, RefusalsWriteNothing) {
  struct Case {
    qint64 current;
    int code;
    const char* message;
  };
  // The first two cases skip a level and get the general message. The others ask for a kind that
  // cannot stand there, and the message names it; the text 分项 shows that the fixture is not in a
  // bill mode.
  const Case cases[] = {
      {2, 5, "不可跨层增加行！"},
      {1, 3, "不可跨层增加行！"},
      {4, 2, "当前行不可插入[分部]行！"},
      {3, 1, "当前行不可插入[合计]行！"},
      {4, 3, "当前行不可插入[分项]行！"},
  };
  for (const Case& c : cases) {
    current(c.current);
    const int rowBefore = sheet1.grid().row();
    const InsertResult r = insert(c.code);
    // Row 0 is the sign of a refusal, as data rows start at kFirstDataRow.
    EXPECT_EQ(r.row, 0);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    // Table, grid and current row are checked separately, since a refusal that came too late could
    // leave any one of them changed.
    EXPECT_EQ(f.rowCount(), 6);
    EXPECT_EQ(ids().size(), 6u);
    EXPECT_EQ(sheet1.grid().row(), rowBefore);
  }
}

TEST_F(InsertRow, MaterialGoesUnderAnyRowAndComesBackAsCode5) {
  current(4);
  // A variable is needed here because insrow() writes the code back: 6 goes in and 5 comes out,
  // although the row is stored as 材料.
  int code = 6;
  InsertResult r = sheet::insrow(f.doc, sheet1, code);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(r.row, 6);
  EXPECT_EQ(record(r.id).value(QStringLiteral("lb")).toString(), QStringLiteral("材料"));
  EXPECT_EQ(record(r.id).value(QStringLiteral("sybh")).toLongLong(), 3);
  current(3);
  r = insert(6);
  // On a bill item the material becomes a child with parent 3 and level 4. On a sub-item, as
  // above, it becomes a sibling, which leads to the same parent.
  EXPECT_EQ(record(r.id).value(QStringLiteral("sybh")).toLongLong(), 3);
  EXPECT_EQ(record(r.id).value(QStringLiteral("lbid")).toInt(), 4);
  current(1);
  r = insert(6);
  EXPECT_EQ(record(r.id).value(QStringLiteral("sybh")).toLongLong(), 1);
  // Directly below the total the level is 1 + 1 = 2, the level of a chapter: lbid follows the
  // parent and not the kind of the row.
  EXPECT_EQ(record(r.id).value(QStringLiteral("lbid")).toInt(), 2);
  EXPECT_EQ(sheet1.rowId(sheet1.grid().rows() - 1), r.id) << "after the whole tree of the total row";
}

TEST_F(InsertRow, TotalRowAfterTheWholeTree) {
  current(1);
  const InsertResult r = insert(1);
  // The six rows fill grid rows 2 to 7. A second total is a sibling of the first, so it goes
  // behind the whole tree with level 1 and parent 0.
  EXPECT_EQ(r.row, 8);
  EXPECT_EQ(ids().back(), r.id);
  EXPECT_EQ(record(r.id).value(QStringLiteral("lbid")).toInt(), 1);
  EXPECT_EQ(record(r.id).value(QStringLiteral("sybh")).toLongLong(), 0);
  EXPECT_EQ(sheet1.grid().outlineLevel(8), 0);
}

TEST_F(InsertRow, ChapterTakesTheNextChapterNumber) {
  current(6);
  const InsertResult r = insert(2);
  ASSERT_EQ(r.row, 8);
  const store::Row rec = record(r.id);
  // The largest chapter number is 2, so the new one is 3, and it is written to all four columns.
  // The grid cell has to show the code as well without a rebuild.
  for (const char* column : {"zj", "deh", "intMe", "WBS"})
    EXPECT_EQ(rec.value(QString::fromUtf8(column)).toString(), QStringLiteral("3")) << column;
  EXPECT_EQ(rec.value(QStringLiteral("sybh")).toLongLong(), 1);
  EXPECT_EQ(sheet1.grid().text(8, kCodeCol), QStringLiteral("3"));
}

TEST_F(InsertRow, BillItemInTheBillModesIsMarkedAndCopiesGf) {
  // Mode 0 makes code 3 a 清单, and this is what sets fs to -1; the sub-item inserted in the earlier
  // test has 0 there.
  f.doc.zblx = 0;
  f.db().execute(QStringLiteral("UPDATE tjb SET gf = -1 WHERE id = 6"));
  current(6);
  const InsertResult r = insert(3);
  const store::Row rec = record(r.id);
  EXPECT_EQ(rec.value(QStringLiteral("lb")).toString(), QStringLiteral("清单"));
  EXPECT_EQ(rec.value(QStringLiteral("fs")).toInt(), -1);
  // Both gf and the chapter number 2 come from chapter 6, the row that was current.
  EXPECT_EQ(rec.value(QStringLiteral("gf")).toInt(), -1);
  EXPECT_EQ(rec.value(QStringLiteral("zj")).toString(), QStringLiteral("2"));
  EXPECT_EQ(rec.value(QStringLiteral("lbid")).toInt(), 3);
}

TEST_F(InsertRow, Sheet10RefusesSilentlyAndAnEmptySheet10WithItsMessage) {
  // An empty sheet 10 has no row to insert at, so the user is told to pick a material first.
  InsertResult r = insert(5, &sheet10);
  EXPECT_EQ(r.message, QStringLiteral("请在工料机中选择相关要计算自采的材料！"));
  EXPECT_EQ(r.row, 0);
  f.addRow(20, 0, 1, 1, QStringLiteral("合计"), 10);
  f.addRow(21, 20, 2, 4, QStringLiteral("子目"), 10);
  rebuild();
  current(21, &sheet10);
  r = insert(2, &sheet10);
  EXPECT_EQ(r.row, 0);
  // A refusal on a filled sheet 10 has no text, so callers must look at the row number and not at
  // the message to notice it.
  EXPECT_TRUE(r.message.isEmpty());
  current(20, &sheet10);
  r = insert(3, &sheet10);  // a level skipped: allowed on sheet 10
  // Total and sub-item take grid rows 2 and 3, and the new child of the total goes behind its
  // subtree into row 4.
  EXPECT_EQ(r.row, 4);
  EXPECT_EQ(record(r.id).value(QStringLiteral("bg")).toInt(), 10);
  EXPECT_EQ(record(r.id).value(QStringLiteral("sybh")).toLongLong(), 20);
}

TEST_F(InsertRow, EmptySheet1TakesATotalRowFirst) {
  // No rows exist for unit 3, so the rebuilt sheet 1 has no data row that could be current.
  f.doc.dqsy = 3;
  rebuild();
  InsertResult r = insert(5);
  EXPECT_EQ(r.message, QStringLiteral("当前行不可插入[子目]行！"));
  // A total is accepted without a current row and goes into the first data row. It is current
  // afterwards, so the chapter inserted next becomes its child.
  r = insert(1);
  EXPECT_EQ(r.row, kFirstDataRow);
  EXPECT_EQ(record(r.id).value(QStringLiteral("sy")).toInt(), 3);
  EXPECT_EQ(record(r.id).value(QStringLiteral("lbid")).toInt(), 1);
  r = insert(2);
  EXPECT_EQ(r.row, 3);
  EXPECT_EQ(record(r.id).value(QStringLiteral("zj")).toString(), QStringLiteral("1")) << "the unit's first chapter";
}

TEST_F(InsertRow, CurrentRowGoneFromTheTableMakesATopRow) {
  current(5);
  // The row is deleted behind the grid's back, so the grid still shows it while its record can no
  // longer supply parent and level.
  f.db().execute(QStringLiteral("DELETE FROM tjb WHERE id = 5"));
  const InsertResult r = insert(5);
  // The new row still goes right behind the stale one, which is in grid row 6, but as a top row
  // with level 1 and no parent.
  EXPECT_EQ(r.row, 7);
  EXPECT_EQ(record(r.id).value(QStringLiteral("lbid")).toInt(), 1);
  EXPECT_EQ(record(r.id).value(QStringLiteral("sybh")).toLongLong(), 0);
}

TEST_F(InsertRow, MainMaterialRowIsCodedWithItsResourceLine) {
  current(4);
  const InsertResult r = insertMainMaterial(f.doc, sheet1);
  ASSERT_EQ(r.row, 6);
  const store::Row rec = record(r.id);
  // One code links the row with its resource line: it is stored in deh and debh here and as cjid
  // in hlb. If they differed, the row would no longer match its own resource.
  EXPECT_EQ(rec.value(QStringLiteral("deh")).toString(), QStringLiteral("zcb001"));
  EXPECT_EQ(rec.value(QStringLiteral("debh")).toString(), QStringLiteral("zcb001"));
  EXPECT_EQ(rec.value(QStringLiteral("lb")).toString(), QStringLiteral("主材"));
  EXPECT_EQ(sheet1.grid().text(6, kCodeCol), QStringLiteral("zcb001"));
  // The row is inserted as a material first and then made a 主材, so the grid cell must follow the
  // stored kind.
  EXPECT_EQ(sheet1.grid().text(6, kKindCol), QStringLiteral("主材"));
  const auto line = f.db().queryOne(QStringLiteral("SELECT lb, cjid, cjlb, sc, xs FROM hlb WHERE id = ?"), {r.id});
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ((*line)[0].toInt(), 2);
  EXPECT_EQ((*line)[1].toString(), QStringLiteral("zcb001"));
  EXPECT_EQ((*line)[2].toInt(), 5);
  EXPECT_EQ((*line)[3].toInt(), -1);
  EXPECT_EQ((*line)[4].toDouble(), 1);
}

TEST_F(InsertRow, RefusedMainMaterialCodesNoRow) {
  current(2);  // a chapter: no material beside it on sheet 10, and sheet 10 is empty
  const InsertResult r = insertMainMaterial(f.doc, sheet10);
  // The coding step works on the row just inserted, so after a refusal it must be skipped: there
  // is no new id to give a code or a resource line to.
  EXPECT_EQ(r.row, 0);
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE deh = 'zcb001'")).toInt(), 0);
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM hlb")).toInt(), 0);
  // Chapter 2 is still current on sheet 1 and must not have been turned into a main material in
  // place of the missing row.
  EXPECT_EQ(record(2).value(QStringLiteral("lb")).toString(), QStringLiteral("分部"));
}

TEST_F(InsertRow, FailingFillLeavesTableAndGridAsTheyWere) {
  current(3);
  int code = 5;
  // The function passed in receives the id of the new row and can fill it as part of the insert.
  // Here it fails on a table that does not exist, and the error has to reach the caller.
  EXPECT_THROW(sheet::insrow(f.doc, sheet1, code,
                               [](const store::Database& db, qint64) {
                                 db.execute(QStringLiteral("UPDATE nosuchtable SET x = 1"));
                               }),
               store::StoreError);
  // The new row must not survive without its fill, neither in the table nor in the grid, and bill
  // item 3 stays current in grid row 4.
  EXPECT_EQ(f.rowCount(), 6);
  EXPECT_EQ(ids().size(), 6u);
  EXPECT_EQ(sheet1.grid().row(), 4);
}

}  // namespace
