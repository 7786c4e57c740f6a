// New projects of every template with one priced item, as a cost engineer starts one: the fee
// summary (工程总价表, a bid's 投标报价汇总) ends on the estimate's total, the figure of the status
// bar and the project information, and each of its lines is the estimate's row of that name; a
// bid's bill total is its bill items at their own unit prices, and the other-fee tables charge
// their rates on that bill total.

#include "base/keys.h"
#include "store/database.h"
#include "store/numbers/values.h"
#include "support/newproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

using ostrel::val;
using ostrel::store::Database;

constexpr double kOneCent = 0.01 + 1e-7;

double cents(double v) { return std::round(v * 100.0) / 100.0; }

struct Made {
  ostrel::test::TestHome home;
  Database db;
  int unit = 0;

  // A project of one unit made and priced as the data builder makes the sample projects: the
  // template's skeleton, the items with their quota sub-items, the price file, the recalculation
  // and the fee tables.
  Made(const QString& templateName, int jjlb, const QString& itemTable, const QJsonArray& items) {
    const QString path = ostrel::test::makeNewProject(home, QStringLiteral("总价核对"), templateName, jjlb, itemTable, items);
    db = Database::open(path, ostrel::Keys::current().project,
                        ostrel::store::OpenMode::ReadOnly);
    unit = db.scalar(QStringLiteral("SELECT id FROM xmb WHERE lb = 2")).toInt();
  }

