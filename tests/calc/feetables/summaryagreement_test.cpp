// A budget's 工程总价表 is the estimate's figure: an edit of 工程总价表 or 其他项目 that would give it
// another total than the sheet's is refused and leaves the project as it was; one that keeps them
// together is let through.

#include "calc/feetables/feetables.h"
#include "calc/feetables/summaryagreement.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "calc/variables/variables.h"
#include "document/opener.h"
#include "grid/gridmodel.h"
#include "shell/appstate.h"
#include "store/numbers/values.h"
#include "support/newproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

constexpr int kSlot = 0;

class SummaryAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString path = test::makeNewProject(
        home_, QStringLiteral("总价一致"), QStringLiteral("公路工程概预算2019增值税"), 2, QStringLiteral("公路工程概预算项目表(2007)"),
        test::jsonList({{{"code", "1020201"}, {"quantity", 12000}, {"quotas", QJsonArray{QJsonArray{"1-1-9-8", 12}}}}}));
    AppState& app = AppState::instance();
    saved_ = app.xtdb;
    app.xtdb = store::Database::open(home_.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    const auto opened = document::openProject(app, kSlot, path, false, [](document::ProjectPassword&) { return false; });
    ASSERT_EQ(opened.status, document::ProjectOpening::Status::Opened);
    calc::markStale(doc(), doc().dqsy, calc::Derived::FeeTables);
    calc::bringUpToDate(doc(), doc().dqsy, false);
  }
  void TearDown() override {
    AppState& app = AppState::instance();
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    app.xtdb = saved_;
  }
  DocSlot& doc() { return AppState::instance().slot(kSlot); }
  double stored(const char* bl) {
    return val(doc().gcdb.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = ?"), {doc().dqsy, QString::fromLatin1(bl)}));
  }
  // The table of a fee-table kind as its page shows it, a cell typed, and the edit tried.
  QString tryEdit(int kind, int row, int col, const QString& text) {
    GridModel grid(0, 0, 0, 0);
    calc::readFeeTable(doc().gcdb, kind, doc().dqsy, grid);
    grid.setText(row, col, text);
    return calc::partingRefusal(doc(), doc().dqsy, [&] { calc::writeFeeTable(doc().gcdb, kind, doc().dqsy, grid); });
  }
  QString table(const char* name) {
    return doc().gcdb.scalar(QStringLiteral("SELECT group_concat(coalesce(gs, '') || ':' || coalesce(je, ''), ';') FROM %1 WHERE sy = ?")
                                 .arg(QLatin1String(name)),
                             {doc().dqsy})
        .toString();
  }

  // The values of the variables the fee tables set: their totals and the summary's rows.
  std::string variables() {
    QStringList values;
    QStringList names{QStringLiteral("qsf"), QStringLiteral("dlf"), QStringLiteral("qtf"), QStringLiteral("lxf")};
    for (int row = 1; row <= 20; ++row) names << QStringLiteral("F%1").arg(row);
    for (const QString& name : names) values << name + u'=' + numberText(calc::jsbl(doc(), doc().dqsy, name, 13));
    return values.join(u' ').toStdString();
  }

  test::TestHome home_;
  store::Database saved_;
};

TEST_F(SummaryAgreement, EditsThatWouldPartTheSummaryFromTheEstimateAreRefused) {
  const double total = stored("zzj");
  ASSERT_GT(total, 0);
  EXPECT_NEAR(stored("zj"), total, 0.005);
  const QString summary = table("hzb"), measures = table("csxmb");
  const std::string kept = variables();
  const struct {
    int kind, row, col;
    const char* text;
  } parting[] = {
      {calc::kFeeSummaryKind, 7, 3, "b+120000"},  // 第二部分 取费基数
      {calc::kFeeSummaryKind, 8, 3, "c+250000"},  // 第三部分
      {1, 1, 9, "85000"},                         // 技术措施费 → 大型机械设备进出场及安拆费 单价
  };
  for (const auto& e : parting) {
    SCOPED_TRACE(e.text);
    const QString refusal = tryEdit(e.kind, e.row, e.col, QString::fromUtf8(e.text));
    EXPECT_TRUE(refusal.contains(QStringLiteral("不一致"))) << refusal.toStdString();
    EXPECT_EQ(table("hzb"), summary);
    EXPECT_EQ(table("csxmb"), measures);
    EXPECT_DOUBLE_EQ(stored("zzj"), total);
    EXPECT_EQ(variables(), kept) << "the project's variables are those of the stored figures";
    EXPECT_FALSE(calc::anyStale(doc(), doc().dqsy, false));
  }
  // A note or the shown text of a base moves no figure.
  EXPECT_EQ(tryEdit(calc::kFeeSummaryKind, 7, 4, QStringLiteral("设备购置费")), QString());
  EXPECT_EQ(tryEdit(1, 1, 17, QStringLiteral("按施工组织设计")), QString());
}

// Part one of 工程总价表 is the estimate's part one whatever rows it sums: a fee row typed into it
// (as a main-material or a fee row, which the construction cost column of the sub-items lacks) reaches
// the summary's total as it reaches the sheet's.
TEST_F(SummaryAgreement, EveryRowOfPartOneReachesTheSummary) {
  const store::Database& db = doc().gcdb;
  const qint64 part = db.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy = ? AND bg = 1 AND bl = 'A'"), {doc().dqsy}).toLongLong();
  ASSERT_GT(part, 0);
  const double before = stored("zzj");
  const qint64 id = db.scalar(QStringLiteral("SELECT max(id) + 1 FROM tjb")).toLongLong();
  db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, gcl, dj, hj) VALUES (?, ?, 1, ?, ?, 3, '费用', '临时用地', 1, 50000, 50000)"),
             {id, doc().dqsy, part, id * 1000});
  calc::markStale(doc(), doc().dqsy, calc::Derived::Estimate);
  calc::bringUpToDate(doc(), doc().dqsy, false);
  EXPECT_NEAR(stored("zzj"), before + 50000 * 1.03, 0.01) << "with its share of the contingency";
  EXPECT_NEAR(stored("zj"), stored("zzj"), 0.005);
}

}  // namespace
