// A document's report: loading the report of the tree, generating it with the document's page
// frame and the project's parameters, parts, and the shipped templates of the report trees.

#include "report/output/render.h"
#include "report/reportproject.h"
#include "report/pdftext.h"
#include "report/reportsession.h"
#include "report/reportstate.h"
#include "report/template/templatejson.h"
#include "report/template/templatelookup.h"
#include "base/keys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportProject;

using ostrel::test::pdfText;

namespace {

// Gives the unit project the values that the report's parameters and page frame are expected to
// print. The information rows go into the project database, while ymset and the settings are set
// on the open document in memory. The tests search for these exact texts, so a change here must be
// carried into their expected strings.
void fillProject(ReportProject& project) {
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("某某高速公路"));
  project.info(QStringLiteral("0103"), QStringLiteral("YSMC"), QStringLiteral("第一合同段"));
  project.info(QStringLiteral("0103"), QStringLiteral("bjy"), QStringLiteral("李工"));
  project.info(QStringLiteral("0107"), QStringLiteral("zzj"), QStringLiteral("1000.5"));
  DocSlot& doc = project.doc();
  doc.ymset[0] = QStringLiteral("某某设计院");
  doc.ymset[2] = QStringLiteral("预算文件");
  doc.ymset[3] = QStringLiteral("编制：张三");
  doc.ymset[4] = QStringLiteral("复核：李四");
  doc.ymset[9] = QStringLiteral("1");
  doc.settings.bzyj = QStringLiteral("交通运输部编制办法");
}

// Detail rows in the estimate book's fields.
void estimateRows(Recordset& records, int count) {
  // Numbers the names from 1. The keys are field names of the 总预算书 template, so the helper suits
  // that report only.
  for (int i = 0; i < count; ++i) {
    records.append({{QStringLiteral("名称"), QStringLiteral("第%1项工程").arg(i + 1)},
                    {QStringLiteral("单位"), QStringLiteral("km")},
                    {QStringLiteral("工程量"), 1.5},
                    {QStringLiteral("合价"), 100.25}});
  }
}

}  // namespace

