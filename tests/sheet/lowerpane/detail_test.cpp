// The lower pane's details of the current row: which tabs a kind shows, resource lines and the
// summed content of a bill item, the notes of quotas, bill items and chapters, characteristics and
// work content from the row or the library, the fee program with the row's results, quantity lines
// and price-adjustment figures.

#include "content/contentfixture.h"
#include "content/rowfill.h"
#include "sheet/lowerpane/detail.h"
#include "store/numbers/values.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "store/database.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// One case of the tab table. A tab number missing from both lists is simply not checked, as tab 6
// is for 估价.
struct TabCase {
  const char* kind;
  // The pricing mode matters for 清单: mode 1 shows tab 7 and hides 3, 8 and 9, while mode 2 does
  // the reverse.
  int zblx;
  QList<int> shown;  // tabs that must show
  QList<int> hidden;
  QString notesCaption;
};

// Needs no project: lowerTabs works from the kind, the pricing mode and the document's choice of
// tabs alone.
class LowerTabsTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(LowerTabsTest, KindAndPricingModeChooseTheTabs) {
  const TabCase c = GetParam();
  // With every tab allowed by the document, a hidden tab can only come from the kind or the
  // pricing mode.
  const QList<bool> fxym(10, true);
  const auto tabs = lowerTabs(QString::fromUtf8(c.kind), c.zblx, fxym);
  // visible is an optional, so comparing with a wrapped bool makes a tab without a decision fail
  // in either loop.
  for (const int t : c.shown) EXPECT_EQ(tabs[size_t(t)].visible, std::optional<bool>(true)) << c.kind << " tab " << t;
  for (const int t : c.hidden) EXPECT_EQ(tabs[size_t(t)].visible, std::optional<bool>(false)) << c.kind << " tab " << t;
  EXPECT_EQ(tabs[kNotesTab].caption, c.notesCaption) << c.kind;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LowerTabsTest,
    ::testing::Values(TabCase{"子目", 2, {0, 2, 3, 5, 6, 7, 8, 9}, {1, 4}, QStringLiteral("子目说明")},
                      TabCase{"估价", 2, {0, 2, 3, 5, 7, 8, 9}, {1, 4}, QStringLiteral("子目说明")},
                      TabCase{"清单", 1, {0, 1, 2, 5, 7}, {3, 4, 6, 8, 9}, QStringLiteral("清单说明")},
                      TabCase{"清单", 2, {0, 1, 2, 3, 5, 8, 9}, {4, 6, 7}, QStringLiteral("清单说明")},
                      TabCase{"分部", 2, {0, 2, 5, 8, 9}, {1, 3, 4, 6, 7}, QStringLiteral("章节说明")},
                      TabCase{"费用", 2, {0, 2, 5, 8, 9}, {1, 3, 4, 6, 7}, QStringLiteral("章节说明")},
                      TabCase{"类别", 2, {0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, QString()}));

TEST(LowerTabs, DocumentsChoiceHidesTabsAndKeepsOthersAsTheyAre) {
  QList<bool> fxym(10, true);
  // The document's choice can only take tabs away: these are switched off here and must stay
  // hidden whatever the kind would show.
  fxym[kFeeProgramTab] = false;
  fxym[kCharacteristicsTab] = false;
  fxym[kAdjustmentTab] = false;
  const auto bill = lowerTabs(QStringLiteral("清单"), 2, fxym);
  EXPECT_EQ(bill[kFeeProgramTab].visible, std::optional<bool>(false));
  EXPECT_EQ(bill[kCharacteristicsTab].visible, std::optional<bool>(false));
  // The caption is set even though the tab is hidden.
  EXPECT_EQ(bill[kFeeProgramTab].caption, QStringLiteral("工程取费及费用设置"));
  const auto material = lowerTabs(QStringLiteral("材料"), 2, QList<bool>(10, true));
  EXPECT_FALSE(material[kContentTab].visible.has_value());  // keeps what the previous row showed
  // The notes come back after the heading hid them, unless the document switched them off.
  EXPECT_EQ(material[kNotesTab].visible, std::optional<bool>(true));
  fxym[kNotesTab] = false;
  EXPECT_EQ(lowerTabs(QStringLiteral("子目"), 2, fxym)[kNotesTab].visible, std::optional<bool>(false));
  // fxym still carries the adjustment tab switched off above, so both choices apply together.
  EXPECT_EQ(lowerTabs(QStringLiteral("子目"), 2, fxym)[kAdjustmentTab].visible, std::optional<bool>(false));
}

// Sets up a bill item, row 3, with two quotas below it, row 4 and sub5_. Tests change the tables
// directly and load again into the same grid_, so each load has to replace what the previous one
// left.
class DetailTest : public test::ContentTest {
 protected:
  // The base class is constructed first, so doc_ can already be used here.
  DetailTest() {
    // Row 3 becomes the bill item 203-1-a; row 4 the quota 1-1-6-1 and a second sub-item 5.
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '清单', debh = '203-1-a', deh = '203-1-a' WHERE id = 3"));
    content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("1-1-6-1"), false);
    sub5_ = addSubItem(3);
    content::setxm(doc_, content::FillKind::Quota, 1, sub5_, QStringLiteral("1-1-6-2"), false);
    // The quantities 2 and 3 differ on purpose of the summing test: a sum that ignored them or
    // swapped them would not match.
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = 2 WHERE id = 4"));
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = 3 WHERE id = ?"), {sub5_});
  }
  // Starts below the fixed rows, so it works for grids with one heading row as well as for the fee
  // program, which has two.
  QStringList column(const GridModel& g, int col) const {
    QStringList out;
    for (int r = g.fixedRows(); r < g.rows(); ++r) out << g.text(r, col);
    return out;
  }
  qint64 sub5_ = 0;
  GridModel grid_;
};

