// The write path of a command (calc/operation.h): its input and the figures that follow are
// committed together and the views told once; an operation left without its commit keeps nothing,
// nor does one stopped while its commit computes; a part of an outer operation computes with the
// outer commit; what stays stale is stored with the project in the same transaction and read when
// the file opens.

#include "calc/enginestate.h"
#include "calc/operation.h"

#include "calc/twounits.h"
#include "document/stalefigures.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

using ostrel::test::TwoUnits;
namespace calc = ostrel::calc;
namespace document = ostrel::document;

// The announcements of the document's computed figures while it lives.
struct Announcements {
  explicit Announcements(const ostrel::DocSlot& doc) {
    connection = QObject::connect(&calc::figureSignals(), &calc::FigureSignals::figuresChanged,
                                  [this, &doc](const ostrel::DocSlot* changed, const calc::FigureChange& change) {
                                    if (changed == &doc) told.push_back(change);
                                  });
  }
  ~Announcements() { QObject::disconnect(connection); }
  std::vector<calc::FigureChange> told;
  QMetaObject::Connection connection;
};

// Both units computed, then unit 1 in use.
struct Computed : TwoUnits {
  Computed() { calc::bringEveryUnitUpToDate(project.doc, false); }
  // A command's input: the quantity of the unit's sub-item, marked as an edit marks it.
  void quantity(int unit, double gcl) {
    project.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = ? WHERE id = ?"), {gcl, item[unit]});
    calc::markRowStale(project.doc, unit, 1, item[unit]);
  }
};

TEST(Operation, CommitsTheInputWithItsFiguresAndTellsTheViewsOnce) {
  Computed t;
  ASSERT_DOUBLE_EQ(t.hj(t.top[1]), 400);
  Announcements views(t.project.doc);
  calc::Operation op(t.project.doc);
  t.quantity(1, 5);
  EXPECT_DOUBLE_EQ(t.hj(t.top[1]), 400) << "nothing computed before the commit";
  EXPECT_TRUE(views.told.empty());
  op.commit();
  EXPECT_DOUBLE_EQ(t.hj(t.item[1]), 1000);
  EXPECT_DOUBLE_EQ(t.hj(t.top[1]), 1000);
  EXPECT_FALSE(calc::anyStale(t.project.doc, 1, false));
  ASSERT_EQ(views.told.size(), 1u);
  const std::vector<qint64>& rows = views.told[0].estimate.rows;
  EXPECT_NE(std::find(rows.begin(), rows.end(), t.item[1]), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), t.top[1]), rows.end());
  EXPECT_TRUE(views.told[0].statusText.startsWith(QStringLiteral("工程造价:1000"))) << views.told[0].statusText.toStdString();
}

TEST(Operation, LeftWithoutItsCommitKeepsNothing) {
  Computed t;
  const QStringList figures = t.figures();
  const auto stale = calc::engine(t.project.doc).stale;
  Announcements views(t.project.doc);
  {
    calc::Operation op(t.project.doc);
    t.quantity(1, 5);
    calc::markStale(t.project.doc, 3, calc::Derived::Estimate);
  }
  EXPECT_EQ(t.figures(), figures);
  EXPECT_EQ(calc::engine(t.project.doc).stale, stale);
  EXPECT_TRUE(calc::engine(t.project.doc).staleRows.empty());
  EXPECT_EQ(calc::engine(t.project.doc).operation, nullptr);
  EXPECT_TRUE(views.told.empty());
}

