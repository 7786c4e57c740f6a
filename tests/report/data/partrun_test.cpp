// Generating the parts of a report in a run, with the parts' resource stand-ins kept from one part
// to the next and what they read alike read once, gives each part the records it has when generated
// alone, and leaves no stand-in.

#include "report/reportstate.h"
#include "report/shownreport.h"
#include "report/summedsample.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::Shown;
using ostrel::test::SummedSample;
using ostrel::test::show;

namespace {

// Every value of every record of the part shown, with the item's name above them.
QStringList partText(Shown& shown) {
  const Recordset& records = shown.records();
  QStringList text{shown.session->report().parameter(QStringLiteral("清单名称"))->asText()};
  for (int r = 0; r < records.count(); ++r) {
    QStringList row;
    for (int f = 0; f < records.fields().size(); ++f) row << records.value(r, f).toString();
    text << row.join(QLatin1Char('|'));
  }
  return text;
}

int standIns(const store::Database& db) {
  return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name IN ('rcjsl', 'rcjsl1')")).toInt();
}

}  // namespace

TEST(PartRun, EachPartReadsAsItDoesAloneAndNoStandInIsLeft) {
  for (const QString form : {QStringLiteral("单价分析表"), QStringLiteral("合价分析表")}) {
    SCOPED_TRACE(form.toStdString());
    SummedSample sample;
    Shown shown = show(sample, form, QStringLiteral("公路概预算/") + form + QStringLiteral(".glbb"));
    const int parts = report::reportState(sample.doc()).bbys;
    ASSERT_GE(parts, 3);
    QList<QStringList> alone;
    for (int part = 1; part <= parts; ++part) {
      report::reportState(sample.doc()).bbpart = part;
      shown.session->generate();
      alone << partText(shown);
      EXPECT_EQ(standIns(sample.doc().gcdb), 0);
    }
    // Back to front and front to back: the stand-ins of one part never reach another.
    QList<int> order;
    for (int part = parts; part >= 1; --part) order << part;
    for (int part = 1; part <= parts; ++part) order << part;
    {
      const PartRun run(*shown.session);
      for (const int part : order) {
        SCOPED_TRACE(part);
        report::reportState(sample.doc()).bbpart = part;
        shown.session->generate();
        EXPECT_EQ(partText(shown), alone[part - 1]);
      }
      EXPECT_EQ(standIns(sample.doc().gcdb), 2);
    }
    EXPECT_EQ(standIns(sample.doc().gcdb), 0);
    EXPECT_EQ(shown.session->partScratch(), nullptr);
    EXPECT_EQ(shown.session->partReads(), nullptr);
  }
}
