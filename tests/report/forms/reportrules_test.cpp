// Rules of the report data on small inputs: the unit filters put into report queries, chapter
// numerals, the detail rows of bills and price differences, print ranges and export file names.

#include "document/projectoption.h"
#include "shell/appstate.h"
#include "report/data/feeder.h"
#include "report/forms/detailrows.h"
#include "report/forms/estimatebook.h"
#include "report/output/reportoutput.h"
#include "base/keys.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ostrel;
using namespace ostrel::report;

// The tests fall into two kinds. Most run tables of small inputs through text and number helpers
// (query narrowing, numerals, print ranges, file names, page spans, field lookup) and compare each
// result with a literal one, passing the input along so that a failure names its row. The
// DetailRowsTest cases go further: a select typed into the test is run on a scratch database,
// fillbbmx turns the loaded rows into report records, and the test reads those back by row and
// field name. The fixture holds the report and its feeding state between these steps, so one call
// to feed comes before any reading.
TEST(ReportRules, QueriesAreNarrowedToTheUnitInUse) {
  const struct {
    const char* query;
    const char* title;
    // Compared character for character, so the double spaces in some of these texts are part of
    // the result.
    const char* expected;
  } cases[] = {
      {"select mc from tjb where lbid<=3 order by syid", "总预算书", "select mc  from tjb where  sy=7 And bg=1 And lbid<=3 order by syid"},
      {"select mc from tjb where lb='清单' or lb='分项' or lb='子目'", "x",
       "select mc  from tjb where  sy=7 And bg=1 And lb='清单' or sy=7 And bg=1 And lb='分项' or lb='子目'"},
      {"select mc from tjb where bg=1 order by WBS", "总预算汇总表", "select mc from tjb where bg=1 order by WBS"},
      {"select mc from fl order by Code", "x", "select mc from fl where sy=7 order by Code"},
      {"select mc from fl", "x", "select mc from fl where sy=7 "},
      {"select mc from fl where Code>2", "x", "select mc from fl where  sy=7 And Code>2"},
      {"select mc from flset order by Row", "x", "select mc from flset order by Row"},
      {"select mc from tjb t where t.bg=10 order by t.syid", "x", "select mc from tjb t where t.sy=7 And t.bg=10 order by t.syid"},
      {"select t.mc from tjb t inner join gcl on gcl.id = t.id where t.bg=1", "x",
       "select t.mc from tjb t inner join gcl on gcl.id = t.id where t.sy=7 And t.bg=1"},
      {"select cjid from rcj where sc<>0 order by cjid", "x", "select cjid from rcj where  lb=7 And sc<>0 order by cjid"},
      {"select bl from qtgzf order by id", "x", "select bl from qtgzf where sy=7 order by id"},
      {"select cjid from rcjsl1 inner join cjb on rcjsl1.cjid = cjb.cjid", "x", "select cjid from rcjsl1 inner join cjb on rcjsl1.cjid = cjb.cjid"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unitQuery(QString::fromUtf8(c.query), QString::fromUtf8(c.title), 7), QString::fromUtf8(c.expected)) << c.query;
  }
}

