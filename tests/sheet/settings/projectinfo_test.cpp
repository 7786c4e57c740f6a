// The fee parameters of 文件属性: a rate parameter shifts or replaces that rate of every fee class,
// a code that names no rate column changes no rate, the length reaches the unit's top rows, and
// other pages only store their values.

#include "calc/enginestate.h"
#include "sheet/settings/projectinfo.h"

#include "calc/projectfixture.h"
#include "calc/staleness.h"
#include "calc/variables/variablesload.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

// Checks what storing one project information value does to the rest of a project document. The
// constructor replaces the fixture's rates and information lines with a small known set for units
// 2 and 3. Tests then call store, which puts an old value in gcxx, loads that line back and passes
// it to storeInfoValue with the new value. Results are read from the returned InfoChange and from
// the tables fl, gcxx, xmb and the estimate rows. Unit 3 is there mainly as the unit that must
// stay as it was, except for the profit rate, which both units share. A test that stores the same
// code twice empties gcxx in between, so that store finds only the line it has just added.
class ProjectInfoTest : public ::testing::Test {
 protected:
  ProjectInfoTest() {
    p.doc.gcdb.execute(QStringLiteral("DELETE FROM fl"));
    p.doc.gcdb.execute(QStringLiteral("DELETE FROM gcxx"));
    // Class 1 and class 2 of unit 2 start from different rates, which is what lets a test tell a
    // shift (the distance stays) from a replacement (both become equal).
    p.rates(2, 1, {{QStringLiteral("lr"), 7}, {QStringLiteral("jszb"), 1.5}});
    p.rates(2, 2, {{QStringLiteral("lr"), 6}, {QStringLiteral("jszb"), 0}});
    p.rates(3, 1, {{QStringLiteral("lr"), 7}, {QStringLiteral("jszb"), 1.5}});
    // Rows 1 to 3 sit on levels 1, 2 and 3 of unit 2 and row 4 tops unit 3, so a length that goes
    // too deep or into another unit shows up in gcl.
    p.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"dw", "公路公里"}, {"gcl", 1}}));
    p.row(M({{"id", 2}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"dw", "km"}, {"gcl", 1}}));
    p.row(M({{"id", 3}, {"sybh", 2}, {"lbid", 3}, {"lb", "分项"}, {"dw", "km"}, {"gcl", 1}}));
    p.row(M({{"id", 4}, {"sy", 3}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"dw", "公路公里"}, {"gcl", 1}}));
  }
  // Stores a value of the 文件属性 line (code, caption, old value) of unit 2.
  sheet::InfoChange store(const QString& code, const QString& caption, const QString& old, const QString& value,
                          const QString& page = sheet::kFileAttributesPage) {
    // The line must exist with its old value before it can be changed, and under the same "0104"
    // that loadgcxx is asked for below.
    p.info(2, code, old, QStringLiteral("0104"));
    for (const sheet::InfoLine& line : sheet::loadgcxx(p.doc.gcdb, QStringLiteral("0104"), 2)) {
      if (line.bl != code) continue;
      sheet::InfoLine named = line;
      // The caption is set on a copy because it steers the result: under the code lr, 利润率(%)
      // shifts the rates while 增工率 replaces them.
      named.mc = caption;
      return sheet::storeInfoValue(p.doc, page, named, old, value);
    }
    // ADD_FAILURE does not end the test, so the caller goes on with an empty InfoChange.
    ADD_FAILURE() << "no line " << code.toStdString();
    return {};
  }
  double rate(int unit, int code, const char* column) const {
    // A column name cannot be bound as a parameter, so it is put into the text, while unit and
    // class are bound.
    return p.doc.gcdb.scalar(QStringLiteral("SELECT %1 FROM fl WHERE sy = ? AND Code = ?").arg(QString::fromLatin1(column)), {unit, code})
        .toDouble();
  }

  ProjectFixture p;
};

TEST_F(ProjectInfoTest, ARateParameterShiftsThatRateOfEveryClassOfTheUnit) {
  // The shift is new minus old, 2 - 1.5 = 0.5, so class 1 goes from 1.5 to 2 and class 2 from 0 to
  // 0.5.
  const sheet::InfoChange c = store(QStringLiteral("jszb"), QStringLiteral("施工技术装备费率(%)"), QStringLiteral("1.5"), QStringLiteral("2"));
  EXPECT_EQ(c.ratesChanged, 2);
  EXPECT_TRUE(c.feeChanged);
  EXPECT_DOUBLE_EQ(rate(2, 1, "jszb"), 2);
  EXPECT_DOUBLE_EQ(rate(2, 2, "jszb"), 0.5);
  EXPECT_DOUBLE_EQ(rate(3, 1, "jszb"), 1.5) << "another unit keeps its rates";
  EXPECT_TRUE(ostrel::calc::isStale(p.doc, 2, ostrel::calc::Derived::Estimate));
  EXPECT_EQ(calc::engine(p.doc).flreload, -1);
  EXPECT_EQ(p.infoText(2, QStringLiteral("jszb")), QStringLiteral("2"));
}