// The computation joins the command's transaction: stopped at any of the watch's questions (before
// a unit, or while one computes, some of its rows written), the command is rolled back whole, for
// the unit in use alone or every unit; the next command then commits as usual.
TEST(Operation, AStopWhileTheCommitComputesLeavesTheProjectAsBefore) {
  for (const bool everyUnit : {false, true}) {
    const auto command = [everyUnit](Computed& t, int stopAt, int* asked) {
      calc::Operation op(t.project.doc);
      t.quantity(1, 5);
      t.quantity(3, 4);
      calc::Operation::Commit how;
      how.everyUnit = everyUnit;
      how.keepRunning = [stopAt, asked](qint64, int, int) { return ++*asked != stopAt; };
      return op.commit(how);
    };
    int asks = 0;
    {
      Computed t;
      ASSERT_FALSE(command(t, 0, &asks).cancelled);
      ASSERT_DOUBLE_EQ(t.hj(t.top[3]), 800);
    }
    ASSERT_GT(asks, 2) << "the watch is asked while the units compute";
    for (int stopAt = 1; stopAt <= asks; ++stopAt) {
      SCOPED_TRACE(testing::Message() << (everyUnit ? "every unit" : "the unit in use") << ", stopped at question " << stopAt);
      Computed t;
      const QStringList figures = t.figures();
      // The fee tables, which set the project's variables, are computed again by the next reading.
      auto stale = calc::engine(t.project.doc).stale;
      stale[1] |= unsigned(calc::Derived::FeeTables);
      Announcements views(t.project.doc);
      int asked = 0;
      EXPECT_TRUE(command(t, stopAt, &asked).cancelled);
      EXPECT_EQ(t.figures(), figures);
      EXPECT_EQ(calc::engine(t.project.doc).stale, stale);
      EXPECT_TRUE(calc::engine(t.project.doc).staleRows.empty());
      EXPECT_EQ(calc::engine(t.project.doc).operation, nullptr);
      EXPECT_TRUE(views.told.empty());
      asked = 0;
      EXPECT_FALSE(command(t, 0, &asked).cancelled);
      EXPECT_DOUBLE_EQ(t.hj(t.top[1]), 1000);
      EXPECT_DOUBLE_EQ(t.hj(t.top[3]), 800);
    }
  }
}

TEST(Operation, APartOfAnotherComputesWithTheOuterCommit) {
  Computed t;
  Announcements views(t.project.doc);
  calc::Operation outer(t.project.doc);
  {
    calc::Operation part(t.project.doc);
    t.quantity(1, 5);
    part.commit();
  }
  EXPECT_DOUBLE_EQ(t.hj(t.top[1]), 400);
  EXPECT_TRUE(views.told.empty());
  t.quantity(1, 6);
  outer.commit();
  EXPECT_DOUBLE_EQ(t.hj(t.top[1]), 1200);
  EXPECT_EQ(views.told.size(), 1u);
}

// A command that reaches another unit than the one in use (as a project-wide price does) has that
// unit computed in its own transaction.
TEST(Operation, AnotherUnitTheCommandReachedIsComputedWithIt) {
  Computed t;
  Announcements views(t.project.doc);
  {
    calc::Operation op(t.project.doc);
    t.quantity(3, 4);
    op.commit();
  }
  EXPECT_DOUBLE_EQ(t.hj(t.top[3]), 800);
  EXPECT_FALSE(calc::anyStale(t.project.doc, 3, false));
  EXPECT_FALSE(t.project.doc.gcdb.hasTable(QStringLiteral("stale_figures"))) << "nothing stays stale";
  EXPECT_EQ(views.told.size(), 1u);
}

// An entry left to be finished stores what it made stale with its input; what a crash then leaves
// is read by the next opening, which computes it; a file is given the table only then.
TEST(Operation, WhatStaysStaleIsStoredWithTheProjectAndReadWhenItOpens) {
  Computed t;
  const ostrel::store::Database& db = t.project.doc.gcdb;
  {
    calc::Operation op(t.project.doc);
    t.quantity(1, 5);
    op.commit();
  }
  EXPECT_FALSE(db.hasTable(QStringLiteral("stale_figures"))) << "nothing stays stale: the file keeps its tables";
  {
    calc::Operation op(t.project.doc);
    t.quantity(3, 4);
    calc::Operation::Commit how;
    how.leaveStale = true;
    op.commit(how);
  }
  EXPECT_DOUBLE_EQ(t.hj(t.top[3]), 600);
  const std::map<int, unsigned> stored = document::readStaleFigures(db);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored.count(3));
  EXPECT_NE(stored.at(3) & unsigned(calc::Derived::Estimate), 0u) << "the row marked stands for its sheet";

  ostrel::DocSlot reopened;
  reopened.gcdb = db;
  reopened.dqsy = 1;
  EXPECT_TRUE(calc::markOpened(reopened)) << "another unit holds stale figures";
  calc::bringEveryUnitUpToDate(reopened, false);
  EXPECT_DOUBLE_EQ(t.hj(t.top[3]), 800);
  EXPECT_TRUE(document::readStaleFigures(db).empty());
}

}  // namespace