TEST(ReportSession, TheEstimateBookShowsTheProjectsFrameAndParameters) {
  ReportProject project;
  fillProject(project);
  ReportSession session(AppState::instance(), ReportProject::kSlot);
  // Supplies the rows in place of the project's own data, which holds no estimate. Sixty of them
  // make the form run over more than one page, so that repeated headings and page numbers can be
  // checked.
  session.fetchRecords = [](ReportSession&, Recordset& records) { estimateRows(records, 60); };

  const ReportSession::LoadResult loaded = session.load(QStringLiteral("总预算书"));
  ASSERT_EQ(loaded.status, ReportSession::LoadStatus::Loaded) << loaded.error.toStdString();
  EXPECT_EQ(report::reportState(project.doc()).bbfile, project.file(QStringLiteral("报表文件/公路概预算/总预算书.glbb")));
  // Loading puts the report back to its first part; the outcome test below shows that this holds
  // for a failed load too.
  EXPECT_EQ(report::reportState(project.doc()).bbpart, 1);
  EXPECT_EQ(session.report().title(), QStringLiteral("总预算书"));

  // The page counter must be set before generating, because generate() numbers from it and leaves
  // it at the next free page: starting at 1, a report of two pages leaves 3.
  report::reportState(project.doc()).bbreload = 1;
  const LaidOutReport out = session.generate();
  ASSERT_GE(out.pages.size(), 2);
  EXPECT_EQ(report::reportState(project.doc()).bbreload, out.pages.size() + 1) << "one page number per page";
  // This parameter carries the last page number reached, which equals the page count only because
  // numbering began at 1.
  EXPECT_EQ(session.report().parameter(QStringLiteral("编页"))->asText(), QString::number(out.pages.size()));
  EXPECT_EQ(session.report().parameter(QStringLiteral("编制依据"))->asText(), QStringLiteral("交通运输部编制办法"));

  const QStringList pages = pdfText(out).split(QLatin1Char('\f'));
  // Guards the indexing below. The split normally has one part more than there are pages, because
  // a form feed also follows the last page.
  ASSERT_GE(pages.size(), out.pages.size());
  EXPECT_TRUE(pages[0].contains(QStringLiteral("建设项目名称：某某高速公路")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("编制范围：第一合同段")));
  for (int i = 0; i < out.pages.size(); ++i) {
    const QString& page = pages[i];
    EXPECT_TRUE(page.contains(QStringLiteral("某某设计院"))) << "header on page " << i + 1;
    EXPECT_TRUE(page.contains(QStringLiteral("预算文件"))) << i + 1;
    EXPECT_TRUE(page.contains(QStringLiteral("编制：张三"))) << "footer on page " << i + 1;
    EXPECT_TRUE(page.contains(QStringLiteral("复核：李四"))) << i + 1;
    EXPECT_TRUE(page.contains(QStringLiteral("第%1页 共%2页").arg(i + 1).arg(out.pages.size()))) << i + 1;
    // The heading opens every page; the column titles head every page of rows.
    EXPECT_TRUE(page.contains(QStringLiteral("建设项目名称：某某高速公路"))) << "heading on page " << i + 1;
    // A closing page may hold only the form's end and no detail rows, and then it needs no column
    // titles. Text items that belong to a grid row have a row of 0 or more.
    const bool rows = std::any_of(out.pages[i].texts.cbegin(), out.pages[i].texts.cend(), [](const TextItem& t) { return t.row >= 0; });
    if (rows) {
      EXPECT_TRUE(page.contains(QStringLiteral("工程或费用名称"))) << "column titles on page " << i + 1;
    }
  }
  // Indexed by the laid-out page count, since the last element of the split is the empty text
  // after the final form feed.
  const QString& last = pages[out.pages.size() - 1];
  // The information row stores 1000.5; the form prints it with two decimals and again in capital
  // words.
  EXPECT_TRUE(last.contains(QStringLiteral("预算总金额：1000.50元"))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("壹仟元伍角"))) << "the total in capital words";
  EXPECT_EQ(last.count(QStringLiteral("编制：")), 1) << "the page footer names the compiler; the form's end does not again";

  // The separator lines: one under the header and one over the footer of every page.
  const Page& first = out.pages[0];
  const double width = out.page.pageWidth();
  int full = 0;
  // Adds one for each line that is exactly horizontal and as wide as the page area, within 1e-6.
  // The check is for at least two, as the form may draw full-width lines of its own.
  for (const LineItem& l : first.lines) full += std::abs(l.line.dx() - width) < 1e-6 && l.line.dy() == 0;
  EXPECT_GE(full, 2);
}

TEST(ReportSession, PartsAfterTheFirstKeepTheParametersAndCountPagesOn) {
  ReportProject project;
  fillProject(project);
  ReportSession session(AppState::instance(), ReportProject::kSlot);
  ASSERT_EQ(session.load(QStringLiteral("总预算书")).status, ReportSession::LoadStatus::Loaded);
  DocSlot& doc = project.doc();
  report::reportState(doc).bbreload = 1;
  session.generate();
  // No row source is set here, so the report takes one page and the counter moves from 1 to 2.
  EXPECT_EQ(report::reportState(doc).bbreload, 2);
  // A value set by hand serves as a marker: it survives as long as the parameters are not rebuilt
  // from the project.
  session.report().parameter(QStringLiteral("XMMC"))->setText(QStringLiteral("本部分自有"));
  int partSeen = 0;
  // Records the part number in force when generate() calls the hook; it stays 0 if the hook is not
  // called.
  session.partParameters = [&partSeen](ReportSession& s) { partSeen = report::reportState(s.doc()).bbpart; };

  // The part is advanced here by the test, and the page counter is left alone, so the single page
  // of part 2 becomes page 2.
  report::reportState(doc).bbpart = 2;
  session.generate();
  EXPECT_EQ(partSeen, 2);
  EXPECT_EQ(session.report().parameter(QStringLiteral("XMMC"))->asText(), QStringLiteral("本部分自有"))
      << "the parameters are rebuilt on part 1 only";
  EXPECT_EQ(session.report().parameter(QStringLiteral("编页"))->asText(), QStringLiteral("2"));

  // Going back to part 1 rebuilds the parameters, which replaces the marker with the project's own
  // name.
  report::reportState(doc).bbpart = 1;
  session.generate();
  EXPECT_EQ(session.report().parameter(QStringLiteral("XMMC"))->asText(), QStringLiteral("某某高速公路"));
  // The test adds no fee lines itself, so this count and the first name depend on the data of the
  // shipped template that the project is copied from.
  EXPECT_EQ(report::reportState(doc).bbfyl.count(QStringLiteral(",f")), 33) << "the fee lines of the unit's program";
  EXPECT_EQ(report::reportState(doc).bbfymc.first(), QStringLiteral("直接工程费"));
}

