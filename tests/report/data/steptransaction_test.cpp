// The statements of a report step in one transaction: what each wrote stays as it would outside a
// transaction, also when the step ends early, and the connection is left as it was found.

#include "report/data/scratchtables.h"
#include "report/layout/textmeasure.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ostrel;

namespace {

TEST(StepTransaction, WritesStayWhenTheStepEndsEarlyAndNoTransactionIsLeftOpen) {
  struct Case {
    const char* name;
    bool insideTransaction;  // the step runs inside a transaction of its caller
  };
  for (const Case c : {Case{"alone", false}, Case{"inside a transaction", true}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const store::Database db = store::Database::open(dir.filePath(QStringLiteral("p.db")), QString(), store::OpenMode::Create);
    db.executeScript(QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY)"));
    std::optional<store::Transaction> caller;
    if (c.insideTransaction) caller.emplace(db);
    try {
      const report::StepTransaction step(db);
      db.execute(QStringLiteral("INSERT INTO t (n) VALUES (1)"));
      db.execute(QStringLiteral("INSERT INTO t (n) VALUES (1)"));  // fails: the step ends here
      FAIL() << "the second insert should fail";
    } catch (const store::StoreError&) {
    }
    db.execute(QStringLiteral("INSERT INTO t (n) VALUES (2)"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(n) FROM t")).toString(), QStringLiteral("1,2"));
    if (caller) {
      caller.reset();  // the caller's rollback takes the step's writes with it
      EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    }
    // Nothing of the step is open: a transaction of its own begins and commits.
    store::Transaction next(db);
    db.execute(QStringLiteral("INSERT INTO t (n) VALUES (3)"));
    next.commit();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(n) FROM t")).toInt(), 3);
  }
}

TEST(StepTransaction, OnAClosedConnectionTheStatementsFailAsTheyWouldWithoutIt) {
  const store::Database closed;
  EXPECT_NO_THROW(report::StepTransaction step(closed));
  const report::StepTransaction step(closed);
  EXPECT_THROW(closed.execute(QStringLiteral("SELECT 1")), store::StoreError);
}

TEST(TextMeasure, AKeptMeasurementAnswersAsAFreshOne) {
  // Asked twice, a measure answers the second time from what it kept: the same lines, the same
  // verdict on lines too wide and the same width as a measure that never saw the text.
  struct Case {
    const char* text;
    double width;
    bool wrap;
  };
  const Case cases[] = {
      {"水泥混凝土路面", 5, true},
      {"沥青混凝土面层（中粒式，厚5cm）摊铺及碾压，含透层与粘层", 2, true},
      {"沥青混凝土面层（中粒式，厚5cm）摊铺及碾压", 2, false},
      {"第一行\n第二行很长很长很长很长很长很长很长很长", 1.5, true},
      {"123456789.25", 0.5, false},
  };
  report::TextMeasure kept;
  const report::ReportFont font;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const QString text = QString::fromUtf8(c.text);
      report::TextMeasure fresh;
      bool keptWide = false, freshWide = false;
      EXPECT_EQ(kept.lines(text, font, c.width, c.wrap, &keptWide), fresh.lines(text, font, c.width, c.wrap, &freshWide));
      EXPECT_EQ(keptWide, freshWide);
      EXPECT_EQ(kept.width(font, text), fresh.width(font, text));
    }
  }
}

}  // namespace
