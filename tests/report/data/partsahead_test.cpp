// The parts of a unit-price analysis prepared ahead on other threads and laid out in order give
// every page, with its texts, figures, positions and running page number, that preparing each part
// in turn gives, and leave the report state as it does; a part asked for out of order, or a
// project that cannot be read on another connection, has its parts prepared as they are asked for.

#include "report/builtsample.h"
#include "report/reportstate.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::report;
using namespace ostrel::test;

namespace {

const QString kEstimate = QStringLiteral("我的工程文件/示例公路工程.qzgl");
const QString kBid = QStringLiteral("我的工程文件/示例公路工程投标文件.qzgl");

QString rect(const QRectF& r) { return QString::asprintf("%.6f,%.6f,%.6f,%.6f", r.x(), r.y(), r.width(), r.height()); }

// Everything a page shows: its number, every text with its box and font, and every line.
QStringList pageText(const Page& page) {
  QStringList out{QStringLiteral("page %1").arg(page.number)};
  for (const TextItem& t : page.texts) {
    out << QStringLiteral("%1 %2 %3 %4 %5 %6|%7")
               .arg(rect(t.rect))
               .arg(t.font.size)
               .arg(t.font.bold)
               .arg(t.align)
               .arg(t.row)
               .arg(t.lines.join(u'\n'), t.pagedText);
  }
  for (const LineItem& l : page.lines) {
    out << QString::asprintf("line %.6f,%.6f,%.6f,%.6f %.6f", l.line.x1(), l.line.y1(), l.line.x2(), l.line.y2(), l.width);
  }
  return out;
}

// The item of the part shown and every value of its records.
QStringList recordText(ShownSample& s) {
  const Recordset& records = s.records();
  QStringList text{s.session->report().parameter(QStringLiteral("清单名称"))->asText()};
  for (int r = 0; r < records.count(); ++r) {
    QStringList row;
    for (int f = 0; f < records.fields().size(); ++f) row << records.value(r, f).toString();
    text << row.join(u'|');
  }
  return text;
}

struct PartsShown {
  QList<QStringList> pages;  // of every part, in order
  ReportState state;         // as the last part left it
  bool ahead = false;        // whether parts were prepared ahead
};

// Every part of the report shown, 1 … its part count, in one run with parts prepared ahead on
// threads threads (none: each in turn).
PartsShown everyPart(BuiltSample& sample, ShownSample& s, int threads) {
  PartsShown run;
  ReportState& state = reportState(sample.doc());
  state.bbreload = 1;
  const PartRun parts(*s.session, threads);
  for (int part = 1; part == 1 || part <= state.bbys; ++part) {
    state.bbpart = part;
    for (const Page& page : s.session->generate().pages) run.pages << pageText(page);
    run.ahead = run.ahead || s.session->preparesAhead();
  }
  run.state = state;
  return run;
}

void expectSameState(const ReportState& a, const ReportState& b) {
  EXPECT_EQ(a.bbreload, b.bbreload);
  EXPECT_EQ(a.bbpart, b.bbpart);
  EXPECT_EQ(a.bbys, b.bbys);
  EXPECT_EQ(a.hzmc, b.hzmc);
  EXPECT_EQ(a.bbje, b.bbje);
  EXPECT_EQ(a.bbfyl, b.bbfyl);
  EXPECT_EQ(a.bbfymc, b.bbfymc);
}

}  // namespace

TEST(PartsAhead, EveryPageIsThatOfThePartsPreparedInTurn) {
  const struct {
    const QString& project;
    const char* form;
  } cases[] = {
      {kEstimate, "公路概预算/单价分析表.glbb"},
      {kBid, "公路清单/单价分析表.glbb"},
      {kBid, "公路清单/综合单价分析表.glbb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    BuiltSample sample(c.project);
    sample.useUnit(sample.units().first());
    ShownSample s = showSample(sample, {}, QString::fromUtf8(c.form));
    const PartsShown inTurn = everyPart(sample, s, 0);
    ASSERT_GE(inTurn.state.bbys, 5);
    EXPECT_FALSE(inTurn.ahead);
    // Fewer threads than parts, and more: the few parts of the sample go to the threads one by one.
    for (const int threads : {1, 2, 3, 64}) {
      SCOPED_TRACE(threads);
      const PartsShown ahead = everyPart(sample, s, threads);
      EXPECT_TRUE(ahead.ahead);
      ASSERT_EQ(ahead.pages.size(), inTurn.pages.size());
      for (int p = 0; p < inTurn.pages.size(); ++p) EXPECT_EQ(ahead.pages[p], inTurn.pages[p]) << "page " << p + 1;
      expectSameState(ahead.state, inTurn.state);
    }
  }
}

TEST(PartsAhead, APartAskedOutOfOrderIsPreparedAsItIsAsked) {
  BuiltSample sample(kEstimate);
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, {}, QStringLiteral("公路概预算/单价分析表.glbb"));
  ReportState& state = reportState(sample.doc());
  const int parts = state.bbys;
  ASSERT_GE(parts, 5);
  QList<QStringList> alone;
  for (int part = 1; part <= parts; ++part) {
    state.bbpart = part;
    s.session->generate();
    alone << recordText(s);
  }
  // 1, 2, then 4 (the threads have 3 at hand), back to 3, and on.
  const PartRun run(*s.session, 2);
  for (const int part : {1, 2, 4, 3, 5}) {
    SCOPED_TRACE(part);
    state.bbpart = part;
    s.session->generate();
    EXPECT_EQ(recordText(s), alone[part - 1]);
    EXPECT_EQ(state.bbpart, part);
    EXPECT_EQ(s.session->preparesAhead(), part <= 2);
  }
}

TEST(PartsAhead, AProjectNotReadableElsewhereHasItsPartsPreparedInTurn) {
  BuiltSample sample(kEstimate);
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, {}, QStringLiteral("公路概预算/单价分析表.glbb"));
  // Changes not yet committed: another connection would not see them.
  sample.db().execute(QStringLiteral("BEGIN"));
  sample.db().execute(QStringLiteral("UPDATE tjb SET mc = mc WHERE id = (SELECT min(id) FROM tjb)"));
  const PartsShown run = everyPart(sample, s, 2);
  EXPECT_FALSE(run.ahead);
  EXPECT_GE(run.state.bbys, 5);
  sample.db().execute(QStringLiteral("ROLLBACK"));
}
