// Finding a report's template: the order in which the rows of a name are tried, the path rules
// (relative to the template folder, re-anchored under this program folder) and the paths that are
// refused.

#include "report/template/templatelookup.h"
#include "report/reportproject.h"
#include "base/programfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportProject;

namespace {

// Creates the file together with its folders. The content is no usable template, which is enough
// where only paths are resolved. A failed assertion leaves this helper but not the calling test.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{}");
}

// The tag tells the designs of different rows apart. The text is far longer than 10 characters,
// the length that a later check treats as no design.
QString design(const char* tag) { return QStringLiteral("{\"format\":\"ostrel-report\",\"title\":\"%1\"}").arg(QString::fromUtf8(tag)); }

// Rows of one name differ only in design and path, so the order of the calls decides which is
// first and which is last. An empty QVariant stores NULL.
void addRow(const store::Database& db, const char* name, const QVariant& design, const QVariant& path) {
  db.execute(QStringLiteral("INSERT INTO bb (syid, mc, lb, jjlb, bb, path) VALUES ('0101', ?, 1, 5, ?, ?)"),
             {QString::fromUtf8(name), design, path});
}

}  // namespace

TEST(TemplateLookup, PathsResolveBelowTheTemplateFolderOrAreReanchored) {
  ReportProject project;
  const QString folder = templateFolder();
  EXPECT_EQ(folder, ProgramFolder::path(QStringLiteral("报表文件")));
  touch(folder + QStringLiteral("/工程/x.glbb"));
  touch(ProgramFolder::path(QStringLiteral("其他/y.glbb")));
  const QString inside = folder + QStringLiteral("/工程/x.glbb");

  QTemporaryDir outside;
  // This outside file has the same tail as the one inside, so the table can show that an existing
  // outside file wins over re-anchoring.
  touch(outside.filePath(QStringLiteral("报表文件/工程/x.glbb")));
  touch(outside.filePath(QStringLiteral("z.glbb")));
  // The file exists, so its refusal below is due to its kind and not to its absence.
  touch(outside.filePath(QStringLiteral("z.ini")));

  struct Case {
    QString stored;
    // An empty string stands for a path that is refused or leads to no file.
    QString expected;
    const char* why;
  };
  const Case cases[] = {
      {QStringLiteral("\\工程\\x.glbb"), inside, "a path beginning with \\ lies below the template folder"},
      {QStringLiteral("\\\\工程\\\\x.glbb"), inside, "doubled separators count as one"},
      {QStringLiteral("\\工程/x.glbb"), inside, "either separator"},
      {inside, inside, "a full path inside the program folder"},
      {ProgramFolder::path(QStringLiteral("其他/y.glbb")), ProgramFolder::path(QStringLiteral("其他/y.glbb")),
       "anywhere in the program folder"},
      {QStringLiteral("D:\\old\\报表文件\\工程\\x.glbb"), inside, "a path of another installation is re-anchored"},
      {outside.filePath(QStringLiteral("报表文件/工程/x.glbb")), outside.filePath(QStringLiteral("报表文件/工程/x.glbb")),
       "a template file outside the program folder that exists is opened where it is"},
      {outside.filePath(QStringLiteral("别处/报表文件/工程/x.glbb")), inside, "a missing file outside: its part from 报表文件 on is taken here"},
      {QStringLiteral("\\工程\\无.glbb"), QString(), "a missing file"},
      {outside.filePath(QStringLiteral("z.glbb")), outside.filePath(QStringLiteral("z.glbb")), "a template file anywhere"},
      {outside.filePath(QStringLiteral("z.ini")), QString(), "another kind of file outside the program folder"},
      {QStringLiteral("\\..\\keys.ini"), QString(), "climbing out of the template folder"},
      {QStringLiteral("\\工程\\..\\..\\keys.ini"), QString(), "climbing out through a subfolder"},
      {ProgramFolder::path(QStringLiteral("报表文件/../keys.ini")), QString(), "a full path with .."},
      {QStringLiteral("D:\\报表文件\\..\\keys.ini"), QString(), "re-anchoring does not climb out either"},
      {QStringLiteral("工程\\x.glbb"), QString(), "a relative path without \\ is no full path"},
      {QString(), QString(), "an empty path"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveTemplatePath(c.stored), c.expected) << c.why;
}

TEST(TemplateLookup, ALinkOutOfTheProgramFolderToAnotherKindOfFileIsRefused) {
  ReportProject project;
  QTemporaryDir outside;
  touch(outside.filePath(QStringLiteral("secret.ini")));
  QDir().mkpath(templateFolder());
  // The link has a template suffix and lies in the template folder, so its name passes; the
  // refusal must come from looking at its target.
  ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.ini")), templateFolder() + QStringLiteral("/link.glbb")));
  EXPECT_TRUE(resolveTemplatePath(QStringLiteral("\\link.glbb")).isEmpty());
  EXPECT_FALSE(isInsideProgramFolder(outside.filePath(QStringLiteral("secret.ini"))));
}

TEST(TemplateLookup, StoredFormsOfChosenFiles) {
  ReportProject project;
  EXPECT_EQ(storedTemplatePath(templateFolder() + QStringLiteral("/公路概预算/总预算书.glbb")),
            QStringLiteral("\\公路概预算\\总预算书.glbb"));
  // A file outside the program folder keeps its full path and its forward slashes.
  EXPECT_EQ(storedTemplatePath(QStringLiteral("/tmp/a.glbb")), QStringLiteral("/tmp/a.glbb"));
  const QStringList files = templateFiles();
  EXPECT_TRUE(files.contains(QStringLiteral("\\公路概预算\\总预算书.glbb")));
  EXPECT_TRUE(files.contains(QStringLiteral("\\公路清单\\工程量清单.glbb")));
  // Listing and resolving must agree: whatever is offered for choosing can be stored and found
  // again.
  for (const QString& f : files) EXPECT_EQ(resolveTemplatePath(f).isEmpty(), false) << f.toStdString();
}

TEST(TemplateLookup, StoredDesignsComeFirstThenTheFileOfTheRows) {
  ReportProject project;
  const store::Database& db = project.db();
  // The rows that come with the project are removed, so first and last refer to the rows added
  // below.
  db.execute(QStringLiteral("DELETE FROM bb"));
  touch(templateFolder() + QStringLiteral("/a.glbb"));
  touch(templateFolder() + QStringLiteral("/b.glbb"));

  // The first row's design.
  addRow(db, "甲", design("first"), QStringLiteral("\\a.glbb"));
  addRow(db, "甲", design("last"), QStringLiteral("\\b.glbb"));
  TemplateSource s = findTemplate(db, QStringLiteral("甲"));
  EXPECT_EQ(s.kind, TemplateSource::Stored);
  EXPECT_EQ(s.design, design("first"));

  // A first row without a design: the last row's design.
  addRow(db, "乙", QStringLiteral("0123456789"), QStringLiteral("\\a.glbb"));
  // The middle row has no design, which makes the last row differ from the second one.
  addRow(db, "乙", QVariant(), QStringLiteral("\\a.glbb"));
  addRow(db, "乙", design("last"), QVariant());
  s = findTemplate(db, QStringLiteral("乙"));
  EXPECT_EQ(s.kind, TemplateSource::Stored);
  EXPECT_EQ(s.design, design("last"));

  // No design: the last row's file, else the first row's, else the second row's.
  addRow(db, "丙", QStringLiteral("0123456789"), QStringLiteral("\\a.glbb"));
  // Both files exist, so taking b.glbb shows that the last row's path goes before the first row's.
  addRow(db, "丙", QVariant(), QStringLiteral("\\b.glbb"));
  s = findTemplate(db, QStringLiteral("丙"));
  EXPECT_EQ(s.kind, TemplateSource::File) << "a text of exactly 10 characters is no design";
  EXPECT_EQ(s.file, templateFolder() + QStringLiteral("/b.glbb"));
  addRow(db, "丁", QVariant(), QStringLiteral("\\a.glbb"));
  addRow(db, "丁", QVariant(), QVariant());
  EXPECT_EQ(findTemplate(db, QStringLiteral("丁")).file, templateFolder() + QStringLiteral("/a.glbb"));
  addRow(db, "戊", QVariant(), QVariant());
  addRow(db, "戊", QVariant(), QStringLiteral("\\b.glbb"));
  // First and last row have no path here, which leaves the second row as the final choice.
  addRow(db, "戊", QVariant(), QVariant());
  EXPECT_EQ(findTemplate(db, QStringLiteral("戊")).file, templateFolder() + QStringLiteral("/b.glbb"));

  // The chosen path is the only one tried.
  addRow(db, "己", QVariant(), QStringLiteral("\\a.glbb"));
  // a.glbb exists in the first row, but the last row's path was chosen and its file is missing, so
  // the search ends without going back.
  addRow(db, "己", QVariant(), QStringLiteral("\\无.glbb"));
  EXPECT_EQ(findTemplate(db, QStringLiteral("己")).kind, TemplateSource::NotFound);
  addRow(db, "庚", QVariant(), QVariant());
  // NotFound means that rows exist but give no template, NoRow that the name is not in the table.
  EXPECT_EQ(findTemplate(db, QStringLiteral("庚")).kind, TemplateSource::NotFound);
  EXPECT_EQ(findTemplate(db, QStringLiteral("没有")).kind, TemplateSource::NoRow);

  // Names are bound parameters.
  addRow(db, "x' OR '1'='1", QVariant(), QStringLiteral("\\a.glbb"));
  EXPECT_EQ(findTemplate(db, QStringLiteral("x' OR '1'='1")).kind, TemplateSource::File);
  // Pasted into the SQL text, this name would match rows of other reports instead of none.
  EXPECT_EQ(findTemplate(db, QStringLiteral("' OR 1=1 --")).kind, TemplateSource::NoRow);
}