// Asked in turn as the parts of reports ask, each answer is that of its own query, title and unit:
// one differing from the query before in any of them is not given the answer before.
TEST(ReportRules, EachQueryIsNarrowedToItsOwnUnitAndTitle) {
  // The order of the rows is the test. The second repeats the first, the third changes only the
  // unit and the fourth only the query; the last three keep query and unit and switch the title
  // from x to 总预算汇总表 and back. Sorting or merging rows would lose the check that an earlier answer
  // is not handed out again.
  const struct {
    const char* query;
    const char* title;
    int unit;
    const char* expected;
  } asked[] = {
      {"select mc from fl", "x", 7, "select mc from fl where sy=7 "},
      {"select mc from fl", "x", 7, "select mc from fl where sy=7 "},
      {"select mc from fl", "x", 8, "select mc from fl where sy=8 "},
      {"select mc from fl order by Code", "x", 8, "select mc from fl where sy=8 order by Code"},
      {"select mc from tjb where bg=1 order by WBS", "x", 8, "select mc  from tjb where  sy=8 And bg=1 And bg=1 order by WBS"},
      {"select mc from tjb where bg=1 order by WBS", "总预算汇总表", 8, "select mc from tjb where bg=1 order by WBS"},
      {"select mc from tjb where bg=1 order by WBS", "x", 8, "select mc  from tjb where  sy=8 And bg=1 And bg=1 order by WBS"},
  };
  for (const auto& c : asked) {
    EXPECT_EQ(unitQuery(QString::fromUtf8(c.query), QString::fromUtf8(c.title), c.unit), QString::fromUtf8(c.expected)) << c.query << " " << c.unit;
  }
}

TEST(ReportRules, ChapterNumerals) {
  // Numerals are expected for 1 to 99; 0 and 100 stand just outside and give an empty text. A
  // round ten has no digit after 十, so 20 is 二十 and 21 is 二十一.
  const struct {
    int n;
    const char* numeral;
  } cases[] = {{1, "一"}, {9, "九"}, {10, "十"}, {11, "十一"}, {12, "一十二"}, {20, "二十"}, {21, "二十一"}, {32, "三十二"}, {99, "九十九"},
               {0, ""}, {100, ""}};
  for (const auto& c : cases) EXPECT_EQ(chapterNumeral(c.n), QString::fromUtf8(c.numeral)) << c.n;
}

TEST(ReportRules, PrintRanges) {
  // A dash gives a range, cut at the last part: 3-99 of 12 parts becomes 3 to 12. A range that
  // runs backwards or has an unreadable end gives no parts and a message naming the problem. A
  // comma list keeps its order and its repeats, and an unreadable entry is left out without a
  // message, so 2,x,4 gives 2 and 4.
  const struct {
    const char* text;
    QList<int> parts;
    const char* message;
  } cases[] = {
      {"2-10", {2, 3, 4, 5, 6, 7, 8, 9, 10}, ""}, {"5-5", {5}, ""},        {"3-99", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, ""},
      {"6-3", {}, "结束页要大于起始页！"},        {"x-3", {}, "起始页输入有误！"}, {"3-y", {}, "结束页输入有误！"},
      {"", {}, "请指定输出页范围！"},             {"3,1,3", {3, 1, 3}, ""}, {"2,x,4", {2, 4}, ""},
      {"15", {15}, ""},
  };
  for (const auto& c : cases) {
    // The 12 is the number of parts in the report, which is where the range 3-99 stops.
    const PartChoice choice = partsOfRange(QString::fromUtf8(c.text), 12);
    EXPECT_EQ(choice.parts, c.parts) << c.text;
    EXPECT_EQ(choice.message, QString::fromUtf8(c.message)) << c.text;
  }
}

TEST(ReportRules, ExportFileNames) {
  // The report's number leads with two digits, 3 becoming 03, and the part follows after a dash.
  EXPECT_EQ(batchFileName(QStringLiteral("/out"), 3, QStringLiteral("单价分析表"), 12, QStringLiteral("pdf")),
            QStringLiteral("/out/03单价分析表-12.pdf"));
  // Part 0 means the report is not split, so no dash and number are added.
  EXPECT_EQ(batchFileName(QStringLiteral("/out"), 11, QStringLiteral("总预算书"), 0, QStringLiteral("xlsx")), QStringLiteral("/out/11总预算书.xlsx"));
  // A slash in the title would otherwise act as a folder separator in the path, so it becomes an
  // underscore. The part number is padded to two digits as well.
  EXPECT_EQ(batchFileName(QStringLiteral("/out"), 1, QStringLiteral("a/b"), 1, QStringLiteral("pdf")), QStringLiteral("/out/01a_b-01.pdf"));
  // The name is cut at its first dot, not its last: 预算.书.pdf keeps only 预算 before the extension is
  // put back.
  EXPECT_EQ(singleFileName(QStringLiteral("/out/预算.书.pdf"), 0, QStringLiteral("pdf")), QStringLiteral("/out/预算.pdf"));
  EXPECT_EQ(singleFileName(QStringLiteral("/out/预算.pdf"), 10, QStringLiteral("pdf")), QStringLiteral("/out/预算-10.pdf"));
}