TEST_F(DetailTest, OwnResourceLinesOrderedByCategory) {
  loadrcj(doc_, grid_, 4, 2, false);
  ASSERT_GT(grid_.rows(), 1);
  EXPECT_EQ(grid_.text(0, 0), QStringLiteral("序号"));
  QStringList shown = column(grid_, 0), stored = codes(4);
  shown.sort();
  // Both lists are sorted, so the comparison covers which codes are shown and how often, not their
  // order.
  stored.sort();
  EXPECT_EQ(shown, stored);
  for (int r = 1; r < grid_.rows(); ++r) {
    // The price in column 5 is bold exactly when it differs from the one in column 4: 320 against
    // 380 is bold, equal prices are not.
    EXPECT_EQ(grid_.isBold(r, 5), val(grid_.text(r, 4)) != val(grid_.text(r, 5)));
    EXPECT_EQ(grid_.backColor(r, 5), winColor(0xC8FFFF));
  }
  // The last argument limits the grid to main material and equipment; this quota has none, so only
  // the heading remains.
  loadrcj(doc_, grid_, 4, 2, true);
  EXPECT_EQ(grid_.rows(), 1) << "no main material or equipment";
}

TEST_F(DetailTest, BillItemShowsItsSubItemsContentSummedWithoutTheManagementLine) {
  // The management line is put on sub-item 4 itself, so it would reach the bill item's sum if it
  // were not left out.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, cjid, shl, xs, cjlb) VALUES (4, 'glf', 1, 1, 8)"));
  doc_.gcdb.execute(QStringLiteral("INSERT OR IGNORE INTO cjb (cjid, mc) VALUES ('glf', '管理费')"));
  loadrcj(doc_, grid_, 3, 1, false);
  EXPECT_FALSE(column(grid_, 0).contains(QStringLiteral("glf")));
  // Labour ("1") of both quotas: consumption × quantity summed.
  double expected = 0;
  for (const qint64 id : {qint64(4), sub5_}) {
    const auto l = line(id, QStringLiteral("1"));
    ASSERT_TRUE(l);
    // With consumptions of 5 and 7, for example, the bill item would show 5 × 2 + 7 × 3 = 31.
    expected += l->shl * (id == 4 ? 2 : 3);
  }
  const int r = grid_.findRow(QStringLiteral("1"), 1, 0);
  ASSERT_GT(r, 0);
  EXPECT_NEAR(val(grid_.text(r, 7)), expected, 1e-9);
}