TEST(ReportSession, PageSwitchesAndBlankRowsReachTheGeneratedReport) {
  ReportProject project;
  ReportSession session(AppState::instance(), ReportProject::kSlot);
  session.fetchRecords = [](ReportSession&, Recordset& records) { estimateRows(records, 3); };
  ASSERT_EQ(session.load(QStringLiteral("总预算书")).status, ReportSession::LoadStatus::Loaded);
  DocSlot& doc = project.doc();
  // The baseline, generated before any switch is set; the border width and line count below are
  // compared with it.
  const LaidOutReport plain = session.generate();
  ASSERT_EQ(plain.pages.size(), 1);
  EXPECT_EQ(session.report().tmpl().grid.borderWidth, 1);

  // Sets all three switches at once. They act at the next generate(), without loading the report
  // again.
  report::reportState(doc).butline = report::reportState(doc).butblank = report::reportState(doc).buta3 = true;
  const LaidOutReport switched = session.generate();
  EXPECT_EQ(switched.page.paper, Paper::A3);
  EXPECT_EQ(session.report().tmpl().grid.borderWidth, 2);
  EXPECT_GT(switched.pages[0].lines.size(), plain.pages[0].lines.size()) << "blank rows fill the page";
  // The switches change the template that report() works with, while the loaded one stays on A4,
  // so generating again does not start from switched values.
  EXPECT_EQ(session.loadedTemplate().page.paper, Paper::A4) << "the loaded template is kept as it was";
}

// Walks through the load results in one session. The order matters: the first load succeeds and
// leaves the title 自存, and each failing load after it must leave that title in place.
TEST(ReportSession, LoadOutcomes) {
  ReportProject project;
  const store::Database& db = project.db();
  ReportSession session(AppState::instance(), ReportProject::kSlot);
  EXPECT_FALSE(session.hasTemplate());

  Template stored;
  stored.title = QStringLiteral("自存");
  // Stores the design as JSON text in the report's own row, from which load() takes it instead of
  // reading a template file.
  db.execute(QStringLiteral("UPDATE bb SET bb=? WHERE mc='单方造价表'"), {QString::fromUtf8(templateToJson(stored, false))});
  ASSERT_EQ(session.load(QStringLiteral("单方造价表")).status, ReportSession::LoadStatus::Loaded);
  EXPECT_EQ(session.report().title(), QStringLiteral("自存"));
  EXPECT_TRUE(report::reportState(project.doc()).bbfile.isEmpty()) << "a stored design names no file";

  // Set away from 1 first, as otherwise the reset could not be told from a value that never
  // changed.
  report::reportState(project.doc()).bbpart = 3;
  EXPECT_EQ(session.load(QStringLiteral("没有这个报表")).status, ReportSession::LoadStatus::NoRow);
  EXPECT_EQ(session.report().title(), QStringLiteral("自存")) << "the report keeps its template";
  EXPECT_EQ(report::reportState(project.doc()).bbpart, 1) << "the part restarts also when nothing is loaded";

  db.execute(QStringLiteral("UPDATE bb SET path='\\无此文件.glbb' WHERE mc='总预算书'"));
  EXPECT_EQ(session.load(QStringLiteral("总预算书")).status, ReportSession::LoadStatus::NotFound);
  EXPECT_EQ(session.report().title(), QStringLiteral("自存"));

  // The row's path still names the missing file from the step above, so getting Unreadable rather
  // than NotFound shows that a stored design takes precedence over the path.
  db.execute(QStringLiteral("UPDATE bb SET bb='不是报表格式的设计文本' WHERE mc='总预算书'"));
  const ReportSession::LoadResult bad = session.load(QStringLiteral("总预算书"));
  EXPECT_EQ(bad.status, ReportSession::LoadStatus::Unreadable);
  EXPECT_FALSE(bad.error.isEmpty());
  EXPECT_EQ(session.report().title(), QStringLiteral("自存"));
}