namespace {

// The detail rows of a report over rows given as an SQL select.
class DetailRowsTest : public ::testing::Test {
 protected:
  DetailRowsTest() {
    db_ = store::Database::open(QDir(home_.path()).filePath(QStringLiteral("rows.db")), QString(), store::OpenMode::Create);
    doc_.gcdb = db_;
  }
  // The body of a destructor runs before the members are destroyed, so the database is closed
  // while home_, which holds its file, still exists.
  ~DetailRowsTest() override { db_.close(); }

  // Loads the rows into the work table of a report with these fields and feeds them.
  Recordset& feed(const QList<Field>& fields, const QString& sql, int rcjbz = 0) {
    // Starting from a new report keeps rows of an earlier call out of this one. It also means that
    // what an earlier call returned has to be read before feed is called again.
    report_ = Report();
    report_.grid().fields = fields;
    report_.records().reset(fields);
    state_ = std::make_unique<FeedState>(doc_, AppState::instance(), report_, hooks_);
    // The select is kept as text beside the rows it loads, so the filling step has both the
    // wording of the query and its result.
    state_->sql = sql;
    state_->rcjbz = rcjbz;
    EXPECT_TRUE(state_->table.load(db_, sql));
    fillbbmx(*state_, report_.records());
    return report_.records();
  }
  QString text(int row, const QString& field) { return report_.records().value(row, report_.records().fieldIndex(field)).toString(); }
  double number(int row, const QString& field) { return report_.records().value(row, report_.records().fieldIndex(field)).toDouble(); }

  // Declared before db_, so it is constructed first and destroyed last.
  test::TestHome home_;
  store::Database db_;
  DocSlot doc_;
  Report report_;
  FeedHooks hooks_;
  std::unique_ptr<FeedState> state_;
};

Field textField(const char* name) { return {QString::fromUtf8(name), FieldType::String}; }
Field money(const char* name) { return {QString::fromUtf8(name), FieldType::Currency}; }

}  // namespace

TEST_F(DetailRowsTest, RatesGoIntoCalculationTexts) {
  // The $F in the calculation text stands for the 费率 of the same row, here 8.5.
  Recordset& r = feed({textField("名称"), textField("计算方法"), textField("费率")},
                      QStringLiteral("select '冬季施工' as 名称, '人工费×$F' as 计算方法, '8.5' as 费率"));
  ASSERT_EQ(r.count(), 1);
  EXPECT_EQ(text(0, QStringLiteral("计算方法")), QStringLiteral("人工费×8.5"));
}