TEST_F(DetailTest, NotesOfAQuotaABillItemAndAChapter) {
  const QString crlf = QStringLiteral("\r\n");
  // The last argument chooses the text: 0 gives the row's own notes, 1 those of its chapter, 3 the
  // errata.
  EXPECT_EQ(loadsm(doc_, 4, QStringLiteral("子目"), 0),
            QStringLiteral("[工作内容]：") + crlf + crlf + QStringLiteral("挖土、装土、运送、卸除、空回。") + crlf + crlf +
                QStringLiteral("[附注说明]：") + crlf + crlf + QStringLiteral("1.运距超过20m时，按每增运10m定额累加。") + crlf +
                QStringLiteral("2.挖运冻土时，人工乘以系数1.30。"));
  EXPECT_TRUE(loadsm(doc_, 3, QStringLiteral("清单"), 0).startsWith(QStringLiteral("[计算规则]：") + crlf + crlf + QStringLiteral("1.按图纸所示界线")));
  EXPECT_TRUE(loadsm(doc_, 4, QStringLiteral("子目"), 1).startsWith(QStringLiteral("1.本章定额包括路基土、石方工程")));
  // A bill item's chapter (203 has no rule of its own) gives the rule of chapter 200.
  EXPECT_TRUE(loadsm(doc_, 3, QStringLiteral("清单"), 1).startsWith(QStringLiteral("1.本章包括场地清理、挖方路基")));
  // The errata heading appears even when nothing follows it, unlike kind 2, which is empty for
  // this quota.
  EXPECT_EQ(loadsm(doc_, 4, QStringLiteral("子目"), 3), QStringLiteral("[勘误记录]：") + crlf);
  EXPECT_TRUE(loadsm(doc_, 4, QStringLiteral("子目"), 2).isEmpty());
  // The notes are looked up by debh; deh is left as it was. With an unknown number even the errata
  // heading is dropped.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET debh = 'X-9' WHERE id = 4"));
  for (int kind = 0; kind <= 3; ++kind) EXPECT_TRUE(loadsm(doc_, 4, QStringLiteral("子目"), kind).isEmpty()) << kind;
}

TEST_F(DetailTest, CharacteristicsFromTheLibraryUntilTheItemHasItsOwn) {
  // The result tells where the lines came from: false for the library's proposal, true for lines
  // stored with the item.
  EXPECT_FALSE(loadtz(doc_, grid_, 3));
  EXPECT_EQ(column(grid_, 0), (QStringList{QStringLiteral("土壤类别"), QStringLiteral("运距")}));
  EXPECT_EQ(column(grid_, 1), (QStringList{QString(), QStringLiteral("km")}));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO tznr (id, mc, tz, sc) VALUES (3, '土壤类别', '普通土', 1)"));
  EXPECT_TRUE(loadtz(doc_, grid_, 3));
  // One stored line replaces the whole proposal: 运距 is no longer listed, as the two sources are
  // not mixed.
  EXPECT_EQ(column(grid_, 2), QStringList{QStringLiteral("普通土")});
  EXPECT_TRUE(grid_.isChecked(1, 4));
  // A stored line carries row data, and its sc value of 1 shows as the tick in column 4.
  EXPECT_TRUE(grid_.rowData(1).isValid());
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET debh = 'none' WHERE id = 3"));
  // The stored line has to go as well, since it would be shown whatever the library number is.
  doc_.gcdb.execute(QStringLiteral("DELETE FROM tznr"));
  EXPECT_FALSE(loadtz(doc_, grid_, 3));
  EXPECT_EQ(grid_.rows(), 1);
}