TEST_F(ProjectInfoTest, OverAnEmptyValueTheValueIsAddedAndAnIncreaseRateReplaces) {
  // An empty old value counts as 0, so the shift is the whole 1: 7 becomes 8 and 6 becomes 7.
  store(QStringLiteral("lr"), QStringLiteral("利润率(%)"), QString(), QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(rate(2, 1, "lr"), 8);
  EXPECT_DOUBLE_EQ(rate(2, 2, "lr"), 7);
  p.doc.gcdb.execute(QStringLiteral("DELETE FROM gcxx"));
  // A shift by 3 - 1 = 2 would give 10 and 9; both classes reading 3 proves the replacement.
  store(QStringLiteral("lr"), QStringLiteral("增工率"), QStringLiteral("1"), QStringLiteral("3"));
  EXPECT_DOUBLE_EQ(rate(2, 1, "lr"), 3);
  EXPECT_DOUBLE_EQ(rate(2, 2, "lr"), 3);
}

// One profit rate for the project: the box of 设置费率 and 利润率(%) of 文件属性 in either unit set
// it, and the fee programs' 利润 line reads it as the rate lr of every fee class.
TEST_F(ProjectInfoTest, TheProfitRateIsTheProjectsOneRate) {
  // Unit 3 has to be in the project tree as a unit (lb 2) for this test; it is added only if the
  // fixture has not done so.
  if (!p.doc.gcdb.queryOne(QStringLiteral("SELECT 1 FROM xmb WHERE lb = 2 AND id = 3"))) {
    p.insert(QStringLiteral("xmb"), {{QStringLiteral("id"), 3}, {QStringLiteral("lb"), 2}, {QStringLiteral("id1"), 1}, {QStringLiteral("bh"), 9}});
  }
  p.info(3, QStringLiteral("lr"), QStringLiteral("7"), QStringLiteral("0104"));
  p.doc.settings.lrl = QStringLiteral("7");
  // The shift is 6 - 7 = -1 and reaches both units: unit 2 goes from 7 and 6 to 6 and 5, unit 3
  // from 7 to 6.
  store(QStringLiteral("lr"), QStringLiteral("利润率(%)"), QStringLiteral("7"), QStringLiteral("6"));
  EXPECT_DOUBLE_EQ(rate(2, 1, "lr"), 6);
  EXPECT_DOUBLE_EQ(rate(2, 2, "lr"), 5) << "a class set apart keeps its distance";
  EXPECT_DOUBLE_EQ(rate(3, 1, "lr"), 6) << "the other unit follows";
  EXPECT_EQ(p.infoText(3, QStringLiteral("lr")), QStringLiteral("6"));
  EXPECT_EQ(p.doc.settings.lrl, QStringLiteral("6")) << "the box shows it";
  EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc = '利润率'")).toString(), QStringLiteral("6"));
  EXPECT_TRUE(ostrel::calc::isStale(p.doc, 3, ostrel::calc::Derived::Estimate));

  // The store above has already marked the units stale; without clearing the marks, the isStale
  // checks below would pass even if setProfitRate marked nothing.
  calc::engine(p.doc).stale.clear();
  // Coming from 6, the shift is +2, so class 2 moves from 5 to 7 and stays one below class 1.
  ostrel::calc::setProfitRate(p.doc, QStringLiteral("8"));
  EXPECT_DOUBLE_EQ(rate(2, 1, "lr"), 8);
  EXPECT_DOUBLE_EQ(rate(2, 2, "lr"), 7);
  EXPECT_DOUBLE_EQ(rate(3, 1, "lr"), 8);
  EXPECT_EQ(p.infoText(2, QStringLiteral("lr")), QStringLiteral("8"));
  EXPECT_EQ(p.infoText(3, QStringLiteral("lr")), QStringLiteral("8"));
  EXPECT_TRUE(ostrel::calc::isStale(p.doc, 2, ostrel::calc::Derived::Estimate));
  EXPECT_TRUE(ostrel::calc::isStale(p.doc, 3, ostrel::calc::Derived::Estimate));
  EXPECT_EQ(calc::engine(p.doc).flreload, -1);
}

TEST_F(ProjectInfoTest, CodesThatNameNoRateAndTextsChangeNoRate) {
  // Code is a real column of fl but holds the class number, so writing to it would renumber
  // classes. The last value begins with a digit but is text; read as 2 it would move jszb from 1.5
  // to 2.5.
  for (const auto& [code, value] : {std::pair{"gljb", "2"}, std::pair{"Code", "9"}, std::pair{"jszb", "2)二类"}}) {
    p.doc.gcdb.execute(QStringLiteral("DELETE FROM gcxx"));
    const sheet::InfoChange c = store(QString::fromLatin1(code), QStringLiteral("参数"), QStringLiteral("1"), QString::fromUtf8(value));
    EXPECT_EQ(c.ratesChanged, 0) << code;
  }
  EXPECT_DOUBLE_EQ(rate(2, 1, "jszb"), 1.5);
  EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM fl WHERE Code = 9")).toInt(), 0);
}

TEST_F(ProjectInfoTest, TheLengthIsTheQuantityOfTheUnitsTopRowsInItsUnit) {
  // Row 2 takes the length although its dw is km and not the 公路公里 of the caption.
  const sheet::InfoChange c = store(QStringLiteral("sl"), QStringLiteral("路线长度(公路公里)"), QStringLiteral("1"), QStringLiteral("12.5"));
  EXPECT_EQ(c.rowsMeasured, 2);
  EXPECT_DOUBLE_EQ(p.number(1, "gcl"), 12.5);
  EXPECT_DOUBLE_EQ(p.number(2, "gcl"), 12.5);
  EXPECT_DOUBLE_EQ(p.number(3, "gcl"), 1) << "a third-level row keeps its quantity";
  EXPECT_DOUBLE_EQ(p.number(4, "gcl"), 1) << "another unit's rows keep theirs";
  // A bridge length goes to rows measured in 桥长米 only.
  p.doc.gcdb.execute(QStringLiteral("DELETE FROM gcxx"));
  // None of the rows has the unit 桥长米, so row 1 keeps the 12.5 of the first store.
  EXPECT_EQ(store(QStringLiteral("sl"), QStringLiteral("桥长米"), QStringLiteral("1"), QStringLiteral("300")).rowsMeasured, 0);
  EXPECT_DOUBLE_EQ(p.number(1, "gcl"), 12.5);
}

TEST_F(ProjectInfoTest, AnotherPageOnlyStoresItsValue) {
  // Code and caption are those of the shifting test, so the page alone makes the difference; a
  // shift would have given 1.5 + 7.5 = 9.
  const sheet::InfoChange c =
      store(QStringLiteral("jszb"), QStringLiteral("施工技术装备费率(%)"), QStringLiteral("1.5"), QStringLiteral("9"), QStringLiteral("基本信息"));
  EXPECT_EQ(c.ratesChanged, 0);
  EXPECT_FALSE(c.feeChanged);
  EXPECT_DOUBLE_EQ(rate(2, 1, "jszb"), 1.5);
  EXPECT_EQ(p.infoText(2, QStringLiteral("jszb")), QStringLiteral("9"));
}

TEST_F(ProjectInfoTest, TheUnitsNameIsItsNameInTheProjectTree) {
  p.doc.gcdb.execute(QStringLiteral("INSERT INTO xmb (id, id1, mc, lb) VALUES (1, 0, '示例', 1), (2, 1, '第一合同段', 2), (3, 1, '第二合同段', 2)"));
  // Unlike a rate, the name takes effect from the page 基本信息.
  const sheet::InfoChange c =
      store(QStringLiteral("YSMC"), QStringLiteral("单位(合同段)工程名称"), QStringLiteral("第一合同段"), QStringLiteral("路基路面"), QStringLiteral("基本信息"));
  EXPECT_TRUE(c.unitRenamed);
  EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id = 2")).toString(), QStringLiteral("路基路面"));
  EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id = 3")).toString(), QStringLiteral("第二合同段"));
  // An empty name leaves the tree's name as it was.
  p.doc.gcdb.execute(QStringLiteral("DELETE FROM gcxx"));
  EXPECT_FALSE(store(QStringLiteral("YSMC"), QStringLiteral("单位(合同段)工程名称"), QStringLiteral("路基路面"), QString(), QStringLiteral("基本信息")).unitRenamed);
  EXPECT_EQ(p.doc.gcdb.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id = 2")).toString(), QStringLiteral("路基路面"));
}

}  // namespace
}  // namespace ostrel::test