// The templates the shipped project templates name: every report row names an existing template
// file whose title is the report's name, and whose query, restricted to a unit project as the
// report data does it, runs on a project file and gives the template's fields in their order.
TEST(ShippedReportTemplates, EveryReportOfTheShippedTreesHasAWorkingTemplate) {
  ReportProject project;
  const QStringList templates = QDir(project.file(QStringLiteral("模板文件")))
                                    .entryList({QStringLiteral("*.qzgl"), QStringLiteral("*.qzys")}, QDir::Files);
  // Without this an empty folder would let the loops below pass with nothing checked.
  ASSERT_FALSE(templates.isEmpty());
  int checked = 0;
  for (const QString& name : templates) {
    const store::Database tpl = store::Database::open(project.file(QStringLiteral("模板文件/") + name),
                                                      Keys::current().project, store::OpenMode::ReadOnly);
    // Rows with lb 2 are left out, and so are rows whose lb is NULL, since the SQL comparison is
    // not true for them.
    for (const store::Row& row : tpl.query(QStringLiteral("SELECT mc, path FROM bb WHERE lb<>2"))) {
      const QString report = row[0].toString();
      // Names the template file and the report in each message, as one test covers them all. A
      // failed ASSERT ends the whole walk, while EXPECT and ADD_FAILURE let it go on to the next
      // report.
      const QString where = name + QLatin1Char(' ') + report;
      const QString file = resolveTemplatePath(row[1].toString());
      ASSERT_FALSE(file.isEmpty()) << where.toStdString() << " " << row[1].toString().toStdString();
      QString error;
      const std::optional<Template> t = loadTemplateFile(file, &error);
      ASSERT_TRUE(t) << where.toStdString() << ": " << error.toStdString();
      EXPECT_EQ(t->title, report) << where.toStdString();

      QString sql = t->grid.querySql;
      ASSERT_FALSE(sql.isEmpty()) << where.toStdString();
      const QString tjb = QStringLiteral("from tjb where ");
      // Puts the unit filter ahead of the query's own conditions: "from tjb where x" becomes "from
      // tjb where sy=2 And bg=1 and x". The summary report 总预算汇总表 keeps its query without that
      // filter.
      if (sql.contains(tjb) && report != QStringLiteral("总预算汇总表")) {
        sql.replace(tjb, tjb + QStringLiteral("sy=2 And bg=1 and "));
      }
      const QString fl = QStringLiteral("from fl");
      if (const qsizetype at = sql.indexOf(fl); at >= 0) {
        // Drops the character after "from fl" and inserts the filter: "select a from fl order by
        // b" goes on as "from fl where sy=2 order by b". When nothing follows the table name,
        // mid() gives an empty string.
        sql = sql.left(at) + QStringLiteral(" from fl where sy=2 ") + sql.mid(at + fl.size() + 1);
      }
      try {
        // Prepared on the test project rather than on the template file, which is open read-only.
        // No rows are read, because the checks need only the column count and names.
        store::Statement st = project.db().prepare(sql);
        // For queries on gcxxtree the columns are not compared with the template's fields; instead
        // the first heading section must hold the box RichTextBox1.
        if (sql.contains(QStringLiteral("gcxxtree"))) {
          ASSERT_FALSE(t->reportHeaders.isEmpty());
          EXPECT_TRUE(t->reportHeaders[0].box(QStringLiteral("RichTextBox1"))) << where.toStdString();
        } else {
          // Must be fatal, because the loop below indexes the template's fields by the statement's
          // column number.
          ASSERT_EQ(st.columnCount(), t->grid.fields.size()) << where.toStdString();
          for (int i = 0; i < st.columnCount(); ++i) {
            EXPECT_EQ(st.columnName(i), t->grid.fields[i].name) << where.toStdString();
          }
        }
      } catch (const store::StoreError& e) {
        ADD_FAILURE() << where.toStdString() << ": " << e.message().toStdString() << "\n" << sql.toStdString();
      }
      for (const Column& c : t->grid.columns) {
        // A negative index means that the grid column is bound to a field the template does not
        // declare.
        EXPECT_GE(t->grid.fieldIndex(c.dataField), 0) << where.toStdString() << " " << c.name.toStdString();
      }
      ++checked;
    }
  }
  // A lower bound on the reports checked, so that template files with few or no matching rows do
  // not pass unnoticed.
  EXPECT_GT(checked, 20);
}
