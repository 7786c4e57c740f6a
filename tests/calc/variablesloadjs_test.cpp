/*
 * Checks which recalculation steps loadjs runs for a unit, and in which order, depending on the
 * document's pending flags. The steps are callbacks that only append their name and arguments to a
 * list, so no real calculation takes place. Each test sets flags, calls loadjs, then compares the
 * list and looks at which flags were reset.
 */
#include "calc/variablesloadjs.h"

#include "calc/ratesfixture.h"

#include <gtest/gtest.h>

namespace {

using ostrel::calc::loadjs;
using ostrel::calc::RecalculationSteps;
using ostrel::test::RatesFixture;

class OnDemandRecalculation : public testing::Test {
 protected:
  void SetUp() override {
    steps.jszj = [this](int sheet) { done << QStringLiteral("jszj %1").arg(sheet); };
    steps.jsclj = [this](double dj, const QString& debh) { done << QStringLiteral("jsclj %1 %2").arg(dj).arg(debh); };
    steps.rcj = [this] { done << QStringLiteral("rcj"); };
  }
  void materialRow(qint64 id, int unit, double dj, const QString& debh) {
    // The rows go to sheet 10 with lbid 1, and the id doubles as syid, giving rows of one unit a
    // fixed order.
    RatesFixture::insert(f.project, QStringLiteral("tjb (id, sy, bg, lbid, syid, dj, debh)"), {id, unit, 10, 1, id, dj, debh});
  }
  RatesFixture f;
  RecalculationSteps steps;
  QStringList done;
};

TEST_F(OnDemandRecalculation, NothingPendingDoesNothing) {
  materialRow(1, 2, 12.5, QStringLiteral("5501"));
  loadjs(f.doc, 2, steps);
  EXPECT_TRUE(done.isEmpty());
}

TEST_F(OnDemandRecalculation, ChangedFeesRecalculateTheMaterialSheetThenTheEstimate) {
  materialRow(1, 2, 12.5, QStringLiteral("5501"));
  materialRow(2, 3, 99, QStringLiteral("5502"));
  f.doc.fygx = true;
  loadjs(f.doc, 2, steps);
  EXPECT_EQ(done, (QStringList{QStringLiteral("jszj 10"), QStringLiteral("jszj 1")}));
  EXPECT_FALSE(f.doc.fygx);
  EXPECT_FALSE(f.doc.jsbz);

  done.clear();
  // The first call reset the flag, so it has to be raised again for the second unit.
  f.doc.fygx = true;
  loadjs(f.doc, 4, steps);  // a unit without material rows: only the estimate
  EXPECT_EQ(done, QStringList{QStringLiteral("jszj 1")});
}

TEST_F(OnDemandRecalculation, StaleMaterialPricesThenTheSummaryThenTheEstimate) {
  materialRow(1, 2, 12.5, QStringLiteral("5501"));
  materialRow(2, 2, 30, QStringLiteral("5503"));
  materialRow(3, 3, 99, QStringLiteral("5502"));
  // The flag is kept per unit. Only the two rows of unit 2 are priced again; the row of unit 3
  // must not appear in the list.
  f.doc.gxbz[2] = true;
  f.doc.jsbz = true;
  loadjs(f.doc, 2, steps);
  EXPECT_EQ(done, (QStringList{QStringLiteral("jsclj 12.5 5501"), QStringLiteral("jsclj 30 5503"), QStringLiteral("rcj"),
                               QStringLiteral("jszj 1")}));
  EXPECT_FALSE(f.doc.gxbz[2]);
  EXPECT_TRUE(f.doc.gxbz[0]);  // cleared by the summary itself when it is rebuilt
  EXPECT_FALSE(f.doc.jsbz);
}

}  // namespace
