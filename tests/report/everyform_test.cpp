// Every form of the report tree of both shipped sample projects (the budget and the bid), for each
// of their unit projects: it loads, is generated part by part and prints to PDF without an error,
// no notice stands in place of its figures, and no text of the page's own boxes (titles, notes,
// signatures) is cut off at its box.

#include "report/builtsample.h"
#include "report/output/render.h"
#include "report/reportstate.h"
#include "report/template/reporttree.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::test;

namespace {

class EveryForm : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryForm, PrintsWithoutAnError) {
  BuiltSample sample(QString::fromUtf8(GetParam()));
  const QList<report::ReportNode> nodes = report::loadReportTree(sample.db(), sample.doc().zblx.value_or(-1));
  ASSERT_GE(nodes.size(), 10);
  QTemporaryDir dir;
  for (qint64 unit : sample.units()) {
    sample.useUnit(unit);
    for (const report::ReportNode& node : nodes) {
      if (node.row.isFolder()) continue;
      const QString name = node.row.mc;
      SCOPED_TRACE(QStringLiteral("unit %1, %2").arg(unit).arg(name).toStdString());
      ShownSample s = showSample(sample, name);
      const int parts = std::max(report::reportState(sample.doc()).bbys, 1);
      for (int part = 1; part <= parts; ++part) {
        if (part > 1) {
          report::reportState(sample.doc()).bbpart = part;
          ASSERT_NO_THROW(s.out = s.session->generate());
        }
        SCOPED_TRACE(part);
        EXPECT_GE(s.out.pages.size(), 1);
        const QList<report::Section>& headers = s.session->report().tmpl().reportHeaders;
        EXPECT_TRUE(headers.isEmpty() || !headers.first().box(QStringLiteral("hzts"))) << "a notice in place of the figures";
        for (const report::Page& page : s.out.pages) {
          for (const report::TextItem& t : page.texts) {
            if (t.column < 0) {
              EXPECT_FALSE(t.clip) << "cut off: " << t.lines.join(QLatin1Char('|')).toStdString();
            }
          }
        }
        QString error;
        EXPECT_TRUE(report::writePdf(s.out, dir.filePath(QStringLiteral("form.pdf")), &error)) << error.toStdString();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, EveryForm,
                         ::testing::Values("我的工程文件/示例公路工程.qzgl", "我的工程文件/示例公路工程投标文件.qzgl"));

}  // namespace