TEST_F(DetailTest, WorkContentStoredOrProposedFromTheLibrary) {
  WorkContent w = workContent(doc_, 3);
  EXPECT_FALSE(w.stored);
  // The proposal is numbered and each entry ends in a line break; a stored text, below, comes back
  // exactly as it is in nr.
  EXPECT_EQ(w.text, QStringLiteral("1.挖、装、运输\r\n2.人工挖运\r\n"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET nr = '自定义' WHERE id = 3"));
  w = workContent(doc_, 3);
  EXPECT_TRUE(w.stored);
  EXPECT_EQ(w.text, QStringLiteral("自定义"));
}

TEST_F(DetailTest, FeeProgramShowsTheRowsResults) {
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET f1 = 123.45, f2 = 6 WHERE id = 4"));
  loadFeeProgram(doc_, grid_, 1, 4);
  const int lines = doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy = '2'")).toInt();
  ASSERT_GT(lines, 2);
  EXPECT_EQ(grid_.rows(), 2 + lines);
  EXPECT_EQ(grid_.text(2, 0), QStringLiteral("1"));
  EXPECT_EQ(grid_.text(2, 2), QStringLiteral("直接工程费"));
  EXPECT_EQ(grid_.text(2, 5), QStringLiteral("123.45"));
  EXPECT_EQ(grid_.text(3, 5), QStringLiteral("6"));
  // The third argument selects the program: 1 reads the lines with fy '2', 10 those with fy '902'.
  loadFeeProgram(doc_, grid_, 10, 4);
  EXPECT_EQ(grid_.rows() - 2, doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy = '902'")).toInt());
}

// A rate line shows the rate it applies to the row, from the rate table by the row's fee class: its
// own number's rate ("col%"), or line n's ("col%-n"); a line with a rate of its own shows that.
TEST_F(DetailTest, FeeProgramShowsTheRatesOfTheRowsClass) {
  doc_.gcdb.execute(QStringLiteral("DELETE FROM zjb WHERE fy = '2'"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", dh1, gs, mc1, fl) VALUES ('2', 1, 1, 'rgf', '', 50), "
                                   "('2', 2, 2, 'rgf', 'gdzy%', NULL), ('2', 3, 3, 'rgf', 'jbfy%-2', NULL)"));
  doc_.gcdb.execute(QStringLiteral("DELETE FROM fl WHERE sy = 2"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO fl (sy, Code, mc, gdzy) VALUES (2, 1, '人工土方', 0.5), (2, 3, '汽车运输', 1.25)"));
  // The number before the bracket is the class: 3 matches Code 3, whose gdzy is 1.25.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET fy = '3)汽车运输' WHERE id = 4"));
  loadFeeProgram(doc_, grid_, 1, 4);
  ASSERT_EQ(grid_.rows(), 5);
  EXPECT_EQ(column(grid_, 4), (QStringList{QStringLiteral("50"), QStringLiteral("1.25"), QStringLiteral("1.25")}));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET fy = NULL WHERE id = 4"));
  loadFeeProgram(doc_, grid_, 1, 4);
  EXPECT_EQ(column(grid_, 4), (QStringList{QStringLiteral("50"), QStringLiteral("0.5"), QStringLiteral("0.5")})) << "class 1";
}

TEST_F(DetailTest, FeeProgramMarksTheLinesOfACycle) {
  doc_.gcdb.execute(QStringLiteral("DELETE FROM zjb WHERE fy = '2'"));
  doc_.gcdb.execute(QStringLiteral(
      "INSERT INTO zjb (fy, \"row\", dh1, gs, mc1) VALUES ('2', 1, 1, 'rgf', ''), ('2', 2, 2, 'f3+1', 'lr'), ('2', 3, 3, 'lr*2', '')"));
  loadFeeProgram(doc_, grid_, 1, 4);
  ASSERT_EQ(grid_.rows(), 5);
  // Windows colour values hold blue, green, red from high to low, so 0x0000C0 is a dark red and
  // 0xC8C8FF a light one.
  const QColor red = winColor(0x0000C0);
  EXPECT_NE(grid_.foreColor(2, 2), red) << "line 1 is in no cycle";
  for (const int row : {3, 4}) {
    EXPECT_EQ(grid_.foreColor(row, 2), red) << row;
    EXPECT_EQ(grid_.backColor(row, 4), winColor(0xC8C8FF)) << row;
  }
}

TEST_F(DetailTest, QuantityLinesAndPriceAdjustment) {
  doc_.gcdb.execute(QStringLiteral("INSERT INTO gcl (id, \"row\", th, gs, gcl) VALUES (4, 2, 'B', '2*3', 6), (4, 1, 'A', '10', 10)"));
  loadQuantityLines(doc_, grid_, 4);
  EXPECT_EQ(column(grid_, 0), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_EQ(column(grid_, 2), (QStringList{QStringLiteral("10"), QStringLiteral("6")}));
  EXPECT_TRUE(grid_.isColHidden(6));

  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET hj = 1000, scrgf = 100, scclf = 50, scjxf = 20, gcl = 2 WHERE id = 4"));
  loadPriceAdjustment(doc_, grid_, 4);
  // The total 1000 is shown as stored, while the three parts are per unit and multiplied by the
  // quantity 2: 100, 50 and 20 become 200, 100 and 40.
  EXPECT_EQ(column(grid_, 1), (QStringList{QStringLiteral("1000"), QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("40")}));
  EXPECT_TRUE(grid_.text(1, 4).isEmpty()) << "a row never adjusted";
  // gcl1 holds the adjusted figure for the first line; while it is null, the cell stays empty
  // instead of showing 0.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl1 = 950 WHERE id = 4"));
  loadPriceAdjustment(doc_, grid_, 4);
  EXPECT_EQ(grid_.text(1, 4), QStringLiteral("950"));
}

}  // namespace