TEST_F(DetailRowsTest, PriceDifferencesOfEntityItemsGetCategoryHeadingsAndATotal) {
  // The tail after the two dashes is an SQL comment. It changes nothing in the rows loaded, but it
  // is part of the text that feed stores in the state.
  Recordset& r = feed({textField("编码"), textField("类别"), textField("名称"), textField("单位"), money("定额合价"), money("市场合价"), money("价差合计")},
                      QStringLiteral("select '1001' as 编码, '1' as 类别, '人工' as 名称, '工日' as 单位, 100 as 定额合价, 120 as 市场合价, "
                                     "20 as 价差合计, '1' as 来源 "
                                     "union all select '5501', '2', '水泥', 't', 300, 330, 30, '1' "
                                     "union all select '5502', '2', '砂', 'm3', 50, 50, 0, '1' "
                                     "union all select '9901', '4', 'M7.5砂浆', 'm3', 40, 45, 5, '1' -- lb as 来源 from rcj"));
  QStringList names;
  for (int i = 0; i < r.count(); ++i) names << text(i, QStringLiteral("名称"));
  // The entity heading over the rows (no measure rows), the zero difference gone, the mix with
  // the materials.
  EXPECT_TRUE(names.contains(QStringLiteral("[人工价差]:"))) << names.join(QLatin1Char('|')).toStdString();
  // indexOf gives -1 for a missing name, so the assertion has to come before the position is used
  // as a row.
  const int material = static_cast<int>(names.indexOf(QStringLiteral("[材料价差]:")));
  ASSERT_GE(material, 0);
  // The heading sums its category: 30 for 水泥 and 5 for the mix, which has category 4 of its own
  // but counts here, make 35.
  EXPECT_DOUBLE_EQ(number(material, QStringLiteral("价差合计")), 35);
  EXPECT_FALSE(names.contains(QStringLiteral("砂")));
  EXPECT_TRUE(names.contains(QStringLiteral("M7.5砂浆")));
  EXPECT_EQ(text(0, QStringLiteral("编码")), QStringLiteral("[实体项目]:"));
}

TEST_F(DetailRowsTest, SourceSectionsCarryTheirTotalsAndEntityRowsAloneEndWithTheTotal) {
  const QList<Field> fields{textField("类别"), textField("编码"), textField("名称"), money("定额合价"), money("市场合价"), textField("来源")};
  const QString entity = QStringLiteral("select '1' as 类别, '1001' as 编码, '人工' as 名称, 100 as 定额合价, 120 as 市场合价, '1' as 来源 "
                                        "union all select '2', '5501', '水泥', 300, 330, '1'");
  Recordset& r = feed(fields, entity + QStringLiteral(" union all select '1', '1001', '人工', 10, 12, '2' "
                                                      "union all select '3', '8001', '挖掘机', 50, 60, '2'"));
  QStringList rows;
  // Code and name are joined so that a heading is found whichever of the two columns holds it.
  for (int i = 0; i < r.count(); ++i) rows << text(i, QStringLiteral("编码")) + text(i, QStringLiteral("名称"));
  EXPECT_EQ(rows, (QStringList{QStringLiteral("[实体项目]:"), QStringLiteral("[人工]:"), QStringLiteral("1001人工"), QStringLiteral("[材料]:"),
                               QStringLiteral("5501水泥"), QStringLiteral("[措施项目]:"), QStringLiteral("[人工]:"), QStringLiteral("1001人工"),
                               QStringLiteral("[机械]:"), QStringLiteral("8001挖掘机")}));
  // 120 and 330, the market amounts of the two entity rows.
  EXPECT_DOUBLE_EQ(number(0, QStringLiteral("市场合价")), 450);
  // Row 5 is the heading of the measures section: 10 and 50 make 60 here, and 12 and 60 make 72 at
  // market prices.
  EXPECT_DOUBLE_EQ(number(5, QStringLiteral("定额合价")), 60);
  EXPECT_DOUBLE_EQ(number(5, QStringLiteral("市场合价")), 72);
  EXPECT_DOUBLE_EQ(number(8, QStringLiteral("市场合价")), 60);

  // The same entity rows without any from source 2. This call refills the report, so the checks on
  // the first result stand above it.
  Recordset& alone = feed(fields, entity);
  ASSERT_EQ(alone.count(), 5) << "no section headings: two category headings, two rows and the total";
  EXPECT_EQ(text(0, QStringLiteral("名称")), QStringLiteral("[人工]:"));
  EXPECT_EQ(text(4, QStringLiteral("名称")), QStringLiteral("合计:"));
  EXPECT_DOUBLE_EQ(number(4, QStringLiteral("定额合价")), 400);
  EXPECT_DOUBLE_EQ(number(4, QStringLiteral("市场合价")), 450);
}