  double number(const QString& sql, const QVariantList& params = {}) const { return val(db.scalar(sql, params)); }
  double zzj() const { return number(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {unit}); }
  double top() const { return number(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 1"), {unit}); }
  double summaryTotal() const { return number(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND hj <> 0"), {unit}); }
  double summaryLine(const QString& name) const {
    return number(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND mc = ?"), {unit, name});
  }
  double chapter(const QString& code) const {
    return number(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 2 AND strMe = ?"), {unit, code});
  }
};

QJsonArray items(std::initializer_list<QJsonObject> list) { return ostrel::test::jsonList(list); }

// A budget of each template: the skeleton's part three is empty and its contingency is taken on the
// parts the estimate holds; the summary shows the same parts and the same total.
TEST(NewProjectTotals, ABudgetsFeeSummaryEndsOnTheEstimatesTotal) {
  for (const char* name : {"公路工程概预算2007", "公路工程概预算2016营改增", "公路工程概预算2019增值税"}) {
    SCOPED_TRACE(name);
    const Made m(QString::fromUtf8(name), 2, QStringLiteral("公路工程概预算项目表(2007)"),
                 items({{{"code", "1020201"}, {"quantity", 12000}, {"quotas", QJsonArray{QJsonArray{"1-1-9-8", 12}}}}}));
    const double zzj = m.zzj();
    ASSERT_GT(zzj, 0);
    EXPECT_DOUBLE_EQ(m.top(), zzj);
    const double a = m.chapter(QStringLiteral("1")), c = m.chapter(QStringLiteral("3")), d = m.chapter(QStringLiteral("4"));
    EXPECT_NEAR(d, cents((a + c) * 0.03), kOneCent);
    EXPECT_NEAR(m.summaryLine(QStringLiteral("第一部分 建筑安装工程费")), a, kOneCent);
    EXPECT_NEAR(m.summaryLine(QStringLiteral("第三部分 工程建设其他费用")), c, kOneCent);
    EXPECT_NEAR(m.summaryLine(QStringLiteral("预备费")), d, kOneCent);
    EXPECT_NEAR(m.summaryTotal(), zzj, kOneCent);
  }
}

// The standard items of part three a budget adds (the owner's management fee and the rates of part
// one) reach the estimate's part three, the contingency and the summary alike.
TEST(NewProjectTotals, PartThreeItemsReachTheSummaryThroughTheEstimate) {
  const Made m(QStringLiteral("公路工程概预算2019增值税"), 2, QStringLiteral("公路工程概预算项目表(2007)"),
               items({{{"code", "1020201"}, {"quantity", 12000}, {"quotas", QJsonArray{QJsonArray{"1-1-9-8", 12}}}},
                      {{"code", "30201"}, {"quantity", 1}},
                      {{"code", "30203"}, {"quantity", 1}}}));
  const double a = m.chapter(QStringLiteral("1")), c = m.chapter(QStringLiteral("3"));
  ASSERT_GT(c, cents(a * 0.02));
  EXPECT_NEAR(m.summaryLine(QStringLiteral("第三部分 工程建设其他费用")), c, kOneCent);
  EXPECT_NEAR(m.summaryTotal(), m.zzj(), kOneCent);
}

// A bid: bill item 203-1-a 挖土方 10000 m3 priced by 1-1-9-8. The bill's total is its rounded unit
// price times its quantity; the summary's 清单合计 is that total, not the sub-items' sum; the
// provisional sum is 5 % of it on the estimate, on 其他项目费 and on the summary; day work is the
// 计日工 table's; the summary's 投标报价 is the estimate's total.
TEST(NewProjectTotals, ABidsSummaryIsTheBillsOwnSummary) {
  const Made m(QStringLiteral("公路工程量清单2016营改增"), 1, QStringLiteral("公路工程标准施工招标文件工程量清单(2009)"),
               items({{{"code", "203-1-a"}, {"quantity", 10000}, {"quotas", QJsonArray{QJsonArray{"1-1-9-8", 10}}}}}));
  const auto bill = m.db.queryOne(QStringLiteral("SELECT dj, hj, gcl, lb FROM tjb WHERE sy = ? AND strMe = '203-1-a'"), {m.unit});
  ASSERT_TRUE(bill);
  EXPECT_EQ((*bill)[3].toString(), QStringLiteral("清单"));
  const double billTotal = val((*bill)[1]);
  ASSERT_GT(billTotal, 0);
  EXPECT_DOUBLE_EQ(billTotal, cents(val((*bill)[0]) * val((*bill)[2])));
  const double subItems = m.number(QStringLiteral("SELECT sum(jahj) FROM tjb WHERE sy = ? AND lb = '子目'"), {m.unit});
  ASSERT_NE(cents(subItems), billTotal) << "a rounded unit price makes the bill differ from its sub-items";

  EXPECT_NEAR(m.chapter(QStringLiteral("200")), billTotal, kOneCent);
  EXPECT_NEAR(m.summaryLine(QStringLiteral("第100章至第700章清单合计")), billTotal, kOneCent);
  const double provisional = m.chapter(QStringLiteral("900"));
  EXPECT_NEAR(provisional, cents(billTotal * 0.05), kOneCent);
  EXPECT_NEAR(m.summaryLine(QStringLiteral("暂列金额(不含计日工总额)")), provisional, kOneCent);
  EXPECT_NEAR(m.number(QStringLiteral("SELECT je FROM qtxmf WHERE sy = ? AND mc = '暂列金额'"), {m.unit}), provisional, kOneCent);
  EXPECT_NEAR(m.number(QStringLiteral("SELECT je FROM csxmb WHERE sy = ? AND mc = '安全生产费'"), {m.unit}), cents(billTotal * 0.015),
              kOneCent);
  const double dayWork = m.number(QStringLiteral("SELECT je FROM qtgzf WHERE sy = ? AND hj <> 0"), {m.unit});
  ASSERT_GT(dayWork, 0);
  EXPECT_NEAR(m.chapter(QStringLiteral("800")), dayWork, kOneCent);
  EXPECT_NEAR(m.summaryLine(QStringLiteral("计日工合计")), dayWork, kOneCent);

  const double zzj = m.zzj();
  EXPECT_NEAR(zzj, billTotal + dayWork + provisional, kOneCent);
  EXPECT_DOUBLE_EQ(m.top(), zzj);
  EXPECT_NEAR(m.summaryTotal(), zzj, kOneCent);
}

}  // namespace
