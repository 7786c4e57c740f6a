/*
 * Checks where the text of a rich-text report page comes from and how its markers are replaced on
 * the way to print. A page's text is taken from its stored row or from a template file, its
 * markers are filled by name, and a report session lays it out. Tests that use a database or the
 * user folder first create a ReportProject; richPageText is handed no project, yet finds the files
 * placed through it. Filled or file-based HTML is mostly compared by its visible text.
 */
#include "report/richtext/richpage.h"

#include "report/data/recordfetch.h"
#include "report/reportsession.h"
#include "report/reportproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

using namespace ostrel::report;

// Goes through a document because markup may differ while the text is the same; this also decodes
// "&lt;" and turns no-break spaces into ordinary ones.
QString plain(const QString& html) {
  QTextDocument doc;
  doc.setHtml(html);
  return doc.toPlainText();
}

// The conversion to HTML escapes the angle brackets, so fillMarkers meets "&lt;#XMMC#&gt;" here. A
// name the lambda doesn't know gives a null string, which is the case that leaves blanks.
QString filled(const QString& text) {
  const auto value = [](const QString& name) {
    if (name == QStringLiteral("XMMC")) return QStringLiteral("京港高速");
    if (name == QStringLiteral("bzrq")) return QStringLiteral("2026年12月");
    return QString();
  };
  return plain(fillMarkers(Qt::convertFromPlainText(text), value));
}

// The unknown marker <#nosuch#> has ten characters, so ten blanks stand between A and B.
TEST(RichPage, MarkersAreFilledAnywhere) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"<#XMMC#>概算", "京港高速概算"},                       // at the very start
      {"项目：<#XMMC#>，日期：<#bzrq#>", "项目：京港高速，日期：2026年12月"},
      {"A<#nosuch#>B", "A          B"},                      // unknown: as many blanks as the marker
      {"A<#>B", "AB"},                                        // "<#>" alone goes
      {"<#XMMC", "<#XMMC"},                                   // unclosed stays
      {"<#XMMC#><#XMMC#>", "京港高速京港高速"},
  };
  for (const Case& c : cases) EXPECT_EQ(filled(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(RichPage, VariablesComeFromInformationThenProjectVariables) {
  ostrel::test::ReportProject project;
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("京港高速"));
  // The amount is stored as a number and must come back as the text "1234.5", without padding
  // zeros.
  project.db().execute(QStringLiteral("INSERT INTO xtbl (syid, bl, mc, je) VALUES ('0599', 'cstest', '测试', 1234.5)"));
  EXPECT_EQ(projectVariable(project.db(), QStringLiteral("XMMC")), QStringLiteral("京港高速"));
  EXPECT_EQ(projectVariable(project.db(), QStringLiteral("cstest")), QStringLiteral("1234.5"));
  EXPECT_EQ(projectVariable(project.db(), QStringLiteral("nosuch")), QString());
}

TEST(RichPage, TextFromStoreElseTemplateInsideTheUserFolder) {
  ostrel::test::ReportProject project;
  // Stored text is returned unchanged, although no x.rtf was created.
  EXPECT_EQ(richPageText(QStringLiteral("<p>stored</p>"), QStringLiteral("x.rtf"), QStringLiteral("封面")), QStringLiteral("<p>stored</p>"));
  const QString file = project.file(QStringLiteral("用户报表/总说明/说明模板.html"));
  // Opening a file for writing doesn't create its folders.
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<p>总说明 &lt;#XMMC#&gt;</p>");
  f.close();
  // A report's page named by its path: the page kind comes from the path.
  EXPECT_TRUE(plain(richPageText({}, QStringLiteral("总说明/说明模板.html"), QStringLiteral("某页"))).contains(QStringLiteral("总说明")));
  // The marker is still there: richPageText only fetches the text, filling is a separate step.
  EXPECT_TRUE(plain(richPageText({}, file, QStringLiteral("总说明"))).contains(QStringLiteral("<#XMMC#>")));
  // A page file elsewhere is read; another kind of file outside the user folder, or a path climbing
  // out of it, gives the fallback.
  QTemporaryDir elsewhere;
  const QString other = elsewhere.filePath(QStringLiteral("旧封面.html"));
  QFile o(other);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write("<p>旧封面</p>");
  o.close();
  EXPECT_TRUE(plain(richPageText({}, other, QStringLiteral("封面"))).contains(QStringLiteral("旧封面")));
  EXPECT_EQ(richPageText({}, QStringLiteral("/etc/passwd"), QStringLiteral("总说明"), QStringLiteral("fb")), QStringLiteral("fb"));
  EXPECT_EQ(richPageText({}, QStringLiteral("../../keys.ini"), QStringLiteral("总说明"), QStringLiteral("fb")), QStringLiteral("fb"));
}

TEST(RichPage, StoredPageRoundTrip) {
  ostrel::test::ReportProject project;
  EXPECT_TRUE(storeRichPage(project.db(), QStringLiteral("封面"), QStringLiteral("<p>封面 <#XMMC#></p>")));
  EXPECT_EQ(richPageRow(project.db(), QStringLiteral("封面")).nr, QStringLiteral("<p>封面 <#XMMC#></p>"));
  // Storing needs an existing row: an unknown page name is refused, not added.
  EXPECT_FALSE(storeRichPage(project.db(), QStringLiteral("没有的页"), QStringLiteral("x")));
}

TEST(RichPage, CoverReportPrintsThePageFilledIn) {
  ostrel::test::ReportProject project;
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("京港高速"));
  ASSERT_TRUE(storeRichPage(project.db(), QStringLiteral("封面"), Qt::convertFromPlainText(QStringLiteral("<#XMMC#> 施工图预算 <#nosuch#>"))));
  ReportSession session(ostrel::AppState::instance(), ostrel::test::ReportProject::kSlot);
  installReportData(session);
  ASSERT_EQ(session.load(QStringLiteral("封面")).status, ReportSession::LoadStatus::Loaded);
  const LaidOutReport out = session.generate();
  ASSERT_FALSE(out.pages.isEmpty());
  ASSERT_FALSE(out.pages.first().richTexts.isEmpty());
  // Only the start is compared, since the unknown marker leaves blanks at the end.
  EXPECT_TRUE(plain(out.pages.first().richTexts.first().html).startsWith(QStringLiteral("京港高速 施工图预算")));
}

}  // namespace