TEST_F(DetailRowsTest, ResourceListsWithLetteredNumbers) {
  // Set before feed, because the rows are filled within that call.
  doc_.xtcs[kLetteredNumbers] = true;
  Recordset& r = feed({textField("序号"), textField("编码"), textField("名称"), textField("单位"), money("定额合价"), money("市场合价")},
                      QStringLiteral("select '1' as 序号, '1001' as 编码, '人工' as 名称, '工日' as 单位, 100 as 定额合价, 120 as 市场合价 "
                                     "union all select '2', '5501', '水泥', 't', 300, 330 "
                                     "union all select '2', '5503', '碎石', 'm3', 20, 0 "
                                     "union all select '4', '9901', '砂浆', 'm3', 40, 45"),
                      1);
  QStringList rows;
  for (int i = 0; i < r.count(); ++i) rows << text(i, QStringLiteral("序号")) + QLatin1Char(':') + text(i, QStringLiteral("名称"));
  // Letters start again at a under each category and are given to the rows that remain: 碎石, with a
  // market amount of 0, is gone, so the mortar of category 4 follows 水泥 as b.
  EXPECT_EQ(rows, (QStringList{QStringLiteral("1:人工费 (a+b+......)"), QStringLiteral("a:人工"), QStringLiteral("2:材料费 (a+b+......)"),
                               QStringLiteral("a:水泥"), QStringLiteral("b:砂浆")}));
  // 300 for 水泥, 20 for the removed 碎石 and 40 for the mortar.
  EXPECT_DOUBLE_EQ(number(2, QStringLiteral("定额合价")), 360) << "the removed zero row still counts in its heading";
  EXPECT_EQ(text(2, QStringLiteral("编码")), QStringLiteral("2"));
}

TEST(PrintedPages, ThePrintDialogsRangeWithinTheReport) {
  struct Case {
    int count, from, to, first, last;
  };
  // An empty result is told by a last page below the first, as in 5 to 4 or 1 to 0, so a loop from
  // first to last does not run. Only the end is pulled back to the page count; a start beyond it
  // stays.
  const Case cases[] = {
      {4, 0, 0, 1, 4},  // no range: every page
      {4, 2, 2, 2, 2},  // pages 2-2 of 4: the second alone
      {4, 3, 9, 3, 4},  // beyond the last page
      {4, 5, 6, 5, 4},  // nothing left
      {0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const PageSpan span = pageSpan(c.count, c.from, c.to);
    EXPECT_EQ(span.first, c.first) << c.count << " " << c.from << "-" << c.to;
    EXPECT_EQ(span.last, c.last) << c.count << " " << c.from << "-" << c.to;
  }
}

// The quantity field of a list of resources prepared for the part is the last one whose name holds
// 消耗量; other reports take the field of exactly that name.
TEST(ReportRules, TheQuantityFieldOfAResourceList) {
  // Positions count from 1, and 0 means that no field matched. With rcjbz 1 the fourth name wins
  // over the exact 消耗量 in second place; with rcjbz 0 a name that merely contains the word, such as
  // 单位消耗量, is not taken.
  const struct {
    QStringList fields;
    int rcjbz;
    int position;
  } cases[] = {
      {{"编码", "消耗量", "单位消耗量", "总消耗量合计"}, 0, 2},
      {{"编码", "消耗量", "单位消耗量", "总消耗量合计"}, 1, 4},
      {{"编码", "单位消耗量"}, 1, 2},
      {{"编码", "单位消耗量"}, 0, 0},
      {{"编码", "名称"}, 1, 0},
  };
  for (const auto& c : cases) {
    Report report;
    for (const QString& name : c.fields) report.grid().fields.append(Field{name});
    DocSlot doc;
    const FeedHooks hooks;
    FeedState s(doc, AppState::instance(), report, hooks);
    s.rcjbz = c.rcjbz;
    EXPECT_EQ(s.pos(QStringLiteral("消耗量")), c.position) << c.fields.join(QLatin1Char(',')).toStdString() << " rcjbz " << c.rcjbz;
  }
}
